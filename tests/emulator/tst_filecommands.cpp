// Commands on existing files and objects, as the object operations and the source tools
// send them: CRTPF from DDS, members, rename, move, duplicate, description, copy.
#include "emulator/emuclient.h"
#include "testsupport.h"

using testsupport::errorId;
using testsupport::rows;
using testsupport::value;

using testsupport::qcmdexc;

// Runs as a Qt test whose slots share one embedded connection and one data directory, both set up
// in initTestCase together with library WORK and source file QDDSSRC, which later slots write DDS
// members into. Each CL command goes through qcmdexc and run, which yields the failing message id
// or an empty string, so checks compare against an expected id. Qt Test runs the slots in
// declaration order, and several depend on that order. PARTS and its 'Bolt' row from the first DDS
// test are renamed, moved and duplicated by the data-driven table, and
// renamedMovedAndCopiedFilesKeepTheirData then reads the results. The FLAT file from
// badDdsCreatesNothing is also what makes a later rename fail.
class TstFileCommands : public QObject {
    Q_OBJECT

private:
    // The data directory is shared by the main connection, the EmuClient instances and the second
    // connections, so they all see the same libraries and files.
    testsupport::DataDir m_dir;
    // Opened in initTestCase and held for the whole run; every slot and helper uses it, so QTEMP
    // objects persist across slots and data rows.
    std::unique_ptr<emu::EmuConnection> m_c;

    // An empty result means the command ran; otherwise it is the message id of the failure, such
    // as CPF7302.
    QString run(const QString &command) { return errorId(*m_c, qcmdexc(command)); }
    // The table text is concatenated into the query, so an alias such as QTEMP.MB can be counted
    // to reach a single member.
    qint64 count(const QString &table)
    {
        return value(*m_c, QStringLiteral("SELECT COUNT(*) FROM ") + table).toLongLong();
    }

    // Writes source lines into a member through an alias, as the upload does.
    void writeMember(const QString &lib, const QString &file, const QString &member, const QStringList &lines)
    {
        // The member has to exist before an alias can point at it, so it is added first and the
        // test stops here if ADDPFM reports any id.
        QCOMPARE(run(QStringLiteral("ADDPFM FILE(%1/%2) MBR(%3) SRCTYPE(PF)").arg(lib, file, member)), QString());
        // SQL reaches a non-default member only through an alias, and this one names the member
        // just added.
        m_c->executeDirect(QStringLiteral("CREATE ALIAS QTEMP.UPLOAD FOR %1.%2(%3)").arg(lib, file, member));
        // Sequence numbers start at 1 and follow list order, so the first line gets SRCSEQ 1;
        // every line gets SRCDAT 0.
        int seq = 0;
        for (const QString &l : lines)
            m_c->executeDirect(QStringLiteral("INSERT INTO QTEMP.UPLOAD (SRCSEQ, SRCDAT, SRCDTA) VALUES (?, 0, ?)"),
                               db::Params{++seq, l});
        // Dropping the alias frees the fixed name QTEMP.UPLOAD for the next call on the same
        // connection.
        m_c->executeDirect(QStringLiteral("DROP ALIAS QTEMP.UPLOAD"));
    }

private slots:
    void initTestCase()
    {
        // Without the second argument the connection uses SQL naming, which is why queries here
        // qualify with a dot.
        m_c = testsupport::connectEmbedded(m_dir.path());
        // Every DDS test below writes its members into WORK/QDDSSRC, so both objects must exist
        // before any slot runs.
        QCOMPARE(run(QStringLiteral("CRTLIB LIB(WORK)")), QString());
        QCOMPARE(run(QStringLiteral("CRTSRCPF FILE(WORK/QDDSSRC)")), QString());
    }

