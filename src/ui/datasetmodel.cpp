/*
 * Presents a db::DataSet as a flat table, where each view column maps through shownColumn to a
 * data-set column. Edits collect in m_pending, keyed by data-set column, for at most one row
 * (m_pendingRow). Such cells show the typed value on a tinted background until submitRow writes
 * them through setValue or revertRow drops them. A row added by appendRow stays pending and is
 * deleted again when it is reverted or submitted empty. detach makes the view see no rows without
 * losing the data set, and attach recounts them. m_rows lags the data set until showNewRows syncs
 * it after fetches.
 */
#include "ui/datasetmodel.h"

#include "db/cellvalue.h"
#include "db/dataset.h"
#include "db/displayformat.h"

#include <QColor>
#include <exception>

namespace ui {

DataSetModel::DataSetModel(QObject *parent) : QAbstractTableModel(parent) {}

void DataSetModel::setDataSet(db::DataSet *dataSet)
{
    beginResetModel();
    clearPending();
    m_dataSet = dataSet;
    m_detached = false;
    // m_rows caches the data set's count, so views see only rows announced through insert or reset
    // notifications.
    m_rows = dataSet ? dataSet->rowCount() : 0;
    m_columns = dataSet ? int(dataSet->shownColumns().size()) : 0; // the record number stays hidden
    endResetModel();
}

void DataSetModel::detach()
{
    if (m_detached)
        return;
    beginResetModel();
    m_detached = true;
    endResetModel();
}

void DataSetModel::attach()
{
    if (!m_detached)
        return;
    beginResetModel();
    m_detached = false;
    m_rows = m_dataSet ? m_dataSet->rowCount() : 0;
    endResetModel();
}

void DataSetModel::refresh()
{
    if (m_detached || !m_dataSet)
        return;
    showNewRows();
    if (m_rows > 0 && m_columns > 0)
        emit dataChanged(index(0, 0), index(m_rows - 1, m_columns - 1), {Qt::DisplayRole});
}

void DataSetModel::showNewRows()
{
    // Growth is announced as an insert, so the current row and selection survive. Shrinking resets
    // the model, and a pending row past the new end is dropped: with 50 rows shrinking to 40, a
    // pending row 45 is cleared.
    const int now = m_dataSet->rowCount();
    if (now > m_rows) {
        beginInsertRows({}, m_rows, now - 1);
        m_rows = now;
        endInsertRows();
    } else if (now < m_rows) {
        beginResetModel();
        if (m_pendingRow >= now)
            clearPending();
        m_rows = now;
        endResetModel();
    }
}

int DataSetModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() || m_detached ? 0 : m_rows;
}

int DataSetModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_columns;
}

QVariant DataSetModel::data(const QModelIndex &index, int role) const
{
    if (m_detached || !m_dataSet || !index.isValid() || index.row() >= m_rows)
        return {};
    const int col = m_dataSet->shownColumn(index.column());
    // m_pending is keyed by the data-set column, so the view column is mapped first; pending
    // values take precedence over stored ones.
    const bool pending = index.row() == m_pendingRow && m_pending.contains(col);
    switch (role) {
    case Qt::DisplayRole:
        if (pending)
            return db::formatDisplay(m_pending.value(col), m_dataSet->columns().at(col),
                                     m_dataSet->displayFormats().value(col));
        return m_dataSet->displayText(index.row(), col);
    case Qt::EditRole:
        // The editor receives the value formatted without the column's display format, and a
        // pending value is preferred here as well.
        return db::formatDisplay(pending ? m_pending.value(col) : m_dataSet->value(index.row(), col),
                                 m_dataSet->columns().at(col), QString());
    case Qt::BackgroundRole:
        return pending ? QVariant(QColor(255, 248, 214)) : QVariant(); // not yet in the change log
    case Qt::TextAlignmentRole: {
        const bool number = m_dataSet->columns().at(col).isNumeric();
        return QVariant::fromValue(Qt::Alignment(number ? Qt::AlignRight | Qt::AlignVCenter
                                                        : Qt::AlignLeft | Qt::AlignVCenter));
    }
    default:
        return {};
    }
}

QVariant DataSetModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole && role != Qt::ToolTipRole)
        return {};
    if (orientation == Qt::Vertical)
        return role == Qt::DisplayRole ? QVariant(section + 1) : QVariant();
    if (!m_dataSet || section < 0 || section >= m_columns)
        return {};
    if (role == Qt::ToolTipRole) {
        const int col = m_dataSet->shownColumn(section);
        return db::columnToolTip(m_dataSet->columns().at(col), m_dataSet->label(col));
    }
    return columnTitle(section, db::TitleShape::Lines);
}

void DataSetModel::setColumnTitles(db::ColumnTitles titles)
{
    if (titles == m_titles)
        return;
    m_titles = titles;
    if (m_columns > 0)
        emit headerDataChanged(Qt::Horizontal, 0, m_columns - 1);
}

QString DataSetModel::columnTitle(int column, db::TitleShape shape) const
{
    if (!m_dataSet || column < 0 || column >= m_columns)
        return {};
    const int col = m_dataSet->shownColumn(column);
    return db::columnTitle(m_dataSet->columns().at(col).name, m_dataSet->label(col), m_titles, shape);
}

