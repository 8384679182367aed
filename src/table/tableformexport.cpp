// The table window's export: the table's rows as the host holds them, in the window's sort.
#include "table/tableform.h"

#include "export/exportsource.h"
#include "output/exportform.h"
#include "table/tableservices.h"
#include "ui/datagridview.h"
#include "ui/datasetmodel.h"

namespace table {

void TTableForm::ExportExecute()
{
    // The export needs the statement the Data tab reads.
    if (!m_data)
        ViewDataExecute();
    if (!m_data)
        return;
    // A fresh cursor on the window's statement: pending changes are not the host's rows. The
    // selected rows are named by record number; rows without one (a view) could only be named
    // by position, which another job's changes shift, so they offer no selection.
    const int rrn = m_data->rrnColumn();
    QSet<qint64> selected;
    for (int row : rrn >= 0 ? output::selectedGridRows(DataGrid) : QList<int>()) {
        const QVariant number = m_data->value(row, rrn);
        if (number.isValid() && !number.isNull())
            selected.insert(number.toLongLong());
    }
    dataexport::CursorSource source(m_services.dataConnection(), m_queryText, rrn);
    source.setSelection(selected);
    source.setTitles(DSQuery->allTitles(db::TitleShape::OneLine));
    output::TExportForm form(m_services.settings(), source, this);
    form.exec();
}

} // namespace table
