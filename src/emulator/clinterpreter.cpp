/*
 * Runs one CL command text against a job: it parses the text, finds the handler in a name table
 * merged from the object, file, display and query command sets, binds the parsed parameters to
 * that command's definition, and runs the handler inside job.atomically while holding the job's
 * mutex. Unknown commands, or names qualified with any library other than QSYS or *LIBL, fail with
 * a CPD0030 diagnostic. SQLite busy or locked errors from the handler become CPF1002 naming the
 * command's first parameter value.
 */
#include "emulator/clinterpreter.h"

#include "emulator/clsupport.h"
#include "emulator/hosterror.h"
#include "emulator/job.h"
#include "emulator/sqlite.h"

#include <QHash>

namespace emu {

namespace {

const QHash<QString, ClCommandEntry> &commands()
{
    // Built once on first use; if two sets register the same name, the later set's entry replaces
    // the earlier one.
    static const QHash<QString, ClCommandEntry> table = [] {
        QHash<QString, ClCommandEntry> t;
        for (const auto &set : {objectCommands(), fileCommands(), displayCommands(), queryCommands()}) {
            for (const ClCommandEntry &e : set)
                t.insert(e.def.name, e);
        }
        return t;
    }();
    return table;
}

} // namespace

void runCl(Job &job, const QString &command, bool remote)
{
    std::lock_guard lock(job.mutex());
    const CommandNestingScope nesting(job);
    const ClCommand parsed = parseCl(command);
    const auto it = commands().find(parsed.name);
    // Only an unqualified name, or one qualified with QSYS or *LIBL, is looked up; any other
    // library fails even for a known command.
    const bool knownLibrary = parsed.library.isEmpty() || parsed.library == u"QSYS" || parsed.library == u"*LIBL";
    if (it == commands().end() || !knownLibrary) {
        const QString lib = parsed.library.isEmpty() ? QStringLiteral("*LIBL") : parsed.library;
        const ClError diag = clMessage(QStringLiteral("CPD0030"), {parsed.name, lib});
        // The remote command server reports CPF0001 and QCMDEXC-style callers CPF0006, both with
        // the same CPD0030 diagnostic.
        if (remote)
            throwCl(QStringLiteral("CPF0001"), {parsed.name}, {diag});
        throwCl(QStringLiteral("CPF0006"), {}, {diag});
    }
    const ClBound bound = bindCl(parsed, it->def);
    ClContext ctx{job, bound, remote};
    // A command either completes or changes nothing.
    try {
        job.atomically([&] { it->run(ctx); });
    } catch (const SqliteError &e) {
        // Masking with 0xff reduces an extended SQLite result code to its primary code, so every
        // busy or locked variant is caught; any other SQLite error is rethrown unchanged.
        if ((e.code & 0xff) != SQLITE_BUSY && (e.code & 0xff) != SQLITE_LOCKED)
            throw;
        // Another job kept the write lock past the wait: the object the command names is in use.
        const QString object = bound.params.isEmpty() || bound.params.first().second.isEmpty()
                                   ? QStringLiteral("*N")
                                   : bound.params.first().second.first().text;
        // The object named is the first value of the first bound parameter, or *N when there are
        // no parameters or that parameter has no value.
        throwCl(QStringLiteral("CPF1002"), {object});
    }
}

} // namespace emu
