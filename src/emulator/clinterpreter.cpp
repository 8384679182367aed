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
    const bool knownLibrary = parsed.library.isEmpty() || parsed.library == u"QSYS" || parsed.library == u"*LIBL";
    if (it == commands().end() || !knownLibrary) {
        const QString lib = parsed.library.isEmpty() ? QStringLiteral("*LIBL") : parsed.library;
        const ClError diag = clMessage(QStringLiteral("CPD0030"), {parsed.name, lib});
        if (remote)
            throwCl(QStringLiteral("CPF0001"), {parsed.name}, {diag});
        throwCl(QStringLiteral("CPF0006"), {}, {diag});
    }
    const ClBound bound = bindCl(parsed, it->def);
    ClContext ctx{job, bound, remote};
    // A command either completes or changes nothing.
    Savepoint work(job.db());
    it->run(ctx);
    work.commit();
}

} // namespace emu
