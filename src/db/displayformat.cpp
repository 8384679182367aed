/*
 * Turns a cell value into display text under a user's display format. Null values show as empty
 * text, and an empty format gives the plain text. Dates, times and TIMESTAMP strings go through
 * QLocale's format strings, but only when the format has a field letter of the right kind. Numbers
 * become exact decimal digits (DecimalText) and the format becomes a NumberMask; the digits are
 * then rounded half away from zero and laid out with the locale's group separator and decimal
 * point. Any value or format that cannot be handled falls back to plainText.
 */
#include "db/displayformat.h"
#include "db/gridformats.h"

#include <QDate>
#include <QDateTime>
#include <QRegularExpression>
#include <QTime>
#include <QtNumeric>
#include <optional>

namespace db {

namespace {

// A number as exact decimal digits, so DECIMAL values never pass through a double.
struct DecimalText {
    bool negative = false;
    QString intDigits;  // without leading zeros, may be empty
    QString fracDigits; // as many as the value has

    // Also true when both digit strings are empty. applyMask uses it so that a negative value that
    // rounds to zero shows no minus sign: -0.004 with two decimals gives 0.00.
    bool isZero() const
    {
        for (QChar c : intDigits + fracDigits)
            if (c != u'0')
                return false;
        return true;
    }
};

bool isDigits(QStringView s)
{
    for (QChar c : s)
        if (c < u'0' || c > u'9')
            return false;
    return true;
}

// Accepts an optional sign, digits and at most one point. A second point, an exponent or any other
// character makes a part non-digits, so the result is nullopt. ".5" gives empty intDigits and
// fraction "5".
std::optional<DecimalText> parseDecimal(QString text)
{
    text = text.trimmed();
    DecimalText d;
    if (text.startsWith(u'-') || text.startsWith(u'+')) {
        d.negative = text.front() == u'-';
        text.remove(0, 1);
    }
    const qsizetype point = text.indexOf(u'.');
    const QString intPart = point < 0 ? text : text.left(point);
    const QString fracPart = point < 0 ? QString() : text.mid(point + 1);
    // isDigits is true for an empty part, so this is what rejects "", "-" and ".".
    if (intPart.isEmpty() && fracPart.isEmpty())
        return std::nullopt;
    if (!isDigits(intPart) || !isDigits(fracPart))
        return std::nullopt;
    qsizetype lead = 0;
    while (lead < intPart.size() && intPart.at(lead) == u'0')
        ++lead;
    d.intDigits = intPart.mid(lead);
    d.fracDigits = fracPart;
    return d;
}

// Half away from zero: only the magnitude is rounded, the sign stays.
void roundTo(DecimalText &d, int decimals)
{
    // Example, 2.345 to two decimals: the digit at index 2 is '5', so "234" becomes "235", giving
    // int "2" and fraction "35". For 9.96 to one decimal, "99" carries to "00", 1 is prepended,
    // and the result is int "10", fraction "0".
    if (d.fracDigits.size() <= decimals) {
        d.fracDigits += QString(decimals - d.fracDigits.size(), u'0');
        return;
    }
    const bool up = d.fracDigits.at(decimals) >= u'5';
    QString digits = d.intDigits + d.fracDigits.left(decimals);
    if (up) {
        qsizetype i = digits.size() - 1;
        for (; i >= 0; --i) {
            if (digits.at(i) == u'9') {
                digits[i] = u'0';
            } else {
                digits[i] = QChar(digits.at(i).unicode() + 1);
                break;
            }
        }
        // The carry ran off the front, so the magnitude gains a digit. For example, 0.6 with no
        // decimals has empty digits and becomes "1".
        if (i < 0)
            digits.prepend(u'1');
    }
    d.intDigits = digits.left(digits.size() - decimals);
    d.fracDigits = digits.right(decimals);
    qsizetype lead = 0;
    while (lead < d.intDigits.size() && d.intDigits.at(lead) == u'0')
        ++lead;
    d.intDigits.remove(0, lead);
}

// The number part of a format. minIntDigits counts '0' placeholders before the point, and decimals
// counts all placeholders after it. minDecimals is the position of the last '0' after the point,
// so "0.0#" gives decimals 2 and minDecimals 1.
struct NumberMask {
    QString prefix;
    QString suffix;
    int minIntDigits = 0;
    bool grouping = false;
    int decimals = 0;
    int minDecimals = 0;
};

enum class TokenKind { Literal, Placeholder, Comma, Point };

struct Token {
    TokenKind kind;
    QChar ch;
};

// Quoted text (single or double quotes) is literal; the quotes themselves are not shown.
QList<Token> tokenize(const QString &format)
{
    QList<Token> tokens;
    QChar quote;
    // An unclosed quote makes the rest of the format literal.
    for (QChar c : format) {
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
            else
                tokens.append({TokenKind::Literal, c});
        } else if (c == u'\'' || c == u'"') {
            quote = c;
        } else if (c == u'#' || c == u'0') {
            tokens.append({TokenKind::Placeholder, c});
        } else if (c == u',') {
            tokens.append({TokenKind::Comma, c});
        } else if (c == u'.') {
            tokens.append({TokenKind::Point, c});
        } else {
            tokens.append({TokenKind::Literal, c});
        }
    }
    return tokens;
}

// Everything before the first placeholder becomes the prefix and everything after the last becomes
// the suffix. Between them only placeholders, commas and one point are allowed. For example,
// "$#,##0.00 USD" gives prefix "$", suffix " USD", grouping, one minimum integer digit and two
// fixed decimals. Quote characters never reach the prefix or suffix.
std::optional<NumberMask> parseMask(const QString &format)
{
    if (format.contains(u';'))
        return std::nullopt; // sections for negative and zero values are not supported
    const QList<Token> tokens = tokenize(format);
    qsizetype first = -1;
    qsizetype last = -1;
    for (qsizetype i = 0; i < tokens.size(); ++i) {
        if (tokens.at(i).kind == TokenKind::Placeholder) {
            if (first < 0)
                first = i;
            last = i;
        }
    }
    if (first < 0)
        return std::nullopt;
    // ".00" and "0." carry their point with the placeholders.
    if (first > 0 && tokens.at(first - 1).kind == TokenKind::Point)
        --first;
    if (last + 1 < tokens.size() && tokens.at(last + 1).kind == TokenKind::Point)
        ++last;

    NumberMask mask;
    for (qsizetype i = 0; i < first; ++i)
        mask.prefix += tokens.at(i).ch;
    for (qsizetype i = last + 1; i < tokens.size(); ++i)
        mask.suffix += tokens.at(i).ch;

    bool afterPoint = false;
    for (qsizetype i = first; i <= last; ++i) {
        const Token &t = tokens.at(i);
        switch (t.kind) {
        case TokenKind::Literal:
            return std::nullopt;
        case TokenKind::Point:
            if (afterPoint)
                return std::nullopt;
            afterPoint = true;
            break;
        case TokenKind::Comma:
            // A comma after the point sets nothing.
            if (!afterPoint)
                mask.grouping = true;
            break;
        case TokenKind::Placeholder:
            if (afterPoint) {
                ++mask.decimals;
                if (t.ch == u'0')
                    mask.minDecimals = mask.decimals;
            } else if (t.ch == u'0') {
                ++mask.minIntDigits;
            }
            break;
        }
    }
    return mask;
}

QString applyMask(DecimalText d, const NumberMask &mask, const QLocale &locale)
{
    roundTo(d, mask.decimals);
    // Trailing zeros beyond minDecimals are dropped. With "0.##", 3.10 shows as "3.1" and 7 shows
    // as "7" with no point, because the point is added only when fraction digits remain.
    while (d.fracDigits.size() > mask.minDecimals && d.fracDigits.endsWith(u'0'))
        d.fracDigits.chop(1);
    QString intText = d.intDigits;
    if (intText.size() < mask.minIntDigits)
        intText.prepend(QString(mask.minIntDigits - intText.size(), u'0'));
    // The separator goes in every three digits, counted from the right, so "1234567" becomes
    // "1,234,567" under a locale that groups with commas.
    if (mask.grouping) {
        const QString group = locale.groupSeparator();
        for (qsizetype i = intText.size() - 3; i > 0; i -= 3)
            intText.insert(i, group);
    }
    QString text;
    // The sign goes in front of the prefix, so -5 under "$0" shows as "-$5".
    if (d.negative && !d.isZero())
        text += u'-';
    text += mask.prefix + intText;
    if (!d.fracDigits.isEmpty())
        text += locale.decimalPoint() + d.fracDigits;
    return text + mask.suffix;
}

// Whether a date/time format has at least one field letter of the wanted kind outside quotes.
bool hasFieldLetter(const QString &format, QStringView letters)
{
    bool quoted = false;
    for (QChar c : format) {
        if (c == u'\'')
            quoted = !quoted;
        else if (!quoted && letters.contains(c))
            return true;
    }
    return false;
}

constexpr QStringView DateLetters = u"dMy";
constexpr QStringView TimeLetters = u"hHmsz";
constexpr QStringView DateTimeLetters = u"dMyhHmsz";

std::optional<QDateTime> parseTimestamp(const QString &text)
{
    // Accepts '-', ' ' or 'T' between date and time, and '.' or ':' between time fields. A
    // fraction of up to twelve digits is cut to milliseconds.
    static const QRegularExpression re(
        QStringLiteral(R"(^(\d{4})-(\d{2})-(\d{2})[- T](\d{2})[.:](\d{2})[.:](\d{2})(?:\.(\d{1,12}))?$)"));
    const QRegularExpressionMatch m = re.match(text.trimmed());
    if (!m.hasMatch())
        return std::nullopt;
    const QDate date(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
    // Padding and cutting to three digits: ".5" becomes 500 ms and ".123456" becomes 123 ms.
    const int ms = (m.captured(7) + QStringLiteral("000")).left(3).toInt();
    const QTime time(m.captured(4).toInt(), m.captured(5).toInt(), m.captured(6).toInt(), ms);
    // Out-of-range fields such as month 13 or hour 25 give nullopt, so the text is shown
    // unchanged.
    if (!date.isValid() || !time.isValid())
        return std::nullopt;
    return QDateTime(date, time);
}

bool isIntegerType(int typeId)
{
    return typeId == QMetaType::Int || typeId == QMetaType::UInt || typeId == QMetaType::LongLong
           || typeId == QMetaType::ULongLong || typeId == QMetaType::Short || typeId == QMetaType::UShort
           || typeId == QMetaType::Long || typeId == QMetaType::ULong;
}

QString plainText(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::QDate:
        return value.toDate().toString(u"yyyy-MM-dd");
    case QMetaType::QTime:
        return value.toTime().toString(u"HH.mm.ss");
    case QMetaType::QDateTime:
        return value.toDateTime().toString(u"yyyy-MM-dd-HH.mm.ss.zzz");
    case QMetaType::Double:
    case QMetaType::Float:
        return QString::number(value.toDouble(), 'g', QLocale::FloatingPointShortest);
    // Upper-case hex: two bytes 0x0A 0xFF show as "0AFF".
    case QMetaType::QByteArray: // binary data as its hex digits, as the exports write it
        return QString::fromLatin1(value.toByteArray().toHex().toUpper());
    default:
        return value.toString();
    }
}

std::optional<QString> formatNumber(const QVariant &value, const ColumnInfo &column, const QString &format,
                                    const QLocale &locale)
{
    std::optional<DecimalText> d;
    const int type = value.typeId();
    if (isIntegerType(type)) {
        // An integer's own text keeps every digit, even those a double could not hold, for example
        // large LongLong values.
        d = parseDecimal(value.toString());
    } else if (type == QMetaType::Double || type == QMetaType::Float) {
        const double v = value.toDouble();
        // Infinity and NaN have no digits to mask, so they show as plain text.
        if (!qIsFinite(v))
            return std::nullopt;
        // The shortest text that reads back as the same double: 2.345 rounds like the user wrote it.
        d = parseDecimal(QString::number(v, 'f', QLocale::FloatingPointShortest));
    } else if (type == QMetaType::QString && isNumericColumn(column)) {
        d = parseDecimal(value.toString());
    } else {
        return std::nullopt;
    }
    const std::optional<NumberMask> mask = parseMask(format);
    // A format with ';', with no placeholder, or with a literal between placeholders leaves the
    // value as plain text.
    if (!d || !mask)
        return std::nullopt;
    return applyMask(*d, *mask, locale);
}

} // namespace

