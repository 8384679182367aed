// The data set on the embedded host: packets, values, formats, bookmarks and the change log.
#include "db/dataset.h"
#include "db/displayformat.h"
#include "testsupport.h"

#include <QDate>
#include <QTime>
#include <QtTest>

using testsupport::rows;
using testsupport::value;

// Two connections on one data directory act as two jobs: m_c reads and applies changes, m_other
// checks what the host holds and makes the interfering changes. Qt Test calls init before each
// test function and each of its data rows, so every case starts from the same three tables.
class TestDataSet : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();

    void packets_data();
    void packets();
    void ensureFetched_data();
    void ensureFetched();
    void valueRoundTrip_data();
    void valueRoundTrip();
    void columnDescriptions_data();
    void columnDescriptions();
    void displayFormats();
    void compactStorage();
    void bookmarks();
    void applyByKey();
    void applyByOriginalValues();
    void applyByRrn();
    void conflict_data();
    void conflict();
    void cancelRestores();
    void quoteIsData();
    void rrnColumnHidden();
    void twinsByRrn_data();
    void twinsByRrn();
    void withoutRrn_data();
    void withoutRrn();
    void keylessConflict_data();
    void keylessConflict();
    void insertSendsOnlySetFields();
    void refusedRowDoesNotStopTheRest();
    void reconcileHelpers_data();
    void reconcileHelpers();

private:
    // Reads the twins table with each row's record number as column 3, sorted so the identical 't'
    // rows come first and 'u' third.
    static constexpr const char *TwinSelect = "SELECT T.NAME, T.QTY, T.WT, RRN(T) FROM DSLIB.TW T ORDER BY T.NAME";
    // The same rows without record numbers, leaving only the values to locate a row.
    static constexpr const char *TwinPlain = "SELECT NAME, QTY, WT FROM DSLIB.TW ORDER BY NAME";
    // Reads through the other job, so it shows what is committed on the host.
    QList<db::Row> twins() { return rows(*m_other, QLatin1String(TwinPlain)); }

    // Opens a cursor on m_c and wraps it in a data set that fetches packet rows at a time, 30
    // unless given.
    std::unique_ptr<db::DataSet> open(const QString &sql, int packet = 30)
    {
        return std::make_unique<db::DataSet>(m_c->openCursor(sql), packet);
    }
    // Linear search of the rows fetched so far for the one whose column 0 equals id; -1 when none
    // does.
    int rowWithId(db::DataSet &ds, qint64 id)
    {
        for (int r = 0; r < ds.rowCount(); ++r)
            if (ds.value(r, 0).toLongLong() == id)
                return r;
        return -1;
    }

    // The directory both connections use; it must outlive them.
    std::unique_ptr<testsupport::DataDir> m_dir;
    // The job whose data sets read and apply changes.
    std::unique_ptr<db::Connection> m_c;
    // A second job on the same data, for checking results and interfering.
    std::unique_ptr<db::Connection> m_other;
};

// The DSLIB schema is made once; its tables are rebuilt by init.
void TestDataSet::initTestCase()
{
    m_dir = std::make_unique<testsupport::DataDir>();
    m_c = testsupport::connect(m_dir->path());
    m_other = testsupport::connect(m_dir->path());
    m_c->executeDirect(QStringLiteral("CREATE SCHEMA DSLIB"));
}

// Both connections go before the directory they use.
void TestDataSet::cleanupTestCase()
{
    m_other.reset();
    m_c.reset();
    m_dir.reset();
}

// Fresh tables for each test: one with a key, one without, one keyless with identical rows.
void TestDataSet::init()
{
    // Each table is dropped only if QSYS2.SYSTABLES lists it, so init works on the first run and
    // after a test has changed the tables. KT has a primary key; NK has none and holds NULLs in a
    // different column per row; TW holds two identical 't' rows and a 'u' row with NULL QTY.
    for (const char *t : {"KT", "NK", "TW"})
        if (value(*m_c, QStringLiteral("SELECT COUNT(*) FROM QSYS2.SYSTABLES WHERE TABLE_SCHEMA = 'DSLIB' AND "
                                       "TABLE_NAME = '%1'")
                            .arg(QLatin1String(t)))
                .toLongLong()
            > 0)
            m_c->executeDirect(QStringLiteral("DROP TABLE DSLIB.%1").arg(QLatin1String(t)));
    m_c->executeDirect(QStringLiteral(
        "CREATE TABLE DSLIB.KT (ID INTEGER NOT NULL, NAME VARCHAR(40), AMT DECIMAL(9,2), PRIMARY KEY (ID))"));
    m_c->executeDirect(QStringLiteral("INSERT INTO DSLIB.KT VALUES (1, 'Ann', 10.50), (2, 'Bob', NULL), "
                                      "(3, 'Cy', 3.00), (4, 'Di', 4.25)"));
    m_c->executeDirect(QStringLiteral("CREATE TABLE DSLIB.NK (NAME VARCHAR(20), QTY INTEGER, NOTE CHAR(5))"));
    m_c->executeDirect(QStringLiteral("INSERT INTO DSLIB.NK VALUES ('a', 1, NULL), ('b', 2, 'x'), ('c', NULL, 'y')"));
    m_c->executeDirect(QStringLiteral("CREATE TABLE DSLIB.TW (NAME VARCHAR(10), QTY INTEGER, WT DOUBLE)"));
    m_c->executeDirect(QStringLiteral("INSERT INTO DSLIB.TW VALUES ('t', 1, 0.1), ('t', 1, 0.1), ('u', NULL, 2.5)"));
}

