// orvesta-sql --export run as a real process against a data directory of its own.
#include "readers.h"
#include "testsupport.h"

#include <QDir>
#include <QProcess>
#include <QtTest>

namespace {

// Outcome of one child process. exitCode stays -1 when the program did not start, did not finish
// or ended by a crash, so a test expecting 0, 1 or 2 fails in all three cases.
struct Run {
    int exitCode = -1;
    QString out;
    QString err;
};

// Two statements joined by the only semicolon; formats() splits them there and passes each as its
// own -c. The NAME values hold a comma and double quotes, the price is negative in one row, the
// date is a leap day and one date is NULL.
const QString Setup = QStringLiteral("CREATE TABLE QTEMP.T (ID INTEGER, NAME VARCHAR(20), PRICE DECIMAL(7,2), "
                                     "SOLD DATE); INSERT INTO QTEMP.T VALUES (1, 'Bolt, M6', 1234.50, '2024-02-29'), "
                                     "(2, 'Nut \"8\"', -0.25, NULL)");
const QString Select = QStringLiteral("SELECT * FROM QTEMP.T ORDER BY ID");

// What every format must read back as: a header row, then both rows, with the date as 29/02/2024,
// the price with two decimals and the NULL date as an empty string.
const exporttest::Table Rows{{"ID", "NAME", "PRICE", "SOLD"},
                             {"1", "Bolt, M6", "1234.50", "29/02/2024"},
                             {"2", "Nut \"8\"", "-0.25", ""}};

} // namespace

class TestExportCli : public QObject {
    Q_OBJECT

private slots:
    void init();
    void formats_data();
    void formats();
    void configuredDefaults_data();
    void configuredDefaults();
    void failureLeavesNoFile_data();
    void failureLeavesNoFile();
    void usageErrors_data();
    void usageErrors();

private:
    Run run(const QStringList &args);
    QString output(const QString &name) const { return m_dir->path() + QStringLiteral("/") + name; }
    QByteArray contents(const QString &name) const;

    // Replaced by init() before each test function runs, so one run's files never reach the next.
    std::unique_ptr<testsupport::DataDir> m_dir;
};

void TestExportCli::init()
{
    m_dir = std::make_unique<testsupport::DataDir>();
}

// Runs the program at ORVESTA_SQL with --data-dir pointing at this test's directory, ahead of the
// given arguments. ORVESTA_HOME is removed from the child's environment. waitForFinished(-1) waits
// with no time limit, and both output streams are read only after the process has ended.
Run TestExportCli::run(const QStringList &args)
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("ORVESTA_HOME"));
    p.setProcessEnvironment(env);
    p.start(QStringLiteral(ORVESTA_SQL), QStringList{QStringLiteral("--data-dir"), m_dir->path()} + args);
    Run r;
    if (!p.waitForStarted() || !p.waitForFinished(-1))
        return r;
    r.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.out = QString::fromUtf8(p.readAllStandardOutput());
    r.err = QString::fromUtf8(p.readAllStandardError());
    return r;
}