// The format applies only where it fits the value's type; every other case gives plainText.
QString formatDisplay(const QVariant &value, const ColumnInfo &column, const QString &format, const QLocale &locale)
{
    if (!value.isValid() || value.isNull())
        return QString();
    // A TIMESTAMP column may deliver its values as strings, so these are parsed before any date
    // format is applied.
    const bool timestampText = value.typeId() == QMetaType::QString && column.typeName == u"TIMESTAMP";
    if (format.isEmpty())
        return plainText(value);

    switch (value.typeId()) {
    case QMetaType::QDate:
        if (hasFieldLetter(format, DateLetters))
            return locale.toString(value.toDate(), format);
        return plainText(value);
    case QMetaType::QTime:
        if (hasFieldLetter(format, TimeLetters))
            return locale.toString(value.toTime(), format);
        return plainText(value);
    case QMetaType::QDateTime:
        if (hasFieldLetter(format, DateTimeLetters))
            return locale.toString(value.toDateTime(), format);
        return plainText(value);
    default:
        break;
    }
    if (timestampText) {
        const std::optional<QDateTime> stamp = parseTimestamp(value.toString());
        if (stamp && hasFieldLetter(format, DateTimeLetters))
            return locale.toString(*stamp, format);
        return plainText(value);
    }
    return formatNumber(value, column, format, locale).value_or(plainText(value));
}

} // namespace db
