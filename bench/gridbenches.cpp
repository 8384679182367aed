/*
 * Creates library BENCH and fills BENCH/BIG with test rows, then times three grid paths against a
 * raw SQLite read of the same member table. The first opens a DataSet and fetches its first
 * packet. The second scrolls a QTableView over a DataSetModel until 3000 rows are fetched. The
 * third counts every row with TCountRecord. createBigFile must run first: its BigFile carries the
 * store path, row count and raw SELECT that each benchmark uses. The checks expect the DataSet to
 * fetch in packets of 30 rows and, in the scroll run, expect a scroll to bring in one packet at a
 * time.
 */
#include "gridbenches.h"

#include "db/connection.h"
#include "db/dataset.h"
#include "emulator/catalog.h"
#include "emulator/hoststore.h"
#include "emulator/job.h"
#include "emulator/testdata.h"
#include "host/countrecord.h"
#include "ui/datasetmodel.h"

#include <QCoreApplication>
#include <QScrollBar>
#include <QTableView>
#include <limits>

namespace bench {

namespace {

constexpr int Packet = 30;
constexpr qint64 ScrollTarget = 3000;

QString qcmdexc(const QString &command)
{
    QString quoted = command;
    // Single quotes are doubled for the SQL literal, but the length is taken from the unquoted
    // command, zero-padded to ten digits. "CRTLIB BENCH" has 12 characters, so it gives CALL
    // QSYS.QCMDEXC('CRTLIB BENCH', 0000000012.00000).
    quoted.replace(u'\'', QLatin1String("''"));
    return QStringLiteral("CALL QSYS.QCMDEXC('%1', %2.00000)")
        .arg(quoted)
        .arg(command.size(), 10, 10, QLatin1Char('0'));
}

} // namespace

BigFile createBigFile(db::Connection &c, const QString &dataDir, qint64 rows)
{
    c.executeDirect(qcmdexc(QStringLiteral("CRTLIB BENCH")));
    BigFile file;
    file.rows = rows;
    const QStringList systems = emu::HostStore::systems(dataDir);
    // Uses the demo system when it is listed and otherwise the first one. With no systems at all,
    // value(0) yields an empty name.
    const QString system = systems.contains(emu::HostStore::DemoSystem) ? emu::HostStore::DemoSystem : systems.value(0);
    file.storePath = emu::HostStore::storePath(dataDir, system);
    // A job of its own, as the command line fill does; it ends before the runs start.
    emu::Job job(file.storePath, system, emu::HostStore::DefaultUser);
    QElapsedTimer t;
    // Only the fill is timed here. Its seconds go into fillSeconds, separate from any Outcome.
    t.start();
    emu::fillTestFile(job, QStringLiteral("BENCH"), QStringLiteral("BIG"), rows);
    file.fillSeconds = double(t.nsecsElapsed()) / 1e9;
    const auto member = job.catalog().member(QStringLiteral("BENCH"), QStringLiteral("BIG"), QStringLiteral("BIG"));
    if (!member)
        throw std::runtime_error("BENCH/BIG has no member after the fill");
    // The raw query selects every column of the member's own SQLite table, so the raw sides read
    // as many columns as the cursor does.
    file.rawSelect = QStringLiteral("SELECT * FROM %1").arg(member->table).toUtf8();
    return file;
}

Outcome benchOpen(db::Connection &c, const BigFile &file)
{
    Outcome o;
    o.name = QStringLiteral("open");
    o.goal = 20;
    qint64 fetched = -1;
    int rowCount = -1;
    bool atEnd = true;
    // The timed part is opening the cursor, building the DataSet and one fetchMore. The counts are
    // read after the timer stops.
    o.oursMs = bestMs(7, [&] {
        QElapsedTimer t;
        t.start();
        db::DataSet ds(c.openCursor(BigSelect));
        ds.fetchMore();
        const qint64 ns = t.nsecsElapsed();
        fetched = ds.fetchedCount();
        rowCount = ds.rowCount();
        atEnd = ds.atEnd();
        return ns;
    });
    // Exactly one packet must arrive and the cursor must stay open, so BIG needs more than 30 rows
    // for this to pass.
    if (fetched != Packet || rowCount != Packet || atEnd)
        o.failures << QStringLiteral("one packet should hold %1 rows and leave the cursor open; fetched %2, shown %3%4")
                          .arg(Packet)
                          .arg(fetched)
                          .arg(rowCount)
                          .arg(atEnd ? QStringLiteral(", at end") : QString());

    RawStore store(file.storePath);
    o.rawMs = bestMs(7, [&] {
        QElapsedTimer t;
        t.start();
        RawQuery q(store.db(), file.rawSelect);
        q.step(Packet);
        return t.nsecsElapsed();
    });
    o.notes << QStringLiteral("ours: openCursor + DataSet + fetchMore; raw: prepare + %1 steps reading every column")
                   .arg(Packet);
    return o;
}

QList<Outcome> benchScroll(db::Connection &c, const BigFile &file)
{
    Outcome o;
    o.name = QStringLiteral("scroll");
    o.goal = 500;
    Outcome fetch;
    fetch.name = QStringLiteral("scroll fetch");
    fetch.goal = 20;
    QStringList problems;
    int rounds = 0;
    qint64 finalFetched = 0;
    qint64 bestFetchNs = std::numeric_limits<qint64>::max();
    // Each run builds its own DataSet, model and 800×600 view outside the timer. The timer starts
    // at show(), so the first paint is included.
    o.oursMs = bestMs(3, [&] {
        db::DataSet ds(c.openCursor(BigSelect));
        ui::DataSetModel model;
        model.setDataSet(&ds);
        QTableView view;
        view.resize(800, 600);
        view.setModel(&model);

        QElapsedTimer t;
        t.start();
        view.show();
        QCoreApplication::processEvents();
        // seen starts with the count after the first paint and gains one entry after each scroll
        // round.
        QList<qint64> seen{ds.fetchedCount()};
        rounds = 0;
        qint64 inScroll = 0;
        // Far more rounds than packets: a grid that stops fetching must not hang the run.
        while (ds.fetchedCount() < ScrollTarget && rounds < 10 * ScrollTarget / Packet) {
            QScrollBar *bar = view.verticalScrollBar();
            const qint64 before = t.nsecsElapsed();
            // The grid asks the model for the next packet within setValue().
            bar->setValue(bar->maximum());
            inScroll += t.nsecsElapsed() - before;
            QCoreApplication::processEvents();
            seen << ds.fetchedCount();
            ++rounds;
        }
        const qint64 ns = t.nsecsElapsed();
        bestFetchNs = std::min(bestFetchNs, inScroll);

        finalFetched = ds.fetchedCount();
        qint64 largest = 0;
        for (qsizetype i = 0; i < seen.size(); ++i) {
            // Steps are differences between successive counts. The first step, the initial paint,
            // may span several packets, but every step must be a whole number of packets. For
            // example, seen {60, 90, 120} gives 60, 30, 30, which passes, while a step of 45 fails
            // both checks.
            const qint64 step = i == 0 ? seen[0] : seen[i] - seen[i - 1];
            // The first paint may take as many packets as fill the grid; a scroll takes one.
            if (i > 0)
                largest = std::max(largest, step);
            if (step % Packet != 0)
                problems << QStringLiteral("a scroll read %1 rows, not whole packets of %2").arg(step).arg(Packet);
        }
        if (largest > Packet)
            problems
                << QStringLiteral("one scroll read %1 rows at once; a grid should ask for one packet").arg(largest);
        if (finalFetched < ScrollTarget)
            problems << QStringLiteral("scrolling stopped at %1 rows").arg(finalFetched);
        // Reading too far fails: reaching the end of the cursor, reading the whole file, or going
        // past 3030 rows, one packet beyond the target.
        if (ds.atEnd() || finalFetched >= file.rows || finalFetched > ScrollTarget + Packet)
            problems
                << QStringLiteral("scrolling read %1 rows of %2: more than it needed").arg(finalFetched).arg(file.rows);
        return ns;
    });
    // The three runs can report the same problem, so duplicates are removed before they become
    // failures.
    problems.removeDuplicates();
    o.failures = problems;
    // This is the smallest setValue() total over the three runs, converted from nanoseconds to
    // milliseconds.
    fetch.oursMs = double(bestFetchNs) / 1e6;

    RawStore store(file.storePath);
    // One raw measurement of 3000 steps serves as the baseline for both the scroll and the scroll
    // fetch outcomes.
    o.rawMs = fetch.rawMs = bestMs(3, [&] {
        QElapsedTimer t;
        t.start();
        RawQuery q(store.db(), file.rawSelect);
        q.step(ScrollTarget);
        return t.nsecsElapsed();
    });
    o.notes << QStringLiteral("%1 rows fetched in %2 scrolls after the first paint; %3 ms per scroll with its paint")
                   .arg(finalFetched)
                   .arg(rounds)
                   .arg(rounds > 0 ? o.oursMs / rounds : 0.0, 0, 'f', 3);
    o.notes << QStringLiteral(
                   "ours: show + scroll to the end + processEvents; raw: prepare + %1 steps reading every column")
                   .arg(ScrollTarget);
    fetch.notes << QStringLiteral("ours: time of the scrolls spent in setValue(), where the grid fetches a packet"
                                  " and inserts its rows; layout and paint excluded");
    return {o, fetch};
}

Outcome benchCount(db::Connection &c, const BigFile &file)
{
    Outcome o;
    o.name = QStringLiteral("count");
    o.goal = 5;
    int counted = -1;
    qint64 fetched = -1;
    qint64 storage = 0;
    qint64 residentGrowth = -1;
    QString error;
    bool first = true;
    o.oursMs = bestMs(3, [&] {
        // The first sample is taken before the DataSet is opened, so the growth includes the rows
        // it stores while counting.
        const qint64 before = residentBytes();
        db::DataSet ds(c.openCursor(BigSelect));
        host::TCountRecord counter(&ds);
        QElapsedTimer t;
        t.start();
        counter.start();
        counter.wait();
        const qint64 ns = t.nsecsElapsed();
        counted = counter.count();
        error = counter.error();
        fetched = ds.fetchedCount();
        storage = ds.storageBytes();
        // Later runs reuse freed heap, so only the first shows what the rows cost the process.
        if (first && before >= 0)
            residentGrowth = residentBytes() - before;
        first = false;
        return ns;
    });
    if (!error.isEmpty())
        o.failures << QStringLiteral("the count stopped: %1").arg(error);
    // Both the counter's result and the DataSet's fetched rows must equal the file's row count.
    if (counted != file.rows || fetched != file.rows)
        o.failures << QStringLiteral("counted %1 and fetched %2 of %3 rows").arg(counted).arg(fetched).arg(file.rows);

    RawStore store(file.storePath);
    qint64 rawRows = 0;
    o.rawMs = bestMs(3, [&] {
        QElapsedTimer t;
        t.start();
        RawQuery q(store.db(), file.rawSelect);
        rawRows = q.step();
        return t.nsecsElapsed();
    });
    if (rawRows != file.rows)
        o.failures << QStringLiteral("the raw walk read %1 of %2 rows").arg(rawRows).arg(file.rows);

    // The row count is at least 1, so the per-row figures never divide by zero.
    const double rows = double(std::max<qint64>(1, file.rows));
    // For example, 50 ms over 100,000 rows is 50 × 1e6 / 100,000 = 500 ns per row.
    o.notes << QStringLiteral("%1 ns per row ours, %2 ns per row raw")
                   .arg(o.oursMs * 1e6 / rows, 0, 'f', 0)
                   .arg(o.rawMs * 1e6 / rows, 0, 'f', 0);
    o.notes << QStringLiteral("memory: storageBytes %1 = %2 bytes per row")
                   .arg(storage)
                   .arg(double(storage) / rows, 0, 'f', 1);
    if (residentGrowth >= 0)
        o.notes << QStringLiteral(
                       "memory: resident set grew %1 MB = %2 bytes per row (row index and allocator included)")
                       .arg(double(residentGrowth) / 1048576.0, 0, 'f', 1)
                       .arg(double(residentGrowth) / rows, 0, 'f', 1);
    o.notes << QStringLiteral("ours: TCountRecord start + wait; raw: prepare + step every row reading every column");
    return o;
}

} // namespace bench
