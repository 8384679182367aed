#pragma once

#include "db/connection.h"
#include "export/writer.h"

#include <functional>

namespace dataexport {

// Gives the next row into `row`; false when there are no more.
using RowSource = std::function<bool(db::Row &row)>;
// Called after each row written, or each packet of rows read from a cursor, with the count
// so far; false cancels the export.
using ExportProgress = std::function<bool(qint64 rows)>;

struct ExportJob {
    Writer *writer = nullptr;
    QString fileName; // empty for the clipboard
    QList<db::ColumnInfo> columns;
    ExportOptions options;
    ExportProgress progress; // may be empty
};

struct ExportResult {
    qint64 rows = 0;
    bool cancelled = false;
    QString notice; // the writer's, after a complete export
};

// Runs one export. The file is written under a temporary name in the target's folder and
// takes the target's name only when complete, so a cancelled or failed export leaves no
// file and any earlier file of that name intact. Failures throw: WriteError for the file,
// the row source's own errors (the host's) as they are.
ExportResult runExport(const ExportJob &job, const RowSource &rows);
// The rows of a cursor, read in packets; the cursor's columns are the job's when it has none.
ExportResult runExport(ExportJob job, db::Cursor &cursor);

} // namespace dataexport
