/*
 * Shows a cell's byte dump in a fixed-pitch tool-tip window. The list overload works out how many
 * characters fit in MaxWidth and lets cellViewText cut the lines into blocks; the text overload
 * then sizes, places and shows the label.
 */
#include "table/cellhint.h"

#include "table/cellview.h"

#include <QFontMetrics>
#include <QStyle>

namespace table {

CellHint::CellHint(QWidget *parent) : QLabel(parent, Qt::ToolTip | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("CellHint"));
    QFont font(QStringLiteral("Courier"));
    font.setStyleHint(QFont::TypeWriter); // any fixed-pitch face when Courier is missing
    font.setFixedPitch(true);
    setFont(font);
    setTextFormat(Qt::PlainText);
    setForegroundRole(QPalette::ToolTipText);
    setBackgroundRole(QPalette::ToolTipBase);
    setAutoFillBackground(true);
    setMargin(2);
    setFrameStyle(QFrame::Box | QFrame::Plain);
}

void CellHint::showAt(const QPoint &globalPos, const QStringList &lines)
{
    const QFontMetrics fm(font());
    const int chrome = 2 * (margin() + frameWidth());
    // In a fixed-pitch font every character is as wide as M, so this counts the characters that
    // fit inside frame and margins, at least one.
    const int columns = qMax(1, (MaxWidth - chrome) / qMax(1, fm.horizontalAdvance(QLatin1Char('M'))));
    showAt(globalPos, cellViewText(lines, columns));
}

void CellHint::showAt(const QPoint &globalPos, const QString &text)
{
    setText(text);
    const QFontMetrics fm(font());
    const int chrome = 2 * (margin() + frameWidth());
    // The very tall rectangle leaves the height unbounded, so only the width limits the layout.
    const QRect r = fm.boundingRect(QRect(0, 0, MaxWidth - chrome, 1 << 20), Qt::TextWordWrap, text);
    // Wrapping is switched on only when the text reaches the full width; narrower text is laid out
    // unwrapped.
    setWordWrap(r.width() >= MaxWidth - chrome);
    resize(qMin(MaxWidth, r.width() + chrome + 1), r.height() + chrome);
    move(globalPos);
    show();
}

} // namespace table
