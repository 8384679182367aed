// The ODBC implementation of the db interface, against a driver that is not ours
// (SQLite's), registered only in the suite's own ini files.
#include "odbc/connectionstring.h"
#include "odbc/diagnostics.h"
#include "odbc/odbcconnection.h"
#include "odbc/odbcvalues.h"

#include <QDate>
#include <QFile>
#include <QTemporaryDir>
#include <QTime>
#include <QtTest>

namespace {

// Fixed location of the SQLite ODBC driver; when the file is absent every test that talks to a
// driver is skipped, while the pure function tests still run.
const QString driverPath = QStringLiteral("/usr/lib/x86_64-linux-gnu/odbc/libsqlite3odbc.so");

// Runs f and returns the DatabaseError it throws; when nothing is thrown it returns one whose text
// is "<no error>", which connectFailureHidesPassword checks for. Other exception types pass
// through.
template <typename F> db::DatabaseError errorOf(F f)
{
    try {
        f();
    } catch (const db::DatabaseError &e) {
        return e;
    }
    return db::DatabaseError(QStringLiteral("<no error>"));
}

// Fetches blocks of n rows until atEnd(); the guard counts fetches, not rows, and stops after
// 100000 so a cursor that never reports its end ends the loop instead of hanging.
QList<db::Row> allRows(db::Cursor &cursor, int n)
{
    QList<db::Row> all;
    for (int guard = 0; !cursor.atEnd() && guard < 100000; ++guard)
        all += cursor.fetch(n);
    return all;
}

// Writes the whole text, truncating anything already there; an open failure is reported with the
// path.
void writeFile(const QString &path, const QByteArray &text)
{
    QFile f(path);
    QVERIFY2(f.open(QIODevice::WriteOnly | QIODevice::Truncate), qPrintable(path));
    f.write(text);
}

using Map = QMap<QString, QString>;

} // namespace

// Lets db::Params sit in a QVariant, which QTest::addColumn and QFETCH need for the data-driven
// tests.
Q_DECLARE_METATYPE(db::Params)

class TestOdbcConnection : public QObject {
    Q_OBJECT

private slots:
    // Creates the tables once for the whole run; the tests share them through m_c and each deletes
    // the rows it added.
    void initTestCase();

    // Pure functions.
    void messageId_data();
    void messageId();
    void connectionString_data();
    void connectionString();
    void decimalText_data();
    void decimalText();
    void positionalMarkers_data();
    void positionalMarkers();
    void missingValue_data();
    void missingValue();

    // Against the SQLite driver.
    void executeCountsRows();
    void parameters_data();
    void parameters();
    void boundValueKinds_data();
    void boundValueKinds();
    void blockFetch_data();
    void blockFetch();
    void valueTypes();
    void charText_data();
    void charText();
    void nulls();
    void metadata_data();
    void metadata();
    void errors_data();
    void errors();
    void prepareOnlyChecks();
    void cursorOutlivesClose();
    void connectFailureHidesPassword_data();
    void connectFailureHidesPassword();

private:
    // Opens the shared DSN; the extra parameters are set after DSN, so they add to it or replace
    // it.
    std::unique_ptr<odbc::OdbcConnection> connect(const Map &extra = {});
    void requireDriver();

    QTemporaryDir m_dir;
    // Set once in initTestCase; requireDriver reads it to skip the driver tests.
    bool m_haveDriver = false;
    // Shared connection, opened only when the driver exists; it stays null otherwise, so
    // requireDriver must come before any use.
    std::unique_ptr<odbc::OdbcConnection> m_c;
};

