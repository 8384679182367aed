#include "odbc/odbcconnection.h"

#include "odbc/connectionstring.h"
#include "odbc/diagnostics.h"
#include "odbc/odbccursor.h"
#include "odbc/odbcvalues.h"

#include <sqlext.h>

namespace odbc {

namespace {

// Rows per block fetch when the connection names none.
constexpr int defaultBlockRows = 128;

QByteArray toUtf16(const QString &text)
{
    QByteArray bytes(reinterpret_cast<const char *>(text.utf16()), text.size() * 2);
    bytes.append(2, '\0');
    return bytes;
}

SQLWCHAR *wide(QByteArray &bytes)
{
    return reinterpret_cast<SQLWCHAR *>(bytes.data());
}

// Runs a statement: prepared and executed with bound values when it has markers, else
// directly. SQL_NO_DATA (a searched change that met no row) is success.
void execute(Statement &statement, const QString &text, const db::Params &params, ParamBuffers &buffers)
{
    const BoundStatement bound = positionalStatement(text, params);
    QByteArray sql = toUtf16(bound.text);
    SQLHSTMT h = statement.handle();
    SQLRETURN rc;
    if (bound.values.isEmpty()) {
        rc = SQLExecDirectW(h, wide(sql), SQL_NTS);
    } else {
        if (!SQL_SUCCEEDED(SQLPrepareW(h, wide(sql), SQL_NTS)))
            statement.fail(QStringLiteral("The statement could not be prepared."));
        if (!SQL_SUCCEEDED(buffers.bind(h, bound.values)))
            statement.fail(QStringLiteral("The statement's parameters could not be bound."));
        rc = SQLExecute(h);
    }
    if (!SQL_SUCCEEDED(rc) && rc != SQL_NO_DATA)
        statement.fail(QStringLiteral("The statement failed."));
}

} // namespace

Session::~Session()
{
    if (dbc != SQL_NULL_HDBC) {
        SQLDisconnect(dbc);
        SQLFreeHandle(SQL_HANDLE_DBC, dbc);
    }
    if (env != SQL_NULL_HENV)
        SQLFreeHandle(SQL_HANDLE_ENV, env);
}

OdbcConnection::~OdbcConnection()
{
    close();
}

void OdbcConnection::open()
{
    if (m_session)
        return;
    auto s = std::make_shared<Session>();
    if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &s->env)))
        throw db::DatabaseError(QStringLiteral("The ODBC driver manager could not start. Check the unixODBC set-up."));
    SQLSetEnvAttr(s->env, SQL_ATTR_ODBC_VERSION, SQLPOINTER(SQL_OV_ODBC3), 0);
    if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_DBC, s->env, &s->dbc)))
        throw diagnosticError(SQL_HANDLE_ENV, s->env, QStringLiteral("The ODBC driver manager refused a connection."));
    QByteArray text = toUtf16(connectionString(params()));
    const SQLRETURN rc =
        SQLDriverConnectW(s->dbc, nullptr, wide(text), SQL_NTS, nullptr, 0, nullptr, SQL_DRIVER_NOPROMPT);
    text.fill('\0');
    if (!SQL_SUCCEEDED(rc)) {
        const db::DatabaseError e = diagnosticError(
            SQL_HANDLE_DBC, s->dbc, QStringLiteral("Could not connect to the data source. Check its ODBC set-up."),
            passwordOf(params()));
        SQLFreeHandle(SQL_HANDLE_DBC, s->dbc);
        s->dbc = SQL_NULL_HDBC;
        throw e;
    }
    m_session = std::move(s);
}

void OdbcConnection::close()
{
    // Open cursors keep the session until they are gone.
    m_session.reset();
}

std::shared_ptr<Session> OdbcConnection::session()
{
    // A loss reported by a cursor counts as reported: this request gets a new job.
    if (m_session && m_session->lost)
        m_session.reset();
    if (!m_session)
        open();
    return m_session;
}

bool OdbcConnection::isConnectionLoss(const db::DatabaseError &e)
{
    return e.sqlState().startsWith(u"08");
}

// Runs one request on the session. A lost job is reported and its session dropped: the
// next request connects again, once, and a failure of that is reported in turn.
template <typename Body> auto OdbcConnection::request(Body body)
{
    auto s = session();
    try {
        std::lock_guard lock(s->mutex);
        return body(s);
    } catch (const db::DatabaseError &e) {
        if (isConnectionLoss(e)) {
            s->lost = true;
            if (m_session == s)
                m_session.reset();
        }
        throw;
    }
}

qint64 OdbcConnection::executeDirect(const QString &statement, const db::Params &params)
{
    return request([&](const std::shared_ptr<Session> &s) {
        Statement stmt(s);
        ParamBuffers buffers;
        execute(stmt, statement, params, buffers);
        SQLLEN count = 0;
        if (!SQL_SUCCEEDED(SQLRowCount(stmt.handle(), &count)) || count < 0)
            count = 0;
        return qint64(count);
    });
}

void OdbcConnection::prepare(const QString &statement)
{
    request([&](const std::shared_ptr<Session> &s) {
        Statement stmt(s);
        // Markers stay unbound: only the text is checked.
        QByteArray sql = toUtf16(positionalStatement(statement, {}, false).text);
        if (!SQL_SUCCEEDED(SQLPrepareW(stmt.handle(), wide(sql), SQL_NTS)))
            stmt.fail(QStringLiteral("The statement could not be prepared."));
    });
}

std::unique_ptr<db::Cursor> OdbcConnection::openCursor(const QString &statement, const db::Params &params)
{
    return request([&](const std::shared_ptr<Session> &s) -> std::unique_ptr<db::Cursor> {
        auto stmt = std::make_unique<Statement>(s);
        ParamBuffers buffers;
        execute(*stmt, statement, params, buffers);
        bool ok = false;
        const int rows = param(QStringLiteral("RowsetSize")).toInt(&ok);
        return std::make_unique<OdbcCursor>(std::move(stmt), ok && rows > 0 ? rows : defaultBlockRows,
                                            boolParam(QStringLiteral("Trim Char"), true));
    });
}

} // namespace odbc
