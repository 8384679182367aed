#pragma once

#include <QList>
#include <QString>

namespace emu {

// A token of DB2 for i SQL. Unquoted identifiers and keywords are upper-cased; quoted
// identifiers keep their case; string literals hold their content with doubled quotes undone.
struct SqlToken {
    enum Kind { Ident, QuotedIdent, String, HexString, Number, Param, Op, End };
    Kind kind = End;
    QString text;
    int pos = 0;    // offset in the statement text
    int length = 0; // characters of source text

    bool is(const char *word) const { return kind == Ident && text == QLatin1String(word); }
    bool isOp(const char *op) const { return kind == Op && text == QLatin1String(op); }
    bool isName() const { return kind == Ident || kind == QuotedIdent; }
};

struct SqlLexError {
    int pos;
    QString token;
};

// Splits a statement into tokens; comments are dropped. The list always ends with End.
// Throws SqlLexError for an unterminated literal or quoted identifier.
QList<SqlToken> tokenizeSql(const QString &text);

// The token as SQL text again: identifiers as written (quoted ones re-quoted), literals
// re-quoted with inner quotes doubled.
QString tokenSql(const SqlToken &token);

// Quotes an identifier for SQLite ("" doubled).
QString quoteIdent(const QString &name);
// Quotes a string literal ('' doubled).
QString quoteString(const QString &text);

} // namespace emu
