// What the driver tells clients about itself and the host: SQLGetInfo and SQLGetFunctions.
#include "odbcdriver/handles.h"

#include <variant>

namespace odbcdrv {

namespace {

// One answer of SQLGetInfo: text, a 16-bit or a 32-bit number.
struct InfoRecord {
    SQLUSMALLINT type;
    // The alternative held decides how SQLGetInfo answers. Text goes through putText, a 16-bit
    // number writes two bytes and a 32-bit number writes four.
    std::variant<const char *, SQLUSMALLINT, SQLUINTEGER> value;
};

// u32 and u16 pin an integer literal to one number alternative of the variant, because a plain int
// converts to neither without narrowing. The choice fixes how many bytes the client receives.
constexpr SQLUINTEGER u32(SQLUINTEGER v)
{
    return v;
}
constexpr SQLUSMALLINT u16(SQLUSMALLINT v)
{
    return v;
}

// SQLGetInfo scans this table in order and takes the first entry of the requested type. A type
// found neither here nor in connectionInfo gives HY096. A zero bitmask answers that none of those
// features is supported.
const InfoRecord infoRecords[] = {
    {SQL_DRIVER_NAME, "liborvestaodbc.so"},
    {SQL_DRIVER_VER, "00.01.0000"},
    {SQL_DRIVER_ODBC_VER, "03.51"},
    {SQL_DBMS_NAME, "DB2/400 SQL"},
    {SQL_DBMS_VER, "07.04.0000"},
    {SQL_IDENTIFIER_QUOTE_CHAR, "\""},
    {SQL_SEARCH_PATTERN_ESCAPE, "\\"},
    {SQL_SPECIAL_CHARACTERS, "@#$"},
    {SQL_CATALOG_TERM, ""},
    {SQL_CATALOG_NAME, "N"},
    {SQL_SCHEMA_TERM, "Library"},
    {SQL_TABLE_TERM, "Table"},
    {SQL_PROCEDURE_TERM, "Procedure"},
    {SQL_ACCESSIBLE_TABLES, "Y"},
    {SQL_ACCESSIBLE_PROCEDURES, "Y"},
    {SQL_PROCEDURES, "Y"},
    {SQL_COLUMN_ALIAS, "Y"},
    {SQL_DATA_SOURCE_READ_ONLY, "N"},
    {SQL_EXPRESSIONS_IN_ORDERBY, "Y"},
    {SQL_ORDER_BY_COLUMNS_IN_SELECT, "N"},
    {SQL_MULT_RESULT_SETS, "N"},
    {SQL_MULTIPLE_ACTIVE_TXN, "Y"},
    {SQL_NEED_LONG_DATA_LEN, "N"},
    {SQL_ROW_UPDATES, "N"},
    {SQL_DESCRIBE_PARAMETER, "N"},
    {SQL_INTEGRITY, "N"},
    {SQL_KEYWORDS, ""},
    {SQL_LIKE_ESCAPE_CLAUSE, "Y"},
    {SQL_MAX_ROW_SIZE_INCLUDES_LONG, "N"},
    {SQL_OUTER_JOINS, "Y"},
    {SQL_COLLATION_SEQ, ""},
    {SQL_IDENTIFIER_CASE, u16(SQL_IC_UPPER)},
    {SQL_QUOTED_IDENTIFIER_CASE, u16(SQL_IC_SENSITIVE)},
    {SQL_MAX_COLUMN_NAME_LEN, u16(128)},
    {SQL_MAX_TABLE_NAME_LEN, u16(128)},
    {SQL_MAX_SCHEMA_NAME_LEN, u16(128)},
    {SQL_MAX_CATALOG_NAME_LEN, u16(0)},
    {SQL_MAX_IDENTIFIER_LEN, u16(128)},
    {SQL_MAX_CURSOR_NAME_LEN, u16(18)},
    {SQL_MAX_PROCEDURE_NAME_LEN, u16(128)},
    {SQL_MAX_COLUMNS_IN_SELECT, u16(8000)},
    {SQL_MAX_COLUMNS_IN_TABLE, u16(8000)},
    {SQL_MAX_DRIVER_CONNECTIONS, u16(0)},
    {SQL_MAX_CONCURRENT_ACTIVITIES, u16(0)},
    {SQL_CURSOR_COMMIT_BEHAVIOR, u16(SQL_CB_PRESERVE)},
    {SQL_CURSOR_ROLLBACK_BEHAVIOR, u16(SQL_CB_PRESERVE)},
    {SQL_TXN_CAPABLE, u16(SQL_TC_NONE)},
    {SQL_NULL_COLLATION, u16(SQL_NC_HIGH)},
    {SQL_CONCAT_NULL_BEHAVIOR, u16(SQL_CB_NULL)},
    {SQL_CORRELATION_NAME, u16(SQL_CN_ANY)},
    {SQL_NON_NULLABLE_COLUMNS, u16(SQL_NNC_NON_NULL)},
    {SQL_GROUP_BY, u16(SQL_GB_GROUP_BY_CONTAINS_SELECT)},
    {SQL_FILE_USAGE, u16(SQL_FILE_NOT_SUPPORTED)},
    {SQL_DEFAULT_TXN_ISOLATION, u32(0)},
    {SQL_TXN_ISOLATION_OPTION, u32(0)},
    {SQL_GETDATA_EXTENSIONS, u32(SQL_GD_ANY_COLUMN | SQL_GD_ANY_ORDER)},
    {SQL_SCROLL_OPTIONS, u32(SQL_SO_FORWARD_ONLY)},
    {SQL_FORWARD_ONLY_CURSOR_ATTRIBUTES1, u32(SQL_CA1_NEXT)},
    {SQL_FORWARD_ONLY_CURSOR_ATTRIBUTES2, u32(SQL_CA2_READ_ONLY_CONCURRENCY)},
    {SQL_STATIC_CURSOR_ATTRIBUTES1, u32(0)},
    {SQL_STATIC_CURSOR_ATTRIBUTES2, u32(0)},
    {SQL_KEYSET_CURSOR_ATTRIBUTES1, u32(0)},
    {SQL_KEYSET_CURSOR_ATTRIBUTES2, u32(0)},
    {SQL_DYNAMIC_CURSOR_ATTRIBUTES1, u32(0)},
    {SQL_DYNAMIC_CURSOR_ATTRIBUTES2, u32(0)},
    {SQL_CURSOR_SENSITIVITY, u32(SQL_UNSPECIFIED)},
    {SQL_SCROLL_CONCURRENCY, u32(SQL_SCCO_READ_ONLY)},
    {SQL_POS_OPERATIONS, u32(0)},
    {SQL_STATIC_SENSITIVITY, u32(0)},
    {SQL_LOCK_TYPES, u32(0)},
    {SQL_BOOKMARK_PERSISTENCE, u32(0)},
    {SQL_ASYNC_MODE, u32(SQL_AM_NONE)},
    {SQL_BATCH_SUPPORT, u32(0)},
    {SQL_BATCH_ROW_COUNT, u32(0)},
    {SQL_PARAM_ARRAY_ROW_COUNTS, u32(SQL_PARC_NO_BATCH)},
    {SQL_PARAM_ARRAY_SELECTS, u32(SQL_PAS_NO_SELECT)},
    {SQL_ODBC_INTERFACE_CONFORMANCE, u32(SQL_OIC_CORE)},
    {SQL_SQL_CONFORMANCE, u32(SQL_SC_SQL92_ENTRY)},
    {SQL_SCHEMA_USAGE, u32(SQL_SU_DML_STATEMENTS | SQL_SU_TABLE_DEFINITION | SQL_SU_PROCEDURE_INVOCATION)},
    {SQL_CATALOG_USAGE, u32(0)},
    {SQL_OJ_CAPABILITIES, u32(SQL_OJ_LEFT | SQL_OJ_NOT_ORDERED | SQL_OJ_ALL_COMPARISON_OPS)},
    {SQL_DATETIME_LITERALS, u32(SQL_DL_SQL92_DATE | SQL_DL_SQL92_TIME | SQL_DL_SQL92_TIMESTAMP)},
    {SQL_TIMEDATE_FUNCTIONS, u32(0)},
    {SQL_NUMERIC_FUNCTIONS, u32(0)},
    {SQL_STRING_FUNCTIONS, u32(0)},
    {SQL_SYSTEM_FUNCTIONS, u32(0)},
    {SQL_CONVERT_FUNCTIONS, u32(SQL_FN_CVT_CAST)},
    {SQL_MAX_STATEMENT_LEN, u32(2097152)},
    {SQL_MAX_ROW_SIZE, u32(32766)},
    {SQL_MAX_CHAR_LITERAL_LEN, u32(32740)},
    {SQL_MAX_BINARY_LITERAL_LEN, u32(0)},
    {SQL_MAX_INDEX_SIZE, u32(0)},
    {SQL_AGGREGATE_FUNCTIONS, u32(SQL_AF_ALL | SQL_AF_AVG | SQL_AF_COUNT | SQL_AF_DISTINCT | SQL_AF_MAX | SQL_AF_MIN
                                  | SQL_AF_SUM)},
};

// Answers that depend on the connection.
std::optional<QByteArray> connectionInfo(const Dbc &dbc, SQLUSMALLINT type)
{
    // These types are answered from the connection's own state, and SQLGetInfo checks them before
    // the fixed table.
    switch (type) {
    case SQL_DATA_SOURCE_NAME:
        return dbc.dsn.toUtf8();
    case SQL_SERVER_NAME:
    case SQL_DATABASE_NAME:
        return dbc.system.toUtf8();
    case SQL_USER_NAME:
        // The user name is a fixed string, not the one given at connect.
        return QByteArray("ORVUSER");
    case SQL_CATALOG_NAME_SEPARATOR:
        // The separator follows the naming mode: "/" under system naming, "." otherwise.
        return QByteArray(dbc.systemNaming ? "/" : ".");
    default:
        return std::nullopt;
    }
}

// The calls the driver implements (the IM001 stubs are not among them).
constexpr SQLUSMALLINT implemented[] = {
    SQL_API_SQLALLOCHANDLE,    SQL_API_SQLFREEHANDLE,     SQL_API_SQLSETENVATTR,     SQL_API_SQLGETENVATTR,
    SQL_API_SQLCONNECT,        SQL_API_SQLDRIVERCONNECT,  SQL_API_SQLDISCONNECT,     SQL_API_SQLSETCONNECTATTR,
    SQL_API_SQLGETCONNECTATTR, SQL_API_SQLENDTRAN,        SQL_API_SQLGETINFO,        SQL_API_SQLGETFUNCTIONS,
    SQL_API_SQLEXECDIRECT,     SQL_API_SQLPREPARE,        SQL_API_SQLEXECUTE,        SQL_API_SQLBINDPARAMETER,
    SQL_API_SQLNUMRESULTCOLS,  SQL_API_SQLDESCRIBECOL,    SQL_API_SQLCOLATTRIBUTE,   SQL_API_SQLBINDCOL,
    SQL_API_SQLFETCH,          SQL_API_SQLFETCHSCROLL,    SQL_API_SQLGETDATA,        SQL_API_SQLROWCOUNT,
    SQL_API_SQLMORERESULTS,    SQL_API_SQLCLOSECURSOR,    SQL_API_SQLFREESTMT,       SQL_API_SQLSETSTMTATTR,
    SQL_API_SQLGETSTMTATTR,    SQL_API_SQLGETDIAGREC,     SQL_API_SQLGETDIAGFIELD,   SQL_API_SQLTABLES,
    SQL_API_SQLCOLUMNS,        SQL_API_SQLGETTYPEINFO,
};

} // namespace

} // namespace odbcdrv

