#include "emulator/sqllexer.h"

#include "sqltext/lexer.h"
#include "sqltext/quoting.h"

namespace emu {

namespace {

// Comparison operators as SQLite writes them.
QString normalOperator(const QString &op)
{
    if (op == u"^=" || op == u"!=" || op == u"\u00AC=")
        return QStringLiteral("<>");
    if (op == u"!<" || op == u"\u00AC<")
        return QStringLiteral(">=");
    if (op == u"!>" || op == u"\u00AC>")
        return QStringLiteral("<=");
    return op;
}

// The operators of DB2 for i SQL. Anything else ("[", "`", "&", ...) would mean something
// else to SQLite (brackets and backticks quote names there), so it is refused up front.
bool isDb2Operator(const QString &op)
{
    static const QStringList ops{"(", ")", ",", ".", ";", "+", "-", "*", "/", "||", "=", "<",
                                 ">", "<=", ">=", "<>", "^=", "!=", "!<", "!>", QStringLiteral("\u00AC="),
                                 QStringLiteral("\u00AC<"), QStringLiteral("\u00AC>")};
    return ops.contains(op);
}

} // namespace

QList<SqlToken> tokenizeSql(const QString &text)
{
    QString error;
    int errorOffset = -1;
    const QList<sqltext::Token> tokens = sqltext::tokenize(text, &error, &errorOffset);
    if (errorOffset >= 0)
        throw SqlLexError{errorOffset, text.mid(errorOffset, 20)};
    QList<SqlToken> out;
    out.reserve(tokens.size() + 1);
    for (const sqltext::Token &t : tokens) {
        SqlToken e;
        e.pos = t.offset;
        e.length = int(t.text.size());
        e.text = t.value();
        switch (t.type) {
        case sqltext::Token::Type::Identifier:
            e.kind = SqlToken::Ident;
            break;
        case sqltext::Token::Type::QuotedIdentifier:
            e.kind = SqlToken::QuotedIdent;
            break;
        case sqltext::Token::Type::String:
            e.kind = SqlToken::String;
            break;
        case sqltext::Token::Type::HexString:
            // Graphic and UCS-2 hex literals have no counterpart in the store.
            if (t.literalPrefix() != u"X" && t.literalPrefix() != u"BX")
                throw SqlLexError{t.offset, t.text.left(20)};
            e.kind = SqlToken::HexString;
            break;
        case sqltext::Token::Type::Number:
            e.kind = SqlToken::Number;
            break;
        case sqltext::Token::Type::Parameter:
            e.kind = SqlToken::Param;
            break;
        case sqltext::Token::Type::Operator:
            if (!isDb2Operator(t.text))
                throw SqlLexError{t.offset, t.text};
            e.kind = SqlToken::Op;
            e.text = normalOperator(t.text);
            break;
        }
        out.append(e);
    }
    out.append(SqlToken{SqlToken::End, QString(), int(text.size()), 0});
    return out;
}

QString quoteIdent(const QString &name)
{
    return sqltext::quoteIdentifier(name);
}

QString quoteString(const QString &text)
{
    return sqltext::quoteLiteral(text);
}

QString tokenSql(const SqlToken &token)
{
    switch (token.kind) {
    case SqlToken::Ident:
        // IBM i names such as CUST# or @RATE: SQLite would read "#..." and "@..." (and a leading
        // "$") as parameters, so such a name goes delimited; no keyword holds these characters.
        if (token.text.contains(u'#') || token.text.contains(u'@') || token.text.startsWith(u'$'))
            return quoteIdent(token.text);
        return token.text;
    case SqlToken::QuotedIdent:
        return quoteIdent(token.text);
    case SqlToken::String:
        return quoteString(token.text);
    case SqlToken::HexString:
        // The lexer let only hex digits through; anything else would leave the literal.
        for (QChar c : token.text)
            if (!((c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'F') || (c >= u'a' && c <= u'f')))
                throw SqlLexError{token.pos, token.text.left(20)};
        return QStringLiteral("X'") + token.text + u'\'';
    default:
        return token.text;
    }
}

} // namespace emu
