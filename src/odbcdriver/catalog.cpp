// Catalogue calls (SQLTables, SQLColumns) answered from the host's QSYS2 catalogue views.
// Search patterns reach the host only as bound parameters of LIKE; the result comes back as
// the ODBC result set, with its columns described as ODBC defines them.
#include "odbcdriver/convert.h"
#include "odbcdriver/handles.h"

#include <QStringList>
#include <optional>

namespace odbcdrv {

namespace {

// A result computed by the driver: rows held in memory, handed out in order.
class RowsCursor : public db::Cursor {
public:
    // Holds every row in memory. fetch returns up to n rows from m_next on, fewer near the end,
    // and an empty list once all were handed out.
    RowsCursor(QList<db::ColumnInfo> columns, QList<db::Row> rows) : m_columns(std::move(columns)), m_rows(rows) {}
    const QList<db::ColumnInfo> &columns() const override { return m_columns; }
    QList<db::Row> fetch(int n) override
    {
        const QList<db::Row> part = m_rows.mid(m_next, n);
        m_next += part.size();
        return part;
    }
    bool atEnd() const override { return m_next >= m_rows.size(); }
    // Closing skips to the end, so atEnd becomes true and later fetches return nothing.
    void close() override { m_next = m_rows.size(); }

private:
    QList<db::ColumnInfo> m_columns;
    QList<db::Row> m_rows;
    qsizetype m_next = 0;
};

// One column of a catalogue result set, turned into column info by describe(). The rows built by
// tableRows, columnRows and typeInfoRows list their values in the order of these tables: 5, 18 and
// 19 values.
struct ResultColumn {
    const char *name;
    const char *type; // VARCHAR, SMALLINT or INTEGER
    int length;
    bool nullable;
};

constexpr ResultColumn tablesColumns[] = {
    {"TABLE_CAT", "VARCHAR", 128, true},   {"TABLE_SCHEM", "VARCHAR", 128, true},
    {"TABLE_NAME", "VARCHAR", 128, true},  {"TABLE_TYPE", "VARCHAR", 128, true},
    {"REMARKS", "VARCHAR", 2000, true},
};

constexpr ResultColumn columnsColumns[] = {
    {"TABLE_CAT", "VARCHAR", 128, true},       {"TABLE_SCHEM", "VARCHAR", 128, true},
    {"TABLE_NAME", "VARCHAR", 128, false},     {"COLUMN_NAME", "VARCHAR", 128, false},
    {"DATA_TYPE", "SMALLINT", 5, false},       {"TYPE_NAME", "VARCHAR", 128, false},
    {"COLUMN_SIZE", "INTEGER", 10, true},      {"BUFFER_LENGTH", "INTEGER", 10, true},
    {"DECIMAL_DIGITS", "SMALLINT", 5, true},   {"NUM_PREC_RADIX", "SMALLINT", 5, true},
    {"NULLABLE", "SMALLINT", 5, false},        {"REMARKS", "VARCHAR", 2000, true},
    {"COLUMN_DEF", "VARCHAR", 2000, true},     {"SQL_DATA_TYPE", "SMALLINT", 5, false},
    {"SQL_DATETIME_SUB", "SMALLINT", 5, true}, {"CHAR_OCTET_LENGTH", "INTEGER", 10, true},
    {"ORDINAL_POSITION", "INTEGER", 10, false}, {"IS_NULLABLE", "VARCHAR", 3, true},
};

constexpr ResultColumn typeInfoColumns[] = {
    {"TYPE_NAME", "VARCHAR", 128, false},        {"DATA_TYPE", "SMALLINT", 5, false},
    {"COLUMN_SIZE", "INTEGER", 10, true},        {"LITERAL_PREFIX", "VARCHAR", 128, true},
    {"LITERAL_SUFFIX", "VARCHAR", 128, true},    {"CREATE_PARAMS", "VARCHAR", 128, true},
    {"NULLABLE", "SMALLINT", 5, false},          {"CASE_SENSITIVE", "SMALLINT", 5, false},
    {"SEARCHABLE", "SMALLINT", 5, false},        {"UNSIGNED_ATTRIBUTE", "SMALLINT", 5, true},
    {"FIXED_PREC_SCALE", "SMALLINT", 5, false},  {"AUTO_UNIQUE_VALUE", "SMALLINT", 5, true},
    {"LOCAL_TYPE_NAME", "VARCHAR", 128, true},   {"MINIMUM_SCALE", "SMALLINT", 5, true},
    {"MAXIMUM_SCALE", "SMALLINT", 5, true},      {"SQL_DATA_TYPE", "SMALLINT", 5, false},
    {"SQL_DATETIME_SUB", "SMALLINT", 5, true},   {"NUM_PREC_RADIX", "INTEGER", 10, true},
    {"INTERVAL_PRECISION", "SMALLINT", 5, true},
};

// The host's SQL types for SQLGetTypeInfo, with DB2 for i's largest sizes. The SQL type each
// reports comes from the same place as a described column's.
enum class Quoted { No, Text, Hex, Date, Time, Stamp };
// literal selects a row of the prefixes table in typeInfoRows by its position in Quoted, so the
// two orders must agree. maxSize is passed to shapeOf as the column length. A maxScale of -1 makes
// MINIMUM_SCALE and MAXIMUM_SCALE null; otherwise they are 0 and maxScale.
struct TypeInfo {
    const char *name;
    int maxSize;
    Quoted literal;
    const char *createParams;
    int maxScale; // -1: the type has no scale
};
constexpr TypeInfo typeInfos[] = {
    {"CHAR", 32765, Quoted::Text, "length", -1},       {"VARCHAR", 32739, Quoted::Text, "max length", -1},
    {"CLOB", 2147483647, Quoted::Text, "length", -1},  {"GRAPHIC", 16382, Quoted::Text, "length", -1},
    {"VARGRAPHIC", 16369, Quoted::Text, "max length", -1},
    {"DBCLOB", 1073741823, Quoted::Text, "length", -1},
    {"BINARY", 32765, Quoted::Hex, "length", -1},      {"VARBINARY", 32739, Quoted::Hex, "max length", -1},
    {"BLOB", 2147483647, Quoted::Hex, "length", -1},   {"ROWID", 40, Quoted::No, nullptr, -1},
    {"DECIMAL", 63, Quoted::No, "precision,scale", 63}, {"NUMERIC", 63, Quoted::No, "precision,scale", 63},
    {"SMALLINT", 5, Quoted::No, nullptr, 0},           {"INTEGER", 10, Quoted::No, nullptr, 0},
    {"BIGINT", 19, Quoted::No, nullptr, 0},            {"REAL", 7, Quoted::No, nullptr, -1},
    {"DOUBLE", 15, Quoted::No, nullptr, -1},           {"DECFLOAT", 34, Quoted::No, "precision", -1},
    {"BOOLEAN", 1, Quoted::No, nullptr, -1},           {"DATE", 10, Quoted::Date, nullptr, -1},
    {"TIME", 8, Quoted::Time, nullptr, -1},            {"TIMESTAMP", 26, Quoted::Stamp, nullptr, -1},
};

// Gives VARCHAR its length plus 2, SMALLINT 2 and every other type 4. These tables use only
// VARCHAR, SMALLINT and INTEGER, and these are the sizes odbc::nativeSize gives those types.
template <size_t N> QList<db::ColumnInfo> describe(const ResultColumn (&table)[N])
{
    QList<db::ColumnInfo> list;
    for (const ResultColumn &c : table) {
        db::ColumnInfo info;
        info.name = QLatin1String(c.name);
        info.typeName = QLatin1String(c.type);
        info.length = c.length;
        info.nullable = c.nullable;
        info.nativeSize = info.typeName == u"VARCHAR" ? c.length + 2 : info.typeName == u"SMALLINT" ? 2 : 4;
        list.append(info);
    }
    return list;
}

// The host's table type letters as ODBC names them, as the IBM i Access driver reports them.
struct TableType {
    char letter;
    const char *odbcName;
};
// Two letters map to TABLE and two to VIEW, so the type enumeration in tableRows sorts the names
// and removes duplicates.
constexpr TableType tableTypes[] = {
    {'A', "ALIAS"}, {'L', "VIEW"}, {'M', "MATERIALIZED QUERY TABLE"}, {'P', "TABLE"}, {'T', "TABLE"}, {'V', "VIEW"},
};

// Compares the whole string with one letter, so an empty, longer or unknown value reads as TABLE.
QString odbcTableType(const QString &letter)
{
    for (const TableType &t : tableTypes) {
        if (letter == QLatin1Char(t.letter))
            return QLatin1String(t.odbcName);
    }
    return QStringLiteral("TABLE");
}

// A string argument of a catalogue call: absent for a null pointer.
std::optional<QString> argument(SQLCHAR *text, SQLSMALLINT length)
{
    if (!text)
        return std::nullopt;
    return inputText(text, length);
}

// Absent and empty differ here: a null argument is neither empty nor "%". That decides whether the
// ODBC enumerations in tableRows apply.
bool isEmpty(const std::optional<QString> &a)
{
    return a && a->isEmpty();
}

bool isAll(const std::optional<QString> &a)
{
    return a && *a == QLatin1String("%");
}

// Catalogues are not supported (SQL_CATALOG_NAME is "N"): only an empty or absent name passes.
void checkCatalog(const std::optional<QString> &catalog)
{
    if (catalog && !catalog->isEmpty())
        throw DriverError("HYC00", QStringLiteral("Optional feature not implemented: the host has no catalogs, "
                                                  "so give an empty or null catalog name."));
}

// A query of a catalogue view, with a LIKE filter per given pattern. Only fixed column names
// go into the text; the patterns are bound.
struct CatalogQuery {
    QString where;
    db::Params params;

