#pragma once

#include <QString>
#include <sqlite3.h>

namespace emu {

// Registers the host's scalar functions and the value checks of member tables on one
// SQLite connection. `user` and `system` answer USER and CURRENT SERVER.
void registerSqlFunctions(sqlite3 *db);

// Canonical decimal text of a value with `scale` decimals (truncating), or empty when the
// value is not a number. Exact for integers and for text input.
QString decimalText(const QString &number, int scale);

} // namespace emu