void TestDataSet::packets_data()
{
    QTest::addColumn<int>("total");
    QTest::newRow("empty") << 0;
    QTest::newRow("one") << 1;
    QTest::newRow("just under a packet") << 29;
    QTest::newRow("exactly a packet") << 30;
    QTest::newRow("one over") << 31;
    QTest::newRow("whole table") << 300;
}

// The expected rows come from a plain query on the same SQL; with total 0 the always-false WHERE
// is used instead and qMax only keeps the unused FETCH FIRST text at 1 or more. Each fetchMore
// must return min(30, rows left), so 31 gives 30 then 1, and the call bound total / 30 + 2 allows
// one trailing empty fetch: 300 rows may take up to 12 calls.
void TestDataSet::packets()
{
    QFETCH(int, total);
    const QString sql = QStringLiteral("SELECT ODORD, ODLINE FROM ORVDEMO.ORDDTL ORDER BY ODORD, ODLINE "
                                       "FETCH FIRST %1 ROWS ONLY")
                            .arg(qMax(total, 1));
    const QString query = total == 0 ? QStringLiteral("SELECT ODORD, ODLINE FROM ORVDEMO.ORDDTL WHERE 1 = 0") : sql;
    const QList<db::Row> expected = rows(*m_c, query);
    QCOMPARE(expected.size(), total);

    auto ds = open(query);
    int fetched = 0;
    int calls = 0;
    while (!ds->atEnd()) {
        const int n = ds->fetchMore();
        QCOMPARE(n, qMin(30, total - fetched));
        fetched += n;
        QVERIFY(++calls <= total / 30 + 2);
    }
    QCOMPARE(ds->fetchMore(), 0);
    QCOMPARE(ds->fetchedCount(), qint64(total));
    QCOMPARE(ds->rowCount(), total);
    // Every fetched value must equal the plain query's, cell by cell.
    for (int r = 0; r < total; ++r)
        for (int c = 0; c < 2; ++c)
            QCOMPARE(ds->value(r, c), expected.at(r).at(c));
}

// ORDDTL holds 300 rows, so asking for a row fetches whole packets up to it: row 29 needs 30 rows,
// row 30 needs 60, row 299 needs 300, and row 300 does not exist, leaving 300 fetched and false
// returned.
void TestDataSet::ensureFetched_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<bool>("exists");
    QTest::addColumn<int>("fetched");
    QTest::newRow("first") << 0 << true << 30;
    QTest::newRow("last of a packet") << 29 << true << 30;
    QTest::newRow("first of the next") << 30 << true << 60;
    QTest::newRow("last row") << 299 << true << 300;
    QTest::newRow("past the end") << 300 << false << 300;
}

void TestDataSet::ensureFetched()
{
    QFETCH(int, row);
    QFETCH(bool, exists);
    QFETCH(int, fetched);
    auto ds = open(QStringLiteral("SELECT ODORD, ODLINE FROM ORVDEMO.ORDDTL ORDER BY ODORD, ODLINE"));
    QCOMPARE(ds->ensureFetched(row), exists);
    QCOMPARE(ds->fetchedCount(), qint64(fetched));
    // A row past the end reads as an invalid value.
    QCOMPARE(ds->value(row, 0).isValid(), exists);
}

// Each row gives a column type, a literal and the QVariant expected back: exact numbers and
// timestamps as strings, decimals padded to the column's scale (42.5 in NUMERIC(7,2) reads
// "42.50"); every integer width as qint64; REAL and DOUBLE as double; DATE and TIME as QDate and
// QTime.
void TestDataSet::valueRoundTrip_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("literal");
    QTest::addColumn<QVariant>("expected");
    QTest::newRow("char") << "CHAR(8)"
                          << "'ab c'" << QVariant(QStringLiteral("ab c"));
    QTest::newRow("varchar unicode") << "VARCHAR(20)"
                                     << "'Zürich €'" << QVariant(QStringLiteral("Zürich €"));
    QTest::newRow("decimal exact") << "DECIMAL(15,5)"
                                   << "-1234567890.12345" << QVariant(QStringLiteral("-1234567890.12345"));
    QTest::newRow("numeric") << "NUMERIC(7,2)"
                             << "42.5" << QVariant(QStringLiteral("42.50"));
    QTest::newRow("smallint") << "SMALLINT"
                              << "-32768" << QVariant(qint64(-32768));
    QTest::newRow("integer") << "INTEGER"
                             << "2147483647" << QVariant(qint64(2147483647));
    QTest::newRow("bigint") << "BIGINT"
                            << "-9223372036854775807" << QVariant(qint64(-9223372036854775807LL));
    QTest::newRow("real") << "REAL"
                          << "1.5" << QVariant(1.5);
    QTest::newRow("double") << "DOUBLE"
                            << "-0.1" << QVariant(-0.1);
    QTest::newRow("date") << "DATE"
                          << "'2024-02-29'" << QVariant(QDate(2024, 2, 29));
    QTest::newRow("time") << "TIME"
                          << "'23.59.58'" << QVariant(QTime(23, 59, 58));
    QTest::newRow("timestamp") << "TIMESTAMP"
                               << "'2024-02-29-13.45.30.123456'"
                               << QVariant(QStringLiteral("2024-02-29-13.45.30.123456"));
    QTest::newRow("null") << "INTEGER"
                          << "NULL" << QVariant();
}

