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

std::shared_ptr<emu::Job> openJob(const Options &options)
{
    return emu::HostStore::openJob(client::dataDirectory(options.dataDir), options.system);
}

} // namespace cli
