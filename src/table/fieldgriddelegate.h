#pragma once

#include <QStyledItemDelegate>

namespace table {

// Draws the field list's "Type", "Size", "Dec.", "PS" and "I/O" cells from the row's fields
// (type names and storage lengths as the generators know them); other cells as usual.
class FieldGridDelegate : public QStyledItemDelegate {
    Q_OBJECT

public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    // The text a cell shows, drawn or not.
    static QString cellText(const QModelIndex &index);

protected:
    // The cell drawn without its text; the option it was drawn with.
    QStyleOptionViewItem paintCell(QPainter *painter, const QStyleOptionViewItem &option,
                                   const QModelIndex &index) const;
    // One line, vertically centred, 2 pixels in from the left and 5 from the right.
    static void paintText(QPainter *painter, const QStyleOptionViewItem &cell, const QString &text, bool right);
};

} // namespace table
