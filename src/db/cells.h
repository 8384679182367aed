#pragma once

#include "db/connection.h"

#include <QByteArray>
#include <QVariant>

namespace db {

// One value of a row as the cursor holds it, read in place: the same value Cursor::fetch
// gives as a QVariant, without building one. Bulk readers (exports) use it; what they do not
// handle themselves they turn back into the QVariant with toVariant().
struct Cell {
    enum class Kind : quint8 {
        Null,
        Integer,   // `integer`
        Double,    // `real`
        Text,      // UTF-8 in `data`/`size`; CHAR already trimmed or padded as the cursor does
        Decimal,   // the host's exact digits in `data`/`size`, e.g. "-12.50"
        Date,      // "yyyy-mm-dd" in `data`
        Time,      // "hh.mm.ss" in `data`
        Timestamp, // the host's text in `data`
        Bytes,     // `data`/`size`
        Variant,   // anything else, in `variant`
    };
    Kind kind = Kind::Null;
    qint64 integer = 0;
    double real = 0;
    const char *data = nullptr;
    int size = 0;
    const QVariant *variant = nullptr;

    QByteArray bytes() const { return QByteArray::fromRawData(data, size); }
};

// The cursor's value mapping (connection.h) of a cell.
QVariant toVariant(const Cell &cell);

// Takes the rows of Cursor::fetchCells. The cells live only during the call.
class RowSink {
public:
    virtual ~RowSink() = default;
    virtual void row(const Cell *cells, int count) = 0;
};

} // namespace db
