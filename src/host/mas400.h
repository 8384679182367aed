#pragma once

#include "host/custom400.h"

#include <functional>

namespace host {

// Catalogue selection codes of ListFileNames, the client's values (1 selects everything).
enum FileTypeCode : int {
    FileTypeAll = 1,
    FileTypeSource = 2, // file type letter S
    FileTypeData = 3,   // file type letter D
};
enum FileAttributeCode : int {
    AttributeAll = 1,      // every file, aliases and DDM files included
    AttributePhysical = 2, // P and T: a table created by SQL is a physical file
    AttributeLogical = 3,  // L, V and I: a view and an SQL index are logical files
    AttributeSqlTable = 4, // T
    AttributeSqlView = 5,  // V
};

// The host system component: names the system to work with, owns the database connection
// used for catalogue requests and the remote command system, lists a library's files.
class TmAS400 : public TCustom400 {
public:
    static constexpr int CatalogRowSize = 62;
    static constexpr int NameRowSize = 10;

    // Resolves "*DEFAULT" at once, so a client without a default system fails here.
    // An error handler given here already serves that first resolution.
    explicit TmAS400(client::HostClient &client, const QString &name = {},
                     std::function<void(TCustom400 *)> onError = {});
    ~TmAS400() override;

    const char *ClassName() const override { return "TmAS400"; }
    client::HostClient &Client() const { return m_client; }

    QString SysName() const { return m_sysName; }
    void SetSysName(const QString &value);
    // The name handed to the client: SysName, or the client's default system for "*DEFAULT".
    QString SystemName() const { return m_systemName; }

    // Called once the owner has applied the stored settings.
    void Loaded();

    void BeginDatabaseUse();
    // The connection handle (never 0); opened on first use for SystemName.
    quint32 DatabaseConnection();
    void EndDatabaseUse();
    int DatabaseUseCount() const { return m_databaseUseCount; }
    bool HasDatabaseConnection() const { return m_connection != 0; }
    // How many times a connection was opened since construction.
    int DatabaseConnectionStarts() const { return m_connectionStarts; }

    // The command system handle (never 0); started on first use for SystemName.
    quint32 CommandSystem();
    void ReleaseCommandSystem();
    bool HasCommandSystem() const { return m_commandSystem != 0; }
    // The system the command system serves; it keeps serving it after a change of SysName.
    QString CommandSystemName() const { return m_commandSystemName; }

    // Fill lines (cleared first) with the names of the library's files, selected by the
    // client's codes (FileTypeCode, FileAttributeCode).
    void ListFileNames(const QString &library, int fileType, int fileAttributes, QStringList &lines);
    // Fill lines (cleared first) with one 62-character catalogue row per file, trailing
    // blanks removed: name 10, attribute letter, text 50, file type letter.
    void ListFileInfo(const QString &library, QStringList &lines);

    QString UserID();      // at most 10 characters
    QString HostVersion(); // "V7R4"

    // Told true when a listing starts and false when it ends, also after a failure; the
    // application shows the busy cursor through it.
    void SetBusyHook(std::function<void(bool busy)> hook) { m_busyHook = std::move(hook); }

private:
    void List(const QString &library, int fileType, int fileAttributes, bool namesOnly, QStringList &lines);

    client::HostClient &m_client;
    QString m_sysName;
    QString m_systemName;
    // The connection and the command system are local handles: the client opens what it
    // needs per call, so only their lifetime and the system they serve are kept.
    quint32 m_connection = 0;
    QString m_connectionSystem;
    int m_databaseUseCount = 0;
    int m_connectionStarts = 0;
    quint32 m_commandSystem = 0;
    QString m_commandSystemName;
    int m_commandSystemUseCount = 0; // nothing increments it: the command system lives until destruction
    int m_commandSystemStarts = 0;
    std::function<void(bool)> m_busyHook;
};

// Names of the systems configured in the client, in its order; never raises.
void GetSystemList(const client::HostClient &client, QStringList &lines);

// Runs one CL command through the command system of `as400`; true, or raises through CheckResult.
bool RunRemoteCommand(TmAS400 &as400, const QString &command);

// Every occurrence of pattern replaced, case-sensitive; an empty pattern changes nothing.
QString ReplaceAll(const QString &text, const QString &pattern, const QString &replacement);

} // namespace host