// The table is dropped right after fetchAll, so the values below come from the data set's own
// storage. The meta type is compared as well as the value, so a value of another type that
// converts equal does not pass. Row 2 is NULL in every case, and the column's native size must
// agree between the data set and its metadata.
void TestDataSet::valueRoundTrip()
{
    QFETCH(QString, type);
    QFETCH(QString, literal);
    QFETCH(QVariant, expected);
    m_c->executeDirect(QStringLiteral("CREATE TABLE DSLIB.V (ID INTEGER, X %1)").arg(type));
    m_c->executeDirect(QStringLiteral("INSERT INTO DSLIB.V VALUES (1, %1), (2, NULL)").arg(literal));
    auto ds = open(QStringLiteral("SELECT X FROM DSLIB.V ORDER BY ID"));
    ds->fetchAll();
    m_c->executeDirect(QStringLiteral("DROP TABLE DSLIB.V"));
    QCOMPARE(ds->rowCount(), 2);
    const QVariant v = ds->value(0, 0);
    QCOMPARE(v.isValid(), expected.isValid());
    if (expected.isValid())
        QCOMPARE(v.metaType(), expected.metaType());
    QCOMPARE(v, expected);
    QVERIFY(!ds->value(1, 0).isValid());
    QCOMPARE(ds->nativeSize(0), ds->columns().at(0).nativeSize);
}

// Binary numbers give as length the digits their type holds (SMALLINT 5, INTEGER 10, BIGINT 19,
// REAL 7, DOUBLE 15); DECIMAL(11, 2) is packed into 11/2 + 1 = 6 bytes, NUMERIC(7, 3) takes one
// byte per digit, and VARCHAR(20) takes 20 + 2.
void TestDataSet::columnDescriptions_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("typeName");
    QTest::addColumn<int>("length");
    QTest::addColumn<int>("scale");
    QTest::addColumn<int>("nativeSize");
    // Binary integers and floats by their type's column size, whichever host answers.
    QTest::newRow("smallint") << "SMALLINT" << "SMALLINT" << 5 << 0 << 2;
    QTest::newRow("integer") << "INTEGER" << "INTEGER" << 10 << 0 << 4;
    QTest::newRow("bigint") << "BIGINT" << "BIGINT" << 19 << 0 << 8;
    QTest::newRow("real") << "REAL" << "REAL" << 7 << 0 << 4;
    QTest::newRow("double") << "DOUBLE" << "DOUBLE" << 15 << 0 << 8;
    QTest::newRow("decimal") << "DECIMAL(11, 2)" << "DECIMAL" << 11 << 2 << 6;
    QTest::newRow("numeric") << "NUMERIC(7, 3)" << "NUMERIC" << 7 << 3 << 7;
    QTest::newRow("char") << "CHAR(8)" << "CHAR" << 8 << 0 << 8;
    QTest::newRow("varchar") << "VARCHAR(20)" << "VARCHAR" << 20 << 0 << 22;
    QTest::newRow("date") << "DATE" << "DATE" << 10 << 0 << 10;
    QTest::newRow("timestamp") << "TIMESTAMP" << "TIMESTAMP" << 26 << 0 << 26;
}

// The same checks run on the empty table and after one NULL row; the column has no NOT NULL, so it
// must be nullable both times.
void TestDataSet::columnDescriptions()
{
    QFETCH(QString, type);
    QFETCH(QString, typeName);
    QFETCH(int, length);
    QFETCH(int, scale);
    QFETCH(int, nativeSize);
    m_c->executeDirect(QStringLiteral("CREATE TABLE DSLIB.V (X %1)").arg(type));
    // Without rows too, where nothing can be told from a value.
    for (const char *rowCount : {"none", "one"}) {
        if (qstrcmp(rowCount, "one") == 0)
            m_c->executeDirect(QStringLiteral("INSERT INTO DSLIB.V VALUES (NULL)"));
        auto ds = open(QStringLiteral("SELECT X FROM DSLIB.V"));
        QCOMPARE(ds->columns().size(), qsizetype(1));
        const db::ColumnInfo &c = ds->columns().at(0);
        QCOMPARE(c.typeName, typeName);
        QCOMPARE(c.length, length);
        QCOMPARE(c.scale, scale);
        QCOMPARE(c.nativeSize, nativeSize);
        QVERIFY(c.nullable);
    }
    m_c->executeDirect(QStringLiteral("DROP TABLE DSLIB.V"));
}

// Without formats, DECIMAL(11,3) text is the exact value "1234567.125". After setDisplayFormats
// each column's text must equal db::formatDisplay with that column's format: the number and date
// formats must change the text, and the empty format for S must leave it as before.
void TestDataSet::displayFormats()
{
    m_c->executeDirect(QStringLiteral("CREATE TABLE DSLIB.F (A DECIMAL(11,3), D DATE, S VARCHAR(5))"));
    m_c->executeDirect(QStringLiteral("INSERT INTO DSLIB.F VALUES (1234567.125, '2024-03-05', 'x')"));
    auto ds = open(QStringLiteral("SELECT A, D, S FROM DSLIB.F"));
    ds->fetchAll();
    // The table is dropped before any text is read, so formatting works on fetched values alone.
    m_c->executeDirect(QStringLiteral("DROP TABLE DSLIB.F"));
    QVERIFY(ds->ensureFetched(0));
    const QList<QString> plain = {ds->displayText(0, 0), ds->displayText(0, 1), ds->displayText(0, 2)};
    QCOMPARE(plain.at(0), QStringLiteral("1234567.125"));

    const QList<QString> formats = {QStringLiteral("#,##0.00"), QStringLiteral("dd.MM.yyyy"), QString()};
    ds->setDisplayFormats(formats);
    QCOMPARE(ds->displayFormats(), formats);
    for (int c = 0; c < 3; ++c)
        QCOMPARE(ds->displayText(0, c), db::formatDisplay(ds->value(0, c), ds->columns().at(c), formats.at(c)));
    QVERIFY(ds->displayText(0, 0) != plain.at(0));
    QVERIFY(ds->displayText(0, 1) != plain.at(1));
    QCOMPARE(ds->displayText(0, 2), plain.at(2));
}

