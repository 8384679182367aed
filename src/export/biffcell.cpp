/*
 * Turns query values into the cells and display text that the BIFF and XLSX writers share.
 * sheetCell decides whether each value becomes a number with a date, time or timestamp format, or
 * a label. It uses cellText for the label whenever a double would change the value. Timestamps
 * arrive either as QDateTime or as host text, and both reduce to one Timestamp, so the two paths
 * format them alike. Smaller helpers give format codes, the 15-digit check, serial day numbers and
 * Windows-1252 bytes.
 */
#include "export/biffcell.h"

#include "export/values.h"

#include <QDate>
#include <QDateTime>
#include <QLocale>
#include <QRegularExpression>
#include <QTime>
#include <cmath>
#include <optional>

namespace dataexport {

namespace {

struct FormatCode {
    CellFormat format;
    const char *code;
};

// One entry per CellFormat; a format missing here would fall back to General in numberFormatCode.
constexpr FormatCode formatCodes[] = {
    {CellFormat::General, "General"},
    {CellFormat::Date, "dd/mm/yyyy"},
    {CellFormat::Time, "hh:mm:ss"},
    {CellFormat::DateTime, "hh:mm:ss dd/mm/yyyy"},
    // Spreadsheets show at most milliseconds; the value itself keeps the microseconds.
    {CellFormat::DateTimeFraction, "hh:mm:ss.000 dd/mm/yyyy"},
    {CellFormat::Text, "@"},
};

// A timestamp as the host sends it (yyyy-mm-dd-hh.mm.ss.nnnnnn); the separators of the ISO
// form are taken as well.
struct Timestamp {
    QDate date;
    int seconds = 0;       // since midnight
    QString fraction;      // the host's fraction digits, possibly empty
    // True when the fraction has no nonzero digit, so both "000000" and "" count as zero and the
    // time is then shown without a fraction.
    bool fractionIsZero = true;
};

// The regex must match the whole text. A day that does not exist, or a clock field out of range
// such as hour 24, gives nullopt rather than a wrapped value.
std::optional<Timestamp> parseTimestamp(const QString &text)
{
    static const QRegularExpression form(
        QStringLiteral(R"(^(\d{4})-(\d{2})-(\d{2})[- T](\d{2})[.:](\d{2})[.:](\d{2})(?:[.,](\d+))?$)"));
    const auto m = form.match(text);
    if (!m.hasMatch())
        return std::nullopt;
    Timestamp t;
    t.date = QDate(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
    const int h = m.captured(4).toInt(), min = m.captured(5).toInt(), s = m.captured(6).toInt();
    if (!t.date.isValid() || h > 23 || min > 59 || s > 59)
        return std::nullopt;
    t.seconds = h * 3600 + min * 60 + s;
    t.fraction = m.captured(7);
    // Any digit 1-9 anywhere makes the fraction nonzero, e.g. "000100" is nonzero and "000000" is
    // zero.
    t.fractionIsZero = !t.fraction.contains(QRegularExpression(QStringLiteral("[1-9]")));
    return t;
}

// QDateTime carries only milliseconds, so its fraction is three digits: 45 ms gives "045". Any
// other type is parsed as host timestamp text.
std::optional<Timestamp> timestampOf(const QVariant &value)
{
    if (value.metaType().id() == QMetaType::QDateTime) {
        const QDateTime dt = value.toDateTime();
        const int ms = dt.time().msec();
        return Timestamp{dt.date(), dt.time().msecsSinceStartOfDay() / 1000,
                         ms ? QStringLiteral("%1").arg(ms, 3, 10, QLatin1Char('0')) : QString(), ms == 0};
    }
    return parseTimestamp(value.toString());
}

// Serials from spreadsheetSerial agree with spreadsheets only from this day on, so sheetCell
// writes earlier dates as labels.
const QDate firstSerialDate(1900, 3, 1);

QString timeText(int seconds, const QString &fraction, bool fractionIsZero)
{
    // seconds is below 86400 from both callers, so addSecs never wraps past midnight here.
    QString text = QTime(0, 0).addSecs(seconds).toString(QStringLiteral("hh:mm:ss"));
    if (!fractionIsZero)
        text += QLatin1Char('.') + fraction;
    return text;
}


QString numberText(double value)
{
    // Shortest text that reads back as the same double, so 0.1 prints as "0.1" and not as 17
    // digits.
    return QString::number(value, 'g', QLocale::FloatingPointShortest);
}

bool isPlainNumber(const QString &text)
{
    // Needs a digit before any point: "12.5" and "-3" match, but ".5", "1." and "1e5" do not.
    static const QRegularExpression plain(QStringLiteral(R"(^[-+]?\d+(\.\d+)?$)"));
    return plain.match(text).hasMatch();
}

SheetCell label(const QString &text, CellFormat format = CellFormat::General)
{
    QString t = text;
    // A spreadsheet cell breaks its lines at LF alone.
    t.replace(QLatin1String("\r\n"), QLatin1String("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return {SheetCell::Label, 0, t, format};
}

SheetCell numberOrLabel(const QString &digits)
{
    if (decimalSafeAsDouble(digits))
        return {SheetCell::Number, digits.toDouble(), {}, CellFormat::General};
    return label(digits);
}

} // namespace

QString numberFormatCode(CellFormat format)
{
    for (const auto &f : formatCodes) {
        if (f.format == format)
            return QString::fromLatin1(f.code);
    }
    return QStringLiteral("General");
}

// Counts digits from the first to the last nonzero digit, because leading and trailing zeros cost
// no precision. "-0012.3400" has 4 ("12.34"), "100.05" has 5, and a 16-digit integer fails.
bool decimalSafeAsDouble(const QString &digits)
{
    if (!isPlainNumber(digits))
        return false;
    int first = -1, last = -1;
    for (int i = 0; i < digits.size(); ++i) {
        const QChar c = digits.at(i);
        if (c.isDigit() && c != QLatin1Char('0')) {
            if (first < 0)
                first = i;
            last = i;
        }
    }
    // Every digit is zero, e.g. "-000.00", which a double holds exactly.
    if (first < 0)
        return true; // zero
    int significant = 0;
    for (int i = first; i <= last; ++i)
        significant += digits.at(i).isDigit();
    return significant <= 15;
}

double spreadsheetSerial(int year, int month, int day)
{
    // Counts from 1899-12-30, so 1900-03-01 gives 61.
    return double(QDate(1899, 12, 30).daysTo(QDate(year, month, day)));
}

QByteArray toWindows1252(const QString &text, int maxBytes, bool *cut)
{
    QByteArray out;
    const QList<uint> codePoints = text.toUcs4();
    *cut = codePoints.size() > maxBytes;
    out.reserve(std::min<qsizetype>(codePoints.size(), maxBytes));
    for (qsizetype i = 0; i < codePoints.size() && i < maxBytes; ++i)
        out.append(windows1252Byte(codePoints.at(i)));
    return out;
}

QString cellText(const QVariant &value, const db::ColumnInfo &column)
{
    // NULL and invalid values give empty text, not "0" or the type's default.
    if (!value.isValid() || value.isNull())
        return {};
    switch (value.metaType().id()) {
    case QMetaType::QDate:
        return dateText(value.toDate());
    case QMetaType::QTime: {
        const QTime t = value.toTime();
        const int ms = t.msec();
        // Always three digits, but timeText appends them only when ms is nonzero, e.g.
        // 10:00:00.250 gives "10:00:00.250".
        const QString fraction = QStringLiteral("%1").arg(ms, 3, 10, QLatin1Char('0'));
        return timeText(t.msecsSinceStartOfDay() / 1000, fraction, ms == 0);
    }
    case QMetaType::Double:
    case QMetaType::Float:
        return numberText(value.toDouble());
    case QMetaType::Bool:
        return value.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    default:
        break;
    }
    // TIMESTAMP columns may deliver plain strings; text that does not parse falls through to
    // toString unchanged.
    if (column.typeName == u"TIMESTAMP" || value.metaType().id() == QMetaType::QDateTime) {
        if (const auto t = timestampOf(value))
            return timeText(t->seconds, t->fraction, t->fractionIsZero) + QLatin1Char(' ') + dateText(t->date);
    }
    return value.toString();
}

SheetCell sheetCell(const QVariant &value, const db::ColumnInfo &column, const ExportOptions &options)
{
    if (!value.isValid() || value.isNull())
        return {};
    // With this option every value is a Text-formatted label, so dates and numbers keep their
    // cellText form.
    if (options.xlsCellsAsText)
        return label(cellText(value, column), CellFormat::Text);
    switch (value.metaType().id()) {
    case QMetaType::QDate: {
        const QDate d = value.toDate();
        // Dates before 1900-03-01 become "dd/MM/yyyy" labels instead of serials.
        if (d < firstSerialDate)
            return label(dateText(d));
        return {SheetCell::Number, spreadsheetSerial(d.year(), d.month(), d.day()), {}, CellFormat::Date};
    }
    case QMetaType::QTime:
        // Fraction of a day: 06:00:00 gives 0.25.
        return {SheetCell::Number, value.toTime().msecsSinceStartOfDay() / 86400000.0, {}, CellFormat::Time};
    case QMetaType::Double:
    case QMetaType::Float: {
        const double d = value.toDouble();
        // Infinity and NaN have no cell value, so they go out as labels.
        if (!std::isfinite(d))
            return label(cellText(value, column));
        return {SheetCell::Number, d, {}, CellFormat::General};
    }
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Int:
    case QMetaType::UInt:
        // Integers pass through their text so the 15-digit rule applies; a 16-digit BIGINT stays a
        // label.
        return numberOrLabel(value.toString());
    default:
        break;
    }
    if (column.typeName == u"TIMESTAMP" || value.metaType().id() == QMetaType::QDateTime) {
        const auto t = timestampOf(value);
        if (!t || t->date < firstSerialDate)
            return label(cellText(value, column));
        // The host's digits read as a decimal fraction: "500000" gives 0.5, so 12:00:00.5 adds
        // (43200 + 0.5) / 86400 to the day serial.
        const double fraction = t->fractionIsZero ? 0.0 : (QLatin1String("0.") + t->fraction).toDouble();
        const double serial =
            spreadsheetSerial(t->date.year(), t->date.month(), t->date.day()) + (t->seconds + fraction) / 86400.0;
        return {SheetCell::Number, serial, {},
                t->fractionIsZero ? CellFormat::DateTime : CellFormat::DateTimeFraction};
    }
    const QString text = value.toString();
    // Numeric columns always try a number; other text does so only when the "only numeric fields"
    // option is off.
    if (column.isNumeric() || (!options.xlsOnlyNumericFieldAsNumber && isPlainNumber(text)))
        return numberOrLabel(text);
    return label(text);
}

} // namespace dataexport
