#pragma once

#include "cli/options.h"
#include "db/connection.h"

#include <QTextStream>

namespace cli {

// A value as the terminal shows it; null is empty (csv) or "-" (table).
QString displayText(const QVariant &value);

// Writes the rest of a cursor as RFC 4180 CSV with a header row, streaming.
void printCsv(db::Cursor &cursor, QTextStream &out);
// Writes the rest of a cursor as an aligned text table; numbers right-aligned. Widths are
// measured per batch of rows, so memory stays flat.
inline constexpr int TableBatchRows = 2000;
void printTable(db::Cursor &cursor, QTextStream &out, int batchRows = TableBatchRows);
// Writes the rest of a cursor as JSON, one object per row and line.
void printJson(db::Cursor &cursor, QTextStream &out);
// The rest of a cursor in the format --format chose.
void printRows(db::Cursor &cursor, QTextStream &out, RowFormat format);

} // namespace cli
