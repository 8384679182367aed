// Source member upload on the embedded host: new and existing members, both namings, what is
// refused before any change, a refused row, and the work member shared with source reads.
#include "host/commandrunner.h"
#include "host/sourceupload.h"
#include "support/recordingconnection.h"
#include "testsupport.h"

#include <QtTest>

using host::CommandRunner;
using host::SourceUpload;
using testsupport::RecordingConnection;

namespace {

// Gives SRCDAT 50314 in the records: two digits each of year, month and day read as one number, so
// the leading zero drops.
const QDate ExampleDate(2005, 3, 14);
// Three lines, so a good upload gives sequences 1.00 to 3.00 and three progress steps after the
// first.
const QStringList ExampleLines{QStringLiteral("first line"), QStringLiteral("second line"),
                               QStringLiteral("third line")};

// One job on the embedded host, its statements recorded, and a runner on it.
struct Fixture {
    // The emulator connection uses system naming when sqlNaming is false; the runner goes through
    // the recording wrapper, so executed lists only the runner's statements, not the fixture's own
    // reads on emu. Members are declared in the order these initializers need them.
    explicit Fixture(const QString &dataDir, bool sqlNaming = true)
        : emu(testsupport::connect(dataDir, !sqlNaming)), connection(*emu), runner(connection, sqlNaming)
    {
        // Collects each command the runner logs; in these tests that is the ADDPFM, not the SQL
        // statements.
        runner.SetLogHook([this](const QString &command) { logged << command; });
    }

    // Sequence, date and text of every record of the member, in order.
    QList<db::Row> records(const QString &library, const QString &file, const QString &member)
    {
        // Reads the member through an alias of its own, QTEMP.PEEK, so it never touches the work
        // alias QTEMP.MEMBER the upload uses; it runs on emu directly and so is not recorded.
        emu->executeDirect(QStringLiteral("CREATE ALIAS QTEMP.PEEK FOR %1.%2(%3)").arg(library, file, member));
        const QList<db::Row> rows =
            testsupport::rows(*emu, QStringLiteral("SELECT SRCSEQ, SRCDAT, SRCDTA FROM QTEMP.PEEK ORDER BY SRCSEQ"));
        emu->executeDirect(QStringLiteral("DROP ALIAS QTEMP.PEEK"));
        return rows;
    }

    QStringList texts(const QString &library, const QString &file, const QString &member)
    {
        QStringList all;
        for (const db::Row &row : records(library, file, member))
            all << row.value(2).toString();
        return all;
    }

    // Lists the file's members into QTEMP/MBRS and returns the MLSEU column of the named member,
    // trimmed of blanks.
    QString sourceType(const QString &library, const QString &file, const QString &member)
    {
        emu->executeDirect(testsupport::qcmdexc(
            QStringLiteral("DSPFD FILE(%1/%2) TYPE(*MBRLIST) OUTPUT(*OUTFILE) OUTFILE(QTEMP/MBRS)").arg(library, file)));
        return testsupport::value(*emu, QStringLiteral("SELECT MLSEU FROM QTEMP.MBRS WHERE MLNAME = ?"), {member})
            .toString()
            .trimmed();
    }

    // True when selecting from QTEMP.MEMBER gives no error id, that is, while the upload's work
    // alias is still there.
    bool workMemberExists()
    {
        return testsupport::errorId(*emu, QStringLiteral("SELECT * FROM QTEMP.MEMBER")).isEmpty();
    }

    // QTEMP belongs to this job alone, so each fixture starts without these files.
    void createSourceFile(const QString &file = QStringLiteral("QSOURCE"))
    {
        emu->executeDirect(testsupport::qcmdexc(QStringLiteral("CRTSRCPF FILE(QTEMP/%1)").arg(file)));
    }

