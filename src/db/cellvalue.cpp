/*
 * Checks text typed for a column and turns it into the value to store, or into a message that
 * refuses it. parseCellValue sends character columns to character() untrimmed. In other columns it
 * makes blank text NULL or a refusal, by nullability, and otherwise picks a parser by exact type
 * name from the rules table. Each parser returns a value with an empty message, or refuse()'s
 * empty value with a message. A type missing from the table keeps the trimmed text.
 */
#include "db/cellvalue.h"

#include <QDate>
#include <QLocale>
#include <QRegularExpression>
#include <QTime>
#include <cmath>
#include <limits>

namespace db {

namespace {

CellValue refuse(const QString &text)
{
    // An empty value with a message; the message tells callers that the text was refused.
    return {{}, text};
}

CellValue character(const ColumnInfo &c, const QString &text)
{
    // A length of 0 or less means no limit is checked.
    if (c.length > 0 && text.size() > c.length)
        return refuse(QStringLiteral("%1 holds at most %2 characters.").arg(c.name).arg(c.length));
    return {text.isNull() ? QStringLiteral("") : text, {}}; // an emptied cell is blank, not NULL
}

CellValue integer(const ColumnInfo &c, const QString &text)
{
    // The lower bound is -max - 1, so SMALLINT takes -32768 to 32767.
    const qint64 max = c.typeName == u"SMALLINT"  ? std::numeric_limits<qint16>::max()
                       : c.typeName == u"INTEGER" ? std::numeric_limits<qint32>::max()
                                                  : std::numeric_limits<qint64>::max();
    static const QRegularExpression whole(QStringLiteral("^[+-]?\\d+$"));
    bool ok = false;
    // The pattern allows only optional sign and digits, with no spaces, point or exponent.
    // toLongLong clears ok when the number is too big for 64 bits.
    const qint64 v = whole.match(text).hasMatch() ? text.toLongLong(&ok) : 0;
    if (!ok || v > max || v < -max - 1)
        return refuse(QStringLiteral("%1 takes a whole number from %2 to %3.").arg(c.name).arg(-max - 1).arg(max));
    return {QVariant::fromValue<qint64>(v), {}};
}

CellValue decimal(const ColumnInfo &c, const QString &text)
{
    // For DECIMAL(7,2), wholeDigits is 5 and scale is 2.
    const int scale = qMax(0, c.scale);
    const int wholeDigits = qMax(0, c.length - scale);
    const QString takes = scale == 0
                              ? QStringLiteral("%1 takes a whole number of at most %2 digits.").arg(c.name).arg(c.length)
                              : QStringLiteral("%1 holds at most %2 digits before the point and %3 after.")
                                    .arg(c.name)
                                    .arg(wholeDigits)
                                    .arg(scale);
    static const QRegularExpression number(QStringLiteral("^([+-]?)(\\d*)(?:\\.(\\d*))?$"));
    const auto m = number.match(text);
    // A lone sign, or "." alone, has no digits and is refused.
    if (!m.hasMatch() || (m.captured(2).isEmpty() && m.captured(3).isEmpty()))
        return refuse(takes);
    QString whole = m.captured(2);
    QString fraction = m.captured(3);
    // Leading and trailing zeros do not count against the limits: "007.50" in (5,2) becomes whole
    // "7" and fraction "5".
    while (whole.startsWith(u'0'))
        whole.remove(0, 1);
    while (fraction.endsWith(u'0'))
        fraction.chop(1);
    if (whole.size() > wholeDigits || fraction.size() > scale)
        return refuse(takes);
    // Zero never carries a sign: "-0.00" gives "0.00".
    const bool zero = whole.isEmpty() && fraction.isEmpty();
    QString out = (m.captured(1) == u"-" && !zero ? QStringLiteral("-") : QString())
                  + (whole.isEmpty() ? QStringLiteral("0") : whole);
    // The fraction is padded to the scale: "-.5" with scale 2 gives "-0.50".
    if (scale > 0)
        out += u'.' + fraction.leftJustified(scale, u'0');
    return {out, {}};
}

CellValue floating(const ColumnInfo &c, const QString &text)
{
    bool ok = false;
    // The C locale always takes "." as the point, whatever the user's locale, and accepts an
    // exponent such as 1.25E3.
    const double v = QLocale::c().toDouble(text, &ok);
    // REAL is limited to the float range, so 1E39 is refused for REAL but taken for DOUBLE.
    const double max = c.typeName == u"REAL" ? double(std::numeric_limits<float>::max())
                                             : std::numeric_limits<double>::max();
    if (!ok || !std::isfinite(v) || std::fabs(v) > max)
        return refuse(QStringLiteral("%1 takes a number such as 12.5 or 1.25E3.").arg(c.name));
    return {v, {}};
}

CellValue date(const ColumnInfo &c, const QString &text)
{
    // Forms are tried in order: "01/02/2024" matches MM/dd/yyyy first and gives January 2.
    for (const char *form : {"yyyy-MM-dd", "MM/dd/yyyy", "dd.MM.yyyy"}) {
        const QDate d = QDate::fromString(text, QLatin1String(form));
        if (d.isValid())
            return {d, {}};
    }
    return refuse(QStringLiteral("%1 takes a date such as 2024-12-31.").arg(c.name));
}

QTime timeOf(const QString &text)
{
    // The hour has one or two digits, the seconds are optional and become 0, and an hour such as
    // 25 gives an invalid QTime.
    static const QRegularExpression form(QStringLiteral("^(\\d{1,2})[.:](\\d{2})(?:[.:](\\d{2}))?$"));
    const auto m = form.match(text);
    return m.hasMatch() ? QTime(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt()) : QTime();
}

CellValue time(const ColumnInfo &c, const QString &text)
{
    const QTime t = timeOf(text);
    if (!t.isValid())
        return refuse(QStringLiteral("%1 takes a time such as 13.45.00.").arg(c.name));
    return {t, {}};
}

CellValue timestamp(const ColumnInfo &c, const QString &text)
{
    // The date and time may be joined by "-", a space or "T". The fraction has up to six digits
    // after "." or ",".
    static const QRegularExpression form(
        QStringLiteral("^(\\d{4}-\\d{2}-\\d{2})(?:[- T](\\d{2})[.:](\\d{2})(?:[.:](\\d{2})(?:[.,](\\d{1,6}))?)?)?$"));
    const auto m = form.match(text);
    const QDate d = m.hasMatch() ? QDate::fromString(m.captured(1), QStringLiteral("yyyy-MM-dd")) : QDate();
    // Missing parts capture as empty strings and read as 0, so "2024-12-31" alone is midnight.
    const QTime t = m.hasMatch() ? QTime(m.captured(2).toInt(), m.captured(3).toInt(), m.captured(4).toInt()) : QTime();
    if (!d.isValid() || !t.isValid())
        return refuse(QStringLiteral("%1 takes a timestamp such as 2024-12-31-13.45.00.000000.").arg(c.name));
    // Always written in one form: "2024-12-31 13:45" becomes "2024-12-31-13.45.00.000000", and a
    // fraction of "5" becomes "500000".
    return {d.toString(QStringLiteral("yyyy-MM-dd")) + u'-' + t.toString(QStringLiteral("HH.mm.ss")) + u'.'
                + m.captured(5).leftJustified(6, u'0'),
            {}};
}

struct Rule {
    const char *type;
    CellValue (*parse)(const ColumnInfo &, const QString &);
};

// Matched exactly, with case, against the column's type name.
const Rule rules[] = {
    {"SMALLINT", integer}, {"INTEGER", integer}, {"BIGINT", integer}, {"DECIMAL", decimal},
    {"NUMERIC", decimal},  {"REAL", floating},   {"DOUBLE", floating}, {"FLOAT", floating},
    {"DATE", date},        {"TIME", time},       {"TIMESTAMP", timestamp},
};

} // namespace

CellValue parseCellValue(const ColumnInfo &column, const QString &text)
{
    // Character columns are checked before trimming, so spaces are kept and an empty text is
    // stored blank, not NULL.
    if (column.isCharacter())
        return character(column, text);
    const QString t = text.trimmed();
    if (t.isEmpty()) {
        // A default CellValue, with no value and no message, stands for NULL.
        if (column.nullable)
            return {};
        return refuse(QStringLiteral("%1 requires a value.").arg(column.name));
    }
    for (const Rule &r : rules)
        if (column.typeName == QLatin1String(r.type))
            return r.parse(column, t);
    return {t, {}}; // a type the host does not send: kept as text
}

} // namespace db
