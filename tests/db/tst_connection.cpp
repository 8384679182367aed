// The db interface contract, run on the embedded host.
#include "db/connection.h"
#include "testsupport.h"

#include <QDate>
#include <QSet>
#include <QtTest>
#include <barrier>
#include <exception>
#include <thread>

using testsupport::rows;
using testsupport::value;

namespace {

// Runs `f` and returns the database error it raises; an empty id means it raised none.
template <typename F> db::DatabaseError errorOf(F f)
{
    // Only db::DatabaseError is caught; any other exception passes through to the test, which then
    // fails on it. When f returns normally, an error built from an empty string comes back, so
    // callers compare messageId() with an expected id or test text() for emptiness.
    try {
        f();
    } catch (const db::DatabaseError &e) {
        return e;
    }
    return db::DatabaseError(QString());
}

// The amount the thread-safety fixture stores for a row: exact in DECIMAL(9,2).
QString amountFor(int id)
{
    // The integer part is three times the id and the two decimals are the id modulo 100,
    // zero-padded: id 7 gives "21.07", id 250 gives "750.50", id 5000 gives "15000.00". Two
    // decimals keep each value exact in DECIMAL(9,2), so the text read back must equal this
    // string.
    return QStringLiteral("%1.%2").arg(id * 3).arg(id % 100, 2, 10, QLatin1Char('0'));
}

} // namespace

// Qt Test runs each private slot as a test in declaration order, calling a slot's _data slot first
// to supply its rows; initTestCase and cleanupTestCase bracket the whole run. All tests share one
// data directory and one connection, so tests that edit TESTLIB.PEOPLE put the rows back before
// returning.
class TestConnection : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();

    void positionalParameters();
    void namedParameters_data();
    void namedParameters();
    void parameterIsData_data();
    void parameterIsData();
    void missingParameter();

    void prepareDoesNotRun();
    void prepareRejects_data();
    void prepareRejects();
    void prepareWithMarkers();

    void errorFields_data();
    void errorFields();

    void columnMetadata_data();
    void columnMetadata();
    void valueKinds();

    void fetchPackets_data();
    void fetchPackets();
    void trimChar();

    void cursorOnWorkerThread();

private:
    // The directory every connection in this class is opened on; it must outlive all of them.
    std::unique_ptr<testsupport::DataDir> m_dir;
    // The shared connection; tests that need a QTEMP of their own open a further connection on the
    // same directory.
    std::unique_ptr<db::Connection> m_c;
};

// Builds TESTLIB.PEOPLE with four rows: IDs 1 and 3 in library ORVDEMO, 2 in QGPL, 4 in QTEMP.
// Later tests count on exactly these rows and names.
void TestConnection::initTestCase()
{
    m_dir = std::make_unique<testsupport::DataDir>();
    m_c = testsupport::connect(m_dir->path());
    // A small table of our own, in a real library so other jobs see it too.
    m_c->executeDirect(QStringLiteral("CREATE SCHEMA TESTLIB"));
    m_c->executeDirect(QStringLiteral("CREATE TABLE TESTLIB.PEOPLE (ID INTEGER NOT NULL, NAME VARCHAR(40), "
                                      "LIB CHAR(10), PRIMARY KEY (ID))"));
    // The doubled apostrophe in the literal stores the single name O'Hara.
    m_c->executeDirect(QStringLiteral("INSERT INTO TESTLIB.PEOPLE VALUES (1, 'Ann', 'ORVDEMO'), "
                                      "(2, 'Bob', 'QGPL'), (3, 'Cy', 'ORVDEMO'), (4, 'O''Hara', 'QTEMP')"));
}

// The connection is released before the directory, so it closes while its data still exists.
void TestConnection::cleanupTestCase()
{
    m_c.reset();
    m_dir.reset();
}

