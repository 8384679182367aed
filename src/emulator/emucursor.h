#pragma once

#include "db/cells.h"
#include "db/connection.h"

#include <QHash>
#include <QByteArray>
#include <QSet>
#include <functional>
#include <memory>
#include <sqlite3.h>

namespace emu {

class Job;

// Column description of an SQLite result column as the host would report it: taken from
// the catalogue when the column comes straight from a file, else from the value's kind.
// `derived` is set when the column is an expression, whose values then keep their own kind.
// `fields` caches the catalogue's field lists by table across the columns of one result.
struct FieldDef;
// Heads each column SQLite names by a view's system column name with that column's SQL name.
void useViewHeadings(sqlite3_stmt *stmt, QList<db::ColumnInfo> &columns, const QHash<QString, QString> &headings);

db::ColumnInfo describeColumn(Job &job, sqlite3_stmt *stmt, int col, bool hasRow, bool *derived = nullptr,
                              QHash<QString, QList<FieldDef>> *fields = nullptr);

// Converts the current row's value of a column to what the db interface hands out.
QVariant columnValue(sqlite3_stmt *stmt, int col, const db::ColumnInfo &info, bool trimChar, bool derived = false);

// A sorted statement answered in two passes. The first pass is the statement limited to
// `window` + 1 rows, so that SQLite keeps only the top rows while it sorts; the full sort runs
// only when a reader goes past them. Both passes end their select list and their ORDER BY
// with the row's identity, so ties fall alike and the rows handed out can be told apart.
struct SecondPass {
    int window = 0;
    std::function<sqlite3_stmt *(Job &)> open; // prepares and binds the full statement
};

// A forward-only cursor over one SQLite statement. It keeps its job alive and takes the
// job's lock for every fetch.
class EmuCursor : public db::Cursor {
public:
    // `stmt` has been stepped once; `hasRow` tells whether that produced a row. With a
    // second pass, `stmt` is its first pass and its last column the row identity.
    EmuCursor(std::shared_ptr<Job> job, sqlite3_stmt *stmt, bool hasRow, bool trimChar, SecondPass second = {});
    ~EmuCursor() override;
    void useViewHeadings(const QHash<QString, QString> &headings) { emu::useViewHeadings(m_stmt, m_columns, headings); }

    const QList<db::ColumnInfo> &columns() const override { return m_columns; }
    QList<db::Row> fetch(int n) override;
    int fetchCells(int n, db::RowSink &sink) override;
    bool atEnd() const override { return !m_hasRow; }
    void close() override;

    enum class Pass { Single, First, Full };
    // Which statement answers now.
    Pass pass() const { return m_pass; }

private:
    // How a column's values are read; decided once per result, not per value.
    enum class Reading : quint8 { Derived, Char, Decimal, Integer, Real, Date, Time, Timestamp, Stored };
    static Reading readingOf(const QString &type);
    // The current row's value of a column read in place; `scratch` and `value` hold what the
    // cell points to when the store's bytes are not the value.
    db::Cell cell(int col, QByteArray &scratch, QVariant &value) const;
    // Hands up to n rows to `take` (called on the statement's current row) under the job's
    // lock, passing over what the passes must skip; returns how many.
    template <typename Take>
    int walk(int n, Take &&take);
    void advance();
    void beginFullPass();
    qint64 rowIdentity() const { return sqlite3_column_int64(m_stmt, int(m_columns.size())); }

    std::shared_ptr<Job> m_job;
    sqlite3_stmt *m_stmt;
    bool m_hasRow;
    bool m_trimChar;
    QList<db::ColumnInfo> m_columns;
    QList<bool> m_derived;
    QList<Reading> m_reading;
    Pass m_pass = Pass::Single;
    SecondPass m_second;
    // Rows the first pass handed out: the full pass skips them. Counting would do when the
    // data stays still, but this job's own changes in between may delete or move rows.
    QSet<qint64> m_handedOut;
};

} // namespace emu
