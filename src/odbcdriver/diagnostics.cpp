// Diagnostic records of the handles and the calls that read them.
#include "odbcdriver/handles.h"

namespace odbcdrv {

// Each error the driver raises becomes one record with native error 0, and its text follows the
// driver prefix.
void Handle::addDriver(const char *state, const QString &text)
{
    diag.append({QByteArray(state), 0, QByteArray(DriverPrefix) + text.toUtf8()});
}

// One record per line of the host's message, the line of the message id first: clients
// read the id right after the bracketed prefixes, as with the IBM driver.
void Handle::addHost(const db::DatabaseError &e)
{
    // Empty lines are dropped. A message with no text at all still yields one record, holding just
    // the message id.
    QStringList lines = e.message().split(u'\n', Qt::SkipEmptyParts);
    if (lines.isEmpty())
        lines << e.messageId();
    const QString lead = e.messageId() + QStringLiteral(" - ");
    // The search starts at the second line because the first is already in front, and no line
    // moves when the host gave no message id. Example: the lines "Row not found." and "SQL0100 -
    // Row not found for FETCH." are swapped so that the SQL0100 line comes first.
    for (qsizetype i = 1; i < lines.size() && !e.messageId().isEmpty(); ++i) {
        if (lines[i].startsWith(lead)) {
            lines.move(i, 0);
            break;
        }
    }
    // A host error without an SQLSTATE is reported as the general error HY000. Each line becomes
    // one record with the same state and the host's SQL code as its native error.
    const QByteArray state = e.sqlState().isEmpty() ? QByteArray("HY000") : e.sqlState().toLatin1();
    // A lost connection is the client's own report, not the database's.
    const QByteArray prefix = state.startsWith("08") ? QByteArray(DriverPrefix) : DriverPrefix + QByteArray(HostPrefix);
    for (const QString &line : std::as_const(lines))
        diag.append({state, e.sqlCode(), prefix + line.toUtf8()});
}

QString inputText(const SQLCHAR *text, SQLINTEGER length)
{
    // A null text gives an empty string. With an explicit length only that many bytes are read,
    // and a negative length other than SQL_NTS reads none.
    if (!text)
        return {};
    const char *c = reinterpret_cast<const char *>(text);
    return length == SQL_NTS ? QString::fromUtf8(c) : QString::fromUtf8(c, qMax<SQLINTEGER>(length, 0));
}

SQLRETURN unsupported(SQLHANDLE h, HandleKind kind, const char *function)
{
    // guarded clears the handle's earlier records before the body throws, so the caller sees
    // exactly one IM001 record and SQL_ERROR. A handle of the wrong kind gives SQL_INVALID_HANDLE
    // instead.
    return guarded<Handle>(h, kind, [&](Handle &) -> SQLRETURN {
        throw DriverError("IM001", QStringLiteral("Driver does not support this function (%1).")
                                       .arg(QLatin1String(function)));
    });
}

namespace {

// Maps the ODBC handle type to the kind tag each handle carries. An unknown type, a null handle or
// a handle whose tag does not match gives null.
Handle *anyHandle(SQLSMALLINT type, SQLHANDLE h)
{
    switch (type) {
    case SQL_HANDLE_ENV:
        return handleOf<Handle>(h, HandleKind::Env);
    case SQL_HANDLE_DBC:
        return handleOf<Handle>(h, HandleKind::Dbc);
    case SQL_HANDLE_STMT:
        return handleOf<Handle>(h, HandleKind::Stmt);
    case SQL_HANDLE_DESC:
        return handleOf<Handle>(h, HandleKind::Desc);
    default:
        return nullptr;
    }
}

} // namespace

} // namespace odbcdrv

using namespace odbcdrv;

SQLRETURN SQL_API SQLGetDiagRec(SQLSMALLINT handleType, SQLHANDLE handle, SQLSMALLINT recNumber, SQLCHAR *sqlState,
                                SQLINTEGER *nativeError, SQLCHAR *messageText, SQLSMALLINT bufferLength,
                                SQLSMALLINT *textLength)
{
    // These diagnostic calls do not go through guarded, so reading the records never clears them.
    Handle *h = anyHandle(handleType, handle);
    if (!h)
        return SQL_INVALID_HANDLE;
    // Records are numbered from 1.
    if (recNumber <= 0 || bufferLength < 0)
        return SQL_ERROR;
    if (recNumber > h->diag.size())
        return SQL_NO_DATA;
    const DiagRecord r = h->diag.at(recNumber - 1);
    if (sqlState)
        memcpy(sqlState, r.state.left(5).leftJustified(5, ' ').append('\0').constData(), 6);
    if (nativeError)
        *nativeError = r.native;
    // Truncation of the text is reported by the return code only: diagnostics are not
    // added while they are being read.
    Handle scratch(h->kind);
    return putText(scratch, r.text, messageText, bufferLength, textLength);
}

