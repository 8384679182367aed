// CL commands reached through CALL QCMDEXC: what they change, and the host's messages
// when they fail.
#include "emulator/hoststore.h"
#include "emulator/job.h"
#include "testsupport.h"

using testsupport::errorId;
using testsupport::value;

using testsupport::qcmdexc;

class TstClCommands : public QObject {
    Q_OBJECT

private:
    // Lives as long as the test object, so every slot works in the same data directory.
    testsupport::DataDir m_dir;
    // Set once in initTestCase, so every slot shares one connection and its QTEMP. Objects a slot
    // leaves behind, such as QTEMP/DDSSRC or QGPL/MYSRC, are still there for the slots that run
    // after it.
    std::unique_ptr<emu::EmuConnection> m_c;

    // Wraps the command in a QCMDEXC call and returns what errorId reports for it. The tests read
    // an empty result as success and anything else as a message id such as CPF2111.
    QString run(const QString &command) { return errorId(*m_c, qcmdexc(command)); }

    // Returns the whole text of the DatabaseError, not only its id, so tests can look for
    // diagnostics inside it. If the command succeeds it returns an empty string, and the
    // contains() and endsWith() checks in the callers then fail the test.
    QString errorText(const QString &command)
    {
        try {
            m_c->executeDirect(qcmdexc(command));
        } catch (const db::DatabaseError &e) {
            return e.text();
        }
        return {};
    }

private slots:
    // Runs once before the first slot and opens an embedded connection on the test's data
    // directory.
    void initTestCase() { m_c = testsupport::connectEmbedded(m_dir.path()); }

    // Each row is a sequence of commands run in order on the shared connection, so every command
    // sees what the ones before it made or removed.
    void sequences_data()
    {
        QTest::addColumn<QStringList>("commands");
        QTest::addColumn<QStringList>("expected"); // message id per command, "" for success
        // CRTLIB succeeds, the second CRTLIB finds the library and gives CPF2111, and DLTLIB
        // succeeds. The second DLTLIB then gives CPF2110, the same id that CLRLIB gives for a
        // library that never existed.
        QTest::newRow("library") << QStringList{"CRTLIB LIB(NEWLIB) TEXT('New one')", "CRTLIB NEWLIB", "DLTLIB NEWLIB",
                                                "DLTLIB NEWLIB", "CLRLIB NOSUCHLIB"}
                                 << QStringList{"", "CPF2111", "", "CPF2110", "CPF2110"};
        QTest::newRow("source file twice")
            << QStringList{"CRTSRCPF FILE(QTEMP/DDSSRC)", "CRTSRCPF FILE(QTEMP/DDSSRC)"} << QStringList{"", "CPF7302"};
        // The second ADDPFM of member XXXX and an ADDPFM on a file that does not exist both give
        // CPF7306. The id alone cannot tell the two failures apart.
        QTest::newRow("member twice") << QStringList{"CRTSRCPF FILE(QTEMP/QRYSRC) RCDLEN(91)",
                                                     "ADDPFM FILE(QTEMP/QRYSRC) MBR(XXXX) SRCTYPE(SQL)",
                                                     "ADDPFM FILE(QTEMP/QRYSRC) MBR(XXXX)",
                                                     "ADDPFM FILE(QTEMP/NOFILE) MBR(XXXX)"}
                                      << QStringList{"", "", "CPF7306", "CPF7306"};
        // Library name, type and text are given by position, with no keywords.
        QTest::newRow("positional parameters")
            << QStringList{"CRTLIB POSLIB *TEST 'Positional'", "DLTLIB POSLIB"} << QStringList{"", ""};
        // Every kind of parse or validation failure in these rows ends with the same CPF0006.
        QTest::newRow("unknown command") << QStringList{"FOOBAR X"} << QStringList{"CPF0006"};
        QTest::newRow("unknown keyword") << QStringList{"CRTLIB LIB(X1) NOPE(1)"} << QStringList{"CPF0006"};
        QTest::newRow("missing required") << QStringList{"CRTLIB TEXT('x')"} << QStringList{"CPF0006"};
        QTest::newRow("bad name") << QStringList{"CRTLIB LIB(1BAD)"} << QStringList{"CPF0006"};
        QTest::newRow("syntax") << QStringList{"CRTLIB LIB(X"} << QStringList{"CPF0006"};
    }

    // Assumes the row lists exactly one expected id per command, because expected[i] is indexed
    // with the command's position.
    void sequences()
    {
        QFETCH(QStringList, commands);
        QFETCH(QStringList, expected);
        for (qsizetype i = 0; i < commands.size(); ++i)
            QCOMPARE(run(commands[i]), expected[i]);
    }

