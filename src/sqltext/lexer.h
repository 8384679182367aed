#pragma once

#include <QList>
#include <QString>

namespace sqltext {

// One token of DB2 for i SQL. This is the only SQL scanner of the program: the editor's
// parser, the statement splitter and the embedded host all read statements through it,
// so they can never disagree about where a literal, a name or a statement ends.
struct Token {
    enum class Type { Identifier, QuotedIdentifier, String, HexString, Number, Operator, Parameter };
    Type type = Type::Operator;
    QString text; // as written, quotes and literal prefix included
    int offset = 0;

    int end() const { return offset + int(text.size()); }
    // Upper-cased text of an unquoted identifier, empty for anything else; keywords are compared through it.
    QString keyword() const { return type == Type::Identifier ? text.toUpper() : QString(); }
    // The letters before the quote of a literal (X, G, N, BX, GX, UX), upper-cased; empty for a plain one.
    QString literalPrefix() const;
    // What the token stands for: a literal's or quoted identifier's content with doubled quotes undone
    // (hex digits for a hex literal), an unquoted identifier upper-cased, anything else as written.
    QString value() const;
};

// Splits DB2 for i SQL into tokens; comments and blanks are dropped. On an unterminated literal, quoted
// identifier or comment, an empty quoted identifier or a hex literal that is not an even number of hex
// digits, the tokens before it are returned and *errorMessage / *errorOffset are set.
QList<Token> tokenize(const QString &text, QString *errorMessage = nullptr, int *errorOffset = nullptr);

// "line L, column C" (1-based) of an offset in text.
QString positionText(const QString &text, int offset);

} // namespace sqltext
