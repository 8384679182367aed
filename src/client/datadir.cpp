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
    if (dir.isEmpty()) {
        const QString programDir = QCoreApplication::instance() ? QCoreApplication::applicationDirPath() : QString();
        if (!programDir.isEmpty() && QFileInfo(programDir).isWritable())
            dir = programDir;
        else
            dir = QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation);
    }
    QDir().mkpath(dir);
    return QDir(dir).absolutePath();
}

} // namespace client
