#pragma once

#include <QString>
#include <sqlite3.h>

namespace emu {

class Catalog;

// The catalogue views a job sees (QSYS2.SYSTABLES, SYSCOLUMNS, QSYS.QADBKFLD and the
// rest): made per job over both the store's catalogue and the job's QTEMP.
void createCatalogViews(sqlite3 *db, const QString &systemName);
// Records the views in the system libraries' catalogue, so that they list as files; only
// the ones missing, so a store of an older release gets the new ones.
void registerCatalogViews(Catalog &catalog);
// Whether a store name ("LIB/NAME") is one of those views.
bool isCatalogueView(const char *storeName);

} // namespace emu