    // A failure's text holds the diagnostic message before the escape message. An unknown command
    // gives CPD0030 naming FOOBAR, and a duplicate file gives CPF5813, with the text ending in the
    // CPF7302 id.
    void failureTextCarriesDiagnostics()
    {
        const QString unknown = errorText(QStringLiteral("FOOBAR X"));
        QVERIFY2(unknown.contains(QLatin1String("CPD0030")) && unknown.contains(QLatin1String("FOOBAR")),
                 qPrintable(unknown));
        // Makes TWICE first, so that the next identical command is the one that fails.
        m_c->executeDirect(qcmdexc(QStringLiteral("CRTSRCPF FILE(QTEMP/TWICE)")));
        const QString twice = errorText(QStringLiteral("CRTSRCPF FILE(QTEMP/TWICE)"));
        QVERIFY2(twice.contains(QLatin1String("CPF5813")), qPrintable(twice));
        QVERIFY2(twice.endsWith(QLatin1String("Message id: CPF7302")), qPrintable(twice));
        // A failing CL command comes back through the SQL CALL as SQLSTATE 38501 with SQLCODE
        // -443.
        try {
            m_c->executeDirect(qcmdexc(QStringLiteral("FOOBAR")));
            QFAIL("no error");
        } catch (const db::DatabaseError &e) {
            QCOMPARE(e.sqlState(), QStringLiteral("38501"));
            QCOMPARE(e.sqlCode(), -443);
        }
    }

    // The library column names a library that the refused command must not have left behind;
    // refusedBeyondLimits checks this by expecting DLTLIB to give CPF2110.
    void refusedBeyondLimits_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("diagnostic");
        QTest::addColumn<QString>("library"); // must not exist afterwards; "" for none

