/*
 * Splits SQL text into tokens in one left-to-right scan. Spaces and comments are skipped, and
 * quoted strings and identifiers keep their quotes in the token text. A letter prefix written
 * directly before a quote joins a string or hex literal. Each token keeps its start offset into
 * the source. Token::value and literalPrefix later interpret the stored text, and positionText
 * turns an offset into the line and column used in error messages. tokenize stops at the first
 * error and returns the tokens found before it.
 */
#include "sqltext/lexer.h"

#include <QSet>

namespace sqltext {

namespace {

bool isIdentStart(QChar c)
{
    // Letters are judged by Unicode, so accented and lower-case letters start identifiers here,
    // unlike in isSystemName.
    return c.isLetter() || c == u'_' || c == u'$' || c == u'#' || c == u'@';
}

bool isIdentPart(QChar c)
{
    return isIdentStart(c) || c.isDigit();
}

// Hex, graphic, national and binary literals are a letter prefix glued to a string.
bool isLiteralPrefix(const QString &word)
{
    static const QSet<QString> prefixes{"X", "G", "N", "UX", "GX", "BX"};
    // The word is compared in upper case, so x'..' and ux'..' count as well.
    return prefixes.contains(word.toUpper());
}

// Hex literals carry whole bytes (X, BX) or whole double-byte characters (GX, UX).
int hexUnit(const QString &prefix)
{
    // The caller passes the prefix already upper-cased. X'4142' has four digits, two whole units
    // of 2.
    if (prefix == u"X" || prefix == u"BX")
        return 2;
    if (prefix == u"GX" || prefix == u"UX")
        return 4;
    return 0;
}

bool isHexDigit(QChar c)
{
    return (c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'F') || (c >= u'a' && c <= u'f');
}

// Index just past the closing quote (doubled quotes stay inside), -1 when never closed.
int quotedEnd(const QString &s, int from, QChar quote)
{
    // The scan starts after the opening quote. For 'a''b' the doubled quote at 2 and 3 is skipped,
    // and 6 is returned, one past the last quote.
    for (int j = from + 1; j < s.size(); ++j) {
        if (s[j] != quote)
            continue;
        if (j + 1 < s.size() && s[j + 1] == quote) {
            ++j;
            continue;
        }
        return j + 1;
    }
    return -1;
}

// The operators of two characters; the rest are single characters.
bool isPairOperator(QStringView two)
{
    static const QStringList pairs{"<=", ">=", "<>", "!=", "^=", "||", "=>", "**", "!<", "!>",
                                   QStringLiteral("\u00AC="), QStringLiteral("\u00AC<"), QStringLiteral("\u00AC>")};
    // Only a two-character view can match. At the end of the text mid gives one character, and the
    // single-character case follows.
    return two.size() == 2 && pairs.contains(two);
}

} // namespace

QString Token::literalPrefix() const
{
    if (type != Type::String && type != Type::HexString)
        return {};
    // For X'41' the prefix is X. A plain string starts with its quote, so left(0) gives an empty
    // prefix.
    return text.left(text.indexOf(u'\'')).toUpper();
}

QString Token::value() const
{
    switch (type) {
    case Type::String:
    case Type::HexString: {
        // The prefix and both quotes are stripped: for X'41' open is 1 and mid(2, 2) gives 41.
        // Doubled quotes inside become one.
        const qsizetype open = text.indexOf(u'\'');
        return text.mid(open + 1, text.size() - open - 2).replace(QStringLiteral("''"), QStringLiteral("'"));
    }
    case Type::QuotedIdentifier:
        return text.mid(1, text.size() - 2).replace(QStringLiteral("\"\""), QStringLiteral("\""));
    case Type::Identifier:
        // Unquoted names are folded to upper case, while quoted ones keep their case.
        return text.toUpper();
    default:
        return text;
    }
}

QString positionText(const QString &text, int offset)
{
    // The offset is clamped so that one past the end still maps to a position. For offset 5 in
    // "ab\ncdef", the line is 2 and lineStart is 3, which gives column 3.
    offset = qBound(0, offset, int(text.size()));
    const int line = int(QStringView(text).left(offset).count(u'\n')) + 1;
    const int lineStart = offset > 0 ? int(text.lastIndexOf(u'\n', offset - 1)) + 1 : 0;
    return QStringLiteral("line %1, column %2").arg(QString::number(line), QString::number(offset - lineStart + 1));
}

QList<Token> tokenize(const QString &s, QString *errorMessage, int *errorOffset)
{
    QList<Token> out;
    const int n = int(s.size());
    auto push = [&](Token::Type type, int start, int end) {
        out.append(Token{type, s.mid(start, end - start), start});
    };
    auto error = [&](const QString &what, int at) {
        if (errorMessage)
            *errorMessage = what + QStringLiteral(" at ") + positionText(s, at);
        if (errorOffset)
            *errorOffset = at;
        // The tokens gathered so far are returned with the error, so a caller can see how far the
        // scan got.
        return out;
    };
    // The outputs are reset first, so an empty message and an offset of -1 mean success.
    if (errorMessage)
        errorMessage->clear();
    if (errorOffset)
        *errorOffset = -1;

    int i = 0;
    while (i < n) {
        const QChar c = s[i];
        const QChar next = i + 1 < n ? s[i + 1] : QChar();
        if (c.isSpace()) {
            ++i;
        } else if (c == u'-' && next == u'-') {
            // A line comment runs up to the newline, which the space case then skips; at the end
            // of the text it runs to n.
            while (i < n && s[i] != u'\n')
                ++i;
        } else if (c == u'/' && next == u'*') {
            const int end = int(s.indexOf(QStringLiteral("*/"), i + 2));
            if (end < 0)
                return error(QStringLiteral("Unterminated comment"), i);
            i = end + 2;
        } else if (c == u'\'' || c == u'"') {
            const int end = quotedEnd(s, i, c);
            if (end < 0)
                return error(c == u'\'' ? QStringLiteral("Unterminated string literal")
                                        : QStringLiteral("Unterminated quoted identifier"),
                             i);
            // end == i + 2 means the two quotes are adjacent, as in "".
            if (c == u'"' && end == i + 2)
                return error(QStringLiteral("Empty quoted identifier"), i);
            push(c == u'\'' ? Token::Type::String : Token::Type::QuotedIdentifier, i, end);
            i = end;
        } else if (isIdentStart(c)) {
            int j = i + 1;
            while (j < n && isIdentPart(s[j]))
                ++j;
            const QString word = s.mid(i, j - i);
            // A prefix word makes a literal only when the quote follows with no space between;
            // otherwise a word such as X is an ordinary identifier.
            if (j < n && s[j] == u'\'' && isLiteralPrefix(word)) {
                const int end = quotedEnd(s, j, u'\'');
                if (end < 0)
                    return error(QStringLiteral("Unterminated string literal"), i);
                const int unit = hexUnit(word.toUpper());
                // The prefixes G and N give ordinary strings, with no check of their content.
                if (unit) {
                    // Only hex digits, in whole units: a quote inside would end the literal elsewhere.
                    const QStringView digits = QStringView(s).mid(j + 1, end - j - 2);
                    bool valid = digits.size() % unit == 0;
                    for (qsizetype k = 0; valid && k < digits.size(); ++k)
                        valid = isHexDigit(digits[k]);
                    if (!valid)
                        return error(QStringLiteral("Hexadecimal literal not valid"), i);
                }
                push(unit ? Token::Type::HexString : Token::Type::String, i, end);
                i = end;
            } else {
                push(Token::Type::Identifier, i, j);
                i = j;
            }
        } else if (c.isDigit() || (c == u'.' && next.isDigit())) {
            // A leading period is taken only before a digit, so .5 is a number but a lone period
            // is an operator.
            int j = i;
            while (j < n && s[j].isDigit())
                ++j;
            if (j < n && s[j] == u'.')
                for (++j; j < n && s[j].isDigit();)
                    ++j;
            if (j < n && (s[j] == u'e' || s[j] == u'E')) {
                int k = j + 1;
                if (k < n && (s[k] == u'+' || s[k] == u'-'))
                    ++k;
                // The exponent is taken only when digits follow. In 1e the number ends at 1, and e
                // becomes a separate identifier.
                if (k < n && s[k].isDigit()) {
                    while (k < n && s[k].isDigit())
                        ++k;
                    j = k;
                }
            }
            push(Token::Type::Number, i, j);
            i = j;
        } else if (c == u'?') {
            push(Token::Type::Parameter, i, i + 1);
            ++i;
        } else if (c == u':' && isIdentStart(next)) {
            // A colon before an identifier start makes a named parameter such as :NAME; a lone
            // colon falls to the operator case.
            int j = i + 1;
            while (j < n && isIdentPart(s[j]))
                ++j;
            push(Token::Type::Parameter, i, j);
            i = j;
        } else {
            // Anything else, including characters no rule knows, becomes an operator token of one
            // or two characters.
            const int len = isPairOperator(QStringView(s).mid(i, 2)) ? 2 : 1;
            push(Token::Type::Operator, i, i + len);
            i += len;
        }
    }
    return out;
}

} // namespace sqltext
