#pragma once

#include <QString>
#include <QStringList>
#include <sqlite3.h>

namespace emu {

class Job;

// Spooled output: report lines kept in the system's store, one row per spooled file and
// one per line, readable through QSYS2.OUTPUT_QUEUE_ENTRIES and QSYS2.SPOOLED_FILE_DATA.
void createSpoolSchema(sqlite3 *db);

// Stores a spooled file of the printer file `printerLibrary/printerFile` for the job;
// returns its number within the job.
int writeSpooledFile(Job &job, const QString &printerLibrary, const QString &printerFile, const QStringList &lines,
                     int pageLength, const QString &userData = {});

} // namespace emu
