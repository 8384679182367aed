/*
 * Turns DB2 catalogue metadata into grid titles, tool tips and type strings, and finds that
 * metadata for a statement's result. tablesOf lists the tables a statement reads. readColumnLabels
 * asks QSYS2.SYSCOLUMNS about all of them in one query, sorts each returned row back to the tables
 * it matches, and gives each result column the label of a matching table. columnTitle and
 * columnToolTip then build text from those labels.
 */
#include "db/columnlabels.h"

#include "db/connection.h"
#include "sqltext/lexer.h"
#include "sqltext/sqlparser.h"

#include <QHash>
#include <QSet>
#include <QStringList>
#include <algorithm>

namespace db {

namespace {

// COLUMN_HEADING holds its lines back to back in fixed slices of this many characters.
constexpr int HeadingLineLength = 20;

// The sizes a type is written with.
enum class Size { None, Length, PrecisionScale };

struct TypeSize {
    const char *type;
    Size size;
};

const TypeSize TypeSizes[] = {
    {"CHAR", Size::Length},      {"VARCHAR", Size::Length},   {"GRAPHIC", Size::Length},
    {"VARGRAPHIC", Size::Length}, {"BINARY", Size::Length},   {"VARBINARY", Size::Length},
    {"CLOB", Size::Length},      {"BLOB", Size::Length},      {"DBCLOB", Size::Length},
    {"DECIMAL", Size::PrecisionScale}, {"NUMERIC", Size::PrecisionScale},
};

Size sizeOf(const QString &type)
{
    for (const TypeSize &t : TypeSizes)
        if (type == QLatin1String(t.type))
            return t.size;
    return Size::None;
}

QString oneLine(const QString &heading)
{
    return QString(heading).replace(u'\n', u' ');
}

// A name as the host knows it: a quoted one without its quotes, an ordinary one upper-cased.
// Empty for anything that is not one name.
QString nameValue(const QString &written)
{
    // More than one token, or one token that is not an identifier, gives an empty name, which
    // tablesOf then skips.
    const QList<sqltext::Token> tokens = sqltext::tokenize(written);
    if (tokens.size() != 1)
        return {};
    const sqltext::Token &t = tokens.first();
    return t.type == sqltext::Token::Type::Identifier || t.type == sqltext::Token::Type::QuotedIdentifier ? t.value()
                                                                                                        : QString();
}

// The catalogue's columns, in the query's order.
enum CatalogColumn { Schema, Table, SystemSchema, SystemTable, Column, SystemColumn, Heading, Text, CurrentSchema };

// condition() texts are appended after WHERE and joined by OR; CatalogColumn indexes this select
// list, so the two must keep the same order.
const QString LabelQuery = QStringLiteral(
    "SELECT TABLE_SCHEMA, TABLE_NAME, SYSTEM_TABLE_SCHEMA, SYSTEM_TABLE_NAME, COLUMN_NAME, SYSTEM_COLUMN_NAME,"
    " COLUMN_HEADING, COLUMN_TEXT, CURRENT SCHEMA FROM QSYS2.SYSCOLUMNS WHERE ");

// One table's part of the query, its parameters added to `params`.
QString condition(const BaseTable &table, bool sqlNaming, Params &params)
{
    // A qualified name may be the SQL or the system name of schema and table, so both pairs are
    // tried; the four parameters follow the four placeholders in order.
    if (!table.schema.isEmpty()) {
        params.add(table.schema).add(table.table).add(table.schema).add(table.table);
        return QStringLiteral("(TABLE_SCHEMA = ? AND TABLE_NAME = ? OR SYSTEM_TABLE_SCHEMA = ? AND SYSTEM_TABLE_NAME = ?)");
    }
    // Under system naming every library's table of that name is fetched; readColumnLabels later
    // drops tables found in more than one library.
    params.add(table.table).add(table.table);
    return sqlNaming ? QStringLiteral("(TABLE_SCHEMA = CURRENT SCHEMA AND (TABLE_NAME = ? OR SYSTEM_TABLE_NAME = ?))")
                     : QStringLiteral("(TABLE_NAME = ? OR SYSTEM_TABLE_NAME = ?)");
}

QString value(const Row &row, int column)
{
    const QVariant v = row.value(column);
    // NULL and absent values become an empty string; other values are trimmed before they are
    // compared or shown.
    return v.isValid() && !v.isNull() ? v.toString().trimmed() : QString();
}

bool belongsTo(const Row &row, const BaseTable &table, bool sqlNaming)
{
    // The OR query returns rows of all requested tables together, so each row is checked again
    // against one table, mirroring that table's condition.
    const bool named = value(row, Table) == table.table || value(row, SystemTable) == table.table;
    if (table.schema.isEmpty())
        return named && (!sqlNaming || value(row, Schema) == value(row, CurrentSchema));
    return (value(row, Schema) == table.schema && value(row, Table) == table.table) ||
           (value(row, SystemSchema) == table.schema && value(row, SystemTable) == table.table);
}

// One table's columns as the catalogue gave them, by SQL and by system name (upper-cased).
struct Found {
    // schemas collects the system schemas the rows came from; more than one means the unqualified
    // name was ambiguous.
    QHash<QString, ColumnLabel> byName;
    QSet<QString> schemas;
};

} // namespace

QString headingLines(const QString &columnHeading)
{
    QStringList lines;
    // Example: a heading of "Customer" padded to 20 characters, "Number" padded to 20, then 20
    // blanks gives the two lines Customer and Number.
    for (qsizetype at = 0; at < columnHeading.size(); at += HeadingLineLength)
        if (const QString line = columnHeading.mid(at, HeadingLineLength).trimmed(); !line.isEmpty())
            lines << line;
    return lines.join(u'\n');
}

QString columnTitle(const QString &name, const ColumnLabel &label, ColumnTitles titles, TitleShape shape)
{
    if (label.heading.isEmpty() || titles == ColumnTitles::Name)
        return name;
    if (titles == ColumnTitles::Heading)
        return shape == TitleShape::Lines ? label.heading : oneLine(label.heading);
    // In Lines shape the heading follows the name on its own line, but its own line breaks are
    // still flattened.
    return name + (shape == TitleShape::Lines ? QStringLiteral("\n") : QStringLiteral(" - ")) + oneLine(label.heading);
}

QString typeWithSize(const ColumnInfo &column)
{
    // Length 7 and scale 2 on DECIMAL give "DECIMAL(7, 2)"; INTEGER has no entry in TypeSizes and
    // stays "INTEGER".
    switch (sizeOf(column.typeName)) {
    case Size::Length:
        return QStringLiteral("%1(%2)").arg(column.typeName).arg(column.length);
    case Size::PrecisionScale:
        return QStringLiteral("%1(%2, %3)").arg(column.typeName).arg(column.length).arg(column.scale);
    case Size::None:
        break;
    }
    return column.typeName;
}

QString columnToolTip(const ColumnInfo &column, const ColumnLabel &label)
{
    QStringList lines{column.name};
    if (!label.heading.isEmpty())
        lines << oneLine(label.heading);
    if (!label.text.isEmpty())
        lines << QStringLiteral("Text: ") + label.text;
    if (!column.typeName.isEmpty())
        lines << typeWithSize(column);
    return lines.join(u'\n');
}

QList<BaseTable> tablesOf(const QString &statement)
{
    sqltext::SqlParser parser;
    parser.parse(statement); // what was read before an error still names tables
    QList<BaseTable> tables;
    for (const sqltext::TableReference &t : parser.tables()) {
        // The prefix's last character is dropped before it is read as a name.
        BaseTable table{t.schemaPrefix.isEmpty() ? QString() : nameValue(t.schemaPrefix.chopped(1)), nameValue(t.name)};
        // A reference whose table, or whose given schema, does not reduce to one name is skipped
        // rather than searched under an empty name.
        if (table.table.isEmpty() || (!t.schemaPrefix.isEmpty() && table.schema.isEmpty()))
            continue;
        // A table read twice, as in a self-join, is queried once and keeps its first position.
        if (!tables.contains(table))
            tables << table;
    }
    return tables;
}

QList<ColumnLabel> readColumnLabels(Connection &connection, const QList<BaseTable> &tables,
                                    const QList<ColumnInfo> &columns, bool sqlNaming)
{
    QList<ColumnLabel> labels(columns.size());
    if (tables.isEmpty() || columns.isEmpty())
        return labels;
    Params params;
    QStringList conditions;
    for (const BaseTable &table : tables)
        conditions << condition(table, sqlNaming, params);
    QList<Found> found(tables.size());
    const std::unique_ptr<Cursor> cursor = connection.openCursor(LabelQuery + conditions.join(QStringLiteral(" OR ")),
                                                                 params);
    while (!cursor->atEnd()) {
        const QList<Row> rows = cursor->fetch(500);
        if (rows.isEmpty())
            break;
        for (const Row &row : rows) {
            const ColumnLabel label{headingLines(value(row, Heading)), value(row, Text)};
            // A row may match several requested tables, for example one table written both
            // qualified and unqualified, so each is offered it.
            for (qsizetype t = 0; t < tables.size(); ++t) {
                if (!belongsTo(row, tables[t], sqlNaming))
                    continue;
                // Both the SQL and the system column name are keys, so a result column named
                // either way finds the label.
                found[t].schemas << value(row, SystemSchema);
                found[t].byName.insert(value(row, Column).toUpper(), label);
                found[t].byName.insert(value(row, SystemColumn).toUpper(), label);
            }
        }
    }
    cursor->close();
    // A name several libraries hold is not known to be the one the library list found.
    for (qsizetype t = 0; t < tables.size(); ++t)
        if (found[t].schemas.size() > 1)
            found[t] = Found();

    QHash<QString, int> seen; // columns of each name so far
    for (qsizetype c = 0; c < columns.size(); ++c) {
        const QString name = columns[c].name.trimmed().toUpper();
        // 0 for the first result column of this name, 1 for the second, and so on.
        const int occurrence = seen[name]++;
        QList<const ColumnLabel *> candidates;
        for (const Found &f : found)
            if (const auto it = f.byName.constFind(name); it != f.byName.cend())
                candidates << &it.value();
        // The occurrence picks among the tables that have the column, in table order, capped at
        // the last. Example: SELECT * FROM A JOIN B with ID in both gives the first ID A's label
        // and the second B's; a third ID would also take B's.
        if (!candidates.isEmpty())
            labels[c] = *candidates[std::min<qsizetype>(occurrence, candidates.size() - 1)];
    }
    return labels;
}

} // namespace db