    // Each pattern adds its own "?" and its value in the same order, so the positional binding
    // lines up. Once the C++ escape is removed, the SQL reads ESCAPE '\', so a backslash in a
    // pattern makes a following % or _ literal.
    void like(const char *column, const std::optional<QString> &pattern)
    {
        if (!pattern)
            return; // a null pattern does not constrain the search
        where += where.isEmpty() ? QStringLiteral(" WHERE ") : QStringLiteral(" AND ");
        where += QLatin1String(column) + QStringLiteral(" LIKE ? ESCAPE '\\'");
        params.add(*pattern);
    }

    QList<db::Row> rows(Stmt &s, const QString &select, const char *view, const QString &orderBy) const
    {
        // The separator follows the connection's systemNaming flag: QSYS2/SYSTABLES under system
        // naming, QSYS2.SYSTABLES otherwise.
        const QString from = QStringLiteral(" FROM QSYS2") + (s.dbc->systemNaming ? u'/' : u'.') + QLatin1String(view);
        const QString sql = select + from + where + QStringLiteral(" ORDER BY ") + orderBy;
        auto cursor = s.dbc->connection().openCursor(sql, params);
        QList<db::Row> all;
        // Reads in chunks of 256 until the cursor reports its end. An empty chunk also ends the
        // loop, so a cursor that returns nothing before reporting its end does not loop forever.
        while (!cursor->atEnd()) {
            const QList<db::Row> part = cursor->fetch(256);
            if (part.isEmpty())
                break;
            all += part;
        }
        return all;
    }
};

// The table types a list such as "'TABLE','VIEW'" or "TABLE, VIEW" names, upper case.
QStringList typeList(const QString &types)
{
    // Splits on commas, trims, removes one pair of enclosing single quotes and upper-cases:
    // "'table', VIEW" gives TABLE and VIEW. Empty items are dropped, so an empty argument gives an
    // empty list and no type filter.
    QStringList list;
    for (QString t : types.split(u',')) {
        t = t.trimmed();
        if (t.size() >= 2 && t.startsWith(u'\'') && t.endsWith(u'\''))
            t = t.mid(1, t.size() - 2).trimmed();
        if (!t.isEmpty())
            list << t.toUpper();
    }
    return list;
}

QList<db::Row> tableRows(Stmt &s, const std::optional<QString> &catalog, const std::optional<QString> &schema,
                         const std::optional<QString> &table, const std::optional<QString> &types)
{
    // The unused catalogue fields and empty remarks use this null. A catalog of "%" with empty
    // schema and table asks for the catalogue list, which is empty because the host has no
    // catalogs.
    const QVariant null;
    // The enumerations ODBC defines: catalogs, schemas, table types.
    if (isAll(catalog) && isEmpty(schema) && isEmpty(table))
        return {};
    // A schema of "%" with empty catalog and table lists the distinct schemas, unfiltered, in the
    // schema field of a five-value row.
    if (isAll(schema) && isEmpty(catalog) && isEmpty(table)) {
        QList<db::Row> out;
        for (const db::Row &r : CatalogQuery().rows(s, QStringLiteral("SELECT DISTINCT TABLE_SCHEMA"), "SYSTABLES",
                                                    QStringLiteral("TABLE_SCHEMA")))
            out.append({null, r.value(0), null, null, null});
        return out;
    }
    // A type list of "%" with the other three empty lists the ODBC names from tableTypes, sorted
    // and deduplicated: ALIAS, MATERIALIZED QUERY TABLE, TABLE, VIEW.
    if (isAll(types) && isEmpty(catalog) && isEmpty(schema) && isEmpty(table)) {
        QStringList names;
        for (const TableType &t : tableTypes)
            names << QLatin1String(t.odbcName);
        names.sort();
        names.removeDuplicates();
        QList<db::Row> out;
        for (const QString &n : std::as_const(names))
            out.append({null, null, null, n, null});
        return out;
    }
    // The catalog check comes after the enumerations, because a catalog of "%" is accepted there
    // but not in an ordinary search.
    checkCatalog(catalog);
    CatalogQuery q;
    q.like("TABLE_SCHEMA", schema);
    q.like("TABLE_NAME", table);
    // Types are filtered here rather than in SQL because the view holds letters while the request
    // uses ODBC names. Each row's letter is mapped first, then compared. A null or empty type
    // argument leaves wanted empty and keeps every row.
    const QStringList wanted = types ? typeList(*types) : QStringList();
    QList<db::Row> out;
    // The query's ORDER BY supplies schema and name order, which the stable sort by type below
    // keeps within each type.
    for (const db::Row &r : q.rows(s, QStringLiteral("SELECT TABLE_SCHEMA, TABLE_NAME, TABLE_TYPE, TABLE_TEXT"),
                                   "SYSTABLES", QStringLiteral("TABLE_SCHEMA, TABLE_NAME"))) {
        const QString type = odbcTableType(r.value(2).toString());
        if (!wanted.isEmpty() && !wanted.contains(type))
            continue;
        const QString remarks = r.value(3).toString();
        // Empty table text is reported as a null REMARKS value.
        out.append({null, r.value(0), r.value(1), type, remarks.isEmpty() ? null : QVariant(remarks)});
    }
    // ODBC orders by type, then schema and name.
    std::stable_sort(out.begin(), out.end(),
                     [](const db::Row &a, const db::Row &b) { return a.value(3).toString() < b.value(3).toString(); });
    return out;
}

// The catalogue's type of a column (SYSCOLUMNS.DATA_TYPE spells some types its own way).
QString typeName(const QString &dataType, int length)
{
    static const struct {
        const char16_t *catalogue, *sql;
    } spelled[] = {{u"TIMESTMP", u"TIMESTAMP"}, {u"VARG", u"VARGRAPHIC"}, {u"VARBIN", u"VARBINARY"}};
    for (const auto &s : spelled)
        if (dataType == QStringView(s.catalogue))
            return QString::fromUtf16(s.sql);
    // The catalogue lists both floating types as FLOAT. A length of 4 bytes reads as REAL, any
    // other as DOUBLE.
    if (dataType == u"FLOAT")
        return length == 4 ? QStringLiteral("REAL") : QStringLiteral("DOUBLE");
    return dataType;
}

QVariant orNull(bool present, qint64 v)
{
    return present ? QVariant(v) : QVariant();
}

QList<db::Row> columnRows(Stmt &s, const std::optional<QString> &catalog, const std::optional<QString> &schema,
                          const std::optional<QString> &table, const std::optional<QString> &column)
{
    checkCatalog(catalog);
    CatalogQuery q;
    q.like("TABLE_SCHEMA", schema);
    q.like("TABLE_NAME", table);
    q.like("COLUMN_NAME", column);
    // The row indexes below follow this list: 0 schema, 1 table, 2 column, 3 type, 4 LENGTH, 5
    // scale, 6 precision, 7 character length, 8 nullable flag, 9 text, 10 default, 11 position.
    const QString select = QStringLiteral(
        "SELECT TABLE_SCHEMA, TABLE_NAME, COLUMN_NAME, DATA_TYPE, LENGTH, NUMERIC_SCALE, NUMERIC_PRECISION,"
        " CHARACTER_MAXIMUM_LENGTH, IS_NULLABLE, COLUMN_TEXT, COLUMN_DEFAULT, ORDINAL_POSITION");
    QList<db::Row> out;
    for (const db::Row &r :
         q.rows(s, select, "SYSCOLUMNS", QStringLiteral("TABLE_SCHEMA, TABLE_NAME, ORDINAL_POSITION"))) {
        db::ColumnInfo c;
        c.typeName = typeName(r.value(3).toString(), r.value(4).toInt());
        // CHARACTER_MAXIMUM_LENGTH is used when it is not null. Otherwise NUMERIC_PRECISION is
        // used, and failing both, LENGTH in bytes.
        c.length = !r.value(7).isNull()   ? r.value(7).toInt()
                   : !r.value(6).isNull() ? r.value(6).toInt()
                                          : r.value(4).toInt(); // ROWID, BOOLEAN: their bytes
        c.scale = r.value(5).toInt();
        c.nullable = r.value(8).toString() == u"Y";
        const ColumnShape shape = shapeOf(c);
        const bool datetime = shape.sqlType == SQL_TYPE_DATE || shape.sqlType == SQL_TYPE_TIME
                              || shape.sqlType == SQL_TYPE_TIMESTAMP;
        const bool floating = shape.sqlType == SQL_REAL || shape.sqlType == SQL_DOUBLE;
        // DECIMAL_DIGITS holds the scale for decimals, 0 for other non-floating numerics and 6 for
        // timestamps. It is null for floating, date, time, string and other types.
        const bool hasDigits = c.isDecimal() || (shape.numeric && !floating) || shape.sqlType == SQL_TYPE_TIMESTAMP;
        const qint64 digits = c.isDecimal() ? c.scale : shape.sqlType == SQL_TYPE_TIMESTAMP ? 6 : 0;
        // CHAR_OCTET_LENGTH is given only for character and binary columns. BIT is excluded by its
        // own test.
        const bool string = !shape.numeric && !datetime && shape.sqlType != SQL_BIT; // characters or bytes
        // NUM_PREC_RADIX is 2 for REAL and DOUBLE, 10 for other numerics and null otherwise. Date
        // and time columns report SQL_DATETIME (9) as SQL_DATA_TYPE and a subcode of sqlType minus
        // 90, so SQL_TYPE_TIMESTAMP 93 gives 3.
        out.append({QVariant(), r.value(0), r.value(1), r.value(2), qint64(shape.sqlType), c.typeName,
                    qint64(shape.columnSize), qint64(shape.octetLength), orNull(hasDigits, digits),
                    orNull(shape.numeric, floating ? 2 : 10), qint64(c.nullable ? SQL_NULLABLE : SQL_NO_NULLS),
                    r.value(9), r.value(10), qint64(datetime ? SQL_DATETIME : shape.sqlType),
                    orNull(datetime, shape.sqlType - SQL_DATETIME * 10), orNull(string, shape.octetLength),
                    r.value(11), c.nullable ? QStringLiteral("YES") : QStringLiteral("NO")});
    }
    return out;
}

QList<db::Row> typeInfoRows(SQLSMALLINT dataType)
{
    // ODBC 2 spells the date and time types 9 to 11.
    static const SQLSMALLINT odbc3[][2] = {{SQL_DATE, SQL_TYPE_DATE}, {SQL_TIME, SQL_TYPE_TIME},
                                           {SQL_TIMESTAMP, SQL_TYPE_TIMESTAMP}};
    // An ODBC 2 request for 9, 10 or 11 becomes 91, 92 or 93, so it matches the types shapeOf
    // reports.
    for (const auto &m : odbc3)
        if (dataType == m[0])
            dataType = m[1];
    // The rows are indexed by Quoted: none, text in quotes, hex as X'..', then the three typed
    // date and time literals.
    static const char *const prefixes[][2] = {{nullptr, nullptr}, {"'", "'"},           {"X'", "'"},
                                              {"DATE '", "'"},    {"TIME '", "'"}, {"TIMESTAMP '", "'"}};
    auto text = [](const char *t) { return t ? QVariant(QString::fromLatin1(t)) : QVariant(); };
    QList<db::Row> out;
    for (const TypeInfo &t : typeInfos) {
        db::ColumnInfo c;
        c.typeName = QLatin1String(t.name);
        c.length = t.maxSize;
        const ColumnShape shape = shapeOf(c);
        // SQL_ALL_TYPES keeps every row. Any other code keeps only the types whose shape has that
        // SQL type; if none do, the result is empty.
        if (dataType != SQL_ALL_TYPES && dataType != shape.sqlType)
            continue;
        const bool datetime = shape.sqlType == SQL_TYPE_DATE || shape.sqlType == SQL_TYPE_TIME
                              || shape.sqlType == SQL_TYPE_TIMESTAMP;
        const bool floating = shape.sqlType == SQL_REAL || shape.sqlType == SQL_DOUBLE;
        const auto *literal = prefixes[int(t.literal)];
        // Only quoted text types are case-sensitive and fully searchable; every other type is
        // searchable except with LIKE. UNSIGNED_ATTRIBUTE and AUTO_UNIQUE_VALUE are false for
        // numerics and null otherwise. Only DECIMAL and NUMERIC report a fixed precision and
        // scale.
        const bool quoted = t.literal == Quoted::Text;
        out.append({c.typeName, qint64(shape.sqlType), qint64(shape.columnSize),
                    text(literal[0]), text(literal[1]), text(t.createParams), qint64(SQL_NULLABLE),
                    qint64(quoted ? SQL_TRUE : SQL_FALSE), qint64(quoted ? SQL_SEARCHABLE : SQL_ALL_EXCEPT_LIKE),
                    shape.numeric ? QVariant(qint64(SQL_FALSE)) : QVariant(),
                    qint64(shape.sqlType == SQL_DECIMAL || shape.sqlType == SQL_NUMERIC ? SQL_TRUE : SQL_FALSE),
                    shape.numeric ? QVariant(qint64(SQL_FALSE)) : QVariant(), c.typeName,
                    orNull(t.maxScale >= 0, 0), orNull(t.maxScale >= 0, t.maxScale),
                    qint64(datetime ? SQL_DATETIME : shape.sqlType),
                    orNull(datetime, shape.sqlType - SQL_DATETIME * 10), orNull(shape.numeric, floating ? 2 : 10),
                    QVariant()});
    }
    // ODBC orders by DATA_TYPE; the table's order stays within one.
    std::stable_sort(out.begin(), out.end(),
                     [](const db::Row &a, const db::Row &b) { return a.value(1).toInt() < b.value(1).toInt(); });
    return out;
}

SQLRETURN answer(Stmt &s, QList<db::ColumnInfo> columns, QList<db::Row> rows)
{
    // columns is copied into the statement before it is moved into the cursor; moving first would
    // leave s.columns empty.
    s.columns = columns;
    s.cursor = std::make_unique<RowsCursor>(std::move(columns), std::move(rows));
    return SQL_SUCCESS;
}

// Every catalogue call starts as a new statement on the handle.
void begin(Stmt &s)
{
    // A catalogue call on a statement that still has an open cursor fails with 24000. Otherwise
    // the earlier statement's text, columns and prepared flag are cleared, so the handle carries
    // only this call's result.
    if (s.cursor)
        throw DriverError("24000", QStringLiteral("Invalid cursor state: close the open cursor first."));
    s.prepared = false;
    s.columns.clear();
    s.rowCount = -1;
    s.text.clear();
}

} // namespace

} // namespace odbcdrv

