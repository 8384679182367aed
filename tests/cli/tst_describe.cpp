// orvesta-sql --describe run as a real process: the rows of each definition tab, its errors.
#include "clirun.h"
#include "testsupport.h"

#include <QtTest>

namespace {

using Run = testsupport::CliRun;

// The CSV tables of one run, each as its lines (header first); a blank-free layout here.
QList<QStringList> tables(const QString &out)
{
    // Holds one list per table, each starting with its header line when one was found.
    QList<QStringList> result;
    // Blank lines between tables are dropped, so only header lines mark where a new table begins.
    for (const QString &line : out.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts)) {
        // A quoted field would break the plain comma split in columnOf. Returning no tables makes
        // the caller's size check fail instead.
        if (line.startsWith(u'"'))
            return {};
        // A table starts with its header: the first field name of one of the tabs.
        const bool header = line.contains(u',') ? QStringList{QStringLiteral("DBKLIB"), QStringLiteral("WHFLDI"),
                                                              QStringLiteral("cnt"), QStringLiteral("Number"),
                                                              QStringLiteral("SOFLD"), QStringLiteral("MBBOF"),
                                                              QStringLiteral("DDSYSN")}
                                                      .contains(line.section(u',', 0, 0))
                                                : false;
        // A new table starts at each header. The first line also opens one, so lines before any
        // header are still kept and counted.
        if (header || result.isEmpty())
            result << QStringList();
        result.last() << line;
    }
    // For example, two tables whose headers start with MLFTYP's neighbour cnt and with DDSYSN give
    // two entries, each with its header as element 0.
    return result;
}

// Returns the named column of every row after the header. An unknown name gives -1, so the loop
// never runs and the result is empty. A row too short for the index gives an empty string. For
// example, with header Number,File,Library,Type and name File, at is 1 and each row yields its
// second field.
QStringList columnOf(const QStringList &table, const QString &name)
{
    const int at = int(table.value(0).split(u',').indexOf(name));
    QStringList values;
    for (qsizetype i = 1; i < table.size() && at >= 0; ++i)
        values << table[i].split(u',').value(at);
    return values;
}

} // namespace

class TestDescribe : public QObject {
    Q_OBJECT

private:
    testsupport::DataDir m_dir;

