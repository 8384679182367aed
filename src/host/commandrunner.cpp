/*
 * Builds host command text from a fixed table of templates and runs it through a db::Connection.
 * Format fills a template's %s and %d placeholders from a QVariantList. HostCommandCall wraps a
 * command in a CALL to QCMDEXC, passing the quoted command and its length. CommandRunner runs
 * commands and statements, retries an outfile command once after deleting the old file, and reads
 * a source member by copying it into a work member. MemberAliasScope lets only one user hold that
 * work member at a time, and work queued with WhenMemberAliasFree runs after the holder releases
 * it.
 */
#include "host/commandrunner.h"

#include "sqltext/quoting.h"

#include <QTimer>
#include <exception>
#include <stdexcept>
#include <utility>

namespace host {

QString NamingSeparator(bool sqlNaming)
{
    return sqlNaming ? QStringLiteral(".") : QStringLiteral("/");
}

// Every separator in the whole text is replaced, including any inside quoted values.
QString ApplyNaming(const QString &text, bool sqlNaming)
{
    QString result = text;
    if (sqlNaming)
        result.replace(QLatin1Char('/'), QLatin1Char('.'));
    else
        result.replace(QLatin1Char('.'), QLatin1Char('/'));
    return result;
}

const QList<TemplateEntry> &Templates()
{
    using T = CommandTemplate;
    // Entries must stay in CommandTemplate order: TemplateText indexes this table by the enum
    // value and checks the id. Upper-case %S and %D format like %s and %d. In Call, '|' is
    // replaced by the naming separator, and %10.10D writes the command length as ten zero-padded
    // digits, so 42 gives 0000000042.00000.
    static const QList<TemplateEntry> table{
        {T::Call, "Call", "CALL QSYS|QCMDEXC(%S,%10.10D.00000)"},
        {T::LibraryList, "LibraryList", "DSPOBJD OBJ(*ALL/*all) OBJTYPE(*LIB) OUTPUT(*OUTFILE) OUTFILE(%s/%s)"},
        {T::QueryDefinitions, "QueryDefinitions", "DSPOBJD OBJ(%s/*all) OBJTYPE(%s) OUTPUT(*OUTFILE) OUTFILE(%s/%s)"},
        {T::FieldList, "FieldList", "DSPFFD FILE(%s/%s) OUTPUT(*OUTFILE) OUTFILE(%s/%s) SYSTEM(*ALL)"},
        {T::DependentFiles, "DependentFiles", "DSPDBR FILE(%s/%s) OUTPUT(*OUTFILE) OUTFILE(%s/%s)"},
        {T::FileDescription, "FileDescription", "DSPFD FILE(%s/%s) TYPE(%s) OUTPUT(*OUTFILE) %s OUTFILE(%s/%s)"},
        {T::AddMember, "AddMember", "ADDPFM FILE(%s/%s) MBR(%s) SRCTYPE(%s)"},
        {T::RenameFile, "RenameFile", "RNMOBJ OBJ(%s/%s) OBJTYPE(*FILE) NEWOBJ(%s) SYSTEM(*FILETYPE)"},
        {T::MoveFile, "MoveFile", "MOVOBJ OBJ(%s/%s) OBJTYPE(*FILE) TOLIB(%s)"},
        {T::CopyFile, "CopyFile", "CRTDUPOBJ OBJ(%s) FROMLIB(%S) OBJTYPE(*FILE) TOLIB(%s) NEWOBJ(%s) DATA(*YES)"},
        {T::ChangeDescription, "ChangeDescription", "CHGOBJD OBJ(%s/%s) OBJTYPE(*FILE) TEXT(%s)"},
        {T::ClearLibrary, "ClearLibrary", "CLRLIB %s"},
        {T::SetHostTime, "SetHostTime", "CHGSYSVAL SYSVAL(QTIME) VALUE(%s)"},
        {T::CreateSourceFile, "CreateSourceFile", "CRTSRCPF FILE(%s/%s)"},
        {T::CreateTableFromDds, "CreateTableFromDds", "CRTPF FILE(%s/%s) SRCFILE(%s/%s)"},
        {T::RetrieveQuery, "RetrieveQuery", "RTVQMQRY QMQRY(%s/%s) SRCFILE(%s/%s) SRCMBR(%s) ALWQRYDFN(*YES)"},
        {T::CreateQuery, "CreateQuery", "CRTQMQRY QMQRY(%s/%s) SRCFILE(%s/%s) SRCMBR(%s)"},
        {T::RunQueryToFile, "RunQueryToFile", "STRQMQRY QMQRY(%s/%s) OUTPUT(*OUTFILE) OUTFILE(%S/%S) OUTMBR(%S %S)"},
        {T::OverridePrinter, "OverridePrinter", "OVRPRTF FILE(%S) TOFILE(%S/%S)"},
        {T::RunQueryToPrint, "RunQueryToPrint",
         "STRQMQRY QMQRY(%s/%s) OUTPUT(*PRINT) PAGESIZE(*N 198) ALWQRYDFN(*YES)"},
        {T::CopyMember, "CopyMember", "CPYF FROMFILE(%s/%s) FROMMBR(%s) TOFILE(%s/%s) CRTFILE(%s) MBROPT(%s)"},
        {T::Drop, "Drop", "DROP %s %s.%s"},
        {T::CreateMemberAlias, "CreateMemberAlias", "CREATE ALIAS %s.%s FOR %s.%s(%s)"},
    };
    return table;
}

QString TemplateText(CommandTemplate id)
{
    const auto &table = Templates();
    const auto index = static_cast<qsizetype>(id);
    // Raises std::invalid_argument for a value outside the table, or for one whose position holds
    // another id.
    if (index < 0 || index >= table.size() || table[index].id != id)
        throw std::invalid_argument("unknown command template");
    return QString::fromLatin1(table[index].text);
}

namespace {

[[noreturn]] void badFormat(const QString &pattern)
{
    throw std::invalid_argument(("format does not match its arguments: " + pattern).toStdString());
}

} // namespace

// Pattern syntax: %% yields one '%'; otherwise comes an optional width, an optional .precision,
// and s or d in either case. For s, the precision truncates the text. For d, the precision
// zero-pads the digits, with the sign outside the padding. The width then right-aligns with spaces
// and never truncates. Example: %5d with -7 gives "   -7". A lone trailing '%', a missing or
// unknown letter, a non-integer for d, or too few or too many arguments raises
// std::invalid_argument.
QString Format(const QString &pattern, const QVariantList &args)
{
    QString out;
    qsizetype next = 0;
    const qsizetype n = pattern.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = pattern[i];
        if (c != QLatin1Char('%')) {
            out += c;
            continue;
        }
        if (++i >= n)
            badFormat(pattern);
        if (pattern[i] == QLatin1Char('%')) {
            out += c;
            continue;
        }
        int width = 0;
        while (i < n && pattern[i].isDigit())
            width = width * 10 + pattern[i++].digitValue();
        int precision = -1;
        if (i < n && pattern[i] == QLatin1Char('.')) {
            precision = 0;
            ++i;
            while (i < n && pattern[i].isDigit())
                precision = precision * 10 + pattern[i++].digitValue();
        }
        if (i >= n || next >= args.size())
            badFormat(pattern);
        const QVariant &arg = args[next++];
        QString piece;
        switch (pattern[i].toLower().unicode()) {
        case 's':
            piece = arg.toString();
            if (precision >= 0)
                piece.truncate(precision);
            break;
        case 'd': {
            bool ok = false;
            const qlonglong v = arg.toLongLong(&ok);
            if (!ok)
                badFormat(pattern);
            piece = QString::number(v < 0 ? -v : v).rightJustified(precision, QLatin1Char('0'));
            if (v < 0)
                piece.prepend(QLatin1Char('-'));
            break;
        }
        default:
            badFormat(pattern);
        }
        out += piece.rightJustified(width, QLatin1Char(' '));
    }
    if (next != args.size())
        badFormat(pattern);
    return out;
}

