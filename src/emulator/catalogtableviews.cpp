// The catalogue views of tables, columns and files: QSYS2.SYSTABLES, SYSCOLUMNS,
// SYSCOLUMNS2 and SYSFILES over the store's catalogue tables.
#include "emulator/catalogviewsql.h"

namespace emu::catalogsql {

namespace {

// A column's type facts as the catalogue functions give them (see catalogfunctions.h).
QString typeFact(const char *what)
{
    return QStringLiteral("orv_coltype(c.sqltype, c.len, c.scale, c.ccsid, '%1')").arg(QLatin1String(what));
}

QString identityFact(const char *what)
{
    return QStringLiteral("orv_identity(c.gen, c.genopt, c.sqltype, c.len, '%1')").arg(QLatin1String(what));
}

QString columnsSelect(const char *s, bool extended)
{
    const QString hasDefault =
        // Generated columns show how they are generated; a nullable column without DEFAULT
        // has the null value as its default ('Y', as the store records it). The letters for
        // row change timestamps (E, F) and ROWID (A) are our reading of IBM's list.
        QStringLiteral("CASE WHEN c.gen LIKE 'IDENTITY ALWAYS%' THEN 'I' WHEN c.gen LIKE 'IDENTITY BY DEFAULT%' THEN 'J'"
                       " WHEN c.gen LIKE 'ROW CHANGE TIMESTAMP ALWAYS%' THEN 'E'"
                       " WHEN c.gen LIKE 'ROW CHANGE TIMESTAMP BY DEFAULT%' THEN 'F'"
                       " WHEN c.sqltype = 'ROWID' THEN 'A' WHEN c.hasdft <> 0 THEN 'Y' ELSE 'N' END");
    QString select = QStringLiteral(
        "SELECT COALESCE(c.alias, c.name) AS COLUMN_NAME, COALESCE(f.sqlname, c.file) AS TABLE_NAME,"
        " 'QSECOFR' AS TABLE_OWNER, c.pos AS ORDINAL_POSITION, %1 AS DATA_TYPE, %2 AS LENGTH,"
        " %3 AS NUMERIC_SCALE, CASE c.nulls WHEN 0 THEN 'N' ELSE 'Y' END AS IS_NULLABLE, 'Y' AS IS_UPDATABLE,"
        " c.lcomment AS LONG_COMMENT, %4 AS HAS_DEFAULT,"
        " NULLIF(TRIM(substr(c.chd1 || '                    ', 1, 20) || substr(c.chd2 || '                    ',"
        " 1, 20) || c.chd3), '') AS COLUMN_HEADING,"
        " %5 AS STORAGE, %6 AS NUMERIC_PRECISION, %7 AS CCSID, c.lib AS TABLE_SCHEMA,"
        // The default as text: NULL when there is none or the column is generated.
        " CASE WHEN c.gen IS NOT NULL OR c.hasdft = 0 OR c.sqltype = 'ROWID' THEN NULL"
        " WHEN COALESCE(c.dft, '') = '' THEN 'NULL' ELSE c.dft END AS COLUMN_DEFAULT,"
        " %8 AS CHARACTER_MAXIMUM_LENGTH, %9 AS CHARACTER_OCTET_LENGTH,"
        " NULLIF(c.text, '') AS COLUMN_TEXT, c.name AS SYSTEM_COLUMN_NAME, c.file AS SYSTEM_TABLE_NAME,"
        " c.lib AS SYSTEM_TABLE_SCHEMA,"
        " CASE WHEN c.gen LIKE 'IDENTITY%' THEN 'YES' ELSE 'NO' END AS IS_IDENTITY,"
        " CASE WHEN c.gen LIKE '% ALWAYS' THEN 'ALWAYS' WHEN c.gen LIKE '% BY DEFAULT' THEN 'BY DEFAULT' END"
        " AS IDENTITY_GENERATION,"
        " %10 AS IDENTITY_START, %11 AS IDENTITY_INCREMENT, %12 AS IDENTITY_MINIMUM, %13 AS IDENTITY_MAXIMUM,"
        " %14 AS IDENTITY_CYCLE, %15 AS IDENTITY_CACHE, %16 AS IDENTITY_ORDER")
                         .arg(typeFact("DATA_TYPE"), typeFact("LENGTH"), typeFact("NUMERIC_SCALE"),
                              hasDefault, typeFact("STORAGE"), typeFact("NUMERIC_PRECISION"), typeFact("CCSID"),
                              typeFact("CHARACTER_MAXIMUM_LENGTH"))
                         .arg(typeFact("CHARACTER_OCTET_LENGTH"), identityFact("START"), identityFact("INCREMENT"),
                              identityFact("MINIMUM"), identityFact("MAXIMUM"), identityFact("CYCLE"),
                              identityFact("CACHE"), identityFact("ORDER"));
    if (extended)
        select += QStringLiteral(", NULL AS SECURE"); // no column was ever marked by SET_COLUMN_ATTRIBUTE
    // An SQL index has fields of its own in the store but is no table: its columns are not listed.
    return select
           + QStringLiteral(" FROM %1.cat_fld c LEFT JOIN %1.cat_file f ON f.lib = c.lib AND f.name = c.file"
                            " WHERE COALESCE(f.kind, '') <> 'I'")
                 .arg(QLatin1String(s));
}

} // namespace

QString tables(const char *s)
{
    const QString storage = typeFact("STORAGE");
    return QStringLiteral(
               "SELECT COALESCE(f.sqlname, f.name) AS TABLE_NAME, COALESCE(o.owner, 'QSECOFR') AS TABLE_OWNER,"
               " CASE f.kind WHEN 'S' THEN 'P' WHEN 'D' THEN 'P' ELSE f.kind END AS TABLE_TYPE,"
               " (SELECT COUNT(*) FROM %1.cat_fld c WHERE c.lib = f.lib AND c.file = f.name) AS COLUMN_COUNT,"
               " COALESCE((SELECT SUM(%2) FROM %1.cat_fld c WHERE c.lib = f.lib AND c.file = f.name), 0) AS ROW_LENGTH,"
               " COALESCE(o.text, '') AS TABLE_TEXT, f.lcomment AS LONG_COMMENT, f.lib AS TABLE_SCHEMA,"
               " o.changed AS LAST_ALTERED_TIMESTAMP, f.name AS SYSTEM_TABLE_NAME, f.lib AS SYSTEM_TABLE_SCHEMA,"
               " CASE f.kind WHEN 'S' THEN 'S' ELSE 'D' END AS FILE_TYPE,"
               " CASE f.kind WHEN 'A' THEN f.blib END AS BASE_TABLE_SCHEMA,"
               " CASE f.kind WHEN 'A' THEN f.bfile END AS BASE_TABLE_NAME,"
               " CASE f.kind WHEN 'A' THEN f.bmbr END AS BASE_TABLE_MEMBER"
               // SQL indexes are listed by SYSINDEXES, not here.
               " FROM %1.cat_file f LEFT JOIN %1.cat_obj o ON o.lib = f.lib AND o.name = f.name AND o.type = '*FILE'"
               " WHERE f.kind <> 'I'")
        .arg(QLatin1String(s), storage);
}

QString columns(const char *s)
{
    return columnsSelect(s, false);
}

QString columns2(const char *s)
{
    return columnsSelect(s, true);
}

QString files(const char *s)
{
    // NATIVE_TYPE of an alias: IBM i keeps an alias as a DDM file.
    return QStringLiteral(
               "SELECT f.lib AS SYSTEM_TABLE_SCHEMA, f.name AS SYSTEM_TABLE_NAME, f.lib AS TABLE_SCHEMA,"
               " COALESCE(f.sqlname, f.name) AS TABLE_NAME, 0 AS IASP_NUMBER, NULLIF(o.text, '') AS TEXT_DESCRIPTION,"
               " CASE f.kind WHEN 'L' THEN 'LOGICAL' WHEN 'V' THEN 'LOGICAL' WHEN 'I' THEN 'LOGICAL'"
               " WHEN 'D' THEN 'DDM' WHEN 'A' THEN 'DDM' ELSE 'PHYSICAL' END AS NATIVE_TYPE,"
               " CASE f.kind WHEN 'S' THEN 'SOURCE' ELSE 'DATA' END AS FILE_TYPE,"
               " CASE f.kind WHEN 'T' THEN 'TABLE' WHEN 'V' THEN 'VIEW' WHEN 'I' THEN 'INDEX' WHEN 'A' THEN 'ALIAS'"
               " END AS SQL_OBJECT_TYPE, o.changed AS LAST_ALTERED_TIMESTAMP, o.created AS CREATE_TIMESTAMP,"
               " f.lcomment AS LONG_COMMENT"
               " FROM %1.cat_file f LEFT JOIN %1.cat_obj o ON o.lib = f.lib AND o.name = f.name AND o.type = '*FILE'")
        .arg(QLatin1String(s));
}

} // namespace emu::catalogsql
