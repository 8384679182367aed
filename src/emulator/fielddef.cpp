#include "emulator/fielddef.h"

#include "emulator/sqllexer.h"

#include <algorithm>
#include <iterator>

namespace emu {

namespace {

// How a type's DSPFFD buffer length follows from its length attribute.
enum class Size { Fixed, Bytes, Graphic, Packed, Zoned, Lob, DecFloat };
// The value check of a member table's trigger (orv_chk_* in sqlfunctions.cpp).
enum class Check { Char, Varchar, Dec, Int, Float, Date, Time, Timestamp, Binary, VarBinary, DecFloat, Boolean };
// What ddlType() writes after the type name.
enum class Form { Plain, Length, PrecisionScale };

struct TypeRecord {
    const char16_t *name;
    char16_t letter;
    Size size;
    int fixedBytes; // Size::Fixed
    bool varying;   // a 2-byte length prefix (WHVARL Y); LOBs and ROWID vary too
    int digits;     // binary integers and floats; 0 for others
    const char *decl;
    Check check;
    Form form;
};

// DSPFFD letters of the SQL-only types: BINARY/VARBINARY are '5' and BOOLEAN '8' as record-level
// readers of QADSPFFD decode them; the LOBs take '1' BLOB, '2' CLOB, '3' DBCLOB and DECFLOAT '6'
// (the digit letters following DATALINK '4' and binary '5'), and ROWID shows as hexadecimal 'H'.
// A LOB occupies its 32-byte locator area in the record, not its length (WHFLDB has five digits).
constexpr TypeRecord typeRecords[] = {
    {u"CHAR", u'A', Size::Bytes, 0, false, 0, "TEXT COLLATE RTRIM", Check::Char, Form::Length},
    {u"VARCHAR", u'A', Size::Bytes, 0, true, 0, "TEXT", Check::Varchar, Form::Length},
    {u"DECIMAL", u'P', Size::Packed, 0, false, 0, "NUMERIC", Check::Dec, Form::PrecisionScale},
    {u"NUMERIC", u'S', Size::Zoned, 0, false, 0, "NUMERIC", Check::Dec, Form::PrecisionScale},
    {u"SMALLINT", u'B', Size::Fixed, 2, false, 4, "INTEGER", Check::Int, Form::Plain},
    {u"INTEGER", u'B', Size::Fixed, 4, false, 9, "INTEGER", Check::Int, Form::Plain},
    {u"BIGINT", u'B', Size::Fixed, 8, false, 18, "INTEGER", Check::Int, Form::Plain},
    {u"REAL", u'F', Size::Fixed, 4, false, 7, "REAL", Check::Float, Form::Plain},
    {u"DOUBLE", u'F', Size::Fixed, 8, false, 17, "REAL", Check::Float, Form::Plain},
    {u"DATE", u'L', Size::Fixed, 10, false, 0, "TEXT", Check::Date, Form::Plain},
    {u"TIME", u'T', Size::Fixed, 8, false, 0, "TEXT", Check::Time, Form::Plain},
    {u"TIMESTAMP", u'Z', Size::Fixed, 26, false, 0, "TEXT", Check::Timestamp, Form::Plain},
    {u"GRAPHIC", u'G', Size::Graphic, 0, false, 0, "TEXT COLLATE RTRIM", Check::Char, Form::Length},
    {u"VARGRAPHIC", u'G', Size::Graphic, 0, true, 0, "TEXT", Check::Varchar, Form::Length},
    {u"BINARY", u'5', Size::Bytes, 0, false, 0, "BLOB", Check::Binary, Form::Length},
    {u"VARBINARY", u'5', Size::Bytes, 0, true, 0, "BLOB", Check::VarBinary, Form::Length},
    {u"BLOB", u'1', Size::Lob, 0, true, 0, "BLOB", Check::VarBinary, Form::Length},
    {u"CLOB", u'2', Size::Lob, 0, true, 0, "TEXT", Check::Varchar, Form::Length},
    {u"DBCLOB", u'3', Size::Lob, 0, true, 0, "TEXT", Check::Varchar, Form::Length},
    // No affinity: a DECFLOAT(34) value beyond double precision stays exact text.
    {u"DECFLOAT", u'6', Size::DecFloat, 0, false, 0, "BLOB", Check::DecFloat, Form::Length},
    {u"ROWID", u'H', Size::Bytes, 0, true, 0, "BLOB", Check::VarBinary, Form::Plain},
    {u"BOOLEAN", u'8', Size::Fixed, 1, false, 0, "INTEGER", Check::Boolean, Form::Plain},
};

const TypeRecord *recordOf(const QString &type)
{
    for (const TypeRecord &r : typeRecords)
        if (type == QStringView(r.name))
            return &r;
    return nullptr;
}

// Every field has a known type; an unknown one reads as CHAR.
const TypeRecord &record(const QString &type)
{
    const TypeRecord *r = recordOf(type);
    return r ? *r : typeRecords[0];
}

} // namespace

bool FieldDef::isKnownType(const QString &t)
{
    return recordOf(t) != nullptr;
}

bool FieldDef::isMixedCcsid(int ccsid)
{
    // IBM's EBCDIC mixed single/double-byte CCSIDs (Japanese, Korean, Chinese).
    static constexpr int mixed[] = {930, 933, 935, 937, 939, 1364, 1371, 1388, 1390, 1399, 5026, 5035};
    return std::find(std::begin(mixed), std::end(mixed), ccsid) != std::end(mixed);
}

QChar FieldDef::typeLetter() const
{
    if (isCharacter() && isMixedCcsid(ccsid))
        return u'O';
    return QChar(record(sqlType).letter);
}

bool FieldDef::varLength() const
{
    return record(sqlType).varying;
}

int FieldDef::bytes() const
{
    const TypeRecord &r = record(sqlType);
    const int prefix = r.varying ? 2 : 0;
    switch (r.size) {
    case Size::Fixed:
        return r.fixedBytes;
    case Size::Bytes:
        return (sqlType == u"ROWID" ? 40 : length) + prefix;
    case Size::Graphic:
        return 2 * length + prefix;
    case Size::Packed:
        return length / 2 + 1;
    case Size::Zoned:
        return length;
    case Size::Lob:
        return 32;
    case Size::DecFloat:
        return length == 16 ? 8 : 16;
    }
    return length;
}

int FieldDef::digits() const
{
    const TypeRecord &r = record(sqlType);
    if (r.size == Size::Packed || r.size == Size::Zoned || r.size == Size::DecFloat)
        return length;
    return r.digits;
}

QString FieldDef::headingText() const
{
    return (heading1.leftJustified(20, u' ', true) + heading2.leftJustified(20, u' ', true)
            + heading3.leftJustified(20, u' ', true))
        .trimmed();
}

void FieldDef::setHeadingText(const QString &text)
{
    heading1 = text.mid(0, 20).trimmed();
    heading2 = text.mid(20, 20).trimmed();
    heading3 = text.mid(40, 20).trimmed();
}

QString FieldDef::sqliteDecl() const
{
    QString decl = quoteIdent(name) + u' ';
    if ((sqlType == u"DECIMAL" || sqlType == u"NUMERIC") && length > 15)
        decl += QStringLiteral("BLOB"); // no affinity: values beyond double precision stay exact text
    else
        decl += QLatin1String(record(sqlType).decl);
    if (!nullable && generated.isEmpty()) // a generated column's value comes from the trigger
        decl += QStringLiteral(" NOT NULL");
    if (hasDefault && !defaultSql.isEmpty())
        decl += QStringLiteral(" DEFAULT ") + defaultSql;
    return decl;
}

QString FieldDef::checkCall(const QString &ref) const
{
    // Assembled by concatenation: a name may hold "%1" and must come out as written.
    auto call = [&](const char *fn, std::initializer_list<int> numbers) {
        QString out = QLatin1String(fn) + u'(' + ref;
        for (int n : numbers)
            out += u',' + QString::number(n);
        return out + u',' + quoteString(name) + u')';
    };
    switch (record(sqlType).check) {
    case Check::Char:
        return call("orv_chk_char", {length});
    case Check::Varchar:
        return call("orv_chk_varchar", {length});
    case Check::Dec:
        return call("orv_chk_dec", {length, scale});
    case Check::Int:
        return call("orv_chk_int", {bytes()});
    case Check::Float:
        return call("orv_chk_float", {});
    case Check::Date:
        return call("orv_chk_date", {});
    case Check::Time:
        return call("orv_chk_time", {});
    case Check::Timestamp:
        return call("orv_chk_timestamp", {});
    case Check::Binary:
        return call("orv_chk_binary", {length, 1});
    case Check::VarBinary:
        return call("orv_chk_binary", {sqlType == u"ROWID" ? 40 : length, 0});
    case Check::DecFloat:
        return call("orv_chk_decfloat", {length});
    case Check::Boolean:
        return call("orv_chk_boolean", {});
    }
    return call("orv_chk_char", {length});
}

QString FieldDef::ddlType() const
{
    QString out = sqlType;
    switch (record(sqlType).form) {
    case Form::Plain:
        break;
    case Form::Length:
        out += u'(' + QString::number(length) + u')';
        break;
    case Form::PrecisionScale:
        out += u'(' + QString::number(length) + QStringLiteral(", ") + QString::number(scale) + u')';
        break;
    }
    if (isCharacter() && ccsid == 65535)
        out += QStringLiteral(" FOR BIT DATA");
    else if ((isGraphic() || isMixedCcsid(ccsid)) && ccsid > 0)
        out += QStringLiteral(" CCSID ") + QString::number(ccsid);
    return out;
}

QString FieldDef::typeDefaultSql() const
{
    if (isText())
        return QStringLiteral("''");
    if (isBinaryString())
        return QStringLiteral("X''");
    if (sqlType == u"DATE")
        return QStringLiteral("CURRENT_DATE");
    if (sqlType == u"TIME")
        return QStringLiteral("CURRENT_TIME");
    if (sqlType == u"TIMESTAMP")
        return QStringLiteral("CURRENT_TIMESTAMP");
    return QStringLiteral("0");
}

namespace {

// A result describes a binary integer or a float by its type's column size, as ODBC drivers
// do, not by the digits of the field: a grid must hold every value the type can take.
struct ColumnSize {
    const char16_t *type;
    int size;
};
constexpr ColumnSize columnSizes[] = {
    {u"SMALLINT", 5}, {u"INTEGER", 10}, {u"BIGINT", 19}, {u"REAL", 7}, {u"DOUBLE", 15},
};

} // namespace

db::ColumnInfo FieldDef::columnInfo() const
{
    db::ColumnInfo c;
    c.name = name;
    c.typeName = sqlType;
    // Strings give their length attribute (characters or bytes), DECFLOAT its digits.
    const bool sized = isText() || isBinaryString() || sqlType == u"DECIMAL" || sqlType == u"NUMERIC"
                       || sqlType == u"DECFLOAT";
    c.length = sqlType == u"ROWID" ? 40 : sized ? length : bytes();
    for (const ColumnSize &s : columnSizes)
        if (sqlType == QStringView(s.type))
            c.length = s.size;
    c.scale = decimals();
    c.nullable = nullable;
    c.nativeSize = bytes();
    return c;
}

FieldDef FieldDef::fromColumn(const db::ColumnInfo &column)
{
    FieldDef f;
    f.name = column.name;
    f.sqlType = isKnownType(column.typeName) ? column.typeName : QStringLiteral("VARCHAR");
    f.length = column.length;
    f.scale = column.scale;
    f.nullable = column.nullable;
    if ((f.isText() || f.isBinaryString()) && f.length <= 0)
        f.length = 1;
    return f;
}

} // namespace emu
