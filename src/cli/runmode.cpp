#include "cli/modes.h"
#include "cli/resultprinter.h"
#include "cli/scriptinput.h"
#include "cli/session.h"
#include "sqltext/statements.h"

namespace cli {

void runStatements(const Options &options, QTextStream &out)
{
    // The script is read whole before the host is reached: a file in error runs nothing.
    const QStringList statements = options.statements.isEmpty()
                                       ? sqltext::splitStatements(readScript(options.scriptFile, options.encoding))
                                       : options.statements;
    const std::unique_ptr<db::Connection> connection = openConnection(options);
    for (const QString &statement : statements) {
        if (sqltext::returnsRows(statement)) {
            auto cursor = connection->openCursor(statement);
            printRows(*cursor, out, options.format);
        } else {
            // Run first: a failing statement must print no half line.
            const qint64 affected = connection->executeDirect(statement);
            out << "Rows affected: " << affected << '\n';
        }
        out.flush();
    }
}

} // namespace cli
