/*
 * Serves the client interface from emulated hosts stored under a data directory. commandJob maps
 * each configured system name to one Job, created on first use, cached in m_jobs under m_mutex and
 * replaced once it has ended. The queries that name a system pass it through checkedSystem first.
 * Database, SQLite and CL failures become HostError, carrying message ids and texts where the
 * failure has them.
 */
#include "emulator/emuclient.h"

#include "db/databaseerror.h"
#include "emulator/clinterpreter.h"
#include "emulator/clparser.h"
#include "emulator/hosterror.h"
#include "emulator/hoststore.h"
#include "emulator/job.h"

namespace emu {

using client::HostError;
using client::HostMessage;

EmuClient::EmuClient(const QString &dataDir) : m_dataDir(dataDir) {}

EmuClient::~EmuClient() = default;

QStringList EmuClient::systemNames() const
{
    // An unreadable store yields no systems, so defaultSystem then reports that none is
    // configured.
    try {
        return HostStore::systems(m_dataDir);
    } catch (const db::DatabaseError &) {
        return {};
    }
}

QString EmuClient::defaultSystem() const
{
    const QStringList names = systemNames();
    if (names.isEmpty())
        throw HostError(client::ErrNoDefaultSystem, {{QString(), QStringLiteral("No default system is configured.")}});
    // The demo system is preferred; otherwise the first name returned is the default.
    return names.contains(HostStore::DemoSystem) ? HostStore::DemoSystem : names.first();
}

QString EmuClient::checkedSystem(const QString &system) const
{
    // Trimmed and upper-cased, so " demo " checks as DEMO. The message quotes the text as given.
    const QString name = system.trimmed().toUpper();
    if (!systemNames().contains(name))
        throw HostError(client::ErrSystemNotFound,
                        {{QString(), QStringLiteral("System %1 is not configured.").arg(system)}});
    return name;
}

QString EmuClient::userId(const QString &system) const
{
    checkedSystem(system);
    // The system is only validated; the user is the store's default cut to 10 characters.
    return HostStore::DefaultUser.left(10);
}

std::pair<int, int> EmuClient::hostVersion(const QString &system) const
{
    checkedSystem(system);
    return {7, 4};
}

std::shared_ptr<Job> EmuClient::commandJob(const QString &system) const
{
    const QString name = checkedSystem(system);
    std::lock_guard lock(m_mutex);
    auto it = m_jobs.find(name);
    // A live job is reused across requests.
    if (it != m_jobs.end() && !it.value()->ended())
        return it.value();
    if (it != m_jobs.end()) {
        // The job was ended: report it once; the next request starts a new one.
        const std::shared_ptr<Job> gone = it.value();
        m_jobs.erase(it);
        try {
            // The entry is already erased. A DatabaseError from checkNotEnded is reported for this
            // request, and the next request creates a new job.
            gone->checkNotEnded();
        } catch (const db::DatabaseError &e) {
            throw HostError(client::ErrHostUnavailable, {{e.messageId(), e.message()}});
        }
    }
    const QString path = HostStore::storePath(m_dataDir, name);
    try {
        // Validation or opening failures are reported as host unavailable, without a message id.
        HostStore::validate(path, name);
        auto job = std::make_shared<Job>(path, name, HostStore::DefaultUser);
        job->setSystemNaming(true);
        m_jobs.insert(name, job);
        return job;
    } catch (const db::DatabaseError &e) {
        throw HostError(client::ErrHostUnavailable, {{QString(), e.message()}});
    }
}

void EmuClient::runCommand(const QString &system, const QString &command)
{
    const std::shared_ptr<Job> job = commandJob(system);
    try {
        runCl(*job, command, true);
    } catch (const ClFailure &f) {
        QList<HostMessage> messages;
        // Diagnostics come first and the escape message last.
        for (const ClError &d : f.diagnostics)
            messages << HostMessage{d.id, d.text};
        messages << HostMessage{f.escape.id, f.escape.text};
        throw HostError(client::ErrCommandFailed, messages);
    } catch (const db::DatabaseError &e) {
        throw HostError(client::ErrCommandFailed, {{e.messageId(), e.message()}});
    } catch (const SqliteError &e) {
        const db::DatabaseError error = fromSqlite(e);
        throw HostError(client::ErrCommandFailed, {{error.messageId(), error.message()}});
    }
}

QList<client::CatalogRow> EmuClient::listFiles(const QString &system, const QString &library) const
{
    const std::shared_ptr<Job> job = commandJob(system);
    // The job's own mutex is held across all catalogue reads.
    std::lock_guard lock(job->mutex());
    const QString lib = library.trimmed().toUpper();
    QList<client::CatalogRow> rows;
    try {
        if (!job->catalog().libraryExists(lib))
            throw HostError(client::ErrLibraryNotFound,
                            {{QStringLiteral("CPF2110"), QStringLiteral("Library %1 not found.").arg(lib)}});
        for (const FileInfo &f : job->catalog().files(lib)) {
            client::CatalogRow r;
            r.name = f.name;
            // The client's letters: a source file is a physical file, a DDM file goes with the aliases.
            // An SQL index is a logical file.
            r.attribute = f.kind == FileKind::Source  ? FileKind::Physical
                          : f.kind == FileKind::Ddm   ? FileKind::Alias
                          : f.kind == FileKind::Index ? FileKind::Logical
                                                      : f.kind;
            r.text = f.text;
            // S marks a source file; every other kind is D.
            r.fileType = f.kind == FileKind::Source ? u'S' : u'D';
            rows << r;
        }
    } catch (const SqliteError &e) {
        const db::DatabaseError error = fromSqlite(e);
        throw HostError(client::ErrHostUnavailable, {{error.messageId(), error.message()}});
    }
    return rows;
}

client::ClientVersion EmuClient::clientVersion() const
{
    return {1, 0, 0};
}

QString EmuClient::fixLevel() const
{
    return QStringLiteral("EMB0001");
}

} // namespace emu
