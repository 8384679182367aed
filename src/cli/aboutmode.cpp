/*
 * Prints the about lines on the command line. It picks a host client for the named system and
 * builds the host object on it. It then gathers the build, the program path, the workstation and
 * the SQL database name, and writes each line that about::aboutLines returns. An error text is
 * thrown only after all the lines are written, so the output shows how far it got.
 */
#include "app/aboutlines.h"
#include "cli/modes.h"
#include "client/datadir.h"
#include "emulator/emuclient.h"
#include "emulator/hoststore.h"
#include "host/custom400.h"
#include "host/mas400.h"
#include "odbc/datasources.h"
#include "odbc/odbcclient.h"

#include <QCoreApplication>

namespace cli {

namespace {

// The host client of the system the other modes would connect to.
std::unique_ptr<client::HostClient> hostClient(const QString &dataDir, const QString &system)
{
    // Empty, *DEFAULT in any case, and names the emulator store holds (compared in upper case)
    // skip the ODBC lookup and go to the emulator.
    if (!system.isEmpty() && system.compare(u"*DEFAULT", Qt::CaseInsensitive) != 0 &&
        !emu::HostStore::systems(dataDir).contains(system.toUpper())) {
        // A data source found by this name is opened under its own name; when the lookup gives an
        // empty name, the code falls through to the emulator.
        if (const odbc::DataSource ds = odbc::findDataSource(system); !ds.name.isEmpty())
            return std::make_unique<odbc::OdbcClient>(QStringList{ds.name});
    }
    return std::make_unique<emu::EmuClient>(dataDir);
}

// A host version that cannot be read ends the lines, as in the box.
class AboutFailure : public db::HostFailure {
public:
    explicit AboutFailure(const QString &text) : HostFailure(text, QString()) {}
};

} // namespace

void printAbout(const Options &options, QTextStream &out)
{
    const QString dataDir = client::dataDirectory(options.dataDir);
    const QString system = options.system.trimmed();
    // Declared before as400, so it is destroyed after the host object built on it.
    const std::unique_ptr<client::HostClient> client = hostClient(dataDir, system);
    host::TmAS400 as400(*client, QStringLiteral("AS400"));
    // Without a system, the host object keeps its own name, and that name also becomes the SQL
    // database line.
    if (!system.isEmpty())
        as400.SetSysName(system.toUpper());
    const about::AboutSources sources{
        .build = about::buildInfo(),
        .programPath = QCoreApplication::applicationFilePath(),
        .workstation = about::currentWorkstation(QCoreApplication::applicationDirPath()),
        .sqlDatabase = system.isEmpty() ? as400.SystemName() : system,
    };
    const about::AboutText text = about::aboutLines(sources, as400);
    for (const QString &line : text.lines)
        out << line << '\n';
    // The lines already written stay on the output; the error text ends the run as a host failure.
    if (!text.error.isEmpty())
        throw AboutFailure(text.error);
}

} // namespace cli
