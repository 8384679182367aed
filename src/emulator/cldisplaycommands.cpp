#include "emulator/clsupport.h"

namespace emu {

QList<ClCommandEntry> displayCommands()
{
    return {};
}

} // namespace emu
