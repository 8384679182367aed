/*
 * Prints the rows of a table view as a paged report, either to a printer or to a PDF file.
 * GridReport takes a snapshot of the view's columns when it is built. render() then reads each row
 * by index into a ReportLayout while a Suspended guard keeps the view still. Cell text comes first
 * from the owner's callback, then from the data set or memory-table model, then from the plain
 * model. printGrid and paintGrid set up the layout and its page sink. They start the painter only
 * when the first in-range page is ready. printGrid also writes a PDF to a side file and renames it
 * over the target only once the report is whole.
 */
#include "output/gridreport.h"

#include "db/dataset.h"
#include "db/displayformat.h"
#include "output/reportpainter.h"
#include "ui/datasetmodel.h"
#include "ui/memtablemodel.h"

#include <QGuiApplication>
#include <QHeaderView>
#include <QFile>
#include <QFontMetrics>
#include <QPainter>
#include <QScopeGuard>
#include <QPrinter>
#include <QScrollBar>
#include <QTableView>
#include <stdexcept>

namespace output {

namespace {

// Dots per inch that printGrid sets on the printer; the layout measures in device pixels at this
// resolution.
constexpr int ReportResolution = 600;
// Room beside a title in a grid column, in pixels.
constexpr int TitlePadding = 8;

// Maps a Qt alignment role value to a report alignment. Right wins over centre, so
// AlignRight|AlignHCenter gives Right. An invalid variant gives `otherwise`.
ReportAlign alignOf(const QVariant &alignment, ReportAlign otherwise)
{
    if (!alignment.isValid())
        return otherwise;
    const auto a = Qt::Alignment(alignment.toInt());
    if (a & Qt::AlignRight)
        return ReportAlign::Right;
    if (a & Qt::AlignHCenter)
        return ReportAlign::Center;
    return ReportAlign::Left;
}

// The grid as the report found it: its data set's (or view's) current row, its current cell
// and scroll position, its painting. Put back however the walk over the rows ends.
class Suspended {
public:
    explicit Suspended(QTableView *grid) : m_grid(grid), m_updates(grid->updatesEnabled())
    {
        m_model = qobject_cast<ui::DataSetModel *>(grid->model());
        m_memModel = qobject_cast<ui::MemTableModel *>(grid->model());
        if (m_model && m_model->dataSet())
            m_dataSetRow = m_model->dataSet()->currentRow();
        if (m_memModel)
            m_bookmark = m_memModel->view().bookmark();
        m_row = grid->currentIndex().row();
        m_column = grid->currentIndex().column();
        m_vertical = grid->verticalScrollBar()->value();
        m_horizontal = grid->horizontalScrollBar()->value();
        // Painting is off so that reading rows and moving the current row do not repaint the view
        // on every fetch; the destructor sets it back to its earlier state.
        grid->setUpdatesEnabled(false);
    }
    ~Suspended()
    {
        // m_grid is a QPointer, so if the view was deleted during the walk nothing is restored.
        if (!m_grid)
            return;
        if (m_model && m_model->dataSet()) {
            m_model->dataSet()->setCurrentRow(m_dataSetRow);
            m_model->refresh(); // shows the rows read for the report
        }
        // The memory view goes back to its recorded bookmark only when one was taken and the view
        // now stands elsewhere.
        if (m_memModel && m_bookmark != 0 && m_memModel->view().bookmark() != m_bookmark)
            m_memModel->view().gotoBookmark(m_bookmark);
        // The current cell is set again only when it was valid (row 0 or more) and has changed, so
        // an unchanged view emits no current-change signals.
        if (m_row >= 0 && m_grid->currentIndex() != m_grid->model()->index(m_row, m_column))
            m_grid->setCurrentIndex(m_grid->model()->index(m_row, m_column));
        m_grid->verticalScrollBar()->setValue(m_vertical);
        m_grid->horizontalScrollBar()->setValue(m_horizontal);
        m_grid->setUpdatesEnabled(m_updates);
    }
    Suspended(const Suspended &) = delete;
    Suspended &operator=(const Suspended &) = delete;

private:
    QPointer<QTableView> m_grid;
    bool m_updates;
    ui::DataSetModel *m_model = nullptr;
    ui::MemTableModel *m_memModel = nullptr;
    int m_dataSetRow = -1;
    db::MemRowId m_bookmark = 0;
    int m_row = -1;
    int m_column = -1;
    int m_vertical = 0;
    int m_horizontal = 0;
};

} // namespace

// Builds one ReportColumn per header section in visual order, so dragged columns print where the
// user sees them. Each column keeps its logical index in columnIndex for reading cells. A view
// without a model gets no columns.
GridReport::GridReport(QTableView *grid) : m_grid(grid)
{
    const QAbstractItemModel *model = grid->model();
    if (!model)
        return;
    const QHeaderView *header = grid->horizontalHeader();
    const auto *dataModel = qobject_cast<const ui::DataSetModel *>(model);
    const QPalette palette = grid->palette();
    const QPalette titlePalette = header->palette();
    for (int visual = 0; visual < header->count(); ++visual) {
        const int c = header->logicalIndex(visual);
        ReportColumn column;
        column.visible = !grid->isColumnHidden(c);
        column.width = grid->columnWidth(c);
        // Data-set columns align by type, numbers right. Other models use the alignment role of
        // row 0, and stay at the default when the model is empty.
        if (dataModel)
            column.alignment = dataModel->columnInfo(c).isNumeric() ? ReportAlign::Right : ReportAlign::Left;
        else if (model->rowCount() > 0)
            column.alignment = alignOf(model->index(0, c).data(Qt::TextAlignmentRole), ReportAlign::Left);
        column.font = grid->font();
        column.fontColor = palette.color(QPalette::Text);
        column.color = palette.color(QPalette::Base);
        column.titleFont = header->font();
        column.titleFontColor = titlePalette.color(QPalette::ButtonText);
        column.titleColor = titlePalette.color(QPalette::Button);
        // The header's own alignment for this section comes first. After that comes the header's
        // default alignment, which is read as an int and so never falls through to Center.
        column.titleAlignment = alignOf(model->headerData(c, Qt::Horizontal, Qt::TextAlignmentRole),
                                        alignOf(int(header->defaultAlignment()), ReportAlign::Center));
        column.titleCaption = model->headerData(c, Qt::Horizontal).toString();
        if (dataModel) {
            // Titles print on one line, a heading too, so its column widens to hold it.
            column.titleCaption = dataModel->columnTitle(c, db::TitleShape::OneLine);
            // The width grows only when the one-line title differs from the field name. For
            // example, a 60 px column with a title 92 px wide becomes 92 + 8 = 100 px.
            if (column.titleCaption != dataModel->columnInfo(c).name)
                column.width = std::max(column.width, QFontMetrics(header->font()).horizontalAdvance(column.titleCaption) +
                                                          TitlePadding);
        }
        column.fieldName = fieldOf(grid, c);
        column.columnIndex = c;
        m_columns << column;
    }
}

// A data-set model yields the result column's name and a memory-table model the column's field.
// Any other model yields the header text, and a view without a model yields an empty string.
QString GridReport::fieldOf(const QTableView *grid, int column)
{
    if (const auto *m = qobject_cast<const ui::DataSetModel *>(grid->model()))
        return m->columnInfo(column).name;
    if (const auto *m = qobject_cast<const ui::MemTableModel *>(grid->model()))
        return m->column(column).field;
    return grid->model() ? grid->model()->headerData(column, Qt::Horizontal).toString() : QString();
}

// For a data set, the request is handed to ensureFetched. Other models fetch in batches until the
// row exists or nothing more can be fetched. Its exception is not caught here; it passes through
// render to its caller.
bool GridReport::haveRow(int row)
{
    QAbstractItemModel *model = m_grid ? m_grid->model() : nullptr;
    if (!model)
        return false;
    if (auto *m = qobject_cast<ui::DataSetModel *>(model)) {
        if (!m->dataSet())
            return false;
        // A detached model's data set belongs to a worker (a row count) until it is attached.
        if (m->isDetached())
            throw std::runtime_error("The rows cannot be printed while they are being counted. "
                                     "Stop the count and print again.");
        return m->dataSet()->ensureFetched(row);
    }
    while (row >= model->rowCount() && model->canFetchMore({}))
        model->fetchMore({});
    return row < model->rowCount();
}

// A data set's row count covers only the rows read so far, so this can grow between calls while
// printing.
qint64 GridReport::knownRows() const
{
    QAbstractItemModel *model = m_grid ? m_grid->model() : nullptr;
    if (auto *m = qobject_cast<ui::DataSetModel *>(model); m && m->dataSet())
        return m->dataSet()->rowCount();
    return model ? model->rowCount() : 0;
}

// The data-set path maps the grid column to the data set's column with shownColumn before reading.
// The memory-table path turns invalid or null values into an empty string.
QString GridReport::cellText(int gridRow, int gridColumn) const
{
    QAbstractItemModel *model = m_grid->model();
    // The value as text, not as the grid formats it for display.
    if (auto *m = qobject_cast<ui::DataSetModel *>(model)) {
        const db::DataSet *ds = m->dataSet();
        const int col = ds->shownColumn(gridColumn);
        return db::formatDisplay(ds->value(gridRow, col), ds->columns().at(col), QString());
    }
    if (auto *m = qobject_cast<ui::MemTableModel *>(model)) {
        const QVariant v = m->value(gridRow, m->column(gridColumn).field);
        return v.isValid() && !v.isNull() ? v.toString() : QString();
    }
    return model->index(gridRow, gridColumn).data().toString();
}

void GridReport::render(ReportLayout &layout)
{
    if (!m_grid)
        throw std::runtime_error("The grid to print is gone.");
    // Declared before the loop so that its destructor restores the view even when haveRow or the
    // layout throws.
    Suspended suspended(m_grid);
    int gridRow = 0;
    // Cells are read by the grid's column, so two result columns of one name print their own.
    layout.setCellValue([this, &gridRow](int dataCol, const ReportColumn &column, qint64, QString &value) {
        if (m_cellValue && m_cellValue(dataCol, column.columnIndex, gridRow, value))
            return true;
        // A column without a field prints blank. This callback always returns true, so the empty
        // field list given to begin is never read.
        value = column.fieldName.isEmpty() ? QString() : cellText(gridRow, column.columnIndex);
        return true;
    });
    layout.begin(m_columns, {});
    // Stops when the view has no further row or when the layout refuses more (row limit reached).
    // Progress is reported after each row, including the last one.
    for (gridRow = 0; haveRow(gridRow); ++gridRow) {
        const bool more = layout.row({});
        if (m_progress)
            m_progress(layout.rowsPrinted(), knownRows());
        if (!more)
            break;
    }
    // Reached only on the normal path. After an exception the last page is never handed to the
    // sink.
    layout.end();
}

GridPrinted printGrid(GridReport &report, QPrinter &printer, const GridPrint &options)
{
    printer.setResolution(ReportResolution);
    printer.setPageOrientation(options.orientation);
    const QString target = printer.outputFileName();
    // Anything other than a named PDF file, such as a real printer, is painted directly.
    if (printer.outputFormat() != QPrinter::PdfFormat || target.isEmpty())
        return paintGrid(report, printer, options);
    // A file takes the report only when it is whole: a failure halfway (a fetch, the disk)
    // leaves an earlier file of that name as it was.
    const QString part = target + QStringLiteral(".part");
    // Clears a leftover side file so that its existence after painting means this run wrote it.
    QFile::remove(part);
    printer.setOutputFileName(part);
    // Runs on every exit. It restores the name the caller set and removes the side file, which
    // after a successful rename no longer exists.
    const auto restoreName = qScopeGuard([&] {
        printer.setOutputFileName(target);
        QFile::remove(part);
    });
    const GridPrinted printed = paintGrid(report, printer, options);
    // When no page fell in the range, the painter never started and no side file exists. The
    // target is then left untouched.
    if (QFile::exists(part)) {
        QFile::remove(target);
        if (!QFile::rename(part, target))
            throw std::runtime_error(
                QStringLiteral("The report could not be saved as %1. Check the folder and try again.")
                    .arg(target)
                    .toStdString());
    }
    return printed;
}

GridPrinted paintGrid(GridReport &report, QPrinter &printer, const GridPrint &options)
{
    ReportSettings settings;
    // Page size in device pixels at the resolution already set on the printer.
    settings.pageWidth = printer.width();
    settings.pageHeight = printer.height();
    const int appSize = QGuiApplication::font().pointSize();
    // pointSize() is -1 for a pixel-sized application font, so 8 is used then.
    settings.defaultFontSize = appSize > 0 ? appSize : 8;
    settings.maxRows = options.maxRows;
    // Without a page range, fromPage and toPage keep the settings' defaults and every page is
    // emitted.
    if (printer.printRange() == QPrinter::PageRange) {
        settings.fromPage = printer.fromPage();
        settings.toPage = printer.toPage();
    }
    FontMetricsMeasurer measurer(&printer);
    QPainter painter;
    ReportPainter pagePainter(painter, printer);
    // The job starts with its first page in range, so a range past the report prints nothing.
    ReportLayout layout(settings, measurer, [&](const ReportPage &page) {
        // The painter starts on the first page the layout emits. A begin failure names the file,
        // or the printer when there is no file.
        if (!painter.isActive() && !painter.begin(&printer))
            throw std::runtime_error(
                QStringLiteral("The printer %1 could not start printing. Check the printer and try again.")
                    .arg(printer.outputFileName().isEmpty() ? printer.printerName() : printer.outputFileName())
                    .toStdString());
        pagePainter.play(page);
        // Checked after each page so that a printer failing mid-job stops the report at once.
        if (printer.printerState() == QPrinter::Error)
            throw std::runtime_error("The printer reported an error; the report was not printed completely.");
    });
    for (const ReportTitle &title : options.titles)
        layout.addTitle(title);
    report.render(layout);
    // Only a painter that actually started needs ending; an inactive one means zero pages were
    // played.
    if (painter.isActive() && !painter.end())
        throw std::runtime_error("The printer could not finish the report.");
    return GridPrinted{layout.rowsPrinted(), pagePainter.pagesPlayed(), layout.pageCount()};
}

} // namespace output
