#pragma once

#include <QStringList>

namespace cli {

// Splits a script at top-level ";" (not inside string literals, quoted identifiers or
// comments). Empty statements are dropped; each statement is trimmed.
QStringList splitStatements(const QString &script);

} // namespace cli
