#pragma once

// What the data set's two source files share about writing SQL.
#include "sqltext/quoting.h"

#include <QString>
#include <QVariant>

namespace db::datasetsql {

inline QString quoteIdent(const QString &name)
{
    return sqltext::quoteIdentifier(name);
}

// "LIB.TABLE" or "LIB/TABLE" with each unquoted part quoted, so names are never read as SQL.
inline QString quoteTable(const QString &qualified)
{
    QString out;
    QString part;
    bool inQuotes = false;
    auto flush = [&] {
        const QString t = part.trimmed();
        out += t.startsWith(u'"') ? t : quoteIdent(t);
        part.clear();
    };
    for (const QChar ch : qualified) {
        if (ch == u'"')
            inQuotes = !inQuotes;
        if (!inQuotes && (ch == u'.' || ch == u'/')) {
            flush();
            out += ch;
        } else {
            part += ch;
        }
    }
    flush();
    return out;
}

inline bool sameValue(const QVariant &a, const QVariant &b)
{
    if (!a.isValid() || a.isNull() || !b.isValid() || b.isNull())
        return (!a.isValid() || a.isNull()) == (!b.isValid() || b.isNull());
    return a == b;
}

} // namespace db::datasetsql
