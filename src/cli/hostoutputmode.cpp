/*
 * Sends one SELECT to the host, with the output going to a database file or a printer file.
 * runOnHost takes the statement from -c or the script and refuses more than one statement, or one
 * that is not a SELECT, before connecting. It then runs the prepared host text through a command
 * runner. sendToOutfile fills the target with the library, file, member and *ADD or *REPLACE.
 */
#include "cli/errors.h"
#include "cli/hostoutput.h"
#include "cli/modes.h"
#include "cli/scriptinput.h"
#include "cli/session.h"
#include "host/commandrunner.h"
#include "sqltext/statements.h"

namespace cli {

void runOnHost(const Options &options, const sql::HostOutputTarget &target)
{
    // When several -c statements are given, only the first is used; with none, the script file is
    // read in the given encoding.
    const QString text =
        options.statements.isEmpty() ? readScript(options.scriptFile, options.encoding) : options.statements.first();
    // The host query holds one statement: the whole text goes into it.
    if (sqltext::splitStatements(text).size() > 1)
        throw InputError{QStringLiteral("give one statement: the host runs the whole text as one query")};
    // The prepared host text, not the text as typed, is what goes to the host.
    const sql::HostOutput::Statement statement = sql::HostOutput::prepare(text);
    if (!statement.select)
        throw InputError{sql::SelectOnlyMessage};
    const std::unique_ptr<db::Connection> connection = openConnection(options);
    host::CommandRunner runner(*connection, !options.systemNaming);
    sql::HostOutput(runner).run(statement.hostText, target);
}

void sendToOutfile(const Options &options, QTextStream &)
{
    sql::HostOutputTarget target;
    target.library = options.target.library;
    target.file = options.target.file;
    target.member = options.member;
    // Without the add option the outfile member is replaced.
    target.option = options.add ? QStringLiteral("*ADD") : QStringLiteral("*REPLACE");
    runOnHost(options, target);
}

} // namespace cli
