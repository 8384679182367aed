/*
 * Sends the single SELECT to a host printer file, named by the target library and file, through
 * runOnHost.
 */
#include "cli/hostoutput.h"
#include "cli/modes.h"

namespace cli {

void sendToPrinter(const Options &options, QTextStream &)
{
    sql::HostOutputTarget target;
    target.print = true;
    target.printerLibrary = options.target.library;
    target.printerFile = options.target.file;
    runOnHost(options, target);
}

} // namespace cli
