// Environment and connection handles: allocation, connecting to an embedded system,
// connection attributes and transactions.
#include "odbcdriver/handles.h"

#include "client/datadir.h"
#include "emulator/emuconnection.h"
#include "sqltext/ibmnames.h"
#include "sqltext/quoting.h"

#include <QRegularExpression>
#include <odbcinst.h>

namespace odbcdrv {

namespace {

// What a connection string or DSN says about the connection.
struct Settings {
    // Passed to client::dataDirectory when the connection opens. It is empty when neither the
    // connection string nor the DSN gives DATADIR or DataDir.
    QString dataDir;
    // Goes to the emulator connection as its Database parameter. It is also kept on the Dbc, where
    // SQL_ATTR_CURRENT_CATALOG reads it back.
    QString system;
    // Raw NAM text: open accepts only empty, "0" or "1", and anything else fails with HY000.
    QString naming;
    // Raw DBQ list; only its first entry is used, by defaultLibrary, to choose the default schema.
    QString libraries;
};

// The keywords the driver reads: the connection string's short form (as the IBM driver
// takes it) and the long name a DSN may use instead.
struct Keyword {
    const char *key;
    const char *dsnName;
    // Member this keyword fills, so settingsFor and completedConnectionString can walk one table
    // instead of naming each field.
    QString Settings::*field;
};
// The order of this table is the order in which the keywords appear in the completed connection
// string.
constexpr Keyword keywords[] = {
    {"DATADIR", "DataDir", &Settings::dataDir},
    {"SYSTEM", "System", &Settings::system},
    {"NAM", "Naming", &Settings::naming},
    {"DBQ", "DefaultLibraries", &Settings::libraries},
};

// KEY=value pairs; values in braces may hold ";". Keys upper-cased. UID and PWD are
// accepted and dropped here, so a password never stays in the driver's memory.
QMap<QString, QString> parseConnectionString(const QString &text)
{
    // QMap keeps keys sorted, so the order the pairs were written in is lost; callers only look
    // values up by key.
    QMap<QString, QString> pairs;
    qsizetype i = 0;
    while (i < text.size()) {
        // Text after the last '=' (or a string with no '=') ends the scan and is ignored.
        const qsizetype eq = text.indexOf(u'=', i);
        if (eq < 0)
            break;
        // The key is everything from the current position up to '=', trimmed and upper-cased, so "
        // Dsn =x" gives "DSN".
        const QString key = text.mid(i, eq - i).trimmed().toUpper();
        qsizetype j = eq + 1;
        QString value;
        // A value that starts with '{' runs to the next '}', so it may hold ';' or '='. An
        // unclosed brace takes the rest of the string.
        if (j < text.size() && text[j] == u'{') {
            const qsizetype close = text.indexOf(u'}', j + 1);
            // For "DBQ={A;B};NAM=1" this yields "A;B", and scanning resumes at "NAM".
            value = text.mid(j + 1, close < 0 ? -1 : close - j - 1);
            j = close < 0 ? text.size() : close + 1;
            // Anything between the closing brace and the next ';' is skipped.
            const qsizetype semi = text.indexOf(u';', j);
            j = semi < 0 ? text.size() : semi + 1;
        } else {
            const qsizetype semi = text.indexOf(u';', j);
            // Unbraced values are trimmed, while braced ones keep their spaces; braced() relies on
            // this when it writes values back.
            value = text.mid(j, semi < 0 ? -1 : semi - j).trimmed();
            j = semi < 0 ? text.size() : semi + 1;
        }
        // The first occurrence of a key wins, and later duplicates are dropped.
        if (!key.isEmpty() && key != u"PWD" && key != u"UID" && !pairs.contains(key))
            pairs.insert(key, value);
        i = j;
    }
    return pairs;
}

// Reads one entry from the DSN's section of odbc.ini through the installer library. A missing
// entry reads as empty because of the "" default.
QString dsnValue(const QString &dsn, const char *key)
{
    char buffer[1024] = {};
    SQLGetPrivateProfileString(dsn.toUtf8().constData(), key, "", buffer, int(sizeof buffer), "odbc.ini");
    return QString::fromUtf8(buffer).trimmed();
}

// Connection string values first, then the DSN's entries.
Settings settingsFor(const QMap<QString, QString> &pairs, const QString &dsn)
{
    Settings s;
    for (const Keyword &k : keywords) {
        QString v = pairs.value(QString::fromLatin1(k.key));
        // An empty connection-string value counts as absent, so "NAM=;DSN=x" still falls back to
        // the DSN's NAM.
        if (v.isEmpty() && !dsn.isEmpty()) {
            // The DSN may hold either the short key or its long name; the short key is tried
            // first.
            v = dsnValue(dsn, k.key);
            if (v.isEmpty())
                v = dsnValue(dsn, k.dsnName);
        }
        s.*k.field = v;
    }
    return s;
}

// Wraps a value in braces when writing it back bare would split or trim it: a ';', a brace, or
// leading or trailing spaces. "A;B" becomes "{A;B}", while "QGPL" stays as is.
QString braced(const QString &v)
{
    return v.contains(u';') || v.contains(u'{') || v.contains(u'}') || v != v.trimmed() ? u'{' + v + u'}' : v;
}

// The library DBQ names first: the default schema of the job. Empty for "*USRLIBL" and
// for a list with a leading comma (no default), as on the IBM driver.
QString defaultLibrary(const QString &libraries)
{
    // Entries may be separated by commas or whitespace, and section 0 is the text before the first
    // separator. ",LIB1" gives an empty first entry (no default), and "lib1 lib2" gives "LIB1".
    const QString first = libraries.section(QRegularExpression(QStringLiteral("[,\\s]")), 0, 0).trimmed().toUpper();
    if (first.isEmpty() || first == u"*USRLIBL")
        return {};
    // A malformed name fails the connect here, before any connection object is built.
    if (!sqltext::isSystemName(first))
        throw DriverError("HY000", QStringLiteral("DBQ names %1, which is not a valid library name. Give a "
                                                  "library name of up to 10 characters.")
                                       .arg(first));
    return first;
}

// Validates the settings, builds a new emulator connection, opens it and sets the default schema,
// and only then stores it on the Dbc. A failed open therefore leaves the handle unconnected and
// ready for another attempt.
void open(Dbc &dbc, const Settings &s)
{
    if (dbc.conn)
        throw DriverError("08002", QStringLiteral("Connection name in use."));
    // Only "1" selects system naming; empty and "0" both mean SQL naming.
    bool systemNaming = false;
    if (s.naming == u"1")
        systemNaming = true;
    else if (!s.naming.isEmpty() && s.naming != u"0")
        throw DriverError("HY000", QStringLiteral("NAM=%1 is not valid: give 0 (SQL naming) or 1 (system naming).")
                                       .arg(s.naming));
    // Resolved before the connection is built, so a bad DBQ fails without opening anything.
    const QString library = defaultLibrary(s.libraries);
    auto conn = std::make_unique<emu::EmuConnection>(client::dataDirectory(s.dataDir));
    conn->setParam(QStringLiteral("Database"), s.system);
    // The connection takes the words "system" or "sql", not the 0/1 that NAM uses.
    conn->setParam(QStringLiteral("Naming"), systemNaming ? QStringLiteral("system") : QStringLiteral("sql"));
    // Fixed-length text comes padded, as from the IBM driver; clients trim as they wish.
    conn->setParam(QStringLiteral("Trim Char"), QStringLiteral("False"));
    // If open or SET SCHEMA throws, the unique_ptr destroys the new connection and dbc.conn stays
    // empty.
    try {
        conn->open();
        // With no default library, no SET SCHEMA is sent.
        if (!library.isEmpty())
            conn->executeDirect(QStringLiteral("SET SCHEMA ") + sqltext::identifierText(library));
    } catch (const db::DatabaseError &e) {
        // Rethrown with SQLSTATE 08001 so the client sees a failed connection. The host's message,
        // message id and SQL code are kept.
        throw db::DatabaseError(e.message(), e.messageId(), QStringLiteral("08001"), e.sqlCode());
    }
    // Reached only once the open and the schema switch have both succeeded.
    dbc.conn = std::move(conn);
    dbc.system = s.system;
    dbc.systemNaming = systemNaming;
}

// Builds the string SQLDriverConnect returns. It starts with DSN if one was named, otherwise
// DRIVER if given, then adds each keyword that has a value from either source, under its short
// key. UID, PWD and other keys are left out. For example, DSN=prod whose odbc.ini gives
// DefaultLibraries=LIB1,LIB2 yields "DSN=prod;DBQ=LIB1,LIB2".
QString completedConnectionString(const QMap<QString, QString> &pairs, const QString &dsn, const Settings &s)
{
    QStringList parts;
    if (!dsn.isEmpty())
        parts << QStringLiteral("DSN=") + braced(dsn);
    else if (pairs.contains(QStringLiteral("DRIVER")))
        parts << QStringLiteral("DRIVER=") + braced(pairs.value(QStringLiteral("DRIVER")));
    for (const Keyword &k : keywords) {
        if (!(s.*k.field).isEmpty())
            parts << QString::fromLatin1(k.key) + u'=' + braced(s.*k.field);
    }
    return parts.join(u';');
}

// Returns SQL_INVALID_HANDLE when handleOf rejects the handle for the given kind, and SQL_ERROR
// for an unknown handle type.
SQLRETURN freeHandle(SQLSMALLINT type, SQLHANDLE h)
{
    switch (type) {
    case SQL_HANDLE_ENV:
        if (auto *env = handleOf<Env>(h, HandleKind::Env)) {
            delete env;
            return SQL_SUCCESS;
        }
        break;
    case SQL_HANDLE_DBC:
        if (auto *dbc = handleOf<Dbc>(h, HandleKind::Dbc)) {
            // Freeing a connection first deletes every statement still allocated on it.
            for (Stmt *s : std::as_const(dbc->statements))
                delete s;
            delete dbc;
            return SQL_SUCCESS;
        }
        break;
    case SQL_HANDLE_STMT:
        if (auto *stmt = handleOf<Stmt>(h, HandleKind::Stmt)) {
            // Unlinking before the delete keeps the Dbc's list from holding a pointer that
            // disconnect or freeing the Dbc would delete a second time.
            stmt->dbc->statements.removeOne(stmt);
            delete stmt;
            return SQL_SUCCESS;
        }
        break;
    default:
        return SQL_ERROR;
    }
    return SQL_INVALID_HANDLE;
}

} // namespace

} // namespace odbcdrv

