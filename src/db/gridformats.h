#pragma once

#include "db/columninfo.h"

#include <QList>
#include <QString>
#include <optional>

namespace db {

// The GRID settings that decide the display formats of result fields.
struct GridFormatSettings {
    QString integerFormat;
    QString floatFormat;
    QString dateFormat;
    QString timeFormat;
    QString dateTimeFormat;
    bool useFieldScale = false;
};

// True for the types whose formats a clear removes.
bool isNumericColumn(const ColumnInfo &column);

// The display format a column gets from the settings, or nothing when its format is to be
// left as it is. INTEGER takes the integer format; SMALLINT and BIGINT are left alone.
// DECIMAL, NUMERIC, REAL and DOUBLE are touched only with useFieldScale: the float format
// up to its first '.', then '.' and one '0' per decimal - the scale for DECIMAL/NUMERIC,
// the float format's own decimal count for REAL/DOUBLE (they have no scale). With no
// decimals the point is left out. DATE, TIME and TIMESTAMP take the date, time and
// date-time formats. The texts are passed on unchecked.
std::optional<QString> displayFormatFor(const ColumnInfo &column, const GridFormatSettings &s);

// Sets (clear false) or clears (clear true: numeric columns only, to empty) the display
// formats of a result, one entry per column; the list is resized to the columns first.
void ApplyGridFormats(QList<QString> &displayFormats, const QList<ColumnInfo> &columns, const GridFormatSettings &s,
                      bool clear);

} // namespace db
