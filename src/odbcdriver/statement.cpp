// Statement handles: running statements, parameters, result description and fetching.
#include "odbcdriver/convert.h"
#include "odbcdriver/handles.h"

#include "sqltext/statements.h"

namespace odbcdrv {

// Closes the host cursor if there is one, and forgets the fetched rows and any piecewise
// SQLGetData progress. The column description is kept, so SQLNumResultCols and SQLDescribeCol
// still answer after a close.
void Stmt::closeCursor()
{
    if (cursor)
        cursor->close();
    cursor.reset();
    rowset.clear();
    pieceColumn = 0;
}

namespace {

db::Params boundParameters(const Stmt &s)
{
    db::Params params;
    // Parameters must be bound without gaps from 1 to the highest number: with 1 and 3 bound,
    // number 2 raises 07002. With none bound, the statement runs without parameters. Values are
    // read from the client's buffers at this moment.
    if (s.paramBindings.isEmpty())
        return params;
    for (int i = 1; i <= s.paramBindings.lastKey(); ++i) {
        if (!s.paramBindings.contains(i))
            throw DriverError("07002", QStringLiteral("Parameter %1 is not bound.").arg(i));
        params.add(parameterValue(s.paramBindings.value(i)));
    }
    return params;
}

SQLRETURN execute(Stmt &s)
{
    if (s.cursor)
        throw DriverError("24000", QStringLiteral("Invalid cursor state: close the open cursor first."));
    // The description and row count are reset before anything can fail, so a failed execution
    // leaves no stale columns or count.
    s.columns.clear();
    s.rowCount = -1;
    // Parameters are collected before the connection is checked, so an unbound parameter is
    // reported as 07002 even when the connection is lost.
    const db::Params params = boundParameters(s);
    db::Connection &conn = s.dbc->connection();
    // A statement that returns rows opens a cursor and takes its description from it; its rowCount
    // stays -1.
    if (sqltext::returnsRows(s.text)) {
        s.cursor = conn.openCursor(s.text, params);
        s.columns = s.cursor->columns();
        return SQL_SUCCESS;
    }
    try {
        // Any other statement runs at once, and its affected-row count becomes the statement's row
        // count.
        s.rowCount = SQLLEN(conn.executeDirect(s.text, params));
    } catch (const db::DatabaseError &e) {
        // A searched UPDATE or DELETE that found no row is not an error in ODBC.
        if (e.messageId() != u"SQL0100")
            throw;
        // The row count is 0, and SQL_NO_DATA tells the client that no row was affected.
        s.rowCount = 0;
        return SQL_NO_DATA;
    }
    return SQL_SUCCESS;
}

const db::ColumnInfo &columnAt(const Stmt &s, SQLUSMALLINT column)
{
    // Column numbers start at 1. Column 0, the bookmark column, and numbers past the last column
    // give 07009.
    if (column < 1 || column > s.columns.size())
        throw DriverError("07009", QStringLiteral("Invalid descriptor index %1.").arg(column));
    return s.columns.at(column - 1);
}

SQLSMALLINT decimalDigits(const db::ColumnInfo &c)
{
    // Decimal columns report their scale, TIMESTAMP reports six fractional digits, and every other
    // type reports 0.
    if (c.isDecimal())
        return SQLSMALLINT(c.scale);
    return c.typeName == u"TIMESTAMP" ? 6 : 0;
}

// Where row `row` of a bound column's array lies, column-wise or row-wise bound.
template <typename T> T *element(T *base, SQLLEN elementBytes, const Stmt &s, SQLULEN row)
{
    // An unbound buffer or indicator stays null for every row.
    if (!base)
        return nullptr;
    // Bound by column, each element takes elementBytes; bound by row, the bind type is the size of
    // one row's structure. The optional offset is added to every address. Example: 4-byte column
    // elements with an offset of 100 put row 2 at base + 108, and a row bind type of 24 puts it at
    // base + 148.
    const SQLULEN stride = s.rowBindType == SQL_BIND_BY_COLUMN ? SQLULEN(elementBytes) : s.rowBindType;
    const SQLULEN offset = (s.rowBindOffset ? *s.rowBindOffset : 0) + row * stride;
    return reinterpret_cast<T *>(reinterpret_cast<char *>(base) + offset);
}

SQLRETURN fetchRowset(Stmt &s)
{
    if (!s.cursor)
        throw DriverError("24000", QStringLiteral("Invalid cursor state: the statement has no open result."));
    // The rowset size is capped at 1048576 rows per host fetch so that it fits in an int. Every
    // fetch restarts piecewise reads.
    s.rowset = s.cursor->fetch(int(qMin<SQLULEN>(s.rowArraySize, 1u << 20)));
    s.pieceColumn = 0;
    const SQLULEN n = SQLULEN(s.rowset.size());
    if (s.rowsFetched)
        *s.rowsFetched = n;
    // Status entries past the rows fetched, up to the array size, are marked SQL_ROW_NOROW. At end
    // of data every entry is NOROW and rowsFetched is 0.
    for (SQLULEN i = n; s.rowStatus && i < s.rowArraySize; ++i)
        s.rowStatus[i] = SQL_ROW_NOROW;
    if (n == 0)
        return SQL_NO_DATA;
    SQLRETURN rc = SQL_SUCCESS;
    for (SQLULEN i = 0; i < n; ++i) {
        SQLUSMALLINT status = SQL_ROW_SUCCESS;
        // Every bound column is converted for every row. The value and its indicator are located
        // separately because their strides differ when binding by column.
        for (auto it = s.columnBindings.cbegin(); it != s.columnBindings.cend(); ++it) {
            const ColumnBinding &b = it.value();
            const int col = it.key();
            try {
                const db::ColumnInfo &column = s.columns.at(col - 1);
                char *target = element(static_cast<char *>(b.target), elementBytes(b.cType, column, b.bufferLength),
                                       s, i);
                // A null offset means bound columns are written whole, never in pieces.
                const SQLRETURN r = writeValue(s, s.rowset[qsizetype(i)].value(col - 1), column, b.cType, target,
                                               b.bufferLength, element(b.indicator, sizeof(SQLLEN), s, i), nullptr);
                if (r == SQL_SUCCESS_WITH_INFO)
                    status = SQL_ROW_SUCCESS_WITH_INFO;
            } catch (const DriverError &e) {
                // With a single-row rowset, a conversion error fails the whole call. With an
                // array, it becomes a diagnostic and marks only that row SQL_ROW_ERROR, and the
                // remaining columns and rows are still written.
                if (s.rowArraySize == 1)
                    throw;
                s.addDriver(e.state, e.text);
                status = SQL_ROW_ERROR;
            }
        }
        // A warning or error in any row makes the whole fetch SQL_SUCCESS_WITH_INFO.
        if (status != SQL_ROW_SUCCESS)
            rc = SQL_SUCCESS_WITH_INFO;
        if (s.rowStatus)
            s.rowStatus[i] = status;
    }
    return rc;
}

// Statement attributes the driver has one value for: setting another one keeps this value
// and warns (01S02), as ODBC lets a driver do.
struct FixedAttribute {
    SQLINTEGER attribute;
    SQLULEN value;
};
// SQLSetStmtAttr compares requests against these values, and SQLGetStmtAttr reports them. An
// attribute that is neither here nor among the settable ones is unsupported.
constexpr FixedAttribute fixedAttributes[] = {
    {SQL_ATTR_CURSOR_TYPE, SQL_CURSOR_FORWARD_ONLY},
    {SQL_ATTR_CONCURRENCY, SQL_CONCUR_READ_ONLY},
    {SQL_ATTR_CURSOR_SCROLLABLE, SQL_NONSCROLLABLE},
    {SQL_ATTR_CURSOR_SENSITIVITY, SQL_UNSPECIFIED},
    {SQL_ATTR_MAX_ROWS, 0},
    {SQL_ATTR_QUERY_TIMEOUT, 0},
    {SQL_ATTR_MAX_LENGTH, 0},
    {SQL_ATTR_NOSCAN, SQL_NOSCAN_OFF},
    {SQL_ATTR_RETRIEVE_DATA, SQL_RD_ON},
    {SQL_ATTR_USE_BOOKMARKS, SQL_UB_OFF},
    {SQL_ATTR_ASYNC_ENABLE, SQL_ASYNC_ENABLE_OFF},
    {SQL_ATTR_METADATA_ID, SQL_FALSE},
    {SQL_ATTR_PARAMSET_SIZE, 1},
    {SQL_ATTR_PARAM_BIND_TYPE, SQL_PARAM_BIND_BY_COLUMN},
    {SQL_ATTR_ROW_NUMBER, 0},
    {SQL_ATTR_ENABLE_AUTO_IPD, SQL_FALSE},
};

const FixedAttribute *fixedAttribute(SQLINTEGER attribute)
{
    for (const FixedAttribute &f : fixedAttributes) {
        if (f.attribute == attribute)
            return &f;
    }
    return nullptr;
}

// The string and number answers of SQLColAttribute for one column.
struct ColumnAttribute {
    QByteArray text;
    SQLLEN number = 0;
    bool isText = false;
};

ColumnAttribute columnAttribute(const db::ColumnInfo &c, SQLUSMALLINT field)
{
    const ColumnShape shape = shapeOf(c);
    // Date, time and timestamp columns report SQL_DATETIME as SQL_DESC_TYPE, plus a subcode.
    const bool datetime = shape.sqlType == SQL_TYPE_DATE || shape.sqlType == SQL_TYPE_TIME
                          || shape.sqlType == SQL_TYPE_TIMESTAMP;
    auto text = [](const QString &s) { return ColumnAttribute{s.toUtf8(), 0, true}; };
    auto number = [](SQLLEN n) { return ColumnAttribute{{}, n, false}; };
    switch (field) {
    case SQL_DESC_NAME:
    case SQL_COLUMN_NAME:
    case SQL_DESC_LABEL:
    case SQL_DESC_BASE_COLUMN_NAME:
        return text(c.name);
    case SQL_DESC_TYPE_NAME:
        return text(c.typeName);
    case SQL_DESC_LITERAL_PREFIX:
    case SQL_DESC_LITERAL_SUFFIX:
        // The literal prefix and suffix are a single quote for non-numeric types and empty for
        // numeric ones.
        return text(shape.numeric ? QString() : QStringLiteral("'"));
    case SQL_DESC_TABLE_NAME:
    case SQL_DESC_BASE_TABLE_NAME:
    case SQL_DESC_SCHEMA_NAME:
    case SQL_DESC_CATALOG_NAME:
    case SQL_DESC_LOCAL_TYPE_NAME:
        return text({});
    case SQL_DESC_CONCISE_TYPE:
        return number(shape.sqlType);
    case SQL_DESC_TYPE:
        return number(datetime ? SQL_DATETIME : shape.sqlType);
    case SQL_DESC_DATETIME_INTERVAL_CODE:
        // The subcode is the concise type minus 90: SQL_TYPE_TIMESTAMP, 93, gives 3, which is
        // SQL_CODE_TIMESTAMP.
        return number(datetime ? shape.sqlType - SQL_DATETIME * 10 : 0);
    case SQL_DESC_LENGTH:
    case SQL_COLUMN_PRECISION:
        return number(SQLLEN(shape.columnSize));
    case SQL_DESC_OCTET_LENGTH:
    case SQL_COLUMN_LENGTH:
        return number(shape.octetLength);
    case SQL_DESC_PRECISION:
        // For numeric columns the precision is the digit count. For the others it comes from
        // decimalDigits, for example 6 for TIMESTAMP.
        return number(shape.numeric ? SQLLEN(shape.columnSize) : decimalDigits(c));
    case SQL_DESC_SCALE:
    case SQL_COLUMN_SCALE:
        return number(decimalDigits(c));
    case SQL_DESC_NULLABLE:
    case SQL_COLUMN_NULLABLE:
        return number(c.nullable ? SQL_NULLABLE : SQL_NO_NULLS);
    case SQL_DESC_DISPLAY_SIZE:
        return number(shape.displaySize);
    case SQL_DESC_UNSIGNED:
        return number(shape.numeric ? SQL_FALSE : SQL_TRUE);
    case SQL_DESC_FIXED_PREC_SCALE:
        return number(c.isDecimal() ? SQL_TRUE : SQL_FALSE);
    case SQL_DESC_AUTO_UNIQUE_VALUE:
        return number(SQL_FALSE);
    case SQL_DESC_CASE_SENSITIVE:
        return number(c.isCharacter() ? SQL_TRUE : SQL_FALSE);
    case SQL_DESC_SEARCHABLE:
        return number(SQL_PRED_SEARCHABLE);
    case SQL_DESC_UPDATABLE:
        return number(SQL_ATTR_READWRITE_UNKNOWN);
    case SQL_DESC_NUM_PREC_RADIX:
        // The radix is 2 for REAL and DOUBLE, 10 for other numeric types, and 0 where it does not
        // apply.
        return number(!shape.numeric ? 0 : shape.sqlType == SQL_REAL || shape.sqlType == SQL_DOUBLE ? 2 : 10);
    case SQL_DESC_UNNAMED:
        return number(c.name.isEmpty() ? SQL_UNNAMED : SQL_NAMED);
    default:
        throw DriverError("HY091", QStringLiteral("Invalid descriptor field identifier %1.").arg(field));
    }
}

} // namespace

} // namespace odbcdrv

