#pragma once

#include "db/columninfo.h"
#include "db/params.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QVariant>
#include <sql.h>
#include <sqlext.h>

namespace odbc {

// A statement with its parameter markers all positional, and the values in marker order.
struct BoundStatement {
    QString text;
    QList<QVariant> values;
};

// Named markers (":name") become "?" and take their value by name, without regard to case
// and with or without the colon; "?" markers take the positional values in order. A marker
// without a value is the host's SQL0313. Without `withValues` only the text is rewritten.
BoundStatement positionalStatement(const QString &text, const db::Params &params, bool withValues = true);

// Decimal text with exactly `scale` decimals, read without a double: "-.5" -> "-0.50",
// "1.5E+2" -> "150.00"; extra decimals are rounded half away from zero. Empty when the
// text is no number.
QString decimalText(const QString &text, int scale);

// A text column's value: CHAR without its trailing blanks when `trimChar`, else filled
// to its length; VARCHAR as it is.
QString columnText(const QString &text, const db::ColumnInfo &column, bool trimChar);

// How a result column of an ODBC SQL type is bound and named.
enum class Binding { Integer, Double, Decimal, Text, Bytes, Date, Time, Timestamp };

struct SqlTypeInfo {
    SQLSMALLINT sqlType;
    const char *typeName; // DB2 name
    Binding binding;
};

// The row for an ODBC type; unknown types read as VARCHAR text.
const SqlTypeInfo &sqlTypeInfo(SQLSMALLINT sqlType);

// Bytes the value occupies in the host's record buffer.
int nativeSize(const db::ColumnInfo &column);

// Parameter buffers for one execution: they must stay put until the statement ran.
class ParamBuffers {
public:
    // Binds every value to `stmt`; returns the failing SQLRETURN or SQL_SUCCESS.
    SQLRETURN bind(SQLHSTMT stmt, const QList<QVariant> &values);

private:
    struct Slot {
        QByteArray data;
        SQLLEN indicator = 0;
    };
    QList<Slot> m_slots;
};

} // namespace odbc
