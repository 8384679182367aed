/*
 * Opens the connection that the command-line modes work through and prepares the statements they
 * run. openConnection routes a named system that the data directory does not hold, but that the
 * ODBC driver manager knows as a data source, to an ODBC connection, and asks at the terminal for
 * a user when that data source has none. Every other case goes to the embedded host's connection.
 * statementsEndingInRows reads and checks the statements before anything is connected, and
 * runToLastCursor then runs them in order on the connection.
 */
#include "cli/session.h"

#include "cli/errors.h"
#include "cli/scriptinput.h"
#include "client/datadir.h"
#include "emulator/emuconnection.h"
#include "emulator/hoststore.h"
#include "emulator/job.h"
#include "odbc/datasources.h"
#include "odbc/odbcconnection.h"
#include "platform/platform.h"
#include "sqltext/statements.h"

namespace cli {

namespace {

// A data source without a user of its own: ask on the terminal, as the window program asks
// in its sign-on dialog. Without a terminal the driver's own refusal is the answer.
void signOn(db::Connection &connection, const QString &dataSource)
{
    // A data source that stores its own user signs on without asking.
    if (!odbc::dataSourceUser(dataSource).isEmpty())
        return;
    QString user;
    // No terminal or a blank answer leaves UID and PWD unset, so the driver's own refusal stands.
    if (!platform::askTerminal(QStringLiteral("User ID for %1: ").arg(dataSource), false, user) ||
        user.trimmed().isEmpty())
        return;
    QString password;
    // The prompt's result is ignored here, so an unanswered password is still set, empty.
    platform::askTerminal(QStringLiteral("Password: "), true, password);
    // The user ID is sent trimmed and upper-cased.
    connection.setParam(QStringLiteral("UID"), user.trimmed().toUpper());
    connection.setParam(QStringLiteral("PWD"), password);
}

} // namespace

std::unique_ptr<db::Connection> openConnection(const Options &options)
{
    const QString dataDir = client::dataDirectory(options.dataDir);
    const QString system = options.system.trimmed();
    // A system the data directory does not hold may be a data source of the ODBC driver
    // manager: a real IBM i, or the embedded host through its own driver.
    if (!system.isEmpty() && system.compare(u"*DEFAULT", Qt::CaseInsensitive) != 0 &&
        !emu::HostStore::systems(dataDir).contains(system.toUpper())) {
        // When no data source has that name, control falls through to the embedded connection,
        // which reports the unknown system.
        if (const odbc::DataSource ds = odbc::findDataSource(system); !ds.name.isEmpty()) {
            auto connection = std::make_unique<odbc::OdbcConnection>();
            connection->setParam(QStringLiteral("DSN"), ds.name);
            // Both paths set the same Trim Char and Naming; Naming is "system" for
            // --system-naming, else "sql".
            connection->setParam(QStringLiteral("Trim Char"), QStringLiteral("True"));
            connection->setParam(QStringLiteral("Naming"),
                                 options.systemNaming ? QStringLiteral("system") : QStringLiteral("sql"));
            signOn(*connection, ds.name);
            connection->open();
            return connection;
        }
    }
    auto connection = std::make_unique<emu::EmuConnection>(dataDir);
    // The system name is passed here as given, neither trimmed nor upper-cased.
    connection->setParam(QStringLiteral("Database"), options.system);
    connection->setParam(QStringLiteral("Trim Char"), QStringLiteral("True"));
    connection->setParam(QStringLiteral("Naming"),
                         options.systemNaming ? QStringLiteral("system") : QStringLiteral("sql"));
    connection->open();
    return connection;
}

QStringList statementsEndingInRows(const Options &options, const QString &purpose)
{
    const QStringList statements = options.statements.isEmpty()
                                       ? sqltext::splitStatements(readScript(options.scriptFile, options.encoding))
                                       : options.statements;
    // An empty list or a last statement without rows is refused before any connection is opened.
    if (statements.isEmpty() || !sqltext::returnsRows(statements.last()))
        throw InputError{purpose + QStringLiteral(" the rows of the last statement: end with a SELECT, WITH or VALUES "
                                                  "statement")};
    return statements;
}

std::unique_ptr<db::Cursor> runToLastCursor(db::Connection &connection, const QStringList &statements)
{
    // Runs all but the last statement; statements must not be empty.
    for (qsizetype i = 0; i + 1 < statements.size(); ++i) {
        // An earlier statement that returns rows is opened and closed at once, and its rows are
        // never read.
        if (sqltext::returnsRows(statements[i]))
            connection.openCursor(statements[i])->close();
        else
            connection.executeDirect(statements[i]);
    }
    return connection.openCursor(statements.last());
}

QString hostName(host::CommandRunner &runner, const Options &options)
{
    auto info = runner.OpenQuery(runner.ApplyNaming(QStringLiteral("SELECT HOST_NAME FROM SYSIBMADM.ENV_SYS_INFO")));
    // Only the first row is read.
    const QList<db::Row> host = info->fetch(1);
    info->close();
    // With no row, the upper-cased --system name stands in.
    return host.isEmpty() ? options.system.toUpper() : host.first().value(0).toString().trimmed();
}

std::shared_ptr<emu::Job> openJob(const Options &options)
{
    // The data directory is resolved the same way as in openConnection.
    return emu::HostStore::openJob(client::dataDirectory(options.dataDir), options.system);
}

} // namespace cli