    void createPhysicalFileFromDds()
    {
        // File-level UNIQUE, record format PARTSR, four fields and one key field PARTNO; 7S 0, 9P
        // 2 and ALWNULL each map to a column property checked below.
        writeMember(QStringLiteral("WORK"), QStringLiteral("QDDSSRC"), QStringLiteral("PARTS"),
                    {QStringLiteral("     A                                      UNIQUE"),
                     QStringLiteral("     A          R PARTSR                    TEXT('Parts')"),
                     QStringLiteral("     A            PARTNO         7S 0       TEXT('Part number')"),
                     QStringLiteral("     A                                      COLHDG('Part' 'Number')"),
                     QStringLiteral("     A            DESCR         30          TEXT('Description')"),
                     QStringLiteral("     A            PRICE          9P 2"),
                     QStringLiteral("     A            NOTE          20          ALWNULL"),
                     QStringLiteral("     A          K PARTNO")});
        QCOMPARE(run(QStringLiteral("CRTPF FILE(WORK/PARTS) SRCFILE(WORK/QDDSSRC)")), QString());
        const QList<db::Row> cols = rows(
            *m_c, QStringLiteral(
                      "SELECT COLUMN_NAME, DATA_TYPE, LENGTH, NUMERIC_SCALE, IS_NULLABLE, COLUMN_TEXT, COLUMN_HEADING"
                      " FROM QSYS2.SYSCOLUMNS WHERE TABLE_SCHEMA = 'WORK' AND TABLE_NAME = 'PARTS' ORDER BY "
                      "ORDINAL_POSITION"));
        // Only the four field lines become columns; the record format, COLHDG and key lines add
        // none.
        QCOMPARE(cols.size(), 4);
        QCOMPARE(cols[0][1].toString(), QStringLiteral("NUMERIC"));
        QCOMPARE(cols[0][2].toLongLong(), 7);
        // PARTNO has no ALWNULL, so it is not nullable, while NOTE at index 3 is.
        QCOMPARE(cols[0][4].toString(), QStringLiteral("N"));
        // Each COLHDG part fills 20 characters, so 'Part' plus 16 blanks comes before 'Number'.
        QCOMPARE(cols[0][6].toString(), QStringLiteral("Part                Number"));
        QCOMPARE(cols[2][1].toString(), QStringLiteral("DECIMAL"));
        QCOMPARE(cols[2][3].toLongLong(), 2);
        QCOMPARE(cols[3][4].toString(), QStringLiteral("Y"));
        // The TEXT on the record format line becomes the table text.
        QCOMPARE(
            value(*m_c, QStringLiteral("SELECT TABLE_TEXT FROM QSYS2.SYSTABLES WHERE TABLE_NAME = 'PARTS'")).toString(),
            QStringLiteral("Parts"));
        // The default member is named like the file, and the key is unique.
        m_c->executeDirect(QStringLiteral("INSERT INTO WORK.PARTS (PARTNO, DESCR) VALUES (1, 'Bolt')"));
        // UNIQUE together with key PARTNO rejects a second row with PARTNO 1 with SQL0803.
        QCOMPARE(errorId(*m_c, QStringLiteral("INSERT INTO WORK.PARTS (PARTNO, DESCR) VALUES (1, 'Nut')")),
                 QStringLiteral("SQL0803"));
        // PRICE was left out of the insert and comes back as zero with the field's two decimals.
        QCOMPARE(value(*m_c, QStringLiteral("SELECT PRICE FROM WORK.PARTS")).toString(), QStringLiteral("0.00"));
        // Again: the file exists.
        QCOMPARE(run(QStringLiteral("CRTPF FILE(WORK/PARTS) SRCFILE(WORK/QDDSSRC)")), QStringLiteral("CPF7302"));
    }

