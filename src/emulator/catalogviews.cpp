#include "emulator/catalogviews.h"

#include "emulator/catalog.h"
#include "emulator/sqlite.h"
#include "emulator/sqlsequence.h"
#include "emulator/sqllexer.h"

#include <cstring>

namespace emu {

namespace {

// Byte length of a field as DSPFFD reports it, in SQL over the catalogue.
const char *bytesExpr = "CASE sqltype WHEN 'CHAR' THEN len WHEN 'VARCHAR' THEN len + 2 WHEN 'DECIMAL' THEN len / 2 + 1"
                        " WHEN 'NUMERIC' THEN len WHEN 'SMALLINT' THEN 2 WHEN 'INTEGER' THEN 4 WHEN 'BIGINT' THEN 8"
                        " WHEN 'REAL' THEN 4 WHEN 'DOUBLE' THEN 8 WHEN 'DATE' THEN 10 WHEN 'TIME' THEN 8 ELSE 26 END";

QString tablesSelect(const char *s)
{
    return QStringLiteral(
               "SELECT f.name AS TABLE_NAME, COALESCE(o.owner, 'QSECOFR') AS TABLE_OWNER,"
               " CASE f.kind WHEN 'S' THEN 'P' WHEN 'D' THEN 'P' ELSE f.kind END AS TABLE_TYPE,"
               " (SELECT COUNT(*) FROM %1.cat_fld c WHERE c.lib = f.lib AND c.file = f.name) AS COLUMN_COUNT,"
               " COALESCE((SELECT SUM(%2) FROM %1.cat_fld c WHERE c.lib = f.lib AND c.file = f.name), 0) AS ROW_LENGTH,"
               " COALESCE(o.text, '') AS TABLE_TEXT, NULL AS LONG_COMMENT, f.lib AS TABLE_SCHEMA,"
               " o.changed AS LAST_ALTERED_TIMESTAMP, f.name AS SYSTEM_TABLE_NAME, f.lib AS SYSTEM_TABLE_SCHEMA,"
               " CASE f.kind WHEN 'S' THEN 'S' ELSE 'D' END AS FILE_TYPE,"
               " CASE f.kind WHEN 'A' THEN f.blib END AS BASE_TABLE_SCHEMA,"
               " CASE f.kind WHEN 'A' THEN f.bfile END AS BASE_TABLE_NAME, CASE f.kind WHEN 'A' THEN f.bmbr END AS "
               "BASE_TABLE_MEMBER"
               " FROM %1.cat_file f LEFT JOIN %1.cat_obj o ON o.lib = f.lib AND o.name = f.name AND o.type = '*FILE'")
        .arg(QLatin1String(s), QLatin1String(bytesExpr));
}

QString columnsSelect(const char *s)
{
    return QStringLiteral(
               "SELECT COALESCE(c.alias, c.name) AS COLUMN_NAME, c.file AS TABLE_NAME, 'QSECOFR' AS TABLE_OWNER, c.pos AS "
               "ORDINAL_POSITION,"
               " CASE c.sqltype WHEN 'TIMESTAMP' THEN 'TIMESTMP' WHEN 'REAL' THEN 'FLOAT' WHEN 'DOUBLE' THEN 'FLOAT'"
               " ELSE c.sqltype END AS DATA_TYPE,"
               " CASE c.sqltype WHEN 'SMALLINT' THEN 2 WHEN 'INTEGER' THEN 4 WHEN 'BIGINT' THEN 8 WHEN 'REAL' THEN 4"
               " WHEN 'DOUBLE' THEN 8 WHEN 'DATE' THEN 4 WHEN 'TIME' THEN 3 WHEN 'TIMESTAMP' THEN 10 ELSE c.len END AS "
               "LENGTH,"
               " CASE WHEN c.sqltype IN ('DECIMAL', 'NUMERIC', 'SMALLINT', 'INTEGER', 'BIGINT') THEN c.scale END AS "
               "NUMERIC_SCALE,"
               " CASE c.nulls WHEN 0 THEN 'N' ELSE 'Y' END AS IS_NULLABLE, 'Y' AS IS_UPDATABLE, NULL AS LONG_COMMENT,"
               " CASE WHEN c.hasdft <> 0 THEN 'Y' ELSE 'N' END AS HAS_DEFAULT,"
               " NULLIF(TRIM(substr(c.chd1 || '                    ', 1, 20) || substr(c.chd2 || '                    "
               "', 1, 20)"
               " || c.chd3), '') AS COLUMN_HEADING,"
               " %2 AS STORAGE,"
               " CASE c.sqltype WHEN 'DECIMAL' THEN c.len WHEN 'NUMERIC' THEN c.len WHEN 'SMALLINT' THEN 4"
               " WHEN 'INTEGER' THEN 9 WHEN 'BIGINT' THEN 18 WHEN 'REAL' THEN 24 WHEN 'DOUBLE' THEN 53 END AS "
               "NUMERIC_PRECISION,"
               " NULLIF(c.ccsid, 0) AS CCSID, c.lib AS TABLE_SCHEMA, c.dft AS COLUMN_DEFAULT,"
               " CASE WHEN c.sqltype IN ('CHAR', 'VARCHAR') THEN c.len END AS CHARACTER_MAXIMUM_LENGTH,"
               " CASE WHEN c.sqltype IN ('CHAR', 'VARCHAR') THEN c.len END AS CHARACTER_OCTET_LENGTH,"
               " NULLIF(c.text, '') AS COLUMN_TEXT, c.name AS SYSTEM_COLUMN_NAME, c.file AS SYSTEM_TABLE_NAME,"
               " c.lib AS SYSTEM_TABLE_SCHEMA FROM %1.cat_fld c")
        .arg(QLatin1String(s), QString::fromLatin1(bytesExpr)
                                   .replace(QLatin1String("sqltype"), QLatin1String("c.sqltype"))
                                   .replace(QLatin1String(" len"), QLatin1String(" c.len")));
}

QString keysSelect(const char *s)
{
    return QStringLiteral(
               "SELECT k.file AS DBKFIL, k.lib AS DBKLIB, f.fmt AS DBKFMT, k.name AS DBKFLD, k.pos AS DBKPOS,"
               " CASE k.descend WHEN 0 THEN 'A' ELSE 'D' END AS DBKORD,"
               // No absolute-value or signed key attributes, no based-on format here.
               " ' ' AS DBKATR, 0 AS DBKFMP, '' AS DBKLB2"
               " FROM %1.cat_key k JOIN %1.cat_file f ON f.lib = k.lib AND f.name = k.file")
        .arg(QLatin1String(s));
}

} // namespace

void createCatalogViews(sqlite3 *db, const QString &systemName)
{
    execSql(db, QStringLiteral("CREATE TEMP VIEW \"QSYS2/SYSTABLES\" AS %1 UNION ALL %2")
                      .arg(tablesSelect("main"), tablesSelect("temp")));
    execSql(db, QStringLiteral("CREATE TEMP VIEW \"QSYS2/SYSCOLUMNS\" AS %1 UNION ALL %2")
                      .arg(columnsSelect("main"), columnsSelect("temp")));
    execSql(db, QStringLiteral("CREATE TEMP VIEW \"QSYS/QADBKFLD\" AS %1 UNION ALL %2")
                      .arg(keysSelect("main"), keysSelect("temp")));
    execSql(db, QStringLiteral("CREATE TEMP VIEW \"SYSIBM/SYSDUMMY1\" AS SELECT 'Y' AS IBMREQD"));
    createSequenceViews(db);
    execSql(db, QStringLiteral("CREATE TEMP VIEW \"QSYS2/OUTPUT_QUEUE_ENTRIES\" AS SELECT SPOOLED_FILE_NAME,"
                                 " USER_NAME, JOB_NAME, FILE_NUMBER, STATUS, CREATE_TIMESTAMP, TOTAL_PAGES,"
                                 " OUTPUT_QUEUE_NAME, OUTPUT_QUEUE_LIBRARY_NAME, USER_DATA, SIZE,"
                                 " PRINTER_FILE_LIBRARY_NAME FROM main.cat_splf"));
    execSql(db, QStringLiteral("CREATE TEMP VIEW \"QSYS2/SPOOLED_FILE_DATA\" AS SELECT s.JOB_NAME AS JOB_NAME,"
                                 " s.SPOOLED_FILE_NAME AS SPOOLED_FILE_NAME, s.FILE_NUMBER AS SPOOLED_FILE_NUMBER,"
                                 " l.LINE AS ORDINAL_POSITION, l.TEXT AS SPOOLED_DATA"
                                 " FROM main.cat_splfline l JOIN main.cat_splf s ON s.ID = l.ID"));
    execSql(db, QStringLiteral("CREATE TEMP VIEW \"SYSIBMADM/ENV_SYS_INFO\" AS SELECT 'IBM i' AS OS_NAME,"
                                 " '7' AS OS_VERSION, '4' AS OS_RELEASE, %1 AS HOST_NAME, 2 AS TOTAL_CPUS,"
                                 " 2 AS CONFIGURED_CPUS, 24576 AS CONFIGURED_MEMORY, 24576 AS TOTAL_MEMORY")
                      .arg(quoteString(systemName)));
}

namespace {

// Every catalogue view: the library, the name and the text it lists with.
struct CatalogView {
    const char *lib, *name, *text;
};
constexpr CatalogView catalogViews[] = {
    {"QSYS2", "SYSTABLES", "Tables and views"},
    {"QSYS2", "SYSCOLUMNS", "Columns"},
    {"QSYS", "QADBKFLD", "Database key field cross-reference"},
    {"SYSIBM", "SYSDUMMY1", "Dummy one-row table"},
    {"SYSIBMADM", "ENV_SYS_INFO", "System information"},
    {"QSYS2", "OUTPUT_QUEUE_ENTRIES", "Spooled files"},
    {"QSYS2", "SPOOLED_FILE_DATA", "Lines of spooled files"},
    {"QSYS2", "SYSSEQUENCES", "Sequences"},
};

} // namespace

bool isCatalogueView(const char *storeName)
{
    if (!storeName)
        return false;
    // Without allocating: the store's authorizer asks on every read.
    for (const CatalogView &v : catalogViews) {
        const size_t libLength = std::strlen(v.lib);
        if (std::strncmp(storeName, v.lib, libLength) == 0 && storeName[libLength] == '/'
            && std::strcmp(storeName + libLength + 1, v.name) == 0)
            return true;
    }
    return false;
}

void registerCatalogViews(Catalog &catalog)
{
    for (const CatalogView &v : catalogViews) {
        const QString lib = QString::fromLatin1(v.lib);
        const QString name = QString::fromLatin1(v.name);
        if (!catalog.file(lib, name))
            catalog.registerView(lib, name, QStringLiteral("temp.") + quoteIdent(lib + u'/' + name), {},
                                 QString::fromLatin1(v.text));
    }
}

} // namespace emu