QString Format(CommandTemplate id, const QVariantList &args)
{
    return Format(TemplateText(id), args);
}

// QCMDEXC receives the command as a quoted SQL literal plus its length as a number.
QString HostCommandCall(const QString &command, bool sqlNaming)
{
    QString call = TemplateText(CommandTemplate::Call);
    call.replace(QLatin1Char('|'), NamingSeparator(sqlNaming));
    return Format(call, {sqltext::quoteLiteral(command), qlonglong(command.size())});
}

// Only the first occurrence of TempLibrary, matched ignoring case, is rewritten to its canonical
// spelling. The naming mode then applies to the whole text.
QString RewriteTempLibrary(const QString &text, bool sqlNaming)
{
    QString result = text;
    const qsizetype at = result.indexOf(TempLibrary, 0, Qt::CaseInsensitive);
    if (at >= 0)
        result.replace(at, TempLibrary.size(), TempLibrary);
    return ApplyNaming(result, sqlNaming);
}

// "Message id:" is 11 characters long, so the offset 12 also skips the character after the colon.
// "Message id: CPF3061 ..." gives "CPF3061". The search is case-sensitive; without the marker the
// result is empty.
QString MessageIdOf(const QString &text)
{
    const qsizetype at = text.indexOf(QLatin1String("Message id:"));
    if (at < 0)
        return {};
    return text.mid(at + 12, 7);
}

WorkMemberBusy::WorkMemberBusy()
    : HostFailure(QStringLiteral("The work member QTEMP/MEMBER is in use by another upload or source read; try again "
                                 "when it ends."),
                  QString())
{
}

