// The command runner: naming, the CALL of QCMDEXC, templates, message ids, and host
// commands and source members on the embedded host.
#include "host/commandrunner.h"
#include "support/recordingconnection.h"
#include "testsupport.h"

#include <QtTest>
#include <stdexcept>

using host::CommandRunner;
using host::CommandTemplate;
using testsupport::RecordingConnection;

namespace {

// Strips trailing blanks only, one at a time, and keeps leading ones. An all-blank or empty string
// comes back empty. readSourceMember builds its expected lines with it from the raw fixed-length
// SRCDTA values.
QString rtrimmed(QString s)
{
    while (s.endsWith(QLatin1Char(' ')))
        s.chop(1);
    return s;
}

} // namespace

// QtTest runs these slots in the order they are declared, and runs each `_data` slot first to fill
// the table of the test with the same name. The `_data` slots for the naming and template tests
// call pure functions only. The later tests run commands against the embedded host.
class TestCommandRunner : public QObject {
    Q_OBJECT

private slots:
    void hostCommandCall_data();
    void hostCommandCall();
    void applyNaming_data();
    void applyNaming();
    void rewriteTempLibrary_data();
    void rewriteTempLibrary();
    void messageIdOf_data();
    void messageIdOf();
    void templateTableIsAddressableByItsIds();
    void filledTemplates_data();
    void filledTemplates();
    void formatRejectsMismatchedArguments();

    void workSourceFileTwice_data();
    void workSourceFileTwice();
    void logHookSeesCommandBeforeTheCall();
    void runStatementIsUnchanged();
    void readSourceMember_data();
    void readSourceMember();
    void readMissingMemberStillDrops();
    void outfileOfAnotherFormatIsReplaced_data();
    void outfileOfAnotherFormatIsReplaced();
    void outfileCommandOtherErrors_data();
    void outfileCommandOtherErrors();

private:
    // Shared data directory for the tests that open a connection. The two outfile tests make a
    // DataDir of their own instead.
    testsupport::DataDir m_dir;
};

// The length argument is the command's length before its quotes are doubled, written with ten
// integer digits and five decimals. For example, "CLRLIB QTEMP" has 12 characters and gives
// 0000000012.00000.
void TestCommandRunner::hostCommandCall_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<bool>("sqlNaming");
    QTest::addColumn<QString>("call");

    QTest::newRow("sql naming, 12 characters")
        << "CLRLIB QTEMP" << true << "CALL QSYS.QCMDEXC('CLRLIB QTEMP',0000000012.00000)";
    // Only the qualifier of QCMDEXC follows the naming: "." in SQL naming, "/" in system naming.
    QTest::newRow("system naming") << "CLRLIB QTEMP" << false << "CALL QSYS/QCMDEXC('CLRLIB QTEMP',0000000012.00000)";
    // 43 characters before quoting; the command's own "/" is left alone in SQL naming.
    QTest::newRow("quotes doubled, length unquoted")
        << "CHGOBJD OBJ(LIB/F) OBJTYPE(*FILE) TEXT('a')" << true
        << "CALL QSYS.QCMDEXC('CHGOBJD OBJ(LIB/F) OBJTYPE(*FILE) TEXT(''a'')',0000000043.00000)";
    // The command text itself is not run through the naming, so "1.5" keeps its dot even in system
    // naming.
    QTest::newRow("command's dots kept in system naming")
        << "X 1.5" << false << "CALL QSYS/QCMDEXC('X 1.5',0000000005.00000)";
    // An empty command still produces a CALL, with length zero.
    QTest::newRow("empty") << "" << true << "CALL QSYS.QCMDEXC('',0000000000.00000)";
}

void TestCommandRunner::hostCommandCall()
{
    QFETCH(QString, command);
    QFETCH(bool, sqlNaming);
    QFETCH(QString, call);
    QCOMPARE(host::HostCommandCall(command, sqlNaming), call);
}

// ApplyNaming swaps every separator, with no regard for context. A decimal point ("1.5" gives
// "1/5") and slashes inside a quoted literal change too.
void TestCommandRunner::applyNaming_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("sqlNaming");
    QTest::addColumn<QString>("result");

    QTest::newRow("system: qualified name") << "select * from qtemp.dspdbr" << false << "select * from qtemp/dspdbr";
    QTest::newRow("system: decimal point") << "1.5" << false << "1/5";
    QTest::newRow("sql: qualified name") << "select * from QTEMP/DSPFFD" << true << "select * from QTEMP.DSPFFD";
    QTest::newRow("sql: inside a literal") << "where x = 'a/b/c'" << true << "where x = 'a.b.c'";
    // Text that already uses the target separator is returned as it is.
    QTest::newRow("sql: dots stay") << "QTEMP.A" << true << "QTEMP.A";
    QTest::newRow("system: slashes stay") << "QTEMP/A" << false << "QTEMP/A";
}

