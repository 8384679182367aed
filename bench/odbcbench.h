#pragma once

#include "gridbenches.h"

namespace db {
class Connection;
}

namespace bench {

// The whole generated file read through the ODBC client over the embedded host's own
// driver (registered in ini files of its own), against the host's own cursor over `c`.
Outcome benchOdbcFetch(db::Connection &c, const QString &dataDir, const BigFile &file);

} // namespace bench