// Markers are bound by position: the first value fills LIB = ?, the second ID > ?. Of the ORVDEMO
// rows, IDs 1 and 3, only 3 is greater than 1, so exactly one row, Cy, comes back.
void TestConnection::positionalParameters()
{
    const QList<db::Row> r =
        rows(*m_c, QStringLiteral("SELECT ID, NAME FROM TESTLIB.PEOPLE WHERE LIB = ? AND ID > ? ORDER BY ID"),
             db::Params{QStringLiteral("ORVDEMO"), 1});
    QCOMPARE(r.size(), qsizetype(1));
    QCOMPARE(r[0][0].toLongLong(), qlonglong(3));
    QCOMPARE(r[0][1].toString(), QStringLiteral("Cy"));

    // Order matters: the same values the other way round find nothing.
    QVERIFY(rows(*m_c, QStringLiteral("SELECT ID FROM TESTLIB.PEOPLE WHERE LIB = ? AND ID > ?"),
                 db::Params{1, QStringLiteral("ORVDEMO")})
                .isEmpty());

    // Parameters of a data change.
    QCOMPARE(m_c->executeDirect(QStringLiteral("UPDATE TESTLIB.PEOPLE SET NAME = ? WHERE ID = ?"),
                                db::Params{QStringLiteral("Bobby"), 2}),
             qint64(1));
    // Reads the name back with a statement that has no markers, so the update is checked apart
    // from parameter binding.
    QCOMPARE(value(*m_c, QStringLiteral("SELECT NAME FROM TESTLIB.PEOPLE WHERE ID = 2")).toString(),
             QStringLiteral("Bobby"));
    // Puts Bob back for the tests that follow.
    m_c->executeDirect(QStringLiteral("UPDATE TESTLIB.PEOPLE SET NAME = 'Bob' WHERE ID = 2"));
}

// All three spellings must bind to the :library marker: the leading colon is optional and the name
// matches whatever its case, so every row expects the same two IDs.
void TestConnection::namedParameters_data()
{
    QTest::addColumn<QString>("key");
    QTest::newRow("bare name") << "library";
    QTest::newRow("with colon") << ":library";
    QTest::newRow("other case") << "LIBRARY";
}

void TestConnection::namedParameters()
{
    QFETCH(QString, key);
    db::Params p;
    // set returns the parameter set, so calls chain. With :floor at 0 every ID passes, LIB =
    // 'ORVDEMO' leaves IDs 1 and 3, and :library <> 'QGPL' holds for 'ORVDEMO', so the result is
    // those two rows in ID order.
    p.set(key, QStringLiteral("ORVDEMO")).set(QStringLiteral("floor"), 0);
    // The same name twice in one statement takes the same value.
    const QList<db::Row> r = rows(*m_c,
                                  QStringLiteral("SELECT ID FROM TESTLIB.PEOPLE WHERE LIB = :library AND ID > :floor "
                                                 "AND :library <> 'QGPL' ORDER BY ID"),
                                  p);
    QCOMPARE(r.size(), qsizetype(2));
    QCOMPARE(r[0][0].toLongLong(), qlonglong(1));
    QCOMPARE(r[1][0].toLongLong(), qlonglong(3));
}

// Each text would change the statement's meaning if spliced into the SQL; as a bound value it must
// be stored and matched exactly as written.
void TestConnection::parameterIsData_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("apostrophe") << "O'Hara";
    QTest::newRow("closing quote and statement") << "x'; DELETE FROM TESTLIB.PEOPLE; --";
    QTest::newRow("doubled quotes") << "''";
    QTest::newRow("marker characters") << "? :library ;";
}

// Sends each text through positional and named binding in a fresh job, then through the shared
// persistent table.
void TestConnection::parameterIsData()
{
    QFETCH(QString, text);
    // A job of its own per row: the table lives in its QTEMP.
    auto c = testsupport::connect(m_dir->path());
    // Creating QTEMP.P without a DROP works because c, and with it the job's QTEMP, ends at the
    // close of each data row.
    c->executeDirect(QStringLiteral("CREATE TABLE QTEMP.P (ID INTEGER NOT NULL, NAME VARCHAR(60))"));
    c->executeDirect(QStringLiteral("INSERT INTO QTEMP.P VALUES (1, 'other')"));
    // Exactly one row inserted; a text that ended the statement and ran a DELETE would also show
    // in the count below.
    QCOMPARE(c->executeDirect(QStringLiteral("INSERT INTO QTEMP.P VALUES (?, ?)"), db::Params{2, text}), qint64(1));
    db::Params byName;
    byName.set(QStringLiteral("name"), text);
    // The same text as a :name value must find only the inserted row, ID 2.
    const QList<db::Row> r = rows(*c, QStringLiteral("SELECT ID, NAME FROM QTEMP.P WHERE NAME = :name"), byName);
    QCOMPARE(r.size(), qsizetype(1));
    QCOMPARE(r[0][0].toLongLong(), qlonglong(2));
    QCOMPARE(r[0][1].toString(), text);
    // Two rows, the 'other' row plus the new one, show the text neither removed nor added rows.
    QCOMPARE(value(*c, QStringLiteral("SELECT COUNT(*) FROM QTEMP.P")).toLongLong(), qlonglong(2));
    // The value reaches a persistent table unchanged too, and nothing else happens there.
    const QVariant before = value(*m_c, QStringLiteral("SELECT COUNT(*) FROM TESTLIB.PEOPLE"));
    // Only ID 3 may change, so one affected row is expected.
    QCOMPARE(m_c->executeDirect(QStringLiteral("UPDATE TESTLIB.PEOPLE SET NAME = ? WHERE ID = 3"), db::Params{text}),
             qint64(1));
    QCOMPARE(value(*m_c, QStringLiteral("SELECT NAME FROM TESTLIB.PEOPLE WHERE ID = 3")).toString(), text);
    QCOMPARE(value(*m_c, QStringLiteral("SELECT COUNT(*) FROM TESTLIB.PEOPLE")), before);
    // Restores Cy for the tests that follow.
    m_c->executeDirect(QStringLiteral("UPDATE TESTLIB.PEOPLE SET NAME = 'Cy' WHERE ID = 3"));
}

