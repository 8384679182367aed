#include "app/session.h"

#include "emulator/emuclient.h"
#include "emulator/emuconnection.h"

#include <QDir>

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
      m_config(QDir(dataDir).filePath(QStringLiteral("Orvesta.cfg"))), m_client(std::move(client))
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
}

Session::~Session() = default;

void Session::setDatabase(const QString &system)
{
    m_sql->setParam(QStringLiteral("Database"), system);
    m_data->setParam(QStringLiteral("Database"), system);
}

void Session::closeConnections()
{
    m_sql->close();
    m_data->close();
}
