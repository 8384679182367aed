#pragma once

#include "client/hostclient.h"

#include <QHash>
#include <functional>
#include <memory>
#include <mutex>

namespace odbc {

// The host client API over the SQL services of IBM i hosts reached through unixODBC data
// sources. A system is a DSN whose driver is an IBM i driver, or one named to the constructor
// (a site may register the driver under a name of its own). Every failure is a HostError.
class OdbcClient : public client::HostClient {
public:
    explicit OdbcClient(const QStringList &extraDataSources = {});
    // The extra names asked each time (a configuration the user may change meanwhile).
    explicit OdbcClient(std::function<QStringList()> extraDataSources);
    ~OdbcClient() override;

    QStringList systemNames() const override;
    QString defaultSystem() const override;
    QString userId(const QString &system) const override;
    std::pair<int, int> hostVersion(const QString &system) const override;
    // CALL QSYS2.QCMDEXC in the system's command job, which lives as long as the client.
    void runCommand(const QString &system, const QString &command) override;
    QList<client::CatalogRow> listFiles(const QString &system, const QString &library) const override;
    // The driver of the default system, as SQLGetInfo gives it.
    client::ClientVersion clientVersion() const override;
    QString fixLevel() const override;

    // The user and password a system's jobs sign on with, for a data source that carries
    // none; jobs already open keep theirs until they end.
    void setSignOn(const QString &system, const QString &user, const QString &password);

    // Whether a driver name from odbc.ini (or its library's path) is one of IBM i.
    static bool isIbmiDriver(const QString &driver);

private:
    struct Job;
    std::shared_ptr<Job> job(const QString &system, bool command) const;
    QString checkedSystem(const QString &system) const;
    QString driverVersion() const;

    QStringList extraNames() const;

    std::function<QStringList()> m_extra;
    struct Credentials {
        QString user, password;
    };
    QHash<QString, Credentials> m_signOn; // by upper-case system name
    mutable std::mutex m_mutex;
    mutable QHash<QString, std::shared_ptr<Job>> m_jobs;
};

} // namespace odbc
