#pragma once

#include <sqlite3.h>

namespace emu {

// Functions the catalogue views call to describe a field: they build the field's FieldDef
// and ask it, so that the views and the host's own view of a type always agree.
//   orv_coltype(sqltype, len, scale, ccsid, what): what is one of DATA_TYPE, LENGTH,
//     NUMERIC_SCALE, NUMERIC_PRECISION, STORAGE, CCSID, CHARACTER_MAXIMUM_LENGTH,
//     CHARACTER_OCTET_LENGTH, as the SYSCOLUMNS columns of those names show them.
//   orv_identity(gen, genopt, sqltype, len, what): an identity column's START, INCREMENT,
//     MINIMUM, MAXIMUM, CYCLE, CACHE or ORDER; NULL for other columns.
//   orv_listitem(list, n): the n-th (1-based) item of a comma list, NULL past its end.
void registerCatalogFunctions(sqlite3 *db);
bool isCatalogFunction(const char *name);

} // namespace emu
