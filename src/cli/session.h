#pragma once

#include "cli/options.h"
#include "db/connection.h"

#include <memory>

namespace emu {
class Job;
}

namespace cli {

// One job on the chosen system of the chosen data directory, with the chosen naming; host
// errors (an unknown system among them) come as db::DatabaseError.
std::unique_ptr<db::Connection> openConnection(const Options &options);

// The same job below SQL, for work the embedded host does directly (--fill).
std::shared_ptr<emu::Job> openJob(const Options &options);

} // namespace cli