// Two markers with one positional value, and a named set whose only name does not match :id, must
// both fail with SQL0313 rather than run with a marker left unbound.
void TestConnection::missingParameter()
{
    const auto e = errorOf(
        [&] { rows(*m_c, QStringLiteral("SELECT ID FROM TESTLIB.PEOPLE WHERE ID = ? AND LIB = ?"), db::Params{1}); });
    QCOMPARE(e.messageId(), QStringLiteral("SQL0313"));
    const auto named = errorOf([&] {
        db::Params p;
        p.set(QStringLiteral("other"), 1);
        rows(*m_c, QStringLiteral("SELECT ID FROM TESTLIB.PEOPLE WHERE ID = :id"), p);
    });
    QCOMPARE(named.messageId(), QStringLiteral("SQL0313"));
}

// Preparing must leave data alone: the row count is compared before and after an INSERT and a
// DELETE are prepared, a prepared CREATE TABLE must leave the table absent, and a prepared DROP
// must leave PEOPLE readable with the same count.
void TestConnection::prepareDoesNotRun()
{
    const QString count = QStringLiteral("SELECT COUNT(*) FROM TESTLIB.PEOPLE");
    const QVariant before = value(*m_c, count);
    m_c->prepare(QStringLiteral("INSERT INTO TESTLIB.PEOPLE VALUES (50, 'Never', 'QGPL')"));
    m_c->prepare(QStringLiteral("DELETE FROM TESTLIB.PEOPLE"));
    QCOMPARE(value(*m_c, count), before);

    m_c->prepare(QStringLiteral("CREATE TABLE TESTLIB.NEVER (A INTEGER)"));
    // Querying the table that was only prepared must fail with SQL0204, the id the missing-table
    // rows of prepareRejects expect.
    QCOMPARE(testsupport::errorId(*m_c, QStringLiteral("SELECT * FROM TESTLIB.NEVER")), QStringLiteral("SQL0204"));
    m_c->prepare(QStringLiteral("DROP TABLE TESTLIB.PEOPLE"));
    QCOMPARE(value(*m_c, count), before);
}

// Each row pairs a statement that prepare must reject with the message id it must raise; a missing
// library gives the same id as a missing table.
void TestConnection::prepareRejects_data()
{
    QTest::addColumn<QString>("statement");
    QTest::addColumn<QString>("id");
    QTest::newRow("syntax") << "SELEC * FROM TESTLIB.PEOPLE"
                            << "SQL0104";
    QTest::newRow("syntax in insert") << "INSERT INTO TESTLIB.PEOPLE VALUES (1,, 2)"
                                      << "SQL0104";
    QTest::newRow("missing table") << "SELECT * FROM TESTLIB.NOSUCH"
                                   << "SQL0204";
    QTest::newRow("missing table in insert") << "INSERT INTO TESTLIB.NOSUCH VALUES (1)"
                                             << "SQL0204";
    QTest::newRow("missing library") << "DELETE FROM NOSUCHLIB.PEOPLE"
                                     << "SQL0204";
    QTest::newRow("missing column") << "SELECT NOSUCHCOL FROM TESTLIB.PEOPLE"
                                    << "SQL0206";
}

void TestConnection::prepareRejects()
{
    QFETCH(QString, statement);
    QFETCH(QString, id);
    const auto e = errorOf([&] { m_c->prepare(statement); });
    // The error comes from prepare itself, with nothing executed; the count check after it passes
    // for any positive count, PEOPLE holding four rows, and shows the connection survived.
    QCOMPARE(e.messageId(), id);
    // The connection is still usable.
    QVERIFY(value(*m_c, QStringLiteral("SELECT COUNT(*) FROM TESTLIB.PEOPLE")).toLongLong() > 0);
}

