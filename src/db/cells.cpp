/*
 * Turns the QVariant rows a cursor fetches into Cells for bulk readers, and turns Cells back into
 * QVariants. fetchCells fetches up to n rows, maps each value through cellOf and passes each row
 * to the sink. Text and byte cells point into a buffer per column that the next row overwrites,
 * which is why cells live only during the sink call. toVariant maps a cell back to the cursor's
 * value.
 */
#include "db/cells.h"

#include <QDate>
#include <QTime>

namespace db {

namespace {

// Reads n ASCII digits, with no check that they are digits.
int number(const char *p, int n)
{
    int v = 0;
    for (int i = 0; i < n; ++i)
        v = v * 10 + (p[i] - '0');
    return v;
}

// The cell of a fetched value of a column; `text` keeps the bytes the cell points to.
Cell cellOf(const QVariant &value, const ColumnInfo *column, QByteArray &text)
{
    Cell cell;
    // Both a null and an invalid QVariant become a Null cell.
    if (value.isNull() || !value.isValid())
        return cell;
    switch (value.typeId()) {
    case QMetaType::LongLong:
        cell.kind = Cell::Kind::Integer;
        cell.integer = value.toLongLong();
        return cell;
    case QMetaType::Double:
        cell.kind = Cell::Kind::Double;
        cell.real = value.toDouble();
        return cell;
    case QMetaType::QString:
        text = value.toString().toUtf8();
        // A TIMESTAMP comes as the host's text, which readers write in their own form.
        cell.kind = column && column->typeName == u"TIMESTAMP" ? Cell::Kind::Timestamp : Cell::Kind::Text;
        break;
    case QMetaType::QByteArray:
        text = value.toByteArray();
        cell.kind = Cell::Kind::Bytes;
        break;
    default:
        cell.kind = Cell::Kind::Variant;
        // The cell points at the value inside the fetched rows, which outlive the sink call.
        cell.variant = &value;
        return cell;
    }
    cell.data = text.constData();
    cell.size = int(text.size());
    return cell;
}

} // namespace

QVariant toVariant(const Cell &cell)
{
    switch (cell.kind) {
    case Cell::Kind::Null:
        return {};
    case Cell::Kind::Integer:
        return QVariant::fromValue<qint64>(cell.integer);
    case Cell::Kind::Double:
        return cell.real;
    case Cell::Kind::Text:
    case Cell::Kind::Decimal:
    case Cell::Kind::Timestamp:
        return QString::fromUtf8(cell.data, cell.size);
    case Cell::Kind::Date:
        // Reads digits at offsets 0, 5 and 8: "2024-12-31" gives 2024, 12, 31.
        return QDate(number(cell.data, 4), number(cell.data + 5, 2), number(cell.data + 8, 2));
    case Cell::Kind::Time:
        // Reads digits at offsets 0, 3 and 6 of "hh.mm.ss".
        return QTime(number(cell.data, 2), number(cell.data + 3, 2), number(cell.data + 6, 2));
    case Cell::Kind::Bytes:
        return QByteArray(cell.data, cell.size);
    case Cell::Kind::Variant:
        return *cell.variant;
    }
    return {};
}

int Cursor::fetchCells(int n, RowSink &sink)
{
    const QList<Row> rows = fetch(n);
    const QList<ColumnInfo> &described = columns();
    QList<Cell> cells;
    QList<QByteArray> texts;
    for (const Row &row : rows) {
        // Resizing the same lists reuses their storage from one row to the next.
        cells.resize(row.size());
        texts.resize(row.size());
        for (qsizetype c = 0; c < row.size(); ++c)
            cells[c] = cellOf(row[c], c < described.size() ? &described[c] : nullptr, texts[c]);
        sink.row(cells.constData(), int(cells.size()));
    }
    return int(rows.size());
}

} // namespace db
