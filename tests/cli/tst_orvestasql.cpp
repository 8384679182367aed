// orvesta-sql run as a real process against a data directory of its own.
#include "emulator/hoststore.h"
#include "cli/resultprinter.h"
#include "support/aliasedfile.h"
#include "support/clirun.h"
#include "testsupport.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QRegularExpression>
#include <QStringDecoder>
#include <QtTest>

namespace {

using Run = testsupport::CliRun;

// Splits RFC 4180 text into records of fields; fails the test on a bare LF or a stray quote.
QList<QStringList> parseCsv(const QString &text)
{
    // Completed records, the fields of the record being read, and the field being built.
    QList<QStringList> records;
    QStringList fields;
    QString field;
    // True between a field's opening quote and its closing one.
    bool quoted = false;
    qsizetype i = 0;
    while (i < text.size()) {
        const QChar c = text[i];
        // Inside quotes everything, commas and line breaks included, is field text; only a quote
        // needs a look at the next character.
        if (quoted) {
            if (c == u'"') {
                // A doubled quote stands for one quote character, and both are skipped.
                if (i + 1 < text.size() && text[i + 1] == u'"') {
                    field += u'"';
                    i += 2;
                    continue;
                }
                quoted = false;
            } else {
                field += c;
            }
            ++i;
            continue;
        }
        // A quote after text in an unquoted field only warns and then starts quoting anyway.
        if (c == u'"') {
            if (!field.isEmpty())
                qWarning("quote inside an unquoted field at %lld", qlonglong(i));
            quoted = true;
        } else if (c == u',') {
            fields << field;
            field.clear();
        } else if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') {
            fields << field;
            field.clear();
            records << fields;
            fields.clear();
            ++i;
        } else if (c == u'\n' || c == u'\r') {
            qWarning("line break without CRLF at %lld", qlonglong(i));
            return {};
        } else {
            field += c;
        }
        ++i;
    }
    // Anything pending after the loop means the text did not end with CRLF; "a,b" returns empty,
    // and an empty text gives no records and no warning.
    if (quoted || !field.isEmpty() || !fields.isEmpty()) {
        qWarning("last record is not ended by CRLF");
        return {};
    }
    return records;
}

// The column extents of a table: one [start, width) per run of '-' in the rule line.
QList<std::pair<qsizetype, qsizetype>> columnExtents(const QString &rule)
{
    // For a rule "--  -----" the result is {0, 2} and {4, 5}; the blanks between runs separate the
    // columns.
    QList<std::pair<qsizetype, qsizetype>> extents;
    qsizetype i = 0;
    while (i < rule.size()) {
        if (rule[i] != u'-') {
            ++i;
            continue;
        }
        const qsizetype start = i;
        while (i < rule.size() && rule[i] == u'-')
            ++i;
        extents.append({start, i - start});
    }
    return extents;
}

// A script file of the given bytes in dir; its path, or empty when it cannot be written.
QString writeScript(const QTemporaryDir &dir, const QByteArray &bytes)
{
    // The name is always script.sql, so a second call in the same directory overwrites the first
    // script.
    QFile f(dir.filePath(QStringLiteral("script.sql")));
    // An invalid directory, a failed open or a short write all return an empty path, which the
    // callers check with QVERIFY.
    if (!dir.isValid() || !f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
        return {};
    return f.fileName();
}

} // namespace

// Runs the program as a child process against a data directory made fresh for each test, and reads
// its exit code, standard output and standard error through testsupport::CliRun.
class TestOrvestaSql : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void csvFormat();
    void tableFormat();
    void tableFormatInBatches();
    void failingStatementPrintsNoHalfLine();
    void jsonFormat();
    void nonQueryReportsRowsAffected();
    void commandStatementsShareOneJob();
    void scriptFromFile();
    void scriptFromStdin();
    void firstFailureStops_data();
    void firstFailureStops();
    void usageErrors_data();
    void usageErrors();
    void systemNaming();
    void otherSystem();
    void unknownSystem();
    void generateSource_data();
    void generateSource();
    void generateFromSqlNames_data();
    void generateFromSqlNames();
    void fillGeneratesRows();
    void invalidUtf8IsRefused_data();
    void invalidUtf8IsRefused();
    void singleByteScript_data();
    void singleByteScript();
    void uploadMember_data();
    void uploadMember();
    void uploadRefusesBadNamesBeforeAnyCommand_data();
    void uploadRefusesBadNamesBeforeAnyCommand();
    void uploadReportsTheHostsError();
    void systemThroughOdbc_data();
    void systemThroughOdbc();
    void reportSameNamedColumnsPrintTheirOwn();
    void reportPdf_data();
    void reportPdf();
    void reportPagesRepeatTheTitleRow();
    void reportFailureKeepsTheFile_data();
    void reportFailureKeepsTheFile();

private:
    // The text of a PDF by pdftotext, pages separated by form feeds; empty when it fails.
    static QString pdfText(const QString &pdf);
    // Runs the program with the given arguments and writes the input bytes to its standard input.
    Run run(const QStringList &args, const QByteArray &input = {});
    // The records of a member as CSV: sequence and text.
    QString memberCsv(const QString &library, const QString &file, const QString &member);
    // Valid only between init() and cleanup(), while m_dir holds a directory.
    QString dataDir() const { return m_dir->path(); }

    // Each test function and each data row gets its own directory, so tables left behind in a
    // library do not reach the next test.
    std::unique_ptr<testsupport::DataDir> m_dir;
};

// Qt Test calls init() before every test function, and before each of its data rows.
void TestOrvestaSql::init()
{
    m_dir = std::make_unique<testsupport::DataDir>();
}

void TestOrvestaSql::cleanup()
{
    // Releases the directory after each test, before the next init() makes another.
    m_dir.reset();
}

QString TestOrvestaSql::pdfText(const QString &pdf)
{
    // pdftotext writes the text to standard output when given "-" as its output file.
    QProcess p;
    p.start(QStandardPaths::findExecutable(QStringLiteral("pdftotext")), {pdf, QStringLiteral("-")});
    // Waits without a time limit; a start failure, a crash or a non-zero exit all give an empty
    // text.
    if (!p.waitForFinished(-1) || p.exitCode() != 0)
        return {};
    return QString::fromUtf8(p.readAllStandardOutput());
}

Run TestOrvestaSql::run(const QStringList &args, const QByteArray &input)
{
    // Every run goes to this test's own data directory.
    return testsupport::runOrvestaSql(dataDir(), args, input);
}