using namespace odbcdrv;

SQLRETURN SQL_API SQLExecDirect(SQLHSTMT statementHandle, SQLCHAR *statementText, SQLINTEGER textLength)
{
    return guarded<Stmt>(statementHandle, HandleKind::Stmt, [&](Stmt &s) -> SQLRETURN {
        // The cursor is checked before the text is replaced, so an open cursor keeps the statement
        // it belongs to.
        if (s.cursor)
            throw DriverError("24000", QStringLiteral("Invalid cursor state: close the open cursor first."));
        s.text = inputText(statementText, textLength);
        // Clearing prepared makes a later SQLExecute fail with HY010 instead of re-running this
        // text.
        s.prepared = false;
        return execute(s);
    });
}

SQLRETURN SQL_API SQLPrepare(SQLHSTMT statementHandle, SQLCHAR *statementText, SQLINTEGER textLength)
{
    return guarded<Stmt>(statementHandle, HandleKind::Stmt, [&](Stmt &s) -> SQLRETURN {
        if (s.cursor)
            throw DriverError("24000", QStringLiteral("Invalid cursor state: close the open cursor first."));
        // prepared is cleared first, so a prepare or describe that throws leaves the handle
        // unprepared and with no columns.
        s.prepared = false;
        s.columns.clear();
        s.rowCount = -1;
        s.text = inputText(statementText, textLength);
        s.dbc->connection().prepare(s.text);
        // Clients describe the result between prepare and execute.
        s.columns = s.dbc->connection().describe(s.text);
        s.prepared = true;
        return SQL_SUCCESS;
    });
}

