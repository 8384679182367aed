#include "testhost.h"

#include "emulator/emuclient.h"
#include "emulator/emuconnection.h"
#include "emulator/hoststore.h"
#include "odbc/odbcclient.h"
#include "odbc/odbcconnection.h"

#include <QDir>
#include <QFile>
#include <QList>
#include <QMap>
#include <QTemporaryDir>
#include <mutex>

namespace testsupport {

namespace {

// Systems the client lists go under a driver name it knows as IBM i; the data sources of
// single connections under another, so they never show as systems.
const char *const SystemDriver = "Orvesta Embedded IBM i";
const char *const JobDriver = "Orvesta Test Job";

// The private odbcinst.ini and odbc.ini of this process, rewritten whole on every change.
// The machine's own files are never read: the environment points here before the first
// ODBC call.
class OdbcRegistry {
public:
    // The data source of a connection to `system` of `dataDir`.
    QString jobSource(const QString &dataDir, const QString &system)
    {
        std::lock_guard lock(m_mutex);
        const std::pair<QString, QString> key{QDir::cleanPath(dataDir), system.toUpper()};
        qsizetype index = m_jobs.indexOf(key);
        if (index < 0) {
            m_jobs.append(key);
            index = m_jobs.size() - 1;
            write();
        }
        return QStringLiteral("ORVTJOB%1").arg(index + 1);
    }

    // Every system of `dataDir` as a data source of its own name. unixODBC keeps the values
    // it read for a while, so a data source never changes its values: the systems' entries
    // name a link that is pointed at the data directory of the moment.
    void registerSystems(const QString &dataDir)
    {
        std::lock_guard lock(m_mutex);
        prepare();
        const QString link = m_dir->filePath(QStringLiteral("systems"));
        QFile::remove(link);
        if (!QFile::link(QDir::cleanPath(dataDir), link))
            qFatal("cannot link the test's systems to %s", qPrintable(dataDir));
        m_systems = emu::HostStore::systems(dataDir);
        write();
    }

private:
    void prepare()
    {
        if (m_dir)
            return;
        m_dir = std::make_unique<QTemporaryDir>();
        qputenv("ODBCSYSINI", QFile::encodeName(m_dir->path()));
        qputenv("ODBCINI", QFile::encodeName(m_dir->filePath(QStringLiteral("odbc.ini"))));
        qunsetenv("ODBCINSTINI");
    }

    void write()
    {
        prepare();
        QString odbcinst;
        for (const char *name : {SystemDriver, JobDriver})
            odbcinst +=
                QStringLiteral("[%1]\nDriver=%2\n\n").arg(QLatin1String(name), QStringLiteral(ORVESTA_ODBC_DRIVER));
        QString odbc;
        for (const QString &system : m_systems)
            odbc += QStringLiteral("[%1]\nDriver=%2\nDATADIR=%3\nSYSTEM=%1\n\n")
                        .arg(system, QLatin1String(SystemDriver), m_dir->filePath(QStringLiteral("systems")));
        for (qsizetype i = 0; i < m_jobs.size(); ++i) {
            odbc += QStringLiteral("[ORVTJOB%1]\nDriver=%2\nDATADIR=%3\n")
                        .arg(i + 1)
                        .arg(QLatin1String(JobDriver), m_jobs[i].first);
            if (!m_jobs[i].second.isEmpty())
                odbc += QStringLiteral("SYSTEM=%1\n").arg(m_jobs[i].second);
            odbc += u'\n';
        }
        writeFile(QStringLiteral("odbcinst.ini"), odbcinst);
        writeFile(QStringLiteral("odbc.ini"), odbc);
    }

    void writeFile(const QString &name, const QString &text)
    {
        QFile file(m_dir->filePath(name));
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(text.toUtf8()) < 0)
            qFatal("cannot write the test's %s", qPrintable(name));
    }

    std::mutex m_mutex;
    std::unique_ptr<QTemporaryDir> m_dir;
    QList<std::pair<QString, QString>> m_jobs;    // data directory, system
    QStringList m_systems;
};

OdbcRegistry &registry()
{
    static OdbcRegistry r;
    return r;
}

} // namespace

bool viaOdbc()
{
    return qEnvironmentVariable("ORVESTA_TEST_HOST").compare(QLatin1String("odbc"), Qt::CaseInsensitive) == 0;
}

std::unique_ptr<db::Connection> hostConnection(const QString &dataDir, bool systemNaming, bool trimChar,
                                               const QString &system)
{
    std::unique_ptr<db::Connection> c;
    if (viaOdbc()) {
        // The demo system is made on first use, by the embedded host as by its driver.
        emu::HostStore::systems(dataDir);
        c = std::make_unique<odbc::OdbcConnection>();
        c->setParam(QStringLiteral("DSN"), registry().jobSource(dataDir, system));
    } else {
        c = std::make_unique<emu::EmuConnection>(dataDir);
        c->setParam(QStringLiteral("Database"), system);
    }
    c->setParam(QStringLiteral("Trim Char"), trimChar ? QStringLiteral("True") : QStringLiteral("False"));
    c->setParam(QStringLiteral("Naming"), systemNaming ? QStringLiteral("system") : QStringLiteral("sql"));
    c->open();
    return c;
}

std::unique_ptr<client::HostClient> hostClient(const QString &dataDir)
{
    if (!viaOdbc())
        return std::make_unique<emu::EmuClient>(dataDir);
    registry().registerSystems(dataDir);
    return std::make_unique<odbc::OdbcClient>();
}

} // namespace testsupport