void TestOdbcConnection::initTestCase()
{
    QVERIFY(m_dir.isValid());
    // Without the driver no ini files are written and no tables are made.
    m_haveDriver = QFile::exists(driverPath);
    if (!m_haveDriver)
        return;
    // unixODBC reads these before the first call; the machine's own files stay out of it.
    writeFile(m_dir.filePath(QStringLiteral("odbcinst.ini")), "[SQLite3]\nDriver=" + driverPath.toUtf8() + "\n");
    // The database file lives in the temporary directory, so each run starts from an empty
    // database.
    writeFile(m_dir.filePath(QStringLiteral("odbc.ini")),
              "[ORVTEST]\nDriver=SQLite3\nDatabase=" + m_dir.filePath(QStringLiteral("test.db")).toUtf8() + "\n");
    qputenv("ODBCSYSINI", QFile::encodeName(m_dir.path()));
    qputenv("ODBCINI", QFile::encodeName(m_dir.filePath(QStringLiteral("odbc.ini"))));
    m_c = connect();
    QVERIFY(m_c->isOpen());
    // KINDS has one column per type, in an order the metadata and valueTypes tests address by
    // index; VC is its only NOT NULL column, so the nulls test can insert VC alone.
    m_c->executeDirect(QStringLiteral("CREATE TABLE PEOPLE (ID INTEGER NOT NULL PRIMARY KEY, NAME VARCHAR(40), "
                                      "CODE CHAR(6))"));
    m_c->executeDirect(QStringLiteral("CREATE TABLE KINDS (C CHAR(5), VC VARCHAR(20) NOT NULL, D DECIMAL(9,2), "
                                      "N NUMERIC(5,0), S SMALLINT, I INTEGER, B BIGINT, R REAL, F DOUBLE, DT DATE, "
                                      "TM TIME, TS TIMESTAMP)"));
    m_c->executeDirect(QStringLiteral("CREATE TABLE SERIES (N INTEGER NOT NULL)"));
    // Fifty rows, inserted one by one with a bound value; the block fetch and cursor tests count
    // on exactly 1 to 50.
    for (int i = 1; i <= 50; ++i)
        m_c->executeDirect(QStringLiteral("INSERT INTO SERIES VALUES (?)"), {i});
}

std::unique_ptr<odbc::OdbcConnection> TestOdbcConnection::connect(const Map &extra)
{
    auto c = std::make_unique<odbc::OdbcConnection>();
    c->setParam(QStringLiteral("DSN"), QStringLiteral("ORVTEST"));
    for (auto it = extra.begin(); it != extra.end(); ++it)
        c->setParam(it.key(), it.value());
    c->open();
    return c;
}

void TestOdbcConnection::requireDriver()
{
    // Skips with the expected driver path and the package that provides it.
    if (!m_haveDriver)
        QSKIP(qPrintable(
            QStringLiteral("SQLite ODBC driver not installed (%1): install libsqliteodbc").arg(driverPath)));
}

void TestOdbcConnection::messageId_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("id");
    QTest::addColumn<QString>("bare");
    // An id is a word of upper-case letters and digits followed by " - ", after the bracketed
    // prefixes; withoutPrefixes removes every leading bracketed tag.
    QTest::newRow("server error") << "[IBM][System i Access ODBC Driver][DB2 for i5/OS]SQL0204 - T in L type *FILE "
                                     "not found."
                                  << "SQL0204" << "SQL0204 - T in L type *FILE not found.";
    // The id need not start the text: it is still found after the "Column 1: " lead.
    QTest::newRow("driver column error") << "[IBM][System i Access ODBC Driver]Column 1: CWBNL0107 - Converted data "
                                            "could not be stored."
                                         << "CWBNL0107" << "Column 1: CWBNL0107 - Converted data could not be stored.";
    QTest::newRow("escape message") << "[IBM][System i Access ODBC Driver][DB2 for i5/OS]CPF2105 - Object X in L type "
                                       "*FILE not found."
                                    << "CPF2105" << "CPF2105 - Object X in L type *FILE not found.";
    // unixODBC's own tag in front of the driver's is removed along with the rest.
    QTest::newRow("unixODBC prefix") << "[unixODBC][IBM][System i Access ODBC Driver][DB2 for i5/OS]SQL0104 - Token X "
                                        "was not valid."
                                     << "SQL0104" << "SQL0104 - Token X was not valid.";
    QTest::newRow("hex digits") << "[IBM][System i Access ODBC Driver]PWS0005 - Error occurred in the database host "
                                   "server code."
                                << "PWS0005" << "PWS0005 - Error occurred in the database host server code.";
    QTest::newRow("no id") << "[unixODBC][Driver Manager]Data source name not found" << ""
                           << "Data source name not found";
    // An id-like word at the end, with no " - " after it, is not taken.
    QTest::newRow("id later in text") << "[SQLite]no such table: SQL0204" << "" << "no such table: SQL0204";
    // A longer word, such as HELLO12345, does not count as an id even when followed by " - ".
    QTest::newRow("word longer than an id") << "[X]HELLO12345 - not an id" << "" << "HELLO12345 - not an id";
    // Lower-case letters are not accepted, so no id is returned.
    QTest::newRow("lower case") << "[X]sql0204 - lower" << "" << "sql0204 - lower";
    QTest::newRow("empty") << "" << "" << "";
}

void TestOdbcConnection::messageId()
{
    QFETCH(QString, text);
    QFETCH(QString, id);
    QFETCH(QString, bare);
    QCOMPARE(odbc::messageIdOf(text), id);
    QCOMPARE(odbc::withoutPrefixes(text), bare);
}