// Checks the CSV output field by field against the same query read over a direct connection, then
// checks one raw line for the exact quoting.
void TestOrvestaSql::csvFormat()
{
    // Names from the demo data hold apostrophes and ampersands; the literals add a comma,
    // a double quote and a null.
    const QString query = QStringLiteral(
        "SELECT CMCUST, CMNAME, 'Smith, J' AS CONTACT, 'say \"hi\"' AS REMARK, CAST(NULL AS INTEGER) AS ABSENT, "
        "CMCRLIM FROM ORVDEMO.CUSTMAST WHERE CMNAME LIKE '%''%' OR CMNAME LIKE '%&%' ORDER BY CMCUST");
    // The query goes as one -c argument, so its commas and quotes reach the program unchanged.
    const Run r = run({QStringLiteral("--format"), QStringLiteral("csv"), QStringLiteral("-c"), query});
    QCOMPARE(r.exitCode, 0);
    QVERIFY2(r.err.isEmpty(), qPrintable(r.err));

    // The block ends the direct connection's lifetime before the output is parsed.
    QList<db::Row> expected;
    {
        auto c = testsupport::connect(dataDir());
        expected = testsupport::rows(*c, query);
    }
    // At least two rows, so both an apostrophe name and an ampersand name can appear among them.
    QVERIFY(expected.size() >= 2);

    const QList<QStringList> records = parseCsv(r.out);
    // One header record plus one per row.
    QCOMPARE(records.size(), expected.size() + 1);
    QCOMPARE(records.first(), (QStringList{"CMCUST", "CMNAME", "CONTACT", "REMARK", "ABSENT", "CMCRLIM"}));
    bool sawApostrophe = false;
    bool sawAmpersand = false;
    for (qsizetype i = 0; i < expected.size(); ++i) {
        const QStringList &rec = records[i + 1];
        const db::Row &row = expected[i];
        QCOMPARE(rec.size(), 6);
        QCOMPARE(rec[0], row[0].toString());
        QCOMPARE(rec[1], row[1].toString());
        QCOMPARE(rec[2], QStringLiteral("Smith, J"));
        QCOMPARE(rec[3], QStringLiteral("say \"hi\""));
        // A null prints as an empty unquoted field, which parses to an empty string.
        QCOMPARE(rec[4], QString());
        QCOMPARE(rec[5], row[5].toString());
        sawApostrophe = sawApostrophe || rec[1].contains(u'\'');
        sawAmpersand = sawAmpersand || rec[1].contains(u'&');
    }
    QVERIFY(sawApostrophe);
    QVERIFY(sawAmpersand);

    // Exactly the RFC's quoting: only fields with a comma or quote are quoted, quotes doubled.
    const QString first = r.out.section(QStringLiteral("\r\n"), 1, 1);
    // Names with an apostrophe or ampersand go unquoted, the field with a comma is quoted, the
    // inner quotes are doubled, and the null is empty between two commas.
    QCOMPARE(first, QStringLiteral("%1,%2,\"Smith, J\",\"say \"\"hi\"\"\",,%3")
                        .arg(expected[0][0].toString(), expected[0][1].toString(), expected[0][5].toString()));
    QVERIFY(r.out.startsWith(QStringLiteral("CMCUST,CMNAME,CONTACT,REMARK,ABSENT,CMCRLIM\r\n")));
}

void TestOrvestaSql::jsonFormat()
{
    // Creates a table in QTEMP, inserts a full row and an all-null row, and selects both, all in
    // one job.
    const Run r = run({QStringLiteral("--format"), QStringLiteral("json"), QStringLiteral("-c"),
                       QStringLiteral("CREATE TABLE QTEMP.J (ID INTEGER, NAME VARCHAR(20), AMT DECIMAL(31,2),"
                                      " F DOUBLE, D DATE)"),
                       QStringLiteral("-c"),
                       QStringLiteral("INSERT INTO QTEMP.J VALUES (7, 'say \"hi\"\\', 12345678901234567890123456789.01,"
                                      " 0.5, '2026-12-13'), (NULL, NULL, NULL, NULL, NULL)"),
                       QStringLiteral("-c"), QStringLiteral("SELECT * FROM QTEMP.J ORDER BY ID")});
    QCOMPARE(r.exitCode, 0);
    QVERIFY2(r.err.isEmpty(), qPrintable(r.err));
    // One JSON object per row, each on a line starting with '{'; the "Rows affected" lines are
    // skipped.
    QStringList objects;
    for (const QString &line : r.out.split(u'\n'))
        if (line.startsWith(u'{'))
            objects << line;
    QCOMPARE(objects.size(), 2);
    QJsonParseError error;
    const QJsonObject first = QJsonDocument::fromJson(objects[0].toUtf8(), &error).object();
    QCOMPARE(error.error, QJsonParseError::NoError);
    // Numbers stay numbers; an exact decimal is a string with every digit.
    QVERIFY(first.value(QStringLiteral("ID")).isDouble());
    QCOMPARE(first.value(QStringLiteral("ID")).toInt(), 7);
    QCOMPARE(first.value(QStringLiteral("NAME")).toString(), QStringLiteral("say \"hi\"\\"));
    // The exact decimal comes back as a string holding every digit, as the comment above says.
    QCOMPARE(first.value(QStringLiteral("AMT")).toString(), QStringLiteral("12345678901234567890123456789.01"));
    QCOMPARE(first.value(QStringLiteral("F")).toDouble(), 0.5);
    QCOMPARE(first.value(QStringLiteral("D")).toString(), QStringLiteral("2026-12-13"));
    const QJsonObject second = QJsonDocument::fromJson(objects[1].toUtf8(), &error).object();
    QCOMPARE(error.error, QJsonParseError::NoError);
    // A null row still lists all five columns, each with a JSON null, rather than leaving them
    // out.
    QCOMPARE(second.keys().size(), 5);
    for (const QString &key : second.keys())
        QVERIFY2(second.value(key).isNull(), qPrintable(key));
}

// The CREATE prints its line, then the INSERT fails on converting the text; standard output has
// only the CREATE's line and nothing of the failing statement, and standard error carries the
// message id.
void TestOrvestaSql::failingStatementPrintsNoHalfLine()
{
    const Run r = run({QStringLiteral("-c"), QStringLiteral("CREATE TABLE QTEMP.H (N INTEGER)"), QStringLiteral("-c"),
                       QStringLiteral("INSERT INTO QTEMP.H VALUES ('not a number')")});
    QCOMPARE(r.exitCode, 1);
    QCOMPARE(r.out, QStringLiteral("Rows affected: 0\n"));
    QVERIFY2(r.err.contains(QLatin1String("Message id:")), qPrintable(r.err));
}

// Calls cli::printTable in process with a batch of two rows over five rows, so the widths change
// between batches.
void TestOrvestaSql::tableFormatInBatches()
{
    // Widths are measured per batch: a later, wider batch shows the heading again above it.
    auto c = testsupport::connect(dataDir());
    c->executeDirect(QStringLiteral("CREATE TABLE QTEMP.B (N INTEGER, T VARCHAR(10))"));
    c->executeDirect(QStringLiteral("INSERT INTO QTEMP.B VALUES (1, 'a'), (2, 'b'), (3, 'cccccccc'), (4, 'd'),"
                                    " (5, 'e')"));
    auto cursor = c->openCursor(QStringLiteral("SELECT N, T FROM QTEMP.B ORDER BY N"));
    QString text;
    QTextStream out(&text);
    cli::printTable(*cursor, out, 2);
    const QStringList lines = text.split(u'\n');
    // Batch one (a, b) gives widths 1 and 1; batch two holds "cccccccc", wider, so the heading is
    // printed again with an 8-wide rule; batch three (e) is narrower and reuses those widths, so
    // the heading shows twice.
    QCOMPARE(lines.count(QStringLiteral("N  T")), 2);
    // The 8-wide rule appears only once, above the second batch.
    QCOMPARE(lines.count(QStringLiteral("-  --------")), 1);
    QVERIFY(lines.contains(QStringLiteral("3  cccccccc")));
    QVERIFY(lines.contains(QStringLiteral("5  e")));
    QVERIFY(text.endsWith(QStringLiteral("\n5 rows selected.\n")));
    // The first heading holds the first batch's widths.
    QCOMPARE(lines.at(1), QStringLiteral("-  -"));
}

