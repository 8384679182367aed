#pragma once

#include "qbuilder/querymodel.h"

#include <QString>
#include <QStringList>

namespace qb {

inline const QString ColumnsNotSelected = QStringLiteral("Columns are not selected.");

struct SelectItem {
    QString item;
    QString function; // upper case, empty for none
};

// The five clause lists of a SELECT, items as they go into the text.
struct Clauses {
    QList<SelectItem> select;
    QStringList from;
    QStringList where;
    QStringList groupBy;
    QStringList orderBy;
};

// The text of the clauses: each clause head with two blanks, items separated by ", " (by
// " AND " in WHERE), a new line once a line passes 70 characters, each further line
// indented by two blanks, every line ended by CR LF. An empty clause gives no line.
QString BuildSelect(const Clauses &clauses);

// Generate SQL: either the text, or the message that says why there is none.
struct Generated {
    QString sql;
    QString message; // not empty when nothing was generated

    bool ok() const { return message.isEmpty(); }
};

// The clause lists of the model; the message instead when the grid is empty or shows no
// column.
struct ClauseResult {
    Clauses clauses;
    QString message;
};
ClauseResult ModelClauses(const QueryModel &model);

Generated GenerateSql(const QueryModel &model);

} // namespace qb
