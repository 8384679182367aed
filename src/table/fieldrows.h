#pragma once

#include "db/memtable.h"
#include "host/fieldrecord.h"

#include <QList>

namespace table {

// The field list's memory table (TableDefinition::fieldListFields) and the generators' records.

// The records of the rows in the view's order.
QList<host::FieldRecord> fieldRecords(const db::MemTable &fields, const db::MemTableView &order);
// One record of a row of the table.
host::FieldRecord fieldRecord(const db::MemTable &fields, const db::MemRow &row);
// A row of the table holding the record, with cnt as given.
db::MemRow fieldRow(const db::MemTable &fields, const host::FieldRecord &record, int cnt);

} // namespace table