// Prints three rows as a table and checks widths, alignment, null marks and trailing blanks by the
// column extents of the rule line.
void TestOrvestaSql::tableFormat()
{
    const Run r = run({QStringLiteral("-c"),
                       QStringLiteral("CREATE TABLE QTEMP.T (ID INTEGER, LONGNAME VARCHAR(20), "
                                      "AMT DECIMAL(9,2))"),
                       QStringLiteral("-c"),
                       QStringLiteral("INSERT INTO QTEMP.T VALUES (7, 'a', 1.5), (12345, 'a longer text', -300), "
                                      "(NULL, NULL, NULL)"),
                       QStringLiteral("-c"), QStringLiteral("SELECT ID, LONGNAME, AMT FROM QTEMP.T ORDER BY ID")});
    QCOMPARE(r.exitCode, 0);
    QVERIFY2(r.err.isEmpty(), qPrintable(r.err));

    QStringList lines = r.out.split(u'\n');
    // Past the two "Rows affected" lines: header, rule, three rows, blank, count.
    const qsizetype h = lines.indexOf(QRegularExpression(QStringLiteral("^ID\\b.*")));
    QVERIFY(h >= 0);
    lines = lines.mid(h);
    // Heading, rule, three rows, a blank line and the count make seven lines.
    QVERIFY(lines.size() >= 7);
    const auto ext = columnExtents(lines[1]);
    QCOMPARE(ext.size(), qsizetype(3));
    // Each column is as wide as its widest text.
    QCOMPARE(ext[0].second, qsizetype(5));  // "12345"
    QCOMPARE(ext[1].second, qsizetype(13)); // "a longer text"
    QCOMPARE(ext[2].second, qsizetype(7));  // "-300.00"
    // Each column starts after the end of the one before, so at least one blank separates columns.
    for (qsizetype k = 1; k < ext.size(); ++k)
        QVERIFY(ext[k].first > ext[k - 1].first + ext[k - 1].second);

    // Cuts a cell out of a line by the extent of its column; a cell near the end of a line may
    // come out shorter, since lines carry no trailing blanks.
    auto cell = [&](const QString &line, int col) { return line.mid(ext[col].first, ext[col].second); };
    // Headings are padded to the column width and left-aligned, even over a numeric column.
    QCOMPARE(cell(lines[0], 0), QStringLiteral("ID   "));
    QCOMPARE(cell(lines[0], 1), QStringLiteral("LONGNAME     "));
    // Only the text of the last heading is checked, after trimming, not its position in the
    // column.
    QCOMPARE(cell(lines[0], 2).trimmed(), QStringLiteral("AMT"));

    // Rows in ID order with nulls first or last, as the host sorts them; find them by content.
    const QStringList body = lines.mid(2, 3);
    const auto find = [&](const QString &text) {
        for (const QString &l : body)
            if (l.contains(text))
                return l;
        return QString();
    };
    // AMT has scale 2, so 1.5 prints as 1.50; no other row contains " 1.50".
    const QString seven = find(QStringLiteral(" 1.50"));
    const QString big = find(QStringLiteral("a longer text"));
    QVERIFY(!seven.isEmpty());
    QVERIFY(!big.isEmpty());
    // Numbers right-aligned, text left-aligned.
    QCOMPARE(cell(seven, 0), QStringLiteral("    7"));
    QCOMPARE(cell(seven, 1), QStringLiteral("a            "));
    QCOMPARE(cell(seven, 2), QStringLiteral("   1.50"));
    QCOMPARE(cell(big, 0), QStringLiteral("12345"));
    QCOMPARE(cell(big, 2), QStringLiteral("-300.00"));
    // Null shows as "-" in every column.
    QString nulls;
    // The null row is the only body line without an "a", since both other rows have "a" in
    // LONGNAME.
    for (const QString &l : body)
        if (!l.contains(QStringLiteral("a")))
            nulls = l;
    QVERIFY(!nulls.isEmpty());
    for (int c = 0; c < 3; ++c)
        QCOMPARE(cell(nulls, c).trimmed(), QStringLiteral("-"));
    // No trailing blanks on any line.
    for (const QString &l : lines)
        QVERIFY2(!l.endsWith(u' '), qPrintable(l));
    QVERIFY(r.out.contains(QStringLiteral("\n3 rows selected.\n")));
}

// CREATE affects 0 rows, INSERT adds 4, the UPDATE matches the 3 rows above 1, and the DELETE
// removes the single row still equal to 1.
void TestOrvestaSql::nonQueryReportsRowsAffected()
{
    const Run r = run({QStringLiteral("-c"), QStringLiteral("CREATE TABLE QTEMP.T (A INTEGER)"), QStringLiteral("-c"),
                       QStringLiteral("INSERT INTO QTEMP.T VALUES (1), (2), (3), (4)"), QStringLiteral("-c"),
                       QStringLiteral("UPDATE QTEMP.T SET A = A + 10 WHERE A > 1"), QStringLiteral("-c"),
                       QStringLiteral("DELETE FROM QTEMP.T WHERE A = 1")});
    QCOMPARE(r.exitCode, 0);
    QVERIFY2(r.err.isEmpty(), qPrintable(r.err));
    QCOMPARE(r.out, QStringLiteral("Rows affected: 0\nRows affected: 4\nRows affected: 3\nRows affected: 1\n"));
}

// Four -c statements in one run, with --format given between them but still applied to the final
// SELECT.
void TestOrvestaSql::commandStatementsShareOneJob()
{
    // QTEMP lives as long as the job: the table made by the first -c is there for the last.
    const Run r =
        run({QStringLiteral("-c"), QStringLiteral("CREATE TABLE QTEMP.SEQ (N INTEGER, S VARCHAR(10))"),
             QStringLiteral("-c"), QStringLiteral("INSERT INTO QTEMP.SEQ VALUES (1, 'first')"), QStringLiteral("-c"),
             QStringLiteral("INSERT INTO QTEMP.SEQ SELECT N + 1, 'second' FROM QTEMP.SEQ"), QStringLiteral("--format"),
             QStringLiteral("csv"), QStringLiteral("-c"), QStringLiteral("SELECT N, S FROM QTEMP.SEQ ORDER BY N")});
    QCOMPARE(r.exitCode, 0);
    QVERIFY2(r.err.isEmpty(), qPrintable(r.err));
    // INSERT ... SELECT reads the one-row table and adds one more, so the SELECT returns 1 and 2.
    QCOMPARE(r.out, QStringLiteral("Rows affected: 0\nRows affected: 1\nRows affected: 1\n"
                                   "N,S\r\n1,first\r\n2,second\r\n"));

    // A new run is a new job: its QTEMP is empty.
    const Run again = run({QStringLiteral("-c"), QStringLiteral("SELECT N FROM QTEMP.SEQ")});
    // A second process is a second job, so the table from the first run is not found.
    QCOMPARE(again.exitCode, 1);
    QVERIFY2(again.err.contains(QStringLiteral("Message id: SQL0204")), qPrintable(again.err));
}

// A script with separators inside a literal, a quoted comment and comments of both kinds.
static const char script[] = "-- make a work table; fill it\n"
                             "CREATE TABLE QTEMP.W (K INTEGER, V VARCHAR(20));\n"
                             "INSERT INTO QTEMP.W VALUES (1, 'a;b'), (2, 'it''s; ok') /* two rows; */ ;\n"
                             "\n"
                             ";\n"
                             "INSERT INTO QTEMP.W VALUES (3, '-- not a comment;');\n"
                             "SELECT K, V FROM QTEMP.W -- all of them; in order\n"
                             "ORDER BY K;\n";

// Three "Rows affected" lines for the CREATE and the two INSERTs, then CSV; the lone ";" prints
// nothing, and the semicolons and dashes inside literals and comments never split a statement.
static const char scriptOutput[] = "Rows affected: 0\nRows affected: 2\nRows affected: 1\n"
                                   "K,V\r\n1,a;b\r\n2,it's; ok\r\n3,-- not a comment;\r\n";

// Runs the script named as FILE, then a missing FILE, which gives exit code 2 and an error naming
// the file.
void TestOrvestaSql::scriptFromFile()
{
    QTemporaryDir scriptDir;
    const QString path = writeScript(scriptDir, script);
    QVERIFY(!path.isEmpty());
    const Run r = run({QStringLiteral("--format"), QStringLiteral("csv"), path});
    QVERIFY2(r.err.isEmpty(), qPrintable(r.err));
    QCOMPARE(r.exitCode, 0);
    QCOMPARE(r.out, QString::fromUtf8(scriptOutput));

    const Run missing = run({scriptDir.filePath(QStringLiteral("missing.sql"))});
    QCOMPARE(missing.exitCode, 2);
    QVERIFY2(missing.err.contains(QStringLiteral("missing.sql")), qPrintable(missing.err));
}

