// DSPFFD, DSPFD, DSPDBR and DSPOBJD as the program runs them: the command templates
// filled in, sent through CALL QSYS.QCMDEXC (SQL naming) or CALL QSYS/QCMDEXC (system
// naming), the outfile read back with the program's own SELECTs.
#include "emulator/catalog.h"
#include "emulator/emuclient.h"
#include "emulator/hoststore.h"
#include "emulator/job.h"
#include "testsupport.h"

#include <QRegularExpression>

using testsupport::errorId;
using testsupport::value;

namespace {

// Checks each outfile against the emulator's catalogue. Helpers build the command text and the
// CALL QCMDEXC statement. run() sends the statement over one of two embedded connections (SQL or
// system naming) and turns a failure into its seven-character message id. read() pulls a whole
// SELECT into a Result, whose cells are looked up by column name. initTestCase adds logical and
// DDM files through a separate Job's catalogue, which then serves as the expected values. init
// empties QTEMP in both connections before every test, so no outfile exists when a test starts.
// Demo is the seeded library that most commands name.
const QString Demo = QStringLiteral("ORVDEMO");

// The program's call: QSYS.QCMDEXC or QSYS/QCMDEXC, the command quoted, its unquoted length.
QString qcmdexc(const QString &command, bool systemNaming)
{
    // Every apostrophe is doubled so the command can sit inside the SQL string literal. The length
    // argument is still taken from the unquoted command, so quoting never changes it.
    QString quoted = command;
    quoted.replace(u'\'', QLatin1String("''"));
    // The separator after QSYS follows the naming mode. The length is zero-padded to a width of
    // ten and followed by .00000. For example, a three-character command A'B becomes CALL
    // QSYS.QCMDEXC('A''B',0000000003.00000).
    return QStringLiteral("CALL QSYS%1QCMDEXC('%2',%3.00000)")
        .arg(QChar(systemNaming ? u'/' : u'.'))
        .arg(quoted)
        .arg(command.size(), 10, 10, QLatin1Char('0'));
}

// The program's outfile reads (SQL naming as written; system naming uses "/" after QTEMP).
const QString FfdSelect =
    QStringLiteral("select WHFLDI, WHFLDE, WHFOBO, WHIBO, WHFLDB, WHFLDD, WHFLDP, WHFTXT, WHRFIL, WHRLIB, WHRFLD, "
                   "WHFLDT, WHFIOB, WHDFT, WHMAP, WHMAPS, WHMAPL, WHSQLT, WHNULL, WHVARL from qtemp.DSPFFD");
// Tests look up these columns by name through Result::col. Their order here matters only where a
// test compares the column list as a whole, as outfileColumns does.
const QString DbrSelect = QStringLiteral("select WHNO, WHREFI, WHRELI, WHTYPE from qtemp.dspdbr");
const QString MembersSelect = QStringLiteral(
    "select MLFTYP, MLNOMB, MLNAME, MLNRCD, MLNDTR, MLSIZE, MLCCEN, MLCDAT, MLCHGC, MLCHGD, MLCHGT, MLMTXT, MLSEU2, "
    "MLUCEN, MLUDAT, MLUCNT, MLTCEN, MLTDAT, MLSIZ2, MLSTFR from qtemp.dspfd A");
// The mixed-case Qtemp. and QTEMP. prefixes still work under system naming, because read()
// rewrites the prefix case-insensitively.
const QString SelectOmitSelect =
    QStringLiteral("select SOFLD, SORULE, SOCOMP, SONVAL, SOVALL, SOVALU, SODYNS, SONRUL from Qtemp.selectomit");
// The based-on file, library and member of each member, read from the *MBR outfile QTEMP/MBR.
const QString BasedOnSelect = QStringLiteral("select MBBOF, MBBOL, MBBOM from Qtemp.mbr");
const QString DdmSelect = QStringLiteral(
    "select DDSYSN, DDFLS, DDDEVN, DDMODE, DDACCM, DDRMTF, DDRMTL, DDLCL, DDNET, DDRLN from QTEMP.DSPFD");
// DSPOBJD of *LIB objects into QTEMP/LIBLIST. Only the object name is read here; libraryList reads
// the other columns itself.
const QString LibrariesSelect = QStringLiteral("select ODOBNM from qtemp.liblist");
const QString QueriesSelect = QStringLiteral("select A.ODOBNM, A.ODOBTX from QTEMP.QRYFILE A");

// The program's command templates, filled as it fills them.
QString dspffdCommand(const QString &lib, const QString &file)
{
    // The outfile is always QTEMP/DSPFFD, the table FfdSelect reads, and SYSTEM is always *ALL.
    // Tests that need another outfile or another SYSTEM value either write the command out in full
    // or edit this text with replace(), as outfileMemberOptions does.
    return QStringLiteral("DSPFFD FILE(%1/%2) OUTPUT(*OUTFILE) OUTFILE(%3/%4) SYSTEM(*ALL)")
        .arg(lib, file, QStringLiteral("QTEMP"), QStringLiteral("DSPFFD"));
}
QString dspdbrCommand(const QString &lib, const QString &file)
{
    // The outfile is always QTEMP/DSPDBR, the table DbrSelect and dependents read.
    return QStringLiteral("DSPDBR FILE(%1/%2) OUTPUT(*OUTFILE) OUTFILE(%3/%4)")
        .arg(lib, file, QStringLiteral("QTEMP"), QStringLiteral("DSPDBR"));
}
// extra lands between OUTPUT(*OUTFILE) and OUTFILE. An empty extra leaves two spaces in a row, and
// commands built that way are still expected to succeed (selectOmitRules, basedOnFiles). type is
// passed as written, so bad values such as *NOTYPE reach the emulator unchanged.
QString dspfdCommand(const QString &lib, const QString &file, const QString &type, const QString &extra,
                     const QString &outfile)
{
    return QStringLiteral("DSPFD FILE(%1/%2) TYPE(%3) OUTPUT(*OUTFILE) %4 OUTFILE(%5/%6)")
        .arg(lib, file, type, extra, QStringLiteral("QTEMP"), outfile);
}
QString librariesCommand()
{
    // Asks for every library on the system. The lowercase *all is sent as written.
    return QStringLiteral("DSPOBJD OBJ(*ALL/*all) OBJTYPE(*LIB) OUTPUT(*OUTFILE) OUTFILE(%1/%2)")
        .arg(QStringLiteral("QTEMP"), QStringLiteral("LIBLIST"));
}
QString objectsCommand(const QString &lib, const QString &type, const QString &outfile)
{
    // type is passed unchanged. The failures rows rely on that to send *BNDDIR and the malformed
    // FILE.
    return QStringLiteral("DSPOBJD OBJ(%1/*all) OBJTYPE(%2) OUTPUT(*OUTFILE) OUTFILE(%3/%4)")
        .arg(lib, type, QStringLiteral("QTEMP"), outfile);
}

// The program's MessageIdOf: the seven characters twelve after "Message id:".
QString messageIdOf(const QString &text)
{
    // "Message id:" is eleven characters long, so the offset of twelve also skips the character
    // after the colon. For example, "Message id: CPF3012 ..." yields CPF3012. When the marker is
    // missing, the result is an empty string.
    const qsizetype at = text.indexOf(QLatin1String("Message id:"));
    return at < 0 ? QString() : text.mid(at + 12, 7);
}

// Holds a whole query result in memory: the cursor's column metadata and every fetched row.
struct Result {
    QList<db::ColumnInfo> columns;
    QList<db::Row> rows;

    // Finds a column by exact name match. On a miss it warns and returns -1, and text() and
    // number() pass that index straight on to the row.
    int col(const QString &name) const
    {
        for (int i = 0; i < columns.size(); ++i) {
            if (columns[i].name == name)
                return i;
        }
        qWarning("column %s not in result", qPrintable(name));
        return -1;
    }
    // A row index past the end falls back to QList::value's default-constructed row.
    QString text(int row, const QString &name) const { return rows.value(row).value(col(name)).toString(); }
    // Reads the cell as text and parses it with QString::toLongLong. Text that is not a number,
    // such as a blank, becomes 0.
    qint64 number(int row, const QString &name) const
    {
        return rows.value(row).value(col(name)).toString().toLongLong();
    }
    // Collects one column's text from every row, in fetch order. Tests pair it with indexOf to
    // find a field's row, or compare it whole against an expected list.
    QStringList column(const QString &name) const
    {
        QStringList out;
        for (int i = 0; i < rows.size(); ++i)
            out << text(i, name);
        return out;
    }
};

// DSPFFD's view of a column by the DDS rules: packed p/2+1 bytes, zoned p, binary 2/4/8
// by digits, float 4/8, date 10, time 8, timestamp 26, varying character n+2.
struct DdsView {
    // These map onto the outfile columns WHFLDB (bytes), WHFLDD (digits), WHFLDP (decimals) and
    // WHFLDT (letter).
    int bytes = 0, digits = 0, decimals = 0;
    QString letter;
};
// Maps a catalogue field to the values DSPFFD should report for it. Any sqlType not listed falls
// through to the timestamp values (26 bytes, letter Z). Worked cases: DECIMAL(11,2) gives 11/2+1 =
// 6 bytes, 11 digits, 2 decimals, letter P; NUMERIC(6,0) gives 6 bytes, letter S; VARCHAR(60)
// gives 62 bytes. These are the figures the fieldAttributes rows repeat.
DdsView ddsView(const emu::FieldDef &f)
{
    const QString &t = f.sqlType;
    if (t == u"CHAR")
        return {f.length, 0, 0, QStringLiteral("A")};
    if (t == u"VARCHAR")
        return {f.length + 2, 0, 0, QStringLiteral("A")};
    if (t == u"DECIMAL")
        return {f.length / 2 + 1, f.length, f.scale, QStringLiteral("P")};
    if (t == u"NUMERIC")
        return {f.length, f.length, f.scale, QStringLiteral("S")};
    if (t == u"SMALLINT")
        return {2, 4, 0, QStringLiteral("B")};
    if (t == u"INTEGER")
        return {4, 9, 0, QStringLiteral("B")};
    if (t == u"BIGINT")
        return {8, 18, 0, QStringLiteral("B")};
    if (t == u"REAL")
        return {4, 7, 0, QStringLiteral("F")};
    if (t == u"DOUBLE")
        return {8, 17, 0, QStringLiteral("F")};
    if (t == u"DATE")
        return {10, 0, 0, QStringLiteral("L")};
    if (t == u"TIME")
        return {8, 0, 0, QStringLiteral("T")};
    return {26, 0, 0, QStringLiteral("Z")};
}

// Century digit and date as the outfiles write them (0 = 19xx, 1 = 20xx).
QString century(const QDateTime &d)
{
    // Only the year is looked at: any year from 2000 on gives "1", any earlier year gives "0".
    // Callers format the six-digit date themselves, as yyMMdd for members and MMddyy for objects.
    return QString::number(d.date().year() >= 2000 ? 1 : 0);
}

} // namespace

