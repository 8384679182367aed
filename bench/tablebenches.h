#pragma once

#include "gridbenches.h"

#include <QList>
#include <QString>

namespace db {
class Connection;
}

namespace bench {

// The generated file's rows copied into a table of a plain SQLite database of their own, with
// the same record numbers: the baseline of the table window's benchmarks.
struct PlainCopy {
    QString path;
    double copySeconds = 0;
};

PlainCopy createPlainCopy(const BigFile &file);

// The table window's data path over the generated file, each against the plain copy: opening
// to the first packet, sorting to the first packet, reading to the end (with the memory the
// rows take) and committing edits and deletions. The commit changes both files, so it runs last.
QList<Outcome> benchTable(db::Connection &c, const BigFile &file, const PlainCopy &plain);

} // namespace bench