void TestCommandRunner::applyNaming()
{
    QFETCH(QString, text);
    QFETCH(bool, sqlNaming);
    QFETCH(QString, result);
    // The free function and the runner's member must agree for both naming modes.
    QCOMPARE(host::ApplyNaming(text, sqlNaming), result);
    // The connection is never opened. ApplyNaming on the runner works from its naming flag without
    // reaching the host.
    emu::EmuConnection unopened(m_dir.path());
    QCOMPARE(CommandRunner(unopened, sqlNaming).ApplyNaming(text), result);
    // NamingSeparator gives "." for SQL naming and "/" for system naming.
    QCOMPARE(host::NamingSeparator(sqlNaming), sqlNaming ? QStringLiteral(".") : QStringLiteral("/"));
}

// RewriteTempLibrary upper-cases the temporary library's name whatever its case, then applies the
// naming to the whole text.
void TestCommandRunner::rewriteTempLibrary_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("sqlNaming");
    QTest::addColumn<QString>("result");

    // "Qtemp.mbr" gives "QTEMP.mbr" in SQL naming and "QTEMP/mbr" in system naming. The other
    // names keep their case.
    QTest::newRow("sql") << "select MBBOF, MBBOL, MBBOM from Qtemp.mbr" << true
                         << "select MBBOF, MBBOL, MBBOM from QTEMP.mbr";
    QTest::newRow("system") << "select MBBOF, MBBOL, MBBOM from Qtemp.mbr" << false
                            << "select MBBOF, MBBOL, MBBOM from QTEMP/mbr";
    // Only the first occurrence is upper-cased. The second "qtemp" stays lower case.
    QTest::newRow("only the first") << "select * from qtemp.a, qtemp.b" << true << "select * from QTEMP.a, qtemp.b";
    // The name is found across line breaks, and the "\n"s are kept.
    QTest::newRow("three lines") << "select ODOBNM \nfrom \nqtemp.liblist" << false
                                 << "select ODOBNM \nfrom \nQTEMP/liblist";
    // Without the temporary library the naming is still applied, so "a.b" gives "a/b".
    QTest::newRow("no temporary library") << "select * from a.b" << false << "select * from a/b";
}

void TestCommandRunner::rewriteTempLibrary()
{
    QFETCH(QString, text);
    QFETCH(bool, sqlNaming);
    QFETCH(QString, result);
    QCOMPARE(host::RewriteTempLibrary(text, sqlNaming), result);
}

// MessageIdOf returns the word after the "Message id:" label, wherever the label stands in the
// text.
void TestCommandRunner::messageIdOf_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("id");

    QTest::newRow("second line") << "File QRYSRC not created in library QTEMP.\nMessage id: CPF7302"
                                 << "CPF7302";
    // Text after the id is not part of it.
    QTest::newRow("text after the id") << "Message id: CPF2123 more"
                                       << "CPF2123";
    // Without the label nothing is found, even when the text starts with something that looks like
    // an id.
    QTest::newRow("no label") << "SQL0204 QTEMP.X not found" << QString();
    QTest::newRow("empty") << QString() << QString();
    // A label with nothing after it gives a null string.
    QTest::newRow("label only") << "Message id:" << QString();
}

void TestCommandRunner::messageIdOf()
{
    QFETCH(QString, text);
    QFETCH(QString, id);
    QCOMPARE(host::MessageIdOf(text), id);
}

// Every entry's text can be looked up again by its id, so ids and entries match one to one.
void TestCommandRunner::templateTableIsAddressableByItsIds()
{
    const auto &table = host::Templates();
    QSet<QString> names;
    for (const host::TemplateEntry &entry : table) {
        QCOMPARE(host::TemplateText(entry.id), QString::fromLatin1(entry.text));
        names.insert(QString::fromLatin1(entry.name));
    }
    // The set drops duplicates, so equal sizes mean no two entries share a name.
    QCOMPARE(names.size(), table.size());
    QCOMPARE(host::TemplateText(CommandTemplate::CreateMemberAlias),
             QStringLiteral("CREATE ALIAS %s.%s FOR %s.%s(%s)"));
}

