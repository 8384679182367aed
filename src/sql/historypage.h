#pragma once

#include "db/memtable.h"
#include "ui/navigatorbar.h"

#include <QAbstractTableModel>
#include <QWidget>

class QLineEdit;
class QTableView;

namespace host {
class StatementHistory;
}
namespace ui {
class SqlEditor;
}

namespace sql {

// The rows of one history view as a grid shows them: "Date" and the one-line "SQL".
class HistoryModel : public QAbstractTableModel, public db::MemTableObserver {
    Q_OBJECT

public:
    HistoryModel(db::MemTableView &view, QObject *parent = nullptr);
    ~HistoryModel() override;

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    // The view changed its rows (filter, refresh).
    void reset();
    void tableChanged(const db::MemTableChange &change) override;
    void tableDestroyed() override;

signals:
    void rowsReset();

private:
    db::MemTableView &m_view;
    db::MemTable *m_table;
};

// The "History" page of a query window: a navigator, the filter, the grid of the window's
// own view on the shared history and an editor with the full text of the current record.
class THistoryPage : public QWidget {
    Q_OBJECT

public:
    THistoryPage(host::StatementHistory &history, QWidget *parent = nullptr);
    ~THistoryPage() override;

    db::MemTableView &view() { return m_view; }
    QString currentText() const;
    // Moves the view and the grid; emits currentChanged.
    void prior();
    void next();
    void last();
    void setFilterText(const QString &text);
    // The navigator's Delete: the current record after the usual question, then every
    // record selected in the grid.
    void deleteRecords();
    // Re-reads the view (the page is shown).
    void resync();

    QTableView *grid() const { return m_grid; }
    ui::SqlEditor *editor() const { return m_editor; }
    ui::NavigatorBar *navigator() const { return m_navigator; }
    QLineEdit *filterEdit() const { return m_filter; }

signals:
    void currentChanged();
    // The user asked to take the current record's text into the query editor.
    void textChosen(const QString &text);

protected:
    void showEvent(QShowEvent *event) override;

private:
    void navigate(ui::NavigatorBar::Button button);
    void syncGridToView();
    void viewMoved();

    host::StatementHistory &m_history;
    db::MemTableView m_view;
    QString m_filterText;
    HistoryModel *m_model = nullptr;
    ui::NavigatorBar *m_navigator = nullptr;
    QLineEdit *m_filter = nullptr;
    QTableView *m_grid = nullptr;
    ui::SqlEditor *m_editor = nullptr;
    bool m_syncing = false;
};

} // namespace sql
