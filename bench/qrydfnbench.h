#pragma once

#include "harness.h"

namespace db {
class Connection;
}

namespace bench {

// The retrieval dialog's listing of `count` query definitions (DSPOBJD, the list query, DQuery
// and the grid's first paint) against the same DSPOBJD and a bare walk of its outfile.
Outcome benchQueryDefinitionList(db::Connection &connection, const QString &storePath, int count);

} // namespace bench