void TestOdbcConnection::connectionString_data()
{
    QTest::addColumn<Map>("params");
    QTest::addColumn<QString>("expected");
    // Every string ends with these unless a parameter replaces one; order is DSN or DRIVER, NAM,
    // DBQ when given, CMT, TRANSLATE, BLOCKSIZE, then UID and PWD.
    const QString defaults = QStringLiteral("NAM=0;CMT=0;TRANSLATE=1;BLOCKSIZE=256");
    QTest::newRow("defaults") << Map{{"DSN", "PROD"}} << "DSN=PROD;" + defaults;
    // Database is used as the DSN only when no DSN is given, as the next row shows.
    QTest::newRow("database names the DSN") << Map{{"Database", "PROD"}} << "DSN=PROD;" + defaults;
    QTest::newRow("DSN wins over database") << Map{{"DSN", "A"}, {"Database", "B"}} << "DSN=A;" + defaults;
    QTest::newRow("driver") << Map{{"Driver", "IBM i Access ODBC Driver"}}
                            << "DRIVER=IBM i Access ODBC Driver;" + defaults;
    // Naming "system" gives NAM=1; "SQL" (any case) keeps NAM=0.
    QTest::newRow("system naming") << Map{{"DSN", "P"}, {"Naming", "system"}}
                                   << "DSN=P;NAM=1;CMT=0;TRANSLATE=1;BLOCKSIZE=256";
    QTest::newRow("sql naming") << Map{{"DSN", "P"}, {"Naming", "SQL"}} << "DSN=P;" + defaults;
    // Libraries pass into DBQ as given, leading comma included, right after NAM.
    QTest::newRow("libraries") << Map{{"DSN", "P"}, {"Libraries", ",LIB1,LIB2"}}
                               << "DSN=P;NAM=0;DBQ=,LIB1,LIB2;CMT=0;TRANSLATE=1;BLOCKSIZE=256";
    QTest::newRow("no translation") << Map{{"DSN", "P"}, {"Translate", "False"}}
                                    << "DSN=P;NAM=0;CMT=0;TRANSLATE=0;BLOCKSIZE=256";
    QTest::newRow("block size") << Map{{"DSN", "P"}, {"BlockSize", "512"}}
                                << "DSN=P;NAM=0;CMT=0;TRANSLATE=1;BLOCKSIZE=512";
    // A block size outside the accepted range is ignored and the default of 256 is kept.
    QTest::newRow("block size out of range falls back") << Map{{"DSN", "P"}, {"BlockSize", "99999"}}
                                                        << "DSN=P;" + defaults;
    QTest::newRow("user and password") << Map{{"DSN", "P"}, {"UID", "QPGMR"}, {"PWD", "pw"}}
                                       << "DSN=P;" + defaults + ";UID=QPGMR;PWD=pw";
    // User_Name and Password map to UID and PWD.
    QTest::newRow("program's sign-on names") << Map{{"DSN", "P"}, {"User_Name", "QPGMR"}, {"Password", "pw"}}
                                             << "DSN=P;" + defaults + ";UID=QPGMR;PWD=pw";
    // A value holding separators is wrapped in braces with each inner closing brace doubled:
    // a;b}c=d becomes {a;b}}c=d}.
    QTest::newRow("password with separators is braced") << Map{{"DSN", "P"}, {"PWD", "a;b}c=d"}}
                                                        << "DSN=P;" + defaults + ";PWD={a;b}}c=d}";
    // Braces keep the DRIVER=x inside the DSN value from reading as a second keyword.
    QTest::newRow("DSN with a semicolon is braced") << Map{{"DSN", "A;DRIVER=x"}} << "DSN={A;DRIVER=x};" + defaults;
}

void TestOdbcConnection::connectionString()
{
    QFETCH(Map, params);
    QFETCH(QString, expected);
    QCOMPARE(odbc::connectionString(params), expected);
}