using namespace odbcdrv;

SQLRETURN SQL_API SQLGetInfo(SQLHDBC connectionHandle, SQLUSMALLINT infoType, SQLPOINTER infoValue,
                             SQLSMALLINT bufferLength, SQLSMALLINT *stringLength)
{
    return guarded<Dbc>(connectionHandle, HandleKind::Dbc, [&](Dbc &dbc) -> SQLRETURN {
        // A text answer is copied into infoValue with bufferLength as its byte count. A null
        // infoValue still gets the full length written to stringLength.
        if (const auto text = connectionInfo(dbc, infoType))
            return putText(dbc, *text, infoValue, bufferLength, stringLength);
        for (const InfoRecord &r : infoRecords) {
            if (r.type != infoType)
                continue;
            if (const auto *text = std::get_if<const char *>(&r.value))
                return putText(dbc, QByteArray(*text), infoValue, bufferLength, stringLength);
            // The pointer alternative never reaches this visit, because text answers returned
            // above; the if constexpr only lets the lambda compile for it. Numbers are written
            // raw, and stringLength gets their size, 2 or 4.
            return std::visit(
                [&](auto v) {
                    if constexpr (!std::is_pointer_v<decltype(v)>) {
                        if (infoValue)
                            *static_cast<decltype(v) *>(infoValue) = v;
                        if (stringLength)
                            *stringLength = SQLSMALLINT(sizeof v);
                    }
                    return SQLRETURN(SQL_SUCCESS);
                },
                r.value);
        }
        // guarded turns this into SQL_ERROR with an HY096 record.
        throw DriverError("HY096", QStringLiteral("Information type %1 is not supported.").arg(infoType));
    });
}

