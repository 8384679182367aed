/*
 * Checks IBM i system names with two character tests, one for the first character and one for the
 * rest. The whole name is accepted only when its length and every character pass.
 */
#include "sqltext/ibmnames.h"

namespace sqltext {

namespace {

bool isNameStart(char16_t c)
{
    return (c >= u'A' && c <= u'Z') || c == u'$' || c == u'#' || c == u'@';
}

bool isNameChar(char16_t c)
{
    return isNameStart(c) || (c >= u'0' && c <= u'9') || c == u'_';
}

} // namespace

bool isSystemName(const QString &name)
{
    if (name.isEmpty() || name.size() > 10 || !isNameStart(name.front().unicode()))
        return false;
    for (const QChar c : name)
        if (!isNameChar(c.unicode()))
            return false;
    return true;
}

} // namespace sqltext
