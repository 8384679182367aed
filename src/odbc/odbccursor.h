#pragma once

#include "db/connection.h"
#include "odbc/odbcconnection.h"
#include "odbc/odbcvalues.h"

#include <vector>

namespace odbc {

// A statement handle of a session, freed with it.
class Statement {
public:
    explicit Statement(std::shared_ptr<Session> session);
    ~Statement();
    Statement(const Statement &) = delete;
    Statement &operator=(const Statement &) = delete;

    SQLHSTMT handle() const { return m_handle; }
    Session &session() const { return *m_session; }
    // The error of the last failed call on this statement.
    [[noreturn]] void fail(const QString &what) const;

private:
    std::shared_ptr<Session> m_session;
    SQLHSTMT m_handle = SQL_NULL_HSTMT;
};

// A forward-only result read a block of rows at a time into bound column arrays.
class OdbcCursor : public db::Cursor {
public:
    // Takes an executed statement with a result.
    OdbcCursor(std::unique_ptr<Statement> statement, int blockRows, bool trimChar);
    ~OdbcCursor() override;

    const QList<db::ColumnInfo> &columns() const override { return m_columns; }
    QList<db::Row> fetch(int n) override;
    bool atEnd() const override { return m_next >= m_fetched && m_done; }
    void close() override;

private:
    struct Column {
        Binding binding;
        SQLSMALLINT cType;
        SQLLEN elementSize;
        QByteArray buffer;
        std::vector<SQLLEN> indicators;
    };
    void describe();
    void bindColumns();
    void fetchBlock();
    QVariant value(int column, SQLULEN row) const;

    std::unique_ptr<Statement> m_statement;
    QList<db::ColumnInfo> m_columns;
    std::vector<Column> m_bound;
    SQLULEN m_blockRows;
    bool m_trimChar;
    SQLULEN m_fetched = 0;
    std::vector<SQLUSMALLINT> m_rowStatus; // per row of the block, as the driver reports it
    SQLULEN m_next = 0;
    bool m_done = false;
};

} // namespace odbc
