// --qrydfn: the query definitions of a library, or the SQL of one, as the retrieval dialog shows them.
#include "cli/modes.h"
#include "cli/resultprinter.h"
#include "cli/session.h"
#include "host/commandrunner.h"
#include "sql/qrydfnsource.h"

namespace cli {

namespace {

// Line ends as the terminal writes them.
QString terminalText(const QString &text)
{
    QString result = text;
    return result.replace(QLatin1String("\r\n"), QLatin1String("\n"));
}

} // namespace

void queryDefinitions(const Options &options, QTextStream &out)
{
    const std::unique_ptr<db::Connection> connection = openConnection(options);
    host::CommandRunner runner(*connection, !options.systemNaming);
    sql::QueryDefinitionSource source(runner);
    const QString &library = options.target.library;
    if (options.target.file.isEmpty()) {
        std::unique_ptr<db::Cursor> list;
        try {
            list = source.List(library);
        } catch (const sql::QueryDefinitionError &e) {
            throw sql::QueryDefinitionError(e.kind(), terminalText(e.text()).trimmed());
        }
        printRows(*list, out, options.format);
        return;
    }
    source.CreateEnvironment();
    const sql::RetrievedQuery query = source.Retrieve(library, options.target.file);
    out << terminalText(query.sql) << '\n';
    out.flush();
    if (!query.warning.isEmpty())
        QTextStream(stderr) << terminalText(query.warning) << '\n';
}

} // namespace cli
