/*
 * Adapts a db::MemTable to the db::Cursor interface, so the result printers can read it as a query
 * result. The constructor derives one ColumnInfo per field, and fetch hands out rows in batches
 * from a position that close moves to the end. The cursor keeps only a reference to the table,
 * which must outlive it.
 */
#pragma once

#include "db/connection.h"
#include "db/memtable.h"

namespace cli {

// A memory table read as a query result, so the printers serve both.
class MemTableCursor : public db::Cursor {
public:
    explicit MemTableCursor(const db::MemTable &table) : m_table(table)
    {
        for (const db::MemField &f : table.fields()) {
            db::ColumnInfo c;
            c.name = f.name;
            // Int columns become INTEGER of length 10 and LongLong ones BIGINT of length 19; every
            // other type is shown as CHAR of the field's size.
            switch (f.type) {
            case QMetaType::Int:
                c.typeName = QStringLiteral("INTEGER");
                c.length = 10;
                break;
            case QMetaType::LongLong:
                c.typeName = QStringLiteral("BIGINT");
                c.length = 19;
                break;
            default:
                c.typeName = QStringLiteral("CHAR");
                c.length = f.size;
                break;
            }
            m_columns << c;
        }
    }
    const QList<db::ColumnInfo> &columns() const override { return m_columns; }
    // Returns up to n rows from m_next on and advances past them. After the last row, or after
    // close, the list is empty.
    QList<db::Row> fetch(int n) override
    {
        QList<db::Row> rows;
        for (; m_next < m_table.rowCount() && rows.size() < n; ++m_next)
            rows << m_table.row(m_next);
        return rows;
    }
    bool atEnd() const override { return m_next >= m_table.rowCount(); }
    void close() override { m_next = m_table.rowCount(); }

private:
    const db::MemTable &m_table;
    QList<db::ColumnInfo> m_columns;
    int m_next = 0;
};

} // namespace cli
