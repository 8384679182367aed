/*
 * Turns a name typed for a library or object into a message for the user, or an empty string when
 * the shared system-name check accepts it.
 */
#include "host/namecheck.h"

#include "sqltext/ibmnames.h"

namespace host {

QString systemNameProblem(const QString &name, const QString &what)
{
    if (name.isEmpty())
        return QStringLiteral("Specify the %1 name.").arg(what);
    if (sqltext::isSystemName(name))
        return {};
    return QStringLiteral("%1 is not a valid %2 name: use 1 to 10 characters, letters, digits and $ # @ _, starting "
                          "with a letter or $ # @.")
        .arg(name, what);
}

} // namespace host
