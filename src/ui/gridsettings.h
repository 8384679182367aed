#pragma once

#include "db/gridformats.h"
#include "ui/configfile.h"

namespace ui {

// The GRID display-format settings as the grids apply them: a missing text reads as empty
// and a missing UseFieldScale as false, not as the dialog's defaults.
db::GridFormatSettings gridFormatSettings(const ConfigFile &config);

} // namespace ui
