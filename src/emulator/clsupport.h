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
ClCommandEntry clCommand(const char *name, QList<ClParamDef> params, int positional, ClHandler run);

// A name parameter value checked against IBM i naming rules (CPD0084 + CPF0006 otherwise).
QString checkedName(const QString &value, const QString &keyword);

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
