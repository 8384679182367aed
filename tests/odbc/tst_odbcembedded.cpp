// The ODBC client over the embedded host's own ODBC driver, side by side with a direct
// connection to the same host: both must give the same rows, the same column descriptions
// and the same message ids. The driver is registered only in the suite's own ini files.
#include "db/dataset.h"
#include "host/commandrunner.h"
#include "odbc/odbcconnection.h"
#include "testsupport.h"

#include <QDate>
#include <QTime>
#include <QtTest>

namespace {

// Section name written to odbcinst.ini and named again as the Driver of the DSN entry in odbc.ini;
// the two strings must match for the DSN to resolve to the driver library.
const char *const DriverName = "Orvesta Embedded IBM i";
// Data source name each ODBC connection passes as its DSN parameter; it must match the section
// header written to odbc.ini in initTestCase.
const char *const Dsn = "ORVEMBED";

// Two connections opened with the same naming and trim settings over the same data directory, so
// any difference between them comes from the path and not the setup; both close when the Pair goes
// out of scope.
struct Pair {
    std::unique_ptr<emu::EmuConnection> emu;
    std::unique_ptr<odbc::OdbcConnection> odbc;
};

// Binary integers and floats too: both describe them by their type's column size.
QString describe(const db::ColumnInfo &c)
{
    // %1 and %2 take name and typeName, then length, scale and a suffix present only for
    // non-nullable columns: name D, typeName DECIMAL, length 11, scale 2, not nullable gives "D
    // DECIMAL(11,2) NOT NULL".
    return QStringLiteral("%1 %2(%3,%4)%5")
        .arg(c.name, c.typeName)
        .arg(c.length)
        .arg(c.scale)
        .arg(c.nullable ? QString() : QStringLiteral(" NOT NULL"));
}

// One string per column in order, so a failing QCOMPARE shows which column's name, type, size or
// nullability differs instead of a bare mismatch.
QStringList describe(const QList<db::ColumnInfo> &columns)
{
    QStringList all;
    for (const db::ColumnInfo &c : columns)
        all << describe(c);
    return all;
}

// Fetches `block` rows at a time until atEnd and concatenates them; the guard stops after 100000
// fetches so a cursor that never reports its end fails the comparison rather than hanging. Three
// rows with block 2 take two fetches, of 2 and 1 rows.
QList<db::Row> allRows(db::Cursor &cursor, int block)
{
    QList<db::Row> all;
    for (int guard = 0; !cursor.atEnd() && guard < 100000; ++guard)
        all += cursor.fetch(block);
    return all;
}

// One row per naming convention.
void namingRows()
{
    // The column name must match the QFETCH(bool, systemNaming) of each test that uses these rows.
    QTest::addColumn<bool>("systemNaming");
    QTest::newRow("sql naming") << false;
    QTest::newRow("system naming") << true;
}

// The message id of what `f` throws; "" when it succeeds.
template <typename F> QString errorIdOf(F f)
{
    // Only db::DatabaseError is turned into an id; any other exception propagates and fails the
    // test.
    try {
        f();
    } catch (const db::DatabaseError &e) {
        return e.messageId();
    }
    return {};
}

} // namespace

// Registering db::Params lets it serve as a QTest data column and be read back with QFETCH.
Q_DECLARE_METATYPE(db::Params)

class TestOdbcEmbedded : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();

    void sameRowsAndColumns_data();
    void sameRowsAndColumns();
    void sameValueKinds();
    void dataSetPacketsAndApply_data();
    void dataSetPacketsAndApply();
    void commandRunner_data();
    void commandRunner();
    void sameMessageIds_data();
    void sameMessageIds();

private:
    Pair open(bool systemNaming, bool trimChar = true);
    void runnerThroughBoth(Pair &p, bool systemNaming);

    // Directory shared by the embedded connections and the DSN's DATADIR, so both paths read and
    // write the same tables; m_ini holds only the suite's ini files.
    testsupport::DataDir m_data;
    QTemporaryDir m_ini;
};

