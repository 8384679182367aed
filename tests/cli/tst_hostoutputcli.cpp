// orvesta-sql --host-output, --host-print and --about run as a real process.
#include "testsupport.h"

#include <QProcess>
#include <QtTest>

namespace {

// Outcome of one child run. When the process cannot start, never finishes or crashes, exitCode
// stays -1 and both texts stay empty, so any compare of exitCode against 0 or 2 fails.
struct Run {
    int exitCode = -1;
    QString out;
    QString err;
};

} // namespace

class TestHostOutputCli : public QObject {
    Q_OBJECT

private:
    // One data directory for every slot and every child process. Files and spooled output left by
    // one slot are still there for the next, so printedReport counts entries before and after its
    // run.
    testsupport::DataDir m_dir;

    // Puts --data-dir ahead of the caller's arguments and removes ORVESTA_HOME from the child's
    // environment. The child can then reach only this test's directory, whatever the shell that
    // runs the test holds. It waits with no time limit, and reads stdout and stderr as UTF-8 only
    // after exit.
    Run run(const QStringList &args)
    {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.remove(QStringLiteral("ORVESTA_HOME"));
        p.setProcessEnvironment(env);
        p.start(QStringLiteral(ORVESTA_SQL), QStringList{QStringLiteral("--data-dir"), m_dir.path()} + args);
        Run r;
        // A failed start makes waitForFinished return false and a crash gives CrashExit. Both
        // cases return the default Run with exitCode -1.
        if (!p.waitForFinished(-1) || p.exitStatus() != QProcess::NormalExit)
            return r;
        r.exitCode = p.exitCode();
        r.out = QString::fromUtf8(p.readAllStandardOutput());
        r.err = QString::fromUtf8(p.readAllStandardError());
        return r;
    }

    // Each call asks connectEmbedded again for the same directory, so the reads happen after the
    // child that wrote the data has exited.
    QList<db::Row> rows(const QString &sql)
    {
        const auto c = testsupport::connectEmbedded(m_dir.path());
        return testsupport::rows(*c, sql);
    }

    // Library and file are pasted into the catalog query as given, with no case folding, so
    // callers pass upper-case names.
    bool exists(const QString &library, const QString &file)
    {
        return !rows(QStringLiteral("SELECT 1 FROM QSYS2.SYSTABLES WHERE TABLE_SCHEMA = '%1' AND TABLE_NAME = '%2'")
                         .arg(library, file))
                    .isEmpty();
    }

private slots:
    // Connects once to the data directory before the first slot and ahead of any child process
    // started on it.
    void initTestCase() { testsupport::connectEmbedded(m_dir.path()); }

    // Three runs against QGPL/NYCUST. The first creates it, the second appends with --add and the
    // third replaces without --add. With 3 NY customers the counts go 3, 6, 3.
    void outfileReplaceAndAdd()
    {
        // The line comment ends at the newline. If the text were joined into one line, the comment
        // would swallow the WHERE clause and the file would hold every customer, so the compare
        // with the direct rows would fail.
        const QString select = QStringLiteral("SELECT CMCUST, CMNAME FROM ORVDEMO.CUSTMAST -- every customer\n"
                                              "WHERE CMSTATE = 'NY' ORDER BY CMCUST");
        const QStringList direct = testsupport::rowTexts(rows(select));
        QVERIFY(!direct.isEmpty());
        // The target is given in lower case, but the check reads QGPL.NYCUST, so the run must fold
        // the name to upper case.
        Run r = run({QStringLiteral("--host-output"), QStringLiteral("qgpl/nycust"), QStringLiteral("-c"), select});
        QCOMPARE(r.err, QString());
        QCOMPARE(r.exitCode, 0);
        // With --host-output the rows go into the file, so nothing may reach stdout.
        QCOMPARE(r.out, QString());
        QCOMPARE(testsupport::rowTexts(rows(QStringLiteral("SELECT * FROM QGPL.NYCUST ORDER BY CMCUST"))), direct);
        // The query itself uses slash-qualified names, which parse only because --naming sys comes
        // first.
        r = run({QStringLiteral("--naming"), QStringLiteral("sys"), QStringLiteral("--host-output"),
                 QStringLiteral("QGPL/NYCUST"), QStringLiteral("--add"), QStringLiteral("-c"),
                 QStringLiteral("SELECT CMCUST, CMNAME FROM ORVDEMO/CUSTMAST WHERE CMSTATE = 'NY' ORDER BY CMCUST")});
        QCOMPARE(r.exitCode, 0);
        // --add keeps the rows already there, so the count doubles.
        QCOMPARE(rows(QStringLiteral("SELECT * FROM QGPL.NYCUST")).size(), 2 * direct.size());
        r = run({QStringLiteral("--host-output"), QStringLiteral("QGPL/NYCUST"), QStringLiteral("-c"), select});
        QCOMPARE(r.exitCode, 0);
        // Without --add the earlier contents are replaced, so the count falls back to the direct
        // count.
        QCOMPARE(rows(QStringLiteral("SELECT * FROM QGPL.NYCUST")).size(), direct.size());
    }