using namespace odbcdrv;

// An Env needs no input handle. A Dbc is made under an Env, and a Stmt under a connected Dbc,
// which records it so that disconnect and free can release it.
SQLRETURN SQL_API SQLAllocHandle(SQLSMALLINT handleType, SQLHANDLE inputHandle, SQLHANDLE *outputHandle)
{
    // The output is cleared before the input handle is checked, so any later failure leaves the
    // caller holding a null handle.
    if (!outputHandle)
        return SQL_ERROR;
    *outputHandle = SQL_NULL_HANDLE;
    switch (handleType) {
    case SQL_HANDLE_ENV:
        *outputHandle = new Env;
        return SQL_SUCCESS;
    case SQL_HANDLE_DBC:
        return guarded<Env>(inputHandle, HandleKind::Env, [&](Env &env) -> SQLRETURN {
            *outputHandle = new Dbc(&env);
            return SQL_SUCCESS;
        });
    case SQL_HANDLE_STMT:
        return guarded<Dbc>(inputHandle, HandleKind::Dbc, [&](Dbc &dbc) -> SQLRETURN {
            // A statement can only be allocated on an open connection; otherwise the call fails
            // with 08003.
            if (!dbc.conn)
                throw DriverError("08003", QStringLiteral("Connection not open."));
            auto *stmt = new Stmt(&dbc);
            dbc.statements.append(stmt);
            *outputHandle = stmt;
            return SQL_SUCCESS;
        });
    default:
        return SQL_ERROR;
    }
}