SQLRETURN SQL_API SQLExecute(SQLHSTMT statementHandle)
{
    return guarded<Stmt>(statementHandle, HandleKind::Stmt, [&](Stmt &s) -> SQLRETURN {
        if (!s.prepared)
            throw DriverError("HY010", QStringLiteral("Function sequence error: no statement is prepared."));
        // Each SQLExecute re-runs the stored text with the parameter values bound at that moment.
        return execute(s);
    });
}

SQLRETURN SQL_API SQLBindParameter(SQLHSTMT statementHandle, SQLUSMALLINT parameterNumber, SQLSMALLINT inputOutputType,
                                   SQLSMALLINT valueType, SQLSMALLINT parameterType, SQLULEN columnSize,
                                   SQLSMALLINT decimalDigits, SQLPOINTER parameterValue, SQLLEN bufferLength,
                                   SQLLEN *strLenOrInd)
{
    return guarded<Stmt>(statementHandle, HandleKind::Stmt, [&](Stmt &s) -> SQLRETURN {
        if (parameterNumber < 1)
            throw DriverError("07009", QStringLiteral("Invalid descriptor index %1.").arg(parameterNumber));
        // Only the pointers are stored, and the values behind them are read at execution. Binding
        // a number again replaces its earlier binding.
        s.paramBindings.insert(parameterNumber, ParamBinding{inputOutputType, valueType, parameterType, columnSize,
                                                             decimalDigits, parameterValue, bufferLength,
                                                             strLenOrInd});
        return SQL_SUCCESS;
    });
}