        // Fifty-one characters is one more than the 50 allowed for a text;
        // valuesAtTheLimitsAccepted shows that 50 passes.
        const QString text51 = QString(51, u'x');
        QTest::newRow("library text of 1,000,000")
            << "CRTLIB LIB(BIGTEXT) TEXT('" + QString(1000000, u'x') + "')" << "CPD0074" << "BIGTEXT";
        QTest::newRow("library text of 51") << "CRTLIB LIB(TEXT51) TEXT('" + text51 + "')" << "CPD0074" << "TEXT51";
        QTest::newRow("library name of 100,000")
            << "CRTLIB LIB(" + QString(100000, u'L') + ")" << "CPD0074" << "";
        // The leftover-library check uses the first 10 characters, ABCDEFGHIJ. This proves that
        // the 11-character name was not cut to 10 and created anyway.
        QTest::newRow("library name of 11") << "CRTLIB LIB(ABCDEFGHIJK)"
                                            << "CPD0074"
                                            << "ABCDEFGHIJ";
        // CPD0048 is given when a list is passed where a single value is expected, however deep
        // the list is nested.
        QTest::newRow("list for the library") << "CRTLIB LIB((((LISTLIB))))"
                                              << "CPD0048"
                                              << "LISTLIB";
        QTest::newRow("list for the type") << "CRTLIB LIB(TYPELIB) TYPE((*TEST))"
                                           << "CPD0048"
                                           << "TYPELIB";
        // Fifty thousand levels of nesting must end in the CPD0013 diagnostic rather than in a
        // failure of the parser itself.
        QTest::newRow("50,000 nested parentheses")
            << "CRTLIB LIB" + QString(50000, u'(') + "DEEPLIB" + QString(50000, u')') << "CPD0013" << "DEEPLIB";
        // LIMSRC does not exist, yet the length diagnostic is what the command reports.
        QTest::newRow("source file text") << "CRTSRCPF FILE(QGPL/LIMSRC) TEXT('" + text51 + "')"
                                          << "CPD0074"
                                          << "";
        QTest::newRow("member text") << "ADDPFM FILE(QGPL/NOSUCH) MBR(M1) TEXT('" + text51 + "')"
                                     << "CPD0074"
                                     << "";
        QTest::newRow("member source type of 11") << "ADDPFM FILE(QGPL/NOSUCH) MBR(M1) SRCTYPE(ABCDEFGHIJK)"
                                                  << "CPD0074"
                                                  << "";
        // Parameters are checked before the object is looked for, as on the host.
        QTest::newRow("description text") << "CHGOBJD OBJ(NOLIB/NOFILE) OBJTYPE(*FILE) TEXT('" + text51 + "')"
                                          << "CPD0074"
                                          << "";
        QTest::newRow("query text") << "CRTQMQRY QMQRY(QGPL/Q1) SRCFILE(QGPL/NOSRC) TEXT('" + text51 + "')"
                                    << "CPD0074"
                                    << "";
        // The member name limit is checked the same way as the library name limit: 11 characters
        // are refused.
        QTest::newRow("member name of 11") << "RMVM FILE(QGPL/NOSUCH) MBR(ABCDEFGHIJK)"
                                           << "CPD0074"
                                           << "";
    }

    // Every refusal must show the diagnostic as "ID - text" and end with CPF0006. The text must
    // stay under 1000 characters even for the 1,000,000-character value. Only the first 300
    // characters are printed on failure, so a huge message does not flood the log.
    void refusedBeyondLimits()
    {
        QFETCH(QString, command);
        QFETCH(QString, diagnostic);
        QFETCH(QString, library);

        const QString text = errorText(command);
        QVERIFY2(text.contains(diagnostic + QStringLiteral(" - ")), qPrintable(text.left(300)));
        QVERIFY2(text.endsWith(QLatin1String("Message id: CPF0006")), qPrintable(text.left(300)));
        QVERIFY2(text.size() < 1000, "the message holds only the start of a long value");
        if (!library.isEmpty())
            QCOMPARE(run(QStringLiteral("DLTLIB ") + library), QStringLiteral("CPF2110"));
    }

    // text50 ends in z, so a text cut to 49 characters would not match. The names ABCDEFGHIJ are
    // exactly 10 characters, the largest that is accepted.
    void valuesAtTheLimitsAccepted()
    {
        const QString text50 = QString(49, u'x') + u'z';
        QCOMPARE(run(QStringLiteral("CRTLIB LIB(ABCDEFGHIJ) TEXT('") + text50 + QStringLiteral("')")), QString());
        // Opens the DEMO400 store directly as a job, to read the catalog that the command wrote
        // rather than going through SQL.
        emu::Job job(emu::HostStore::storePath(m_dir.path(), QStringLiteral("DEMO400")), QStringLiteral("DEMO400"),
                     QStringLiteral("ORVUSER"));
        QCOMPARE(job.catalog().libraryText(QStringLiteral("ABCDEFGHIJ")), text50);
        QCOMPARE(run(QStringLiteral("CRTSRCPF FILE(ABCDEFGHIJ/SRC) TEXT('") + text50 + QStringLiteral("')")),
                 QString());
        QCOMPARE(run(QStringLiteral("ADDPFM FILE(ABCDEFGHIJ/SRC) MBR(M1) SRCTYPE(ABCDEFGHIJ)")), QString());
        QCOMPARE(job.catalog().member(QStringLiteral("ABCDEFGHIJ"), QStringLiteral("SRC"), QStringLiteral("M1"))
                     ->sourceType,
                 QStringLiteral("ABCDEFGHIJ"));
        // Removing the library also cleans up the source file and member made inside it.
        QCOMPARE(run(QStringLiteral("DLTLIB ABCDEFGHIJ")), QString());
    }

    // The length 15 counts characters of 'CRTLIB LIB(CUT1)', which has 16. The command that is run
    // is 'CRTLIB LIB(CUT1', which cannot be parsed.
    void lengthAndQuotingOfTheCall()
    {
        // The length cuts the command: the closing parenthesis is lost here.
        QCOMPARE(errorId(*m_c, QStringLiteral("CALL QSYS.QCMDEXC('CRTLIB LIB(CUT1)', 0000000015.00000)")),
                 QStringLiteral("CPF0006"));
        // Doubled quotes reach the command as one.
        QCOMPARE(run(QStringLiteral("CRTLIB LIB(QUOTED) TEXT('It''s mine')")), QString());
        // The catalog must hold the text with a single quote, showing that the doubled quote was
        // collapsed.
        emu::Job job(emu::HostStore::storePath(m_dir.path(), QStringLiteral("DEMO400")), QStringLiteral("DEMO400"),
                     QStringLiteral("ORVUSER"));
        QCOMPARE(job.catalog().libraryText(QStringLiteral("QUOTED")), QStringLiteral("It's mine"));
        // The QSYS2 form takes the command alone.
        QCOMPARE(errorId(*m_c, QStringLiteral("CALL QSYS2.QCMDEXC('DLTLIB QUOTED')")), QString());
    }

    // With RCDLEN(100), SRCDTA is CHAR(88); the other 12 of the 100 go to SRCSEQ and SRCDAT.
    // SRCSEQ is NUMERIC(6,2).
    void sourceFileLayoutAndMembers()
    {
        QCOMPARE(run(QStringLiteral("CRTSRCPF FILE(QGPL/MYSRC) RCDLEN(100) MBR(*FILE) TEXT('My source')")), QString());
        auto cols = m_c->openCursor(QStringLiteral("SELECT SRCSEQ, SRCDAT, SRCDTA FROM QGPL.MYSRC"))->columns();
        QCOMPARE(cols[0].typeName, QStringLiteral("NUMERIC"));
        QCOMPARE(cols[0].length, 6);
        QCOMPARE(cols[0].scale, 2);
        QCOMPARE(cols[2].typeName, QStringLiteral("CHAR"));
        QCOMPARE(cols[2].length, 88);
        // The result is the text "My source" joined to the file type S, which marks a source file.
        QCOMPARE(value(*m_c, QStringLiteral(
                                 "SELECT TABLE_TEXT CONCAT FILE_TYPE FROM QSYS2.SYSTABLES WHERE TABLE_NAME = 'MYSRC'"))
                     .toString(),
                 QStringLiteral("My sourceS"));
    }

    // CLRLIB on QTEMP must remove the source file, the SQL table and the alias alike, leaving no
    // SYSTABLES rows for QTEMP. A query on T1 must then give SQL0204.
    void clearLibraryRemovesEverythingInIt()
    {
        QCOMPARE(run(QStringLiteral("CRTSRCPF FILE(QTEMP/A1)")), QString());
        m_c->executeDirect(QStringLiteral("CREATE TABLE QTEMP.T1 (N INTEGER)"));
        m_c->executeDirect(QStringLiteral("CREATE ALIAS QTEMP.AL FOR QTEMP.T1"));
        QCOMPARE(run(QStringLiteral("CLRLIB QTEMP")), QString());
        QCOMPARE(value(*m_c, QStringLiteral("SELECT COUNT(*) FROM QSYS2.SYSTABLES WHERE TABLE_SCHEMA = 'QTEMP'"))
                     .toLongLong(),
                 0);
        QCOMPARE(errorId(*m_c, QStringLiteral("SELECT * FROM QTEMP.T1")), QStringLiteral("SQL0204"));
        // QTEMP is still usable afterwards.
        QCOMPARE(run(QStringLiteral("CRTSRCPF FILE(QTEMP/A1)")), QString());
    }

    // AAA sorts before ZZZ by name, but ZZZ was created first. The file's rows therefore stay
    // those of ZZZ.
    void firstMemberIsTheOldest()
    {
        // Members added within the same second keep their order: the file's rows are its first member's.
        QCOMPARE(run(QStringLiteral("CRTSRCPF FILE(QTEMP/ORDERED) MBR(ZZZ)")), QString());
        m_c->executeDirect(
            QStringLiteral("INSERT INTO QTEMP.ORDERED (SRCSEQ, SRCDAT, SRCDTA) VALUES (1, 0, 'in ZZZ')"));
        QCOMPARE(run(QStringLiteral("ADDPFM FILE(QTEMP/ORDERED) MBR(AAA)")), QString());
        QCOMPARE(value(*m_c, QStringLiteral("SELECT SRCDTA FROM QTEMP.ORDERED")).toString(), QStringLiteral("in ZZZ"));
    }

    // Reading member M1 through an alias must give 0 rows, so the failed second ADDPFM neither
    // replaced nor refilled the member.
    void failedCommandChangesNothing()
    {
        // ADDPFM fails after the file check: no member, no half-made table.
        QCOMPARE(run(QStringLiteral("CRTSRCPF FILE(QGPL/ATOMIC)")), QString());
        QCOMPARE(run(QStringLiteral("ADDPFM FILE(QGPL/ATOMIC) MBR(M1)")), QString());
        QCOMPARE(run(QStringLiteral("ADDPFM FILE(QGPL/ATOMIC) MBR(M1)")), QStringLiteral("CPF7306"));
        // An alias on FILE(MEMBER) reads that one member.
        m_c->executeDirect(QStringLiteral("CREATE ALIAS QTEMP.AM1 FOR QGPL.ATOMIC(M1)"));
        QCOMPARE(value(*m_c, QStringLiteral("SELECT COUNT(*) FROM QTEMP.AM1")).toLongLong(), 0);
    }
};

// Builds a main that runs every private slot of the test object without a GUI application.
QTEST_GUILESS_MAIN(TstClCommands)
#include "tst_clcommands.moc"
