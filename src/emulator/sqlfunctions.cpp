/*
 * Implements DB2 for i style scalar functions, assignment checks and a SUM aggregate as SQLite
 * user functions, and answers which function names a statement may use. Numbers pass as text
 * through valueAsNumberText and parseNumber, which split sign, integer digits and fraction digits,
 * so the precision and scale rules are applied to digits rather than to binary doubles. Date and
 * time values are parsed from several text forms and returned in DB2's dotted text form. Failures
 * go back to SQLite as encodeFunctionError text. registerSqlFunctions walks the fns table once per
 * connection, and isHostFunction searches that same table.
 */
#include "emulator/sqlfunctions.h"

#include "emulator/catalogfunctions.h"
#include "emulator/hosterror.h"
#include "emulator/job.h"
#include "emulator/sqlsequence.h"

#include <QDate>
#include <QDateTime>
#include <QRegularExpression>
#include <QTime>
#include <cmath>
#include <memory>

namespace emu {

namespace {

QString argText(sqlite3_value *v)
{
    // The text is fetched before the byte count, the order SQLite needs so that the length matches
    // the converted text; a null pointer gives a null QString.
    const auto *p = reinterpret_cast<const char *>(sqlite3_value_text(v));
    return p ? QString::fromUtf8(p, sqlite3_value_bytes(v)) : QString();
}

bool isNull(sqlite3_value *v)
{
    return sqlite3_value_type(v) == SQLITE_NULL;
}

// SQLITE_TRANSIENT makes SQLite copy the bytes, which is required because the local QByteArray is
// destroyed when this returns.
void resultText(sqlite3_context *ctx, const QString &s)
{
    const QByteArray b = s.toUtf8();
    sqlite3_result_text(ctx, b.constData(), int(b.size()), SQLITE_TRANSIENT);
}

// The error message is the id and its arguments as encodeFunctionError packs them, so the host
// error code survives SQLite's plain-text error channel.
void fail(sqlite3_context *ctx, const QString &id, const QStringList &args = {})
{
    const QByteArray b = encodeFunctionError(id, args).toUtf8();
    sqlite3_result_error(ctx, b.constData(), int(b.size()));
}

// Splits a number's text into sign, integer digits and fraction digits.
bool parseNumber(QString s, bool &negative, QString &intPart, QString &fracPart)
{
    // Whitespace around the number and between the sign and the digits is ignored. Example: "
    // -0012,50" gives negative true, intPart "12" and fracPart "50"; a comma counts as the decimal
    // point.
    s = s.trimmed();
    negative = false;
    if (s.startsWith(u'-') || s.startsWith(u'+')) {
        negative = s.startsWith(u'-');
        s = s.mid(1).trimmed();
    }
    static const QRegularExpression plain(QStringLiteral("^(\\d*)(?:[.,](\\d*))?$"));
    const auto m = plain.match(s);
    // Forms the plain pattern rejects, such as exponents, are read as a double and reformatted
    // with 15 fixed decimals before being parsed again. Example: "1e3" becomes
    // "1000.000000000000000". Empty text and a lone point fail here and return false.
    if (!m.hasMatch() || (m.captured(1).isEmpty() && m.captured(2).isEmpty())) {
        bool ok = false;
        const double d = s.toDouble(&ok);
        if (!ok || !std::isfinite(d))
            return false;
        return parseNumber(QString::number(negative ? -d : d, 'f', 15), negative, intPart, fracPart);
    }
    intPart = m.captured(1);
    fracPart = m.captured(2);
    // Leading zeros are dropped but one digit is kept, and ".5" gets intPart "0", so "0" is the
    // only spelling of a zero integer part that callers test for.
    while (intPart.size() > 1 && intPart.startsWith(u'0'))
        intPart.remove(0, 1);
    if (intPart.isEmpty())
        intPart = QStringLiteral("0");
    return true;
}

QString valueAsNumberText(sqlite3_value *v)
{
    // Integers are returned exactly; text and any other type come back as the stored text.
    switch (sqlite3_value_type(v)) {
    case SQLITE_INTEGER:
        return QString::number(sqlite3_value_int64(v));
    case SQLITE_FLOAT: {
        // 15 significant digits: what the stored double really holds.
        QString s = QString::number(sqlite3_value_double(v), 'g', 15);
        // Large or tiny doubles print in exponent form with 'g', which parseNumber would not
        // accept, so they are rewritten with fixed decimals; 1e20 becomes
        // "100000000000000000000.000000000000000".
        if (s.contains(u'e') || s.contains(u'E'))
            s = QString::number(sqlite3_value_double(v), 'f', 15);
        return s;
    }
    default:
        return argText(v);
    }
}

// DB2 assignment to DECIMAL(p, s): truncate extra decimals, fail when the integer part
// does not fit. The value is stored as an SQLite number.
void chkDec(sqlite3_context *ctx, int, sqlite3_value **a)
{
    if (isNull(a[0]))
        return sqlite3_result_null(ctx);
    // The arguments are the value, the precision, the scale, and a fourth value that is only
    // passed on in the SQL0406 message.
    const int p = sqlite3_value_int(a[1]);
    const int s = sqlite3_value_int(a[2]);
    bool neg;
    QString ip, fp;
    if (!parseNumber(valueAsNumberText(a[0]), neg, ip, fp))
        return fail(ctx, QStringLiteral("SQL0420"));
    // The integer digits must fit in p - s places. For DECIMAL(5,2), 123.456 fits with 3 digits
    // but 1234.5 fails. A zero integer part always fits.
    if (ip != u"0" && ip.size() > p - s)
        return fail(ctx, QStringLiteral("SQL0406"), {argText(a[3])});
    // Extra decimals are cut off, not rounded: 1.999 into scale 2 becomes 1.99.
    fp = fp.left(s);
    // A value with no non-zero decimals is stored as an integer. An integer part too long for
    // qint64 falls through and is built as text instead.
    if (s == 0 || fp.count(u'0') == fp.size()) {
        bool ok = false;
        qint64 n = ip.toLongLong(&ok);
        if (ok) {
            if (neg && n != 0)
                n = -n;
            return sqlite3_result_int64(ctx, n);
        }
    }
    const QString text = (neg ? QStringLiteral("-") : QString()) + ip + u'.' + fp.leftJustified(s, u'0');
    QString significant = fp;
    while (significant.endsWith(u'0'))
        significant.chop(1);
    // Significant digits are counted without the zero integer part and without trailing fraction
    // zeros. Example: 13 integer digits plus "456" is 16, more than 15, so the exact text is
    // stored.
    if ((ip == u"0" ? 0 : ip.size()) + significant.size() > 15)
        return resultText(ctx, text); // more digits than a double keeps: store them as text
    sqlite3_result_double(ctx, text.toDouble());
}

void chkChar(sqlite3_context *ctx, int, sqlite3_value **a)
{
    if (isNull(a[0]))
        return sqlite3_result_null(ctx);
    // The second argument is the declared length and the third is only passed on in the SQL0404
    // message. Numbers are checked in their text form, so 1.5 counts as three characters.
    const int len = sqlite3_value_int(a[1]);
    QString s = valueAsNumberText(a[0]);
    if (s.size() > len) {
        // Only blanks may be cut off.
        if (!s.mid(len).trimmed().isEmpty())
            return fail(ctx, QStringLiteral("SQL0404"), {argText(a[2])});
        s.truncate(len);
    }
    // Fixed-length results are padded with blanks: with a length of 3, "ab  " is cut to "ab " and
    // "a" becomes "a  ".
    resultText(ctx, s.leftJustified(len, u' '));
}

void chkVarchar(sqlite3_context *ctx, int, sqlite3_value **a)
{
    if (isNull(a[0]))
        return sqlite3_result_null(ctx);
    const int len = sqlite3_value_int(a[1]);
    QString s = valueAsNumberText(a[0]);
    // Like chkChar, but the result is not padded to the declared length.
    if (s.size() > len) {
        if (!s.mid(len).trimmed().isEmpty())
            return fail(ctx, QStringLiteral("SQL0404"), {argText(a[2])});
        s.truncate(len);
    }
    resultText(ctx, s);
}

void chkInt(sqlite3_context *ctx, int, sqlite3_value **a)
{
    if (isNull(a[0]))
        return sqlite3_result_null(ctx);
    // The second argument is the storage size: 2 and 4 set the matching signed range, and any
    // other size uses the full qint64 range.
    const int bytes = sqlite3_value_int(a[1]);
    qint64 v;
    if (sqlite3_value_type(a[0]) == SQLITE_INTEGER) {
        v = sqlite3_value_int64(a[0]);
    } else {
        bool neg;
        QString ip, fp;
        if (!parseNumber(valueAsNumberText(a[0]), neg, ip, fp))
            return fail(ctx, QStringLiteral("SQL0420"));
        bool ok = false;
        // The fraction is dropped, truncating toward zero, so 3.9 gives 3 and -3.9 gives -3. An
        // integer part too long for qint64 fails with SQL0406.
        v = ip.toLongLong(&ok);
        if (!ok)
            return fail(ctx, QStringLiteral("SQL0406"), {argText(a[2])});
        if (neg)
            v = -v;
    }
    const qint64 max = bytes == 2 ? 32767 : bytes == 4 ? 2147483647LL : std::numeric_limits<qint64>::max();
    // For 2 bytes the allowed range is -32768 to 32767.
    if (v > max || v < -max - 1)
        return fail(ctx, QStringLiteral("SQL0406"), {argText(a[2])});
    sqlite3_result_int64(ctx, v);
}

void chkFloat(sqlite3_context *ctx, int, sqlite3_value **a)
{
    if (isNull(a[0]))
        return sqlite3_result_null(ctx);
    // Only text is parsed and checked; any other type is passed through sqlite3_value_double.
    if (sqlite3_value_type(a[0]) == SQLITE_TEXT) {
        bool ok = false;
        const double d = argText(a[0]).trimmed().toDouble(&ok);
        if (!ok)
            return fail(ctx, QStringLiteral("SQL0420"));
        return sqlite3_result_double(ctx, d);
    }
    sqlite3_result_double(ctx, sqlite3_value_double(a[0]));
}

// BINARY(n) (fixed: padded with X'00') and VARBINARY(n)/BLOB/ROWID. Character strings assign
// as their bytes; numbers are not binary strings.
void chkBinary(sqlite3_context *ctx, int, sqlite3_value **a)
{
    if (isNull(a[0]))
        return sqlite3_result_null(ctx);
    const int type = sqlite3_value_type(a[0]);
    if (type == SQLITE_INTEGER || type == SQLITE_FLOAT)
        return fail(ctx, QStringLiteral("SQL0408"), {argText(a[3])});
    // The arguments are the value, the length, a non-zero flag for fixed length, and a fourth
    // value used only in the error messages. Text arrives as its UTF-8 bytes.
    const int len = sqlite3_value_int(a[1]);
    QByteArray bytes(reinterpret_cast<const char *>(sqlite3_value_blob(a[0])), sqlite3_value_bytes(a[0]));
    // Unlike the character checks, no trailing bytes may be cut off: any over-long value fails.
    if (bytes.size() > len)
        return fail(ctx, QStringLiteral("SQL0404"), {argText(a[3])});
    if (sqlite3_value_int(a[2]) != 0)
        bytes = bytes.leftJustified(len, '\0');
    sqlite3_result_blob(ctx, bytes.constData(), int(bytes.size()), SQLITE_TRANSIENT);
}

// DECFLOAT(16|34): rounded half-even to its digits; stored as a double where one holds the value
// exactly (15 significant digits), else as exact text.
void chkDecfloat(sqlite3_context *ctx, int, sqlite3_value **a)
{
    if (isNull(a[0]))
        return sqlite3_result_null(ctx);
    if (sqlite3_value_type(a[0]) == SQLITE_BLOB)
        return fail(ctx, QStringLiteral("SQL0408"), {argText(a[2])});
    // The arguments are the value, the coefficient digits (16 or 34), and a third value used only
    // in the SQL0408 message.
    const int digits = sqlite3_value_int(a[1]);
    static const QRegularExpression form(QStringLiteral("^([-+]?)(\\d*)(?:\\.(\\d*))?(?:[eE]([-+]?\\d+))?$"));
    const auto m = form.match(valueAsNumberText(a[0]).trimmed());
    if (!m.hasMatch() || (m.captured(2).isEmpty() && m.captured(3).isEmpty()))
        return fail(ctx, QStringLiteral("SQL0420"));
    // Coefficient digits and exponent: value = coefficient * 10^exponent.
    QString coef = m.captured(2) + m.captured(3);
    // Example: "123.4567e2" gives coefficient "1234567" and exponent 2 - 4 = -2.
    int exponent = m.captured(4).toInt() - int(m.captured(3).size());
    while (coef.size() > 1 && coef.startsWith(u'0'))
        coef.remove(0, 1);
    // Example with 4 digits: "1234567" drops "567" and rounds up to "1235" with exponent 1. An
    // exact half such as "12345" rounds to the even "1234", while "12355" becomes "1236".
    if (coef.size() > digits) {
        const int drop = int(coef.size()) - digits;
        const QString rest = coef.right(drop);
        coef.chop(drop);
        exponent += drop;
        const bool half = rest[0] == u'5' && rest.mid(1).count(u'0') == rest.size() - 1;
        const bool up = rest[0] > u'5' || (rest[0] == u'5' && !half) || (half && (coef.back().digitValue() % 2) == 1);
        // The carry runs from the right. All nines turn into zeros with a leading 1, so "9999"
        // becomes "10000". The exponent has already been adjusted, so the value is still correct.
        for (qsizetype k = coef.size() - 1; up && k >= 0; --k) {
            if (coef[k] != u'9') {
                coef[k] = QChar(coef[k].unicode() + 1);
                break;
            }
            coef[k] = u'0';
            if (k == 0)
                coef.prepend(u'1');
        }
    }
    QString text = coef;
    // Renders coefficient times 10^exponent as plain text. Example: "5" with exponent -3 is padded
    // to "0005" and the point is inserted to give "0.005".
    if (exponent > 0) {
        text += QString(exponent, u'0');
    } else if (exponent < 0) {
        text = text.rightJustified(-exponent + 1, u'0');
        text.insert(text.size() + exponent, u'.');
    }
    // A coefficient that is all zeros is never negative, so a rounded -0 is stored as 0.
    const bool negative = m.captured(1) == u"-" && coef.count(u'0') != coef.size();
    QString significant = coef;
    while (significant.size() > 1 && significant.endsWith(u'0'))
        significant.chop(1);
    // A double is used only for at most 15 significant digits and text of at most 300 characters;
    // any other result keeps its exact text with its sign.
    if (significant.size() <= 15 && text.size() <= 300)
        return sqlite3_result_double(ctx, (negative ? -1.0 : 1.0) * text.toDouble());
    resultText(ctx, (negative ? QStringLiteral("-") : QString()) + text);
}

// BOOLEAN: numbers are false when zero; strings as DB2 for i casts them to BOOLEAN.
void chkBoolean(sqlite3_context *ctx, int, sqlite3_value **a)
{
    // The second argument is only passed on in the SQL0408 message.
    switch (sqlite3_value_type(a[0])) {
    case SQLITE_NULL:
        return sqlite3_result_null(ctx);
    case SQLITE_INTEGER:
    case SQLITE_FLOAT:
        return sqlite3_result_int(ctx, sqlite3_value_double(a[0]) != 0.0 ? 1 : 0);
    case SQLITE_BLOB:
        return fail(ctx, QStringLiteral("SQL0408"), {argText(a[1])});
    default:
        break;
    }
    static const QStringList yes = {QStringLiteral("TRUE"), QStringLiteral("T"), QStringLiteral("YES"),
                                    QStringLiteral("Y"),    QStringLiteral("ON"), QStringLiteral("1")};
    static const QStringList no = {QStringLiteral("FALSE"), QStringLiteral("F"),   QStringLiteral("NO"),
                                   QStringLiteral("N"),     QStringLiteral("OFF"), QStringLiteral("0")};
    // Text is compared after trimming and upper-casing, so " yes " gives 1; anything outside both
    // lists, such as "2", fails with SQL0420.
    const QString v = argText(a[0]).trimmed().toUpper();
    if (yes.contains(v))
        return sqlite3_result_int(ctx, 1);
    if (no.contains(v))
        return sqlite3_result_int(ctx, 0);
    fail(ctx, QStringLiteral("SQL0420"));
}

QDate parseDate(const QString &text)
{
    const QString s = text.trimmed();
    // The ISO form is tried on the first 10 characters only, so the date at the front of a
    // timestamp also parses. The slash form is month first and the dotted form is day first. An
    // invalid QDate means that no form matched.
    QDate d = QDate::fromString(s.left(10), QStringLiteral("yyyy-MM-dd"));
    if (!d.isValid())
        d = QDate::fromString(s, QStringLiteral("MM/dd/yyyy"));
    if (!d.isValid())
        d = QDate::fromString(s, QStringLiteral("dd.MM.yyyy"));
    return d;
}

QTime parseTime(const QString &text)
{
    QString s = text.trimmed();
    // Colons become dots so "13:45:00" and "13.45.00" parse alike; "13:45" fails the first form
    // and is read as 13.45 with zero seconds.
    s.replace(u':', u'.');
    QTime t = QTime::fromString(s.left(8), QStringLiteral("HH.mm.ss"));
    if (!t.isValid())
        t = QTime::fromString(s, QStringLiteral("HH.mm"));
    return t;
}

// DB2 timestamp text: yyyy-mm-dd-hh.mm.ss.nnnnnn; also accepts ISO forms with blank or T.
bool parseTimestamp(const QString &text, QDate &date, QTime &time, int &micros)
{
    static const QRegularExpression re(
        QStringLiteral("^(\\d{4}-\\d{2}-\\d{2})(?:[- T](\\d{2})[.:](\\d{2})(?:[.:](\\d{2})(?:\\.(\\d{1,12}))?)?)?$"));
    const auto m = re.match(text.trimmed());
    if (!m.hasMatch())
        return false;
    date = QDate::fromString(m.captured(1), QStringLiteral("yyyy-MM-dd"));
    time = QTime(m.captured(2).toInt(), m.captured(3).toInt(), m.captured(4).toInt());
    // The fraction is padded or cut to six digits: ".5" is 500000 microseconds and ".1234567" is
    // 123456.
    micros = m.captured(5).leftJustified(6, u'0').left(6).toInt();
    return date.isValid() && time.isValid();
}

QString timestampText(const QDate &d, const QTime &t, int micros)
{
    // Microseconds are zero-padded to six digits, so 42 becomes "000042".
    return d.toString(QStringLiteral("yyyy-MM-dd")) + u'-' + t.toString(QStringLiteral("HH.mm.ss")) + u'.'
           + QStringLiteral("%1").arg(micros, 6, 10, QLatin1Char('0'));
}

void chkDate(sqlite3_context *ctx, int, sqlite3_value **a)
{
    if (isNull(a[0]))
        return sqlite3_result_null(ctx);
    // Any of the three forms parseDate accepts is stored in the ISO form yyyy-MM-dd; only the
    // first argument is read.
    const QDate d = parseDate(argText(a[0]));
    if (!d.isValid())
        return fail(ctx, QStringLiteral("SQL0181"));
    resultText(ctx, d.toString(QStringLiteral("yyyy-MM-dd")));
}

void chkTime(sqlite3_context *ctx, int, sqlite3_value **a)
{
    if (isNull(a[0]))
        return sqlite3_result_null(ctx);
    // Either separator is accepted and the value is stored as HH.mm.ss.
    const QTime t = parseTime(argText(a[0]));
    if (!t.isValid())
        return fail(ctx, QStringLiteral("SQL0181"));
    resultText(ctx, t.toString(QStringLiteral("HH.mm.ss")));
}

void chkTimestamp(sqlite3_context *ctx, int, sqlite3_value **a)
{
    if (isNull(a[0]))
        return sqlite3_result_null(ctx);
    QDate d;
    QTime t;
    int us = 0;
    if (!parseTimestamp(argText(a[0]), d, t, us))
        return fail(ctx, QStringLiteral("SQL0181"));
    resultText(ctx, timestampText(d, t, us));
}

QDateTime hostNow(sqlite3_context *ctx)
{
    // Only entries marked non-deterministic are registered with the Job as user data; without it
    // the system clock is used.
    const auto *job = static_cast<const Job *>(sqlite3_user_data(ctx));
    return job ? job->now() : QDateTime::currentDateTime();
}

void curDate(sqlite3_context *ctx, int, sqlite3_value **)
{
    resultText(ctx, hostNow(ctx).date().toString(QStringLiteral("yyyy-MM-dd")));
}

void curTime(sqlite3_context *ctx, int, sqlite3_value **)
{
    resultText(ctx, hostNow(ctx).time().toString(QStringLiteral("HH.mm.ss")));
}

void curTimestamp(sqlite3_context *ctx, int, sqlite3_value **)
{
    const QDateTime now = hostNow(ctx);
    // Only milliseconds are available, so the last three digits of the microseconds are always
    // zero: 123 ms gives "123000".
    resultText(ctx, timestampText(now.date(), now.time(), now.time().msec() * 1000));
}

// YEAR, MONTH ... of a date, time or timestamp value.
template <int Part> void datePart(sqlite3_context *ctx, int, sqlite3_value **a)
{
    if (isNull(a[0]))
        return sqlite3_result_null(ctx);
    const QString s = argText(a[0]);
    QDate d;
    QTime t;
    int us = 0;
    // A full timestamp is tried first; otherwise the date and time are parsed separately, so HOUR
    // of a plain time value also works.
    if (!parseTimestamp(s, d, t, us)) {
        d = parseDate(s);
        t = parseTime(s);
    }
    int v = 0;
    switch (Part) {
    case 0:
        v = d.isValid() ? d.year() : -1;
        break;
    case 1:
        v = d.isValid() ? d.month() : -1;
        break;
    case 2:
        v = d.isValid() ? d.day() : -1;
        break;
    case 3:
        v = t.isValid() ? t.hour() : -1;
        break;
    case 4:
        v = t.isValid() ? t.minute() : -1;
        break;
    case 5:
        v = t.isValid() ? t.second() : -1;
        break;
    case 6:
        // Counts days with the first day of year 1 as day 1.
        v = d.isValid() ? int(d.toJulianDay() - QDate(1, 1, 1).toJulianDay() + 1) : -1;
        break;
    case 7:
        // Qt numbers Monday 1 to Sunday 7; the mapping gives Sunday 1, Monday 2 and Saturday 7.
        v = d.isValid() ? d.dayOfWeek() % 7 + 1 : -1;
        break;
    case 8:
        v = d.isValid() ? d.dayOfYear() : -1;
        break;
    }
    // -1 marks a part that could not be parsed, such as YEAR of a plain time, and it becomes
    // SQL0181.
    if (v < 0)
        return fail(ctx, QStringLiteral("SQL0181"));
    sqlite3_result_int(ctx, v);
}

void dateFn(sqlite3_context *ctx, int n, sqlite3_value **a)
{
    chkDate(ctx, n, a);
}

void timeFn(sqlite3_context *ctx, int, sqlite3_value **a)
{
    if (isNull(a[0]))
        return sqlite3_result_null(ctx);
    QDate d;
    QTime t;
    int us;
    const QString s = argText(a[0]);
    // A timestamp gives its time part; any other text must itself be a time.
    if (!parseTimestamp(s, d, t, us))
        t = parseTime(s);
    if (!t.isValid())
        return fail(ctx, QStringLiteral("SQL0181"));
    resultText(ctx, t.toString(QStringLiteral("HH.mm.ss")));
}

void timestampFn(sqlite3_context *ctx, int n, sqlite3_value **a)
{
    if (isNull(a[0]))
        return sqlite3_result_null(ctx);
    // The two-argument form joins a date and a time with zero microseconds.
    if (n == 2) {
        const QDate d = parseDate(argText(a[0]));
        const QTime t = parseTime(argText(a[1]));
        if (!d.isValid() || !t.isValid())
            return fail(ctx, QStringLiteral("SQL0181"));
        return resultText(ctx, timestampText(d, t, 0));
    }
    QDate d;
    QTime t;
    int us = 0;
    // A single argument may be a full timestamp or a date alone, which becomes midnight.
    if (!parseTimestamp(argText(a[0]), d, t, us)) {
        d = parseDate(argText(a[0]));
        if (!d.isValid())
            return fail(ctx, QStringLiteral("SQL0181"));
        t = QTime(0, 0);
    }
    resultText(ctx, timestampText(d, t, us));
}

void ucase(sqlite3_context *ctx, int, sqlite3_value **a)
{
    if (isNull(a[0]))
        return sqlite3_result_null(ctx);
    resultText(ctx, argText(a[0]).toUpper());
}

void lcase(sqlite3_context *ctx, int, sqlite3_value **a)
{
    if (isNull(a[0]))
        return sqlite3_result_null(ctx);
    resultText(ctx, argText(a[0]).toLower());
}

// STRIP(s [, B|L|T [, char]])
void strip(sqlite3_context *ctx, int n, sqlite3_value **a)
{
    if (isNull(a[0]))
        return sqlite3_result_null(ctx);
    QString s = argText(a[0]);
    // Defaults are B (both ends) and a blank. Only the first letter of the mode counts, and a mode
    // not starting with B, L or T strips nothing.
    const QString how = n > 1 ? argText(a[1]).trimmed().toUpper() : QStringLiteral("B");
    // Only the first character of the third argument is used, and an empty one falls back to a
    // blank. Example: STRIP('xxabxx', 'L', 'x') gives "abxx".
    const QChar c = n > 2 && !argText(a[2]).isEmpty() ? argText(a[2]).at(0) : QChar(u' ');
    if (how.startsWith(u'B') || how.startsWith(u'L'))
        while (!s.isEmpty() && s.front() == c)
            s.remove(0, 1);
    if (how.startsWith(u'B') || how.startsWith(u'T'))
        while (!s.isEmpty() && s.back() == c)
            s.chop(1);
    resultText(ctx, s);
}

// LOCATE(search, source [, start]) and POSSTR(source, search)
void locate(sqlite3_context *ctx, int n, sqlite3_value **a)
{
    if (isNull(a[0]) || isNull(a[1]))
        return sqlite3_result_null(ctx);
    // A start below 1 is treated as 1. The result is a 1-based position, or 0 when the text is
    // absent: LOCATE('b', 'abcb', 3) searches from index 2 and returns 4.
    const int start = n > 2 ? std::max(1, sqlite3_value_int(a[2])) : 1;
    sqlite3_result_int(ctx, int(argText(a[1]).indexOf(argText(a[0]), start - 1)) + 1);
}

void posstr(sqlite3_context *ctx, int, sqlite3_value **a)
{
    if (isNull(a[0]) || isNull(a[1]))
        return sqlite3_result_null(ctx);
    // The source comes first here, which is the reverse of locate's order; 0 means not found.
    sqlite3_result_int(ctx, int(argText(a[0]).indexOf(argText(a[1]))) + 1);
}

void concat(sqlite3_context *ctx, int, sqlite3_value **a)
{
    if (isNull(a[0]) || isNull(a[1]))
        return sqlite3_result_null(ctx);
    resultText(ctx, argText(a[0]) + argText(a[1]));
}

void leftFn(sqlite3_context *ctx, int, sqlite3_value **a)
{
    if (isNull(a[0]))
        return sqlite3_result_null(ctx);
    // A negative length is treated as 0.
    resultText(ctx, argText(a[0]).left(std::max(0, sqlite3_value_int(a[1]))));
}

void rightFn(sqlite3_context *ctx, int, sqlite3_value **a)
{
    if (isNull(a[0]))
        return sqlite3_result_null(ctx);
    resultText(ctx, argText(a[0]).right(std::max(0, sqlite3_value_int(a[1]))));
}

void repeatFn(sqlite3_context *ctx, int, sqlite3_value **a)
{
    if (isNull(a[0]))
        return sqlite3_result_null(ctx);
    // The count is clamped to 0..32766, and a negative count gives an empty string.
    resultText(ctx, argText(a[0]).repeated(std::clamp(sqlite3_value_int(a[1]), 0, 32766)));
}

void spaceFn(sqlite3_context *ctx, int, sqlite3_value **a)
{
    resultText(ctx, QString(std::clamp(sqlite3_value_int(a[0]), 0, 32766), u' '));
}

template <bool Left> void padFn(sqlite3_context *ctx, int n, sqlite3_value **a)
{
    if (isNull(a[0]))
        return sqlite3_result_null(ctx);
    // The length is clamped to 0..32766, and a source longer than it is cut first.
    const int len = std::clamp(sqlite3_value_int(a[1]), 0, 32766);
    const QString pad = n > 2 ? argText(a[2]) : QStringLiteral(" ");
    QString s = argText(a[0]).left(len);
    QString fill;
    // The pad string is repeated and then cut to fit. Example: LPAD('ab', 5, 'xy') builds "xyxy",
    // cuts it to "xyx" and returns "xyxab". An empty pad string adds nothing.
    while (!pad.isEmpty() && s.size() + fill.size() < len)
        fill += pad;
    fill.truncate(len - s.size());
    resultText(ctx, Left ? fill + s : s + fill);
}

// CHAR(x [, n]) and VARCHAR(x [, n]): the value as text.
template <bool Fixed> void toText(sqlite3_context *ctx, int n, sqlite3_value **a)
{
    if (isNull(a[0]))
        return sqlite3_result_null(ctx);
    QString s = valueAsNumberText(a[0]);
    // The length applies only when the second argument is an integer. CHAR pads or cuts to exactly
    // that length, so CHAR(12.5, 6) is "12.5  "; VARCHAR only cuts.
    if (n > 1 && sqlite3_value_type(a[1]) == SQLITE_INTEGER) {
        const int len = sqlite3_value_int(a[1]);
        s = Fixed ? s.leftJustified(len, u' ', true) : s.left(len);
    }
    resultText(ctx, s);
}

void digits(sqlite3_context *ctx, int, sqlite3_value **a)
{
    if (isNull(a[0]))
        return sqlite3_result_null(ctx);
    bool neg;
    QString ip, fp;
    if (!parseNumber(valueAsNumberText(a[0]), neg, ip, fp))
        return fail(ctx, QStringLiteral("SQL0420"));
    // Sign and point are dropped and the digits joined, so -12.30 as text gives "1230"; a zero
    // integer part is left out, so 0.05 gives "05".
    resultText(ctx, ip == u"0" && !fp.isEmpty() ? fp : ip + fp);
}

// DECIMAL(x [, p [, s]])
void decimalFn(sqlite3_context *ctx, int n, sqlite3_value **a)
{
    if (isNull(a[0]))
        return sqlite3_result_null(ctx);
    // Precision defaults to 5 and scale to 0. Too many integer digits fail with SQL0802, and extra
    // decimals are truncated: DECIMAL(-7.89, 5, 1) gives -7.8.
    const int p = n > 1 ? sqlite3_value_int(a[1]) : 5;
    const int s = n > 2 ? sqlite3_value_int(a[2]) : 0;
    bool neg;
    QString ip, fp;
    if (!parseNumber(valueAsNumberText(a[0]), neg, ip, fp))
        return fail(ctx, QStringLiteral("SQL0420"));
    if (ip != u"0" && ip.size() > p - s)
        return fail(ctx, QStringLiteral("SQL0802"));
    const QString text = (neg ? QStringLiteral("-") : QString()) + ip + u'.' + fp.left(s).leftJustified(s, u'0');
    // With scale 0 the result is an integer whose sign comes from the text, so -0.5 gives 0.
    if (s == 0)
        return sqlite3_result_int64(ctx, text.toDouble() < 0 ? -ip.toLongLong() : ip.toLongLong());
    sqlite3_result_double(ctx, text.toDouble());
}

void integerFn(sqlite3_context *ctx, int, sqlite3_value **a)
{
    if (isNull(a[0]))
        return sqlite3_result_null(ctx);
    bool neg;
    QString ip, fp;
    if (!parseNumber(valueAsNumberText(a[0]), neg, ip, fp))
        return fail(ctx, QStringLiteral("SQL0420"));
    // The fraction is dropped, truncating toward zero: -3.7 gives -3.
    const qint64 v = ip.toLongLong();
    sqlite3_result_int64(ctx, neg ? -v : v);
}

void doubleFn(sqlite3_context *ctx, int, sqlite3_value **a)
{
    if (isNull(a[0]))
        return sqlite3_result_null(ctx);
    bool ok = false;
    const double d = valueAsNumberText(a[0]).trimmed().toDouble(&ok);
    if (!ok)
        return fail(ctx, QStringLiteral("SQL0420"));
    sqlite3_result_double(ctx, d);
}

void truncFn(sqlite3_context *ctx, int n, sqlite3_value **a)
{
    if (isNull(a[0]))
        return sqlite3_result_null(ctx);
    const int places = n > 1 ? sqlite3_value_int(a[1]) : 0;
    // Scales by 10^places, truncates toward zero and scales back. TRUNC(123.456, 1) goes through
    // 1234.56 to 1234 and gives 123.4; TRUNC(1234.5, -2) gives 12 * 100 = 1200.
    const double f = std::pow(10.0, places);
    const double v = std::trunc(sqlite3_value_double(a[0]) * f) / f;
    // With no decimals kept, results under 9e15 in size are returned as integers.
    if (places <= 0 && std::abs(v) < 9e15)
        return sqlite3_result_int64(ctx, qint64(v));
    sqlite3_result_double(ctx, v);
}

void coalesceFn(sqlite3_context *ctx, int n, sqlite3_value **a)
{
    // Takes any number of arguments and returns the first non-null one with its type unchanged; no
    // arguments or all nulls give null.
    for (int i = 0; i < n; ++i) {
        if (!isNull(a[i]))
            return sqlite3_result_value(ctx, a[i]);
    }
    sqlite3_result_null(ctx);
}

// TRANSLATE(s) upper-cases; TRANSLATE(s, to, from [, pad]) maps characters.
void translateFn(sqlite3_context *ctx, int n, sqlite3_value **a)
{
    if (isNull(a[0]))
        return sqlite3_result_null(ctx);
    QString s = argText(a[0]);
    if (n == 1)
        return resultText(ctx, s.toUpper());
    const QString to = argText(a[1]);
    const QString from = n > 2 ? argText(a[2]) : QString();
    const QChar pad = n > 3 && !argText(a[3]).isEmpty() ? argText(a[3]).at(0) : QChar(u' ');
    // Each character found in from is replaced by the character of to at the same index, or by the
    // pad when to is shorter. Only the first occurrence in from counts. Example: TRANSLATE('abc',
    // 'xy', 'abc') gives "xy ".
    for (QChar &c : s) {
        const qsizetype i = from.indexOf(c);
        if (i >= 0)
            c = i < to.size() ? to.at(i) : pad;
    }
    resultText(ctx, s);
}

void regexpLike(sqlite3_context *ctx, int, sqlite3_value **a)
{
    if (isNull(a[0]) || isNull(a[1]))
        return sqlite3_result_null(ctx);
    // The pattern uses QRegularExpression syntax and may match anywhere in the text. An invalid
    // pattern gives 0 instead of an error.
    const QRegularExpression re(argText(a[1]));
    sqlite3_result_int(ctx, re.isValid() && re.match(argText(a[0])).hasMatch());
}

// SUM with the host's decimal result: the total is rounded to the most decimals of its
// inputs, so summing DECIMAL(11,2) values gives a total that compares equal to the same
// amount stored in a column (binary floating point alone would not).
struct SumState {
    // Running sum of every input, integer or float, so it is complete when a float arrives late.
    long double total;
    // Integer-only sum, checked for overflow.
    qint64 exact;
    // Non-null rows added minus rows removed by the window inverse.
    qint64 count;
    // Most decimal places seen among float inputs, at most 10.
    int decimals;
    bool sawFloat; // zeroed memory: all inputs integers until a float arrives
    // Once set it stays set for the rest of the aggregate.
    bool overflow;
};

// SQLite hands out aggregate memory aligned for 8 bytes; the long double needs more.
SumState *sumState(sqlite3_context *ctx, bool create)
{
    // Extra alignof bytes give std::align room to shift the pointer. SQLite returns the same block
    // on each call, so the same aligned address results. A size of 0 returns null when no step has
    // run.
    constexpr int bytes = int(sizeof(SumState) + alignof(SumState));
    void *raw = sqlite3_aggregate_context(ctx, create ? bytes : 0);
    std::size_t space = bytes;
    return raw ? static_cast<SumState *>(std::align(alignof(SumState), sizeof(SumState), raw, space)) : nullptr;
}

int decimalsOf(double v)
{
    // Fixed 15-decimal text with the trailing zeros removed; 2.25 gives 2, 3.0 gives 0, and the
    // count is capped at 10.
    const QString s = QString::number(v, 'f', 15);
    qsizetype end = s.size();
    while (end > 0 && s.at(end - 1) == u'0')
        --end;
    const qsizetype dot = s.indexOf(u'.');
    return dot < 0 || end <= dot + 1 ? 0 : int(std::min<qsizetype>(end - dot - 1, 10));
}

template <int Sign> void sumStep(sqlite3_context *ctx, int, sqlite3_value **a)
{
    SumState *st = sumState(ctx, true);
    if (!st || isNull(a[0]))
        return;
    // Sign is +1 for the step and -1 for the window's inverse, which removes a row leaving the
    // frame.
    st->count += Sign;
    // Values with integer numeric type, including numeric-looking text, go into the exact sum and
    // are also added to total.
    if (sqlite3_value_numeric_type(a[0]) == SQLITE_INTEGER) {
        const qint64 v = sqlite3_value_int64(a[0]);
        if (__builtin_add_overflow(st->exact, Sign * v, &st->exact))
            st->overflow = true;
        st->total += Sign * static_cast<long double>(v);
        return;
    }
    const double v = sqlite3_value_double(a[0]);
    // One float input makes the result a rounded double for the rest of the aggregate, even after
    // that row leaves the window.
    st->sawFloat = true;
    st->decimals = std::max(st->decimals, decimalsOf(v));
    st->total += Sign * static_cast<long double>(v);
}

void sumResult(sqlite3_context *ctx, bool final)
{
    // The final call does not allocate, so an empty group gives null; a count of 0 after removals
    // also gives null.
    SumState *st = sumState(ctx, !final);
    if (!st || st->count <= 0)
        return sqlite3_result_null(ctx);
    if (!st->sawFloat) {
        if (st->overflow)
            return fail(ctx, QStringLiteral("SQL0802"));
        return sqlite3_result_int64(ctx, st->exact);
    }
    // Rounds to the largest number of decimals seen. Example: 0.1 + 0.2 has 1 decimal; total * 10
    // is just over 3, rounds to 3, and the result is 0.3.
    const long double scale = std::pow(10.0L, st->decimals);
    sqlite3_result_double(ctx, double(std::round(st->total * scale) / scale));
}

void sumFinal(sqlite3_context *ctx)
{
    sumResult(ctx, true);
}

void sumValue(sqlite3_context *ctx)
{
    sumResult(ctx, false);
}

// BINARY(x [, n]) and VARBINARY(x [, n]): the bytes of x; BINARY pads with X'00' to n.
template <bool Fixed> void binaryFn(sqlite3_context *ctx, int argc, sqlite3_value **a)
{
    if (sqlite3_value_type(a[0]) == SQLITE_NULL)
        return sqlite3_result_null(ctx);
    // An empty blob can have a null pointer, which is replaced by an empty string before copying.
    const auto *p = static_cast<const char *>(sqlite3_value_blob(a[0]));
    QByteArray bytes(p ? p : "", sqlite3_value_bytes(a[0]));
    if (argc > 1) {
        const int n = sqlite3_value_int(a[1]);
        // The explicit length must be 1..32766, else SQL0171. Longer input is cut to that length,
        // and BINARY then pads with zero bytes.
        if (n < 1 || n > 32766)
            return fail(ctx, QStringLiteral("SQL0171"), {QStringLiteral("2"), QStringLiteral("BINARY")});
        bytes.truncate(n);
        if (Fixed)
            bytes = bytes.leftJustified(n, '\0');
    }
    sqlite3_result_blob(ctx, bytes.constData(), int(bytes.size()), SQLITE_TRANSIENT);
}

// One registration: the SQL name, the argument count (-1 means any), the callback, and whether
// SQLite may treat it as deterministic. That flag also decides whether the Job is passed as user
// data.
struct Fn {
    const char *name;
    int args;
    void (*fn)(sqlite3_context *, int, sqlite3_value **);
    bool deterministic;
};

} // namespace

QString decimalText(const QString &number, int scale)
{
    bool neg;
    QString ip, fp;
    // A value that is not a number gives an empty QString.
    if (!parseNumber(number, neg, ip, fp))
        return {};
    fp = fp.left(scale).leftJustified(scale, u'0');
    // The fraction is truncated and zero-padded to scale, and the minus sign is dropped when the
    // result is zero. ("-0.004", 2) gives "0.00", and ("12.5", 3) gives "12.500".
    const bool zero = ip == u"0" && fp.count(u'0') == fp.size();
    QString out = (neg && !zero ? QStringLiteral("-") : QString()) + ip;
    if (scale > 0)
        out += u'.' + fp;
    return out;
}

namespace {

// Each name and argument count pair is registered separately, and SQLite picks the entry by the
// number of arguments. Names shared with SQLite built-ins, such as upper or lower, replace them
// for that argument count on this connection.
const Fn fns[] = {
    {"orv_chk_char", 3, chkChar, true},
    {"orv_chk_varchar", 3, chkVarchar, true},
    {"orv_chk_dec", 4, chkDec, true},
    {"orv_chk_int", 3, chkInt, true},
    {"orv_chk_float", 2, chkFloat, true},
    {"orv_chk_date", 2, chkDate, true},
    {"orv_chk_time", 2, chkTime, true},
    {"orv_chk_timestamp", 2, chkTimestamp, true},
    {"orv_chk_binary", 4, chkBinary, true},
    {"orv_chk_decfloat", 3, chkDecfloat, true},
    {"orv_chk_boolean", 2, chkBoolean, true},
    {"orv_curdate", 0, curDate, false},
    {"orv_curtime", 0, curTime, false},
    {"orv_curts", 0, curTimestamp, false},
    {"year", 1, datePart<0>, true},
    {"month", 1, datePart<1>, true},
    {"day", 1, datePart<2>, true},
    {"hour", 1, datePart<3>, true},
    {"minute", 1, datePart<4>, true},
    {"second", 1, datePart<5>, true},
    {"days", 1, datePart<6>, true},
    {"dayofweek", 1, datePart<7>, true},
    {"dayofyear", 1, datePart<8>, true},
    {"date", 1, dateFn, true},
    {"time", 1, timeFn, true},
    {"timestamp", 1, timestampFn, true},
    {"timestamp", 2, timestampFn, true},
    {"ucase", 1, ucase, true},
    {"upper", 1, ucase, true},
    {"lcase", 1, lcase, true},
    {"lower", 1, lcase, true},
    {"strip", 1, strip, true},
    {"strip", 2, strip, true},
    {"strip", 3, strip, true},
    {"locate", 2, locate, true},
    {"locate", 3, locate, true},
    {"posstr", 2, posstr, true},
    {"concat", 2, concat, true},
    {"left", 2, leftFn, true},
    {"right", 2, rightFn, true},
    {"repeat", 2, repeatFn, true},
    {"space", 1, spaceFn, true},
    {"lpad", 2, padFn<true>, true},
    {"lpad", 3, padFn<true>, true},
    {"rpad", 2, padFn<false>, true},
    {"rpad", 3, padFn<false>, true},
    {"char", 1, toText<true>, true},
    {"char", 2, toText<true>, true},
    {"varchar", 1, toText<false>, true},
    {"varchar", 2, toText<false>, true},
    {"digits", 1, digits, true},
    {"decimal", 1, decimalFn, true},
    {"decimal", 2, decimalFn, true},
    {"decimal", 3, decimalFn, true},
    {"dec", 1, decimalFn, true},
    {"dec", 2, decimalFn, true},
    {"dec", 3, decimalFn, true},
    {"zoned", 3, decimalFn, true},
    {"integer", 1, integerFn, true},
    {"int", 1, integerFn, true},
    {"smallint", 1, integerFn, true},
    {"bigint", 1, integerFn, true},
    {"double", 1, doubleFn, true},
    {"float", 1, doubleFn, true},
    {"real", 1, doubleFn, true},
    {"truncate", 2, truncFn, true},
    {"trunc", 2, truncFn, true},
    {"trunc", 1, truncFn, true},
    {"value", -1, coalesceFn, true},
    {"translate", 1, translateFn, true},
    {"translate", 3, translateFn, true},
    {"translate", 4, translateFn, true},
    {"regexp_like", 2, regexpLike, true},
    {"binary", 1, binaryFn<true>, true},
    {"binary", 2, binaryFn<true>, true},
    {"varbinary", 1, binaryFn<false>, true},
    {"varbinary", 2, binaryFn<false>, true},
};

} // namespace

void registerSqlFunctions(sqlite3 *db, const Job *job)
{
    // Registers sum with one argument as a window function, replacing SQLite's own; sumStep<-1> is
    // the inverse that removes rows.
    sqlite3_create_window_function(db, "sum", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, sumStep<1>, sumFinal,
                                   sumValue, sumStep<-1>, nullptr);
    for (const Fn &f : fns) {
        const int flags = SQLITE_UTF8 | (f.deterministic ? SQLITE_DETERMINISTIC : 0);
        // const_cast is needed because SQLite's user data is a plain void pointer; deterministic
        // functions never read the clock, so they get null.
        void *data = f.deterministic ? nullptr : const_cast<Job *>(job);
        sqlite3_create_function_v2(db, f.name, f.args, flags, data, f.fn, nullptr, nullptr, nullptr);
    }
    registerSequenceFunctions(db);
}

bool isHostFunction(const char *name)
{
    // SQLite's own functions that DB2 for i has under the same name and meaning.
    static const char *const shared[] = {
        "abs",         "coalesce", "ifnull",     "nullif",       "length",    "ltrim",      "rtrim",
        "trim",        "replace",  "round",      "substr",       "substring", "instr",      "hex",
        "sign",        "max",      "min",        "like",         "avg",       "count",      "sum",
        "acos",        "asin",     "atan",       "atan2",        "ceil",      "ceiling",    "cos",
        "cosh",        "degrees",  "exp",        "floor",        "ln",        "log",        "log10",
        "mod",         "pi",       "power",      "radians",      "sin",       "sinh",       "sqrt",
        "tan",         "tanh",     "row_number", "rank",         "dense_rank", "percent_rank", "cume_dist",
        "ntile",       "lag",      "lead",       "first_value",  "last_value", "nth_value"};
    // Names are compared case-insensitively with sqlite3_stricmp, and any argument count matches.
    for (const char *f : shared)
        if (sqlite3_stricmp(f, name) == 0)
            return true;
    for (const Fn &f : fns)
        if (sqlite3_stricmp(f.name, name) == 0)
            return true;
    return isSequenceFunction(name) || isCatalogFunction(name);
}

} // namespace emu
