#pragma once

#include <QHash>
#include <QPersistentModelIndex>
#include <QStyledItemDelegate>

namespace ui {

// Line editors for the cells of a DataSetModel: character fields limited to their length,
// and a value the field cannot hold refused in the cell, its reason shown at the editor.
class CellDelegate : public QStyledItemDelegate {
    Q_OBJECT

public:
    explicit CellDelegate(QObject *parent = nullptr);

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                          const QModelIndex &index) const override;
    void setEditorData(QWidget *editor, const QModelIndex &index) const override;
    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override;

    // Why the editor's text cannot go into its field; empty when it can.
    QString refusal(QWidget *editor) const;
    // Shows the reason at the editor (tool tip) and keeps the focus in it when `refocus`.
    void showRefusal(QWidget *editor, const QString &reason, bool refocus) const;
    QModelIndex indexOf(QWidget *editor) const { return m_edited.value(editor); }

protected:
    bool eventFilter(QObject *object, QEvent *event) override;

private:
    mutable QHash<QWidget *, QPersistentModelIndex> m_edited;
};

} // namespace ui
