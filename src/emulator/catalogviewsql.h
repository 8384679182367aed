#pragma once

// The SELECTs behind the catalogue views, one per view and schema ("main" for the store,
// "temp" for the job's QTEMP); createCatalogViews joins the two of each view.
#include <QString>

namespace emu::catalogsql {

QString tables(const char *schema);     // QSYS2.SYSTABLES
QString columns(const char *schema);    // QSYS2.SYSCOLUMNS
QString columns2(const char *schema);   // QSYS2.SYSCOLUMNS2
QString files(const char *schema);      // QSYS2.SYSFILES
QString keyFields(const char *schema);  // QSYS.QADBKFLD
QString keyedFiles(const char *schema); // QSYS.QADBKATR
QString indexes(const char *schema);    // QSYS2.SYSINDEXES
QString indexKeys(const char *schema);  // QSYS2.SYSKEYS
QString constraints(const char *schema);      // QSYS2.SYSCST
QString constraintKeys(const char *schema);   // QSYS2.SYSKEYCST (needs the CTE numbers(i))
QString references(const char *schema);       // QSYS2.SYSREFCST
QString checks(const char *schema);           // QSYS2.SYSCHKCST

} // namespace emu::catalogsql