// Format fills each %s in order with the next argument.
void TestCommandRunner::filledTemplates_data()
{
    QTest::addColumn<int>("id");
    QTest::addColumn<QVariantList>("args");
    QTest::addColumn<QString>("result");

    // An empty extra parameter leaves its slot blank, so two blanks come before OUTFILE.
    QTest::newRow("DSPFD without extra parameter")
        << int(CommandTemplate::FileDescription) << QVariantList{"ORVDEMO", "CUSTMAST", "*MBR", "", "QTEMP", "MBR"}
        << "DSPFD FILE(ORVDEMO/CUSTMAST) TYPE(*MBR) OUTPUT(*OUTFILE)  OUTFILE(QTEMP/MBR)";
    QTest::newRow("DSPFD with extra parameter")
        << int(CommandTemplate::FileDescription)
        << QVariantList{"ORVDEMO", "CUSTMAST", "*MBRLIST", "FILEATR(*ALL)", "QTEMP", "DSPFD"}
        << "DSPFD FILE(ORVDEMO/CUSTMAST) TYPE(*MBRLIST) OUTPUT(*OUTFILE) FILEATR(*ALL) OUTFILE(QTEMP/DSPFD)";
    QTest::newRow("CPYF") << int(CommandTemplate::CopyMember)
                          << QVariantList{"ORVDEMO", "QDDSSRC", "CUSTMAST", "QTEMP", "member", "*YES", "*NONE"}
                          << "CPYF FROMFILE(ORVDEMO/QDDSSRC) FROMMBR(CUSTMAST) TOFILE(QTEMP/member) CRTFILE(*YES) "
                             "MBROPT(*NONE)";
    QTest::newRow("CRTDUPOBJ") << int(CommandTemplate::CopyFile) << QVariantList{"CUSTMAST", "ORVDEMO", "QGPL", "CUST2"}
                               << "CRTDUPOBJ OBJ(CUSTMAST) FROMLIB(ORVDEMO) OBJTYPE(*FILE) TOLIB(QGPL) NEWOBJ(CUST2) "
                                  "DATA(*YES)";
    QTest::newRow("STRQMQRY to a file")
        << int(CommandTemplate::RunQueryToFile) << QVariantList{"QTEMP", "EXCSQL", "QGPL", "OUT", "*FIRST", "*REPLACE"}
        << "STRQMQRY QMQRY(QTEMP/EXCSQL) OUTPUT(*OUTFILE) OUTFILE(QGPL/OUT) OUTMBR(*FIRST *REPLACE)";
    QTest::newRow("LibraryList keeps *all") << int(CommandTemplate::LibraryList) << QVariantList{"QTEMP", "LIBLIST"}
                                            << "DSPOBJD OBJ(*ALL/*all) OBJTYPE(*LIB) OUTPUT(*OUTFILE) "
                                               "OUTFILE(QTEMP/LIBLIST)";
}

void TestCommandRunner::filledTemplates()
{
    QFETCH(int, id);
    QFETCH(QVariantList, args);
    QFETCH(QString, result);
    // The column holds an int, so it is cast back to CommandTemplate here.
    QCOMPARE(host::Format(CommandTemplate(id), args), result);
}

// Format throws std::invalid_argument when the arguments don't fit the template: ClearLibrary
// takes neither zero nor two arguments, and a string cannot fill %10.10D.
void TestCommandRunner::formatRejectsMismatchedArguments()
{
    QVERIFY_THROWS_EXCEPTION(std::invalid_argument, host::Format(CommandTemplate::ClearLibrary, {}));
    QVERIFY_THROWS_EXCEPTION(std::invalid_argument, host::Format(CommandTemplate::ClearLibrary, {"A", "B"}));
    QVERIFY_THROWS_EXCEPTION(std::invalid_argument, host::Format(QStringLiteral("%10.10D"), {"abc"}));
    // %10.10D pads 7 with zeros to ten digits, giving 0000000007. %5d right-aligns -3 in five
    // places, giving "   -3". %% gives one "%".
    QCOMPARE(host::Format(QStringLiteral("%10.10D|%5d|%%"), {7, -3}), QStringLiteral("0000000007|   -3|%"));
}

void TestCommandRunner::workSourceFileTwice_data()
{
    QTest::addColumn<bool>("sqlNaming");
    QTest::newRow("sql naming") << true;
    QTest::newRow("system naming") << false;
}

