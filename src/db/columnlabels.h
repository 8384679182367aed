#pragma once

#include "db/columninfo.h"

#include <QList>
#include <QString>

namespace db {

class Connection;

// What the catalogue says of a result column beyond its name and type.
struct ColumnLabel {
    QString heading; // the column heading's lines, joined by "\n"; empty when it has none
    QString text;    // the column's text; empty when it has none
};

// How grid titles, printed titles and export header rows name a column. The numbers are
// the ones the configuration file keeps.
enum class ColumnTitles { Name = 0, Heading = 1, NameAndHeading = 2 };

// Lines: a grid's header, which shows several lines (the heading as its lines are, under the
// name for NameAndHeading). OneLine: printed titles and export header rows ("NAME - Heading").
enum class TitleShape { Lines, OneLine };

// The lines of a catalogue COLUMN_HEADING (three lines of 20 characters in one value): each
// trimmed, blank ones left out, joined by "\n".
QString headingLines(const QString &columnHeading);

// A column's title; one without a heading keeps its name whatever the choice.
QString columnTitle(const QString &name, const ColumnLabel &label, ColumnTitles titles, TitleShape shape);

// The type as DB2 writes it, with the size the type has one: "DECIMAL(7, 0)", "CHAR(30)", "DATE".
QString typeWithSize(const ColumnInfo &column);

// Name, heading (one line), "Text: ..." and the type with its size, one a line; what the
// catalogue does not give is left out.
QString columnToolTip(const ColumnInfo &column, const ColumnLabel &label);

// A table a statement reads, as the host knows it (quotes undone, ordinary names upper-cased).
struct BaseTable {
    QString schema; // empty: unqualified
    QString table;

    friend bool operator==(const BaseTable &, const BaseTable &) = default;
};

// The tables a statement names (FROM and JOIN, subqueries included), each once, in the
// statement's order. What the parser read before a syntax error still counts.
QList<BaseTable> tablesOf(const QString &statement);

// The labels of a result's columns (one per column) from QSYS2.SYSCOLUMNS, in one query for
// all the tables. A column takes the label of the first table, in the order given, that has a
// column of its name (SQL or system name); the second column of one name takes the next such
// table, as SELECT * over a join lists them. A column no table has (an expression) gets an
// empty label. An unqualified table is looked for in the current schema under SQL naming;
// under system naming (the library list, which the catalogue does not show) only a name
// that one library holds is taken. The catalogue's errors are thrown.
QList<ColumnLabel> readColumnLabels(Connection &connection, const QList<BaseTable> &tables,
                                    const QList<ColumnInfo> &columns, bool sqlNaming);

} // namespace db