    void badDdsCreatesNothing()
    {
        // The single field declares scale 7 on a 5-digit packed field.
        writeMember(
            QStringLiteral("WORK"), QStringLiteral("QDDSSRC"), QStringLiteral("BROKEN"),
            {QStringLiteral("     A          R BROKENR"), QStringLiteral("     A            F1            5P 7")});
        QCOMPARE(run(QStringLiteral("CRTPF FILE(WORK/BROKEN) SRCFILE(WORK/QDDSSRC)")), QStringLiteral("CPF7302"));
        // SQL0204 shows that the failed CRTPF left no table behind.
        QCOMPARE(errorId(*m_c, QStringLiteral("SELECT * FROM WORK.BROKEN")), QStringLiteral("SQL0204"));
        // A source member that was never written fails with the same CPF7302 as broken DDS.
        QCOMPARE(run(QStringLiteral("CRTPF FILE(WORK/NOSRC) SRCFILE(WORK/QDDSSRC)")), QStringLiteral("CPF7302"));
        // A program-described file from a record length.
        QCOMPARE(run(QStringLiteral("CRTPF FILE(WORK/FLAT) RCDLEN(120)")), QString());
        // With RCDLEN and no source, the row length equals the requested record length.
        QCOMPARE(value(*m_c, QStringLiteral("SELECT ROW_LENGTH FROM QSYS2.SYSTABLES WHERE TABLE_NAME = 'FLAT'"))
                     .toLongLong(),
                 120);
    }

    void dateDefaultsCheckedAtCreation()
    {
        // A default the field cannot hold stops the file; one in the field's format is
        // what a record written without the field gets.
        writeMember(QStringLiteral("WORK"), QStringLiteral("QDDSSRC"), QStringLiteral("BADDATE"),
                    {QStringLiteral("     A          R BADDATER"),
                     QStringLiteral("     A            F1              L         DFT('2024-13-45')")});
        // The exception is caught directly instead of going through run because its text must be
        // checked as well as its id.
        try {
            m_c->executeDirect(qcmdexc(QStringLiteral("CRTPF FILE(WORK/BADDATE) SRCFILE(WORK/QDDSSRC)")));
            // Reached only if executeDirect returns without throwing.
            QFAIL("the file was created");
        } catch (const db::DatabaseError &e) {
            QCOMPARE(e.messageId(), QStringLiteral("CPF7302"));
            // The CPF7302 text must carry the nested CPD7928 id and the rejected default value,
            // and on failure it is printed.
            QVERIFY2(e.text().contains(QLatin1String("CPD7928")) && e.text().contains(QLatin1String("2024-13-45")),
                     qPrintable(e.text()));
        }
        QCOMPARE(errorId(*m_c, QStringLiteral("SELECT * FROM WORK.BADDATE")), QStringLiteral("SQL0204"));
        writeMember(QStringLiteral("WORK"), QStringLiteral("QDDSSRC"), QStringLiteral("DMYDATE"),
                    {QStringLiteral("     A          R DMYDATER"),
                     QStringLiteral("     A            N              3P 0"),
                     QStringLiteral("     A            D               L         DATFMT(*DMY) DFT('21/06/90')")});
        QCOMPARE(run(QStringLiteral("CRTPF FILE(WORK/DMYDATE) SRCFILE(WORK/QDDSSRC)")), QString());
        // D is left out, so it takes its DFT value.
        m_c->executeDirect(QStringLiteral("INSERT INTO WORK.DMYDATE (N) VALUES (1)"));
        QCOMPARE(value(*m_c, QStringLiteral("SELECT D FROM WORK.DMYDATE")).toDate(), QDate(1990, 6, 21));
    }