// A host error is thrown as db::DatabaseError rather than returned as a code. The first CRTSRCPF
// returns 0; the second fails with CPF7302 in the error text.
void TestCommandRunner::workSourceFileTwice()
{
    QFETCH(bool, sqlNaming);
    auto connection = testsupport::connect(m_dir.path());
    CommandRunner runner(*connection, sqlNaming);
    // Creates QuerySourceFile in TempLibrary; both are constants of the host namespace.
    const QString command = host::Format(CommandTemplate::CreateSourceFile, {host::TempLibrary, host::QuerySourceFile});

    QCOMPARE(runner.RunHostCommand(command), qint64(0));
    try {
        runner.RunHostCommand(command);
        QFAIL("the second CRTSRCPF of the same file succeeded");
    } catch (const db::DatabaseError &e) {
        QCOMPARE(host::MessageIdOf(e.text()), QStringLiteral("CPF7302"));
    }
}

// The log hook gets the command as written, not the CALL. A hook that throws stops the command.
void TestCommandRunner::logHookSeesCommandBeforeTheCall()
{
    auto connection = testsupport::connect(m_dir.path());
    CommandRunner runner(*connection);
    QStringList logged;
    bool failLog = false;
    // Captures `logged` and `failLog` by reference; both outlive the runner.
    runner.SetLogHook([&](const QString &command) {
        logged << command;
        if (failLog)
            throw std::runtime_error("log not writable");
    });

    // The command's own doubled quote must reach the log unchanged.
    const QString quoted = QStringLiteral("CRTSRCPF FILE(QTEMP/LOGSRC) TEXT('It''s')");
    QCOMPARE(runner.RunHostCommand(quoted), qint64(0));
    QCOMPARE(logged, QStringList{quoted});

    // A log that fails stops the command: the file is not created.
    failLog = true;
    const QString second = QStringLiteral("CRTSRCPF FILE(QTEMP/NOTRUN)");
    // The hook's exception passes through RunHostCommand to the caller.
    QVERIFY_THROWS_EXCEPTION(std::runtime_error, runner.RunHostCommand(second));
    QCOMPARE(logged.last(), second);
    failLog = false;
    // The same CRTSRCPF now succeeds. A second create of one file fails, as workSourceFileTwice
    // shows, so the failed attempt created nothing.
    QCOMPARE(runner.RunHostCommand(second), qint64(0));

    // Without the hook nothing is logged.
    runner.SetLogHook({});
    const int before = logged.size();
    QCOMPARE(runner.RunHostCommand(QStringLiteral("CLRLIB QTEMP")), qint64(0));
    QCOMPARE(logged.size(), before);
}

// RunStatement sends the statement as given and returns the number of rows affected. It is not
// wrapped in a CALL, not logged, and not translated: with system naming, "QTEMP.T1" keeps its dot.
void TestCommandRunner::runStatementIsUnchanged()
{
    auto emu = testsupport::connect(m_dir.path());
    // Wraps the emulated connection and collects, in `executed`, the text of each statement run
    // through it.
    RecordingConnection connection(*emu);
    CommandRunner runner(connection, false);
    QStringList logged;
    runner.SetLogHook([&](const QString &command) { logged << command; });

    const QString statement = QStringLiteral("CREATE TABLE QTEMP.T1 (A DECIMAL(3, 1))");
    runner.RunStatement(statement);
    QCOMPARE(connection.executed, QStringList{statement});
    QVERIFY(logged.isEmpty());
    // Two rows inserted give a count of 2.
    QCOMPARE(runner.RunStatement(QStringLiteral("INSERT INTO QTEMP.T1 VALUES (1.5), (2.5)")), qint64(2));
}

void TestCommandRunner::readSourceMember_data()
{
    QTest::addColumn<bool>("sqlNaming");
    QTest::newRow("sql naming") << true;
    QTest::newRow("system naming") << false;
}

