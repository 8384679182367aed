// Query objects: retrieving a query definition as source, creating a query from source,
// and running it into a file or onto a printer, the way the query windows do.
#include "emulator/clsupport.h"
#include "testsupport.h"

using testsupport::errorId;
using testsupport::rows;
using testsupport::value;

using testsupport::qcmdexc;

// All slots share one embedded connection. The QTEMP source file and the queries stored by one
// slot stay for later slots, which reuse or replace them.
class TstQueryCommands : public QObject {
    Q_OBJECT

private:
    testsupport::DataDir m_dir;
    std::unique_ptr<emu::EmuConnection> m_c;

    // Sends a CL command through QCMDEXC and returns its message id, which is empty on success, so
    // command outcomes compare as strings.
    QString run(const QString &command) { return errorId(*m_c, qcmdexc(command)); }

    // Reads a source member by pointing the fixed alias QTEMP.READ at it and ordering by SRCSEQ.
    // The alias is dropped afterwards so the next call can create it again.
    QStringList memberLines(const QString &lib, const QString &file, const QString &member)
    {
        m_c->executeDirect(QStringLiteral("CREATE ALIAS QTEMP.READ FOR %1.%2(%3)").arg(lib, file, member));
        QStringList lines;
        for (const db::Row &r : rows(*m_c, QStringLiteral("SELECT SRCDTA FROM QTEMP.READ ORDER BY SRCSEQ")))
            lines << r[0].toString();
        m_c->executeDirect(QStringLiteral("DROP ALIAS QTEMP.READ"));
        return lines;
    }

    // Stores a statement as the remote execution does: 79-character pieces, line breaks as two blanks.
    void storeQuery(const QString &sql) { storeQuery(QStringLiteral("EXCSQL"), sql); }

    // The same for a query of another name in QTEMP.
    void storeQuery(const QString &name, const QString &sql)
    {
        // CPF7302 is the id a repeated CRTSRCPF returns (see retrieveQueryDefinitionAsSource), so
        // the second and later stored queries pass this check.
        const QString created = run(QStringLiteral("CRTSRCPF FILE(QTEMP/QSOURCE)"));
        QVERIFY(created.isEmpty() || created == u"CPF7302");
        // The old member is removed first and the result ignored, because on the first call it
        // does not exist; ADDPFM then starts the member empty.
        run(QStringLiteral("RMVM FILE(QTEMP/QSOURCE) MBR(") + name + u')');
        QCOMPARE(run(QStringLiteral("ADDPFM FILE(QTEMP/QSOURCE) MBR(") + name + QStringLiteral(") SRCTYPE(SQL)")),
                 QString());
        m_c->executeDirect(QStringLiteral("CREATE ALIAS QTEMP.MEMBER FOR QTEMP.QSOURCE(") + name + u')');
        // Sequence numbers start at 1 and rise by one per piece, so reading by SRCSEQ returns the
        // pieces in their original order.
        int seq = 0;
        // i steps 0, 79, 158 and so on. mid returns the shorter remainder for the last piece, and
        // an empty sql inserts no lines at all.
        for (qsizetype i = 0; i < sql.size(); i += 79) {
            QString piece = sql.mid(i, 79);
            // Two blanks replace the two characters of CR LF, so the piece keeps its length.
            piece.replace(QLatin1String("\r\n"), QLatin1String("  "));
            m_c->executeDirect(QStringLiteral("INSERT INTO QTEMP.MEMBER (SRCSEQ, SRCDAT, SRCDTA) VALUES (?, 0, ?)"),
                               db::Params{++seq, piece});
        }
        m_c->executeDirect(QStringLiteral("DROP ALIAS QTEMP.MEMBER"));
        // The same name is used for the query object and the member it is built from, because %1
        // appears twice in the command.
        QCOMPARE(run(QStringLiteral("CRTQMQRY QMQRY(QTEMP/%1) SRCFILE(QTEMP/QSOURCE) SRCMBR(%1)").arg(name)),
                 QString());
    }

    // Queries Q1 ... Qn, each running the next through QCMDEXC; the last runs `last`.
    void storeChain(int n, const QString &last)
    {
        // Qi runs Qi+1 and Qn runs last. For n = 3, Q1 runs Q2, Q2 runs Q3, and Q3 runs last, so
        // starting Q1 nests every link.
        for (int i = 1; i <= n; ++i) {
            const QString next =
                i < n ? QStringLiteral("STRQMQRY QMQRY(QTEMP/Q") + QString::number(i + 1) + u')' : last;
            // next is placed inside a single-quoted SQL literal, so last must hold no single
            // quote.
            storeQuery(QStringLiteral("Q") + QString::number(i),
                       QStringLiteral("CALL QSYS2.QCMDEXC('") + next + QStringLiteral("')"));
        }
    }

private slots:
    void initTestCase() { m_c = testsupport::connectEmbedded(m_dir.path()); }

