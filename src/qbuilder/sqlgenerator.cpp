/*
 * Turns a QueryModel into SELECT text in two stages. ModelClauses collects the five clause lists
 * from the columns, boxes and links, and BuildSelect lays them out as lines. Links with join index
 * 0 become WHERE conditions, while the other join types become FROM entries with ON conditions.
 * GenerateSql runs both stages, or passes on the message when there is nothing to show.
 */
#include "qbuilder/sqlgenerator.h"

#include "sqltext/quoting.h"

#include <algorithm>

namespace qb {

namespace {

// Index 0 is never written, since links with join 0 never reach FROM.
const QString JoinTexts[] = {QString(), QStringLiteral(" LEFT OUTER JOIN "), QStringLiteral(" RIGHT OUTER JOIN "),
                             QStringLiteral(" FULL OUTER JOIN ")};

const QString Continuation = QStringLiteral("  ");
const QString LineEnd = QStringLiteral("\r\n");
constexpr int LongestLine = 70;

// A field as it stands after its alias: names the catalog holds in other than ordinary
// form (lower case, blanks) are delimited.
QString fieldText(const QString &field)
{
    return field == AllFields ? field : sqltext::identifierText(field);
}

QString qualified(const Box &box, const QString &field)
{
    return box.alias() + u'.' + fieldText(field);
}

QString linkCondition(const Box &b1, const Box &b2, const Link &l)
{
    return qualified(b1, l.fieldName1) + OperatorTexts.value(l.op) + qualified(b2, l.fieldName2);
}

void appendClause(QStringList &lines, const QString &head, const QStringList &items, const QString &separator)
{
    if (items.isEmpty())
        return;
    QString line = head;
    for (qsizetype i = 0; i < items.size(); ++i) {
        const bool last = i == items.size() - 1;
        line += items[i];
        if (!last)
            line += separator;
        // A line ends after the item that takes it past 70 characters, so a line can run over by
        // that item. The separator stays at the end of the broken line and the next line starts
        // with two blanks: a 66-character SELECT line plus "TAB2.NAME, " reaches 77 and is
        // emitted.
        if (line.size() > LongestLine || last) {
            lines << line;
            line = Continuation;
        }
    }
}

} // namespace

QString BuildSelect(const Clauses &clauses)
{
    QStringList select;
    for (const SelectItem &s : clauses.select)
        select << (s.function.isEmpty() ? s.item : s.function + u'(' + s.item + u')');
    QStringList lines;
    const QString comma = QStringLiteral(", ");
    appendClause(lines, QStringLiteral("SELECT  "), select, comma);
    appendClause(lines, QStringLiteral("FROM  "), clauses.from, comma);
    appendClause(lines, QStringLiteral("WHERE  "), clauses.where, QStringLiteral(" AND "));
    appendClause(lines, QStringLiteral("GROUP BY  "), clauses.groupBy, comma);
    appendClause(lines, QStringLiteral("ORDER BY  "), clauses.orderBy, comma);
    QString text;
    for (const QString &line : lines)
        text += line + LineEnd;
    return text;
}

ClauseResult ModelClauses(const QueryModel &model)
{
    ClauseResult r;
    if (model.columns().isEmpty())
        return {{}, ColumnsNotSelected};
    Clauses &c = r.clauses;
    // Columns whose box has gone take no part; the model never keeps one.
    QList<std::pair<const Column *, const Box *>> columns;
    for (const Column &col : model.columns())
        if (const Box *b = model.box(col.box))
            columns.append({&col, b});

    QList<int> shownPlace; // the select item number of each column, 0 when hidden
    for (const auto &[col, box] : columns) {
        const bool shown = !col->show.isEmpty();
        if (shown)
            c.select.append({qualified(*box, col->field), col->function.toUpper()});
        // Places count from 1, so columns that are shown, hidden, shown get 1, 0, 2.
        shownPlace << (shown ? int(c.select.size()) : 0);
    }
    // An empty grid and a grid with every column hidden give the same message.
    if (c.select.isEmpty())
        return {{}, ColumnsNotSelected};

    QList<int> joined;
    for (const Link &l : model.links()) {
        const Box *b1 = model.box(l.box1);
        const Box *b2 = model.box(l.box2);
        if (!b1 || !b2 || l.join == 0)
            continue;
        // A box in several outer links appears in each of those entries.
        c.from << b1->name + QStringLiteral(" AS ") + b1->alias() + JoinTexts[std::clamp(l.join, 0, 3)] + b2->name +
                      QStringLiteral(" AS ") + b2->alias() + QStringLiteral(" ON ") + linkCondition(*b1, *b2, l);
        joined << b1->id << b2->id;
    }
    // Boxes in no outer join stand alone in FROM, separated by commas; their inner links then
    // filter them in WHERE.
    for (const Box &b : model.boxes())
        if (!joined.contains(b.id))
            c.from << b.name + QStringLiteral(" AS ") + b.alias();

    for (const Link &l : model.links()) {
        const Box *b1 = model.box(l.box1);
        const Box *b2 = model.box(l.box2);
        if (b1 && b2 && l.join == 0)
            c.where << linkCondition(*b1, *b2, l);
    }
    for (qsizetype i = 0; i < columns.size(); ++i) {
        const auto &[col, box] = columns[i];
        const QString item = qualified(*box, col->field);
        // The where text follows the item after a blank, so "> 5" gives TAB1.QTY > 5.
        if (!col->where.isEmpty())
            c.where << item + u' ' + col->where;
        if (!col->group.isEmpty())
            c.groupBy << item;
        if (col->sort.isEmpty())
            continue;
        // A summed column sorts by its place in the select list, a hidden one by its
        // expression, as the select list does not hold it.
        QString key = item;
        if (!col->function.isEmpty())
            key = shownPlace[i] ? QString::number(shownPlace[i]) : col->function.toUpper() + u'(' + item + u')';
        // Only "Desc" adds a suffix; "Asc" relies on ascending being the default order.
        c.orderBy << (col->sort == u"Desc" ? key + QStringLiteral(" DESC") : key);
    }
    return r;
}

Generated GenerateSql(const QueryModel &model)
{
    const ClauseResult r = ModelClauses(model);
    if (!r.message.isEmpty())
        return {{}, r.message};
    return {BuildSelect(r.clauses), {}};
}

} // namespace qb