    std::unique_ptr<db::Connection> emu;
    RecordingConnection connection;
    CommandRunner runner;
    QStringList logged;
};

// Runs the upload with source type SQL and returns the HostFailure text, or an empty string when
// the upload succeeds; the message id is stored only when a pointer is given.
QString failureOf(SourceUpload &upload, const QString &library, const QString &file, const QString &member,
                  const QStringList &lines, QString *messageId = nullptr)
{
    try {
        upload.run(library, file, member, QStringLiteral("SQL"), lines);
    } catch (const db::HostFailure &e) {
        if (messageId)
            *messageId = e.messageId();
        return e.text();
    }
    return {};
}

} // namespace

class TestSourceUpload : public QObject {
    Q_OBJECT

private slots:
    void newMember_data();
    void newMember();
    void existingMemberKeepsItsSourceType();
    void emptyListEmptiesTheMember();
    void missingFile();
    void longLineLeavesTheMember();
    void dataFileIsNotEmptied();
    void badNames_data();
    void badNames();
    void refusedRowIsNamedAndTheMemberRestored();
    void finalDropErrorOnlyAfterAGoodUpload_data();
    void finalDropErrorOnlyAfterAGoodUpload();
    void uploadRefusesASourceReadMeanwhile();
    void sourceReadRefusesAnUploadMeanwhile();
    void sourceDateNumber_data();
    void sourceDateNumber();

private:
    // Its path is handed to every Fixture as the emulator's data directory.
    testsupport::DataDir m_dir;
};

void TestSourceUpload::newMember_data()
{
    QTest::addColumn<bool>("sqlNaming");
    QTest::newRow("sql naming") << true;
    QTest::newRow("system naming") << false;
}

// Runs under both namings and checks records, source type, progress, the log and the statement
// sequence for a member that does not yet exist.
void TestSourceUpload::newMember()
{
    QFETCH(bool, sqlNaming);
    Fixture f(m_dir.path(), sqlNaming);
    f.createSourceFile();
    SourceUpload upload(f.runner);
    upload.setSourceDate(ExampleDate);
    QList<std::pair<qsizetype, qsizetype>> progress;
    upload.setProgress([&](qsizetype done, qsizetype total) { progress.append({done, total}); });

    // Names are given in lower case; the records, the ADDPFM command and the statements all use
    // upper case.
    upload.run(QStringLiteral("qtemp"), QStringLiteral("qsource"), QStringLiteral("excsql"), QStringLiteral("sql"),
               ExampleLines);

    const QList<db::Row> rows = f.records(QStringLiteral("QTEMP"), QStringLiteral("QSOURCE"), QStringLiteral("EXCSQL"));
    QCOMPARE(rows.size(), 3);
    for (int i = 0; i < 3; ++i) {
        // Sequence numbers count from 1 with two decimals: row 0 is 1.00, row 2 is 3.00.
        QCOMPARE(rows[i].value(0).toString(), QStringLiteral("%1.00").arg(i + 1));
        QCOMPARE(rows[i].value(1).toString(), QStringLiteral("50314"));
        QCOMPARE(rows[i].value(2).toString(), ExampleLines[i]);
    }
    QCOMPARE(f.sourceType(QStringLiteral("QTEMP"), QStringLiteral("QSOURCE"), QStringLiteral("EXCSQL")),
             QStringLiteral("SQL"));
    // Progress is reported once before the first line, as 0 of 3, and once after each line.
    const QList<std::pair<qsizetype, qsizetype>> expectedProgress{{0, 3}, {1, 3}, {2, 3}, {3, 3}};
    QCOMPARE(progress, expectedProgress);

    QCOMPARE(f.logged, QStringList{QStringLiteral("ADDPFM FILE(QTEMP/QSOURCE) MBR(EXCSQL) SRCTYPE(SQL)")});
    // SQL naming qualifies with a period, system naming with a slash.
    const QString sep = sqlNaming ? QStringLiteral(".") : QStringLiteral("/");
    // The first statement drops any leftover work alias before one is created for this member.
    QCOMPARE(f.connection.executed.first(), QStringLiteral("DROP ALIAS QTEMP%1MEMBER").arg(sep));
    QVERIFY(f.connection.executed.contains(
        QStringLiteral("CREATE ALIAS QTEMP%1MEMBER FOR QTEMP%1QSOURCE(EXCSQL)").arg(sep)));
    QVERIFY(f.connection.executed.contains(QStringLiteral("INSERT INTO QTEMP%1MEMBER VALUES (?, ?, ?)").arg(sep)));
    QCOMPARE(f.connection.executed.last(), QStringLiteral("DROP ALIAS QTEMP%1MEMBER").arg(sep));
    // After success the work alias is gone and the runner's busy flag is cleared.
    QVERIFY(!f.workMemberExists());
    QVERIFY(!f.runner.memberAliasBusy());
}

