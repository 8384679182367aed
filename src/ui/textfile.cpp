/*
 * Adds a default suffix to file names that have none, and writes a list of lines as UTF-8 with CR
 * LF endings through QSaveFile, so a failed write leaves the old file as it was.
 */
#include "ui/textfile.h"

#include <QFileInfo>
#include <QSaveFile>
#include <stdexcept>

namespace ui {

QString withDefaultSuffix(const QString &fileName, const QString &suffix)
{
    // An empty name comes back empty and a name with any suffix is kept as it is. For example,
    // "report" with suffix "sql" becomes "report.sql".
    if (fileName.isEmpty() || !QFileInfo(fileName).suffix().isEmpty())
        return fileName;
    return fileName + u'.' + suffix;
}

void writeTextLines(const QString &fileName, const QStringList &lines)
{
    QByteArray bytes;
    for (const QString &line : lines)
        bytes += line.toUtf8() + "\r\n";
    QSaveFile file(fileName);
    // A short write counts as a failure too; without commit() the target file is never replaced.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        throw std::runtime_error(QStringLiteral("Cannot write \"%1\": %2. Choose another name or folder.")
                                     .arg(fileName, file.errorString())
                                     .toStdString());
}

} // namespace ui
