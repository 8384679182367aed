#include "emulator/clsupport.h"

namespace emu {

QList<ClCommandEntry> queryCommands()
{
    return {};
}

} // namespace emu
