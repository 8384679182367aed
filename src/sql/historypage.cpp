/*
 * Shows one window's own filtered, navigable view of the shared statement history as a two-column
 * grid, with a navigator, a filter field and an editor holding the current record's full text.
 * HistoryModel reads each row through the view by position and observes the underlying table, so
 * any table change resets it and emits rowsReset. The page answers rowsReset by moving the grid's
 * current row to the view's position. Navigator buttons, the public moves and the filter move the
 * view first and then the grid, while a click in the grid moves the view. m_syncing keeps the
 * page's own grid moves from echoing back into the view. Every move ends in viewMoved, which
 * refills the editor, sets the buttons and emits currentChanged.
 */
#include "sql/historypage.h"
#include "ui/helppage.h"

#include "host/historystore.h"
#include "ui/datagrid.h"
#include "ui/prompt.h"
#include "ui/sqleditor.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QSplitter>
#include <QTableView>
#include <QVBoxLayout>

namespace sql {

HistoryModel::HistoryModel(db::MemTableView &view, QObject *parent)
    : QAbstractTableModel(parent), m_view(view), m_table(view.table())
{
    // A view without a table gets no observer and no matching removal in the destructor; data then
    // returns nothing.
    if (m_table)
        m_table->addObserver(this);
}

HistoryModel::~HistoryModel()
{
    if (m_table)
        m_table->removeObserver(this);
}

int HistoryModel::rowCount(const QModelIndex &parent) const
{
    // Flat table: only the invisible root has children, so any valid parent gets zero rows.
    return parent.isValid() ? 0 : m_view.count();
}

int HistoryModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : 2;
}

QVariant HistoryModel::data(const QModelIndex &index, int role) const
{
    // Rows are positions in the view, so a row past the view's count can arrive between a filter
    // change and the reset that follows it.
    if (!m_table || !index.isValid() || index.row() >= m_view.count() || role != Qt::DisplayRole)
        return {};
    const db::MemRowId id = m_view.idAt(index.row());
    if (index.column() == 0)
        return m_table->value(id, host::StatementHistory::DT).toDateTime().toString(QStringLiteral("dd/MM/yyyy hh:mm:ss"));
    return host::HistoryDisplayText(m_table->value(id, host::StatementHistory::Text).toString());
}

QVariant HistoryModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return {};
    if (orientation == Qt::Vertical)
        return section + 1;
    return section == 0 ? QStringLiteral("Date") : QStringLiteral("SQL");
}

void HistoryModel::reset()
{
    beginResetModel();
    endResetModel();
    // Emitted after the reset has ended, so listeners see the new row count when they move the
    // grid.
    emit rowsReset();
}

void HistoryModel::tableChanged(const db::MemTableChange &)
{
    reset();
}

void HistoryModel::tableDestroyed()
{
    // The table pointer is cleared inside the reset so that the grid's re-read already meets the
    // null check in data.
    beginResetModel();
    m_table = nullptr;
    endResetModel();
}

THistoryPage::THistoryPage(host::StatementHistory &history, QWidget *parent)
    : QWidget(parent), m_history(history), m_view(&history.table())
{
    m_model = new HistoryModel(m_view, this);
    ui::setHelpPage(this, QStringLiteral("history.html"));

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    m_navigator = new ui::NavigatorBar({ui::NavigatorBar::First, ui::NavigatorBar::Prior, ui::NavigatorBar::Next,
                                        ui::NavigatorBar::Last, ui::NavigatorBar::Delete, ui::NavigatorBar::Refresh},
                                       this);
    m_navigator->setObjectName(QStringLiteral("DBNavigator2"));
    layout->addWidget(m_navigator);

    auto *filterBar = new QHBoxLayout;
    filterBar->addWidget(new QLabel(QStringLiteral("Filter"), this));
    m_filter = new QLineEdit(this);
    m_filter->setObjectName(QStringLiteral("E_Filter"));
    filterBar->addWidget(m_filter, 1);
    layout->addLayout(filterBar);

    auto *splitter = new QSplitter(Qt::Vertical, this);
    m_grid = new QTableView(splitter);
    m_grid->setObjectName(QStringLiteral("GR_History"));
    ui::markDataGrid(m_grid);
    m_grid->setModel(m_model);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setWordWrap(false);
    // Row height follows the grid's font: a 15-pixel font gives 19-pixel rows.
    m_grid->verticalHeader()->setDefaultSectionSize(m_grid->fontMetrics().height() + 4);
    m_grid->setColumnWidth(0, 127);
    m_grid->setColumnWidth(1, 710);
    m_editor = new ui::SqlEditor(splitter);
    m_editor->setObjectName(QStringLiteral("SE_History"));
    m_editor->setUndoLimit(10);
    splitter->addWidget(m_grid);
    splitter->addWidget(m_editor);
    splitter->setStretchFactor(0, 3);
    splitter->setStretchFactor(1, 1);
    layout->addWidget(splitter, 1);

    connect(m_navigator, &ui::NavigatorBar::clicked, this, &THistoryPage::navigate);
    connect(m_filter, &QLineEdit::textChanged, this, &THistoryPage::setFilterText);
    // Any table change, including one made by another window on the shared history, moves the grid
    // and refreshes the editor and buttons.
    connect(m_model, &HistoryModel::rowsReset, this, [this] {
        syncGridToView();
        viewMoved();
    });
    connect(m_grid->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex &current) {
                // m_syncing is set while syncGridToView moves the grid, which would otherwise move
                // the view a second time.
                if (m_syncing || !current.isValid())
                    return;
                m_view.moveTo(current.row());
                viewMoved();
            });
    connect(m_grid, &QTableView::doubleClicked, this, [this] {
        if (!m_view.isEmpty())
            emit textChosen(currentText());
    });

    // The page opens on the most recent record.
    m_view.last();
    syncGridToView();
    viewMoved();
}

