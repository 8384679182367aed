/*
 * Reads query results from an ODBC statement in blocks of rows. Statement owns one statement
 * handle on a shared Session, which it keeps alive, and its fail turns the driver's diagnostics
 * into a thrown error, flagging the session lost on a connection-class SQLSTATE. OdbcCursor's
 * constructor, under the session mutex, describes the columns, binds a column-wise array of
 * blockRows elements per column, and fetches the first block. fetch converts rows of the bound
 * buffers to QVariants, fetching the next block as each is used up and reading one block ahead so
 * that atEnd is exact. close frees the cursor and its statement, releasing the cursor's share of
 * the session.
 */
#include "odbc/odbccursor.h"

#include "odbc/diagnostics.h"

#include <QDate>
#include <QTime>
#include <sqlext.h>

namespace odbc {

namespace {

// Longest text a column buffer takes when the driver reports no useful size (LONG VARCHAR).
constexpr SQLULEN maxTextChars = 32768;
// Shortest text buffer: some drivers report a size below what their values hold.
constexpr SQLULEN minTextChars = 256;

} // namespace

Statement::Statement(std::shared_ptr<Session> session) : m_session(std::move(session))
{
    if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_STMT, m_session->dbc, &m_handle)))
        throw diagnosticError(SQL_HANDLE_DBC, m_session->dbc,
                              QStringLiteral("The ODBC driver refused a new statement."));
}

Statement::~Statement()
{
    // The lock is needed because a cursor's statement can be freed outside any request while other
    // calls use the same connection; the mutex is recursive, so freeing inside a request that
    // already holds it does not deadlock.
    std::lock_guard lock(m_session->mutex);
    SQLFreeHandle(SQL_HANDLE_STMT, m_handle);
}

// Always throws.
void Statement::fail(const QString &what) const
{
    const db::DatabaseError e = diagnosticError(SQL_HANDLE_STMT, m_handle, what);
    // The job is gone: its connection opens a new one with the next request.
    if (OdbcConnection::isConnectionLoss(e))
        m_session->lost = true;
    throw e;
}

// A block size of 0 or below becomes 1. The three steps must run in this order: describe fills
// m_columns and m_bound, bindColumns sizes its buffers from them, and fetchBlock needs the
// bindings in place.
OdbcCursor::OdbcCursor(std::unique_ptr<Statement> statement, int blockRows, bool trimChar)
    : m_statement(std::move(statement)), m_blockRows(SQLULEN(std::max(1, blockRows))), m_trimChar(trimChar)
{
    std::lock_guard lock(m_statement->session().mutex);
    describe();
    bindColumns();
    fetchBlock();
}

OdbcCursor::~OdbcCursor()
{
    close();
}

void OdbcCursor::describe()
{
    SQLHSTMT h = m_statement->handle();
    SQLSMALLINT count = 0;
    if (!SQL_SUCCEEDED(SQLNumResultCols(h, &count)))
        m_statement->fail(QStringLiteral("The ODBC driver did not describe the result."));
    for (SQLUSMALLINT i = 1; i <= count; ++i) {
        SQLWCHAR name[256] = {};
        SQLSMALLINT nameLength = 0;
        SQLSMALLINT type = 0;
        SQLULEN size = 0;
        SQLSMALLINT digits = 0;
        SQLSMALLINT nullable = SQL_NULLABLE_UNKNOWN;
        if (!SQL_SUCCEEDED(SQLDescribeColW(h, i, name, 256, &nameLength, &type, &size, &digits, &nullable)))
            m_statement->fail(QStringLiteral("The ODBC driver did not describe column %1.").arg(i));
        const SqlTypeInfo &t = sqlTypeInfo(type);
        db::ColumnInfo c;
        // A name longer than the buffer makes nameLength exceed what was written, so at most 255
        // characters are read, leaving room for the terminator.
        c.name = QString::fromUtf16(reinterpret_cast<const char16_t *>(name), std::min<SQLSMALLINT>(nameLength, 255));
        c.typeName = QString::fromLatin1(t.typeName);
        // Sizes above the int range are capped, so a huge reported length does not wrap negative.
        c.length = int(std::min<SQLULEN>(size, 0x7fffffff));
        // Only decimals carry a scale; for a timestamp ODBC gives its fraction digits.
        c.scale = t.binding == Binding::Decimal ? digits : 0;
        c.nullable = nullable != SQL_NO_NULLS;
        c.nativeSize = nativeSize(c);
        m_columns.append(c);
        // A placeholder: bindColumns sets the C type, element size and buffers.
        m_bound.push_back({t.binding, SQL_C_WCHAR, 0, {}, {}});
    }
}