    // Prints SALESREP through the printer file ORVDEMO/ORVPRTF. The new spooled file is the one
    // with the highest FILE_NUMBER, and every rep name must appear somewhere in its lines once
    // they are joined.
    void printedReport()
    {
        const QString select = QStringLiteral("SELECT REPID, REPNAME FROM ORVDEMO.SALESREP ORDER BY REPID");
        const QList<db::Row> direct = rows(select);
        // Counted before the run because the shared directory may already hold spooled files.
        const qsizetype before = rows(QStringLiteral("SELECT 1 FROM QSYS2.OUTPUT_QUEUE_ENTRIES")).size();
        const Run r = run({QStringLiteral("--host-print"), QStringLiteral("ORVDEMO/ORVPRTF"), QStringLiteral("-c"),
                           select});
        QCOMPARE(r.err, QString());
        QCOMPARE(r.exitCode, 0);
        QCOMPARE(r.out, QString());
        const QList<db::Row> files = rows(QStringLiteral(
            "SELECT SPOOLED_FILE_NAME, FILE_NUMBER FROM QSYS2.OUTPUT_QUEUE_ENTRIES ORDER BY FILE_NUMBER"));
        QCOMPARE(files.size(), before + 1);
        // ORDER BY FILE_NUMBER puts the newest entry last.
        QCOMPARE(files.last()[0].toString(), QStringLiteral("ORVPRTF"));
        const QString report =
            testsupport::rowTexts(rows(QStringLiteral("SELECT SPOOLED_DATA FROM QSYS2.SPOOLED_FILE_DATA WHERE SPOOLED_FILE_NUMBER = %1 "
                                      "ORDER BY ORDINAL_POSITION")
                           .arg(files.last()[1].toInt())))
                .join(u'\n');
        // Each name is trimmed before the search, so padding in the column or in the report does
        // not affect the match.
        for (const db::Row &row : direct)
            QVERIFY2(report.contains(row[1].toString().trimmed()), qPrintable(report));
    }