// The statements hold positional markers and one named marker; prepare must accept each with no
// values bound.
void TestConnection::prepareWithMarkers()
{
    // Preparing is checking: a statement with markers has no values yet.
    for (const QString &statement : {QStringLiteral("INSERT INTO TESTLIB.PEOPLE VALUES (?, ?, ?)"),
                                     QStringLiteral("UPDATE TESTLIB.PEOPLE SET NAME = ? WHERE ID = ?"),
                                     QStringLiteral("SELECT NAME FROM TESTLIB.PEOPLE WHERE LIB = :library")}) {
        const auto e = errorOf([&] { m_c->prepare(statement); });
        // An empty text means errorOf saw no error; on failure the output shows the statement and
        // the host's text.
        QVERIFY2(e.text().isEmpty(), qPrintable(statement + QStringLiteral(": ") + e.text()));
    }
}

// Each row gives a failing statement, the message id, SQLSTATE and SQLCODE it must carry, and a
// word the message must contain. An empty names entry always passes the contains check, so those
// rows only require a non-empty message. The no-row case has a positive SQLCODE, 100, unlike the
// negative codes of the other rows, yet executeDirect is still expected to raise it.
void TestConnection::errorFields_data()
{
    QTest::addColumn<QString>("statement");
    QTest::addColumn<QString>("id");
    QTest::addColumn<QString>("sqlState");
    QTest::addColumn<int>("sqlCode");
    QTest::addColumn<QString>("names"); // what the message must name

    QTest::newRow("missing file") << "SELECT * FROM ORVDEMO.NOSUCH"
                                  << "SQL0204"
                                  << "42704" << -204 << "NOSUCH";
    QTest::newRow("missing column") << "SELECT NOCOL FROM ORVDEMO.CUSTMAST"
                                    << "SQL0206"
                                    << "42703" << -206 << "NOCOL";
    QTest::newRow("syntax") << "SELECT FROM WHERE"
                            << "SQL0104"
                            << "42601" << -104 << "";
    // Callers tell "no row to delete" from real failures by this code.
    QTest::newRow("no row") << "DELETE FROM TESTLIB.PEOPLE WHERE ID = 999"
                            << "SQL0100"
                            << "02000" << 100 << "";
}

// Statements beginning with SELECT go through rows(), which reads a result, and the rest through
// executeDirect, so both paths must fill the same fields; "SELECT FROM WHERE" takes the rows()
// path.
void TestConnection::errorFields()
{
    QFETCH(QString, statement);
    QFETCH(QString, id);
    QFETCH(QString, sqlState);
    QFETCH(int, sqlCode);
    QFETCH(QString, names);

    const auto e = errorOf([&] {
        if (statement.startsWith(QLatin1String("SELECT")))
            rows(*m_c, statement);
        else
            m_c->executeDirect(statement);
    });
    QCOMPARE(e.messageId(), id);
    QCOMPARE(e.sqlState(), sqlState);
    QCOMPARE(e.sqlCode(), sqlCode);
    QVERIFY(!e.message().isEmpty());
    QVERIFY2(e.message().contains(names), qPrintable(e.message()));
    // The whole text: the message, then the id on a line of its own.
    QVERIFY(e.text().startsWith(e.message()));
    // text() is split into lines, so the id line must stand alone rather than appear inside other
    // text.
    QVERIFY2(e.text().split(u'\n').contains(QStringLiteral("Message id: ") + id), qPrintable(e.text()));
    // what() must carry the same text as UTF-8, so code that catches std::exception sees the whole
    // message.
    QCOMPARE(QString::fromUtf8(e.what()), e.text());
}

