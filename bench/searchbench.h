#pragma once

#include "harness.h"

namespace bench {

// The search dialog's seek over `objects` loaded object nodes of the library tree.
Outcome benchObjectSearch(int objects);

} // namespace bench
