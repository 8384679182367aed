/*
 * Asks the ODBC driver manager for its data sources and for a data source's own user entry in
 * odbc.ini. dataSources() opens a private environment, walks SQLDataSources from the first entry
 * through the next ones until a call fails, then frees the handle. findDataSource() searches that
 * listing, and dataSourceUser() reads the profile store directly.
 */
#include "odbc/datasources.h"

#include <odbcinst.h>
#include <sql.h>
#include <sqlext.h>

namespace odbc {

QList<DataSource> dataSources()
{
    QList<DataSource> out;
    SQLHENV env = SQL_NULL_HENV;
    // When no environment can be allocated, the result is an empty list.
    if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &env)))
        return out;
    SQLSetEnvAttr(env, SQL_ATTR_ODBC_VERSION, SQLPOINTER(SQL_OV_ODBC3), 0);
    SQLUSMALLINT direction = SQL_FETCH_FIRST;
    // At most 10000 entries are read, even if the driver manager never reports the end.
    for (int guard = 0; guard < 10000; ++guard) {
        SQLCHAR dsn[SQL_MAX_DSN_LENGTH + 1] = {};
        SQLCHAR driver[512] = {};
        SQLSMALLINT dsnLength = 0;
        SQLSMALLINT driverLength = 0;
        if (!SQL_SUCCEEDED(
                SQLDataSources(env, direction, dsn, sizeof dsn, &dsnLength, driver, sizeof driver, &driverLength)))
            break;
        // Only the first call uses SQL_FETCH_FIRST; every later call continues the walk.
        direction = SQL_FETCH_NEXT;
        // unixODBC gives the DSN's driver as its description.
        out.append({QString::fromUtf8(reinterpret_cast<const char *>(dsn)),
                    QString::fromUtf8(reinterpret_cast<const char *>(driver))});
    }
    SQLFreeHandle(SQL_HANDLE_ENV, env);
    return out;
}

DataSource findDataSource(const QString &name)
{
    for (const DataSource &ds : dataSources())
        if (ds.name.compare(name.trimmed(), Qt::CaseInsensitive) == 0)
            return ds;
    return {};
}

QString dataSourceUser(const QString &name)
{
    const QByteArray dsn = name.trimmed().toUtf8();
    // The keywords are tried in this order, and the first non-empty value wins.
    for (const char *keyword : {"UID", "UserID", "User"}) {
        char value[256] = {};
        if (SQLGetPrivateProfileString(dsn.constData(), keyword, "", value, sizeof value, "odbc.ini") > 0 &&
            value[0] != 0)
            return QString::fromUtf8(value).trimmed();
    }
    return {};
}

} // namespace odbc
