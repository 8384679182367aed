// orvesta-sql at a terminal: statements typed over lines, a few commands, Ctrl+C that stops
// what runs without ending the session.
#include "cli/lineeditor.h"
#include "cli/memtablecursor.h"
#include "cli/modes.h"
#include "cli/resultprinter.h"
#include "cli/session.h"
#include "client/datadir.h"
#include "host/commandrunner.h"
#include "host/namecheck.h"
#include "sqltext/statements.h"
#include "table/tabledefinition.h"

#include <QDir>

namespace cli {

namespace {

// The history size given to the line editor, together with orvesta-sql.hst in the data directory.
constexpr int HistorySize = 500;

// Thrown out of a printer when Ctrl+C stops the rows.
struct Stopped {};

// Hands the printers the rows of a query until Ctrl+C: the rows already fetched are printed
// as far as the printer got, the rest are never read.
class StoppableCursor : public db::Cursor {
public:
    // Wraps without owning: the wrapped cursor must outlive this one, and close goes through to
    // it.
    explicit StoppableCursor(db::Cursor &rows) : m_rows(rows) {}
    const QList<db::ColumnInfo> &columns() const override { return m_rows.columns(); }
    QList<db::Row> fetch(int n) override
    {
        // The interrupt is checked before each fetch, not during one: a fetch already under way
        // finishes, and Stopped then leaves the printer at its next call.
        if (interruptRequested())
            throw Stopped{};
        return m_rows.fetch(n);
    }
    bool atEnd() const override { return m_rows.atEnd(); }
    void close() override { m_rows.close(); }

private:
    db::Cursor &m_rows;
};

// A DDS data type as the field list gives it, by its SQL name for the describe command (B, a
// binary number, may have decimals: its digits and scale show beside it).
struct TypeName {
    QChar code;
    const char *name;
};

const TypeName typeNames[] = {
    {u'A', "CHAR"},    {u'P', "DECIMAL"},  {u'S', "NUMERIC"}, {u'B', "INTEGER"}, {u'F', "FLOAT"},
    {u'L', "DATE"},    {u'T', "TIME"},     {u'Z', "TIMESTAMP"}, {u'H', "BINARY"},  {u'O', "OPEN"},
    {u'J', "ONLY"},    {u'E', "EITHER"},   {u'G', "GRAPHIC"},
};

// With varying set, the SQL name gets a VAR prefix, so A becomes VARCHAR and G becomes VARGRAPHIC.
// An unlisted code such as X is returned unchanged and never gets the prefix.
QString typeName(const QString &code, bool varying)
{
    for (const TypeName &t : typeNames)
        if (code == t.code)
            return (varying ? QStringLiteral("VAR") : QString()) + QLatin1String(t.name);
    return code;
}

// The session holds one connection and its command runner, the host's name for the prompt, and the
// schema set by \schema. Its loop reads lines, runs commands and statements, and stops on \q or at
// the end of input.
class Shell {
public:
    Shell(const Options &options, QTextStream &out) : m_options(options), m_out(out) { connect(); }

    void run();

private:
    // A backslash command has its name (matched in any case), the operand text and help line that
    // \h shows, and the member that runs with the rest of the line.
    struct Command {
        const char *name;
        const char *operands;
        const char *help;
        void (Shell::*run)(const QString &argument);
    };
    // \h lists the commands in this order; lookup takes the first name that matches.
    static const Command commands[];

    void connect();
    QString prompt(bool continued) const;
    void command(const QString &line);
    void runStatement(const QString &statement);
    void printTable(db::MemTable &table);
    void report(const QString &text);

    void help(const QString &);
    void quit(const QString &) { m_leaving = true; }
    void listLibraries(const QString &);
    void readLibraries();
    void describe(const QString &argument);
    void listFiles(const QString &library);
    void describeFile(const QualifiedName &name);
    void naming(const QString &argument);
    void schema(const QString &argument);

