#pragma once

#include "output/reportlayout.h"

#include <QFontMetrics>
#include <QLine>
#include <QList>
#include <vector>

class QPagedPaintDevice;
class QPaintDevice;
class QPainter;

namespace output {

// Text sizes as a paint device (a printer, a PDF writer) will draw them.
class FontMetricsMeasurer : public TextMeasurer {
public:
    explicit FontMetricsMeasurer(QPaintDevice *device) : m_device(device) {}
    void useFonts(const QList<QFont> &fonts) override;
    int width(int font, const QString &text) const override;
    int height(int font) const override;

private:
    QPaintDevice *m_device;
    std::vector<QFontMetrics> m_metrics;
};

// Plays report pages on a painter that is active on a paged device, each page after the first
// on a new page of the device. Texts are drawn as text (QPainter::drawText), so a PDF of the
// report can be searched and copied from.
class ReportPainter {
public:
    ReportPainter(QPainter &painter, QPagedPaintDevice &device) : m_painter(painter), m_device(device) {}

    void play(const ReportPage &page);
    int pagesPlayed() const { return m_pages; }

private:
    QPainter &m_painter;
    QPagedPaintDevice &m_device;
    QList<int> m_ascents; // by font index
    QList<QLine> m_lines; // one page's rules, drawn at once
    int m_pages = 0;
};

} // namespace output