void TestOrvestaSql::scriptFromStdin()
{
    // Without a FILE the same script is read from standard input, and "-" means the same.
    const Run r = run({QStringLiteral("--format"), QStringLiteral("csv")}, script);
    QVERIFY2(r.err.isEmpty(), qPrintable(r.err));
    QCOMPARE(r.exitCode, 0);
    QCOMPARE(r.out, QString::fromUtf8(scriptOutput));

    const Run dash = run({QStringLiteral("--format"), QStringLiteral("csv"), QStringLiteral("-")}, script);
    QCOMPARE(dash.exitCode, 0);
    QCOMPARE(dash.out, QString::fromUtf8(scriptOutput));
}

// The same four statements go once as -c arguments and once as a script on standard input.
void TestOrvestaSql::firstFailureStops_data()
{
    QTest::addColumn<bool>("fromScript");
    QTest::newRow("-c") << false;
    QTest::newRow("script") << true;
}

void TestOrvestaSql::firstFailureStops()
{
    QFETCH(bool, fromScript);
    // The statement after the failure would leave a lasting table in a real library.
    const QStringList statements = {
        QStringLiteral("VALUES 'before'"), QStringLiteral("SELECT * FROM ORVDEMO.NOSUCHFILE"),
        QStringLiteral("CREATE TABLE ORVDEMO.AFTERFAIL (A INTEGER)"), QStringLiteral("VALUES 'after'")};
    Run r;
    if (fromScript) {
        // The statements are joined with ";\n", with no separator after the last one.
        r = run({}, statements.join(QStringLiteral(";\n")).toUtf8());
    } else {
        QStringList args;
        for (const QString &s : statements)
            args << QStringLiteral("-c") << s;
        r = run(args);
    }
    // Exit code 1 marks a failed statement, apart from 2 for a usage error.
    QCOMPARE(r.exitCode, 1);
    // The VALUES before the failure printed its result, nothing after it printed, and the message
    // id went to standard error only.
    QVERIFY2(r.out.contains(QStringLiteral("before")), qPrintable(r.out));
    QVERIFY2(!r.out.contains(QStringLiteral("after")), qPrintable(r.out));
    QVERIFY2(!r.out.contains(QStringLiteral("Message id")), qPrintable(r.out));
    // The whole error text: the host's message with the file's name, then the id line.
    const QStringList errLines = r.err.trimmed().split(u'\n');
    QVERIFY2(errLines.size() >= 2, qPrintable(r.err));
    QVERIFY2(errLines.first().contains(QStringLiteral("NOSUCHFILE")), qPrintable(r.err));
    QCOMPARE(errLines.last(), QStringLiteral("Message id: SQL0204"));

    // The CREATE after the failure targets ORVDEMO, not QTEMP, so the table would outlast the job;
    // SQL0204 here shows it was never run.
    auto c = testsupport::connect(dataDir());
    QCOMPARE(testsupport::errorId(*c, QStringLiteral("SELECT * FROM ORVDEMO.AFTERFAIL")), QStringLiteral("SQL0204"));
}

// Rows that could run SQL use CREATE TABLE ORVDEMO.USAGEX, which usageErrors() checks is absent
// afterwards.
void TestOrvestaSql::usageErrors_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("message");

    QTest::newRow("unknown option") << QStringList{"--bogus", "-c", "VALUES 1"} << "--bogus";
    QTest::newRow("bad naming") << QStringList{"--naming", "dotted", "-c", "VALUES 1"} << "--naming";
    QTest::newRow("naming without value") << QStringList{"-c", "VALUES 1", "--naming"} << "--naming";
    QTest::newRow("bad format") << QStringList{"--format", "xml", "-c", "VALUES 1"} << "--format";
    QTest::newRow("-c without statement") << QStringList{"-c"} << "-c";
    QTest::newRow("-c and FILE") << QStringList{"-c", "CREATE TABLE ORVDEMO.USAGEX (A INTEGER)", "script.sql"}
                                 << "FILE";
    QTest::newRow("two files") << QStringList{"a.sql", "b.sql"} << "FILE";
    QTest::newRow("option outside its mode")
        << QStringList{"--ile", "-c", "CREATE TABLE ORVDEMO.USAGEX (A INTEGER)"} << "--ile does not go with";
    QTest::newRow("-c with --generate")
        << QStringList{"--generate", "ddl", "-c", "CREATE TABLE ORVDEMO.USAGEX (A INTEGER)", "ORVDEMO/CUSTMAST"}
        << "-c does not go with --generate ddl";
    QTest::newRow("--encoding with -c")
        << QStringList{"--encoding", "ISO-8859-1", "-c", "CREATE TABLE ORVDEMO.USAGEX (A INTEGER)"} << "--encoding";
    QTest::newRow("unknown encoding") << QStringList{"--encoding", "NO-SUCH-SET"} << "NO-SUCH-SET";
    QTest::newRow("invalid LIB/FILE") << QStringList{"--fill", "ORVDEMO/USAGEX;", "5"} << "not a valid LIB/FILE";
    const QString create = QStringLiteral("CREATE TABLE ORVDEMO.USAGEX (A INTEGER)");
    QTest::newRow("report: negative --max-rows")
        << QStringList{"--report-pdf", "r.pdf", "--max-rows", "-1", "-c", create, "-c", "VALUES 1"} << "--max-rows";
    QTest::newRow("report: --max-rows not a number")
        << QStringList{"--report-pdf", "r.pdf", "--max-rows", "all", "-c", create, "-c", "VALUES 1"} << "--max-rows";
    QTest::newRow("report: bad orientation")
        << QStringList{"--report-pdf", "r.pdf", "--orientation", "sideways", "-c", create, "-c", "VALUES 1"}
        << "--orientation takes landscape or portrait";
    QTest::newRow("report: empty file name") << QStringList{"--report-pdf", "", "-c", create, "-c", "VALUES 1"}
                                             << "--report-pdf needs";
    QTest::newRow("--title without a report") << QStringList{"--title", "T", "-c", create} << "--title does not go";
}

// A usage error gives exit code 2, nothing on standard output, and the message followed by the
// usage text on standard error.
void TestOrvestaSql::usageErrors()
{
    QFETCH(QStringList, args);
    QFETCH(QString, message);
    const Run r = run(args);
    QCOMPARE(r.exitCode, 2);
    QVERIFY2(r.out.isEmpty(), qPrintable(r.out));
    QVERIFY2(r.err.contains(message), qPrintable(r.err));
    QVERIFY2(r.err.contains(QStringLiteral("Usage:")), qPrintable(r.err));
    // Nothing ran.
    auto c = testsupport::connect(dataDir());
    QCOMPARE(testsupport::errorId(*c, QStringLiteral("SELECT * FROM ORVDEMO.USAGEX")), QStringLiteral("SQL0204"));
}

// Reads the customer count over a direct connection, then asks the program for it with the
// slash-qualified name that system naming allows.
void TestOrvestaSql::systemNaming()
{
    const QString count = QStringLiteral("SELECT COUNT(*) FROM ORVDEMO.CUSTMAST");
    auto c = testsupport::connect(dataDir());
    const QString customers = testsupport::value(*c, count).toString();
    QVERIFY(customers.toInt() > 0);

    const Run r =
        run({QStringLiteral("--naming"), QStringLiteral("sys"), QStringLiteral("--format"), QStringLiteral("csv"),
             QStringLiteral("-c"), QStringLiteral("SELECT COUNT(*) AS N FROM ORVDEMO/CUSTMAST")});
    QVERIFY2(r.err.isEmpty(), qPrintable(r.err));
    QCOMPARE(r.exitCode, 0);
    // The CSV is the heading N and the count, each line ended by CRLF.
    QCOMPARE(r.out, QStringLiteral("N\r\n%1\r\n").arg(customers));
}

