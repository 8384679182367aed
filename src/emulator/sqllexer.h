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

// Splits a statement into tokens through the program's one SQL scanner (sqltext::tokenize);
// comments are dropped. The list always ends with End. Throws SqlLexError where the scanner
// reports an error (unterminated or malformed literal, empty quoted identifier).
QList<SqlToken> tokenizeSql(const QString &text);

// The token as SQL text again: identifiers as written (quoted ones re-quoted), literals
// re-quoted with inner quotes doubled.
QString tokenSql(const SqlToken &token);

// Quotes an identifier ("" doubled) and a string literal ('' doubled): the shared
// sqltext::quoteIdentifier and sqltext::quoteLiteral under the emulator's short names.
QString quoteIdent(const QString &name);
QString quoteString(const QString &text);

} // namespace emu
