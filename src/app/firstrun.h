#pragma once

#include <QString>

// A data directory started for the first time (no embedded system, no alias file yet) gets a
// registration "Demo" for the demo system's library, so the tree shows files at once. An
// existing alias file, however empty, is never touched. Returns whether it registered.
bool registerDemoOnFirstRun(const QString &dataDir);