SQLRETURN SQL_API SQLNumResultCols(SQLHSTMT statementHandle, SQLSMALLINT *columnCount)
{
    return guarded<Stmt>(statementHandle, HandleKind::Stmt, [&](Stmt &s) -> SQLRETURN {
        // This is zero when nothing is described, for example after a statement that returns no
        // rows.
        if (columnCount)
            *columnCount = SQLSMALLINT(s.columns.size());
        return SQL_SUCCESS;
    });
}

SQLRETURN SQL_API SQLDescribeCol(SQLHSTMT statementHandle, SQLUSMALLINT columnNumber, SQLCHAR *columnName,
                                 SQLSMALLINT bufferLength, SQLSMALLINT *nameLength, SQLSMALLINT *dataType,
                                 SQLULEN *columnSize, SQLSMALLINT *decimalDigitsOut, SQLSMALLINT *nullable)
{
    return guarded<Stmt>(statementHandle, HandleKind::Stmt, [&](Stmt &s) -> SQLRETURN {
        const db::ColumnInfo &c = columnAt(s, columnNumber);
        const ColumnShape shape = shapeOf(c);
        if (dataType)
            *dataType = shape.sqlType;
        if (columnSize)
            *columnSize = shape.columnSize;
        if (decimalDigitsOut)
            *decimalDigitsOut = decimalDigits(c);
        if (nullable)
            *nullable = c.nullable ? SQL_NULLABLE : SQL_NO_NULLS;
        // The name goes out last, so a truncated name still fills the other outputs and returns
        // SQL_SUCCESS_WITH_INFO with 01004.
        return putText(s, c.name.toUtf8(), columnName, bufferLength, nameLength);
    });
}

