// Sorted reads of one member table answered from their top rows first: every row comes once,
// in the order of the full sort, whether the reader stops early or goes past the first pass,
// and whatever another job changes in between.
#include "testsupport.h"

#include "emulator/emucursor.h"
#include "emulator/hoststore.h"
#include "emulator/job.h"
#include "emulator/sqlengine.h"
#include "emulator/testdata.h"

using testsupport::rows;
using testsupport::value;
using Pass = emu::EmuCursor::Pass;

Q_DECLARE_METATYPE(emu::EmuCursor::Pass)

namespace {

// Reads a cursor whole in packets of the table window's size, which do not divide the
// first pass: one packet straddles the switch to the full sort.
QList<db::Row> readAll(db::Cursor &cursor, QList<db::Row> rows = {})
{
    while (!cursor.atEnd())
        rows += cursor.fetch(30);
    return rows;
}

Pass passOf(db::Cursor &cursor)
{
    auto *emu = dynamic_cast<emu::EmuCursor *>(&cursor);
    return emu ? emu->pass() : Pass::Single;
}

QList<db::Row> sorted(QList<db::Row> r)
{
    std::sort(r.begin(), r.end(), [](const db::Row &a, const db::Row &b) {
        for (qsizetype c = 0; c < std::min(a.size(), b.size()); ++c) {
            const QString x = a[c].toString(), y = b[c].toString();
            if (x != y)
                return x < y;
        }
        return a.size() < b.size();
    });
    return r;
}

} // namespace

class TstTopNCursor : public QObject {
    Q_OBJECT

private:
    static constexpr int Rows = 2 * emu::SqlEngine::TopWindow + 617;
    testsupport::DataDir m_dir;

    // A member larger than two first passes, with ties on every column but ID and NULLs in CITY.
    static void fill(const QString &dataDir, const QString &file)
    {
        auto job = emu::HostStore::openJob(dataDir, QString());
        const QString generated = file + QStringLiteral("G");
        QCOMPARE(emu::fillTestFile(*job, QStringLiteral("QGPL"), generated, Rows), qint64(Rows));
        auto c = testsupport::connectEmbedded(dataDir);
        c->executeDirect(QStringLiteral("CREATE TABLE QGPL.%1 (ID BIGINT NOT NULL PRIMARY KEY, NAME CHAR(30),"
                                        " CITY VARCHAR(25), AMOUNT DECIMAL(11, 2) NOT NULL UNIQUE, QTY INTEGER)")
                             .arg(file));
        QCOMPARE(c->executeDirect(QStringLiteral("INSERT INTO QGPL.%1 SELECT ID, NAME, CASE WHEN MOD(ID, 9) = 0"
                                                 " THEN NULL ELSE CITY END, AMOUNT, QTY FROM QGPL.%2")
                                      .arg(file, generated)),
                 qint64(Rows));
    }

private slots:
    void initTestCase() { fill(m_dir.path(), QStringLiteral("TOPN")); }

