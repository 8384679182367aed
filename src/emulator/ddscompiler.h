#pragma once

#include "emulator/catalog.h"
#include "emulator/ddsreference.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace emu {

// A diagnostic of the DDS compiler; severities follow the host's scale (0 and 10 warn,
// 20 and above stop the file from being created).
struct DdsMessage {
    QString id;
    int severity = 0;
    int line = 0; // 1-based source line
    QString text;
};

struct DdsResult {
    bool ok = false;
    FileSpec spec;
    QList<DdsMessage> messages; // in source line order
};

// Compiles the DDS source of a physical file (what CRTPF reads from its source member).
// On success the result describes the file: library, name, kind, the record format and its
// text, the fields, the key fields and the UNIQUE flag. It changes nothing: the files a
// source refers to (REF, REFFLD, FORMAT) are read through lookup; without one, every such
// file counts as missing.
DdsResult compileDds(const QStringList &lines, const QString &library, const QString &file,
                     const DdsFileLookup &lookup = {});

} // namespace emu
