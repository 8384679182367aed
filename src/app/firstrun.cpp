#include "app/firstrun.h"

#include "emulator/hoststore.h"
#include "host/aliasfile.h"

#include <QDir>
#include <QFile>

bool registerDemoOnFirstRun(const QString &dataDir)
{
    const QString aliasPath = host::AliasFilePath(dataDir);
    if (QFile::exists(aliasPath))
        return false;
    // Only a directory that is about to get the demo system: one with systems of its own is
    // not a first run, whatever became of its alias file.
    if (!QDir(dataDir).entryList({QStringLiteral("*.orvhost")}, QDir::Files).isEmpty())
        return false;
    host::AliasRecord demo;
    demo.alias = QStringLiteral("Demo");
    demo.system = emu::HostStore::DemoSystem;
    demo.library = QStringLiteral("ORVDEMO");
    host::WriteAliasFile(aliasPath, {demo});
    return true;
}
