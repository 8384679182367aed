/*
 * Turns a cell value into the bytes the host would hold for its column type, and turns bytes into
 * a four-line dump: characters, dashes, high hex digits and low hex digits, one column per byte.
 * cellViewText then cuts those lines into blocks of a given width so that each character stays
 * over its digits.
 */
#include "table/cellview.h"

#include "host/ebcdic.h"

#include <QDate>
#include <QTime>
#include <QtEndian>
#include <cstring>

namespace table {

namespace {

template <typename T> QByteArray bigEndian(T v)
{
    QByteArray out(int(sizeof v), '\0');
    qToBigEndian(v, out.data());
    return out;
}

QByteArray fixedText(const QString &text, int length, char fill)
{
    // Longer text is cut and shorter text is padded with fill to exactly length bytes; a negative
    // length gives none.
    QByteArray bytes = text.toLatin1().left(qMax(0, length));
    return bytes + QByteArray(qMax(0, length - int(bytes.size())), fill);
}

// The decimal's digits, `precision` of them with `scale` after the implied point, and its sign.
QByteArray decimalDigits(const db::ColumnInfo &column, const QVariant &value, bool *negative)
{
    // A double is printed with exactly scale decimals; other values use their text.
    QString text = value.typeId() == QMetaType::Double
                       ? QString::number(value.toDouble(), 'f', qMax(0, column.scale))
                       : value.toString().trimmed();
    *negative = text.startsWith(u'-');
    if (text.startsWith(u'-') || text.startsWith(u'+'))
        text.remove(0, 1);
    const qsizetype point = text.indexOf(u'.');
    QString whole = point < 0 ? text : text.left(point);
    QString fraction = point < 0 ? QString() : text.mid(point + 1);
    // For length 5, scale 2 and "-12.3": negative, whole "12" becomes "012", fraction "3" becomes
    // "30", digits "01230". Extra whole digits are cut on the left, extra fraction digits on the
    // right.
    const int scale = qMax(0, column.scale);
    const int wholeDigits = qMax(0, column.length - scale);
    fraction = fraction.left(scale).leftJustified(scale, u'0');
    whole = whole.right(wholeDigits).rightJustified(wholeDigits, u'0');
    QByteArray digits = (whole + fraction).toLatin1();
    // Anything that is not a digit, such as a second point, becomes 0.
    for (char &c : digits)
        if (c < '0' || c > '9')
            c = '0';
    // A value of all zeros is never marked negative.
    const bool zero = digits.count('0') == digits.size();
    if (zero)
        *negative = false;
    return digits;
}

QByteArray packed(const db::ColumnInfo &column, const QVariant &value)
{
    bool negative = false;
    QByteArray digits = decimalDigits(column, value, &negative);
    // Packed decimal holds two digits per byte with a sign nibble last: length 5 needs 3 bytes,
    // whose 6 nibbles take 5 digits and the sign, and an even length gets one leading zero.
    const int bytes = column.length / 2 + 1;
    digits = digits.rightJustified(bytes * 2 - 1, '0');
    digits.append(negative ? char(0xD) : char(0xF));
    QByteArray out(bytes, '\0');
    for (int i = 0; i < bytes; ++i) {
        const auto nibble = [&](int k) {
            const char c = digits.at(k);
            // The sign entry is no digit character, so its raw 0xD or 0xF is the nibble; "01230"
            // negative packs to 01 23 0D.
            return c >= '0' && c <= '9' ? c - '0' : int(uchar(c));
        };
        out[i] = char((nibble(2 * i) << 4) | nibble(2 * i + 1));
    }
    return out;
}

QByteArray zoned(const db::ColumnInfo &column, const QVariant &value)
{
    bool negative = false;
    const QByteArray digits = decimalDigits(column, value, &negative);
    QByteArray out(digits.size(), '\0');
    for (qsizetype i = 0; i < digits.size(); ++i)
        out[i] = char(0xF0 | (digits.at(i) - '0'));
    if (negative && !out.isEmpty())
        out[out.size() - 1] = char(0xD0 | (digits.back() - '0'));
    return out;
}

// Dates and times from QDate or QTime use the yyyy-MM-dd and HH.mm.ss forms; other values keep
// their own text.
QString dateText(const QVariant &value)
{
    return value.typeId() == QMetaType::QDate ? value.toDate().toString(QStringLiteral("yyyy-MM-dd")) : value.toString();
}

QString timeText(const QVariant &value)
{
    return value.typeId() == QMetaType::QTime ? value.toTime().toString(QStringLiteral("HH.mm.ss")) : value.toString();
}

struct Layout {
    const char *type;
    QByteArray (*bytes)(const db::ColumnInfo &, const QVariant &);
};

// nativeBytes uses the first entry whose type equals the column's type name exactly; integers go
// through toLongLong and are narrowed to their width.
const Layout layouts[] = {
    {"CHAR", [](const db::ColumnInfo &c, const QVariant &v) { return fixedText(v.toString(), c.length, ' '); }},
    {"VARCHAR", [](const db::ColumnInfo &c, const QVariant &v) { return fixedText(v.toString(), c.length, '\0'); }},
    {"DATE", [](const db::ColumnInfo &, const QVariant &v) { return dateText(v).toLatin1(); }},
    {"TIME", [](const db::ColumnInfo &, const QVariant &v) { return timeText(v).toLatin1(); }},
    {"TIMESTAMP", [](const db::ColumnInfo &, const QVariant &v) { return v.toString().toLatin1(); }},
    {"SMALLINT", [](const db::ColumnInfo &, const QVariant &v) { return bigEndian(qint16(v.toLongLong())); }},
    {"INTEGER", [](const db::ColumnInfo &, const QVariant &v) { return bigEndian(qint32(v.toLongLong())); }},
    {"BIGINT", [](const db::ColumnInfo &, const QVariant &v) { return bigEndian(qint64(v.toLongLong())); }},
    {"REAL", [](const db::ColumnInfo &, const QVariant &v) { return bigEndian(v.toFloat()); }},
    {"DOUBLE", [](const db::ColumnInfo &, const QVariant &v) { return bigEndian(v.toDouble()); }},
    {"FLOAT", [](const db::ColumnInfo &, const QVariant &v) { return bigEndian(v.toDouble()); }},
    {"DECIMAL", packed},
    {"NUMERIC", zoned},
};

} // namespace

QByteArray nativeBytes(const db::ColumnInfo &column, const QVariant &value)
{
    // A null or invalid value has no bytes, so its dump is empty.
    if (!value.isValid() || value.isNull())
        return {};
    for (const Layout &l : layouts)
        if (column.typeName == QLatin1String(l.type))
            return l.bytes(column, value);
    return value.toString().toLatin1(); // a type the host does not send: its text
}

QStringList cellViewLines(const QByteArray &bytes, bool ebcdic)
{
    static const char hex[] = "0123456789abcdef";
    QString chars, dashes, high, low;
    for (const char raw : bytes) {
        // When ebcdic is set, each byte is first passed through host::ebcdicOf, and the dump shows
        // that result.
        const uchar b = ebcdic ? host::ebcdicOf(uchar(raw)) : uchar(raw);
        // Control bytes show as a blank, so each byte keeps one column and stays over its hex
        // digits.
        chars += b < 32 ? QChar(u' ') : QChar(b);
        dashes += u'-';
        high += QLatin1Char(hex[b >> 4]);
        low += QLatin1Char(hex[b & 0xF]);
    }
    return {chars, dashes, high, low};
}

QString cellViewText(const QStringList &lines, int columns)
{
    qsizetype width = 0;
    for (const QString &l : lines)
        width = qMax(width, l.size());
    // Lines that fit, or a column count of zero or less, are joined unchanged.
    if (columns <= 0 || width <= columns)
        return lines.join(QLatin1String("\r\n"));
    QStringList blocks;
    // Every block cuts all lines at the same columns: width 10 with 4 columns gives blocks at 0, 4
    // and 8, separated by an empty line.
    for (qsizetype at = 0; at < width; at += columns) {
        QStringList block;
        for (const QString &l : lines)
            block << l.mid(at, columns);
        blocks << block.join(QLatin1String("\r\n"));
    }
    return blocks.join(QLatin1String("\r\n\r\n"));
}

} // namespace table