void TestOrvestaSql::otherSystem()
{
    // A bare system has no demo library: the statement must reach it, not the demo system.
    emu::HostStore::systems(dataDir());
    // TEST400 is created in this test's data directory, so --system can name it.
    emu::HostStore::create(dataDir(), QStringLiteral("TEST400"), false);
    // ORVDEMO.CUSTMAST is unknown on TEST400, so the statement fails with SQL0204 there.
    const Run bare = run({QStringLiteral("--system"), QStringLiteral("TEST400"), QStringLiteral("-c"),
                          QStringLiteral("SELECT COUNT(*) FROM ORVDEMO.CUSTMAST")});
    QCOMPARE(bare.exitCode, 1);
    QVERIFY2(bare.err.contains(QStringLiteral("Message id: SQL0204")), qPrintable(bare.err));

    // Naming DEMO400 reaches a store that does hold ORVDEMO.CUSTMAST.
    const Run demo =
        run({QStringLiteral("--system"), QStringLiteral("DEMO400"), QStringLiteral("--format"), QStringLiteral("csv"),
             QStringLiteral("-c"), QStringLiteral("SELECT COUNT(*) AS N FROM ORVDEMO.CUSTMAST")});
    QCOMPARE(demo.exitCode, 0);
    QVERIFY(demo.out.startsWith(QStringLiteral("N\r\n")));
}

// An unconfigured system name fails before any statement: non-zero exit, empty standard output,
// and an error naming the system.
void TestOrvestaSql::unknownSystem()
{
    const Run r =
        run({QStringLiteral("--system"), QStringLiteral("NOSYS"), QStringLiteral("-c"), QStringLiteral("VALUES 1")});
    QVERIFY(r.exitCode != 0);
    QVERIFY(r.out.isEmpty());
    QVERIFY2(r.err.contains(QStringLiteral("NOSYS")), qPrintable(r.err));
    QVERIFY2(r.err.contains(QStringLiteral("not configured")), qPrintable(r.err));
    // Naming a system never creates one.
    QVERIFY(!QFile::exists(emu::HostStore::storePath(dataDir(), QStringLiteral("NOSYS"))));
}

// A system that is not an embedded store but an ODBC data source is reached through the
// driver manager: here the embedded host's own driver, under a DSN of a private odbc.ini.
void TestOrvestaSql::systemThroughOdbc_data()
{
    // In the expected column, %1 is filled with the customer count read directly from the DSN's
    // host.
    QTest::addColumn<QString>("naming");
    QTest::addColumn<QString>("statement");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("expected"); // in the output, or in the error when exitCode is 1
    QTest::newRow("sql naming") << "sql" << "SELECT COUNT(*) AS N FROM ORVDEMO.CUSTMAST" << 0 << "N\r\n%1\r\n";
    QTest::newRow("system naming") << "sys" << "SELECT COUNT(*) AS N FROM ORVDEMO/CUSTMAST" << 0 << "N\r\n%1\r\n";
    QTest::newRow("host error") << "sql" << "SELECT * FROM ORVDEMO.NOSUCH" << 1 << "Message id: SQL0204";
}

void TestOrvestaSql::systemThroughOdbc()
{
    QFETCH(QString, naming);
    QFETCH(QString, statement);
    QFETCH(int, exitCode);
    QFETCH(QString, expected);
    // The data directory behind the DSN is a second one, so the run's --data-dir cannot answer in
    // its place.
    testsupport::DataDir hostDir; // the DSN's host, apart from the --data-dir of the run
    QTemporaryDir ini;
    QVERIFY(ini.isValid());
    const QString driver = QStringLiteral("Orvesta Embedded IBM i");
    // odbcinst.ini maps the driver name to the library path in ORVESTA_ODBC_DRIVER.
    QVERIFY(testsupport::writeBytes(ini.filePath(QStringLiteral("odbcinst.ini")),
                                    QStringLiteral("[%1]\nDriver=%2\n").arg(driver, QStringLiteral(ORVESTA_ODBC_DRIVER)).toUtf8()));
    // odbc.ini defines the DSN EMBDEMO with that driver and a DATADIR pointing at hostDir.
    QVERIFY(testsupport::writeBytes(ini.filePath(QStringLiteral("odbc.ini")),
                                    QStringLiteral("[EMBDEMO]\nDriver=%1\nDATADIR=%2\n").arg(driver, hostDir.path()).toUtf8()));
    // Only these files, never the machine's.
    qputenv("ODBCSYSINI", QFile::encodeName(ini.path()));
    qputenv("ODBCINI", QFile::encodeName(ini.filePath(QStringLiteral("odbc.ini"))));
    // The guard unsets both variables when the function returns, also when a failed QCOMPARE or
    // QVERIFY returns early.
    const auto restore = qScopeGuard([] {
        qunsetenv("ODBCSYSINI");
        qunsetenv("ODBCINI");
    });
    // The expected count comes straight from the DSN's own directory.
    const QString customers =
        testsupport::value(*testsupport::connect(hostDir.path()), QStringLiteral("SELECT COUNT(*) FROM ORVDEMO.CUSTMAST"))
            .toString();
    const Run r = run({QStringLiteral("--system"), QStringLiteral("EMBDEMO"), QStringLiteral("--naming"), naming,
                       QStringLiteral("--format"), QStringLiteral("csv"), QStringLiteral("-c"), statement});
    QCOMPARE(r.exitCode, exitCode);
    // On success the whole CSV output must match; on a host error only the message id is looked
    // for on standard error.
    if (exitCode == 0)
        QCOMPARE(r.out, expected.arg(customers));
    else
        QVERIFY2(r.err.contains(expected), qPrintable(r.err));
    // The run's own data directory got no store of that name.
    QVERIFY(!QFile::exists(emu::HostStore::storePath(dataDir(), QStringLiteral("EMBDEMO"))));
}

// Both columns are named ID; each must print its own value, so both LEFTVAL and RIGHTVAL must
// appear in the PDF.
void TestOrvestaSql::reportSameNamedColumnsPrintTheirOwn()
{
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        QSKIP("pdftotext (poppler-utils) is not installed");
    const QString pdf = QDir(dataDir()).filePath(QStringLiteral("same.pdf"));
    const Run r = run({"--report-pdf", pdf, "-c", "CREATE TABLE QTEMP.L (ID CHAR(8))", "-c",
                       "CREATE TABLE QTEMP.R (ID CHAR(8))", "-c", "INSERT INTO QTEMP.L VALUES ('LEFTVAL')", "-c",
                       "INSERT INTO QTEMP.R VALUES ('RIGHTVAL')", "-c",
                       "SELECT L.ID, R.ID FROM QTEMP.L L CROSS JOIN QTEMP.R R"});
    QCOMPARE(r.exitCode, 0);
    const QString text = pdfText(pdf);
    QVERIFY2(text.contains(QStringLiteral("LEFTVAL")), qPrintable(text));
    QVERIFY2(text.contains(QStringLiteral("RIGHTVAL")), qPrintable(text));
}

void TestOrvestaSql::reportPdf_data()
{
    // Columns: extra report options, the exact summary line on standard output, words that must
    // appear in the PDF text and words that must not, and the page size.
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QString>("printed");
    QTest::addColumn<QStringList>("present");
    QTest::addColumn<QStringList>("absent");
    // pdfinfo gives width by height in points, so the two orientations swap the numbers.
    QTest::addColumn<QString>("pageSize"); // as pdfinfo gives it

    const QStringList all{"ORANGE", "PEACH", "QUINCE"};
    // QTY has scale 2, so 12.5 prints as 12.50; a single page is numbered "Page 1".
    QTest::newRow("title, landscape by default")
        << QStringList{"--title", "Fruit on hand"} << "Rows printed: 3, pages: 1"
        << QStringList{"Fruit on hand", "Page 1", "NAME", "QTY", "ORANGE", "PEACH", "QUINCE", "12.50"} << QStringList{}
        << "842 x 595";
    QTest::newRow("portrait") << QStringList{"--orientation", "portrait"} << "Rows printed: 3, pages: 1" << all
                              << QStringList{"Page 2"} << "595 x 842";
    // ORDER BY NAME gives ORANGE, PEACH, QUINCE, so a limit of two leaves out QUINCE.
    QTest::newRow("max rows") << QStringList{"--max-rows", "2"} << "Rows printed: 2, pages: 1"
                              << QStringList{"ORANGE", "PEACH"} << QStringList{"QUINCE"} << "842 x 595";
    // A limit of 0 means no limit: all three rows print.
    QTest::newRow("max rows 0 prints all") << QStringList{"--max-rows", "0"} << "Rows printed: 3, pages: 1" << all
                                           << QStringList{} << "842 x 595";
}

