/*
 * Converts values between the program and ODBC. positionalStatement rewrites named markers to "?"
 * and collects their values in marker order. decimalText and columnText normalise decimal and CHAR
 * text. sqlTypeInfo and nativeSize give a column's binding, type name and record size.
 * ParamBuffers owns the bytes handed to SQLBindParameter. ODBC reads bound input buffers and
 * indicators only when the statement runs, so a ParamBuffers object must outlive execution and
 * must not be bound again before it.
 */
#include "odbc/odbcvalues.h"

#include "db/databaseerror.h"
#include "sqltext/lexer.h"

#include <QDate>
#include <QDateTime>
#include <QTime>
#include <cstring>
#include <iterator>

namespace odbc {

namespace {

// Both marker paths throw this when a statement has more markers than values, so a named and a
// positional shortfall fail the same way.
db::DatabaseError missingValue()
{
    return db::DatabaseError(QStringLiteral("SQL0313 - Number of host variables not valid."), QStringLiteral("SQL0313"),
                             QStringLiteral("07001"), -313);
}

// Drops the marker's first character (the colon) and returns the first entry of params.named()
// whose key matches, so ":Id" finds a key "ID" or ":id". If two keys differ only in case or colon,
// the earlier one wins.
QVariant namedValue(const db::Params &params, const QString &marker)
{
    const QString name = marker.mid(1);
    for (const auto &[key, v] : params.named()) {
        const QString bare = key.startsWith(u':') ? key.mid(1) : key;
        if (bare.compare(name, Qt::CaseInsensitive) == 0)
            return v;
    }
    throw missingValue();
}

// Adds one to a string of decimal digits; returns the carry out.
bool increment(QString &digits)
{
    // Walks from the last digit. Each 9 becomes 0 and carries; the first other digit is raised and
    // ends the walk. "199" becomes "200" with no carry. "99" becomes "00" and returns true, which
    // the caller turns into a leading 1. An empty string also returns true.
    for (qsizetype i = digits.size() - 1; i >= 0; --i) {
        if (digits[i] != u'9') {
            digits[i] = QChar(digits[i].unicode() + 1);
            return false;
        }
        digits[i] = u'0';
    }
    return true;
}

bool allDigits(const QString &s)
{
    for (QChar c : s) {
        if (c < u'0' || c > u'9')
            return false;
    }
    return true;
}

} // namespace

// Only tokens the lexer types as Parameter are considered. "?" markers stay in the copied text, so
// the text changes only where a named marker is replaced. Values are appended in marker order,
// mixing both kinds: "A = :a AND B = ?" gives "A = ? AND B = ?" with values [a, positional[0]].
// Positional values beyond the last "?" are not used.
BoundStatement positionalStatement(const QString &text, const db::Params &params, bool withValues)
{
    BoundStatement out;
    qsizetype positional = 0;
    qsizetype copied = 0;
    for (const sqltext::Token &t : sqltext::tokenize(text)) {
        if (t.type != sqltext::Token::Type::Parameter)
            continue;
        if (t.text == u"?") {
            if (!withValues)
                continue;
            if (positional >= params.positional().size())
                throw missingValue();
            out.values.append(params.positional()[positional++]);
            continue;
        }
        if (withValues)
            out.values.append(namedValue(params, t.text));
        out.text += QStringView(text).mid(copied, t.offset - copied);
        out.text += u'?';
        copied = t.end();
    }
    out.text += QStringView(text).mid(copied);
    return out;
}

// Works on the digit string rather than a double. For "0.995" with scale 2: digits "0995", point
// 1, kept "099". The first dropped digit is 5, so kept becomes "100" and the result is "1.00".
QString decimalText(const QString &text, int scale)
{
    QString s = text.trimmed();
    bool negative = false;
    if (s.startsWith(u'-') || s.startsWith(u'+')) {
        negative = s.front() == u'-';
        s.remove(0, 1);
    }
    // The exponent only moves the decimal point, so "1.5E+2" gives point 1 + 2 = 3. An "e" with no
    // valid number after it fails toInt and yields empty text.
    int exponent = 0;
    const qsizetype e = s.indexOf(u'e', 0, Qt::CaseInsensitive);
    if (e >= 0) {
        bool ok = false;
        exponent = s.mid(e + 1).toInt(&ok);
        if (!ok)
            return {};
        s.truncate(e);
    }
    const qsizetype dot = s.indexOf(u'.');
    const QString whole = dot >= 0 ? s.left(dot) : s;
    const QString fraction = dot >= 0 ? s.mid(dot + 1) : QString();
    if ((whole.isEmpty() && fraction.isEmpty()) || !allDigits(whole) || !allDigits(fraction) || scale < 0)
        return {};
    QString digits = whole + fraction;
    qsizetype point = whole.size() + exponent;
    // A negative point pads leading zeros. "5e-3" gives point -2, so digits become "005" and point
    // 0. With scale 2, kept is "00", and the next digit 5 rounds it to "01", giving "0.01".
    if (point < 0) {
        digits.prepend(QString(-point, u'0'));
        point = 0;
    }
    if (point > digits.size())
        digits.append(QString(point - digits.size(), u'0'));
    QString kept = digits.left(point + scale);
    if (kept.size() < point + scale)
        kept.append(QString(point + scale - kept.size(), u'0'));
    // Rounding looks only at the first dropped digit, and the sign is added afterwards, so halves
    // round away from zero. A carry out of every kept digit adds a leading 1 and moves the point
    // right: "9.99" at scale 1 becomes "10.0".
    if (digits.size() > point + scale && digits[point + scale] >= u'5' && increment(kept)) {
        kept.prepend(u'1');
        ++point;
    }
    QString intPart = kept.left(point);
    while (intPart.size() > 1 && intPart.front() == u'0')
        intPart.remove(0, 1);
    if (intPart.isEmpty())
        intPart = QStringLiteral("0");
    const QString fracPart = kept.mid(point);
    // An all-zero result drops the minus sign, so "-0.001" at scale 2 gives "0.00", not "-0.00".
    const bool zero = (intPart + fracPart).count(u'0') == (intPart + fracPart).size();
    QString out = (negative && !zero ? QStringLiteral("-") : QString()) + intPart;
    if (scale > 0)
        out += u'.' + fracPart;
    return out;
}

// Only a type name of exactly "CHAR" is changed. Trimming removes spaces only. Padding counts the
// length in UTF-16 units and leaves longer text unchanged.
QString columnText(const QString &text, const db::ColumnInfo &column, bool trimChar)
{
    if (column.typeName != u"CHAR")
        return text;
    QString s = text;
    if (trimChar) {
        qsizetype n = s.size();
        while (n > 0 && s.at(n - 1) == u' ')
            --n;
        s.truncate(n);
    } else if (s.size() < column.length) {
        s += QString(column.length - s.size(), u' ');
    }
    return s;
}

const SqlTypeInfo &sqlTypeInfo(SQLSMALLINT sqlType)
{
    static const SqlTypeInfo types[] = {
        {SQL_CHAR, "CHAR", Binding::Text},
        {SQL_WCHAR, "CHAR", Binding::Text},
        {SQL_VARCHAR, "VARCHAR", Binding::Text},
        {SQL_WVARCHAR, "VARCHAR", Binding::Text},
        {SQL_LONGVARCHAR, "VARCHAR", Binding::Text},
        {SQL_WLONGVARCHAR, "VARCHAR", Binding::Text},
        {SQL_DECIMAL, "DECIMAL", Binding::Decimal},
        {SQL_NUMERIC, "NUMERIC", Binding::Decimal},
        {SQL_TINYINT, "SMALLINT", Binding::Integer},
        {SQL_SMALLINT, "SMALLINT", Binding::Integer},
        {SQL_INTEGER, "INTEGER", Binding::Integer},
        {SQL_BIGINT, "BIGINT", Binding::Integer},
        {SQL_BIT, "SMALLINT", Binding::Integer},
        {SQL_REAL, "REAL", Binding::Double},
        {SQL_FLOAT, "DOUBLE", Binding::Double},
        {SQL_DOUBLE, "DOUBLE", Binding::Double},
        {SQL_TYPE_DATE, "DATE", Binding::Date},
        {SQL_DATE, "DATE", Binding::Date},
        {SQL_TYPE_TIME, "TIME", Binding::Time},
        {SQL_TIME, "TIME", Binding::Time},
        {SQL_TYPE_TIMESTAMP, "TIMESTAMP", Binding::Timestamp},
        {SQL_TIMESTAMP, "TIMESTAMP", Binding::Timestamp},
        {SQL_BINARY, "BINARY", Binding::Bytes},
        {SQL_VARBINARY, "VARBINARY", Binding::Bytes},
        {SQL_LONGVARBINARY, "VARBINARY", Binding::Bytes},
    };
    for (const SqlTypeInfo &t : types) {
        if (t.sqlType == sqlType)
            return t;
    }
    // Index 2 is the SQL_VARCHAR row, so a type not in the table is bound as VARCHAR text.
    return types[2];
}

int nativeSize(const db::ColumnInfo &c)
{
    static const struct {
        const char *typeName;
        int fixed;      // bytes, or 0 when they follow the length
        int perLength;  // 1: length bytes; 2: packed (length / 2 + 1)
        int extra;
    } sizes[] = {
        {"CHAR", 0, 1, 0},     {"VARCHAR", 0, 1, 2}, {"BINARY", 0, 1, 0},  {"VARBINARY", 0, 1, 2},
        {"DECIMAL", 0, 2, 1},  {"NUMERIC", 0, 1, 0}, {"SMALLINT", 2, 0, 0}, {"INTEGER", 4, 0, 0},
        {"BIGINT", 8, 0, 0},   {"REAL", 4, 0, 0},    {"DOUBLE", 8, 0, 0},   {"DATE", 10, 0, 0},
        {"TIME", 8, 0, 0},     {"TIMESTAMP", 26, 0, 0},
    };
    // Fixed types ignore the length. For the others, DECIMAL length 9 gives 9 / 2 + 1 = 5 bytes,
    // VARCHAR length 10 gives 12, and NUMERIC length 7 gives 7. A type name not listed falls back
    // to its length.
    for (const auto &s : sizes) {
        if (c.typeName == QLatin1String(s.typeName)) {
            if (s.fixed)
                return s.fixed;
            return (s.perLength == 2 ? c.length / 2 : c.length) + s.extra;
        }
    }
    return c.length;
}

// Works in two passes. The first fills every slot and records its plan. The second hands
// SQLBindParameter pointers into slot data and indicators, taken only once the list has its final
// size and each slot its final bytes. On a failing call, the parameters before it stay bound and
// that code is returned.
SQLRETURN ParamBuffers::bind(SQLHSTMT stmt, const QList<QVariant> &values)
{
    struct Plan {
        SQLSMALLINT cType;
        SQLSMALLINT sqlType;
        SQLULEN columnSize;
        SQLSMALLINT digits;
    };
    QList<Plan> plans;
    m_slots.clear();
    m_slots.resize(values.size());
    for (qsizetype i = 0; i < values.size(); ++i) {
        const QVariant &v = values[i];
        Slot &slot = m_slots[i];
        auto store = [&slot](const void *p, qsizetype n) {
            slot.data = QByteArray(static_cast<const char *>(p), n);
            slot.indicator = SQLLEN(n);
        };
        const int type = v.isNull() ? QMetaType::UnknownType : v.typeId();
        switch (type) {
        case QMetaType::UnknownType:
        case QMetaType::Nullptr:
            // A null still needs a buffer and a declared type. The SQL_NULL_DATA indicator tells
            // the driver to ignore the two zero bytes.
            slot.data = QByteArray(2, '\0');
            slot.indicator = SQL_NULL_DATA;
            plans.append({SQL_C_CHAR, SQL_VARCHAR, 1, 0});
            break;
        case QMetaType::Bool:
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::Short:
        case QMetaType::UShort:
        case QMetaType::Long:
        case QMetaType::LongLong: {
            // Every listed integer kind, and Bool as 0 or 1, is widened to a 64-bit BIGINT. Types
            // not listed, such as unsigned 64-bit, take the text branch.
            const SQLBIGINT n = v.toLongLong();
            store(&n, sizeof n);
            plans.append({SQL_C_SBIGINT, SQL_BIGINT, 19, 0});
            break;
        }
        case QMetaType::Double:
        case QMetaType::Float: {
            const double d = v.toDouble();
            store(&d, sizeof d);
            plans.append({SQL_C_DOUBLE, SQL_DOUBLE, 15, 0});
            break;
        }
        case QMetaType::QDate: {
            const QDate d = v.toDate();
            const SQL_DATE_STRUCT s{SQLSMALLINT(d.year()), SQLUSMALLINT(d.month()), SQLUSMALLINT(d.day())};
            store(&s, sizeof s);
            plans.append({SQL_C_TYPE_DATE, SQL_TYPE_DATE, 10, 0});
            break;
        }
        case QMetaType::QTime: {
            const QTime t = v.toTime();
            const SQL_TIME_STRUCT s{SQLUSMALLINT(t.hour()), SQLUSMALLINT(t.minute()), SQLUSMALLINT(t.second())};
            store(&s, sizeof s);
            plans.append({SQL_C_TYPE_TIME, SQL_TYPE_TIME, 8, 0});
            break;
        }
        case QMetaType::QDateTime: {
            const QDateTime dt = v.toDateTime();
            const QDate d = dt.date();
            const QTime t = dt.time();
            // The fraction field is in nanoseconds, so 123 ms becomes 123000000. Precision 6
            // declares microseconds within a 26-character timestamp.
            const SQL_TIMESTAMP_STRUCT s{SQLSMALLINT(d.year()),  SQLUSMALLINT(d.month()),  SQLUSMALLINT(d.day()),
                                         SQLUSMALLINT(t.hour()), SQLUSMALLINT(t.minute()), SQLUSMALLINT(t.second()),
                                         SQLUINTEGER(t.msec()) * 1000000u};
            store(&s, sizeof s);
            plans.append({SQL_C_TYPE_TIMESTAMP, SQL_TYPE_TIMESTAMP, 26, 6});
            break;
        }
        case QMetaType::QByteArray: {
            const QByteArray b = v.toByteArray();
            slot.data = b;
            slot.indicator = SQLLEN(b.size());
            plans.append({SQL_C_BINARY, SQL_VARBINARY, SQLULEN(std::max<qsizetype>(1, b.size())), 0});
            break;
        }
        default: {
            // Other types are bound as UTF-16 text. "abc" gives 6 data bytes plus a two-byte zero
            // terminator, indicator 6 (the terminator is not counted) and a column size of 3
            // characters, with at least 1 for empty text.
            const QString s = v.toString();
            slot.data = QByteArray(reinterpret_cast<const char *>(s.utf16()), s.size() * 2);
            slot.data.append(2, '\0');
            slot.indicator = SQLLEN(s.size() * 2);
            plans.append({SQL_C_WCHAR, SQL_WVARCHAR, SQLULEN(std::max<qsizetype>(1, s.size())), 0});
        }
        }
    }
    for (qsizetype i = 0; i < m_slots.size(); ++i) {
        Slot &slot = m_slots[i];
        const Plan &p = plans[i];
        const SQLRETURN rc = SQLBindParameter(stmt, SQLUSMALLINT(i + 1), SQL_PARAM_INPUT, p.cType, p.sqlType,
                                              p.columnSize, p.digits, slot.data.data(), SQLLEN(slot.data.size()),
                                              &slot.indicator);
        if (!SQL_SUCCEEDED(rc))
            return rc;
    }
    return SQL_SUCCESS;
}

} // namespace odbc
