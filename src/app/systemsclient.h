#pragma once

#include "client/hostclient.h"

#include <functional>
#include <memory>

namespace emu {
class EmuClient;
}
namespace odbc {
class OdbcClient;
}

// Where a system lives: an embedded store of the data directory, or an ODBC data source.
enum class SystemKind { Unknown, Embedded, Odbc };

// The host client of the program: embedded systems of the data directory are served by the
// embedded host, every other configured system by the ODBC client (a DSN of an IBM i driver,
// or one named in the configuration). An embedded store wins over a DSN of the same name.
class SystemsClient : public client::HostClient {
public:
    // `extraDataSources` gives the DSNs the configuration names beyond those of IBM i drivers;
    // asked each time, so a change in the configuration shows at once.
    SystemsClient(const QString &dataDir, std::function<QStringList()> extraDataSources);
    ~SystemsClient() override;

    SystemKind kind(const QString &system) const;
    // How the system list marks a system: "embedded host" or "ODBC: <driver>".
    QString description(const QString &system) const;
    // The user and password the ODBC jobs of a system sign on with (memory only).
    void setSignOn(const QString &system, const QString &user, const QString &password);

    QStringList systemNames() const override;
    QString defaultSystem() const override;
    QString userId(const QString &system) const override;
    std::pair<int, int> hostVersion(const QString &system) const override;
    void runCommand(const QString &system, const QString &command) override;
    QList<client::CatalogRow> listFiles(const QString &system, const QString &library) const override;
    client::ClientVersion clientVersion() const override;
    QString fixLevel() const override;

private:
    client::HostClient &serving(const QString &system) const;

    QString m_dataDir;
    std::unique_ptr<emu::EmuClient> m_embedded;
    std::unique_ptr<odbc::OdbcClient> m_odbc;
};