    void retrieveQueryDefinitionAsSource()
    {
        // The sequence of the retrieval window: list, work file (twice is fine), retrieve, read.
        QCOMPARE(run(QStringLiteral("CRTSRCPF FILE(QTEMP/QRYSRC)")), QString());
        // The repeated create fails with CPF7302, and this is treated as the normal second step of
        // the window.
        QCOMPARE(run(QStringLiteral("CRTSRCPF FILE(QTEMP/QRYSRC)")), QStringLiteral("CPF7302"));
        QCOMPARE(
            run(QStringLiteral("RTVQMQRY QMQRY(ORVDEMO/CUSTBYST) SRCFILE(QTEMP/QRYSRC) SRCMBR(XXXX) ALWQRYDFN(*YES)")),
            QString());
        const QStringList lines =
            memberLines(QStringLiteral("QTEMP"), QStringLiteral("QRYSRC"), QStringLiteral("XXXX"));
        QVERIFY(lines.size() >= 3);
        // The first line is a comment. lines.mid(2) skips the first two lines before the rest is
        // joined into the SQL text checked next.
        QVERIFY2(lines.first().startsWith(QLatin1String("--")), "a converted query starts with comment lines");
        const QString sql = lines.mid(2).join(u' ');
        QVERIFY2(sql.contains(QLatin1String("SELECT")) && sql.contains(QLatin1String("CUSTMAST")), qPrintable(sql));
        // Each retrieved line fits the 79-character source data width that storeQuery also uses.
        for (const QString &l : lines)
            QVERIFY(l.size() <= 79);
        // Retrieving again replaces the member's lines.
        QCOMPARE(
            run(QStringLiteral("RTVQMQRY QMQRY(ORVDEMO/CUSTBYST) SRCFILE(QTEMP/QRYSRC) SRCMBR(XXXX) ALWQRYDFN(*YES)")),
            QString());
        // The same line count as before shows the member was replaced, not appended to.
        QCOMPARE(memberLines(QStringLiteral("QTEMP"), QStringLiteral("QRYSRC"), QStringLiteral("XXXX")).size(),
                 lines.size());
        // Without ALWQRYDFN only query management queries count.
        QCOMPARE(run(QStringLiteral("RTVQMQRY QMQRY(ORVDEMO/CUSTBYST) SRCFILE(QTEMP/QRYSRC) SRCMBR(XXXX)")),
                 QStringLiteral("CPF2105"));
        // A query that does not exist gives the same CPF2105.
        QCOMPARE(
            run(QStringLiteral("RTVQMQRY QMQRY(ORVDEMO/NOSUCH) SRCFILE(QTEMP/QRYSRC) SRCMBR(XXXX) ALWQRYDFN(*YES)")),
            QStringLiteral("CPF2105"));
    }

