#pragma once

#include "db/connection.h"
#include "host/historystore.h"
#include "host/mas400.h"
#include "ui/configfile.h"

#include <memory>

namespace client {
class HostClient;
}

struct SessionOptions {
    // Another running instance owns the data directory: this run writes none of the files
    // the program owns there (registrations, history, settings); changes last for the run.
    bool readOnly = false;
};

// What the main window owns for the whole run, in one non-visual object: the data
// directory, the configuration file, the host client and system component, and the two
// SQL connections.
class Session {
public:
    explicit Session(const QString &dataDir, SessionOptions options = {});
    // With a host client of the caller's (tests use one that can fail on request).
    Session(const QString &dataDir, std::unique_ptr<client::HostClient> client, SessionOptions options = {});
    ~Session();

    QString dataDir() const { return m_dataDir; }
    bool readOnly() const { return m_readOnly; }
    // What the user is told at the start about the owned files found (a damaged settings
    // file); empty when all is well.
    const QStringList &startupMessages() const { return m_startupMessages; }
    ui::ConfigFile &config() { return m_config; }
    client::HostClient &client() { return *m_client; }
    host::TmAS400 &AS400() { return *m_as400; }
    db::Connection &SQLConnection() { return *m_sql; }
    db::Connection &DataDatabase() { return *m_data; }
    host::StatementHistory &SaveHistory() { return m_history; }

    // The system both connections work on (their "Database" parameter).
    void setDatabase(const QString &system);
    void closeConnections();

private:
    QString m_dataDir;
    bool m_readOnly;
    QStringList m_startupMessages;
    ui::ConfigFile m_config;
    std::unique_ptr<client::HostClient> m_client;
    std::unique_ptr<host::TmAS400> m_as400;
    std::unique_ptr<db::Connection> m_sql;
    std::unique_ptr<db::Connection> m_data;
    host::StatementHistory m_history;
};
