#pragma once

#include "harness.h"

namespace db {
class Connection;
}

namespace bench {

// The first 100,000 rows of BENCH/BIG printed as a ruled report into a PDF at 600 dpi, from
// the cursor through output::ReportLayout and its painter, against a raw loop that reads the
// same cursor and draws the same cell texts at fixed positions with QPainter on a QPdfWriter.
Outcome benchReport(db::Connection &c, qint64 rows);

} // namespace bench
