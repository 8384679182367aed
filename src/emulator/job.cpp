#include "emulator/job.h"

#include "emulator/hosterror.h"
#include "emulator/hoststore.h"
#include "emulator/spool.h"
#include "emulator/sqlfunctions.h"
#include "emulator/sqlite.h"
#include "emulator/sqllexer.h"

namespace emu {

namespace {

// Byte length of a field as DSPFFD reports it, in SQL over the catalogue.
const char *bytesExpr = "CASE sqltype WHEN 'CHAR' THEN len WHEN 'VARCHAR' THEN len + 2 WHEN 'DECIMAL' THEN len / 2 + 1"
                        " WHEN 'NUMERIC' THEN len WHEN 'SMALLINT' THEN 2 WHEN 'INTEGER' THEN 4 WHEN 'BIGINT' THEN 8"
                        " WHEN 'REAL' THEN 4 WHEN 'DOUBLE' THEN 8 WHEN 'DATE' THEN 10 WHEN 'TIME' THEN 8 ELSE 26 END";

QString tablesSelect(const char *s)
{
    return QStringLiteral(
               "SELECT f.name AS TABLE_NAME, COALESCE(o.owner, 'QSECOFR') AS TABLE_OWNER,"
               " CASE f.kind WHEN 'S' THEN 'P' WHEN 'D' THEN 'P' ELSE f.kind END AS TABLE_TYPE,"
               " (SELECT COUNT(*) FROM %1.cat_fld c WHERE c.lib = f.lib AND c.file = f.name) AS COLUMN_COUNT,"
               " COALESCE((SELECT SUM(%2) FROM %1.cat_fld c WHERE c.lib = f.lib AND c.file = f.name), 0) AS ROW_LENGTH,"
               " COALESCE(o.text, '') AS TABLE_TEXT, NULL AS LONG_COMMENT, f.lib AS TABLE_SCHEMA,"
               " o.changed AS LAST_ALTERED_TIMESTAMP, f.name AS SYSTEM_TABLE_NAME, f.lib AS SYSTEM_TABLE_SCHEMA,"
               " CASE f.kind WHEN 'S' THEN 'S' ELSE 'D' END AS FILE_TYPE,"
               " CASE f.kind WHEN 'A' THEN f.blib END AS BASE_TABLE_SCHEMA,"
               " CASE f.kind WHEN 'A' THEN f.bfile END AS BASE_TABLE_NAME, CASE f.kind WHEN 'A' THEN f.bmbr END AS "
               "BASE_TABLE_MEMBER"
               " FROM %1.cat_file f LEFT JOIN %1.cat_obj o ON o.lib = f.lib AND o.name = f.name AND o.type = '*FILE'")
        .arg(QLatin1String(s), QLatin1String(bytesExpr));
}

QString columnsSelect(const char *s)
{
    return QStringLiteral(
               "SELECT c.name AS COLUMN_NAME, c.file AS TABLE_NAME, 'QSECOFR' AS TABLE_OWNER, c.pos AS "
               "ORDINAL_POSITION,"
               " CASE c.sqltype WHEN 'TIMESTAMP' THEN 'TIMESTMP' WHEN 'REAL' THEN 'FLOAT' WHEN 'DOUBLE' THEN 'FLOAT'"
               " ELSE c.sqltype END AS DATA_TYPE,"
               " CASE c.sqltype WHEN 'SMALLINT' THEN 2 WHEN 'INTEGER' THEN 4 WHEN 'BIGINT' THEN 8 WHEN 'REAL' THEN 4"
               " WHEN 'DOUBLE' THEN 8 WHEN 'DATE' THEN 4 WHEN 'TIME' THEN 3 WHEN 'TIMESTAMP' THEN 10 ELSE c.len END AS "
               "LENGTH,"
               " CASE WHEN c.sqltype IN ('DECIMAL', 'NUMERIC', 'SMALLINT', 'INTEGER', 'BIGINT') THEN c.scale END AS "
               "NUMERIC_SCALE,"
               " CASE c.nulls WHEN 0 THEN 'N' ELSE 'Y' END AS IS_NULLABLE, 'Y' AS IS_UPDATABLE, NULL AS LONG_COMMENT,"
               " CASE WHEN c.hasdft <> 0 THEN 'Y' ELSE 'N' END AS HAS_DEFAULT,"
               " NULLIF(TRIM(substr(c.chd1 || '                    ', 1, 20) || substr(c.chd2 || '                    "
               "', 1, 20)"
               " || c.chd3), '') AS COLUMN_HEADING,"
               " %2 AS STORAGE,"
               " CASE c.sqltype WHEN 'DECIMAL' THEN c.len WHEN 'NUMERIC' THEN c.len WHEN 'SMALLINT' THEN 4"
               " WHEN 'INTEGER' THEN 9 WHEN 'BIGINT' THEN 18 WHEN 'REAL' THEN 24 WHEN 'DOUBLE' THEN 53 END AS "
               "NUMERIC_PRECISION,"
               " NULLIF(c.ccsid, 0) AS CCSID, c.lib AS TABLE_SCHEMA, c.dft AS COLUMN_DEFAULT,"
               " CASE WHEN c.sqltype IN ('CHAR', 'VARCHAR') THEN c.len END AS CHARACTER_MAXIMUM_LENGTH,"
               " CASE WHEN c.sqltype IN ('CHAR', 'VARCHAR') THEN c.len END AS CHARACTER_OCTET_LENGTH,"
               " NULLIF(c.text, '') AS COLUMN_TEXT, c.name AS SYSTEM_COLUMN_NAME, c.file AS SYSTEM_TABLE_NAME,"
               " c.lib AS SYSTEM_TABLE_SCHEMA FROM %1.cat_fld c")
        .arg(QLatin1String(s), QString::fromLatin1(bytesExpr)
                                   .replace(QLatin1String("sqltype"), QLatin1String("c.sqltype"))
                                   .replace(QLatin1String(" len"), QLatin1String(" c.len")));
}

QString keysSelect(const char *s)
{
    return QStringLiteral(
               "SELECT k.file AS DBKFIL, k.lib AS DBKLIB, f.fmt AS DBKFMT, k.name AS DBKFLD, k.pos AS DBKPOS,"
               " CASE k.descend WHEN 0 THEN 'A' ELSE 'D' END AS DBKORD,"
               // No absolute-value or signed key attributes, no based-on format here.
               " ' ' AS DBKATR, 0 AS DBKFMP, '' AS DBKLB2"
               " FROM %1.cat_key k JOIN %1.cat_file f ON f.lib = k.lib AND f.name = k.file")
        .arg(QLatin1String(s));
}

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
    m_guard.install(m_db);
    // Watches which statements write the store, then lets the guard decide.
    sqlite3_set_authorizer(m_db, &Job::authorize, this);
    try {
        execScript(m_db, QStringLiteral("PRAGMA recursive_triggers = OFF; PRAGMA case_sensitive_like = ON;"
                                     " PRAGMA foreign_keys = OFF;"));
        Catalog::createSchema(m_db, QStringLiteral("temp"));
        m_clockOffset =
            scalar(m_db, QStringLiteral("SELECT value FROM main.orv_meta WHERE key = 'clock_offset'")).toLongLong();
        execSql(m_db, QStringLiteral("CREATE TEMP VIEW \"QSYS2/SYSTABLES\" AS %1 UNION ALL %2")
                          .arg(tablesSelect("main"), tablesSelect("temp")));
        execSql(m_db, QStringLiteral("CREATE TEMP VIEW \"QSYS2/SYSCOLUMNS\" AS %1 UNION ALL %2")
                          .arg(columnsSelect("main"), columnsSelect("temp")));
        execSql(m_db, QStringLiteral("CREATE TEMP VIEW \"QSYS/QADBKFLD\" AS %1 UNION ALL %2")
                          .arg(keysSelect("main"), keysSelect("temp")));
        execSql(m_db, QStringLiteral("CREATE TEMP VIEW \"SYSIBM/SYSDUMMY1\" AS SELECT 'Y' AS IBMREQD"));
        createSpoolSchema(m_db);
        execSql(m_db, QStringLiteral("CREATE TEMP VIEW \"QSYS2/OUTPUT_QUEUE_ENTRIES\" AS SELECT SPOOLED_FILE_NAME,"
                                     " USER_NAME, JOB_NAME, FILE_NUMBER, STATUS, CREATE_TIMESTAMP, TOTAL_PAGES,"
                                     " OUTPUT_QUEUE_NAME, OUTPUT_QUEUE_LIBRARY_NAME, USER_DATA, SIZE,"
                                     " PRINTER_FILE_LIBRARY_NAME FROM main.cat_splf"));
        execSql(m_db, QStringLiteral("CREATE TEMP VIEW \"QSYS2/SPOOLED_FILE_DATA\" AS SELECT s.JOB_NAME AS JOB_NAME,"
                                     " s.SPOOLED_FILE_NAME AS SPOOLED_FILE_NAME, s.FILE_NUMBER AS SPOOLED_FILE_NUMBER,"
                                     " l.LINE AS ORDINAL_POSITION, l.TEXT AS SPOOLED_DATA"
                                     " FROM main.cat_splfline l JOIN main.cat_splf s ON s.ID = l.ID"));
        execSql(m_db, QStringLiteral("CREATE TEMP VIEW \"SYSIBMADM/ENV_SYS_INFO\" AS SELECT 'IBM i' AS OS_NAME,"
                                     " '7' AS OS_VERSION, '4' AS OS_RELEASE, %1 AS HOST_NAME, 2 AS TOTAL_CPUS,"
                                     " 2 AS CONFIGURED_CPUS, 24576 AS CONFIGURED_MEMORY, 24576 AS TOTAL_MEMORY")
                          .arg(quoteString(systemName)));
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
