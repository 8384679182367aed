#include "sqltext/statements.h"

#include "sqltext/sqlparser.h"

namespace sqltext {

namespace {

bool isSeparator(const Token &t)
{
    return t.type == Token::Type::Operator && t.text == u";";
}

} // namespace

QStringList splitStatements(const QString &script, SplitOptions options)
{
    int errorOffset = -1;
    const QList<Token> tokens = tokenize(script, nullptr, &errorOffset);
    QStringList out;
    int start = 0;
    bool hasCode = false; // a token since the last separator
    auto add = [&](int end) {
        if (hasCode || options.keepEmpty) {
            const QString piece = script.mid(start, end - start);
            out << (options.trim ? piece.trimmed() : piece);
        }
    };
    for (const Token &t : tokens) {
        if (!isSeparator(t)) {
            hasCode = true;
            continue;
        }
        add(t.offset);
        start = t.end();
        hasCode = false;
    }
    if (options.keepTrailing) {
        // What the lexer could not read is text for the host to judge, never silently lost.
        hasCode = hasCode || errorOffset >= 0;
        add(int(script.size()));
    }
    return out;
}

bool returnsRows(const QString &statement)
{
    // Tokens before a lexer error still decide: the host reports the error either way.
    const QList<Token> tokens = tokenize(statement);
    qsizetype i = 0;
    while (i < tokens.size() && tokens[i].type == Token::Type::Operator && tokens[i].text == u"(")
        ++i;
    if (i >= tokens.size())
        return false;
    const QString word = tokens[i].keyword();
    return word == u"SELECT" || word == u"WITH" || word == u"VALUES";
}

} // namespace sqltext