// Runs a report of three rows from a QTEMP table made by earlier -c statements, then checks the
// summary, the PDF text and the page size.
void TestOrvestaSql::reportPdf()
{
    QFETCH(QStringList, options);
    QFETCH(QString, printed);
    QFETCH(QStringList, present);
    QFETCH(QStringList, absent);
    QFETCH(QString, pageSize);
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        QSKIP("pdftotext (poppler-utils) is not installed");
    const QString pdf = QDir(dataDir()).filePath(QStringLiteral("fruit.pdf"));
    // Statements before the last run in the same job: the rows come from QTEMP.
    const Run r = run(QStringList{"--report-pdf", pdf} + options +
                      QStringList{"-c", "CREATE TABLE QTEMP.FRUIT (NAME VARCHAR(20), QTY DECIMAL(7, 2))", "-c",
                                  "INSERT INTO QTEMP.FRUIT VALUES ('ORANGE', 12.5), ('PEACH', 3), ('QUINCE', 7)",
                                  "-c", "SELECT NAME, QTY FROM QTEMP.FRUIT ORDER BY NAME"});
    QCOMPARE(r.exitCode, 0);
    // In report mode standard output is only the summary line; the CREATE and INSERT print nothing
    // there.
    QCOMPARE(r.out, printed + u'\n');
    const QString text = pdfText(pdf);
    for (const QString &word : present)
        QVERIFY2(text.contains(word), qPrintable(word + QStringLiteral(" missing from: ") + text));
    for (const QString &word : absent)
        QVERIFY2(!text.contains(word), qPrintable(word + QStringLiteral(" printed in: ") + text));
    QProcess info;
    info.start(QStandardPaths::findExecutable(QStringLiteral("pdfinfo")), {pdf});
    QVERIFY(info.waitForFinished(-1));
    QVERIFY(QString::fromUtf8(info.readAllStandardOutput()).contains(pageSize));
}

// UNION ALL doubles the customer rows so that a portrait page cannot hold them all.
void TestOrvestaSql::reportPagesRepeatTheTitleRow()
{
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        QSKIP("pdftotext (poppler-utils) is not installed");
    const QString pdf = QDir(dataDir()).filePath(QStringLiteral("customers.pdf"));
    const Run r = run({"--report-pdf", pdf, "--title", "All customers", "--orientation", "portrait", "-c",
                       "SELECT CMNAME FROM ORVDEMO.CUSTMAST UNION ALL SELECT CMNAME FROM ORVDEMO.CUSTMAST"});
    QCOMPARE(r.exitCode, 0);
    // The summary gives rows printed and pages, and it must be the whole of standard output.
    const QRegularExpressionMatch m =
        QRegularExpression(QStringLiteral("^Rows printed: (\\d+), pages: (\\d+)\n$")).match(r.out);
    QVERIFY2(m.hasMatch(), qPrintable(r.out));
    auto c = testsupport::connect(dataDir());
    // Every row is printed, twice the customer count, since no --max-rows was given.
    QCOMPARE(m.captured(1).toLongLong(), 2 * testsupport::value(*c, "SELECT COUNT(*) FROM ORVDEMO.CUSTMAST").toLongLong());
    const int pages = m.captured(2).toInt();
    QVERIFY2(pages > 1, qPrintable(r.out));
    // pdftotext ends every page with a form feed: no page beyond those counted.
    const QStringList texts = pdfText(pdf).split(u'\f', Qt::SkipEmptyParts);
    QCOMPARE(texts.size(), pages);
    // Every page carries its own "Page n" and the column heading CMNAME, while the title shows
    // only on the first page.
    for (int p = 0; p < pages; ++p) {
        QVERIFY(texts[p].contains(QStringLiteral("Page %1").arg(p + 1)));
        QVERIFY(texts[p].contains(QStringLiteral("CMNAME")));
        QCOMPARE(texts[p].contains(QStringLiteral("All customers")), p == 0);
    }
}

void TestOrvestaSql::reportFailureKeepsTheFile_data()
{
    // Each row gives the -c statements of a report run and a part of the expected error.
    QTest::addColumn<QStringList>("statements");
    QTest::addColumn<QString>("message");
    QTest::newRow("host error") << QStringList{"SELECT * FROM ORVDEMO.NOSUCHFILE"} << "SQL0204";
    // Here the failure is in a statement before the final SELECT.
    QTest::newRow("an earlier statement fails")
        << QStringList{"DROP TABLE ORVDEMO.NOSUCHFILE", "SELECT * FROM ORVDEMO.CUSTMAST"} << "SQL0204";
    // The last statement is not a query; the CREATE must not have run, which the NOREPORT check
    // below shows.
    QTest::newRow("last statement returns no rows")
        << QStringList{"SELECT * FROM ORVDEMO.CUSTMAST", "CREATE TABLE ORVDEMO.NOREPORT (A INTEGER)"}
        << "end with a SELECT, WITH or VALUES statement";
}

void TestOrvestaSql::reportFailureKeepsTheFile()
{
    QFETCH(QStringList, statements);
    QFETCH(QString, message);
    const QString pdf = QDir(dataDir()).filePath(QStringLiteral("kept.pdf"));
    // An older file with known bytes stands where the report would go.
    QVERIFY(testsupport::writeBytes(pdf, "an earlier report"));
    QStringList args{"--report-pdf", pdf};
    for (const QString &statement : statements)
        args << QStringLiteral("-c") << statement;
    const Run r = run(args);
    // A failed report is a runtime failure, exit 1, with no usage text.
    QCOMPARE(r.exitCode, 1);
    QVERIFY2(r.err.contains(message), qPrintable(r.err));
    QVERIFY(!r.err.contains(QStringLiteral("Usage:")));
    // The file still holds its old bytes, so a failed report leaves an existing file untouched.
    QCOMPARE(testsupport::fileBytes(pdf), QByteArray("an earlier report"));
    auto c = testsupport::connect(dataDir());
    QCOMPARE(testsupport::errorId(*c, QStringLiteral("SELECT * FROM ORVDEMO.NOREPORT")), QStringLiteral("SQL0204"));
}

// The slots defined below this macro still run: moc registers them from the class declaration.
QTEST_GUILESS_MAIN(TestOrvestaSql)
#include "tst_orvestasql.moc"

void TestOrvestaSql::generateSource_data()
{
    // Exit 0 is success, 1 a host error with its message id, 2 a usage error; expected is looked
    // for in standard output for 0 and in standard error otherwise.
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("expected"); // a line of the output, or of the error for exit 1
    QTest::newRow("dds") << QStringList{"--generate", "dds", "ORVDEMO/CUSTMAST"} << 0 << "                R CUSTMASTR";
    QTest::newRow("ddl") << QStringList{"--generate", "ddl", "ORVDEMO/SALESREP"} << 0
                         << "CREATE TABLE ORVDEMO.SALESREP";
    QTest::newRow("cobol") << QStringList{"--generate", "cobol", "ORVDEMO/ITEMMAST"} << 0 << "       01 ITEMMASTR.";
    QTest::newRow("missing file") << QStringList{"--generate", "dds", "ORVDEMO/NOSUCH"} << 1 << "CPF3012";
    QTest::newRow("unknown kind") << QStringList{"--generate", "rpg", "ORVDEMO/CUSTMAST"} << 2 << "--generate takes";
    QTest::newRow("ddl with labels") << QStringList{"--generate", "ddl", "--labels", "ORVDEMO/CUSTMAST"} << 0
                                     << "LABEL ON COLUMN ORVDEMO.CUSTMAST (";
    QTest::newRow("cobol for ILE") << QStringList{"--generate", "cobol", "--ile", "ORVDEMO/ITEMMAST"} << 0
                                   << "       01 ITEMMASTR.";
    QTest::newRow("system naming") << QStringList{"--naming", "sys", "--generate", "dds", "ORVDEMO/CUSTMAST"} << 0
                                   << "                R CUSTMASTR";
    // A dotted lower-case name is accepted and gives the same source as the upper-case slash form.
    QTest::newRow("dotted name in lower case") << QStringList{"--generate", "dds", "orvdemo.custmast"} << 0
                                               << "                R CUSTMASTR";
    QTest::newRow("option of another kind") << QStringList{"--generate", "ddl", "--ile", "ORVDEMO/CUSTMAST"} << 2
                                            << "--ile does not go with --generate ddl";
    QTest::newRow("invalid name") << QStringList{"--generate", "dds", "ORVDEMO/CUST')"} << 2
                                  << "not a valid LIB/FILE";
}