// A cross join of the 300 ORDDTL rows with 10 customer numbers gives 3000 rows. Storage must stay
// below one QVariant per cell, so rows are not kept as variant lists, yet each sampled row, every
// 97th and the last, must read back equal to the plain query's.
void TestDataSet::compactStorage()
{
    const QString sql = QStringLiteral("SELECT A.*, B.CMCUST FROM ORVDEMO.ORDDTL A, (SELECT CMCUST FROM "
                                       "ORVDEMO.CUSTMAST ORDER BY CMCUST FETCH FIRST 10 ROWS ONLY) B");
    const QList<db::Row> expected = rows(*m_c, sql);
    QCOMPARE(expected.size(), 3000);
    auto ds = open(sql);
    ds->fetchAll();
    QCOMPARE(ds->rowCount(), 3000);
    const qint64 cells = qint64(ds->rowCount()) * ds->columnCount();
    QVERIFY2(ds->storageBytes() < cells * qint64(sizeof(QVariant)),
             qPrintable(QStringLiteral("%1 bytes for %2 cells").arg(ds->storageBytes()).arg(cells)));
    QVERIFY(ds->storageBytes() > 0);
    for (int r = 0; r < ds->rowCount(); r += 97)
        QCOMPARE(ds->rowValues(r), expected.at(r));
    QCOMPARE(ds->rowValues(2999), expected.at(2999));
}

// A bookmark follows its row, not its index: after row 10 is deleted the marked row 40 is found at
// 39, and once the marked row itself is deleted gotoBookmark fails. A current row past the end is
// moved to the last row.
void TestDataSet::bookmarks()
{
    auto ds = open(QStringLiteral("SELECT ODORD, ODLINE FROM ORVDEMO.ORDDTL ORDER BY ODORD, ODLINE"));
    QCOMPARE(ds->currentRow(), -1);
    QVERIFY(ds->ensureFetched(40));
    ds->setCurrentRow(40);
    QCOMPARE(ds->currentRow(), 40);
    const qint64 mark = ds->bookmark();
    const db::Row marked = ds->rowValues(40);

    ds->deleteRow(10); // rows before it shift; the bookmark still finds it
    // The marked row is still found at 39 afterwards, so the new row does not land before it.
    ds->insertRow({QVariant(qint64(1)), QVariant(qint64(1))});
    ds->fetchAll();
    ds->setCurrentRow(0);
    QVERIFY(ds->gotoBookmark(mark));
    QCOMPARE(ds->currentRow(), 39);
    QCOMPARE(ds->rowValues(ds->currentRow()), marked);

    ds->deleteRow(39);
    QVERIFY(!ds->gotoBookmark(mark));
    ds->setCurrentRow(100000);
    QCOMPARE(ds->currentRow(), ds->rowCount() - 1);
}

// The two edits on row 0 count as one change, so there are four: row 0, row 1 (NULL amount to
// 2.00), the deletion of Cy and the insertion of Ed. With ID as key, applying must leave host and
// data set equal to want row for row, the inserted row last, and the change log empty.
void TestDataSet::applyByKey()
{
    auto ds = open(QStringLiteral("SELECT ID, NAME, AMT FROM DSLIB.KT ORDER BY ID"));
    ds->fetchAll();
    ds->setValue(0, 1, QStringLiteral("Anna"));
    ds->setValue(0, 2, QStringLiteral("11.75"));
    ds->setValue(1, 2, QStringLiteral("2.00")); // original NULL
    ds->deleteRow(2);                           // Cy
    // insertRow returns the new row's index.
    const int added = ds->insertRow({qint64(9), QStringLiteral("Ed"), QVariant()});
    QCOMPARE(ds->value(added, 1), QVariant(QStringLiteral("Ed")));
    QCOMPARE(ds->changes().size(), 4);

    const auto conflicts = ds->applyChanges(*m_c, QStringLiteral("DSLIB.KT"), {QStringLiteral("ID")});
    QVERIFY(conflicts.isEmpty());
    QVERIFY(!ds->hasChanges());

    const QList<db::Row> host = rows(*m_other, QStringLiteral("SELECT ID, NAME, AMT FROM DSLIB.KT ORDER BY ID"));
    const QList<db::Row> want = {
        {qint64(1), QStringLiteral("Anna"), QStringLiteral("11.75")},
        {qint64(2), QStringLiteral("Bob"), QStringLiteral("2.00")},
        {qint64(4), QStringLiteral("Di"), QStringLiteral("4.25")},
        {qint64(9), QStringLiteral("Ed"), QVariant()},
    };
    QCOMPARE(host, want);
    for (int r = 0; r < ds->rowCount(); ++r)
        QCOMPARE(ds->rowValues(r), want.at(r));

    // Applied changes are the new state: cancelling afterwards changes nothing.
    ds->cancelChanges();
    for (int r = 0; r < ds->rowCount(); ++r)
        QCOMPARE(ds->rowValues(r), want.at(r));
}

