/*
 * Builds the catalogue views a job queries on its own SQLite connection, and keeps the table of
 * their names. createCatalogViews registers the catalogue SQL functions, then creates one TEMP
 * view per schemaViews entry by joining the SELECT over the store's schema ("main") with the one
 * over the job's QTEMP ("temp") through UNION ALL. It then adds fixed views for the one-row dummy
 * table, the sequences, the spooled files, their lines and the system information. catalogViews
 * names the views that list as files: registerCatalogViews records the missing ones in the Catalog
 * against their temp view, and isCatalogueView matches store names against the same table.
 */
#include "emulator/catalogviews.h"

#include "emulator/catalog.h"
#include "emulator/catalogfunctions.h"
#include "emulator/catalogviewsql.h"
#include "emulator/sqlite.h"
#include "emulator/sqlsequence.h"
#include "emulator/sqllexer.h"

#include <cstring>

namespace emu {

namespace {

// The views made of one SELECT a schema: the store's rows and the job's QTEMP rows.
struct SchemaView {
    // The name contains a '/', so createCatalogViews quotes it as an identifier before using it as
    // the view name.
    const char *name; // as the store names it: "LIB/NAME"
    QString (*select)(const char *schema);
    // The text is placed before the whole compound SELECT, so the "main" and "temp" halves can
    // both read from the CTE; a null pointer adds nothing.
    const char *with = nullptr; // a common table expression the SELECTs use
};
// A key has at most 120 columns.
const char *const keyNumbers = "WITH RECURSIVE numbers(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM numbers"
                               " WHERE i < 120) ";
// A view made from this table lists as a file, and is recognised by isCatalogueView, only if
// catalogViews below has a matching entry.
const SchemaView schemaViews[] = {
    {"QSYS2/SYSTABLES", catalogsql::tables},
    {"QSYS2/SYSCOLUMNS", catalogsql::columns},
    {"QSYS2/SYSCOLUMNS2", catalogsql::columns2},
    {"QSYS2/SYSFILES", catalogsql::files},
    {"QSYS/QADBKFLD", catalogsql::keyFields},
    {"QSYS/QADBKATR", catalogsql::keyedFiles},
    {"QSYS2/SYSINDEXES", catalogsql::indexes},
    {"QSYS2/SYSKEYS", catalogsql::indexKeys},
    {"QSYS2/SYSCST", catalogsql::constraints},
    {"QSYS2/SYSKEYCST", catalogsql::constraintKeys, keyNumbers},
    {"QSYS2/SYSREFCST", catalogsql::references},
    {"QSYS2/SYSCHKCST", catalogsql::checks},
};

} // namespace

// For QSYS2/SYSKEYCST the statement reads CREATE TEMP VIEW "QSYS2/SYSKEYCST" AS WITH RECURSIVE
// numbers(i) ... <main SELECT> UNION ALL <temp SELECT>. TEMP views live only on this connection,
// so each job's connection needs its own call.
void createCatalogViews(sqlite3 *db, const QString &systemName)
{
    // The functions go onto this connection before any view is created.
    registerCatalogFunctions(db);
    for (const SchemaView &v : schemaViews)
        execSql(db, QStringLiteral("CREATE TEMP VIEW %1 AS %2%3 UNION ALL %4")
                        .arg(quoteIdent(QLatin1String(v.name)), QLatin1String(v.with ? v.with : ""),
                             v.select("main"), v.select("temp")));
    execSql(db, QStringLiteral("CREATE TEMP VIEW \"SYSIBM/SYSDUMMY1\" AS SELECT 'Y' AS IBMREQD"));
    createSequenceViews(db);
    execSql(db, QStringLiteral("CREATE TEMP VIEW \"QSYS2/OUTPUT_QUEUE_ENTRIES\" AS SELECT SPOOLED_FILE_NAME,"
                                 " USER_NAME, JOB_NAME, FILE_NUMBER, STATUS, CREATE_TIMESTAMP, TOTAL_PAGES,"
                                 " OUTPUT_QUEUE_NAME, OUTPUT_QUEUE_LIBRARY_NAME, USER_DATA, SIZE,"
                                 " PRINTER_FILE_LIBRARY_NAME FROM main.cat_splf"));
    // Each row of cat_splfline becomes one row here, joined to its spooled file through ID; a line
    // whose ID has no cat_splf row is dropped by the inner join.
    execSql(db, QStringLiteral("CREATE TEMP VIEW \"QSYS2/SPOOLED_FILE_DATA\" AS SELECT s.JOB_NAME AS JOB_NAME,"
                                 " s.SPOOLED_FILE_NAME AS SPOOLED_FILE_NAME, s.FILE_NUMBER AS SPOOLED_FILE_NUMBER,"
                                 " l.LINE AS ORDINAL_POSITION, l.TEXT AS SPOOLED_DATA"
                                 " FROM main.cat_splfline l JOIN main.cat_splf s ON s.ID = l.ID"));
    // Only the host name varies, and it goes in as a quoted string literal; the other columns are
    // fixed constants.
    execSql(db, QStringLiteral("CREATE TEMP VIEW \"SYSIBMADM/ENV_SYS_INFO\" AS SELECT 'IBM i' AS OS_NAME,"
                                 " '7' AS OS_VERSION, '4' AS OS_RELEASE, %1 AS HOST_NAME, 2 AS TOTAL_CPUS,"
                                 " 2 AS CONFIGURED_CPUS, 24576 AS CONFIGURED_MEMORY, 24576 AS TOTAL_MEMORY")
                      .arg(quoteString(systemName)));
}

namespace {

// Every catalogue view: the library, the name and the text it lists with.
struct CatalogView {
    // lib and name are kept apart so that isCatalogueView can compare them without building the
    // "LIB/NAME" string.
    const char *lib, *name, *text;
};
constexpr CatalogView catalogViews[] = {
    {"QSYS2", "SYSTABLES", "Tables and views"},
    {"QSYS2", "SYSCOLUMNS", "Columns"},
    {"QSYS2", "SYSCOLUMNS2", "Columns"},
    {"QSYS2", "SYSFILES", "Database files"},
    {"QSYS", "QADBKFLD", "Database key field cross-reference"},
    {"QSYS", "QADBKATR", "Database keyed file attributes"},
    {"QSYS2", "SYSINDEXES", "Indexes"},
    {"QSYS2", "SYSKEYS", "Index keys"},
    {"QSYS2", "SYSCST", "Constraints"},
    {"QSYS2", "SYSKEYCST", "Constraint key columns"},
    {"QSYS2", "SYSREFCST", "Referential constraints"},
    {"QSYS2", "SYSCHKCST", "Check constraints"},
    {"SYSIBM", "SYSDUMMY1", "Dummy one-row table"},
    {"SYSIBMADM", "ENV_SYS_INFO", "System information"},
    {"QSYS2", "OUTPUT_QUEUE_ENTRIES", "Spooled files"},
    {"QSYS2", "SPOOLED_FILE_DATA", "Lines of spooled files"},
    {"QSYS2", "SYSSEQUENCES", "Sequences"},
};

} // namespace

// Matches "LIB/NAME" piece by piece. For "QSYS2/SYSTABLES" against the entry with lib "QSYS", the
// first four characters match, but storeName[4] is '2' rather than '/', so that entry is rejected
// and the QSYS2 one is tried. A null name is false.
bool isCatalogueView(const char *storeName)
{
    if (!storeName)
        return false;
    // Without allocating: the store's authorizer asks on every read.
    for (const CatalogView &v : catalogViews) {
        const size_t libLength = std::strlen(v.lib);
        // The '/' test runs only after strncmp has matched libLength characters, so the index
        // never passes the end of a shorter name.
        if (std::strncmp(storeName, v.lib, libLength) == 0 && storeName[libLength] == '/'
            && std::strcmp(storeName + libLength + 1, v.name) == 0)
            return true;
    }
    return false;
}

// Safe to run on every start, since a view already in the catalogue is left as it is. Each view
// added points at its TEMP view, for example temp."QSYS2/SYSTABLES".
void registerCatalogViews(Catalog &catalog)
{
    for (const CatalogView &v : catalogViews) {
        const QString lib = QString::fromLatin1(v.lib);
        const QString name = QString::fromLatin1(v.name);
        // The lookup is by library and name only, so an existing file of the same name blocks the
        // view from being registered.
        if (!catalog.file(lib, name))
            catalog.registerView(lib, name, QStringLiteral("temp.") + quoteIdent(lib + u'/' + name), {},
                                 QString::fromLatin1(v.text));
    }
}

} // namespace emu
