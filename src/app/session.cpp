/*
 * Holds a program session: the configuration and settings in the data directory, the host client,
 * the sign-on store, two database connections and a command runner over the SQL one. The
 * constructor builds these in order: the client, the vault, SignOn with an ODBC probe, the
 * damaged-configuration check, the host object, both connections, and the runner with its log and
 * event hooks. setDatabase and signOn then push the system and the signed-on user into both
 * connections. Busy, table-opening and help calls reach m_frame only when it is set.
 */
#include "app/session.h"

#include "app/keychainvault.h"
#include "app/signon.h"
#include "app/systemconnection.h"
#include "app/systemsclient.h"
#include "odbc/datasources.h"
#include "odbc/odbcconnection.h"
#include "host/commandrunner.h"
#include "host/logger.h"
#include "ui/editorprinter.h"
#include "ui/prompt.h"

#include <Qsci/qsciscintilla.h>
#include <QCoreApplication>
#include <QDir>
#include <QPrinter>
#include <QRegularExpression>

namespace {

// Both connections are set up alike; only "Trim Char" differs.
std::unique_ptr<db::Connection> makeConnection(const QString &dataDir, bool trimChar,
                                               std::function<bool(const QString &)> isEmbedded,
                                               std::function<QString()> naming)
{
    // Both connections get the same parameter list. Only Trim Char differs: the constructor passes
    // true for the SQL connection and false for the data one.
    auto c = std::make_unique<SystemConnection>(dataDir, std::move(isEmbedded), std::move(naming));
    const std::pair<const char *, const char *> params[] = {{"DriverName", "CA400"},
                                                            {"ConnectionName", "Orvesta"},
                                                            {"LoginPrompt", "False"},
                                                            {"User_Name", ""},
                                                            {"Password", ""},
                                                            {"LocaleCode", "0000"},
                                                            {"BlobSize", "-1"},
                                                            {"RowsetSize", "-1"},
                                                            {"CA400 TransIsolation", "DirtyRead"},
                                                            {"CommitRetain", "True"},
                                                            {"AutoCommit", "True"},
                                                            {"Custom String", "/trace=0"},
                                                            {"Connection Timeout", "-1"},
                                                            {"ServerCharSet", ""},
                                                            {"ErrorResourceFile", ""},
                                                            {"RoleName", ""}};
    for (const auto &[key, value] : params)
        c->setParam(QString::fromLatin1(key), QString::fromLatin1(value));
    c->setParam(QStringLiteral("Trim Char"), trimChar ? QStringLiteral("True") : QStringLiteral("False"));
    return c;
}

// The list is split at commas and semicolons, and blank pieces are dropped, so "SYS1, ;SYS2" gives
// SYS1 and SYS2.
QStringList splitNames(const QString &list)
{
    QStringList names;
    for (const QString &name : list.split(QRegularExpression(QStringLiteral("[,;]")), Qt::SkipEmptyParts))
        if (!name.trimmed().isEmpty())
            names << name.trimmed();
    return names;
}

} // namespace

Session::Session(const QString &dataDir, SessionOptions options)
    : Session(dataDir, nullptr, options)
{
}

Session::Session(const QString &dataDir, std::unique_ptr<client::HostClient> client, SessionOptions options)
    : m_dataDir(dataDir), m_readOnly(options.readOnly),
      m_config(QDir(dataDir).filePath(QStringLiteral("Orvesta.cfg"))), m_settings(m_config), m_client(std::move(client))
{
    // m_systems is set only here, for a client built by the session. With a passed-in client,
    // isOdbcSystem, systemDescription and the sign-on updates find it null and do nothing.
    if (!m_client) {
        auto systems = std::make_unique<SystemsClient>(
            dataDir, [this] { return splitNames(m_settings.text(ui::Setting::OdbcDataSources)); });
        m_systems = systems.get();
        m_client = std::move(systems);
    }
    PasswordVault *vault = options.vault;
    // Without a vault in the options, the session owns a KeychainVault. Otherwise the caller's
    // vault is handed to SignOn by reference.
    if (!vault) {
        m_ownVault = std::make_unique<KeychainVault>();
        vault = m_ownVault.get();
    }
    m_signOn = std::make_unique<SignOn>(*vault, [this](const QString &system, const QString &user,
                                                       const QString &password) {
        // A job of its own proves the sign-on; the program's jobs then open with it.
        odbc::OdbcConnection probe;
        probe.setParam(QStringLiteral("DSN"), system);
        probe.setParam(QStringLiteral("UID"), user);
        probe.setParam(QStringLiteral("PWD"), password);
        probe.open();
        probe.close();
    });
    // In read-only mode neither the configuration nor the history is written.
    m_config.setReadOnly(m_readOnly);
    m_history.setReadOnly(m_readOnly);
    // Before anyone reads the settings, and above all before the defaults are written.
    if (const QString damage = m_config.setAsideIfDamaged(); !damage.isEmpty())
        m_startupMessages << damage;
    // A client without a default system must not end the program here: the configuration
    // dialog asks the user to set one up.
    m_as400 = std::make_unique<host::TmAS400>(*m_client, QStringLiteral("AS400"), [](host::TCustom400 *) {});
    // The host object gets a callback that does nothing and no error handler.
    m_as400->OnError = nullptr;
    // Every system that is not an ODBC system counts as embedded. That includes all systems when
    // there is no systems client.
    const auto isEmbedded = [this](const QString &system) { return !isOdbcSystem(system); };
    // The naming is evaluated each time the lambda is called, so it follows the current sqlNaming.
    const auto naming = [this] { return sqlNaming() ? QStringLiteral("sql") : QStringLiteral("system"); };
    m_sql = makeConnection(dataDir, true, isEmbedded, naming);
    m_data = makeConnection(dataDir, false, isEmbedded, naming);
    m_runner = std::make_unique<host::CommandRunner>(*m_sql);
    m_logger = std::make_unique<host::TLogger>();
    m_runner->SetLogHook([this](const QString &command) { logCommand(command); });
    // The runner lets queued UI events run while it waits on the host.
    m_runner->SetProcessMessages([] { QCoreApplication::processEvents(); });
}

