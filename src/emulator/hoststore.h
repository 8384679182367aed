#pragma once

#include <QString>
#include <QStringList>
#include <chrono>
#include <memory>
#include <sqlite3.h>

namespace emu {

// The embedded systems of a data directory: one SQLite store per system, "<NAME>.orvhost".
class Job;

class HostStore {
public:
    static inline const QString DemoSystem = QStringLiteral("DEMO400");
    static inline const QString DefaultUser = QStringLiteral("ORVUSER");

    static QString storePath(const QString &dataDir, const QString &system);
    // The systems present, in name order. A data directory without any system gets the
    // seeded demo system first.
    static QStringList systems(const QString &dataDir);
    // Creates a new system (empty but for the system libraries, or seeded with the demo
    // library). The store appears only once it is complete.
    static void create(const QString &dataDir, const QString &system, bool seed);
    // Throws db::DatabaseError naming the file when it is not a usable store; never
    // changes the file.
    static void validate(const QString &path, const QString &system);
    // Brings an open store of an older release up to this one (tables, columns, catalogue
    // views), once; a store already current is not written.
    static void upgrade(sqlite3 *db);
    // A new job on a system of the data directory (empty or *DEFAULT: the demo system when
    // present, else the first one), after the store is validated.
    static std::shared_ptr<Job> openJob(const QString &dataDir, const QString &system);

    // How long a job waits for a lock another job holds before the host reports the object
    // in use. One value for every connection to every store; tests shorten it.
    static std::chrono::milliseconds lockWait();
    static void setLockWait(std::chrono::milliseconds wait);
    // sqlite3_open_v2 with the lock wait in force. On failure *db may still hold a handle
    // for sqlite3_errmsg; the caller closes it either way.
    static int open(const QString &path, int flags, sqlite3 **db);

    // What to tell the user when the data directory cannot be written.
    static QString readOnlyDirectoryText(const QString &dataDir);
};

} // namespace emu