// Returns an empty array when the file cannot be opened, so a missing file fails the later
// comparison instead of stopping the test.
QByteArray TestExportCli::contents(const QString &name) const
{
    QFile f(output(name));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void TestExportCli::formats_data()
{
    QTest::addColumn<QString>("format");
    QTest::addColumn<int>("reader"); // 0 CSV, 1 tab, 2 HTML, 3 RTF, 4 SYLK, 5 DIF, 6 text
    QTest::newRow("csv") << "csv" << 0;
    QTest::newRow("tab") << "tab" << 1;
    QTest::newRow("html") << "html" << 2;
    QTest::newRow("rtf") << "rtf" << 3;
    // The doc format is read with the RTF reader, so its bytes must parse as RTF.
    QTest::newRow("doc") << "doc" << 3;
    QTest::newRow("sylk") << "sylk" << 4;
    QTest::newRow("dif") << "dif" << 5;
    QTest::newRow("text") << "text" << 6;
}

void TestExportCli::formats()
{
    QFETCH(QString, format);
    QFETCH(int, reader);
    const QString file = QStringLiteral("out.") + format;
    // The statements run in one job: the last reads the table the first made in QTEMP.
    const Run r = run({QStringLiteral("--export"), format, QStringLiteral("--output"), output(file),
                       QStringLiteral("-c"), Setup.section(u';', 0, 0), QStringLiteral("-c"),
                       Setup.section(u';', 1), QStringLiteral("-c"), Select});
    // The child's stderr becomes the failure message.
    QVERIFY2(r.exitCode == 0, qPrintable(r.err));
    QCOMPARE(r.out, QStringLiteral("Rows exported: 2\n"));
    const QByteArray bytes = contents(file);
    exporttest::Table table;
    switch (reader) {
    case 0:
    case 1:
        // The first three bytes are dropped before decoding, and only the rows after them are
        // compared. The separator follows the row: comma for csv, tab for tab.
        table = exporttest::readDelimited(QString::fromUtf8(bytes.mid(3)), reader == 0 ? u',' : u'\t');
        break;
    case 2:
        table = exporttest::readHtml(QString::fromUtf8(bytes));
        break;
    case 3:
        table = exporttest::readRtf(bytes);
        break;
    case 4:
        table = exporttest::readSylk(bytes);
        table[2] << QString(); // the NULL date writes no cell
        break;
    case 5:
        table = exporttest::readDif(bytes);
        break;
    default:
        // The text row also drops the first three bytes.
        table = exporttest::readText(QString::fromUtf8(bytes.mid(3)));
    }
    // Every format, whatever its reader, must give back the same Rows.
    QCOMPARE(table, Rows);
}

void TestExportCli::configuredDefaults_data()
{
    QTest::addColumn<QStringList>("extra");
    QTest::addColumn<QString>("heading");
    // With no extra argument, the heading comes from Title in the settings file.
    QTest::newRow("from Orvesta.cfg") << QStringList{} << "<h2>Stock from the settings</h2>";
    // An explicit --title takes precedence over the settings, and its angle brackets must come out
    // escaped.
    QTest::newRow("--title wins") << QStringList{QStringLiteral("--title"), QStringLiteral("Given <here>")}
                                  << "<h2>Given &lt;here&gt;</h2>";
}

void TestExportCli::configuredDefaults()
{
    QFETCH(QStringList, extra);
    QFETCH(QString, heading);
    QFile cfg(QDir(m_dir->path()).filePath(QStringLiteral("Orvesta.cfg")));
    QVERIFY(cfg.open(QIODevice::WriteOnly));
    // Written with CRLF line ends in the [HTMLExport] section, before the program starts, so the
    // run reads it from its data directory.
    cfg.write("[HTMLExport]\r\nTitle=Stock from the settings\r\nTemplate=0\r\nOddRowColoring=0\r\n");
    cfg.close();
    const Run r = run(QStringList{QStringLiteral("--export"), QStringLiteral("html"), QStringLiteral("--output"),
                                  output(QStringLiteral("a.html")), QStringLiteral("-c"),
                                  QStringLiteral("VALUES 1")} +
                      extra);
    QVERIFY2(r.exitCode == 0, qPrintable(r.err));
    const QString html = QString::fromUtf8(contents(QStringLiteral("a.html")));
    QVERIFY2(html.contains(heading), qPrintable(html));
    // Template 0, "Standard": the header colour of the program's own set.
    QVERIFY(html.contains(QLatin1String("background: #996633")));
    // OddRowColoring=0 must leave the odd-row style rule out of the page.
    QVERIFY(!html.contains(QLatin1String("tr.odd td {")));
}

void TestExportCli::failureLeavesNoFile_data()
{
    QTest::addColumn<QStringList>("statements");
    QTest::addColumn<QString>("target");
    QTest::addColumn<QString>("message");
    // Every row expects exit code 1 and the quoted text on stderr. The first three rows aim at
    // old.csv, which already exists, so it must survive unchanged.
    QTest::newRow("host refuses the query") << QStringList{QStringLiteral("SELECT * FROM QTEMP.NOSUCH")}
                                            << "old.csv" << "SQL0204";
    QTest::newRow("an earlier statement fails")
        << QStringList{QStringLiteral("DROP TABLE QTEMP.NOSUCH"), QStringLiteral("VALUES 1")} << "old.csv"
        << "SQL0204";
    // CREATE returns no result set, so the program refuses with a message about ending with a
    // SELECT.
    QTest::newRow("last statement returns no rows") << QStringList{QStringLiteral("CREATE TABLE QTEMP.X (A INT)")}
                                                    << "old.csv" << "end with a SELECT";
    // The target's folder does not exist, so the write itself fails.
    QTest::newRow("folder missing") << QStringList{QStringLiteral("VALUES 1")} << "missing/new.csv"
                                    << "Cannot write";
}

void TestExportCli::failureLeavesNoFile()
{
    QFETCH(QStringList, statements);
    QFETCH(QString, target);
    QFETCH(QString, message);
    // Created in every row, even when the target is elsewhere, so its bytes can be checked
    // afterwards.
    QFile old(output(QStringLiteral("old.csv")));
    QVERIFY(old.open(QIODevice::WriteOnly));
    old.write("earlier\r\n");
    old.close();
    // Hidden files are listed too, so a leftover temporary file would be noticed.
    const QStringList before = QDir(m_dir->path()).entryList(QDir::Files | QDir::Hidden);
    QStringList args{QStringLiteral("--export"), QStringLiteral("csv"), QStringLiteral("--output"), output(target)};
    for (const QString &s : statements)
        args << QStringLiteral("-c") << s;
    const Run r = run(args);
    // Exit code 1 marks a failed run, unlike the 2 that usageErrors expects for bad arguments.
    QCOMPARE(r.exitCode, 1);
    QVERIFY2(r.err.contains(message), qPrintable(r.err));
    QVERIFY(!r.out.contains(QLatin1String("Rows exported")));
    QCOMPARE(contents(QStringLiteral("old.csv")), QByteArray("earlier\r\n"));
    // Only the host's own files may have appeared.
    for (const QString &name : QDir(m_dir->path()).entryList(QDir::Files | QDir::Hidden))
        QVERIFY2(before.contains(name) || name.endsWith(QLatin1String(".orvhost")), qPrintable(name));
    // The export must not create the missing folder either.
    QVERIFY(!QFileInfo::exists(output(QStringLiteral("missing"))));
}

void TestExportCli::usageErrors_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("message");
    QTest::newRow("no output") << QStringList{"--export", "csv", "-c", "VALUES 1"} << "--export needs --output";
    QTest::newRow("unknown format") << QStringList{"--export", "ods", "--output", "x", "-c", "VALUES 1"}
                                    << "--export takes html";
    // This row has no -c at all, yet the --max-rows clash is the error reported.
    QTest::newRow("max-rows is the report's") << QStringList{"--export", "csv", "--output", "x", "--max-rows", "3"}
                                              << "--max-rows does not go with --export";
}

void TestExportCli::usageErrors()
{
    QFETCH(QStringList, args);
    QFETCH(QString, message);
    const Run r = run(args);
    // Usage errors exit with 2.
    QCOMPARE(r.exitCode, 2);
    QVERIFY2(r.err.contains(message), qPrintable(r.err));
    QVERIFY(!QFileInfo::exists(output(QStringLiteral("x"))));
}

QTEST_GUILESS_MAIN(TestExportCli)
#include "tst_exportcli.moc"
