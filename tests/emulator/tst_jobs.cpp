// Jobs and system stores: QTEMP belongs to one job, a system keeps its data across
// restarts, and a store that cannot be used is reported and left alone.
#include "emulator/hoststore.h"
#include "testsupport.h"

#include <QCryptographicHash>
#include <QFile>
#include <sqlite3.h>

using testsupport::errorId;
using testsupport::value;

namespace {

// Hashes the whole file with SHA-256. If the file cannot be opened it returns an empty array, so a
// vanished file would not show up as a change.
QByteArray fileHash(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
}

// Tries to open the named system in the data directory and returns the DatabaseError text, or an
// empty string if the open succeeded. Callers then test the message text instead of catching the
// exception themselves. A connection that does open is not kept.
QString openError(const QString &dataDir, const QString &system)
{
    try {
        testsupport::connectEmbedded(dataDir, false, true, system);
    } catch (const db::DatabaseError &e) {
        return e.text();
    }
    return {};
}

} // namespace

class TstJobs : public QObject {
    Q_OBJECT

private slots:
    // Two connections on one data directory act as two jobs. Each job creates its own QTEMP.WORK,
    // so the sums differ: job1 holds 1 and sums to 1, while job2 holds 2 and 3 and sums to 5.
    void qtempIsPrivateToItsJob()
    {
        testsupport::DataDir dir;
        auto job1 = testsupport::connectEmbedded(dir.path());
        auto job2 = testsupport::connectEmbedded(dir.path());
        job1->executeDirect(QStringLiteral("CREATE TABLE QTEMP.WORK (N INTEGER)"));
        job1->executeDirect(QStringLiteral("INSERT INTO QTEMP.WORK VALUES (1)"));
        // At this point only job1 has QTEMP.WORK, so job2 gets SQL0204 (not found) rather than
        // seeing job1's row.
        QCOMPARE(errorId(*job2, QStringLiteral("SELECT * FROM QTEMP.WORK")), QStringLiteral("SQL0204"));
        // The second job may have a QTEMP file of the same name with rows of its own.
        job2->executeDirect(QStringLiteral("CREATE TABLE QTEMP.WORK (N INTEGER)"));
        job2->executeDirect(QStringLiteral("INSERT INTO QTEMP.WORK VALUES (2), (3)"));
        QCOMPARE(value(*job1, QStringLiteral("SELECT SUM(N) FROM QTEMP.WORK")).toLongLong(), 1);
        QCOMPARE(value(*job2, QStringLiteral("SELECT SUM(N) FROM QTEMP.WORK")).toLongLong(), 5);
        // Catalogue views show each job its own QTEMP only.
        QCOMPARE(value(*job1, QStringLiteral("SELECT COUNT(*) FROM QSYS2.SYSTABLES WHERE TABLE_SCHEMA = 'QTEMP'"))
                     .toLongLong(),
                 1);
        // QTEMP ends with the job.
        job1->close();
        // Closing and reopening starts a new job for job1, so its QTEMP is empty. Job2 still
        // counts its own 2 rows, which shows that ending one job leaves another job's QTEMP
        // intact.
        job1->open();
        QCOMPARE(errorId(*job1, QStringLiteral("SELECT * FROM QTEMP.WORK")), QStringLiteral("SQL0204"));
        QCOMPARE(value(*job2, QStringLiteral("SELECT COUNT(*) FROM QTEMP.WORK")).toLongLong(), 2);
    }

    // The first connection lives in an inner scope, so it is destroyed before the second one opens
    // the same system.
    void systemKeepsItsDataAcrossReopening()
    {
        testsupport::DataDir dir;
        {
            auto c = testsupport::connectEmbedded(dir.path());
            c->executeDirect(QStringLiteral("CREATE TABLE ORVDEMO.KEEP (ID INTEGER, TXT CHAR(10), AMT DECIMAL(9, 2))"));
            c->executeDirect(QStringLiteral("LABEL ON TABLE ORVDEMO.KEEP IS 'Kept'"));
            c->executeDirect(QStringLiteral("INSERT INTO ORVDEMO.KEEP VALUES (1, 'one', 10.5), (2, 'two', 20.25)"));
            // Besides creating a new table, this changes a seeded demo row, so the reopen check
            // covers both new and seeded data.
            c->executeDirect(QStringLiteral("UPDATE ORVDEMO.CUSTMAST SET CMSTAT = 'H' WHERE CMCUST = 100100"));
        }
        auto c = testsupport::connectEmbedded(dir.path());
        // 10.5 + 20.25 = 30.75. DECIMAL(9, 2) keeps two places, so row 1 reads back as the text
        // "10.50", not "10.5".
        QCOMPARE(value(*c, QStringLiteral("SELECT SUM(AMT) FROM ORVDEMO.KEEP")).toDouble(), 30.75);
        QCOMPARE(value(*c, QStringLiteral("SELECT AMT FROM ORVDEMO.KEEP WHERE ID = 1")).toString(),
                 QStringLiteral("10.50"));
        QCOMPARE(
            value(*c, QStringLiteral("SELECT TABLE_TEXT FROM QSYS2.SYSTABLES WHERE TABLE_NAME = 'KEEP'")).toString(),
            QStringLiteral("Kept"));
        QCOMPARE(value(*c, QStringLiteral("SELECT CMSTAT FROM ORVDEMO.CUSTMAST WHERE CMCUST = 100100")).toString(),
                 QStringLiteral("H"));
        // Opening an existing system never seeds it again.
        QCOMPARE(emu::HostStore::systems(dir.path()), QStringList{QStringLiteral("DEMO400")});
        QCOMPARE(value(*c, QStringLiteral("SELECT COUNT(*) FROM ORVDEMO.CUSTMAST")).toLongLong(), 60);
    }

