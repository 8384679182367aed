#pragma once

#include <QString>

namespace emu {

class Job;

// Runs one CL command on a job. Throws ClFailure with the host's messages when the
// command fails. `remote` marks the remote command server, whose failures end with CPF0001
// rather than QCMDEXC's CPF0006 for command-level errors.
void runCl(Job &job, const QString &command, bool remote = false);

} // namespace emu
