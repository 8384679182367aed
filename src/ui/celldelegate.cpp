/*
 * Gives each cell of a DataSetModel a frameless line editor and remembers which cell each live
 * editor belongs to. A later check can then parse the editor's text against that cell's column
 * description. The key filter runs that check when Enter or Tab would leave the cell; on a refusal
 * it keeps the key and shows the reason at the editor.
 */
#include "ui/celldelegate.h"

#include "db/cellvalue.h"
#include "ui/datasetmodel.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QToolTip>

namespace ui {

namespace {

// Null when the index belongs to any model other than DataSetModel; callers then skip the length
// limit and the check.
const DataSetModel *modelOf(const QModelIndex &index)
{
    return qobject_cast<const DataSetModel *>(index.model());
}

} // namespace

CellDelegate::CellDelegate(QObject *parent) : QStyledItemDelegate(parent) {}

QWidget *CellDelegate::createEditor(QWidget *parent, const QStyleOptionViewItem &, const QModelIndex &index) const
{
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(QStringLiteral("CellEditor"));
    edit->setFrame(false);
    if (const DataSetModel *model = modelOf(index)) {
        const db::ColumnInfo col = model->columnInfo(index.column());
        if (col.isCharacter() && col.length > 0)
            edit->setMaxLength(col.length);
    }
    // The persistent index follows the cell as rows change; the destroyed connection drops the
    // entry, so a later editor at the same address does not inherit an old cell.
    m_edited.insert(edit, index);
    connect(edit, &QObject::destroyed, this, [this, edit] { m_edited.remove(edit); });
    return edit;
}

void CellDelegate::setEditorData(QWidget *editor, const QModelIndex &index) const
{
    if (auto *edit = qobject_cast<QLineEdit *>(editor))
        edit->setText(index.data(Qt::EditRole).toString());
}

void CellDelegate::setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const
{
    if (auto *edit = qobject_cast<QLineEdit *>(editor))
        model->setData(index, edit->text(), Qt::EditRole);
}

QString CellDelegate::refusal(QWidget *editor) const
{
    const auto *edit = qobject_cast<QLineEdit *>(editor);
    const QModelIndex index = indexOf(editor);
    const DataSetModel *model = modelOf(index);
    // An editor this delegate did not create, or a cell outside a DataSetModel, gets no refusal,
    // so its key passes.
    if (!edit || !model)
        return {};
    return db::parseCellValue(model->columnInfo(index.column()), edit->text()).refusal;
}

void CellDelegate::showRefusal(QWidget *editor, const QString &reason, bool refocus) const
{
    editor->setToolTip(reason);
    QToolTip::showText(editor->mapToGlobal(QPoint(0, editor->height())), reason, editor);
    if (refocus)
        editor->setFocus();
}

// Enter and Tab leave the cell only with a value the field holds.
bool CellDelegate::eventFilter(QObject *object, QEvent *event)
{
    auto *editor = qobject_cast<QWidget *>(object);
    if (editor && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        const bool leaves = key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Tab
                            || key == Qt::Key_Backtab;
        if (leaves) {
            const QString reason = refusal(editor);
            if (!reason.isEmpty()) {
                showRefusal(editor, reason, true);
                // Consuming the key keeps it from the base filter, which would otherwise commit
                // the text and close the editor.
                return true;
            }
        }
    }
    return QStyledItemDelegate::eventFilter(object, event);
}

} // namespace ui
