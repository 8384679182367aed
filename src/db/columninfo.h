#pragma once

#include <QString>
#include <algorithm>

namespace db {

// Describes one column of a result as the host reports it.
struct ColumnInfo {
    QString name;
    QString typeName; // DB2 type name: CHAR, VARCHAR, DECIMAL, NUMERIC, SMALLINT, INTEGER,
                      // BIGINT, REAL, DOUBLE, DATE, TIME, TIMESTAMP
    // Characters for text types, precision (digits) for decimals. Binary integers and floats
    // give their type's column size as ODBC drivers report it (SMALLINT 5, INTEGER 10,
    // BIGINT 19, REAL 7, DOUBLE 15), never the digits of the field they were defined with:
    // its users size grid columns and editors from it, and must fit every value.
    int length = 0;
    int scale = 0;    // decimal positions
    bool nullable = true;
    int nativeSize = 0; // bytes the value occupies in the host's record buffer

    bool isCharacter() const { return typeName == u"CHAR" || typeName == u"VARCHAR"; }
    bool isDecimal() const { return typeName == u"DECIMAL" || typeName == u"NUMERIC"; }
    bool isNumeric() const
    {
        return isDecimal() || typeName == u"SMALLINT" || typeName == u"INTEGER" || typeName == u"BIGINT" ||
               typeName == u"REAL" || typeName == u"DOUBLE";
    }
};

// The width a result grid gives a column: as wide as its name or its values can be, within
// 4 to 40 characters of the font's digit width, plus room for the cell's padding.
inline int resultColumnWidth(const ColumnInfo &column, int digitWidth)
{
    const int chars = std::clamp(std::max(int(column.name.size()), column.length + (column.scale > 0 ? 2 : 0)), 4, 40);
    return digitWidth * chars + 12;
}

} // namespace db
