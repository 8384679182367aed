#include "emulator/sqllexer.h"

namespace emu {

static bool isIdentStart(QChar c)
{
    return c.isLetter() || c == u'_' || c == u'$' || c == u'#' || c == u'@';
}

static bool isIdentPart(QChar c)
{
    return isIdentStart(c) || c.isDigit();
}

QList<SqlToken> tokenizeSql(const QString &text)
{
    QList<SqlToken> out;
    const int n = text.size();
    int i = 0;
    auto add = [&](SqlToken::Kind kind, const QString &t, int start) {
        out.append(SqlToken{kind, t, start, i - start});
    };
    while (i < n) {
        const QChar c = text[i];
        if (c.isSpace()) {
            ++i;
            continue;
        }
        const int start = i;
        if (c == u'-' && i + 1 < n && text[i + 1] == u'-') {
            while (i < n && text[i] != u'\n')
                ++i;
            continue;
        }
        if (c == u'/' && i + 1 < n && text[i + 1] == u'*') {
            const int end = text.indexOf(QLatin1String("*/"), i + 2);
            if (end < 0)
                throw SqlLexError{start, QStringLiteral("/*")};
            i = end + 2;
            continue;
        }
        if (c == u'\''
            || ((c == u'X' || c == u'x' || c == u'G' || c == u'g' || c == u'N' || c == u'n') && i + 1 < n
                && text[i + 1] == u'\'')) {
            const bool hex = (c == u'X' || c == u'x');
            if (c != u'\'')
                ++i;
            ++i;
            QString value;
            bool closed = false;
            while (i < n) {
                if (text[i] == u'\'') {
                    if (i + 1 < n && text[i + 1] == u'\'') {
                        value += u'\'';
                        i += 2;
                        continue;
                    }
                    ++i;
                    closed = true;
                    break;
                }
                value += text[i++];
            }
            if (!closed)
                throw SqlLexError{start, text.mid(start, 20)};
            add(hex ? SqlToken::HexString : SqlToken::String, value, start);
            continue;
        }
        if (c == u'"') {
            ++i;
            QString value;
            bool closed = false;
            while (i < n) {
                if (text[i] == u'"') {
                    if (i + 1 < n && text[i + 1] == u'"') {
                        value += u'"';
                        i += 2;
                        continue;
                    }
                    ++i;
                    closed = true;
                    break;
                }
                value += text[i++];
            }
            if (!closed || value.isEmpty())
                throw SqlLexError{start, text.mid(start, 20)};
            add(SqlToken::QuotedIdent, value, start);
            continue;
        }
        if (c.isDigit() || (c == u'.' && i + 1 < n && text[i + 1].isDigit())) {
            while (i < n && text[i].isDigit())
                ++i;
            if (i < n && text[i] == u'.') {
                ++i;
                while (i < n && text[i].isDigit())
                    ++i;
            }
            if (i < n && (text[i] == u'E' || text[i] == u'e')) {
                int j = i + 1;
                if (j < n && (text[j] == u'+' || text[j] == u'-'))
                    ++j;
                if (j < n && text[j].isDigit()) {
                    i = j;
                    while (i < n && text[i].isDigit())
                        ++i;
                }
            }
            add(SqlToken::Number, text.mid(start, i - start), start);
            continue;
        }
        if (isIdentStart(c)) {
            while (i < n && isIdentPart(text[i]))
                ++i;
            add(SqlToken::Ident, text.mid(start, i - start).toUpper(), start);
            continue;
        }
        if (c == u'?') {
            ++i;
            add(SqlToken::Param, QStringLiteral("?"), start);
            continue;
        }
        if (c == u':' && i + 1 < n && isIdentStart(text[i + 1])) {
            ++i;
            while (i < n && isIdentPart(text[i]))
                ++i;
            add(SqlToken::Param, text.mid(start, i - start), start);
            continue;
        }
        static const char *const twoChar[] = {"||", "<=", ">=", "<>", "!=", "^=", "!<", "!>"};
        bool matched = false;
        for (const char *op : twoChar) {
            if (text.mid(i, 2) == QLatin1String(op)) {
                i += 2;
                add(SqlToken::Op, QString::fromLatin1(op), start);
                matched = true;
                break;
            }
        }
        if (matched)
            continue;
        ++i;
        if (c == u'¬' && i < n && text[i] == u'=') {
            ++i;
            add(SqlToken::Op, QStringLiteral("<>"), start);
            continue;
        }
        add(SqlToken::Op, QString(c), start);
    }
    out.append(SqlToken{SqlToken::End, QString(), n, 0});
    return out;
}

QString quoteIdent(const QString &name)
{
    QString s = name;
    s.replace(u'"', QLatin1String("\"\""));
    return u'"' + s + u'"';
}

QString quoteString(const QString &text)
{
    QString s = text;
    s.replace(u'\'', QLatin1String("''"));
    return u'\'' + s + u'\'';
}

QString tokenSql(const SqlToken &token)
{
    switch (token.kind) {
    case SqlToken::QuotedIdent:
        return quoteIdent(token.text);
    case SqlToken::String:
        return quoteString(token.text);
    case SqlToken::HexString:
        return QStringLiteral("X'") + token.text + u'\'';
    case SqlToken::Op:
        if (token.text == QLatin1String("^=") || token.text == QLatin1String("!="))
            return QStringLiteral("<>");
        return token.text;
    default:
        return token.text;
    }
}

} // namespace emu
