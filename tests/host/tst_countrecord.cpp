// The row counter walks a data set on its own thread and reports running values.
#include "db/dataset.h"
#include "host/countrecord.h"

#include <QTest>
#include <functional>

namespace {

// n rows of one integer column; calls `onFetch` with the rows handed out so far.
class NumberCursor : public db::Cursor {
public:
    explicit NumberCursor(int n) : m_n(n) { m_columns.append({QStringLiteral("N"), QStringLiteral("INTEGER"), 9}); }
    const QList<db::ColumnInfo> &columns() const override { return m_columns; }
    // Throws before handing out any row once the next row reaches m_failAt. Otherwise it returns
    // up to n rows holding 0, 1, 2, and so on. Then it reports the running total to onFetch, even
    // when no rows were left.
    QList<db::Row> fetch(int n) override
    {
        if (m_failAt >= 0 && m_next >= m_failAt)
            throw db::DatabaseError(QStringLiteral("Connection lost."), QStringLiteral("CPF9999"));
        QList<db::Row> rows;
        for (; n > 0 && m_next < m_n; --n)
            rows.append(db::Row{QVariant(qint64(m_next++))});
        if (onFetch)
            onFetch(m_next);
        return rows;
    }
    bool atEnd() const override { return m_next >= m_n; }
    void close() override {}

    // Runs on the thread that calls fetch, with the number of rows handed out so far.
    std::function<void(int)> onFetch;
    // -1 means the cursor never fails.
    int m_failAt = -1;

private:
    int m_n;
    int m_next = 0;
    QList<db::ColumnInfo> m_columns;
};

// `shown` holds the counts reported while counting, in order. `final` stays -1 until the counter
// has finished.
struct Run {
    QList<int> shown;
    int final = -1;
    QString error;
};

// Counts on the worker; the reports arrive queued, as the window gets them.
Run count(db::DataSet &ds, const std::function<void(host::TCountRecord &)> &setup = {})
{
    Run run;
    QObject receiver;
    host::TCountRecord counter(&ds);
    // A queued connection holds each report until the receiver's thread processes events, as a
    // window's event loop would.
    QObject::connect(
        &counter, &host::TCountRecord::showCount, &receiver, [&](int n) { run.shown << n; }, Qt::QueuedConnection);
    if (setup)
        setup(counter);
    counter.start();
    // Blocks until the worker thread finishes. Only then are the queued reports delivered, at
    // processEvents.
    counter.wait();
    QCoreApplication::processEvents();
    run.final = counter.count();
    run.error = counter.error();
    return run;
}

} // namespace

class TstCountRecord : public QObject {
    Q_OBJECT

private slots:
    // A count is reported every 500 rows and once more at the end. 1234 rows give 500, 1000 and
    // 1234; 1000 rows report 1000 twice; an empty set reports 0 once.
    void runningValuesAndFinalCount_data()
    {
        QTest::addColumn<int>("rows");
        QTest::addColumn<QList<int>>("shown");
        QTest::newRow("empty") << 0 << QList<int>{0};
        QTest::newRow("under one report") << 29 << QList<int>{29};
        QTest::newRow("1234") << 1234 << QList<int>{500, 1000, 1234};
        QTest::newRow("exact multiple") << 1000 << QList<int>{500, 1000, 1000};
    }
    void runningValuesAndFinalCount()
    {
        QFETCH(int, rows);
        QFETCH(QList<int>, shown);
        db::DataSet ds(std::make_unique<NumberCursor>(rows), 30);
        ds.fetchMore();
        // Puts the data set on row 3, or on its last row when there are fewer. For an empty set
        // this is row -1.
        ds.setCurrentRow(std::min(rows - 1, 3));
        const qint64 mark = ds.bookmark();
        const Run run = count(ds);
        QCOMPARE(run.shown, shown);
        QCOMPARE(run.final, rows);
        QCOMPARE(ds.rowCount(), rows); // every packet was read on the way
        QVERIFY(ds.atEnd());
        if (rows > 0) {
            // Counting must not lose the user's place: the bookmark still leads to the row whose
            // value is min(rows - 1, 3).
            QVERIFY(ds.gotoBookmark(mark));
            QCOMPARE(ds.value(ds.currentRow(), 0).toLongLong(), qint64(std::min(rows - 1, 3)));
        }
    }

    void abortReportsThePartialCount()
    {
        auto cursor = std::make_unique<NumberCursor>(100000);
        NumberCursor *raw = cursor.get();
        db::DataSet ds(std::move(cursor), 30);
        const Run run = count(ds, [raw](host::TCountRecord &counter) {
            // The user presses Abort once 700 rows have been read.
            raw->onFetch = [&counter](int fetched) {
                if (fetched > 720) // the packet after row 720: 720 rows are counted
                    counter.requestInterruption();
            };
        });
        QVERIFY2(run.final >= 700 && run.final < 100000, qPrintable(QString::number(run.final)));
        // The partial count is the last report, after the single report at 500.
        QCOMPARE(run.shown, (QList<int>{500, run.final}));
        QVERIFY(!ds.atEnd());
    }

    void fetchErrorEndsTheWalk()
    {
        auto cursor = std::make_unique<NumberCursor>(5000);
        // The cursor throws once 600 rows have been handed out.
        cursor->m_failAt = 600;
        db::DataSet ds(std::move(cursor), 30);
        const Run run = count(ds);
        // The rows read before the error are counted, the error text keeps the cursor's message,
        // and 600 is still reported last.
        QCOMPARE(run.final, 600);
        QVERIFY(run.error.contains(QLatin1String("Connection lost.")));
        QCOMPARE(run.shown.last(), 600);
    }
};

QTEST_GUILESS_MAIN(TstCountRecord)
#include "tst_countrecord.moc"
