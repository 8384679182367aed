/*
 * Finds a free name beside a damaged file and moves or copies the file there, so it is kept and
 * not overwritten.
 */
#include "platform/ownedfile.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>

namespace platform {

QString damagedName(const QString &path)
{
    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmsszzz"));
    QString candidate = path + QStringLiteral(".damaged-") + stamp;
    // If the stamped name is taken, "-2", then "-3" and so on are appended until one is free.
    for (int n = 2; QFileInfo::exists(candidate); ++n)
        candidate = path + QStringLiteral(".damaged-") + stamp + QLatin1Char('-') + QString::number(n);
    return candidate;
}

QString keepAside(const QString &path)
{
    const QString target = damagedName(path);
    // A copy is tried only after the rename failed; either success returns the target.
    return QFile::rename(path, target) || QFile::copy(path, target) ? target : QString();
}

} // namespace platform
