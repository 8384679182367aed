/*
 * Runs the "Report Properties" dialog, which turns the user's title, row limit and orientation
 * into GridPrint options and prints the grid. Print first asks for a printer through the prompter,
 * then goes through printGrid. Preview hands the prompter a callback that goes through paintGrid
 * each time the preview renders. Each run builds a fresh GridReport from the view, feeds its
 * progress into the progress bar and shows any thrown error as a message. On success it warns when
 * the page range missed the report.
 */
#include "output/printgridform.h"

#include "ui/prompt.h"

#include <QApplication>
#include <QLineEdit>
#include <QPrinter>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTableView>
#include <algorithm>
#include <limits>

namespace output {

namespace {

// Sets the busy cursor for its lifetime, restoring it however the scope is left.
class WaitCursor {
public:
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
    WaitCursor(const WaitCursor &) = delete;
    WaitCursor &operator=(const WaitCursor &) = delete;
};

// QProgressBar takes int, so row counts above INT_MAX are held at INT_MAX.
int clamped(qint64 n)
{
    return int(std::min<qint64>(n, std::numeric_limits<int>::max()));
}

} // namespace

void reportNothingPrinted(QWidget *parent, const GridPrinted &printed)
{
    // Only the case of a non-empty report with no page inside the chosen range is reported; an
    // empty report says nothing.
    if (printed.pages == 0 && printed.reportPages > 0)
        ui::showInformation(parent, QStringLiteral("Nothing was printed: the report has %1 page(s), none of them "
                                                   "among the pages asked for.")
                                        .arg(printed.reportPages));
}

TPrintGridForm::TPrintGridForm(QTableView *grid, QWidget *parent) : QDialog(parent), m_grid(grid)
{
    createLayout();
    connect(B_Print, &QPushButton::clicked, this, &TPrintGridForm::B_PrintClick);
    connect(B_Preview, &QPushButton::clicked, this, &TPrintGridForm::B_PreviewClick);
    connect(B_Close, &QPushButton::clicked, this, &QDialog::accept);
}

void TPrintGridForm::setTitle(const QString &title)
{
    E_ReportTitle->setText(title);
}

QString TPrintGridForm::title() const
{
    return E_ReportTitle->text();
}

GridPrint TPrintGridForm::options() const
{
    GridPrint options;
    // One title line: the title, the printer's default size, centred.
    options.titles << ReportTitle{1, E_ReportTitle->text(), 0, 0, 2};
    options.maxRows = SpinEdit1->value();
    options.orientation = RB_Portrait->isChecked() ? QPageLayout::Portrait : QPageLayout::Landscape;
    return options;
}

void TPrintGridForm::B_PrintClick()
{
    QPrinter printer(QPrinter::HighResolution);
    // The report honours a page range; it has no selection to print.
    if (!ui::prompter().choosePrinter(this, printer, ui::PrintChoices{true, false}))
        return;
    // preview false takes the printGrid path, which sets resolution and orientation itself and
    // writes PDF files atomically.
    print(printer, false);
}

void TPrintGridForm::B_PreviewClick()
{
    QPrinter printer(QPrinter::HighResolution);
    // paintGrid does not set these, so the preview printer gets them here before any page is laid
    // out.
    printer.setResolution(600);
    printer.setPageOrientation(options().orientation);
    ui::prompter().previewPrint(this, printer, [this](QPrinter *target) { print(*target, true); });
}

void TPrintGridForm::showProgress(qint64 printed, qint64 known)
{
    const qint64 limit = SpinEdit1->value();
    // With a row limit, the total is the smaller of the limit and the rows known so far. For
    // example, a limit of 50 with 20 rows read gives 20, and later calls raise it as more rows
    // arrive.
    const qint64 total = limit > 0 ? std::min(limit, known) : known;
    // Taking the larger of total and printed keeps the value within the range even when more rows
    // are printed than are yet known.
    ProgressBar->setRange(0, clamped(std::max(total, printed)));
    ProgressBar->setValue(clamped(printed));
}

bool TPrintGridForm::print(QPrinter &printer, bool preview)
{
    if (!m_grid) {
        ui::showError(this, QStringLiteral("The grid to print is no longer open."));
        return false;
    }
    GridReport report(m_grid);
    report.setProgress([this](qint64 printed, qint64 known) { showProgress(printed, known); });
    // Reset for each run, because a preview may render several times.
    ProgressBar->setRange(0, 1);
    ProgressBar->setValue(0);
    try {
        // Declared inside the try block so that the cursor is restored before the error box
        // appears.
        WaitCursor wait;
        const GridPrinted printed = preview ? paintGrid(report, printer, options())
                                            : printGrid(report, printer, options());
        reportNothingPrinted(this, printed);
    } catch (const std::exception &e) {
        ui::showError(this, QString::fromUtf8(e.what()));
        return false;
    }
    return true;
}

} // namespace output
