#pragma once

#include "harness.h"

namespace db {
class Connection;
}

namespace bench {

// The query builder on wide tables: Select All and Generate SQL on a box of the widest table
// the host holds, placing that box, and reading a model of many wide boxes.
QList<Outcome> benchQueryBuilder(db::Connection &connection);

} // namespace bench
