/*
 * Lays out a ruled report as pages of drawing operations (lines, fills and text) in device pixels.
 * The operations refer to fonts by index into one list kept per run. Calls must come in order:
 * addTitle, then begin, then row for each record, then end. begin collects fonts, scales the
 * printable columns across the page width, and draws page 1's number, title lines and column
 * titles. row draws one record and takes any page break lazily. newPage hands the finished page to
 * the sink and starts the next page with its number and column titles only. Pages outside
 * fromPage..toPage are laid out so that breaks stay the same, but they keep no operations and are
 * never sent.
 */
#include "output/reportlayout.h"

namespace output {

namespace {

constexpr int LeftMargin = 10;
constexpr int RightMargin = 10;
constexpr int BottomMargin = 10;
constexpr int FirstLine = 200;
constexpr int PageNumberTop = 50;
constexpr int TitleSpacing = 10;
constexpr int MaxColumns = 10;
// A column with this field name prints the running row number instead of data.
const QString CounterField = QStringLiteral("cnt");
const QString LineHeightSample = QStringLiteral("HEIGHT OF THE LINE");
const QString CutSample = QString(QChar(0xC0));

// A title size of 0 or less takes the default size. Each style bit turns on one font attribute.
QFont titleLineFont(const ReportTitle &title, int defaultSize)
{
    QFont font(QStringLiteral("MS Sans Serif"));
    font.setPointSize(title.fontSize > 0 ? title.fontSize : defaultSize);
    font.setBold(title.fontStyle & StyleBold);
    font.setItalic(title.fontStyle & StyleItalic);
    font.setUnderline(title.fontStyle & StyleUnderline);
    font.setStrikeOut(title.fontStyle & StyleStrikeOut);
    return font;
}

} // namespace

ReportLayout::ReportLayout(const ReportSettings &settings, TextMeasurer &measurer, PageSink sink)
    : m_settings(settings), m_measurer(measurer), m_sink(std::move(sink))
{
}

void ReportLayout::addTitle(const ReportTitle &title)
{
    m_titles << title;
}

// Only the first MaxColumns positions are looked at, and hidden ones among them are dropped. With
// twelve columns and column 3 hidden, nine columns print.
QList<ReportColumn> ReportLayout::printable(const QList<ReportColumn> &columns)
{
    QList<ReportColumn> result;
    for (qsizetype c = 0; c < columns.size() && c < MaxColumns; ++c)
        if (columns[c].visible)
            result << columns[c];
    return result;
}

// Fonts equal under QFont comparison share one index, so the list the measurer and the pages use
// holds no duplicates.
int ReportLayout::fontIndex(const QFont &font)
{
    const qsizetype found = m_fonts.indexOf(font);
    if (found >= 0)
        return int(found);
    m_fonts << font;
    return int(m_fonts.size() - 1);
}

// A bound of 0 or less is open. With a range of 2 to 3, page 1 and page 4 onward are not emitted.
bool ReportLayout::emitting() const
{
    const int page = m_page.number;
    return (m_settings.fromPage <= 0 || page >= m_settings.fromPage) &&
           (m_settings.toPage <= 0 || page <= m_settings.toPage);
}

void ReportLayout::add(ReportOp op)
{
    // A page outside the range is laid out (page breaks need it) but keeps nothing.
    if (emitting())
        m_page.ops << std::move(op);
}

void ReportLayout::drawLine(int x1, int y1, int x2, int y2)
{
    ReportOp op;
    op.kind = ReportOp::Kind::Line;
    op.line = QLine(x1, y1, x2, y2);
    add(std::move(op));
}

void ReportLayout::drawText(int x, int y, const QString &text, int font, const QColor &color)
{
    ReportOp op;
    op.kind = ReportOp::Kind::Text;
    op.pos = QPoint(x, y);
    op.text = text;
    op.font = font;
    op.color = color;
    add(std::move(op));
}

void ReportLayout::drawCell(const QRect &cell, QString text, int font, const QColor &fontColor, const QColor &color,
                            ReportAlign align)
{
    // The early return avoids measuring text on pages that would drop it anyway.
    if (!emitting())
        return;
    const int left = cell.x();
    const int top = cell.y();
    const int right = left + cell.width();
    const int bottom = top + cell.height();
    // The fill is inset by one pixel so that it does not cover the ruling lines drawn around the
    // cell.
    if (right - left > 1 && bottom - top > 1) {
        ReportOp fill;
        fill.kind = ReportOp::Kind::Fill;
        fill.rect = QRect(left + 1, top + 1, right - left - 1, bottom - top - 1);
        fill.color = color;
        add(std::move(fill));
    }
    // Cut at the end, never wrapped: the longest start that leaves room for one wide character.
    const int room = right - left - m_cutWidths.at(font);
    int width = text.isEmpty() ? 0 : m_measurer.width(font, text);
    if (width > room) {
        // A binary search in which `fits` is always a prefix length known to fit and `over` one
        // known not to. It stops when they are adjacent. For example, with 20 characters it tries
        // 10, then 5 or 15, and so on.
        qsizetype fits = 0;
        qsizetype over = text.size();
        while (over - fits > 1) {
            const qsizetype mid = (fits + over) / 2;
            if (m_measurer.width(font, text.left(mid)) <= room)
                fits = mid;
            else
                over = mid;
        }
        text.truncate(fits);
        width = text.isEmpty() ? 0 : m_measurer.width(font, text);
    }
    int x = left + 2;
    // Left text sits 2 px in from the edge and right text 1 px in, while centred text is centred
    // on the cell's midpoint.
    if (align == ReportAlign::Right)
        x = right - width - 1;
    else if (align == ReportAlign::Center)
        x = left + (right - left) / 2 - width / 2;
    // Centres the font's line height vertically in the cell.
    const int y = top + (bottom - top) / 2 - m_measurer.height(font) / 2;
    ReportOp op;
    op.kind = ReportOp::Kind::Text;
    op.pos = QPoint(x, y);
    op.rect = cell;
    op.text = std::move(text);
    op.font = font;
    op.color = fontColor;
    op.align = align;
    add(std::move(op));
}

void ReportLayout::drawPageNumber()
{
    const QString text = QStringLiteral("Page %1").arg(m_page.number);
    const int width = m_measurer.width(m_pageNumberFont, text);
    drawText(m_settings.pageWidth - RightMargin - width, PageNumberTop, text, m_pageNumberFont, Qt::black);
}

void ReportLayout::drawTitles()
{
    const int span = m_settings.pageWidth - LeftMargin - RightMargin;
    int tallest = 0;
    // Titles are taken in list order. A title with a higher line number moves down by the tallest
    // font used on the line before; a lower number stays on the current line. Alignment 1 is
    // right, 2 is centre, and anything else is left.
    int line = m_titles.first().line;
    for (qsizetype i = 0; i < m_titles.size(); ++i) {
        const ReportTitle &title = m_titles[i];
        if (title.line > line) {
            m_y += tallest;
            tallest = 0;
            line = title.line;
        }
        const int font = m_titleFonts[i];
        const int width = m_measurer.width(font, title.text);
        int x = LeftMargin;
        if (title.alignment == 1)
            x = m_settings.pageWidth - RightMargin - width;
        else if (title.alignment == 2)
            x = LeftMargin + span / 2 - width / 2;
        drawText(x, m_y, title.text, font, Qt::black);
        tallest = std::max(tallest, m_measurer.height(font));
    }
    m_y += tallest;
}

void ReportLayout::layOutColumns(const QList<ReportColumn> &columns, const QStringList &fields)
{
    const QList<ReportColumn> shown = printable(columns);
    qint64 widthSum = 0;
    for (const ReportColumn &column : shown)
        widthSum += column.width;
    // No printable column, or none with a width: the page number and title lines only.
    if (shown.isEmpty() || widthSum <= 0)
        return;
    // For example, a 4960 px page with widths 100, 200 and 100 gives a scale of 4940/400 = 12.35.
    // The first column then spans x 10 to 1245, and the next one starts at 1245.
    const double scale = double(m_settings.pageWidth - LeftMargin - RightMargin) / double(widthSum);
    int left = LeftMargin;
    for (const ReportColumn &column : shown) {
        Placed p;
        p.column = column;
        p.left = left;
        p.right = left + int(column.width * scale);
        p.font = fontIndex(column.font);
        p.titleFont = fontIndex(column.titleFont);
        p.counter = column.fieldName == CounterField;
        // An explicit field index wins over a name lookup. A name missing from `fields` gives -1,
        // and that column prints blank unless the cell callback supplies text.
        p.field = column.fieldName.isEmpty() ? -1
                  : column.field >= 0      ? column.field
                                           : int(fields.indexOf(column.fieldName));
        m_placed << p;
        left = p.right;
    }
}

void ReportLayout::begin(const QList<ReportColumn> &columns, const QStringList &fields)
{
    m_fonts.clear();
    m_titleFonts.clear();
    QFont pageNumberFont(QStringLiteral("Times New Roman"));
    pageNumberFont.setPointSize(6);
    // Added first so that the page number font always has index 0.
    m_pageNumberFont = fontIndex(pageNumberFont);
    for (const ReportTitle &title : std::as_const(m_titles))
        m_titleFonts << fontIndex(titleLineFont(title, m_settings.defaultFontSize));
    layOutColumns(columns, fields);
    // The measurer must know the fonts before any width or height below is asked for.
    m_measurer.useFonts(m_fonts);
    m_page.fonts = m_fonts;
    m_cutWidths.clear();
    for (int f = 0; f < m_fonts.size(); ++f)
        m_cutWidths << m_measurer.width(f, CutSample);

    // The line heights need the measurer, so they follow the fonts.
    m_lineHeight = 0;
    m_titleHeight = 0;
    for (const Placed &p : std::as_const(m_placed)) {
        // The row height is the tallest cell font plus 2 px; the title row height is worked out
        // the same way from the title fonts.
        if (const int h = m_measurer.height(p.font); h > m_lineHeight)
            m_lineHeight = h + 2;
    }
    for (const Placed &p : std::as_const(m_placed)) {
        if (const int h = m_measurer.height(p.titleFont); h > m_titleHeight)
            m_titleHeight = h + 2;
    }

    m_page.number = 1;
    m_page.ops.clear();
    m_y = FirstLine;
    drawPageNumber();
    // Title lines appear on page 1 only; later pages start directly with the column titles.
    if (!m_titles.isEmpty()) {
        drawTitles();
        m_y += TitleSpacing;
    }
    if (!m_placed.isEmpty())
        drawTitleRow();
}

void ReportLayout::drawTitleRow()
{
    const int top = m_y;
    const int bottom = m_y + m_titleHeight;
    for (qsizetype i = 0; i < m_placed.size(); ++i) {
        const Placed &p = m_placed[i];
        // Each title cell gets a full box except its left side. Only the first column draws a left
        // edge, and each later column uses its neighbour's right edge.
        if (i == 0)
            drawLine(p.left, top, p.left, bottom);
        drawLine(p.left, top, p.right, top);
        drawLine(p.right, top, p.right, bottom);
        drawLine(p.right, bottom, p.left, bottom);
        drawCell(QRect(p.left, top, p.right - p.left, bottom - top), p.column.titleCaption, p.titleFont,
                 p.column.titleFontColor, p.column.titleColor, p.column.titleAlignment);
    }
    m_y += m_titleHeight;
}

void ReportLayout::drawRow(const QStringList &fieldTexts)
{
    const int top = m_y;
    const int bottom = m_y + m_lineHeight;
    for (qsizetype i = 0; i < m_placed.size(); ++i) {
        const Placed &p = m_placed[i];
        // Data rows draw only their bottom and right edges, plus the left edge of the first
        // column. The top edge is the bottom of the row above or of the title row.
        if (i == 0)
            drawLine(p.left, top, p.left, bottom);
        drawLine(p.left, bottom, p.right, bottom);
        drawLine(p.right, bottom, p.right, top);
        if (!emitting())
            continue;
        QString text;
        // The counter column ignores the callback. Otherwise the callback's text wins, and field
        // texts are used only when there is no callback or it declines.
        if (p.counter)
            text = QString::number(m_rowNumber);
        else if (!m_cellValue || !m_cellValue(int(i), p.column, m_rowNumber, text))
            text = p.field >= 0 ? fieldTexts.value(p.field) : QString();
        drawCell(QRect(p.left, top, p.right - p.left, bottom - top), std::move(text), p.font, p.column.fontColor,
                 p.column.color, p.column.alignment);
    }
}

bool ReportLayout::row(const QStringList &fieldTexts)
{
    const auto limitReached = [this] { return m_settings.maxRows != 0 && m_settings.maxRows < m_rowNumber; };
    // After end, with no printable columns, or once the row limit is passed, no row is drawn.
    if (m_done || m_placed.isEmpty() || limitReached())
        return false;
    // The break the previous row asked for, taken only now that another row follows.
    if (m_breakPending) {
        newPage();
        m_breakPending = false;
    }
    drawRow(fieldTexts);
    ++m_rowNumber;
    ++m_rowsPrinted;
    m_y += m_lineHeight;
    // A break is only flagged here and taken on the next call, so a report whose last row fills
    // the page gets no empty trailing page. For example, with a page height of 7000, a line height
    // of 100 and m_y at 6900, 6900 + 100 > 6990 flags a break.
    m_breakPending = m_y + m_lineHeight > m_settings.pageHeight - BottomMargin;
    if (m_progress)
        m_progress(m_rowsPrinted);
    // Returning false right after the last allowed row lets the caller stop fetching rows.
    return !limitReached();
}

void ReportLayout::newPage()
{
    finishPage();
    m_page.ops.clear();
    ++m_page.number;
    m_y = FirstLine;
    drawPageNumber();
    // A new page repeats the column titles but not the report title lines.
    drawTitleRow();
}

void ReportLayout::finishPage()
{
    if (!emitting())
        return;
    // Only emitted pages are counted here; pageCount includes skipped pages too.
    ++m_pagesEmitted;
    m_sink(m_page);
}

void ReportLayout::end()
{
    // Repeat calls do nothing, and m_done also makes later row calls return false.
    if (m_done)
        return;
    m_done = true;
    finishPage();
}

} // namespace output
