#include "export/sylkwriter.h"

#include "export/values.h"

namespace dataexport {

namespace {

// The number formats the file declares, in order: their index is the F;P value.
enum SylkFormat { General, DateFormat, TimeFormat, TimestampFormat };
const char *const FormatRecords[] = {"P;PGeneral", "P;Pdd/mm/yyyy", "P;Phh:mm:ss", "P;Pdd/mm/yyyy hh:mm:ss"};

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
    m_row = 1;
    m_out.open(fileName);
    m_out.write("ID;PWXL;N;E\r\n");
    for (const char *format : FormatRecords)
        m_out.write(QByteArray(format) + "\r\n");
    for (qsizetype c = 0; c < columns.size(); ++c)
        cell(int(c), sylkText(columns[c].name));
}

void SylkWriter::cell(int column, const QByteArray &value, int format)
{
    const QByteArray position = ";Y" + QByteArray::number(m_row) + ";X" + QByteArray::number(column + 1);
    if (format >= 0)
        m_out.write("F;P" + QByteArray::number(format) + ";FG0G" + position + "\r\n");
    m_out.write("C" + position + ';' + value + "\r\n");
}

void SylkWriter::row(const db::Row &values)
{
    ++m_row;
    for (qsizetype c = 0; c < m_columns.size(); ++c) {
        const QVariant value = values.value(c);
        if (value.isNull())
            continue;
        const db::ColumnInfo &column = m_columns[c];
        const int x = int(c);
        const QString text = valueText(value, column);
        if (value.typeId() == QMetaType::Bool) {
            cell(x, value.toBool() ? "K1" : "K0");
        } else if (column.isDecimal()) {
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
}

void SylkWriter::end()
{
    m_out.write("E\r\n");
    m_out.close();
}

} // namespace dataexport