void TestOrvestaSql::generateSource()
{
    QFETCH(QStringList, args);
    QFETCH(int, exitCode);
    QFETCH(QString, expected);
    const Run r = run(args);
    QCOMPARE(r.exitCode, exitCode);
    if (expected.isEmpty())
        return;
    // The stream to search follows from the exit code: standard output on success, standard error
    // otherwise.
    const QString text = exitCode == 0 ? r.out : r.err;
    QVERIFY2(text.contains(expected), qPrintable(text));
    // A usage error also prints nothing on standard output and shows the usage text.
    if (exitCode == 2)
        QVERIFY2(r.out.isEmpty() && r.err.contains(QStringLiteral("Usage:")), qPrintable(r.err));
}

void TestOrvestaSql::invalidUtf8IsRefused_data()
{
    QTest::addColumn<QByteArray>("script");
    QTest::addColumn<int>("offset");
    QTest::addColumn<bool>("fromStdin");

    // The first statement would leave a table behind if anything ran.
    const QByteArray create = "CREATE TABLE ORVDEMO.ENCX (A VARCHAR(10));\n";
    // Each case is added twice, once for a FILE and once for standard input.
    for (const bool stdinToo : {false, true}) {
        const char *source = stdinToo ? "stdin: " : "file: ";
        // The expected offset is the position of the Latin-1 byte, found in the very bytes that
        // are sent.
        const QByteArray latin = create + "INSERT INTO ORVDEMO.ENCX VALUES ('caf\xe9');\n";
        QTest::addRow("%sLatin-1 byte", source) << latin << int(latin.indexOf('\xe9')) << stdinToo;
        // The bad byte comes before the CREATE, at offset 0.
        QTest::addRow("%sbad first byte", source) << QByteArray("\xff") + create << 0 << stdinToo;
        // "VALUES '" is 8 bytes, so the cut sequence starts 8 bytes after the end of the CREATE
        // line.
        QTest::addRow("%scut at the end", source) << create + "VALUES '\xe2\x82" << int(create.size()) + 8 << stdinToo;
    }
}

// Bad UTF-8 anywhere refuses the whole input: exit 1, no output, and one exact error line naming
// the file path or "standard input".
void TestOrvestaSql::invalidUtf8IsRefused()
{
    QFETCH(QByteArray, script);
    QFETCH(int, offset);
    QFETCH(bool, fromStdin);
    QTemporaryDir scriptDir;
    const QString path = writeScript(scriptDir, script);
    QVERIFY(!path.isEmpty());

    const Run r = fromStdin ? run({}, script) : run({path});
    QCOMPARE(r.exitCode, 1);
    QCOMPARE(r.out, QString());
    QCOMPARE(r.err, QStringLiteral("orvesta-sql: %1: invalid UTF-8 at byte offset %2; give --encoding NAME for a "
                                   "single-byte file\n")
                        .arg(fromStdin ? QStringLiteral("standard input") : path)
                        .arg(offset));
    // ENCX is absent, so even the valid CREATE before the bad bytes did not run; the whole input
    // is decoded before any statement.
    auto c = testsupport::connect(dataDir());
    QCOMPARE(testsupport::errorId(*c, QStringLiteral("SELECT * FROM ORVDEMO.ENCX")), QStringLiteral("SQL0204"));
}

// Each row gives the bytes in the named encoding and the Unicode text they must decode to.
void TestOrvestaSql::singleByteScript_data()
{
    QTest::addColumn<QString>("encoding");
    QTest::addColumn<QByteArray>("text"); // in that encoding
    QTest::addColumn<QString>("expected");
    QTest::addColumn<bool>("fromStdin");

    QTest::newRow("Latin-1 file") << "ISO-8859-1" << QByteArray("M\xfcller \xa3") << QString::fromUtf8("Müller £")
                                  << false;
    QTest::newRow("Latin-1 on standard input")
        << "ISO-8859-1" << QByteArray("M\xfcller \xa3") << QString::fromUtf8("Müller £") << true;
    QTest::newRow("UTF-8 by name") << "UTF-8" << QByteArray("M\xc3\xbcller") << QString::fromUtf8("Müller") << false;
    // The Windows-1252 row is added only when QStringDecoder knows that name.
    if (QStringDecoder("Windows-1252").isValid())
        QTest::newRow("Windows-1252") << "Windows-1252" << QByteArray("\x80 \x93ok\x94")
                                      << QString::fromUtf8("€ “ok”") << true;
}

void TestOrvestaSql::singleByteScript()
{
    QFETCH(QString, encoding);
    QFETCH(QByteArray, text);
    QFETCH(QString, expected);
    QFETCH(bool, fromStdin);
    // The text goes into a column and comes back with its length: one character per letter.
    const QByteArray script = "CREATE TABLE QTEMP.L (T VARCHAR(20));\nINSERT INTO QTEMP.L VALUES ('" + text
                              + "');\nSELECT T, LENGTH(T) AS N FROM QTEMP.L;\n";
    QTemporaryDir scriptDir;
    const QString path = writeScript(scriptDir, script);
    QVERIFY(!path.isEmpty());
    const QStringList args{QStringLiteral("--encoding"), encoding, QStringLiteral("--format"), QStringLiteral("csv")};
    // Rows from standard input send the same bytes there with no FILE, and --encoding still
    // applies to them.
    const Run r = fromStdin ? run(args, script) : run(args + QStringList{path});
    QVERIFY2(r.err.isEmpty(), qPrintable(r.err));
    QCOMPARE(r.exitCode, 0);
    QCOMPARE(r.out,
             QStringLiteral("Rows affected: 0\nRows affected: 1\nT,N\r\n%1,%2\r\n").arg(expected).arg(expected.size()));
}

// Fills QGPL/BIG with 250 rows, then 50 more, and checks the total by SQL.
void TestOrvestaSql::fillGeneratesRows()
{
    const Run fill = run({QStringLiteral("--fill"), QStringLiteral("QGPL/BIG"), QStringLiteral("250")});
    QCOMPARE(fill.exitCode, 0);
    QVERIFY(fill.out.contains(QLatin1String("Rows added: 250")));
    // A second fill appends, numbered after the rows already there.
    QCOMPARE(run({QStringLiteral("--fill"), QStringLiteral("QGPL/BIG"), QStringLiteral("50")}).exitCode, 0);
    const Run count = run({QStringLiteral("--format"), QStringLiteral("csv"), QStringLiteral("-c"),
                           QStringLiteral("SELECT COUNT(*), COUNT(DISTINCT ID), MAX(ID) FROM QGPL.BIG")});
    QCOMPARE(count.exitCode, 0);
    // 300 rows, 300 distinct IDs and a largest ID of 300, so the second fill's IDs do not repeat
    // those of the first.
    QVERIFY2(count.out.contains(QLatin1String("300,300,300")), qPrintable(count.out));
    // A library that does not exist fails at run time with exit 1, not as a usage error.
    QCOMPARE(run({QStringLiteral("--fill"), QStringLiteral("NOLIB/BIG"), QStringLiteral("5")}).exitCode, 1);
}

