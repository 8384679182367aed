#pragma once

#include "harness.h"

#include <QList>
#include <QString>

namespace db {
class Connection;
}

namespace bench {

// The definition tabs' loaders: the member list of a source file of 10,000 members and the
// field list of a file of 400 fields, each against reading the same outfile, written once
// into the store, with the raw SQLite API. Each also loads a file of half the size: the
// copy must stay linear. Needs the library BENCH.
QList<Outcome> benchDefinitions(db::Connection &c, const QString &storePath);

} // namespace bench
