#pragma once

#include "emulator/outfile.h"

namespace emu {

// IBM's model outfiles of the display commands, one layout table each.
const OutfileModel &dspffdModel();  // QSYS/QADSPFFD, format QWHDRFFD (DSPFFD)
const OutfileModel &mbrlistModel(); // QSYS/QAFDMBRL, format QWHFDML (DSPFD TYPE(*MBRLIST))
const OutfileModel &selectModel();  // QSYS/QAFDSELO, format QWHFDSO (DSPFD TYPE(*SELECT))
const OutfileModel &memberModel();  // QSYS/QAFDMBR, format QWHFDMBR (DSPFD TYPE(*MBR))
const OutfileModel &ddmModel();     // QSYS/QAFDDDMF (DSPFD TYPE(*ATR) FILEATR(*DDMF))
const OutfileModel &dbrModel();     // QSYS/QADSPDBR, format QWHDRDBR (DSPDBR)
const OutfileModel &objdModel();    // QSYS/QADSPOBJ, format QLIDOBJD (DSPOBJD)

} // namespace emu
