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

void ReportPainter::flushLines()
{
    if (m_lines.isEmpty())
        return;
    m_painter.drawLines(m_lines);
    m_lines.clear();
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
    // The device's default pen draws the rules; texts set their own colour.
    const QPen rule;
    m_painter.setPen(rule);
    int font = -1;
    QColor color;
    bool rulePen = true;
    for (const ReportOp &op : page.ops) {
        switch (op.kind) {
        case ReportOp::Kind::Line:
            if (!rulePen) {
                m_painter.setPen(rule);
                rulePen = true;
            }
            m_lines << op.line;
            break;
        case ReportOp::Kind::Fill:
            flushLines();
            m_painter.fillRect(op.rect, op.color);
            break;
        case ReportOp::Kind::Text:
            flushLines();
            if (op.font != font) {
                font = op.font;
                m_painter.setFont(page.fonts.at(font));
            }
            if (rulePen || op.color != color) {
                color = op.color;
                m_painter.setPen(color);
                rulePen = false;
            }
            // The layout places a text by its top; QPainter by its baseline.
            m_painter.drawText(op.pos.x(), op.pos.y() + m_ascents.at(font), op.text);
            break;
        }
    }
    flushLines();
}

} // namespace output
