#pragma once

#include "db/connection.h"
#include "db/hostfailure.h"
#include "sqltext/sqlparser.h"

#include <QString>
#include <QStringList>
#include <memory>

namespace host {
class CommandRunner;
}

namespace sql {

// Work objects of the retrieval, all in the job's QTEMP: the DSPOBJD outfile, the source file
// RTVQMQRY writes and its member.
inline const QString QueryListFile = QStringLiteral("QRYFILE");
inline const QString QuerySourceMember = QStringLiteral("XXXX");

inline const QString ParserWarning =
    QStringLiteral("Internal parser cannot validate SQL, although it could ready to run\r\nMessage: %1");
inline const QString NoQueryDefinitionsText =
    QStringLiteral("Cannot retrieve any query.\r\n The library %1 does not contain any QRYDFN objects ");

// A refusal of the retrieval itself: a library or query name that is not an IBM i name
// (nothing reached the host), or a library without query definitions (CPF2123).
class QueryDefinitionError : public db::HostFailure {
public:
    enum class Kind { InvalidName, NoDefinitions };
    QueryDefinitionError(Kind kind, const QString &text) : HostFailure(text, QString()), m_kind(kind) {}
    Kind kind() const { return m_kind; }

private:
    Kind m_kind;
};

// A retrieved query definition as the editor shows it.
struct RetrievedQuery {
    QString sql;
    QString warning; // ParserWarning with the parser's message; empty when the parser read it
};

// Lists the query definitions (*QRYDFN) of a library and turns one into SQL through RTVQMQRY,
// for the retrieval dialog and for orvesta-sql alike. Host errors reach the caller as the runner
// raises them.
class QueryDefinitionSource {
public:
    explicit QueryDefinitionSource(host::CommandRunner &runner);

    // Creates QTEMP/QRYSRC; one that exists already from an earlier opening in the job is fine.
    void CreateEnvironment();
    // DSPOBJD of the library's query definitions into QTEMP/QRYFILE, then the list query's
    // cursor (ODOBNM, ODOBTX). A library that is not an IBM i name, or one without query
    // definitions, throws QueryDefinitionError.
    std::unique_ptr<db::Cursor> List(const QString &library);
    // RTVQMQRY into QTEMP/QRYSRC(XXXX), read back and laid out; qualifiers follow the runner's
    // naming. Both names are checked first (QueryDefinitionError).
    RetrievedQuery Retrieve(const QString &library, const QString &name);

    // The list query over the outfile, in four lines; the file qualified in the naming.
    static QString ListQuery(bool sqlNaming);
    // What Retrieve makes of the member's lines: comment lines ("--") left out, the text cut at
    // its first SELECT, reformatted, parsed, and each table's schema prefix put in the naming.
    RetrievedQuery ConvertSource(const QStringList &lines, bool sqlNaming);

private:
    host::CommandRunner &m_runner;
    sqltext::SqlParser m_parser;
};

} // namespace sql