    void membersAddClearRemove()
    {
        // MAXMBRS(*NOMAX) allows the second member B, and RCDLEN(10) gives one column, so single
        // values fill a row.
        QCOMPARE(run(QStringLiteral("CRTPF FILE(WORK/MULTI) RCDLEN(10) MBR(A) MAXMBRS(*NOMAX)")), QString());
        QCOMPARE(run(QStringLiteral("ADDPFM FILE(WORK/MULTI) MBR(B)")), QString());
        m_c->executeDirect(QStringLiteral("CREATE ALIAS QTEMP.MB FOR WORK.MULTI(B)"));
        m_c->executeDirect(QStringLiteral("INSERT INTO QTEMP.MB VALUES ('b1'), ('b2')"));
        // Without an alias the insert goes to the first member A.
        m_c->executeDirect(QStringLiteral("INSERT INTO WORK.MULTI VALUES ('a1')"));
        QCOMPARE(count(QStringLiteral("QTEMP.MB")), 2);
        // Clearing B takes it from 2 rows to 0, while A keeps its single row.
        QCOMPARE(run(QStringLiteral("CLRPFM FILE(WORK/MULTI) MBR(B)")), QString());
        QCOMPARE(count(QStringLiteral("QTEMP.MB")), 0);
        QCOMPARE(count(QStringLiteral("WORK.MULTI")), 1);
        QCOMPARE(run(QStringLiteral("RMVM FILE(WORK/MULTI) MBR(B)")), QString());
        // The alias outlives the removed member, and reading it now gives SQL0204.
        QCOMPARE(errorId(*m_c, QStringLiteral("SELECT * FROM QTEMP.MB")), QStringLiteral("SQL0204"));
        // A second RMVM of the same member fails with CPF7310, and clearing an unknown member
        // gives CPF3141.
        QCOMPARE(run(QStringLiteral("RMVM FILE(WORK/MULTI) MBR(B)")), QStringLiteral("CPF7310"));
        QCOMPARE(run(QStringLiteral("CLRPFM FILE(WORK/MULTI) MBR(NOPE)")), QStringLiteral("CPF3141"));
        m_c->executeDirect(QStringLiteral("DROP ALIAS QTEMP.MB"));
    }

    // Each row pairs commands with expected ids by position; the rows run in order and share
    // state, so PARTS becomes PIECES, moves to QGPL, is copied back as WORK/PIECES2 and gets new
    // text.
    void renameMoveDuplicateDescribe_data()
    {
        QTest::addColumn<QStringList>("commands");
        QTest::addColumn<QStringList>("expected");
        // After the first rename PARTS is gone (CPF2105), and FLAT already exists from
        // badDdsCreatesNothing (CPF2112).
        QTest::newRow("rename") << QStringList{"RNMOBJ OBJ(WORK/PARTS) OBJTYPE(*FILE) NEWOBJ(PIECES) SYSTEM(*FILETYPE)",
                                               "RNMOBJ OBJ(WORK/PARTS) OBJTYPE(*FILE) NEWOBJ(OTHER)",
                                               "RNMOBJ OBJ(WORK/PIECES) OBJTYPE(*FILE) NEWOBJ(FLAT)"}
                                << QStringList{"", "CPF2105", "CPF2112"};
        // A repeated move finds nothing left in WORK (CPF2105), a missing library gives CPF2110,
        // and QTEMP as target gives CPF2160.
        QTest::newRow("move") << QStringList{"MOVOBJ OBJ(WORK/PIECES) OBJTYPE(*FILE) TOLIB(QGPL)",
                                             "MOVOBJ OBJ(WORK/PIECES) OBJTYPE(*FILE) TOLIB(QGPL)",
                                             "MOVOBJ OBJ(QGPL/PIECES) OBJTYPE(*FILE) TOLIB(NOLIB)",
                                             "MOVOBJ OBJ(QGPL/PIECES) OBJTYPE(*FILE) TOLIB(QTEMP)"}
                              << QStringList{"", "CPF2105", "CPF2110", "CPF2160"};
        // A repeated duplicate hits the existing PIECES2 (CPF2130), and a missing source object
        // gives CPF2105.
        QTest::newRow("duplicate") << QStringList{"CRTDUPOBJ OBJ(PIECES) FROMLIB(QGPL) OBJTYPE(*FILE) TOLIB(WORK) "
                                                  "NEWOBJ(PIECES2) DATA(*YES)",
                                                  "CRTDUPOBJ OBJ(PIECES) FROMLIB(QGPL) OBJTYPE(*FILE) TOLIB(WORK) "
                                                  "NEWOBJ(PIECES2) DATA(*YES)",
                                                  "CRTDUPOBJ OBJ(NOSUCH) FROMLIB(QGPL) OBJTYPE(*FILE) TOLIB(WORK)"}
                                   << QStringList{"", "CPF2130", "CPF2105"};
        QTest::newRow("describe") << QStringList{"CHGOBJD OBJ(WORK/PIECES2) OBJTYPE(*FILE) TEXT('It''s a copy')",
                                                 "CHGOBJD OBJ(WORK/NOSUCH) OBJTYPE(*FILE) TEXT('x')"}
                                  << QStringList{"", "CPF2105"};
    }

