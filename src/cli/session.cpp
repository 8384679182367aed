#include "cli/session.h"

#include "client/datadir.h"
#include "emulator/emuconnection.h"
#include "emulator/hoststore.h"
#include "emulator/job.h"

namespace cli {

std::unique_ptr<db::Connection> openConnection(const Options &options)
{
    auto connection = std::make_unique<emu::EmuConnection>(client::dataDirectory(options.dataDir));
    connection->setParam(QStringLiteral("Database"), options.system);
    connection->setParam(QStringLiteral("Trim Char"), QStringLiteral("True"));
    connection->setParam(QStringLiteral("Naming"),
                         options.systemNaming ? QStringLiteral("system") : QStringLiteral("sql"));
    connection->open();
    return connection;
}

std::unique_ptr<emu::Job> openJob(const Options &options)
{
    // The system is chosen as a connection chooses it: empty or *DEFAULT is the default one.
    const QString dir = client::dataDirectory(options.dataDir);
    QString system = options.system.trimmed().toUpper();
    const QStringList systems = emu::HostStore::systems(dir);
    if (system.isEmpty() || system == u"*DEFAULT")
        system = systems.contains(emu::HostStore::DemoSystem) ? emu::HostStore::DemoSystem : systems.value(0);
    const QString path = emu::HostStore::storePath(dir, system);
    emu::HostStore::validate(path, system);
    return std::make_unique<emu::Job>(path, system, emu::HostStore::DefaultUser);
}

} // namespace cli
