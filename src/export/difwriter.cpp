/*
 * Writes a DIF file as a stream of items. begin writes the header with a fixed-width placeholder
 * for the tuple count, then the column names as the first tuple. row and rowCells each add one
 * tuple, and end closes the data and writes the real count over the placeholder. rowCells writes
 * plain numbers and texts straight from cells and hands every other cell to value, which row uses
 * for all of its values.
 */
#include "export/difwriter.h"

#include "export/values.h"

namespace dataexport {

namespace {

// The tuple count is known at the end only: a fixed-width place is kept for it.
constexpr int CountDigits = 10;

// Zero-padded to a fixed width so the final count takes exactly the bytes the placeholder took: 42
// becomes 0000000042.
QByteArray countText(qint64 count)
{
    return QByteArray::number(count).rightJustified(CountDigits, '0');
}

} // namespace

void DifWriter::begin(const QString &fileName, const QList<db::ColumnInfo> &columns, const ExportOptions &)
{
    m_columns = columns;
    // Starts at 1 because the tuple of column names counts along with the rows.
    m_tuples = 1;
    m_out.open(fileName);
    m_out.write("TABLE\r\n0,1\r\n\"EXCEL\"\r\nVECTORS\r\n0," + QByteArray::number(columns.size()) +
                "\r\n\"\"\r\nTUPLES\r\n0,");
    // Where the count digits start, so that end can overwrite them.
    m_tupleCountAt = m_out.position();
    m_out.write(countText(0) + "\r\n\"\"\r\nDATA\r\n0,0\r\n\"\"\r\n-1,0\r\nBOT\r\n");
    for (const db::ColumnInfo &column : columns)
        text(column.name);
}

void DifWriter::text(const QString &value)
{
    QString clean = value;
    // The CR LF pair is replaced first so it becomes one blank, not two: a, CR, LF, b gives "a b".
    clean.replace(QLatin1String("\r\n"), QLatin1String(" "));
    for (QChar &c : clean)
        if (c < u' ')
            c = u' ';
    clean.replace(u'"', QLatin1String("\"\""));
    m_out.write("1,0\r\n\"" + toWindows1252(clean) + "\"\r\n");
}

void DifWriter::row(const db::Row &values)
{
    ++m_tuples;
    m_out.write("-1,0\r\nBOT\r\n");
    for (qsizetype c = 0; c < m_columns.size(); ++c)
        value(values.value(c), m_columns[c]);
}

void DifWriter::rowCells(const db::Cell *cells, int count)
{
    ++m_tuples;
    m_out.write("-1,0\r\nBOT\r\n");
    for (qsizetype c = 0; c < m_columns.size(); ++c) {
        const db::ColumnInfo &column = m_columns[c];
        const db::Cell cell = c < count ? cells[c] : db::Cell();
        // Whole numbers and decimals a double holds are values, plain texts strings; the rest
        // goes the general way.
        const bool number = column.isNumeric() && (cell.kind == db::Cell::Kind::Integer ||
                                                   (cell.kind == db::Cell::Kind::Decimal &&
                                                    decimalFitsDouble(QLatin1StringView(cell.data, cell.size))));
        m_line.clear();
        if (number) {
            m_line += "0,";
            appendCellText(m_line, cell);
            m_line += "\r\nV\r\n";
        } else if (!column.isNumeric()) {
            m_line += "1,0\r\n\"";
            const qsizetype start = m_line.size();
            // A cell with no plain text goes the general way. The half-built item in m_line is
            // dropped, since the continue skips the write and the next column clears the buffer.
            if (!appendPlainCellText(m_line, cell)) {
                value(db::toVariant(cell), column);
                continue;
            }
            if (m_line.indexOf('"', start) >= 0)
                m_line = m_line.left(start) + m_line.mid(start).replace("\"", "\"\"");
            m_line += "\"\r\n";
        } else {
            value(db::toVariant(cell), column);
            continue;
        }
        m_out.write(m_line);
    }
}

void DifWriter::value(const QVariant &value, const db::ColumnInfo &column)
{
    if (value.isNull()) {
        m_out.write("1,0\r\n\"\"\r\n");
    } else if (value.typeId() == QMetaType::Bool) {
        // Booleans are numeric items whose indicator is TRUE or FALSE. They are checked before the
        // column type, so a numeric column still writes them this way.
        m_out.write(value.toBool() ? "0,1\r\nTRUE\r\n" : "0,0\r\nFALSE\r\n");
    } else if (column.isNumeric()) {
        const QString number = valueText(value, column);
        // A decimal that a double would round is written as a string so that all its digits
        // survive.
        if (column.isDecimal() && !decimalFitsDouble(number))
            text(number);
        else
            m_out.write("0," + number.toLatin1() + "\r\nV\r\n");
    } else {
        text(valueText(value, column));
    }
}

void DifWriter::end()
{
    m_out.write("-1,0\r\nEOD\r\n");
    m_out.overwrite(m_tupleCountAt, countText(m_tuples));
    m_out.close();
}

} // namespace dataexport
