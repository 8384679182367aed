#pragma once

#include "harness.h"

#include <QByteArray>
#include <QList>
#include <QString>

namespace db {
class Connection;
}

namespace bench {

// The generated file every data benchmark reads, and the same rows as SQLite sees them.
struct BigFile {
    QString storePath;
    QByteArray rawSelect; // SELECT * over the member's own table
    qint64 rows = 0;
    double fillSeconds = 0;
};

inline const QString BigSelect = QStringLiteral("SELECT * FROM BENCH.BIG");

// Creates library BENCH and BENCH/BIG with `rows` generated rows on the system `c` is
// connected to, which lives in dataDir.
BigFile createBigFile(db::Connection &c, const QString &dataDir, qint64 rows);

// A cursor over the whole file in a data set, one packet read.
Outcome benchOpen(db::Connection &c, const BigFile &file);
// A grid scrolled to its end until 3,000 rows have arrived: the whole of it, and its fetching
// alone.
QList<Outcome> benchScroll(db::Connection &c, const BigFile &file);
// The row counter walking the whole file; also reports the memory the rows take.
Outcome benchCount(db::Connection &c, const BigFile &file);

} // namespace bench