Session::~Session() = default;

QSettings Session::registry()
{
    return ui::programRegistry();
}

void Session::logCommand(const QString &command)
{
    // Logging follows the configuration at each command; the file is taken when the log is
    // first opened.
    if (!m_settings.flag(ui::Setting::Logging))
        return;
    // Example: with logging turned on after startup, the first logged command sets the file from
    // LogFile and activates the log. Later commands write to that same file.
    if (!m_logger->Active()) {
        m_logger->SetFileName(m_settings.text(ui::Setting::LogFile));
        m_logger->SetActive(true);
    }
    m_logger->WriteLine(command);
}

bool Session::isOdbcSystem(const QString &system) const
{
    // Returns false for an unknown system and when there is no systems client.
    return m_systems && m_systems->kind(system) == SystemKind::Odbc;
}

QString Session::systemDescription(const QString &system) const
{
    return m_systems ? m_systems->description(system) : QString();
}

void Session::setDatabase(const QString &system)
{
    m_system = system;
    // Both connections get the same database and the Translate flag as the settings hold it now.
    // The signed-on user follows in applySignOn.
    for (db::Connection *c : {m_sql.get(), m_data.get()}) {
        c->setParam(QStringLiteral("Database"), system);
        c->setParam(QStringLiteral("Translate"),
                    m_settings.flag(ui::Setting::OdbcTranslate) ? QStringLiteral("True") : QStringLiteral("False"));
    }
    applySignOn(system);
}

void Session::applySignOn(const QString &system)
{
    // An empty user is still written into both connections but is not passed to the systems
    // client.
    const SignOn::Credentials signedOn = m_signOn->credentials(system);
    for (db::Connection *c : {m_sql.get(), m_data.get()}) {
        c->setParam(QStringLiteral("User_Name"), signedOn.user);
        c->setParam(QStringLiteral("Password"), signedOn.password);
    }
    if (m_systems && !signedOn.user.isEmpty())
        m_systems->setSignOn(system, signedOn.user, signedOn.password);
}

bool Session::signOn(QWidget *parent, const QString &system)
{
    // Embedded systems, and data sources that sign on by themselves, need no one to ask.
    if (!isOdbcSystem(system) || !odbc::dataSourceUser(system).isEmpty())
        return true;
    if (!m_signOn->signOn(parent, system))
        return false;
    // For the current system, both connections take the new user at once. For another system only
    // the systems client is told, and the connections receive the user when setDatabase selects
    // that system.
    if (system.compare(m_system, Qt::CaseInsensitive) == 0)
        applySignOn(system);
    else if (m_systems) {
        const SignOn::Credentials signedOn = m_signOn->credentials(system);
        m_systems->setSignOn(system, signedOn.user, signedOn.password);
    }
    return true;
}

void Session::closeConnections()
{
    m_sql->close();
    m_data->close();
}

void Session::openTable(const QString &file, const QString &library, QChar kind, QChar attribute,
                        const QString &description)
{
    if (m_frame)
        m_frame->openTable(file, library, kind, attribute, description);
}

host::CommandRunner &Session::runner()
{
    // Each call first sets the runner's naming from the session. RunStatement calls m_runner
    // directly and does not do this.
    m_runner->SetSqlNaming(sqlNaming());
    return *m_runner;
}

qint64 Session::RunHostCommand(const QString &command)
{
    return runner().RunHostCommand(command);
}

qint64 Session::RunStatement(const QString &statement)
{
    return m_runner->RunStatement(statement);
}

void Session::ReadSourceMember(const QString &library, const QString &file, QStringList &lines, const QString &member)
{
    runner().ReadSourceMember(library, file, lines, member);
}

void Session::BeginBusy(BusyCursor cursor)
{
    if (m_frame)
        m_frame->showBusy(true, cursor);
}

void Session::EndBusy()
{
    if (m_frame)
        m_frame->showBusy(false, BusyCursor::SqlWait);
}

QString Session::ReadRegistryString(const QString &name) const
{
    // Each registry read or write makes a fresh QSettings from ui::programRegistry().
    return registry().value(name).toString();
}

void Session::WriteRegistryString(const QString &name, const QString &value)
{
    registry().setValue(name, value);
}

bool Session::printEditor(QWidget *parent, QsciScintilla *editor, const QString &title)
{
    QPrinter printer;
    // The second print choice follows whether the editor has a selection. A cancelled printer
    // choice returns false and prints nothing.
    if (!ui::prompter().choosePrinter(parent, printer, ui::PrintChoices{true, editor->hasSelectedText()}))
        return false;
    ui::PrintEditorText(*editor, title, printer);
    return true;
}

void Session::showHelp(int context)
{
    // Context 9002 opens query.html and 9001 opens table.html. Any other value passes an empty
    // page name.
    if (m_frame)
        m_frame->showManual(context == 9002   ? QStringLiteral("query.html")
                            : context == 9001 ? QStringLiteral("table.html")
                                              : QString());
}
