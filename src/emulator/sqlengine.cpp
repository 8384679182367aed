/*
 * Runs one DB2-style statement on a job's SQLite database: the text is tokenized and checked to be
 * a single statement, then dispatched on its first keyword. Queries and data changes are
 * translated by SqlTranslator and prepared under the job's store guard, CALL is limited to two
 * procedures, and other statements run as DDL inside Job::atomically. The public entry points hold
 * the job's mutex for their whole run. prepareQuery leaves the view headings of the last
 * translation in m_viewHeadings, which describe and query then hand on.
 */
#include "emulator/sqlengine.h"

#include "emulator/clinterpreter.h"
#include "emulator/emucursor.h"
#include "emulator/fielddef.h"
#include "emulator/hosterror.h"
#include "emulator/job.h"
#include "emulator/names.h"
#include "emulator/sqlgenerated.h"
#include "emulator/sqllongnames.h"
#include "emulator/sqlsequence.h"
#include "emulator/sqlregisters.h"
#include "emulator/sqltranslator.h"
#include "sqltext/statements.h"

namespace emu {

SqlEngine::SqlEngine(std::shared_ptr<Job> job) : m_job(std::move(job)) {}

sqlite3_stmt *SqlEngine::prepareUser(Job &job, const QString &sql)
{
    // The guard covers only this prepare; a refusal it records is read back in the handler below.
    StoreGuard::UserStatement user(job.storeGuard());
    try {
        return prepareOne(job.db(), sql);
    } catch (const SqliteError &e) {
        // SQLite reports a refusal as an error of the statement; the guard knows what it was.
        const StoreGuard::Denial &d = job.storeGuard().denial();
        if (d.kind == StoreGuard::Denial::None)
            throw fromSqlite(e);
        if (d.kind == StoreGuard::Denial::Function)
            throw sqlError(QStringLiteral("SQL0204"), {d.name.toUpper(), QStringLiteral("*LIBL"), QStringLiteral("N")});
        throw sqlError(QStringLiteral("SQL0551"), {d.name, job.systemName(), QStringLiteral("N")});
    }
}

QList<SqlToken> SqlEngine::tokens(const QString &text) const
{
    QList<SqlToken> t;
    try {
        t = tokenizeSql(text);
    } catch (const SqlLexError &e) {
        throw sqlError(QStringLiteral("SQL0104"), {e.token, QStringLiteral("( + - ? : ' \"")});
    }
    // A trailing statement terminator is allowed.
    while (t.size() > 1 && t[t.size() - 2].isOp(";"))
        t.removeAt(t.size() - 2);
    // One statement per request, as the host has it: SQLite would run the first statement
    // and silently drop the rest.
    for (const SqlToken &token : std::as_const(t))
        if (token.isOp(";"))
            throw sqlError(QStringLiteral("SQL0104"), {QStringLiteral(";"), QStringLiteral("<END-OF-STATEMENT>")});
    // Only the End token is left, so the text was empty or only semicolons.
    if (t.size() == 1)
        throw sqlError(QStringLiteral("SQL0104"), {QStringLiteral("<END-OF-STATEMENT>"),
                                                   QStringLiteral("SELECT INSERT UPDATE DELETE CREATE CALL")});
    return t;
}

qint64 SqlEngine::execute(const QString &text, const db::Params &params)
{
    std::lock_guard lock(m_job->mutex());
    return run(tokens(text), params, false);
}

void SqlEngine::prepare(const QString &text)
{
    std::lock_guard lock(m_job->mutex());
    run(tokens(text), {}, true);
}

QList<db::ColumnInfo> SqlEngine::describe(const QString &text)
{
    std::lock_guard lock(m_job->mutex());
    QList<db::ColumnInfo> columns;
    // Statements that return no rows get an empty list without being prepared.
    if (!sqltext::returnsRows(text))
        return columns;
    // Prepared without binding: describing needs no values.
    sqlite3_stmt *stmt = prepareQuery(tokens(text), {}, false);
    // Shared by every column's describeColumn call.
    QHash<QString, QList<FieldDef>> fields;
    try {
        for (int i = 0; i < sqlite3_column_count(stmt); ++i)
            columns.append(describeColumn(*m_job, stmt, i, false, nullptr, &fields));
        useViewHeadings(stmt, columns, m_viewHeadings);
    } catch (...) {
        // The statement is finalized on both paths so a failing column does not leak it.
        sqlite3_finalize(stmt);
        throw;
    }
    sqlite3_finalize(stmt);
    return columns;
}

static void bindParams(sqlite3_stmt *stmt, const db::Params &params)
{
    const int n = sqlite3_bind_parameter_count(stmt);
    // Counts only '?' parameters; numbered ones such as ?2 also start with '?' and take the next
    // positional value in index order.
    int positional = 0;
    for (int k = 1; k <= n; ++k) {
        const char *raw = sqlite3_bind_parameter_name(stmt, k);
        QVariant value;
        if (!raw || raw[0] == '?') {
            if (positional >= params.positional().size())
                throw sqlError(QStringLiteral("SQL0313"));
            value = params.positional()[positional++];
        } else {
            // SQLite names keep their prefix character, dropped here; a key matches with or
            // without a leading colon, ignoring case, so :ID matches a key "id" or ":Id".
            const QString name = QString::fromUtf8(raw + 1);
            bool found = false;
            for (const auto &[key, v] : params.named()) {
                QString bare = key.startsWith(u':') ? key.mid(1) : key;
                if (bare.compare(name, Qt::CaseInsensitive) == 0) {
                    value = v;
                    found = true;
                    break;
                }
            }
            if (!found)
                throw sqlError(QStringLiteral("SQL0313"));
        }
        bindVariant(stmt, k, value);
    }
}

sqlite3_stmt *SqlEngine::prepareQuery(const QList<SqlToken> &t, const db::Params &params, bool bind)
{
    SqlTranslator tr(*m_job, t);
    // Common table expressions are names of their own, not files.
    if (t[0].is("WITH")) {
        int i = 1;
        if (t[i].is("RECURSIVE"))
            ++i;
        while (t[i].isName()) {
            tr.addCommonTableName(t[i].text);
            ++i;
            // Skips the CTE's parenthesised parts: for "t(a) AS (SELECT ...), u AS (...)" the
            // column list "(a)" is followed by AS, so scanning goes on through the body; the ")"
            // before "," ends it, and the comma moves on to u.
            int depth = 0;
            while (t[i].kind != SqlToken::End) {
                if (t[i].isOp("("))
                    ++depth;
                else if (t[i].isOp(")") && --depth == 0) {
                    ++i;
                    if (t[i].isOp("(") || t[i].is("AS"))
                        continue;
                    break;
                }
                ++i;
            }
            if (!t[i].isOp(","))
                break;
            ++i;
        }
    }
    const QString sql = tr.translate(0, int(t.size()) - 1);
    // Kept for describe and query, which read them after this call.
    m_viewHeadings = tr.viewHeadings();
    if (!bind) // a statement only being checked has no values yet
        return prepareUser(*m_job, sql);
    return prepareBound(*m_job, sql, params);
}

sqlite3_stmt *SqlEngine::prepareBound(Job &job, const QString &sql, const db::Params &params)
{
    sqlite3_stmt *stmt = prepareUser(job, sql);
    try {
        // Finalized if binding fails, since the caller never receives the statement.
        bindParams(stmt, params);
    } catch (...) {
        sqlite3_finalize(stmt);
        throw;
    }
    return stmt;
}

std::unique_ptr<db::Cursor> SqlEngine::query(const QString &text, const db::Params &params, bool trimChar)
{
    std::lock_guard lock(m_job->mutex());
    const QList<SqlToken> t = tokens(text);
    // Statements without rows still run, and the caller gets an empty cursor from a query that
    // returns no rows.
    if (!sqltext::returnsRows(text)) {
        run(t, params, false);
        sqlite3_stmt *none = nullptr;
        sqlite3_prepare_v2(m_job->db(), "SELECT 1 WHERE 0", -1, &none, nullptr);
        return std::make_unique<EmuCursor>(m_job, none, false, trimChar);
    }
    // A sorted read of one member table first answers from its top rows, which SQLite finds
    // without sorting the whole member.
    SecondPass second;
    sqlite3_stmt *stmt = nullptr;
    SqlTranslator probe(*m_job, t);
    if (const QString table = probe.orderedTableName(); !table.isEmpty()) {
        SqlTranslator tr(*m_job, t);
        // The row id is appended to the end of the translated text; with an ORDER BY last it
        // becomes the final sort key.
        const QString identity = quoteIdent(table) + QStringLiteral(".rowid");
        tr.setExtraColumn(identity);
        const QString full = tr.translate(0, int(t.size()) - 1) + u',' + identity;
        m_viewHeadings = tr.viewHeadings();
        second.window = TopWindow;
        // The full statement without a limit, for the cursor to open later; it holds copies of the
        // text and parameters.
        second.open = [full, params](Job &job) { return prepareBound(job, full, params); };
        // The first statement reads at most TopWindow+1 rows, 1001 here.
        stmt = prepareBound(*m_job, full + QStringLiteral(" LIMIT %1").arg(TopWindow + 1), params);
    } else {
        stmt = prepareQuery(t, params);
    }
    // The first step runs here so the cursor knows whether a row is waiting, and a failure is
    // raised before any cursor exists.
    const int rc = sqlite3_step(stmt);
    if (rc != SQLITE_ROW && rc != SQLITE_DONE) {
        const SqliteError e{rc, QString::fromUtf8(sqlite3_errmsg(m_job->db()))};
        sqlite3_finalize(stmt);
        throw fromSqlite(e);
    }
    auto cursor = std::make_unique<EmuCursor>(m_job, stmt, rc == SQLITE_ROW, trimChar, std::move(second));
    cursor->useViewHeadings(m_viewHeadings);
    return cursor;
}

qint64 SqlEngine::runDml(const QList<SqlToken> &t, const db::Params &params, bool prepareOnly)
{
    // Only a statement that will run is bound.
    sqlite3_stmt *stmt = prepareQuery(t, params, !prepareOnly);
    if (prepareOnly) {
        sqlite3_finalize(stmt);
        return 0;
    }
    int rc;
    // Rows are stepped through and dropped; only the final return code and the change count
    // matter.
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
    }
    // Read before finalizing, while the count belongs to this statement.
    const qint64 changes = sqlite3_changes64(m_job->db());
    if (rc != SQLITE_DONE) {
        const SqliteError e{rc, QString::fromUtf8(sqlite3_errmsg(m_job->db()))};
        sqlite3_finalize(stmt);
        throw fromSqlite(e);
    }
    sqlite3_finalize(stmt);
    // An UPDATE or DELETE that touched no rows is reported as SQL0100.
    if (changes == 0 && (t[0].is("UPDATE") || t[0].is("DELETE")))
        throw sqlError(QStringLiteral("SQL0100"), {t[0].text});
    // sqlite3_changes64 holds the count of the last INSERT, UPDATE or DELETE, which would be stale
    // for a query, so queries report 0.
    return t[0].is("SELECT") || t[0].is("WITH") || t[0].is("VALUES") || t[0].isOp("(") ? 0 : changes;
}

