// The catalogue views of keys, indexes and constraints: QSYS.QADBKFLD and QADBKATR,
// QSYS2.SYSINDEXES and SYSKEYS over keyed files, SYSCST, SYSKEYCST, SYSREFCST and
// SYSCHKCST over the constraints.
#include "emulator/catalogviewsql.h"

namespace emu::catalogsql {

namespace {

// The number of items of a comma list column.
QString itemCount(const char *column)
{
    return QStringLiteral("CASE WHEN COALESCE(%1, '') = '' THEN 0 ELSE length(%1) - length(replace(%1, ',', '')) + 1"
                          " END")
        .arg(QLatin1String(column));
}

} // namespace

QString keyFields(const char *s)
{
    return QStringLiteral(
               "SELECT k.file AS DBKFIL, k.lib AS DBKLIB, f.fmt AS DBKFMT, k.name AS DBKFLD, k.pos AS DBKPOS,"
               " CASE k.descend WHEN 0 THEN 'A' ELSE 'D' END AS DBKORD,"
               // No absolute-value or signed key attributes, no based-on format here.
               " ' ' AS DBKATR, 0 AS DBKFMP, '' AS DBKLB2"
               " FROM %1.cat_key k JOIN %1.cat_file f ON f.lib = k.lib AND f.name = k.file")
        .arg(QLatin1String(s));
}

QString keyedFiles(const char *s)
{
    // One row a keyed file, in the cross-reference files' style: the record format, the
    // number of key fields, whether keys are unique and whether select/omit rules apply.
    // IBM documents no layout of this file that we could find; the fields are our own choice.
    return QStringLiteral(
               "SELECT f.name AS DBKFIL, f.lib AS DBKLIB, f.fmt AS DBKFMT,"
               " (SELECT COUNT(*) FROM %1.cat_key k WHERE k.lib = f.lib AND k.file = f.name) AS DBKNKF,"
               " CASE f.uniq WHEN 0 THEN 'N' ELSE 'Y' END AS DBKUNQ,"
               " CASE WHEN EXISTS (SELECT 1 FROM %1.cat_selomit r WHERE r.lib = f.lib AND r.file = f.name)"
               " OR COALESCE(f.cond, '') <> '' THEN 'Y' ELSE 'N' END AS DBKSO,"
               " CASE f.kind WHEN 'I' THEN 'IX' WHEN 'L' THEN 'LF' ELSE 'PF' END AS DBKATY"
               " FROM %1.cat_file f WHERE EXISTS (SELECT 1 FROM %1.cat_key k WHERE k.lib = f.lib AND k.file = f.name)")
        .arg(QLatin1String(s));
}

QString indexes(const char *s)
{
    // IS_UNIQUE: U unique, D duplicates allowed.
    return QStringLiteral(
               "SELECT COALESCE(f.sqlname, f.name) AS INDEX_NAME, COALESCE(o.owner, 'QSECOFR') AS INDEX_OWNER,"
               " COALESCE(b.sqlname, f.bfile) AS TABLE_NAME, COALESCE(o.owner, 'QSECOFR') AS TABLE_OWNER,"
               " f.blib AS TABLE_SCHEMA, CASE f.uniq WHEN 0 THEN 'D' ELSE 'U' END AS IS_UNIQUE,"
               " (SELECT COUNT(*) FROM %1.cat_key k WHERE k.lib = f.lib AND k.file = f.name) AS COLUMN_COUNT,"
               " f.lib AS INDEX_SCHEMA, f.name AS SYSTEM_INDEX_NAME, f.lib AS SYSTEM_INDEX_SCHEMA,"
               " f.bfile AS SYSTEM_TABLE_NAME, f.blib AS SYSTEM_TABLE_SCHEMA, f.lcomment AS LONG_COMMENT,"
               " 0 AS IASP_NUMBER, COALESCE(o.text, '') AS INDEX_TEXT, NULL AS IS_SPANNING_INDEX,"
               " CASE WHEN COALESCE(f.cond, '') = '' THEN 'NO' ELSE 'YES' END AS INDEX_HAS_SEARCH_CONDITION,"
               " NULLIF(f.cond, '') AS SEARCH_CONDITION, o.created AS CREATE_TIMESTAMP"
               " FROM %1.cat_file f LEFT JOIN %1.cat_file b ON b.lib = f.blib AND b.name = f.bfile"
               " LEFT JOIN %1.cat_obj o ON o.lib = f.lib AND o.name = f.name AND o.type = '*FILE'"
               " WHERE f.kind = 'I'")
        .arg(QLatin1String(s));
}

QString indexKeys(const char *s)
{
    // COLUMN_POSITION is the column's place in the table, ORDINAL_POSITION its place in the key.
    return QStringLiteral(
               "SELECT f.lib AS INDEX_SCHEMA, COALESCE(f.sqlname, f.name) AS INDEX_NAME,"
               " COALESCE(c.alias, k.name) AS COLUMN_NAME, c.pos AS COLUMN_POSITION, k.pos AS ORDINAL_POSITION,"
               " CASE k.descend WHEN 0 THEN 'A' ELSE 'D' END AS ORDERING, k.name AS SYSTEM_COLUMN_NAME,"
               " f.name AS SYSTEM_INDEX_NAME, f.lib AS SYSTEM_INDEX_SCHEMA"
               " FROM %1.cat_key k JOIN %1.cat_file f ON f.lib = k.lib AND f.name = k.file AND f.kind = 'I'"
               " LEFT JOIN %1.cat_fld c ON c.lib = f.blib AND c.file = f.bfile AND c.name = k.name")
        .arg(QLatin1String(s));
}

QString constraints(const char *s)
{
    return QStringLiteral(
               "SELECT c.lib AS CONSTRAINT_SCHEMA, c.name AS CONSTRAINT_NAME,"
               " CASE c.type WHEN 'P' THEN 'PRIMARY KEY' WHEN 'U' THEN 'UNIQUE' WHEN 'F' THEN 'FOREIGN KEY'"
               " WHEN 'C' THEN 'CHECK' END AS CONSTRAINT_TYPE, c.lib AS TABLE_SCHEMA,"
               " COALESCE(f.sqlname, c.file) AS TABLE_NAME, c.lib AS SYSTEM_TABLE_SCHEMA, c.file AS SYSTEM_TABLE_NAME,"
               " %2 AS CONSTRAINT_KEYS, 'NO' AS IS_DEFERRABLE, 'NO' AS INITIALLY_DEFERRED,"
               " 'ESTABLISHED' AS CONSTRAINT_STATE, 'YES' AS ENABLED, 'NO' AS CHECK_PENDING"
               " FROM %1.cat_cst c LEFT JOIN %1.cat_file f ON f.lib = c.lib AND f.name = c.file")
        .arg(QLatin1String(s), itemCount("c.cols"));
}

QString constraintKeys(const char *s)
{
    // One row a key column; numbers(i) counts the columns of a key. A constraint may name
    // a column by its system name or by its SQL name.
    return QStringLiteral(
               "SELECT c.lib AS CONSTRAINT_SCHEMA, c.name AS CONSTRAINT_NAME, c.lib AS TABLE_SCHEMA,"
               " COALESCE(f.sqlname, c.file) AS TABLE_NAME,"
               " COALESCE(fl.alias, fl.name, orv_listitem(c.cols, n.i)) AS COLUMN_NAME, n.i AS ORDINAL_POSITION,"
               " fl.pos AS COLUMN_POSITION, COALESCE(fl.name, orv_listitem(c.cols, n.i)) AS SYSTEM_COLUMN_NAME,"
               " c.file AS SYSTEM_TABLE_NAME, c.lib AS SYSTEM_TABLE_SCHEMA"
               " FROM %1.cat_cst c JOIN numbers n ON n.i <= %2"
               " LEFT JOIN %1.cat_file f ON f.lib = c.lib AND f.name = c.file"
               " LEFT JOIN %1.cat_fld fl ON fl.lib = c.lib AND fl.file = c.file"
               " AND (fl.name = orv_listitem(c.cols, n.i) OR fl.alias = orv_listitem(c.cols, n.i))"
               " WHERE c.type IN ('P', 'U', 'F')")
        .arg(QLatin1String(s), itemCount("c.cols"));
}

QString references(const char *s)
{
    // The parent key is the referenced table's primary key or the unique constraint over
    // the referenced columns; rules not given are NO ACTION.
    return QStringLiteral(
               "SELECT c.lib AS CONSTRAINT_SCHEMA, c.name AS CONSTRAINT_NAME, u.lib AS UNIQUE_CONSTRAINT_SCHEMA,"
               " u.name AS UNIQUE_CONSTRAINT_NAME, 'NONE' AS MATCH_OPTION,"
               " COALESCE(NULLIF(upper(c.updrule), ''), 'NO ACTION') AS UPDATE_RULE,"
               " COALESCE(NULLIF(upper(c.delrule), ''), 'NO ACTION') AS DELETE_RULE, %2 AS COLUMN_COUNT"
               " FROM %1.cat_cst c LEFT JOIN %1.cat_cst u ON u.lib = c.reflib AND u.file = c.reffile"
               " AND ((u.type IN ('P', 'U') AND replace(u.cols, ' ', '') = replace(c.refcols, ' ', ''))"
               " OR (COALESCE(c.refcols, '') = '' AND u.type = 'P'))"
               " WHERE c.type = 'F'")
        .arg(QLatin1String(s), itemCount("c.cols"));
}

QString checks(const char *s)
{
    return QStringLiteral("SELECT c.lib AS CONSTRAINT_SCHEMA, c.name AS CONSTRAINT_NAME, c.chk AS CHECK_CLAUSE,"
                          " c.lib AS SYSTEM_TABLE_SCHEMA, c.file AS SYSTEM_TABLE_NAME"
                          " FROM %1.cat_cst c WHERE c.type = 'C'")
        .arg(QLatin1String(s));
}

} // namespace emu::catalogsql
