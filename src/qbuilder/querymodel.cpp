/*
 * Keeps the builder's query as three lists tied by box id: boxes, links between their fields, and
 * grid columns that name a box id and a field name. Check marks and columns move together:
 * checking a field adds a column, unchecking it or removing its last column clears the mark, and
 * closing a box drops its links and columns first. Lookups are linear scans, and the Box pointers
 * they return point into the box list, so any call that adds or removes boxes can leave them
 * dangling. Unknown ids and out-of-range indexes make each mutating call return without change.
 */
#include "qbuilder/querymodel.h"

#include <algorithm>

namespace qb {

int Box::fieldIndex(const QString &fieldName) const
{
    // The first field with that exact name wins; -1 when none matches.
    for (int i = 0; i < fields.size(); ++i)
        if (fields[i].name == fieldName)
            return i;
    return -1;
}

bool Link::sameAs(const Link &other) const
{
    // Ends are compared as (box id, field index) pairs in either direction, so TAB1 field 2 to
    // TAB3 field 1 equals TAB3 field 1 to TAB1 field 2. Operator, join and stored names are
    // ignored.
    const auto ends = [](const Link &l) { return std::pair{std::pair{l.box1, l.field1}, std::pair{l.box2, l.field2}}; };
    const auto [a1, a2] = ends(*this);
    const auto [b1, b2] = ends(other);
    return (a1 == b1 && a2 == b2) || (a1 == b2 && a2 == b1);
}

const Box *QueryModel::box(int id) const
{
    for (const Box &b : m_boxes)
        if (b.id == id)
            return &b;
    return nullptr;
}

const Box *QueryModel::boxNamed(const QString &name) const
{
    for (const Box &b : m_boxes)
        if (b.name == name)
            return &b;
    return nullptr;
}

Box *QueryModel::mutableBox(int id)
{
    // Reuses the const lookup; the box itself lives in the non-const m_boxes, so dropping const
    // gives access only to what this non-const model owns.
    return const_cast<Box *>(box(id));
}

QueryModel::Placed QueryModel::placeBox(const QString &name, int left, int top)
{
    // A refused name costs no alias number. With the counter at 3, a refused box leaves it at 3,
    // while a placed box takes 3 and leaves the counter at 4.
    if (boxNamed(name))
        return {0, AlreadyInserted};
    Box b;
    b.id = m_nextAlias++;
    b.name = name;
    b.left = left;
    b.top = top;
    m_boxes.append(b);
    return {b.id, {}};
}

void QueryModel::setFields(int boxId, const QStringList &fields)
{
    Box *b = mutableBox(boxId);
    if (!b)
        return;
    // All marks start off, and any columns the box already has stay as they are.
    b->fields.clear();
    for (const QString &f : fields)
        b->fields.append({f, false});
}

void QueryModel::moveBox(int boxId, int left, int top)
{
    if (Box *b = mutableBox(boxId)) {
        b->left = left;
        b->top = top;
    }
}

bool QueryModel::hasColumn(int boxId, const QString &field) const
{
    return std::any_of(m_columns.begin(), m_columns.end(),
                       [&](const Column &c) { return c.box == boxId && c.field == field; });
}

void QueryModel::addColumn(int boxId, const QString &field, int at)
{
    Column c;
    c.box = boxId;
    c.field = field;
    m_columns.insert(std::clamp(at, 0, int(m_columns.size())), c);
}

void QueryModel::removeColumnsOf(int boxId, const QString &field)
{
    m_columns.removeIf([&](const Column &c) { return c.box == boxId && c.field == field; });
}

void QueryModel::checkField(int boxId, int field)
{
    Box *b = mutableBox(boxId);
    // An already checked field returns here, so repeated checks never add a second column; a new
    // column always goes at the grid's end.
    if (!b || field < 0 || field >= b->fields.size() || b->fields[field].checked)
        return;
    b->fields[field].checked = true;
    addColumn(boxId, b->fields[field].name, int(m_columns.size()));
}

void QueryModel::uncheckField(int boxId, int field)
{
    Box *b = mutableBox(boxId);
    if (!b || field < 0 || field >= b->fields.size() || !b->fields[field].checked)
        return;
    // Every column of this field goes, including extra ones dropped onto the grid.
    b->fields[field].checked = false;
    // Only this box's columns: a field of the same name in another box is another column.
    removeColumnsOf(boxId, b->fields[field].name);
}

void QueryModel::selectAll(int boxId)
{
    const Box *b = box(boxId);
    if (!b)
        return;
    // Index 0 is "*", so Select All checks each real field in list order. Each goes through
    // checkField, so a field that is already checked keeps its single column.
    for (int i = 1; i < b->fields.size(); ++i)
        checkField(boxId, i);
}

void QueryModel::unselectAll(int boxId)
{
    Box *b = mutableBox(boxId);
    if (!b)
        return;
    for (int i = 1; i < b->fields.size(); ++i)
        b->fields[i].checked = false;
    // "*" keeps its check mark, and with it its column.
    m_columns.removeIf([&](const Column &c) { return c.box == boxId && c.field != AllFields; });
}

void QueryModel::unlinkBox(int boxId)
{
    m_links.removeIf([&](const Link &l) { return l.box1 == boxId || l.box2 == boxId; });
}

void QueryModel::closeBox(int boxId)
{
    // Links and columns go before the box, so none is left pointing at an id that no longer
    // exists.
    unlinkBox(boxId);
    m_columns.removeIf([&](const Column &c) { return c.box == boxId; });
    m_boxes.removeIf([&](const Box &b) { return b.id == boxId; });
}

QString QueryModel::linkFields(int box1, int field1, int box2, int field2)
{
    const Box *b1 = box(box1);
    const Box *b2 = box(box2);
    if (!b1 || !b2 || field1 <= 0 || field2 <= 0 || field1 >= b1->fields.size() || field2 >= b2->fields.size())
        return {}; // "*" (index 0) takes no link
    // A field dragged onto itself is dropped without a message.
    if (box1 == box2 && field1 == field2)
        return {};
    Link l;
    l.box1 = box1;
    l.field1 = field1;
    l.box2 = box2;
    l.field2 = field2;
    // The names are copied now, so the generator can write the condition from the link alone. A
    // new link starts at operator index 0 ("=") and join index 0.
    l.fieldName1 = b1->fields[field1].name;
    l.fieldName2 = b2->fields[field2].name;
    for (const Link &existing : m_links)
        if (existing.sameAs(l))
            return AlreadyLinked;
    m_links.append(l);
    return {};
}

void QueryModel::setLinkOptions(int link, int op, int join)
{
    // One bad value rejects both, so op and join are never changed half-way.
    if (link < 0 || link >= m_links.size() || op < 0 || op >= OperatorTexts.size() || join < 0 ||
        join >= JoinTypeNames.size())
        return;
    m_links[link].op = op;
    m_links[link].join = join;
}

void QueryModel::removeLink(int link)
{
    if (link >= 0 && link < m_links.size())
        m_links.removeAt(link);
}

void QueryModel::dropFieldOnGrid(int boxId, int field, int at)
{
    Box *b = mutableBox(boxId);
    if (!b || field < 0 || field >= b->fields.size())
        return;
    // Unlike checkField, this adds a column even when the field is already checked, so one field
    // can have several columns. With 3 columns, an `at` of 10 appends at 3 and an `at` of -1
    // inserts at 0.
    b->fields[field].checked = true;
    addColumn(boxId, b->fields[field].name, at);
}

void QueryModel::removeColumn(int column)
{
    if (!validColumn(column))
        return;
    const Column c = m_columns.takeAt(column);
    // The check mark goes only with the field's last column: after a field is dropped twice,
    // removing one of its columns keeps it checked.
    if (hasColumn(c.box, c.field))
        return;
    if (Box *b = mutableBox(c.box)) {
        const int i = b->fieldIndex(c.field);
        if (i >= 0)
            b->fields[i].checked = false;
    }
}

void QueryModel::toggleShow(int column)
{
    // Show switches between empty (hidden) and "Show"; a new column starts shown.
    if (validColumn(column))
        m_columns[column].show = m_columns[column].show.isEmpty() ? ShowValue : QString();
}

void QueryModel::setSort(int column, const QString &sort)
{
    // Values outside SortValues are ignored; the empty entry clears the sort.
    if (validColumn(column) && SortValues.contains(sort))
        m_columns[column].sort = sort;
}

void QueryModel::setFunction(int column, const QString &function)
{
    // Values outside FunctionValues are ignored; the empty entry removes the function.
    if (validColumn(column) && FunctionValues.contains(function))
        m_columns[column].function = function;
}

void QueryModel::toggleGroup(int column)
{
    if (validColumn(column))
        m_columns[column].group = m_columns[column].group.isEmpty() ? GroupValue : QString();
}

void QueryModel::setWhere(int column, const QString &text)
{
    if (validColumn(column))
        m_columns[column].where = text;
}

void QueryModel::clear()
{
    // m_nextAlias is kept, so a box placed after New Model gets a number never used before in this
    // model.
    m_boxes.clear();
    m_links.clear();
    m_columns.clear();
}

void QueryModel::setChecked(int boxId, int field, bool checked)
{
    Box *b = mutableBox(boxId);
    // Only the mark changes; columns come only through insertColumn.
    if (b && field >= 0 && field < b->fields.size())
        b->fields[field].checked = checked;
}

void QueryModel::insertColumn(int at, const Column &column)
{
    // The index is clamped as in addColumn; the column is stored as given, with no check against
    // boxes or value lists.
    m_columns.insert(std::clamp(at, 0, int(m_columns.size())), column);
}

QString QueryModel::cell(int column, int row) const
{
    if (!validColumn(column))
        return {};
    const Column &c = m_columns[column];
    switch (row) {
    case 0:
        return c.field;
    case 1: {
        // The Table row looks the box up each time, so it shows the box's current name, or nothing
        // when the box is gone.
        const Box *b = box(c.box);
        return b ? b->name : QString();
    }
    case 2:
        return c.show;
    case 3:
        return c.sort;
    case 4:
        return c.function;
    case 5:
        return c.group;
    case 6:
        return c.where;
    // Rows past 6 give empty text.
    default:
        return {};
    }
}

} // namespace qb