// Each row names a column of an ORVDEMO file and the metadata expected for it; a length of -1
// leaves the exact length unchecked and only requires a positive one.
void TestConnection::columnMetadata_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("column");
    QTest::addColumn<QString>("typeName");
    QTest::addColumn<int>("length"); // -1: not checked
    QTest::addColumn<int>("scale");
    QTest::addColumn<bool>("nullable");
    QTest::addColumn<int>("nativeSize");

    // Native sizes are the bytes in the record: zoned one per digit, packed half a byte
    // per digit plus the sign, VARCHAR two length bytes more.
    QTest::newRow("zoned") << "CUSTMAST"
                           << "CMCUST"
                           << "NUMERIC" << 6 << 0 << false << 6;
    QTest::newRow("char") << "CUSTMAST"
                          << "CMNAME"
                          << "CHAR" << 40 << 0 << false << 40;
    // Packed: 11 digits take 11/2 + 1 = 6 bytes, the half byte left over holding the sign.
    QTest::newRow("packed") << "CUSTMAST"
                            << "CMCRLIM"
                            << "DECIMAL" << 11 << 2 << false << 6;
    // With an even digit count the sign needs a half byte of its own: 4 digits give 4/2 + 1 = 3
    // bytes.
    QTest::newRow("packed even") << "CUSTMAST"
                                 << "CMDISC"
                                 << "DECIMAL" << 4 << 2 << false << 3;
    QTest::newRow("integer") << "INVOICES"
                             << "INVNUM"
                             << "INTEGER" << -1 << 0 << false << 4;
    QTest::newRow("smallint") << "INVOICES"
                              << "LINECOUNT"
                              << "SMALLINT" << -1 << 0 << false << 2;
    QTest::newRow("bigint") << "INVOICES"
                            << "PAYREF"
                            << "BIGINT" << -1 << 0 << true << 8;
    QTest::newRow("real") << "INVOICES"
                          << "TAXRATE"
                          << "REAL" << -1 << 0 << false << 4;
    QTest::newRow("double") << "INVOICES"
                            << "FXRATE"
                            << "DOUBLE" << -1 << 0 << false << 8;
    // VARCHAR(60): 60 bytes of text plus two length bytes, 62.
    QTest::newRow("varchar") << "INVOICES"
                             << "NOTE"
                             << "VARCHAR" << 60 << 0 << true << 62;
    // A date and a timestamp match the lengths of their text forms, 2024-02-29 being 10 characters
    // and 2024-02-29-13.14.15.123456 being 26.
    QTest::newRow("nullable date") << "INVOICES"
                                   << "PAIDDATE"
                                   << "DATE" << -1 << 0 << true << 10;
    QTest::newRow("timestamp") << "INVOICES"
                               << "CREATEDTS"
                               << "TIMESTAMP" << -1 << 0 << false << 26;
}

// The column is selected after a constant, as in "SELECT 1 AS ONE, CMCUST FROM ORVDEMO.CUSTMAST",
// then again with " WHERE 1 = 0" added, so the metadata must come from the result description
// alone.
void TestConnection::columnMetadata()
{
    QFETCH(QString, file);
    QFETCH(QString, column);
    QFETCH(QString, typeName);
    QFETCH(int, length);
    QFETCH(int, scale);
    QFETCH(bool, nullable);
    QFETCH(int, nativeSize);

    // The column second, so its position in the result does not matter; also with no rows,
    // where nothing can be guessed from values.
    for (const QString &where : {QString(), QStringLiteral(" WHERE 1 = 0")}) {
        // arg with three strings fills %1, %2 and %3 in one pass, so text substituted for one
        // marker is never read as a later one.
        auto cursor = m_c->openCursor(QStringLiteral("SELECT 1 AS ONE, %1 FROM ORVDEMO.%2%3").arg(column, file, where));
        QCOMPARE(cursor->columns().size(), qsizetype(2));
        const db::ColumnInfo &c = cursor->columns().at(1);
        QCOMPARE(c.name, column);
        QCOMPARE(c.typeName, typeName);
        // A negative length in the row means only a positive length is required.
        if (length >= 0)
            QCOMPARE(c.length, length);
        else
            QVERIFY(c.length > 0);
        QCOMPARE(c.scale, scale);
        QCOMPARE(c.nullable, nullable);
        QCOMPARE(c.nativeSize, nativeSize);
    }
}

