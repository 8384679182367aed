#pragma once

#include "db/memtable.h"

#include <QAbstractTableModel>

class QTableView;

namespace ui {

// One column of a grid over a memory table: its title, the field it shows (none for a
// column the grid draws itself), its width in pixels (0: the grid's own) and a display
// format for numbers ("#,0").
struct MemColumn {
    MemColumn(const char *title, const char *field, int width = 0, const char *format = "")
        : title(QString::fromUtf8(title)), field(QString::fromLatin1(field)), width(width),
          format(QString::fromLatin1(format))
    {
    }
    QString title;
    QString field;
    int width;
    QString format;
};

// A grid's view of a memory table through a view of its own (order, current row). A title
// click sorts that view on the column's field; a column without a field sorts nothing.
// Loading many rows is best done detached (setTable(nullptr), fill, setTable(table)), so the
// grid is told once.
class MemTableModel : public QAbstractTableModel, public db::MemTableObserver {
    Q_OBJECT

public:
    explicit MemTableModel(const QList<MemColumn> &columns, QObject *parent = nullptr);
    ~MemTableModel() override;

    void setTable(db::MemTable *table);
    db::MemTable *table() const { return m_view.table(); }
    db::MemTableView &view() { return m_view; }
    const MemColumn &column(int c) const { return m_columns.at(c); }
    // The value of a field in a grid row (the view's order), null when there is none.
    QVariant value(int row, const QString &field) const;
    void sortByColumn(int column);
    // Sets the titles' widths on a grid showing this model.
    void applyWidths(QTableView *grid) const;

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    void tableChanged(const db::MemTableChange &change) override;
    void tableDestroyed() override;

private:
    QList<MemColumn> m_columns;
    db::MemTableView m_view;
    db::MemTable *m_observed = nullptr;
};

} // namespace ui
