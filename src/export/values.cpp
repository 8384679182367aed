/*
 * Turns database values into the fixed texts and spreadsheet numbers shared by the writers. Dates
 * and clock times are built digit by digit in pre-sized strings. Host TIMESTAMP text is parsed by
 * one regular expression into HostTimestamp, and the serial functions count days from SerialEpoch
 * plus the fraction of a day. The append functions take raw cells straight to bytes when their
 * kind allows, and return false so the caller can fall back to valueText().
 */
#include "export/values.h"

#include <QDateTime>
#include <QRegularExpression>
#include <charconv>

namespace dataexport {

namespace {

// "." followed by the fraction's digits without trailing zeros; empty for none.
QString fractionText(int micros)
{
    // Example: 120000 microseconds pads to 120000, loses its trailing zeros and gives .12, while 5
    // gives .000005.
    if (micros <= 0)
        return {};
    QString digits = QStringLiteral("%1").arg(micros, 6, 10, QLatin1Char('0'));
    while (digits.endsWith(u'0'))
        digits.chop(1);
    return u'.' + digits;
}

// Code points 0x80-0x9F of Windows-1252; 0 where the code page has no character.
constexpr char16_t Cp1252High[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178,
};

// Serials are days counted from SerialEpoch. The header ties these counts to spreadsheet serials
// only from FirstSerialDate on, so earlier dates get none.
const QDate SerialEpoch(1899, 12, 30);
const QDate FirstSerialDate(1900, 3, 1);

// Digits put by hand: QDate::toString with a format goes through the locale machinery,
// which costs more than the rest of a row.
void putDigits(char16_t *at, int value, int digits)
{
    // Fills from the last digit backwards. A value wider than digits keeps only its low digits,
    // which is why dateText sends years outside 1-9999 elsewhere.
    for (int i = digits - 1; i >= 0; --i) {
        at[i] = char16_t(u'0' + value % 10);
        value /= 10;
    }
}

QString clockText(QTime time)
{
    // Eight colons, with digits written at 0, 3 and 6, leave the separators at 2 and 5.
    QString text(8, u':');
    char16_t *d = reinterpret_cast<char16_t *>(text.data());
    putDigits(d, time.hour(), 2);
    putDigits(d + 3, time.minute(), 2);
    putDigits(d + 6, time.second(), 2);
    return text;
}

} // namespace

QString dateText(QDate date)
{
    // Invalid dates and years outside four digits go through QDate::toString instead of the
    // hand-built path.
    if (!date.isValid() || date.year() < 1 || date.year() > 9999)
        return date.toString(u"dd/MM/yyyy");
    QString text(10, u'/');
    char16_t *d = reinterpret_cast<char16_t *>(text.data());
    putDigits(d, date.day(), 2);
    putDigits(d + 3, date.month(), 2);
    putDigits(d + 6, date.year(), 4);
    return text;
}

QString timeText(QTime time)
{
    if (!time.isValid())
        return {};
    return clockText(time) + fractionText(time.msec() * 1000);
}

QString dateTimeText(const QDateTime &dateTime)
{
    return timeText(dateTime.time()) + u' ' + dateText(dateTime.date());
}

std::optional<HostTimestamp> parseHostTimestamp(const QString &text)
{
    // Accepts -, space or T between date and time, and . or : inside the time. Of a longer
    // fraction, only the first six digits are captured.
    static const QRegularExpression form(
        QStringLiteral("^(\\d{4})-(\\d{2})-(\\d{2})[- T](\\d{2})[.:](\\d{2})[.:](\\d{2})(?:\\.(\\d{1,6})\\d*)?$"));
    const QRegularExpressionMatch m = form.match(text);
    if (!m.hasMatch())
        return std::nullopt;
    HostTimestamp t;
    t.date = QDate(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
    t.time = QTime(m.captured(4).toInt(), m.captured(5).toInt(), m.captured(6).toInt());
    // The pattern checks only the shape, so a month 13 or an hour 25 is caught here.
    if (!t.date.isValid() || !t.time.isValid())
        return std::nullopt;
    // Padding on the right turns the fraction into microseconds: .5 becomes 500000.
    if (m.hasCaptured(7))
        t.micros = m.captured(7).leftJustified(6, u'0').toInt();
    return t;
}

QString timestampText(const QString &hostTimestamp)
{
    const std::optional<HostTimestamp> t = parseHostTimestamp(hostTimestamp);
    if (!t)
        return hostTimestamp;
    return clockText(t->time) + fractionText(t->micros) + u' ' + dateText(t->date);
}

QString valueText(const QVariant &value, const db::ColumnInfo &column)
{
    if (value.isNull() || !value.isValid())
        return {};
    switch (value.typeId()) {
    case QMetaType::Bool:
        return value.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    case QMetaType::Double:
    case QMetaType::Float:
        return QString::number(value.toDouble(), 'g', QLocale::FloatingPointShortest);
    case QMetaType::LongLong:
    case QMetaType::Int:
    case QMetaType::Short:
        return QString::number(value.toLongLong());
    case QMetaType::ULongLong:
    case QMetaType::UInt:
        return QString::number(value.toULongLong());
    case QMetaType::QDate:
        return dateText(value.toDate());
    case QMetaType::QTime:
        return timeText(value.toTime());
    case QMetaType::QDateTime:
        return dateTimeText(value.toDateTime());
    case QMetaType::QByteArray:
        return QString::fromLatin1(value.toByteArray().toHex()).toUpper();
    case QMetaType::QString:
        // TIMESTAMP arrives as the host's text.
        return column.typeName == u"TIMESTAMP" ? timestampText(value.toString()) : value.toString();
    default:
        return value.toString();
    }
}

bool appendCellText(QByteArray &out, const db::Cell &cell)
{
    switch (cell.kind) {
    case db::Cell::Kind::Null:
        return true;
    case db::Cell::Kind::Integer:
        appendNumber(out, cell.integer);
        return true;
    case db::Cell::Kind::Text:
    case db::Cell::Kind::Decimal:
        out.append(cell.data, cell.size);
        return true;
    case db::Cell::Kind::Date: { // yyyy-mm-dd to dd/mm/yyyy
        const char *d = cell.data;
        // Reorders ten bytes by position, so a cell of this kind must hold at least that many.
        const char text[10] = {d[8], d[9], '/', d[5], d[6], '/', d[0], d[1], d[2], d[3]};
        out.append(text, 10);
        return true;
    }
    case db::Cell::Kind::Time: { // hh.mm.ss to hh:mm:ss
        const char *t = cell.data;
        const char text[8] = {t[0], t[1], ':', t[3], t[4], ':', t[6], t[7]};
        out.append(text, 8);
        return true;
    }
    default:
        return false;
    }
}

bool appendPlainCellText(QByteArray &out, const db::Cell &cell)
{
    // Unlike appendCellText, NULL is refused here so the caller falls back. Only Text is checked
    // byte by byte; other kinds pass straight to appendCellText.
    if (cell.kind == db::Cell::Kind::Null)
        return false;
    if (cell.kind == db::Cell::Kind::Text) {
        for (int i = 0; i < cell.size; ++i)
            if (cell.data[i] < 0x20 || cell.data[i] > 0x7E)
                return false;
    }
    return appendCellText(out, cell);
}

void appendNumber(QByteArray &out, qint64 value)
{
    // 24 bytes hold any qint64, whose longest form is 20 characters including the sign.
    char digits[24];
    const auto r = std::to_chars(digits, digits + sizeof digits, value);
    out.append(digits, r.ptr - digits);
}

std::optional<double> serialDate(QDate date)
{
    if (!date.isValid() || date < FirstSerialDate)
        return std::nullopt;
    return double(SerialEpoch.daysTo(date));
}

double serialTime(QTime time, int micros)
{
    // Whole seconds from the clock plus either the given microseconds or, when those are zero, the
    // clock's milliseconds. For example, 12:00:00 gives 43200 s, which is 0.5 of a day.
    const double seconds = time.msecsSinceStartOfDay() / 1000 + (micros ? micros / 1e6 : (time.msec() / 1000.0));
    return seconds / 86400.0;
}

std::optional<double> serialTimestamp(const HostTimestamp &timestamp)
{
    const std::optional<double> day = serialDate(timestamp.date);
    if (!day)
        return std::nullopt;
    return *day + serialTime(timestamp.time, timestamp.micros);
}

namespace {

template <typename View>
bool fitsDouble(View decimal)
{
    qsizetype end = decimal.size();
    // Trailing zeros are dropped only when a point is present; in 1200 they count as significant.
    if (decimal.contains(u'.')) {
        while (end > 0 && decimal[end - 1] == u'0')
            --end;
    }
    int significant = 0;
    bool leading = true;
    // Signs, points and leading zeros are skipped, so 0.00120 trims to 0.0012 and counts 2 digits.
    // Sixteen counted digits return false.
    for (qsizetype i = 0; i < end; ++i) {
        const QChar c = decimal[i];
        if (!c.isDigit() || (leading && c == u'0'))
            continue;
        leading = false;
        ++significant;
    }
    return significant <= 15;
}

} // namespace

bool decimalFitsDouble(QStringView decimal)
{
    return fitsDouble(decimal);
}

bool decimalFitsDouble(QLatin1StringView decimal)
{
    return fitsDouble(decimal);
}

QString createdLine(const QDateTime &created)
{
    // An invalid time means now. Milliseconds are dropped so the line never shows a fraction.
    const QDateTime when = created.isValid() ? created : QDateTime::currentDateTime();
    const QTime time = when.time();
    // To the second: the line is for people.
    const QTime seconds(time.hour(), time.minute(), time.second());
    return QStringLiteral("Created: ") + dateTimeText(QDateTime(when.date(), seconds));
}

QByteArray toWindows1252(QStringView text)
{
    QByteArray bytes;
    bytes.reserve(text.size());
    // Goes through UCS-4, so a surrogate pair counts as one character and yields one ?, not two.
    for (const char32_t c : text.toUcs4())
        bytes += windows1252Byte(c);
    return bytes;
}

char windows1252Byte(char32_t c)
{
    // Below 0x80 and from 0xA0 to 0xFF the code page agrees with Unicode. Other characters are
    // looked up in the table, and the matching index plus 0x80 is the byte.
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF))
        return char(c);
    for (int i = 0; i < 32; ++i)
        if (Cp1252High[i] != 0 && Cp1252High[i] == c)
            return char(0x80 + i);
    return '?';
}

} // namespace dataexport