void TestOdbcEmbedded::initTestCase()
{
    // QVERIFY returns from initTestCase on failure, so no ini file or table is created without a
    // usable directory.
    QVERIFY(m_ini.isValid());
    // Set before the first ODBC call, so the machine's own ini files are never read.
    const QString odbcinst = QStringLiteral("[%1]\nDriver=%2\n")
                                 .arg(QLatin1String(DriverName), QStringLiteral(ORVESTA_ODBC_DRIVER));
    // DATADIR points the driver at the same data directory the direct connections open.
    const QString odbcIni =
        QStringLiteral("[%1]\nDriver=%2\nDATADIR=%3\n").arg(QLatin1String(Dsn), QLatin1String(DriverName), m_data.path());
    QVERIFY(testsupport::writeBytes(m_ini.filePath(QStringLiteral("odbcinst.ini")), odbcinst.toUtf8()));
    QVERIFY(testsupport::writeBytes(m_ini.filePath(QStringLiteral("odbc.ini")), odbcIni.toUtf8()));
    // ODBCSYSINI gives the directory searched for odbcinst.ini and ODBCINI the data source file;
    // ODBCINSTINI is cleared so an inherited value cannot redirect the driver lookup away from the
    // file just written.
    qputenv("ODBCSYSINI", QFile::encodeName(m_ini.path()));
    qputenv("ODBCINI", QFile::encodeName(m_ini.filePath(QStringLiteral("odbc.ini"))));
    qunsetenv("ODBCINSTINI");

    // Tables are created once for the whole suite; every test opens fresh connections to this data
    // directory and sees them.
    auto host = testsupport::connectEmbedded(m_data.path());
    host->executeDirect(QStringLiteral("CALL QSYS2.QCMDEXC('CRTLIB LIB(ODBCE)')"));
    host->executeDirect(QStringLiteral("CREATE TABLE ODBCE.KINDS (ID INTEGER NOT NULL, C CHAR(8), VC VARCHAR(20), "
                                       "D DECIMAL(11, 2) NOT NULL, N NUMERIC(7, 3), S SMALLINT, B BIGINT, "
                                       "F DOUBLE, DT DATE, TM TIME, TS TIMESTAMP)"));
    const QString insert = QStringLiteral("INSERT INTO ODBCE.KINDS VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
    // Row 1 holds a BIGINT of 2^53+1, which a double cannot hold exactly, a leap-day date and a
    // VARCHAR with trailing blanks. Row 2 leaves every nullable column NULL. Row 3 has minimum
    // values, leading blanks in C and an empty VC.
    host->executeDirect(insert, {1, QStringLiteral("ab"), QStringLiteral("text  "), QStringLiteral("123456789.05"),
                                 QStringLiteral("-1.5"), 7, Q_INT64_C(9007199254740993), 0.25,
                                 QDate(2024, 2, 29), QTime(23, 59, 58), QStringLiteral("2024-02-29-23.59.58.123456")});
    host->executeDirect(insert, {2, QVariant(), QVariant(), QStringLiteral("-0.10"), QVariant(), QVariant(),
                                 QVariant(), QVariant(), QVariant(), QVariant(), QVariant()});
    host->executeDirect(insert, {3, QStringLiteral("  lead"), QString(), QStringLiteral("0"), QStringLiteral("0.001"),
                                 -32768, Q_INT64_C(-9223372036854775807), -1e300, QDate(1, 1, 1), QTime(0, 0, 0),
                                 QStringLiteral("0001-01-01-00.00.00.000000")});
    // K is the primary key that applyChanges uses to find rows; ten rows follow, K 1 to 10 with
    // NAME N1 to N10 and AMT 1.50 to 10.50.
    host->executeDirect(QStringLiteral("CREATE TABLE ODBCE.EDITS (K INTEGER NOT NULL PRIMARY KEY, NAME CHAR(10), "
                                       "AMT DECIMAL(7, 2))"));
    for (int i = 1; i <= 10; ++i)
        host->executeDirect(QStringLiteral("INSERT INTO ODBCE.EDITS VALUES (?, ?, ?)"),
                            {i, QStringLiteral("N%1").arg(i), QStringLiteral("%1.50").arg(i)});
}

// The naming convention and Trim Char go to the embedded connection as arguments and to the ODBC
// connection as DSN parameters, so both sides are configured alike before the ODBC side opens.
Pair TestOdbcEmbedded::open(bool systemNaming, bool trimChar)
{
    Pair p;
    p.emu = testsupport::connectEmbedded(m_data.path(), systemNaming, trimChar);
    p.odbc = std::make_unique<odbc::OdbcConnection>();
    p.odbc->setParam(QStringLiteral("DSN"), QLatin1String(Dsn));
    p.odbc->setParam(QStringLiteral("Naming"), systemNaming ? QStringLiteral("system") : QStringLiteral("sql"));
    p.odbc->setParam(QStringLiteral("Trim Char"), trimChar ? QStringLiteral("True") : QStringLiteral("False"));
    p.odbc->open();
    return p;
}

void TestOdbcEmbedded::sameRowsAndColumns_data()
{
    QTest::addColumn<bool>("systemNaming");
    QTest::addColumn<bool>("trimChar");
    QTest::addColumn<QString>("sql");
    QTest::addColumn<db::Params>("params");

    const struct {
        const char *name;
        const char *sql;
        db::Params params;
    } cases[] = {
        {"every kind, nulls", "SELECT * FROM ODBCE.KINDS ORDER BY ID", {}},
        {"decimal exact", "SELECT D, N, D * 2 AS D2 FROM ODBCE.KINDS WHERE D <> ? ORDER BY ID", {QStringLiteral("1")}},
        {"char padded", "SELECT C, CAST(VC AS CHAR(12)) AS VC12 FROM ODBCE.KINDS ORDER BY ID", {}},
        {"dates and times", "SELECT DT, TM, TS FROM ODBCE.KINDS WHERE ID IN (?, ?)", {1, 3}},
        {"expressions", "SELECT COUNT(*) AS N, MAX(D) AS M, MIN(S) AS S FROM ODBCE.KINDS", {}},
        {"catalogue", "SELECT TABLE_NAME, TABLE_TYPE FROM QSYS2.SYSTABLES WHERE TABLE_SCHEMA = 'ODBCE' "
                      "ORDER BY TABLE_NAME",
         {}},
        {"demo file", "SELECT * FROM ORVDEMO.CUSTMAST", {}},
        {"no rows", "SELECT ID, C FROM ODBCE.KINDS WHERE ID < 0", {}},
    };
    // Eight cases crossed with two namings and two trim settings give 32 rows. The SQL goes
    // through host::ApplyNaming with a flag that is true for SQL naming, so each statement fits
    // the convention its connection uses.
    for (bool systemNaming : {false, true})
        for (bool trimChar : {true, false})
            for (const auto &c : cases) {
                const QString sql = host::ApplyNaming(QString::fromLatin1(c.sql), !systemNaming);
                QTest::addRow("%s, %s, %s", c.name, systemNaming ? "system" : "sql", trimChar ? "trim" : "padded")
                    << systemNaming << trimChar << sql << c.params;
            }
}

void TestOdbcEmbedded::sameRowsAndColumns()
{
    QFETCH(bool, systemNaming);
    QFETCH(bool, trimChar);
    QFETCH(QString, sql);
    QFETCH(db::Params, params);
    Pair p = open(systemNaming, trimChar);
    auto direct = p.emu->openCursor(sql, params);
    auto viaOdbc = p.odbc->openCursor(sql, params);
    // Column descriptions are checked before values, so a type or nullability difference is
    // reported apart from row differences.
    QCOMPARE(describe(viaOdbc->columns()), describe(direct->columns()));
    // Block sizes that do not divide the row count, so a partial last block is crossed.
    const QList<db::Row> expected = allRows(*direct, 2);
    // Different block sizes on each side mean the rows must agree regardless of where block
    // boundaries fall.
    QCOMPARE(allRows(*viaOdbc, 3), expected);
}

// The value types themselves, not only their equality: a QString decimal, QDate, QTime,
// the timestamp's host text, and the padding "Trim Char" governs.
void TestOdbcEmbedded::sameValueKinds()
{
    // Only SQL naming is used here; the loop covers both Trim Char settings on one row.
    for (bool trimChar : {true, false}) {
        Pair p = open(false, trimChar);
        const QString sql = QStringLiteral("SELECT C, D, N, DT, TM, TS, B FROM ODBCE.KINDS WHERE ID = 1");
        const QList<db::Row> direct = testsupport::rows(*p.emu, sql);
        const QList<db::Row> viaOdbc = testsupport::rows(*p.odbc, sql);
        // Checking the size first guarantees first() and the index reads below refer to a real
        // row.
        QCOMPARE(viaOdbc.size(), 1);
        QCOMPARE(viaOdbc, direct);
        const db::Row &r = viaOdbc.first();
        // C is CHAR(8), so without trimming "ab" comes back padded with six blanks.
        QCOMPARE(r.at(0).toString(), trimChar ? QStringLiteral("ab") : QStringLiteral("ab      "));
        // The decimal arrives as a QString, which keeps all eleven digits exactly.
        QCOMPARE(r.at(1).typeId(), QMetaType::QString);
        QCOMPARE(r.at(1).toString(), QStringLiteral("123456789.05"));
        // N is NUMERIC(7, 3), so the stored -1.5 comes back with three decimals.
        QCOMPARE(r.at(2).toString(), QStringLiteral("-1.500"));
        QCOMPARE(r.at(3).toDate(), QDate(2024, 2, 29));
        QCOMPARE(r.at(4).toTime(), QTime(23, 59, 58));
        // The timestamp stays as host text with its dashes and dots, microseconds included.
        QCOMPARE(r.at(5).toString(), QStringLiteral("2024-02-29-23.59.58.123456"));
        // 2^53+1 compares equal only if the value never passed through a double.
        QCOMPARE(r.at(6).toLongLong(), Q_INT64_C(9007199254740993));
    }
}

void TestOdbcEmbedded::dataSetPacketsAndApply_data()
{
    namingRows();
}

// Packets of a DataSet and its applied changes: the same through both connections, and
// what the ODBC side applied is what the host then holds.
void TestOdbcEmbedded::dataSetPacketsAndApply()
{
    QFETCH(bool, systemNaming);
    Pair p = open(systemNaming);
    const QString table = host::ApplyNaming(QStringLiteral("ODBCE.EDITS"), !systemNaming);
    const QString select = QStringLiteral("SELECT K, NAME, AMT FROM %1 ORDER BY K").arg(table);
    db::DataSet direct(p.emu->openCursor(select), 4);
    db::DataSet viaOdbc(p.odbc->openCursor(select), 4);
    QCOMPARE(describe(viaOdbc.columns()), describe(direct.columns()));
    // With blocks of 4 and ten rows, three fetchMore calls load 4, 8 and 10 rows; each step's
    // result, row count and end flag must match on both sides, and the guard of 10 bounds the
    // loop.
    for (int guard = 0; guard < 10 && !(direct.atEnd() && viaOdbc.atEnd()); ++guard) {
        QCOMPARE(viaOdbc.fetchMore(), direct.fetchMore());
        QCOMPARE(viaOdbc.rowCount(), direct.rowCount());
        QCOMPARE(viaOdbc.atEnd(), direct.atEnd());
    }
    QVERIFY(viaOdbc.atEnd());
    QCOMPARE(viaOdbc.rowCount(), 10);
    for (int row = 0; row < viaOdbc.rowCount(); ++row)
        QCOMPARE(viaOdbc.rowValues(row), direct.rowValues(row));

    // Rows are ordered by K, so row 1 is K 2; columns 1 and 2 are NAME and AMT. deleteRow(2)
    // removes K 3, and a new K 100 is added.
    viaOdbc.setValue(1, 1, QStringLiteral("CHANGED"));
    viaOdbc.setValue(1, 2, QStringLiteral("99.99"));
    viaOdbc.deleteRow(2);
    viaOdbc.insertRow({100, QStringLiteral("NEW"), QStringLiteral("0.01")});
    // Changes are written through the ODBC connection and matched by K; on failure the first
    // conflict's message is shown.
    const QList<db::DataSet::Conflict> conflicts = viaOdbc.applyChanges(*p.odbc, table, {QStringLiteral("K")});
    QVERIFY2(conflicts.isEmpty(), qPrintable(conflicts.isEmpty() ? QString() : conflicts.first().message));
    const QString after = QStringLiteral("SELECT K, NAME, AMT FROM %1 WHERE K IN (2, 3, 100) ORDER BY K").arg(table);
    // K 3 was deleted, so only 2 and 100 return; keys are expected as qint64.
    const QList<db::Row> expected{{qint64(2), QStringLiteral("CHANGED"), QStringLiteral("99.99")},
                                  {qint64(100), QStringLiteral("NEW"), QStringLiteral("0.01")}};
    QCOMPARE(testsupport::rows(*p.emu, after), expected);
    QCOMPARE(testsupport::rows(*p.odbc, after), expected);

    // The same edit again, this time applied directly: nothing tells the two paths apart.
    db::DataSet again(p.emu->openCursor(select), 4);
    again.fetchAll();
    again.setValue(1, 1, QStringLiteral("N2"));
    again.deleteRow(again.rowCount() - 1);
    QVERIFY(again.applyChanges(*p.emu, table, {QStringLiteral("K")}).isEmpty());
    p.emu->executeDirect(QStringLiteral("INSERT INTO %1 VALUES (3, 'N3', 3.50)").arg(table));
    p.emu->executeDirect(QStringLiteral("UPDATE %1 SET AMT = 2.50 WHERE K = 2").arg(table));
    QCOMPARE(testsupport::rows(*p.odbc, select), testsupport::rows(*p.emu, select));
    QCOMPARE(testsupport::rows(*p.odbc, select).size(), 10);
}

void TestOdbcEmbedded::commandRunner_data()
{
    namingRows();
}

// The runner's three ways of talking to the host, once over each connection.
void TestOdbcEmbedded::commandRunner()
{
    QFETCH(bool, systemNaming);
    Pair p = open(systemNaming);
    // A host error anywhere in the sequence becomes a test failure carrying its text instead of an
    // uncaught exception.
    try {
        runnerThroughBoth(p, systemNaming);
    } catch (const db::DatabaseError &e) {
        QFAIL(qPrintable(e.text()));
    }
}

void TestOdbcEmbedded::runnerThroughBoth(Pair &p, bool systemNaming)
{
    // The flag is true for SQL naming, as in host::ApplyNaming.
    host::CommandRunner direct(*p.emu, !systemNaming);
    host::CommandRunner viaOdbc(*p.odbc, !systemNaming);

    // Both data rows share one data directory, so each uses its own library; reusing one would
    // make the second row's first CRTLIB fail with CPF2111.
    const QString lib = systemNaming ? QStringLiteral("ODBCSYS") : QStringLiteral("ODBCSQL");
    QCOMPARE(viaOdbc.RunHostCommand(QStringLiteral("CRTLIB LIB(%1)").arg(lib)), qint64(0));
    // The library is there for the other job, and a second CRTLIB is refused alike.
    p.emu->executeDirect(direct.ApplyNaming(QStringLiteral("CREATE TABLE %1.T (A INTEGER)").arg(lib)));
    QCOMPARE(errorIdOf([&] { viaOdbc.RunHostCommand(QStringLiteral("CRTLIB LIB(%1)").arg(lib)); }),
             QStringLiteral("CPF2111"));
    QCOMPARE(errorIdOf([&] { direct.RunHostCommand(QStringLiteral("CRTLIB LIB(%1)").arg(lib)); }),
             QStringLiteral("CPF2111"));

    // The field-list template is filled with library, file, the temporary library and the outfile
    // name, then run through both runners and their results compared.
    const QString dspffd = host::Format(host::CommandTemplate::FieldList,
                                        {QStringLiteral("ORVDEMO"), QStringLiteral("CUSTMAST"), host::TempLibrary,
                                         QStringLiteral("DSPFFD")});
    QCOMPARE(viaOdbc.RunOutfileCommand(dspffd, QStringLiteral("DSPFFD")),
             direct.RunOutfileCommand(dspffd, QStringLiteral("DSPFFD")));
    // Each connection ran the command above, so each reads an outfile it created itself; the ODBC
    // side reads in blocks of 5.
    const QString fields = viaOdbc.ApplyNaming(QStringLiteral("SELECT WHFLDE, WHFLDT, WHFLDB FROM QTEMP.DSPFFD"));
    const QList<db::Row> expectedFields = testsupport::rows(*p.emu, fields);
    QVERIFY(!expectedFields.isEmpty());
    QCOMPARE(allRows(*viaOdbc.OpenQuery(fields), 5), expectedFields);

    QStringList directLines, odbcLines;
    direct.ReadSourceMember(QStringLiteral("ORVDEMO"), QStringLiteral("QDDSSRC"), directLines,
                            QStringLiteral("CUSTMAST"));
    viaOdbc.ReadSourceMember(QStringLiteral("ORVDEMO"), QStringLiteral("QDDSSRC"), odbcLines,
                             QStringLiteral("CUSTMAST"));
    QVERIFY(directLines.size() > 2);
    QCOMPARE(odbcLines, directLines);
    // A failing read must leave the caller's list untouched, which the preset "kept" entry checks.
    QStringList kept{QStringLiteral("kept")};
    QCOMPARE(errorIdOf([&] {
                 viaOdbc.ReadSourceMember(QStringLiteral("ORVDEMO"), QStringLiteral("QDDSSRC"), kept,
                                          QStringLiteral("NOSUCHMBR"));
             }),
             QStringLiteral("CPF2817"));
    QCOMPARE(kept, QStringList{QStringLiteral("kept")});
}

void TestOdbcEmbedded::sameMessageIds_data()
{
    QTest::addColumn<bool>("systemNaming");
    QTest::addColumn<QString>("statement");
    QTest::addColumn<bool>("isCommand");
    QTest::addColumn<QString>("messageId");

    const struct {
        const char *name;
        const char *statement;
        bool isCommand;
        const char *id;
    } cases[] = {
        {"missing table", "SELECT * FROM ODBCE.NOSUCH", false, "SQL0204"},
        {"missing column", "SELECT NOSUCH FROM ODBCE.KINDS", false, "SQL0206"},
        {"syntax", "SELEC 1 FROM SYSIBM.SYSDUMMY1", false, "SQL0104"},
        {"duplicate key", "INSERT INTO ODBCE.EDITS VALUES (1, 'X', 1)", false, "SQL0803"},
        {"null into not null", "INSERT INTO ODBCE.KINDS (ID, D) VALUES (NULL, 1)", false, "SQL0407"},
        {"missing library", "DLTLIB LIB(NOSUCHLIB)", true, "CPF2110"},
        {"library exists", "CRTLIB LIB(ODBCE)", true, "CPF2111"},
        {"missing file", "DLTF FILE(ODBCE/NOSUCH)", true, "CPF2105"},
    };
    // Host commands are passed unchanged; only SQL statements get naming applied. Eight cases per
    // naming give 16 rows.
    for (bool systemNaming : {false, true})
        for (const auto &c : cases) {
            const QString text = QString::fromLatin1(c.statement);
            QTest::addRow("%s, %s", c.name, systemNaming ? "system" : "sql")
                << systemNaming << (c.isCommand ? text : host::ApplyNaming(text, !systemNaming)) << c.isCommand
                << QString::fromLatin1(c.id);
        }
}

void TestOdbcEmbedded::sameMessageIds()
{
    QFETCH(bool, systemNaming);
    QFETCH(QString, statement);
    QFETCH(bool, isCommand);
    QFETCH(QString, messageId);
    Pair p = open(systemNaming);
    // Commands go through a CommandRunner, SELECTs through a cursor with one fetch so an error
    // raised only at fetch time is still caught, and other statements through executeDirect.
    const auto run = [&](db::Connection &c) {
        return errorIdOf([&] {
            if (isCommand)
                host::CommandRunner(c, !systemNaming).RunHostCommand(statement);
            else if (statement.startsWith(u"SELECT"))
                c.openCursor(statement)->fetch(1);
            else
                c.executeDirect(statement);
        });
    };
    // The direct path is checked against the expected id first, so a wrong expectation is reported
    // there and not blamed on the ODBC side.
    const QString direct = run(*p.emu);
    QCOMPARE(direct, messageId);
    QCOMPARE(run(*p.odbc), direct);
}

// Runs every slot in declaration order, each _data function before its test.
QTEST_MAIN(TestOdbcEmbedded)
#include "tst_odbcembedded.moc"
