#pragma once

#include <QString>

namespace sqltext {

// True for an IBM i system object name in unquoted form as both CL and SQL take it: 1 to 10
// characters A-Z, 0-9, $, #, @, _, the first not a digit or _. CL would also take a period,
// but SQL does not, and the naming conversion would read it as a qualifier. Lower case is
// refused: callers upper-case what the user typed, as the host does.
bool isSystemName(const QString &name);

} // namespace sqltext