// The member already has more than three lines and type PF; passing SQL must not change its type,
// and no old line may stay.
void TestSourceUpload::existingMemberKeepsItsSourceType()
{
    Fixture f(m_dir.path());
    const QString lib = QStringLiteral("ORVDEMO"), file = QStringLiteral("QDDSSRC"), mbr = QStringLiteral("ITEMMAST");
    QVERIFY(f.texts(lib, file, mbr).size() > 3);
    QCOMPARE(f.sourceType(lib, file, mbr), QStringLiteral("PF"));
    SourceUpload upload(f.runner);
    upload.setSourceDate(ExampleDate);

    upload.run(lib, file, mbr, QStringLiteral("SQL"), ExampleLines);

    QCOMPARE(f.texts(lib, file, mbr), ExampleLines);
    QCOMPARE(f.sourceType(lib, file, mbr), QStringLiteral("PF"));
    QVERIFY(!f.workMemberExists());
}

void TestSourceUpload::emptyListEmptiesTheMember()
{
    Fixture f(m_dir.path());
    f.createSourceFile(QStringLiteral("EMPTYSRC"));
    SourceUpload upload(f.runner);
    // An empty source type; the member is created by this first run.
    upload.run(QStringLiteral("QTEMP"), QStringLiteral("EMPTYSRC"), QStringLiteral("M1"), QString(), ExampleLines);
    QCOMPARE(f.texts(QStringLiteral("QTEMP"), QStringLiteral("EMPTYSRC"), QStringLiteral("M1")).size(), 3);
    // An empty source type goes out as *NONE.
    QCOMPARE(f.logged.last(), QStringLiteral("ADDPFM FILE(QTEMP/EMPTYSRC) MBR(M1) SRCTYPE(*NONE)"));

    QList<std::pair<qsizetype, qsizetype>> progress;
    upload.setProgress([&](qsizetype done, qsizetype total) { progress.append({done, total}); });
    // A second run with no lines on the member that now exists.
    upload.run(QStringLiteral("QTEMP"), QStringLiteral("EMPTYSRC"), QStringLiteral("M1"), QString(), {});

    QVERIFY(f.texts(QStringLiteral("QTEMP"), QStringLiteral("EMPTYSRC"), QStringLiteral("M1")).isEmpty());
    // With no lines the only progress call is 0 of 0.
    QCOMPARE(progress, (QList<std::pair<qsizetype, qsizetype>>{{0, 0}}));
}

void TestSourceUpload::missingFile()
{
    Fixture f(m_dir.path());
    SourceUpload upload(f.runner);
    QString id;
    // ADDPFM fails with CPF7306, and its text also carries CPF9812.
    const QString text = failureOf(upload, QStringLiteral("QTEMP"), QStringLiteral("NOSUCHSRC"),
                                   QStringLiteral("M1"), ExampleLines, &id);
    QCOMPARE(id, QStringLiteral("CPF7306"));
    QVERIFY2(text.contains(QLatin1String("CPF9812")), qPrintable(text));
    // Nothing past the failing ADDPFM but the final drop.
    QCOMPARE(f.connection.executed.last(), QStringLiteral("DROP ALIAS QTEMP.MEMBER"));
    // No alias was ever created, yet the last statement is still the final drop and the busy flag
    // is cleared.
    QVERIFY(!f.connection.executed.join(u'\n').contains(QLatin1String("CREATE ALIAS")));
    QVERIFY(!f.runner.memberAliasBusy());
}