void TestCommandRunner::readSourceMember()
{
    QFETCH(bool, sqlNaming);
    // Fixed-length text as the host delivers it, so trailing blanks reach the reader.
    auto emu = testsupport::connect(m_dir.path(), false, false);
    RecordingConnection connection(*emu);

    // Run on the emulated connection directly, so these setup statements are not recorded.
    emu->executeDirect(QStringLiteral("CREATE ALIAS QTEMP.EXPECTED FOR ORVDEMO.QDDSSRC(CUSTMAST)"));
    const QList<db::Row> raw = testsupport::rows(*emu, QStringLiteral("SELECT SRCDTA FROM QTEMP.EXPECTED"));
    QVERIFY(raw.size() > 2);
    QStringList expected;
    bool anyTrailingBlank = false;
    for (const db::Row &row : raw) {
        anyTrailingBlank = anyTrailingBlank || row.first().toString().endsWith(QLatin1Char(' '));
        expected << rtrimmed(row.first().toString());
    }
    // At least one line must have had trailing blanks; otherwise trimming would go untested.
    QVERIFY(anyTrailingBlank);

    CommandRunner runner(connection, sqlNaming);
    int processed = 0;
    runner.SetProcessMessages([&] { ++processed; });
    // The list starts with a line that must disappear: ReadSourceMember replaces the lines rather
    // than appending.
    QStringList lines{QStringLiteral("old line")};
    runner.ReadSourceMember(QStringLiteral("ORVDEMO"), QStringLiteral("QDDSSRC"), lines, QStringLiteral("CUSTMAST"));
    QCOMPARE(lines, expected);
    // The process-messages callback runs at least once per line read.
    QVERIFY(processed >= lines.size());
    // The last statement is the drop of the temporary copy, spelled in the runner's naming.
    QCOMPARE(connection.executed.last(),
             sqlNaming ? QStringLiteral("DROP TABLE QTEMP.MEMBER") : QStringLiteral("DROP TABLE QTEMP/MEMBER"));
    // A non-empty error id means the select fails, so the copy is really gone.
    QVERIFY(!testsupport::errorId(*emu, QStringLiteral("SELECT * FROM QTEMP.MEMBER")).isEmpty());

    // The copy is gone, so a second read copies afresh.
    runner.ReadSourceMember(QStringLiteral("ORVDEMO"), QStringLiteral("QDDSSRC"), lines, QStringLiteral("CUSTMAST"));
    QCOMPARE(lines, expected);
}

// When the copy fails, the drop still runs, the copy's error is the one thrown, and the lines are
// left untouched.
void TestCommandRunner::readMissingMemberStillDrops()
{
    auto emu = testsupport::connect(m_dir.path());
    RecordingConnection connection(*emu);
    // The runner is built without a naming flag. The drop below comes out with a dot, so this
    // default is SQL naming.
    CommandRunner runner(connection);
    QStringList lines{QStringLiteral("kept")};
    try {
        runner.ReadSourceMember(QStringLiteral("ORVDEMO"), QStringLiteral("QDDSSRC"), lines,
                                QStringLiteral("NOSUCHMBR"));
        QFAIL("reading a missing member succeeded");
    } catch (const db::DatabaseError &e) {
        // The copy's error, not the drop's (there is nothing to drop).
        QCOMPARE(host::MessageIdOf(e.text()), QStringLiteral("CPF2817"));
    }
    // Exactly two statements run: the CALL holding the CPYF, then the drop.
    QCOMPARE(connection.executed.size(), 2);
    // The CPYF sits inside the CALL text, so only containment is checked.
    QVERIFY(connection.executed.first().contains(QLatin1String("CPYF FROMFILE(ORVDEMO/QDDSSRC) FROMMBR(NOSUCHMBR)")));
    QCOMPARE(connection.executed.last(), QStringLiteral("DROP TABLE QTEMP.MEMBER"));
    QCOMPARE(lines, QStringList{QStringLiteral("kept")});
}

void TestCommandRunner::outfileOfAnotherFormatIsReplaced_data()
{
    QTest::addColumn<bool>("sqlNaming");
    QTest::newRow("sql naming") << true;
    QTest::newRow("system naming") << false;
}

