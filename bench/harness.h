#pragma once

#include <QByteArray>
#include <QElapsedTimer>
#include <QList>
#include <QString>
#include <QStringList>
#include <QTextStream>
#include <functional>
#include <sqlite3.h>

namespace bench {

// One benchmark's figures: our path against the raw baseline measured in the same run.
struct Outcome {
    QString name;
    double oursMs = 0;
    double rawMs = 0;
    double goal = 0;      // largest acceptable ratio
    QStringList failures; // checks that did not hold
    QStringList notes;    // further figures printed under the row

    double ratio() const { return rawMs > 0 ? oursMs / rawMs : 0; }
    bool passed() const { return failures.isEmpty() && ratio() <= goal; }
};

// Runs `run` `runs` times and keeps the best; each run times only the work it measures
// and returns nanoseconds, so setup and teardown stay outside.
double bestMs(int runs, const std::function<qint64()> &run);

// Prints the table and the notes; returns false when a ratio exceeds its goal or a check failed.
bool printReport(QTextStream &out, const QList<Outcome> &outcomes);

// Resident memory of this process in bytes, -1 where it cannot be read.
qint64 residentBytes();

// A statement on a connection of its own to a store, as a program using SQLite directly would
// read it: prepared on construction, finalized on destruction.
class RawQuery {
public:
    RawQuery(sqlite3 *db, const QByteArray &sql);
    ~RawQuery();
    RawQuery(const RawQuery &) = delete;
    RawQuery &operator=(const RawQuery &) = delete;

    // Steps up to `limit` rows (all when negative), reading every column of each with the
    // accessor of its storage class; returns the rows read.
    qint64 step(qint64 limit = -1);
    // Folds every value read, so no read can be optimised away.
    quint64 checksum() const { return m_sum; }

private:
    sqlite3_stmt *m_stmt = nullptr;
    quint64 m_sum = 0;
};

// A read-only SQLite connection closed on destruction.
class RawStore {
public:
    explicit RawStore(const QString &path);
    ~RawStore();
    RawStore(const RawStore &) = delete;
    RawStore &operator=(const RawStore &) = delete;
    sqlite3 *db() const { return m_db; }

private:
    sqlite3 *m_db = nullptr;
};

} // namespace bench