THistoryPage::~THistoryPage() = default;

QString THistoryPage::currentText() const
{
    return m_view.value(host::StatementHistory::Text).toString();
}

void THistoryPage::prior()
{
    m_view.prior();
    syncGridToView();
    viewMoved();
}

void THistoryPage::next()
{
    m_view.next();
    syncGridToView();
    viewMoved();
}

void THistoryPage::last()
{
    m_view.last();
    syncGridToView();
    viewMoved();
}

void THistoryPage::setFilterText(const QString &text)
{
    // The typed text and a text set from outside take one path: setting the field re-enters this
    // method, and that call, with matching texts, does the work.
    if (m_filter->text() != text) {
        m_filter->setText(text); // comes back here through textChanged
        return;
    }
    m_filterText = text;
    // A filter of blanks only counts as no filter.
    if (!text.trimmed().isEmpty()) {
        m_view.setFilter(host::HistoryFilter(text)); // re-reads the view
    } else {
        m_view.setFilter({});
    }
    m_model->reset();
}

void THistoryPage::deleteRecords()
{
    if (m_view.isEmpty() || !ui::confirm(this, QStringLiteral("Delete record?")))
        return;
    // Row ids are taken before the current record is removed, because removing it shifts the
    // positions that selectedRows refers to.
    QList<db::MemRowId> selected;
    for (const QModelIndex &i : m_grid->selectionModel()->selectedRows())
        selected << m_view.idAt(i.row());
    m_view.remove();
    // The current record may be among the selected ones; it is gone already.
    for (db::MemRowId id : selected)
        if (m_history.table().contains(id))
            m_history.table().remove(id);
    m_grid->clearSelection();
}

void THistoryPage::resync()
{
    // The current record's bookmark is kept across the refresh; a falsy bookmark means there was
    // none, so the view stays where the refresh left it.
    const db::MemRowId at = m_view.bookmark();
    m_view.refresh();
    if (at)
        m_view.gotoBookmark(at);
    m_model->reset();
}

void THistoryPage::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Each time the page is shown it re-reads the view, picking up statements other windows
    // recorded meanwhile.
    resync();
}

void THistoryPage::navigate(ui::NavigatorBar::Button button)
{
    switch (button) {
    case ui::NavigatorBar::First:
        m_view.first();
        break;
    case ui::NavigatorBar::Prior:
        m_view.prior();
        break;
    case ui::NavigatorBar::Next:
        m_view.next();
        break;
    case ui::NavigatorBar::Last:
        m_view.last();
        break;
    case ui::NavigatorBar::Delete:
        deleteRecords();
        return;
    case ui::NavigatorBar::Refresh:
        resync();
        return;
    case ui::NavigatorBar::Insert:
    case ui::NavigatorBar::Edit:
    case ui::NavigatorBar::Post:
    case ui::NavigatorBar::Cancel:
        return; // the history has no such buttons
    }
    syncGridToView();
    viewMoved();
}

void THistoryPage::syncGridToView()
{
    // The flag spans only the grid move; ClearAndSelect with Rows leaves the whole current row as
    // the only selection.
    m_syncing = true;
    if (m_view.isEmpty())
        m_grid->setCurrentIndex({});
    else
        m_grid->selectionModel()->setCurrentIndex(m_model->index(m_view.position(), 0),
                                                  QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    m_syncing = false;
}

void THistoryPage::viewMoved()
{
    m_editor->setText(currentText());
    const bool any = !m_view.isEmpty();
    // First and Prior go together, as do Next and Last: at the start of the view both of a pair
    // are disabled.
    m_navigator->setButtonEnabled(ui::NavigatorBar::First, any && !m_view.bof());
    m_navigator->setButtonEnabled(ui::NavigatorBar::Prior, any && !m_view.bof());
    m_navigator->setButtonEnabled(ui::NavigatorBar::Next, any && !m_view.eof());
    m_navigator->setButtonEnabled(ui::NavigatorBar::Last, any && !m_view.eof());
    m_navigator->setButtonEnabled(ui::NavigatorBar::Delete, any);
    emit currentChanged();
}

} // namespace sql
