#include "emulator/names.h"

#include "emulator/hosterror.h"

namespace emu {

int sqlNameLimit(SqlNameKind kind)
{
    return kind == SqlNameKind::SystemName ? 10 : 128;
}

void checkSqlName(const QString &name, SqlNameKind kind)
{
    qsizetype length = name.size();
    while (length > 0 && name.at(length - 1) == u' ')
        --length;
    // The message shows the start of the name only: it may be of any length.
    if (length == 0)
        throw sqlError(QStringLiteral("SQL0113"), {u'"' + name.left(20) + u'"'});
    const int limit = sqlNameLimit(kind);
    if (length > limit)
        throw sqlError(QStringLiteral("SQL0107"), {name.left(20), QString::number(limit)});
}

} // namespace emu
