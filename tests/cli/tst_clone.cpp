// orvesta-sql --clone run as a real process: copies by SQL and by DDS, names refused before
// the host is reached, and the host's errors.
#include "support/clirun.h"
#include "testsupport.h"

#include <QDir>
#include <QTemporaryDir>
#include <QtTest>

namespace {

using Run = testsupport::CliRun;

// Every run goes through the suite's own runner, so runs in m_dir and runs in a fresh empty
// directory start the program the same way.
Run runIn(const QString &dataDir, const QStringList &args)
{
    return testsupport::runOrvestaSql(dataDir, args);
}

} // namespace

// Each test row starts orvesta-sql as a new process and checks its exit code, standard error and
// standard output.
class TestClone : public QObject {
    Q_OBJECT

private:
    // One suite data directory is shared by every slot and row of this object; only
    // refusedBeforeTheHost uses a directory of its own.
    testsupport::DataDir m_dir;

    Run run(const QStringList &args) { return runIn(m_dir.path(), args); }
    // The field list of a file as CSV rows without the header: name, type, length, scale,
    // null, and the part of the text that labels and TEXT keywords carry.
    QStringList fields(const QString &file)
    {
        // SUBSTR to 28 characters and RTRIM keep just the leading part of COLUMN_TEXT without
        // trailing blanks. The file name goes straight into the quoted literal, so it must be an
        // upper-case name from this test.
        const Run r = run({QStringLiteral("--format"), QStringLiteral("csv"), QStringLiteral("-c"),
                           QStringLiteral("SELECT COLUMN_NAME, DATA_TYPE, LENGTH, NUMERIC_SCALE, IS_NULLABLE, "
                                          "RTRIM(SUBSTR(COLUMN_TEXT, 1, 28)) FROM QSYS2.SYSCOLUMNS WHERE TABLE_SCHEMA = 'ORVDEMO' AND "
                                          "TABLE_NAME = '%1' ORDER BY ORDINAL_POSITION")
                               .arg(file)});
        // CSV rows end in CRLF. SkipEmptyParts drops the empty piece after the last row, and
        // mid(1) drops the header. A failed query leaves out empty, so the list is empty.
        return r.out.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts).mid(1);
    }