SQLRETURN SQL_API SQLColAttribute(SQLHSTMT statementHandle, SQLUSMALLINT columnNumber, SQLUSMALLINT fieldIdentifier,
                                  SQLPOINTER characterAttribute, SQLSMALLINT bufferLength, SQLSMALLINT *stringLength,
                                  SQLLEN *numericAttribute)
{
    return guarded<Stmt>(statementHandle, HandleKind::Stmt, [&](Stmt &s) -> SQLRETURN {
        // The column count needs no column number, so it is answered before the number is checked.
        if (fieldIdentifier == SQL_DESC_COUNT || fieldIdentifier == SQL_COLUMN_COUNT) {
            if (numericAttribute)
                *numericAttribute = SQLLEN(s.columns.size());
            return SQL_SUCCESS;
        }
        const ColumnAttribute a = columnAttribute(columnAt(s, columnNumber), fieldIdentifier);
        if (a.isText)
            return putText(s, a.text, characterAttribute, bufferLength, stringLength);
        if (numericAttribute)
            *numericAttribute = a.number;
        return SQL_SUCCESS;
    });
}

SQLRETURN SQL_API SQLBindCol(SQLHSTMT statementHandle, SQLUSMALLINT columnNumber, SQLSMALLINT targetType,
                             SQLPOINTER targetValue, SQLLEN bufferLength, SQLLEN *strLenOrInd)
{
    return guarded<Stmt>(statementHandle, HandleKind::Stmt, [&](Stmt &s) -> SQLRETURN {
        if (columnNumber < 1)
            throw DriverError("07009", QStringLiteral("Bookmark columns are not supported."));
        if (bufferLength < 0)
            throw DriverError("HY090", QStringLiteral("Invalid string or buffer length."));
        // Passing neither a buffer nor an indicator removes that column's binding. Binding the
        // same column again replaces it.
        if (!targetValue && !strLenOrInd)
            s.columnBindings.remove(columnNumber);
        else
            s.columnBindings.insert(columnNumber, ColumnBinding{targetType, targetValue, bufferLength, strLenOrInd});
        return SQL_SUCCESS;
    });
}

SQLRETURN SQL_API SQLFetch(SQLHSTMT statementHandle)
{
    return guarded<Stmt>(statementHandle, HandleKind::Stmt, fetchRowset);
}

