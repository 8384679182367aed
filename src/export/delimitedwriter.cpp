/*
 * Writes rows as delimited text lines ending in CRLF. begin opens the output and writes an
 * optional UTF-8 byte-order mark and the column-name header; row or rowCells then add one line
 * each, and end closes. Every line is built in the reused m_line buffer and written in one call.
 * Fields are quoted only when they hold the separator, a quote, CR or LF.
 */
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
    // The hot path of the plain formats: values go straight into one buffer, integers and
    // texts without an intermediate text.
    m_line.clear();
    for (qsizetype i = 0; i < m_columns.size(); ++i) {
        if (i > 0)
            m_line += char(m_separator.unicode());
        const QVariant value = values.value(i);
        if (value.typeId() == QMetaType::LongLong)
            m_line += QByteArray::number(value.toLongLong());
        else if (value.typeId() == QMetaType::QString && m_columns[i].typeName != u"TIMESTAMP")
            appendField(value.toString());
        else
            appendField(valueText(value, m_columns[i]));
    }
    m_line += "\r\n";
    m_out.write(m_line);
}

void DelimitedWriter::rowCells(const db::Cell *cells, int count)
{
    m_line.clear();
    // Cells beyond the column count are ignored; missing ones become empty fields.
    for (int i = 0; i < count && i < m_columns.size(); ++i) {
        if (i > 0)
            m_line += char(m_separator.unicode());
        const db::Cell &cell = cells[i];
        if (cell.kind == db::Cell::Kind::Text)
            appendField(cell.data, cell.size);
        else if (!appendCellText(m_line, cell))
            appendField(valueText(db::toVariant(cell), m_columns[i]));
    }
    for (qsizetype i = count; i < m_columns.size(); ++i)
        m_line += char(m_separator.unicode());
    m_line += "\r\n";
    m_out.write(m_line);
}

void DelimitedWriter::end()
{
    m_out.close();
}

void DelimitedWriter::writeRecord(const QStringList &fields)
{
    m_line.clear();
    for (qsizetype i = 0; i < fields.size(); ++i) {
        if (i > 0)
            m_line += char(m_separator.unicode());
        appendField(fields[i]);
    }
    m_line += "\r\n";
    m_out.write(m_line);
}

void DelimitedWriter::appendField(QStringView field)
{
    // One pass for the common case: ASCII that needs no quotes is copied as it is.
    const qsizetype start = m_line.size();
    for (const QChar c : field) {
        const char16_t u = c.unicode();
        if (u >= 0x80 || u == m_separator.unicode() || u == u'"' || u == u'\n' || u == u'\r') {
            m_line.truncate(start);
            break;
        }
        m_line += char(u);
    }
    // The whole field was copied; an empty field also returns here.
    if (m_line.size() - start == field.size())
        return;
    const bool quote = field.contains(m_separator) || field.contains(u'"') || field.contains(u'\n') ||
                       field.contains(u'\r');
    // Non-ASCII text without special characters is appended as UTF-8, unquoted.
    if (!quote) {
        m_line += field.toUtf8();
        return;
    }
    m_line += '"';
    // Inner quotes are doubled: a"b becomes "a""b".
    m_line += field.toString().replace(u'"', QLatin1String("\"\"")).toUtf8();
    m_line += '"';
}

void DelimitedWriter::appendField(const char *utf8, int size)
{
    const char separator = char(m_separator.unicode());
    for (int i = 0; i < size; ++i) {
        const char c = utf8[i];
        // The high bit catches every byte of a multibyte UTF-8 character, sending such fields
        // through the QString path.
        if ((c & 0x80) || c == separator || c == '"' || c == '\n' || c == '\r') {
            appendField(QString::fromUtf8(utf8, size));
            return;
        }
    }
    m_line.append(utf8, size);
}

} // namespace dataexport
