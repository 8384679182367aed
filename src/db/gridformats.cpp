/*
 * Turns GRID settings into one display-format text per result column. ApplyGridFormats walks the
 * columns and writes into a list that lines up with them by index. displayFormatFor picks each
 * column's text from its type name. isNumericColumn decides which entries a clear empties. The
 * private maskDecimals counts the decimal placeholders of the float mask, so REAL, DOUBLE and
 * FLOAT columns keep the mask's own precision rather than a scale.
 */
#include "db/gridformats.h"

namespace db {

namespace {

// Decimal placeholders right after the first point of a mask.
int maskDecimals(const QString &format)
{
    // Only the first point counts, and counting stops at the first character that is neither '0'
    // nor '#'; for "#,##0.00#" the result is 3, and for a mask with no point it is 0.
    const qsizetype point = format.indexOf(u'.');
    if (point < 0)
        return 0;
    int count = 0;
    for (qsizetype i = point + 1; i < format.size() && (format.at(i) == u'0' || format.at(i) == u'#'); ++i)
        ++count;
    return count;
}

} // namespace

bool isNumericColumn(const ColumnInfo &column)
{
    return column.isDecimal() || column.typeName == u"SMALLINT" || column.typeName == u"INTEGER"
           || column.typeName == u"BIGINT" || column.typeName == u"REAL" || column.typeName == u"DOUBLE"
           || column.typeName == u"FLOAT";
}

std::optional<QString> displayFormatFor(const ColumnInfo &column, const GridFormatSettings &s)
{
    const QString &type = column.typeName;
    if (type == u"INTEGER")
        return s.integerFormat;
    if (type == u"DATE")
        return s.dateFormat;
    if (type == u"TIME")
        return s.timeFormat;
    if (type == u"TIMESTAMP")
        return s.dateTimeFormat;
    const bool floating = type == u"REAL" || type == u"DOUBLE" || type == u"FLOAT";
    if (column.isDecimal() || floating) {
        if (!s.useFieldScale)
            return std::nullopt;
        const qsizetype point = s.floatFormat.indexOf(u'.');
        const QString prefix = point < 0 ? s.floatFormat : s.floatFormat.left(point);
        // Worked example: floatFormat "#,##0.00" gives "#,##0.0000" for a DECIMAL of scale 4 and
        // "#,##0.00" for a DOUBLE. Text after the mask's decimals is not carried over.
        const int decimals = floating ? maskDecimals(s.floatFormat) : column.scale;
        // A scale of zero or less leaves only the part before the point, for example "#,##0".
        if (decimals <= 0)
            return prefix;
        return prefix + u'.' + QString(decimals, u'0');
    }
    return std::nullopt;
}

void ApplyGridFormats(QList<QString> &displayFormats, const QList<ColumnInfo> &columns, const GridFormatSettings &s,
                      bool clear)
{
    // Resizing first keeps the list index-aligned with the columns: new entries start empty and
    // surplus ones are dropped.
    displayFormats.resize(columns.size());
    for (qsizetype i = 0; i < columns.size(); ++i) {
        // A clear empties only numeric columns, so date and time formats survive it. A set leaves
        // an entry alone when displayFormatFor gives nothing.
        if (clear) {
            if (isNumericColumn(columns.at(i)))
                displayFormats[i] = QString();
        } else if (const std::optional<QString> format = displayFormatFor(columns.at(i), s)) {
            displayFormats[i] = *format;
        }
    }
}

} // namespace db
