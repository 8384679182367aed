/*
 * Benchmarks the table window's data path over the generated file through db::DataSet, against a
 * plain SQLite copy of the same rows. createPlainCopy builds that copy beside the store, keeping
 * each rowid; benchTable then runs open, sort, fetch-all and commit in that order. Commit comes
 * last because it updates and deletes rows in both files. Our side goes through openTable and
 * timeTable, which make a DataSet that reads 30-row packets and has the record number in column 0.
 * The raw side uses RawStore and RawQuery, or the local PlainDb and PlainChange wrappers over the
 * SQLite C API, and each benchmark records a failure when the two sides disagree.
 */
#include "tablebenches.h"

#include "db/connection.h"
#include "db/dataset.h"

#include <QFileInfo>
#include <stdexcept>

namespace bench {

namespace {

// Packet is the DataSet's rows per fetch, and also the raw side's step count and LIMIT.
constexpr int Packet = 30;
constexpr int Edits = 100; // rows updated, and as many deleted, per commit
// These indexes count the leading RRN column 0, so in the data set's rows NAME is 2 and QTY is 5.
constexpr int NameColumn = 2;
constexpr int QtyColumn = 5;

// The file as the table window reads it: the record number first, hidden from the grid.
const QString TableSelect = QStringLiteral("SELECT RRN(T), T.* FROM \"BENCH\".\"BIG\" T");
const QString SortClause = QStringLiteral(" ORDER BY QTY"); // QTY has no index
// rowid comes first, mirroring RRN(T) on our side.
const QByteArray PlainSelect = "SELECT rowid, * FROM big";

// Any SQLite error message is copied into the exception, and then freed with sqlite3_free.
void exec(sqlite3 *db, const QString &sql)
{
    char *error = nullptr;
    if (sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, &error) != SQLITE_OK) {
        const std::string text = error ? error : "unknown error";
        sqlite3_free(error);
        throw std::runtime_error(text);
    }
}

// A read-write connection to the plain copy, closed on destruction.
class PlainDb {
public:
    // The file is created if it is missing; the 5000 ms busy timeout makes a locked database wait
    // instead of failing at once.
    explicit PlainDb(const QString &path)
    {
        if (sqlite3_open_v2(path.toUtf8().constData(), &m_db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr)
            != SQLITE_OK)
            throw std::runtime_error("cannot open the plain copy");
        sqlite3_busy_timeout(m_db, 5000);
    }
    ~PlainDb() { sqlite3_close_v2(m_db); }
    PlainDb(const PlainDb &) = delete;
    PlainDb &operator=(const PlainDb &) = delete;
    sqlite3 *db() const { return m_db; }

private:
    sqlite3 *m_db = nullptr;
};

// Prepared on construction, finalized on destruction; one row changed per run().
class PlainChange {
public:
    PlainChange(sqlite3 *db, const char *sql) : m_db(db)
    {
        if (sqlite3_prepare_v2(db, sql, -1, &m_stmt, nullptr) != SQLITE_OK)
            throw std::runtime_error(sqlite3_errmsg(db));
    }
    ~PlainChange() { sqlite3_finalize(m_stmt); }
    PlainChange(const PlainChange &) = delete;
    PlainChange &operator=(const PlainChange &) = delete;
    sqlite3_stmt *stmt() const { return m_stmt; }
    // Each run steps the statement once, then resets it and clears its bindings so the next run
    // binds afresh. It throws unless the step returned SQLITE_DONE, and returns the rows that
    // statement changed.
    int run()
    {
        const int rc = sqlite3_step(m_stmt);
        sqlite3_reset(m_stmt);
        sqlite3_clear_bindings(m_stmt);
        if (rc != SQLITE_DONE)
            throw std::runtime_error(sqlite3_errmsg(m_db));
        return sqlite3_changes(m_db);
    }

private:
    sqlite3 *m_db;
    sqlite3_stmt *m_stmt = nullptr;
};

// Bytes of every value of every row as the C API hands them out: 8 for a number, the text's
// or blob's own bytes, none for NULL.
qint64 plainBytes(sqlite3 *db, qint64 *rows)
{
    sqlite3_stmt *stmt = nullptr;
    if (sqlite3_prepare_v2(db, PlainSelect.constData(), -1, &stmt, nullptr) != SQLITE_OK)
        throw std::runtime_error(sqlite3_errmsg(db));
    const int cols = sqlite3_column_count(stmt);
    qint64 bytes = 0;
    *rows = 0;
    while (sqlite3_step(stmt) == SQLITE_ROW) {
        for (int c = 0; c < cols; ++c) {
            const int type = sqlite3_column_type(stmt, c);
            // A row holding integer 42, text "Smith" and a NULL counts 8 + 5 + 0 = 13 bytes.
            bytes += type == SQLITE_INTEGER || type == SQLITE_FLOAT ? 8
                     : type == SQLITE_NULL                          ? 0
                                                                    : sqlite3_column_bytes(stmt, c);
        }
        ++*rows;
    }
    sqlite3_finalize(stmt);
    return bytes;
}

// The first column of every row of a query, as whole numbers.
QList<qint64> integers(sqlite3 *db, const QByteArray &sql)
{
    sqlite3_stmt *stmt = nullptr;
    if (sqlite3_prepare_v2(db, sql.constData(), -1, &stmt, nullptr) != SQLITE_OK)
        throw std::runtime_error(sqlite3_errmsg(db));
    QList<qint64> values;
    while (sqlite3_step(stmt) == SQLITE_ROW)
        values << sqlite3_column_int64(stmt, 0);
    sqlite3_finalize(stmt);
    return values;
}

// value(0) gives 0 if the query returned no row.
qint64 plainCount(sqlite3 *db)
{
    return integers(db, "SELECT COUNT(*) FROM big").value(0);
}

// A data set over the file as the table window opens it.
std::unique_ptr<db::DataSet> openTable(db::Connection &c, const QString &sql)
{
    // The cursor is handed to the data set together with the packet size.
    auto ds = std::make_unique<db::DataSet>(c.openCursor(sql), Packet);
    // Column 0 is the RRN(T) of TableSelect, which the data set uses as the record number.
    ds->setRrnColumn(0);
    return ds;
}

// Best time of opening the file through `sql` and reading it with `read`; `seen` looks at the
// data set after each timed run.
double timeTable(db::Connection &c, const QString &sql, int runs, const std::function<void(db::DataSet &)> &read,
                 const std::function<void(const db::DataSet &)> &seen)
{
    // The time is taken before `seen` runs, so the checks are not included in it.
    return bestMs(runs, [&] {
        QElapsedTimer t;
        t.start();
        auto ds = openTable(c, sql);
        read(*ds);
        const qint64 ns = t.nsecsElapsed();
        seen(*ds);
        return ns;
    });
}

Outcome benchTableOpen(db::Connection &c, const PlainCopy &plain)
{
    Outcome o;
    o.name = QStringLiteral("table open");
    o.goal = 20;
    qint64 fetched = -1;
    bool atEnd = true;
    // A single fetchMore should bring exactly one packet and leave the cursor open, which requires
    // the file to hold more than 30 rows.
    o.oursMs = timeTable(c, TableSelect, 7, &db::DataSet::fetchMore, [&](const db::DataSet &ds) {
        fetched = ds.fetchedCount();
        atEnd = ds.atEnd();
    });
    if (fetched != Packet || atEnd)
        o.failures << QStringLiteral("one packet should hold %1 rows and leave the cursor open; fetched %2")
                          .arg(Packet)
                          .arg(fetched);
    RawStore store(plain.path);
    o.rawMs = bestMs(7, [&] {
        QElapsedTimer t;
        t.start();
        RawQuery q(store.db(), PlainSelect);
        // The raw side prepares the same column set and steps one packet's worth of rows.
        q.step(Packet);
        return t.nsecsElapsed();
    });
    o.notes << QStringLiteral("ours: RRN + every field, DataSet + fetchMore; raw: rowid + every column, %1 steps")
                   .arg(Packet);
    return o;
}

Outcome benchTableSort(db::Connection &c, const BigFile &file, const PlainCopy &plain)
{
    Outcome o;
    o.name = QStringLiteral("table sort");
    o.goal = 5;
    QList<qint64> ours;
    // After each run, `ours` holds the QTY of every row the first packet brought.
    o.oursMs = timeTable(c, TableSelect + SortClause, 5, &db::DataSet::fetchMore, [&](const db::DataSet &ds) {
        ours.clear();
        for (int r = 0; r < ds.rowCount(); ++r)
            ours << ds.value(r, QtyColumn).toLongLong();
    });
    RawStore store(plain.path);
    const QByteArray rawSql = PlainSelect + " ORDER BY QTY LIMIT " + QByteArray::number(Packet);
    o.rawMs = bestMs(5, [&] {
        QElapsedTimer t;
        t.start();
        RawQuery q(store.db(), rawSql);
        q.step();
        return t.nsecsElapsed();
    });
    // Only QTY values are compared, so rows with equal QTY may come in either order without
    // failing.
    if (ours != integers(store.db(), "SELECT QTY FROM big ORDER BY QTY LIMIT " + QByteArray::number(Packet)))
        o.failures << QStringLiteral("the first packet's QTY values differ from the raw sort's");
    // The same statement read in one pass, as every sorted read was: the whole member sorted first.
    const QString whole = TableSelect + SortClause + QStringLiteral(" FETCH FIRST %1 ROWS ONLY").arg(file.rows);
    const double wholeMs = timeTable(c, whole, 1, &db::DataSet::fetchMore, [](const db::DataSet &) {});
    o.notes << QStringLiteral("ours: ORDER BY a field without index, first packet; raw: ORDER BY ... LIMIT %1")
                   .arg(Packet);
    o.notes << QStringLiteral("the whole member sorted before the first packet: %1 ms (%2x raw)")
                   .arg(wholeMs, 0, 'f', 1)
                   .arg(wholeMs / o.rawMs, 0, 'f', 1);
    return o;
}

Outcome benchTableFetchAll(db::Connection &c, const BigFile &file, const PlainCopy &plain)
{
    Outcome o;
    o.name = QStringLiteral("table fetch all");
    o.goal = 6;
    o.notes << QStringLiteral("ours: DataSet::fetchAll over RRN + every field; raw: prepare + step every row");
    constexpr double MemoryGoal = 1.5; // data set bytes per row over the raw values' bytes
    qint64 fetched = 0;
    qint64 storage = 0;
    // fetchAll reads to the end; storageBytes is the data set's own measure of what its rows take.
    o.oursMs = timeTable(c, TableSelect, 3, &db::DataSet::fetchAll, [&](const db::DataSet &ds) {
        fetched = ds.fetchedCount();
        storage = ds.storageBytes();
    });
    RawStore store(plain.path);
    qint64 rawRows = 0;
    o.rawMs = bestMs(3, [&] {
        QElapsedTimer t;
        t.start();
        RawQuery q(store.db(), PlainSelect);
        rawRows = q.step();
        return t.nsecsElapsed();
    });
    qint64 bytesRows = 0;
    // The raw bytes are counted in a separate pass, outside any timing.
    const qint64 rawBytes = plainBytes(store.db(), &bytesRows);
    if (fetched != file.rows || rawRows != file.rows)
        o.failures << QStringLiteral("fetched %1 and stepped %2 of %3 rows").arg(fetched).arg(rawRows).arg(file.rows);
    // Zero row counts give a ratio of 0 instead of a division by zero. For example, 96 bytes a row
    // against 64 raw gives 1.50, which passes, since only a ratio above the goal fails.
    const double oursPerRow = fetched > 0 ? double(storage) / double(fetched) : 0;
    const double rawPerRow = bytesRows > 0 ? double(rawBytes) / double(bytesRows) : 0;
    const double memoryRatio = rawPerRow > 0 ? oursPerRow / rawPerRow : 0;
    o.notes << QStringLiteral("memory: storageBytes %1 bytes per row, raw values %2 bytes per row: %3x (goal <=%4)")
                   .arg(oursPerRow, 0, 'f', 1)
                   .arg(rawPerRow, 0, 'f', 1)
                   .arg(memoryRatio, 0, 'f', 2)
                   .arg(MemoryGoal);
    if (memoryRatio > MemoryGoal)
        o.failures << QStringLiteral("memory per row is %1x the raw values'").arg(memoryRatio, 0, 'f', 2);
    return o;
}

Outcome benchTableCommit(db::Connection &c, const PlainCopy &plain)
{
    Outcome o;
    o.name = QStringLiteral("table commit");
    o.goal = 5;
    constexpr int Runs = 3;
    const QString count = QStringLiteral("SELECT COUNT(*) FROM \"BENCH\".\"BIG\"");
    // The host count reads the first column of the first row of COUNT(*).
    auto hostCount = [&] {
        auto cursor = c.openCursor(count);
        return cursor->fetch(1).value(0).value(0).toLongLong();
    };
    const qint64 before = hostCount();
    int conflicts = 0;
    bool leftover = false;
    o.oursMs = bestMs(Runs, [&] {
        auto ds = openTable(c, TableSelect);
        // ensureFetched of index 199 requires at least 200 rows to be loaded.
        if (!ds->ensureFetched(2 * Edits - 1))
            throw std::runtime_error("the file is too small for the commit benchmark");
        // Rows 0 to 99 are renamed; each run renames these same first rows again.
        for (int r = 0; r < Edits; ++r)
            ds->setValue(r, NameColumn, QStringLiteral("Changed %1").arg(r));
        // Deleting index Edits 100 times removes the rows that stood at 100 to 199, so every run
        // deletes 100 new rows.
        for (int r = 0; r < Edits; ++r)
            ds->deleteRow(Edits); // the next row moves up into its place
        // The timer starts after the edits, so only applyChanges is timed.
        QElapsedTimer t;
        t.start();
        // The size of the list that applyChanges returns is counted as conflicts.
        conflicts += int(ds->applyChanges(c, QStringLiteral("BENCH.BIG")).size());
        const qint64 ns = t.nsecsElapsed();
        // Any change still pending after applyChanges marks the run as failed.
        leftover = leftover || ds->hasChanges();
        return ns;
    });
    const qint64 after = hostCount();
    // Three runs of 100 deletions should lower the host count by exactly 300.
    if (conflicts > 0 || leftover || before - after != qint64(Runs) * Edits)
        o.failures << QStringLiteral("%1 conflicts; %2 rows deleted of %3").arg(conflicts).arg(before - after).arg(
                          Runs * Edits);

    PlainDb db(plain.path);
    const qint64 plainBefore = plainCount(db.db());
    int changed = 0;
    o.rawMs = bestMs(Runs, [&] {
        // The first 200 rowids are read outside the timing; the first 100 are updated and the
        // other 100 deleted, mirroring our side.
        const QList<qint64> ids = integers(db.db(), "SELECT rowid FROM big LIMIT " + QByteArray::number(2 * Edits));
        QElapsedTimer t;
        t.start();
        // Preparing both statements is inside the timed part, just as our side's work happens
        // inside applyChanges.
        PlainChange update(db.db(), "UPDATE big SET NAME = ? WHERE rowid = ?");
        PlainChange remove(db.db(), "DELETE FROM big WHERE rowid = ?");
        for (int k = 0; k < ids.size(); ++k) {
            if (k < Edits) {
                const QByteArray name = "Changed " + QByteArray::number(k);
                // SQLITE_TRANSIENT makes SQLite copy the text, because `name` goes out of scope
                // each iteration.
                sqlite3_bind_text(update.stmt(), 1, name.constData(), int(name.size()), SQLITE_TRANSIENT);
                sqlite3_bind_int64(update.stmt(), 2, ids[k]);
                changed += update.run();
            } else {
                sqlite3_bind_int64(remove.stmt(), 1, ids[k]);
                changed += remove.run();
            }
        }
        return t.nsecsElapsed();
    });
    // Each run changes 200 rows, so three runs should report 600 changes and 300 fewer rows.
    if (changed != 2 * Runs * Edits || plainBefore - plainCount(db.db()) != qint64(Runs) * Edits)
        o.failures << QStringLiteral("the raw statements changed %1 rows").arg(changed);
    o.notes << QStringLiteral("ours: DataSet::applyChanges of %1 updates and %1 deletions by record number;"
                              " raw: %2 statements by rowid, each its own commit")
                   .arg(Edits)
                   .arg(2 * Edits);
    return o;
}

} // namespace

