/*
 * Draws the work area's table boxes and links, and turns mouse, wheel and drag gestures on them
 * into signals. A BoxItem paints up to VisibleRows field rows, starting at m_first, straight from
 * the QueryModel it reads, so a change in the model or in the scroll position needs a repaint. It
 * emits moved both when the box moves and when it scrolls, and LinkItem::place then re-anchors the
 * links. Pressing a field name and dragging starts a QDrag whose mime data carries the box and
 * field index as text. QbScene decodes that drag, and table drags, when they are dropped on the
 * scene.
 */
#include "qbform/qbscene.h"

#include <QApplication>
#include <QDrag>
#include <QGraphicsSceneContextMenuEvent>
#include <QGraphicsSceneDragDropEvent>
#include <QGraphicsSceneMouseEvent>
#include <QGraphicsSceneWheelEvent>
#include <QPainter>
#include <QPainterPathStroker>
#include <QStyleOptionGraphicsItem>

namespace qb {

namespace {
// Side of a row's check box, and the x where the field name starts; a left press at an x below
// TextLeft counts as a click on the check box.
constexpr int CheckSize = 10;
constexpr int TextLeft = 20;
} // namespace

void setFieldDrag(QMimeData &data, const FieldDrag &drag)
{
    // Written as the text "box\nfield": box 3, field 7 gives "3\n7", which fieldDrag splits on the
    // newline.
    data.setData(FieldDragMime, QByteArray::number(drag.box) + '\n' + QByteArray::number(drag.field));
}

std::optional<FieldDrag> fieldDrag(const QMimeData *data)
{
    if (!data || !data->hasFormat(FieldDragMime))
        return std::nullopt;
    const QList<QByteArray> parts = data->data(FieldDragMime).split('\n');
    // Anything but exactly two parts is refused; a part that is not a number still reads as 0, the
    // value QByteArray::toInt returns on failure.
    if (parts.size() != 2)
        return std::nullopt;
    return FieldDrag{parts[0].toInt(), parts[1].toInt()};
}

BoxItem::BoxItem(const QueryModel &model, int boxId) : m_model(model), m_boxId(boxId)
{
    // ItemSendsGeometryChanges is what lets itemChange receive ItemPositionHasChanged, so without
    // it the links would stay behind when the box is dragged.
    setFlags(ItemIsMovable | ItemIsSelectable | ItemSendsGeometryChanges);
    setAcceptedMouseButtons(Qt::LeftButton | Qt::RightButton);
    if (const Box *b = box())
        setObjectName(b->alias());
}

int BoxItem::rowCount() const
{
    const Box *b = box();
    return b ? int(b->fields.size()) : 0;
}

int BoxItem::shownRows() const
{
    // At least one row, so a box with no fields still has a body, and at most VisibleRows: 25
    // fields give 10, none give 1.
    return std::min(VisibleRows, std::max(rowCount(), 1));
}

QRectF BoxItem::boundingRect() const
{
    // With 25 fields the box is 20 + 10 * 16 + 2 = 182 high, the extra 2 leaving room for the
    // border under the last row.
    return QRectF(0, 0, Width, CaptionHeight + shownRows() * RowHeight + 2);
}

void BoxItem::paint(QPainter *painter, const QStyleOptionGraphicsItem *, QWidget *)
{
    const Box *b = box();
    if (!b)
        return;
    const QRectF all = boundingRect();
    painter->setPen(Qt::black);
    painter->setBrush(Qt::white);
    painter->drawRect(all.adjusted(0, 0, -1, -1));
    const QRectF caption(0, 0, Width, CaptionHeight);
    painter->fillRect(caption.adjusted(1, 1, -1, 0), isSelected() ? QColor(0, 0, 128) : QColor(128, 128, 128));
    painter->setPen(Qt::white);
    painter->drawText(caption.adjusted(4, 0, -4, 0), Qt::AlignVCenter | Qt::AlignLeft,
                      painter->fontMetrics().elidedText(b->caption(), Qt::ElideRight, Width - 8));
    painter->setPen(Qt::black);
    // Only the rows from m_first up to VisibleRows further are drawn, and m_painted counts them
    // for paintedRows.
    const int last = std::min(int(b->fields.size()), m_first + VisibleRows);
    m_painted = 0;
    for (int i = m_first; i < last; ++i, ++m_painted) {
        const qreal top = CaptionHeight + (i - m_first) * RowHeight;
        // Centred in its row: (16 - 10) / 2 = 3 below the row's top.
        const QRectF check(4, top + (RowHeight - CheckSize) / 2.0, CheckSize, CheckSize);
        painter->setBrush(Qt::white);
        painter->drawRect(check);
        if (b->fields[i].checked) {
            painter->drawLine(check.topLeft() + QPointF(2, 5), check.topLeft() + QPointF(4, 8));
            painter->drawLine(check.topLeft() + QPointF(4, 8), check.topLeft() + QPointF(8, 2));
        }
        painter->drawText(QRectF(TextLeft, top, Width - TextLeft - 4, RowHeight), Qt::AlignVCenter | Qt::AlignLeft,
                          b->fields[i].name);
    }
    // A bar at the right edge tells how far the list is scrolled.
    if (b->fields.size() > VisibleRows) {
        // Bar position and length are proportional to the scroll. For example, 40 fields scrolled
        // to 30 give a bar from 20 + 160 * 30 / 40 = 140 that is 160 * 10 / 40 = 40 long, ending
        // at the last row; the minimum of 4 keeps it visible on very long lists.
        const qreal h = VisibleRows * RowHeight;
        const qreal barTop = CaptionHeight + h * m_first / b->fields.size();
        painter->fillRect(QRectF(Width - 5, barTop, 3, std::max(4.0, h * VisibleRows / b->fields.size())), Qt::gray);
    }
}

int BoxItem::fieldAt(const QPointF &local) const
{
    if (local.y() < CaptionHeight || local.x() < 0 || local.x() > Width)
        return -1;
    // For example, y = 60 gives row (60 - 20) / 16 = 2, which with m_first at 5 is field 7.
    const int row = int((local.y() - CaptionHeight) / RowHeight);
    if (row >= VisibleRows)
        return -1;
    const int field = m_first + row;
    return field < rowCount() ? field : -1;
}

QPointF BoxItem::linkAnchor(int field, bool right) const
{
    const qreal x = right ? Width : 0;
    qreal y = CaptionHeight / 2.0;
    // A row scrolled out of view anchors at the middle of the caption, so its link still ends on
    // the box.
    if (field >= m_first && field < m_first + VisibleRows)
        y = CaptionHeight + (field - m_first) * RowHeight + RowHeight / 2.0;
    return mapToScene(QPointF(x, y));
}

void BoxItem::scrollTo(int first)
{
    // The highest first row that still fills the view: 25 fields allow 0 to 15, and ten fields or
    // fewer allow only 0.
    const int most = std::max(0, rowCount() - VisibleRows);
    const int clamped = std::clamp(first, 0, most);
    if (clamped == m_first)
        return;
    m_first = clamped;
    update();
    emit moved(m_boxId); // links follow the rows
}

QVariant BoxItem::itemChange(GraphicsItemChange change, const QVariant &value)
{
    if (change == ItemPositionHasChanged)
        emit moved(m_boxId);
    return QGraphicsObject::itemChange(change, value);
}

void BoxItem::mousePressEvent(QGraphicsSceneMouseEvent *event)
{
    m_pressedField = -1;
    m_dragging = false;
    if (event->button() == Qt::LeftButton) {
        const int field = fieldAt(event->pos());
        // A press in the check box column only emits checkClicked and is not passed on, so it
        // neither selects nor moves the box.
        if (field >= 0 && event->pos().x() < TextLeft) {
            emit checkClicked(m_boxId, field);
            event->accept();
            return;
        }
        // A press on a field name is kept for a field drag and is not passed on either, so the box
        // moves only when pressed where no field is shown, such as the caption.
        if (field >= 0) {
            m_pressedField = field;
            event->accept();
            return;
        }
    }
    QGraphicsObject::mousePressEvent(event);
}

void BoxItem::mouseMoveEvent(QGraphicsSceneMouseEvent *event)
{
    if (m_pressedField < 0) {
        QGraphicsObject::mouseMoveEvent(event);
        return;
    }
    // The drag starts once the pointer is the platform's drag distance from the press; m_dragging
    // keeps one press from starting a second drag after exec has returned.
    if (m_dragging ||
        (event->screenPos() - event->buttonDownScreenPos(Qt::LeftButton)).manhattanLength() <
            QApplication::startDragDistance())
        return;
    m_dragging = true;
    auto *data = new QMimeData;
    setFieldDrag(*data, {m_boxId, m_pressedField});
    auto *drag = new QDrag(event->widget());
    drag->setMimeData(data);
    // exec runs the drag to its end before returning; a drop on the scene reaches
    // QbScene::dropEvent as a FieldDrag.
    drag->exec(Qt::LinkAction | Qt::CopyAction);
}

void BoxItem::mouseReleaseEvent(QGraphicsSceneMouseEvent *event)
{
    m_pressedField = -1;
    m_dragging = false;
    QGraphicsObject::mouseReleaseEvent(event);
}

void BoxItem::wheelEvent(QGraphicsSceneWheelEvent *event)
{
    // A standard wheel step of 120 moves 3 rows. Turning toward the user gives a negative delta
    // and scrolls down the list; scrollTo clamps the result.
    scrollTo(m_first - event->delta() / 40);
    event->accept();
}

void BoxItem::contextMenuEvent(QGraphicsSceneContextMenuEvent *event)
{
    emit menuRequested(m_boxId, event->screenPos());
    event->accept();
}

void LinkItem::place(const BoxItem &from, int field1, const BoxItem &to, int field2)
{
    // Each end on the side facing the other box.
    const bool fromRight = from.scenePos().x() <= to.scenePos().x();
    // The boxes' top-left corners decide the sides: when from lies left of to or level with it,
    // from's right edge joins to's left edge, otherwise the reverse.
    setLine(QLineF(from.linkAnchor(field1, fromRight), to.linkAnchor(field2, !fromRight)));
}

QPainterPath LinkItem::shape() const
{
    QPainterPath path;
    path.moveTo(line().p1());
    path.lineTo(line().p2());
    QPainterPathStroker stroker;
    // The hit area is an 8-wide stroke around the line, so a one-pixel link can still be
    // right-clicked.
    stroker.setWidth(8);
    return stroker.createStroke(path);
}

void LinkItem::contextMenuEvent(QGraphicsSceneContextMenuEvent *event)
{
    if (m_menu)
        m_menu(m_link, event->screenPos());
    event->accept();
}

void QbScene::dragEnterEvent(QGraphicsSceneDragDropEvent *event)
{
    const std::optional<TableDrag> table = tableDrag(event->mimeData());
    if ((table && table->level == 3) || fieldDrag(event->mimeData()))
        event->acceptProposedAction();
    else
        event->ignore();
}

void QbScene::dragMoveEvent(QGraphicsSceneDragDropEvent *event)
{
    // The same test is repeated at every move, so acceptance does not depend on the items under
    // the cursor.
    dragEnterEvent(event);
}

void QbScene::dropEvent(QGraphicsSceneDragDropEvent *event)
{
    // Table data is checked first, so mime data carrying both formats counts as a table drop.
    if (const std::optional<TableDrag> table = tableDrag(event->mimeData())) {
        // Only a file node: the tree's third level below the root.
        if (table->level == 3)
            emit tableDropped(*table, event->scenePos());
    } else if (const std::optional<FieldDrag> field = fieldDrag(event->mimeData())) {
        emit fieldDropped(field->box, field->field, event->scenePos());
    } else {
        event->ignore();
        return;
    }
    event->acceptProposedAction();
}

} // namespace qb