// Lengths are checked against the file's record text width before anything changes, so a too long
// line leaves the old member as it was.
void TestSourceUpload::longLineLeavesTheMember()
{
    Fixture f(m_dir.path());
    const QString lib = QStringLiteral("ORVDEMO"), file = QStringLiteral("QDDSSRC"), mbr = QStringLiteral("ORDHDR");
    const QStringList before = f.texts(lib, file, mbr);
    QVERIFY(!before.isEmpty());
    // QDDSSRC has 80 characters of text; trailing blanks do not count.
    const QStringList lines{QStringLiteral("ok"), QString(80, u'x') + QStringLiteral("   "), QString(81, u'y')};
    SourceUpload upload(f.runner);

    const QString text = failureOf(upload, lib, file, mbr, lines);

    QVERIFY2(text.startsWith(QLatin1String("Line 3 has 81 characters")), qPrintable(text));
    QVERIFY2(text.contains(QLatin1String("holds 80")), qPrintable(text));
    QCOMPARE(f.texts(lib, file, mbr), before);
    QVERIFY(!f.workMemberExists());
}

void TestSourceUpload::dataFileIsNotEmptied()
{
    // A data file's member has no source layout: its records stay.
    Fixture f(m_dir.path());
    // Counted straight on emu before and after; equal counts show the refusal came before any
    // delete.
    const QVariant before = testsupport::value(*f.emu, QStringLiteral("SELECT COUNT(*) FROM ORVDEMO.CUSTMAST"));
    QVERIFY(before.toLongLong() > 0);
    SourceUpload upload(f.runner);

    const QString text = failureOf(upload, QStringLiteral("ORVDEMO"), QStringLiteral("CUSTMAST"),
                                   QStringLiteral("CUSTMAST"), ExampleLines);

    QVERIFY2(text.contains(QLatin1String("ORVDEMO/CUSTMAST is not a source file")), qPrintable(text));
    QCOMPARE(testsupport::value(*f.emu, QStringLiteral("SELECT COUNT(*) FROM ORVDEMO.CUSTMAST")), before);
}

// Each row has one bad name; named is the part of the message expected to point at it. An eleven
// letter library, a quote, slash, period, parenthesis, leading digit, blank or leading asterisk is
// each refused, and an empty file gets its own message.
void TestSourceUpload::badNames_data()
{
    QTest::addColumn<QString>("library");
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("member");
    QTest::addColumn<QString>("sourceType");
    QTest::addColumn<QString>("named");
    QTest::newRow("library with a quote") << "QTEMP'X" << "QSOURCE" << "M1" << "SQL" << "library \"QTEMP'X\"";
    QTest::newRow("library too long") << "ABCDEFGHIJK" << "QSOURCE" << "M1" << "SQL" << "library \"ABCDEFGHIJK\"";
    QTest::newRow("file with a slash") << "QTEMP" << "A/B" << "M1" << "SQL" << "file \"A/B\"";
    QTest::newRow("file with a period") << "QTEMP" << "A.B" << "M1" << "SQL" << "file \"A.B\"";
    QTest::newRow("empty file") << "QTEMP" << "" << "M1" << "SQL" << "Give the file";
    QTest::newRow("member with a parenthesis") << "QTEMP" << "QSOURCE" << "M1) X(" << "SQL" << "member \"M1) X(\"";
    QTest::newRow("member starting with a digit") << "QTEMP" << "QSOURCE" << "1M" << "SQL" << "member \"1M\"";
    QTest::newRow("source type with a blank") << "QTEMP" << "QSOURCE" << "M1" << "S QL" << "source type \"S QL\"";
    QTest::newRow("special source type") << "QTEMP" << "QSOURCE" << "M1" << "*ALL" << "source type \"*ALL\"";
}

