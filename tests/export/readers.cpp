/*
 * Parsers that turn each export format back into a Table of text cells, so tests can compare what
 * was written with what was expected. readDelimited, readHtml, readRtf and readText take decoded
 * text or raw bytes and walk them with their own small scanners. readSylk and readDif first decode
 * their bytes through fromWindows1252 and then split the records at CR LF. readSylk turns
 * formatted serial numbers back into date and time text through serialText. On malformed input the
 * strict readers log a warning and return an empty table.
 */
#include "readers.h"

#include <QDate>
#include <QRegularExpression>
#include <QtTest>
#include <cmath>

namespace exporttest {

// Quotes are honoured only at the start of a field, a doubled quote inside quotes gives one quote,
// and a record ends only at CR LF outside quotes, so a line break inside quotes is kept. For
// example a,"b""c" followed by CR LF gives one record holding a and b"c.
Table readDelimited(const QString &text, QChar separator)
{
    Table records;
    QStringList fields;
    QString field;
    bool quoted = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (quoted) {
            if (c == u'"' && i + 1 < text.size() && text[i + 1] == u'"') {
                field += u'"';
                ++i;
            } else if (c == u'"') {
                quoted = false;
            } else {
                field += c;
            }
        } else if (c == u'"' && field.isEmpty()) {
            quoted = true;
        } else if (c == separator) {
            fields << field;
            field.clear();
        } else if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') {
            fields << field;
            field.clear();
            records << fields;
            fields.clear();
            ++i;
        } else if (c == u'\n' || c == u'\r' || c == u'"') {
            qWarning("unquoted line break or quote at %lld", qlonglong(i));
            return {};
        } else {
            field += c;
        }
    }
    // The text must end right after a CR LF. An open quote, a partial field or collected fields
    // all fail, while empty text gives an empty table with no warning.
    if (quoted || !field.isEmpty() || !fields.isEmpty()) {
        qWarning("last record is not ended by CR LF");
        return {};
    }
    return records;
}

namespace {

// <br> forms become line breaks before the other tags are stripped. &amp; is decoded last, so
// &amp;lt; ends as &lt; rather than <.
QString htmlText(QString cell)
{
    cell.replace(QRegularExpression(QStringLiteral("<br\\s*/?>")), QStringLiteral("\n"));
    cell.remove(QRegularExpression(QStringLiteral("<[^>]*>")));
    cell.replace(QLatin1String("&lt;"), QLatin1String("<"));
    cell.replace(QLatin1String("&gt;"), QLatin1String(">"));
    cell.replace(QLatin1String("&quot;"), QLatin1String("\""));
    cell.replace(QLatin1String("&#39;"), QLatin1String("'"));
    cell.replace(QLatin1String("&amp;"), QLatin1String("&"));
    return cell;
}

} // namespace