SQLRETURN SQL_API SQLGetDiagField(SQLSMALLINT handleType, SQLHANDLE handle, SQLSMALLINT recNumber,
                                  SQLSMALLINT diagIdentifier, SQLPOINTER diagInfo, SQLSMALLINT bufferLength,
                                  SQLSMALLINT *stringLength)
{
    Handle *h = anyHandle(handleType, handle);
    if (!h)
        return SQL_INVALID_HANDLE;
    // putText reports truncation by adding 01004 to a handle. This throwaway handle takes that
    // record, so the records being read stay unchanged.
    Handle scratch(h->kind);
    switch (diagIdentifier) {
    // Header fields come first because they ignore recNumber. Only the per-record fields below
    // need a valid record number.
    case SQL_DIAG_NUMBER:
        if (diagInfo)
            *static_cast<SQLINTEGER *>(diagInfo) = SQLINTEGER(h->diag.size());
        return SQL_SUCCESS;
    case SQL_DIAG_ROW_COUNT:
        // The row count is only defined for statement handles.
        if (handleType != SQL_HANDLE_STMT)
            return SQL_ERROR;
        if (diagInfo)
            *static_cast<SQLLEN *>(diagInfo) = h->diagRowCount;
        return SQL_SUCCESS;
    case SQL_DIAG_RETURNCODE:
    case SQL_DIAG_CURSOR_ROW_COUNT:
    case SQL_DIAG_DYNAMIC_FUNCTION:
    case SQL_DIAG_DYNAMIC_FUNCTION_CODE:
        return SQL_NO_DATA;
    default:
        break;
    }
    if (recNumber <= 0)
        return SQL_ERROR;
    // A number past the last record gives SQL_NO_DATA rather than an error.
    if (recNumber > h->diag.size())
        return SQL_NO_DATA;
    const DiagRecord &r = h->diag.at(recNumber - 1);
    switch (diagIdentifier) {
    case SQL_DIAG_SQLSTATE:
        return putText(scratch, r.state, diagInfo, bufferLength, stringLength);
    case SQL_DIAG_NATIVE:
        if (diagInfo)
            *static_cast<SQLINTEGER *>(diagInfo) = r.native;
        return SQL_SUCCESS;
    case SQL_DIAG_MESSAGE_TEXT:
        return putText(scratch, r.text, diagInfo, bufferLength, stringLength);
    case SQL_DIAG_CLASS_ORIGIN:
    case SQL_DIAG_SUBCLASS_ORIGIN:
        // ODBC's own classes ("IM", "HY", "01", "07", "08", "24", "42S") are ODBC 3.0.
        return putText(scratch,
                       r.state.startsWith("IM") || r.state.startsWith("HY") || r.state.startsWith("42S")
                               || r.state.startsWith("01S")
                           ? QByteArray("ODBC 3.0")
                           : QByteArray("ISO 9075"),
                       diagInfo, bufferLength, stringLength);
    case SQL_DIAG_CONNECTION_NAME:
    case SQL_DIAG_SERVER_NAME:
        // Connection and server names are given as an empty string: length 0, and just the
        // terminator when a buffer is given.
        return putText(scratch, QByteArray(), diagInfo, bufferLength, stringLength);
    case SQL_DIAG_COLUMN_NUMBER:
        if (diagInfo)
            *static_cast<SQLINTEGER *>(diagInfo) = SQL_COLUMN_NUMBER_UNKNOWN;
        return SQL_SUCCESS;
    case SQL_DIAG_ROW_NUMBER:
        if (diagInfo)
            *static_cast<SQLLEN *>(diagInfo) = SQL_ROW_NUMBER_UNKNOWN;
        return SQL_SUCCESS;
    default:
        return SQL_ERROR;
    }
}