    // A copy, because \naming changes its naming flag before the next connect.
    Options m_options;
    QTextStream &m_out;
    std::unique_ptr<db::Connection> m_connection;
    // Declared after m_connection, so it is destroyed first; connect() also resets it before the
    // connection is swapped.
    std::unique_ptr<host::CommandRunner> m_runner;
    QString m_system;
    QString m_schema; // set by the command, set again in a new job
    // Set by \q; run() checks it before each read.
    bool m_leaving = false;
};

const Shell::Command Shell::commands[] = {
    {"\\q", "", "leave (Ctrl+D too)", &Shell::quit},
    {"\\h", "", "show this help", &Shell::help},
    {"\\l", "", "list the libraries", &Shell::listLibraries},
    {"\\d", "LIB | LIB/FILE", "list the files of a library, or the fields of a file (LIB.FILE too)",
     &Shell::describe},
    {"\\naming", "sql|system", "switch the naming (starts a new job)", &Shell::naming},
    {"\\schema", "LIB", "set the current schema (SET SCHEMA)", &Shell::schema},
};

// Opens the new connection and runner and reads the host's name before any member is replaced; if
// one of those steps throws, the old job stays in use. A schema set earlier is applied again on
// the new job.
void Shell::connect()
{
    // The job in use stays until the new one is open; its runner goes before it.
    std::unique_ptr<db::Connection> connection = openConnection(m_options);
    auto runner = std::make_unique<host::CommandRunner>(*connection, !m_options.systemNaming);
    const QString system = hostName(*runner, m_options);
    // The old runner goes before its connection; the new runner is already built on the new
    // connection.
    m_runner.reset();
    m_connection = std::move(connection);
    m_runner = std::move(runner);
    m_system = system;
    // The schema passed systemNameProblem in \schema before it was stored, and it is quoted into
    // the SQL as it stands.
    if (!m_schema.isEmpty())
        m_connection->executeDirect(QStringLiteral("SET SCHEMA \"%1\"").arg(m_schema));
}

QString Shell::prompt(bool continued) const
{
    // For example, system PROD with SQL naming gives "PROD (sql)> ".
    const QString first = QStringLiteral("%1 (%2)> ").arg(m_system, m_options.systemNaming ? u"system" : u"sql");
    // The continuation prompt is right-justified to the first prompt's width: with "PROD (sql)> "
    // (12 characters) it becomes seven spaces and "...> ".
    return continued ? QStringLiteral("...> ").rightJustified(first.size()) : first;
}

void Shell::report(const QString &text)
{
    // Flushes stdout first, so the message on stderr comes after what was printed before it.
    m_out.flush();
    QTextStream(stderr) << text << Qt::endl;
}

void Shell::run()
{
    m_out << "Orvesta SQL on " << m_system << ". End statements with \";\"; \\h for help, \\q to leave.\n";
    m_out.flush();
    const QString dataDir = client::dataDirectory(m_options.dataDir);
    LineEditor editor(QDir(dataDir).filePath(QStringLiteral("orvesta-sql.hst")), HistorySize);
    QString pending; // the statement typed so far
    while (!m_leaving) {
        const LineEditor::Input input = editor.read(prompt(!pending.isEmpty()));
        // End leaves the session even with a statement half typed; that text never runs.
        if (input.status == LineEditor::Status::End) {
            m_out << '\n';
            break;
        }
        if (input.status == LineEditor::Status::Interrupted) {
            // Ctrl+C drops what was typed; the session goes on.
            pending.clear();
            m_out << '\n';
            m_out.flush();
            continue;
        }
        // A backslash line is a command only when no statement is pending; inside a statement it
        // is part of the SQL text.
        if (pending.isEmpty() && input.text.trimmed().startsWith(u'\\')) {
            editor.remember(input.text.trimmed());
            command(input.text.trimmed());
            continue;
        }
        // Lines are joined with newlines, so the lexer sees the text as it was typed over several
        // lines.
        pending += (pending.isEmpty() ? QString() : QStringLiteral("\n")) + input.text;
        // Every ";" the lexer sees ends a statement; the text after the last one waits.
        const QStringList pieces = sqltext::splitStatements(pending, {.trim = false, .keepEmpty = true});
        // Without a ";" there is one piece and the loop waits for more; "SELECT 1;" already gives
        // two pieces, "SELECT 1" and an empty tail.
        if (pieces.size() < 2)
            continue;
        // History gets the text up to the last ";" and not what follows it: "SELECT 1; SEL" stores
        // "SELECT 1;".
        editor.remember(pending.left(pending.size() - pieces.last().size()).trimmed());
        // Finished pieces run in order; a piece that splits to no statement on its own, such as
        // the empty one in ";;", is skipped.
        for (qsizetype i = 0; i + 1 < pieces.size(); ++i)
            if (!sqltext::splitStatements(pieces[i]).isEmpty())
                runStatement(pieces[i].trimmed());
        // The unfinished tail stays pending only if it holds a statement; otherwise pending is
        // cleared and the next prompt is the first-line one.
        pending = sqltext::splitStatements(pieces.last()).isEmpty() ? QString() : pieces.last();
    }
    m_out.flush();
}

void Shell::command(const QString &line)
{
    // The first word is the name and the rest, trimmed, is the argument: "\d  lib/file" gives "\d"
    // and "lib/file".
    const QString name = line.section(u' ', 0, 0, QString::SectionSkipEmpty);
    const QString argument = line.section(u' ', 1, -1, QString::SectionSkipEmpty).trimmed();
    for (const Command &c : commands) {
        if (name.compare(QLatin1String(c.name), Qt::CaseInsensitive) != 0)
            continue;
        // The flag is cleared before and after the command, so an earlier Ctrl+C cannot stop it
        // and one pressed during it does not carry over.
        clearInterrupt();
        try {
            (this->*c.run)(argument);
        } catch (const Stopped &) {
            report(QStringLiteral("Cancelled"));
        } catch (const db::HostFailure &e) {
            report(e.text());
        }
        clearInterrupt();
        return;
    }
    // A name that matches no command, such as \x, is reported and the session goes on.
    report(QStringLiteral("Unknown command %1: \\h lists the commands.").arg(name));
}

void Shell::runStatement(const QString &statement)
{
    clearInterrupt();
    try {
        // By the statement's text, returnsRows picks between a cursor whose rows are printed and a
        // direct execution that reports the affected count.
        if (sqltext::returnsRows(statement)) {
            const std::unique_ptr<db::Cursor> cursor = m_connection->openCursor(statement);
            StoppableCursor rows(*cursor);
            try {
                printRows(rows, m_out, m_options.format);
            } catch (const Stopped &) {
                // After Ctrl+C the cursor is closed so the rest of its rows are not read; the
                // newline ends any partly printed line before the message.
                cursor->close();
                m_out << '\n';
                report(QStringLiteral("Cancelled"));
            }
        } else {
            const qint64 affected = m_connection->executeDirect(statement);
            m_out << "Rows affected: " << affected << '\n';
        }
    } catch (const db::HostFailure &e) {
        report(e.text());
    }
    m_out.flush();
    clearInterrupt();
}

// Prints an in-memory table through the same printer, so Ctrl+C stops it as it stops a query's
// rows.
void Shell::printTable(db::MemTable &table)
{
    MemTableCursor rows(table);
    StoppableCursor stoppable(rows);
    printRows(stoppable, m_out, m_options.format);
}

void Shell::help(const QString &)
{
    m_out << "Type SQL statements ended by \";\" (over several lines if need be). Ctrl+C drops the statement\n"
             "being typed or stops the rows being printed. Commands (at the start of a statement):\n";
    for (const Command &c : commands) {
        // A command with no operands shows only its name; the usage is padded to 22 characters so
        // the help texts line up.
        const QString usage = QLatin1String(c.name) + (*c.operands ? u' ' + QLatin1String(c.operands) : QString());
        m_out << "  " << usage.leftJustified(22) << ' ' << c.help << '\n';
    }
    m_out.flush();
}

void Shell::listLibraries(const QString &)
{
    readLibraries();
    // LIBLIST is filled again before each listing; the query is written with "/" and passed
    // through the runner's ApplyNaming.
    const std::unique_ptr<db::Cursor> cursor = m_runner->OpenQuery(m_runner->ApplyNaming(
        QStringLiteral("SELECT ODOBNM AS LIBRARY, ODOBTX AS TEXT FROM QTEMP/LIBLIST ORDER BY ODOBNM")));
    StoppableCursor rows(*cursor);
    printRows(rows, m_out, m_options.format);
}

// The libraries of the system into QTEMP/LIBLIST (the outfile of DSPOBJD).
void Shell::readLibraries()
{
    m_runner->RunHostCommand(
        host::Format(host::CommandTemplate::LibraryList, {host::TempLibrary, QStringLiteral("LIBLIST")}));
}

void Shell::describe(const QString &argument)
{
    // Without an argument, the schema set by \schema is used; with neither, a hint is reported.
    QString what = argument.isEmpty() ? m_schema : argument;
    if (what.isEmpty())
        return report(QStringLiteral("\\d needs a library (LIB) or a file (LIB/FILE), or a schema set by \\schema."));
    // A name with no "/" and no "." is a library, upper-cased before it is checked; LIB/FILE or
    // LIB.FILE describes a file.
    if (!what.contains(u'/') && !what.contains(u'.'))
        return listFiles(what.toUpper());
    const std::optional<QualifiedName> name = parseQualifiedName(what);
    if (!name)
        return report(invalidQualifiedName(what));
    describeFile(*name);
}

void Shell::listFiles(const QString &library)
{
    // The name is checked as a library name before it goes into the queries; single quotes are
    // then doubled for the SQL literal.
    if (const QString wrong = host::systemNameProblem(library, QStringLiteral("library")); !wrong.isEmpty())
        return report(wrong);
    QString literal = library;
    literal.replace(u'\'', QLatin1String("''"));
    // The catalogue has no rows for a library that is not there: say so rather than list none.
    readLibraries();
    const std::unique_ptr<db::Cursor> found = m_runner->OpenQuery(m_runner->ApplyNaming(
        QStringLiteral("SELECT ODOBNM FROM QTEMP/LIBLIST WHERE ODOBNM = '%1'").arg(literal)));
    // An empty first fetch means the name is not among the libraries read into LIBLIST.
    if (found->fetch(1).isEmpty())
        return report(QStringLiteral("Library %1 not found. \\l lists the libraries.").arg(library));
    found->close();
    // The files come from the SQL catalogue, matched and ordered by the system schema and table
    // names.
    const std::unique_ptr<db::Cursor> cursor = m_runner->OpenQuery(m_runner->ApplyNaming(
        QStringLiteral("SELECT SYSTEM_TABLE_NAME AS FILE, TABLE_TYPE AS TYPE, TABLE_TEXT AS TEXT FROM QSYS2/SYSTABLES "
                       "WHERE SYSTEM_TABLE_SCHEMA = '%1' ORDER BY SYSTEM_TABLE_NAME")
            .arg(literal)));
    StoppableCursor rows(*cursor);
    printRows(rows, m_out, m_options.format);
}

void Shell::describeFile(const QualifiedName &name)
{
    table::TableDefinition definition(*m_runner, m_system, name.library, name.file);
    db::MemTable fields(table::TableDefinition::fieldListFields()), keys(table::TableDefinition::keyFields());
    const table::LoadResult loaded = definition.loadFields(fields, keys);
    if (!loaded.error.isEmpty()) {
        QString text = loaded.error;
        // The host's detail is added only when the error text does not already contain it.
        if (!loaded.detail.isEmpty() && !text.contains(loaded.detail))
            text += u'\n' + loaded.detail;
        return report(text);
    }
    db::MemTable shown({{QStringLiteral("FIELD"), QMetaType::QString, 10},
                        {QStringLiteral("TYPE"), QMetaType::QString, 12},
                        {QStringLiteral("LENGTH"), QMetaType::Int, 0},
                        {QStringLiteral("SCALE"), QMetaType::QString, 5},
                        {QStringLiteral("NULLS"), QMetaType::QString, 1},
                        {QStringLiteral("TEXT"), QMetaType::QString, 50}});
    const auto value = [&](int row, const char *field) { return fields.row(row).value(fields.fieldIndex(field)); };
    for (int r = 0; r < fields.rowCount(); ++r) {
        const QString type = value(r, "WHFLDT").toString().trimmed();
        // A field with decimal digits (WHFLDD above 0) is numeric: LENGTH shows its digits and
        // SCALE comes from WHFLDP. For example, DECIMAL with WHFLDD 7 and WHFLDP 2 shows LENGTH 7
        // and SCALE 2. For any other field, LENGTH is WHFLDB and SCALE is empty.
        const bool numeric = value(r, "WHFLDD").toInt() > 0;
        // NULLS shows Y only when WHNULL is exactly "Y"; any other value, blank included, shows N.
        shown.append({value(r, "WHFLDI").toString().trimmed(),
                      typeName(type, value(r, "WHVARL").toString() == u"Y"),
                      numeric ? value(r, "WHFLDD").toInt() : value(r, "WHFLDB").toInt(),
                      numeric ? value(r, "WHFLDP").toString() : QString(),
                      value(r, "WHNULL").toString() == u"Y" ? QStringLiteral("Y") : QStringLiteral("N"),
                      value(r, "WHFTXT").toString().trimmed()});
    }
    printTable(shown);
}

void Shell::naming(const QString &argument)
{
    const QString value = argument.toLower();
    // The value is lower-cased first, so any case is accepted, and "sys" means system.
    if (value != u"sql" && value != u"system" && value != u"sys")
        return report(QStringLiteral("\\naming takes sql or system."));
    m_options.systemNaming = value != u"sql";
    // The naming takes effect only through a new connection, which connect() opens before setting
    // the schema on it again.
    connect();
    m_out << "Naming " << (m_options.systemNaming ? "system" : "sql") << " (a new job";
    m_out << (m_schema.isEmpty() ? QString() : QStringLiteral(", schema %1").arg(m_schema)) << ").\n";
    m_out.flush();
}

void Shell::schema(const QString &argument)
{
    const QString library = argument.toUpper();
    if (library.isEmpty())
        return report(QStringLiteral("\\schema needs a library name."));
    // The name goes into SQL: only a valid IBM i name may pass.
    if (const QString wrong = host::systemNameProblem(library, QStringLiteral("library")); !wrong.isEmpty())
        return report(wrong);
    // SET SCHEMA runs first, and the schema is kept only if it succeeds; a later \naming then sets
    // it again on the new job.
    m_connection->executeDirect(QStringLiteral("SET SCHEMA \"%1\"").arg(library));
    m_schema = library;
    m_out << "Schema " << library << ".\n";
    m_out.flush();
}

} // namespace

// An interactive session needs terminal input and a plain run with no statements given and no
// script file.
bool wantsInteractiveSession(const Options &options, bool terminalInput)
{
    return terminalInput && options.mode == Mode::Run && options.statements.isEmpty() && options.scriptFile.isEmpty();
}

void runInteractive(const Options &options, QTextStream &out)
{
    // Kept alive for the whole session, around both the connect in the Shell constructor and
    // run().
    InterruptCatcher catcher;
    Shell(options, out).run();
}

} // namespace cli
