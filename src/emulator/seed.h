#pragma once

#include <QString>
#include <memory>

namespace emu {

class Job;

// Fills a new system with the demo library ORVDEMO.
void seedDemo(const std::shared_ptr<Job> &job);

// Runs a seed script: statements end with ";" at the end of a line; "--# PF LIB.FILE
// KEY(a b) [UNIQUE] TEXT(...)" turns the table just created into a keyed physical file.
void runSeedScript(const std::shared_ptr<Job> &job, const QString &script);

} // namespace emu
