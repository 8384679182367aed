#include "emulator/ddsdefault.h"

#include "emulator/sqllexer.h"

#include <QDate>
#include <QHash>
#include <QTime>

#include <algorithm>
#include <iterator>

namespace emu {

namespace {

// How a format lays a value out. Letters stand for fixed-width digit groups: Y year (4),
// y year (2), M month, D day, j day of the year (3), H hour, h hour of 12, m minute,
// s second; A is AM or PM; '?' is the field's separator; anything else stands for itself.
struct Layout {
    const char *format;
    const char *pattern;
    char separator; // used for '?' when the field names none (or *JOB)
};

const Layout dateLayouts[] = {
    {"*ISO", "Y-M-D", 0}, {"*JIS", "Y-M-D", 0}, {"*USA", "M/D/Y", 0}, {"*EUR", "D.M.Y", 0},
    {"*MDY", "M?D?y", '/'}, {"*DMY", "D?M?y", '/'}, {"*YMD", "y?M?D", '/'}, {"*JUL", "y?j", '/'},
    {"*JOB", "Y-M-D", 0}, // the job's format is the store's own
};

const Layout timeLayouts[] = {
    {"*ISO", "H.m.s", 0}, {"*EUR", "H.m.s", 0}, {"*JIS", "H:m:s", 0}, {"*HMS", "H?m?s", ':'}, {"*USA", "h:m A", 0},
};

const Layout timestampLayout = {"", "Y-M-D-H.m.s", 0};

struct Parts {
    int year = 0, month = 1, day = 1, yearDay = 0;
    int hour = 0, minute = 0, second = 0;
    int pm = -1; // 12-hour clock: 0 AM, 1 PM
};

int widthOf(char letter)
{
    switch (letter) {
    case 'Y':
        return 4;
    case 'j':
        return 3;
    default:
        return 2;
    }
}

// The separator '?' stands for: the field's own, else the format's default.
QString separatorOf(const Layout &layout, const QString &separator)
{
    return separator.isEmpty() || separator == u"*JOB" ? QString(QLatin1Char(layout.separator)) : separator;
}

bool isLetter(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

// Reads the start of `text` laid out as `layout`; `pos` ends after what was read.
bool readLayout(const QString &text, const Layout &layout, const QString &separator, Parts &p, qsizetype &pos)
{
    const QString sep = separatorOf(layout, separator);
    pos = 0;
    for (const char *c = layout.pattern; *c; ++c) {
        if (*c == '?' || !isLetter(*c)) {
            const QString literal = *c == '?' ? sep : QString(QLatin1Char(*c));
            if (!text.mid(pos).startsWith(literal))
                return false;
            pos += literal.size();
            continue;
        }
        if (*c == 'A') {
            const QString marker = text.mid(pos, 2).toUpper();
            if (marker != u"AM" && marker != u"PM")
                return false;
            p.pm = marker == u"PM";
            pos += 2;
            continue;
        }
        const int width = widthOf(*c);
        int value = 0;
        for (int i = 0; i < width; ++i, ++pos) {
            const QChar d = pos < text.size() ? text.at(pos) : QChar();
            if (d < u'0' || d > u'9')
                return false;
            value = value * 10 + (d.unicode() - '0');
        }
        switch (*c) {
        case 'Y':
            p.year = value;
            break;
        case 'y':
            p.year = value < 40 ? 2000 + value : 1900 + value; // the host's window: 1940-2039
            break;
        case 'M':
            p.month = value;
            break;
        case 'D':
            p.day = value;
            break;
        case 'j':
            p.yearDay = value;
            break;
        case 'H':
        case 'h':
            p.hour = value;
            break;
        case 'm':
            p.minute = value;
            break;
        default:
            p.second = value;
            break;
        }
    }
    return true;
}

// The layout of a format; the first (*ISO) when none or an unknown one is given (a bad
// DATFMT or TIMFMT is reported on its own).
const Layout &findLayout(const Layout *begin, const Layout *end, const QString &format)
{
    for (const Layout *l = begin; l != end; ++l) {
        if (format == QLatin1String(l->format))
            return *l;
    }
    return *begin;
}

QDate dateOf(const Parts &p)
{
    if (p.yearDay == 0)
        return QDate(p.year, p.month, p.day);
    const QDate first(p.year, 1, 1);
    return p.yearDay <= first.daysInYear() ? first.addDays(p.yearDay - 1) : QDate();
}

QTime timeOf(const Parts &p)
{
    int hour = p.hour;
    if (p.pm >= 0) {
        if (hour < 1 || hour > 12)
            return {};
        hour = hour % 12 + (p.pm ? 12 : 0);
    }
    return QTime(hour, p.minute, p.second);
}

// An example of the layout for messages: 2024-12-31, 12/31/24, 13.45.00 ...
QString example(const Layout &layout, const QString &separator)
{
    QString out;
    const QString sep = separatorOf(layout, separator);
    static const QHash<char, QString> samples = {
        {'Y', QStringLiteral("2024")}, {'y', QStringLiteral("24")}, {'M', QStringLiteral("12")},
        {'D', QStringLiteral("31")},   {'j', QStringLiteral("366")}, {'H', QStringLiteral("13")},
        {'h', QStringLiteral("01")},   {'m', QStringLiteral("45")},  {'s', QStringLiteral("00")},
        {'A', QStringLiteral("PM")},   {'?', sep}};
    for (const char *c = layout.pattern; *c; ++c)
        out += samples.value(*c, QString(QLatin1Char(*c)));
    return out;
}

// A numeric literal as DDS writes it: sign, digits, optional decimal point.
bool parseNumber(const QString &v, QString &sql, int &intDigits, int &fracDigits)
{
    int i = 0;
    QString sign;
    if (i < v.size() && (v[i] == u'+' || v[i] == u'-')) {
        if (v[i] == u'-')
            sign = QStringLiteral("-");
        ++i;
    }
    QString ip, fp;
    bool dot = false;
    for (; i < v.size(); ++i) {
        const QChar c = v[i];
        if (c >= u'0' && c <= u'9')
            (dot ? fp : ip) += c;
        else if (c == u'.' && !dot)
            dot = true;
        else
            return false;
    }
    if (ip.isEmpty() && fp.isEmpty())
        return false;
    int lead = 0;
    while (lead < ip.size() && ip[lead] == u'0')
        ++lead;
    intDigits = int(ip.size()) - lead;
    int trail = int(fp.size());
    while (trail > 0 && fp[trail - 1] == u'0')
        --trail;
    fracDigits = trail;
    sql = sign + (ip.isEmpty() ? QStringLiteral("0") : ip) + (fp.isEmpty() ? QString() : u'.' + fp);
    return true;
}

// A date or time default: read in the field's layout (`what` names the kind for the
// message), kept as `storeForm` writes it; storeForm gives "" for a value that is no date
// or time.
DdsDefault temporalDefault(const QString &value, const Layout &layout, const QString &separator, const char *what,
                           QString (*storeForm)(const Parts &))
{
    Parts p;
    qsizetype end = 0;
    const bool read = readLayout(value, layout, separator, p, end) && end == value.size();
    const QString stored = read ? storeForm(p) : QString();
    if (stored.isEmpty())
        return {{}, QStringLiteral("not a valid ") + QLatin1String(what) + QStringLiteral(" in the form ")
                        + example(layout, separator)};
    return {quoteString(stored), {}};
}

QString storedDate(const Parts &p)
{
    const QDate date = dateOf(p);
    return date.isValid() ? date.toString(QStringLiteral("yyyy-MM-dd")) : QString();
}

QString storedTime(const Parts &p)
{
    const QTime time = timeOf(p);
    return time.isValid() ? time.toString(QStringLiteral("HH.mm.ss")) : QString();
}

DdsDefault timestampDefault(const QString &value)
{
    Parts p;
    qsizetype end = 0;
    bool ok = readLayout(value, timestampLayout, {}, p, end);
    // Up to six digits of microseconds may follow a point.
    QString micros = value.mid(end + 1);
    if (ok && end < value.size())
        ok = value.at(end) == u'.' && !micros.isEmpty() && micros.size() <= 6
             && std::all_of(micros.begin(), micros.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
    const QDate date = ok ? dateOf(p) : QDate();
    const QTime time = ok ? timeOf(p) : QTime();
    if (!date.isValid() || !time.isValid())
        return {{}, QStringLiteral("not a valid timestamp in the form 2024-12-31-13.45.00.000000")};
    return {quoteString(date.toString(QStringLiteral("yyyy-MM-dd")) + u'-' + time.toString(QStringLiteral("HH.mm.ss"))
                        + u'.' + micros.leftJustified(6, u'0')),
            {}};
}

} // namespace

DdsDefault ddsDefault(const FieldDef &field, const QString &value, bool quoted, int digits,
                      const DdsFieldFormats &formats)
{
    if (!quoted && value.toUpper() == u"*NULL")
        return {{}, field.nullable ? QString() : QStringLiteral("*NULL needs ALWNULL")};
    const bool temporal = field.sqlType == u"DATE" || field.sqlType == u"TIME" || field.sqlType == u"TIMESTAMP";
    if (field.isCharacter() || field.isGraphic() || temporal) {
        if (!quoted)
            return {{}, QStringLiteral("a quoted value is expected")};
        if (field.sqlType == u"DATE")
            return temporalDefault(value,
                                   findLayout(std::begin(dateLayouts), std::end(dateLayouts), formats.dateFormat),
                                   formats.dateSeparator, "date", storedDate);
        if (field.sqlType == u"TIME")
            return temporalDefault(value,
                                   findLayout(std::begin(timeLayouts), std::end(timeLayouts), formats.timeFormat),
                                   formats.timeSeparator, "time", storedTime);
        if (field.sqlType == u"TIMESTAMP")
            return timestampDefault(value);
        return {quoteString(value), value.size() > field.length ? QStringLiteral("longer than the field") : QString()};
    }
    QString sql;
    int intDigits = 0, fracDigits = 0;
    if (!parseNumber(value, sql, intDigits, fracDigits))
        return {{}, QStringLiteral("a number is expected")};
    const bool exact = field.sqlType == u"DECIMAL" || field.sqlType == u"NUMERIC";
    const bool integer = field.sqlType == u"SMALLINT" || field.sqlType == u"INTEGER" || field.sqlType == u"BIGINT";
    if ((exact && (intDigits > field.length - field.scale || fracDigits > field.scale))
        || (integer && (intDigits > digits || fracDigits > 0)))
        return {sql, QStringLiteral("does not fit the field")};
    return {sql, {}};
}

} // namespace emu
