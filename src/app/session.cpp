#include "app/session.h"

#include "emulator/emuclient.h"
#include "emulator/emuconnection.h"
#include "host/commandrunner.h"
#include "host/logger.h"
#include "ui/editorprinter.h"
#include "ui/prompt.h"

#include <QCoreApplication>
#include <QDir>
#include <QPrinter>

namespace {

// Both connections are set up alike; only "Trim Char" differs.
std::unique_ptr<db::Connection> makeConnection(const QString &dataDir, bool trimChar)
{
    auto c = std::make_unique<emu::EmuConnection>(dataDir);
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

} // namespace

Session::Session(const QString &dataDir, SessionOptions options)
    : Session(dataDir, std::make_unique<emu::EmuClient>(dataDir), options)
{
}

Session::Session(const QString &dataDir, std::unique_ptr<client::HostClient> client, SessionOptions options)
    : m_dataDir(dataDir), m_readOnly(options.readOnly),
      m_config(QDir(dataDir).filePath(QStringLiteral("Orvesta.cfg"))), m_settings(m_config), m_client(std::move(client))
{
    m_config.setReadOnly(m_readOnly);
    m_history.setReadOnly(m_readOnly);
    // Before anyone reads the settings, and above all before the defaults are written.
    if (const QString damage = m_config.setAsideIfDamaged(); !damage.isEmpty())
        m_startupMessages << damage;
    // A client without a default system must not end the program here: the configuration
    // dialog asks the user to set one up.
    m_as400 = std::make_unique<host::TmAS400>(*m_client, QStringLiteral("AS400"), [](host::TCustom400 *) {});
    m_as400->OnError = nullptr;
    m_sql = makeConnection(dataDir, true);
    m_data = makeConnection(dataDir, false);
    m_runner = std::make_unique<host::CommandRunner>(*m_sql);
    m_logger = std::make_unique<host::TLogger>();
    m_runner->SetLogHook([this](const QString &command) { logCommand(command); });
    m_runner->SetProcessMessages([] { QCoreApplication::processEvents(); });
}

Session::~Session() = default;

QSettings Session::registry()
{
    return QSettings(QStringLiteral("Delvane"), QStringLiteral("Orvesta"));
}

void Session::logCommand(const QString &command)
{
    // Logging follows the configuration at each command; the file is taken when the log is
    // first opened.
    if (!m_settings.flag(ui::Setting::Logging))
        return;
    if (!m_logger->Active()) {
        m_logger->SetFileName(m_settings.text(ui::Setting::LogFile));
        m_logger->SetActive(true);
    }
    m_logger->WriteLine(command);
}

void Session::setDatabase(const QString &system)
{
    m_system = system;
    m_sql->setParam(QStringLiteral("Database"), system);
    m_data->setParam(QStringLiteral("Database"), system);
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
    return registry().value(name).toString();
}

void Session::WriteRegistryString(const QString &name, const QString &value)
{
    registry().setValue(name, value);
}

bool Session::printEditor(QWidget *parent, QsciScintilla *editor, const QString &title)
{
    QPrinter printer;
    if (!ui::prompter().choosePrinter(parent, printer))
        return false;
    ui::PrintEditorText(*editor, title, printer);
    return true;
}

void Session::showHelp(int context)
{
    if (m_frame)
        m_frame->showManual(context == 9002   ? QStringLiteral("query.html")
                            : context == 9001 ? QStringLiteral("table.html")
                                              : QString());
}