qint64 SqlEngine::call(const QList<SqlToken> &t, const db::Params &params, bool prepareOnly)
{
    SqlTranslator tr(*m_job, t);
    const QualifiedName proc = tr.readName(1);
    // WLM_SET_CLIENT_INFO is taken unqualified or in SYSPROC; QCMDEXC unqualified, in QSYS or in
    // QSYS2; any other procedure gets SQL0204, with *LIBL when unqualified.
    if (proc.name == u"WLM_SET_CLIENT_INFO" && (proc.library.isEmpty() || proc.library == u"SYSPROC")) {
        setClientInfo(*m_job, tr, t, proc.next, params, prepareOnly);
        return 0;
    }
    const bool qcmdexc =
        proc.name == u"QCMDEXC" && (proc.library.isEmpty() || proc.library == u"QSYS" || proc.library == u"QSYS2");
    if (!qcmdexc)
        throw sqlError(
            QStringLiteral("SQL0204"),
            {proc.name, proc.library.isEmpty() ? QStringLiteral("*LIBL") : proc.library, QStringLiteral("N")});
    int i = proc.next;
    if (!t[i].isOp("("))
        tr.syntaxError(i);
    ++i;
    int positional = 0;
    // A literal or a parameter; '?' takes the next positional value, or an empty QVariant past the
    // end, and a named one matches a key with or without its prefix.
    auto argument = [&](int k) -> QVariant {
        const SqlToken &a = t[k];
        if (a.kind == SqlToken::String || a.kind == SqlToken::Number)
            return a.text;
        if (a.kind == SqlToken::Param) {
            if (a.text == u"?")
                return params.positional().value(positional++);
            for (const auto &[key, v] : params.named()) {
                if (key.compare(a.text.mid(1), Qt::CaseInsensitive) == 0
                    || key.compare(a.text, Qt::CaseInsensitive) == 0)
                    return v;
            }
        }
        tr.syntaxError(k);
    };
    QString command = argument(i).toString();
    ++i;
    if (t[i].isOp(",")) {
        const QVariant len = argument(i + 1);
        bool ok = false;
        // The length may be any non-negative number: 'DSPLIB QGPL', 6 runs "DSPLIB", and a text or
        // negative length gives SQL0302.
        const double n = len.toDouble(&ok);
        if (!ok || n < 0)
            throw sqlError(QStringLiteral("SQL0302"), {QStringLiteral("2")});
        command = command.left(qsizetype(n));
        i += 2;
    } else if (proc.library == u"QSYS") {
        // The QSYS program takes the length as its second parameter.
        throw sqlError(QStringLiteral("SQL0440"), {QStringLiteral("QCMDEXC"), QStringLiteral("QSYS")});
    }
    // The call must close right after its arguments, with nothing after.
    if (!t[i].isOp(")") || t[i + 1].kind != SqlToken::End)
        tr.syntaxError(i);
    if (prepareOnly)
        return 0;
    try {
        runCl(*m_job, command);
    } catch (const ClFailure &f) {
        // A failing CL command comes back as the host's error for the call.
        throw clCallError(f);
    }
    return 0;
}