// Reads a member through an alias created in QTEMP in the same run, since the alias lasts only for
// that job.
QString TestOrvestaSql::memberCsv(const QString &library, const QString &file, const QString &member)
{
    const Run r = run({QStringLiteral("--format"), QStringLiteral("csv"), QStringLiteral("-c"),
                       QStringLiteral("CREATE ALIAS QTEMP.PEEK FOR %1.%2(%3)").arg(library, file, member),
                       QStringLiteral("-c"), QStringLiteral("SELECT SRCSEQ, SRCDTA FROM QTEMP.PEEK ORDER BY SRCSEQ")});
    // A failure only warns, and the caller's comparison of the text then fails.
    if (r.exitCode != 0)
        qWarning("cannot read the member: %s", qPrintable(r.err));
    // Drops the first line, the CREATE ALIAS's "Rows affected" line, leaving the CSV heading and
    // records.
    return r.out.mid(r.out.indexOf(u'\n') + 1);
}

void TestOrvestaSql::uploadMember_data()
{
    // Columns: whether the text comes from a FILE or from standard input, the text bytes, and the
    // member as memberCsv() prints it.
    QTest::addColumn<bool>("fromFile");
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QString>("records");
    // Four lines with an empty third one give four records; the empty line keeps its own sequence
    // number, 3.00.
    QTest::newRow("standard input, final line break")
        << false << QByteArray("first line\nsecond 'quoted' line\n\nfourth\n")
        << "SRCSEQ,SRCDTA\r\n1.00,first line\r\n2.00,second 'quoted' line\r\n3.00,\r\n4.00,fourth\r\n";
    // CRLF also ends a line, and a last line with no line break still becomes a record.
    QTest::newRow("file without final line break")
        << true << QByteArray("caf\xc3\xa9\r\nlast")
        << QString::fromUtf8("SRCSEQ,SRCDTA\r\n1.00,caf\xc3\xa9\r\n2.00,last\r\n");
    // An empty text leaves only the CSV heading, so the member ends up with no records.
    QTest::newRow("empty file") << true << QByteArray() << "SRCSEQ,SRCDTA\r\n";
}

void TestOrvestaSql::uploadMember()
{
    QFETCH(bool, fromFile);
    QFETCH(QByteArray, text);
    QFETCH(QString, records);
    // The names are typed in lower case, yet the records are read back from
    // ORVDEMO/QSQLSRC(NEWMBR).
    QStringList args{QStringLiteral("--upload"), QStringLiteral("orvdemo/qsqlsrc"), QStringLiteral("newmbr"),
                     QStringLiteral("--srctype"), QStringLiteral("sql")};
    QTemporaryDir textDir;
    if (fromFile) {
        const QString path = writeScript(textDir, text);
        QVERIFY(!path.isEmpty());
        args << path;
    }
    // A member with lines already, so an empty text shows it emptied.
    QCOMPARE(run({QStringLiteral("--upload"), QStringLiteral("ORVDEMO/QSQLSRC"), QStringLiteral("NEWMBR")},
                 "old one\nold two\n")
                 .exitCode,
             0);

    // Standard input gets the text only when it is not read from a file.
    const Run r = run(args, fromFile ? QByteArray() : text);

    QVERIFY2(r.err.isEmpty(), qPrintable(r.err));
    QCOMPARE(r.exitCode, 0);
    // The count is the CRLFs in the expected CSV minus the heading: 4 for the first row, 0 for the
    // empty file.
    QCOMPARE(r.out, QStringLiteral("Lines uploaded: %1\n").arg(records.count(QLatin1String("\r\n")) - 1));
    QCOMPARE(memberCsv(QStringLiteral("ORVDEMO"), QStringLiteral("QSQLSRC"), QStringLiteral("NEWMBR")), records);
}

void TestOrvestaSql::uploadRefusesBadNamesBeforeAnyCommand_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("message");
    // Each bad name is reported with its kind and its quoted value at the start of standard error.
    QTest::newRow("library") << QStringList{"--upload", "ORV'DEMO/QSQLSRC", "M1"}
                             << "The library \"ORV'DEMO\" is not a valid IBM i name";
    QTest::newRow("file") << QStringList{"--upload", "ORVDEMO/Q)SRC", "M1"} << "The file \"Q)SRC\" is not a valid";
    QTest::newRow("member") << QStringList{"--upload", "ORVDEMO/QSQLSRC", "1M"} << "The member \"1M\" is not a valid";
    QTest::newRow("source type") << QStringList{"--upload", "ORVDEMO/QSQLSRC", "M1", "--srctype", "S*L"}
                                 << "The source type \"S*L\" is not valid";
}

// Bad names fail with exit 1 and no output; parsing passed them on unchanged, and the upload
// refuses them itself.
void TestOrvestaSql::uploadRefusesBadNamesBeforeAnyCommand()
{
    QFETCH(QStringList, args);
    QFETCH(QString, message);
    const Run r = run(args, "line\n");
    QCOMPARE(r.exitCode, 1);
    QVERIFY2(r.err.startsWith(message), qPrintable(r.err));
    QVERIFY(r.out.isEmpty());
    // The member the last two would have written was not added.
    const Run peek = run({QStringLiteral("-c"), QStringLiteral("CREATE ALIAS QTEMP.PEEK FOR ORVDEMO.QSQLSRC(M1)")});
    QCOMPARE(peek.exitCode, 1);
    QVERIFY2(peek.err.contains(QLatin1String("Message id: SQL0204")), qPrintable(peek.err));
}

// A source file that does not exist fails on the host, and its message id reaches standard error.
void TestOrvestaSql::uploadReportsTheHostsError()
{
    const Run r = run({QStringLiteral("--upload"), QStringLiteral("ORVDEMO/NOSUCHSRC"), QStringLiteral("M1")}, "x\n");
    QCOMPARE(r.exitCode, 1);
    QVERIFY2(r.err.contains(QLatin1String("Message id: CPF7306")), qPrintable(r.err));
    QVERIFY(r.out.isEmpty());
}

// A field with an SQL name of its own: the DDL names it "name FOR COLUMN sysname", the DDS
// gives it ALIAS, the copybook keeps the system name.
void TestOrvestaSql::generateFromSqlNames_data()
{
    // Each row gives the source kind, one whole line expected in its output, and text that must
    // not appear anywhere.
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<QString>("absent");
    QTest::newRow("ddl") << "ddl" << "      CUSTOMER_NUMBER FOR COLUMN CUSNO      DECIMAL(7, 0) NOT NULL," << "ALIAS(";
    // In the DDS the ALIAS keyword follows 44 blanks.
    QTest::newRow("dds") << "dds" << QString(44, u' ') + "ALIAS(CUSTOMER_NUMBER)" << "FOR COLUMN";
    QTest::newRow("cobol") << "cobol" << "           05 CUSNO      PIC 9(7) COMP-3." << "CUSTOMER";
}

void TestOrvestaSql::generateFromSqlNames()
{
    QFETCH(QString, kind);
    QFETCH(QString, expected);
    QFETCH(QString, absent);
    testsupport::connect(dataDir()); // the demo store, before the file goes into it
    testsupport::createAliasedFile(dataDir(), QStringLiteral("ORVDEMO"), QStringLiteral("ALIASED"));
    // The file made by createAliasedFile is generated from in each kind.
    const Run r = run({QStringLiteral("--generate"), kind, QStringLiteral("ORVDEMO/ALIASED")});
    QCOMPARE(r.exitCode, 0);
    // Splitting into lines and using contains() means the expected line must match a whole output
    // line, spaces included.
    QVERIFY2(r.out.split(u'\n').contains(expected), qPrintable(r.out));
    // The absent text belongs to another kind's naming form, so each kind uses only its own.
    QVERIFY2(!r.out.contains(absent), qPrintable(r.out));
}