    // `oracle` is the plain full sort (a row limit keeps it off the two passes), ties broken
    // by record number as both passes break them.
    void sameRowsAsTheFullSort_data()
    {
        QTest::addColumn<QString>("statement");
        QTest::addColumn<QString>("oracle");
        QTest::addColumn<QVariant>("param");
        QTest::addColumn<Pass>("pass"); // after the last row
        QTest::addColumn<bool>("ordered"); // false: the order of ties is SQLite's, rows are compared as sets
        const QString all = QStringLiteral(" FETCH FIRST 100000 ROWS ONLY");
        auto topN = [&](const char *name, const QString &select, const QString &keys, const QVariant &param = {}) {
            QTest::newRow(name) << select + QStringLiteral(" ORDER BY ") + keys
                                << select + QStringLiteral(" ORDER BY ") + keys + QStringLiteral(", RRN(T)") + all
                                << param << Pass::Full << true;
        };
        const QString star = QStringLiteral("SELECT * FROM QGPL.TOPN T");
        topN("ties", star, QStringLiteral("CITY"));
        topN("descending", star, QStringLiteral("QTY DESC"));
        topN("nulls last descending", star, QStringLiteral("CITY DESC, QTY"));
        topN("multiple keys", star, QStringLiteral("CITY, QTY DESC, AMOUNT"));
        topN("expression", star, QStringLiteral("MOD(QTY, 7), AMOUNT * -1"));
        topN("column numbers", QStringLiteral("SELECT CITY, QTY, NAME FROM QGPL.TOPN T"), QStringLiteral("2, 1"));
        topN("column name", QStringLiteral("SELECT QTY * 2 AS TWICE, CITY FROM QGPL.TOPN AS T"),
             QStringLiteral("TWICE DESC"));
        topN("record number", QStringLiteral("SELECT RRN(T), T.* FROM QGPL.TOPN T"), QStringLiteral("CITY"));
        topN("where with a value", star + QStringLiteral(" WHERE QTY > ?"), QStringLiteral("CITY, QTY"), 120);
        // Read through the unique key, whose order is not the rows': ties still fall by record number.
        topN("where over a key", star + QStringLiteral(" WHERE AMOUNT > 100"), QStringLiteral("CITY"));
        // Named by the file: the same rows.
        QTest::newRow("no correlation") << QStringLiteral("SELECT * FROM QGPL.TOPN ORDER BY CITY")
                                        << QStringLiteral("SELECT * FROM QGPL.TOPN T ORDER BY CITY, RRN(T)") + all
                                        << QVariant() << Pass::Full << true;
        // Fewer rows than one pass.
        QTest::newRow("small table") << QStringLiteral("SELECT * FROM ORVDEMO.CUSTMAST C ORDER BY CMCITY")
                                     << QStringLiteral("SELECT * FROM ORVDEMO.CUSTMAST C ORDER BY CMCITY, RRN(C)") + all
                                     << QVariant() << Pass::First << true;
        // Not one member table, or not all rows in one order: one plain pass.
        auto plain = [&](const char *name, const QString &statement) {
            QTest::newRow(name) << statement << statement + all << QVariant() << Pass::Single << false;
        };
        plain("join", QStringLiteral("SELECT A.ID, B.QTY FROM QGPL.TOPN A JOIN QGPL.TOPN B ON B.ID = A.ID "
                                     "ORDER BY B.QTY"));
        plain("comma join", QStringLiteral("SELECT A.ID, B.CMCUST FROM QGPL.TOPN A, ORVDEMO.CUSTMAST B "
                                           "WHERE A.ID = B.CMCUST - 100000 ORDER BY A.CITY"));
        plain("distinct", QStringLiteral("SELECT DISTINCT CITY, QTY FROM QGPL.TOPN ORDER BY QTY"));
        plain("group by", QStringLiteral("SELECT CITY, COUNT(*) FROM QGPL.TOPN GROUP BY CITY ORDER BY 2"));
        plain("union", QStringLiteral("SELECT ID FROM QGPL.TOPN UNION SELECT CMCUST FROM ORVDEMO.CUSTMAST "
                                      "ORDER BY 1"));
        plain("logical file", QStringLiteral("SELECT * FROM ORVDEMO.CUSTNAME ORDER BY CMCITY"));
        plain("view", QStringLiteral("SELECT * FROM ORVDEMO.OPENORDERS ORDER BY 1"));
        plain("no order", QStringLiteral("SELECT * FROM QGPL.TOPN"));
        plain("subquery", QStringLiteral("SELECT * FROM (SELECT * FROM QGPL.TOPN) X ORDER BY CITY"));
    }

    void sameRowsAsTheFullSort()
    {
        QFETCH(QString, statement);
        QFETCH(QString, oracle);
        QFETCH(QVariant, param);
        QFETCH(Pass, pass);
        QFETCH(bool, ordered);
        auto c = testsupport::connectEmbedded(m_dir.path());
        db::Params params;
        if (param.isValid())
            params.add(param);
        const QList<db::Row> expected = rows(*c, oracle, params);
        QVERIFY(!expected.isEmpty());
        auto cursor = c->openCursor(statement, params);
        const QList<db::Row> got = readAll(*cursor);
        QCOMPARE(passOf(*cursor), pass);
        QCOMPARE(got.size(), expected.size());
        if (ordered)
            QCOMPARE(got, expected);
        else
            QCOMPARE(sorted(got), sorted(expected));
        QCOMPARE(cursor->columns().size(), expected.first().size());
    }

    // A reader that stops inside the first pass never starts the full sort.
    void shortReadStaysInTheFirstPass()
    {
        auto c = testsupport::connectEmbedded(m_dir.path());
        auto cursor = c->openCursor(QStringLiteral("SELECT ID, QTY FROM QGPL.TOPN ORDER BY QTY DESC"));
        QCOMPARE(passOf(*cursor), Pass::First);
        const QList<db::Row> first = cursor->fetch(emu::SqlEngine::TopWindow);
        QCOMPARE(first.size(), emu::SqlEngine::TopWindow);
        QCOMPARE(passOf(*cursor), Pass::First);
        QVERIFY(!cursor->atEnd());
        const QList<db::Row> next = cursor->fetch(1);
        QCOMPARE(passOf(*cursor), Pass::Full);
        QCOMPARE(next.size(), 1);
        QVERIFY(next.first().at(1).toLongLong() <= first.last().at(1).toLongLong());
    }

