#pragma once

#include "cli/options.h"
#include "sql/hostoutput.h"

namespace cli {

// Runs the one statement of -c or FILE on the host with the output given, as "Create AS/400
// Output" does; a statement that is not a SELECT is refused before the host is reached.
void runOnHost(const Options &options, const sql::HostOutputTarget &target);

} // namespace cli