SQLRETURN SQL_API SQLFreeHandle(SQLSMALLINT handleType, SQLHANDLE handle)
{
    // Catches everything so that no C++ exception crosses the C API boundary; any throw becomes
    // SQL_ERROR.
    try {
        return freeHandle(handleType, handle);
    } catch (...) {
        return SQL_ERROR;
    }
}

SQLRETURN SQL_API SQLSetEnvAttr(SQLHENV environmentHandle, SQLINTEGER attribute, SQLPOINTER value, SQLINTEGER)
{
    return guarded<Env>(environmentHandle, HandleKind::Env, [&](Env &env) -> SQLRETURN {
        // Integer attributes arrive in the pointer argument itself, so it is cast back to a number
        // rather than dereferenced.
        const auto v = SQLINTEGER(reinterpret_cast<SQLLEN>(value));
        switch (attribute) {
        case SQL_ATTR_ODBC_VERSION:
            // ODBC 2, 3 and 3.80 are stored, and any other value fails with HY024.
            if (v != SQL_OV_ODBC2 && v != SQL_OV_ODBC3 && v != SQL_OV_ODBC3_80)
                throw DriverError("HY024", QStringLiteral("Invalid attribute value."));
            env.odbcVersion = v;
            return SQL_SUCCESS;
        case SQL_ATTR_OUTPUT_NTS:
            // The driver only writes null-terminated strings, so a request to turn termination off
            // is refused.
            if (v != SQL_TRUE)
                throw DriverError("HYC00", QStringLiteral("Strings are always null-terminated."));
            return SQL_SUCCESS;
        // Pooling settings are accepted without being stored, and SQLGetEnvAttr reports pooling as
        // off.
        case SQL_ATTR_CONNECTION_POOLING:
        case SQL_ATTR_CP_MATCH:
            return SQL_SUCCESS;
        default:
            throw DriverError("HY092", QStringLiteral("Invalid attribute/option identifier."));
        }
    });
}

