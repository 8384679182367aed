#pragma once

#include "db/connection.h"

#include <atomic>
#include <memory>
#include <mutex>
#include <sql.h>

namespace odbc {

// The environment and connection handles of one host job. Cursors share it, so an open
// cursor keeps the job until it is gone, and every call on it takes `mutex`.
struct Session {
    ~Session();
    SQLHENV env = SQL_NULL_HENV;
    SQLHDBC dbc = SQL_NULL_HDBC;
    std::recursive_mutex mutex;
    // The job is gone (a connection-class error seen by any statement or cursor of it).
    std::atomic<bool> lost = false;
};

// The db interface over unixODBC, for real hosts through the IBM i Access ODBC Driver:
// one SQLDriverConnect per job, the connection string built from the params (see
// connectionstring.h). Parameters are always bound, never written into the text.
class OdbcConnection : public db::Connection {
public:
    OdbcConnection() = default;
    ~OdbcConnection() override;

    void open() override;
    void close() override;
    bool isOpen() const override { return m_session != nullptr && !m_session->lost; }

    qint64 executeDirect(const QString &statement, const db::Params &params = {}) override;
    void prepare(const QString &statement) override;
    std::unique_ptr<db::Cursor> openCursor(const QString &statement, const db::Params &params = {}) override;

    // Whether an error says the job is gone (a connection-class SQLSTATE: 08S01 link
    // failure, 08003 no connection ...). The connection then drops its session, so that its
    // next request opens a new job; cursors opened before stay dead.
    static bool isConnectionLoss(const db::DatabaseError &e);

private:
    std::shared_ptr<Session> session();
    template <typename Body> auto request(Body body);

    std::shared_ptr<Session> m_session;
};

} // namespace odbc
