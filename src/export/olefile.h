#pragma once

#include <QIODevice>
#include <QList>
#include <QString>

namespace dataexport {

// Writes a compound file (version 3, 512-byte sectors) holding one stream, `streamName`,
// whose bytes are the `parts` read in turn from their current position to their end. The
// stream is padded to at least 4,096 bytes so that no mini stream is needed; readers of the
// formats stored this way stop at their own end record. Nothing is held in memory beyond a
// sector table. Throws WriteError when `out` cannot be written or the stream passes 4 GB.
void writeCompoundFile(QIODevice &out, const QString &streamName, const QList<QIODevice *> &parts);

} // namespace dataexport
