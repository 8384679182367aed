#pragma once

#include "db/columninfo.h"

#include <QChar>
#include <QString>
#include <QStringList>

namespace emu {

// One field of a record format, held in SQL terms; the host's DDS view of it (type letter,
// byte length, digits) is derived so that both always agree.
struct FieldDef {
    QString name;
    // CHAR VARCHAR DECIMAL NUMERIC SMALLINT INTEGER BIGINT REAL DOUBLE DATE TIME TIMESTAMP GRAPHIC
    // VARGRAPHIC DBCLOB CLOB BLOB BINARY VARBINARY DECFLOAT ROWID BOOLEAN
    QString sqlType;
    // Characters (CHAR, VARCHAR, GRAPHIC, VARGRAPHIC, DBCLOB), bytes (CLOB, BLOB, BINARY,
    // VARBINARY), precision (DECIMAL, NUMERIC) or digits (DECFLOAT 16 or 34).
    int length = 0;
    int scale = 0;
    bool nullable = true;
    QString text;                         // field text (50)
    QString heading1, heading2, heading3; // column headings (20 each)
    bool hasDefault = false;
    QString defaultSql; // default as SQL text ('ABC', 0, CURRENT_DATE), empty for none/NULL
    int ccsid = 37;
    QString alias;      // SQL (long) column name when it differs from the system name: DDS ALIAS, long SQL names
    QString editCode;   // DDS EDTCDE as written (e.g. "J", "Y", "1 *")
    QString editWord;   // DDS EDTWRD without its quotes
    // Generated columns: "" none, otherwise what generates the value and when, as the
    // column's DDL says it, e.g. "IDENTITY ALWAYS", "IDENTITY BY DEFAULT",
    // "ROW CHANGE TIMESTAMP ALWAYS"; generatedOptions holds the identity's options as DDL text.
    QString generated;
    QString generatedOptions;
    QString longComment; // COMMENT ON COLUMN
    QString reference;   // DDS: "LIB/FILE/FORMAT/FIELD" the field took its attributes from (R, REFFLD)

    // DSPFFD's type letter: A, O (CHAR/VARCHAR of a mixed-DBCS CCSID), P S B F L T Z, G
    // (graphic), 5 (binary), H (ROWID), 1 2 3 (BLOB CLOB DBCLOB), 6 (DECFLOAT), 8 (BOOLEAN).
    QChar typeLetter() const;
    int bytes() const;  // buffer length as DSPFFD reports it (varying types include their 2-byte prefix)
    int digits() const; // numeric digits, 0 for others
    int decimals() const { return sqlType == u"DECIMAL" || sqlType == u"NUMERIC" ? scale : 0; }
    bool varLength() const;
    bool isCharacter() const { return sqlType == u"CHAR" || sqlType == u"VARCHAR"; }
    bool isGraphic() const { return sqlType == u"GRAPHIC" || sqlType == u"VARGRAPHIC" || sqlType == u"DBCLOB"; }
    bool isBinaryString() const
    {
        return sqlType == u"BINARY" || sqlType == u"VARBINARY" || sqlType == u"BLOB" || sqlType == u"ROWID";
    }
    bool isLob() const { return sqlType == u"CLOB" || sqlType == u"BLOB" || sqlType == u"DBCLOB"; }
    // Values held as text with a CCSID: character, graphic and character LOB columns.
    bool isText() const { return isCharacter() || isGraphic() || sqlType == u"CLOB"; }
    int graphicChars() const { return isGraphic() ? length : 0; } // DSPFFD WHFLDG
    // A CCSID of mixed SBCS/DBCS data (CHAR/VARCHAR of it is DBCS-open, DDS type O).
    static bool isMixedCcsid(int ccsid);
    QString headingText() const;              // the three headings as one 60-character text, trimmed
    void setHeadingText(const QString &text); // splits into 20-character segments

    QString sqliteDecl() const;                  // column declaration in the member table
    QString checkCall(const QString &ref) const; // expression that validates and normalises a value
    QString ddlType() const;                     // CHAR(10), DECIMAL(9, 2), ...
    // The default a field of this type gets when none is named: blanks, zero, or the
    // current date, time or timestamp.
    QString typeDefaultSql() const;
    db::ColumnInfo columnInfo() const;

    // A field for a DB2 type name with length/scale; false when the type is unknown.
    static bool isKnownType(const QString &sqlType);
    static FieldDef fromColumn(const db::ColumnInfo &column);
};

} // namespace emu
