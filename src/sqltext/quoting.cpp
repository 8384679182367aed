/*
 * Builds SQL text for values and names: literals and delimited identifiers double their inner
 * quote, and identifierText leaves a name bare only when isOrdinaryIdentifier accepts it.
 */
#include "sqltext/quoting.h"

namespace sqltext {

QString quoteLiteral(const QString &text)
{
    QString s = text;
    s.replace(u'\'', QLatin1String("''"));
    return u'\'' + s + u'\'';
}

QString quoteIdentifier(const QString &name)
{
    QString s = name;
    s.replace(u'"', QLatin1String("\"\""));
    return u'"' + s + u'"';
}

bool isOrdinaryIdentifier(const QString &name)
{
    if (name.isEmpty())
        return false;
    for (qsizetype i = 0; i < name.size(); ++i) {
        const QChar c = name[i];
        const bool letter = (c >= u'A' && c <= u'Z') || c == u'$' || c == u'#' || c == u'@';
        const bool other = (c >= u'0' && c <= u'9') || c == u'_';
        // The first character must be a letter, $, # or @, and digits and _ count only later, so
        // "A_1" passes while "1A", "_A" and "a" fail.
        if (!letter && !(i > 0 && other))
            return false;
    }
    return true;
}

QString identifierText(const QString &name)
{
    return isOrdinaryIdentifier(name) ? name : quoteIdentifier(name);
}

} // namespace sqltext
