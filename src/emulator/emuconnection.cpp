#include "emulator/emuconnection.h"

#include "emulator/hoststore.h"
#include "emulator/job.h"
#include "emulator/sqlengine.h"

namespace emu {

EmuConnection::EmuConnection(const QString &dataDir) : m_dataDir(dataDir) {}

EmuConnection::~EmuConnection()
{
    close();
}

void EmuConnection::open()
{
    if (m_job)
        return;
    auto job = HostStore::openJob(m_dataDir, param(QStringLiteral("Database")));
    const QString naming = param(QStringLiteral("Naming")).toLower();
    job->setSystemNaming(naming == u"system" || naming == u"sys");
    m_engine = std::make_unique<SqlEngine>(job);
    m_job = std::move(job);
}

void EmuConnection::close()
{
    // Open cursors keep the job alive until they are gone; QTEMP ends with the last of them.
    m_engine.reset();
    m_job.reset();
}

SqlEngine &EmuConnection::engine()
{
    if (!m_job)
        open();
    return *m_engine;
}

template <typename Request> auto EmuConnection::request(Request run)
{
    engine();
    if (m_job->ended()) {
        // The job is gone: report it once (unless a cursor of it did already) and start a
        // new job with the next request.
        const bool reported = m_job->lossReported();
        try {
            if (!reported)
                m_job->checkNotEnded();
        } catch (const db::DatabaseError &) {
            close();
            throw;
        }
        close();
    }
    SqlEngine &sql = engine();
    m_job->beginRequest();
    try {
        return run(sql);
    } catch (const db::DatabaseError &e) {
        // The engine knows that a lock outlasted the wait, the job which file it was after.
        if (e.messageId() == u"SQL0913")
            throw m_job->inUseError();
        throw;
    }
}

qint64 EmuConnection::executeDirect(const QString &statement, const db::Params &params)
{
    return request([&](SqlEngine &sql) { return sql.execute(statement, params); });
}

void EmuConnection::prepare(const QString &statement)
{
    request([&](SqlEngine &sql) { sql.prepare(statement); });
}

QList<db::ColumnInfo> EmuConnection::describe(const QString &statement)
{
    return request([&](SqlEngine &sql) { return sql.describe(statement); });
}

std::unique_ptr<db::Cursor> EmuConnection::openCursor(const QString &statement, const db::Params &params)
{
    const bool trimChar = boolParam(QStringLiteral("Trim Char"), true);
    return request([&](SqlEngine &sql) { return sql.query(statement, params, trimChar); });
}

} // namespace emu