void TestOdbcConnection::decimalText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("scale");
    QTest::addColumn<QString>("expected");
    // The text is padded or rounded to the scale: 12.5 with scale 2 gives 12.50.
    QTest::newRow("pads decimals") << "12.5" << 2 << "12.50";
    QTest::newRow("exact") << "12.34" << 2 << "12.34";
    QTest::newRow("integer with scale") << "7" << 2 << "7.00";
    QTest::newRow("scale zero") << "7" << 0 << "7";
    QTest::newRow("leading point") << ".5" << 2 << "0.50";
    QTest::newRow("negative leading point") << "-.5" << 1 << "-0.5";
    QTest::newRow("plus sign") << "+3.1" << 1 << "3.1";
    // An exponent is expanded first: 1.5E+2 is 150, written with two decimals as 150.00.
    QTest::newRow("exponent") << "1.5E+2" << 2 << "150.00";
    QTest::newRow("negative exponent") << "1e-05" << 6 << "0.000010";
    // Rounding is half up, away from zero for negatives: 9.995 carries into 10.00 and -0.005
    // becomes -0.01.
    QTest::newRow("rounds half up") << "2.345" << 2 << "2.35";
    QTest::newRow("rounds with carry") << "9.995" << 2 << "10.00";
    QTest::newRow("negative rounds away from zero") << "-0.005" << 2 << "-0.01";
    // A negative value that rounds to zero loses its sign.
    QTest::newRow("negative zero") << "-0.001" << 2 << "0.00";
    QTest::newRow("leading zeros") << "0003.10" << 2 << "3.10";
    // Digits beyond double precision survive, so the conversion works on the text.
    QTest::newRow("beyond double precision")
        << "1234567890123456789012345678.91" << 2 << "1234567890123456789012345678.91";
    // Text that is not a number, and empty text, give an empty result.
    QTest::newRow("not a number") << "abc" << 2 << "";
    QTest::newRow("empty") << "" << 2 << "";
}

void TestOdbcConnection::decimalText()
{
    QFETCH(QString, text);
    QFETCH(int, scale);
    QFETCH(QString, expected);
    QCOMPARE(odbc::decimalText(text, scale), expected);
}

void TestOdbcConnection::positionalMarkers_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<db::Params>("params");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<QVariantList>("values");
    QTest::newRow("positional") << "SELECT * FROM T WHERE A = ? AND B = ?" << db::Params{1, QStringLiteral("x")}
                                << "SELECT * FROM T WHERE A = ? AND B = ?" << QVariantList{1, QStringLiteral("x")};
    // Named markers match regardless of case and with or without a leading colon; values follow
    // marker order, so :lib gives L first and :File gives F second.
    QTest::newRow("named")
        << "SELECT * FROM T WHERE A = :lib AND B = :File"
        << db::Params()
               .set(QStringLiteral("file"), QStringLiteral("F"))
               .set(QStringLiteral(":LIB"), QStringLiteral("L"))
        << "SELECT * FROM T WHERE A = ? AND B = ?" << QVariantList{QStringLiteral("L"), QStringLiteral("F")};
    // A name used twice binds its value at each place.
    QTest::newRow("named twice") << "VALUES :a + :a" << db::Params().set(QStringLiteral("a"), 2) << "VALUES ? + ?"
                                 << QVariantList{2, 2};
    // Positional values fill the question marks in order while :n takes its named value: 1, 2, 3.
    QTest::newRow("mixed") << "VALUES (?, :n, ?)" << db::Params{1, 3}.set(QStringLiteral("n"), 2) << "VALUES (?, ?, ?)"
                           << QVariantList{1, 2, 3};
    // Colons inside string literals, quoted identifiers and -- comments are left as text; only the
    // last :x becomes a marker.
    QTest::newRow("markers in literals and quotes stay text")
        << "SELECT ':x', \"a:b\" FROM T -- :y\nWHERE C = :x" << db::Params().set(QStringLiteral("x"), 5)
        << "SELECT ':x', \"a:b\" FROM T -- :y\nWHERE C = ?" << QVariantList{5};
    // Positional values beyond the markers are dropped.
    QTest::newRow("extra positional values ignored") << "VALUES ?" << db::Params{1, 2} << "VALUES ?" << QVariantList{1};
}

void TestOdbcConnection::positionalMarkers()
{
    QFETCH(QString, text);
    QFETCH(db::Params, params);
    QFETCH(QString, expected);
    QFETCH(QVariantList, values);
    const odbc::BoundStatement bound = odbc::positionalStatement(text, params);
    QCOMPARE(bound.text, expected);
    QCOMPARE(bound.values, values);
}

void TestOdbcConnection::missingValue_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<db::Params>("params");
    // Each case raises SQL0313 with state 07001 and code -313 from the statement rewrite itself,
    // before any driver call.
    QTest::newRow("too few positional") << "VALUES (?, ?)" << db::Params{1};
    QTest::newRow("unknown name") << "VALUES :a" << db::Params().set(QStringLiteral("b"), 1);
}

void TestOdbcConnection::missingValue()
{
    QFETCH(QString, text);
    QFETCH(db::Params, params);
    const db::DatabaseError e = errorOf([&] { odbc::positionalStatement(text, params); });
    QCOMPARE(e.messageId(), QStringLiteral("SQL0313"));
    QCOMPARE(e.sqlState(), QStringLiteral("07001"));
    QCOMPARE(e.sqlCode(), -313);
}

