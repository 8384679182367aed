#pragma once

#include "db/connection.h"

#include <QHash>
#include <memory>
#include <sqlite3.h>

namespace emu {

class Job;

// Column description of an SQLite result column as the host would report it: taken from
// the catalogue when the column comes straight from a file, else from the value's kind.
// `derived` is set when the column is an expression, whose values then keep their own kind.
// `fields` caches the catalogue's field lists by table across the columns of one result.
struct FieldDef;
db::ColumnInfo describeColumn(Job &job, sqlite3_stmt *stmt, int col, bool hasRow, bool *derived = nullptr,
                              QHash<QString, QList<FieldDef>> *fields = nullptr);

// Converts the current row's value of a column to what the db interface hands out.
QVariant columnValue(sqlite3_stmt *stmt, int col, const db::ColumnInfo &info, bool trimChar, bool derived = false);

// A forward-only cursor over one SQLite statement. It keeps its job alive and takes the
// job's lock for every fetch.
class EmuCursor : public db::Cursor {
public:
    // `stmt` has been stepped once; `hasRow` tells whether that produced a row.
    EmuCursor(std::shared_ptr<Job> job, sqlite3_stmt *stmt, bool hasRow, bool trimChar);
    ~EmuCursor() override;

    const QList<db::ColumnInfo> &columns() const override { return m_columns; }
    QList<db::Row> fetch(int n) override;
    bool atEnd() const override { return !m_hasRow; }
    void close() override;

private:
    std::shared_ptr<Job> m_job;
    sqlite3_stmt *m_stmt;
    bool m_hasRow;
    bool m_trimChar;
    QList<db::ColumnInfo> m_columns;
    QList<bool> m_derived;
};

} // namespace emu