// No key is given, so each row is found by all its original values. Two edits on one cell keep a
// single change whose original QTY is 1, the value read; the NULL QTY of 'c' must also be matched
// for its deletion to go through.
void TestDataSet::applyByOriginalValues()
{
    auto ds = open(QStringLiteral("SELECT NAME, QTY, NOTE FROM DSLIB.NK ORDER BY NAME"));
    ds->fetchAll();
    ds->setValue(0, 1, qint64(100)); // 'a' has a NULL NOTE: matched with IS NULL
    ds->setValue(0, 1, qint64(101)); // the first original is kept
    QCOMPARE(ds->changes().size(), 1);
    QCOMPARE(ds->changes().first().original.at(1), QVariant(qint64(1)));
    ds->deleteRow(2); // 'c' has a NULL QTY
    const auto conflicts = ds->applyChanges(*m_c, QStringLiteral("DSLIB.NK"));
    QVERIFY(conflicts.isEmpty());
    const QList<db::Row> host = rows(*m_other, QStringLiteral("SELECT NAME, QTY, NOTE FROM DSLIB.NK ORDER BY NAME"));
    const QList<db::Row> want = {{QStringLiteral("a"), qint64(101), QVariant()},
                                 {QStringLiteral("b"), qint64(2), QStringLiteral("x")}};
    QCOMPARE(host, want);
}

// The fourth argument names column 0 as the record number, so the changed row is found by it; the
// empty key list gives no key.
void TestDataSet::applyByRrn()
{
    auto ds = open(QStringLiteral("SELECT RRN(T) AS RRN, T.NAME, T.QTY FROM DSLIB.NK T ORDER BY T.NAME"));
    ds->fetchAll();
    ds->setValue(1, 2, qint64(22));
    ds->insertRow({QVariant(), QStringLiteral("d"), qint64(4)}); // the RRN column is not inserted
    const auto conflicts = ds->applyChanges(*m_c, QStringLiteral("DSLIB.NK"), {}, 0);
    QVERIFY(conflicts.isEmpty());
    const QList<db::Row> host = rows(*m_other, QStringLiteral("SELECT NAME, QTY FROM DSLIB.NK ORDER BY NAME"));
    // Four rows: the three read plus 'd'.
    QCOMPARE(host.size(), 4);
    QCOMPARE(host.at(1), (db::Row{QStringLiteral("b"), qint64(22)}));
    QCOMPARE(host.at(3), (db::Row{QStringLiteral("d"), qint64(4)}));
}

// Keys are passed only when the interference is a DELETE, so the "changed, by key" row also finds
// rows by original values, and deleting Bob fails there because his NAME no longer matches.
void TestDataSet::conflict_data()
{
    QTest::addColumn<QString>("interference");
    QTest::addColumn<bool>("keyed");
    QTest::newRow("changed, by key") << "UPDATE DSLIB.KT SET NAME = 'Zed' WHERE ID = 2" << true;
    QTest::newRow("deleted, by key") << "DELETE FROM DSLIB.KT WHERE ID = 2" << true;
    QTest::newRow("changed, by values") << "UPDATE DSLIB.KT SET AMT = 1 WHERE ID = 2" << false;
}

// Row 0's edit is the first change and Bob's the second. Once the first applies, Bob's is the only
// one left, so the conflict's entry is 0 and the remaining change's original ID is 2.
void TestDataSet::conflict()
{
    QFETCH(QString, interference);
    QFETCH(bool, keyed);
    auto ds = open(QStringLiteral("SELECT ID, NAME, AMT FROM DSLIB.KT ORDER BY ID"));
    ds->fetchAll();
    ds->setValue(0, 1, QStringLiteral("Ann2"));
    if (keyed) {
        ds->deleteRow(1); // Bob: another job gets there first
        m_other->executeDirect(interference);
    } else {
        ds->setValue(1, 1, QStringLiteral("Bobby"));
        m_other->executeDirect(interference);
    }
    const QStringList keys =
        keyed && interference.startsWith(u"DELETE") ? QStringList{QStringLiteral("ID")} : QStringList{};
    const auto conflicts = ds->applyChanges(*m_c, QStringLiteral("DSLIB.KT"), keys);
    QCOMPARE(conflicts.size(), 1);
    QVERIFY(!conflicts.first().message.isEmpty());
    QCOMPARE(ds->changes().size(), 1);
    QCOMPARE(conflicts.first().entry, 0);
    QCOMPARE(ds->changes().first().original.at(0), QVariant(qint64(2)));
    // The other entry went through.
    QCOMPARE(value(*m_other, QStringLiteral("SELECT NAME FROM DSLIB.KT WHERE ID = 1")),
             QVariant(QStringLiteral("Ann2")));
    // The other job's state is not overwritten.
    const QList<db::Row> bob = rows(*m_other, QStringLiteral("SELECT NAME, AMT FROM DSLIB.KT WHERE ID = 2"));
    // After a DELETE Bob is gone; after an UPDATE his row no longer equals the (Bob, NULL) that
    // was read, so the other job's change stands.
    if (interference.startsWith(u"DELETE"))
        QVERIFY(bob.isEmpty());
    else
        QVERIFY(bob.first() != (db::Row{QStringLiteral("Bob"), QVariant()}));
    if (!keyed)
        QCOMPARE(ds->value(1, 1), QVariant(QStringLiteral("Bobby"))); // the edit is still shown

    // Still a conflict when applied again: nothing is lost or forced.
    QCOMPARE(ds->applyChanges(*m_c, QStringLiteral("DSLIB.KT"), keys).size(), 1);
    QVERIFY(ds->hasChanges());
}