// Checks how each SQL type arrives in a QVariant: DECIMAL as a string with the column's full
// scale, so -0.5 reads "-0.50"; INTEGER as qlonglong; DOUBLE as double; DATE as QDate; TIMESTAMP
// as a string in the host's own form; VARCHAR keeping its trailing blank; NULL as an invalid
// QVariant.
void TestConnection::valueKinds()
{
    // One row whose every value is known, in a job's QTEMP.
    auto c = testsupport::connect(m_dir->path());
    c->executeDirect(QStringLiteral("CREATE TABLE QTEMP.KINDS (D DECIMAL(9,2), N NUMERIC(5,0), I INTEGER, "
                                    "F DOUBLE, DT DATE, TS TIMESTAMP, V VARCHAR(10), X INTEGER)"));
    c->executeDirect(QStringLiteral("INSERT INTO QTEMP.KINDS VALUES (-0.5, 42, 7, 0.25, '2024-02-29', "
                                    "'2024-02-29-13.14.15.123456', 'v ', NULL)"));
    const QList<db::Row> r = rows(*c, QStringLiteral("SELECT * FROM QTEMP.KINDS"));
    QCOMPARE(r.size(), qsizetype(1));
    const db::Row &row = r[0];
    QCOMPARE(row[0].typeId(), int(QMetaType::QString));
    QCOMPARE(row[0].toString(), QStringLiteral("-0.50"));
    // Only the text of NUMERIC(5,0) is checked: 42 with scale 0 reads "42".
    QCOMPARE(row[1].toString(), QStringLiteral("42"));
    QCOMPARE(row[2].typeId(), int(QMetaType::LongLong));
    QCOMPARE(row[2].toLongLong(), qlonglong(7));
    QCOMPARE(row[3].typeId(), int(QMetaType::Double));
    QCOMPARE(row[3].toDouble(), 0.25);
    QCOMPARE(row[4].typeId(), int(QMetaType::QDate));
    QCOMPARE(row[4].toDate(), QDate(2024, 2, 29));
    QCOMPARE(row[5].toString(), QStringLiteral("2024-02-29-13.14.15.123456"));
    QCOMPARE(row[6].toString(), QStringLiteral("v "));
    QVERIFY(!row[7].isValid());
}

// Totals around the packet size of 30: empty, one row, one short of a packet, exactly one, one
// over, exactly two, and 95, which takes three full packets and one of 5.
void TestConnection::fetchPackets_data()
{
    QTest::addColumn<int>("total");
    QTest::newRow("none") << 0;
    QTest::newRow("one") << 1;
    QTest::newRow("just under a packet") << 29;
    QTest::newRow("one packet") << 30;
    QTest::newRow("just over a packet") << 31;
    QTest::newRow("two packets") << 60;
    QTest::newRow("several") << 95;
}

// A fresh job fills QTEMP.SEQ with 1 to total, one parameterised insert per row, then reads it
// with fetch(30) until atEnd.
void TestConnection::fetchPackets()
{
    QFETCH(int, total);
    auto c = testsupport::connect(m_dir->path());
    c->executeDirect(QStringLiteral("CREATE TABLE QTEMP.SEQ (N INTEGER NOT NULL)"));
    for (int i = 1; i <= total; ++i)
        c->executeDirect(QStringLiteral("INSERT INTO QTEMP.SEQ VALUES (?)"), db::Params{i});

    auto cursor = c->openCursor(QStringLiteral("SELECT N FROM QTEMP.SEQ ORDER BY N"));
    QCOMPARE(cursor->columns().size(), qsizetype(1));
    QList<qsizetype> sizes;
    QList<qint64> seen;
    int guard = 0;
    // guard stops the loop after 99 fetches, so a cursor that never reports its end fails the test
    // instead of hanging; 95 rows need only four.
    while (!cursor->atEnd() && ++guard < 100) {
        const QList<db::Row> packet = cursor->fetch(30);
        sizes << packet.size();
        for (const db::Row &r : packet)
            seen << r.at(0).toLongLong();
        // A short packet is the last one.
        if (packet.size() < 30)
            QVERIFY(cursor->atEnd());
    }
    QVERIFY(cursor->atEnd());
    // Full packets until the end; an empty last packet only where the end fell on a packet edge.
    for (qsizetype i = 0; i + 1 < sizes.size(); ++i)
        QCOMPARE(sizes[i], qsizetype(30));
    // The last packet may be short (95 ends with 5) or, when the total is a multiple of 30, either
    // full or an extra empty one: 60 may arrive as 30, 30 or as 30, 30, 0. With 0 rows the loop
    // may not run at all, leaving sizes empty.
    if (!sizes.isEmpty())
        QVERIFY(sizes.last() == total % 30 || (sizes.last() == 30 && total % 30 == 0)
                || (sizes.last() == 0 && total % 30 == 0));
    QList<qint64> expected;
    for (int i = 1; i <= total; ++i)
        expected << i;
    // Every value 1 to total in order, so no row is lost, repeated or reordered across packet
    // edges.
    QCOMPARE(seen, expected);
    // Past the end: nothing more, and still at the end.
    QVERIFY(cursor->fetch(30).isEmpty());
    QVERIFY(cursor->fetch(1).isEmpty());
    QVERIFY(cursor->atEnd());
    // After close, fetch is still expected to return an empty list rather than raise.
    cursor->close();
    QVERIFY(cursor->fetch(30).isEmpty());
}

