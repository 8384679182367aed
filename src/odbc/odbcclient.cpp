/*
 * Implements the host client over ODBC. A system is a data source whose driver is an IBM i driver,
 * or an extra name the caller supplies. Each system gets up to two cached jobs, keyed by kind and
 * upper-cased name: one with SQL naming for queries and one with system naming for commands. Each
 * request resolves the system through checkedSystem(), locks the job's own mutex, and turns
 * db::DatabaseError into client::HostError. A failed command makes the command job read its job
 * log after a stored mark, so that only that command's escape and diagnostic messages are
 * reported.
 */
#include "odbc/odbcclient.h"

#include "odbc/datasources.h"

#include "odbc/connectionstring.h"
#include "odbc/diagnostics.h"
#include "odbc/odbcconnection.h"
#include "sqltext/ibmnames.h"

#include <sqlext.h>

namespace odbc {

using client::HostError;
using client::HostMessage;

namespace {

// Driver names (and library files) of IBM i drivers, matched at their start without regard to case.
const char *const ibmiDrivers[] = {
    "IBM i Access ODBC Driver", "iSeries Access ODBC Driver", "Client Access ODBC Driver",
    "Orvesta Embedded IBM i",   "libcwbodbc",                 "liborvestaodbc",
};

// One letter of the host's catalogue turned into the client's: a source file is a physical
// file to the client, and a DDM file goes with the aliases.
QChar attributeLetter(const QString &tableType, bool ddm)
{
    if (ddm)
        return u'A';
    // An empty table type counts as physical; otherwise the first letter is kept, for example "V"
    // gives V.
    return tableType.isEmpty() ? u'P' : tableType.at(0);
}

QList<db::Row> allRows(db::Connection &connection, const QString &statement, const db::Params &params = {})
{
    auto cursor = connection.openCursor(statement, params);
    QList<db::Row> rows;
    // Fetched in batches of 256, stopping after 100000 fetch calls even if the cursor has not
    // ended.
    for (int guard = 0; !cursor->atEnd() && guard < 100000; ++guard)
        rows += cursor->fetch(256);
    return rows;
}

// The lines of a host error as messages: "CPF2105 - text" gives its id and text.
QList<HostMessage> messagesOf(const db::DatabaseError &e)
{
    QList<HostMessage> messages;
    for (const QString &line : e.message().split(u'\n', Qt::SkipEmptyParts)) {
        const QString id = messageIdOf(line);
        QString text = withoutPrefixes(line).trimmed();
        if (!id.isEmpty() && text.startsWith(id))
            text = text.mid(id.size()).remove(0, text.mid(id.size()).indexOf(u'-') + 1).trimmed();
        messages << HostMessage{id, text};
    }
    if (messages.isEmpty())
        messages << HostMessage{e.messageId(), e.message()};
    return messages;
}

bool isCpfId(const QString &id)
{
    // Any non-empty id that does not start with SQL counts, client CWB ids included.
    return !id.isEmpty() && !id.startsWith(u"SQL");
}

HostError unavailable(const QString &system, const db::DatabaseError &e)
{
    QList<HostMessage> messages = messagesOf(e);
    // A leading message with an empty id names the system ahead of the host's own lines.
    messages.prepend({QString(), QStringLiteral("System %1 could not be reached.").arg(system)});
    return HostError(client::ErrHostUnavailable, messages);
}

HostError libraryNotFound(const QString &library)
{
    return HostError(client::ErrLibraryNotFound,
                     {{QStringLiteral("CPF2110"), QStringLiteral("Library %1 not found.").arg(library)}});
}

// The DDM files of a library, which the SQL catalogue does not tell from physical files. The
// object service answers on current releases; else the object descriptions, through an outfile
// in QTEMP, which also say whether the library exists. `library` is a valid system name.
QStringList ddmFiles(db::Connection &connection, const QString &library)
{
    QStringList names;
    // Any db::DatabaseError from the object service falls through to the outfile route below.
    try {
        for (const db::Row &r : allRows(connection,
                                        QStringLiteral("SELECT OBJNAME FROM TABLE(QSYS2.OBJECT_STATISTICS(?, '*FILE')) X"
                                                       " WHERE OBJATTRIBUTE = 'DDMF'"),
                                        db::Params{library}))
            names << r.value(0).toString().trimmed();
        return names;
    } catch (const db::DatabaseError &) {
    }
    try {
        // The library goes into the command text unquoted; listFiles() has already checked it is a
        // system name.
        connection.executeDirect(
            QStringLiteral("CALL QSYS2.QCMDEXC(?)"),
            db::Params{QStringLiteral("DSPOBJD OBJ(%1/*ALL) OBJTYPE(*FILE) OUTPUT(*OUTFILE) OUTFILE(QTEMP/ORVOBJD)")
                           .arg(library)});
    } catch (const db::DatabaseError &e) {
        for (const HostMessage &m : messagesOf(e)) {
            // CPF2110 or CPF9810 mean the library was not found, and CPF2123 gives an empty list;
            // any other error rethrows the original.
            if (m.id == u"CPF2110" || m.id == u"CPF9810")
                throw libraryNotFound(library);
            if (m.id == u"CPF2123") // no file in it
                return names;
        }
        throw;
    }
    for (const db::Row &r :
         allRows(connection, QStringLiteral("SELECT ODOBNM FROM QTEMP.ORVOBJD WHERE ODOBAT = 'DDMF'")))
        names << r.value(0).toString().trimmed();
    return names;
}

} // namespace

// One host job: its connection, and for the command job where its job log stood.
struct OdbcClient::Job {
    // Used only while the job's mutex is held.
    OdbcConnection connection;
    std::mutex mutex;
    bool hasJobLog = false;
    // The highest job-log ordinal already seen; later reads start after it.
    qint64 jobLogMark = 0;
};

OdbcClient::OdbcClient(const QStringList &extraDataSources)
    : OdbcClient(std::function<QStringList()>([extraDataSources] { return extraDataSources; }))
{
}

OdbcClient::OdbcClient(std::function<QStringList()> extraDataSources) : m_extra(std::move(extraDataSources)) {}

QStringList OdbcClient::extraNames() const
{
    QStringList names;
    // Called on every lookup; blank names are dropped and the rest trimmed.
    if (m_extra)
        for (const QString &name : m_extra())
            if (!name.trimmed().isEmpty())
                names << name.trimmed();
    return names;
}

void OdbcClient::setSignOn(const QString &system, const QString &user, const QString &password)
{
    std::lock_guard lock(m_mutex);
    // Keyed by trimmed, upper-cased system name, so a later call replaces an earlier one. job()
    // reads it only when it creates a job, so jobs already cached keep their old sign-on.
    m_signOn.insert(system.trimmed().toUpper(), {user, password});
}

OdbcClient::~OdbcClient() = default;

bool OdbcClient::isIbmiDriver(const QString &driver)
{
    // The part after the last "/" is compared, so a driver given as a library path matches the
    // library-file entries.
    const QString name = driver.trimmed().section(u'/', -1);
    for (const char *d : ibmiDrivers)
        if (name.startsWith(QLatin1String(d), Qt::CaseInsensitive))
            return true;
    return false;
}

QStringList OdbcClient::systemNames() const
{
    QStringList names;
    // Data sources come first, in the driver manager's order, then extra names not already present
    // in any letter case.
    for (const DataSource &ds : dataSources())
        if (isIbmiDriver(ds.driver))
            names << ds.name;
    for (const QString &extra : extraNames())
        if (!names.contains(extra, Qt::CaseInsensitive))
            names << extra;
    return names;
}

QString OdbcClient::defaultSystem() const
{
    const QStringList names = systemNames();
    if (names.isEmpty())
        throw HostError(client::ErrNoDefaultSystem,
                        {{QString(), QStringLiteral("No default system is configured. Add an ODBC data source "
                                                    "for the IBM i Access ODBC Driver.")}});
    // The first name in systemNames() is the default.
    return names.first();
}

QString OdbcClient::checkedSystem(const QString &system) const
{
    const QString wanted = system.trimmed();
    for (const QString &name : systemNames())
        if (name.compare(wanted, Qt::CaseInsensitive) == 0)
            return name;
    throw HostError(client::ErrSystemNotFound, {{QString(), QStringLiteral("System %1 is not configured.").arg(system)}});
}

std::shared_ptr<OdbcClient::Job> OdbcClient::job(const QString &system, bool command) const
{
    const QString name = checkedSystem(system);
    // For example, "mysys" for a command gives the key "C:MYSYS".
    const QString key = (command ? QStringLiteral("C:") : QStringLiteral("S:")) + name.toUpper();
    // m_mutex is held through the open, so concurrent first requests for one key end up with a
    // single job.
    std::lock_guard lock(m_mutex);
    if (auto it = m_jobs.find(key); it != m_jobs.end())
        return it.value();
    auto j = std::make_shared<Job>();
    j->connection.setParam(QStringLiteral("DSN"), name);
    if (const auto signOn = m_signOn.find(name.toUpper()); signOn != m_signOn.end()) {
        j->connection.setParam(QStringLiteral("UID"), signOn->user);
        j->connection.setParam(QStringLiteral("PWD"), signOn->password);
    }
    // Commands take system names, as on the host's command line.
    if (command)
        j->connection.setParam(QStringLiteral("Naming"), QStringLiteral("1"));
    try {
        // A job that fails to open is never cached, so the next request tries again.
        j->connection.open();
    } catch (const db::DatabaseError &e) {
        throw unavailable(name, e);
    }
    if (command) {
        // Where the job log stands, so a failure reads only its own messages. A host without
        // the job log service answers with the error text alone.
        try {
            const QList<db::Row> rows = allRows(
                j->connection, QStringLiteral("SELECT COALESCE(MAX(ORDINAL_POSITION), 0) FROM TABLE(QSYS2.JOBLOG_INFO('*')) X"));
            // The highest ordinal at the job's start, or 0 when the log is empty.
            j->jobLogMark = rows.value(0).value(0).toLongLong();
            j->hasJobLog = true;
        } catch (const db::DatabaseError &) {
            j->hasJobLog = false;
        }
    }
    m_jobs.insert(key, j);
    return j;
}

QString OdbcClient::userId(const QString &system) const
{
    const auto j = job(system, false);
    std::lock_guard lock(j->mutex);
    try {
        const QList<db::Row> rows = allRows(j->connection, QStringLiteral("SELECT CURRENT USER FROM SYSIBM.SYSDUMMY1"));
        // Cut to 10 characters.
        return rows.value(0).value(0).toString().trimmed().left(10);
    } catch (const db::DatabaseError &e) {
        throw unavailable(system, e);
    }
}

std::pair<int, int> OdbcClient::hostVersion(const QString &system) const
{
    const auto j = job(system, false);
    std::lock_guard lock(j->mutex);
    try {
        const QList<db::Row> rows =
            allRows(j->connection, QStringLiteral("SELECT OS_VERSION, OS_RELEASE FROM SYSIBMADM.ENV_SYS_INFO"));
        bool okVersion = false;
        bool okRelease = false;
        // For example, OS_VERSION "7" and OS_RELEASE "4" give {7, 4}.
        const int version = rows.value(0).value(0).toString().trimmed().toInt(&okVersion);
        const int release = rows.value(0).value(1).toString().trimmed().toInt(&okRelease);
        if (!okVersion || !okRelease)
            throw HostError(client::ErrHostUnavailable,
                            {{QString(), QStringLiteral("System %1 did not report its release.").arg(system)}});
        return {version, release};
    } catch (const db::DatabaseError &e) {
        throw unavailable(system, e);
    }
}

void OdbcClient::runCommand(const QString &system, const QString &command)
{
    const auto j = job(system, true);
    std::lock_guard lock(j->mutex);
    try {
        j->connection.executeDirect(QStringLiteral("CALL QSYS2.QCMDEXC(?)"), db::Params{command});
        return;
    } catch (const db::DatabaseError &e) {
        // Only a lost connection drops the cached job; any other failure keeps it.
        if (OdbcConnection::isConnectionLoss(e)) {
            // The job is gone, and its job log with it: the next command starts a new job.
            const QString key = QStringLiteral("C:") + checkedSystem(system).toUpper();
            std::lock_guard jobs(m_mutex);
            // Removed only if it is still this job, so a newer job another caller created is left
            // alone.
            if (m_jobs.value(key) == j)
                m_jobs.remove(key);
            throw unavailable(system, e);
        }
        QList<HostMessage> messages;
        // The job log is read for SQL0443 or for ids that do not look like host CPF ids, and only
        // when the log service answered at job start.
        if ((e.messageId() == u"SQL0443" || !isCpfId(e.messageId())) && j->hasJobLog) {
            try {
                const QList<db::Row> rows = allRows(
                    j->connection,
                    QStringLiteral("SELECT ORDINAL_POSITION, MESSAGE_ID, MESSAGE_TEXT FROM TABLE(QSYS2.JOBLOG_INFO('*')) X"
                                   " WHERE ORDINAL_POSITION > ? AND MESSAGE_TYPE IN ('ESCAPE', 'DIAGNOSTIC')"
                                   " ORDER BY ORDINAL_POSITION"),
                    db::Params{j->jobLogMark});
                for (const db::Row &r : rows) {
                    // The mark advances past every row read, so the next failure skips these
                    // messages.
                    j->jobLogMark = std::max(j->jobLogMark, r.value(0).toLongLong());
                    const QString id = r.value(1).toString().trimmed();
                    // Ids that are empty or start with SQL are left out.
                    if (isCpfId(id))
                        messages << HostMessage{id, r.value(2).toString().trimmed()};
                }
            } catch (const db::DatabaseError &) {
                // A partial read is discarded, and the messages of the error itself are used
                // instead.
                messages.clear();
            }
        }
        if (messages.isEmpty()) {
            messages = messagesOf(e);
            // The escape message ends the command's messages, after its diagnostics.
            for (qsizetype i = 0; i + 1 < messages.size(); ++i) {
                if (!e.messageId().isEmpty() && messages[i].id == e.messageId()) {
                    messages.move(i, messages.size() - 1);
                    break;
                }
            }
        }
        throw HostError(client::ErrCommandFailed, messages);
    }
}

QList<client::CatalogRow> OdbcClient::listFiles(const QString &system, const QString &library) const
{
    const auto j = job(system, false);
    std::lock_guard lock(j->mutex);
    const QString lib = library.trimmed().toUpper();
    // A name the host could not hold names no library; it also goes into a command below.
    if (!sqltext::isSystemName(lib))
        throw libraryNotFound(lib);
    QList<client::CatalogRow> rows;
    try {
        // The HostError for a missing library passes through, since only db::DatabaseError is
        // caught below.
        const QStringList ddm = ddmFiles(j->connection, lib);
        const QList<db::Row> files =
            allRows(j->connection,
                    QStringLiteral("SELECT SYSTEM_TABLE_NAME, TABLE_TYPE, COALESCE(TABLE_TEXT, ''), FILE_TYPE"
                                   " FROM QSYS2.SYSTABLES WHERE SYSTEM_TABLE_SCHEMA = ? ORDER BY SYSTEM_TABLE_NAME"),
                    db::Params{lib});
        for (const db::Row &f : files) {
            client::CatalogRow r;
            r.name = f.value(0).toString().trimmed();
            r.attribute = attributeLetter(f.value(1).toString().trimmed(), ddm.contains(r.name));
            r.text = f.value(2).toString().trimmed();
            // Every file type other than "S" becomes D.
            r.fileType = f.value(3).toString().trimmed() == u"S" ? u'S' : u'D';
            rows << r;
        }
    } catch (const db::DatabaseError &e) {
        throw unavailable(system, e);
    }
    return rows;
}

QString OdbcClient::driverVersion() const
{
    const QString system = defaultSystem();
    Session s;
    QMap<QString, QString> params{{QStringLiteral("DSN"), system}};
    {
        std::lock_guard lock(m_mutex);
        // The sign-on is read under m_mutex; this connection is separate from the cached jobs.
        if (const auto signOn = m_signOn.find(system.toUpper()); signOn != m_signOn.end()) {
            params.insert(QStringLiteral("UID"), signOn->user);
            params.insert(QStringLiteral("PWD"), signOn->password);
        }
    }
    QByteArray text = connectionString(params).toUtf8();
    if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &s.env)))
        throw HostError(client::ErrHostUnavailable,
                        {{QString(), QStringLiteral("The ODBC driver manager could not start. Check the unixODBC set-up.")}});
    SQLSetEnvAttr(s.env, SQL_ATTR_ODBC_VERSION, SQLPOINTER(SQL_OV_ODBC3), 0);
    if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_DBC, s.env, &s.dbc)))
        throw unavailable(system, diagnosticError(SQL_HANDLE_ENV, s.env, QStringLiteral("No connection handle.")));
    if (!SQL_SUCCEEDED(SQLDriverConnect(s.dbc, nullptr, reinterpret_cast<SQLCHAR *>(text.data()), SQL_NTS, nullptr, 0,
                                        nullptr, SQL_DRIVER_NOPROMPT))) {
        const db::DatabaseError e = diagnosticError(SQL_HANDLE_DBC, s.dbc, QStringLiteral("Could not connect."));
        // The connection handle is freed and reset before throwing.
        SQLFreeHandle(SQL_HANDLE_DBC, s.dbc);
        s.dbc = SQL_NULL_HDBC;
        throw unavailable(system, e);
    }
    SQLCHAR version[64] = {};
    SQLSMALLINT length = 0;
    if (!SQL_SUCCEEDED(SQLGetInfo(s.dbc, SQL_DRIVER_VER, version, sizeof version, &length)))
        throw unavailable(system, diagnosticError(SQL_HANDLE_DBC, s.dbc, QStringLiteral("No driver version.")));
    // Read as Latin-1 up to its terminator, then trimmed.
    return QString::fromLatin1(reinterpret_cast<const char *>(version)).trimmed();
}

client::ClientVersion OdbcClient::clientVersion() const
{
    // "vv.rr.mmmm": version, release, modification.
    const QStringList parts = driverVersion().split(u'.');
    // "07.01.0027" gives {7, 1, 27}; missing or non-numeric parts give 0.
    return {parts.value(0).toInt(), parts.value(1).toInt(), parts.value(2).toInt()};
}

QString OdbcClient::fixLevel() const
{
    // The full driver version string; each call opens a new connection through driverVersion().
    return driverVersion();
}

} // namespace odbc
