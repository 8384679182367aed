#pragma once

#include "db/connection.h"

#include <functional>
#include <memory>

// One host job on the system its "Database" param names, served by the embedded host when
// that system is an embedded store of the data directory and through ODBC otherwise. The
// choice is made when the job opens, so the windows keep one connection object across a
// change of system. Params are handed to the job as they stand when it opens.
class SystemConnection : public db::Connection {
public:
    // `naming` gives the program's naming ("sql" or "system") as it stands at each request.
    SystemConnection(const QString &dataDir, std::function<bool(const QString &system)> isEmbedded,
                     std::function<QString()> naming);
    ~SystemConnection() override;

    void open() override;
    void close() override;
    bool isOpen() const override;

    qint64 executeDirect(const QString &statement, const db::Params &params = {}) override;
    void prepare(const QString &statement) override;
    std::unique_ptr<db::Cursor> openCursor(const QString &statement, const db::Params &params = {}) override;

    // Whether the open job is an ODBC one (false when none is open).
    bool overOdbc() const;

private:
    db::Connection &job();

    QString m_dataDir;
    std::function<bool(const QString &)> m_isEmbedded;
    std::function<QString()> m_namingNow;
    std::unique_ptr<db::Connection> m_job;
    bool m_odbc = false;
    QString m_naming; // the naming the open ODBC job was started with
};
