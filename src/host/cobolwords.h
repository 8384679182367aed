#pragma once

#include <QString>

namespace host {

// True for a reserved word of ILE COBOL (letter case ignored): such a word cannot name a
// data item.
bool IsCobolReservedWord(const QString &word);

// A data name for a field that a COBOL compiler accepts: the name itself, or for a reserved
// word the name with "-FLD" after it, kept within 30 characters and not ending in a hyphen.
QString CobolDataName(const QString &fieldName);

} // namespace host
