/*
 * Shows a db::MemTable in a Qt grid through its own MemTableView, which holds the order and
 * filter. setTable swaps the observed table and registers this model as its observer, so the
 * table's notices reach tableChanged, which turns them into row signals or a reset. Cells read
 * each column's field at the view's row id and format numbers with the column's format.
 */
#include "ui/memtablemodel.h"

#include "db/displayformat.h"

#include <QHeaderView>
#include <QTableView>

namespace ui {

MemTableModel::MemTableModel(const QList<MemColumn> &columns, QObject *parent)
    : QAbstractTableModel(parent), m_columns(columns)
{
}

MemTableModel::~MemTableModel()
{
    // The table holds this model as an observer; deregistering stops notices from reaching a
    // destroyed model.
    if (m_observed)
        m_observed->removeObserver(this);
}

void MemTableModel::setTable(db::MemTable *table)
{
    beginResetModel();
    if (m_observed)
        m_observed->removeObserver(this);
    // The view first, so it has caught up with a change by the time this model hears of it.
    m_view.setTable(table);
    m_observed = table;
    if (m_observed)
        m_observed->addObserver(this);
    endResetModel();
}

QVariant MemTableModel::value(int row, const QString &field) const
{
    const db::MemTable *t = m_view.table();
    // Rows outside the view and fields the table lacks both give an invalid QVariant, which data()
    // shows as an empty cell.
    if (!t || row < 0 || row >= m_view.count())
        return {};
    const int f = t->fieldIndex(field);
    return f < 0 ? QVariant() : t->value(m_view.idAt(row), f);
}

void MemTableModel::sortByColumn(int column)
{
    // A column without a field, or no table, keeps the order; sorting moves every row, hence the
    // reset rather than row signals.
    if (column < 0 || column >= m_columns.size() || m_columns.at(column).field.isEmpty() || !m_view.table())
        return;
    beginResetModel();
    m_view.setSort(m_columns.at(column).field);
    endResetModel();
}

void MemTableModel::applyWidths(QTableView *grid) const
{
    for (int c = 0; c < m_columns.size(); ++c)
        if (m_columns.at(c).width > 0)
            grid->horizontalHeader()->resizeSection(c, m_columns.at(c).width);
}

int MemTableModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_view.count();
}

int MemTableModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_columns.size());
}

QVariant MemTableModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::TextAlignmentRole))
        return {};
    const MemColumn &col = m_columns.at(index.column());
    const QVariant v = value(index.row(), col.field);
    // Only int, long long and double count as numbers: they align right and take the column's
    // format; everything else aligns left and is shown through toString.
    const bool number = v.typeId() == QMetaType::Int || v.typeId() == QMetaType::LongLong ||
                        v.typeId() == QMetaType::Double;
    if (role == Qt::TextAlignmentRole)
        return QVariant::fromValue(Qt::AlignVCenter | (number ? Qt::AlignRight : Qt::AlignLeft));
    if (!v.isValid() || v.isNull())
        return QString();
    if (number && !col.format.isEmpty()) {
        db::ColumnInfo info;
        // formatDisplay gets just a type name here: DOUBLE for doubles, BIGINT for both integer
        // types.
        info.typeName = v.typeId() == QMetaType::Double ? QStringLiteral("DOUBLE") : QStringLiteral("BIGINT");
        return db::formatDisplay(v, info, col.format);
    }
    return v.toString();
}

QVariant MemTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return {};
    if (orientation == Qt::Vertical)
        return section + 1;
    return section >= 0 && section < m_columns.size() ? QVariant(m_columns.at(section).title) : QVariant();
}

void MemTableModel::tableChanged(const db::MemTableChange &change)
{
    // The view has caught up already. In the table's own order (no sort, no filter) a row's
    // place in the grid is its place in the table, so an insert, removal or update is told
    // as itself and a long list is not laid out again; anything else resets.
    const bool tableOrder = m_view.table() && m_view.sortField() < 0 && !m_view.isFiltered() && change.row >= 0;
    // For example, with no sort or filter, an insert at table row 5 is told as row 5 alone; the
    // same insert under a sort resets the model.
    if (tableOrder && change.kind == db::MemTableChange::RowInserted) {
        beginInsertRows({}, change.row, change.row);
        endInsertRows();
    } else if (tableOrder && change.kind == db::MemTableChange::RowRemoved) {
        beginRemoveRows({}, change.row, change.row);
        endRemoveRows();
    } else if (tableOrder && change.kind == db::MemTableChange::RowUpdated) {
        emit dataChanged(index(change.row, 0), index(change.row, columnCount() - 1));
    } else {
        beginResetModel();
        endResetModel();
    }
}

void MemTableModel::tableDestroyed()
{
    // The table is going away, so the pointer is dropped without removeObserver, and the view
    // detaches inside a reset so the grid stops asking for rows.
    beginResetModel();
    m_observed = nullptr;
    m_view.setTable(nullptr);
    endResetModel();
}

} // namespace ui
