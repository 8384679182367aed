/*
 * Builds the parameter and command definitions for the command tables, and holds the checks
 * command handlers share. These cover name validation, library resolution and existence, TEXT
 * values, and a per-job depth count of nested commands. objectParam and objectRef resolve a
 * qualified name: *LIBL or none, *CURLIB, or an explicit library that itself passes checkedName.
 * Handlers then call requireLibrary on the result. A CommandNestingScope lives for one command's
 * run, and its destructor undoes the constructor's increment.
 */
#include "emulator/clsupport.h"

#include "emulator/hosterror.h"
#include "emulator/job.h"

namespace emu {

ClParamDef clParam(const char *keyword, bool required, int elements)
{
    return ClParamDef{QString::fromLatin1(keyword), required, elements};
}

ClParamDef clParamMax(const char *keyword, int maxLength)
{
    ClParamDef def = clParam(keyword);
    def.maxLength = maxLength;
    return def;
}

ClParamDef clText()
{
    return clParamMax("TEXT", 50);
}

ClCommandEntry clCommand(const char *name, QList<ClParamDef> params, int positional, ClHandler run)
{
    return ClCommandEntry{ClCommandDef{QString::fromLatin1(name), std::move(params), positional}, std::move(run)};
}

QString checkedName(const QString &value, const QString &keyword)
{
    // Length is checked first, so an overlong name gets the too-long message rather than CPD0084.
    if (value.size() > 10)
        throwCl(QStringLiteral("CPF0006"), {}, {valueTooLong(value, keyword, 10)});
    if (!isValidObjectName(value))
        throwCl(QStringLiteral("CPF0006"), {}, {clMessage(QStringLiteral("CPD0084"), {value, keyword})});
    return value;
}

QString currentLibrary(const Job &job)
{
    // A current schema equal to the user id counts as no current library and gives QGPL. Example:
    // user X with schema X resolves to QGPL.
    return job.currentSchema() == job.userId() ? QStringLiteral("QGPL") : job.currentSchema();
}

ObjectRef objectRef(ClContext &c, const QString &qualified, const QString &keyword, bool mustExist)
{
    const auto [lib, name] = splitQualified(qualified);
    ObjectRef r;
    r.name = checkedName(name, keyword);
    if (lib.isEmpty() || lib == u"*LIBL") {
        r.library = currentLibrary(c.job);
        // The search uses catalog().file only, so it finds files alone. When nothing matches, the
        // current library stays.
        if (mustExist) {
            for (const QString &l : c.job.libraryList()) {
                if (c.job.catalog().file(l, r.name)) {
                    r.library = l;
                    break;
                }
            }
        }
    } else if (lib == u"*CURLIB") {
        r.library = currentLibrary(c.job);
    } else {
        // An explicit library passes the same name check as the object name.
        r.library = checkedName(lib, keyword);
    }
    return r;
}

ObjectRef objectParam(ClContext &c, const QString &keyword, bool mustExist)
{
    return objectRef(c, c.cmd.text(keyword), keyword, mustExist);
}

void requireLibrary(ClContext &c, const QString &library)
{
    if (!c.job.catalog().libraryExists(library))
        throwCl(QStringLiteral("CPF2110"), {library});
}

QString textParam(ClContext &c, const QString &keyword, const QString &fallback)
{
    if (!c.cmd.has(keyword))
        return fallback;
    const QString text = c.cmd.text(keyword);
    return text == u"*BLANK" ? QString() : text;
}

const QString CommandNestingScope::FailureId = QStringLiteral("MCH4429");

CommandNestingScope::CommandNestingScope(Job &job) : m_job(job)
{
    // The check comes before the increment, so at most MaxDepth scopes nest. Throwing here leaves
    // the depth unchanged, since no destructor runs for a scope whose constructor threw.
    if (job.commandDepth() >= MaxDepth)
        fail();
    job.setCommandDepth(job.commandDepth() + 1);
}

CommandNestingScope::~CommandNestingScope()
{
    m_job.setCommandDepth(m_job.commandDepth() - 1);
}

void CommandNestingScope::fail()
{
    throwCl(FailureId, {QString::number(MaxDepth)});
}

} // namespace emu
