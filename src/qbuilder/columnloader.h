#pragma once

#include <QString>
#include <QStringList>
#include <functional>

namespace db {
class Connection;
}

namespace qb {

// The field list of a box: "*" and the table's columns in their order, once the column
// query has opened; the error text when the query failed (fields then hold what came).
struct ColumnRead {
    QStringList fields;
    QString error;
};

// Where the builder's boxes get their fields; the window and the command line read them
// from the host, tests may stand in.
using ColumnSource = std::function<ColumnRead(const QString &boxName)>;

// The column query of the catalog for the box name (either naming, see SplitTableName),
// in column order; library and file go in as parameters.
ColumnRead LoadColumns(db::Connection &connection, bool sqlNaming, const QString &boxName);

} // namespace qb
