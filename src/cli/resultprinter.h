#pragma once

#include "db/connection.h"

#include <QTextStream>

namespace cli {

// A value as the terminal shows it; null is empty (csv) or "-" (table).
QString displayText(const QVariant &value);

// Writes the rest of a cursor as RFC 4180 CSV with a header row, streaming.
void printCsv(db::Cursor &cursor, QTextStream &out);
// Writes the rest of a cursor as an aligned text table; numbers right-aligned.
void printTable(db::Cursor &cursor, QTextStream &out);

} // namespace cli
