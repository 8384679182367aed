/*
 * Writes a SYLK sheet record by record. begin() declares the number formats and puts the column
 * names in row 1. Each row() or rowCells() call raises the row number and writes one C record per
 * non-NULL cell, preceded by an F record when the cell needs a date or time format. Records are
 * built in the shared m_line buffer, and end() writes the closing E record.
 */
#include "export/sylkwriter.h"

#include "export/values.h"

namespace dataexport {

namespace {

// The number formats the file declares, in order: their index is the F;P value.
enum SylkFormat { General, DateFormat, TimeFormat, TimestampFormat };
// The order must match SylkFormat, since a cell's F;P value is its index in this list.
const char *const FormatRecords[] = {"P;PGeneral", "P;Pdd/mm/yyyy", "P;Phh:mm:ss", "P;Pdd/mm/yyyy hh:mm:ss"};

// Seventeen significant digits, so that the number reads back as the same double.
QByteArray number(double value)
{
    return QByteArray::number(value, 'g', 17);
}

} // namespace

QByteArray sylkText(const QString &text)
{
    QString clean;
    clean.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n')
            continue;
        if (c == u'\n' || c == u'\r')
            clean += QLatin1String("\x1B :");
        else if (c == u';')
            clean += QLatin1String(";;");
        else if (c >= u' ')
            clean += c;
    }
    return "K\"" + toWindows1252(clean) + '"';
}

void SylkWriter::begin(const QString &fileName, const QList<db::ColumnInfo> &columns, const ExportOptions &)
{
    m_columns = columns;
    // Row 1 holds the names. row() and rowCells() raise m_row before writing, so data starts at
    // row 2.
    m_row = 1;
    m_out.open(fileName);
    m_out.write("ID;PWXL;N;E\r\n");
    for (const char *format : FormatRecords)
        m_out.write(QByteArray(format) + "\r\n");
    for (qsizetype c = 0; c < columns.size(); ++c)
        cell(int(c), sylkText(columns[c].name));
}

void SylkWriter::cellStart(int column, int format)
{
    m_line.clear();
    const auto position = [&] {
        m_line += ";Y";
        appendNumber(m_line, m_row);
        m_line += ";X";
        appendNumber(m_line, column + 1);
    };
    // With a format, an F record naming it comes before the C record, at the same Y and 1-based X.
    // Column 0 of row 2 in DateFormat gives F;P1;FG0G;Y2;X1 and then C;Y2;X1;.
    if (format >= 0) {
        m_line += "F;P";
        appendNumber(m_line, format);
        m_line += ";FG0G";
        position();
        m_line += "\r\n";
    }
    m_line += 'C';
    position();
    m_line += ';';
}

void SylkWriter::cell(int column, const QByteArray &value, int format)
{
    cellStart(column, format);
    m_line += value;
    m_line += "\r\n";
    m_out.write(m_line);
}

void SylkWriter::row(const db::Row &values)
{
    ++m_row;
    for (qsizetype c = 0; c < m_columns.size(); ++c)
        value(int(c), values.value(c));
}

void SylkWriter::rowCells(const db::Cell *cells, int count)
{
    ++m_row;
    // Cells past count or past the known columns are not written. value() leaves m_row alone, so a
    // cell handed to it stays in this row.
    for (int c = 0; c < count && c < m_columns.size(); ++c) {
        const db::Cell &cell = cells[c];
        const db::ColumnInfo &column = m_columns[c];
        // Numbers and plain texts straight from the cell; the rest goes the general way.
        if (column.isNumeric() && (cell.kind == db::Cell::Kind::Integer ||
                                   (cell.kind == db::Cell::Kind::Decimal &&
                                    decimalFitsDouble(QLatin1StringView(cell.data, cell.size))))) {
            cellStart(c);
            m_line += 'K';
            appendCellText(m_line, cell);
        } else if (cell.kind == db::Cell::Kind::Date && !column.isNumeric()) {
            const QVariant date = db::toVariant(cell);
            const std::optional<double> serial = serialDate(date.toDate());
            // A date that serialDate rejects goes to value(), which rejects it again and writes it
            // as text.
            if (!serial) {
                value(c, date);
                continue;
            }
            cellStart(c, DateFormat);
            m_line += 'K';
            m_line += number(*serial);
        } else if (!column.isNumeric() && cell.kind == db::Cell::Kind::Text) {
            cellStart(c);
            m_line += "K\"";
            const qsizetype start = m_line.size();
            // On failure m_line is half built. value() restarts it through cellStart(), which
            // clears it, so the partial record is dropped.
            if (!appendPlainCellText(m_line, cell)) {
                value(c, db::toVariant(cell));
                continue;
            }
            // Only the appended text is scanned, and it is copied only when it holds a ;.
            if (m_line.indexOf(';', start) >= 0)
                m_line = m_line.left(start) + m_line.mid(start).replace(";", ";;");
            m_line += '"';
        } else {
            value(c, db::toVariant(cell));
            continue;
        }
        m_line += "\r\n";
        m_out.write(m_line);
    }
}

void SylkWriter::value(int x, const QVariant &value)
{
    if (value.isNull())
        return;
    const db::ColumnInfo &column = m_columns[x];
    const QString text = valueText(value, column);
    // Bool is checked first, so it becomes 1 or 0 whatever the column's type.
    if (value.typeId() == QMetaType::Bool) {
        cell(x, value.toBool() ? "K1" : "K0");
    } else if (column.isDecimal()) {
        // A decimal with more than 15 significant digits stays text so that its exact digits
        // survive.
        cell(x, decimalFitsDouble(text) ? "K" + text.toLatin1() : sylkText(text));
    } else if (column.isNumeric()) {
        cell(x, "K" + text.toLatin1());
    } else if (value.typeId() == QMetaType::QDate) {
        const std::optional<double> serial = serialDate(value.toDate());
        serial ? cell(x, "K" + number(*serial), DateFormat) : cell(x, sylkText(text));
    } else if (value.typeId() == QMetaType::QTime) {
        cell(x, "K" + number(serialTime(value.toTime())), TimeFormat);
    } else if (column.typeName == u"TIMESTAMP") {
        const std::optional<HostTimestamp> t = parseHostTimestamp(value.toString());
        const std::optional<double> serial = t ? serialTimestamp(*t) : std::nullopt;
        serial ? cell(x, "K" + number(*serial), TimestampFormat) : cell(x, sylkText(text));
    } else {
        cell(x, sylkText(text));
    }
}

void SylkWriter::end()
{
    m_out.write("E\r\n");
    m_out.close();
}

} // namespace dataexport
