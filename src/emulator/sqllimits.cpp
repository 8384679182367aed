/*
 * Rejects a table definition that has more than maxTableColumns columns (SQL0680) or whose row
 * would be too long (SQL0101), skipping large objects in the byte total.
 */
#include "emulator/sqllimits.h"

#include "emulator/hosterror.h"

namespace emu {

void checkTableLimits(const QList<FieldDef> &fields)
{
    if (fields.size() > maxTableColumns)
        throw sqlError(QStringLiteral("SQL0680"));
    qint64 bytes = 0;
    bool varying = false;
    for (const FieldDef &f : fields) {
        if (f.sqlType == u"CLOB" || f.sqlType == u"BLOB" || f.sqlType == u"DBCLOB")
            continue;
        bytes += f.bytes();
        varying = varying || f.sqlType == u"VARCHAR" || f.sqlType == u"VARGRAPHIC" || f.sqlType == u"VARBINARY";
    }
    // A single varying-length column lowers the cap for the whole row: a 32750-byte row passes
    // when every column is fixed-length but fails with one VARCHAR.
    if (bytes > (varying ? 32740 : 32766))
        throw sqlError(QStringLiteral("SQL0101"));
}

} // namespace emu