SQLRETURN SQL_API SQLFetchScroll(SQLHSTMT statementHandle, SQLSMALLINT fetchOrientation, SQLLEN)
{
    return guarded<Stmt>(statementHandle, HandleKind::Stmt, [&](Stmt &s) -> SQLRETURN {
        // Only SQL_FETCH_NEXT is allowed, and the offset argument is ignored.
        if (fetchOrientation != SQL_FETCH_NEXT)
            throw DriverError("HY106", QStringLiteral("Fetch type out of range: the cursor is forward-only."));
        return fetchRowset(s);
    });
}

SQLRETURN SQL_API SQLGetData(SQLHSTMT statementHandle, SQLUSMALLINT columnNumber, SQLSMALLINT targetType,
                             SQLPOINTER targetValue, SQLLEN bufferLength, SQLLEN *strLenOrInd)
{
    return guarded<Stmt>(statementHandle, HandleKind::Stmt, [&](Stmt &s) -> SQLRETURN {
        // Only the first row of the last rowset is read.
        if (!s.cursor || s.rowset.isEmpty())
            throw DriverError("24000", QStringLiteral("Invalid cursor state: no row is fetched."));
        const db::ColumnInfo &c = columnAt(s, columnNumber);
        // Switching to another column starts that column from its first byte. Asking for the same
        // column again continues where the previous piece ended.
        if (s.pieceColumn != columnNumber) {
            s.pieceColumn = columnNumber;
            s.pieceOffset = 0;
        }
        return writeValue(s, s.rowset.first().value(columnNumber - 1), c, targetType, targetValue, bufferLength,
                          strLenOrInd, &s.pieceOffset);
    });
}

SQLRETURN SQL_API SQLRowCount(SQLHSTMT statementHandle, SQLLEN *rowCount)
{
    return guarded<Stmt>(statementHandle, HandleKind::Stmt, [&](Stmt &s) -> SQLRETURN {
        // The count is -1 before any execution and for row-returning statements, and 0 when
        // SQL0100 reported that no row was affected.
        if (rowCount)
            *rowCount = s.rowCount;
        return SQL_SUCCESS;
    });
}

SQLRETURN SQL_API SQLMoreResults(SQLHSTMT statementHandle)
{
    // A statement yields one result at most.
    return guarded<Stmt>(statementHandle, HandleKind::Stmt, [&](Stmt &s) -> SQLRETURN {
        // Any open cursor is closed, and SQL_NO_DATA is returned even when there was none.
        s.closeCursor();
        return SQL_NO_DATA;
    });
}

SQLRETURN SQL_API SQLCloseCursor(SQLHSTMT statementHandle)
{
    return guarded<Stmt>(statementHandle, HandleKind::Stmt, [&](Stmt &s) -> SQLRETURN {
        // Unlike SQL_CLOSE in SQLFreeStmt, closing with no open cursor is an error here.
        if (!s.cursor)
            throw DriverError("24000", QStringLiteral("Invalid cursor state: no cursor is open."));
        s.closeCursor();
        return SQL_SUCCESS;
    });
}

SQLRETURN SQL_API SQLFreeStmt(SQLHSTMT statementHandle, SQLUSMALLINT option)
{
    // SQL_DROP frees the handle itself, so it is passed on before guarded would touch the handle's
    // diagnostics.
    if (option == SQL_DROP)
        return SQLFreeHandle(SQL_HANDLE_STMT, statementHandle);
    return guarded<Stmt>(statementHandle, HandleKind::Stmt, [&](Stmt &s) -> SQLRETURN {
        switch (option) {
        case SQL_CLOSE:
            s.closeCursor();
            return SQL_SUCCESS;
        case SQL_UNBIND:
            s.columnBindings.clear();
            return SQL_SUCCESS;
        case SQL_RESET_PARAMS:
            s.paramBindings.clear();
            return SQL_SUCCESS;
        default:
            throw DriverError("HY092", QStringLiteral("Invalid attribute/option identifier."));
        }
    });
}

