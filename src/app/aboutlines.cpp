/*
 * Builds the lines of the about box from three sources: build facts fixed at compile time,
 * workstation facts from the operating system and the program's drive, and host facts read through
 * the TmAS400 connection. aboutLines is the only function here that talks to the host, and the
 * order of its reads matters. The client figures are read before any line is written. A host
 * version that cannot be read ends the list early and returns the error with it. Each line pairs a
 * label and a value through one helper, and mailLink builds the contact link on its own.
 */
#include "app/aboutlines.h"

#include "app/buildinfo.h"
#include "db/hostfailure.h"
#include "host/mas400.h"

#include <QStorageInfo>
#include <QSysInfo>
#include <QUrl>

namespace about {

namespace {

// The separator between the program, host and machine groups: 35 underscores.
const QString Rule(35, u'_');

QString line(const char *label, const QString &value)
{
    // For example, line("Memory Load", "42%") gives "Memory Load\t: 42%".
    return QString::fromLatin1(label) + QStringLiteral("\t: ") + value;
}

QString mebibytes(quint64 bytes)
{
    // Shifting right by 20 divides by 1,048,576 and drops the remainder, so 3,221,225,472 bytes
    // give "3072 Mb" and anything under one mebibyte gives "0 Mb".
    return QString::number(bytes >> 20) + QStringLiteral(" Mb");
}

} // namespace

BuildInfo buildInfo()
{
    return {QStringLiteral(ORVESTA_DESCRIPTION), QStringLiteral(ORVESTA_VERSION), QStringLiteral(ORVESTA_COMMENTS),
            QStringLiteral(ORVESTA_WEB_PAGE), QStringLiteral(ORVESTA_CONTACT_MAIL)};
}

Workstation currentWorkstation(const QString &programDirectory)
{
    Workstation w;
    w.userName = platform::loginName();
    w.machineName = QSysInfo::machineHostName();
    w.memory = platform::memoryStatus();
    const QStorageInfo disk(programDirectory);
    // A directory whose drive cannot be queried leaves both disk figures at zero.
    if (disk.isValid()) {
        w.diskTotalBytes = disk.bytesTotal();
        w.diskFreeBytes = disk.bytesAvailable();
    }
    return w;
}

AboutText aboutLines(const AboutSources &s, host::TmAS400 &as400)
{
    // The client's figures come first, unchecked.
    client::ClientVersion clientVersion;
    QString fixLevel;
    try {
        // Read before any line is written, so a failure here only zeroes these two figures and
        // leaves every later line in place.
        clientVersion = as400.Client().clientVersion();
        fixLevel = as400.Client().fixLevel().left(100);
    } catch (const std::exception &) {
        // Both are reset because the version read may already have succeeded when the fix level
        // read threw.
        clientVersion = {};
        fixLevel.clear();
    }

    AboutText text;
    QStringList &l = text.lines;
    l << line("Description", s.build.description) << line("Exe Name", s.programPath)
      << line("Version ", s.build.version) << line("Comments", s.build.comments) << Rule
      << line("Net User Name", s.workstation.userName.left(31))
      << line("Machine Name", QStringLiteral("\\\\") + s.workstation.machineName.left(31))
      << line("AS/400 Used", as400.SystemName()) << line("SQL Database", s.sqlDatabase);
    try {
        l << line("OS/400 Version", as400.HostVersion());
    } catch (const std::exception &e) {
        // The caller then gets the nine lines up to "SQL Database" together with the error text.
        text.error = db::failureText(e);
        return text;
    }
    try {
        l << line("AS/400 User", as400.UserID());
    } catch (const std::exception &) {
        l << line("AS/400 User", QStringLiteral("??????????"));
    }
    l << line("CA version", QStringLiteral("Ver. %1 Rel. %2 Mod.Lev. %3")
                                .arg(clientVersion.version)
                                .arg(clientVersion.release)
                                .arg(clientVersion.modification))
      << line("CA Patch  ", fixLevel) << Rule;
    const platform::MemoryStatus &m = s.workstation.memory;
    l << line("Memory Load", QString::number(m.loadPercent) + u'%') << line("Memory Size", mebibytes(m.totalBytes))
      << line("Memory Free", mebibytes(m.availableBytes))
      << line("Disk   Size", mebibytes(quint64(std::max<qint64>(0, s.workstation.diskTotalBytes))))
      << line("Disk   Free", mebibytes(quint64(std::max<qint64>(0, s.workstation.diskFreeBytes))));
    return text;
}

QString mailLink(const QString &address, const QString &version)
{
    // Only the subject is percent-encoded; the address is inserted as given.
    return QStringLiteral("mailto:") + address + QStringLiteral("?subject=") +
           QString::fromLatin1(QUrl::toPercentEncoding(QStringLiteral("Orvesta v:") + version));
}

} // namespace about