void TestSourceUpload::badNames()
{
    QFETCH(QString, library);
    QFETCH(QString, file);
    QFETCH(QString, member);
    QFETCH(QString, sourceType);
    QFETCH(QString, named);
    Fixture f(m_dir.path());
    SourceUpload upload(f.runner);
    try {
        upload.run(library, file, member, sourceType, ExampleLines);
        QFAIL("a bad name was taken");
    } catch (const host::UploadError &e) {
        QVERIFY2(e.text().contains(named), qPrintable(e.text()));
    }
    // The names are checked before any statement or command: nothing is executed and nothing
    // logged.
    QVERIFY(f.connection.executed.isEmpty());
    QVERIFY(f.logged.isEmpty());
}

void TestSourceUpload::refusedRowIsNamedAndTheMemberRestored()
{
    Fixture f(m_dir.path());
    const QString lib = QStringLiteral("ORVDEMO"), file = QStringLiteral("QSQLSRC"), mbr = QStringLiteral("ARAGING");
    const QList<db::Row> before = f.records(lib, file, mbr);
    QVERIFY(before.size() > 2);
    f.connection.beforeExecute = [](const QString &statement, const db::Params &params) {
        if (statement.startsWith(QLatin1String("INSERT")) && params.positional().value(2).toString() == u"second line")
            throw db::DatabaseError(QStringLiteral("SQL0302 - Conversion error on host variable or parameter 3."),
                                    QStringLiteral("SQL0302"), QStringLiteral("22001"), -302);
    };
    SourceUpload upload(f.runner);
    upload.setSourceDate(ExampleDate);
    QString id;

    const QString text = failureOf(upload, lib, file, mbr, ExampleLines, &id);

    QVERIFY2(text.startsWith(QLatin1String("Line 2 was refused by the host: SQL0302")), qPrintable(text));
    QVERIFY2(text.contains(QLatin1String("the member keeps its lines")), qPrintable(text));
    QCOMPARE(id, QStringLiteral("SQL0302"));
    // Records compare equal with sequence and date included, so the old member is back exactly.
    QCOMPARE(f.records(lib, file, mbr), before);
    QVERIFY(!f.workMemberExists());
}

void TestSourceUpload::finalDropErrorOnlyAfterAGoodUpload_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("reported");
    // In both rows the second DROP ALIAS fails. After a good upload its error is reported; after a
    // failed one the earlier failure's id is kept.
    QTest::newRow("good upload: the drop's error") << "DROPSRC" << "SQL0913";
    QTest::newRow("failed upload: its own error") << "NOSUCHSRC" << "CPF7306";
}

void TestSourceUpload::finalDropErrorOnlyAfterAGoodUpload()
{
    QFETCH(QString, file);
    QFETCH(QString, reported);
    Fixture f(m_dir.path());
    f.createSourceFile(QStringLiteral("DROPSRC"));
    // Both rows reach exactly two drops: the leading one and the final one, even when ADDPFM
    // fails.
    int drops = 0;
    f.connection.beforeExecute = [&drops](const QString &statement, const db::Params &) {
        // The first drop clears a leftover; the second is the final one.
        if (statement.startsWith(QLatin1String("DROP ALIAS")) && ++drops == 2)
            throw db::DatabaseError(QStringLiteral("SQL0913 - Row or object MEMBER in QTEMP type *FILE in use."),
                                    QStringLiteral("SQL0913"), QStringLiteral("57033"), -913);
    };
    SourceUpload upload(f.runner);
    QString id;
    // Only the id matters here; the text is ignored.
    failureOf(upload, QStringLiteral("QTEMP"), file, QStringLiteral("M1"), ExampleLines, &id);
    QCOMPARE(drops, 2);
    QCOMPARE(id, reported);
    // The busy flag is cleared even when the final drop throws.
    QVERIFY(!f.runner.memberAliasBusy());
}