    void renameMoveDuplicateDescribe()
    {
        QFETCH(QStringList, commands);
        QFETCH(QStringList, expected);
        // QCOMPARE returns from the slot on the first mismatch, so later commands in that row are
        // skipped.
        for (qsizetype i = 0; i < commands.size(); ++i)
            QCOMPARE(run(commands[i]), expected[i]);
    }

    void renamedMovedAndCopiedFilesKeepTheirData()
    {
        // After the table above: PARTS was renamed PIECES, moved to QGPL and copied back as PIECES2.
        QCOMPARE(value(*m_c, QStringLiteral("SELECT DESCR FROM QGPL.PIECES WHERE PARTNO = 1")).toString(),
                 QStringLiteral("Bolt"));
        QCOMPARE(value(*m_c, QStringLiteral("SELECT DESCR FROM WORK.PIECES2 WHERE PARTNO = 1")).toString(),
                 QStringLiteral("Bolt"));
        QCOMPARE(value(*m_c, QStringLiteral("SELECT TABLE_TEXT FROM QSYS2.SYSTABLES WHERE TABLE_NAME = 'PIECES2'"))
                     .toString(),
                 QStringLiteral("It's a copy"));
        // Keys travel with the file and its copy; the copy is independent of the original.
        QCOMPARE(errorId(*m_c, QStringLiteral("INSERT INTO WORK.PIECES2 (PARTNO) VALUES (1)")),
                 QStringLiteral("SQL0803"));
        // The new row goes only into the copy; QGPL.PIECES still holds just the 'Bolt' row.
        m_c->executeDirect(QStringLiteral("INSERT INTO WORK.PIECES2 (PARTNO, DESCR) VALUES (2, 'Nut')"));
        QCOMPARE(count(QStringLiteral("QGPL.PIECES")), 1);
        // One key-field row for PIECES2 matches the single K PARTNO line of the DDS.
        QCOMPARE(
            value(*m_c, QStringLiteral("SELECT COUNT(*) FROM QSYS.QADBKFLD WHERE DBKFIL = 'PIECES2'")).toLongLong(), 1);
        // The old name is free again.
        QCOMPARE(run(QStringLiteral("CRTPF FILE(WORK/PARTS) SRCFILE(WORK/QDDSSRC)")), QString());
    }

    void renamingABaseFileKeepsItsViewsWorking()
    {
        m_c->executeDirect(QStringLiteral("CREATE TABLE WORK.BASE (N INTEGER)"));
        m_c->executeDirect(QStringLiteral("INSERT INTO WORK.BASE VALUES (1), (2), (3)"));
        // BIGN selects rows 2 and 3 of BASE.
        m_c->executeDirect(QStringLiteral("CREATE VIEW WORK.BIGN AS SELECT N FROM WORK.BASE WHERE N > 1"));
        // After the rename the view still counts 2, so it follows the renamed table.
        QCOMPARE(run(QStringLiteral("RNMOBJ OBJ(WORK/BASE) OBJTYPE(*FILE) NEWOBJ(BASE2)")), QString());
        QCOMPARE(count(QStringLiteral("WORK.BIGN")), 2);
        // Views are *FILE objects as well and can be renamed the same way.
        QCOMPARE(run(QStringLiteral("RNMOBJ OBJ(WORK/BIGN) OBJTYPE(*FILE) NEWOBJ(BIGGER)")), QString());
        QCOMPARE(count(QStringLiteral("WORK.BIGGER")), 2);
    }

