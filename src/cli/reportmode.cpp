/*
 * Prints the rows of a script's last statement to a PDF report laid out like the query window's
 * grid. reportApplication must create the QGuiApplication first, because fonts and painting need
 * it. printReport checks the script, opens the output file and then the connection, and feeds each
 * row's display texts to ReportLayout. ReportLayout hands each finished page to ReportPainter,
 * which draws it on the PDF writer. The new file replaces an earlier one of the same name only
 * once the painter has ended and the commit succeeds.
 */
#include "cli/errors.h"
#include "cli/modes.h"
#include "cli/resultprinter.h"
#include "cli/session.h"
#include "client/datadir.h"
#include "output/reportlayout.h"
#include "output/reportpainter.h"
#include "ui/settings.h"

#include <QDir>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QPainter>
#include <QPalette>
#include <QPdfWriter>
#include <QSaveFile>

namespace cli {

namespace {

// Dots per inch of the PDF; the page size and every width the layout measures are in these device
// units, so an A4 page is several thousand units wide.
constexpr int ReportResolution = 600;
// Rows read from the host per fetch; layout.row may stop the loop partway through a batch.
constexpr int FetchSize = 500;

// The result columns as the query window's grid shows them: its widths, the configured grid
// font, numbers to the right, every column visible (only the first ten print).
QList<output::ReportColumn> resultColumns(const QList<db::ColumnInfo> &infos, const ui::ConfigFont &gridFont)
{
    // Background and title colours come from the application palette; only the font and its colour
    // come from the configuration.
    const QPalette palette = QGuiApplication::palette();
    // The width of a '0' in the grid font is the unit each column's width is computed from.
    const int digitWidth = QFontMetrics(gridFont.font).horizontalAdvance(QLatin1Char('0'));
    QList<output::ReportColumn> columns;
    for (qsizetype c = 0; c < infos.size(); ++c) {
        const db::ColumnInfo &info = infos[c];
        output::ReportColumn column;
        column.width = db::resultColumnWidth(info, digitWidth);
        column.alignment = info.isNumeric() ? output::ReportAlign::Right : output::ReportAlign::Left;
        column.font = gridFont.font;
        // A configured font colour that is not valid falls back to the palette's text colour.
        column.fontColor = gridFont.color.isValid() ? gridFont.color : palette.color(QPalette::Text);
        column.color = palette.color(QPalette::Base);
        column.titleFont = gridFont.font;
        column.titleFontColor = palette.color(QPalette::ButtonText);
        column.titleColor = palette.color(QPalette::Button);
        column.titleAlignment = output::ReportAlign::Center;
        column.titleCaption = info.name;
        column.fieldName = info.name;
        // Field and column index are both the position in the result, which matches the order of
        // the texts each row passes to layout.row.
        column.field = int(c);
        column.columnIndex = int(c);
        columns << column;
    }
    return columns;
}

ui::ConfigFont configuredGridFont(const Options &options)
{
    // Reads the configuration file in the data directory that dataDirectory resolves from
    // options.dataDir.
    ui::ConfigFile config(QDir(client::dataDirectory(options.dataDir)).filePath(QStringLiteral("Orvesta.cfg")));
    // Another instance may own the data directory; the report only reads.
    config.setReadOnly(true);
    return ui::Settings(config).font(ui::FontSetting::Grid);
}

} // namespace

// Sets the offscreen platform only when no platform, X display or Wayland display is set, so an
// explicit QT_QPA_PLATFORM always wins.
std::unique_ptr<QCoreApplication> reportApplication(int &argc, char **argv)
{
    // Fonts and painting need a platform; without a display the report paints offscreen.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY") &&
        qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    return std::make_unique<QGuiApplication>(argc, argv);
}

void printReport(const Options &options, QTextStream &out)
{
    // Everything is checked before the host is reached: a script in error runs nothing.
    const QStringList statements = statementsEndingInRows(options, QStringLiteral("the report prints"));
    // Written aside and put in place only when the report is complete, so a failure leaves
    // any earlier file of that name as it was.
    QSaveFile file(options.reportFile);
    // The output file is opened before the connection, so an unwritable path fails without
    // reaching the host.
    if (!file.open(QIODevice::WriteOnly))
        throw InputError{QStringLiteral("cannot write %1: %2").arg(options.reportFile, file.errorString())};

    const std::unique_ptr<db::Connection> connection = openConnection(options);
    // Runs every statement and keeps only the cursor of the last one, whose rows the report
    // prints.
    const std::unique_ptr<db::Cursor> cursor = runToLastCursor(*connection, statements);

    QPdfWriter writer(&file);
    writer.setResolution(ReportResolution);
    writer.setTitle(options.title);
    writer.setPageSize(QPageSize(QPageSize::A4));
    writer.setPageOrientation(options.portrait ? QPageLayout::Portrait : QPageLayout::Landscape);
    writer.setPageMargins(QMarginsF(5, 5, 5, 5), QPageLayout::Millimeter);
    QPainter painter;
    if (!painter.begin(&writer))
        throw InputError{QStringLiteral("cannot write %1: the PDF could not be started").arg(options.reportFile)};

    output::ReportSettings settings;
    settings.pageWidth = writer.width();
    settings.pageHeight = writer.height();
    // QFont::pointSize is -1 for a font sized in pixels, and 8 points is used then.
    settings.defaultFontSize = QGuiApplication::font().pointSize() > 0 ? QGuiApplication::font().pointSize() : 8;
    settings.maxRows = options.maxRows;
    output::FontMetricsMeasurer measurer(&writer);
    output::ReportPainter pagePainter(painter, writer);
    output::ReportLayout layout(settings, measurer, [&pagePainter](const output::ReportPage &page) {
        pagePainter.play(page);
    });
    layout.addTitle(output::ReportTitle{1, options.title, 0, 0, 2});

    QStringList fields;
    for (const db::ColumnInfo &info : cursor->columns())
        fields << info.name;
    layout.begin(resultColumns(cursor->columns(), configuredGridFont(options)), fields);
    bool more = true;
    QStringList texts;
    // Once layout.row returns false, the break leaves the current batch and more ends the outer
    // loop, so the rest of the cursor is never fetched.
    while (more && !cursor->atEnd()) {
        for (const db::Row &row : cursor->fetch(FetchSize)) {
            texts.clear();
            for (const QVariant &value : row)
                texts << displayText(value);
            more = layout.row(texts);
            if (!more)
                break;
        }
    }
    // layout.end and painter.end must both run before commit, or the committed file would hold an
    // unfinished PDF.
    cursor->close();
    layout.end();
    painter.end();
    if (!file.commit())
        throw InputError{QStringLiteral("cannot write %1: %2").arg(options.reportFile, file.errorString())};
    out << "Rows printed: " << layout.rowsPrinted() << ", pages: " << layout.pageCount() << '\n';
}

} // namespace cli
