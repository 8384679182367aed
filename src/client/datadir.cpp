#include "client/datadir.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace client {

QString dataDirectory(const QString &override)
{
    QString dir = override;
    if (dir.isEmpty())
        dir = qEnvironmentVariable("ORVESTA_HOME");
    if (dir.isEmpty())
        dir = defaultDataDirectory(QCoreApplication::instance() ? QCoreApplication::applicationDirPath() : QString());
    QDir().mkpath(dir);
    return QDir(dir).absolutePath();
}

QString defaultDataDirectory(const QString &programDir)
{
    // An installed program's directory is shared by every user (and writable by root): never
    // a place for one user's data.
    if (!programDir.isEmpty() && installedDocDirectory(programDir).isEmpty() && QFileInfo(programDir).isWritable())
        return programDir;
    return userDataDirectory();
}

QString userDataDirectory()
{
    // Not AppConfigLocation: it adds the organisation name, which the window program sets
    // and orvesta-sql does not, and both must find the same systems.
    return QDir(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation))
        .filePath(QStringLiteral("Orvesta"));
}

QString installedDocDirectory(const QString &programDir)
{
    if (programDir.isEmpty())
        return {};
    const QString doc = QDir::cleanPath(programDir + QStringLiteral("/../share/doc/orvesta"));
    return QFileInfo(doc).isDir() ? doc : QString();
}

QString textDirectory(const QString &programDir)
{
    const QString doc = installedDocDirectory(programDir);
    return doc.isEmpty() ? programDir : doc;
}

QString manualIndex(const QString &programDir, const QString &sourceDir)
{
    QStringList candidates;
    if (const QString doc = installedDocDirectory(programDir); !doc.isEmpty())
        candidates << doc + QStringLiteral("/manual/index.html");
    if (!programDir.isEmpty())
        candidates << programDir + QStringLiteral("/docs/manual/index.html")
                   << programDir + QStringLiteral("/../docs/manual/index.html");
    if (!sourceDir.isEmpty())
        candidates << sourceDir + QStringLiteral("/docs/manual/index.html");
    for (const QString &candidate : candidates)
        if (QFileInfo::exists(candidate))
            return QDir::cleanPath(candidate);
    return {};
}

} // namespace client