    // ORVESTA_SQL is the program path supplied at build time. runCli removes ORVESTA_HOME, so only
    // --data-dir selects the directory.
    Run run(const QStringList &args) { return testsupport::runCli(QStringLiteral(ORVESTA_SQL), m_dir.path(), args); }

private slots:
    // Each row gives the arguments, the exact header line, the column to pick and its expected
    // values in row order.
    void tabs_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("header");
        QTest::addColumn<QString>("column");
        QTest::addColumn<QStringList>("values");
        QTest::newRow("keys") << QStringList{"--describe", "keys", "ORVDEMO/ORDDTL"}
                              << "DBKLIB,DBKFIL,DBKFMT,DBKFLD,DBKPOS,DBKORD,DBKATR,DBKFMP,DBKLB2" << "DBKFLD"
                              << QStringList{"ODORD", "ODLINE"};
        // A file without keys still prints the header, so the column is empty rather than missing.
        QTest::newRow("keys of a file without") << QStringList{"--describe", "keys", "ORVDEMO/WAREHOUSE"}
                                                << "DBKLIB,DBKFIL,DBKFMT,DBKFLD,DBKPOS,DBKORD,DBKATR,DBKFMP,DBKLB2"
                                                << "DBKFLD" << QStringList{};
        // The file is named under system naming, with a period and in lower case.
        QTest::newRow("members") << QStringList{"--describe", "members", "--naming", "sys", "orvdemo.saleshist"}
                                 << "cnt,MLFTYP,MLNOMB,MLNAME,MLNRCD,MLNDTR,MLSIZE,MLCCEN,MLCDAT,MLCHGC,MLCHGD,"
                                    "MLCHGT,MLMTXT,MLSEU2,MLUCEN,MLUDAT,MLUCNT,MLTCEN,MLTDAT,MLSIZ2,MLSTFR"
                                 << "MLNAME" << QStringList{"Y2024", "Y2025"};
        QTest::newRow("dependents") << QStringList{"--describe", "dependents", "ORVDEMO/ORDHDR"}
                                    << "Number,File,Library,Type" << "File"
                                    << QStringList{"OPENORDERS", "ORDOPEN"};
        QTest::newRow("select/omit") << QStringList{"--describe", "selectomit", "ORVDEMO/ORDOPEN"}
                                     << "SOFLD,SORULE,SOCOMP,SONVAL,SOVALL,SOVALU,SODYNS,SONRUL" << "SORULE"
                                     << QStringList{"O", "O", "S"};
        // The tab ignores a failed command: no rows, exit 0.
        QTest::newRow("select/omit of a physical file")
            << QStringList{"--describe", "selectomit", "ORVDEMO/CUSTMAST"}
            << "SOFLD,SORULE,SOCOMP,SONVAL,SOVALL,SOVALU,SODYNS,SONRUL" << "SOFLD" << QStringList{};
        // Both based-on rows expect exit 0; a missing file gives only the header, with no rows.
        QTest::newRow("based-on") << QStringList{"--describe", "basedon", "ORVDEMO/CUSTNAME"} << "MBBOF,MBBOL,MBBOM"
                                  << "MBBOF" << QStringList{"CUSTMAST"};
        QTest::newRow("based-on of a missing file") << QStringList{"--describe", "basedon", "ORVDEMO/NOSUCH"}
                                                    << "MBBOF,MBBOL,MBBOM" << "MBBOF" << QStringList{};
        QTest::newRow("ddm") << QStringList{"--describe", "ddm", "ORVDEMO/REMCUST"}
                             << "DDSYSN,DDFLS,DDDEVN,DDMODE,DDACCM,DDRMTF,DDRMTL,DDLCL,DDNET,DDRLN" << "DDRMTF"
                             << QStringList{"ORVDEMO/CUSTMAST"};
    }

    // --format csv is appended, so the mode options come before it and the CRLF row endings that
    // tables() splits on apply.
    void tabs()
    {
        QFETCH(QStringList, args);
        QFETCH(QString, header);
        QFETCH(QString, column);
        QFETCH(QStringList, values);
        const Run r = run(args + QStringList{"--format", "csv"});
        QCOMPARE(r.exitCode, 0);
        QCOMPARE(r.err, QString());
        const QList<QStringList> t = tables(r.out);
        // Exactly one table must come out, so a stray line before the header would fail here.
        QCOMPARE(t.size(), 1);
        QCOMPARE(t.first().first(), header);
        QCOMPARE(columnOf(t.first(), column), values);
    }

    // Members, DDM attributes and members again: one job, one outfile of two layouts.
    void repeatsInOneJob()
    {
        // The four --describe options pair in order with the four files: members with SALESHIST,
        // ddm with REMCUST, members with QDDSSRC, and keys with ORDDTL. The tables must come back
        // in that order.
        const Run r = run({"--format", "csv", "--describe", "members", "--describe", "ddm", "--describe", "members",
                           "--describe", "keys", "ORVDEMO/SALESHIST", "ORVDEMO/REMCUST", "ORVDEMO/QDDSSRC",
                           "ORVDEMO/ORDDTL"});
        QCOMPARE(r.exitCode, 0);
        const QList<QStringList> t = tables(r.out);
        QCOMPARE(t.size(), 4);
        QCOMPARE(columnOf(t[0], QStringLiteral("MLNAME")), (QStringList{"Y2024", "Y2025"}));
        QCOMPARE(columnOf(t[1], QStringLiteral("DDRMTF")), QStringList{"ORVDEMO/CUSTMAST"});
        // contains rather than equality, because QDDSSRC may hold members besides CUSTMAST.
        QVERIFY(columnOf(t[2], QStringLiteral("MLNAME")).contains(QStringLiteral("CUSTMAST")));
        QCOMPARE(columnOf(t[3], QStringLiteral("DBKPOS")), (QStringList{"1", "2"}));
    }

    // Exit 1 rows list whole stderr lines from the host. Exit 2 rows list only a fragment of the
    // usage message.
    void errors_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QStringList>("lines"); // lines of standard error
        // In C++ source the escaped backslashes stand for single ones, so the line holds a path
        // made of two leading backslashes and backslash separators.
        QTest::newRow("members of a missing file")
            << QStringList{"--describe", "members", "ORVDEMO/NOSUCH"} << 1
            << QStringList{"Cannot retrieve Member Data for \\\\DEMO400\\ORVDEMO\\NOSUCH",
                           "CPF3012 - File NOSUCH in library ORVDEMO not found.", "Message id: CPF3012"};
        QTest::newRow("ddm of a physical file")
            << QStringList{"--describe", "ddm", "ORVDEMO/CUSTMAST"} << 1
            << QStringList{"Cannot retrieve Member Data for \\\\DEMO400\\ORVDEMO\\CUSTMAST", "Message id: CPF3020"};
        QTest::newRow("fields of a missing file")
            << QStringList{"--describe", "fields", "ORVDEMO/NOSUCH"} << 1 << QStringList{"Message id: CPF3012"};
        QTest::newRow("unknown tab") << QStringList{"--describe", "data", "ORVDEMO/CUSTMAST"} << 2
                                     << QStringList{"--describe takes"};
        QTest::newRow("invalid name") << QStringList{"--describe", "keys", "ORVDEMO/CUST')"} << 2
                                      << QStringList{"not a valid LIB/FILE"};
        // Two --describe options with three files is a count mismatch.
        QTest::newRow("files do not match") << QStringList{"--describe", "keys", "--describe", "ddm", "A/B", "C/D",
                                                           "E/F"}
                                            << 2 << QStringList{"one for each --describe"};
        QTest::newRow("no file") << QStringList{"--describe", "keys"} << 2 << QStringList{"--describe needs"};
        QTest::newRow("option of another mode") << QStringList{"--describe", "keys", "--labels", "ORVDEMO/CUSTMAST"}
                                                << 2 << QStringList{"--labels does not go with --describe"};
    }

    // A host error line must equal a whole line of stderr. A usage error passes if its fragment
    // appears anywhere in stderr.
    void errors()
    {
        QFETCH(QStringList, args);
        QFETCH(int, exitCode);
        QFETCH(QStringList, lines);
        const Run r = run(args);
        QCOMPARE(r.exitCode, exitCode);
        // Splitting on newline alone gives lines without their terminator, which is how the
        // expected lines are written.
        const QStringList got = r.err.split(u'\n');
        for (const QString &line : lines)
            QVERIFY2(got.contains(line) || (exitCode == 2 && r.err.contains(line)), qPrintable(r.err));
        // Only usage errors are required to print nothing, since they stop before any output.
        if (exitCode == 2)
            QVERIFY(r.out.isEmpty());
    }
};

// QTEST_GUILESS_MAIN runs the tests without a GUI application.
QTEST_GUILESS_MAIN(TestDescribe)
#include "tst_describe.moc"