void TestOdbcConnection::executeCountsRows()
{
    requireDriver();
    // executeDirect returns the count of rows touched; the UPDATE matching nothing gives 0, not an
    // error.
    QCOMPARE(m_c->executeDirect(QStringLiteral("INSERT INTO PEOPLE VALUES (1, 'Ann', 'A1'), (2, 'Bob', 'B2')")), 2);
    QCOMPARE(m_c->executeDirect(QStringLiteral("UPDATE PEOPLE SET CODE = 'X' WHERE ID > ?"), {0}), 2);
    QCOMPARE(m_c->executeDirect(QStringLiteral("UPDATE PEOPLE SET CODE = 'X' WHERE ID > ?"), {99}), 0);
    QCOMPARE(m_c->executeDirect(QStringLiteral("DELETE FROM PEOPLE")), 2);
}

void TestOdbcConnection::parameters_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("named");
    QTest::newRow("positional plain") << "Smith" << false;
    QTest::newRow("named plain") << "Smith" << true;
    QTest::newRow("positional quote") << "O'Brien" << false;
    // A value holding a quote and statement text is bound as data, so it reads back unchanged and
    // PEOPLE still exists.
    QTest::newRow("named quote") << "x'); DROP TABLE PEOPLE; --" << true;
    QTest::newRow("non-latin text") << QStringLiteral("Zoë Ünal 東京") << false;
}

void TestOdbcConnection::parameters()
{
    requireDriver();
    m_c->executeDirect(QStringLiteral("DELETE FROM PEOPLE"));
    QFETCH(QString, name);
    QFETCH(bool, named);
    if (named)
        m_c->executeDirect(QStringLiteral("INSERT INTO PEOPLE (ID, NAME) VALUES (:id, :name)"),
                           db::Params().set(QStringLiteral("name"), name).set(QStringLiteral("id"), 7));
    else
        m_c->executeDirect(QStringLiteral("INSERT INTO PEOPLE (ID, NAME) VALUES (?, ?)"), {7, name});
    auto cursor = m_c->openCursor(QStringLiteral("SELECT ID, NAME FROM PEOPLE WHERE NAME = ?"), {name});
    const QList<db::Row> rows = allRows(*cursor, 10);
    QCOMPARE(rows.size(), 1);
    // Integer columns come back as qint64.
    QCOMPARE(rows[0][0], QVariant::fromValue<qint64>(7));
    QCOMPARE(rows[0][1].toString(), name);
    // One deleted row shows the table still exists and holds only the row inserted here.
    QCOMPARE(m_c->executeDirect(QStringLiteral("DELETE FROM PEOPLE")), 1);
}

void TestOdbcConnection::boundValueKinds_data()
{
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QString>("column");
    QTest::addColumn<QVariant>("expected");
    // An int bound into an INTEGER column reads back as qint64.
    QTest::newRow("integer") << QVariant(42) << "I" << QVariant::fromValue<qint64>(42);
    QTest::newRow("big integer") << QVariant::fromValue<qint64>(9007199254740993LL) << "B"
                                 << QVariant::fromValue<qint64>(9007199254740993LL);
    QTest::newRow("double") << QVariant(2.25) << "F" << QVariant(2.25);
    QTest::newRow("date") << QVariant(QDate(1899, 12, 31)) << "DT" << QVariant(QDate(1899, 12, 31));
    QTest::newRow("time") << QVariant(QTime(23, 59, 58)) << "TM" << QVariant(QTime(23, 59, 58));
    QTest::newRow("null") << QVariant() << "I" << QVariant();
    // Bound into the DECIMAL column, the text reads back as the same text, since this driver hands
    // DECIMAL columns out as VARCHAR.
    QTest::newRow("decimal as text") << QVariant(QStringLiteral("1234567.89")) << "D"
                                     << QVariant(QStringLiteral("1234567.89"));
}

void TestOdbcConnection::boundValueKinds()
{
    requireDriver();
    QFETCH(QVariant, value);
    QFETCH(QString, column);
    QFETCH(QVariant, expected);
    m_c->executeDirect(QStringLiteral("DELETE FROM KINDS"));
    // Column names come from the table above, never from outside.
    m_c->executeDirect(QStringLiteral("INSERT INTO KINDS (VC, %1) VALUES ('k', ?)").arg(column), {value});
    auto cursor = m_c->openCursor(QStringLiteral("SELECT %1 FROM KINDS").arg(column));
    const QList<db::Row> rows = allRows(*cursor, 5);
    QCOMPARE(rows.size(), 1);
    QCOMPARE(rows[0][0], expected);
    m_c->executeDirect(QStringLiteral("DELETE FROM KINDS"));
}

