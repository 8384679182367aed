#pragma once

#include "output/reportlayout.h"

#include <QList>
#include <QPageLayout>
#include <QPointer>
#include <functional>

class QPrinter;
class QTableView;

namespace output {

// A grid as a report prints it: its columns (visible ones among the first ten print, with the
// grid's widths, alignment, fonts, colours, captions and fields) and its rows, read by index
// from the grid's data set or memory table view in their current order, so the grid's current
// row never moves. Rows a data set has not read yet are read as the report needs them.
class GridReport {
public:
    // Lets the owner supply a cell's text (OnGetCellValue): dataCol is the column's place among
    // the printed columns, gridColumn the grid's column, gridRow the grid's row. True when it
    // set value.
    using CellValue = std::function<bool(int dataCol, int gridColumn, int gridRow, QString &value)>;
    // Rows printed so far, and rows the grid holds now (more may follow from a data set).
    using Progress = std::function<void(qint64 printed, qint64 known)>;

    explicit GridReport(QTableView *grid);

    // The grid's columns, in the grid's order; the owner may adjust them before printing.
    QList<ReportColumn> &columns() { return m_columns; }
    void setCellValue(CellValue callback) { m_cellValue = std::move(callback); }
    void setProgress(Progress callback) { m_progress = std::move(callback); }

    // Lays out every row into `layout` (begun here, ended here). The grid is suspended
    // meanwhile; its data set's current row and the grid's current cell are restored on every
    // way out, a failing fetch included (the error is thrown on).
    void render(ReportLayout &layout);

    // The field behind a grid column: a result column's name, a memory table column's field,
    // empty for none.
    static QString fieldOf(const QTableView *grid, int column);

private:
    QString cellText(int gridRow, int gridColumn) const;
    // Makes row available; false once the grid has no such row.
    bool haveRow(int row);
    qint64 knownRows() const;

    QPointer<QTableView> m_grid;
    QList<ReportColumn> m_columns;
    CellValue m_cellValue;
    Progress m_progress;
};

struct GridPrint {
    QList<ReportTitle> titles;
    int maxRows = 0; // 0 = all
    QPageLayout::Orientation orientation = QPageLayout::Portrait;
};

struct GridPrinted {
    qint64 rows = 0;
    int pages = 0;       // pages handed to the printer
    int reportPages = 0; // pages of the whole report
};

// Prints a grid report on a printer set up by the print dialog: at 600 dpi, the pages of the
// printer's page range only. Throws std::runtime_error when the printer cannot start and
// passes on the errors of the rows' reading; the grid is restored either way.
GridPrinted printGrid(GridReport &report, QPrinter &printer, const GridPrint &options);
// The same on a printer a preview hands over, as it is.
GridPrinted paintGrid(GridReport &report, QPrinter &printer, const GridPrint &options);

} // namespace output