// After edits, a delete of an edited row, another delete, an insert and an edit of that insert,
// cancelChanges must restore exactly the rows read, in order; nothing was applied, so the host
// still matches them too.
void TestDataSet::cancelRestores()
{
    auto ds = open(QStringLiteral("SELECT ID, NAME, AMT FROM DSLIB.KT ORDER BY ID"));
    ds->fetchAll();
    QList<db::Row> before;
    for (int r = 0; r < ds->rowCount(); ++r)
        before << ds->rowValues(r);
    ds->setValue(0, 1, QStringLiteral("Changed"));
    ds->setValue(3, 2, QVariant());
    ds->deleteRow(3); // deleted after a change: the original comes back
    ds->deleteRow(1);
    ds->insertRow({qint64(7), QStringLiteral("New"), QVariant()});
    ds->setValue(ds->rowCount() - 1, 1, QStringLiteral("Newer"));
    QVERIFY(ds->hasChanges());
    ds->cancelChanges();
    QVERIFY(!ds->hasChanges());
    QCOMPARE(ds->rowCount(), before.size());
    for (int r = 0; r < ds->rowCount(); ++r)
        QCOMPARE(ds->rowValues(r), before.at(r));
    QCOMPARE(rows(*m_other, QStringLiteral("SELECT ID, NAME, AMT FROM DSLIB.KT ORDER BY ID")), before);
}

// The text holds an apostrophe, a double quote, a statement end and a comment start. It is written
// by an update of row 0 and by inserting ID 5, so two host rows must carry it. A second data set
// then deletes ID 5 with no key, finding it by values that include this text, and the table is
// back to four rows.
void TestDataSet::quoteIsData()
{
    const QString evil = QStringLiteral("O'Hara\"; DROP TABLE DSLIB.KT --");
    auto ds = open(QStringLiteral("SELECT ID, NAME FROM DSLIB.KT ORDER BY ID"));
    ds->fetchAll();
    ds->setValue(0, 1, evil);
    ds->insertRow({qint64(5), evil});
    QVERIFY(ds->applyChanges(*m_c, QStringLiteral("DSLIB.KT"), {QStringLiteral("ID")}).isEmpty());
    QCOMPARE(value(*m_other, QStringLiteral("SELECT COUNT(*) FROM DSLIB.KT WHERE NAME = ?"), {evil}),
             QVariant(qint64(2)));
    // And the quoted value names the row by all values afterwards.
    auto again = open(QStringLiteral("SELECT ID, NAME FROM DSLIB.KT ORDER BY ID"));
    again->fetchAll();
    again->deleteRow(rowWithId(*again, 5));
    QVERIFY(again->applyChanges(*m_c, QStringLiteral("DSLIB.KT")).isEmpty());
    QCOMPARE(value(*m_other, QStringLiteral("SELECT COUNT(*) FROM DSLIB.KT")), QVariant(qint64(4)));
}

// shownColumns lists every column until a record-number column is set, which is then left out,
// whether last or first; shownColumn(i) gives the column shown at position i. An index outside the
// columns sets -1 and shows all three.
void TestDataSet::rrnColumnHidden()
{
    auto ds = open(QLatin1String(TwinSelect));
    QCOMPARE(ds->shownColumns(), (QList<int>{0, 1, 2, 3}));
    ds->setRrnColumn(3);
    QCOMPARE(ds->rrnColumn(), 3);
    QCOMPARE(ds->shownColumns(), (QList<int>{0, 1, 2}));
    auto first = open(QStringLiteral("SELECT RRN(T), T.NAME, T.QTY FROM DSLIB.TW T"));
    first->setRrnColumn(0);
    QCOMPARE(first->shownColumns(), (QList<int>{1, 2}));
    for (int i = 0; i < 2; ++i)
        QCOMPARE(first->shownColumn(i), first->shownColumns().at(i));
    first->setRrnColumn(9); // not a column: none hidden
    QCOMPARE(first->rrnColumn(), -1);
    QCOMPARE(first->shownColumns().size(), 3);
}

// Two identical rows, both read with their record numbers: the change reaches exactly one.
void TestDataSet::twinsByRrn_data()
{
    QTest::addColumn<bool>("remove");
    QTest::addColumn<int>("row");
    QTest::newRow("change the first twin") << false << 0;
    QTest::newRow("change the second twin") << false << 1;
    QTest::newRow("delete the first twin") << true << 0;
    QTest::newRow("delete the second twin") << true << 1;
}

// Both twins hold QTY 1, so after the change or delete exactly one row keeps QTY 1. A delete is
// shown by the chosen record number no longer existing with two rows left; a change by that record
// number reading back 5.
void TestDataSet::twinsByRrn()
{
    QFETCH(bool, remove);
    QFETCH(int, row);
    auto ds = open(QLatin1String(TwinSelect));
    ds->setRrnColumn(3);
    ds->fetchAll();
    const QVariant rrn = ds->value(row, 3);
    QVERIFY(!rrn.isNull());
    if (remove)
        ds->deleteRow(row);
    else
        ds->setValue(row, 1, qint64(5));
    QVERIFY(ds->applyChanges(*m_c, QStringLiteral("DSLIB.TW")).isEmpty());
    QVERIFY(!ds->hasChanges());
    const qint64 ones = value(*m_other, QStringLiteral("SELECT COUNT(*) FROM DSLIB.TW WHERE QTY = 1")).toLongLong();
    QCOMPARE(ones, qint64(1));
    const QVariant left = value(*m_other, QStringLiteral("SELECT COUNT(*) FROM DSLIB.TW T WHERE RRN(T) = ?"), {rrn});
    if (remove) {
        QCOMPARE(left, QVariant(qint64(0))); // the chosen twin went, not its sibling
        QCOMPARE(twins().size(), 2);
    } else {
        QCOMPARE(value(*m_other, QStringLiteral("SELECT QTY FROM DSLIB.TW T WHERE RRN(T) = ?"), {rrn}),
                 QVariant(qint64(5)));
    }
}

// A row with no record number (read from a view without one, or inserted since) is changed only
// when its values match exactly one row.
void TestDataSet::withoutRrn_data()
{
    QTest::addColumn<bool>("inserted"); // else read without a record number
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("applies");
    QTest::newRow("read, has a twin") << false << "t" << false;
    QTest::newRow("read, unique") << false << "u" << true;
    QTest::newRow("inserted, has twins") << true << "t" << false;
    QTest::newRow("inserted, unique") << true << "v" << true;
}

