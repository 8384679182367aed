#pragma once

#include "db/connection.h"
#include "db/hostfailure.h"

#include <QString>
#include <QStringList>
#include <QVariantList>
#include <functional>

namespace host {

// The library of every outfile and work file.
inline const QString TempLibrary = QStringLiteral("QTEMP");
// Work source files.
inline const QString DdsSourceFile = QStringLiteral("DDSSRC");
inline const QString QuerySourceFile = QStringLiteral("QRYSRC");
inline const QString SqlSourceFile = QStringLiteral("QSOURCE");

// "." in SQL naming, "/" in system naming.
QString NamingSeparator(bool sqlNaming);
// Every "/" becomes "." (SQL naming), or every "." becomes "/" (system naming), anywhere
// in the text, string literals and numbers included.
QString ApplyNaming(const QString &text, bool sqlNaming);

// The CL command and SQL templates of the program, each used verbatim.
enum class CommandTemplate {
    Call,               // quoted command, command length
    LibraryList,        // "QTEMP", "LIBLIST"
    QueryDefinitions,   // library, "*QRYDFN", "QTEMP", "QRYFILE"
    FieldList,          // library, file, "QTEMP", "DSPFFD"
    DependentFiles,     // library, file, "QTEMP", "DSPDBR"
    FileDescription,    // library, file, type, extra parameter, "QTEMP", outfile
    AddMember,          // library, file, member, source type
    RenameFile,         // library, file, new name
    MoveFile,           // library, file, target library
    CopyFile,           // file, library, target library, new name
    ChangeDescription,  // library, file, quoted text
    ClearLibrary,       // "QTEMP"
    SetHostTime,        // quoted "hhnnss"
    CreateSourceFile,   // "QTEMP", work source file
    CreateTableFromDds, // library, table, "QTEMP", "DDSSRC"
    RetrieveQuery,      // library, query, "QTEMP", "QRYSRC", member
    CreateQuery,        // "QTEMP", "EXCSQL", "QTEMP", "QSOURCE", "EXCSQL"
    RunQueryToFile,     // "QTEMP", "EXCSQL", library, file, member, member option
    OverridePrinter,    // "QPQXPRTF", library, printer file
    RunQueryToPrint,    // "QTEMP", "EXCSQL"
    CopyMember,         // library, file, member, "QTEMP", "member", "*YES", "*NONE"
    Drop,               // kind, library, object (after ApplyNaming of the template)
    CreateMemberAlias,  // "QTEMP", "MEMBER", library, file, member (after ApplyNaming)
};

struct TemplateEntry {
    CommandTemplate id;
    const char *name;
    const char *text;
};

// The whole table, in declaration order of CommandTemplate.
const QList<TemplateEntry> &Templates();
QString TemplateText(CommandTemplate id);

// The program's string formatting: "%s" and "%S" insert a text, "%d"/"%D" an integer;
// "%W.PD" pads to at least P digits with zeros, then to W characters with blanks;
// "%%" is a percent sign. Throws std::invalid_argument on a pattern that does not match
// the arguments.
QString Format(const QString &pattern, const QVariantList &args);
QString Format(CommandTemplate id, const QVariantList &args);

// The statement that runs one CL command through QCMDEXC.
QString HostCommandCall(const QString &command, bool sqlNaming);

// A stored SQL text of a window: the first "QTEMP" in any letter case becomes "QTEMP",
// then the whole text goes through ApplyNaming.
QString RewriteTempLibrary(const QString &text, bool sqlNaming);

// The seven characters that start twelve characters after "Message id:", or empty.
QString MessageIdOf(const QString &text);

// The work name MEMBER in QTEMP is held by another upload or source read of the same job.
class WorkMemberBusy : public db::HostFailure {
public:
    WorkMemberBusy();
};

// Runs CL commands and plain statements on the main SQL connection.
class CommandRunner {
public:
    using LogHook = std::function<void(const QString &command)>;
    using ProcessMessagesHook = std::function<void()>;

    explicit CommandRunner(db::Connection &connection, bool sqlNaming = true);

    bool SqlNaming() const { return m_sqlNaming; }
    void SetSqlNaming(bool sqlNaming) { m_sqlNaming = sqlNaming; }
    QString NamingSeparator() const { return host::NamingSeparator(m_sqlNaming); }
    QString ApplyNaming(const QString &text) const { return host::ApplyNaming(text, m_sqlNaming); }

    // Sees every command, unchanged, before it is sent; the owner sets it while logging
    // is on. An exception from it stops the command.
    void SetLogHook(LogHook hook) { m_log = std::move(hook); }
    // Lets pending events run during long reads.
    void SetProcessMessages(ProcessMessagesHook hook) { m_processMessages = std::move(hook); }

    // Returns the rows-affected count of the CALL; callers treat non-zero as failure.
    qint64 RunHostCommand(const QString &command);
    // The text as given: no logging, no naming conversion.
    qint64 RunStatement(const QString &statement, const db::Params &params = {});
    // A display command that writes the outfile QTEMP/outfile. The job's outfile of that name
    // may hold another command's record format (CPF3061): it is then deleted with DLTF and
    // the command runs once more. Any other error goes to the caller.
    qint64 RunOutfileCommand(const QString &command, const QString &outfile);
    // A query, as given, on the same connection.
    std::unique_ptr<db::Cursor> OpenQuery(const QString &statement, const db::Params &params = {});
    // Replaces lines with the source lines of the member, trailing blanks removed. The
    // work copy in QTEMP is dropped whatever happened; the first error is raised.
    // Holds the work member while it reads, see MemberAliasScope.
    void ReadSourceMember(const QString &library, const QString &file, QStringList &lines, const QString &member);

    // Runs the owner's hook, if any.
    void processMessages() const;

    // The upload and ReadSourceMember both use the name MEMBER in QTEMP and let events run
    // while they work. One at a time holds it; another is refused at once (WorkMemberBusy)
    // rather than waiting in a nested event loop.
    bool memberAliasBusy() const { return m_memberAliasBusy; }
    // Runs work now when the work member is free, else from the event loop once it is
    // released (work that empties QTEMP must not pull the alias away from under its user).
    void WhenMemberAliasFree(std::function<void()> work);
    class MemberAliasScope {
    public:
        explicit MemberAliasScope(CommandRunner &runner);
        ~MemberAliasScope();
        MemberAliasScope(const MemberAliasScope &) = delete;
        MemberAliasScope &operator=(const MemberAliasScope &) = delete;

    private:
        CommandRunner &m_runner;
    };

private:
    db::Connection &m_connection;
    bool m_sqlNaming;
    LogHook m_log;
    ProcessMessagesHook m_processMessages;
    QList<std::function<void()>> m_afterMemberAlias; // waiting for the work member
    bool m_memberAliasBusy = false;
};

} // namespace host