SQLRETURN SQL_API SQLGetEnvAttr(SQLHENV environmentHandle, SQLINTEGER attribute, SQLPOINTER value, SQLINTEGER,
                                SQLINTEGER *)
{
    return guarded<Env>(environmentHandle, HandleKind::Env, [&](Env &env) -> SQLRETURN {
        SQLINTEGER v = 0;
        switch (attribute) {
        case SQL_ATTR_ODBC_VERSION:
            v = env.odbcVersion;
            break;
        case SQL_ATTR_OUTPUT_NTS:
            v = SQL_TRUE;
            break;
        case SQL_ATTR_CONNECTION_POOLING:
            v = SQL_CP_OFF;
            break;
        default:
            throw DriverError("HY092", QStringLiteral("Invalid attribute/option identifier."));
        }
        // A null value pointer is accepted: the attribute is still checked, but nothing is
        // written.
        if (value)
            *static_cast<SQLINTEGER *>(value) = v;
        return SQL_SUCCESS;
    });
}

SQLRETURN SQL_API SQLDriverConnect(SQLHDBC connectionHandle, SQLHWND, SQLCHAR *inConnectionString,
                                   SQLSMALLINT stringLength1, SQLCHAR *outConnectionString, SQLSMALLINT bufferLength,
                                   SQLSMALLINT *stringLength2, SQLUSMALLINT)
{
    // The driver never prompts, whatever the completion asks (as the IBM driver on Linux).
    return guarded<Dbc>(connectionHandle, HandleKind::Dbc, [&](Dbc &dbc) -> SQLRETURN {
        // Parsing drops UID and PWD, so neither reaches Settings or the completed string.
        const auto pairs = parseConnectionString(inputText(inConnectionString, stringLength1));
        const QString dsn = pairs.value(QStringLiteral("DSN"));
        const Settings s = settingsFor(pairs, dsn);
        open(dbc, s);
        // The DSN is recorded only after open has succeeded.
        dbc.dsn = dsn;
        return putText(dbc, completedConnectionString(pairs, dsn, s).toUtf8(), outConnectionString, bufferLength,
                       stringLength2);
    });
}

// Only the server name is used, and it is taken as the DSN. All settings come from that DSN's
// odbc.ini section, because no connection-string pairs are passed.
SQLRETURN SQL_API SQLConnect(SQLHDBC connectionHandle, SQLCHAR *serverName, SQLSMALLINT nameLength1, SQLCHAR *,
                             SQLSMALLINT, SQLCHAR *, SQLSMALLINT)
{
    // User and password are not needed by the embedded host and are not kept.
    return guarded<Dbc>(connectionHandle, HandleKind::Dbc, [&](Dbc &dbc) -> SQLRETURN {
        const QString dsn = inputText(serverName, nameLength1).trimmed();
        open(dbc, settingsFor({}, dsn));
        dbc.dsn = dsn;
        return SQL_SUCCESS;
    });
}

// Deletes the connection's statements before closing it. The Dbc itself stays allocated and can
// connect again.
SQLRETURN SQL_API SQLDisconnect(SQLHDBC connectionHandle)
{
    return guarded<Dbc>(connectionHandle, HandleKind::Dbc, [&](Dbc &dbc) -> SQLRETURN {
        // Disconnecting a handle that is not connected fails with 08003.
        if (!dbc.conn)
            throw DriverError("08003", QStringLiteral("Connection not open."));
        for (Stmt *s : std::as_const(dbc.statements))
            delete s;
        dbc.statements.clear();
        dbc.conn.reset();
        return SQL_SUCCESS;
    });
}