void OdbcCursor::bindColumns()
{
    SQLHSTMT h = m_statement->handle();
    SQLSetStmtAttr(h, SQL_ATTR_ROW_BIND_TYPE, SQLPOINTER(SQL_BIND_BY_COLUMN), 0);
    // If the driver refuses a block size, rows are fetched one at a time. This must be settled
    // before m_rowStatus and the buffers are sized from m_blockRows.
    if (!SQL_SUCCEEDED(SQLSetStmtAttr(h, SQL_ATTR_ROW_ARRAY_SIZE, SQLPOINTER(m_blockRows), 0)))
        m_blockRows = 1;
    SQLSetStmtAttr(h, SQL_ATTR_ROWS_FETCHED_PTR, &m_fetched, 0);
    // The driver keeps the addresses of m_fetched and m_rowStatus, so the vector must not be
    // resized while the statement lives.
    m_rowStatus.assign(m_blockRows, SQL_ROW_SUCCESS);
    SQLSetStmtAttr(h, SQL_ATTR_ROW_STATUS_PTR, m_rowStatus.data(), 0);
    for (size_t i = 0; i < m_bound.size(); ++i) {
        Column &c = m_bound[i];
        const db::ColumnInfo &info = m_columns[qsizetype(i)];
        // VARCHAR(50) gives 50, while a reported size of 0 or 100000 gives 32768.
        const SQLULEN length = info.length > 0 ? std::min<SQLULEN>(SQLULEN(info.length), maxTextChars) : maxTextChars;
        switch (c.binding) {
        case Binding::Integer:
            c.cType = SQL_C_SBIGINT;
            c.elementSize = sizeof(SQLBIGINT);
            break;
        case Binding::Double:
            c.cType = SQL_C_DOUBLE;
            c.elementSize = sizeof(double);
            break;
        case Binding::Decimal:
            // Digits, sign, point and room for a driver that writes an exponent.
            c.cType = SQL_C_CHAR;
            // DECIMAL(15,2): max(19, 48) = 48 bytes; DECIMAL(63,0): 67 bytes.
            c.elementSize = SQLLEN(std::max<SQLULEN>(length + 4, 48));
            break;
        case Binding::Text:
            c.cType = SQL_C_WCHAR;
            // VARCHAR(50): max(50, 256) + 1 for the terminator = 257 characters, so 514 bytes with
            // a 2-byte SQLWCHAR.
            c.elementSize = SQLLEN((std::max(length, minTextChars) + 1) * sizeof(SQLWCHAR));
            break;
        case Binding::Bytes:
            c.cType = SQL_C_BINARY;
            c.elementSize = SQLLEN(std::max<SQLULEN>(length, 1));
            break;
        case Binding::Date:
            c.cType = SQL_C_TYPE_DATE;
            c.elementSize = sizeof(SQL_DATE_STRUCT);
            break;
        case Binding::Time:
            c.cType = SQL_C_TYPE_TIME;
            c.elementSize = sizeof(SQL_TIME_STRUCT);
            break;
        case Binding::Timestamp:
            c.cType = SQL_C_TYPE_TIMESTAMP;
            c.elementSize = sizeof(SQL_TIMESTAMP_STRUCT);
            break;
        }
        // One buffer holds a whole block, for example 514 × 128 = 65792 bytes.
        c.buffer = QByteArray(qsizetype(c.elementSize * SQLLEN(m_blockRows)), '\0');
        c.indicators.assign(m_blockRows, 0);
        if (!SQL_SUCCEEDED(SQLBindCol(h, SQLUSMALLINT(i + 1), c.cType, c.buffer.data(), c.elementSize,
                                      c.indicators.data())))
            m_statement->fail(QStringLiteral("The ODBC driver did not take column %1.").arg(info.name));
    }
}

void OdbcCursor::fetchBlock()
{
    m_next = 0;
    m_fetched = 0;
    // Once done, the cursor stays done. A statement without result columns ends without any fetch.
    if (m_done || m_columns.isEmpty()) {
        m_done = true;
        return;
    }
    const SQLRETURN rc = SQLFetchScroll(m_statement->handle(), SQL_FETCH_NEXT, 0);
    if (rc == SQL_NO_DATA) {
        m_fetched = 0;
        m_done = true;
        return;
    }
    if (!SQL_SUCCEEDED(rc)) {
        m_done = true;
        m_statement->fail(QStringLiteral("The ODBC driver could not read the next rows."));
    }
    // A row the driver could not deliver must not pass for one with empty values.
    for (SQLULEN r = 0; r < m_fetched && r < m_rowStatus.size(); ++r) {
        if (m_rowStatus[r] == SQL_ROW_ERROR) {
            m_done = true;
            m_statement->fail(QStringLiteral("The ODBC driver could not read row %1 of a block.").arg(r + 1));
        }
    }
    // A short block, such as 40 rows out of 128, means the result is exhausted, so no further
    // fetch is issued.
    if (m_fetched < m_blockRows)
        m_done = true;
}

