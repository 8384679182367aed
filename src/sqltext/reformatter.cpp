#include "reformatter.h"

namespace sqltext {

namespace {

constexpr int kColumn = 12; // width of a keyword plus its padding

struct Keyword {
    QLatin1String text; // with its leading blank
    bool endsLine;      // AND / OR break after themselves instead of before
};

// Tested in this order and the first match wins, so the two-word joins go before plain JOIN.
const Keyword kKeywords[] = {
    {QLatin1String(" INNER JOIN"), false}, {QLatin1String(" LEFT JOIN"), false}, {QLatin1String(" RIGHT JOIN"), false},
    {QLatin1String(" WHERE"), false},      {QLatin1String(" GROUP BY"), false},  {QLatin1String(" ORDER BY"), false},
    {QLatin1String(" HAVING"), false},     {QLatin1String(" FROM"), false},      {QLatin1String(" SELECT"), false},
    {QLatin1String(" AND"), true},         {QLatin1String(" OR"), true},         {QLatin1String(" UPDATE"), false},
    {QLatin1String(" SET"), false},        {QLatin1String(" DELETE"), false},    {QLatin1String(" ALTER"), false},
    {QLatin1String(" JOIN"), false},       {QLatin1String(" DROP"), false},
};

// Only a-z: other letters are left as written, whatever the locale.
QChar upperAscii(QChar c)
{
    return c >= u'a' && c <= u'z' ? QChar(c.unicode() - u'a' + u'A') : c;
}

// The keyword standing at pos with a blank after it, or nullptr.
const Keyword *keywordAt(const QString &s, qsizetype pos)
{
    for (const Keyword &k : kKeywords) {
        const qsizetype n = k.text.size();
        if (pos + n >= s.size() || s[pos + n] != u' ')
            continue;
        qsizetype i = 0;
        while (i < n && upperAscii(s[pos + i]) == QChar(k.text[i]))
            ++i;
        if (i == n)
            return &k;
    }
    return nullptr;
}

// Index of the quote closing the one at pos, or -1 when it is never closed (an unclosed quote is an
// ordinary character).
qsizetype closingQuote(const QString &s, qsizetype pos)
{
    return s[pos] == u'"' || s[pos] == u'\'' ? s.indexOf(s[pos], pos + 1) : -1;
}

// Index of the bracket closing the one at pos, counting only nested pairs of the same kind and passing over
// quoted text; -1 when unclosed.
qsizetype matchingClose(const QString &s, qsizetype pos)
{
    const QChar open = s[pos];
    const QChar close = open == u'(' ? u')' : u']';
    int depth = 0;
    for (qsizetype i = pos; i < s.size(); ++i) {
        if (const qsizetype end = closingQuote(s, i); end > 0)
            i = end;
        else if (s[i] == open)
            ++depth;
        else if (s[i] == close && --depth == 0)
            return i;
    }
    return -1;
}

// Line breaks become blanks and runs of blanks one blank, outside quoted text: a literal or a delimited
// name keeps every character, or the statement would select other rows.
QString collapseBlanks(const QString &text)
{
    QString s;
    s.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (const qsizetype end = closingQuote(text, i); end > 0) {
            s += QStringView(text).mid(i, end - i + 1);
            i = end;
            continue;
        }
        QChar c = text[i];
        if (c == u'\r' || c == u'\n')
            c = u' ';
        if (c != u' ' || !s.endsWith(u' '))
            s += c;
    }
    return s;
}

} // namespace

QString ReformatSql(const QString &text)
{
    const QString s = collapseBlanks(text);
    const QString lineBreak = QStringLiteral("\r\n");
    QString out;
    qsizetype pos = 0;
    while (pos < s.size()) {
        if (const Keyword *k = keywordAt(s, pos)) {
            const QString word = QString(k->text).toLower();
            if (k->endsLine)
                out += word + lineBreak + QString(kColumn, u' ');
            else
                out += lineBreak + word + QString(kColumn - word.size(), u' ');
            // The blank after the keyword is read as an ordinary character next round.
            pos += word.size();
            continue;
        }
        const QChar c = s[pos];
        if (const qsizetype end = closingQuote(s, pos); end > 0) {
            out += QStringView(s).mid(pos, end - pos + 1);
            pos = end + 1;
        } else if (c == u'(' || c == u'[') {
            const qsizetype end = matchingClose(s, pos);
            if (end < 0) {
                out += QStringView(s).mid(pos);
                break;
            }
            out += QStringView(s).mid(pos, end - pos + 1);
            pos = end + 1;
        } else if (c == u',') {
            out += QLatin1String(",") + lineBreak + QString(kColumn, u' ');
            ++pos;
        } else {
            out += c == u'!' ? QChar(u'|') : upperAscii(c);
            ++pos;
        }
    }
    return out;
}

} // namespace sqltext
