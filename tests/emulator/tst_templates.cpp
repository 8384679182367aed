// Every command and statement template the program sends, filled as the windows fill them,
// through CALL QSYS.QCMDEXC (SQL naming), CALL QSYS/QCMDEXC (system naming) and the client's
// remote command, with the outfile read back by the program's own SELECT.
#include "emulator/emuclient.h"
#include "testsupport.h"

#include <QRegularExpression>

using testsupport::rows;

namespace {

// The runner's CALL: quoted command, length of the unquoted command as 10.5 digits.
QString callOf(const QString &command, bool systemNaming)
{
    // Single quotes are doubled so the command fits inside the quoted SQL string. The length
    // passed stays that of the unquoted command, so TEXT('Item''s copy') is sent with four quotes
    // in a row but counted with its two.
    QString quoted = command;
    quoted.replace(u'\'', QLatin1String("''"));
    QString call =
        QStringLiteral("CALL QSYS|QCMDEXC('%1',%2.00000)").arg(quoted).arg(command.size(), 10, 10, QLatin1Char('0'));
    // Every | becomes the naming's qualifier: QSYS/QCMDEXC under system naming, QSYS.QCMDEXC under
    // SQL naming.
    call.replace(u'|', systemNaming ? u'/' : u'.');
    return call;
}

// Library qualifiers written with "/" under system naming (correlation names keep their ".").
QString applyNaming(QString text, bool systemNaming)
{
    // Only QTEMP, ORVDEMO and QGPL followed by a dot are rewritten, in any letter case. So
    // qtemp.liblist becomes qtemp/liblist while A.ODOBNM stays, and the word boundary keeps a
    // longer name ending in one of these from matching.
    if (systemNaming)
        text.replace(
            QRegularExpression(QStringLiteral("\\b(QTEMP|ORVDEMO|QGPL)\\."), QRegularExpression::CaseInsensitiveOption),
            QStringLiteral("\\1/"));
    return text;
}

// One template the program sends, with how it is checked and which runs use it.
struct Step {
    const char *command;  // CL command, or an SQL statement when it starts with "SQL:"
    const char *readBack; // the SELECT that reads the outfile (SQL naming), or nullptr
    bool remoteToo;       // meaningful through the remote command job as well
};

// Steps run in this order and depend on each other. ADDPFM needs the source file created just
// before it, RNMOBJ and CHGOBJD act on the CRTDUPOBJ copy, and the alias is created, written
// through and dropped before CRTQMQRY reads the member. CLRLIB comes last, and %N and %T are
// filled per run.
const Step steps[] = {
    {"DSPOBJD OBJ(*ALL/*all) OBJTYPE(*LIB) OUTPUT(*OUTFILE) OUTFILE(QTEMP/LIBLIST)", "select ODOBNM from qtemp.liblist",
     true},
    {"DSPOBJD OBJ(ORVDEMO/*all) OBJTYPE(*QRYDFN) OUTPUT(*OUTFILE) OUTFILE(QTEMP/QRYFILE)",
     "SELECT A.ODOBNM, A.ODOBTX FROM QTEMP.QRYFILE A", true},
    {"DSPFFD FILE(ORVDEMO/CUSTMAST) OUTPUT(*OUTFILE) OUTFILE(QTEMP/DSPFFD) SYSTEM(*ALL)",
     "select WHFLDI, WHFLDE, WHFOBO, WHIBO, WHFLDB, WHFLDD, WHFLDP, WHFTXT, WHRFIL, WHRLIB, WHRFLD, WHFLDT, WHFIOB, "
     "WHDFT,"
     " WHMAP, WHMAPS, WHMAPL, WHSQLT, WHNULL, WHVARL from qtemp.DSPFFD",
     true},
    {"DSPDBR FILE(ORVDEMO/CUSTMAST) OUTPUT(*OUTFILE) OUTFILE(QTEMP/DSPDBR)",
     "select WHNO, WHREFI, WHRELI, WHTYPE from qtemp.dspdbr", true},
    {"DSPFD FILE(ORVDEMO/SALESHIST) TYPE(*MBRLIST) OUTPUT(*OUTFILE) FILEATR(*ALL) OUTFILE(QTEMP/DSPFD)",
     "select MLFTYP, MLNOMB, MLNAME, MLNRCD, MLNDTR, MLSIZE, MLCCEN, MLCDAT, MLCHGC, MLCHGD, MLCHGT, MLMTXT, MLSEU2,"
     " MLUCEN, MLUDAT, MLUCNT, MLTCEN, MLTDAT, MLSIZ2, MLSTFR from qtemp.dspfd",
     true},
    {"DSPFD FILE(ORVDEMO/CUSTOPEN) TYPE(*SELECT) OUTPUT(*OUTFILE)  OUTFILE(QTEMP/SELECTOMIT)",
     "select SOFLD, SORULE, SOCOMP, SONVAL, SOVALL, SOVALU, SODYNS, SONRUL from Qtemp.selectomit", true},
    {"DSPFD FILE(ORVDEMO/CUSTOPEN) TYPE(*MBR) OUTPUT(*OUTFILE)  OUTFILE(QTEMP/MBR)",
     "select MBBOF, MBBOL, MBBOM from Qtemp.mbr", true},
    {"DSPFD FILE(ORVDEMO/REMCUST) TYPE(*ATR) OUTPUT(*OUTFILE) FILEATR(*DDMF) OUTFILE(QTEMP/DDMATR)",
     "select DDSYSN, DDFLS, DDDEVN, DDMODE, DDACCM, DDRMTF, DDRMTL, DDLCL, DDNET, DDRLN from QTEMP.DDMATR", true},
    {"CRTSRCPF FILE(QTEMP/DDSSRC)", nullptr, true},
    {"ADDPFM FILE(QTEMP/DDSSRC) MBR(NEWT) SRCTYPE(PF)", nullptr, true},
    {"CRTDUPOBJ OBJ(ITEMMAST) FROMLIB(ORVDEMO) OBJTYPE(*FILE) TOLIB(QTEMP) NEWOBJ(ITEMCOPY) DATA(*YES)", nullptr, true},
    {"RNMOBJ OBJ(QTEMP/ITEMCOPY) OBJTYPE(*FILE) NEWOBJ(ITEMS) SYSTEM(*FILETYPE)", nullptr, true},
    {"CHGOBJD OBJ(QTEMP/ITEMS) OBJTYPE(*FILE) TEXT('Item''s copy')", nullptr, true},
    {"CRTDUPOBJ OBJ(ITEMMAST) FROMLIB(ORVDEMO) OBJTYPE(*FILE) TOLIB(QGPL) NEWOBJ(%N) DATA(*YES)", nullptr, true},
    {"MOVOBJ OBJ(QGPL/%N) OBJTYPE(*FILE) TOLIB(ORVDEMO)", nullptr, true},
    {"CPYF FROMFILE(ORVDEMO/QDDSSRC) FROMMBR(CUSTMAST) TOFILE(QTEMP/member) CRTFILE(*YES) MBROPT(*NONE)",
     "select srcdta from QTEMP.member", true},
    {"SQL:DROP TABLE QTEMP.MEMBER", nullptr, false},
    {"CRTSRCPF FILE(QTEMP/QRYSRC)", nullptr, true},
    {"RTVQMQRY QMQRY(ORVDEMO/OPENORD) SRCFILE(QTEMP/QRYSRC) SRCMBR(XXXX) ALWQRYDFN(*YES)", nullptr, true},
    {"CRTSRCPF FILE(QTEMP/QSOURCE)", nullptr, true},
    {"ADDPFM FILE(QTEMP/QSOURCE) MBR(EXCSQL) SRCTYPE(SQL)", nullptr, true},
    {"SQL:CREATE ALIAS QTEMP.MEMBER FOR QTEMP.QSOURCE(EXCSQL)", nullptr, false},
    {"SQL:INSERT INTO QTEMP.MEMBER (SRCSEQ, SRCDAT, SRCDTA) VALUES (1, 0, 'SELECT REPID, REPNAME FROM "
     "ORVDEMO/SALESREP')",
     nullptr, false},
    {"SQL:DROP ALIAS QTEMP.MEMBER", nullptr, false},
    {"CRTQMQRY QMQRY(QTEMP/EXCSQL) SRCFILE(QTEMP/QSOURCE) SRCMBR(EXCSQL)", nullptr, false},
    {"STRQMQRY QMQRY(QTEMP/EXCSQL) OUTPUT(*OUTFILE) OUTFILE(QTEMP/REPS) OUTMBR(*FIRST *REPLACE)",
     "select REPID, REPNAME from QTEMP.REPS", false},
    {"OVRPRTF FILE(QPQXPRTF) TOFILE(ORVDEMO/ORVPRTF)", nullptr, true},
    {"STRQMQRY QMQRY(QTEMP/EXCSQL) OUTPUT(*PRINT) PAGESIZE(*N 198) ALWQRYDFN(*YES)", nullptr, false},
    {"CHGSYSVAL SYSVAL(QTIME) VALUE('%T')", nullptr, true},
    {"CLRLIB QTEMP", nullptr, true},
};

} // namespace