PlainCopy createPlainCopy(const BigFile &file)
{
    PlainCopy copy;
    // The copy is placed in the store's own directory under a fixed name.
    copy.path = QFileInfo(file.storePath).absolutePath() + QStringLiteral("/plain-copy.sqlite");
    QElapsedTimer t;
    t.start();
    {
        // The store's journal, so that commits cost alike on both sides.
        PlainDb plain(copy.path);
        // The journal mode is set in its own scope, so this connection is closed before the store
        // attaches the file.
        exec(plain.db(), QStringLiteral("PRAGMA journal_mode = WAL"));
    }
    // Copied from a connection to the store, whose own views name its main schema.
    PlainDb store(file.storePath);
    QString target = copy.path;
    // Single quotes in the path are doubled so the path can sit inside the ATTACH string literal.
    target.replace(u'\'', QLatin1String("''"));
    const QString fields = QStringLiteral("ID, NAME, CITY, AMOUNT, QTY, CREATED");
    QString source = QString::fromUtf8(file.rawSelect);
    // rawSelect's "SELECT *" is rewritten to select rowid and the named fields; without that
    // prefix the text stays as it was.
    source.replace(QLatin1String("SELECT *"), QStringLiteral("SELECT rowid, %1").arg(fields));
    exec(store.db(), QStringLiteral("ATTACH '%1' AS plain").arg(target));
    // Columns without a type keep every value in the storage class the member holds it in.
    exec(store.db(), QStringLiteral("CREATE TABLE plain.big (%1)").arg(fields));
    // Inserting into rowid as well carries each record number over to the copy.
    exec(store.db(), QStringLiteral("INSERT INTO plain.big (rowid, %1) %2").arg(fields, source));
    exec(store.db(), QStringLiteral("DETACH plain"));
    // copySeconds covers creating the file, setting its journal mode and the whole copy.
    copy.copySeconds = double(t.nsecsElapsed()) / 1e9;
    return copy;
}

QList<Outcome> benchTable(db::Connection &c, const BigFile &file, const PlainCopy &plain)
{
    QList<Outcome> outcomes;
    // The order matters: the commit benchmark deletes rows, so it must run after the benchmarks
    // that count or read every row.
    outcomes << benchTableOpen(c, plain);
    outcomes << benchTableSort(c, file, plain);
    outcomes << benchTableFetchAll(c, file, plain);
    outcomes << benchTableCommit(c, plain);
    return outcomes;
}

} // namespace bench
