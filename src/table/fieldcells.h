#pragma once

#include <QString>
#include <QVariant>
#include <functional>
#include <optional>

namespace table {

// The text the field list shows (and prints) in one of the columns it draws itself ("Type",
// "Size", "Dec.", "PS", "I/O"), from the values of the row's fields; nullopt for any other
// column. A blank type code counts as A.
std::optional<QString> fieldCellText(const QString &columnTitle,
                                     const std::function<QVariant(const QString &field)> &value);
// Right or left in its cell.
bool fieldCellRightAligned(const QString &columnTitle);

} // namespace table
