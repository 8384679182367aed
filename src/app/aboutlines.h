#pragma once

#include "platform/platform.h"

#include <QString>
#include <QStringList>

namespace host {
class TmAS400;
}

namespace about {

// What the build says of the program (set in CMake, src/app/CMakeLists.txt).
struct BuildInfo {
    QString description;
    QString version;
    QString comments;    // the source revision and build date when known
    QString webPage;     // empty: no link
    QString contactMail; // empty: no link
};
BuildInfo buildInfo();

// The workstation facts of the box, as the operating system gives them.
struct Workstation {
    QString userName;    // login name
    QString machineName; // host name
    platform::MemoryStatus memory;
    qint64 diskTotalBytes = 0; // of the drive of the program's directory
    qint64 diskFreeBytes = 0;  // available to the user there
};
Workstation currentWorkstation(const QString &programDirectory);

// The lines of the box and, when the host version could not be read, that error: the lines
// then end before the host version's line.
struct AboutText {
    QStringList lines;
    QString error;
};

struct AboutSources {
    BuildInfo build;
    QString programPath;
    Workstation workstation;
    QString sqlDatabase; // the SQL connection's "Database" parameter
};

// Each line is the label, a tab, ": " and the value, in the box's order (19 lines when
// every call succeeds). The client's version and fix level are read first; a failure
// there leaves zeros and an empty level. A failing user id gives question marks.
AboutText aboutLines(const AboutSources &sources, host::TmAS400 &as400);

// "mailto:" the address with the subject "Orvesta v:" and the version, percent-encoded.
QString mailLink(const QString &address, const QString &version);

} // namespace about
