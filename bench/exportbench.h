#pragma once

#include "gridbenches.h"
#include "harness.h"

namespace db {
class Connection;
}

namespace bench {

// BENCH/BIG exported to CSV through the export run (cursor, writer, temporary file and
// rename) against a raw loop that steps the member's table and writes the same CSV with
// stdio; the cursor walk alone beside it, and the other text formats' times as notes.
QList<Outcome> benchExport(db::Connection &c, const BigFile &file);

} // namespace bench