    void copyFile_data()
    {
        QTest::addColumn<QStringList>("commands");
        QTest::addColumn<QStringList>("expected");
        QTest::addColumn<QString>("countOf");
        QTest::addColumn<int>("rows");
        // A rows value of -1 marks this row for comparison against the source member itself
        // instead of against a fixed count.
        QTest::newRow("source member into QTEMP") << QStringList{"CPYF FROMFILE(ORVDEMO/QDDSSRC) FROMMBR(CUSTMAST) "
                                                                 "TOFILE(QTEMP/MEMBER) CRTFILE(*YES) MBROPT(*NONE)"}
                                                  << QStringList{""} << "QTEMP.MEMBER" << -1;
        // QTEMP/MEMBER exists from the previous row, so MBROPT(*NONE) refuses the copy with
        // CPF2817.
        QTest::newRow("to-file exists with *NONE") << QStringList{"CPYF FROMFILE(ORVDEMO/QDDSSRC) FROMMBR(ORDDTL) "
                                                                  "TOFILE(QTEMP/MEMBER) CRTFILE(*YES) MBROPT(*NONE)"}
                                                   << QStringList{"CPF2817"} << "" << 0;
        // Create, then *ADD appends, then *REPLACE leaves only one copy's rows, so 60 is the size
        // of a single copy.
        QTest::newRow("replace and add")
            << QStringList{"CPYF FROMFILE(ORVDEMO/CUSTMAST) TOFILE(QTEMP/CUSTCOPY) CRTFILE(*YES)",
                           "CPYF FROMFILE(ORVDEMO/CUSTMAST) TOFILE(QTEMP/CUSTCOPY) MBROPT(*ADD)",
                           "CPYF FROMFILE(ORVDEMO/CUSTMAST) TOFILE(QTEMP/CUSTCOPY) MBROPT(*REPLACE)"}
            << QStringList{"", "", ""} << "QTEMP.CUSTCOPY" << 60;
        QTest::newRow("missing from-file") << QStringList{"CPYF FROMFILE(ORVDEMO/NOSUCH) TOFILE(QTEMP/X) CRTFILE(*YES)"}
                                           << QStringList{"CPF2817"} << "" << 0;
        QTest::newRow("missing from-member")
            << QStringList{"CPYF FROMFILE(ORVDEMO/QDDSSRC) FROMMBR(NOSUCH) TOFILE(QTEMP/X) CRTFILE(*YES)"}
            << QStringList{"CPF2817"} << "" << 0;
        // The copy from the empty member fails, and CHGOBJD then finding no EMPTYCOPY (CPF2105)
        // shows that no to-file was created.
        QTest::newRow("empty member creates nothing")
            << QStringList{"CRTSRCPF FILE(QTEMP/EMPTYSRC) MBR(EMPTY)",
                           "CPYF FROMFILE(QTEMP/EMPTYSRC) FROMMBR(EMPTY) TOFILE(QTEMP/EMPTYCOPY) CRTFILE(*YES)",
                           "CHGOBJD OBJ(QTEMP/EMPTYCOPY) OBJTYPE(*FILE) TEXT('x')"}
            << QStringList{"", "CPF2817", "CPF2105"} << "" << 0;
        // ITEMMAST does not share CUSTCOPY's layout, and without FMTOPT the copy fails with
        // CPF2817.
        QTest::newRow("other format needs FMTOPT")
            << QStringList{"CPYF FROMFILE(ORVDEMO/ITEMMAST) TOFILE(QTEMP/CUSTCOPY) MBROPT(*ADD)"}
            << QStringList{"CPF2817"} << "" << 0;
    }