SQLRETURN SQL_API SQLSetStmtAttr(SQLHSTMT statementHandle, SQLINTEGER attribute, SQLPOINTER value, SQLINTEGER)
{
    return guarded<Stmt>(statementHandle, HandleKind::Stmt, [&](Stmt &s) -> SQLRETURN {
        // Integer attributes arrive as the pointer's own value, so the pointer is read as a
        // number. Pointer attributes use value directly.
        const auto v = reinterpret_cast<SQLULEN>(value);
        switch (attribute) {
        case SQL_ATTR_ROW_ARRAY_SIZE:
            if (v == 0)
                throw DriverError("HY024", QStringLiteral("Invalid attribute value: the row array size is 0."));
            s.rowArraySize = v;
            return SQL_SUCCESS;
        case SQL_ATTR_ROW_BIND_TYPE:
            s.rowBindType = v;
            return SQL_SUCCESS;
        case SQL_ATTR_ROW_BIND_OFFSET_PTR:
            // The pointers are stored, not what they point to: each fetch reads the offset and
            // writes counts and statuses through them.
            s.rowBindOffset = static_cast<SQLULEN *>(value);
            return SQL_SUCCESS;
        case SQL_ATTR_ROWS_FETCHED_PTR:
            s.rowsFetched = static_cast<SQLULEN *>(value);
            return SQL_SUCCESS;
        case SQL_ATTR_ROW_STATUS_PTR:
            s.rowStatus = static_cast<SQLUSMALLINT *>(value);
            return SQL_SUCCESS;
        default:
            break;
        }
        const FixedAttribute *f = fixedAttribute(attribute);
        if (!f)
            throw DriverError("HYC00", QStringLiteral("Optional feature not implemented (statement attribute %1).")
                                           .arg(attribute));
        // Asking for the value the driver already has is plain success. Any other value is kept
        // out, with a 01S02 warning.
        if (v == f->value)
            return SQL_SUCCESS;
        s.addDriver("01S02", QStringLiteral("Option value changed: statement attribute %1 keeps %2.")
                                 .arg(attribute)
                                 .arg(f->value));
        return SQL_SUCCESS_WITH_INFO;
    });
}

SQLRETURN SQL_API SQLGetStmtAttr(SQLHSTMT statementHandle, SQLINTEGER attribute, SQLPOINTER value, SQLINTEGER,
                                 SQLINTEGER *stringLength)
{
    return guarded<Stmt>(statementHandle, HandleKind::Stmt, [&](Stmt &s) -> SQLRETURN {
        // Writes the value at its own size, SQLULEN or pointer, and reports that size. The buffer
        // length argument is ignored.
        auto put = [&](auto v) {
            if (value)
                *static_cast<decltype(v) *>(value) = v;
            if (stringLength)
                *stringLength = SQLINTEGER(sizeof v);
            return SQL_SUCCESS;
        };
        switch (attribute) {
        case SQL_ATTR_ROW_ARRAY_SIZE:
            return put(s.rowArraySize);
        case SQL_ATTR_ROW_BIND_TYPE:
            return put(s.rowBindType);
        case SQL_ATTR_ROW_BIND_OFFSET_PTR:
            return put(static_cast<SQLPOINTER>(s.rowBindOffset));
        case SQL_ATTR_ROWS_FETCHED_PTR:
            return put(static_cast<SQLPOINTER>(s.rowsFetched));
        case SQL_ATTR_ROW_STATUS_PTR:
            return put(static_cast<SQLPOINTER>(s.rowStatus));
        case SQL_ATTR_APP_ROW_DESC:
            // The implicit descriptors are handles embedded in the statement, so their addresses
            // stay valid while the statement exists. They carry the descriptor kind, so the
            // diagnostic calls accept them.
            return put(static_cast<SQLPOINTER>(&s.descriptors[0]));
        case SQL_ATTR_APP_PARAM_DESC:
            return put(static_cast<SQLPOINTER>(&s.descriptors[1]));
        case SQL_ATTR_IMP_ROW_DESC:
            return put(static_cast<SQLPOINTER>(&s.descriptors[2]));
        case SQL_ATTR_IMP_PARAM_DESC:
            return put(static_cast<SQLPOINTER>(&s.descriptors[3]));
        default:
            break;
        }
        const FixedAttribute *f = fixedAttribute(attribute);
        if (!f)
            throw DriverError("HY092", QStringLiteral("Invalid attribute/option identifier %1.").arg(attribute));
        // A fixed attribute always reports the driver's single value, whatever a client tried to
        // set.
        return put(f->value);
    });
}
