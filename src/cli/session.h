#pragma once

#include "cli/options.h"
#include "db/connection.h"
#include "host/commandrunner.h"

#include <memory>

namespace emu {
class Job;
}

namespace cli {

// One job on the chosen system of the chosen data directory, with the chosen naming; host
// errors (an unknown system among them) come as db::DatabaseError.
std::unique_ptr<db::Connection> openConnection(const Options &options);

// The statements of each -c, else of the script file or standard input, checked before the
// host is reached to end in one that returns rows; `purpose` opens the error ("the report
// prints").
QStringList statementsEndingInRows(const Options &options, const QString &purpose);
// Runs every statement but the last in the connection's job, then opens the last one's cursor.
std::unique_ptr<db::Cursor> runToLastCursor(db::Connection &connection, const QStringList &statements);

// The host's own name for its system (as --system names it when the host gives none).
QString hostName(host::CommandRunner &runner, const Options &options);

// The same job below SQL, for work the embedded host does directly (--fill).
std::shared_ptr<emu::Job> openJob(const Options &options);

} // namespace cli
