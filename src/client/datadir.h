#pragma once

#include <QString>

namespace client {

// Where the program keeps its files and the embedded systems: `override` (--data-dir)
// first, then $ORVESTA_HOME, then the program's directory when it is writable, else the
// user's configuration directory. The directory is created when missing.
QString dataDirectory(const QString &override = {});

} // namespace client
