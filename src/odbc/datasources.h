#pragma once

#include <QList>
#include <QString>

namespace odbc {

// A data source the ODBC driver manager knows (odbc.ini), with its driver's name.
struct DataSource {
    QString name;
    QString driver;
};

QList<DataSource> dataSources();
// The data source of that name (letter case ignored), or an empty name.
DataSource findDataSource(const QString &name);
// The user a data source signs on with by itself (odbc.ini's UID, UserID or User); empty
// when it carries none and the program has to ask.
QString dataSourceUser(const QString &name);

} // namespace odbc
