#pragma once

#include <QString>

namespace host {

// What is wrong with a name the user typed for a library or object before it goes into a CL
// command or SQL: empty when it is a system name the host takes unquoted. `what` names the
// kind in the text ("library", "object").
QString systemNameProblem(const QString &name, const QString &what);

} // namespace host
