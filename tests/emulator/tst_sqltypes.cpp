// The SQL types of real scripts: how CREATE TABLE reads them, how DSPFFD describes them
// (type letter, buffer length, varying) and the values they take and refuse.
#include "statementcases.h"

using testsupport::errorId;
using testsupport::value;

class TstSqlTypes : public QObject {
    Q_OBJECT

private:
    testsupport::HostWithJob m_host; // the catalogue read directly by its job
    // Numbers the TYPn tables so each describes row makes a new file; it only grows, across all
    // rows.
    int m_table = 0;

    // Reads the catalogue's fields of a QGPL file straight from the job; value(0) gives a default
    // FieldDef when the list is empty, so a missing file makes the later comparisons fail rather
    // than index out of range.
    emu::FieldDef onlyField(const QString &file)
    {
        const QList<emu::FieldDef> fields = m_host.job->catalog().fields(QStringLiteral("QGPL"), file);
        return fields.value(0);
    }

private slots:
    void initTestCase()
    {
        // VALS has one column for each type the values rows insert into.
        m_host.open();
        m_host.c->executeDirect(QStringLiteral(
            "CREATE TABLE QGPL.VALS (G GRAPHIC(3), VG VARGRAPHIC(3), B BINARY(4), VB VARBINARY(4), BL BLOB(10),"
            " DF DECFLOAT(16), DF34 DECFLOAT(34), BO BOOLEAN, CL CLOB(10), CB CHAR(4) FOR BIT DATA)"));
    }

    // Runs after every test function and every data row, so each values row starts on an empty
    // VALS; a DatabaseError here is dropped so cleanup never fails a test.
    void cleanup()
    {
        try {
            m_host.c->executeDirect(QStringLiteral("DELETE FROM QGPL.VALS"));
        } catch (const db::DatabaseError &) {
        }
    }

