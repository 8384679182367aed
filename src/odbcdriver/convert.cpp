// Values between the host's column types and the C types of ODBC clients.
#include "odbcdriver/convert.h"

#include <QDate>
#include <QLocale>
#include <QRegularExpression>
#include <QTime>
#include <cmath>
#include <limits>

namespace odbcdrv {

namespace {

// SQLSTATE 22018: the value does not convert to the type the application asked for.
[[noreturn]] void throwNotConvertible()
{
    throw DriverError("22018", QStringLiteral("Invalid character value for the conversion asked for."));
}

// One row of the table that maps a host type name to what the driver reports for it: SQL type,
// default C type, fixed sizes, and whether it sizes as a number.
struct TypeRecord {
    const char *name;
    SQLSMALLINT sqlType;
    SQLSMALLINT defaultC;
    SQLULEN fixedSize; // column size of types that have one; 0: from the column
    SQLLEN octets;     // bytes of the C default form; 0: from the column
    // Numeric types get display room for a sign or a point, and their octet length is taken from
    // the display size when the row gives none.
    bool numeric;
};

// Searched by exact, case-sensitive type name, and the first match wins.
constexpr TypeRecord typeRecords[] = {
    {"CHAR", SQL_CHAR, SQL_C_CHAR, 0, 0, false},
    {"VARCHAR", SQL_VARCHAR, SQL_C_CHAR, 0, 0, false},
    {"DECIMAL", SQL_DECIMAL, SQL_C_CHAR, 0, 0, true},
    {"NUMERIC", SQL_NUMERIC, SQL_C_CHAR, 0, 0, true},
    {"SMALLINT", SQL_SMALLINT, SQL_C_SSHORT, 5, 2, true},
    {"INTEGER", SQL_INTEGER, SQL_C_SLONG, 10, 4, true},
    {"BIGINT", SQL_BIGINT, SQL_C_SBIGINT, 19, 8, true},
    {"REAL", SQL_REAL, SQL_C_FLOAT, 7, 4, true},
    {"DOUBLE", SQL_DOUBLE, SQL_C_DOUBLE, 15, 8, true},
    {"DATE", SQL_TYPE_DATE, SQL_C_TYPE_DATE, 10, SQLLEN(sizeof(SQL_DATE_STRUCT)), false},
    {"TIME", SQL_TYPE_TIME, SQL_C_TYPE_TIME, 8, SQLLEN(sizeof(SQL_TIME_STRUCT)), false},
    {"TIMESTAMP", SQL_TYPE_TIMESTAMP, SQL_C_TYPE_TIMESTAMP, 26, SQLLEN(sizeof(SQL_TIMESTAMP_STRUCT)), false},
    // The newer types as IBM i Access reports them. The host's graphic strings are all UCS-2 or
    // UTF-16 (CCSID 13488 or 1200), which it reports as wide text; DECFLOAT is text to it.
    {"GRAPHIC", SQL_WCHAR, SQL_C_WCHAR, 0, 0, false},
    {"VARGRAPHIC", SQL_WVARCHAR, SQL_C_WCHAR, 0, 0, false},
    {"DBCLOB", SQL_WLONGVARCHAR, SQL_C_WCHAR, 0, 0, false},
    {"CLOB", SQL_LONGVARCHAR, SQL_C_CHAR, 0, 0, false},
    {"BINARY", SQL_BINARY, SQL_C_BINARY, 0, 0, false},
    {"VARBINARY", SQL_VARBINARY, SQL_C_BINARY, 0, 0, false},
    {"BLOB", SQL_LONGVARBINARY, SQL_C_BINARY, 0, 0, false},
    {"ROWID", SQL_VARBINARY, SQL_C_BINARY, 40, 0, false},
    {"BOOLEAN", SQL_BIT, SQL_C_BIT, 1, 1, false},
    {"DECFLOAT", SQL_VARCHAR, SQL_C_CHAR, 0, 0, false},
};

bool isBinary(SQLSMALLINT sqlType)
{
    return sqlType == SQL_BINARY || sqlType == SQL_VARBINARY || sqlType == SQL_LONGVARBINARY;
}

bool isWide(SQLSMALLINT sqlType)
{
    return sqlType == SQL_WCHAR || sqlType == SQL_WVARCHAR || sqlType == SQL_WLONGVARCHAR;
}

// Linear search over typeRecords, falling back to the VARCHAR row.
const TypeRecord &recordOf(const QString &typeName)
{
    for (const TypeRecord &r : typeRecords) {
        if (typeName == QLatin1String(r.name))
            return r;
    }
    return typeRecords[1]; // anything else reads as text
}

// A parsed date and/or time. The date stays invalid when only a time was given, and hasTime stays
// false when only a date was.
struct Stamp {
    QDate date;
    int hour = 0, minute = 0, second = 0;
    quint32 fraction = 0; // nanoseconds
    bool hasTime = false;
};

// Dates, times and timestamps in the host's form (2024-01-31-13.45.00.000000, 13.45.00) or
// ODBC's (2024-01-31 13:45:00.000000, 13:45:00).
std::optional<Stamp> parseStamp(const QString &text)
{
    // The date and the time are each optional. Time fields may be separated by '.' or ':', and a
    // date joins its time with '-', space or 'T'. At most nine fraction digits are captured, and
    // any further digits are matched and dropped.
    static const QRegularExpression re(QStringLiteral(
        R"(^\s*(?:(\d{4})-(\d{2})-(\d{2}))?(?:(?:^|[- T])(\d{2})[.:](\d{2})[.:](\d{2})(?:\.(\d{1,9})\d*)?)?\s*$)"));
    const auto m = re.match(text);
    // Rejects a blank string, which the all-optional pattern would otherwise match.
    if (!m.hasMatch() || (m.capturedLength(1) == 0 && m.capturedLength(4) == 0))
        return std::nullopt;
    Stamp s;
    if (m.capturedLength(1))
        s.date = QDate(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
    if (m.capturedLength(4)) {
        s.hasTime = true;
        s.hour = m.captured(4).toInt();
        s.minute = m.captured(5).toInt();
        s.second = m.captured(6).toInt();
        // Fraction digits are right-padded to nine, so ".5" gives 500000000 ns, ".000123" gives
        // 123000, and no fraction gives 0.
        s.fraction = m.captured(7).leftJustified(9, u'0').toUInt();
    }
    return s;
}

// QDate and QTime values convert directly; any other value is parsed from its text, and
// unparseable text fails with 22018.
Stamp stampOf(const QVariant &v)
{
    if (v.typeId() == QMetaType::QDate)
        return Stamp{v.toDate()};
    if (v.typeId() == QMetaType::QTime) {
        const QTime t = v.toTime();
        // QTime holds milliseconds only, scaled here to nanoseconds: 250 ms becomes 250000000.
        return Stamp{QDate(), t.hour(), t.minute(), t.second(), quint32(t.msec()) * 1000000u, true};
    }
    if (auto s = parseStamp(v.toString()))
        return *s;
    throwNotConvertible();
}

// Renders a value as the bytes a SQL_C_CHAR client receives; a QDate becomes ISO text such as
// "2024-01-31".
QByteArray textOf(const QVariant &v)
{
    switch (v.typeId()) {
    case QMetaType::QDate:
        return v.toDate().toString(Qt::ISODate).toLatin1();
    case QMetaType::QTime:
        return v.toTime().toString(QStringLiteral("HH:mm:ss")).toLatin1();
    case QMetaType::Double:
        // Shortest text that reads back to the same double, so 0.1 gives "0.1".
        return QByteArray::number(v.toDouble(), 'g', QLocale::FloatingPointShortest);
    case QMetaType::LongLong:
    case QMetaType::Int:
        return QByteArray::number(v.toLongLong());
    case QMetaType::Bool: // a bit reads 1 or 0 as text, as ODBC converts SQL_BIT
        return v.toBool() ? "1" : "0";
    case QMetaType::QByteArray: // binary data reads as its hex digits
        // The bytes 0x0A 0xFF read as "0AFF".
        return v.toByteArray().toHex().toUpper();
    default:
        break;
    }
    const QString s = v.toString();
    // Timestamps come out as ODBC writes them: yyyy-mm-dd hh:mm:ss.ffffff.
    static const QRegularExpression hostStamp(QStringLiteral(R"(^(\d{4}-\d{2}-\d{2})-(\d{2})\.(\d{2})\.(\d{2})(.*)$)"));
    // Only the date-time separators change; the fraction after the seconds is passed on unchanged.
    if (const auto m = hostStamp.match(s); m.hasMatch())
        return (m.captured(1) + u' ' + m.captured(2) + u':' + m.captured(3) + u':' + m.captured(4) + m.captured(5))
            .toLatin1();
    // Any other value goes out as the UTF-8 of its string form.
    return s.toUtf8();
}

// A number as an exact integer part and whether a fraction was dropped.
struct Whole {
    long double value;
    bool fractionDropped;
};

// Integers and bools are taken exactly, while doubles and number text are read as a double and
// then truncated. "12.7" gives 12 with fractionDropped set, and "-0.5" gives -0 with
// fractionDropped set.
Whole wholeOf(const QVariant &v)
{
    if (v.typeId() == QMetaType::LongLong || v.typeId() == QMetaType::Int || v.typeId() == QMetaType::Bool)
        return {static_cast<long double>(v.toLongLong()), false};
    bool ok = false;
    const double d = v.typeId() == QMetaType::Double ? (ok = true, v.toDouble())
                                                     : QLocale::c().toDouble(v.toString().trimmed(), &ok);
    // NaN and infinity have no integer form and fail with 22018.
    if (!ok || !std::isfinite(d))
        throwNotConvertible();
    const long double t = std::trunc(static_cast<long double>(d));
    return {t, t != static_cast<long double>(d)};
}

// Checks the truncated value against T's range before writing, so 70000 into SQLSMALLINT fails
// with 22003 and nothing is written. A dropped fraction still writes the value and returns
// SQL_SUCCESS_WITH_INFO with 01S07.
template <typename T>
SQLRETURN writeInteger(Handle &h, const QVariant &v, SQLPOINTER target, SQLLEN *indicator)
{
    const Whole w = wholeOf(v);
    if (w.value < static_cast<long double>(std::numeric_limits<T>::min())
        || w.value > static_cast<long double>(std::numeric_limits<T>::max()))
        throw DriverError("22003", QStringLiteral("Numeric value out of range."));
    // A null target still runs the checks and still sets the indicator.
    if (target)
        *static_cast<T *>(target) = static_cast<T>(w.value);
    if (indicator)
        *indicator = SQLLEN(sizeof(T));
    if (w.fractionDropped) {
        h.addDriver("01S07", QStringLiteral("Fractional truncation."));
        return SQL_SUCCESS_WITH_INFO;
    }
    return SQL_SUCCESS;
}

// Doubles and 64-bit integers convert directly, and other values are parsed as C-locale number
// text, failing with 22018. No range check is made before the cast to T.
template <typename T> SQLRETURN writeFloat(const QVariant &v, SQLPOINTER target, SQLLEN *indicator)
{
    bool ok = false;
    const double d = v.typeId() == QMetaType::Double || v.typeId() == QMetaType::LongLong
                         ? (ok = true, v.toDouble())
                         : QLocale::c().toDouble(v.toString().trimmed(), &ok);
    if (!ok)
        throwNotConvertible();
    if (target)
        *static_cast<T *>(target) = static_cast<T>(d);
    if (indicator)
        *indicator = SQLLEN(sizeof(T));
    return SQL_SUCCESS;
}

// `terminator` bytes of zero end the text (0 for binary data, 2 for UTF-16); only whole
// units of that size are written.
SQLRETURN writeText(Handle &h, const QByteArray &bytes, int terminator, SQLPOINTER target, SQLLEN bufferLength,
                    SQLLEN *indicator, qsizetype *offset)
{
    // The offset carries the position across calls for a value read in pieces. A value of -1 marks
    // it as fully returned, and a later call then gives SQL_NO_DATA.
    qsizetype start = offset ? *offset : 0;
    if (start < 0)
        return SQL_NO_DATA;
    // Clamped so that an offset past the end reads as nothing remaining.
    start = std::min(start, bytes.size());
    const qsizetype remaining = bytes.size() - start;
    // The indicator reports all bytes left from this offset, before any truncation.
    if (indicator)
        *indicator = SQLLEN(remaining);
    // Room leaves space for the terminator and, for units wider than a byte, rounds down to whole
    // units. bufferLength 11 with terminator 2 leaves 9, which rounds to 8 bytes, or four
    // characters.
    qsizetype room = std::max<qsizetype>(0, bufferLength - terminator);
    if (terminator > 1)
        room -= room % terminator;
    const qsizetype n = std::min(remaining, room);
    // A buffer too small even for the terminator gets nothing written.
    if (target && bufferLength >= terminator) {
        memcpy(target, bytes.constData() + start, size_t(n));
        memset(static_cast<char *>(target) + n, 0, size_t(terminator));
    }
    // The value is done only if everything remaining fitted into a real buffer; an empty remainder
    // counts as done even with no buffer.
    const bool whole = n == remaining && (target || remaining == 0);
    if (offset)
        *offset = whole ? -1 : start + n;
    if (!whole) {
        h.addDriver("01004", QStringLiteral("String data, right truncated."));
        return SQL_SUCCESS_WITH_INFO;
    }
    return SQL_SUCCESS;
}

// A timestamp keeps its date and drops its time. A time alone has an invalid date and fails with
// 22018.
SQLRETURN writeDate(const QVariant &v, SQLPOINTER target, SQLLEN *indicator)
{
    const Stamp s = stampOf(v);
    if (!s.date.isValid())
        throwNotConvertible();
    if (auto *d = static_cast<SQL_DATE_STRUCT *>(target)) {
        d->year = SQLSMALLINT(s.date.year());
        d->month = SQLUSMALLINT(s.date.month());
        d->day = SQLUSMALLINT(s.date.day());
    }
    if (indicator)
        *indicator = SQLLEN(sizeof(SQL_DATE_STRUCT));
    return SQL_SUCCESS;
}

// The fraction is dropped because SQL_TIME_STRUCT has no field for it; a value with only a date
// fails with 22018.
SQLRETURN writeTime(const QVariant &v, SQLPOINTER target, SQLLEN *indicator)
{
    const Stamp s = stampOf(v);
    if (!s.hasTime)
        throwNotConvertible();
    if (auto *t = static_cast<SQL_TIME_STRUCT *>(target)) {
        t->hour = SQLUSMALLINT(s.hour);
        t->minute = SQLUSMALLINT(s.minute);
        t->second = SQLUSMALLINT(s.second);
    }
    if (indicator)
        *indicator = SQLLEN(sizeof(SQL_TIME_STRUCT));
    return SQL_SUCCESS;
}

// A date alone gets 00:00:00 with a zero fraction, since Stamp's time fields default to 0.
SQLRETURN writeTimestamp(const QVariant &v, SQLPOINTER target, SQLLEN *indicator)
{
    const Stamp s = stampOf(v);
    if (auto *t = static_cast<SQL_TIMESTAMP_STRUCT *>(target)) {
        // A time alone takes today's date, as ODBC converts TIME to a timestamp.
        const QDate date = s.date.isValid() ? s.date : QDate::currentDate();
        *t = SQL_TIMESTAMP_STRUCT{SQLSMALLINT(date.year()), SQLUSMALLINT(date.month()), SQLUSMALLINT(date.day()),
                                  SQLUSMALLINT(s.hour), SQLUSMALLINT(s.minute), SQLUSMALLINT(s.second), s.fraction};
    }
    if (indicator)
        *indicator = SQLLEN(sizeof(SQL_TIMESTAMP_STRUCT));
    return SQL_SUCCESS;
}

} // namespace

// Starts from the type record and the column's length (a negative length becomes 0), then derives
// display size and octet length. A DECIMAL column of length 9 and scale 2 gives 9/11/11,
// VARCHAR(50) gives 50/50/50, VARGRAPHIC(20) gives octet length 40, and INTEGER gives 10/11/4.
ColumnShape shapeOf(const db::ColumnInfo &column)
{
    const TypeRecord &r = recordOf(column.typeName);
    ColumnShape s{r.sqlType, r.defaultC, r.fixedSize ? r.fixedSize : SQLULEN(qMax(column.length, 0)), 0, r.octets,
                  r.numeric};
    // DECFLOAT goes out as text: room for its longest value, -9.999999999999999E+384 (23
    // characters) or the 34-digit form with a four-digit exponent (42). IBM's driver documents
    // the SQL_VARCHAR mapping but not the size it reports; these are ours.
    if (column.typeName == u"DECFLOAT")
        s.columnSize = column.length > 16 ? 42 : 23;
    if (isBinary(r.sqlType))
        s.displaySize = SQLLEN(s.columnSize) * 2; // two hex digits a byte
    else if (r.sqlType == SQL_DECIMAL || r.sqlType == SQL_NUMERIC)
        s.displaySize = SQLLEN(s.columnSize) + (column.scale > 0 ? 2 : 1); // sign and point
    else if (r.sqlType == SQL_REAL)
        s.displaySize = 14;
    else if (r.sqlType == SQL_DOUBLE)
        s.displaySize = 24;
    else if (r.numeric)
        s.displaySize = SQLLEN(s.columnSize) + 1;
    else
        s.displaySize = SQLLEN(s.columnSize);
    if (!s.octetLength)
        s.octetLength = r.numeric ? s.displaySize : SQLLEN(s.columnSize) * (isWide(r.sqlType) ? 2 : 1);
    return s;
}

// Returns one column value into a client buffer. It handles a finished offset, NULL and
// SQL_C_DEFAULT first, then dispatches on the C type. Text and binary go through writeText, which
// keeps the offset itself, and fixed-size types mark the value done at the end.
SQLRETURN writeValue(Handle &h, const QVariant &value, const db::ColumnInfo &column, SQLSMALLINT cType,
                     SQLPOINTER target, SQLLEN bufferLength, SQLLEN *indicator, qsizetype *offset)
{
    // A value already fully returned gives SQL_NO_DATA on any further read.
    if (offset && *offset < 0)
        return SQL_NO_DATA;
    if (!value.isValid() || value.isNull()) {
        // NULL can only be reported through an indicator, so a missing one fails with 22002.
        if (!indicator)
            throw DriverError("22002", QStringLiteral("Indicator variable required but not supplied."));
        *indicator = SQL_NULL_DATA;
        if (offset)
            *offset = -1;
        return SQL_SUCCESS;
    }
    if (cType == SQL_C_DEFAULT)
        cType = shapeOf(column).defaultC;
    SQLRETURN rc = SQL_SUCCESS;
    switch (cType) {
    case SQL_C_CHAR:
        return writeText(h, textOf(value), 1, target, bufferLength, indicator, offset);
    case SQL_C_WCHAR: {
        // Wide text is the UTF-16 of exactly the text SQL_C_CHAR would get, ended by
        // sizeof(SQLWCHAR) zero bytes.
        const QString text = QString::fromUtf8(textOf(value));
        const QByteArray utf16(reinterpret_cast<const char *>(text.utf16()), text.size() * qsizetype(sizeof(char16_t)));
        return writeText(h, utf16, int(sizeof(SQLWCHAR)), target, bufferLength, indicator, offset);
    }
    case SQL_C_BINARY:
        // Binary output has no terminator. Values other than bytes and bools go out as their text
        // bytes, so a DATE gives "2024-01-31".
        if (value.typeId() == QMetaType::QByteArray) // the bytes themselves, not their hex digits
            return writeText(h, value.toByteArray(), 0, target, bufferLength, indicator, offset);
        if (value.typeId() == QMetaType::Bool)
            return writeText(h, QByteArray(1, value.toBool() ? '\1' : '\0'), 0, target, bufferLength, indicator,
                             offset);
        return writeText(h, textOf(value), 0, target, bufferLength, indicator, offset);
    case SQL_C_BIT:
        // Only values whose whole part is 0 or 1 pass. 1.5 passes, writes 1, and returns 01S07.
        if (const Whole w = wholeOf(value); w.value < 0 || w.value >= 2)
            throw DriverError("22003", QStringLiteral("Numeric value out of range."));
        rc = writeInteger<SQLCHAR>(h, value, target, indicator);
        break;
    case SQL_C_SHORT:
    case SQL_C_SSHORT:
        rc = writeInteger<SQLSMALLINT>(h, value, target, indicator);
        break;
    case SQL_C_USHORT:
        rc = writeInteger<SQLUSMALLINT>(h, value, target, indicator);
        break;
    case SQL_C_LONG:
    case SQL_C_SLONG:
        rc = writeInteger<SQLINTEGER>(h, value, target, indicator);
        break;
    case SQL_C_ULONG:
        rc = writeInteger<SQLUINTEGER>(h, value, target, indicator);
        break;
    case SQL_C_SBIGINT:
        rc = writeInteger<SQLBIGINT>(h, value, target, indicator);
        break;
    case SQL_C_TINYINT:
    case SQL_C_STINYINT:
        rc = writeInteger<SQLSCHAR>(h, value, target, indicator);
        break;
    case SQL_C_DOUBLE:
        rc = writeFloat<SQLDOUBLE>(value, target, indicator);
        break;
    case SQL_C_FLOAT:
        rc = writeFloat<SQLREAL>(value, target, indicator);
        break;
    case SQL_C_TYPE_DATE:
    case SQL_C_DATE:
        rc = writeDate(value, target, indicator);
        break;
    case SQL_C_TYPE_TIME:
    case SQL_C_TIME:
        rc = writeTime(value, target, indicator);
        break;
    case SQL_C_TYPE_TIMESTAMP:
    case SQL_C_TIMESTAMP:
        rc = writeTimestamp(value, target, indicator);
        break;
    default:
        // Any C type not listed above fails with 07006.
        throw DriverError("07006", QStringLiteral("Restricted data type attribute violation: C type %1 is not "
                                                  "supported for %2 columns.")
                                       .arg(cType)
                                       .arg(column.typeName));
    }
    // Fixed-size types are written whole in one call, so a later read of the same value gives
    // SQL_NO_DATA.
    if (offset)
        *offset = -1;
    return rc;
}

// Size of one element of a bound buffer: fixed for numeric, date and time C types, and the
// caller's buffer length for text and binary.
SQLLEN elementBytes(SQLSMALLINT cType, const db::ColumnInfo &column, SQLLEN bufferLength)
{
    if (cType == SQL_C_DEFAULT)
        cType = shapeOf(column).defaultC;
    switch (cType) {
    case SQL_C_SHORT:
    case SQL_C_SSHORT:
    case SQL_C_USHORT:
        return sizeof(SQLSMALLINT);
    case SQL_C_LONG:
    case SQL_C_SLONG:
    case SQL_C_ULONG:
        return sizeof(SQLINTEGER);
    case SQL_C_SBIGINT:
        return sizeof(SQLBIGINT);
    case SQL_C_TINYINT:
    case SQL_C_STINYINT:
    case SQL_C_BIT:
        return 1;
    case SQL_C_DOUBLE:
        return sizeof(SQLDOUBLE);
    case SQL_C_FLOAT:
        return sizeof(SQLREAL);
    case SQL_C_TYPE_DATE:
    case SQL_C_DATE:
        return sizeof(SQL_DATE_STRUCT);
    case SQL_C_TYPE_TIME:
    case SQL_C_TIME:
        return sizeof(SQL_TIME_STRUCT);
    case SQL_C_TYPE_TIMESTAMP:
    case SQL_C_TIMESTAMP:
        return sizeof(SQL_TIMESTAMP_STRUCT);
    default:
        return bufferLength;
    }
}

namespace {

// Text bound for a numeric parameter is taken as the number it spells.
QVariant textParameter(const ParamBinding &p, const QString &text)
{
    bool ok = false;
    // Text that does not parse for the parameter's SQL type is kept as a string.
    if (p.sqlType == SQL_INTEGER || p.sqlType == SQL_SMALLINT || p.sqlType == SQL_BIGINT) {
        // "42 " gives 42, while "4.2" fails toLongLong and stays text for an integer parameter.
        const qint64 n = text.trimmed().toLongLong(&ok);
        if (ok)
            return n;
    }
    if (p.sqlType == SQL_DOUBLE || p.sqlType == SQL_FLOAT || p.sqlType == SQL_REAL) {
        const double d = QLocale::c().toDouble(text.trimmed(), &ok);
        if (ok)
            return d;
    }
    return text;
}

} // namespace

// Reads one bound input parameter from client memory into a QVariant, where an empty QVariant
// stands for NULL.
QVariant parameterValue(const ParamBinding &p)
{
    if (p.ioType != SQL_PARAM_INPUT)
        throw DriverError("HYC00", QStringLiteral("Only input parameters are supported."));
    // With no indicator pointer, the value is taken as null-terminated text.
    const SQLLEN ind = p.indicator ? *p.indicator : SQL_NTS;
    // A null value pointer is also taken as NULL.
    if (ind == SQL_NULL_DATA || !p.value)
        return {};
    // SQL_LEN_DATA_AT_EXEC(n) lengths lie at or below the offset constant, so all of them are
    // refused along with SQL_DATA_AT_EXEC.
    if (ind == SQL_DATA_AT_EXEC || ind <= SQL_LEN_DATA_AT_EXEC_OFFSET)
        throw DriverError("HYC00", QStringLiteral("Parameter data at execution time is not supported."));
    const void *v = p.value;
    switch (p.cType) {
    case SQL_C_CHAR:
    case SQL_C_DEFAULT: {
        const char *c = static_cast<const char *>(v);
        // With an explicit length, exactly that many bytes are decoded, so no terminator is
        // needed.
        return textParameter(p, ind == SQL_NTS ? QString::fromUtf8(c) : QString::fromUtf8(c, ind));
    }
    case SQL_C_WCHAR: {
        const auto *w = static_cast<const char16_t *>(v);
        // The indicator counts bytes, so it is halved to get UTF-16 units: 10 bytes gives 5
        // characters.
        const QString text = ind == SQL_NTS ? QString::fromUtf16(w) : QString::fromUtf16(w, ind / 2);
        return textParameter(p, text);
    }
    case SQL_C_SHORT:
    case SQL_C_SSHORT:
        return qint64(*static_cast<const SQLSMALLINT *>(v));
    case SQL_C_USHORT:
        return qint64(*static_cast<const SQLUSMALLINT *>(v));
    case SQL_C_LONG:
    case SQL_C_SLONG:
        return qint64(*static_cast<const SQLINTEGER *>(v));
    case SQL_C_ULONG:
        // qint64 holds every SQLUINTEGER, so values above 2^31 stay positive.
        return qint64(*static_cast<const SQLUINTEGER *>(v));
    case SQL_C_SBIGINT:
        return qint64(*static_cast<const SQLBIGINT *>(v));
    case SQL_C_TINYINT:
    case SQL_C_STINYINT:
        return qint64(*static_cast<const SQLSCHAR *>(v));
    case SQL_C_BIT:
        // Any non-zero byte becomes 1.
        return qint64(*static_cast<const SQLCHAR *>(v) != 0);
    case SQL_C_BINARY: {
        // Binary data has no terminator, so it needs an explicit non-negative length.
        if (ind == SQL_NTS || ind < 0)
            throw DriverError("HY090",
                              QStringLiteral("Invalid string or buffer length: binary data needs its length."));
        return QByteArray(static_cast<const char *>(v), ind);
    }
    case SQL_C_DOUBLE:
        return *static_cast<const SQLDOUBLE *>(v);
    case SQL_C_FLOAT:
        return double(*static_cast<const SQLREAL *>(v));
    case SQL_C_TYPE_DATE:
    case SQL_C_DATE: {
        const auto *d = static_cast<const SQL_DATE_STRUCT *>(v);
        return QDate(d->year, d->month, d->day);
    }
    case SQL_C_TYPE_TIME:
    case SQL_C_TIME: {
        const auto *t = static_cast<const SQL_TIME_STRUCT *>(v);
        return QTime(t->hour, t->minute, t->second);
    }
    case SQL_C_TYPE_TIMESTAMP:
    case SQL_C_TIMESTAMP: {
        const auto *t = static_cast<const SQL_TIMESTAMP_STRUCT *>(v);
        // Timestamps are passed as host-form text, with the nanosecond fraction cut to
        // microseconds: a fraction of 123456789 gives .123456.
        return QStringLiteral("%1-%2-%3-%4.%5.%6.%7")
            .arg(t->year, 4, 10, QLatin1Char('0'))
            .arg(t->month, 2, 10, QLatin1Char('0'))
            .arg(t->day, 2, 10, QLatin1Char('0'))
            .arg(t->hour, 2, 10, QLatin1Char('0'))
            .arg(t->minute, 2, 10, QLatin1Char('0'))
            .arg(t->second, 2, 10, QLatin1Char('0'))
            .arg(t->fraction / 1000, 6, 10, QLatin1Char('0'));
    }
    default:
        // Any other C type fails with HY003.
        throw DriverError("HY003", QStringLiteral("Invalid application buffer type %1 for a parameter.").arg(p.cType));
    }
}

} // namespace odbcdrv
