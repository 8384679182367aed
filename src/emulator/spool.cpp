/*
 * Keeps spooled output in two SQLite tables: cat_splf holds one row per spooled file, and
 * cat_splfline holds one row per line, keyed by that file's row ID and a 1-based line number.
 * createSpoolSchema must have run before writeSpooledFile is called. writeSpooledFile numbers the
 * file within its job and works out its page count and size. It then inserts the header row and
 * uses that row's rowid to insert every line.
 */
#include "emulator/spool.h"

#include "emulator/job.h"
#include "emulator/sqlite.h"

namespace emu {

void createSpoolSchema(sqlite3 *db)
{
    execScript(db, QStringLiteral(
                    "CREATE TABLE IF NOT EXISTS main.cat_splf(ID INTEGER PRIMARY KEY, SPOOLED_FILE_NAME TEXT,"
                    " USER_NAME TEXT, JOB_NAME TEXT, FILE_NUMBER INTEGER, STATUS TEXT, CREATE_TIMESTAMP TEXT,"
                    " TOTAL_PAGES INTEGER, OUTPUT_QUEUE_NAME TEXT, OUTPUT_QUEUE_LIBRARY_NAME TEXT, USER_DATA TEXT,"
                    " SIZE INTEGER, PRINTER_FILE_LIBRARY_NAME TEXT);"
                    "CREATE TABLE IF NOT EXISTS main.cat_splfline(ID INTEGER, LINE INTEGER, TEXT TEXT,"
                    " PRIMARY KEY(ID, LINE));"));
}

int writeSpooledFile(Job &job, const QString &printerLibrary, const QString &printerFile, const QStringList &lines,
                     int pageLength, const QString &userData)
{
    sqlite3 *db = job.db();
    // Files are numbered per job name; COALESCE turns the job's first file (no rows, MAX is NULL)
    // into number 1.
    const int number = scalar(db,
                              QStringLiteral("SELECT COALESCE(MAX(FILE_NUMBER), 0) + 1 FROM main.cat_splf"
                                             " WHERE JOB_NAME = ?"),
                              job.jobName())
                           .toInt();
    // Ceiling division: 130 lines at 60 per page give (130 + 59) / 60 = 3 pages, and an empty list
    // still counts as one page.
    const int pages = std::max<int>(1, int((lines.size() + pageLength - 1) / std::max(1, pageLength)));
    qint64 size = 0;
    // Each line counts its characters plus 2 for its line end.
    for (const QString &l : lines)
        size += l.size() + 2;
    const QDateTime now = job.now();
    execBound(db,
              QStringLiteral("INSERT INTO main.cat_splf(SPOOLED_FILE_NAME, USER_NAME, JOB_NAME, FILE_NUMBER, STATUS,"
                             " CREATE_TIMESTAMP, TOTAL_PAGES, OUTPUT_QUEUE_NAME, OUTPUT_QUEUE_LIBRARY_NAME,"
                             " USER_DATA, SIZE, PRINTER_FILE_LIBRARY_NAME)"
                             " VALUES (?, ?, ?, ?, 'READY', ?, ?, 'QPRINT', 'QGPL', ?, ?, ?)"),
              printerFile, job.userId(), job.jobName(), number,
              now.toString(QStringLiteral("yyyy-MM-dd-HH.mm.ss.zzz000")), pages, userData, size, printerLibrary);
    // The header row's rowid becomes the ID that ties every line row to this file.
    const qint64 id = sqlite3_last_insert_rowid(db);
    Stmt insert(db, QStringLiteral("INSERT INTO main.cat_splfline(ID, LINE, TEXT) VALUES (?, ?, ?)"));
    int n = 0;
    for (const QString &l : lines) {
        // One prepared statement serves all lines, so it is reset before each new set of bindings.
        insert.reset();
        insert.bindAll(id, ++n, l);
        insert.step();
    }
    return number;
}

} // namespace emu