qint64 SqlEngine::run(const QList<SqlToken> &t, const db::Params &params, bool prepareOnly)
{
    const SqlToken &k = t[0];
    try {
        if (k.is("SELECT") || k.is("WITH") || k.is("VALUES") || k.isOp("(")) {
            if (prepareOnly) {
                sqlite3_finalize(prepareQuery(t, params, false));
                return 0;
            }
            return runDml(t, params, false);
        }
        if (k.is("INSERT") || k.is("UPDATE")) {
            // INSERT and UPDATE run as rewritten tokens; the overriding scope lasts until runDml
            // returns.
            const GeneratedDml dml = prepareGeneratedDml(*m_job, t);
            OverridingScope overriding(m_job->db(), dml.overridingUser);
            return runDml(dml.tokens, params, prepareOnly);
        }
        if (k.is("DELETE"))
            return runDml(t, params, prepareOnly);
        if (k.is("CALL"))
            return call(t, params, prepareOnly);
        if (k.is("COMMIT") || k.is("ROLLBACK"))
            return 0; // autocommit: every statement is already committed
        // DDL touches several catalogue rows: all of them or none. A unit may run twice
        // (see Job::atomically), each time from a fresh start.
        qint64 result = 0;
        // The result is set inside the unit, so a unit run twice returns the value from its last
        // run.
        m_job->atomically([&] {
            SqlTranslator tr(*m_job, t);
            result = runDdl(tr, t, prepareOnly);
        });
        return result;
    } catch (const SqliteError &e) {
        // SQLite errors from any branch leave as the host's errors.
        throw fromSqlite(e);
    }
}