// Qt test object. Each private slot is a test, and a slot ending in _data supplies that test's
// rows, often one row per naming mode.
class TstDisplayCommands : public QObject {
    Q_OBJECT

private:
    // One data directory is shared by both connections, the Job and the EmuClient. That sharing
    // lets catalogue changes made through m_job show up in the emulated commands.
    testsupport::DataDir m_dir;
    // Both connections are embedded on the same directory. m_sys is opened with the extra true
    // argument and is the one used for system naming.
    std::unique_ptr<emu::EmuConnection> m_sql, m_sys;
    std::unique_ptr<emu::Job> m_job; // the catalogue, read and extended directly
    // The rules ORDLF was created with. They are kept so selectOmitRules can build its expected
    // rows from the very same list.
    QList<emu::SelectOmitRule> m_rules;

    // Chooses the connection for the naming mode. Both are opened in initTestCase, before any test
    // runs.
    db::Connection &conn(bool systemNaming) { return systemNaming ? *m_sys : *m_sql; }
    emu::Catalog &cat() { return m_job->catalog(); }

    // Runs a command the program's way; the message id of its failure, "" on success.
    QString run(const QString &command, bool systemNaming = false)
    {
        // Only db::DatabaseError is caught. Any other exception leaves the test. An empty return
        // means the call succeeded.
        try {
            conn(systemNaming).executeDirect(qcmdexc(command, systemNaming));
        } catch (const db::DatabaseError &e) {
            return messageIdOf(e.text());
        }
        return {};
    }

    Result read(const QString &select, bool systemNaming = false)
    {
        // Compiled once and case-insensitive. Every occurrence of qtemp. is rewritten to QTEMP/,
        // so a SELECT must not contain that text anywhere except as the library prefix.
        static const QRegularExpression qtemp(QStringLiteral("qtemp\\."), QRegularExpression::CaseInsensitiveOption);
        QString sql = select;
        if (systemNaming)
            sql.replace(qtemp, QStringLiteral("QTEMP/"));
        auto cursor = conn(systemNaming).openCursor(sql);
        Result r;
        r.columns = cursor->columns();
        // Fetches in batches of up to 100 rows until the cursor reports its end, so results of any
        // size are read completely.
        while (!cursor->atEnd())
            r.rows += cursor->fetch(100);
        return r;
    }

    // Record count of a member, through an SQL alias rather than the catalogue.
    qint64 memberRows(const QString &lib, const QString &file, const QString &member)
    {
        // The alias targets a single member of the file. It is dropped after the count, so the
        // next call can create QTEMP.MCOUNT again.
        m_sql->executeDirect(QStringLiteral("CREATE ALIAS QTEMP.MCOUNT FOR %1.%2(%3)").arg(lib, file, member));
        const qint64 n = value(*m_sql, QStringLiteral("SELECT COUNT(*) FROM QTEMP.MCOUNT")).toLongLong();
        m_sql->executeDirect(QStringLiteral("DROP ALIAS QTEMP.MCOUNT"));
        return n;
    }

    // Adds two rows for tests whose only data column is systemNaming: name plus " sql" with false,
    // and name plus " sys" with true.
    static void addNamingRows(const char *name)
    {
        QTest::newRow((QByteArray(name) + " sql").constData()) << false;
        QTest::newRow((QByteArray(name) + " sys").constData()) << true;
    }

private slots:
    void initTestCase()
    {
        // Both connections open on the same data directory. Each has its own QTEMP, which is why
        // init clears both.
        m_sql = testsupport::connectEmbedded(m_dir.path());
        m_sys = testsupport::connectEmbedded(m_dir.path(), true);
        // The Job is opened on the HostStore path for DemoSystem as DefaultUser. Files are created
        // through its catalogue directly, not through commands or SQL.
        m_job = std::make_unique<emu::Job>(emu::HostStore::storePath(m_dir.path(), emu::HostStore::DemoSystem),
                                           emu::HostStore::DemoSystem, emu::HostStore::DefaultUser);
        // A logical file over ORDDTL with select/omit rules, one without, and DDM files.
        emu::FileSpec lf;
        lf.library = Demo;
        lf.name = QStringLiteral("ORDLF");
        lf.text = QStringLiteral("Open lines by item");
        // Copies five of ORDDTL's field definitions, in the catalogue's order. DSPFFD of ORDLF is
        // then expected to list exactly these.
        for (const emu::FieldDef &f : cat().fields(Demo, QStringLiteral("ORDDTL"))) {
            if (f.name == u"ODORD" || f.name == u"ODLINE" || f.name == u"ODITEM" || f.name == u"ODQTY"
                || f.name == u"ODUOM")
                lf.fields << f;
        }
        // A single key field, ODITEM.
        lf.keys = {{QStringLiteral("ODITEM"), false}};
        // The values lists hold 1, 1, 3, 2 and 0 entries, so selectOmitRules expects 1+1+3+2+1 = 8
        // rows. The last rule, comparison AL with no field and no values, still produces a row of
        // its own.
        m_rules = {
            {u'S', QStringLiteral("ODQTY"), QStringLiteral("GT"), {QStringLiteral("10")}},
            {u'A', QStringLiteral("ODUOM"), QStringLiteral("EQ"), {QStringLiteral("'EA'")}},
            {u'O',
             QStringLiteral("ODITEM"),
             QStringLiteral("VA"),
             {QStringLiteral("'A1'"), QStringLiteral("'B22'"), QStringLiteral("'C333'")}},
            {u'S', QStringLiteral("ODLINE"), QStringLiteral("RG"), {QStringLiteral("1"), QStringLiteral("5")}},
            {u'S', QString(), QStringLiteral("AL"), {}},
        };
        // ORDLF carries m_rules. It is the file that selectOmitRules, basedOnFiles and the
        // logical-file rows use.
        cat().createLogicalFile(lf, Demo, QStringLiteral("ORDDTL"), m_rules);
        lf.name = QStringLiteral("ORDALL");
        // ORDALL reuses the same spec under a new name with no rules. logicalFileWithoutRules and
        // the ORDDTL dependents row rely on it.
        cat().createLogicalFile(lf, Demo, QStringLiteral("ORDDTL"), {});
        emu::DdmInfo ddm;
        // CUSTDDM points at ORVDEMO/CUSTMAST on system BRANCH1, the values ddmAttributes and the
        // DDM rows of ddmFieldsComeFromTheRemoteFile expect.
        ddm.remoteSystem = QStringLiteral("BRANCH1");
        ddm.remoteLibrary = Demo;
        ddm.remoteFile = QStringLiteral("CUSTMAST");
        cat().createDdmFile(Demo, QStringLiteral("CUSTDDM"), QStringLiteral("Customers at the branch"), ddm);
        // GONEDDM reuses the same DDM info but names a remote file the catalogue does not have.
        // genericFileNames skips it, and the "remote file missing" row expects no fields from it.
        ddm.remoteFile = QStringLiteral("NOSUCH");
        cat().createDdmFile(Demo, QStringLiteral("GONEDDM"), QString(), ddm);
    }

    // Every test starts from an empty QTEMP in both jobs.
    void init()
    {
        // Each connection has its own QTEMP, so both must be cleared. A failure here fails the
        // test before its body runs.
        QCOMPARE(run(QStringLiteral("CLRLIB QTEMP"), false), QString());
        QCOMPARE(run(QStringLiteral("CLRLIB QTEMP"), true), QString());
    }

