#include "emulator/job.h"

#include "emulator/catalogviews.h"
#include "emulator/hosterror.h"
#include "emulator/hoststore.h"
#include "emulator/spool.h"
#include "emulator/sqlfunctions.h"
#include "emulator/sqlite.h"
#include "emulator/sqllexer.h"

namespace emu {

namespace {

// The live jobs of this process, for ENDJOB. The lock also guards every job's name, which
// other jobs read here.
std::mutex registryMutex;
QList<Job *> &liveJobs()
{
    static QList<Job *> jobs;
    return jobs;
}

} // namespace

Job::Job(const QString &storePath, const QString &systemName, const QString &userId)
    : m_catalog(nullptr), m_system(systemName), m_user(userId)
{
    const int rc = HostStore::open(storePath, SQLITE_OPEN_READWRITE | SQLITE_OPEN_FULLMUTEX, &m_db);
    if (rc != SQLITE_OK) {
        const QString msg = m_db ? QString::fromUtf8(sqlite3_errmsg(m_db)) : QString::fromUtf8(sqlite3_errstr(rc));
        sqlite3_close(m_db);
        m_db = nullptr;
        throw db::DatabaseError(
            QStringLiteral("Cannot open the store of system %1 (%2): %3").arg(systemName, storePath, msg));
    }
    m_catalog = Catalog(m_db);
    sqlite3_db_config(m_db, SQLITE_DBCONFIG_DQS_DML, 0, nullptr);
    sqlite3_db_config(m_db, SQLITE_DBCONFIG_DQS_DDL, 0, nullptr);
    registerSqlFunctions(m_db, this);
    try {
        HostStore::upgrade(m_db); // before the guard, which keeps users off the catalogue's tables
    } catch (const SqliteError &e) {
        sqlite3_close(m_db);
        m_db = nullptr;
        throw db::DatabaseError(
            QStringLiteral("The store of system %1 (%2) cannot be upgraded: %3").arg(systemName, storePath, e.message));
    }
    m_guard.install(m_db);
    // Watches which statements write the store, then lets the guard decide.
    sqlite3_set_authorizer(m_db, &Job::authorize, this);
    try {
        execScript(m_db, QStringLiteral("PRAGMA recursive_triggers = OFF; PRAGMA case_sensitive_like = ON;"
                                     " PRAGMA foreign_keys = OFF;"));
        Catalog::createSchema(m_db, QStringLiteral("temp"));
        m_clockOffset =
            scalar(m_db, QStringLiteral("SELECT value FROM main.orv_meta WHERE key = 'clock_offset'")).toLongLong();
        createSpoolSchema(m_db);
        createCatalogViews(m_db, systemName);
    } catch (const SqliteError &e) {
        sqlite3_close(m_db);
        m_db = nullptr;
        throw db::DatabaseError(
            QStringLiteral("The store of system %1 (%2) cannot be used: %3").arg(systemName, storePath, e.message));
    }
    std::lock_guard lock(registryMutex);
    liveJobs().append(this);
}

Job::~Job()
{
    {
        std::lock_guard lock(registryMutex);
        liveJobs().removeOne(this);
    }
    // The temporary schema, and with it QTEMP, goes with the connection.
    if (m_db)
        sqlite3_close_v2(m_db);
}

int Job::authorize(void *job, int action, const char *a, const char *b, const char *database, const char *inner)
{
    auto *self = static_cast<Job *>(job);
    const int verdict = StoreGuard::authorize(&self->m_guard, action, a, b, database, inner);
    if (verdict == SQLITE_OK)
        self->noteWrite(action, a, b, database);
    return verdict;
}

void Job::noteWrite(int action, const char *a, const char *b, const char *database)
{
    const char *table = nullptr;
    switch (action) {
    case SQLITE_INSERT:
    case SQLITE_UPDATE:
    case SQLITE_DELETE:
    case SQLITE_CREATE_TABLE:
    case SQLITE_DROP_TABLE:
        table = a;
        break;
    case SQLITE_ALTER_TABLE:
        database = a;
        table = b;
        break;
    case SQLITE_CREATE_INDEX:
    case SQLITE_CREATE_TRIGGER:
    case SQLITE_CREATE_VIEW:
    case SQLITE_DROP_INDEX:
    case SQLITE_DROP_TRIGGER:
    case SQLITE_DROP_VIEW:
        break;
    default:
        return;
    }
    if (!database || qstrcmp(database, "main") != 0)
        return; // QTEMP lives in the job's own schema and needs no lock
    m_wroteStore = true;
    // Members' rows live in tables named LIB/FILE/MEMBER; the catalogue's tables have no slash.
    if (table && m_writeTarget.isEmpty() && !isStoreTable(table))
        m_writeTarget = QString::fromUtf8(table);
}

void Job::atomically(const std::function<void()> &work, Intent intent)
{
    std::lock_guard lock(m_mutex);
    if (m_depth > 0 || !sqlite3_get_autocommit(m_db)) {
        runSavepoint(work);
        return;
    }
    m_writeTarget.clear();
    for (Intent mode = intent;; mode = Intent::Write) {
        m_wroteStore = false;
        // BEGIN IMMEDIATE waits for the write lock up to the lock wait, then fails busy.
        execSql(m_db, mode == Intent::Write ? QStringLiteral("BEGIN IMMEDIATE") : QStringLiteral("BEGIN"));
        m_depth = 1;
        try {
            runSavepoint(work);
        } catch (...) {
            // A reader that tried to write and never got the lock was locked out; anything
            // else failed on its own account.
            const bool lockedOut = mode == Intent::Read && m_wroteStore
                                   && sqlite3_txn_state(m_db, "main") != SQLITE_TXN_WRITE;
            endTransaction(false);
            if (!lockedOut)
                throw;
            continue;
        }
        endTransaction(true);
        return;
    }
}

void Job::runSavepoint(const std::function<void()> &work)
{
    // Savepoints rather than ROLLBACK undo the work: a rollback would also end the reads of
    // cursors this job still has open.
    const QString name = QStringLiteral("orv_unit%1").arg(m_depth);
    execSql(m_db, QStringLiteral("SAVEPOINT ") + name);
    ++m_depth;
    try {
        work();
    } catch (...) {
        sqlite3_exec(m_db, QStringLiteral("ROLLBACK TO %1; RELEASE %1").arg(name).toUtf8().constData(), nullptr,
                     nullptr, nullptr);
        if (m_numberDepth >= m_depth)
            setJobName({}); // the counter went back with the unit
        --m_depth;
        throw;
    }
    execSql(m_db, QStringLiteral("RELEASE ") + name);
    m_numberDepth = std::min(m_numberDepth, m_depth - 1);
    --m_depth;
}

void Job::endTransaction(bool commit)
{
    // After a failed unit its savepoint was rolled back already, so COMMIT only ends the
    // transaction. A COMMIT that fails leaves it open: roll it back then.
    const int rc = sqlite3_exec(m_db, "COMMIT", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) {
        const SqliteError error{rc, QString::fromUtf8(sqlite3_errmsg(m_db))};
        sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
        if (m_numberDepth > 0)
            setJobName({});
        m_depth = 0;
        m_numberDepth = 0;
        if (commit)
            throw error;
        return;
    }
    m_depth = 0;
    m_numberDepth = 0;
}

const QString &Job::jobName()
{
    std::lock_guard lock(m_mutex);
    if (m_jobName.isEmpty())
        takeNumber();
    return m_jobName;
}

void Job::takeNumber()
{
    const qint64 number =
        scalar(m_db, QStringLiteral("INSERT INTO main.orv_meta(key, value) VALUES ('job_counter', 100000)"
                                    " ON CONFLICT(key) DO UPDATE SET value = value + 1 RETURNING value"))
            .toLongLong();
    m_numberDepth = m_depth;
    setJobName(QStringLiteral("%1/%2/QZDASOINIT").arg(number % 1000000, 6, 10, QLatin1Char('0')).arg(m_user));
}

void Job::setJobName(const QString &name)
{
    std::lock_guard lock(registryMutex);
    m_jobName = name;
}

int Job::endJob(Job &self, const QString &qualifiedName)
{
    if (qualifiedName == u"*") {
        self.m_ended = true;
        return 1;
    }
    const QStringList wanted = qualifiedName.split(u'/');
    if (wanted.size() > 3)
        return 0;
    std::lock_guard lock(registryMutex);
    QList<Job *> found;
    for (Job *job : std::as_const(liveJobs())) {
        const QStringList name = job->m_jobName.split(u'/');
        if (job->m_system != self.m_system || name.size() != 3)
            continue;
        bool same = true;
        for (qsizetype i = 0; i < wanted.size(); ++i)
            same = same && name[3 - wanted.size() + i].compare(wanted[i], Qt::CaseInsensitive) == 0;
        if (same)
            found.append(job);
    }
    if (found.size() == 1)
        found.first()->m_ended = true;
    return int(found.size());
}

void Job::checkNotEnded() const
{
    if (m_ended) {
        m_lossReported = true;
        std::lock_guard lock(registryMutex);
        throw linkFailure(m_jobName);
    }
}

db::DatabaseError Job::linkFailure(const QString &jobName)
{
    // The IBM i Access driver's words for a server job that went away (comm rc 10054: the
    // peer reset the connection). Repeating that rc as the native code is our choice.
    return db::DatabaseError(QStringLiteral("Communication link failure. comm rc=10054 - CWBCO1047 - The IBM i server "
                                            "application disconnected the connection.\nJob %1 was ended by ENDJOB.")
                                 .arg(jobName.isEmpty() ? QStringLiteral("*N") : jobName),
                             QStringLiteral("CWBCO1047"), QStringLiteral("08S01"), 10054);
}

db::DatabaseError Job::inUseError() const
{
    const QStringList parts = m_writeTarget.split(u'/');
    if (parts.size() >= 2)
        return sqlError(QStringLiteral("SQL0913"), {parts[1], parts[0], QStringLiteral("FILE")});
    return sqlError(QStringLiteral("SQL0913"), {QStringLiteral("*N"), QStringLiteral("*N"), QStringLiteral("N")});
}

QDateTime Job::now() const
{
    return QDateTime::currentDateTime().addSecs(m_clockOffset);
}

void Job::setClock(const QTime &time)
{
    qint64 offset = QTime::currentTime().secsTo(time);
    // The nearer way round the clock: setting 00:10 at 23:50 moves twenty minutes ahead.
    if (offset > 12 * 3600)
        offset -= 24 * 3600;
    else if (offset < -12 * 3600)
        offset += 24 * 3600;
    m_clockOffset = offset;
    execBound(m_db, QStringLiteral("INSERT OR REPLACE INTO main.orv_meta(key, value) VALUES ('clock_offset', ?)"),
              offset);
}

QStringList Job::libraryList() const
{
    QStringList list{QStringLiteral("QSYS"), QStringLiteral("QSYS2"), QStringLiteral("QTEMP"), QStringLiteral("QGPL")};
    if (!m_schema.isEmpty() && !list.contains(m_schema))
        list << m_schema;
    return list;
}

} // namespace emu