    // Another job changes the member between the passes: the reader still gets the rows as
    // they were when it opened, and the change itself lands.
    void anotherJobsChangeBetweenThePasses()
    {
        testsupport::DataDir dir;
        fill(dir.path(), QStringLiteral("MOVING"));
        auto reader = testsupport::connectEmbedded(dir.path());
        const QString sql = QStringLiteral("SELECT ID, QTY, CITY FROM QGPL.MOVING M ORDER BY QTY, CITY");
        const QList<db::Row> before = rows(*reader, sql);
        QCOMPARE(before.size(), Rows);
        auto cursor = reader->openCursor(sql);
        QList<db::Row> got = cursor->fetch(emu::SqlEngine::TopWindow / 2);
        QCOMPARE(passOf(*cursor), Pass::First);
        {
            auto writer = testsupport::connectEmbedded(dir.path());
            // Rows on both sides of the first pass: deleted, moved to the front, and new ones.
            QVERIFY(writer->executeDirect(QStringLiteral("DELETE FROM QGPL.MOVING WHERE MOD(ID, 4) = 1")) > 0);
            QVERIFY(writer->executeDirect(QStringLiteral("UPDATE QGPL.MOVING SET QTY = -1 WHERE MOD(ID, 4) = 2")) > 0);
            const qint64 left = value(*writer, QStringLiteral("SELECT COUNT(*) FROM QGPL.MOVING")).toLongLong();
            QCOMPARE(writer->executeDirect(QStringLiteral("INSERT INTO QGPL.MOVING (ID, NAME, AMOUNT, QTY) "
                                                          "SELECT ID + 100000, NAME, AMOUNT + 100000, 0 "
                                                          "FROM QGPL.MOVING")),
                     left);
        }
        got = readAll(*cursor, got);
        QCOMPARE(passOf(*cursor), Pass::Full);
        QCOMPARE(got, before);
        // The reader's next statement sees the change.
        QVERIFY(value(*reader, QStringLiteral("SELECT COUNT(*) FROM QGPL.MOVING")).toLongLong() > Rows);
    }

    // The job's own changes between the passes lose no row and show none twice: rows are told
    // apart by their identity, not by their count.
    void ownChangesBetweenThePasses()
    {
        testsupport::DataDir dir;
        fill(dir.path(), QStringLiteral("OWN"));
        auto c = testsupport::connectEmbedded(dir.path());
        auto cursor = c->openCursor(QStringLiteral("SELECT ID, QTY FROM QGPL.OWN ORDER BY QTY, ID"));
        QList<db::Row> got = cursor->fetch(emu::SqlEngine::TopWindow / 2);
        const qint64 shownId = got.at(10).at(0).toLongLong();
        const qint64 movedId = got.at(20).at(0).toLongLong();
        const qint64 lastQty = got.last().at(1).toLongLong();
        const QString unseen = QStringLiteral("SELECT MIN(ID) FROM QGPL.OWN WHERE QTY > %1").arg(lastQty);
        const qint64 unseenId = value(*c, unseen).toLongLong();
        QVERIFY(unseenId > 0);
        QCOMPARE(c->executeDirect(QStringLiteral("DELETE FROM QGPL.OWN WHERE ID = %1").arg(shownId)), 1);
        QCOMPARE(c->executeDirect(QStringLiteral("UPDATE QGPL.OWN SET QTY = 999 WHERE ID = %1").arg(movedId)), 1);
        got = readAll(*cursor, got);
        QCOMPARE(passOf(*cursor), Pass::Full);
        QHash<qint64, int> seen;
        for (const db::Row &r : std::as_const(got))
            ++seen[r.at(0).toLongLong()];
        QCOMPARE(seen.size(), Rows);
        QCOMPARE(got.size(), Rows);
        QCOMPARE(seen.value(shownId), 1);
        QCOMPARE(seen.value(movedId), 1);
        QCOMPARE(seen.value(unseenId), 1);
    }
};

QTEST_GUILESS_MAIN(TstTopNCursor)
#include "tst_topncursor.moc"