// In the inserted case the data set reads record numbers and inserts a row with QTY 1 and WT 0.1:
// for 't' that makes three identical rows, for 'v' a unique one. In the read case the plain select
// has no record numbers and the row is found by name. Setting QTY to 9 must apply only where the
// values name one row; the 'w' insert adds a row either way.
void TestDataSet::withoutRrn()
{
    QFETCH(bool, inserted);
    QFETCH(QString, name);
    QFETCH(bool, applies);
    auto ds = open(QLatin1String(inserted ? TwinSelect : TwinPlain));
    if (inserted)
        ds->setRrnColumn(3);
    ds->fetchAll();
    int row = 0;
    if (inserted) {
        row = ds->insertRow({name, qint64(1), 0.1, QVariant()});
        QVERIFY(ds->applyChanges(*m_c, QStringLiteral("DSLIB.TW")).isEmpty());
        // Read back with its record number only where its values name it alone.
        QCOMPARE(ds->value(row, 3).isNull(), !applies);
    } else {
        // Finds the first row whose NAME equals name; both 't' and 'u' are in TW.
        while (ds->value(row, 0).toString() != name)
            ++row;
    }
    const QList<db::Row> before = twins();
    ds->setValue(row, 1, qint64(9));
    ds->insertRow({QStringLiteral("w"), qint64(3), QVariant(), QVariant()}); // applied either way
    const auto conflicts = ds->applyChanges(*m_c, QStringLiteral("DSLIB.TW"));
    QCOMPARE(conflicts.size(), applies ? 0 : 1);
    const qint64 nines = value(*m_other, QStringLiteral("SELECT COUNT(*) FROM DSLIB.TW WHERE QTY = 9")).toLongLong();
    QCOMPARE(nines, qint64(applies ? 1 : 0));
    QCOMPARE(twins().size(), before.size() + 1);
    if (!applies) {
        QCOMPARE(conflicts.first().entry, 0);
        // The message names the cause: other rows carry the same values.
        QVERIFY2(conflicts.first().message.contains(QLatin1String("same values")), qPrintable(conflicts.first().message));
        QCOMPARE(ds->changes().size(), 1); // kept for the user to decide
        QCOMPARE(ds->value(row, 1), QVariant(qint64(9)));
    }
}

// Another job changed the row since it was read: nothing is touched and the change is handed back.
// A change to a floating-point column alone is not seen: those values are left out of the match.
void TestDataSet::keylessConflict_data()
{
    QTest::addColumn<bool>("withRrn");
    QTest::addColumn<QString>("interference");
    QTest::addColumn<bool>("conflict");
    const QString changed = QStringLiteral("UPDATE DSLIB.TW SET QTY = 7 WHERE NAME = 'u'");
    const QString deleted = QStringLiteral("DELETE FROM DSLIB.TW WHERE NAME = 'u'");
    const QString weight = QStringLiteral("UPDATE DSLIB.TW SET WT = 2.5000001 WHERE NAME = 'u'");
    QTest::newRow("changed, by record number") << true << changed << true;
    QTest::newRow("changed, by values") << false << changed << true;
    QTest::newRow("deleted, by record number") << true << deleted << true;
    QTest::newRow("deleted, by values") << false << deleted << true;
    QTest::newRow("float only, by record number") << true << weight << false;
    QTest::newRow("float only, by values") << false << weight << false;
}

// Row 2 is 'u', sorted after the two t rows. Its NAME becomes x, then the other job changes QTY,
// deletes the row or changes only WT. A QTY change or delete is caught even with a record number,
// so the values read are compared too; 'u' has NULL QTY, so the match fails once it is 7. A change
// to WT alone goes unseen and the update applies.
void TestDataSet::keylessConflict()
{
    QFETCH(bool, withRrn);
    QFETCH(QString, interference);
    QFETCH(bool, conflict);
    auto ds = open(QLatin1String(withRrn ? TwinSelect : TwinPlain));
    if (withRrn)
        ds->setRrnColumn(3);
    ds->fetchAll();
    QCOMPARE(ds->value(2, 0), QVariant(QStringLiteral("u")));
    ds->setValue(2, 0, QStringLiteral("x"));
    m_other->executeDirect(interference);
    const QList<db::Row> theirs = twins();
    const auto conflicts = ds->applyChanges(*m_c, QStringLiteral("DSLIB.TW"));
    QCOMPARE(conflicts.size(), conflict ? 1 : 0);
    if (conflict) {
        QCOMPARE(twins(), theirs); // the other job's state stands
        QVERIFY(conflicts.first().message.contains(QLatin1String("another job")));
        QVERIFY(ds->hasChanges());
    } else {
        QCOMPARE(value(*m_other, QStringLiteral("SELECT COUNT(*) FROM DSLIB.TW WHERE NAME = 'x'")), QVariant(qint64(1)));
    }
}