void TestOdbcConnection::blockFetch_data()
{
    QTest::addColumn<int>("blockRows");
    QTest::addColumn<int>("fetchSize");
    // 7 does not divide 50, so the last block holds 1 row (7 × 7 + 1).
    QTest::newRow("one at a time, small blocks") << 7 << 1;
    QTest::newRow("fetch equals block") << 7 << 7;
    // A fetch of 16 spans blocks of 7, giving parts of 16, 16, 16 and 2.
    QTest::newRow("fetch spans blocks") << 7 << 16;
    // A fetch of 30 over blocks of 10 gives 30 rows, then the remaining 20.
    QTest::newRow("block divides rows") << 10 << 30;
    QTest::newRow("all at once") << 7 << 1000;
    // -1 leaves the driver's default block size.
    QTest::newRow("default block") << -1 << 13;
}

void TestOdbcConnection::blockFetch()
{
    requireDriver();
    QFETCH(int, blockRows);
    QFETCH(int, fetchSize);
    auto c = connect({{QStringLiteral("RowsetSize"), QString::number(blockRows)}});
    auto cursor = c->openCursor(QStringLiteral("SELECT N FROM SERIES WHERE N > ? ORDER BY N"), {0});
    QList<db::Row> all;
    int fetches = 0;
    // The cap of 1000 fetches stops a cursor whose atEnd never turns true.
    while (!cursor->atEnd() && fetches < 1000) {
        const QList<db::Row> part = cursor->fetch(fetchSize);
        QVERIFY(!part.isEmpty()); // atEnd() is exact: no empty fetch before the end
        QVERIFY(part.size() <= fetchSize);
        all += part;
        ++fetches;
    }
    QCOMPARE(all.size(), 50);
    for (int i = 0; i < all.size(); ++i)
        QCOMPARE(all[i][0], QVariant::fromValue<qint64>(i + 1));
    // After the end, a fetch returns nothing and atEnd stays true.
    QVERIFY(cursor->fetch(10).isEmpty());
    QVERIFY(cursor->atEnd());
}

void TestOdbcConnection::valueTypes()
{
    requireDriver();
    m_c->executeDirect(QStringLiteral("DELETE FROM KINDS"));
    // The doubled quote inserts one quote; the timestamp has microseconds to show they are kept.
    m_c->executeDirect(QStringLiteral("INSERT INTO KINDS VALUES ('ab', 'x''y', 12.5, 7, 1, 2, 3000000000, 1.5, 2.25, "
                                      "'2024-02-29', '13:45:10', '2024-02-29 13:45:10.123456')"));
    auto cursor = m_c->openCursor(QStringLiteral("SELECT * FROM KINDS"));
    const QList<db::Row> rows = allRows(*cursor, 10);
    QCOMPARE(rows.size(), 1);
    const db::Row &r = rows[0];
    // The SQLite driver gives DECIMAL columns as VARCHAR text and NUMERIC ones as DOUBLE.
    const QVariantList expected = {QStringLiteral("ab"),
                                   QStringLiteral("x'y"),
                                   QStringLiteral("12.5"),
                                   7.0,
                                   QVariant::fromValue<qint64>(1),
                                   QVariant::fromValue<qint64>(2),
                                   QVariant::fromValue<qint64>(3000000000LL),
                                   1.5,
                                   2.25,
                                   QDate(2024, 2, 29),
                                   QTime(13, 45, 10),
                                   QStringLiteral("2024-02-29-13.45.10.123456")};
    QCOMPARE(r.size(), expected.size());
    for (int i = 0; i < expected.size(); ++i) {
        // The type is checked on its own, because QVariant equality can hold across numeric types,
        // e.g. a qint64 1 and a double 1.0.
        QVERIFY2(r[i].typeId() == expected[i].typeId(), qPrintable(cursor->columns()[i].name));
        QCOMPARE(r[i], expected[i]);
    }
    m_c->executeDirect(QStringLiteral("DELETE FROM KINDS"));
}

void TestOdbcConnection::charText_data()
{
    QTest::addColumn<QString>("typeName");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("trim");
    QTest::addColumn<QString>("expected");
    // Trimming removes trailing blanks of CHAR only; leading blanks stay.
    QTest::newRow("CHAR trimmed") << "CHAR" << "ab    " << true << "ab";
    QTest::newRow("CHAR all blanks trimmed") << "CHAR" << "      " << true << "";
    QTest::newRow("CHAR kept") << "CHAR" << "ab    " << false << "ab    ";
    // Without trimming, a short CHAR value is padded with blanks up to the column length of 6.
    QTest::newRow("CHAR short value padded") << "CHAR" << "ab" << false << "ab    ";
    QTest::newRow("CHAR leading blanks stay") << "CHAR" << "  ab  " << true << "  ab";
    // VARCHAR text is returned unchanged, trimmed or not.
    QTest::newRow("VARCHAR never trimmed") << "VARCHAR" << "ab  " << true << "ab  ";
    QTest::newRow("VARCHAR never padded") << "VARCHAR" << "ab" << false << "ab";
}