// Members, then DDM attributes, then members again into QTEMP/DSPFD of one job: each change
// of layout deletes the outfile through the runner (logged) and runs the command again.
void TestCommandRunner::outfileOfAnotherFormatIsReplaced()
{
    QFETCH(bool, sqlNaming);
    testsupport::DataDir dir;
    // A fresh data directory gives a fresh job, so the run starts with no QTEMP/DSPFD.
    auto emu = testsupport::connect(dir.path(), !sqlNaming);
    RecordingConnection connection(*emu);
    CommandRunner runner(connection, sqlNaming);
    QStringList logged;
    runner.SetLogHook([&](const QString &command) { logged << command; });
    // Builds a DSPFD command whose outfile is always QTEMP/DSPFD, so the calls below compete for
    // one outfile.
    const auto dspfd = [](const char *file, const char *type, const char *extra) {
        return host::Format(CommandTemplate::FileDescription,
                            {QStringLiteral("ORVDEMO"), QString::fromLatin1(file), QString::fromLatin1(type),
                             QString::fromLatin1(extra), host::TempLibrary, QStringLiteral("DSPFD")});
    };
    const QString members = dspfd("CUSTMAST", "*MBRLIST", "FILEATR(*ALL)");
    // The DDM attributes produce an outfile of a different layout from the member list.
    const QString ddm = dspfd("REMCUST", "*ATR", "FILEATR(*DDMF)");
    const QString drop = QStringLiteral("DLTF FILE(QTEMP/DSPFD)");
    // The reads go straight to the emulated connection, so they are translated to the runner's
    // naming first.
    const QString read = runner.ApplyNaming(QStringLiteral("select MLNAME from QTEMP.DSPFD"));
    const QString readDdm = runner.ApplyNaming(QStringLiteral("select DDRMTF from QTEMP.DSPFD"));

    // The first run finds no outfile, so it is logged once and nothing is deleted.
    QCOMPARE(runner.RunOutfileCommand(members, QStringLiteral("DSPFD")), qint64(0));
    QCOMPARE(logged, QStringList{members});
    QCOMPARE(testsupport::value(*emu, read).toString(), QStringLiteral("CUSTMAST"));

    QCOMPARE(runner.RunOutfileCommand(ddm, QStringLiteral("DSPFD")), qint64(0));
    // The second run logs four entries: the DDM command, which fails on the layout, the DLTF, and
    // the DDM command again.
    QCOMPARE(logged, (QStringList{members, ddm, drop, ddm}));
    QCOMPARE(testsupport::value(*emu, readDdm).toString(), QStringLiteral("ORVDEMO/CUSTMAST"));

    QCOMPARE(runner.RunOutfileCommand(members, QStringLiteral("DSPFD")), qint64(0));
    // Switching back to members adds three more entries: members, the drop, and members again,
    // seven in all.
    QCOMPARE(logged, (QStringList{members, ddm, drop, ddm, members, drop, members}));
    QCOMPARE(testsupport::value(*emu, read).toString(), QStringLiteral("CUSTMAST"));
    // Every command went through the CALL of the runner.
    QCOMPARE(connection.executed.size(), logged.size());
    // Entry 2 is the DLTF, sent through the same CALL as any other host command.
    QCOMPARE(connection.executed.at(2), host::HostCommandCall(drop, sqlNaming));
}

// Each row fails for a reason other than the outfile's layout, and carries the message id expected
// in the error text.
void TestCommandRunner::outfileCommandOtherErrors_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("id");
    QTest::newRow("file not found") << "DSPFD FILE(ORVDEMO/NOSUCH) TYPE(*MBRLIST) OUTPUT(*OUTFILE) OUTFILE(QTEMP/DSPFD)"
                                    << "CPF3012";
    QTest::newRow("not a DDM file")
        << "DSPFD FILE(ORVDEMO/CUSTMAST) TYPE(*ATR) OUTPUT(*OUTFILE) FILEATR(*DDMF) OUTFILE(QTEMP/DSPFD)"
        << "CPF3020";
    // The outfile is no physical file: not a matter of its record format, so it stays.
    QTest::newRow("outfile is a view")
        << "DSPFD FILE(ORVDEMO/CUSTMAST) TYPE(*MBRLIST) OUTPUT(*OUTFILE) OUTFILE(ORVDEMO/OPENORDERS)"
        << "CPF3063";
}

// Any other error reaches the caller, once, with nothing deleted.
void TestCommandRunner::outfileCommandOtherErrors()
{
    QFETCH(QString, command);
    QFETCH(QString, id);
    testsupport::DataDir dir;
    auto emu = testsupport::connect(dir.path());
    CommandRunner runner(*emu);
    QStringList logged;
    runner.SetLogHook([&](const QString &c) { logged << c; });
    try {
        // The outfile command is expected to throw; reaching QFAIL means it returned.
        runner.RunOutfileCommand(command, QStringLiteral("DSPFD"));
        QFAIL("no error");
    } catch (const db::HostFailure &e) {
        QCOMPARE(host::MessageIdOf(e.text()), id);
    }
    // Logged once: no DLTF and no second try.
    QCOMPARE(logged, QStringList{command});
    // An empty error id means OPENORDERS can still be read, so the view used as an outfile was not
    // deleted.
    QCOMPARE(testsupport::errorId(*emu, QStringLiteral("SELECT COUNT(*) FROM ORVDEMO.OPENORDERS")), QString());
}

// Runs the tests without a GUI application.
QTEST_GUILESS_MAIN(TestCommandRunner)
#include "tst_commandrunner.moc"
