#pragma once

#include "db/columninfo.h"
#include "db/connection.h"
#include "emulator/emuconnection.h"
#include "odbcdriver/odbcapi.h"

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QString>
#include <exception>
#include <memory>

namespace odbcdrv {

// Prefix of every message: vendor, driver, and for the host's own messages its database.
inline constexpr char DriverPrefix[] = "[Orvesta][Orvesta Embedded IBM i ODBC Driver]";
inline constexpr char HostPrefix[] = "[DB2 for i5/OS]";

struct DiagRecord {
    QByteArray state;
    SQLINTEGER native = 0;
    QByteArray text;
};

// An error the driver itself raises (not the host): SQLSTATE and the text after the prefix.
struct DriverError : std::exception {
    DriverError(const char *s, const QString &t) : state(s), text(t) {}
    const char *state;
    QString text;
};

enum class HandleKind : quint32 { Env = 0x4f52454e, Dbc = 0x4f524443, Stmt = 0x4f525354, Desc = 0x4f524453 };

struct Handle {
    explicit Handle(HandleKind k) : kind(k) {}
    HandleKind kind;
    QList<DiagRecord> diag;
    SQLLEN diagRowCount = 0;

    void addDriver(const char *state, const QString &text);
    void addHost(const db::DatabaseError &e);
};

struct Env : Handle {
    Env() : Handle(HandleKind::Env) {}
    SQLINTEGER odbcVersion = SQL_OV_ODBC3;
};

struct Dbc : Handle {
    explicit Dbc(Env *e) : Handle(HandleKind::Dbc), env(e) {}
    Env *env;
    std::unique_ptr<emu::EmuConnection> conn;
    QString dsn;
    QString system;
    bool systemNaming = false;
    SQLUINTEGER loginTimeout = 0;
    SQLUINTEGER accessMode = SQL_MODE_READ_WRITE;
    QList<struct Stmt *> statements;

    // The host connection for a request. Once its job is lost (ended, dropped) the
    // connection stays dead until the client connects again, as with the IBM driver: a
    // job started behind the client's back would lack its settings.
    emu::EmuConnection &connection()
    {
        if (conn && !conn->isOpen())
            throw DriverError("08S01", QStringLiteral("Communication link failure: the connection to the host was "
                                                      "lost. Disconnect and connect again."));
        if (!conn)
            throw DriverError("08003", QStringLiteral("Connection does not exist."));
        return *conn;
    }
};

struct ColumnBinding {
    SQLSMALLINT cType = SQL_C_DEFAULT;
    SQLPOINTER target = nullptr;
    SQLLEN bufferLength = 0;
    SQLLEN *indicator = nullptr;
};

struct ParamBinding {
    SQLSMALLINT ioType = SQL_PARAM_INPUT;
    SQLSMALLINT cType = SQL_C_DEFAULT;
    SQLSMALLINT sqlType = SQL_VARCHAR;
    SQLULEN columnSize = 0;
    SQLSMALLINT digits = 0;
    SQLPOINTER value = nullptr;
    SQLLEN bufferLength = 0;
    SQLLEN *indicator = nullptr;
};

struct Stmt : Handle {
    explicit Stmt(Dbc *d) : Handle(HandleKind::Stmt), dbc(d) {}
    Dbc *dbc;
    QString text;
    bool prepared = false;
    std::unique_ptr<db::Cursor> cursor;
    QList<db::ColumnInfo> columns;
    QList<db::Row> rowset; // rows of the last fetch
    SQLLEN rowCount = -1;
    QMap<int, ColumnBinding> columnBindings;
    QMap<int, ParamBinding> paramBindings;
    // Statement attributes clients set.
    SQLULEN rowArraySize = 1;
    SQLULEN rowBindType = SQL_BIND_BY_COLUMN;
    SQLULEN *rowBindOffset = nullptr;
    SQLULEN *rowsFetched = nullptr;
    SQLUSMALLINT *rowStatus = nullptr;
    SQLULEN maxRows = 0;
    SQLULEN queryTimeout = 0;
    // SQLGetData of one column in pieces: the column and how many bytes went out so far.
    int pieceColumn = 0;
    qsizetype pieceOffset = 0;
    // The implicit descriptors (row and parameter, application and implementation). The
    // driver hands them out but supports no descriptor calls on them.
    Handle descriptors[4] = {Handle(HandleKind::Desc), Handle(HandleKind::Desc), Handle(HandleKind::Desc),
                             Handle(HandleKind::Desc)};

    void closeCursor();
};

// The handle behind h when it is one of kind T, else null.
template <typename T> T *handleOf(SQLHANDLE h, HandleKind kind)
{
    auto *base = static_cast<Handle *>(h);
    return base && base->kind == kind ? static_cast<T *>(base) : nullptr;
}

// Runs one ODBC call on a handle: clears its diagnostics, turns every exception into an
// SQL_ERROR with a diagnostic record, so that no exception ever reaches the caller.
template <typename T, typename Body> SQLRETURN guarded(SQLHANDLE h, HandleKind kind, Body body)
{
    T *t = handleOf<T>(h, kind);
    if (!t)
        return SQL_INVALID_HANDLE;
    t->diag.clear();
    t->diagRowCount = 0;
    try {
        return body(*t);
    } catch (const db::DatabaseError &e) {
        t->addHost(e);
    } catch (const DriverError &e) {
        t->addDriver(e.state, e.text);
    } catch (const std::exception &e) {
        t->addDriver("HY000", QString::fromUtf8(e.what()));
    } catch (...) {
        t->addDriver("HY000", QStringLiteral("Internal driver error."));
    }
    return SQL_ERROR;
}

// Copies text into a caller's buffer of `bufferBytes`, always terminated; the full length
// goes to *length. Truncation adds 01004 to `h` and gives SQL_SUCCESS_WITH_INFO.
template <typename Len>
SQLRETURN putText(Handle &h, const QByteArray &text, SQLPOINTER buffer, SQLLEN bufferBytes, Len *length)
{
    if (length)
        *length = Len(text.size());
    if (!buffer)
        return SQL_SUCCESS;
    if (bufferBytes <= 0) {
        h.addDriver("01004", QStringLiteral("String data, right truncated."));
        return SQL_SUCCESS_WITH_INFO;
    }
    const qsizetype n = std::min<qsizetype>(text.size(), bufferBytes - 1);
    memcpy(buffer, text.constData(), size_t(n));
    static_cast<char *>(buffer)[n] = '\0';
    if (n < text.size()) {
        h.addDriver("01004", QStringLiteral("String data, right truncated."));
        return SQL_SUCCESS_WITH_INFO;
    }
    return SQL_SUCCESS;
}

// SQL_ERROR with IM001 for a call the driver does not implement.
SQLRETURN unsupported(SQLHANDLE h, HandleKind kind, const char *function);

// Text passed in by a caller: `length` bytes, or up to the terminator for SQL_NTS.
QString inputText(const SQLCHAR *text, SQLINTEGER length);

} // namespace odbcdrv
