#pragma once

#include "db/columninfo.h"

#include <QString>
#include <QVariant>

namespace db {

// What a user typed into a cell, as the field's value in the cursor's value mapping
// (connection.h), or why the field cannot hold it.
struct CellValue {
    QVariant value;  // null for NULL
    QString refusal; // a sentence naming the field and what it takes; empty when accepted

    bool ok() const { return refusal.isEmpty(); }
};

// Character fields take the text as typed, up to their length. Numbers, dates and times take
// the text without surrounding blanks; dates in ISO, USA or EUR form, times as hh.mm.ss or
// hh:mm:ss, timestamps as the host writes them or in ISO form with a blank or 'T'. An empty
// non-character cell is NULL when the field allows it.
CellValue parseCellValue(const ColumnInfo &column, const QString &text);

} // namespace db
