// CL command strings, as QCMDEXC and the remote command server hand them to the host: parsed,
// then matched to the definition of the command they name when the host knows that command.
#include "emulator/clparser.h"
#include "emulator/clsupport.h"
#include "fuzzsupport.h"

#include <QHash>

namespace {

const QHash<QString, emu::ClCommandDef> &definitions()
{
    static const QHash<QString, emu::ClCommandDef> defs = [] {
        QHash<QString, emu::ClCommandDef> out;
        for (const QList<emu::ClCommandEntry> &set :
             {emu::objectCommands(), emu::fileCommands(), emu::displayCommands(), emu::queryCommands()}) {
            for (const emu::ClCommandEntry &entry : set)
                out.insert(entry.def.name, entry.def);
        }
        return out;
    }();
    return defs;
}

// Callers pick the host's message id out of every failure: three letters, four hex digits.
bool isMessageId(const QString &id)
{
    if (id.size() != 7)
        return false;
    for (qsizetype i = 0; i < id.size(); ++i) {
        const char16_t c = id.at(i).unicode();
        const bool ok = i < 3 ? (c >= 'A' && c <= 'Z') : ((c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'));
        if (!ok)
            return false;
    }
    return true;
}

void checkFailure(const emu::ClFailure &failure)
{
    FUZZ_CHECK_DETAIL(isMessageId(failure.escape.id), failure.escape.id);
    FUZZ_CHECK(!failure.escape.text.isEmpty());
    for (const emu::ClError &d : failure.diagnostics) {
        FUZZ_CHECK_DETAIL(isMessageId(d.id), d.id);
        FUZZ_CHECK(!d.text.isEmpty());
    }
}

void checkValue(const emu::ClValue &value, int depth = 1)
{
    FUZZ_CHECK(depth <= emu::MaxClListNesting);
    switch (value.kind) {
    case emu::ClValue::Word:
        FUZZ_CHECK(!value.text.isEmpty());
        FUZZ_CHECK(value.items.isEmpty());
        // The command handlers split and check names with these.
        emu::splitQualified(value.text);
        emu::isValidObjectName(value.text);
        emu::isGenericName(value.text);
        break;
    case emu::ClValue::Quoted:
        FUZZ_CHECK(value.items.isEmpty());
        break;
    case emu::ClValue::List:
        for (const emu::ClValue &item : value.items)
            checkValue(item, depth + 1);
        break;
    }
}

// A bound parameter keeps to its definition: lists only where it takes several elements and
// never inside one, no element longer than the parameter allows.
void checkBoundValues(const QList<emu::ClValue> &values, const emu::ClParamDef &def, bool inList)
{
    for (const emu::ClValue &v : values) {
        if (v.kind == emu::ClValue::List) {
            FUZZ_CHECK_DETAIL(def.maxElements > 1 && !inList, def.keyword);
            checkBoundValues(v.items, def, true);
        } else if (def.maxLength > 0) {
            FUZZ_CHECK_DETAIL(v.text.size() <= def.maxLength, def.keyword);
        }
    }
}

void checkCommand(const emu::ClCommand &cmd)
{
    FUZZ_CHECK(!cmd.name.isEmpty());
    int positional = 0;
    for (const emu::ClParam &p : cmd.params) {
        // Positional parameters count 0, 1, 2 ... in order; keyword ones have no position.
        if (p.keyword.isEmpty())
            FUZZ_CHECK(p.position == positional++);
        else
            FUZZ_CHECK(p.position == -1);
        for (const emu::ClValue &v : p.values)
            checkValue(v);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = fuzz::text(data, size);
    emu::ClCommand cmd;
    try {
        cmd = emu::parseCl(text);
    } catch (const emu::ClFailure &failure) {
        checkFailure(failure);
        return 0;
    }
    checkCommand(cmd);

    const auto def = definitions().constFind(cmd.name);
    if (def == definitions().constEnd())
        return 0;
    try {
        const emu::ClBound bound = emu::bindCl(cmd, *def);
        FUZZ_CHECK(bound.commandName == cmd.name);
        for (const emu::ClParamDef &p : def->params) {
            const QList<emu::ClValue> values = bound.values(p.keyword);
            FUZZ_CHECK(bound.has(p.keyword) || values.isEmpty());
            FUZZ_CHECK(values.size() <= p.maxElements);
            FUZZ_CHECK(!p.required || !values.isEmpty());
            checkBoundValues(values, p, false);
            bound.text(p.keyword);
        }
    } catch (const emu::ClFailure &failure) {
        checkFailure(failure);
    }
    return 0;
}
