#pragma once

#include "db/connection.h"

#include <memory>

namespace emu {

class Job;
class SqlEngine;

// The db interface on the embedded host: one connection is one job on the system named
// by "Database" (empty or *DEFAULT: the default system) in the given data directory.
class EmuConnection : public db::Connection {
public:
    explicit EmuConnection(const QString &dataDir);
    ~EmuConnection() override;

    void open() override;
    void close() override;
    bool isOpen() const override { return m_job != nullptr; }

    qint64 executeDirect(const QString &statement, const db::Params &params = {}) override;
    void prepare(const QString &statement) override;
    std::unique_ptr<db::Cursor> openCursor(const QString &statement, const db::Params &params = {}) override;
    // The result columns of a query without running it (none for other statements). Columns
    // read straight from a file are described exactly; expressions, whose kind shows only
    // in their values, as VARCHAR.
    QList<db::ColumnInfo> describe(const QString &statement);

private:
    SqlEngine &engine();
    // Runs one request on the job, with the host's "object in use" error when a lock held by
    // another job outlasted the wait.
    template <typename Request> auto request(Request run);

    QString m_dataDir;
    std::shared_ptr<Job> m_job;
    std::unique_ptr<SqlEngine> m_engine;
};

} // namespace emu
