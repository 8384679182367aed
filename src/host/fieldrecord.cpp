/*
 * Turns the rows of a cursor over the DSPFFD field query into FieldRecord values. It reads in
 * batches of 100 until the cursor reports its end or returns an empty batch. A row shorter than
 * expected leaves its missing columns empty or zero through text() and number().
 */
#include "host/fieldrecord.h"

namespace host {

namespace {

QString text(const db::Row &row, int i)
{
    return i < row.size() ? row[i].toString() : QString();
}

int number(const db::Row &row, int i)
{
    return i < row.size() ? row[i].toInt() : 0;
}

} // namespace

QList<FieldRecord> ReadFieldRecords(db::Cursor &cursor)
{
    QList<FieldRecord> fields;
    while (!cursor.atEnd()) {
        const QList<db::Row> rows = cursor.fetch(100);
        for (const db::Row &r : rows) {
            FieldRecord f;
            f.WHFLDI = text(r, 0);
            f.WHFLDE = text(r, 1);
            f.WHFOBO = number(r, 2);
            f.WHIBO = number(r, 3);
            f.WHFLDB = number(r, 4);
            f.WHFLDD = number(r, 5);
            f.WHFLDP = number(r, 6);
            f.WHFTXT = text(r, 7);
            f.WHRFIL = text(r, 8);
            f.WHRLIB = text(r, 9);
            f.WHRFLD = text(r, 10);
            f.WHFLDT = text(r, 11);
            f.WHFIOB = text(r, 12);
            f.WHDFT = text(r, 13);
            f.WHMAP = text(r, 14);
            f.WHMAPS = number(r, 15);
            f.WHMAPL = number(r, 16);
            f.WHSQLT = text(r, 17);
            f.WHNULL = text(r, 18);
            f.WHVARL = text(r, 19);
            // Trimmed so that an all-blank alias column ends up empty.
            f.WHALIS = text(r, 20).trimmed();
            fields += f;
        }
        // Without this, a cursor that returns no rows before atEnd() turns true would loop
        // forever.
        if (rows.isEmpty())
            break;
    }
    return fields;
}

} // namespace host
