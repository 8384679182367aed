#pragma once

#include "client/hostclient.h"

#include <QHash>
#include <memory>
#include <mutex>

namespace emu {

class Job;

// The host client API on the embedded systems of a data directory.
class EmuClient : public client::HostClient {
public:
    explicit EmuClient(const QString &dataDir);
    ~EmuClient() override;

    QStringList systemNames() const override;
    QString defaultSystem() const override;
    QString userId(const QString &system) const override;
    std::pair<int, int> hostVersion(const QString &system) const override;
    void runCommand(const QString &system, const QString &command) override;
    QList<client::CatalogRow> listFiles(const QString &system, const QString &library) const override;
    client::ClientVersion clientVersion() const override;
    QString fixLevel() const override;

private:
    // The remote command server's job of a system: it lives as long as the client, so
    // successive commands share its QTEMP (and never the SQL job's).
    std::shared_ptr<Job> commandJob(const QString &system) const;
    QString checkedSystem(const QString &system) const;

    QString m_dataDir;
    mutable std::mutex m_mutex;
    mutable QHash<QString, std::shared_ptr<Job>> m_jobs;
};

} // namespace emu