QStringList DataSetModel::allTitles(db::TitleShape shape) const
{
    QStringList titles;
    for (int c = 0; c < m_columns; ++c)
        titles << columnTitle(c, shape);
    return titles;
}

bool DataSetModel::canFetchMore(const QModelIndex &parent) const
{
    return !parent.isValid() && !m_detached && m_dataSet && !m_dataSet->atEnd();
}

void DataSetModel::fetchMore(const QModelIndex &parent)
{
    if (!canFetchMore(parent))
        return;
    try {
        m_dataSet->fetchMore();
    } catch (const std::exception &e) {
        // A failed fetch is reported by a signal rather than thrown; the rows that did arrive are
        // still announced below.
        emit fetchFailed(QString::fromUtf8(e.what()));
    }
    showNewRows();
}

db::ColumnInfo DataSetModel::columnInfo(int column) const
{
    if (!m_dataSet || column < 0 || column >= m_columns)
        return {};
    return m_dataSet->columns().at(m_dataSet->shownColumn(column));
}

Qt::ItemFlags DataSetModel::flags(const QModelIndex &index) const
{
    Qt::ItemFlags f = QAbstractTableModel::flags(index);
    if (m_editable && !m_detached && m_dataSet && index.isValid())
        f |= Qt::ItemIsEditable;
    return f;
}

bool DataSetModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (role != Qt::EditRole || !(flags(index) & Qt::ItemIsEditable) || index.row() >= m_rows)
        return false;
    const int col = m_dataSet->shownColumn(index.column());
    const db::CellValue parsed = db::parseCellValue(m_dataSet->columns().at(col), value.toString());
    if (!parsed.ok()) {
        // Reports the view column, not the data-set column, and leaves the pending row untouched.
        emit editRefused(index.row(), index.column(), parsed.refusal);
        return false;
    }
    if (m_pendingRow >= 0 && m_pendingRow != index.row())
        submitRow(); // a row is left once another one is edited
    if (m_pendingRow < 0)
        m_pendingRow = index.row();
    // Typing the same cell again replaces its pending value.
    m_pending.insert(col, parsed.value);
    const QModelIndex at = this->index(m_pendingRow, index.column());
    emit dataChanged(at, at);
    return true;
}

void DataSetModel::submitRow()
{
    if (m_pendingRow < 0 || m_detached || !m_dataSet)
        return;
    const int row = m_pendingRow;
    if (m_pendingAppended && m_pending.isEmpty()) {
        revertRow(); // nothing was typed into the new row
        return;
    }
    for (auto it = m_pending.cbegin(); it != m_pending.cend(); ++it)
        m_dataSet->setValue(row, it.key(), it.value());
    // The pending state is cleared before the change is signalled, so the repaint reads the stored
    // values without the tint.
    clearPending();
    rowChanged(row);
}

void DataSetModel::revertRow()
{
    if (m_pendingRow < 0 || m_detached || !m_dataSet)
        return;
    const int row = m_pendingRow;
    // The row index and the appended flag are copied first, because clearPending resets both.
    const bool appended = m_pendingAppended;
    clearPending();
    if (appended)
        dropRow(row); // a pending insert never reaches the log
    else
        rowChanged(row);
}

int DataSetModel::appendRow()
{
    if (!m_editable || m_detached || !m_dataSet)
        return -1;
    // An earlier pending row is written before the new one is added, so only one row is ever
    // pending.
    submitRow();
    try {
        // New rows go after every fetched one; the rest are read first so none lands below it.
        m_dataSet->fetchAll();
    } catch (const std::exception &e) {
        emit fetchFailed(QString::fromUtf8(e.what()));
        // The rows fetched before the failure are still shown, and no row is added.
        showNewRows();
        return -1;
    }
    showNewRows();
    beginInsertRows({}, m_rows, m_rows);
    const int row = m_dataSet->insertRow({});
    m_rows = m_dataSet->rowCount();
    endInsertRows();
    // The new row is pending with no values, which is how submitRow recognises a row into which
    // nothing was typed.
    m_pendingRow = row;
    m_pendingAppended = true;
    return row;
}

bool DataSetModel::removeRows(int row, int count, const QModelIndex &parent)
{
    if (parent.isValid() || !m_editable || m_detached || !m_dataSet || row < 0 || count < 1 || row + count > m_rows)
        return false;
    // Rows are removed from last to first so that the indexes still to be removed stay valid. The
    // pending index moves down for each row removed above it: removing rows 2..3 with row 5
    // pending leaves row 3 pending.
    for (int r = row + count - 1; r >= row; --r) {
        if (r == m_pendingRow)
            clearPending();
        else if (m_pendingRow > r)
            --m_pendingRow;
        dropRow(r);
    }
    return true;
}

void DataSetModel::clearPending()
{
    m_pendingRow = -1;
    m_pendingAppended = false;
    m_pending.clear();
}

void DataSetModel::dropRow(int row)
{
    // The deletion happens between the begin and end notifications, so views never see m_rows
    // differ from the data set.
    beginRemoveRows({}, row, row);
    m_dataSet->deleteRow(row);
    --m_rows;
    endRemoveRows();
}

void DataSetModel::rowChanged(int row)
{
    if (row >= 0 && row < m_rows && m_columns > 0)
        emit dataChanged(index(row, 0), index(row, m_columns - 1));
}

} // namespace ui