SQLRETURN SQL_API SQLGetFunctions(SQLHDBC connectionHandle, SQLUSMALLINT functionId, SQLUSMALLINT *supported)
{
    return guarded<Dbc>(connectionHandle, HandleKind::Dbc, [&](Dbc &) -> SQLRETURN {
        // A null output pointer is accepted, and nothing is written.
        if (!supported)
            return SQL_SUCCESS;
        if (functionId == SQL_API_ODBC3_ALL_FUNCTIONS) {
            // In the ODBC 3 form, the array holds SQL_API_ODBC3_ALL_FUNCTIONS_SIZE 16-bit words,
            // and function id f is bit f & 0xF of word f >> 4. Example: SQL_API_SQLFETCH, 13, is
            // bit 13 of word 0; SQL_API_SQLALLOCHANDLE, 1001, is bit 9 of word 62.
            std::fill_n(supported, SQL_API_ODBC3_ALL_FUNCTIONS_SIZE, SQLUSMALLINT(0));
            for (SQLUSMALLINT f : implemented)
                supported[f >> 4] |= SQLUSMALLINT(1 << (f & 0xF));
            return SQL_SUCCESS;
        }
        if (functionId == SQL_API_ALL_FUNCTIONS) {
            // In the ODBC 2 form, the array holds 100 flags indexed by function id. Ids of 100 or
            // more, such as 1001 for SQLAllocHandle, cannot be shown and stay unset.
            std::fill_n(supported, 100, SQLUSMALLINT(0));
            for (SQLUSMALLINT f : implemented) {
                if (f < 100)
                    supported[f] = SQL_TRUE;
            }
            return SQL_SUCCESS;
        }
        *supported = std::find(std::begin(implemented), std::end(implemented), functionId) != std::end(implemented)
                         ? SQL_TRUE
                         : SQL_FALSE;
        return SQL_SUCCESS;
    });
}
