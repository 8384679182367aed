/*
 * Paints the logo on every paint event: a diagonal blue gradient, the bold name with the icon to
 * its left, and a smaller subtitle below. Every size scales with the widget's height against 266
 * pixels, which is the logo's height inside the splash (290 less the 24-pixel status line), so
 * there the scale is 1.
 */
#include "app/splashlogo.h"

#include "ui/icons.h"

#include <QPainter>

void SplashLogo::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    QLinearGradient g(0, 0, width(), height());
    g.setColorAt(0, QColor(0x1f, 0x3a, 0x5f));
    g.setColorAt(1, QColor(0x3d, 0x7a, 0x9e));
    p.fillRect(rect(), g);
    p.setPen(Qt::white);
    QFont f = font();
    // Sizes follow the height, so a smaller logo keeps its proportions.
    const double scale = height() / 266.0;
    // At height 133 the scale is 0.5, giving an 18-point name and a 32-pixel icon; the 8-point
    // floor holds below a scale of about 0.22.
    f.setPointSizeF(std::max(8.0, 36 * scale));
    f.setBold(true);
    p.setFont(f);
    const QRect nameBox = rect().adjusted(0, 0, 0, int(-60 * scale));
    const QString name = QStringLiteral("Orvesta");
    p.drawText(nameBox, Qt::AlignCenter, name);
    // The program's icon left of the name.
    const int side = int(64 * scale);
    // This is where the centred name starts; the icon ends 12×scale pixels left of it, centred
    // vertically on the name box.
    const int nameLeft = nameBox.center().x() - QFontMetrics(f).horizontalAdvance(name) / 2;
    ui::programIcon().paint(&p, QRect(nameLeft - side - int(12 * scale), nameBox.center().y() - side / 2, side, side));
    f.setPointSizeF(std::max(6.0, 11 * scale));
    f.setBold(false);
    p.setFont(f);
    p.drawText(rect().adjusted(0, int(70 * scale), 0, int(-40 * scale)), Qt::AlignCenter,
               QStringLiteral("Workbench for IBM i databases"));
}
