// orvesta-sql --qrydfn and --add-qrydfn run as real processes: the list, the SQL as the
// retrieval dialog shows it, the host's refusals and the parser's warning.
#include "support/clirun.h"
#include "support/seededqueries.h"
#include "testsupport.h"

#include <QDir>
#include <QtTest>

namespace {

using Run = testsupport::CliRun;

// Both the member run() and the slots that need a fresh directory go through this, so a test can
// target a data directory other than the shared one.
Run runIn(const QString &dataDir, const QStringList &args)
{
    return testsupport::runOrvestaSql(dataDir, args);
}

// The dialog's text as the terminal prints it.
QString printed(const QString &sql)
{
    // A null or CRLF text is copied before replacing, and one trailing newline is added, e.g.
    // "select\r\n  A" becomes "select\n  A\n", the form compared with standard output.
    return QString(sql).replace(QStringLiteral("\r\n"), QStringLiteral("\n")) + u'\n';
}

} // namespace

class TestQrydfn : public QObject {
    Q_OBJECT

private:
    // One directory for every slot of the class, so anything a slot adds here stays visible to the
    // slots after it.
    testsupport::DataDir m_dir;

    Run run(const QStringList &args) { return runIn(m_dir.path(), args); }

private slots:
    void listsAsTableAndCsv()
    {
        // The CSV form ends its lines with CRLF; after splitting, the header comes first and then
        // one row per seeded query, in seeded order.
        Run r = run({"--qrydfn", "orvdemo", "--format", "csv"});
        QCOMPARE(r.exitCode, 0);
        QStringList expected{QStringLiteral("ODOBNM,ODOBTX")};
        for (const testsupport::SeededQuery &q : testsupport::seededQueries())
            expected << QStringLiteral("%1,%2").arg(QLatin1String(q.name), QLatin1String(q.text));
        QCOMPARE(r.out.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts), expected);
        // The library given in upper case must list the same definitions as the lower-case form
        // above.
        r = run({"--qrydfn", "ORVDEMO"});
        QCOMPARE(r.exitCode, 0);
        QVERIFY2(r.out.startsWith(QLatin1String("ODOBNM")), qPrintable(r.out));
        QVERIFY2(r.out.contains(QLatin1String("OPENORD    Open orders with customer")), qPrintable(r.out));
        // The table form ends with a row count, here the three definitions the seeded library
        // lists.
        QVERIFY2(r.out.contains(QLatin1String("3 rows selected.")), qPrintable(r.out));
    }

    void printsTheSqlInBothNamings_data()
    {
        QTest::addColumn<QString>("naming");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("expected");
        for (const testsupport::SeededQuery &q : testsupport::seededQueries()) {
            // Two rows per seeded query, one per naming, each expecting the seeded text in that
            // naming put through printed().
            QTest::addRow("%s, sql", q.name) << "sql" << QString::fromLatin1(q.name) << printed(q.sqlNaming);
            QTest::addRow("%s, sys", q.name) << "sys" << QString::fromLatin1(q.name) << printed(q.sysNaming);
        }
    }

    void printsTheSqlInBothNamings()
    {
        QFETCH(QString, naming);
        QFETCH(QString, name);
        QFETCH(QString, expected);
        // Both the library and the name are passed in lower case, so the lookup must not depend on
        // case; --naming picks which form of the SQL is printed.
        const Run r = run({"--naming", naming, "--qrydfn", "orvdemo/" + name.toLower()});
        QVERIFY2(r.exitCode == 0, qPrintable(r.err));
        QCOMPARE(r.out, expected);
        // The seeded definitions parse without a warning, so nothing reaches standard error.
        QCOMPARE(r.err, QString());
    }

    void libraryWithoutDefinitions()
    {
        // QGPL is a library without definitions, which gives exit code 1, an empty standard output
        // and a two-line message.
        const Run r = run({"--qrydfn", "QGPL"});
        QCOMPARE(r.exitCode, 1);
        QCOMPARE(r.out, QString());
        QCOMPARE(r.err, QStringLiteral("Cannot retrieve any query.\n The library QGPL does not contain any QRYDFN "
                                       "objects\n"));
    }

    void missingDefinitionIsTheHostsError()
    {
        const Run r = run({"--qrydfn", "ORVDEMO/NOSUCHQRY"});
        QCOMPARE(r.exitCode, 1);
        // The host's own message id is passed through rather than replaced.
        QVERIFY2(r.err.contains(QLatin1String("Message id: CPF2105")), qPrintable(r.err));
    }

    // Added definitions come back as the dialog shows them; what the parser cannot read is said on
    // standard error while the SQL still goes to standard output.
    void addedDefinitionsAndTheWarning()
    {
        // A separate directory keeps these additions out of m_dir, whose CSV list
        // listsAsTableAndCsv compares line for line.
        testsupport::DataDir dir;
        // System naming and a literal with two blanks: the printed form turns ORVDEMO/CUSTMAST
        // into ORVDEMO.CUSTMAST, lowers the keywords and aligns each clause, but keeps the
        // literal's blanks.
        Run r = runIn(dir.path(), {"--add-qrydfn", "orvdemo/selectcust", "Ohio customers",
                                   "SELECT CMCUST FROM ORVDEMO/CUSTMAST WHERE CMNAME LIKE 'A  B%'"});
        QCOMPARE(r.exitCode, 0);
        QCOMPARE(r.out, QStringLiteral("Query definition added: ORVDEMO/SELECTCUST\n"));
        r = runIn(dir.path(), {"--qrydfn", "ORVDEMO/SELECTCUST"});
        QCOMPARE(r.exitCode, 0);
        // The retrieved SQL starts with an empty line, then one clause per line.
        QCOMPARE(r.out, QStringLiteral("\n select      CMCUST\n from        ORVDEMO.CUSTMAST\n where       CMNAME "
                                       "LIKE 'A  B%'\n"));
        r = runIn(dir.path(), {"--qrydfn", "ORVDEMO", "--format", "csv"});
        QVERIFY2(r.out.contains(QLatin1String("SELECTCUST,Ohio customers")), qPrintable(r.out));

        // The empty entry between the commas is what the parser cannot read, yet adding still
        // succeeds.
        r = runIn(dir.path(), {"--add-qrydfn", "ORVDEMO/BROKEN", "x", "SELECT A FROM ORVDEMO/T1, , ORVDEMO/T2"});
        QCOMPARE(r.exitCode, 0);
        r = runIn(dir.path(), {"--qrydfn", "ORVDEMO/BROKEN"});
        QCOMPARE(r.exitCode, 0);
        // T1, before the unreadable spot, comes out in period form, while T2 after it keeps its
        // slash, so the text past that spot is printed as stored.
        QVERIFY2(r.out.contains(QLatin1String("ORVDEMO.T1")) && r.out.contains(QLatin1String("ORVDEMO/T2")),
                 qPrintable(r.out));
        QVERIFY2(r.err.startsWith(QLatin1String("Internal parser cannot validate SQL, although it could ready to "
                                                "run\nMessage: ")),
                 qPrintable(r.err));
        // The warning goes only to standard error, never into the SQL on standard output.
        QVERIFY(!r.out.contains(QLatin1String("Internal parser")));
    }

    void addRefusals_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("message");
        // Refusals from the host exit with 1; the malformed name exits with 2.
        QTest::newRow("no such library") << QStringList{"--add-qrydfn", "NOLIB/Q1", "t", "SELECT 1"} << 1
                                         << "SQL0204";
        // 51 characters, one more than the 50 the text allows.
        QTest::newRow("text too long") << QStringList{"--add-qrydfn", "ORVDEMO/Q1", QString(51, u'x'), "SELECT 1"}
                                       << 1 << "at most 50";
        QTest::newRow("no SQL") << QStringList{"--add-qrydfn", "ORVDEMO/Q1", "t", " "} << 1 << "needs the SQL";
        QTest::newRow("invalid name") << QStringList{"--add-qrydfn", "ORVDEMO/Q'1", "t", "SELECT 1"} << 2
                                      << "not a valid LIB/FILE";
    }

    void addRefusals()
    {
        QFETCH(QStringList, args);
        QFETCH(int, exitCode);
        QFETCH(QString, message);
        const Run r = run(args);
        QCOMPARE(r.exitCode, exitCode);
        QVERIFY2(r.err.contains(message), qPrintable(r.err));
        // None of the refused additions may show up in the list. Because m_dir is shared, this
        // also checks that no earlier row left a Q1 behind.
        QVERIFY(!run({"--qrydfn", "ORVDEMO", "--format", "csv"}).out.contains(QLatin1String("Q1,")));
    }

    // A name that is not an IBM i name stops the run before the host exists: a new data
    // directory stays empty.
    void invalidNamesReachNothing_data()
    {
        QTest::addColumn<QString>("target");
        // Each row breaks a different naming rule; the last name part, CUSTBYSTATE, has 11
        // characters.
        QTest::newRow("CL in the library") << "QGPL) OBJTYPE(*ALL";
        QTest::newRow("quote in the name") << "ORVDEMO/A'B";
        QTest::newRow("period in the library") << "ORV.DEMO/CUSTBYST";
        QTest::newRow("too long") << "ORVDEMO/CUSTBYSTATE";
    }

    void invalidNamesReachNothing()
    {
        QFETCH(QString, target);
        testsupport::DataDir dir;
        const Run r = runIn(dir.path(), {"--qrydfn", target});
        QCOMPARE(r.exitCode, 2);
        QVERIFY2(r.err.contains(QLatin1String("--qrydfn: ")), qPrintable(r.err));
        // An empty directory after the run shows the name was refused before anything was created
        // there.
        QCOMPARE(QDir(dir.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries), QStringList());
    }
};

QTEST_GUILESS_MAIN(TestQrydfn)
#include "tst_qrydfn.moc"
