/*
 * Times two ways of printing rows of BENCH.BIG into a temporary landscape A4 PDF at 600 dpi, then
 * reports both times along with its checks. printReport builds report columns from the cursor's
 * column info and feeds each row's texts to output::ReportLayout. The layout's page callback
 * records the largest page's operation count and plays the page on a ReportPainter; printReport
 * also measures how much resident memory grew. printRaw reads the same cursor and draws the same
 * texts on a fixed grid, starting a page every rowsPerPage rows. benchReport derives rowsPerPage
 * from the report run's page count, so the report must be timed first.
 */
#include "reportbench.h"

#include "db/connection.h"
#include "output/reportlayout.h"
#include "output/reportpainter.h"

#include <QFontDatabase>
#include <QFontMetrics>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryFile>

namespace bench {

namespace {

// Requested rows are clamped to ReportRows; Fetch is the batch size both printers pass to the
// cursor.
constexpr qint64 ReportRows = 100000;
constexpr int Fetch = 500;

QString reportSelect(qint64 rows)
{
    return QStringLiteral("SELECT * FROM BENCH.BIG FETCH FIRST %1 ROWS ONLY").arg(rows);
}

// A value as text, the same on both sides.
QString cellText(const QVariant &value)
{
    // A NULL becomes an empty string, so both printers draw the same text for it.
    return value.isNull() ? QString() : value.toString();
}

// Both printers share this setup, so the page size seen through writer.width() and writer.height()
// is the same on both sides.
void setUpWriter(QPdfWriter &writer)
{
    writer.setResolution(600);
    writer.setPageSize(QPageSize(QPageSize::A4));
    writer.setPageOrientation(QPageLayout::Landscape);
    writer.setPageMargins(QMarginsF(5, 5, 5, 5), QPageLayout::Millimeter);
}

// One report run's results; largestPageOps is the most operations that any single finished page
// held when handed to the callback.
struct ReportRun {
    qint64 rows = 0;
    int pages = 0;
    int rowsPerPage = 0;
    qint64 largestPageOps = 0;
    qint64 growth = 0; // resident bytes gained while printing
};

ReportRun printReport(db::Connection &c, qint64 rows, const QFont &font)
{
    QTemporaryFile file;
    if (!file.open())
        throw std::runtime_error("cannot create a temporary PDF file");
    // The baseline is taken after the file opens but before the cursor, writer and layout exist,
    // so their memory counts toward growth.
    const qint64 before = residentBytes();
    auto cursor = c.openCursor(reportSelect(rows));
    QPdfWriter writer(&file);
    setUpWriter(writer);
    QPainter painter(&writer);
    output::ReportSettings settings;
    settings.pageWidth = writer.width();
    settings.pageHeight = writer.height();
    output::FontMetricsMeasurer measurer(&writer);
    output::ReportPainter pages(painter, writer);
    ReportRun run;
    // The callback runs once per finished page: it updates the maximum and paints that page at
    // once, so this code never holds more than the page it is given.
    output::ReportLayout layout(settings, measurer, [&pages, &run](const output::ReportPage &page) {
        run.largestPageOps = std::max(run.largestPageOps, qint64(page.ops.size()));
        pages.play(page);
    });
    layout.addTitle(output::ReportTitle{1, QStringLiteral("BENCH/BIG"), 0, 0, 2});
    // Column widths come from db::resultColumnWidth, scaled by the width of a '0' in the report
    // font.
    const int digitWidth = QFontMetrics(font).horizontalAdvance(QLatin1Char('0'));
    QList<output::ReportColumn> columns;
    QStringList fields;
    for (const db::ColumnInfo &info : cursor->columns()) {
        output::ReportColumn column;
        column.width = db::resultColumnWidth(info, digitWidth);
        // Numeric columns are right-aligned and all others left-aligned; caption and field name
        // are both the column's name.
        column.alignment = info.isNumeric() ? output::ReportAlign::Right : output::ReportAlign::Left;
        column.font = font;
        column.titleFont = font;
        column.titleCaption = info.name;
        column.fieldName = info.name;
        columns << column;
        fields << info.name;
    }
    layout.begin(columns, fields);
    QStringList texts;
    // Batches of Fetch rows are read until the cursor reports its end; texts is cleared and reused
    // for every row.
    while (!cursor->atEnd())
        for (const db::Row &row : cursor->fetch(Fetch)) {
            texts.clear();
            for (const QVariant &value : row)
                texts << cellText(value);
            layout.row(texts);
        }
    // end() hands over the last page, and painter.end() finishes the PDF before memory and counts
    // are read.
    layout.end();
    painter.end();
    // The difference can be negative if resident memory shrank while printing.
    run.growth = residentBytes() - before;
    run.rows = layout.rowsPrinted();
    run.pages = layout.pageCount();
    return run;
}

// The same texts at fixed positions: a grid of equal cells, a page every rowsPerPage rows.
qint64 printRaw(db::Connection &c, qint64 rows, const QFont &font, int rowsPerPage)
{
    QTemporaryFile file;
    if (!file.open())
        throw std::runtime_error("cannot create a temporary PDF file");
    auto cursor = c.openCursor(reportSelect(rows));
    QPdfWriter writer(&file);
    setUpWriter(writer);
    QPainter painter(&writer);
    painter.setFont(font);
    // max(columns, 1) avoids a division by zero; with 6 columns and a page 6800 units wide, each
    // cell is (6800 - 20) / 6 = 1130 units.
    const int columns = int(cursor->columns().size());
    const int cellWidth = (writer.width() - 20) / std::max(columns, 1);
    const int lineHeight = QFontMetrics(font, &writer).height() + 2;
    qint64 printed = 0;
    int onPage = 0;
    while (!cursor->atEnd())
        for (const db::Row &row : cursor->fetch(Fetch)) {
            // The page break is checked before drawing, so a new page starts only when another row
            // arrives and no blank page trails the last one.
            if (onPage == rowsPerPage) {
                writer.newPage();
                onPage = 0;
            }
            // Row n on a page has its baseline at 250 + n * lineHeight; with lineHeight 100, row 3
            // sits at 550.
            const int y = 250 + onPage * lineHeight;
            for (int col = 0; col < columns; ++col)
                painter.drawText(10 + col * cellWidth, y, cellText(row.value(col)));
            ++onPage;
            ++printed;
        }
    painter.end();
    return printed;
}

} // namespace

Outcome benchReport(db::Connection &c, qint64 rows)
{
    Outcome o;
    o.name = QStringLiteral("report pdf");
    o.goal = 2;
    // Clamping keeps the row check below meaningful, because the report can never print more than
    // ReportRows rows.
    rows = std::min(rows, ReportRows);
    const QFont font = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    ReportRun report;
    // Best of three runs; `report` keeps the last run's counts, which both the raw loop and the
    // checks use.
    o.oursMs = bestMs(3, [&] {
        QElapsedTimer t;
        t.start();
        report = printReport(c, rows, font);
        return t.nsecsElapsed();
    });
    // The ceiling of rows over pages: 100000 rows on 1235 pages gives (100000 + 1234) / 1235 = 81
    // rows a page, and max() guards against zero pages.
    const int rowsPerPage = int((rows + report.pages - 1) / std::max(report.pages, 1));
    qint64 raw = 0;
    o.rawMs = bestMs(3, [&] {
        QElapsedTimer t;
        t.start();
        raw = printRaw(c, rows, font, rowsPerPage);
        return t.nsecsElapsed();
    });
    if (report.rows != rows || raw != rows)
        o.failures << QStringLiteral("both should print %1 rows; the report printed %2, the raw loop %3")
                          .arg(rows)
                          .arg(report.rows)
                          .arg(raw);
    // One page at a time: the largest page handed over is a page's worth of operations.
    const qint64 perPageBound = qint64(rowsPerPage + 2) * 5 * 10 + 64;
    // For 81 rows a page the bound is (81 + 2) * 5 * 10 + 64 = 4214 operations.
    if (report.largestPageOps > perPageBound)
        o.failures << QStringLiteral("a page held %1 operations, more than one page's %2")
                          .arg(report.largestPageOps)
                          .arg(perPageBound);
    o.notes << QStringLiteral("%1 rows on %2 pages (%3 a page); ours: layout, rules, fills and texts; raw: texts only")
                   .arg(rows)
                   .arg(report.pages)
                   .arg(rowsPerPage);
    // Growth is shown in KiB by integer division, so anything under 1024 bytes prints as 0.
    o.notes << QStringLiteral("memory: resident growth while printing %1 KiB; largest page %2 operations")
                   .arg(report.growth / 1024)
                   .arg(report.largestPageOps);
    return o;
}

} // namespace bench