    void outfileColumns_data()
    {
        QTest::addColumn<bool>("systemNaming");
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("select");
        QTest::addColumn<QStringList>("expected"); // NAME TYPE length scale, as the model files define them
        // Every row is formatted "NAME TYPE length scale", the form outfileColumns builds from the
        // cursor's metadata. The DSPFFD and DSPDBR outfiles type their numbers as NUMERIC, while
        // the member list and select/omit outfiles use DECIMAL.
        const QStringList ffd = {"WHFLDI CHAR 10 0",   "WHFLDE CHAR 10 0",   "WHFOBO NUMERIC 5 0", "WHIBO NUMERIC 5 0",
                                 "WHFLDB NUMERIC 5 0", "WHFLDD NUMERIC 2 0", "WHFLDP NUMERIC 2 0", "WHFTXT CHAR 50 0",
                                 "WHRFIL CHAR 10 0",   "WHRLIB CHAR 10 0",   "WHRFLD CHAR 10 0",   "WHFLDT CHAR 1 0",
                                 "WHFIOB CHAR 1 0",    "WHDFT CHAR 30 0",    "WHMAP CHAR 1 0",     "WHMAPS NUMERIC 5 0",
                                 "WHMAPL NUMERIC 5 0", "WHSQLT CHAR 1 0",    "WHNULL CHAR 1 0",    "WHVARL CHAR 1 0"};
        const QStringList dbr = {"WHNO NUMERIC 5 0", "WHREFI CHAR 10 0", "WHRELI CHAR 10 0", "WHTYPE CHAR 1 0"};
        const QStringList members = {
            "MLFTYP CHAR 1 0",     "MLNOMB DECIMAL 5 0",  "MLNAME CHAR 10 0",    "MLNRCD DECIMAL 10 0",
            "MLNDTR DECIMAL 10 0", "MLSIZE DECIMAL 10 0", "MLCCEN CHAR 1 0",     "MLCDAT CHAR 6 0",
            "MLCHGC CHAR 1 0",     "MLCHGD CHAR 6 0",     "MLCHGT CHAR 6 0",     "MLMTXT CHAR 50 0",
            "MLSEU2 CHAR 10 0",    "MLUCEN CHAR 1 0",     "MLUDAT CHAR 6 0",     "MLUCNT DECIMAL 5 0",
            "MLTCEN CHAR 1 0",     "MLTDAT CHAR 6 0",     "MLSIZ2 DECIMAL 15 0", "MLSTFR CHAR 1 0"};
        const QStringList selectOmit = {"SOFLD CHAR 10 0",    "SORULE CHAR 1 0",    "SOCOMP CHAR 2 0",
                                        "SONVAL DECIMAL 5 0", "SOVALL DECIMAL 5 0", "SOVALU CHAR 254 0",
                                        "SODYNS CHAR 1 0",    "SONRUL DECIMAL 5 0"};
        const QStringList basedOn = {"MBBOF CHAR 10 0", "MBBOL CHAR 10 0", "MBBOM CHAR 10 0"};
        // The lengths the program declares for the DDM attribute fields.
        const QStringList ddm = {"DDSYSN CHAR 8 0", "DDFLS CHAR 1 0",    "DDDEVN CHAR 10 0", "DDMODE CHAR 8 0",
                                 "DDACCM CHAR 2 0", "DDRMTF CHAR 255 0", "DDRMTL CHAR 8 0",  "DDLCL CHAR 8 0",
                                 "DDNET CHAR 8 0",  "DDRLN CHAR 254 0"};
        // Every command gets two rows, one per naming mode, and its name gets a " sql" or " sys"
        // suffix.
        for (const bool sys : {false, true}) {
            const char *n = sys ? " sys" : " sql";
            QTest::newRow(QByteArray("DSPFFD").append(n).constData())
                << sys << dspffdCommand(Demo, QStringLiteral("CUSTMAST")) << FfdSelect << ffd;
            QTest::newRow(QByteArray("DSPDBR").append(n).constData())
                << sys << dspdbrCommand(Demo, QStringLiteral("ORDHDR")) << DbrSelect << dbr;
            QTest::newRow(QByteArray("DSPFD *MBRLIST").append(n).constData())
                << sys << dspfdCommand(Demo, QStringLiteral("QDDSSRC"), "*MBRLIST", "FILEATR(*ALL)", "DSPFD")
                << MembersSelect << members;
            QTest::newRow(QByteArray("DSPFD *SELECT").append(n).constData())
                << sys << dspfdCommand(Demo, QStringLiteral("ORDLF"), "*SELECT", QString(), "SELECTOMIT")
                << SelectOmitSelect << selectOmit;
            QTest::newRow(QByteArray("DSPFD *MBR").append(n).constData())
                << sys << dspfdCommand(Demo, QStringLiteral("ORDLF"), "*MBR", QString(), "MBR") << BasedOnSelect
                << basedOn;
            QTest::newRow(QByteArray("DSPFD *ATR *DDMF").append(n).constData())
                << sys << dspfdCommand(Demo, QStringLiteral("CUSTDDM"), "*ATR", "FILEATR(*DDMF)", "DSPFD") << DdmSelect
                << ddm;
            QTest::newRow(QByteArray("DSPOBJD *LIB").append(n).constData())
                << sys << librariesCommand() << LibrariesSelect << QStringList{"ODOBNM CHAR 10 0"};
        }
    }

    // Runs the command and then compares the outfile's column metadata, in SELECT order, with the
    // expected list. It also requires at least one row, so every command here must produce data
    // for its file.
    void outfileColumns()
    {
        QFETCH(bool, systemNaming);
        QFETCH(QString, command);
        QFETCH(QString, select);
        QFETCH(QStringList, expected);
        QCOMPARE(run(command, systemNaming), QString());
        const Result r = read(select, systemNaming);
        QStringList got;
        for (const db::ColumnInfo &c : r.columns)
            got << QStringLiteral("%1 %2 %3 %4").arg(c.name, c.typeName).arg(c.length).arg(c.scale);
        QCOMPARE(got, expected);
        QVERIFY(!r.rows.isEmpty());
    }

