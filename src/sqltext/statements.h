#pragma once

#include <QString>
#include <QStringList>

namespace sqltext {

struct SplitOptions {
    bool trim = true;          // blanks around each statement removed
    bool keepEmpty = false;    // statements of nothing but blanks and comments kept
    bool keepTrailing = true;  // text after the last ";" is a statement too (else dropped)
};

// Splits a script at every ";" that the lexer sees as an operator: never inside string
// literals (X'3B' included), quoted identifiers or comments. After a lexer error (an
// unterminated literal or comment) the rest of the text is one statement.
QStringList splitStatements(const QString &script, SplitOptions options = {});

// True for a statement that yields rows: SELECT, WITH or VALUES, also inside opening
// parentheses. Comments and blanks before it do not matter.
bool returnsRows(const QString &statement);

} // namespace sqltext