// The table goes in TESTLIB, not QTEMP, because two further connections must read it; the
// connection that creates it lives in its own block and is gone before they open.
void TestConnection::trimChar()
{
    const QString sql = QStringLiteral("SELECT CODE, TXT FROM TESTLIB.PADS ORDER BY K");
    {
        auto c = testsupport::connect(m_dir->path());
        c->executeDirect(QStringLiteral("CREATE TABLE TESTLIB.PADS (K INTEGER, CODE CHAR(6), TXT VARCHAR(6))"));
        c->executeDirect(QStringLiteral("INSERT INTO TESTLIB.PADS VALUES (1, 'ab', 'ab  '), (2, '  cd', '  cd'), "
                                        "(3, '', ''), (4, 'abcdef', 'abcdef'), (5, NULL, NULL)"));
    }
    // The third argument picks whether fixed-length text loses its trailing blanks: trimmed has
    // them removed, padded keeps them.
    auto trimmed = testsupport::connect(m_dir->path(), false, true);
    auto padded = testsupport::connect(m_dir->path(), false, false);
    // Both read the same five rows, K 1 to 5 in order.
    const QList<db::Row> t = rows(*trimmed, sql);
    const QList<db::Row> p = rows(*padded, sql);
    QCOMPARE(t.size(), qsizetype(5));
    QCOMPARE(p.size(), qsizetype(5));

    // Fixed-length text: trailing blanks go or stay, leading blanks always stay.
    const QStringList trimmedChar = {QStringLiteral("ab"), QStringLiteral("  cd"), QString(), QStringLiteral("abcdef")};
    // Padded CHAR(6) values fill to six characters: 'ab' gains four blanks and '' becomes six
    // blanks.
    const QStringList paddedChar = {QStringLiteral("ab    "), QStringLiteral("  cd  "), QStringLiteral("      "),
                                    QStringLiteral("abcdef")};
    // Varying-length text is never touched.
    const QStringList varying = {QStringLiteral("ab  "), QStringLiteral("  cd"), QString(), QStringLiteral("abcdef")};
    // Rows 0 to 3 hold the text cases; row 4, the NULLs, is checked below.
    for (int i = 0; i < 4; ++i) {
        QCOMPARE(t[i][0].toString(), trimmedChar[i]);
        QCOMPARE(p[i][0].toString(), paddedChar[i]);
        QCOMPARE(t[i][1].toString(), varying[i]);
        QCOMPARE(p[i][1].toString(), varying[i]);
    }
    // Null stays null either way; it is not turned into blanks.
    QVERIFY(!t[4][0].isValid());
    QVERIFY(!p[4][0].isValid());

    // A comparison with trailing blanks finds the row, as fixed-length text compares on the host.
    QCOMPARE(value(*trimmed, QStringLiteral("SELECT K FROM TESTLIB.PADS WHERE CODE = 'ab    '")).toLongLong(),
             qlonglong(1));
}

