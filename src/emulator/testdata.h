#pragma once

#include <QList>
#include <QString>

namespace emu {

class Job;

// Fills LIB/FILE with `rows` generated rows for performance work, creating the file when it
// does not exist (columns ID BIGINT, NAME CHAR(30), CITY VARCHAR(25), AMOUNT DECIMAL(11, 2),
// QTY INTEGER, CREATED DATE). An existing file must have that layout; rows are appended,
// numbered after the highest ID present. Returns the number of rows added.
qint64 fillTestFile(Job &job, const QString &library, const QString &file, qint64 rows);

// A query definition (*QRYDFN) as test data: its name, object text and the SQL that RTVQMQRY
// gives back for it.
struct TestQueryDefinition {
    QString name;
    QString text;
    QString sql;
};

// Adds the query definitions to LIB (an existing one of the same name is replaced), all or none.
// IBM i has no command that creates a query definition, so tests and performance work add them
// here. Names must be IBM i object names and texts at most 50 characters, as the host keeps them.
void addQueryDefinitions(Job &job, const QString &library, const QList<TestQueryDefinition> &definitions);

} // namespace emu