// The process-messages callback runs while the upload holds the work alias; each time a source
// read is tried and must be refused with WorkMemberBusy, leaving read as it was.
void TestSourceUpload::uploadRefusesASourceReadMeanwhile()
{
    Fixture f(m_dir.path());
    f.createSourceFile(QStringLiteral("GUARDSRC"));
    QStringList refusals;
    QStringList read{QStringLiteral("untouched")};
    f.runner.SetProcessMessages([&] {
        QVERIFY(f.runner.memberAliasBusy());
        try {
            f.runner.ReadSourceMember(QStringLiteral("ORVDEMO"), QStringLiteral("QDDSSRC"), read,
                                      QStringLiteral("CUSTMAST"));
        } catch (const host::WorkMemberBusy &e) {
            refusals << e.text();
        }
    });
    SourceUpload upload(f.runner);
    upload.run(QStringLiteral("QTEMP"), QStringLiteral("GUARDSRC"), QStringLiteral("M1"), QStringLiteral("SQL"),
               ExampleLines);

    // Three refusals for three lines: the callback ran that often, each time while the work alias
    // was held.
    QCOMPARE(refusals.size(), ExampleLines.size());
    QCOMPARE(refusals.first(), QStringLiteral("The work member QTEMP/MEMBER is in use by another upload or source "
                                              "read; try again when it ends."));
    QCOMPARE(read, QStringList{QStringLiteral("untouched")});
    // The upload itself still finishes with all three lines.
    QCOMPARE(f.texts(QStringLiteral("QTEMP"), QStringLiteral("GUARDSRC"), QStringLiteral("M1")), ExampleLines);
    QVERIFY(!f.runner.memberAliasBusy());
    // Free again once the upload ended.
    f.runner.SetProcessMessages({});
    // ReadSourceMember replaces read with the member's lines.
    f.runner.ReadSourceMember(QStringLiteral("QTEMP"), QStringLiteral("GUARDSRC"), read, QStringLiteral("M1"));
    QCOMPARE(read, ExampleLines);
}

// The reverse case: the callback runs during a source read and tries an upload each time; each try
// must throw WorkMemberBusy while the read still completes.
void TestSourceUpload::sourceReadRefusesAnUploadMeanwhile()
{
    Fixture f(m_dir.path());
    f.createSourceFile(QStringLiteral("GUARD2SRC"));
    int refused = 0;
    SourceUpload upload(f.runner);
    f.runner.SetProcessMessages([&] {
        try {
            upload.run(QStringLiteral("QTEMP"), QStringLiteral("GUARD2SRC"), QStringLiteral("M1"), QString(),
                       ExampleLines);
        } catch (const host::WorkMemberBusy &) {
            ++refused;
        }
    });
    QStringList read;
    f.runner.ReadSourceMember(QStringLiteral("ORVDEMO"), QStringLiteral("QDDSSRC"), read, QStringLiteral("CUSTMAST"));

    QVERIFY(!read.isEmpty());
    QVERIFY(refused > 0);
    // The upload never started: no member was added.
    QVERIFY(f.logged.filter(QStringLiteral("ADDPFM")).isEmpty());
    QVERIFY(!f.runner.memberAliasBusy());
}

// Two digits each of year, month and day read as one number with no century digit, so 00 01 01
// becomes 101 and 99 12 31 becomes 991231.
void TestSourceUpload::sourceDateNumber_data()
{
    QTest::addColumn<QDate>("date");
    QTest::addColumn<int>("number");
    QTest::newRow("14 March 2005") << QDate(2005, 3, 14) << 50314;
    QTest::newRow("new year 2000") << QDate(2000, 1, 1) << 101;
    QTest::newRow("end of 1999") << QDate(1999, 12, 31) << 991231;
    QTest::newRow("2026") << QDate(2026, 11, 5) << 261105;
}

void TestSourceUpload::sourceDateNumber()
{
    QFETCH(QDate, date);
    QFETCH(int, number);
    QCOMPARE(SourceUpload::sourceDateNumber(date), number);
}

// Runs with a core application only, no GUI.
QTEST_GUILESS_MAIN(TestSourceUpload)
#include "tst_sourceupload.moc"
