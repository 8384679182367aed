/*
 * Reads the whole generated file twice and times both reads: once through an ODBC connection to
 * the embedded host's driver, and once through the host connection directly. The driver is
 * registered by ini files written into a temporary directory, which environment variables point to
 * before the ODBC connection opens. Both sides must return the file's row count and the same
 * checksum.
 */
#include "odbcbench.h"

#include "db/connection.h"
#include "odbc/odbcconnection.h"

#include <QFile>
#include <QTemporaryDir>

namespace bench {

namespace {

// The same rows per fetch on both sides, so neither side gets a larger block.
constexpr int Block = 1000;

// Reads every row; returns the rows read and adds a value of each to `sum`, so that no
// fetch can be skipped.
qint64 readAll(db::Connection &c, quint64 &sum)
{
    auto cursor = c.openCursor(BigSelect);
    qint64 rows = 0;
    // The loop stops on atEnd rather than on a short block, so a final partial block is counted by
    // its actual size.
    while (!cursor->atEnd()) {
        const QList<db::Row> block = cursor->fetch(Block);
        for (const db::Row &r : block)
            sum += quint64(r.value(0).toLongLong()) + quint64(r.value(1).toString().size());
        rows += block.size();
    }
    return rows;
}

bool writeText(const QString &path, const QString &text)
{
    QFile f(path);
    // False when the file cannot be opened or the write fails.
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(text.toUtf8()) >= 0;
}

} // namespace

Outcome benchOdbcFetch(db::Connection &c, const QString &dataDir, const BigFile &file)
{
    Outcome o;
    o.name = QStringLiteral("odbc fetch all");
    o.goal = 3;
    o.notes << QStringLiteral("ours: OdbcConnection over the embedded host's driver, fetch(%1) to the end; "
                              "raw: the host's own cursor, fetch(%1) to the end")
                   .arg(Block);
    QTemporaryDir ini;
    // Set before the first ODBC call of the process: the machine's ini files stay out of it.
    if (!ini.isValid()
        || !writeText(ini.filePath(QStringLiteral("odbcinst.ini")),
                      QStringLiteral("[Orvesta Embedded IBM i]\nDriver=%1\n").arg(QStringLiteral(ORVESTA_ODBC_DRIVER)))
        || !writeText(ini.filePath(QStringLiteral("odbc.ini")),
                      QStringLiteral("[ORVBENCH]\nDriver=Orvesta Embedded IBM i\nDATADIR=%1\n").arg(dataDir))) {
        o.failures << QStringLiteral("cannot write the ini files of the driver");
        return o;
    }
    qputenv("ODBCSYSINI", QFile::encodeName(ini.path()));
    qputenv("ODBCINI", QFile::encodeName(ini.filePath(QStringLiteral("odbc.ini"))));
    // Removed so that no inherited value can direct the driver file lookup away from the directory
    // just set.
    qunsetenv("ODBCINSTINI");

    odbc::OdbcConnection odbcConnection;
    odbcConnection.setParam(QStringLiteral("DSN"), QStringLiteral("ORVBENCH"));
    odbcConnection.setParam(QStringLiteral("Naming"), QStringLiteral("sql"));
    odbcConnection.setParam(QStringLiteral("Trim Char"), QStringLiteral("True"));
    odbcConnection.open();

    qint64 oursRows = 0, rawRows = 0;
    quint64 oursSum = 0, rawSum = 0;
    // sum is reset at the start of each run, so rows and sum hold the figures of the last run
    // only.
    const auto timed = [](db::Connection &on, qint64 &rows, quint64 &sum) {
        return bestMs(3, [&] {
            QElapsedTimer t;
            t.start();
            sum = 0;
            rows = readAll(on, sum);
            return t.nsecsElapsed();
        });
    };
    o.oursMs = timed(odbcConnection, oursRows, oursSum);
    // Ours runs first and the host cursor second, both over BigSelect.
    o.rawMs = timed(c, rawRows, rawSum);
    odbcConnection.close();
    if (oursRows != file.rows || rawRows != file.rows)
        o.failures << QStringLiteral("read %1 rows through ODBC and %2 directly of %3")
                          .arg(oursRows)
                          .arg(rawRows)
                          .arg(file.rows);
    // Equal sums show that both paths gave the same first-column values and second-column lengths.
    if (oursSum != rawSum)
        o.failures << QStringLiteral("the values read through ODBC differ from the host's");
    return o;
}

} // namespace bench
