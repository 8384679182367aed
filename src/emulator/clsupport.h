#pragma once

#include "emulator/clparser.h"

#include <QList>
#include <functional>

namespace emu {

class Job;

// What a command handler gets: its job and its bound parameters.
struct ClContext {
    Job &job;
    const ClBound &cmd;
    bool remote = false; // run by the remote command server rather than QCMDEXC
};

using ClHandler = std::function<void(ClContext &)>;

struct ClCommandEntry {
    ClCommandDef def;
    ClHandler run;
};

ClParamDef clParam(const char *keyword, bool required = false, int elements = 1);
// A parameter of one value of at most `maxLength` characters (CPD0074 beyond).
ClParamDef clParamMax(const char *keyword, int maxLength);
// The TEXT parameter of the commands that describe objects: 50 characters, as on the host.
ClParamDef clText();
ClCommandEntry clCommand(const char *name, QList<ClParamDef> params, int positional, ClHandler run);

// A name parameter value checked against IBM i naming rules: CPD0074 when longer than ten
// characters, CPD0084 when not a valid name; escape CPF0006 for both.
QString checkedName(const QString &value, const QString &keyword);

// Counts, for the length of one command, how deep commands run commands on a job: STRQMQRY
// runs SQL, which may CALL QCMDEXC, which may run STRQMQRY again. Past MaxDepth the command
// fails with MCH4429 (automatic storage overflow: what a job whose call stack runs out
// gets) instead of recursing until the process stack ends.
class CommandNestingScope {
public:
    static constexpr int MaxDepth = 16;
    static const QString FailureId; // MCH4429

    explicit CommandNestingScope(Job &job);
    ~CommandNestingScope();
    CommandNestingScope(const CommandNestingScope &) = delete;
    CommandNestingScope &operator=(const CommandNestingScope &) = delete;

    // Fails again with the nesting message, for callers that wrap the errors of the
    // commands they run: the whole chain ends with the one message, not one wrapper a level.
    [[noreturn]] static void fail();

private:
    Job &m_job;
};

// A qualified object parameter with its library resolved: *LIBL (or none) searches the
// library list for an existing file when mustExist, else means the current library;
// *CURLIB is the current library.
struct ObjectRef {
    QString library;
    QString name;
};
ObjectRef objectParam(ClContext &c, const QString &keyword, bool mustExist);
ObjectRef objectRef(ClContext &c, const QString &qualified, const QString &keyword, bool mustExist);
QString currentLibrary(const Job &job);

// Fails with CPF2110 when the library does not exist.
void requireLibrary(ClContext &c, const QString &library);

// A TEXT parameter: *BLANK is empty; fallback when the parameter is absent.
QString textParam(ClContext &c, const QString &keyword, const QString &fallback = {});

// The command sets, each in a file of its own.
QList<ClCommandEntry> objectCommands();
QList<ClCommandEntry> fileCommands();
QList<ClCommandEntry> displayCommands();
QList<ClCommandEntry> queryCommands();

} // namespace emu
