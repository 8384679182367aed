#pragma once

#include "harness.h"

#include <QList>
#include <QString>

namespace bench {

// The table designer holding 8,000 fields (DB2 for i's column limit): showing its SQL and
// DDS tabs against the two generators alone on the same list, and 1,000 inserts and deletes
// in the middle of the list against the same on a bare memory table. Opens a main window
// on the data directory.
QList<Outcome> benchDesigner(const QString &dataDir);

} // namespace bench
