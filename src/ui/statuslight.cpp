/*
 * Draws the status light as an antialiased circle with a darker outline, filled by a radial
 * gradient that runs from a lighter centre out to the set colour; setColor stores the colour and
 * repaints.
 */
#include "ui/statuslight.h"

#include <QPainter>

namespace ui {

StatusLight::StatusLight(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("StatusLed"));
    setFixedSize(14, 14);
}

void StatusLight::setColor(const QColor &color)
{
    m_color = color;
    update();
}

void StatusLight::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(m_color.darker(160), 1));
    // The gradient's centre sits up and left of the circle's middle, which is at 7,7; its radius
    // of 9 reaches just past the far edge.
    QRadialGradient g(QPointF(5, 5), 9);
    g.setColorAt(0, m_color.lighter(170));
    g.setColorAt(1, m_color);
    p.setBrush(g);
    p.drawEllipse(QRectF(0.5, 0.5, 13, 13));
}

} // namespace ui
