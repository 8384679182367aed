#pragma once

#include <QString>

namespace db {

// Describes one column of a result as the host reports it.
struct ColumnInfo {
    QString name;
    QString typeName; // DB2 type name: CHAR, VARCHAR, DECIMAL, NUMERIC, SMALLINT, INTEGER,
                      // BIGINT, REAL, DOUBLE, DATE, TIME, TIMESTAMP
    int length = 0;   // characters for text types, precision (digits) for numeric types
    int scale = 0;    // decimal positions
    bool nullable = true;
    int nativeSize = 0; // bytes the value occupies in the host's record buffer

    bool isCharacter() const { return typeName == u"CHAR" || typeName == u"VARCHAR"; }
    bool isDecimal() const { return typeName == u"DECIMAL" || typeName == u"NUMERIC"; }
};

} // namespace db
