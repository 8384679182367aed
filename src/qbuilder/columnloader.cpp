#include "qbuilder/columnloader.h"

#include "db/connection.h"
#include "db/hostfailure.h"
#include "host/commandrunner.h"
#include "qbuilder/tablename.h"

namespace qb {

namespace {

// No literal in the text, so the naming conversion touches only the catalog's name. Field
// indexes in model files count in this order. Boxes name files by their system names, and
// their fields go by the system names too (COLUMN_NAME is the SQL name of an aliased field).
const QString ColumnQuery = QStringLiteral("SELECT SYSTEM_COLUMN_NAME FROM QSYS2.SYSCOLUMNS"
                                           " WHERE SYSTEM_TABLE_SCHEMA = :library AND SYSTEM_TABLE_NAME = :file"
                                           " ORDER BY ORDINAL_POSITION");

constexpr int RowsPerRead = 500;

} // namespace

ColumnRead LoadColumns(db::Connection &connection, bool sqlNaming, const QString &boxName)
{
    ColumnRead read;
    const std::optional<TableName> name = SplitTableName(boxName);
    if (!name) {
        read.error = QStringLiteral("%1 is not a library and file name.").arg(boxName);
        return read;
    }
    try {
        db::Params params;
        params.set(QStringLiteral("library"), name->library).set(QStringLiteral("file"), name->file);
        const std::unique_ptr<db::Cursor> cursor =
            connection.openCursor(host::ApplyNaming(ColumnQuery, sqlNaming), params);
        read.fields << QStringLiteral("*");
        while (!cursor->atEnd())
            for (const db::Row &row : cursor->fetch(RowsPerRead))
                read.fields << row.value(0).toString().trimmed();
    } catch (const db::HostFailure &e) {
        read.error = e.text();
    }
    return read;
}

} // namespace qb