SQLRETURN SQL_API SQLSetConnectAttr(SQLHDBC connectionHandle, SQLINTEGER attribute, SQLPOINTER value, SQLINTEGER)
{
    return guarded<Dbc>(connectionHandle, HandleKind::Dbc, [&](Dbc &dbc) -> SQLRETURN {
        // The value travels in the pointer and is cast to unsigned, so timeouts and modes are
        // stored exactly as passed.
        const auto v = SQLUINTEGER(reinterpret_cast<SQLULEN>(value));
        switch (attribute) {
        case SQL_ATTR_AUTOCOMMIT:
            // Every statement commits as it ends (commitment control *NONE).
            if (v != SQL_AUTOCOMMIT_ON)
                throw DriverError("HYC00", QStringLiteral("Only autocommit is supported: the connection runs "
                                                          "without commitment control."));
            return SQL_SUCCESS;
        case SQL_ATTR_LOGIN_TIMEOUT:
        // Both timeouts share dbc.loginTimeout, so setting one changes what the other reads back.
        case SQL_ATTR_CONNECTION_TIMEOUT:
            dbc.loginTimeout = v;
            return SQL_SUCCESS;
        case SQL_ATTR_ACCESS_MODE:
            // Stored only so that SQLGetConnectAttr can report it back.
            dbc.accessMode = v;
            return SQL_SUCCESS;
        case SQL_ATTR_QUIET_MODE:
        case SQL_ATTR_PACKET_SIZE:
            // Quiet mode and packet size are accepted without being stored.
            return SQL_SUCCESS;
        default:
            // Any other attribute fails with HYC00, including SQL_ATTR_CURRENT_CATALOG, which
            // SQLGetConnectAttr can read.
            throw DriverError("HYC00", QStringLiteral("Optional feature not implemented."));
        }
    });
}

SQLRETURN SQL_API SQLGetConnectAttr(SQLHDBC connectionHandle, SQLINTEGER attribute, SQLPOINTER value,
                                    SQLINTEGER bufferLength, SQLINTEGER *stringLength)
{
    return guarded<Dbc>(connectionHandle, HandleKind::Dbc, [&](Dbc &dbc) -> SQLRETURN {
        SQLUINTEGER v = 0;
        switch (attribute) {
        case SQL_ATTR_AUTOCOMMIT:
            v = SQL_AUTOCOMMIT_ON;
            break;
        case SQL_ATTR_LOGIN_TIMEOUT:
        case SQL_ATTR_CONNECTION_TIMEOUT:
            v = dbc.loginTimeout;
            break;
        case SQL_ATTR_ACCESS_MODE:
            v = dbc.accessMode;
            break;
        case SQL_ATTR_CONNECTION_DEAD:
            // Reported dead when there is no connection object or when it no longer reports itself
            // open.
            v = dbc.conn && dbc.conn->isOpen() ? SQL_CD_FALSE : SQL_CD_TRUE;
            break;
        case SQL_ATTR_CURRENT_CATALOG:
            // The catalog is the SYSTEM value given at connect, and it is returned as text rather
            // than as an integer.
            return putText(dbc, dbc.system.toUtf8(), value, bufferLength, stringLength);
        default:
            throw DriverError("HY092", QStringLiteral("Invalid attribute/option identifier."));
        }
        if (value)
            *static_cast<SQLUINTEGER *>(value) = v;
        return SQL_SUCCESS;
    });
}

SQLRETURN SQL_API SQLEndTran(SQLSMALLINT handleType, SQLHANDLE handle, SQLSMALLINT completionType)
{
    // Under autocommit every statement has ended its unit already: nothing is pending.
    if (completionType != SQL_COMMIT && completionType != SQL_ROLLBACK)
        return SQL_ERROR;
    // Commit and rollback succeed without contacting the host; only the completion type and the
    // handle are checked.
    if (handleType == SQL_HANDLE_ENV)
        return guarded<Env>(handle, HandleKind::Env, [](Env &) -> SQLRETURN { return SQL_SUCCESS; });
    if (handleType == SQL_HANDLE_DBC)
        return guarded<Dbc>(handle, HandleKind::Dbc, [](Dbc &dbc) -> SQLRETURN {
            // The connection must still be open; ending a transaction on a disconnected Dbc gives
            // 08003.
            if (!dbc.conn)
                throw DriverError("08003", QStringLiteral("Connection not open."));
            return SQL_SUCCESS;
        });
    // Statement handles and any other handle types are not accepted here.
    return SQL_INVALID_HANDLE;
}
