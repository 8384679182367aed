#pragma once

// The registry key of the program (window placement, last choices) in a private place for
// one suite, emptied before each test.
#include <QSettings>
#include <QTemporaryDir>

namespace testsupport {

class PrivateRegistry {
public:
    PrivateRegistry() { QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_dir.path()); }
    void clear() { QSettings(QStringLiteral("Delvane"), QStringLiteral("Orvesta")).clear(); }

private:
    QTemporaryDir m_dir;
};

} // namespace testsupport
