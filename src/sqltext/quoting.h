#pragma once

#include <QString>

namespace sqltext {

// The one way the program writes a value or a name into SQL text.

// A string literal: 'text' with inner quotes doubled.
QString quoteLiteral(const QString &text);
// A delimited identifier: "name" with inner double quotes doubled. Keeps its case.
QString quoteIdentifier(const QString &name);
// True for a name that stands in SQL as written: an upper-case ordinary identifier of
// letters A-Z, digits, _, $, #, @, not starting with a digit or _.
bool isOrdinaryIdentifier(const QString &name);
// The name as written when it is ordinary, else delimited.
QString identifierText(const QString &name);

} // namespace sqltext
