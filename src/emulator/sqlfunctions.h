#pragma once

#include <QString>
#include <sqlite3.h>

namespace emu {

class Job;

// Registers the host's scalar functions and the value checks of member tables on one
// SQLite connection; the special registers of date and time read the job's clock.
void registerSqlFunctions(sqlite3 *db, const Job *job);

// True for a function a DB2 for i statement can name: the host's functions registered
// here and SQLite's own that DB2 has under the same name.
bool isHostFunction(const char *name);

// Canonical decimal text of a value with `scale` decimals (truncating), or empty when the
// value is not a number. Exact for integers and for text input.
QString decimalText(const QString &number, int scale);

} // namespace emu
