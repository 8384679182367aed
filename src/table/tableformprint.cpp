// The table window's grid printing: the field list straight to the printer, any definition
// grid through "Report Properties".
#include "table/tableform.h"

#include "output/gridreport.h"
#include "output/printgridform.h"
#include "table/fieldcells.h"
#include "ui/mainservices.h"
#include "ui/memtablemodel.h"
#include "ui/prompt.h"

#include <QPrinter>
#include <QTableView>

namespace table {

void TTableForm::PrintTableDefExecute()
{
    QPrinter printer(QPrinter::HighResolution);
    if (!ui::prompter().choosePrinter(this, printer, ui::PrintChoices{true, false}))
        return;
    ui::BusyScope busy(m_main, ui::MainServices::BusyCursor::Hourglass);
    output::GridReport report(FieldGrid);
    // The columns the field list draws itself print the texts it draws, placed as it places them.
    for (output::ReportColumn &column : report.columns())
        if (fieldCellRightAligned(column.titleCaption))
            column.alignment = output::ReportAlign::Right;
    const auto *model = static_cast<const ui::MemTableModel *>(FieldGrid->model());
    report.setCellValue([model](int, int gridColumn, int gridRow, QString &value) {
        const auto field = [model, gridRow](const QString &name) { return model->value(gridRow, name); };
        const std::optional<QString> text = fieldCellText(model->column(gridColumn).title, field);
        if (text)
            value = *text;
        return text.has_value();
    });
    output::GridPrint options;
    options.orientation = QPageLayout::Portrait;
    output::reportNothingPrinted(this, output::printGrid(report, printer, options));
}

void TTableForm::PrintGridExecute()
{
    if (!m_menuGrid)
        return;
    output::TPrintGridForm form(m_menuGrid, this);
    form.setTitle(windowTitle());
    form.exec();
}

} // namespace table
