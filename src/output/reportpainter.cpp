#include "output/reportpainter.h"

#include <QPagedPaintDevice>
#include <QPainter>

namespace output {

void FontMetricsMeasurer::useFonts(const QList<QFont> &fonts)
{
    m_metrics.clear();
    for (const QFont &font : fonts)
        m_metrics.emplace_back(font, m_device);
}

int FontMetricsMeasurer::width(int font, const QString &text) const
{
    return m_metrics.at(font).horizontalAdvance(text);
}

int FontMetricsMeasurer::height(int font) const
{
    return m_metrics.at(font).height();
}

void ReportPainter::play(const ReportPage &page)
{
    if (m_pages > 0)
        m_device.newPage();
    ++m_pages;
    if (m_ascents.size() != page.fonts.size()) {
        m_ascents.clear();
        for (const QFont &font : page.fonts)
            m_ascents << QFontMetrics(font, &m_device).ascent();
    }
    // Fills lie inside the rules and texts inside the fills, so drawing each kind in one
    // pass paints the same page with far fewer pen and brush changes. A white fill on the
    // white paper draws nothing.
    for (const ReportOp &op : page.ops)
        if (op.kind == ReportOp::Kind::Fill && op.color != QColor(Qt::white))
            m_painter.fillRect(op.rect, op.color);
    m_lines.clear();
    for (const ReportOp &op : page.ops)
        if (op.kind == ReportOp::Kind::Line)
            m_lines << op.line;
    // The device's default pen draws the rules.
    m_painter.setPen(QPen());
    m_painter.drawLines(m_lines);
    int font = -1;
    QColor color;
    for (const ReportOp &op : page.ops) {
        if (op.kind != ReportOp::Kind::Text)
            continue;
        if (op.font != font) {
            font = op.font;
            m_painter.setFont(page.fonts.at(font));
        }
        if (op.color != color) {
            color = op.color;
            m_painter.setPen(color);
        }
        // The layout places a text by its top; QPainter by its baseline.
        m_painter.drawText(op.pos.x(), op.pos.y() + m_ascents.at(font), op.text);
    }
}

} // namespace output
