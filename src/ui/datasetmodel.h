#pragma once

#include "db/columninfo.h"
#include "db/columnlabels.h"

#include <QAbstractTableModel>
#include <QHash>
#include <QStringList>
#include <QVariant>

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
//
// Editing is off unless setEditable(true). A row's edits are held here until the row is left:
// submitRow() writes them to the data set (they enter its change log), revertRow() drops
// them. A refused value never reaches the data set; editRefused() says why (the model never
// opens a dialog).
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

    void setEditable(bool editable) { m_editable = editable; }
    bool isEditable() const { return m_editable; }
    // The field behind a grid column.
    db::ColumnInfo columnInfo(int column) const;
    // How the header names the columns; its tool tips always give name, heading, text and type.
    void setColumnTitles(db::ColumnTitles titles);
    db::ColumnTitles columnTitles() const { return m_titles; }
    // A grid column's title in the shape given; every column's, in the grid's order.
    QString columnTitle(int column, db::TitleShape shape) const;
    QStringList allTitles(db::TitleShape shape) const;

    Qt::ItemFlags flags(const QModelIndex &index) const override;
    // EditRole takes the typed text; false when the field refuses it.
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;

    bool hasPendingRow() const { return m_pendingRow >= 0; }
    int pendingRow() const { return m_pendingRow; }
    // Writes the held edits to the data set. A row appended and left untouched goes away.
    void submitRow();
    // Drops the held edits; a row appended and never submitted goes away.
    void revertRow();
    // Reads the remaining rows, then appends an empty row (every field unset) and holds it
    // as the pending row. Returns its index, -1 when the rows could not be read.
    int appendRow();
    // Deletes through the data set; the held edits of a removed row go with it.
    bool removeRows(int row, int count, const QModelIndex &parent = {}) override;

signals:
    void fetchFailed(const QString &message);
    void editRefused(int row, int column, const QString &reason);

private:
    void showNewRows();
    void clearPending();
    void dropRow(int row);
    void rowChanged(int row);

    db::DataSet *m_dataSet = nullptr;
    bool m_detached = false;
    int m_rows = 0; // rows announced to the views
    int m_columns = 0;
    bool m_editable = false;
    db::ColumnTitles m_titles = db::ColumnTitles::Name;
    int m_pendingRow = -1;
    bool m_pendingAppended = false; // the pending row was appended and never submitted
    QHash<int, QVariant> m_pending; // data-set column -> value held for the pending row
};

} // namespace ui
