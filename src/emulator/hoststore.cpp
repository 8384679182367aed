/*
 * Manages the per-system SQLite store files of a data directory: listing them, creating one under
 * a temporary name that is renamed only when complete, checking that an existing file is a store
 * of a supported format, upgrading older stores, and opening jobs on them. Connections go through
 * open, which applies the process-wide lock wait as SQLite's busy timeout, so setLockWait affects
 * only connections opened after it. systems seeds the demo system into an empty directory, and
 * openJob validates a store read-only before a Job opens it read-write.
 */
#include "emulator/hoststore.h"

#include "db/databaseerror.h"
#include "emulator/catalog.h"
#include "emulator/catalogviews.h"
#include "emulator/hosterror.h"
#include "emulator/job.h"
#include "emulator/seed.h"
#include "emulator/spool.h"
#include "emulator/sqlite.h"
#include "emulator/sqllexer.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <algorithm>
#include <atomic>
#include <limits>

namespace emu {

// Both values are written into orv_meta at creation; validate rejects any other tag or a higher
// version, while a lower version passes and upgrade raises it.
static const char *formatTag = "orvesta-host-store";
// 2: generated system names, aliases, edit codes, constraints, sequences, privileges.
static const int formatVersion = 2;

// Long enough for another job's ordinary statement or command to finish; a job that writes
// for longer (a fill of a million rows) makes the others report the object in use.
static std::atomic<qint64> lockWaitMs{30000};

std::chrono::milliseconds HostStore::lockWait()
{
    return std::chrono::milliseconds(lockWaitMs.load());
}

void HostStore::setLockWait(std::chrono::milliseconds wait)
{
    // The busy timeout is fixed when a connection opens, so handles already open keep the old
    // wait.
    lockWaitMs.store(wait.count());
}

int HostStore::open(const QString &path, int flags, sqlite3 **db)
{
    *db = nullptr;
    const int rc = sqlite3_open_v2(path.toUtf8().constData(), db, flags, nullptr);
    if (rc == SQLITE_OK)
        sqlite3_busy_timeout(*db, int(std::min<qint64>(lockWaitMs.load(), std::numeric_limits<int>::max())));
    return rc;
}

QString HostStore::readOnlyDirectoryText(const QString &dataDir)
{
    return QStringLiteral("The data directory %1 is read-only. The program keeps its host systems, settings, library "
                          "registrations and statement history there and must be able to write to it. Make the "
                          "directory writable, or start the program with --data-dir DIR naming a writable directory.")
        .arg(QDir::toNativeSeparators(dataDir));
}

// SQLite's answer when the store or the files it keeps beside it (write-ahead log, shared
// memory index) cannot be written.
static bool isReadOnlyFailure(int code)
{
    // Extended result codes keep the primary code in the low byte, so SQLITE_CANTOPEN_ISDIR, for
    // example, still counts.
    return (code & 0xff) == SQLITE_READONLY || (code & 0xff) == SQLITE_CANTOPEN;
}

static bool directoryWritable(const QString &path)
{
    // The containing directory is checked rather than the file, since SQLite must create the -wal
    // and -shm files beside it.
    return QFileInfo(QFileInfo(path).absolutePath()).isWritable();
}

QString HostStore::storePath(const QString &dataDir, const QString &system)
{
    // Names are uppercased, so "demo400" maps to DEMO400.orvhost.
    return QDir(dataDir).filePath(system.toUpper() + QStringLiteral(".orvhost"));
}

QStringList HostStore::systems(const QString &dataDir)
{
    QDir dir(dataDir);
    QStringList names;
    for (const QString &f : dir.entryList({QStringLiteral("*.orvhost")}, QDir::Files, QDir::Name))
        names << QFileInfo(f).completeBaseName().toUpper();
    if (names.isEmpty()) {
        // Guard against two processes seeding the same fresh directory at once.
        QLockFile lock(dir.filePath(QStringLiteral(".orvhost.lock")));
        // A stale time of 0 means the lock is never treated as stale, so lock() waits for another
        // seeding process; the existence check then skips a store it already made.
        lock.setStaleLockTime(0);
        if (lock.lock() && !QFile::exists(storePath(dataDir, DemoSystem)))
            create(dataDir, DemoSystem, true);
        // Listed even when another process did the creating, since the store exists once its lock
        // is released.
        names << DemoSystem;
    }
    return names;
}

std::shared_ptr<Job> HostStore::openJob(const QString &dataDir, const QString &system)
{
    QString name = system.trimmed().toUpper();
    if (name.isEmpty() || name == u"*DEFAULT") {
        const QStringList present = systems(dataDir);
        // present is never empty because systems seeds the demo system, so value(0) names a real
        // store.
        name = present.contains(DemoSystem) ? DemoSystem : present.value(0);
    }
    const QString path = storePath(dataDir, name);
    validate(path, name);
    return std::make_shared<Job>(path, name, DefaultUser);
}

void HostStore::validate(const QString &path, const QString &system)
{
    if (!QFile::exists(path))
        throw db::DatabaseError(QStringLiteral("System %1 is not configured: %2 does not exist.").arg(system, path));
    sqlite3 *db = nullptr;
    // Read-only, so validation never writes the file.
    const int rc = open(path, SQLITE_OPEN_READONLY, &db);
    QString problem;
    int failure = rc;
    if (rc != SQLITE_OK) {
        problem = QString::fromUtf8(sqlite3_errstr(rc));
    } else {
        try {
            const QVariant tag = scalar(db, QStringLiteral("SELECT value FROM orv_meta WHERE key = 'format'"));
            const QVariant version = scalar(db, QStringLiteral("SELECT value FROM orv_meta WHERE key = 'version'"));
            if (tag.toString() != QLatin1String(formatTag))
                problem = QStringLiteral("it is not a system store of this program");
            else if (version.toInt() > formatVersion)
                problem = QStringLiteral("it was written by a newer version (store format %1)").arg(version.toString());
        } catch (const SqliteError &e) {
            failure = e.code;
            // The primary code is masked off so extended busy and locked codes are caught as well.
            if ((e.code & 0xff) == SQLITE_BUSY || (e.code & 0xff) == SQLITE_LOCKED) {
                // Another job kept the store locked past the wait: the store is sound.
                sqlite3_close(db);
                // No file is known at this point, so the in-use error names *N.
                throw sqlError(QStringLiteral("SQL0913"),
                               {QStringLiteral("*N"), QStringLiteral("*N"), QStringLiteral("N")});
            }
            // Here the whole code is compared, so only the plain NOTADB and CORRUPT codes give
            // this text.
            problem = e.code == SQLITE_NOTADB || e.code == SQLITE_CORRUPT
                          ? QStringLiteral("the file is damaged or not a database")
                          : QStringLiteral("it is not a system store of this program (%1)").arg(e.message);
        }
    }
    sqlite3_close(db);
    // A read-only failure becomes the directory message only when the directory itself cannot be
    // written; otherwise the generic message names the file.
    if (!problem.isEmpty() && isReadOnlyFailure(failure) && !directoryWritable(path))
        throw db::DatabaseError(readOnlyDirectoryText(QFileInfo(path).absolutePath()));
    if (!problem.isEmpty())
        throw db::DatabaseError(
            QStringLiteral("The store of system %1 cannot be used: %2 (%3). The file was left unchanged.")
                .arg(system, path, problem));
}

void HostStore::upgrade(sqlite3 *db)
{
    // A first read without a lock lets a current store return without writing or waiting for the
    // write lock.
    if (scalar(db, QStringLiteral("SELECT value FROM main.orv_meta WHERE key = 'version'")).toInt() >= formatVersion)
        return;
    // IMMEDIATE takes the write lock before the version is read again, so two jobs cannot both
    // upgrade.
    execSql(db, QStringLiteral("BEGIN IMMEDIATE"));
    try {
        // Read again under the write lock: another job may have upgraded the store meanwhile.
        if (scalar(db, QStringLiteral("SELECT value FROM main.orv_meta WHERE key = 'version'")).toInt()
            < formatVersion) {
            Catalog::upgradeSchema(db, QStringLiteral("main"));
            Catalog cat(db);
            registerCatalogViews(cat);
            execBound(db, QStringLiteral("UPDATE main.orv_meta SET value = ? WHERE key = 'version'"), formatVersion);
        }
        execSql(db, QStringLiteral("COMMIT"));
    } catch (...) {
        // sqlite3_exec, not execSql, so a failing rollback cannot replace the exception being
        // rethrown.
        sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
        throw;
    }
}

static void createSystemLibraries(sqlite3 *db, const QString &system)
{
    execSql(db, QStringLiteral("CREATE TABLE orv_meta(key TEXT PRIMARY KEY, value TEXT)"));
    // A new store is written at the current version, so upgrade never runs on it.
    execBound(db, QStringLiteral("INSERT INTO orv_meta VALUES ('format', ?), ('version', ?), ('system', ?)"),
              QString::fromLatin1(formatTag), formatVersion, system);
    Catalog::createSchema(db, QStringLiteral("main"));
    Catalog cat(db);
    cat.createLibrary(QStringLiteral("QSYS"), QStringLiteral("System Library"), QStringLiteral("PROD"));
    cat.createLibrary(QStringLiteral("QSYS2"), QStringLiteral("System Library for CPI's"), QStringLiteral("PROD"));
    cat.createLibrary(QStringLiteral("SYSIBM"), QStringLiteral("System Library for SQL catalog"),
                      QStringLiteral("PROD"));
    cat.createLibrary(QStringLiteral("SYSIBMADM"), QStringLiteral("System Library for SQL services"),
                      QStringLiteral("PROD"));
    cat.createLibrary(QStringLiteral("QGPL"), QStringLiteral("General Purpose Library"), QStringLiteral("PROD"));
    cat.createLibrary(QStringLiteral("QUSRSYS"), QStringLiteral("System Library for Users"), QStringLiteral("PROD"));
    // The catalogue views are made per job (they include the job's QTEMP); the catalogue
    // only records where they are.
    registerCatalogViews(cat);
    // Printer files the host ships; STRQMQRY prints through QPQXPRTF unless overridden.
    for (const char *prtf : {"QPQXPRTF", "QSYSPRT", "QPRINT"})
        cat.addObject(QStringLiteral("QSYS"), QString::fromLatin1(prtf), QStringLiteral("*FILE"),
                      QStringLiteral("PRTF"), QStringLiteral("Printer file"));
    // Here rather than at a job's start, which must not write.
    createSpoolSchema(db);
}

void HostStore::create(const QString &dataDir, const QString &system, bool seed)
{
    QDir().mkpath(dataDir);
    const QString path = storePath(dataDir, system);
    // Work happens in a ".new" file so the store's own name appears only once complete; a leftover
    // from an earlier attempt is deleted first.
    const QString work = path + QStringLiteral(".new");
    QFile::remove(work);
    {
        sqlite3 *db = nullptr;
        if (open(work, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, &db) != SQLITE_OK) {
            const QString msg = QString::fromUtf8(sqlite3_errmsg(db));
            sqlite3_close(db);
            throw db::DatabaseError(
                QStringLiteral("Cannot create the store of system %1 (%2): %3").arg(system, work, msg));
        }
        try {
            // The journal mode is set before BEGIN because SQLite cannot switch to WAL inside a
            // transaction.
            execScript(db, QStringLiteral("PRAGMA journal_mode = WAL; BEGIN"));
            createSystemLibraries(db, system);
            execSql(db, QStringLiteral("COMMIT"));
        } catch (const SqliteError &e) {
            sqlite3_close(db);
            QFile::remove(work);
            throw db::DatabaseError(QStringLiteral("Cannot create the store of system %1: %2").arg(system, e.message));
        }
        sqlite3_close(db);
    }
    if (seed) {
        try {
            // Seeding runs through an ordinary Job on the work file, so it goes through the same
            // guard and functions as later jobs.
            auto job = std::make_shared<Job>(work, system, DefaultUser);
            seedDemo(job);
        } catch (...) {
            QFile::remove(work);
            QFile::remove(work + QStringLiteral("-wal"));
            QFile::remove(work + QStringLiteral("-shm"));
            throw;
        }
    }
    // Fold the write-ahead log into the file before it takes its final name.
    {
        sqlite3 *db = nullptr;
        open(work, SQLITE_OPEN_READWRITE, &db);
        // TRUNCATE copies the log into the database and empties it, so deleting the -wal and -shm
        // files next loses nothing.
        sqlite3_exec(db, "PRAGMA wal_checkpoint(TRUNCATE)", nullptr, nullptr, nullptr);
        sqlite3_close(db);
    }
    QFile::remove(work + QStringLiteral("-wal"));
    QFile::remove(work + QStringLiteral("-shm"));
    // QFile::rename fails when the target exists, so an existing store of the same name is never
    // replaced.
    if (!QFile::rename(work, path)) {
        QFile::remove(work);
        throw db::DatabaseError(
            QStringLiteral("Cannot create the store of system %1: %2 could not be written.").arg(system, path));
    }
}

} // namespace emu