    // Exit code 2 marks arguments refused before any statement runs. Exit code 1 marks a statement
    // refused or a host failure while running.
    void refused_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("message");
        const QString select = QStringLiteral("SELECT 1 FROM SYSIBM.SYSDUMMY1");
        // The row name says this text would add an OUTQ if it were passed on. It must be refused
        // as a printer file name.
        QTest::newRow("printer file adding OUTQ")
            << QStringList{QStringLiteral("--host-print"), QStringLiteral("QGPL/P) OUTQ(Q"), QStringLiteral("-c"),
                           select}
            << 2 << QStringLiteral("P) OUTQ(Q is not a valid printer file name");
        QTest::newRow("outfile with a blank")
            << QStringList{QStringLiteral("--host-output"), QStringLiteral("QGPL/A B"), QStringLiteral("-c"), select}
            << 2 << QStringLiteral("A B is not a valid file name");
        QTest::newRow("member *ALL") << QStringList{QStringLiteral("--host-output"), QStringLiteral("QGPL/REFUSED"),
                                                    QStringLiteral("--member"), QStringLiteral("*ALL"),
                                                    QStringLiteral("-c"), select}
                                     << 2 << QStringLiteral("*ALL is not a valid member name");
        QTest::newRow("--add to a printer")
            << QStringList{QStringLiteral("--host-print"), QStringLiteral("QGPL/QSYSPRT"), QStringLiteral("--add"),
                           QStringLiteral("-c"), select}
            << 2 << QStringLiteral("--add does not go with --host-print");
        // Two statements joined by "; " in one -c text. An output file takes exactly one.
        QTest::newRow("two statements") << QStringList{QStringLiteral("--host-output"), QStringLiteral("QGPL/REFUSED"),
                                                       QStringLiteral("-c"), select + QStringLiteral("; ") + select}
                                        << 1 << QStringLiteral("give one statement");
        QTest::newRow("not a SELECT")
            << QStringList{QStringLiteral("--host-output"), QStringLiteral("QGPL/REFUSED"), QStringLiteral("-c"),
                           QStringLiteral("DELETE FROM QGPL.NYCUST")}
            << 1 << QStringLiteral("This function is avalaible only for \"SELECT\" statements");
        // The host's own failure is passed through: its message id reaches stderr and the exit
        // code is 1.
        QTest::newRow("host error") << QStringList{QStringLiteral("--host-output"), QStringLiteral("NOLIB/REFUSED"),
                                                   QStringLiteral("-c"), select}
                                    << 1 << QStringLiteral("CPF2110");
    }
    // Checked for every row: the expected exit code and message, an empty stdout, and QGPL/REFUSED
    // never created, even for the rows that name another target.
    void refused()
    {
        QFETCH(QStringList, args);
        QFETCH(int, exitCode);
        QFETCH(QString, message);
        const Run r = run(args);
        QCOMPARE(r.exitCode, exitCode);
        QVERIFY2(r.err.contains(message), qPrintable(r.err));
        QCOMPARE(r.out, QString());
        QVERIFY(!exists(QStringLiteral("QGPL"), QStringLiteral("REFUSED")));
    }

    // --about gives 19 non-empty lines. Each is a label, a tab and ": ", except two separator
    // lines; three values are then compared exactly.
    void aboutLines()
    {
        const Run r = run({QStringLiteral("--about")});
        QCOMPARE(r.exitCode, 0);
        // SkipEmptyParts drops the empty piece after the final newline and any blank lines, so
        // only text lines are counted.
        const QStringList lines = r.out.split(u'\n', Qt::SkipEmptyParts);
        QCOMPARE(lines.size(), 19);
        // Labels keep their inner and trailing spaces because they are matched as prefixes. An
        // empty label stands for a separator line of 35 underscores, at positions 4 and 13.
        const QStringList labels{
            "Description", "Exe Name",    "Version ",    "Comments",      "",           "Net User Name", "Machine Name",
            "AS/400 Used", "SQL Database", "OS/400 Version", "AS/400 User", "CA version", "CA Patch  ",    "",
            "Memory Load", "Memory Size", "Memory Free", "Disk   Size",   "Disk   Free"};
        for (qsizetype i = 0; i < lines.size(); ++i) {
            if (labels[i].isEmpty())
                QCOMPARE(lines[i], QString(35, u'_'));
            else
                QVERIFY2(lines[i].startsWith(labels[i] + QStringLiteral("\t: ")), qPrintable(lines[i]));
        }
        // The Exe Name value is the absolute path of the same binary the test started.
        QCOMPARE(lines[1], QStringLiteral("Exe Name\t: ") + QFileInfo(QStringLiteral(ORVESTA_SQL)).absoluteFilePath());
        QCOMPARE(lines[7], QStringLiteral("AS/400 Used\t: DEMO400"));
        QCOMPARE(lines[9], QStringLiteral("OS/400 Version\t: V7R4"));
    }
};

QTEST_MAIN(TestHostOutputCli)
#include "tst_hostoutputcli.moc"
