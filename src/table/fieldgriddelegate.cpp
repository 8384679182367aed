/*
 * Paints the field list's derived cells in two steps. paintCell draws the item without text, then
 * paintText draws the text that fieldCellText gives for the column's title. Cells with no derived
 * text, or in a model other than a MemTableModel, fall back to the default item painting.
 */
#include "table/fieldgriddelegate.h"

#include "table/fieldcells.h"
#include "ui/memtablemodel.h"

#include <QApplication>
#include <QPainter>

namespace table {

namespace {

// Row values are read by field name from the model, whatever columns the grid shows.
std::optional<QString> drawnText(const QModelIndex &index)
{
    const auto *model = qobject_cast<const ui::MemTableModel *>(index.model());
    if (!model)
        return std::nullopt;
    const int row = index.row();
    return fieldCellText(model->column(index.column()).title,
                         [model, row](const QString &field) { return model->value(row, field); });
}

} // namespace

QString FieldGridDelegate::cellText(const QModelIndex &index)
{
    const std::optional<QString> drawn = drawnText(index);
    // cellText gives derived text where there is any and the display data otherwise, so a printout
    // can match the screen.
    return drawn ? *drawn : index.data().toString();
}

void FieldGridDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const std::optional<QString> text = drawnText(index);
    if (!text) {
        QStyledItemDelegate::paint(painter, option, index);
        return;
    }
    const QStyleOptionViewItem o = paintCell(painter, option, index);
    const auto *model = qobject_cast<const ui::MemTableModel *>(index.model());
    paintText(painter, o, *text, fieldCellRightAligned(model->column(index.column()).title));
}

QStyleOptionViewItem FieldGridDelegate::paintCell(QPainter *painter, const QStyleOptionViewItem &option,
                                                  const QModelIndex &index) const
{
    QStyleOptionViewItem o = option;
    initStyleOption(&o, index);
    // The text is cleared so that the style draws only the background, focus and selection.
    o.text.clear();
    QStyle *style = o.widget ? o.widget->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &o, painter, o.widget);
    return o;
}

void FieldGridDelegate::paintText(QPainter *painter, const QStyleOptionViewItem &cell, const QString &text,
                                  bool right)
{
    painter->save();
    painter->setPen(
        cell.palette.color(cell.state & QStyle::State_Selected ? QPalette::HighlightedText : QPalette::Text));
    // The 2 and 5 pixel insets keep the text off the grid lines.
    painter->drawText(cell.rect.adjusted(2, 0, -5, 0),
                      int(Qt::TextSingleLine | Qt::AlignVCenter | (right ? Qt::AlignRight : Qt::AlignLeft)), text);
    painter->restore();
}

} // namespace table
