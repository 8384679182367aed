/*
 * Converts between host::FieldRecord and MemTable rows using one member-pointer table, so reading
 * and writing cover the same columns. Columns a table lacks are skipped when writing and read as
 * empty when reading. fieldRecords walks a view to give records in the view's order.
 */
#include "table/fieldrows.h"

namespace table {

namespace {

// The record's members by column name, so reading and writing a row share one list.
struct Column {
    const char *name;
    QString host::FieldRecord::*text = nullptr;
    int host::FieldRecord::*number = nullptr;
};

using R = host::FieldRecord;
// An entry with text set is a QString member; otherwise number names an int member.
const Column Columns[] = {
    {"WHFLDI", &R::WHFLDI}, {"WHFLDE", &R::WHFLDE}, {"WHFOBO", nullptr, &R::WHFOBO}, {"WHIBO", nullptr, &R::WHIBO},
    {"WHFLDB", nullptr, &R::WHFLDB}, {"WHFLDD", nullptr, &R::WHFLDD}, {"WHFLDP", nullptr, &R::WHFLDP},
    {"WHFTXT", &R::WHFTXT}, {"WHRFIL", &R::WHRFIL}, {"WHRLIB", &R::WHRLIB}, {"WHRFLD", &R::WHRFLD},
    {"WHFLDT", &R::WHFLDT}, {"WHFIOB", &R::WHFIOB}, {"WHDFT", &R::WHDFT}, {"WHMAP", &R::WHMAP},
    {"WHMAPS", nullptr, &R::WHMAPS}, {"WHMAPL", nullptr, &R::WHMAPL}, {"WHSQLT", &R::WHSQLT},
    {"WHNULL", &R::WHNULL}, {"WHVARL", &R::WHVARL}, {"WHALIS", &R::WHALIS},
};

} // namespace

host::FieldRecord fieldRecord(const db::MemTable &fields, const db::MemRow &row)
{
    host::FieldRecord record;
    for (const Column &c : Columns) {
        const int i = fields.fieldIndex(QString::fromLatin1(c.name));
        // A missing column, or a row shorter than the table, reads as an empty variant: "" for
        // text and 0 for numbers.
        const QVariant v = i >= 0 && i < row.size() ? row.at(i) : QVariant();
        if (c.text)
            record.*c.text = v.toString();
        else
            record.*c.number = v.toInt();
    }
    return record;
}

QList<host::FieldRecord> fieldRecords(const db::MemTable &fields, const db::MemTableView &order)
{
    QList<host::FieldRecord> records;
    for (int p = 0; p < order.count(); ++p) {
        // A view id with no row in the table is skipped rather than read.
        const int index = fields.indexOf(order.idAt(p));
        if (index >= 0)
            records << fieldRecord(fields, fields.row(index));
    }
    return records;
}

db::MemRow fieldRow(const db::MemTable &fields, const host::FieldRecord &record, int cnt)
{
    // The row starts with one empty value per table field, so fields that are not in Columns stay
    // empty.
    db::MemRow row(fields.fieldCount());
    for (const Column &c : Columns) {
        const int i = fields.fieldIndex(QString::fromLatin1(c.name));
        if (i >= 0)
            row[i] = c.text ? QVariant(record.*c.text) : QVariant(record.*c.number);
    }
    // cnt is written only when the table has that column.
    if (const int i = fields.fieldIndex(QStringLiteral("cnt")); i >= 0)
        row[i] = cnt;
    return row;
}

} // namespace table