    void copyFile()
    {
        QFETCH(QStringList, commands);
        QFETCH(QStringList, expected);
        QFETCH(QString, countOf);
        QFETCH(int, rows);
        for (qsizetype i = 0; i < commands.size(); ++i)
            QCOMPARE(run(commands[i]), expected[i]);
        // Rows that expect failure have an empty countOf and stop after the command checks.
        if (countOf.isEmpty())
            return;
        if (rows < 0) {
            // The copy of a source member has the source layout and every line.
            m_c->executeDirect(QStringLiteral("CREATE ALIAS QTEMP.SRCM FOR ORVDEMO.QDDSSRC(CUSTMAST)"));
            QCOMPARE(count(countOf), count(QStringLiteral("QTEMP.SRCM")));
            QCOMPARE(value(*m_c, QStringLiteral("SELECT MIN(SRCDTA) FROM ") + countOf).toString(),
                     value(*m_c, QStringLiteral("SELECT MIN(SRCDTA) FROM QTEMP.SRCM")).toString());
            // The alias is dropped so that the name QTEMP.SRCM stays free for any later row.
            m_c->executeDirect(QStringLiteral("DROP ALIAS QTEMP.SRCM"));
            return;
        }
        QCOMPARE(count(countOf), rows);
    }

    void commandsThroughTheClientUseSystemNaming()
    {
        // The client opens the same data directory, so WORK, created on m_c, is visible to it.
        emu::EmuClient client(m_dir.path());
        // The object is unqualified and FROMLIB gives the library.
        client.runCommand(QStringLiteral("DEMO400"),
                          QStringLiteral("CRTDUPOBJ OBJ(ITEMMAST) FROMLIB(ORVDEMO) OBJTYPE(*FILE) "
                                         "TOLIB(WORK) NEWOBJ(ITEMS) DATA(*YES)"));
        // DATA(*YES) copies every row, so both counts match.
        QCOMPARE(count(QStringLiteral("WORK.ITEMS")), count(QStringLiteral("ORVDEMO.ITEMMAST")));
        try {
            client.runCommand(QStringLiteral("DEMO400"),
                              QStringLiteral("RNMOBJ OBJ(WORK/NOSUCH) OBJTYPE(*FILE) NEWOBJ(X)"));
            QFAIL("no error");
        } catch (const client::HostError &e) {
            // A failed command reaches the client as HostError, and the last message carries the
            // id.
            QCOMPARE(e.messages().last().id, QStringLiteral("CPF2105"));
        }
        // The same command through QSYS/QCMDEXC under system naming.
        auto sys = testsupport::connectEmbedded(m_dir.path(), true);
        QCOMPARE(errorId(*sys, qcmdexc(QStringLiteral("CHGOBJD OBJ(WORK/ITEMS) OBJTYPE(*FILE) TEXT('Items')"), true)),
                 QString());
        QCOMPARE(
            value(*sys, QStringLiteral("SELECT TABLE_TEXT FROM QSYS2/SYSTABLES WHERE TABLE_NAME = 'ITEMS'")).toString(),
            QStringLiteral("Items"));
    }

    void hostClockFollowsChgsysval()
    {
        emu::EmuClient client(m_dir.path());
        // The changed QTIME is read only by jobs started afterwards, so a new connection is opened
        // below.
        client.runCommand(QStringLiteral("DEMO400"), QStringLiteral("CHGSYSVAL SYSVAL(QTIME) VALUE('235959')"));
        // A new job reads the changed clock; it is a few seconds past 23:59:59 at most, so
        // either just before or just after midnight.
        auto c = testsupport::connectEmbedded(m_dir.path());
        // The hour is the first two characters of the time string.
        const QString t = value(*c, QStringLiteral("VALUES CURRENT TIME")).toString().left(2);
        QVERIFY2(t == u"23" || t == u"00", qPrintable(t));
        try {
            // A value that is not a valid time of day is refused with CPF1030.
            client.runCommand(QStringLiteral("DEMO400"), QStringLiteral("CHGSYSVAL SYSVAL(QTIME) VALUE('256000')"));
            QFAIL("no error");
        } catch (const client::HostError &e) {
            QCOMPARE(e.messages().last().id, QStringLiteral("CPF1030"));
        }
    }
};

// Supplies main without a GUI application, and the moc include is needed because Q_OBJECT is
// declared in this .cpp file.
QTEST_GUILESS_MAIN(TstFileCommands)
#include "tst_filecommands.moc"
