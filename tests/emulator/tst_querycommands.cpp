// Query objects: retrieving a query definition as source, creating a query from source,
// and running it into a file or onto a printer, the way the query windows do.
#include "testsupport.h"

using testsupport::errorId;
using testsupport::rows;
using testsupport::value;

using testsupport::qcmdexc;

class TstQueryCommands : public QObject {
    Q_OBJECT

private:
    testsupport::DataDir m_dir;
    std::unique_ptr<emu::EmuConnection> m_c;

    QString run(const QString &command) { return errorId(*m_c, qcmdexc(command)); }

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
    void storeQuery(const QString &sql)
    {
        const QString created = run(QStringLiteral("CRTSRCPF FILE(QTEMP/QSOURCE)"));
        QVERIFY(created.isEmpty() || created == u"CPF7302");
        run(QStringLiteral("RMVM FILE(QTEMP/QSOURCE) MBR(EXCSQL)"));
        QCOMPARE(run(QStringLiteral("ADDPFM FILE(QTEMP/QSOURCE) MBR(EXCSQL) SRCTYPE(SQL)")), QString());
        m_c->executeDirect(QStringLiteral("CREATE ALIAS QTEMP.MEMBER FOR QTEMP.QSOURCE(EXCSQL)"));
        int seq = 0;
        for (qsizetype i = 0; i < sql.size(); i += 79) {
            QString piece = sql.mid(i, 79);
            piece.replace(QLatin1String("\r\n"), QLatin1String("  "));
            m_c->executeDirect(QStringLiteral("INSERT INTO QTEMP.MEMBER (SRCSEQ, SRCDAT, SRCDTA) VALUES (?, 0, ?)"),
                               db::Params{++seq, piece});
        }
        m_c->executeDirect(QStringLiteral("DROP ALIAS QTEMP.MEMBER"));
        QCOMPARE(run(QStringLiteral("CRTQMQRY QMQRY(QTEMP/EXCSQL) SRCFILE(QTEMP/QSOURCE) SRCMBR(EXCSQL)")), QString());
    }

private slots:
    void initTestCase() { m_c = testsupport::connect(m_dir.path()); }

    void retrieveQueryDefinitionAsSource()
    {
        // The sequence of the retrieval window: list, work file (twice is fine), retrieve, read.
        QCOMPARE(run(QStringLiteral("CRTSRCPF FILE(QTEMP/QRYSRC)")), QString());
        QCOMPARE(run(QStringLiteral("CRTSRCPF FILE(QTEMP/QRYSRC)")), QStringLiteral("CPF7302"));
        QCOMPARE(
            run(QStringLiteral("RTVQMQRY QMQRY(ORVDEMO/CUSTBYST) SRCFILE(QTEMP/QRYSRC) SRCMBR(XXXX) ALWQRYDFN(*YES)")),
            QString());
        const QStringList lines =
            memberLines(QStringLiteral("QTEMP"), QStringLiteral("QRYSRC"), QStringLiteral("XXXX"));
        QVERIFY(lines.size() >= 3);
        QVERIFY2(lines.first().startsWith(QLatin1String("--")), "a converted query starts with comment lines");
        const QString sql = lines.mid(2).join(u' ');
        QVERIFY2(sql.contains(QLatin1String("SELECT")) && sql.contains(QLatin1String("CUSTMAST")), qPrintable(sql));
        for (const QString &l : lines)
            QVERIFY(l.size() <= 79);
        // Retrieving again replaces the member's lines.
        QCOMPARE(
            run(QStringLiteral("RTVQMQRY QMQRY(ORVDEMO/CUSTBYST) SRCFILE(QTEMP/QRYSRC) SRCMBR(XXXX) ALWQRYDFN(*YES)")),
            QString());
        QCOMPARE(memberLines(QStringLiteral("QTEMP"), QStringLiteral("QRYSRC"), QStringLiteral("XXXX")).size(),
                 lines.size());
        // Without ALWQRYDFN only query management queries count.
        QCOMPARE(run(QStringLiteral("RTVQMQRY QMQRY(ORVDEMO/CUSTBYST) SRCFILE(QTEMP/QRYSRC) SRCMBR(XXXX)")),
                 QStringLiteral("CPF2105"));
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
        sql = sql.leftJustified(200, u' ');
        storeQuery(sql);
        const qint64 expected =
            value(*m_c, QStringLiteral("SELECT COUNT(*) FROM ORVDEMO.CUSTMAST WHERE CMSTATE IN ('OH', 'NY', 'GA')"))
                .toLongLong();
        QCOMPARE(run(QStringLiteral(
                     "STRQMQRY QMQRY(QTEMP/EXCSQL) OUTPUT(*OUTFILE) OUTFILE(QGPL/STATECUST) OUTMBR(*FIRST *REPLACE)")),
                 QString());
        QCOMPARE(value(*m_c, QStringLiteral("SELECT COUNT(*) FROM QGPL.STATECUST")).toLongLong(), expected);
        auto cursor = m_c->openCursor(QStringLiteral("SELECT * FROM QGPL.STATECUST"));
        QCOMPARE(cursor->columns().size(), 5);
        QCOMPARE(cursor->columns().at(4).typeName, QStringLiteral("DECIMAL"));
        QCOMPARE(cursor->columns().at(4).scale, 2);
        cursor.reset();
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
        m_c->executeDirect(QStringLiteral("CREATE ALIAS QTEMP.M2 FOR QGPL.STATECUST(M2)"));
        QCOMPARE(value(*m_c, QStringLiteral("SELECT COUNT(*) FROM QTEMP.M2")).toLongLong(), expected);
        // Empty fields reach the host as they are and are rejected.
        QVERIFY(!run(QStringLiteral("STRQMQRY QMQRY(QTEMP/EXCSQL) OUTPUT(*OUTFILE) OUTFILE(/) OUTMBR( *REPLACE)"))
                     .isEmpty());
        QCOMPARE(run(QStringLiteral(
                     "STRQMQRY QMQRY(QTEMP/EXCSQL) OUTPUT(*OUTFILE) OUTFILE(NOLIB/X) OUTMBR(*FIRST *REPLACE)")),
                 QStringLiteral("CPF2110"));
    }

