#pragma once

#include <QString>
#include <QStringList>

namespace ui {

// A file name typed without an extension gets the default one (given without the dot).
QString withDefaultSuffix(const QString &fileName, const QString &suffix);

// Writes lines as UTF-8 text lines each ending in CR LF, the last one too. The file is
// replaced whole, or left as it was when the write fails; the error says what to do.
void writeTextLines(const QString &fileName, const QStringList &lines);

} // namespace ui