// Raises WorkMemberBusy at once rather than waiting. The flag is set only after that check, so a
// scope that fails to construct never clears another holder's flag.
CommandRunner::MemberAliasScope::MemberAliasScope(CommandRunner &runner) : m_runner(runner)
{
    if (m_runner.m_memberAliasBusy)
        throw WorkMemberBusy();
    m_runner.m_memberAliasBusy = true;
}

// std::exchange empties the queue first, so any work queued while the posted work runs goes into a
// fresh list.
CommandRunner::MemberAliasScope::~MemberAliasScope()
{
    m_runner.m_memberAliasBusy = false;
    // The waiting work runs from the event loop, after the holder has finished.
    for (std::function<void()> &work : std::exchange(m_runner.m_afterMemberAlias, {}))
        QTimer::singleShot(0, std::move(work));
}

// Runs the work at once when the work member is free; otherwise it is queued until the current
// MemberAliasScope ends.
void CommandRunner::WhenMemberAliasFree(std::function<void()> work)
{
    if (m_memberAliasBusy)
        m_afterMemberAlias.append(std::move(work));
    else
        work();
}

CommandRunner::CommandRunner(db::Connection &connection, bool sqlNaming)
    : m_connection(connection), m_sqlNaming(sqlNaming)
{
}

// The message callback is optional; without one this does nothing.
void CommandRunner::processMessages() const
{
    if (m_processMessages)
        m_processMessages();
}

// Returns whatever executeDirect returns for the CALL statement.
qint64 CommandRunner::RunHostCommand(const QString &command)
{
    // Logged before the call is built, so a log that cannot be written stops the command.
    if (m_log)
        m_log(command);
    return m_connection.executeDirect(HostCommandCall(command, m_sqlNaming));
}

qint64 CommandRunner::RunStatement(const QString &statement, const db::Params &params)
{
    return m_connection.executeDirect(statement, params);
}

// Only a failure whose message id is CPF3061 leads to a retry. In that case the outfile in
// TempLibrary is deleted and the command runs once more, and any failure on that second try
// propagates. Every other failure is rethrown unchanged.
qint64 CommandRunner::RunOutfileCommand(const QString &command, const QString &outfile)
{
    try {
        return RunHostCommand(command);
    } catch (const db::HostFailure &e) {
        if (MessageIdOf(e.text()) != u"CPF3061")
            throw;
    }
    RunHostCommand(Format(QStringLiteral("DLTF FILE(%s/%s)"), {TempLibrary, outfile}));
    return RunHostCommand(command);
}

std::unique_ptr<db::Cursor> CommandRunner::OpenQuery(const QString &statement, const db::Params &params)
{
    return m_connection.openCursor(statement, params);
}

// The source member is copied into the work member, its srcdta column is read in batches of 100,
// and trailing spaces are stripped from each line. Cleanup runs whatever happens: the cursor is
// closed and the work table is dropped. The first failure, from reading or else from cleanup, is
// rethrown only after cleanup. lines is cleared only once the copy has succeeded, so a failed copy
// leaves the caller's list as it was.
void CommandRunner::ReadSourceMember(const QString &library, const QString &file, QStringList &lines,
                                     const QString &member)
{
    const MemberAliasScope hold(*this);
    std::exception_ptr failure;
    std::unique_ptr<db::Cursor> query;
    try {
        RunHostCommand(
            Format(CommandTemplate::CopyMember, {library, file, member, TempLibrary, QStringLiteral("member"),
                                                 QStringLiteral("*YES"), QStringLiteral("*NONE")}));
        processMessages();
        // Always "." here: the reader of the copy does not follow the naming mode.
        query =
            m_connection.openCursor(QStringLiteral("select srcdta from ") + TempLibrary + QStringLiteral(".member"));
        lines.clear();
        while (!query->atEnd()) {
            const QList<db::Row> rows = query->fetch(100);
            for (const db::Row &row : rows) {
                // A row with no values gives an empty line, so line numbering stays aligned with
                // the member.
                QString line = row.isEmpty() ? QString() : row.first().toString();
                qsizetype end = line.size();
                while (end > 0 && line.at(end - 1) == QLatin1Char(' '))
                    --end;
                line.truncate(end);
                lines << line;
                processMessages();
            }
        }
    } catch (...) {
        failure = std::current_exception();
    }

    try {
        if (query)
            query->close();
        query.reset();
        processMessages();
        RunStatement(Format(ApplyNaming(TemplateText(CommandTemplate::Drop)),
                            {QStringLiteral("TABLE"), TempLibrary, QStringLiteral("MEMBER")}));
    } catch (...) {
        if (!failure)
            failure = std::current_exception();
    }
    if (failure)
        std::rethrow_exception(failure);
}

} // namespace host
