/*
 * Holds rows of variants in memory and lets cursor views read and change them. MemTable owns the
 * rows and converts each value to its field's QMetaType on the way in. It gives every row an id
 * from a counter that only grows, and tells each registered observer after every change.
 * MemTableView observes one table and keeps its own list of visible row ids, in filter and sort
 * order, plus a current position. It patches that list for cheap changes and rebuilds it
 * otherwise. Views write through the table, so every view over it learns of a change through the
 * same notification.
 */
#include "db/memtable.h"

#include <QHash>

#include <algorithm>

namespace db {

namespace {

// Nulls sort before any non-null value, two strings compare under the chosen case rule, and
// everything else goes to QVariant::compare. Examples: null against 5 gives -1; "a" against "B"
// case-insensitively gives -1.
int compareValues(const QVariant &a, const QVariant &b, Qt::CaseSensitivity cs)
{
    const bool aNull = a.isNull();
    const bool bNull = b.isNull();
    if (aNull || bNull)
        return aNull == bNull ? 0 : (aNull ? -1 : 1);
    if (a.typeId() == QMetaType::QString && b.typeId() == QMetaType::QString)
        return QString::compare(a.toString(), b.toString(), cs);
    const QPartialOrdering o = QVariant::compare(a, b);
    if (o == QPartialOrdering::Less)
        return -1;
    if (o == QPartialOrdering::Greater)
        return 1;
    return 0; // equal or unordered: keep table order
}

} // namespace

// ---- MemTable

MemTable::MemTable(const QList<MemField> &fields) : fields_(fields) {}

MemTable::~MemTable()
{
    // The loop walks a copy because an observer may change observers_ while it is being told.
    const auto observers = observers_;
    for (MemTableObserver *o : observers)
        o->tableDestroyed();
}

void MemTable::setFields(const QList<MemField> &fields)
{
    fields_ = fields;
    rows_.clear();
    // With no rows left, the ids are trivially in order again, so indexOf may use its binary
    // search once more. nextId_ is not reset, so ids stay unique across resets.
    idsAscending_ = true;
    notify({MemTableChange::Reset, 0, -1});
}

int MemTable::fieldIndex(const QString &name) const
{
    for (int i = 0; i < fields_.size(); ++i) {
        if (fields_.at(i).name.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

int MemTable::indexOf(MemRowId id) const
{
    // Ids grow with every appended row, so the rows stay sorted by id until a row is
    // inserted before others; only then is a linear search needed.
    if (idsAscending_) {
        // lower_bound finds the first row whose id is not below the wanted one; the equality check
        // turns a removed id into -1.
        const auto it = std::lower_bound(rows_.cbegin(), rows_.cend(), id,
                                         [](const Entry &e, MemRowId wanted) { return e.id < wanted; });
        return it != rows_.cend() && it->id == id ? int(it - rows_.cbegin()) : -1;
    }
    for (int i = 0; i < rows_.size(); ++i) {
        if (rows_.at(i).id == id)
            return i;
    }
    return -1;
}

QVariant MemTable::value(MemRowId id, int field) const
{
    const int i = indexOf(id);
    if (i < 0 || field < 0 || field >= fields_.size())
        return {};
    return rows_.at(i).values.at(field);
}

bool MemTable::convert(int field, QVariant &value) const
{
    const int type = fields_.at(field).type;
    // Fields of UnknownType accept any value as given.
    if (type == QMetaType::UnknownType)
        return true;
    const QMetaType meta(type);
    if (!value.isValid() || value.isNull()) {
        // A missing or null value becomes a null of the field's type, so a stored null still
        // carries the field type.
        value = QVariant(meta);
        return true;
    }
    if (value.typeId() == type)
        return true;
    // Callers pass a copy, so a failed conversion leaves the stored row untouched.
    return value.convert(meta);
}

bool MemTable::convertRow(MemRow &values) const
{
    // Too many values refuse the row. Too few are padded with nulls: two values for four fields
    // become four.
    if (values.size() > fields_.size())
        return false;
    while (values.size() < fields_.size())
        values.append(QVariant());
    for (int i = 0; i < values.size(); ++i) {
        if (!convert(i, values[i]))
            return false;
    }
    return true;
}

MemRowId MemTable::append(const MemRow &values)
{
    return insert(rowCount(), values);
}

MemRowId MemTable::insert(int index, const MemRow &values)
{
    MemRow converted = values;
    if (!convertRow(converted))
        return 0;
    // Out-of-range places are clamped: -5 inserts at the front, and 1000 on a 3-row table appends.
    index = std::clamp(index, 0, rowCount());
    // Any insert before the end breaks the id order that indexOf's binary search relies on; only
    // clear() or setFields() restores it.
    if (index < rowCount())
        idsAscending_ = false;
    // Ids start at 1 and only grow, so 0 can mean "no row" in every return value.
    const MemRowId id = nextId_++;
    rows_.insert(index, Entry{id, converted});
    // Observers are told after the row is in place, so they can read it at change.row.
    notify({MemTableChange::RowInserted, id, -1, index});
    return id;
}

bool MemTable::setValue(MemRowId id, int field, const QVariant &value)
{
    const int i = indexOf(id);
    if (i < 0 || field < 0 || field >= fields_.size())
        return false;
    QVariant converted = value;
    if (!convert(field, converted))
        return false;
    rows_[i].values[field] = converted;
    // The change carries the field and the row's current place, which views use to decide whether
    // they must rebuild.
    notify({MemTableChange::RowUpdated, id, field, i});
    return true;
}

bool MemTable::remove(MemRowId id)
{
    const int i = indexOf(id);
    if (i < 0)
        return false;
    rows_.removeAt(i);
    // change.row is the place the row had before it was removed.
    notify({MemTableChange::RowRemoved, id, -1, i});
    return true;
}

void MemTable::clear()
{
    rows_.clear();
    idsAscending_ = true;
    notify({MemTableChange::Reset, 0, -1});
}

void MemTable::addObserver(MemTableObserver *observer)
{
    if (observer && !observers_.contains(observer))
        observers_.append(observer);
}

void MemTable::removeObserver(MemTableObserver *observer)
{
    observers_.removeAll(observer);
}

void MemTable::notify(const MemTableChange &change)
{
    // An observer may detach itself while being told.
    const auto observers = observers_;
    for (MemTableObserver *o : observers) {
        // An observer removed earlier in this same round is not told.
        if (observers_.contains(o))
            o->tableChanged(change);
    }
}

// ---- MemTableView

MemTableView::MemTableView(MemTable *table)
{
    setTable(table);
}

MemTableView::~MemTableView()
{
    if (table_)
        table_->removeObserver(this);
}

void MemTableView::setTable(MemTable *table)
{
    if (table_)
        table_->removeObserver(this);
    table_ = table;
    // Switching tables drops the sort field and the position; the filter is kept and applied to
    // the new table.
    sortField_ = -1;
    order_.clear();
    pos_ = -1;
    if (table_)
        table_->addObserver(this);
    rebuild();
}

void MemTableView::setFilter(Filter filter)
{
    filter_ = std::move(filter);
    rebuild();
}

bool MemTableView::setSort(int field, Qt::SortOrder order, Qt::CaseSensitivity cs)
{
    if (!table_ || field < 0 || field >= table_->fieldCount())
        return false;
    sortField_ = field;
    sortOrder_ = order;
    sortCase_ = cs;
    rebuild();
    return true;
}

bool MemTableView::setSort(const QString &field, Qt::SortOrder order, Qt::CaseSensitivity cs)
{
    // An unknown name gives index -1, which setSort refuses.
    return table_ && setSort(table_->fieldIndex(field), order, cs);
}

void MemTableView::clearSort()
{
    sortField_ = -1;
    rebuild();
}

void MemTableView::refresh()
{
    rebuild();
}

bool MemTableView::lessThan(int a, int b) const
{
    // a and b are table row indexes. Descending only flips the sign test, so equal keys give false
    // both ways and stable_sort keeps table order.
    const int c = compareValues(table_->row(a).at(sortField_), table_->row(b).at(sortField_), sortCase_);
    return sortOrder_ == Qt::AscendingOrder ? c < 0 : c > 0;
}

void MemTableView::rebuild()
{
    // The current id, the old order and the old position are saved before order_ is cleared, so
    // the cursor can be put back afterwards.
    const MemRowId current = bookmark();
    const QList<MemRowId> old = order_;
    const int oldPos = pos_;

    order_.clear();
    if (table_) {
        if (sortField_ >= table_->fieldCount())
            sortField_ = -1; // the fields were replaced
        QList<int> rows;
        rows.reserve(table_->rowCount());
        for (int i = 0; i < table_->rowCount(); ++i) {
            // Rows are collected as table indexes because lessThan compares by index; they become
            // ids only after sorting.
            if (!filter_ || filter_(table_->row(i)))
                rows.append(i);
        }
        if (sortField_ >= 0)
            std::stable_sort(rows.begin(), rows.end(), [this](int a, int b) { return lessThan(a, b); });
        order_.reserve(rows.size());
        for (int i : rows)
            order_.append(table_->rowId(i));
    }

    // An id-to-place map makes each lookup in the repositioning below a hash lookup instead of a
    // list scan.
    QHash<MemRowId, int> where;
    where.reserve(order_.size());
    for (int i = 0; i < order_.size(); ++i)
        where.insert(order_.at(i), i);

    // Stay on the same row; failing that, the first surviving row after it in the old
    // order, then the last surviving one before it.
    pos_ = -1;
    if (current != 0) {
        if (auto it = where.constFind(current); it != where.cend()) {
            pos_ = *it;
        } else {
            // Example: old order [7,8,9] at place 1 (id 8). If 8 and 9 are filtered out but 7
            // stays, the forward scan finds nothing and the backward scan lands on 7.
            for (int j = oldPos + 1; j < old.size() && pos_ < 0; ++j)
                pos_ = where.value(old.at(j), -1);
            for (int j = oldPos - 1; j >= 0 && pos_ < 0; --j)
                pos_ = where.value(old.at(j), -1);
        }
    }
    // The first row is used when there was no current row or none of the old rows survived.
    if (pos_ < 0 && !order_.isEmpty())
        pos_ = 0;
    // A rebuild clears bof and eof unless the view is empty.
    bof_ = eof_ = order_.isEmpty();
}

void MemTableView::first()
{
    pos_ = order_.isEmpty() ? -1 : 0;
    // bof is set even on a non-empty view, as data-set cursors expect after first().
    bof_ = true;
    eof_ = order_.isEmpty();
}

void MemTableView::last()
{
    pos_ = int(order_.size()) - 1;
    eof_ = true;
    bof_ = order_.isEmpty();
}

void MemTableView::next()
{
    // At the last row next() stays put and only sets eof; on an empty view pos_ stays -1.
    if (pos_ + 1 < order_.size()) {
        ++pos_;
        bof_ = eof_ = false;
    } else {
        eof_ = true;
    }
}

void MemTableView::prior()
{
    // On the first row, or on an empty view, prior() stays put and only sets bof.
    if (pos_ > 0) {
        --pos_;
        bof_ = eof_ = false;
    } else {
        bof_ = true;
    }
}

bool MemTableView::moveTo(int position)
{
    if (position < 0 || position >= order_.size())
        return false;
    pos_ = position;
    bof_ = eof_ = false;
    return true;
}

MemRowId MemTableView::bookmark() const
{
    // 0 is a safe "no row" because table ids start at 1.
    return pos_ >= 0 && pos_ < order_.size() ? order_.at(pos_) : 0;
}

bool MemTableView::gotoBookmark(MemRowId id)
{
    // This searches only the view's own order, so a row hidden by the filter is not found and the
    // cursor stays.
    const int i = order_.indexOf(id);
    return i >= 0 && moveTo(i);
}

QVariant MemTableView::value(int field) const
{
    const MemRowId id = bookmark();
    return id && table_ ? table_->value(id, field) : QVariant();
}

QVariant MemTableView::value(const QString &field) const
{
    return table_ ? value(table_->fieldIndex(field)) : QVariant();
}

MemTableView::Row MemTableView::row() const
{
    const MemRowId id = bookmark();
    if (!id || !table_)
        return {};
    // The table index is looked up afresh because inserts may have moved the row since the view
    // was built.
    return table_->row(table_->indexOf(id));
}

bool MemTableView::setValue(int field, const QVariant &value)
{
    const MemRowId id = bookmark();
    return id && table_ && table_->setValue(id, field, value);
}

bool MemTableView::setValue(const QString &field, const QVariant &value)
{
    return table_ && setValue(table_->fieldIndex(field), value);
}

MemRowId MemTableView::append(const Row &values)
{
    if (!table_)
        return 0;
    const MemRowId id = table_->append(values);
    // gotoBookmark fails when the filter hides the new row, and the cursor then stays where it
    // was.
    if (id)
        gotoBookmark(id);
    return id;
}

bool MemTableView::remove()
{
    const MemRowId id = bookmark();
    // Repositioning happens in tableChanged, through the RowRemoved notification that the table
    // sends.
    return id && table_ && table_->remove(id);
}

void MemTableView::tableChanged(const MemTableChange &change)
{
    // Appends and removals are the common changes (a statement run, a delete); handling
    // them in place keeps a view over a long history cheap. Anything else rebuilds.
    const bool unsorted = table_ && sortField_ < 0;
    // Only a row now at the table's end can be added to the end of an unsorted view. The id check
    // tells this apart from an insert before other rows.
    if (unsorted && change.kind == MemTableChange::RowInserted
        && table_->rowId(table_->rowCount() - 1) == change.id) {
        if (!filter_ || filter_(table_->row(table_->rowCount() - 1))) {
            order_.append(change.id);
            if (pos_ < 0)
                pos_ = 0;
        }
        // Any handled change resets bof and eof, leaving both true only when the view is empty.
        bof_ = eof_ = order_.isEmpty();
        return;
    }
    // Without a filter the view's order is the table's: an insert goes in at its place.
    if (unsorted && !filter_ && change.kind == MemTableChange::RowInserted && change.row >= 0
        && change.row <= order_.size()) {
        // An insert at or before the current place shifts pos_, so the cursor stays on the same
        // row.
        order_.insert(change.row, change.id);
        if (pos_ < 0)
            pos_ = 0;
        else if (change.row <= pos_)
            ++pos_;
        bof_ = eof_ = false;
        return;
    }
    if (unsorted && change.kind == MemTableChange::RowRemoved) {
        const int at = order_.indexOf(change.id);
        if (at >= 0) {
            order_.removeAt(at);
            // Stand on the row that followed the removed one, else the one before it.
            if (at < pos_ || pos_ >= order_.size())
                --pos_;
            if (order_.isEmpty())
                pos_ = -1;
        }
        bof_ = eof_ = order_.isEmpty();
        return;
    }
    // Without a sort or a filter, an updated value cannot change which rows show or their order,
    // so only the flags change.
    if (unsorted && !filter_ && change.kind == MemTableChange::RowUpdated) {
        bof_ = eof_ = order_.isEmpty();
        return;
    }
    // Sorted or filtered views, resets, and inserts not handled above all rebuild fully.
    rebuild();
}

void MemTableView::tableDestroyed()
{
    // The table is already being destroyed, so the view does not call removeObserver; the rebuild
    // that follows leaves the view empty.
    table_ = nullptr;
    rebuild();
}

} // namespace db