// Reads only the first table, from the first <table up to the first </table>. Rows come from tr
// elements and cells from both th and td, and the lazy matches stop at the nearest closing tag.
Table readHtml(const QString &html)
{
    Table rows;
    const qsizetype start = html.indexOf(QLatin1String("<table"));
    const qsizetype end = html.indexOf(QLatin1String("</table>"));
    if (start < 0 || end < start)
        return rows;
    const QString table = html.mid(start, end - start);
    static const QRegularExpression rowForm(QStringLiteral("<tr[^>]*>(.*?)</tr>"),
                                            QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression cellForm(QStringLiteral("<t[hd][^>]*>(.*?)</t[hd]>"),
                                             QRegularExpression::DotMatchesEverythingOption);
    for (const QRegularExpressionMatch &r : rowForm.globalMatch(table)) {
        QStringList cells;
        const QString row = r.captured(1);
        for (const QRegularExpressionMatch &c : cellForm.globalMatch(row))
            cells << htmlText(c.captured(1));
        rows << cells;
    }
    return rows;
}

// Works byte by byte. skipGroup holds one flag per open brace group: { copies the enclosing flag,
// so groups inside a font or colour table stay skipped, and } drops it.
Table readRtf(const QByteArray &rtf)
{
    Table rows;
    QStringList cells;
    QString cell;
    // The single starting entry stands for text outside any group.
    QList<bool> skipGroup{false};
    int skipFallback = 0;
    QString pending; // a high surrogate waiting for its low one
    for (qsizetype i = 0; i < rtf.size(); ++i) {
        const char c = rtf[i];
        if (c == '{') {
            skipGroup << skipGroup.last();
            continue;
        }
        if (c == '}') {
            skipGroup.removeLast();
            continue;
        }
        if (c == '\n' || c == '\r')
            continue;
        if (c != '\\') {
            if (skipFallback > 0) {
                --skipFallback;
                continue;
            }
            if (!skipGroup.last())
                cell += QChar(uchar(c));
            continue;
        }
        // \\, \{ and \} are control symbols that give the literal character.
        const char n = i + 1 < rtf.size() ? rtf[i + 1] : 0;
        if (n == '\\' || n == '{' || n == '}') {
            if (!skipGroup.last())
                cell += QChar(n);
            ++i;
            continue;
        }
        qsizetype j = i + 1;
        while (j < rtf.size() && std::isalpha(uchar(rtf[j])))
            ++j;
        const QByteArray word = rtf.mid(i + 1, j - i - 1);
        qsizetype k = j;
        if (k < rtf.size() && (rtf[k] == '-' || std::isdigit(uchar(rtf[k])))) {
            ++k;
            while (k < rtf.size() && std::isdigit(uchar(rtf[k])))
                ++k;
        }
        const QByteArray param = rtf.mid(j, k - j);
        if (k < rtf.size() && rtf[k] == ' ')
            ++k;
        i = k - 1;
        if (word == "fonttbl" || word == "colortbl") {
            skipGroup.last() = true;
        } else if (word == "u") {
            const char16_t unit = char16_t(param.toInt());
            skipFallback = 1;
            if (QChar::isHighSurrogate(unit))
                pending = QChar(unit);
            else
                cell += pending + QChar(unit), pending.clear();
        } else if (word == "line") {
            cell += u'\n';
        } else if (word == "tab") {
            cell += u'\t';
        } else if (word == "cell") {
            cells << cell;
            cell.clear();
        } else if (word == "row") {
            rows << cells;
            cells.clear();
        } else if (word == "par" || word == "pard") {
            cell.clear();
        }
    }
    return rows;
}

// Bytes 0x80 to 0x9F are looked up in the 32-entry table at index byte minus 0x80. Every other
// byte becomes the code point of the same value, and a zero entry yields a NUL character.
QString fromWindows1252(const QByteArray &bytes)
{
    static const char16_t high[32] = {0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                      0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
                                      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                      0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};
    QString text;
    for (const char b : bytes) {
        const uchar u = uchar(b);
        text += u >= 0x80 && u < 0xA0 ? QChar(high[u - 0x80]) : QChar(u);
    }
    return text;
}

namespace {

// Serial days of the 1900 date system back to the texts the text formats write.
QString serialText(double serial, const QString &format)
{
    // The whole part counts days from 1899-12-30. The fraction is rounded to microseconds, so 0.75
    // gives 64800000000 microseconds, which is 18:00:00 with no fraction.
    const QDate date = QDate(1899, 12, 30).addDays(qint64(std::floor(serial)));
    const qint64 micros = std::llround((serial - std::floor(serial)) * 86400e6);
    const QTime time = QTime(0, 0).addSecs(int(micros / 1000000));
    QString fraction;
    // Leftover microseconds are printed as six digits with trailing zeros cut: 250000 becomes .25.
    if (micros % 1000000) {
        fraction = QStringLiteral(".%1").arg(micros % 1000000, 6, 10, QLatin1Char('0'));
        while (fraction.endsWith(u'0'))
            fraction.chop(1);
    }
    // The SYLK format text chooses the output: date only, time only, or anything else as time then
    // date.
    if (format == u"dd/mm/yyyy")
        return date.toString(u"dd/MM/yyyy");
    if (format == u"hh:mm:ss")
        return time.toString(u"hh:mm:ss") + fraction;
    return time.toString(u"hh:mm:ss") + fraction + u' ' + date.toString(u"dd/MM/yyyy");
}

// A record's fields split at single ";", with ";;" kept as one ";".
QStringList sylkFields(const QString &record)
{
    // The first field is the record type. C;Y1;X2;K"a;;b" splits into C, Y1, X2 and K"a;b".
    QStringList fields;
    QString field;
    for (qsizetype i = 0; i < record.size(); ++i) {
        if (record[i] == u';' && i + 1 < record.size() && record[i + 1] == u';') {
            field += u';';
            ++i;
        } else if (record[i] == u';') {
            fields << field;
            field.clear();
        } else {
            field += record[i];
        }
    }
    return fields << field;
}

} // namespace

// P records append to the format list in their order, F records bind a format index to a cell, and
// C records place a value at 1-based row Y and column X. An F record has to come before the C
// record of its cell, because the lookup happens when the C record is read.
Table readSylk(const QByteArray &sylk)
{
    Table table;
    QStringList formats;
    QHash<std::pair<int, int>, QString> cellFormats;
    const QStringList records = fromWindows1252(sylk).split(QLatin1String("\r\n"));
    // The first record must start with ID, otherwise nothing is read.
    if (records.value(0).left(2) != u"ID") {
        qWarning("SYLK without ID record");
        return {};
    }
    for (const QString &record : records) {
        const QStringList f = sylkFields(record);
        int x = 0;
        int y = 0;
        QString value;
        int format = -1;
        for (const QString &field : f.mid(1)) {
            if (field.startsWith(u'X'))
                x = field.mid(1).toInt();
            else if (field.startsWith(u'Y'))
                y = field.mid(1).toInt();
            else if (field.startsWith(u'K'))
                value = field.mid(1);
            else if (field.startsWith(u'P') && f[0] == u"F")
                format = field.mid(1).toInt();
            else if (field.startsWith(u'P') && f[0] == u"P")
                formats << field.mid(1);
        }
        // An out-of-range format index gives an empty format text through value().
        if (f[0] == u"F" && format >= 0)
            cellFormats[{y, x}] = formats.value(format);
        if (f[0] != u"C")
            continue;
        // Rows and cells are padded so that any Y and X from 1 upward can be written.
        while (table.size() < y)
            table << QStringList();
        QStringList &row = table[y - 1];
        while (row.size() < x)
            row << QString();
        // Strings lose their surrounding quotes and get line breaks back from ESC, space, colon.
        // Unquoted values with a format pass through serialText, and all others are kept as
        // written.
        if (value.startsWith(u'"')) {
            value = value.mid(1, value.size() - 2);
            value.replace(QLatin1String("\x1B :"), QLatin1String("\n"));
            row[x - 1] = value;
        } else if (cellFormats.contains({y, x})) {
            row[x - 1] = serialText(value.toDouble(), cellFormats[{y, x}]);
        } else {
            row[x - 1] = value;
        }
    }
    return table;
}

// Header entries are three lines each until the DATA topic. Data entries then come in pairs of a
// kind,number line and a text line. Kind -1 is BOT, which opens a row, or EOD, which ends the
// table. Kind 0 takes the number and kind 1 the unquoted string.
Table readDif(const QByteArray &dif)
{
    const QStringList lines = fromWindows1252(dif).split(QLatin1String("\r\n"));
    Table table;
    qsizetype i = 0;
    // Stepping by three checks only the topic lines. The += 3 below then skips the DATA entry
    // itself.
    while (i + 2 < lines.size() && lines[i] != u"DATA")
        i += 3;
    for (i += 3; i + 1 < lines.size(); i += 2) {
        const QString kind = lines[i].section(u',', 0, 0);
        const QString number = lines[i].section(u',', 1);
        const QString text = lines[i + 1];
        // A BOT has to come before any value, since values are added to table.last().
        if (kind == u"-1" && text == u"BOT")
            table << QStringList();
        else if (kind == u"-1" && text == u"EOD")
            return table;
        else if (kind == u"0")
            table.last() << number;
        else if (kind == u"1")
            table.last() << text.mid(1, text.size() - 2).replace(QLatin1String("\"\""), QLatin1String("\""));
    }
    // Running out of lines without EOD rejects the whole table.
    qWarning("DIF without EOD");
    return {};
}

// Fixed-width text: the first line starting with a dash is the rule under the header. Its runs of
// dashes give each column's start and width, and the header and every later line are cut to those
// runs.
Table readText(const QString &text)
{
    const QStringList lines = text.split(QLatin1String("\r\n"));
    qsizetype ruleAt = -1;
    for (qsizetype i = 0; i < lines.size() && ruleAt < 0; ++i)
        if (lines[i].startsWith(u'-'))
            ruleAt = i;
    // With no rule, or a rule on the first line and so no header above it, nothing is read.
    if (ruleAt < 1)
        return {};
    QList<std::pair<qsizetype, qsizetype>> extents;
    static const QRegularExpression runs(QStringLiteral("-+"));
    // "---- ---" gives extents (0,4) and (5,3).
    for (const QRegularExpressionMatch &m : runs.globalMatch(lines[ruleAt]))
        extents.append({m.capturedStart(), m.capturedLength()});
    Table table;
    // The text ends with a line break: the last "line" after it is not one.
    for (qsizetype i = ruleAt - 1; i + 1 < lines.size(); ++i) {
        // The rule line itself is not a row.
        if (i == ruleAt)
            continue;
        QStringList row;
        for (qsizetype c = 0; c < extents.size(); ++c) {
            // The last column runs to the line's end: a long value is never cut.
            const qsizetype width = c + 1 < extents.size() ? extents[c].second : -1;
            // A width of -1 makes mid() return the rest of the line.
            row << lines[i].mid(extents[c].first, width).trimmed();
        }
        table << row;
    }
    return table;
}

} // namespace exporttest
