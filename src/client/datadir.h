#pragma once

#include <QString>

namespace client {

// Where the program keeps its files and the embedded systems: `override` (--data-dir)
// first, then $ORVESTA_HOME, then defaultDataDirectory() for the running program. The
// directory is created when missing.
QString dataDirectory(const QString &override = {});

// The data directory of a program in `programDir` when nothing names one: the program's
// directory when it is writable and not an installed one, else userDataDirectory().
QString defaultDataDirectory(const QString &programDir);

// The user's configuration directory for the program's files (~/.config/Orvesta), the same
// for both programs whatever organisation name the application carries.
QString userDataDirectory();

// <prefix>/share/doc/orvesta when `programDir` is the bin directory of an installed program
// (also one unpacked into another root), else "".
QString installedDocDirectory(const QString &programDir);

// Where Readme.txt and License.txt lie: the installed documentation directory, else next to
// the program (the build tree copies them there).
QString textDirectory(const QString &programDir);

// The manual's index page: installed documentation first, then docs/manual next to or above
// the program, then `sourceDir`'s (a run from the build tree); "" when none exists.
QString manualIndex(const QString &programDir, const QString &sourceDir = {});

} // namespace client
