/*
 * Checks a table request and creates the table on the host either by running a generated SQL
 * script statement by statement or by uploading generated DDS into a source member and compiling
 * it. create runs problem first and throws CreationRefused before any host call. source serves
 * both paths and also shows on its own what would run. The DDS path has three steps in order: make
 * the temporary source file, upload the member named after the table, then compile it into the
 * requested library.
 */
#include "table/tablecreation.h"

#include "host/commandrunner.h"
#include "host/generators.h"
#include "host/namecheck.h"
#include "host/sourceupload.h"

namespace table {

namespace {

// The member that holds the DDS carries the table's name; "PF" tells what the source is.
const QString DdsSourceType = QStringLiteral("PF");

} // namespace

// Checks the library, the table, then each field in turn, and returns the first problem only.
QString TableCreation::problem(const Request &request)
{
    if (QString p = host::systemNameProblem(request.library, QStringLiteral("library")); !p.isEmpty())
        return p;
    if (QString p = host::systemNameProblem(request.table, QStringLiteral("table")); !p.isEmpty())
        return p;
    if (request.fields.isEmpty())
        return QStringLiteral("The table has no fields: append at least one field before creating it.");
    for (qsizetype i = 0; i < request.fields.size(); ++i) {
        const QString name = request.fields[i].WHFLDE.trimmed();
        if (name.isEmpty())
            return QStringLiteral("Field %1 has no name: give every field a name.").arg(i + 1);
        if (QString p = host::systemNameProblem(name, QStringLiteral("field")); !p.isEmpty())
            return p;
    }
    return {};
}

QStringList TableCreation::source(const Request &request, Via via)
{
    QStringList lines;
    if (via == Via::Sql)
        host::GenerateDDL(request.fields, lines, request.library, request.table, request.labels);
    else
        host::GenerateDDS(request.fields, lines, request.library, request.table, true, false);
    return lines;
}

void TableCreation::create(const Request &request, Via via)
{
    if (const QString p = problem(request); !p.isEmpty())
        throw CreationRefused(p);
    if (via == Via::Sql)
        createWithSql(request);
    else
        createViaDds(request);
}

void TableCreation::createWithSql(const Request &request)
{
    QStringList statements;
    // The lines are joined with CRLF for SplitStatements; statements run in order and the first
    // failure throws, leaving the earlier ones done.
    host::SplitStatements(source(request, Via::Sql).join(QLatin1String("\r\n")), statements);
    for (const QString &statement : std::as_const(statements))
        m_runner.RunStatement(statement);
}

void TableCreation::createViaDds(const Request &request)
{
    try {
        m_runner.RunHostCommand(host::Format(host::CommandTemplate::CreateSourceFile,
                                             {host::TempLibrary, host::DdsSourceFile}));
    } catch (const db::HostFailure &e) {
        // The job made it for an earlier creation.
        if (host::MessageIdOf(e.text()) != u"CPF7302")
            throw;
    }
    // A failed upload throws: CRTPF would compile what the member held before, or lines short.
    host::SourceUpload(m_runner).run(host::TempLibrary, host::DdsSourceFile, request.table, DdsSourceType,
                                     source(request, Via::Dds));
    // Compiles the member just uploaded into the requested library; a compile failure throws from
    // here.
    m_runner.RunHostCommand(host::Format(host::CommandTemplate::CreateTableFromDds,
                                         {request.library, request.table, host::TempLibrary, host::DdsSourceFile}));
}

} // namespace table
