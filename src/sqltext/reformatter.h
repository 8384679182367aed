#pragma once

#include <QString>

namespace sqltext {

// Lays a statement out for reading: clause keywords start a new line in lower case, padded so the next word
// lands in column 14; commas, AND and OR end the line. Line breaks become blanks and runs of blanks shrink to
// one. Everything else is upper-cased (a-z only) except quoted and bracketed text, which is copied as written.
// A keyword counts only with a blank on both sides, so one at the very start or end of the text stays put.
// String literals and delimited names are never changed, blanks and line breaks included; a bracket or quote
// inside one does not count.
QString ReformatSql(const QString &text);

} // namespace sqltext