qint64 SqlEngine::runDdl(SqlTranslator &tr, const QList<SqlToken> &t, bool prepareOnly)
{
    const SqlToken &k = t[0];
    {
        if (k.is("CREATE")) {
            int i = 1;
            // i > 1 only after OR REPLACE, which createSequence takes as its replace flag.
            if (t[i].is("OR") && t[i + 1].is("REPLACE"))
                i += 2;
            if (t[i].is("TABLE"))
                return createTable(tr, t, i + 1, prepareOnly);
            if (t[i].is("VIEW"))
                return createView(tr, t, i + 1, prepareOnly);
            if (t[i].is("ALIAS"))
                return createAlias(tr, t, i + 1, prepareOnly);
            if (t[i].is("SEQUENCE"))
                return createSequence(*m_job, tr, t, i + 1, i > 1, prepareOnly);
            if (t[i].is("INDEX") || t[i].is("UNIQUE") || t[i].is("ENCODED"))
                return createIndex(tr, t, t[i].is("UNIQUE") ? i + 1 : i, t[i].is("UNIQUE"), prepareOnly);
            if (t[i].is("SCHEMA") || t[i].is("COLLECTION")) {
                if (!t[i + 1].isName())
                    tr.syntaxError(i + 1);
                // CREATE SCHEMA takes only a name; an existing library gives SQL0601.
                if (t[i + 2].kind != SqlToken::End)
                    tr.syntaxError(i + 2, validTokens::endOfStatement);
                const QString lib = t[i + 1].text;
                checkSqlName(lib, SqlNameKind::Schema);
                if (m_job->catalog().libraryExists(lib))
                    throw sqlError(QStringLiteral("SQL0601"), {lib, QStringLiteral("QSYS"), QStringLiteral("LIB")});
                if (!prepareOnly)
                    m_job->catalog().createLibrary(lib, QString());
                return 0;
            }
            tr.syntaxError(i, validTokens::createObject);
        }
        if (k.is("RENAME"))
            return renameTable(*m_job, tr, t, prepareOnly);
        // The SEQUENCE forms are tested before the general DROP, which would otherwise take DROP
        // SEQUENCE.
        if (k.is("ALTER") && t[1].is("SEQUENCE"))
            return alterSequence(*m_job, tr, t, 2, prepareOnly);
        if (k.is("DROP") && t[1].is("SEQUENCE"))
            return dropSequence(*m_job, tr, t, 2, prepareOnly);
        if (k.is("DROP"))
            return drop(tr, t, prepareOnly);
        if (k.is("LABEL") || k.is("COMMENT"))
            return label(tr, t, prepareOnly);
        if (k.is("ALTER") && t[1].is("TABLE"))
            return alterTable(tr, t, prepareOnly);
        if (k.is("GRANT") || k.is("REVOKE"))
            return grant(tr, t, prepareOnly);
        if (k.is("SET")) {
            int i = 1;
            // Takes SET [CURRENT] SCHEMA or SQLID, an optional '=', then a name, a string, USER or
            // DEFAULT; the last two set the job's user id.
            if (t[i].is("CURRENT"))
                ++i;
            if (t[i].is("SCHEMA") || t[i].is("SQLID")) {
                ++i;
                if (t[i].isOp("="))
                    ++i;
                QString schema;
                if (t[i].is("USER") || t[i].is("DEFAULT"))
                    schema = m_job->userId();
                else if (t[i].isName() || t[i].kind == SqlToken::String)
                    schema = t[i].text;
                else
                    tr.syntaxError(i);
                if (t[i + 1].kind != SqlToken::End)
                    tr.syntaxError(i + 1);
                if (!prepareOnly)
                    m_job->setCurrentSchema(schema);
                return 0;
            }
            // PATH, TRANSACTION and OPTION are accepted and nothing after them is read or applied.
            if (t[i].is("PATH") || t[i].is("TRANSACTION") || t[i].is("OPTION"))
                return 0;
            tr.syntaxError(i);
        }
        // No statement kind matched the first tokens.
        tr.syntaxError(0, validTokens::statementStart);
    }
}

} // namespace emu
