/*
 * Passes each begin, row and end call to the tab-separated writer and then the HTML writer, so
 * both hold identical rows.
 */
#include "export/clipboardwriter.h"

namespace dataexport {

void ClipboardWriter::begin(const QString &, const QList<db::ColumnInfo> &columns, const ExportOptions &options)
{
    m_text.begin({}, columns, options);
    m_html.begin({}, columns, options);
}

void ClipboardWriter::row(const db::Row &values)
{
    m_text.row(values);
    m_html.row(values);
}

void ClipboardWriter::end()
{
    m_text.end();
    m_html.end();
}

} // namespace dataexport
