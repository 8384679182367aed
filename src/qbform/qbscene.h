#pragma once

#include "qbuilder/querymodel.h"
#include "qbuilder/tabledrag.h"

#include <QGraphicsLineItem>
#include <QGraphicsObject>
#include <QGraphicsScene>
#include <functional>

namespace qb {

// A field dragged out of a box: its box and index.
inline const QString FieldDragMime = QStringLiteral("application/x-orvesta-qb-field");

struct FieldDrag {
    int box = 0;
    int field = 0;
};
void setFieldDrag(QMimeData &data, const FieldDrag &drag);
std::optional<FieldDrag> fieldDrag(const QMimeData *data);

// One table box: a caption bar and a list of fields with check boxes that scrolls under
// the wheel. Only the rows in view are painted; there is no item per field.
class BoxItem : public QGraphicsObject {
    Q_OBJECT

public:
    static constexpr int Width = 190;
    static constexpr int CaptionHeight = 20;
    static constexpr int RowHeight = 16;
    static constexpr int VisibleRows = 10;

    BoxItem(const QueryModel &model, int boxId);

    int boxId() const { return m_boxId; }
    QRectF boundingRect() const override;
    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) override;

    // The field under a point of the item, -1 on the caption or below the rows.
    int fieldAt(const QPointF &local) const;
    // Where a link meets the field: its row's left or right edge, the caption's when the
    // row is scrolled out of view.
    QPointF linkAnchor(int field, bool right) const;
    int firstRow() const { return m_first; }
    void scrollTo(int first);
    // Rows the last paint drew.
    int paintedRows() const { return m_painted; }
    int rowCount() const;

signals:
    void moved(int boxId);
    void checkClicked(int boxId, int field);
    void menuRequested(int boxId, const QPoint &screenPos);

protected:
    QVariant itemChange(GraphicsItemChange change, const QVariant &value) override;
    void mousePressEvent(QGraphicsSceneMouseEvent *event) override;
    void mouseMoveEvent(QGraphicsSceneMouseEvent *event) override;
    void mouseReleaseEvent(QGraphicsSceneMouseEvent *event) override;
    void wheelEvent(QGraphicsSceneWheelEvent *event) override;
    void contextMenuEvent(QGraphicsSceneContextMenuEvent *event) override;

private:
    const Box *box() const { return m_model.box(m_boxId); }
    int shownRows() const;

    const QueryModel &m_model;
    int m_boxId;
    int m_first = 0;
    int m_painted = 0;
    int m_pressedField = -1;
    bool m_dragging = false;
};

// A link between two fields, drawn from box to box; it follows its boxes.
class LinkItem : public QGraphicsLineItem {
public:
    using MenuRequest = std::function<void(int link, const QPoint &screenPos)>;
    LinkItem(int link, MenuRequest menu) : m_link(link), m_menu(std::move(menu)) {}
    int link() const { return m_link; }
    void place(const BoxItem &from, int field1, const BoxItem &to, int field2);
    QPainterPath shape() const override;

protected:
    void contextMenuEvent(QGraphicsSceneContextMenuEvent *event) override;

private:
    int m_link;
    MenuRequest m_menu;
};

// The work area: takes tables from the library tree and fields from boxes.
class QbScene : public QGraphicsScene {
    Q_OBJECT

public:
    using QGraphicsScene::QGraphicsScene;

signals:
    void tableDropped(const qb::TableDrag &drag, const QPointF &scenePos);
    void fieldDropped(int box, int field, const QPointF &scenePos);

protected:
    void dragEnterEvent(QGraphicsSceneDragDropEvent *event) override;
    void dragMoveEvent(QGraphicsSceneDragDropEvent *event) override;
    void dropEvent(QGraphicsSceneDragDropEvent *event) override;
};

} // namespace qb
