/*
 * Builds the field completion list for the current statement. The parser names the tables, and
 * each one is split into a library and a file and looked up through the column query. Each column
 * returned becomes a display line plus the text to insert. The list is reset at the start and
 * filled in statement order.
 */
#include "sql/fieldlist.h"

#include "db/connection.h"
#include "host/commandrunner.h"
#include "sqltext/sqlparser.h"

#include <algorithm>

namespace sql {

QString FieldListDisplay(const QString &insert, const QString &type, const QString &length, const QString &scale,
                         const QString &text)
{
    // A length of 9 with a scale of 2 gives "(9,2)"; with no scale the result is just "(9)".
    return QStringLiteral("%1  \\column{}%2\\column{}\\align{R}(%3%4%5) \\column{}%6")
        .arg(insert.left(25).trimmed(), type.trimmed(), length, scale.isEmpty() ? QString() : QStringLiteral(","),
             scale, text.trimmed());
}

void SplitTableName(const QString &name, const QString &separator, QString &library, QString &file)
{
    const qsizetype at = name.indexOf(separator);
    // Without the separator the library stays empty: "orders" gives an empty library and the file
    // ORDERS, while "mylib/orders" split at "/" gives MYLIB and ORDERS.
    if (at < 0) {
        library.clear();
        file = name.toUpper();
    } else {
        library = name.left(at).toUpper();
        file = name.mid(at + separator.size()).toUpper();
    }
}

namespace {

QString text(const QVariant &v)
{
    // Invalid and null values both become empty text, so missing column data shows as blank.
    return v.isValid() && !v.isNull() ? v.toString() : QString();
}

} // namespace

void BuildFieldList(const QString &sqlText, bool sqlNaming, db::Connection &connection, FieldList &list)
{
    list = FieldList();
    sqltext::SqlParser parser;
    if (!parser.parse(sqlText))
        list.parserMessage = parser.errorMessage();
    const QList<sqltext::TableReference> tables = parser.tables();
    list.noTables = tables.isEmpty();
    const QString separator = host::NamingSeparator(sqlNaming);
    const QString query = host::ApplyNaming(FastFieldSql, sqlNaming);
    for (const sqltext::TableReference &t : tables) {
        QString library, file;
        SplitTableName(t.schemaPrefix + t.name, separator, library, file);
        db::Params params;
        params.set(QStringLiteral("library"), library).set(QStringLiteral("file"), file);
        const std::unique_ptr<db::Cursor> cursor = connection.openCursor(query, params);
        // With a correlation name the insert text is qualified, as T.QTY.
        const QString prefix = t.correlation.isEmpty() ? QString() : t.correlation + QLatin1Char('.');
        while (!cursor->atEnd()) {
            const QList<db::Row> rows = cursor->fetch(100);
            // An empty batch ends the loop even if the cursor has not reported its end.
            if (rows.isEmpty())
                break;
            for (const db::Row &r : rows) {
                // Values are read by position in the column query's select list: name, type,
                // length, scale, text.
                const QString insert = (prefix + text(r.value(0))).trimmed();
                list.items.append({FieldListDisplay(insert, text(r.value(1)), text(r.value(2)), text(r.value(3)),
                                                    text(r.value(4))),
                                   insert});
                list.longestInsert = std::max(list.longestInsert, int(insert.size()));
            }
        }
    }
}

} // namespace sql
