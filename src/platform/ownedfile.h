#pragma once

#include <QString>

namespace platform {

// Where a damaged file the program owns is moved so that nothing writes over it and the
// user can still look at it: "<path>.damaged-<yyyyMMdd-HHmmsszzz>", numbered when taken.
QString damagedName(const QString &path);

// Moves the file to damagedName(); copies it there when it cannot be moved. The new name,
// or empty when it could be neither moved nor copied.
QString keepAside(const QString &path);

} // namespace platform
