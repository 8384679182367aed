#pragma once

#include "db/columninfo.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace table {

// A field's value as the host stores it in a record: character fields as ISO 8859-1 text of
// the declared length (CHAR blank-padded, VARCHAR zero-filled), dates and times as the host's
// text, binary integers and floats big-endian, DECIMAL packed and NUMERIC zoned with the
// preferred signs of IBM i (F positive, D negative). NULL gives no bytes.
QByteArray nativeBytes(const db::ColumnInfo &column, const QVariant &value);

// The four lines of a cell dump, one column per byte: the character (blank below code 32),
// dashes, the high and the low hexadecimal digit. `ebcdic` first turns each byte into the
// EBCDIC byte the host would store for that character.
QStringList cellViewLines(const QByteArray &bytes, bool ebcdic);

// The lines cut into blocks of at most `columns` bytes, each block's four lines together and
// blocks apart by an empty line, joined with CR LF; so a long field still reads column-wise.
QString cellViewText(const QStringList &lines, int columns = 0);

} // namespace table