using namespace odbcdrv;

SQLRETURN SQL_API SQLTables(SQLHSTMT statementHandle, SQLCHAR *catalogName, SQLSMALLINT nameLength1,
                            SQLCHAR *schemaName, SQLSMALLINT nameLength2, SQLCHAR *tableName, SQLSMALLINT nameLength3,
                            SQLCHAR *tableType, SQLSMALLINT nameLength4)
{
    // begin runs first, so an open cursor is refused before the host is queried. A DriverError
    // from begin or checkCatalog leaves the lambda before answer replaces the cursor.
    return guarded<Stmt>(statementHandle, HandleKind::Stmt, [&](Stmt &s) -> SQLRETURN {
        begin(s);
        QList<db::Row> rows = tableRows(s, argument(catalogName, nameLength1), argument(schemaName, nameLength2),
                                        argument(tableName, nameLength3), argument(tableType, nameLength4));
        return answer(s, describe(tablesColumns), std::move(rows));
    });
}

SQLRETURN SQL_API SQLColumns(SQLHSTMT statementHandle, SQLCHAR *catalogName, SQLSMALLINT nameLength1,
                             SQLCHAR *schemaName, SQLSMALLINT nameLength2, SQLCHAR *tableName, SQLSMALLINT nameLength3,
                             SQLCHAR *columnName, SQLSMALLINT nameLength4)
{
    return guarded<Stmt>(statementHandle, HandleKind::Stmt, [&](Stmt &s) -> SQLRETURN {
        begin(s);
        QList<db::Row> rows = columnRows(s, argument(catalogName, nameLength1), argument(schemaName, nameLength2),
                                         argument(tableName, nameLength3), argument(columnName, nameLength4));
        return answer(s, describe(columnsColumns), std::move(rows));
    });
}

SQLRETURN SQL_API SQLGetTypeInfo(SQLHSTMT statementHandle, SQLSMALLINT dataType)
{
    return guarded<Stmt>(statementHandle, HandleKind::Stmt, [&](Stmt &s) -> SQLRETURN {
        begin(s);
        // The type list is built from the typeInfos table alone, without a host query.
        return answer(s, describe(typeInfoColumns), typeInfoRows(dataType));
    });
}
