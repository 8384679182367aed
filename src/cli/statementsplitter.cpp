/*
 * Splits a script at semicolons in one left-to-right scan. Quoted text and comments are copied
 * into the current statement whole, so a semicolon inside them does not split. flush keeps a
 * statement only if it holds code outside comments.
 */
#include "cli/statementsplitter.h"

namespace cli {

QStringList splitStatements(const QString &script)
{
    QStringList out;
    QString current;
    bool hasCode = false; // anything besides blanks and comments since the last ";"
    const qsizetype n = script.size();
    auto flush = [&]() {
        const QString s = current.trimmed();
        // A piece holding only comments, such as "-- note" before a ";", is dropped.
        if (hasCode && !s.isEmpty())
            out << s;
        current.clear();
        hasCode = false;
    };
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = script[i];
        if (c == u'\'' || c == u'"') {
            const qsizetype start = i;
            ++i;
            while (i < n) {
                if (script[i] == c) {
                    // A doubled quote is part of the literal: 'it''s;x' stays one piece. An
                    // unclosed literal takes the rest of the script.
                    if (i + 1 < n && script[i + 1] == c) {
                        i += 2;
                        continue;
                    }
                    break;
                }
                ++i;
            }
            current += script.mid(start, i - start + 1);
            hasCode = true;
            continue;
        }
        if (c == u'-' && i + 1 < n && script[i + 1] == u'-') {
            const qsizetype end = script.indexOf(u'\n', i);
            const qsizetype stop = end < 0 ? n : end;
            current += script.mid(i, stop - i);
            // After ++i, the scan resumes at the newline, which is kept. The comment itself does
            // not set hasCode.
            i = stop - 1;
            continue;
        }
        if (c == u'/' && i + 1 < n && script[i + 1] == u'*') {
            const qsizetype end = script.indexOf(QLatin1String("*/"), i + 2);
            // An unclosed block comment takes the rest of the script.
            const qsizetype stop = end < 0 ? n : end + 2;
            current += script.mid(i, stop - i);
            i = stop - 1;
            continue;
        }
        if (c == u';') {
            flush();
            continue;
        }
        if (!c.isSpace())
            hasCode = true;
        current += c;
    }
    flush();
    return out;
}

} // namespace cli
