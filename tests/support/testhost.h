#pragma once

// The host the shared suites run against: the embedded host directly, or, when the
// environment names ORVESTA_TEST_HOST=odbc, the ODBC implementations over the embedded
// host's own driver on the same data directory.
#include "client/hostclient.h"
#include "db/connection.h"

#include <QString>
#include <memory>

namespace testsupport {

// Whether this run goes through ODBC.
bool viaOdbc();

// An open connection (one job) on `system` (empty: the default) of `dataDir`.
std::unique_ptr<db::Connection> hostConnection(const QString &dataDir, bool systemNaming, bool trimChar,
                                               const QString &system);

// A host client on the systems of `dataDir`. Over ODBC its systems are the data sources of
// the systems present now.
std::unique_ptr<client::HostClient> hostClient(const QString &dataDir);

} // namespace testsupport
