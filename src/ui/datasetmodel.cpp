#include "ui/datasetmodel.h"

#include "db/dataset.h"

#include <exception>

namespace ui {

DataSetModel::DataSetModel(QObject *parent) : QAbstractTableModel(parent) {}

void DataSetModel::setDataSet(db::DataSet *dataSet)
{
    beginResetModel();
    m_dataSet = dataSet;
    m_detached = false;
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
    const int now = m_dataSet->rowCount();
    if (now > m_rows) {
        beginInsertRows({}, m_rows, now - 1);
        m_rows = now;
        endInsertRows();
    } else if (now < m_rows) {
        beginResetModel();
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
    switch (role) {
    case Qt::DisplayRole:
        return m_dataSet->displayText(index.row(), m_dataSet->shownColumn(index.column()));
    case Qt::TextAlignmentRole: {
        const QString &type = m_dataSet->columns().at(m_dataSet->shownColumn(index.column())).typeName;
        const bool number = type == u"DECIMAL" || type == u"NUMERIC" || type == u"SMALLINT" || type == u"INTEGER"
                            || type == u"BIGINT" || type == u"REAL" || type == u"DOUBLE";
        return QVariant::fromValue(Qt::Alignment(number ? Qt::AlignRight | Qt::AlignVCenter
                                                        : Qt::AlignLeft | Qt::AlignVCenter));
    }
    default:
        return {};
    }
}

QVariant DataSetModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return {};
    if (orientation == Qt::Vertical)
        return section + 1;
    if (!m_dataSet || section < 0 || section >= m_columns)
        return {};
    return m_dataSet->columns().at(m_dataSet->shownColumn(section)).name;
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
        emit fetchFailed(QString::fromUtf8(e.what()));
    }
    showNewRows();
}

} // namespace ui
