#pragma once

// What the suites of the embedded host's ODBC driver share: registering the driver in
// private ini files and reading diagnostics.
#include "testsupport.h"

#include <QDebug>
#include <QFile>
#include <QStringList>
#include <sql.h>
#include <sqlext.h>

namespace driversupport {

inline const char *const DriverName = "Orvesta Embedded IBM i";

// Registers the driver built with the suite and the data sources of `odbcIni` in ini files
// of `dir`, before the first ODBC call: the machine's files are never read.
inline bool registerDriver(const QString &dir, const QString &odbcIni)
{
    const QString odbcinst = QStringLiteral("[%1]\nDescription=Embedded IBM i\nDriver=%2\n")
                                 .arg(QLatin1String(DriverName), QStringLiteral(ORVESTA_ODBC_DRIVER));
    if (!testsupport::writeBytes(dir + QStringLiteral("/odbcinst.ini"), odbcinst.toUtf8())
        || !testsupport::writeBytes(dir + QStringLiteral("/odbc.ini"), odbcIni.toUtf8()))
        return false;
    qputenv("ODBCSYSINI", QFile::encodeName(dir));
    qputenv("ODBCINI", QFile::encodeName(dir + QStringLiteral("/odbc.ini")));
    qunsetenv("ODBCINSTINI");
    return true;
}

struct Diag {
    QByteArray state;
    SQLINTEGER native = 0;
    QString text;
};

inline QList<Diag> diagnostics(SQLSMALLINT type, SQLHANDLE h)
{
    QList<Diag> all;
    for (SQLSMALLINT i = 1;; ++i) {
        SQLCHAR state[6] = {};
        SQLINTEGER native = 0;
        SQLCHAR text[1024] = {};
        SQLSMALLINT len = 0;
        if (!SQL_SUCCEEDED(SQLGetDiagRec(type, h, i, state, &native, text, sizeof text, &len)))
            return all;
        all.append({QByteArray(reinterpret_cast<char *>(state)), native,
                    QString::fromUtf8(reinterpret_cast<char *>(text))});
    }
}

inline QString diagText(SQLSMALLINT type, SQLHANDLE h)
{
    QStringList t;
    for (const Diag &d : diagnostics(type, h))
        t << QString::fromLatin1(d.state) + u' ' + d.text;
    return t.join(u'\n');
}

// A connection through the driver manager; a null handle (with the reason warned) when it
// fails. `completed` receives the completed connection string the driver hands back.
inline SQLHDBC connect(SQLHENV env, const QString &connectionString, QByteArray *completed = nullptr)
{
    SQLHDBC dbc = SQL_NULL_HDBC;
    if (SQLAllocHandle(SQL_HANDLE_DBC, env, &dbc) != SQL_SUCCESS)
        return SQL_NULL_HDBC;
    SQLCHAR out[1024] = {};
    SQLSMALLINT outLen = 0;
    QByteArray in = connectionString.toUtf8();
    if (!SQL_SUCCEEDED(SQLDriverConnect(dbc, nullptr, reinterpret_cast<SQLCHAR *>(in.data()), SQL_NTS, out, sizeof out,
                                        &outLen, SQL_DRIVER_NOPROMPT))) {
        qWarning().noquote() << diagText(SQL_HANDLE_DBC, dbc);
        SQLFreeHandle(SQL_HANDLE_DBC, dbc);
        return SQL_NULL_HDBC;
    }
    if (completed)
        *completed = QByteArray(reinterpret_cast<char *>(out));
    return dbc;
}

} // namespace driversupport
