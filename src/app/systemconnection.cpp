#include "app/systemconnection.h"

#include "emulator/emuconnection.h"
#include "odbc/odbcconnection.h"

SystemConnection::SystemConnection(const QString &dataDir, std::function<bool(const QString &)> isEmbedded,
                                   std::function<QString()> naming)
    : m_dataDir(dataDir), m_isEmbedded(std::move(isEmbedded)), m_namingNow(std::move(naming))
{
}

SystemConnection::~SystemConnection() = default;

void SystemConnection::open()
{
    if (m_job && m_job->isOpen())
        return;
    const QString system = param(QStringLiteral("Database"));
    const bool odbc = !m_isEmbedded(system);
    std::unique_ptr<db::Connection> job;
    if (odbc)
        job = std::make_unique<odbc::OdbcConnection>();
    else
        job = std::make_unique<emu::EmuConnection>(m_dataDir);
    for (auto it = params().cbegin(); it != params().cend(); ++it)
        job->setParam(it.key(), it.value());
    const QString naming = m_namingNow();
    job->setParam(QStringLiteral("Naming"), naming);
    if (odbc)
        job->setParam(QStringLiteral("DSN"), system);
    job->open();
    m_job = std::move(job);
    m_odbc = odbc;
    m_naming = naming;
}

void SystemConnection::close()
{
    // Cursors still open keep their job until they are gone.
    m_job.reset();
    m_odbc = false;
}

bool SystemConnection::isOpen() const
{
    return m_job && m_job->isOpen();
}

bool SystemConnection::overOdbc() const
{
    return isOpen() && m_odbc;
}

db::Connection &SystemConnection::job()
{
    // The naming of an ODBC job is fixed when it connects: a changed setting takes a new job.
    // The embedded host reads both forms of name in either naming.
    if (m_job && m_odbc && m_naming != m_namingNow())
        close();
    if (!m_job || !m_job->isOpen())
        open();
    return *m_job;
}

qint64 SystemConnection::executeDirect(const QString &statement, const db::Params &params)
{
    return job().executeDirect(statement, params);
}

void SystemConnection::prepare(const QString &statement)
{
    job().prepare(statement);
}

std::unique_ptr<db::Cursor> SystemConnection::openCursor(const QString &statement, const db::Params &params)
{
    return job().openCursor(statement, params);
}
