#pragma once

#include "odbcdriver/handles.h"

#include <QVariant>

namespace odbcdrv {

// How a column of a DB2 type looks to ODBC.
struct ColumnShape {
    SQLSMALLINT sqlType;     // concise SQL type
    SQLSMALLINT defaultC;    // C type of SQL_C_DEFAULT
    SQLULEN columnSize;      // characters or digits
    SQLLEN displaySize;      // characters a value needs as text
    SQLLEN octetLength;      // bytes in the C default form
    bool numeric;
};
ColumnShape shapeOf(const db::ColumnInfo &column);

// Writes one value into a caller's buffer as `cType`. `offset` (may be null) makes a text
// value come out in pieces over repeated calls: bytes already delivered, -1 once all went
// out (the next call then gives SQL_NO_DATA). Truncation and dropped fractions add their
// warning to `h` and give SQL_SUCCESS_WITH_INFO; impossible conversions throw DriverError.
SQLRETURN writeValue(Handle &h, const QVariant &value, const db::ColumnInfo &column, SQLSMALLINT cType,
                     SQLPOINTER target, SQLLEN bufferLength, SQLLEN *indicator, qsizetype *offset);

// Bytes one element of a bound column array takes: the C type's size for fixed-length
// types (their buffer length is ignored, as ODBC says), else the buffer length.
SQLLEN elementBytes(SQLSMALLINT cType, const db::ColumnInfo &column, SQLLEN bufferLength);

// The value a bound input parameter holds now.
QVariant parameterValue(const ParamBinding &p);

} // namespace odbcdrv
