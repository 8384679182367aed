#include "sql/qrydfnsource.h"

#include "host/commandrunner.h"
#include "host/namecheck.h"
#include "sqltext/reformatter.h"

namespace sql {

namespace {

void checkName(const QString &name, const QString &what)
{
    if (const QString problem = host::systemNameProblem(name, what); !problem.isEmpty())
        throw QueryDefinitionError(QueryDefinitionError::Kind::InvalidName, problem);
}

} // namespace

QueryDefinitionSource::QueryDefinitionSource(host::CommandRunner &runner) : m_runner(runner) {}

void QueryDefinitionSource::CreateEnvironment()
{
    try {
        m_runner.RunHostCommand(
            host::Format(host::CommandTemplate::CreateSourceFile, {host::TempLibrary, host::QuerySourceFile}));
    } catch (const db::HostFailure &e) {
        if (host::MessageIdOf(e.text()) != u"CPF7302")
            throw;
    }
}

QString QueryDefinitionSource::ListQuery(bool sqlNaming)
{
    // Only the file takes the naming's separator: the whole-text rewrite would also turn the
    // column qualifiers into A/ODOBNM, which system naming refuses.
    return QStringLiteral("SELECT\r\n      A.ODOBNM,\r\n      A.ODOBTX\r\n      FROM %1%2%3 A")
        .arg(host::TempLibrary, host::NamingSeparator(sqlNaming), QueryListFile);
}

std::unique_ptr<db::Cursor> QueryDefinitionSource::List(const QString &library)
{
    checkName(library, QStringLiteral("library"));
    try {
        m_runner.RunOutfileCommand(host::Format(host::CommandTemplate::QueryDefinitions,
                                                {library, QStringLiteral("*QRYDFN"), host::TempLibrary, QueryListFile}),
                                   QueryListFile);
    } catch (const db::HostFailure &e) {
        if (host::MessageIdOf(e.text()) != u"CPF2123")
            throw;
        throw QueryDefinitionError(QueryDefinitionError::Kind::NoDefinitions, NoQueryDefinitionsText.arg(library));
    }
    return m_runner.OpenQuery(ListQuery(m_runner.SqlNaming()));
}

RetrievedQuery QueryDefinitionSource::Retrieve(const QString &library, const QString &name)
{
    checkName(library, QStringLiteral("library"));
    checkName(name, QStringLiteral("query definition"));
    m_runner.RunHostCommand(host::Format(host::CommandTemplate::RetrieveQuery,
                                         {library, name, host::TempLibrary, host::QuerySourceFile, QuerySourceMember}));
    QStringList lines;
    m_runner.ReadSourceMember(host::TempLibrary, host::QuerySourceFile, lines, QuerySourceMember);
    return ConvertSource(lines, m_runner.SqlNaming());
}

RetrievedQuery QueryDefinitionSource::ConvertSource(const QStringList &lines, bool sqlNaming)
{
    // The host's header comments may name the query definition: a name holding SELECT would
    // otherwise move the cut into the comment.
    QStringList statement;
    for (const QString &line : lines)
        if (!line.startsWith(QLatin1String("--")))
            statement << line;
    QString text = statement.join(QStringLiteral("\r\n"));
    if (const qsizetype at = text.indexOf(QLatin1String("SELECT")); at >= 0)
        text = text.mid(at);
    // The leading blank lets the reformatter see the first SELECT as a keyword.
    text = sqltext::ReformatSql(QLatin1Char(' ') + text);

    RetrievedQuery result;
    if (!m_parser.parse(text))
        result.warning = ParserWarning.arg(m_parser.errorMessage());
    // A failed parse still gives the tables read before the error.
    const QList<sqltext::TableReference> tables = m_parser.tables();
    for (int i = 0; i < tables.size(); ++i)
        if (!tables[i].schemaPrefix.isEmpty())
            m_parser.setSchemaPrefix(i, host::ApplyNaming(tables[i].schemaPrefix, sqlNaming));
    result.sql = m_parser.text();
    return result;
}

} // namespace sql
