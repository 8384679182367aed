#pragma once

#include <QString>

namespace emu {

class Job;

// Fills LIB/FILE with `rows` generated rows for performance work, creating the file when it
// does not exist (columns ID BIGINT, NAME CHAR(30), CITY VARCHAR(25), AMOUNT DECIMAL(11, 2),
// QTY INTEGER, CREATED DATE). An existing file must have that layout; rows are appended,
// numbered after the highest ID present. Returns the number of rows added.
qint64 fillTestFile(Job &job, const QString &library, const QString &file, qint64 rows);

} // namespace emu
