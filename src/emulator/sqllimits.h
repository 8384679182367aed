#pragma once

#include "emulator/fielddef.h"

#include <QList>

namespace emu {

// The host's limits of a table's columns: at most 8000 columns (SQL0680), and a row of at
// most 32766 bytes, 32740 when a column varies in length (SQL0101, reason code 1). Large
// objects do not count towards the row.
inline constexpr int maxTableColumns = 8000;
void checkTableLimits(const QList<FieldDef> &fields);

} // namespace emu