// row indexes the current block, not the whole result.
QVariant OdbcCursor::value(int column, SQLULEN row) const
{
    const Column &c = m_bound[size_t(column)];
    const db::ColumnInfo &info = m_columns[column];
    const SQLLEN indicator = c.indicators[row];
    if (indicator == SQL_NULL_DATA)
        return {};
    const char *p = c.buffer.constData() + SQLLEN(row) * c.elementSize;
    // The indicator counts bytes without the terminator, so the terminator is taken off the room
    // for text (one SQLWCHAR) and decimals (one char).
    const SQLLEN room = c.binding == Binding::Text ? c.elementSize - SQLLEN(sizeof(SQLWCHAR))
                        : c.binding == Binding::Decimal ? c.elementSize - 1
                                                        : c.elementSize;
    // A truncated value, or one of unknown length (SQL_NO_TOTAL), is rejected rather than returned
    // cut short.
    if ((c.binding == Binding::Text || c.binding == Binding::Decimal || c.binding == Binding::Bytes)
        && (indicator == SQL_NO_TOTAL || indicator > room))
        throw db::DatabaseError(QStringLiteral("A value of column %1 is longer than the %2 bytes read for it.")
                                    .arg(info.name)
                                    .arg(room));
    switch (c.binding) {
    case Binding::Integer: {
        SQLBIGINT n;
        std::memcpy(&n, p, sizeof n);
        return QVariant::fromValue<qint64>(n);
    }
    case Binding::Double: {
        double d;
        std::memcpy(&d, p, sizeof d);
        return d;
    }
    case Binding::Decimal: {
        const QString raw = QString::fromLatin1(p, indicator);
        const QString exact = decimalText(raw, info.scale);
        // When decimalText gives nothing, the driver's own text is returned.
        return exact.isEmpty() ? raw : exact;
    }
    case Binding::Text: {
        // The byte count is halved into UTF-16 code units.
        const QString s =
            QString::fromUtf16(reinterpret_cast<const char16_t *>(p), indicator / qsizetype(sizeof(SQLWCHAR)));
        return columnText(s, info, m_trimChar);
    }
    case Binding::Bytes:
        return QByteArray(p, indicator);
    case Binding::Date: {
        SQL_DATE_STRUCT d;
        std::memcpy(&d, p, sizeof d);
        return QDate(d.year, d.month, d.day);
    }
    case Binding::Time: {
        SQL_TIME_STRUCT t;
        std::memcpy(&t, p, sizeof t);
        // Fractional seconds are not kept: SQL_TIME_STRUCT has none.
        return QTime(t.hour, t.minute, t.second);
    }
    case Binding::Timestamp: {
        SQL_TIMESTAMP_STRUCT t;
        std::memcpy(&t, p, sizeof t);
        // The value is built as text of the form YYYY-MM-DD-HH.MM.SS.ffffff. The fraction comes in
        // nanoseconds, so 123456789 becomes 123456.
        return QStringLiteral("%1-%2-%3-%4.%5.%6.%7")
            .arg(t.year, 4, 10, QLatin1Char('0'))
            .arg(t.month, 2, 10, QLatin1Char('0'))
            .arg(t.day, 2, 10, QLatin1Char('0'))
            .arg(t.hour, 2, 10, QLatin1Char('0'))
            .arg(t.minute, 2, 10, QLatin1Char('0'))
            .arg(t.second, 2, 10, QLatin1Char('0'))
            .arg(t.fraction / 1000, 6, 10, QLatin1Char('0'));
    }
    }
    return {};
}

// Returns up to n rows, and none for n ≤ 0 or after close. The lock covers both the fetches and
// the reads of the bound buffers.
QList<db::Row> OdbcCursor::fetch(int n)
{
    QList<db::Row> rows;
    if (!m_statement)
        return rows;
    std::lock_guard lock(m_statement->session().mutex);
    while (qsizetype(rows.size()) < n && !atEnd()) {
        // fetchBlock can end the result with zero rows; the inner loop then does nothing and atEnd
        // stops the outer one.
        if (m_next >= m_fetched)
            fetchBlock();
        for (; m_next < m_fetched && rows.size() < n; ++m_next) {
            db::Row row;
            row.reserve(m_columns.size());
            for (int c = 0; c < m_columns.size(); ++c)
                row.append(value(c, m_next));
            rows.append(row);
        }
    }
    // Read ahead once the block is used up, so atEnd() is exact.
    if (m_next >= m_fetched && !m_done)
        fetchBlock();
    return rows;
}

// A second call returns at once. The statement is dropped after the lock is released, because its
// destructor takes the lock again to free the handle.
void OdbcCursor::close()
{
    if (!m_statement)
        return;
    {
        std::lock_guard lock(m_statement->session().mutex);
        SQLCloseCursor(m_statement->handle());
    }
    m_statement.reset();
    m_done = true;
    m_fetched = m_next = 0;
}

} // namespace odbc
