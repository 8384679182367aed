#pragma once

// A connection for tests that passes everything to another one (the embedded host) and
// remembers the statements executed and the queries opened; a hook may refuse a statement
// before it reaches the host.
#include "db/connection.h"

#include <QStringList>
#include <functional>

namespace testsupport {

class RecordingConnection : public db::Connection {
public:
    explicit RecordingConnection(db::Connection &inner) : m_inner(inner) {}
    QStringList executed;
    QStringList opened; // the statements of the cursors opened
    // Sees each statement to execute before the host does; may throw to refuse it.
    std::function<void(const QString &statement, const db::Params &params)> beforeExecute;

    void open() override { m_inner.open(); }
    void close() override { m_inner.close(); }
    bool isOpen() const override { return m_inner.isOpen(); }
    qint64 executeDirect(const QString &statement, const db::Params &params = {}) override
    {
        executed << statement;
        if (beforeExecute)
            beforeExecute(statement, params);
        return m_inner.executeDirect(statement, params);
    }
    void prepare(const QString &statement) override { m_inner.prepare(statement); }
    std::unique_ptr<db::Cursor> openCursor(const QString &statement, const db::Params &params = {}) override
    {
        opened << statement;
        return m_inner.openCursor(statement, params);
    }

private:
    db::Connection &m_inner;
};

} // namespace testsupport
