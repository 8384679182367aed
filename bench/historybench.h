#pragma once

#include "harness.h"

#include <QStringList>

namespace bench {

// `count` SQL statements of 40 to 400 characters as a user's history holds them: queries,
// updates, CL calls, some laid out over several lines. The same seed gives the same texts.
QStringList historyTexts(int count, quint32 seed = 400);

// One keystroke in the history filter of a query window over `count` statements.
Outcome benchHistoryFilter(int count);

} // namespace bench