void TestOdbcConnection::charText()
{
    QFETCH(QString, typeName);
    QFETCH(QString, text);
    QFETCH(bool, trim);
    QFETCH(QString, expected);
    db::ColumnInfo column;
    column.typeName = typeName;
    // Width that CHAR values are padded to.
    column.length = 6;
    QCOMPARE(odbc::columnText(text, column, trim), expected);
}

void TestOdbcConnection::nulls()
{
    requireDriver();
    m_c->executeDirect(QStringLiteral("DELETE FROM KINDS"));
    m_c->executeDirect(QStringLiteral("INSERT INTO KINDS (VC) VALUES ('only')"));
    auto cursor = m_c->openCursor(QStringLiteral("SELECT * FROM KINDS"));
    const QList<db::Row> rows = allRows(*cursor, 10);
    QCOMPARE(rows.size(), 1);
    // Only VC, index 1, holds a value; every other column must read as an invalid QVariant, not an
    // empty string or zero.
    for (int i = 0; i < rows[0].size(); ++i) {
        if (i == 1)
            QCOMPARE(rows[0][i].toString(), QStringLiteral("only"));
        else
            QVERIFY2(!rows[0][i].isValid(), qPrintable(cursor->columns()[i].name));
    }
    m_c->executeDirect(QStringLiteral("DELETE FROM KINDS"));
}

void TestOdbcConnection::metadata_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("typeName");
    QTest::addColumn<int>("length");
    QTest::addColumn<int>("scale");
    QTest::addColumn<bool>("nullable");
    QTest::addColumn<int>("nativeSize");
    // As the SQLite driver describes its columns: CHAR and DECIMAL as VARCHAR, every column
    // nullable, display sizes as lengths.
    QTest::newRow("CHAR") << 0 << "C" << "VARCHAR" << 5 << 0 << true << 7;
    QTest::newRow("VARCHAR") << 1 << "VC" << "VARCHAR" << 20 << 0 << true << 22;
    QTest::newRow("DECIMAL") << 2 << "D" << "VARCHAR" << 9 << 0 << true << 11;
    QTest::newRow("SMALLINT") << 4 << "S" << "SMALLINT" << 6 << 0 << true << 2;
    QTest::newRow("INTEGER") << 5 << "I" << "INTEGER" << 10 << 0 << true << 4;
    QTest::newRow("BIGINT") << 6 << "B" << "BIGINT" << 20 << 0 << true << 8;
    QTest::newRow("DOUBLE") << 8 << "F" << "DOUBLE" << 54 << 0 << true << 8;
    QTest::newRow("DATE") << 9 << "DT" << "DATE" << 10 << 0 << true << 10;
    QTest::newRow("TIME") << 10 << "TM" << "TIME" << 8 << 0 << true << 8;
    QTest::newRow("TIMESTAMP") << 11 << "TS" << "TIMESTAMP" << 32 << 0 << true << 26;
}

void TestOdbcConnection::metadata()
{
    requireDriver();
    QFETCH(int, index);
    auto cursor = m_c->openCursor(QStringLiteral("SELECT * FROM KINDS"));
    // Twelve columns, as in the CREATE TABLE of KINDS.
    QCOMPARE(cursor->columns().size(), 12);
    const db::ColumnInfo c = cursor->columns()[index];
    QTEST(c.name, "name");
    QTEST(c.typeName, "typeName");
    QTEST(c.length, "length");
    QTEST(c.scale, "scale");
    QTEST(c.nullable, "nullable");
    QTEST(c.nativeSize, "nativeSize");
}

void TestOdbcConnection::errors_data()
{
    QTest::addColumn<QString>("statement");
    QTest::addColumn<bool>("query");
    QTest::addColumn<QString>("textPart");
    // The same table error must come out whether it is raised by opening a cursor or by
    // executeDirect.
    QTest::newRow("missing table, query") << "SELECT * FROM NOPE" << true << "no such table: NOPE";
    QTest::newRow("missing table, command") << "DELETE FROM NOPE" << false << "no such table: NOPE";
    QTest::newRow("syntax") << "SELEKT 1" << false << "syntax error";
    QTest::newRow("missing table, insert") << "INSERT INTO SERIES2 VALUES (1)" << false << "no such table";
}

