// The definition generators: fixed columns of the DDL, DDS and copybook lines, the type
// lookups and small services, and round trips of generated DDL and DDS on the embedded host.
#include "host/cobolwords.h"
#include "host/fieldrecord.h"
#include "host/generators.h"
#include "testsupport.h"

using host::FieldRecord;

// Registers FieldRecord with the meta-type system, so it can serve as a QTest data column.
Q_DECLARE_METATYPE(host::FieldRecord)

namespace {

// Builds a field with one name for both WHFLDI and WHFLDE. It is not null-capable ("N") and not
// varying ("N") unless the caller says so, and digits and decimals default to 0.
FieldRecord field(const QString &name, const QString &letter, int bytes, int digits = 0, int decimals = 0,
                  const QString &text = QString(), const QString &null = QStringLiteral("N"),
                  const QString &varl = QStringLiteral("N"))
{
    FieldRecord f;
    f.WHFLDI = f.WHFLDE = name;
    f.WHFLDT = letter;
    f.WHFLDB = bytes;
    f.WHFLDD = digits;
    f.WHFLDP = decimals;
    f.WHFTXT = text;
    f.WHNULL = null;
    f.WHVARL = varl;
    return f;
}

QString sp(int n)
{
    return QString(n, u' ');
}

// Exactly 40 characters. The DDL labels and the DDS TEXT keyword cut it at 28; the copybook keeps
// it whole.
const QString Forty = QStringLiteral("Forty characters of field text, exactly!");
// A frame line: six blanks and a row of stars, 60 of them for DDS and 63 for copybooks.
const QString Stars60 = sp(6) + QString(60, u'*');
const QString Stars63 = sp(6) + QString(63, u'*');

QList<FieldRecord> readFields(db::Connection &c, const QString &lib, const QString &file)
{
    // Writes the file's field descriptions into QTEMP/DSPFFD through QCMDEXC, then reads them with
    // the generators' own select.
    c.executeDirect(testsupport::qcmdexc(
        QStringLiteral("DSPFFD FILE(%1/%2) OUTPUT(*OUTFILE) OUTFILE(QTEMP/DSPFFD) SYSTEM(*ALL)").arg(lib, file)));
    auto cursor = c.openCursor(QString::fromLatin1(host::FieldRecordSelect));
    return host::ReadFieldRecords(*cursor);
}

// Runs a statement; the host's message, or "" on success.
QString run(db::Connection &c, const QString &sql, const db::Params &params = {})
{
    // Only db::DatabaseError is caught. The statement is appended to the message, so a failed
    // QCOMPARE shows what was run.
    try {
        c.executeDirect(sql, params);
    } catch (const db::DatabaseError &e) {
        return QString::fromUtf8(e.what()) + QLatin1String(" in: ") + sql;
    }
    return {};
}

// Compares fields on their system name, type, length, digits, decimals, null-capability and
// varying flag. The text and the internal name are compared separately or not at all.
QString describe(const FieldRecord &f)
{
    return QStringLiteral("%1 %2 %3 %4,%5 null=%6 varl=%7")
        .arg(f.WHFLDE, f.WHFLDT)
        .arg(f.WHFLDB)
        .arg(f.WHFLDD)
        .arg(f.WHFLDP)
        .arg(f.WHNULL, f.WHVARL);
}

} // namespace

// readFieldRecords creates QGPL.ALLTYPES, and ddlRoundTrip and ddsRoundTrip read it. These tests
// depend on QtTest running slots in declaration order on the one connection opened in
// initTestCase.
class TestGenerators : public QObject {
    Q_OBJECT

    testsupport::DataDir m_dir;
    std::unique_ptr<db::Connection> m_c;

private slots:
    void initTestCase() { m_c = testsupport::connect(m_dir.path()); }

    void typeTable()
    {
        const auto &types = host::FieldTypes();
        // Fifteen entries. The indices below are fixed positions in that table.
        QCOMPARE(types.size(), 15);
        QCOMPARE(types[0].name, QStringLiteral("Char"));
        QCOMPARE(types[11].name, QStringLiteral("VarChar"));
        QCOMPARE(types[11].odbcCode, 12);
        QCOMPARE(types[12].odbcCode, 91);
        QCOMPARE(types[14].name, QStringLiteral("TTimeStamp"));
        QCOMPARE(types[14].letter, QChar(u'T'));
        QCOMPARE(types[8].largestSize, -1);
        QVERIFY(types[1].decimalsAllowed);
        QVERIFY(!types[3].decimalsAllowed);
    }