    void queryOutputToAPrinter()
    {
        storeQuery(QStringLiteral("SELECT REPID, REPNAME FROM ORVDEMO/SALESREP ORDER BY REPID"));
        const qint64 reps = value(*m_c, QStringLiteral("SELECT COUNT(*) FROM ORVDEMO.SALESREP")).toLongLong();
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
        const QList<db::Row> lines =
            rows(*m_c, QStringLiteral("SELECT SPOOLED_DATA FROM QSYS2.SPOOLED_FILE_DATA "
                                      "WHERE SPOOLED_FILE_NUMBER = 2 ORDER BY ORDINAL_POSITION"));
        QStringList text;
        for (const db::Row &r : lines)
            text << r[0].toString();
        QVERIFY2(text.join(u'\n').contains(QLatin1String("Maeve O'Sullivan")), qPrintable(text.join(u'\n')));
        QVERIFY(text.size() >= reps + 4);
        // An override to a printer file that does not exist fails when the report opens it.
        QCOMPARE(run(QStringLiteral("OVRPRTF FILE(QPQXPRTF) TOFILE(ORVDEMO/NOPRTF)")), QString());
        QCOMPARE(run(QStringLiteral("STRQMQRY QMQRY(QTEMP/EXCSQL) OUTPUT(*PRINT) PAGESIZE(*N 198) ALWQRYDFN(*YES)")),
                 QStringLiteral("CPF4101"));
        QCOMPARE(run(QStringLiteral("DLTOVR FILE(QPQXPRTF)")), QString());
        QCOMPARE(run(QStringLiteral("DLTOVR FILE(QPQXPRTF)")), QStringLiteral("CPF9841"));
    }

    void failingQueryReportsTheHostError()
    {
        storeQuery(QStringLiteral("SELECT NOCOLUMN FROM ORVDEMO/CUSTMAST"));
        try {
            m_c->executeDirect(
                qcmdexc(QStringLiteral("STRQMQRY QMQRY(QTEMP/EXCSQL) OUTPUT(*OUTFILE) OUTFILE(QGPL/NEVER)")));
            QFAIL("no error");
        } catch (const db::DatabaseError &e) {
            QVERIFY2(e.text().contains(QLatin1String("SQL0206")), qPrintable(e.text()));
        }
        QCOMPARE(errorId(*m_c, QStringLiteral("SELECT * FROM QGPL.NEVER")), QStringLiteral("SQL0204"));
    }
};

QTEST_GUILESS_MAIN(TstQueryCommands)
#include "tst_querycommands.moc"
