#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace db {
class Connection;
}

namespace sql {

inline const QString NoTableForFieldList =
    QStringLiteral("Cannot find any valid table for field list in the current statement");

// The column query of the field list, before the naming convention is applied.
inline const QString FastFieldSql = QStringLiteral("select column_Name, data_type, length, numeric_scale, COLUMN_TEXT\n"
                                                   "from qsys2.syscolumns\n"
                                                   "where Table_Schema  = :library and\n"
                                                   "      Table_name  = :file");

struct FieldListItem {
    QString display; // with the completion list's \column{} and \align{R} commands
    QString insert;
};

struct FieldList {
    QList<FieldListItem> items;
    int longestInsert = 0; // characters of the longest insert text
    bool noTables = false; // the statement names no table
    QString parserMessage; // the parser's complaint, empty when it read the text
};

// The display text of one column: name (first 25 characters), type, "(length[,scale])" and
// the column text, as completion-list columns.
QString FieldListDisplay(const QString &insert, const QString &type, const QString &length, const QString &scale,
                         const QString &text);

// Splits schema prefix + name at the first naming separator into an upper-cased library
// (empty without a separator) and file.
void SplitTableName(const QString &name, const QString &separator, QString &library, QString &file);

// Reads the columns of every table the current statement of `sqlText` names, in statement
// order, through the column query on `connection`. Errors of the column query propagate;
// `list` then holds what was read before.
void BuildFieldList(const QString &sqlText, bool sqlNaming, db::Connection &connection, FieldList &list);

} // namespace sql
