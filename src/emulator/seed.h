#pragma once

#include <QString>
#include <memory>

namespace emu {

class Job;

// Fills a new system with the demo library ORVDEMO.
void seedDemo(const std::shared_ptr<Job> &job);

// Runs a seed script: statements end with ";" at the end of a line. Lines "--# KIND
// LIB.NAME KEYWORD(value) ..." make what SQL cannot: PF (turns the table just created into
// a keyed physical file: KEY, UNIQUE, TEXT), LF (BASED, KEY, UNIQUE, TEXT, RULE(S|O|A field
// op values) or RULE(S AL)), DDM (RMTFILE, RMTLOCNAME, TEXT), PRTF (TEXT), QRYDFN (TEXT, SQL).
void runSeedScript(const std::shared_ptr<Job> &job, const QString &script);

} // namespace emu
