#pragma once

#include "db/databaseerror.h"
#include "emulator/catalog.h"
#include "emulator/storeguard.h"

#include <QDateTime>
#include <QHash>
#include <QString>
#include <QStringList>
#include <atomic>
#include <functional>
#include <mutex>
#include <sqlite3.h>

namespace emu {

// One host job: one SQLite connection to the system's store. Its temporary schema holds
// the job's QTEMP, so no other job ever sees it and it ends with the job.
//
// Jobs of one system share its store, in this and other processes. The store keeps a
// write-ahead log, so a job that reads never waits for one that writes; jobs that write take
// turns, each waiting up to HostStore::lockWait() for the store's write lock before the host
// reports the object in use (SQL0913). Starting a job writes nothing.
class Job {
public:
    Job(const QString &storePath, const QString &systemName, const QString &userId);
    ~Job();
    Job(const Job &) = delete;
    Job &operator=(const Job &) = delete;

    sqlite3 *db() const { return m_db; }
    Catalog &catalog() { return m_catalog; }
    // Statements of the user are prepared inside a StoreGuard::UserStatement of this guard.
    StoreGuard &storeGuard() { return m_guard; }
    const QString &systemName() const { return m_system; }
    const QString &userId() const { return m_user; }

    bool systemNaming() const { return m_systemNaming; }
    void setSystemNaming(bool on) { m_systemNaming = on; }
    // The schema unqualified names resolve to under SQL naming (the user's by default).
    QString currentSchema() const { return m_schema.isEmpty() ? m_user : m_schema; }
    void setCurrentSchema(const QString &schema) { m_schema = schema; }
    // The library list that unqualified names search under system naming.
    QStringList libraryList() const;
    // The client special registers (CURRENT CLIENT_APPLNAME ...) by their name without
    // "CLIENT_": ACCTNG, APPLNAME, PROGRAMID, USERID, WRKSTNNAME. Empty until set.
    QString clientRegister(const QString &name) const { return m_clientRegisters.value(name); }
    void setClientRegister(const QString &name, const QString &value) { m_clientRegisters.insert(name, value); }

    // The host clock: local time shifted by the offset that CHGSYSVAL QTIME set.
    QDateTime now() const;
    void setClock(const QTime &time);

    // Qualified job name as the host shows it: number/user/name.
    //
    // Job numbers count up across the system's life and no two jobs share one, as on the
    // host. Taking a number writes the store's counter, so a job takes it the first time its
    // name is needed rather than at its start: a job that only reads then never waits for
    // another job's write lock. A number taken inside a unit of work that is then undone goes
    // back with the counter and is taken again.
    const QString &jobName();

    // ENDJOB: a job of this process ends another one (or itself, "*") by its qualified name
    // number/user/name, or user/name or name alone when only one job has it. Only jobs that
    // showed their name (took a number) can be named. Returns how many jobs matched; the job
    // ends only when exactly one did. An ended job fails every further request with
    // linkFailure(); its owner drops it and opens a new job.
    static int endJob(Job &self, const QString &qualifiedName);
    bool ended() const { return m_ended; }
    // Whether a client was told already (by a request or one of its cursors).
    bool lossReported() const { return m_lossReported; }
    // Throws linkFailure() when the job has been ended.
    void checkNotEnded() const;
    // What a client of an ended job sees: the IBM i Access driver's report of a server job
    // that went away (SQLSTATE 08S01), with the job named on a second line.
    static db::DatabaseError linkFailure(const QString &jobName);

    // How a unit of work takes the store's write lock.
    enum class Intent {
        Read, // as a reader; upgraded when the work writes (see atomically)
        Write // the work writes: wait for the write lock before it starts
    };
    // Runs work all-or-nothing: when it throws, whatever it changed is undone and the
    // exception goes on. Nested units are savepoints of the outer one.
    //
    // An outermost unit that starts as a reader sees one snapshot of the store. When it then
    // writes while another job holds the write lock, SQLite cannot wait (the snapshot might
    // be stale by then) and fails at once; the unit is then undone and run again from the
    // start as a writer, which waits for the lock. Work must therefore change nothing outside
    // the store before it fails. A writer still locked out after the wait gets SQLITE_BUSY.
    void atomically(const std::function<void()> &work, Intent intent = Intent::Read);

    // A new request starts: forget which file the previous one wrote.
    void beginRequest() { m_writeTarget.clear(); }
    // The host's "object in use" error for the current request: the file it tried to write
    // when it is known.
    db::DatabaseError inUseError() const;

    // Printer file overrides (OVRPRTF) of this job: file name -> "LIB/FILE".
    QHash<QString, QString> &printerOverrides() { return m_printerOverrides; }

    // How many commands are running inside one another on this job now (CommandNestingScope).
    int commandDepth() const { return m_commandDepth; }
    void setCommandDepth(int depth) { m_commandDepth = depth; }

    // Every use of the job holds this lock: statements and cursor fetches from different
    // threads never interleave.
    std::recursive_mutex &mutex() { return m_mutex; }

private:
    static int authorize(void *job, int action, const char *a, const char *b, const char *database, const char *inner);
    void noteWrite(int action, const char *a, const char *b, const char *database);
    void runSavepoint(const std::function<void()> &work);
    void endTransaction(bool commit);
    void takeNumber();
    void setJobName(const QString &name);

    sqlite3 *m_db = nullptr;
    Catalog m_catalog;
    QString m_system;
    QString m_user;
    QString m_schema;
    bool m_systemNaming = false;
    qint64 m_clockOffset = 0; // seconds
    QString m_jobName;
    int m_depth = 0;       // open units: 1 for the transaction, one more per savepoint
    int m_numberDepth = 0; // the unit that took the job number; 0 once committed
    bool m_wroteStore = false;
    QString m_writeTarget; // "LIB/FILE/MEMBER" the current request writes, when known
    QHash<QString, QString> m_printerOverrides;
    QHash<QString, QString> m_clientRegisters;
    int m_commandDepth = 0;
    std::atomic<bool> m_ended = false;
    mutable std::atomic<bool> m_lossReported = false;
    std::recursive_mutex m_mutex;
    StoreGuard m_guard;
};

} // namespace emu