// Fields the user never set are left to the host's defaults; a NULL the user chose is sent.
void TestDataSet::insertSendsOnlySetFields()
{
    // NAME and QTY are never set and must take their defaults, 'none' and 7; NOTE is set to NULL
    // and must stay NULL rather than take 'dft'. NAME is compared trimmed because CHAR(5) pads
    // 'none'.
    m_c->executeDirect(QStringLiteral("CREATE TABLE DSLIB.DF (ID INTEGER NOT NULL, NAME CHAR(5) NOT NULL DEFAULT 'none', "
                                      "QTY INTEGER DEFAULT 7, NOTE VARCHAR(10) DEFAULT 'dft')"));
    auto ds = open(QStringLiteral("SELECT * FROM DSLIB.DF"));
    const int r = ds->insertRow();
    ds->setValue(r, 0, qint64(1));
    ds->setValue(r, 3, QVariant()); // chosen NULL
    QVERIFY(ds->applyChanges(*m_c, QStringLiteral("DSLIB.DF")).isEmpty());
    const QList<db::Row> got = rows(*m_other, QStringLiteral("SELECT ID, NAME, QTY, NOTE FROM DSLIB.DF"));
    QCOMPARE(got.size(), 1);
    QCOMPARE(got.first().at(1).toString().trimmed(), QStringLiteral("none"));
    QCOMPARE(got.first().at(2).toLongLong(), 7);
    QVERIFY(got.first().at(3).isNull());
    m_c->executeDirect(QStringLiteral("DROP TABLE DSLIB.DF"));
}

// A duplicate key is the host refusing one row: it comes back with the host's message and the
// changes after it are still applied.
void TestDataSet::refusedRowDoesNotStopTheRest()
{
    // Changing ID 1 to 2 collides with Bob's key and the host refuses that update with SQL0803;
    // refused marks it as the host's refusal, as opposed to a clash with another job. The later
    // edit to Cy must still reach the host.
    auto ds = open(QStringLiteral("SELECT ID, NAME, AMT FROM DSLIB.KT ORDER BY ID"));
    ds->fetchAll();
    ds->setValue(0, 0, qint64(2)); // ID 1 -> 2: duplicate
    ds->setValue(2, 1, QStringLiteral("Cyd"));
    const auto conflicts = ds->applyChanges(*m_c, QStringLiteral("DSLIB.KT"), {QStringLiteral("ID")});
    QCOMPARE(conflicts.size(), 1);
    QVERIFY(conflicts.first().refused);
    QVERIFY2(conflicts.first().message.contains(QLatin1String("SQL0803")), qPrintable(conflicts.first().message));
    QCOMPARE(ds->changes().size(), 1); // the refused one stays pending
    QCOMPARE(value(*m_other, QStringLiteral("SELECT NAME FROM DSLIB.KT WHERE ID = 3")).toString(),
             QStringLiteral("Cyd"));
}

// After another job changed or deleted the row: the host's row is read by record number,
// Discard shows it (or drops the row), Overwrite lays the user's field over it.
void TestDataSet::reconcileHelpers_data()
{
    QTest::addColumn<QString>("otherJob");
    QTest::addColumn<bool>("overwrite");
    QTest::newRow("changed, overwrite") << "UPDATE DSLIB.NK SET QTY = 99 WHERE NAME = 'b'" << true;
    QTest::newRow("changed, discard") << "UPDATE DSLIB.NK SET QTY = 99 WHERE NAME = 'b'" << false;
    QTest::newRow("deleted, discard") << "DELETE FROM DSLIB.NK WHERE NAME = 'b'" << false;
}

// Row 1 is 'b', whose NOTE is set to 'mine' before the other job changes its QTY to 99 or deletes
// it. The conflict is not a refusal, and its id names the change for the helpers. hostRow reads
// the host's current row, empty when it is gone. Overwrite rebases the change on that row and
// applies it alone, applyChange giving a false value when nothing stands in the way. Discard shows
// the host's row, QTY 99 and NOTE back to 'x', or drops the row when the host has none.
void TestDataSet::reconcileHelpers()
{
    QFETCH(QString, otherJob);
    QFETCH(bool, overwrite);
    const bool deleted = otherJob.startsWith(QLatin1String("DELETE"));
    auto ds = open(QStringLiteral("SELECT T.NAME, T.QTY, T.NOTE, RRN(T) FROM DSLIB.NK T ORDER BY T.NAME"));
    ds->setRrnColumn(3);
    ds->fetchAll();
    ds->setValue(1, 2, QStringLiteral("mine"));
    m_other->executeDirect(otherJob);
    const auto conflicts = ds->applyChanges(*m_c, QStringLiteral("DSLIB.NK"));
    QCOMPARE(conflicts.size(), 1);
    QVERIFY(!conflicts.first().refused);
    const qint64 id = conflicts.first().id;
    const std::optional<db::Row> host = ds->hostRow(*m_c, id, QStringLiteral("DSLIB.NK"));
    QCOMPARE(host.has_value(), !deleted);
    if (host)
        QCOMPARE(host->at(1).toLongLong(), 99);
    if (overwrite) {
        // Only the changed rows overwrite, so host holds a row here.
        ds->rebaseChange(id, *host);
        QVERIFY(!ds->applyChange(*m_c, id, QStringLiteral("DSLIB.NK")));
        QVERIFY(!ds->hasChanges());
        const db::Row now = rows(*m_other, QStringLiteral("SELECT QTY, NOTE FROM DSLIB.NK WHERE NAME = 'b'")).first();
        QCOMPARE(now.at(0).toLongLong(), 99); // the other job's field kept
        QCOMPARE(now.at(1).toString().trimmed(), QStringLiteral("mine"));
        return;
    }
    ds->discardChange(id, host);
    QVERIFY(!ds->hasChanges());
    if (deleted) {
        // b is dropped; a and c remain.
        QCOMPARE(ds->rowCount(), 2);
    } else {
        QCOMPARE(ds->value(1, 1).toLongLong(), 99);
        QCOMPARE(ds->value(1, 2).toString().trimmed(), QStringLiteral("x"));
    }
}

// Builds main() with no GUI application object, running every test slot of the class.
QTEST_GUILESS_MAIN(TestDataSet)
#include "tst_dataset.moc"
