#include "export/textwriter.h"

#include "export/values.h"

namespace dataexport {

namespace {

struct TypeWidth {
    const char *type;
    int width; // 0: from the column's length
};

// Widths of the value texts values.h writes: signs included, TIME and TIMESTAMP with a
// fraction of six digits, a double in its longest shortest form.
const TypeWidth FixedWidths[] = {
    {"SMALLINT", 6}, {"INTEGER", 11}, {"BIGINT", 20}, {"REAL", 15},
    {"DOUBLE", 24},  {"DATE", 10},    {"TIME", 15},   {"TIMESTAMP", 26},
};

} // namespace

int TextWriter::columnWidth(const db::ColumnInfo &column)
{
    int width = column.length;
    if (column.isDecimal())
        width = column.length + 1 + (column.scale > 0 ? 1 : 0);
    for (const TypeWidth &t : FixedWidths)
        if (column.typeName == QLatin1String(t.type))
            width = t.width;
    return std::max<int>({width, int(column.name.size()), 1});
}

void TextWriter::begin(const QString &fileName, const QList<db::ColumnInfo> &columns, const ExportOptions &options)
{
    m_columns = columns;
    m_widths.clear();
    m_right.clear();
    for (const db::ColumnInfo &column : columns) {
        m_widths << columnWidth(column);
        m_right << column.isNumeric();
    }
    m_out.open(fileName);
    m_out.write("\xEF\xBB\xBF");
    QString head;
    if (!options.title.isEmpty())
        head += options.title + QLatin1String("\r\n");
    head += createdLine(options.created) + QLatin1String("\r\n\r\n");
    m_out.write(head.toUtf8());
    QStringList names;
    QStringList rules;
    for (qsizetype i = 0; i < columns.size(); ++i) {
        names << columns[i].name;
        rules << QString(m_widths[i], u'-');
    }
    writeLine(names);
    writeLine(rules);
}

void TextWriter::row(const db::Row &values)
{
    m_fields.clear();
    for (qsizetype i = 0; i < m_columns.size(); ++i) {
        QString text = valueText(values.value(i), m_columns[i]);
        for (QChar &c : text)
            if (c == u'\r' || c == u'\n' || c == u'\t')
                c = u' ';
        m_fields << text;
    }
    writeLine(m_fields);
}

void TextWriter::rowCells(const db::Cell *cells, int count)
{
    // Rows of printable ASCII, the common case, are laid out in bytes, where a character is a
    // byte; any other row goes the general way.
    m_texts.clear();
    m_ends.clear();
    for (qsizetype i = 0; i < m_columns.size(); ++i) {
        const db::Cell cell = i < count ? cells[i] : db::Cell();
        if (cell.kind != db::Cell::Kind::Null && !appendPlainCellText(m_texts, cell)) {
            Writer::rowCells(cells, count);
            return;
        }
        m_ends << m_texts.size();
    }
    m_line.clear();
    qsizetype from = 0;
    for (qsizetype i = 0; i < m_columns.size(); ++i) {
        if (i > 0)
            m_line += ' ';
        const qsizetype size = m_ends[i] - from;
        const qsizetype pad = std::max<qsizetype>(0, m_widths[i] - size);
        if (m_right[i])
            m_line.append(pad, ' ');
        m_line.append(m_texts.constData() + from, size);
        if (!m_right[i])
            m_line.append(pad, ' ');
        from = m_ends[i];
    }
    while (m_line.endsWith(' '))
        m_line.chop(1);
    m_line += "\r\n";
    m_out.write(m_line);
}

void TextWriter::end()
{
    m_out.close();
}

void TextWriter::writeLine(const QStringList &fields)
{
    QString line;
    for (qsizetype i = 0; i < fields.size(); ++i) {
        if (i > 0)
            line += u' ';
        const bool right = m_columns[i].isNumeric();
        line += right ? fields[i].rightJustified(m_widths[i]) : fields[i].leftJustified(m_widths[i]);
    }
    // No blanks at the end of a line: the last column is padded only when numbers align in it.
    while (line.endsWith(u' '))
        line.chop(1);
    line += QLatin1String("\r\n");
    m_out.write(line.toUtf8());
}

} // namespace dataexport
