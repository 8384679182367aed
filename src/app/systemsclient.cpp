/*
 * Routes every host request to one of two clients owned here: the embedded client for systems of
 * the data directory and the ODBC client for the rest. kind decides this from the name: a blank
 * name is Unknown, and the embedded names are checked before the ODBC ones, so an embedded store
 * wins when both share a name. serving turns the kind into a client for the per-system calls. The
 * client version and fix level always come from the embedded client, and sign-on data goes only to
 * the ODBC one.
 */
#include "app/systemsclient.h"

#include "emulator/emuclient.h"
#include "odbc/datasources.h"
#include "odbc/odbcclient.h"

SystemsClient::SystemsClient(const QString &dataDir, std::function<QStringList()> extraDataSources)
    : m_dataDir(dataDir), m_embedded(std::make_unique<emu::EmuClient>(dataDir)),
      m_odbc(std::make_unique<odbc::OdbcClient>(std::move(extraDataSources)))
{
}

SystemsClient::~SystemsClient() = default;

SystemKind SystemsClient::kind(const QString &system) const
{
    const QString name = system.trimmed();
    if (name.isEmpty())
        return SystemKind::Unknown;
    // The name is upper-cased for the embedded lookup, while ODBC names match in any case.
    if (m_embedded->systemNames().contains(name.toUpper()))
        return SystemKind::Embedded;
    if (m_odbc->systemNames().contains(name, Qt::CaseInsensitive))
        return SystemKind::Odbc;
    return SystemKind::Unknown;
}

QString SystemsClient::description(const QString &system) const
{
    switch (kind(system)) {
    case SystemKind::Embedded:
        return QStringLiteral("embedded host");
    case SystemKind::Odbc: {
        // A data source with no driver name is shown as plain "ODBC".
        const QString driver = odbc::findDataSource(system).driver;
        return driver.isEmpty() ? QStringLiteral("ODBC") : QStringLiteral("ODBC: ") + driver;
    }
    case SystemKind::Unknown:
        break;
    }
    // Unknown systems get an empty description.
    return {};
}

void SystemsClient::setSignOn(const QString &system, const QString &user, const QString &password)
{
    m_odbc->setSignOn(system, user, password);
}

QStringList SystemsClient::systemNames() const
{
    // Embedded names come first; an ODBC name is added only if no name already listed matches it
    // in any case, so a DSN "prod" is hidden by an embedded "PROD".
    QStringList names = m_embedded->systemNames();
    for (const QString &name : m_odbc->systemNames())
        if (!names.contains(name, Qt::CaseInsensitive))
            names << name;
    return names;
}

QString SystemsClient::defaultSystem() const
{
    // The embedded demo system first: a new user's program works at once.
    if (!m_embedded->systemNames().isEmpty())
        return m_embedded->defaultSystem();
    // With no embedded systems the ODBC client's default is used.
    return m_odbc->defaultSystem();
}

client::HostClient &SystemsClient::serving(const QString &system) const
{
    const SystemKind k = kind(system);
    // Unknown systems go to the embedded client along with embedded ones.
    if (k == SystemKind::Odbc)
        return *m_odbc;
    // The embedded client answers unknown names with its "not configured" error.
    return *m_embedded;
}

QString SystemsClient::userId(const QString &system) const
{
    return serving(system).userId(system);
}

std::pair<int, int> SystemsClient::hostVersion(const QString &system) const
{
    return serving(system).hostVersion(system);
}

void SystemsClient::runCommand(const QString &system, const QString &command)
{
    serving(system).runCommand(system, command);
}

QList<client::CatalogRow> SystemsClient::listFiles(const QString &system, const QString &library) const
{
    return serving(system).listFiles(system, library);
}

client::ClientVersion SystemsClient::clientVersion() const
{
    return m_embedded->clientVersion();
}

QString SystemsClient::fixLevel() const
{
    return m_embedded->fixLevel();
}