private slots:
    // Each row gives the clone arguments and the upper-case new file name that the success message
    // and the field check expect.
    void copies_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("copy");
        QTest::newRow("sql with labels") << QStringList{"--clone", "ORVDEMO/CUSTMAST", "ORVDEMO/CUSTSQL", "--via",
                                                        "sql", "--labels"}
                                         << "CUSTSQL";
        // Under system naming the source is written with a period and the copy with a slash, both
        // in lower case; the message still shows ORVDEMO/CUSTDDS.
        QTest::newRow("dds, system naming") << QStringList{"--naming", "sys", "--clone", "orvdemo.custmast",
                                                           "orvdemo/custdds", "--via", "dds"}
                                            << "CUSTDDS";
    }

    // Checking stderr first makes a failing run show its message rather than just a wrong exit
    // code.
    void copies()
    {
        QFETCH(QStringList, args);
        QFETCH(QString, copy);
        const Run r = run(args);
        QCOMPARE(r.err, QString());
        QCOMPARE(r.exitCode, 0);
        QCOMPARE(r.out, QStringLiteral("Table created: ORVDEMO/%1 (17 fields)\n").arg(copy));
        const QStringList source = fields(QStringLiteral("CUSTMAST"));
        // A source of exactly 17 rows keeps the last comparison from passing when both queries
        // fail and return empty lists.
        QCOMPARE(source.size(), 17);
        QCOMPARE(fields(copy), source);
    }

    // Usage errors: exit 2 before the data directory is even opened.
    void refusedBeforeTheHost_data()
    {
        // Each row is a usage error and the text expected on the first line of standard error.
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("message");
        QTest::newRow("new name with a period") << QStringList{"--clone", "ORVDEMO/CUSTMAST", "ORVDEMO/CUST.X",
                                                               "--via", "sql"}
                                                << "ORVDEMO/CUST.X is not a valid LIB/FILE";
        QTest::newRow("new library with a quote") << QStringList{"--clone", "ORVDEMO/CUSTMAST", "ORV'DEMO/X",
                                                                 "--via", "dds"}
                                                  << "ORV'DEMO/X is not a valid LIB/FILE";
        // ABCDEFGHIJK has eleven characters and must be refused.
        QTest::newRow("new name of eleven") << QStringList{"--clone", "ORVDEMO/CUSTMAST", "ORVDEMO/ABCDEFGHIJK",
                                                           "--via", "sql"}
                                            << "ORVDEMO/ABCDEFGHIJK is not a valid LIB/FILE";
        QTest::newRow("source with a semicolon") << QStringList{"--clone", "ORVDEMO/CUST;X", "ORVDEMO/X", "--via",
                                                                "sql"}
                                                 << "ORVDEMO/CUST;X is not a valid LIB/FILE";
        QTest::newRow("no via") << QStringList{"--clone", "ORVDEMO/CUSTMAST", "ORVDEMO/X"} << "needs --via";
        QTest::newRow("via other") << QStringList{"--clone", "ORVDEMO/CUSTMAST", "ORVDEMO/X", "--via", "ddl"}
                                   << "--via takes sql or dds";
        QTest::newRow("no new name") << QStringList{"--clone", "ORVDEMO/CUSTMAST", "--via", "sql"}
                                     << "--clone needs LIB/FILE and one NEWLIB/NAME";
    }

    // Runs in a new empty directory rather than m_dir, so any entry the program creates there
    // would show in the last check.
    void refusedBeforeTheHost()
    {
        QFETCH(QStringList, args);
        QFETCH(QString, message);
        QTemporaryDir empty;
        QVERIFY(empty.isValid());
        const Run r = runIn(empty.path(), args);
        QCOMPARE(r.exitCode, 2);
        // Only the first line of stderr must hold the message, after the program-name prefix; the
        // whole stderr is printed on failure.
        QVERIFY2(r.err.startsWith(QStringLiteral("orvesta-sql: ")) && r.err.section(u'\n', 0, 0).contains(message),
                 qPrintable(r.err));
        QCOMPARE(r.out, QString());
        // No system was made, so nothing reached a host.
        QCOMPARE(QDir(empty.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList());
    }

    // Each row should reach the host and fail there, identified by its message id.
    void hostErrors_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("messageId");
        QTest::newRow("no such file") << QStringList{"--clone", "ORVDEMO/NOSUCH", "ORVDEMO/X", "--via", "sql"}
                                      << "CPF3012";
        // ITEMMAST already exists in ORVDEMO, so the target clashes. The SQL route reports SQL0601
        // and the DDS route reports CPF7302.
        QTest::newRow("table exists, sql") << QStringList{"--clone", "ORVDEMO/CUSTMAST", "ORVDEMO/ITEMMAST",
                                                          "--via", "sql"}
                                           << "SQL0601";
        QTest::newRow("table exists, dds") << QStringList{"--clone", "ORVDEMO/CUSTMAST", "ORVDEMO/ITEMMAST",
                                                          "--via", "dds"}
                                           << "CPF7302";
    }

    void hostErrors()
    {
        QFETCH(QStringList, args);
        QFETCH(QString, messageId);
        const Run r = run(args);
        // Exit 1 marks a host error, set apart from the exit 2 of usage errors.
        QCOMPARE(r.exitCode, 1);
        QVERIFY2(r.err.contains(QStringLiteral("Message id: ") + messageId), qPrintable(r.err));
        QCOMPARE(r.out, QString());
    }
};

// QTEST_GUILESS_MAIN runs the tests under a QCoreApplication, with no GUI.
QTEST_GUILESS_MAIN(TestClone)
#include "tst_clone.moc"