    void queryOutputToAFile()
    {
        // 200 characters on one line: pieces of 79, 79 and 42 characters.
        QString sql =
            QStringLiteral("SELECT CMCUST, CMNAME, CMCITY, CMSTATE, CMBAL FROM ORVDEMO/CUSTMAST WHERE CMSTATE IN "
                           "('OH', 'NY', 'GA') AND CMCUST > 0 AND CMNAME <> '' ORDER BY CMSTATE, CMCUST");
        // The added trailing blanks fall in the last piece, so the stored statement ends in blanks
        // and STRQMQRY must still run it.
        sql = sql.leftJustified(200, u' ');
        storeQuery(sql);
        // The direct count filters on state only. It matches the output file only if every such
        // customer also has a positive number and a non-empty name.
        const qint64 expected =
            value(*m_c, QStringLiteral("SELECT COUNT(*) FROM ORVDEMO.CUSTMAST WHERE CMSTATE IN ('OH', 'NY', 'GA')"))
                .toLongLong();
        QCOMPARE(run(QStringLiteral(
                     "STRQMQRY QMQRY(QTEMP/EXCSQL) OUTPUT(*OUTFILE) OUTFILE(QGPL/STATECUST) OUTMBR(*FIRST *REPLACE)")),
                 QString());
        QCOMPARE(value(*m_c, QStringLiteral("SELECT COUNT(*) FROM QGPL.STATECUST")).toLongLong(), expected);
        auto cursor = m_c->openCursor(QStringLiteral("SELECT * FROM QGPL.STATECUST"));
        QCOMPARE(cursor->columns().size(), 5);
        // The fifth column, CMBAL, keeps its DECIMAL type and a scale of 2 in the output file.
        QCOMPARE(cursor->columns().at(4).typeName, QStringLiteral("DECIMAL"));
        QCOMPARE(cursor->columns().at(4).scale, 2);
        // The cursor on STATECUST is closed before the next run writes to that file.
        cursor.reset();
        // *ADD appends, doubling the count; the *REPLACE that follows brings it back to one set of
        // rows.
        QCOMPARE(run(QStringLiteral(
                     "STRQMQRY QMQRY(QTEMP/EXCSQL) OUTPUT(*OUTFILE) OUTFILE(QGPL/STATECUST) OUTMBR(*FIRST *ADD)")),
                 QString());
        QCOMPARE(value(*m_c, QStringLiteral("SELECT COUNT(*) FROM QGPL.STATECUST")).toLongLong(), 2 * expected);
        QCOMPARE(run(QStringLiteral(
                     "STRQMQRY QMQRY(QTEMP/EXCSQL) OUTPUT(*OUTFILE) OUTFILE(QGPL/STATECUST) OUTMBR(*FIRST *REPLACE)")),
                 QString());
        QCOMPARE(value(*m_c, QStringLiteral("SELECT COUNT(*) FROM QGPL.STATECUST")).toLongLong(), expected);
        // A named member is added to the file.
        QCOMPARE(run(QStringLiteral(
                     "STRQMQRY QMQRY(QTEMP/EXCSQL) OUTPUT(*OUTFILE) OUTFILE(QGPL/STATECUST) OUTMBR(M2 *REPLACE)")),
                 QString());
        // An alias on member M2 lets SQL count that member's rows alone.
        m_c->executeDirect(QStringLiteral("CREATE ALIAS QTEMP.M2 FOR QGPL.STATECUST(M2)"));
        QCOMPARE(value(*m_c, QStringLiteral("SELECT COUNT(*) FROM QTEMP.M2")).toLongLong(), expected);
        // Empty fields reach the host as they are and are rejected.
        QVERIFY(!run(QStringLiteral("STRQMQRY QMQRY(QTEMP/EXCSQL) OUTPUT(*OUTFILE) OUTFILE(/) OUTMBR( *REPLACE)"))
                     .isEmpty());
        // A library that does not exist gives CPF2110.
        QCOMPARE(run(QStringLiteral(
                     "STRQMQRY QMQRY(QTEMP/EXCSQL) OUTPUT(*OUTFILE) OUTFILE(NOLIB/X) OUTMBR(*FIRST *REPLACE)")),
                 QStringLiteral("CPF2110"));
    }

    void queryOutputToAPrinter()
    {
        storeQuery(QStringLiteral("SELECT REPID, REPNAME FROM ORVDEMO/SALESREP ORDER BY REPID"));
        const qint64 reps = value(*m_c, QStringLiteral("SELECT COUNT(*) FROM ORVDEMO.SALESREP")).toLongLong();
        // The first run prints through QPQXPRTF and the second through ORVDEMO/ORVPRTF after the
        // override. The queue checks below expect exactly these two files, in that order.
        QCOMPARE(run(QStringLiteral("STRQMQRY QMQRY(QTEMP/EXCSQL) OUTPUT(*PRINT) PAGESIZE(*N 198) ALWQRYDFN(*YES)")),
                 QString());
        QCOMPARE(run(QStringLiteral("OVRPRTF FILE(QPQXPRTF) TOFILE(ORVDEMO/ORVPRTF)")), QString());
        QCOMPARE(run(QStringLiteral("STRQMQRY QMQRY(QTEMP/EXCSQL) OUTPUT(*PRINT) PAGESIZE(*N 198) ALWQRYDFN(*YES)")),
                 QString());
        const QList<db::Row> files =
            rows(*m_c, QStringLiteral("SELECT SPOOLED_FILE_NAME, PRINTER_FILE_LIBRARY_NAME, FILE_NUMBER "
                                      "FROM QSYS2.OUTPUT_QUEUE_ENTRIES ORDER BY FILE_NUMBER"));
        QCOMPARE(files.size(), 2);
        QCOMPARE(files[0][0].toString(), QStringLiteral("QPQXPRTF"));
        QCOMPARE(files[1][0].toString(), QStringLiteral("ORVPRTF"));
        QCOMPARE(files[1][1].toString(), QStringLiteral("ORVDEMO"));
        // Spooled file number 2 is the report printed through the override.
        const QList<db::Row> lines =
            rows(*m_c, QStringLiteral("SELECT SPOOLED_DATA FROM QSYS2.SPOOLED_FILE_DATA "
                                      "WHERE SPOOLED_FILE_NUMBER = 2 ORDER BY ORDINAL_POSITION"));
        QStringList text;
        for (const db::Row &r : lines)
            text << r[0].toString();
        QVERIFY2(text.join(u'\n').contains(QLatin1String("Maeve O'Sullivan")), qPrintable(text.join(u'\n')));
        // The report must hold at least one line per sales rep plus four more lines.
        QVERIFY(text.size() >= reps + 4);
        // An override to a printer file that does not exist fails when the report opens it.
        QCOMPARE(run(QStringLiteral("OVRPRTF FILE(QPQXPRTF) TOFILE(ORVDEMO/NOPRTF)")), QString());
        // The OVRPRTF itself succeeds; CPF4101 comes only when STRQMQRY opens the missing printer
        // file.
        QCOMPARE(run(QStringLiteral("STRQMQRY QMQRY(QTEMP/EXCSQL) OUTPUT(*PRINT) PAGESIZE(*N 198) ALWQRYDFN(*YES)")),
                 QStringLiteral("CPF4101"));
        // The first DLTOVR removes the override; the second finds none and gives CPF9841.
        QCOMPARE(run(QStringLiteral("DLTOVR FILE(QPQXPRTF)")), QString());
        QCOMPARE(run(QStringLiteral("DLTOVR FILE(QPQXPRTF)")), QStringLiteral("CPF9841"));
    }