    // Fields with an SQL name of their own and tables with a long one: "name FOR COLUMN sysname"
    // and FOR SYSTEM NAME in the DDL, ALIAS(name) in the DDS where DDS can spell the name, the
    // system name in the copybook.
    void sqlNames_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<FieldRecord>("f");
        QTest::addColumn<QString>("sqlTable");
        QTest::addColumn<QStringList>("present"); // lines the source must have
        QTest::addColumn<QString>("absent");      // text it must not have
        // Four cases: an SQL name different from the system name, one equal to it, a lower-case
        // one that needs quotes, and one of 31 characters.
        FieldRecord aliased = field("CUSNO", "P", 4, 7, 0, "Customer number");
        aliased.WHALIS = QStringLiteral("CUSTOMER_NUMBER");
        FieldRecord same = field("CITY", "A", 20);
        same.WHALIS = QStringLiteral("CITY");
        FieldRecord delimited = field("LOWER", "A", 5);
        delimited.WHALIS = QStringLiteral("lower_name");
        FieldRecord tooLong = field("LONGER", "A", 5);
        tooLong.WHALIS = QString(31, u'A');
        // The SQL name, then FOR COLUMN, then the system name padded to ten characters and a blank
        // before the type.
        const QString aliasedLine = sp(6) + "CUSTOMER_NUMBER FOR COLUMN CUSNO      DECIMAL(7, 0) NOT NULL";
        QTest::newRow("ddl alias") << "DDL" << aliased << "" << QStringList{"CREATE TABLE LIB.CUSTMAST", aliasedLine}
                                   << "FOR SYSTEM NAME";
        QTest::newRow("ddl delimited alias")
            << "DDL" << delimited << "" << QStringList{sp(6) + "\"lower_name\" FOR COLUMN LOWER      CHAR(5) NOT NULL"}
            << "ALIAS";
        QTest::newRow("ddl alias equal to the name")
            << "DDL" << same << "" << QStringList{sp(6) + "CITY" + sp(7) + "CHAR(20) NOT NULL"} << "FOR COLUMN";
        // A long table name is used in CREATE TABLE and LABEL ON, with the file's name after FOR
        // SYSTEM NAME, so LIB.CUSTMAST appears nowhere.
        QTest::newRow("ddl long table name")
            << "DDL" << aliased << "CUSTOMER_MASTER"
            << QStringList{"CREATE TABLE LIB.CUSTOMER_MASTER FOR SYSTEM NAME CUSTMAST", aliasedLine,
                           "LABEL ON COLUMN LIB.CUSTOMER_MASTER ("}
            << "LIB.CUSTMAST";
        QTest::newRow("ddl table name equal to the file")
            << "DDL" << aliased << "CUSTMAST" << QStringList{"CREATE TABLE LIB.CUSTMAST"} << "FOR SYSTEM NAME";
        // In DDS the ALIAS keyword takes a line of its own, starting in column 45.
        QTest::newRow("dds alias") << "DDS" << aliased << ""
                                   << QStringList{sp(18) + "CUSNO" + sp(10) + "7P 0" + sp(7)
                                                      + "TEXT('Customer number')",
                                                  sp(44) + "ALIAS(CUSTOMER_NUMBER)"}
                                   << "FOR COLUMN";
        QTest::newRow("dds alias equal to the name") << "DDS" << same << "" << QStringList{} << "ALIAS";
        // DDS cannot spell a delimited name, nor one over 30 characters: no ALIAS at all.
        QTest::newRow("dds delimited alias") << "DDS" << delimited << "" << QStringList{} << "ALIAS";
        QTest::newRow("dds alias too long") << "DDS" << tooLong << "" << QStringList{} << "ALIAS";
        // The copybook uses the system name, so nothing of the SQL name appears.
        QTest::newRow("cobol system name") << "COBOL" << aliased << ""
                                           << QStringList{sp(11) + "05 CUSNO      PIC 9(7) COMP-3."} << "CUSTOMER";
    }

    void sqlNames()
    {
        QFETCH(QString, kind);
        QFETCH(FieldRecord, f);
        QFETCH(QString, sqlTable);
        QFETCH(QStringList, present);
        QFETCH(QString, absent);
        QStringList lines;
        if (kind == u"DDL")
            host::GenerateDDL({f}, lines, QStringLiteral("LIB"), QStringLiteral("CUSTMAST"), true, sqlTable);
        else if (kind == u"DDS")
            host::GenerateDDS({f}, lines, QStringLiteral("LIB"), QStringLiteral("CUSTMAST"), true, false);
        else
            host::GenerateCopybook({f}, lines, QStringLiteral("CUSTMAST"), false, false, false);
        // Each listed line must appear whole, while the absent text may not appear anywhere in the
        // source.
        for (const QString &line : present)
            QVERIFY2(lines.contains(line),
                     qPrintable(QStringLiteral("no line \"%1\" in:\n").arg(line) + lines.join(u'\n')));
        QVERIFY2(!lines.join(u'\n').contains(absent), qPrintable(lines.join(u'\n')));
    }

    // A column line is six blanks, the name padded to ten characters, a blank, then the type. NOT
    // NULL is added unless WHNULL is "Y".
    void ddlColumnLine_data()
    {
        QTest::addColumn<FieldRecord>("f");
        QTest::addColumn<QString>("line");
        QTest::newRow("char not null") << field("CUSTNO", "A", 10) << sp(6) + "CUSTNO" + sp(5) + "CHAR(10) NOT NULL";
        QTest::newRow("empty letter is char")
            << field("NAME", "", 5, 0, 0, {}, "Y") << sp(6) + "NAME" + sp(7) + "CHAR(5)";
        // A varying field of 32 bytes declares VARCHAR(30): the two-byte length prefix is taken
        // off.
        QTest::newRow("varchar declared length")
            << field("NOTE", "A", 32, 0, 0, {}, "Y", "Y") << sp(6) + "NOTE" + sp(7) + "VARCHAR(30)";
        // Binary fields choose by byte length: 2 gives SMALLINT, 4 INTEGER and 8 BIGINT. Float
        // chooses the same way: 4 gives REAL and 8 DOUBLE.
        QTest::newRow("smallint") << field("QTY", "B", 2, 4) << sp(6) + "QTY" + sp(8) + "SMALLINT NOT NULL";
        QTest::newRow("integer") << field("QTY", "B", 4, 9) << sp(6) + "QTY" + sp(8) + "INTEGER NOT NULL";
        QTest::newRow("bigint") << field("QTY", "B", 8, 18) << sp(6) + "QTY" + sp(8) + "BIGINT NOT NULL";
        QTest::newRow("real") << field("RATE", "F", 4, 7) << sp(6) + "RATE" + sp(7) + "REAL NOT NULL";
        QTest::newRow("double") << field("RATE", "F", 8, 17) << sp(6) + "RATE" + sp(7) + "DOUBLE NOT NULL";
        QTest::newRow("decimal") << field("AMOUNT", "P", 5, 9, 2)
                                 << sp(6) + "AMOUNT" + sp(5) + "DECIMAL(9, 2) NOT NULL";
        QTest::newRow("numeric") << field("ZIP", "S", 5, 5, 0) << sp(6) + "ZIP" + sp(8) + "NUMERIC(5, 0) NOT NULL";
        QTest::newRow("date") << field("BORN", "L", 10) << sp(6) + "BORN" + sp(7) + "DATE NOT NULL";
        QTest::newRow("time") << field("AT", "T", 8) << sp(6) + "AT" + sp(9) + "TIME NOT NULL";
        QTest::newRow("timestamp") << field("STAMP", "Z", 26, 0, 0, {}, "Y") << sp(6) + "STAMP" + sp(6) + "TIMESTAMP";
        // An unknown letter leaves the type empty, so NOT NULL follows the padding directly.
        QTest::newRow("unknown letter") << field("HEX", "H", 4) << sp(6) + "HEX" + sp(8) + " NOT NULL";
    }

    void ddlColumnLine()
    {
        QFETCH(FieldRecord, f);
        QFETCH(QString, line);
        QStringList lines;
        // Two copies of the field show that each column line but the last ends in a comma. The six
        // lines are CREATE, "(", the two fields, ");" and an empty line.
        host::GenerateDDL({f, f}, lines, QStringLiteral("LIB"), QStringLiteral("F"), false);
        QCOMPARE(lines.size(), 6);
        QCOMPARE(lines[2], line + u',');
        QCOMPARE(lines[3], line);
        // Zero-based 6 is column 7.
        QCOMPARE(lines[2].mid(6, f.WHFLDE.size()), f.WHFLDE); // name in column 7
        // Column 17 is blank, since names of up to ten characters fill columns 7 to 16.
        QVERIFY(lines[2].at(16) == u' ');                     // type from column 18
    }

    void ddlScript()
    {
        const QList<FieldRecord> fields = {
            field("CUSTNO", "A", 10, 0, 0, "Customer number"), field("NAME", "A", 40, 0, 0, Forty, "Y"),
            field("NOTE", "A", 20, 0, 0, "  ", "Y"), field("OWNER", "A", 10, 0, 0, "Owner's code", "Y")};
        // Prefilled with a stale line, which GenerateDDL must replace rather than extend.
        QStringList lines = {QStringLiteral("stale")};
        host::GenerateDDL(fields, lines, QStringLiteral("QGPL"), QStringLiteral("CUST"), false);
        const QStringList plain = {"CREATE TABLE QGPL.CUST",
                                   "(",
                                   sp(6) + "CUSTNO" + sp(5) + "CHAR(10) NOT NULL,",
                                   sp(6) + "NAME" + sp(7) + "CHAR(40),",
                                   sp(6) + "NOTE" + sp(7) + "CHAR(20),",
                                   sp(6) + "OWNER" + sp(6) + "CHAR(10)",
                                   ");",
                                   ""};
        QCOMPARE(lines, plain);

        host::GenerateDDL(fields, lines, QStringLiteral("QGPL"), QStringLiteral("CUST"), true);
        QStringList labelled = plain;
        // Fields whose text is only blanks get no label. Texts are cut to 28 characters and
        // trimmed, quotes are doubled, and the last label closes the statement with ");".
        labelled << "LABEL ON COLUMN QGPL.CUST ("
                 << "CUSTNO TEXT IS 'Customer number',"
                 << "NAME TEXT IS '" + Forty.left(28).trimmed() + "',"
                 << "OWNER TEXT IS 'Owner''s code');";
        QCOMPARE(lines, labelled);

        // Without any text there is nothing to label.
        host::GenerateDDL({field("A1", "A", 1)}, lines, QStringLiteral("L"), QStringLiteral("F"), true);
        // Without any text the script is CREATE, "(", the field, ");" and the empty line, with no
        // LABEL ON.
        QCOMPARE(lines.size(), 5);
        QCOMPARE(lines.last(), QString());

        // The script splits into its statements for running.
        host::GenerateDDL(fields, lines, QStringLiteral("QGPL"), QStringLiteral("CUST"), true);
        QStringList statements;
        host::SplitStatements(lines.join(QLatin1String("\r\n")), statements);
        QCOMPARE(statements.size(), 2);
        // Line breaks are removed, not turned into blanks, so "CUST" and "(" end up joined.
        QVERIFY(statements[0].startsWith(QLatin1String("CREATE TABLE QGPL.CUST(")));
        QVERIFY(statements[1].startsWith(QLatin1String("LABEL ON COLUMN QGPL.CUST (CUSTNO TEXT IS")));
    }

    // A field line is 18 blanks, the name padded to ten characters, a blank, and five columns of
    // length. Then come the type letter and decimals, or blanks for characters, padded to column
    // 44, and TEXT from column 45.
    void ddsFieldLine_data()
    {
        QTest::addColumn<FieldRecord>("f");
        QTest::addColumn<bool>("comments");
        QTest::addColumn<bool>("commentsEmpty");
        QTest::addColumn<QStringList>("expected");
        const QString pre = sp(18);
        QTest::newRow("char with text") << field("CUSTNO", "A", 10, 0, 0, "Customer number") << true << false
                                        << QStringList{pre + "CUSTNO" + sp(4) + " " + "   10" + sp(10)
                                                       + "TEXT('Customer number')"};
        QTest::newRow("comments off") << field("CUSTNO", "A", 10, 0, 0, "Customer number") << false << true
                                      << QStringList{pre + "CUSTNO" + sp(4) + " " + "   10" + sp(10)};
        QTest::newRow("varchar fixed at its length") << field("NOTE", "A", 32, 0, 0, {}, "N", "Y") << true << false
                                                     << QStringList{pre + "NOTE" + sp(6) + " " + "   30" + sp(10)};
        // Packed 9,2 writes "    9P 2": the length right-aligned in five places, the letter, a
        // blank and the decimals.
        QTest::newRow("packed") << field("AMOUNT", "P", 5, 9, 2, "Amount due") << true << false
                                << QStringList{pre + "AMOUNT" + sp(4) + " " + "    9P 2" + sp(7)
                                               + "TEXT('Amount due')"};
        QTest::newRow("binary") << field("QTY", "B", 8, 18) << true << false
                                << QStringList{pre + "QTY" + sp(7) + " " + "   18B 0" + sp(7)};
        QTest::newRow("zoned") << field("ZIP", "S", 5, 5) << true << false
                               << QStringList{pre + "ZIP" + sp(7) + " " + "    5S 0" + sp(7)};
        // Double precision must be asked for: CRTPF refuses a single float of 17 digits.
        QTest::newRow("float") << field("RATE", "F", 8, 17, 0) << true << false
                               << QStringList{pre + "RATE" + sp(6) + " " + "   17F 0" + sp(7),
                                              sp(44) + "FLTPCN(*DOUBLE)"};
        // Date, time and timestamp have no length: five blanks and the letter.
        QTest::newRow("date") << field("BORN", "L", 10) << true << false
                              << QStringList{pre + "BORN" + sp(6) + " " + "     L  " + sp(7)};
        QTest::newRow("time") << field("AT", "T", 8) << true << false
                              << QStringList{pre + "AT" + sp(8) + " " + "     T  " + sp(7)};
        QTest::newRow("timestamp nullable")
            << field("STAMP", "Z", 26, 0, 0, {}, "Y") << true << false
            << QStringList{pre + "STAMP" + sp(5) + " " + "     Z  " + sp(7), sp(44) + "ALWNULL"};
        // An unknown letter gets fifteen blanks where length and type go, but keeps its TEXT.
        QTest::newRow("unknown letter") << field("HEX", "H", 4, 0, 0, "Raw") << true << false
                                        << QStringList{pre + "HEX" + sp(7) + " " + sp(15) + "TEXT('Raw')"};
        // 44 blanks and name part, plus TEXT(' (6), 28 characters of text and ') (2), make exactly
        // 80.
        QTest::newRow("text of forty") << field("NAME", "A", 40, 0, 0, Forty) << true << false
                                       << QStringList{pre + "NAME" + sp(6) + " " + "   40" + sp(10) + "TEXT('"
                                                      + Forty.left(28) + "')"};
        QTest::newRow("quote doubled") << field("OWNER", "A", 10, 0, 0, "Owner's code") << true << false
                                       << QStringList{pre + "OWNER" + sp(5) + " " + "   10" + sp(10)
                                                      + "TEXT('Owner''s code')"};
        // A quote doubled counts: the keyword still ends by column 80, the text cut before it.
        QTest::newRow("quotes in a long text")
            << field("NAME", "A", 40, 0, 0, QStringLiteral("Customer's full name and address"))
            << true << false
            << QStringList{pre + "NAME" + sp(6) + " " + "   40" + sp(10) + "TEXT('Customer''s full name and ad')"};
        // A four-byte float needs no FLTPCN, and with comments off there is no TEXT.
        QTest::newRow("single float") << field("RATE", "F", 4, 7, 0) << false << false
                                      << QStringList{pre + "RATE" + sp(6) + " " + "    7F 0" + sp(7)};
        QTest::newRow("empty text") << field("NAME", "A", 40) << true << false
                                    << QStringList{pre + "NAME" + sp(6) + " " + "   40" + sp(10)};
        // An empty text is written as TEXT('') only when commentsEmpty is set.
        QTest::newRow("empty text kept") << field("NAME", "A", 40) << true << true
                                         << QStringList{pre + "NAME" + sp(6) + " " + "   40" + sp(10) + "TEXT('')"};
    }

    void ddsFieldLine()
    {
        QFETCH(FieldRecord, f);
        QFETCH(bool, comments);
        QFETCH(bool, commentsEmpty);
        QFETCH(QStringList, expected);
        QStringList lines;
        host::GenerateDDS({f}, lines, QStringLiteral("LIB"), QStringLiteral("FILE"), comments, commentsEmpty);
        // Four lines come before the fields: frame, header, frame and record name. A closing frame
        // comes after them.
        QCOMPARE(lines.size(), 5 + expected.size());
        QCOMPARE(lines.mid(4, expected.size()), expected);
        const QString line = lines[4];
        QCOMPARE(line.mid(18, f.WHFLDE.size()), f.WHFLDE); // name in column 19
        QVERIFY(line.size() >= 44);                        // text part from column 45
        if (line.size() > 44)
            QVERIFY(line.mid(44).startsWith(QLatin1String("TEXT(")));
        QVERIFY(line.size() <= 80);
        // A quote in the first 28 characters makes the cut shorter, so only quote-free texts are
        // sure to reach column 80.
        if (f.WHFTXT.size() >= 28 && !f.WHFTXT.left(28).contains(u'\''))
            QCOMPARE(line.size(), 80); // the longest keyword ends in column 80
    }

    void ddsFrame_data()
    {
        QTest::addColumn<QString>("library");
        QTest::addColumn<QString>("header");
        // The header is six blanks, "*", the text padded to 58 characters, then "*", as wide as
        // the frame.
        QTest::newRow("short") << "QGPL"
                               << sp(6) + "*" + QStringLiteral("AutoGenerated DDS  from: QGPL\\CUST").leftJustified(58)
                                      + "*";
        const QString lib40 = QString(40, u'L');
        // A header too long to fit is not cut: the closing "*" simply moves right.
        QTest::newRow("library of forty") << lib40 << sp(6) + "*AutoGenerated DDS  from: " + lib40 + "\\CUST*";
    }

    void ddsFrame()
    {
        QFETCH(QString, library);
        QFETCH(QString, header);
        QStringList lines = {QStringLiteral("stale")};
        host::GenerateDDS({field("A1", "A", 1, 0, 0, {}, "Y"), field("A2", "A", 2)}, lines, library,
                          QStringLiteral("CUST"), false, false);
        // Eight lines: three header lines, the record, A1, A1's ALWNULL, A2 and the closing frame.
        // The stale line is gone.
        QCOMPARE(lines.size(), 8);
        QCOMPARE(lines[0], Stars60);
        QCOMPARE(lines[1], header);
        QCOMPARE(lines[2], Stars60);
        // The record format line has its R in column 17, followed by the file's name and "R".
        QCOMPARE(lines[3], sp(16) + "R CUSTR");
        QCOMPARE(lines[5], sp(44) + "ALWNULL");
        QCOMPARE(lines[7], Stars60);
    }

    // DDS names have at most 10 characters: a ten-character file gives up its last one.
    void ddsFormatName_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("format");
        QTest::newRow("one character") << "C" << "CR";
        QTest::newRow("nine characters") << "CUSTOMERS" << "CUSTOMERSR";
        // A ten-character file gives up its last character to fit the R.
        QTest::newRow("ten characters") << "CUSTOMERSX" << "CUSTOMERSR";
    }

    void ddsFormatName()
    {
        QFETCH(QString, file);
        QFETCH(QString, format);
        QStringList lines;
        host::GenerateDDS({field("A1", "A", 3)}, lines, QStringLiteral("LIB"), file, false, false);
        QCOMPARE(lines.value(3), sp(16) + "R " + format);
    }

    // A field is written as an optional "*- text" comment line at column 7. The 05 entry starts at
    // column 12 with the name padded to ten characters, then the picture.
    void copybook_data()
    {
        QTest::addColumn<FieldRecord>("f");
        QTest::addColumn<bool>("comments");
        QTest::addColumn<bool>("commentsEmpty");
        QTest::addColumn<bool>("ile");
        QTest::addColumn<QStringList>("expected");
        const QString pre = sp(11) + "05 ";
        // 9 digits with 2 decimals give 9(7)V9(2): the integer digits are the digits less the
        // decimals. Packed fields get COMP-3.
        QTest::newRow("packed example") << field("AMOUNT", "P", 5, 9, 2, "Amount due") << true << false << false
                                        << QStringList{sp(6) + "*- Amount due",
                                                       pre + "AMOUNT" + sp(4) + " PIC 9(7)V9(2) COMP-3."};
        // With no decimals there is no V part; ILE does not change packed fields.
        QTest::newRow("packed no decimals") << field("AMOUNT", "P", 5, 9, 0, "Amount due") << false << false << true
                                            << QStringList{pre + "AMOUNT" + sp(4) + " PIC 9(9) COMP-3."};
        QTest::newRow("binary") << field("QTY", "B", 4, 9, 2) << false << false << false
                                << QStringList{pre + "QTY" + sp(7) + " PIC 9(7)V9(2) COMP-4."};
        QTest::newRow("zoned") << field("ZIP", "S", 5, 5) << false << false << false
                               << QStringList{pre + "ZIP" + sp(7) + " PIC 9(5)."};
        QTest::newRow("char") << field("CUSTNO", "A", 10) << false << false << true
                              << QStringList{pre + "CUSTNO" + sp(4) + " PIC X(10)."};
        // Without ILE a varying field is one flat item of all its bytes, prefix included.
        QTest::newRow("varchar flat") << field("NOTE", "A", 32, 0, 0, {}, "Y", "Y") << false << false << false
                                      << QStringList{pre + "NOTE" + sp(6) + " PIC X(32)."};
        // With ILE a varying field becomes a group of a length and a data item, and the data item
        // holds 30 of the 32 bytes.
        QTest::newRow("varchar group") << field("NOTE", "A", 32, 0, 0, {}, "Y", "Y") << false << false << true
                                       << QStringList{pre + "NOTE" + sp(6) + ".",
                                                      sp(14) + "49 NOTE-LENGTH  PIC S9(4) COMP-4.",
                                                      sp(14) + "49 NOTE-DATA  PIC X(30)."};
        // Dates, times and timestamps use FORMAT under ILE and a character picture of their byte
        // length otherwise. Floats work alike, with COMP-1 or COMP-2 under ILE and PIC X
        // otherwise.
        QTest::newRow("date ile") << field("BORN", "L", 10) << false << false << true
                                  << QStringList{pre + "BORN" + sp(6) + " FORMAT DATE."};
        QTest::newRow("date plain") << field("BORN", "L", 10) << false << false << false
                                    << QStringList{pre + "BORN" + sp(6) + " PIC X(10)."};
        QTest::newRow("time ile") << field("TM", "T", 8) << false << false << true
                                  << QStringList{pre + "TM" + sp(8) + " FORMAT TIME."};
        QTest::newRow("time plain") << field("TM", "T", 8) << false << false << false
                                    << QStringList{pre + "TM" + sp(8) + " PIC X(8)."};
        QTest::newRow("timestamp ile") << field("STAMP", "Z", 26) << false << false << true
                                       << QStringList{pre + "STAMP" + sp(5) + " FORMAT TIMESTAMP."};
        QTest::newRow("timestamp plain") << field("STAMP", "Z", 26) << false << false << false
                                         << QStringList{pre + "STAMP" + sp(5) + " PIC X(26)."};
        QTest::newRow("real ile") << field("RATE", "F", 4, 7) << false << false << true
                                  << QStringList{pre + "RATE" + sp(6) + " COMP-1."};
        QTest::newRow("double ile") << field("RATE", "F", 8, 17) << false << false << true
                                    << QStringList{pre + "RATE" + sp(6) + " COMP-2."};
        QTest::newRow("double plain") << field("RATE", "F", 8, 17) << false << false << false
                                      << QStringList{pre + "RATE" + sp(6) + " PIC X(8)."};
        QTest::newRow("real plain") << field("RATE", "F", 4, 7) << false << false << false
                                    << QStringList{pre + "RATE" + sp(6) + " PIC X(4)."};
        // The comment keeps the whole text, with no cut at 28.
        QTest::newRow("text of forty whole")
            << field("NAME", "A", 40, 0, 0, Forty) << true << false << false
            << QStringList{sp(6) + "*- " + Forty, pre + "NAME" + sp(6) + " PIC X(40)."};
        QTest::newRow("empty text no comment")
            << field("NAME", "A", 40) << true << false << false << QStringList{pre + "NAME" + sp(6) + " PIC X(40)."};
        // commentsEmpty writes an empty comment even with comments off.
        QTest::newRow("empty comment without comments")
            << field("NAME", "A", 40) << false << true << false
            << QStringList{sp(6) + "*- ", pre + "NAME" + sp(6) + " PIC X(40)."};
        QTest::newRow("text with comments off") << field("NAME", "A", 40, 0, 0, "Name") << false << false << false
                                                << QStringList{pre + "NAME" + sp(6) + " PIC X(40)."};
    }

    void copybook()
    {
        QFETCH(FieldRecord, f);
        QFETCH(bool, comments);
        QFETCH(bool, commentsEmpty);
        QFETCH(bool, ile);
        QFETCH(QStringList, expected);
        QStringList lines = {QStringLiteral("stale")};
        host::GenerateCopybook({f}, lines, QStringLiteral("CUST"), comments, commentsEmpty, ile);
        // Three lines come before the fields: two frames and the 01 record entry at column 8. A
        // closing frame comes after them.
        QCOMPARE(lines.size(), 4 + expected.size());
        QCOMPARE(lines[0], Stars63);
        QCOMPARE(lines[1], Stars63);
        QCOMPARE(lines[2], sp(7) + "01 CUSTR.");
        QCOMPARE(lines.mid(3, expected.size()), expected);
        QCOMPARE(lines.last(), Stars63);
    }

    // A field named like a reserved word gets a data name that compiles, its own name in a
    // comment just above; other names stay as they are.
    void copybookReservedWordNames_data()
    {
        QTest::addColumn<FieldRecord>("f");
        QTest::addColumn<bool>("comments");
        QTest::addColumn<bool>("ile");
        QTest::addColumn<QStringList>("expected");
        const QString pre = sp(11) + "05 ";
        // A renamed field gets a "* Field" comment with its own name, just above its entry.
        const QString named = sp(6) + "* Field ";
        // Names are padded to ten characters. CURRENCY-FLD is longer, so it is followed by one
        // blank and is not cut.
        QTest::newRow("currency") << field("CURRENCY", "A", 3) << false << false
                                  << QStringList{named + "CURRENCY", pre + "CURRENCY-FLD PIC X(3)."};
        QTest::newRow("date") << field("DATE", "L", 10) << false << true
                              << QStringList{named + "DATE", pre + "DATE-FLD" + sp(2) + " FORMAT DATE."};
        QTest::newRow("time") << field("TIME", "T", 8) << false << false
                              << QStringList{named + "TIME", pre + "TIME-FLD" + sp(2) + " PIC X(8)."};
        QTest::newRow("status packed") << field("STATUS", "P", 2, 3) << false << false
                                       << QStringList{named + "STATUS", pre + "STATUS-FLD PIC 9(3) COMP-3."};
        // Reserved words match whatever their case, and the original case is kept in the comment
        // and in the data name.
        QTest::newRow("lower case") << field("status", "A", 1) << false << false
                                    << QStringList{named + "status", pre + "status-FLD PIC X(1)."};
        // The text comment comes before the name comment.
        QTest::newRow("text comment first")
            << field("CODE", "A", 2, 0, 0, "Country code") << true << false
            << QStringList{sp(6) + "*- Country code", named + "CODE", pre + "CODE-FLD" + sp(2) + " PIC X(2)."};
        QTest::newRow("varying ile")
            << field("TEXT", "A", 32, 0, 0, {}, "N", "Y") << false << true
            << QStringList{named + "TEXT", pre + "TEXT-FLD  .", sp(14) + "49 TEXT-FLD-LENGTH  PIC S9(4) COMP-4.",
                           sp(14) + "49 TEXT-FLD-DATA PIC X(30)."};
        QTest::newRow("not reserved") << field("CURRENCYCD", "A", 3) << false << false
                                      << QStringList{pre + "CURRENCYCD PIC X(3)."};
        // Only whole names are checked against the reserved words, so DATES stays as it is.
        QTest::newRow("reserved word inside") << field("DATES", "A", 6) << false << false
                                              << QStringList{pre + "DATES" + sp(5) + " PIC X(6)."};
    }

    void copybookReservedWordNames()
    {
        QFETCH(FieldRecord, f);
        QFETCH(bool, comments);
        QFETCH(bool, ile);
        QFETCH(QStringList, expected);
        QStringList lines;
        host::GenerateCopybook({f}, lines, QStringLiteral("CUST"), comments, false, ile);
        // Drops the three header lines and the closing frame.
        QCOMPARE(lines.mid(3, lines.size() - 4), expected);
    }

    // The record name is the file's name and "R": ORDE gives ORDER, a reserved word.
    void copybookRecordNameIsNotAReservedWord_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("record");
        QTest::newRow("plain") << "CUST" << "CUSTR";
        // ORDE plus R gives ORDER, so the record name is checked after the R is added.
        QTest::newRow("lands on ORDER") << "ORDE" << "ORDER-FLD";
        QTest::newRow("lands on NUMBER") << "NUMBE" << "NUMBER-FLD";
    }

    void copybookRecordNameIsNotAReservedWord()
    {
        QFETCH(QString, file);
        QFETCH(QString, record);
        QStringList lines;
        host::GenerateCopybook({field("A1", "A", 3)}, lines, file, false, false, false);
        QCOMPARE(lines.value(2), sp(7) + "01 " + record + ".");
    }

    // The renamed data names keep COBOL's rules: at most 30 characters of letters, digits
    // and hyphens, no hyphen at the end, and no reserved word.
    void cobolDataNameRules_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("expected");
        QTest::newRow("plain") << "CUSTNO" << "CUSTNO";
        // Trailing blanks, as in fixed-length names, are trimmed before the check.
        QTest::newRow("blanks trimmed") << "NAME      " << "NAME";
        QTest::newRow("reserved") << "CURRENCY" << "CURRENCY-FLD";
        // 24 characters plus "-FLD" make 28, still within the 30 allowed.
        QTest::newRow("long reserved") << "EXTERNALLY-DESCRIBED-KEY" << "EXTERNALLY-DESCRIBED-KEY-FLD";
        QTest::newRow("hyphenated reserved") << "DATE-WRITTEN" << "DATE-WRITTEN-FLD";
        QTest::newRow("short reserved") << "TO" << "TO-FLD";
    }

    void cobolDataNameRules()
    {
        QFETCH(QString, name);
        QFETCH(QString, expected);
        const QString dataName = host::CobolDataName(name);
        QCOMPARE(dataName, expected);
        // Every result, renamed or not, is checked against all of the rules.
        QVERIFY(dataName.size() <= 30);
        QVERIFY(!dataName.endsWith(u'-'));
        QVERIFY(!host::IsCobolReservedWord(dataName));
        static const QRegularExpression cobolWord(QStringLiteral("^[A-Za-z0-9-]+$"));
        QVERIFY(cobolWord.match(dataName).hasMatch());
    }

    void reservedWordList_data()
    {
        QTest::addColumn<QString>("word");
        QTest::addColumn<bool>("reserved");
        // Lower-case and mixed-case spellings are reserved too.
        for (const char *w : {"ACCEPT", "CURRENCY", "DATE", "TIME", "TIMESTAMP", "STATUS", "DAY", "CODE", "TEXT",
                              "RECORD", "FORMAT", "SUBFILE", "INDICATOR", "COMMITMENT", "ROLLBACK", "LENGTH", "ZEROS",
                              "date", "Status"})
            QTest::newRow(w) << QString::fromLatin1(w) << true;
        for (const char *w : {"CUSTNO", "CMNAME", "AMOUNT", "DATES", "FLD", "CURRENCYCD"})
            QTest::newRow(w) << QString::fromLatin1(w) << false;
    }

    void reservedWordList()
    {
        QFETCH(QString, word);
        QFETCH(bool, reserved);
        QCOMPARE(host::IsCobolReservedWord(word), reserved);
    }

    void copybookUnknownLetterHasOwnPicture()
    {
        const QList<FieldRecord> fields = {field("AMOUNT", "P", 5, 9, 2), field("HEX", "H", 4)};
        QStringList ile, plain;
        host::GenerateCopybook(fields, ile, QStringLiteral("F"), false, false, true);
        host::GenerateCopybook(fields, plain, QStringLiteral("F"), false, false, false);
        // The picture is PIC X of StorageLength('H', 4), which the storageLength table gives as 0,
        // in both modes.
        const QString expected =
            sp(11) + "05 HEX" + sp(7) + " PIC X(" + QString::number(host::StorageLength(u'H', 4)) + ").";
        // Index 4 is HEX: three header lines, then AMOUNT at index 3.
        QCOMPARE(ile[4], expected);
        QCOMPARE(plain[4], expected);
    }

    void emptyFieldList()
    {
        QStringList lines = {QStringLiteral("stale")};
        // With no fields there is no frame or header either: the stale lines go and nothing
        // replaces them.
        host::GenerateDDL({}, lines, QStringLiteral("L"), QStringLiteral("F"), true);
        QVERIFY(lines.isEmpty());
        lines = QStringList{QStringLiteral("stale")};
        host::GenerateDDS({}, lines, QStringLiteral("L"), QStringLiteral("F"), true, true);
        QVERIFY(lines.isEmpty());
        lines = QStringList{QStringLiteral("stale")};
        host::GenerateCopybook({}, lines, QStringLiteral("F"), true, true, true);
        QVERIFY(lines.isEmpty());
    }

    void typeNames_data()
    {
        QTest::addColumn<QChar>("letter");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("varying");
        // Only the character type has a varying display name.
        QTest::newRow("A") << QChar(u'A') << "Char"
                           << "VarChar";
        QTest::newRow("S") << QChar(u'S') << "Zoned"
                           << "Zoned";
        QTest::newRow("P") << QChar(u'P') << "Packed"
                           << "Packed";
        QTest::newRow("B") << QChar(u'B') << "Integer"
                           << "Integer";
        QTest::newRow("F") << QChar(u'F') << "Float"
                           << "Float";
        QTest::newRow("Z") << QChar(u'Z') << "DateTime"
                           << "DateTime";
        QTest::newRow("T") << QChar(u'T') << "Time"
                           << "Time";
        QTest::newRow("L") << QChar(u'L') << "Date"
                           << "Date";
        QTest::newRow("H") << QChar(u'H') << "Unknown"
                           << "Unknown";
    }

    void typeNames()
    {
        QFETCH(QChar, letter);
        QFETCH(QString, name);
        QFETCH(QString, varying);
        QCOMPARE(host::TypeName(letter), name);
        QCOMPARE(host::DisplayTypeName(letter, false), name);
        QCOMPARE(host::DisplayTypeName(letter, true), varying);
    }

    void storageLength_data()
    {
        QTest::addColumn<QChar>("letter");
        QTest::addColumn<int>("size");
        QTest::addColumn<int>("bytes");
        // Characters and zoned fields take one byte per character or digit.
        QTest::newRow("char") << QChar(u'A') << 17 << 17;
        QTest::newRow("zoned") << QChar(u'S') << 7 << 7;
        // Packed takes digits / 2 + 1 bytes: 9 gives 5, 10 gives 6 and 1 gives 1.
        QTest::newRow("packed odd") << QChar(u'P') << 9 << 5;
        QTest::newRow("packed even") << QChar(u'P') << 10 << 6;
        QTest::newRow("packed one") << QChar(u'P') << 1 << 1;
        // Timestamp, time and date have fixed sizes, 26, 8 and 10, whatever size is passed.
        QTest::newRow("timestamp") << QChar(u'Z') << 3 << 26;
        QTest::newRow("time") << QChar(u'T') << 3 << 8;
        QTest::newRow("date") << QChar(u'L') << 3 << 10;
        // Binary takes 2 bytes up to 4 digits, 4 bytes up to 9 and 8 bytes up to 18.
        QTest::newRow("binary 1") << QChar(u'B') << 1 << 2;
        QTest::newRow("binary 4") << QChar(u'B') << 4 << 2;
        QTest::newRow("binary 5") << QChar(u'B') << 5 << 4;
        QTest::newRow("binary 9") << QChar(u'B') << 9 << 4;
        QTest::newRow("binary 10") << QChar(u'B') << 10 << 8;
        QTest::newRow("binary 18") << QChar(u'B') << 18 << 8;
        // Float accepts either bytes (4 or 8) or digits (7 or 17) and gives 4 or 8.
        QTest::newRow("float bytes 4") << QChar(u'F') << 4 << 4;
        QTest::newRow("float bytes 8") << QChar(u'F') << 8 << 8;
        QTest::newRow("float digits 7") << QChar(u'F') << 7 << 4;
        QTest::newRow("float digits 17") << QChar(u'F') << 17 << 8;
        QTest::newRow("unknown") << QChar(u'H') << 4 << 0;
    }

    void storageLength()
    {
        QFETCH(QChar, letter);
        QFETCH(int, size);
        QFETCH(int, bytes);
        QCOMPARE(host::StorageLength(letter, size), bytes);
    }

    void elapsedText_data()
    {
        QTest::addColumn<qint64>("ms");
        QTest::addColumn<QString>("text");
        // 3723004 ms is 3600000 + 120000 + 3000 + 4, that is 1 h, 2 m, 3 s and 4 ms.
        QTest::newRow("example") << qint64(3723004) << "01h.02m.03s.004ms";
        QTest::newRow("65536") << qint64(65536) << "00h.01m.05s.536ms";
        QTest::newRow("zero") << qint64(0) << "00h.00m.00s.000ms";
        // Hours do not wrap at a day: 86459999 ms shows as 24h.
        QTest::newRow("a day") << qint64(86400000 + 59999) << "24h.00m.59s.999ms";
    }

    void elapsedText()
    {
        QFETCH(qint64, ms);
        QFETCH(QString, text);
        QCOMPARE(host::ElapsedText(ms), text);
    }

    void databaseErrorText_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("text");
        QTest::newRow("9729") << 9729 << "Key Violation";
        QTest::newRow("9732") << 9732 << "Required Field Missing";
        QTest::newRow("9733") << 9733 << "Foreign Key Violation";
        QTest::newRow("9734") << 9734 << "Record has attached Detail";
        // A code without text of its own returns the caller's text.
        QTest::newRow("other") << 9730 << "caller's text";
    }

    void databaseErrorText()
    {
        QFETCH(int, code);
        QFETCH(QString, text);
        QCOMPARE(host::DatabaseErrorText(code, QStringLiteral("caller's text")), text);
    }

    void splitStatements_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("statements");
        // The text is cut at each semicolon outside quotes, and the pieces are kept in order.
        QTest::newRow("two") << "SELECT 1;SELECT 2;" << QStringList{"SELECT 1", "SELECT 2"};
        // Line breaks are removed without a blank, so "SELECT\r\n1" becomes "SELECT1".
        QTest::newRow("lines joined") << "SELECT\r\n1;\r\nSELECT 2\r\n;" << QStringList{"SELECT1", "SELECT 2"};
        // Text after the last semicolon is not a statement and is dropped.
        QTest::newRow("last without semicolon dropped") << "DROP TABLE A;DROP TABLE B" << QStringList{"DROP TABLE A"};
        QTest::newRow("none") << "SELECT 1" << QStringList{};
        // Empty statements between semicolons are kept.
        QTest::newRow("empty statements kept") << ";;" << QStringList{"", ""};
        // Semicolons inside a string literal do not split it, and a doubled quote stays inside the
        // literal.
        QTest::newRow("semicolon in a literal")
            << "LABEL ON T (A TEXT IS 'a;b', B TEXT IS 'it''s; ok');\r\nVALUES 1;"
            << QStringList{"LABEL ON T (A TEXT IS 'a;b', B TEXT IS 'it''s; ok')", "VALUES 1"};
        QTest::newRow("semicolon in a quoted identifier")
            << "CREATE TABLE T (\"A;B\" INTEGER);" << QStringList{"CREATE TABLE T (\"A;B\" INTEGER)"};
        // An unterminated literal runs to the end, so its semicolons never count.
        QTest::newRow("unterminated literal dropped with the rest")
            << "VALUES 1;VALUES 'a;b;" << QStringList{"VALUES 1"};
    }

    void splitStatements()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, statements);
        // The stale line proves the list is replaced, not extended.
        QStringList list = {QStringLiteral("stale")};
        host::SplitStatements(text, list);
        QCOMPARE(list, statements);
    }

    // A table of every SQL type the host supports, read back through DSPFFD.
    void readFieldRecords()
    {
        // Creates QGPL.ALLTYPES, which the round-trip tests below read again.
        QCOMPARE(run(*m_c,
                     QStringLiteral(
                         "CREATE TABLE QGPL.ALLTYPES (C1 CHAR(10) NOT NULL, V1 VARCHAR(30), D1 DECIMAL(9, 2) NOT NULL, "
                         "N1 NUMERIC(5, 0), S1 SMALLINT NOT NULL, I1 INTEGER, G1 BIGINT, R1 REAL, F1 DOUBLE NOT NULL, "
                         "DT DATE, TM TIME NOT NULL, TS TIMESTAMP)")),
                 QString());
        QCOMPARE(run(*m_c, QStringLiteral("LABEL ON QGPL.ALLTYPES (C1 TEXT IS 'Customer''s code', "
                                          "D1 TEXT IS 'Amount due')")),
                 QString());
        const QList<FieldRecord> f = readFields(*m_c, QStringLiteral("QGPL"), QStringLiteral("ALLTYPES"));
        QCOMPARE(f.size(), 12);
        QCOMPARE(f[0].WHFLDE, QStringLiteral("C1"));
        QCOMPARE(f[0].WHFTXT, QStringLiteral("Customer's code"));
        QCOMPARE(f[0].WHNULL, QStringLiteral("N"));
        // VARCHAR(30) is read back as 32 bytes, varying. GenerateDDL turns that into VARCHAR(30)
        // again.
        QCOMPARE(f[1].WHVARL, QStringLiteral("Y"));
        QCOMPARE(f[1].WHFLDB, 32);
        QCOMPARE(f[2].WHFLDT, QStringLiteral("P"));
        QCOMPARE(f[2].WHFLDD, 9);
        QCOMPARE(f[2].WHFLDP, 2);
        QCOMPARE(f[11].WHFLDT, QStringLiteral("Z"));
    }

    void ddlRoundTrip()
    {
        const QList<FieldRecord> before = readFields(*m_c, QStringLiteral("QGPL"), QStringLiteral("ALLTYPES"));
        QCOMPARE(before.size(), 12);
        QStringList lines;
        // The new table is ALLDDL, with labels on, so the script holds a CREATE TABLE and a LABEL
        // ON.
        host::GenerateDDL(before, lines, QStringLiteral("QGPL"), QStringLiteral("ALLDDL"), true);
        QStringList statements;
        host::SplitStatements(lines.join(QLatin1String("\r\n")), statements);
        QCOMPARE(statements.size(), 2);
        for (const QString &s : std::as_const(statements))
            QCOMPARE(run(*m_c, s), QString());
        const QList<FieldRecord> after = readFields(*m_c, QStringLiteral("QGPL"), QStringLiteral("ALLDDL"));
        QCOMPARE(after.size(), before.size());
        for (qsizetype i = 0; i < before.size(); ++i) {
            // Type, length, nullability and varying flag must survive the round trip, and so must
            // the texts.
            QCOMPARE(describe(after[i]), describe(before[i]));
            QCOMPARE(after[i].WHFTXT, before[i].WHFTXT);
        }
    }

    // Field texts with ";" stay inside their literals: the script splits into its two
    // statements and the texts come back from the host unchanged.
    void ddlRoundTripWithSemicolons()
    {
        const QList<FieldRecord> fields = {field("QTY", "B", 4, 9, 0, "Qty; per box"),
                                           field("NOTE", "A", 20, 0, 0, "Note;'s; text", "Y"),
                                           field("CODE", "A", 3, 0, 0, ";")};
        QStringList lines;
        host::GenerateDDL(fields, lines, QStringLiteral("QGPL"), QStringLiteral("SEMIS"), true);
        QStringList statements;
        host::SplitStatements(lines.join(QLatin1String("\r\n")), statements);
        QCOMPARE(statements.size(), 2);
        QVERIFY(statements[1].startsWith(QLatin1String("LABEL ON COLUMN QGPL.SEMIS")));
        for (const QString &s : std::as_const(statements))
            QCOMPARE(run(*m_c, s), QString());
        const QList<FieldRecord> after = readFields(*m_c, QStringLiteral("QGPL"), QStringLiteral("SEMIS"));
        QCOMPARE(after.size(), fields.size());
        for (qsizetype i = 0; i < fields.size(); ++i)
            QCOMPARE(after[i].WHFTXT, fields[i].WHFTXT);
    }

    // Names that are not ordinary identifiers come out delimited: the script creates the
    // same fields (by their system names) and nothing else.
    void ddlRoundTripAwkwardNames()
    {
        // The first column's name holds a quote, a semicolon and blanks. The others are lower
        // case, hold a blank or a percent sign, or are plain.
        QCOMPARE(run(*m_c, QStringLiteral("CREATE TABLE QGPL.AWKWARD (\"X\"\" INT); D INTEGER\" INTEGER,"
                                          " \"lower\" CHAR(2), \"A B\" DECIMAL(5, 2), \"%1\" CHAR(1), PLAIN CHAR(1))")),
                 QString());
        QCOMPARE(run(*m_c, QStringLiteral("LABEL ON COLUMN QGPL.AWKWARD.\"lower\" TEXT IS 'Lower''s text'")),
                 QString());
        const QList<FieldRecord> before = readFields(*m_c, QStringLiteral("QGPL"), QStringLiteral("AWKWARD"));
        QCOMPARE(before.size(), 5);
        QStringList lines;
        host::GenerateDDL(before, lines, QStringLiteral("QGPL"), QStringLiteral("AWKDDL"), true);
        // The first name is over ten characters: its system name is made from it, as IBM i does.
        QCOMPARE(lines[2].trimmed(), QStringLiteral("XINTD00001 INTEGER,"));
        QStringList statements;
        host::SplitStatements(lines.join(QLatin1String("\r\n")), statements);
        QCOMPARE(statements.size(), 2);
        for (const QString &s : std::as_const(statements))
            QCOMPARE(run(*m_c, s), QString());
        // Fields are matched by position; describe compares their system names.
        const QList<FieldRecord> after = readFields(*m_c, QStringLiteral("QGPL"), QStringLiteral("AWKDDL"));
        QCOMPARE(after.size(), before.size());
        for (qsizetype i = 0; i < before.size(); ++i) {
            QCOMPARE(describe(after[i]), describe(before[i]));
            QCOMPARE(after[i].WHFTXT, before[i].WHFTXT);
        }
    }

    void ddsRoundTrip()
    {
        const QList<FieldRecord> before = readFields(*m_c, QStringLiteral("QGPL"), QStringLiteral("ALLTYPES"));
        QCOMPARE(before.size(), 12);
        QStringList lines;
        // The DDS is generated with texts, so the TEXT keywords reach CRTPF.
        host::GenerateDDS(before, lines, QStringLiteral("QGPL"), QStringLiteral("ALLTYPES"), true, false);
        QCOMPARE(run(*m_c, testsupport::qcmdexc(QStringLiteral("CRTSRCPF FILE(QGPL/DDSSRC)"))), QString());
        QCOMPARE(run(*m_c, testsupport::qcmdexc(QStringLiteral("ADDPFM FILE(QGPL/DDSSRC) MBR(ALLDDS)"))), QString());
        // The alias lets the source lines be inserted into the member with plain SQL.
        QCOMPARE(run(*m_c, QStringLiteral("CREATE ALIAS QTEMP.M FOR QGPL.DDSSRC(ALLDDS)")), QString());
        // Sequence numbers run 1, 2, 3, and so on, one per line, with a date of 0.
        for (qsizetype i = 0; i < lines.size(); ++i)
            QCOMPARE(run(*m_c, QStringLiteral("INSERT INTO QTEMP.M (SRCSEQ, SRCDAT, SRCDTA) VALUES(?, 0, ?)"),
                         db::Params{QVariant(double(i + 1)), QVariant(lines[i])}),
                     QString());
        // The alias is dropped before CRTPF reads the member.
        QCOMPARE(run(*m_c, QStringLiteral("DROP ALIAS QTEMP.M")), QString());
        QCOMPARE(run(*m_c, testsupport::qcmdexc(QStringLiteral("CRTPF FILE(QGPL/ALLDDS) SRCFILE(QGPL/DDSSRC)"))),
                 QString());
        const QList<FieldRecord> after = readFields(*m_c, QStringLiteral("QGPL"), QStringLiteral("ALLDDS"));
        QCOMPARE(after.size(), before.size());
        for (qsizetype i = 0; i < before.size(); ++i) {
            FieldRecord expected = before[i];
            // A varying field comes back fixed at its declared length, 30 bytes instead of 32.
            if (expected.WHVARL == u"Y") { // no VARLEN keyword: fixed at the declared length
                expected.WHVARL = QStringLiteral("N");
                expected.WHFLDB -= 2;
            }
            QCOMPARE(describe(after[i]), describe(expected));
            QCOMPARE(after[i].WHFTXT, before[i].WHFTXT);
        }
    }

    void missingFileReportsHostError()
    {
        const QString id = testsupport::errorId(
            *m_c, testsupport::qcmdexc(
                      QStringLiteral("DSPFFD FILE(QGPL/NOSUCHF) OUTPUT(*OUTFILE) OUTFILE(QTEMP/DSPFFD) SYSTEM(*ALL)")));
        // Only a non-empty message id is required, not a particular one.
        QVERIFY(!id.isEmpty());
    }
};

QTEST_MAIN(TestGenerators)
#include "tst_generators.moc"