// 5000 rows go into QTEMP.BIG in 20 inserts of 250 literal rows, each amount from amountFor, so
// every fetched row can be checked against its id.
void TestConnection::cursorOnWorkerThread()
{
    // One connection: a worker walks a large result in small packets while this thread keeps
    // using the connection for other statements.
    auto c = testsupport::connect(m_dir->path());
    constexpr int total = 5000;
    c->executeDirect(QStringLiteral("CREATE TABLE QTEMP.BIG (ID INTEGER NOT NULL, NAME CHAR(12), AMT DECIMAL(9,2))"));
    c->executeDirect(QStringLiteral("CREATE TABLE QTEMP.LOG (N INTEGER NOT NULL, TXT VARCHAR(20))"));
    // start runs 1, 251, ..., 4751; each pass writes ids start to start + 249, ending exactly at
    // 5000.
    for (int start = 1; start <= total; start += 250) {
        QStringList values;
        for (int id = start; id < start + 250; ++id)
            values << QStringLiteral("(%1, 'N%1', %2)").arg(id).arg(amountFor(id));
        c->executeDirect(QStringLiteral("INSERT INTO QTEMP.BIG VALUES ") + values.join(u','));
    }

    std::unique_ptr<db::Cursor> cursor = c->openCursor(QStringLiteral("SELECT ID, NAME, AMT FROM QTEMP.BIG"));
    // Both threads start every round together, so their calls overlap all the way through
    // the result rather than one thread finishing before the other gets going.
    constexpr int packet = 7;
    constexpr int packetsPerRound = 10;
    constexpr int statementsPerRound = 4;
    // 5000 / 70 is 71 by integer division, so rounds is 72: up to 72 × 70 = 5040 rows can be
    // fetched, enough for the worker to reach the end, and the main thread runs 72 × 4 = 288
    // statements.
    constexpr int rounds = total / (packet * packetsPerRound) + 1;
    // Both threads call arrive_and_wait once per round for the same number of rounds. The try
    // blocks sit inside the round loops, so an error stops a thread's work but not its arrivals; a
    // thread leaving its loop early would leave the other blocked at the barrier.
    std::barrier sync(2);
    // fetched and workerError are written only by the worker and read on this thread only after
    // join, which orders those writes before the reads.
    QList<db::Row> fetched;
    QString workerError;
    std::thread worker([&] {
        for (int round = 0; round < rounds; ++round) {
            sync.arrive_and_wait();
            try {
                // The loop also stops at the end of the result and after an error, so later rounds
                // only keep step with the barrier.
                for (int k = 0; k < packetsPerRound && workerError.isEmpty() && !cursor->atEnd(); ++k)
                    fetched += cursor->fetch(packet);
            } catch (const std::exception &e) {
                workerError = QString::fromUtf8(e.what());
            }
        }
    });

    QString mainError;
    int statements = 0;
    for (int round = 0; round < rounds; ++round) {
        sync.arrive_and_wait();
        for (int k = 0; k < statementsPerRound && mainError.isEmpty(); ++k) {
            // statements advances only when a pass checks out, so i is one past the last good
            // statement, and a run without errors uses 1 to 288 in order.
            const int i = statements + 1;
            try {
                c->executeDirect(QStringLiteral("INSERT INTO QTEMP.LOG VALUES (?, ?)"),
                                 db::Params{i, QStringLiteral("entry %1").arg(i)});
                // Each pass inserts one log row, so the count must equal i.
                const qlonglong logged = value(*c, QStringLiteral("SELECT COUNT(*) FROM QTEMP.LOG")).toLongLong();
                // The probe id steps through the table by 37 and stays in 1 to 5000: i = 1 reads
                // row 38, and i = 288 reads 10656 % 5000 + 1 = 657.
                const int id = (i * 37) % total + 1;
                const QList<db::Row> probe =
                    rows(*c, QStringLiteral("SELECT NAME, AMT FROM QTEMP.BIG WHERE ID = ?"), db::Params{id});
                if (logged != i || probe.size() != 1 || probe[0][0].toString() != QStringLiteral("N%1").arg(id)
                    || probe[0][1].toString() != amountFor(id))
                    mainError =
                        QStringLiteral("statement %1: %2 log rows, probe of row %3 wrong").arg(i).arg(logged).arg(id);
                else
                    statements = i;
            } catch (const std::exception &e) {
                mainError = QString::fromUtf8(e.what());
            }
        }
    }
    worker.join();

    QVERIFY2(workerError.isEmpty(), qPrintable(workerError));
    QVERIFY2(mainError.isEmpty(), qPrintable(mainError));
    // 288 statements, every one checked.
    QCOMPARE(statements, rounds * statementsPerRound);
    QVERIFY(cursor->atEnd());
    // Exactly 5000 rows, none repeated, each with its own name and amount, so the statements on
    // this thread disturbed neither the cursor's position nor its data.
    QCOMPARE(fetched.size(), qsizetype(total));
    QSet<qint64> ids;
    for (const db::Row &r : std::as_const(fetched)) {
        QCOMPARE(r.size(), qsizetype(3));
        const qint64 id = r[0].toLongLong();
        QVERIFY2(id >= 1 && id <= total, qPrintable(r[0].toString()));
        QVERIFY2(!ids.contains(id), qPrintable(QStringLiteral("row %1 arrived twice").arg(id)));
        ids.insert(id);
        QCOMPARE(r[1].toString(), QStringLiteral("N%1").arg(id));
        QCOMPARE(r[2].toString(), amountFor(int(id)));
    }
    QCOMPARE(ids.size(), qsizetype(total));
    // One log row per statement that passed.
    QCOMPARE(value(*c, QStringLiteral("SELECT COUNT(*) FROM QTEMP.LOG")).toLongLong(), qlonglong(statements));
}

// Builds main() with no GUI application object, running every test slot of the class.
QTEST_GUILESS_MAIN(TestConnection)
#include "tst_connection.moc"
