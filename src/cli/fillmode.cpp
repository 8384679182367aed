/*
 * Holds two emulator modes that open a job and add stored data: one adds the requested number of
 * test rows to the target file and prints the count added, the other adds one query definition
 * named after the target file, holding the given query text and SQL.
 */
#include "cli/modes.h"
#include "cli/session.h"
#include "emulator/job.h"
#include "emulator/testdata.h"

namespace cli {

void fillFile(const Options &options, QTextStream &out)
{
    const std::shared_ptr<emu::Job> job = openJob(options);
    out << "Rows added: " << emu::fillTestFile(*job, options.target.library, options.target.file, options.rows)
        << '\n';
}

void addQueryDefinition(const Options &options, QTextStream &out)
{
    const std::shared_ptr<emu::Job> job = openJob(options);
    emu::addQueryDefinitions(*job, options.target.library,
                             {{options.target.file, options.queryText, options.querySql}});
    out << "Query definition added: " << options.target.library << '/' << options.target.file << '\n';
}

} // namespace cli
