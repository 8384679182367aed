#pragma once

#include <QAbstractTableModel>

namespace db {
class DataSet;
}

namespace ui {

// A grid's view of a data set. Rows arrive a packet at a time as the grid scrolls to the
// end of what it has (canFetchMore/fetchMore); the model never reads the whole result.
//
// While detached the model reports no rows and never touches the data set, so a worker may
// own it; attach() shows it again with the rows read meanwhile. Fetch errors are not shown
// here but reported through fetchFailed().
class DataSetModel : public QAbstractTableModel {
    Q_OBJECT

public:
    explicit DataSetModel(QObject *parent = nullptr);

    // Shows a data set (nullptr: none). The caller keeps ownership.
    void setDataSet(db::DataSet *dataSet);
    db::DataSet *dataSet() const { return m_dataSet; }

    void detach();
    void attach();
    bool isDetached() const { return m_detached; }
    // Tells the model that rows were read or the display formats changed behind its back.
    void refresh();

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    bool canFetchMore(const QModelIndex &parent) const override;
    void fetchMore(const QModelIndex &parent) override;

signals:
    void fetchFailed(const QString &message);

private:
    void showNewRows();

    db::DataSet *m_dataSet = nullptr;
    bool m_detached = false;
    int m_rows = 0; // rows announced to the views
    int m_columns = 0;
};

} // namespace ui
