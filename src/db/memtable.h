#pragma once

#include <QList>
#include <QString>
#include <QVariant>

#include <functional>

namespace db {

// One field of a memory table. `type` is a QMetaType id; QMetaType::UnknownType stores
// values as given. `size` is the declared length (0 for none); it is kept for display and
// persistence and does not cut values.
struct MemField {
    QString name;
    int type = QMetaType::UnknownType;
    int size = 0;
};

using MemRow = QList<QVariant>;

// Identifies a row for its whole life in a table; never reused, never 0.
using MemRowId = quint64;

struct MemTableChange {
    enum Kind { RowInserted, RowUpdated, RowRemoved, Reset };
    Kind kind = Reset;
    MemRowId id = 0;
    int field = -1; // RowUpdated only
    int row = -1;   // the row's place in the table (before a removal); -1 for a reset
};

// Told after every change of a table's rows or fields.
class MemTableObserver {
public:
    virtual ~MemTableObserver() = default;
    virtual void tableChanged(const MemTableChange &change) = 0;
    // The table is being destroyed; it must not be used afterwards.
    virtual void tableDestroyed() {}
};

// Rows held in memory in the order they were added (or inserted). Values are converted to
// their field's type on the way in; a value that cannot be converted is refused.
class MemTable {
public:
    explicit MemTable(const QList<MemField> &fields = {});
    ~MemTable();
    MemTable(const MemTable &) = delete;
    MemTable &operator=(const MemTable &) = delete;

    // Replaces the field definitions and drops all rows.
    void setFields(const QList<MemField> &fields);
    const QList<MemField> &fields() const { return fields_; }
    int fieldCount() const { return int(fields_.size()); }
    // Case-insensitive; -1 when there is no such field.
    int fieldIndex(const QString &name) const;

    int rowCount() const { return int(rows_.size()); }
    const MemRow &row(int index) const { return rows_.at(index).values; }
    MemRowId rowId(int index) const { return rows_.at(index).id; }
    // -1 when the row is gone.
    int indexOf(MemRowId id) const;
    bool contains(MemRowId id) const { return indexOf(id) >= 0; }
    QVariant value(MemRowId id, int field) const;

    // Missing trailing values are null. Returns 0 (nothing changed) for too many values or
    // one that does not convert to its field's type.
    MemRowId append(const MemRow &values);
    MemRowId insert(int index, const MemRow &values);
    bool setValue(MemRowId id, int field, const QVariant &value);
    bool remove(MemRowId id);
    void clear();

    void addObserver(MemTableObserver *observer);
    void removeObserver(MemTableObserver *observer);

private:
    struct Entry {
        MemRowId id;
        MemRow values;
    };

    bool convert(int field, QVariant &value) const;
    bool convertRow(MemRow &values) const;
    void notify(const MemTableChange &change);

    QList<MemField> fields_;
    QList<Entry> rows_;
    MemRowId nextId_ = 1;
    bool idsAscending_ = true; // rows_ sorted by id: no row was inserted before others
    QList<MemTableObserver *> observers_;
};

// A cursor over a MemTable with its own order, filter and current row. Several views can
// share one table; a change through any of them (or the table) is seen by all, and each
// keeps standing on its row while that row is still visible to it, else moves to the row
// that followed it, else the one before.
//
// bof()/eof() follow the usual data-set rules: both are true on an empty view; first() and
// a prior() on the first row set bof, last() and a next() on the last row set eof; any
// other move or a change of the table clears them.
class MemTableView : public MemTableObserver {
public:
    using Row = MemRow;
    using Filter = std::function<bool(const Row &)>;

    explicit MemTableView(MemTable *table = nullptr);
    ~MemTableView() override;
    MemTableView(const MemTableView &) = delete;
    MemTableView &operator=(const MemTableView &) = delete;

    void setTable(MemTable *table);
    MemTable *table() const { return table_; }

    // An empty filter shows every row. The view re-evaluates it on every change of the
    // table; call refresh() when what the filter depends on changes.
    void setFilter(Filter filter);
    bool isFiltered() const { return bool(filter_); }
    // Sorting is stable: rows with equal keys keep the table's order, in both directions.
    // Nulls come first in ascending order. `cs` applies to text keys.
    bool setSort(int field, Qt::SortOrder order = Qt::AscendingOrder, Qt::CaseSensitivity cs = Qt::CaseSensitive);
    bool setSort(const QString &field, Qt::SortOrder order = Qt::AscendingOrder,
                 Qt::CaseSensitivity cs = Qt::CaseSensitive);
    void clearSort();
    int sortField() const { return sortField_; }
    void refresh();

    int count() const { return int(order_.size()); }
    bool isEmpty() const { return order_.isEmpty(); }
    bool bof() const { return bof_; }
    bool eof() const { return eof_; }
    // 0-based place in this view, -1 on an empty view.
    int position() const { return pos_; }
    // 1-based record number, 0 on an empty view.
    int recNo() const { return pos_ + 1; }

    void first();
    void last();
    void next();
    void prior();
    bool moveTo(int position);

    // Stable id of the current row, 0 on an empty view.
    MemRowId bookmark() const;
    // False, and the cursor stays, when the row is gone or filtered out.
    bool gotoBookmark(MemRowId id);
    // Row id at a place in this view.
    MemRowId idAt(int position) const { return order_.at(position); }

    // Null QVariant when there is no current row or no such field.
    QVariant value(int field) const;
    QVariant value(const QString &field) const;
    Row row() const;

    bool setValue(int field, const QVariant &value);
    bool setValue(const QString &field, const QVariant &value);
    // Appends to the table and moves to the new row if this view shows it.
    MemRowId append(const Row &values);
    // Deletes the current row; the view moves on as after any delete.
    bool remove();

    void tableChanged(const MemTableChange &change) override;
    void tableDestroyed() override;

private:
    bool lessThan(int a, int b) const;
    void rebuild();

    MemTable *table_ = nullptr;
    Filter filter_;
    int sortField_ = -1;
    Qt::SortOrder sortOrder_ = Qt::AscendingOrder;
    Qt::CaseSensitivity sortCase_ = Qt::CaseSensitive;
    QList<MemRowId> order_;
    int pos_ = -1;
    bool bof_ = true;
    bool eof_ = true;
};

} // namespace db
