#pragma once

#include "db/columninfo.h"

#include <QLocale>
#include <QString>
#include <QVariant>

namespace db {

// The text a data grid shows for one value under a display format.
//
// An empty format gives the plain text: decimals exactly as the host sent them, integers
// and floats in C notation, dates yyyy-MM-dd, times HH.mm.ss, timestamps as given. A null
// value is always empty.
//
// Numbers take a mask: '0' a required digit, '#' an optional one, ',' anywhere among the
// integer placeholders asks for thousands grouping, '.' the decimal point. The decimal
// placeholders fix the rounding (half away from zero, done on the exact decimal digits);
// trailing zeros under '#' decimals are dropped. Text before the first and after the last
// placeholder is kept as it stands; a negative value gets a leading '-' before all of it.
// The grouping and decimal characters come from `locale`.
//
// Dates, times and timestamps take QLocale's format letters (d, M, y, H, h, m, s, z, AP,
// text in single quotes). Timestamps keep milliseconds; further digits are cut.
//
// A format that cannot be used for the value (no placeholders, a date format on a number,
// a number mask on a date, characters other than placeholders among them, two points, a
// ';') yields the plain text; nothing throws.
QString formatDisplay(const QVariant &value, const ColumnInfo &column, const QString &format,
                      const QLocale &locale = QLocale());

} // namespace db