// Sends every step through an embedded connection under both namings, then through the remote
// command client, all over the one data directory in m_dir.
class TstTemplates : public QObject {
    Q_OBJECT

private:
    testsupport::DataDir m_dir;

    // %N becomes MOVED plus the run's tag, so the three runs move MOVEDQ, MOVEDS and MOVEDR into
    // ORVDEMO rather than one shared name. %T becomes the current time as six digits, 14:05:09
    // giving 140509.
    static QString filled(const char *command, const QString &tag)
    {
        QString c = QString::fromLatin1(command);
        c.replace(QLatin1String("%N"), QStringLiteral("MOVED") + tag);
        c.replace(QLatin1String("%T"), QTime::currentTime().toString(QStringLiteral("HHmmss")));
        return c;
    }

private slots:
    // One row per naming, so throughSql runs the whole list once with SQL naming and once with
    // system naming.
    void throughSql_data()
    {
        QTest::addColumn<bool>("systemNaming");
        QTest::newRow("sql naming") << false;
        QTest::newRow("system naming") << true;
    }

    void throughSql()
    {
        QFETCH(bool, systemNaming);
        auto c = testsupport::connectEmbedded(m_dir.path(), systemNaming);
        const QString tag = systemNaming ? QStringLiteral("S") : QStringLiteral("Q");
        for (const Step &s : steps) {
            const QString command = filled(s.command, tag);
            try {
                // SQL steps lose their four-character SQL: prefix and run directly, with their
                // count unchecked. CL steps go through the QCMDEXC call, whose result must be 0.
                if (command.startsWith(QLatin1String("SQL:")))
                    c->executeDirect(applyNaming(command.mid(4), systemNaming));
                else
                    QCOMPARE(c->executeDirect(callOf(command, systemNaming)), qint64(0));
                // A read back must return at least one row, which shows the outfile exists and was
                // filled; the failure message names the SELECT.
                if (s.readBack) {
                    const QList<db::Row> r = rows(*c, applyNaming(QString::fromLatin1(s.readBack), systemNaming));
                    QVERIFY2(!r.isEmpty(), s.readBack);
                }
            } catch (const db::DatabaseError &e) {
                // A database error fails the row with the filled command and the error text. QFAIL
                // returns, so the later steps are not run.
                QFAIL(qPrintable(command + QStringLiteral(" -> ") + e.text()));
            }
        }
    }

    void throughTheRemoteCommandServer()
    {
        emu::EmuClient client(m_dir.path());
        for (const Step &s : steps) {
            // Only steps marked remoteToo run here, which leaves out the SQL statements and the
            // query steps built on them.
            if (!s.remoteToo)
                continue;
            // Tag R gives this run its own %N name.
            const QString command = filled(s.command, QStringLiteral("R"));
            try {
                // Each command runs on the host named DEMO400. A HostError fails the test with the
                // command and the error message.
                client.runCommand(QStringLiteral("DEMO400"), command);
            } catch (const client::HostError &e) {
                QFAIL(qPrintable(command + QStringLiteral(" -> ") + QString::fromUtf8(e.what())));
            }
        }
    }
};

QTEST_GUILESS_MAIN(TstTemplates)
#include "tst_templates.moc"