    void outfileLayoutMatchesModel_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<int>("position");
        // 1-based positions of QWHDRFFD fields known from IBM's own readers of the file.
        QTest::newRow("WHFLDE") << "WHFLDE" << 140;
        QTest::newRow("WHFLDB") << "WHFLDB" << 160;
        QTest::newRow("WHFTXT") << "WHFTXT" << 169;
        QTest::newRow("WHFLDT") << "WHFLDT" << 322;
        QTest::newRow("WHNFLD") << "WHNFLD" << 362;
        QTest::newRow("WHDFTL") << "WHDFTL" << 403;
        QTest::newRow("WHDFT") << "WHDFT" << 405;
        QTest::newRow("WHMAP") << "WHMAP" << 466;
        QTest::newRow("WHSQLT") << "WHSQLT" << 487;
        QTest::newRow("WHCSID") << "WHCSID" << 492;
        QTest::newRow("WHALLC") << "WHALLC" << 501;
        QTest::newRow("WHNULL") << "WHNULL" << 504;
        QTest::newRow("WHFLDG") << "WHFLDG" << 587;
    }

    // The catalogue is not consulted here. The emulator must describe its own QTEMP/DSPFFD
    // outfile, and each of that outfile's fields becomes a row in QTEMP/SELF.
    void outfileLayoutMatchesModel()
    {
        QFETCH(QString, field);
        QFETCH(int, position);
        // The outfile describes itself: its own field list must be QWHDRFFD's.
        QCOMPARE(run(dspffdCommand(Demo, QStringLiteral("CUSTMAST"))), QString());
        // Written out in full because dspffdCommand always targets QTEMP/DSPFFD. This one leaves
        // out SYSTEM.
        QCOMPARE(run(QStringLiteral("DSPFFD FILE(QTEMP/DSPFFD) OUTPUT(*OUTFILE) OUTFILE(QTEMP/SELF)")), QString());
        const Result r = read(QStringLiteral("SELECT WHFLDE, WHFOBO, WHRLEN, WHNAME FROM QTEMP.SELF"));
        // indexOf gives -1 when the field is not listed. QVERIFY2 then fails and prints the
        // field's name.
        const int row = int(r.column(QStringLiteral("WHFLDE")).indexOf(field));
        QVERIFY2(row >= 0, qPrintable(field));
        QCOMPARE(r.number(row, QStringLiteral("WHFOBO")), position);
        QCOMPARE(r.number(row, QStringLiteral("WHRLEN")), 591); // through WHFLDG at 587-591
        QCOMPARE(r.text(row, QStringLiteral("WHNAME")), QStringLiteral("QWHDRFFD"));
    }

    void fieldListFollowsCatalogue_data()
    {
        QTest::addColumn<bool>("systemNaming");
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("sqlType"); // WHSQLT: T SQL table, V view, blank DDS-made file
        for (const bool sys : {false, true}) {
            const char *n = sys ? " sys" : " sql";
            QTest::newRow(QByteArray("PF").append(n).constData()) << sys << "CUSTMAST"
                                                                  << "";
            QTest::newRow(QByteArray("PF two keys").append(n).constData()) << sys << "ORDDTL"
                                                                           << "";
            QTest::newRow(QByteArray("SQL table").append(n).constData()) << sys << "INVOICES"
                                                                         << "T";
            QTest::newRow(QByteArray("SQL table nulls").append(n).constData()) << sys << "SALESREP"
                                                                               << "T";
            QTest::newRow(QByteArray("times").append(n).constData()) << sys << "WAREHOUSE"
                                                                     << "T";
            QTest::newRow(QByteArray("view").append(n).constData()) << sys << "OPENORDERS"
                                                                    << "V";
            QTest::newRow(QByteArray("source file").append(n).constData()) << sys << "QDDSSRC"
                                                                           << "";
            QTest::newRow(QByteArray("logical file").append(n).constData()) << sys << "ORDLF"
                                                                            << "";
        }
    }

    // Walks the catalogue's fields and the outfile's rows together by index. position adds up each
    // field's DDS bytes, so each field's WHFOBO and WHIBO must equal 1 plus the bytes of all
    // fields before it. For example, CUSTMAST's CMCUST at 1 takes 6 bytes, so CMNAME must start at
    // 7.
    void fieldListFollowsCatalogue()
    {
        QFETCH(bool, systemNaming);
        QFETCH(QString, file);
        QFETCH(QString, sqlType);
        const QList<emu::FieldDef> fields = cat().fields(Demo, file);
        // An empty field list would make every later comparison pass trivially, so the file must
        // have fields in the catalogue.
        QVERIFY(!fields.isEmpty());
        QCOMPARE(run(dspffdCommand(Demo, file), systemNaming), QString());
        const Result r = read(FfdSelect, systemNaming);
        // One row per field, in the same order. Only that lets row i be checked against fields[i].
        QCOMPARE(r.rows.size(), fields.size());
        int position = 1;
        for (int i = 0; i < fields.size(); ++i) {
            const emu::FieldDef &f = fields[i];
            const DdsView v = ddsView(f);
            QCOMPARE(r.text(i, "WHFLDE"), f.name);
            QCOMPARE(r.text(i, "WHFLDI"), f.name);
            QCOMPARE(r.number(i, "WHFOBO"), position);
            QCOMPARE(r.number(i, "WHIBO"), position);
            QCOMPARE(r.number(i, "WHFLDB"), v.bytes);
            QCOMPARE(r.number(i, "WHFLDD"), v.digits);
            QCOMPARE(r.number(i, "WHFLDP"), v.decimals);
            QCOMPARE(r.text(i, "WHFLDT"), v.letter);
            QCOMPARE(r.text(i, "WHFTXT"), f.text);
            QCOMPARE(r.text(i, "WHFIOB"), QStringLiteral("B"));
            QCOMPARE(r.text(i, "WHNULL"), f.nullable ? QStringLiteral("Y") : QStringLiteral("N"));
            QCOMPARE(r.text(i, "WHVARL"), f.sqlType == u"VARCHAR" ? QStringLiteral("Y") : QStringLiteral("N"));
            QCOMPARE(r.text(i, "WHSQLT"), sqlType);
            QCOMPARE(r.text(i, "WHMAP"), QStringLiteral("N"));
            QCOMPARE(r.number(i, "WHMAPS"), 0);
            QCOMPARE(r.number(i, "WHMAPL"), 0);
            // No field in these files is expected to carry a reference file.
            QCOMPARE(r.text(i, "WHRFIL"), QString());
            // After the last field, position is one past the record's end, so position - 1 is the
            // record length.
            position += v.bytes;
        }
        // The header repeats on every row: record length and field count of the format.
        const Result h = read(QStringLiteral("SELECT WHFILE, WHLIB, WHRLEN, WHNFLD, WHFLDN, WHCNT, WHFTYP, WHNAME, "
                                             "WHSYSN FROM QTEMP.DSPFFD"),
                              systemNaming);
        const auto info = cat().file(Demo, file);
        for (int i = 0; i < h.rows.size(); ++i) {
            QCOMPARE(h.text(i, "WHFILE"), file);
            QCOMPARE(h.text(i, "WHLIB"), Demo);
            // WHRLEN must equal the sum of the DDS bytes of all fields, whatever the naming mode.
            QCOMPARE(h.number(i, "WHRLEN"), position - 1);
            QCOMPARE(h.number(i, "WHNFLD"), fields.size());
            QCOMPARE(h.number(i, "WHFLDN"), fields.size());
            QCOMPARE(h.number(i, "WHCNT"), 1);
            // Logical files and views report L. Every other kind reports P.
            QCOMPARE(h.text(i, "WHFTYP"), info->kind == emu::FileKind::Logical || info->kind == emu::FileKind::View
                                              ? QStringLiteral("L")
                                              : QStringLiteral("P"));
            // WHNAME is checked against the catalogue's record format name for the file.
            QCOMPARE(h.text(i, "WHNAME"), info->format);
            QCOMPARE(h.text(i, "WHSYSN"), emu::HostStore::DemoSystem);
        }
    }

    void fieldAttributes_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("field");
        QTest::addColumn<int>("bytes");
        QTest::addColumn<int>("digits");
        QTest::addColumn<int>("decimals");
        QTest::addColumn<QString>("letter");
        QTest::addColumn<QString>("varying");
        QTest::addColumn<QString>("nulls");
        QTest::addColumn<QString>("dft");
        QTest::addColumn<int>("ccsid");
        // From the columns as the demo seed declares them.
        QTest::newRow("DECIMAL(11,2) packed") << "CUSTMAST"
                                              << "CMCRLIM" << 6 << 11 << 2 << "P"
                                              << "N"
                                              << "N"
                                              << "" << 0;
        QTest::newRow("NUMERIC(6,0) zoned") << "CUSTMAST"
                                            << "CMCUST" << 6 << 6 << 0 << "S"
                                            << "N"
                                            << "N"
                                            << "" << 0;
        // A DDS file's implicit blank default is no DFT keyword.
        QTest::newRow("PF character") << "CUSTMAST"
                                      << "CMNAME" << 40 << 0 << 0 << "A"
                                      << "N"
                                      << "N"
                                      << "" << 37;
        // VARCHAR(60) needs 60 + 2 = 62 bytes. Being nullable, its default is *NULL.
        QTest::newRow("VARCHAR(60) nullable") << "INVOICES"
                                              << "NOTE" << 62 << 0 << 0 << "A"
                                              << "Y"
                                              << "Y"
                                              << "*NULL" << 37;
        QTest::newRow("CHAR default 'USD'") << "INVOICES"
                                            << "CURRENCY" << 3 << 0 << 0 << "A"
                                            << "N"
                                            << "N"
                                            << "'USD'" << 37;
        QTest::newRow("INTEGER no default") << "INVOICES"
                                            << "INVNUM" << 4 << 9 << 0 << "B"
                                            << "N"
                                            << "N"
                                            << "" << 0;
        QTest::newRow("SMALLINT with default") << "INVOICES"
                                               << "LINECOUNT" << 2 << 4 << 0 << "B"
                                               << "N"
                                               << "N"
                                               << "0" << 0;
        // Nullable, but not varying: WHNULL is Y while WHVARL stays N.
        QTest::newRow("BIGINT nullable") << "INVOICES"
                                         << "PAYREF" << 8 << 18 << 0 << "B"
                                         << "N"
                                         << "Y"
                                         << "*NULL" << 0;
        QTest::newRow("REAL") << "INVOICES"
                              << "TAXRATE" << 4 << 7 << 0 << "F"
                              << "N"
                              << "N"
                              << "0" << 0;
        QTest::newRow("DOUBLE default 1.0") << "INVOICES"
                                            << "FXRATE" << 8 << 17 << 0 << "F"
                                            << "N"
                                            << "N"
                                            << "1.0" << 0;
        QTest::newRow("DATE") << "INVOICES"
                              << "INVDATE" << 10 << 0 << 0 << "L"
                              << "N"
                              << "N"
                              << "" << 37;
        QTest::newRow("DATE nullable") << "INVOICES"
                                       << "PAIDDATE" << 10 << 0 << 0 << "L"
                                       << "N"
                                       << "Y"
                                       << "*NULL" << 37;
        QTest::newRow("TIMESTAMP with default") << "INVOICES"
                                                << "CREATEDTS" << 26 << 0 << 0 << "Z"
                                                << "N"
                                                << "N"
                                                << "CURRENT_TIMESTAMP" << 37;
        QTest::newRow("TIME") << "WAREHOUSE"
                              << "OPENTIME" << 8 << 0 << 0 << "T"
                              << "N"
                              << "N"
                              << "" << 37;
        QTest::newRow("CHAR(3) nullable") << "SALESREP"
                                          << "MGRID" << 3 << 0 << 0 << "A"
                                          << "N"
                                          << "Y"
                                          << "*NULL" << 37;
        // The source sequence is zoned 6,2: six bytes and six digits, two of them decimals.
        QTest::newRow("source sequence") << "QDDSSRC"
                                         << "SRCSEQ" << 6 << 6 << 2 << "S"
                                         << "N"
                                         << "N"
                                         << "" << 0;
        QTest::newRow("source data") << "QDDSSRC"
                                     << "SRCDTA" << 80 << 0 << 0 << "A"
                                     << "N"
                                     << "N"
                                     << "" << 37;
    }

    // The field's row is found by name rather than by position. WHDFTL and WHCSID are not in
    // FfdSelect, so a second query filtered on WHFLDE reads them from its row 0.
    void fieldAttributes()
    {
        QFETCH(QString, file);
        QFETCH(QString, field);
        QFETCH(int, bytes);
        QFETCH(int, digits);
        QFETCH(int, decimals);
        QFETCH(QString, letter);
        QFETCH(QString, varying);
        QFETCH(QString, nulls);
        QFETCH(QString, dft);
        QFETCH(int, ccsid);
        QCOMPARE(run(dspffdCommand(Demo, file)), QString());
        const Result r = read(FfdSelect);
        const int row = int(r.column(QStringLiteral("WHFLDE")).indexOf(field));
        QVERIFY2(row >= 0, qPrintable(field));
        QCOMPARE(r.number(row, "WHFLDB"), bytes);
        QCOMPARE(r.number(row, "WHFLDD"), digits);
        QCOMPARE(r.number(row, "WHFLDP"), decimals);
        QCOMPARE(r.text(row, "WHFLDT"), letter);
        QCOMPARE(r.text(row, "WHVARL"), varying);
        QCOMPARE(r.text(row, "WHNULL"), nulls);
        QCOMPARE(r.text(row, "WHDFT"), dft);
        const Result more =
            read(QStringLiteral("SELECT WHDFTL, WHCSID FROM QTEMP.DSPFFD WHERE WHFLDE = '%1'").arg(field));
        // WHDFTL must equal the character length of the expected default. For example, 'USD' with
        // its quotes is 5, CURRENT_TIMESTAMP is 17, and an empty default is 0.
        QCOMPARE(more.number(0, "WHDFTL"), dft.size());
        QCOMPARE(more.number(0, "WHCSID"), ccsid);
    }

    void bufferPositionsOfTheFirstFields()
    {
        // CMCUST is zoned 6,0: six bytes, so CMNAME starts at 7 and CMADR1 40 bytes later.
        QCOMPARE(run(dspffdCommand(Demo, QStringLiteral("CUSTMAST"))), QString());
        const Result r = read(FfdSelect);
        // The first three fields must come in declaration order before their offsets mean
        // anything.
        QCOMPARE(r.column("WHFLDE").mid(0, 3), (QStringList{"CMCUST", "CMNAME", "CMADR1"}));
        QCOMPARE(r.number(0, "WHFOBO"), 1);
        QCOMPARE(r.number(1, "WHFOBO"), 7);
        // CMNAME is 40 bytes, as its fieldAttributes row says, so 7 + 40 = 47.
        QCOMPARE(r.number(2, "WHFOBO"), 47);
    }

    void genericFileNames_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("prefix");
        // The prefix is what a catalogue name must start with to match the FILE value. For *ALL
        // the prefix is empty, so every file matches.
        QTest::newRow("generic") << "ORD*"
                                 << "ORD";
        QTest::newRow("all") << "*ALL"
                             << "";
    }

    // The expected list is built from the catalogue in files() order and compared in that order. A
    // DDM file contributes its remote file's fields, and an alias its base file's. Each entry is
    // still labelled with the name the user matched, f.name.
    void genericFileNames()
    {
        QFETCH(QString, file);
        QFETCH(QString, prefix);
        // Every matching file contributes its fields; a DDM file those of its remote file.
        QStringList expected;
        for (const emu::FileInfo &f : cat().files(Demo)) {
            if (!f.name.startsWith(prefix))
                continue;
            QString lib = f.library, name = f.name;
            if (f.kind == emu::FileKind::Ddm) {
                const auto ddm = cat().ddm(f.library, f.name);
                // A DDM file whose remote file is not in the catalogue adds nothing, as GONEDDM
                // does when it matches.
                if (!cat().file(ddm->remoteLibrary, ddm->remoteFile))
                    continue;
                lib = ddm->remoteLibrary;
                name = ddm->remoteFile;
            } else if (f.kind == emu::FileKind::Alias) {
                lib = f.baseLibrary;
                name = f.baseFile;
            }
            for (const emu::FieldDef &fd : cat().fields(lib, name))
                expected << f.name + u'.' + fd.name;
        }
        // Guards against a prefix that matches no file, which would make an empty-versus-empty
        // comparison pass.
        QVERIFY(!expected.isEmpty());
        QCOMPARE(run(dspffdCommand(Demo, file)), QString());
        const Result r = read(QStringLiteral("SELECT WHFILE, WHFLDE FROM QTEMP.DSPFFD"));
        QStringList got;
        for (int i = 0; i < r.rows.size(); ++i)
            got << r.text(i, "WHFILE") + u'.' + r.text(i, "WHFLDE");
        QCOMPARE(got, expected);
    }

    void ddmFieldsComeFromTheRemoteFile_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("system");
        QTest::addColumn<bool>("described");     // whether CUSTMAST's fields appear
        QTest::addColumn<QString>("systemName"); // WHSYSN: where the fields come from
        // described says whether CUSTMAST's fields must appear, and systemName is the WHSYSN every
        // row must carry. With SYSTEM(*LCL), neither a DDM file nor an alias gives any fields.
        QTest::newRow("*ALL") << "CUSTDDM"
                              << "*ALL" << true << "BRANCH1";
        QTest::newRow("*RMT") << "CUSTDDM"
                              << "*RMT" << true << "BRANCH1";
        QTest::newRow("*LCL: a DDM file has no fields") << "CUSTDDM"
                                                        << "*LCL" << false << "";
        QTest::newRow("remote file missing") << "GONEDDM"
                                             << "*ALL" << false << "";
        // An SQL alias is a DDM file over its base file on the same system.
        QTest::newRow("alias") << "CUSTALIAS"
                               << "*ALL" << true << "DEMO400";
        QTest::newRow("alias *LCL") << "CUSTALIAS"
                                    << "*LCL" << false << "";
    }

    void ddmFieldsComeFromTheRemoteFile()
    {
        QFETCH(QString, file);
        QFETCH(QString, system);
        QFETCH(bool, described);
        QFETCH(QString, systemName);
        // Written out in full so the SYSTEM value can be varied. dspffdCommand always sends *ALL.
        QCOMPARE(run(QStringLiteral("DSPFFD FILE(ORVDEMO/%1) OUTPUT(*OUTFILE) OUTFILE(QTEMP/DSPFFD) SYSTEM(%2)")
                         .arg(file, system)),
                 QString());
        const Result r = read(QStringLiteral("SELECT WHFILE, WHFLDE, WHSYSN FROM QTEMP.DSPFFD"));
        QStringList remoteFields;
        if (described) {
            for (const emu::FieldDef &f : cat().fields(Demo, QStringLiteral("CUSTMAST")))
                remoteFields << f.name;
        }
        // When described is false, remoteFields stays empty, so the outfile must hold no rows at
        // all.
        QCOMPARE(r.column("WHFLDE"), remoteFields);
        for (int i = 0; i < r.rows.size(); ++i) {
            // Rows are labelled with the DDM or alias name that was asked for, not with CUSTMAST.
            QCOMPARE(r.text(i, "WHFILE"), file);
            QCOMPARE(r.text(i, "WHSYSN"), systemName);
        }
    }

    void memberList_data()
    {
        QTest::addColumn<bool>("systemNaming");
        QTest::addColumn<QString>("file");
        QTest::addColumn<QStringList>("known"); // members the seed or initTestCase gives it, at least
        QTest::addColumn<QString>("fileType");
        for (const bool sys : {false, true}) {
            const char *n = sys ? " sys" : " sql";
            QTest::newRow(QByteArray("source file").append(n).constData())
                << sys << "QDDSSRC" << QStringList{"CUSTMAST", "ITEMMAST", "ORDDTL", "ORDHDR"} << "P";
            QTest::newRow(QByteArray("physical file").append(n).constData())
                << sys << "CUSTMAST" << QStringList{"CUSTMAST"} << "P";
            QTest::newRow(QByteArray("SQL table").append(n).constData())
                << sys << "INVOICES" << QStringList{"INVOICES"} << "P";
            QTest::newRow(QByteArray("logical file").append(n).constData())
                << sys << "ORDLF" << QStringList{"ORDLF"} << "L";
        }
    }

    // Catalogue members are sorted by name because the outfile is expected to list them that way.
    // After sorting, row i is compared with expected[i], and every row repeats the member count in
    // MLNOMB.
    void memberList()
    {
        QFETCH(bool, systemNaming);
        QFETCH(QString, file);
        QFETCH(QStringList, known);
        QFETCH(QString, fileType);
        // Members are listed by name.
        QList<emu::MemberInfo> expected = cat().members(Demo, file);
        std::sort(expected.begin(), expected.end(), [](const auto &a, const auto &b) { return a.name < b.name; });
        const int members = int(expected.size());
        QCOMPARE(run(dspfdCommand(Demo, file, "*MBRLIST", "FILEATR(*ALL)", "DSPFD"), systemNaming), QString());
        const Result r = read(MembersSelect, systemNaming);
        QCOMPARE(r.rows.size(), members);
        // known is only a lower bound: each name must appear, and others may too.
        for (const QString &k : known)
            QVERIFY2(r.column("MLNAME").contains(k), qPrintable(k));
        // rlen is the record length by ddsView's rules. MLSIZE may exceed records × rlen but not
        // fall short of it; for example, 3 records of 100 bytes need at least 300.
        int rlen = 0;
        for (const emu::FieldDef &f : cat().fields(Demo, file))
            rlen += ddsView(f).bytes;
        for (int i = 0; i < members; ++i) {
            const emu::MemberInfo &m = expected[i];
            QCOMPARE(r.text(i, "MLNAME"), m.name);
            QCOMPARE(r.text(i, "MLFTYP"), fileType);
            QCOMPARE(r.number(i, "MLNOMB"), members);
            // Logical members count through their file; physical ones through an alias.
            const qint64 records =
                fileType == u"L"
                    ? value(*m_sql, QStringLiteral("SELECT COUNT(*) FROM ORVDEMO.%1").arg(file)).toLongLong()
                    : memberRows(Demo, file, m.name);
            QCOMPARE(r.number(i, "MLNRCD"), records);
            QCOMPARE(r.number(i, "MLNDTR"), 0);
            QVERIFY(r.number(i, "MLSIZE") >= records * rlen);
            QCOMPARE(r.number(i, "MLSIZ2"), r.number(i, "MLSIZE"));
            QCOMPARE(r.text(i, "MLMTXT"), m.text);
            QCOMPARE(r.text(i, "MLSEU2"), m.sourceType);
            // Each date is checked as a century digit plus yyMMdd. The change time is HHmmss, and
            // no creation time is read.
            QCOMPARE(r.text(i, "MLCCEN"), century(m.created));
            QCOMPARE(r.text(i, "MLCDAT"), m.created.toString(QStringLiteral("yyMMdd")));
            QCOMPARE(r.text(i, "MLCHGC"), century(m.changed));
            QCOMPARE(r.text(i, "MLCHGD"), m.changed.toString(QStringLiteral("yyMMdd")));
            QCOMPARE(r.text(i, "MLCHGT"), m.changed.toString(QStringLiteral("HHmmss")));
            // The seed's DDS members are of source type PF.
            if (file == u"QDDSSRC" && known.contains(m.name))
                QCOMPARE(r.text(i, "MLSEU2"), QStringLiteral("PF"));
        }
    }

    void fileWithoutMembers_data()
    {
        QTest::addColumn<QString>("library");
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("fileType");
        // CRTSRCPF adds no member by default (the file is made in init's QTEMP below).
        QTest::newRow("source file") << "QTEMP"
                                     << "NOMBRS"
                                     << "P";
        QTest::newRow("view") << "ORVDEMO"
                              << "OPENORDERS"
                              << "L";
    }

    // The same steps run for a source file with no member and for a view. The view row still
    // creates NOMBRS, which it never uses.
    void fileWithoutMembers()
    {
        QFETCH(QString, library);
        QFETCH(QString, file);
        QFETCH(QString, fileType);
        QCOMPARE(run(QStringLiteral("CRTSRCPF FILE(QTEMP/NOMBRS)")), QString());
        if (library != u"QTEMP") // the catalogue's job has a QTEMP of its own
            QVERIFY(cat().members(library, file).isEmpty());
        // One row all the same, with a blank member name.
        QCOMPARE(run(dspfdCommand(library, file, "*MBRLIST", "FILEATR(*ALL)", "DSPFD")), QString());
        const Result r = read(MembersSelect);
        // A file with no members still gives exactly one row. Its member name is blank and MLNOMB
        // is 0, but MLFTYP is still filled in.
        QCOMPARE(r.rows.size(), 1);
        QCOMPARE(r.text(0, "MLNAME"), QString());
        QCOMPARE(r.number(0, "MLNOMB"), 0);
        QCOMPARE(r.text(0, "MLFTYP"), fileType);
        QCOMPARE(run(dspfdCommand(library, file, "*MBR", QString(), "MBR")), QString());
        const Result b = read(QStringLiteral("SELECT MBNAME, MBBOF FROM QTEMP.MBR"));
        // DSPFD *MBR of a memberless file likewise writes a single row with a blank MBNAME.
        QCOMPARE(b.rows.size(), 1);
        QCOMPARE(b.text(0, "MBNAME"), QString());
    }

    void dependents_data()
    {
        QTest::addColumn<bool>("systemNaming");
        QTest::addColumn<QString>("file");
        // Each entry has the form NAME:TYPE, matching how dependents joins WHREFI and WHTYPE.
        QTest::addColumn<QStringList>("mustInclude"); // FILE:TYPE known from the seed and initTestCase
        for (const bool sys : {false, true}) {
            const char *n = sys ? " sys" : " sql";
            QTest::newRow(QByteArray("none").append(n).constData()) << sys << "ITEMMAST" << QStringList();
            QTest::newRow(QByteArray("view").append(n).constData()) << sys << "ORDHDR" << QStringList{"OPENORDERS:V"};
            QTest::newRow(QByteArray("logical files").append(n).constData())
                << sys << "ORDDTL" << QStringList{"ORDALL:D", "ORDLF:D"};
        }
    }

    // Expected dependents come from the catalogue in its order. Each outfile row must repeat the
    // total count in WHNO and name the same library as the catalogue entry at that index.
    void dependents()
    {
        QFETCH(bool, systemNaming);
        QFETCH(QString, file);
        QFETCH(QStringList, mustInclude);
        const QList<emu::Dependent> deps = cat().dependents(Demo, file);
        QCOMPARE(run(dspdbrCommand(Demo, file), systemNaming), QString());
        const Result r = read(DbrSelect, systemNaming);
        // With no dependents, the outfile still holds one row: WHNO 0 and blank names and type.
        // The data row must then list nothing in mustInclude.
        if (deps.isEmpty()) {
            // No dependents: still one row, WHNO 0 and nothing else.
            QVERIFY(mustInclude.isEmpty());
            QCOMPARE(r.rows.size(), 1);
            QCOMPARE(r.number(0, "WHNO"), 0);
            QCOMPARE(r.text(0, "WHREFI"), QString());
            QCOMPARE(r.text(0, "WHRELI"), QString());
            QCOMPARE(r.text(0, "WHTYPE"), QString());
            return;
        }
        QCOMPARE(r.rows.size(), deps.size());
        QStringList got, fromCatalogue;
        for (int i = 0; i < r.rows.size(); ++i) {
            QCOMPARE(r.number(i, "WHNO"), deps.size());
            got << r.text(i, "WHREFI") + u':' + r.text(i, "WHTYPE");
            QCOMPARE(r.text(i, "WHRELI"), deps[i].library);
            fromCatalogue << deps[i].name + u':' + deps[i].type;
        }
        QCOMPARE(got, fromCatalogue);
        for (const QString &m : mustInclude)
            QVERIFY2(got.contains(m), qPrintable(m));
        // A logical file's member is named like it.
        const Result members =
            read(QStringLiteral("SELECT WHREFI, WHREMB FROM QTEMP.DSPDBR WHERE WHTYPE = 'D'"), systemNaming);
        for (int i = 0; i < members.rows.size(); ++i)
            QCOMPARE(members.text(i, "WHREMB"), members.text(i, "WHREFI"));
    }

    void selectOmitRules_data()
    {
        QTest::addColumn<bool>("systemNaming");
        addNamingRows("rules");
    }

    // Each rule becomes one row per value, with SONVAL its value count and SOVALL that value's
    // length. For example, the VA rule with 'A1', 'B22' and 'C333' gives three rows with SONVAL 3
    // and SOVALL 4, 5 and 6, counting the quotes. The AL rule, with no values, gives one row with
    // SONVAL 0 and SOVALL 0.
    void selectOmitRules()
    {
        QFETCH(bool, systemNaming);
        QCOMPARE(run(dspfdCommand(Demo, QStringLiteral("ORDLF"), "*SELECT", QString(), "SELECTOMIT"), systemNaming),
                 QString());
        const Result r = read(SelectOmitSelect, systemNaming);
        // One row per value of each statement; the ALL line is a row of its own.
        QStringList expected;
        for (const emu::SelectOmitRule &rule : m_rules) {
            // A rule without values is still given one empty value, so it yields its single row.
            const QStringList values = rule.values.isEmpty() ? QStringList{QString()} : rule.values;
            for (const QString &v : values)
                expected << QStringLiteral("%1 %2 %3 %4 %5 %6")
                                .arg(rule.field, QString(rule.rule), rule.comparison, v)
                                .arg(rule.values.size())
                                .arg(v.size());
        }
        QStringList got;
        for (int i = 0; i < r.rows.size(); ++i) {
            got << QStringLiteral("%1 %2 %3 %4 %5 %6")
                       .arg(r.text(i, "SOFLD"), r.text(i, "SORULE"), r.text(i, "SOCOMP"), r.text(i, "SOVALU"))
                       .arg(r.number(i, "SONVAL"))
                       .arg(r.number(i, "SOVALL"));
            // SONRUL counts rules (5 here), not rows (8), and every row repeats it.
            QCOMPARE(r.number(i, "SONRUL"), m_rules.size());
            QCOMPARE(r.text(i, "SODYNS"), QStringLiteral("N"));
        }
        QCOMPARE(got, expected);
    }

    void logicalFileWithoutRules()
    {
        // The program looks at SONRUL of the first row: zero means no rules to show.
        QCOMPARE(run(dspfdCommand(Demo, QStringLiteral("ORDALL"), "*SELECT", QString(), "SELECTOMIT")), QString());
        const Result r = read(SelectOmitSelect);
        // For a logical file with no rules, the outfile still writes one row, with SONRUL 0 and a
        // blank field.
        QCOMPARE(r.rows.size(), 1);
        QCOMPARE(r.number(0, "SONRUL"), 0);
        QCOMPARE(r.text(0, "SOFLD"), QString());
    }

    void basedOnFiles_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QStringList>("basedOn"); // MBBOF MBBOL MBBOM
        // ORDLF is built over ORDDTL's only member, named like the file.
        QTest::newRow("logical file") << "ORDLF" << QStringList{"ORDDTL", "ORVDEMO", "ORDDTL"};
        QTest::newRow("physical file") << "CUSTMAST" << QStringList{"", "", ""};
    }

    // One row per catalogue member. Only row 0's based-on values are checked, which suffices
    // because both files have a single member.
    void basedOnFiles()
    {
        QFETCH(QString, file);
        QFETCH(QStringList, basedOn);
        QCOMPARE(run(dspfdCommand(Demo, file, "*MBR", QString(), "MBR")), QString());
        const Result r = read(BasedOnSelect);
        QCOMPARE(r.rows.size(), cat().members(Demo, file).size());
        QCOMPARE((QStringList{r.text(0, "MBBOF"), r.text(0, "MBBOL"), r.text(0, "MBBOM")}), basedOn);
    }

    // Reads the DDM attributes of CUSTDDM and checks them against the catalogue's DDM info. DDRMTF
    // joins library and file with a slash, giving ORVDEMO/CUSTMAST. DDRMTL and DDRLN both carry
    // the remote system name, BRANCH1.
    void ddmAttributes()
    {
        QCOMPARE(run(dspfdCommand(Demo, QStringLiteral("CUSTDDM"), "*ATR", "FILEATR(*DDMF)", "DSPFD")), QString());
        const Result r = read(DdmSelect);
        QCOMPARE(r.rows.size(), 1);
        const emu::DdmInfo ddm = *cat().ddm(Demo, QStringLiteral("CUSTDDM"));
        QCOMPARE(r.text(0, "DDSYSN"), emu::HostStore::DemoSystem); // the system the DDM file is on
        QCOMPARE(r.text(0, "DDRMTF"), ddm.remoteLibrary + u'/' + ddm.remoteFile);
        QCOMPARE(r.text(0, "DDRMTL"), ddm.remoteSystem);
        QCOMPARE(r.text(0, "DDRLN"), ddm.remoteSystem);
        QCOMPARE(r.text(0, "DDDEVN"), QStringLiteral("*LOC"));
        QCOMPARE(r.text(0, "DDMODE"), QStringLiteral("*NETATR"));
        QCOMPARE(r.text(0, "DDACCM"), QStringLiteral("R")); // ACCMTH(*RMTFILE)
        QCOMPARE(r.text(0, "DDLCL"), QStringLiteral("*LOC"));
        QCOMPARE(r.text(0, "DDNET"), QStringLiteral("*LOC"));
    }

    void libraryList_data()
    {
        QTest::addColumn<bool>("systemNaming");
        addNamingRows("libraries");
    }

    // Only the outfile's copy is sorted. cat().libraries() is compared as returned, so it must
    // already be in sorted order for the test to pass.
    void libraryList()
    {
        QFETCH(bool, systemNaming);
        QCOMPARE(run(librariesCommand(), systemNaming), QString());
        const Result r = read(LibrariesSelect, systemNaming);
        QStringList got = r.column("ODOBNM");
        got.sort();
        QCOMPARE(got, cat().libraries());
        QVERIFY(got.contains(Demo));
        // Libraries are objects of QSYS.
        const Result demo = read(QStringLiteral("SELECT ODLBNM, ODOBTP, ODOBAT, ODOBTX FROM QTEMP.LIBLIST "
                                                "WHERE ODOBNM = 'ORVDEMO'"),
                                 systemNaming);
        QCOMPARE(demo.rows.size(), 1);
        QCOMPARE(demo.text(0, "ODLBNM"), QStringLiteral("QSYS"));
        QCOMPARE(demo.text(0, "ODOBTP"), QStringLiteral("*LIB"));
        QCOMPARE(demo.text(0, "ODOBAT"), QStringLiteral("PROD"));
        QCOMPARE(demo.text(0, "ODOBTX"), cat().libraryText(Demo));
    }

    // A new library with no query definitions makes DSPOBJD fail with CPF2123, and no outfile is
    // left behind. After two definitions are added through the catalogue, both naming modes must
    // list them sorted by name: AGING before SALESQ, though they were added the other way round.
    void queryDefinitions()
    {
        // None in a new library: CPF2123, which the program turns into its own message.
        QCOMPARE(run(QStringLiteral("CRTLIB LIB(QRYLIB)")), QString());
        QCOMPARE(run(objectsCommand(QStringLiteral("QRYLIB"), QStringLiteral("*QRYDFN"), QStringLiteral("QRYFILE"))),
                 QStringLiteral("CPF2123"));
        // errorId gives the message id of the failing SELECT. SQL0204 here shows that
        // QTEMP.QRYFILE was never created.
        QCOMPARE(errorId(*m_sql, QStringLiteral("SELECT * FROM QTEMP.QRYFILE")), QStringLiteral("SQL0204"));
        cat().addObject(QStringLiteral("QRYLIB"), QStringLiteral("SALESQ"), QStringLiteral("*QRYDFN"), QString(),
                        QStringLiteral("Sales by region"));
        cat().addObject(QStringLiteral("QRYLIB"), QStringLiteral("AGING"), QStringLiteral("*QRYDFN"), QString(),
                        QStringLiteral("Open invoice aging"));
        for (const bool sys : {false, true}) {
            QCOMPARE(run(objectsCommand(QStringLiteral("QRYLIB"), QStringLiteral("*QRYDFN"), QStringLiteral("QRYFILE")),
                         sys),
                     QString());
            const Result r = read(QueriesSelect, sys);
            QCOMPARE(r.column("ODOBNM"), (QStringList{"AGING", "SALESQ"}));
            QCOMPARE(r.column("ODOBTX"), (QStringList{"Open invoice aging", "Sales by region"}));
        }
    }

    void objectsOfALibrary_data()
    {
        QTest::addColumn<QString>("obj");
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("library"); // whose catalogue objects are expected
        QTest::addColumn<QString>("prefix");  // of their names
        // obj is the OBJ value sent as written. library and prefix select the expected catalogue
        // objects. The last row looks in QSYS, where libraries are objects.
        QTest::newRow("all files") << "ORVDEMO/*ALL"
                                   << "*FILE"
                                   << "ORVDEMO"
                                   << "";
        QTest::newRow("generic files") << "ORVDEMO/ORD*"
                                       << "*FILE"
                                       << "ORVDEMO"
                                       << "ORD";
        QTest::newRow("all types") << "ORVDEMO/*ALL"
                                   << "*ALL"
                                   << "ORVDEMO"
                                   << "";
        QTest::newRow("one file") << "ORVDEMO/CUSTMAST"
                                  << "*FILE"
                                  << "ORVDEMO"
                                  << "CUSTMAST";
        QTest::newRow("one library") << "QSYS/ORVDEMO"
                                     << "*LIB"
                                     << "QSYS"
                                     << "ORVDEMO";
    }

    // Expected objects are those in the library whose names start with prefix and whose type
    // matches, or any type for *ALL, kept in catalogue order. The outfile must have the same count
    // and order.
    void objectsOfALibrary()
    {
        QFETCH(QString, obj);
        QFETCH(QString, type);
        QFETCH(QString, library);
        QFETCH(QString, prefix);
        QList<emu::ObjectInfo> expected;
        for (const emu::ObjectInfo &o : cat().objects(library)) {
            // The match is startsWith, so the "one file" row would also expect any other object
            // whose name begins with CUSTMAST.
            if (o.name.startsWith(prefix) && (type == u"*ALL" || o.type == type))
                expected << o;
        }
        QVERIFY(!expected.isEmpty());
        QCOMPARE(run(QStringLiteral("DSPOBJD OBJ(%1) OBJTYPE(%2) OUTPUT(*OUTFILE) OUTFILE(QTEMP/OBJS)").arg(obj, type)),
                 QString());
        const Result r = read(QStringLiteral(
            "SELECT ODLBNM, ODOBNM, ODOBTP, ODOBAT, ODOBTX, ODCCEN, ODCDAT, ODCTIM, ODLDAT, ODOBSZ FROM QTEMP.OBJS"));
        QCOMPARE(r.rows.size(), expected.size());
        for (int i = 0; i < expected.size(); ++i) {
            const emu::ObjectInfo &o = expected[i];
            QCOMPARE(r.text(i, "ODLBNM"), o.library);
            QCOMPARE(r.text(i, "ODOBNM"), o.name);
            QCOMPARE(r.text(i, "ODOBTP"), o.type);
            QCOMPARE(r.text(i, "ODOBAT"), o.attribute);
            QCOMPARE(r.text(i, "ODOBTX"), o.text);
            // DSPOBJD dates are MMDDYY, with the century apart.
            QCOMPARE(r.text(i, "ODCCEN"), century(o.created));
            // Both creation and change dates are MMddyy here, unlike the member list's yyMMdd. The
            // time is HHmmss.
            QCOMPARE(r.text(i, "ODCDAT"), o.created.toString(QStringLiteral("MMddyy")));
            QCOMPARE(r.text(i, "ODCTIM"), o.created.toString(QStringLiteral("HHmmss")));
            QCOMPARE(r.text(i, "ODLDAT"), o.changed.toString(QStringLiteral("MMddyy")));
            // Only a positive object size is required. No exact size is checked.
            QVERIFY(r.number(i, "ODOBSZ") > 0);
        }
    }

    // Traces member handling with n rows per run. A plain run gives n; running again still gives
    // n; *FIRST *ADD gives 2n; *FIRST *REPLACE gives n again. Two *ADD runs into SECOND give 2n
    // there while the first member keeps n.
    void outfileMemberOptions()
    {
        const int n = int(cat().fields(Demo, QStringLiteral("CUSTMAST")).size());
        const QString base = dspffdCommand(Demo, QStringLiteral("CUSTMAST"));
        // Counts always go through the SQL connection, so the table name must use the QTEMP. form.
        auto count = [&](const QString &table) {
            return value(*m_sql, QStringLiteral("SELECT COUNT(*) FROM %1").arg(table)).toLongLong();
        };
        QCOMPARE(run(base), QString());
        QCOMPARE(count("QTEMP.DSPFFD"), n);
        // Run again: the rows are replaced, not doubled.
        QCOMPARE(run(base), QString());
        QCOMPARE(count("QTEMP.DSPFFD"), n);
        QCOMPARE(run(base + QStringLiteral(" OUTMBR(*FIRST *ADD)")), QString());
        QCOMPARE(count("QTEMP.DSPFFD"), 2 * n);
        QCOMPARE(run(base + QStringLiteral(" OUTMBR(*FIRST *REPLACE)")), QString());
        QCOMPARE(count("QTEMP.DSPFFD"), n);
        // A named member is added when missing; the first keeps its rows.
        QCOMPARE(run(base + QStringLiteral(" OUTMBR(SECOND *ADD)")), QString());
        QCOMPARE(run(base + QStringLiteral(" OUTMBR(SECOND *ADD)")), QString());
        // The alias is not dropped. The next test's CLRLIB QTEMP removes it.
        m_sql->executeDirect(QStringLiteral("CREATE ALIAS QTEMP.SECOND FOR QTEMP.DSPFFD(SECOND)"));
        QCOMPARE(count("QTEMP.SECOND"), 2 * n);
        QCOMPARE(count("QTEMP.DSPFFD"), n);
        QCOMPARE(run(dspfdCommand("QTEMP", "DSPFFD", "*MBRLIST", "FILEATR(*ALL)", "MEMBERS")), QString());
        const Result members = read(QStringLiteral("SELECT MLNAME, MLNOMB, MLNRCD FROM QTEMP.MEMBERS"));
        // The first member is named like the file, DSPFFD, and SECOND follows it.
        QCOMPARE(members.column("MLNAME"), (QStringList{"DSPFFD", "SECOND"}));
        QCOMPARE(members.number(1, "MLNRCD"), 2 * n);
        // A new outfile whose first member OUTMBR names.
        QCOMPARE(run(dspffdCommand(Demo, QStringLiteral("CUSTMAST"))
                         .replace("OUTFILE(QTEMP/DSPFFD)", "OUTFILE(QTEMP/NAMED) OUTMBR(ONLY)")),
                 QString());
        // This writes into the same QTEMP/MEMBERS outfile as before. Its rows are replaced, so
        // only ONLY is listed.
        QCOMPARE(run(dspfdCommand("QTEMP", "NAMED", "*MBRLIST", "FILEATR(*ALL)", "MEMBERS")), QString());
        QCOMPARE(read(QStringLiteral("SELECT MLNAME FROM QTEMP.MEMBERS")).column("MLNAME"), QStringList{"ONLY"});
    }

    void failures_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("id");
        // Each row pairs a command with the message id it must fail with, in both naming modes.
        QTest::newRow("file not found") << dspffdCommand(Demo, "NOSUCH") << "CPF3012";
        QTest::newRow("generic name matches nothing") << dspffdCommand(Demo, "ZZ*") << "CPF3012";
        QTest::newRow("file library not found") << dspffdCommand("NOSUCHLIB", "CUSTMAST") << "CPF3064";
        QTest::newRow("outfile library not found")
            << "DSPFFD FILE(ORVDEMO/CUSTMAST) OUTPUT(*OUTFILE) OUTFILE(NOSUCHLIB/DSPFFD)"
            << "CPF3064";
        QTest::newRow("no outfile named") << "DSPFFD FILE(ORVDEMO/CUSTMAST) OUTPUT(*OUTFILE)"
                                          << "CPF0006";
        QTest::newRow("bad member option")
            << "DSPFFD FILE(ORVDEMO/CUSTMAST) OUTPUT(*OUTFILE) OUTFILE(QTEMP/X) OUTMBR(*FIRST *MERGE)"
            << "CPF0006";
        QTest::newRow("bad SYSTEM") << "DSPFFD FILE(ORVDEMO/CUSTMAST) OUTPUT(*OUTFILE) OUTFILE(QTEMP/X) SYSTEM(*NO)"
                                    << "CPF0006";
        QTest::newRow("outfile is a view")
            << "DSPFFD FILE(ORVDEMO/CUSTMAST) OUTPUT(*OUTFILE) OUTFILE(ORVDEMO/OPENORDERS)"
            << "CPF3063";
        QTest::newRow("outfile of another format")
            << "DSPFFD FILE(ORVDEMO/CUSTMAST) OUTPUT(*OUTFILE) OUTFILE(ORVDEMO/ITEMMAST)"
            << "CPF3061";
        QTest::newRow("select/omit of a physical file")
            << dspfdCommand(Demo, "CUSTMAST", "*SELECT", QString(), "SELECTOMIT") << "CPF3083";
        QTest::newRow("DDM attributes of a physical file")
            << dspfdCommand(Demo, "CUSTMAST", "*ATR", "FILEATR(*DDMF)", "DSPFD") << "CPF3020";
        QTest::newRow("member list of a DDM file")
            << dspfdCommand(Demo, "CUSTDDM", "*MBRLIST", "FILEATR(*ALL)", "DSPFD") << "CPF3081";
        QTest::newRow("all types into one outfile") << "DSPFD FILE(ORVDEMO/CUSTMAST) OUTPUT(*OUTFILE) OUTFILE(QTEMP/X)"
                                                    << "CPF0006";
        QTest::newRow("unknown type") << dspfdCommand(Demo, "CUSTMAST", "*NOTYPE", QString(), "X") << "CPF0006";
        QTest::newRow("DSPFD file not found") << dspfdCommand(Demo, "NOSUCH", "*MBR", QString(), "MBR") << "CPF3012";
        QTest::newRow("DSPDBR file not found") << dspdbrCommand(Demo, "NOSUCH") << "CPF3012";
        QTest::newRow("DSPOBJD nothing of the type") << objectsCommand(Demo, "*BNDDIR", "QRYFILE") << "CPF2123";
        QTest::newRow("DSPOBJD name in all libraries")
            << "DSPOBJD OBJ(*ALL/NOSUCH) OBJTYPE(*FILE) OUTPUT(*OUTFILE) OUTFILE(QTEMP/X)"
            << "CPF2123";
        QTest::newRow("DSPOBJD one object") << "DSPOBJD OBJ(ORVDEMO/NOSUCH) OBJTYPE(*FILE)"
                                            << "CPF2105";
        QTest::newRow("DSPOBJD library not found") << objectsCommand("NOSUCHLIB", "*FILE", "X") << "CPF2110";
        QTest::newRow("DSPOBJD bad type") << objectsCommand(Demo, "FILE", "X") << "CPF0006";
    }

    // Each command runs twice per naming mode. The first run checks the id parsed from the error
    // text. The second checks the exception's own messageId and its SQL state, 38501.
    void failures()
    {
        QFETCH(QString, command);
        QFETCH(QString, id);
        for (const bool sys : {false, true}) {
            // The id reaches the program on the error's "Message id:" line.
            QCOMPARE(run(command, sys), id);
            try {
                conn(sys).executeDirect(qcmdexc(command, sys));
                // Reached only if the command unexpectedly succeeds.
                QFAIL("no error");
            } catch (const db::DatabaseError &e) {
                QCOMPARE(e.messageId(), id);
                QCOMPARE(e.sqlState(), QStringLiteral("38501"));
            }
        }
    }

    // A failed command must leave an existing outfile's rows alone and must not create a new one.
    // The count stays at CUSTMAST's field count n after a wrong-format DSPFD and after a DSPFFD of
    // a missing file.
    void failedCommandLeavesOutfileAlone()
    {
        const qint64 n = cat().fields(Demo, QStringLiteral("CUSTMAST")).size();
        QCOMPARE(run(dspffdCommand(Demo, QStringLiteral("CUSTMAST"))), QString());
        // The member list into the field list's outfile: wrong format, nothing written.
        QCOMPARE(run(dspfdCommand(Demo, "CUSTMAST", "*MBRLIST", "FILEATR(*ALL)", "DSPFFD")), QStringLiteral("CPF3061"));
        QCOMPARE(value(*m_sql, QStringLiteral("SELECT COUNT(*) FROM QTEMP.DSPFFD")).toLongLong(), n);
        QCOMPARE(run(dspffdCommand(Demo, QStringLiteral("NOSUCH"))), QStringLiteral("CPF3012"));
        QCOMPARE(value(*m_sql, QStringLiteral("SELECT COUNT(*) FROM QTEMP.DSPFFD")).toLongLong(), n);
        // A command that fails creates no outfile.
        QCOMPARE(run(QStringLiteral("DSPFFD FILE(ORVDEMO/NOSUCH) OUTPUT(*OUTFILE) OUTFILE(QTEMP/NEVER)")),
                 QStringLiteral("CPF3012"));
        QCOMPARE(errorId(*m_sql, QStringLiteral("SELECT * FROM QTEMP.NEVER")), QStringLiteral("SQL0204"));
    }

    // DSPFD writes two layouts into QTEMP/DSPFD: the second command finds the first's record
    // format and fails, the outfile keeping its rows; once the outfile is gone it succeeds.
    void secondLayoutIntoOneOutfile()
    {
        for (const bool sys : {false, true}) {
            QCOMPARE(run(dspfdCommand(Demo, "CUSTMAST", "*MBRLIST", "FILEATR(*ALL)", "DSPFD"), sys), QString());
            QCOMPARE(run(dspfdCommand(Demo, "REMCUST", "*ATR", "FILEATR(*DDMF)", "DSPFD"), sys),
                     QStringLiteral("CPF3061"));
            QCOMPARE(read(MembersSelect, sys).column("MLNAME"), QStringList{"CUSTMAST"});
            // Deleting the outfile lets the other layout create it afresh. The last DLTF leaves
            // QTEMP empty for the next naming mode, since init runs only before each test, not
            // between loop passes.
            QCOMPARE(run(QStringLiteral("DLTF FILE(QTEMP/DSPFD)"), sys), QString());
            QCOMPARE(run(dspfdCommand(Demo, "REMCUST", "*ATR", "FILEATR(*DDMF)", "DSPFD"), sys), QString());
            QCOMPARE(read(DdmSelect, sys).column("DDRMTF"), QStringList{"ORVDEMO/CUSTMAST"});
            QCOMPARE(run(dspfdCommand(Demo, "CUSTMAST", "*MBRLIST", "FILEATR(*ALL)", "DSPFD"), sys),
                     QStringLiteral("CPF3061"));
            QCOMPARE(run(QStringLiteral("DLTF FILE(QTEMP/DSPFD)"), sys), QString());
        }
    }

    void displayAndPrintWriteNothing_data()
    {
        QTest::addColumn<QString>("command");
        // None of these commands asks for *OUTFILE.
        QTest::newRow("DSPFFD *") << "DSPFFD FILE(ORVDEMO/CUSTMAST)";
        QTest::newRow("DSPFFD *PRINT") << "DSPFFD FILE(ORVDEMO/CUSTMAST) OUTPUT(*PRINT)";
        QTest::newRow("DSPFD *") << "DSPFD FILE(ORVDEMO/CUSTMAST) TYPE(*MBRLIST)";
        QTest::newRow("DSPDBR *") << "DSPDBR FILE(ORVDEMO/ORDHDR)";
        QTest::newRow("DSPOBJD *") << "DSPOBJD OBJ(ORVDEMO/*ALL) OBJTYPE(*FILE)";
    }

    void displayAndPrintWriteNothing()
    {
        QFETCH(QString, command);
        QCOMPARE(run(command), QString());
        // Counts tables in QTEMP through the catalogue view QSYS2.SYSTABLES. Zero holds only
        // because init cleared QTEMP and the command created nothing.
        QCOMPARE(value(*m_sql, QStringLiteral("SELECT COUNT(*) FROM QSYS2.SYSTABLES WHERE TABLE_SCHEMA = 'QTEMP'"))
                     .toLongLong(),
                 0);
    }

    void remoteCommandJob()
    {
        // The client opens a job of its own on the same data directory, separate from both SQL
        // connections.
        emu::EmuClient client(m_dir.path());
        // The command job has a QTEMP of its own, so its outfile goes where the SQL job sees it.
        client.runCommand(emu::HostStore::DemoSystem,
                          QStringLiteral("DSPFFD FILE(ORVDEMO/CUSTMAST) OUTPUT(*OUTFILE) OUTFILE(QGPL/RMTFFD)"));
        QCOMPARE(value(*m_sql, QStringLiteral("SELECT COUNT(*) FROM QGPL.RMTFFD")).toLongLong(),
                 cat().fields(Demo, QStringLiteral("CUSTMAST")).size());
        // This outfile lands in the client job's own QTEMP, so the SQL connection's QTEMP still
        // has no DSPDBR and the SELECT fails with SQL0204.
        client.runCommand(emu::HostStore::DemoSystem, dspdbrCommand(Demo, QStringLiteral("ITEMMAST")));
        QCOMPARE(errorId(*m_sql, QStringLiteral("SELECT * FROM QTEMP.DSPDBR")), QStringLiteral("SQL0204"));
        try {
            client.runCommand(emu::HostStore::DemoSystem, dspffdCommand(Demo, QStringLiteral("NOSUCH")));
            QFAIL("no error");
        } catch (const client::HostError &e) {
            // A failing remote command raises client::HostError with ErrCommandFailed, and its
            // last message carries the CPF id.
            QCOMPARE(e.code(), unsigned(client::ErrCommandFailed));
            QCOMPARE(e.messages().last().id, QStringLiteral("CPF3012"));
        }
        // init clears only QTEMP, so the QGPL outfile has to be deleted here.
        QCOMPARE(run(QStringLiteral("DLTF FILE(QGPL/RMTFFD)")), QString());
    }
};

// QTEST_GUILESS_MAIN supplies main without a GUI application. The moc include is needed because
// the Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(TstDisplayCommands)
#include "tst_displaycommands.moc"