void TestOdbcConnection::errors()
{
    requireDriver();
    QFETCH(QString, statement);
    QFETCH(bool, query);
    QFETCH(QString, textPart);
    const db::DatabaseError e = errorOf([&] {
        if (query)
            m_c->openCursor(statement);
        else
            m_c->executeDirect(statement);
    });
    QVERIFY2(e.message().contains(textPart), qPrintable(e.text()));
    // Bracketed driver prefixes must be gone from the message.
    QVERIFY2(!e.message().startsWith(u'['), qPrintable(e.message())); // prefixes dropped
    QCOMPARE(e.sqlState().size(), 5);
    QVERIFY2(e.sqlState() != u"00000", qPrintable(e.sqlState()));
    // SQLite's SQLITE_ERROR as the native code.
    QCOMPARE(e.sqlCode(), 1); // SQLite's SQLITE_ERROR as the native code
    // SQLite texts hold no IBM i message id, so none is returned.
    QCOMPARE(e.messageId(), QString());
    // The connection is usable after the error.
    auto cursor = m_c->openCursor(QStringLiteral("SELECT COUNT(*) FROM SERIES"));
    QCOMPARE(allRows(*cursor, 2).value(0).value(0), QVariant::fromValue<qint64>(50));
}

void TestOdbcConnection::prepareOnlyChecks()
{
    requireDriver();
    // Preparing only checks the statement: the DELETE is not run, so SERIES still counts 50 rows.
    m_c->prepare(QStringLiteral("DELETE FROM SERIES WHERE N > :n"));
    auto cursor = m_c->openCursor(QStringLiteral("SELECT COUNT(*) FROM SERIES"));
    QCOMPARE(allRows(*cursor, 2).value(0).value(0), QVariant::fromValue<qint64>(50));
    // A missing table is reported at prepare time.
    const db::DatabaseError e = errorOf([&] { m_c->prepare(QStringLiteral("SELECT * FROM NOPE")); });
    QVERIFY2(e.message().contains(u"no such table"), qPrintable(e.text()));
}

void TestOdbcConnection::cursorOutlivesClose()
{
    requireDriver();
    // With blocks of 5, the three rows fetched leave rows 4 and 5 buffered when the connection
    // closes.
    auto c = connect({{QStringLiteral("RowsetSize"), QStringLiteral("5")}});
    auto cursor = c->openCursor(QStringLiteral("SELECT N FROM SERIES ORDER BY N"));
    QCOMPARE(cursor->fetch(3).size(), 3);
    c->close();
    QVERIFY(!c->isOpen());
    const QList<db::Row> rest = allRows(*cursor, 100);
    // All 47 remaining rows arrive after the connection's close, the last one 50.
    QCOMPARE(rest.size(), 47);
    QCOMPARE(rest.last().value(0), QVariant::fromValue<qint64>(50));
    // Closing the cursor ends it: atEnd turns true and further fetches return nothing.
    cursor->close();
    QVERIFY(cursor->atEnd());
    QVERIFY(cursor->fetch(5).isEmpty());
    // The connection opens again on the next request.
    QCOMPARE(c->executeDirect(QStringLiteral("UPDATE SERIES SET N = N WHERE N = 1")), 1);
}

void TestOdbcConnection::connectFailureHidesPassword_data()
{
    QTest::addColumn<Map>("params");
    QTest::addColumn<QString>("secret");
    // The semicolon in the password would need braces in the connection string; it must still not
    // appear in the error.
    QTest::newRow("unknown DSN") << Map{{"DSN", "NO_SUCH_DSN"}, {"PWD", "Secr3t;pw"}} << "Secr3t;pw";
    QTest::newRow("unknown driver") << Map{{"Driver", "No Such Driver"}, {"Password", "hunter22"}} << "hunter22";
}

void TestOdbcConnection::connectFailureHidesPassword()
{
    requireDriver();
    QFETCH(Map, params);
    QFETCH(QString, secret);
    odbc::OdbcConnection c;
    for (auto it = params.begin(); it != params.end(); ++it)
        c.setParam(it.key(), it.value());
    // Opening must fail: errorOf marks a success with "<no error>", which the next check rejects.
    const db::DatabaseError e = errorOf([&] { c.open(); });
    QVERIFY2(e.text() != u"<no error>", "connecting to a missing data source succeeded");
    QVERIFY(!c.isOpen());
    QCOMPARE(e.sqlState().size(), 5);
    QVERIFY2(e.sqlState() != u"00000", qPrintable(e.sqlState()));
    // The secret must be absent from both the message text and what(), the exception's own text.
    QVERIFY(!e.text().contains(secret));
    QVERIFY(!QString::fromUtf8(e.what()).contains(secret));
}

QTEST_GUILESS_MAIN(TestOdbcConnection)
#include "tst_odbcconnection.moc"