    void queryRunningItselfStopsWithAHostMessage()
    {
        // EXCSQL runs itself through QCMDEXC, so the nesting has no end of its own and has to
        // reach CommandNestingScope's limit.
        storeQuery(QStringLiteral("CALL QSYS2.QCMDEXC('STRQMQRY QMQRY(QTEMP/EXCSQL)')"));
        try {
            m_c->executeDirect(qcmdexc(QStringLiteral("STRQMQRY QMQRY(QTEMP/EXCSQL)")));
            QFAIL("no error");
        } catch (const db::DatabaseError &e) {
            // The id is the scope's FailureId, not the id of any inner command.
            QCOMPARE(e.messageId(), emu::CommandNestingScope::FailureId);
            // One message for the whole chain, not one wrapper per level.
            QVERIFY2(e.text().count(QLatin1String("MCH4429")) <= 2, qPrintable(e.text()));
            // The message text shows the MaxDepth limit.
            QVERIFY2(e.text().contains(QString::number(emu::CommandNestingScope::MaxDepth)), qPrintable(e.text()));
        }
        // The job goes on: a chain as deep as allowed still runs to its end.
        storeChain(emu::CommandNestingScope::MaxDepth - 1, QStringLiteral("CRTLIB LIB(CHAINEND)"));
        QCOMPARE(run(QStringLiteral("STRQMQRY QMQRY(QTEMP/Q1)")), QString());
        // CHAINEND exists only if the last link ran, so deleting it without error proves the whole
        // chain ran.
        QCOMPARE(run(QStringLiteral("DLTLIB CHAINEND")), QString());
    }

    void chainOnePastTheLimitChangesNothing()
    {
        // This chain is one link longer than the one that succeeds above: MaxDepth links instead
        // of MaxDepth - 1.
        storeChain(emu::CommandNestingScope::MaxDepth, QStringLiteral("CRTLIB LIB(CHAINEND)"));
        QCOMPARE(run(QStringLiteral("STRQMQRY QMQRY(QTEMP/Q1)")), emu::CommandNestingScope::FailureId);
        // CPF2110 shows the CRTLIB at the end of the chain never ran.
        QCOMPARE(run(QStringLiteral("DLTLIB CHAINEND")), QStringLiteral("CPF2110"));
        // Commands still run normally after the nesting failure.
        QCOMPARE(run(QStringLiteral("CRTLIB LIB(AFTERCHN)")), QString());
        QCOMPARE(run(QStringLiteral("DLTLIB AFTERCHN")), QString());
    }

    void failingQueryReportsTheHostError()
    {
        // NOCOLUMN is not a CUSTMAST column, so the query fails inside STRQMQRY.
        storeQuery(QStringLiteral("SELECT NOCOLUMN FROM ORVDEMO/CUSTMAST"));
        try {
            m_c->executeDirect(
                qcmdexc(QStringLiteral("STRQMQRY QMQRY(QTEMP/EXCSQL) OUTPUT(*OUTFILE) OUTFILE(QGPL/NEVER)")));
            QFAIL("no error");
        } catch (const db::DatabaseError &e) {
            // The text returned by the outer QCMDEXC carries the inner SQL0206.
            QVERIFY2(e.text().contains(QLatin1String("SQL0206")), qPrintable(e.text()));
        }
        // The failed run left no output file behind, so a query on it gives SQL0204.
        QCOMPARE(errorId(*m_c, QStringLiteral("SELECT * FROM QGPL.NEVER")), QStringLiteral("SQL0204"));
    }
};

QTEST_GUILESS_MAIN(TstQueryCommands)
#include "tst_querycommands.moc"