    void describes_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("sqlType");
        QTest::addColumn<int>("length");
        QTest::addColumn<int>("ccsid");
        QTest::addColumn<QString>("letter"); // DSPFFD WHFLDT
        QTest::addColumn<int>("bytes");      // DSPFFD WHFLDB
        QTest::addColumn<QString>("varying"); // DSPFFD WHVARL
        // Graphic data takes 2 bytes a character and a varying column 2 bytes more: GRAPHIC(10) is
        // 20, VARGRAPHIC(10) 22, NVARCHAR(7) 7 × 2 + 2 = 16.
        QTest::newRow("graphic") << "GRAPHIC(10)" << "GRAPHIC" << 10 << 13488 << "G" << 20 << "N";
        QTest::newRow("vargraphic utf-16") << "VARGRAPHIC(10) CCSID 1200" << "VARGRAPHIC" << 10 << 1200 << "G" << 22
                                           << "Y";
        QTest::newRow("graphic varying") << "GRAPHIC VARYING(4)" << "VARGRAPHIC" << 4 << 13488 << "G" << 10 << "Y";
        QTest::newRow("nchar") << "NCHAR(4)" << "GRAPHIC" << 4 << 1200 << "G" << 8 << "N";
        QTest::newRow("national character varying")
            << "NATIONAL CHARACTER VARYING(4)" << "VARGRAPHIC" << 4 << 1200 << "G" << 10 << "Y";
        QTest::newRow("nvarchar") << "NVARCHAR(7)" << "VARGRAPHIC" << 7 << 1200 << "G" << 16 << "Y";
        QTest::newRow("binary") << "BINARY(8)" << "BINARY" << 8 << 65535 << "5" << 8 << "N";
        QTest::newRow("varbinary") << "VARBINARY(8)" << "VARBINARY" << 8 << 65535 << "5" << 10 << "Y";
        QTest::newRow("binary varying") << "BINARY VARYING(8)" << "VARBINARY" << 8 << 65535 << "5" << 10 << "Y";
        QTest::newRow("char for bit data") << "CHAR(6) FOR BIT DATA" << "CHAR" << 6 << 65535 << "A" << 6 << "N";
        QTest::newRow("char for mixed data") << "CHAR(6) FOR MIXED DATA" << "CHAR" << 6 << 939 << "O" << 6 << "N";
        QTest::newRow("varchar mixed ccsid") << "VARCHAR(6) CCSID 937" << "VARCHAR" << 6 << 937 << "O" << 8 << "Y";
        // Units multiply by 1024: 1M is 1048576 and 100 K is 102400; every large object row
        // describes 32 bytes and is varying.
        QTest::newRow("clob 1M") << "CLOB(1M)" << "CLOB" << 1048576 << 37 << "2" << 32 << "Y";
        QTest::newRow("char large object K")
            << "CHARACTER LARGE OBJECT(100 K)" << "CLOB" << 102400 << 37 << "2" << 32 << "Y";
        QTest::newRow("blob") << "BLOB(64K)" << "BLOB" << 65536 << 65535 << "1" << 32 << "Y";
        // A BLOB without a length takes 1M.
        QTest::newRow("blob default length") << "BLOB" << "BLOB" << 1048576 << 65535 << "1" << 32 << "Y";
        QTest::newRow("dbclob") << "DBCLOB(500)" << "DBCLOB" << 500 << 13488 << "3" << 32 << "Y";
        // DECFLOAT without a precision is 34 digits in 16 bytes; DECFLOAT(16) takes 8.
        QTest::newRow("decfloat") << "DECFLOAT" << "DECFLOAT" << 34 << 0 << "6" << 16 << "N";
        QTest::newRow("decfloat 16") << "DECFLOAT(16)" << "DECFLOAT" << 16 << 0 << "6" << 8 << "N";
        // A length of 0, here and for BOOLEAN, tells describes() not to check the length.
        QTest::newRow("rowid") << "ROWID" << "ROWID" << 0 << 0 << "H" << 42 << "Y";
        QTest::newRow("boolean") << "BOOLEAN" << "BOOLEAN" << 0 << 0 << "8" << 1 << "N";
        // LONG VARCHAR becomes VARCHAR(32738), 32740 bytes with its length.
        QTest::newRow("long varchar") << "LONG VARCHAR" << "VARCHAR" << 32738 << 37 << "A" << 32740 << "Y";
    }

    void describes()
    {
        QFETCH(QString, type);
        QFETCH(QString, sqlType);
        QFETCH(int, length);
        QFETCH(int, ccsid);
        QFETCH(QString, letter);
        QFETCH(int, bytes);
        QFETCH(QString, varying);
        // Incremented before use, so the first row makes TYP1.
        const QString file = QStringLiteral("TYP%1").arg(++m_table);
        m_host.c->executeDirect(QStringLiteral("CREATE TABLE QGPL.%1 (C %2)").arg(file, type));
        const emu::FieldDef f = onlyField(file);
        QCOMPARE(f.sqlType, sqlType);
        if (length > 0)
            QCOMPARE(f.length, length);
        QCOMPARE(f.ccsid, ccsid);
        // DSPFFD writes its field description to an outfile in QTEMP named F plus the file, read
        // back by the next query.
        m_host.c->executeDirect(testsupport::qcmdexc(
            QStringLiteral("DSPFFD FILE(QGPL/%1) OUTPUT(*OUTFILE) OUTFILE(QTEMP/F%1)").arg(file)));
        const QList<db::Row> r =
            testsupport::rows(*m_host.c, QStringLiteral("SELECT WHFLDT, WHFLDB, WHVARL FROM QTEMP.F%1").arg(file));
        // One record, since the table has the single column C.
        QCOMPARE(r.size(), 1);
        QCOMPARE(r[0][0].toString(), letter);
        QCOMPARE(r[0][1].toInt(), bytes);
        QCOMPARE(r[0][2].toString(), varying);
    }

    void refusesAttributes_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("id");
        // 16384 is past GRAPHIC's longest, 0 is below BINARY's shortest, DECFLOAT takes 16 or 34
        // digits, and 3G is over the largest LOB.
        QTest::newRow("graphic too long") << "GRAPHIC(16384)" << "SQL0604";
        QTest::newRow("binary zero") << "BINARY(0)" << "SQL0604";
        QTest::newRow("decfloat 20") << "DECFLOAT(20)" << "SQL0604";
        QTest::newRow("blob over 2G") << "BLOB(3G)" << "SQL0604";
        // A missing length is a syntax error, SQL0104, not an attribute error.
        QTest::newRow("vargraphic without length") << "VARGRAPHIC" << "SQL0104";
    }

    void refusesAttributes()
    {
        QFETCH(QString, type);
        QFETCH(QString, id);
        QCOMPARE(errorId(*m_host.c, QStringLiteral("CREATE TABLE QGPL.BAD (C %1)").arg(type)), id);
        // The refused CREATE must leave no BAD file in the catalogue, which also lets every row
        // reuse the name.
        QVERIFY(!m_host.job->catalog().file(QStringLiteral("QGPL"), QStringLiteral("BAD")));
    }

    void values_data()
    {
        QTest::addColumn<QString>("column");
        QTest::addColumn<QString>("literal");
        QTest::addColumn<QString>("read");     // the expression read back
        QTest::addColumn<QString>("expected"); // its value as text, or error:ID
        // GRAPHIC(3) pads "ab" with a blank, seen before the bar; VARGRAPHIC keeps "ab" as it is.
        QTest::newRow("graphic padded") << "G" << "'ab'" << "G CONCAT '|'" << "ab |";
        QTest::newRow("graphic too long") << "G" << "'abcd'" << "G" << "error:SQL0404";
        QTest::newRow("vargraphic kept") << "VG" << "'ab'" << "VG CONCAT '|'" << "ab|";
        QTest::newRow("vargraphic too long") << "VG" << "'abcd'" << "VG" << "error:SQL0404";
        // BINARY(4) pads X'0102' with zero bytes to 01020000; a number is not taken at all,
        // SQL0408.
        QTest::newRow("binary padded with zeros") << "B" << "X'0102'" << "HEX(B)" << "01020000";
        QTest::newRow("binary too long") << "B" << "X'0102030405'" << "HEX(B)" << "error:SQL0404";
        QTest::newRow("binary from a number") << "B" << "12" << "HEX(B)" << "error:SQL0408";
        QTest::newRow("varbinary kept") << "VB" << "X'0A0B'" << "HEX(VB)" << "0A0B";
        QTest::newRow("blob") << "BL" << "X'00FF00'" << "HEX(BL)" << "00FF00";
        QTest::newRow("decfloat") << "DF" << "'1.5'" << "DF" << "1.5";
        // 17 digits round to 16: 1234567890123456 followed by 7 rounds up to 1234567890123457,
        // read back as 12345678901234570.
        QTest::newRow("decfloat rounds to 16 digits") << "DF" << "'12345678901234567'" << "DF"
                                                      << "12345678901234570";
        // The .5 tie goes to the even neighbour, so 1234567890123456 stays.
        QTest::newRow("decfloat half even") << "DF" << "'1234567890123456.5'" << "DF" << "1234567890123456";
        QTest::newRow("decfloat 34 exact") << "DF34" << "'1234567890123456789012345678901234'" << "DF34"
                                           << "1234567890123456789012345678901234";
        QTest::newRow("decfloat exponent") << "DF" << "'2.5E3'" << "DF" << "2500";
        QTest::newRow("decfloat not a number") << "DF" << "'abc'" << "DF" << "error:SQL0420";
        QTest::newRow("boolean true") << "BO" << "TRUE" << "BO" << "true";
        QTest::newRow("boolean from string") << "BO" << "'no'" << "BO" << "false";
        // Any nonzero number is true; a string must be a word the type knows, so 'maybe' is
        // SQL0420.
        QTest::newRow("boolean from number") << "BO" << "5" << "BO" << "true";
        QTest::newRow("boolean bad string") << "BO" << "'maybe'" << "BO" << "error:SQL0420";
        QTest::newRow("clob") << "CL" << "'hello'" << "CL" << "hello";
        QTest::newRow("clob too long") << "CL" << "'hello world'" << "CL" << "error:SQL0404";
        // CHAR(4) FOR BIT DATA pads "ab" to its full length of 4.
        QTest::newRow("char for bit data") << "CB" << "'ab'" << "LENGTH(CB)" << "4";
    }

    void values()
    {
        QFETCH(QString, column);
        QFETCH(QString, literal);
        QFETCH(QString, read);
        QFETCH(QString, expected);
        const QString insert = QStringLiteral("INSERT INTO QGPL.VALS (%1) VALUES (%2)").arg(column, literal);
        // mid(6) drops "error:", so "error:SQL0404" is compared as SQL0404; the refused INSERT
        // must leave VALS empty.
        if (expected.startsWith(QLatin1String("error:"))) {
            QCOMPARE(errorId(*m_host.c, insert), expected.mid(6));
            QCOMPARE(value(*m_host.c, QStringLiteral("SELECT COUNT(*) FROM QGPL.VALS")).toInt(), 0);
            return;
        }
        m_host.c->executeDirect(insert);
        // The table holds only this row, since cleanup emptied it after the previous one.
        QCOMPARE(value(*m_host.c, QStringLiteral("SELECT %1 FROM QGPL.VALS").arg(read)).toString(), expected);
    }

    // CAST to the newer types follows the rules of assigning to a column of the type, but
    // truncates where a cast does.
    void casts_data()
    {
        QTest::addColumn<QString>("expression");
        QTest::addColumn<QString>("expected"); // its value as text, or error:ID
        // "ab" is the bytes 61 62, padded with zeros to four bytes; a cast to BINARY(2) truncates
        // instead of failing, and BINARY without a length is one byte.
        QTest::newRow("binary padded") << "HEX(CAST('ab' AS BINARY(4)))" << "61620000";
        QTest::newRow("binary truncated") << "HEX(CAST('abcdef' AS BINARY(2)))" << "6162";
        QTest::newRow("binary of one byte") << "HEX(CAST('a' AS BINARY))" << "61";
        QTest::newRow("varbinary") << "HEX(CAST('ab' AS VARBINARY(8)))" << "6162";
        QTest::newRow("blob with a unit") << "HEX(CAST('ab' AS BLOB(1K)))" << "6162";
        QTest::newRow("graphic padded") << "LENGTH(CAST('x' AS GRAPHIC(3)))" << "3";
        QTest::newRow("vargraphic truncated") << "CAST('abc' AS VARGRAPHIC(2))" << "ab";
        QTest::newRow("clob") << "CAST('long text' AS CLOB(1 M))" << "long text";
        QTest::newRow("dbclob") << "CAST('wide' AS DBCLOB(100))" << "wide";
        QTest::newRow("decfloat") << "CAST('1.25' AS DECFLOAT(16))" << "1.25";
        // 2.5 at one digit ties and goes to the even 2.
        QTest::newRow("decfloat rounds half even") << "CAST('2.5' AS DECFLOAT(1))" << "2";
        QTest::newRow("decfloat of text that is no number") << "CAST('abc' AS DECFLOAT)" << "error:SQL0420";
        // Read back from a cast, a boolean is "1" or "0", while a BOOLEAN column reads as "true"
        // or "false".
        QTest::newRow("boolean from a string") << "CAST('yes' AS BOOLEAN)" << "1";
        QTest::newRow("boolean from a number") << "CAST(0 AS BOOLEAN)" << "0";
        QTest::newRow("boolean of a bad string") << "CAST('maybe' AS BOOLEAN)" << "error:SQL0420";
        QTest::newRow("unknown type") << "CAST('x' AS NOSUCHTYPE)" << "error:SQL0104";
    }

    void casts()
    {
        QFETCH(QString, expression);
        QFETCH(QString, expected);
        const QString select = QStringLiteral("SELECT %1 FROM SYSIBM.SYSDUMMY1").arg(expression);
        if (expected.startsWith(QLatin1String("error:")))
            QCOMPARE(errorId(*m_host.c, select), expected.mid(6));
        else
            QCOMPARE(value(*m_host.c, select).toString(), expected);
    }

    // A binary result of an expression comes back as bytes.
    void castToBinaryReadsAsBytes()
    {
        // The length 3 is given explicitly because the literal holds the NUL padding byte.
        QCOMPARE(value(*m_host.c, QStringLiteral("SELECT CAST('ab' AS BINARY(3)) FROM SYSIBM.SYSDUMMY1")),
                 QVariant(QByteArray("ab\0", 3)));
        auto cursor = m_host.c->openCursor(QStringLiteral("SELECT CAST('ab' AS VARBINARY(3)) FROM SYSIBM.SYSDUMMY1"));
        // The type name comes from the cursor's column description, before any fetch.
        QCOMPARE(cursor->columns().value(0).typeName, QStringLiteral("VARBINARY"));
    }

    void resultColumnsDescribeTheirTypes()
    {
        // G, B and DF are declared GRAPHIC(3), BINARY(4) and DECFLOAT(16), the lengths checked
        // below.
        m_host.c->executeDirect(QStringLiteral("INSERT INTO QGPL.VALS (G, B, DF) VALUES ('x', X'01', 2)"));
        auto cursor = m_host.c->openCursor(QStringLiteral("SELECT G, B, DF FROM QGPL.VALS"));
        const QList<db::ColumnInfo> &cols = cursor->columns();
        QCOMPARE(cols.size(), 3);
        QCOMPARE(cols[0].typeName, QStringLiteral("GRAPHIC"));
        QCOMPARE(cols[0].length, 3);
        QCOMPARE(cols[1].typeName, QStringLiteral("BINARY"));
        QCOMPARE(cols[1].length, 4);
        QCOMPARE(cols[2].typeName, QStringLiteral("DECFLOAT"));
        QCOMPARE(cols[2].length, 16);
        const QList<db::Row> r = cursor->fetch(1);
        // X'01' comes back padded with zeros to the four bytes of B.
        QCOMPARE(r[0][1].toByteArray(), QByteArray("\x01\x00\x00\x00", 4));
    }
};

QTEST_GUILESS_MAIN(TstSqlTypes)
#include "tst_sqltypes.moc"