    // Three unusable stores. The first is 200 copies of a text line and the second is a zero-byte
    // file; both are written raw. The third is a real SQLite database holding only an unrelated
    // table; for that row the content column is unused.
    void unusableStoresAreReportedAndLeftAlone_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<bool>("sqlite");
        QTest::newRow("garbage") << QByteArray("this is not a database at all\n").repeated(200) << false;
        QTest::newRow("empty file") << QByteArray() << false;
        QTest::newRow("foreign sqlite database") << QByteArray() << true;
    }

    void unusableStoresAreReportedAndLeftAlone()
    {
        QFETCH(QByteArray, content);
        QFETCH(bool, sqlite);
        testsupport::DataDir dir;
        const QString path = emu::HostStore::storePath(dir.path(), QStringLiteral("BAD400"));
        // The foreign store is built with the SQLite C API so it is a valid database file that the
        // emulator still cannot use.
        if (sqlite) {
            sqlite3 *db = nullptr;
            QCOMPARE(sqlite3_open(path.toUtf8().constData(), &db), SQLITE_OK);
            sqlite3_exec(db, "CREATE TABLE notes(x TEXT); INSERT INTO notes VALUES ('mine')", nullptr, nullptr,
                         nullptr);
            sqlite3_close(db);
        } else {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(content);
        }
        // The hash is taken before the failed open and compared afterwards, so any write to the
        // file, even one that leaves it unusable, fails the test. The error text must name both
        // the file path and the system.
        const QByteArray before = fileHash(path);
        const QString error = openError(dir.path(), QStringLiteral("BAD400"));
        QVERIFY2(error.contains(path), qPrintable(error));
        QVERIFY2(error.contains(QLatin1String("BAD400")), qPrintable(error));
        QCOMPARE(fileHash(path), before);
        // A data directory that already holds a system gets no demo system added.
        QCOMPARE(emu::HostStore::systems(dir.path()), QStringList{QStringLiteral("BAD400")});
    }

    void unknownSystemIsAnError()
    {
        testsupport::DataDir dir;
        const QString error = openError(dir.path(), QStringLiteral("NOSYS"));
        QVERIFY2(error.contains(QLatin1String("NOSYS")), qPrintable(error));
    }

    void secondSystemIsIndependent()
    {
        testsupport::DataDir dir;
        // The returned list is not used here. The comparison below expects DEMO400 to be listed
        // next to TEST400.
        emu::HostStore::systems(dir.path());
        emu::HostStore::create(dir.path(), QStringLiteral("TEST400"), false);
        QCOMPARE(emu::HostStore::systems(dir.path()),
                 (QStringList{QStringLiteral("DEMO400"), QStringLiteral("TEST400")}));
        auto test = testsupport::connectEmbedded(dir.path(), false, true, QStringLiteral("TEST400"));
        // TEST400 has no demo library, so ORVDEMO.CUSTMAST is not found. CURRENT SERVER reports
        // the system the connection opened.
        QCOMPARE(errorId(*test, QStringLiteral("SELECT * FROM ORVDEMO.CUSTMAST")), QStringLiteral("SQL0204"));
        QCOMPARE(value(*test, QStringLiteral("SELECT CURRENT SERVER FROM SYSIBM.SYSDUMMY1")).toString(),
                 QStringLiteral("TEST400"));
        test->executeDirect(QStringLiteral("CREATE TABLE QGPL.ONLYHERE (A INTEGER)"));
        // The default connection opens DEMO400, where the table just made in TEST400's QGPL must
        // not exist.
        auto demo = testsupport::connectEmbedded(dir.path());
        QCOMPARE(errorId(*demo, QStringLiteral("SELECT * FROM QGPL.ONLYHERE")), QStringLiteral("SQL0204"));
    }
};

QTEST_GUILESS_MAIN(TstJobs)
#include "tst_jobs.moc"
