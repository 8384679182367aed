#pragma once

#include "db/connection.h"
#include "host/historystore.h"
#include "host/mas400.h"
#include "sql/queryservices.h"
#include "table/tableservices.h"
#include "ui/configfile.h"
#include "ui/mainservices.h"
#include "ui/settings.h"

#include <QSettings>
#include <memory>

namespace client {
class HostClient;
}
namespace host {
class CommandRunner;
class TLogger;
} // namespace host

class PasswordVault;
class SignOn;
class SystemsClient;

struct SessionOptions {
    // Another running instance owns the data directory: this run writes none of the files
    // the program owns there (registrations, history, settings); changes last for the run.
    bool readOnly = false;
    // Where remembered passwords go; the desktop's keychain when none is given.
    PasswordVault *vault = nullptr;
};

// What the session shows through the window that hosts it.
class SessionFrame {
public:
    virtual ~SessionFrame() = default;
    // The busy indication on or off (cursor and status light).
    virtual void showBusy(bool busy, ui::MainServices::BusyCursor cursor) = 0;
    // The user manual, at a page of it when one is named.
    virtual void showManual(const QString &page) = 0;
    // A file's table window.
    virtual void openTable(const QString &file, const QString &library, QChar kind, QChar attribute,
                           const QString &description) = 0;
    virtual void openMember(const QString &file, const QString &library, const QString &member) = 0;
    // The alias table and its current record.
    virtual sql::AliasTable aliasTable() const = 0;
    virtual void openDesigner(const QList<host::FieldRecord> &fields, const QString &library) = 0;
};

// What the program owns for the whole run, in one non-visual object: the data directory,
// the configuration file, the host client and system component, the two SQL connections,
// the command runner with its activity log, and the statement history. It serves the
// child windows; what they see of the main window goes through the frame.
class Session : public ui::MainServices, public sql::QueryServices, public table::TableServices {
public:
    explicit Session(const QString &dataDir, SessionOptions options = {});
    // With a host client of the caller's (tests use one that can fail on request).
    Session(const QString &dataDir, std::unique_ptr<client::HostClient> client, SessionOptions options = {});
    ~Session() override;
    Session(const Session &) = delete;
    Session &operator=(const Session &) = delete;

    // Window placement and recent choices, kept apart from the data directory.
    static QSettings registry();

    QString dataDir() const { return m_dataDir; }
    bool readOnly() const { return m_readOnly; }
    // What the user is told at the start about the owned files found (a damaged settings
    // file); empty when all is well.
    const QStringList &startupMessages() const { return m_startupMessages; }
    ui::ConfigFile &config() { return m_config; }
    ui::Settings &settings() override { return m_settings; }
    client::HostClient &client() { return *m_client; }
    host::TmAS400 &AS400() { return *m_as400; }
    db::Connection &SQLConnection() { return *m_sql; }
    db::Connection &DataDatabase() { return *m_data; }
    host::StatementHistory &SaveHistory() { return m_history; }
    // The runner, its naming brought in line with the configuration first.
    host::CommandRunner &runner();
    host::TLogger &Logger() { return *m_logger; }

    // The window that shows the busy indication and the manual; nullptr detaches it.
    void setFrame(SessionFrame *frame) { m_frame = frame; }

    // The system both connections work on (their "Database" parameter).
    void setDatabase(const QString &system);
    // Makes sure the program may work on `system`: an ODBC data source without a user of its
    // own asks for one (once a run). False when the user cancelled.
    bool signOn(QWidget *parent, const QString &system);
    // How the system list marks a system ("embedded host", "ODBC: driver"); empty when unknown.
    QString systemDescription(const QString &system) const;
    void closeConnections();

    // Host services of the command runner; commands follow the configured naming.
    qint64 RunHostCommand(const QString &command);
    qint64 RunStatement(const QString &statement);
    void ReadSourceMember(const QString &library, const QString &file, QStringList &lines, const QString &member);

    // A query window is being created (its number is the count after this).
    void queryWindowCreated() { ++m_queryCount; }
    void resetQueryCount() { m_queryCount = 0; }

    // MainServices
    void BeginBusy(BusyCursor cursor = BusyCursor::SqlWait) override;
    void EndBusy() override;
    QString ReadRegistryString(const QString &name) const override;
    void WriteRegistryString(const QString &name, const QString &value) override;
    QString hostSystemName() const override { return m_system; }

    // TableServices (with the grid settings and help of QueryServices)
    db::Connection &dataConnection() override { return *m_data; }
    QFont editorFont() const override { return m_settings.editorFont(); }
    host::CommandRunner &commandRunner() override { return runner(); }
    void openTable(const QString &file, const QString &library, QChar kind, QChar attribute,
                   const QString &description) override;
    void openMember(const QString &file, const QString &library, const QString &member) override
    {
        if (m_frame)
            m_frame->openMember(file, library, member);
    }
    void openDesigner(const QList<host::FieldRecord> &fields, const QString &library) override
    {
        if (m_frame)
            m_frame->openDesigner(fields, library);
    }

    // QueryServices
    db::Connection &sqlConnection() override { return *m_sql; }
    host::StatementHistory &statementHistory() override { return m_history; }
    bool sqlNaming() const override { return m_settings.sqlNaming(); }
    db::GridFormatSettings gridFormatSettings() const override { return m_settings.gridFormats(); }
    QFont gridFont() const override { return m_settings.gridFont(); }
    int queryCount() const override { return m_queryCount; }
    void queryWindowDestroyed() override { --m_queryCount; }
    bool printEditor(QWidget *parent, QsciScintilla *editor, const QString &title) override;
    void showHelp(int context) override;
    sql::AliasTable aliasTable() const override { return m_frame ? m_frame->aliasTable() : sql::AliasTable(); }

private:
    void logCommand(const QString &command);
    bool isOdbcSystem(const QString &system) const;
    void applySignOn(const QString &system);

    QString m_dataDir;
    bool m_readOnly;
    QStringList m_startupMessages;
    ui::ConfigFile m_config;
    ui::Settings m_settings;
    std::unique_ptr<client::HostClient> m_client;
    SystemsClient *m_systems = nullptr; // m_client when it routes between the two hosts
    std::unique_ptr<PasswordVault> m_ownVault;
    std::unique_ptr<SignOn> m_signOn;
    std::unique_ptr<host::TmAS400> m_as400;
    std::unique_ptr<db::Connection> m_sql;
    std::unique_ptr<db::Connection> m_data;
    host::StatementHistory m_history;
    std::unique_ptr<host::CommandRunner> m_runner;
    std::unique_ptr<host::TLogger> m_logger;
    SessionFrame *m_frame = nullptr;
    QString m_system;
    int m_queryCount = 0;
};
