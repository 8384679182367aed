#include "export/delimitedwriter.h"

#include "export/values.h"

namespace dataexport {

void DelimitedWriter::begin(const QString &fileName, const QList<db::ColumnInfo> &columns, const ExportOptions &)
{
    m_columns = columns;
    m_out.open(fileName);
    if (m_byteOrderMark)
        m_out.write("\xEF\xBB\xBF");
    QStringList names;
    for (const db::ColumnInfo &column : columns)
        names << column.name;
    writeRecord(names);
}

void DelimitedWriter::row(const db::Row &values)
{
    m_fields.clear();
    for (qsizetype i = 0; i < m_columns.size(); ++i)
        m_fields << valueText(values.value(i), m_columns[i]);
    writeRecord(m_fields);
}

void DelimitedWriter::end()
{
    m_out.close();
}

void DelimitedWriter::writeRecord(const QStringList &fields)
{
    QString line;
    for (qsizetype i = 0; i < fields.size(); ++i) {
        if (i > 0)
            line += m_separator;
        const QString &field = fields[i];
        const bool quote = field.contains(m_separator) || field.contains(u'"') || field.contains(u'\n') ||
                           field.contains(u'\r');
        if (quote) {
            QString inner = field;
            inner.replace(u'"', QLatin1String("\"\""));
            line += u'"' + inner + u'"';
        } else {
            line += field;
        }
    }
    line += QLatin1String("\r\n");
    m_out.write(line.toUtf8());
}

} // namespace dataexport
