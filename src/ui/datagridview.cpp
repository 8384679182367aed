/*
 * Extends QTableView so that row edits in a DataSetModel are committed or dropped the way a data
 * grid does. An edited row is submitted when the current row moves off it or when the focus leaves
 * the grid for another control of the same window, and Esc outside an editor reverts it. Values
 * the CellDelegate refuses never reach the model: commitData shows the reason, and closeEditor
 * keeps that editor open on its cell. widenToTitles is a separate helper for any QTableView.
 */
#include "ui/datagridview.h"

#include "ui/celldelegate.h"
#include "ui/datagrid.h"
#include "ui/datasetmodel.h"

#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QStyle>

namespace ui {

DataGridView::DataGridView(QWidget *parent) : QTableView(parent), m_delegate(new CellDelegate(this))
{
    markDataGrid(this);
    setItemDelegate(m_delegate);
    setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
                    | QAbstractItemView::AnyKeyPressed);
    // The focus is tracked application-wide, since the widget that loses it may be a cell editor
    // inside the grid rather than the grid itself.
    connect(qApp, &QApplication::focusChanged, this, &DataGridView::focusMoved);
}

void DataGridView::setModel(QAbstractItemModel *model)
{
    QTableView::setModel(model);
    // setModel replaces the selection model, so the row-change hook is connected anew for each
    // model.
    if (selectionModel())
        connect(selectionModel(), &QItemSelectionModel::currentRowChanged, this, &DataGridView::currentRowLeft);
}

DataSetModel *DataGridView::dataModel() const
{
    return qobject_cast<DataSetModel *>(model());
}

void DataGridView::currentRowLeft(const QModelIndex &current, const QModelIndex &previous)
{
    DataSetModel *m = dataModel();
    // The current row may have been put back on a cell whose editor holds a refused value.
    if (!m || !current.isValid() || !previous.isValid() || m->pendingRow() != previous.row()
        || currentIndex().row() == previous.row())
        return;
    m->submitRow();
}

bool DataGridView::contains(const QWidget *widget) const
{
    return widget && (widget == this || isAncestorOf(widget));
}

void DataGridView::focusMoved(QWidget *old, QWidget *now)
{
    DataSetModel *m = dataModel();
    // Submits only when the focus moves from the grid or one of its editors to some other widget
    // of the same window. Focus going to another window, or to no widget at all, leaves the row
    // pending.
    if (!m || !m->hasPendingRow() || !contains(old) || !now || contains(now) || now->window() != window())
        return;
    m->submitRow();
}

void DataGridView::keyPressEvent(QKeyEvent *event)
{
    DataSetModel *m = dataModel();
    // Esc inside a cell editor goes to QTableView, which closes the editor; only Esc with no
    // editor open discards the whole pending row.
    if (event->key() == Qt::Key_Escape && state() != EditingState && m && m->hasPendingRow()) {
        m->revertRow();
        event->accept();
        return;
    }
    QTableView::keyPressEvent(event);
}

void DataGridView::commitData(QWidget *editor)
{
    const QString reason = m_delegate->refusal(editor);
    if (!reason.isEmpty()) {
        // Kept in the editor rather than lost; closeEditor below keeps that editor open.
        m_delegate->showRefusal(editor, reason, false);
        return;
    }
    QTableView::commitData(editor);
}

QString DataGridView::commitOpenEditor()
{
    // Only the editor of the current cell is considered; with no editor open the call does nothing
    // and reports no refusal.
    QWidget *editor = state() == EditingState ? indexWidget(currentIndex()) : nullptr;
    if (!editor)
        return {};
    const QString reason = m_delegate->refusal(editor);
    if (!reason.isEmpty()) {
        m_delegate->showRefusal(editor, reason, true);
        return reason;
    }
    // Calls the QTableView versions directly, because the refusal has already been checked and the
    // overrides would only check it again.
    QTableView::commitData(editor);
    QTableView::closeEditor(editor, QAbstractItemDelegate::NoHint);
    return {};
}

void DataGridView::closeEditor(QWidget *editor, QAbstractItemDelegate::EndEditHint hint)
{
    // A revert (Esc in the editor) closes it even when it holds refused text; any other hint keeps
    // a refused editor open and moves the current cell back onto it.
    if (hint != QAbstractItemDelegate::RevertModelCache && !m_delegate->refusal(editor).isEmpty()) {
        const QModelIndex at = m_delegate->indexOf(editor);
        if (at.isValid() && currentIndex() != at)
            selectionModel()->setCurrentIndex(at, QItemSelectionModel::ClearAndSelect);
        // The focus stays where the user put it unless it is still in this grid.
        const QWidget *focus = QApplication::focusWidget();
        if (!focus || contains(focus))
            editor->setFocus();
        return;
    }
    QTableView::closeEditor(editor, hint);
}

void widenToTitles(QTableView *grid)
{
    const QAbstractItemModel *model = grid->model();
    if (!model)
        return;
    QHeaderView *header = grid->horizontalHeader();
    const QFontMetrics metrics(header->font());
    // The padding is twice the header margin plus 8. With a margin of 4 and a 60-pixel title, a
    // column needs 76 pixels.
    const int padding = 2 * header->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header) + 8;
    for (int c = 0; c < model->columnCount(); ++c) {
        // A width of 0 with the default flags measures multi-line titles by their widest line.
        const int needed = metrics.size(0, model->headerData(c, Qt::Horizontal).toString()).width() + padding;
        if (grid->columnWidth(c) < needed)
            grid->setColumnWidth(c, needed);
    }
    // The header's height follows its titles' lines.
    emit header->geometriesChanged();
}

} // namespace ui
