#pragma once

#include "host/fieldrecord.h"

#include <QString>

namespace table {

// The designer's choice among the rows of host::FieldTypes() and what it makes of a field
// record. The rows share type letters (Char and VarChar are both A, Integer and Smallint
// both B, TTimeStamp is T), so a record keeps the chosen type through its other columns:
// the variable-length flag, the byte length and the digits, as DSPFFD describes such a field.

// The row (0-based) a record's type shows as; -1 for a letter no row has.
int typeRowOf(const host::FieldRecord &field);
// The size the field dialog shows: the declared length of a character field, else the digits.
int shownSize(const host::FieldRecord &field);

// What is wrong with a size and decimals for a row, empty when nothing: the messages the
// field dialog shows.
QString sizeProblem(int row, int size, int decimals);

// Writes the type of a row, with the size and decimals typed, into the record.
void applyType(host::FieldRecord &field, int row, int size, int decimals);

} // namespace table
