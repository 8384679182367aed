#pragma once

#include "db/columninfo.h"
#include "db/databaseerror.h"
#include "db/params.h"

#include <QList>
#include <QMap>
#include <QString>
#include <QVariant>
#include <memory>

namespace db {

using Row = QList<QVariant>;
class RowSink;

// A forward-only result. Values: null as an invalid QVariant; CHAR/VARCHAR as QString;
// DECIMAL/NUMERIC as QString with exactly `scale` decimals; integers as qint64;
// REAL/DOUBLE as double; DATE as QDate, TIME as QTime, TIMESTAMP as QString in the host's
// form yyyy-mm-dd-hh.mm.ss.nnnnnn (a QDateTime would lose the microseconds).
class Cursor {
public:
    virtual ~Cursor() = default;
    virtual const QList<ColumnInfo> &columns() const = 0;
    // Up to n further rows; fewer (possibly none) once the end is reached.
    virtual QList<Row> fetch(int n) = 0;
    // Up to n further rows handed to the sink as cells read in place (cells.h); returns how
    // many. Bulk readers use it to skip a QVariant per value; this one converts fetch()'s.
    virtual int fetchCells(int n, RowSink &sink);
    virtual bool atEnd() const = 0;
    virtual void close() = 0;
};

// One host job. Parameters follow the connection table of the program: "Database" (the
// host system name), "Trim Char" ("True": fixed-length text without trailing blanks),
// "RowsetSize", and driver options such as "Naming" ("sql" or "system").
// Calls are serialised internally: one thread at a time may use the connection, and a
// cursor fetched on another thread never interleaves with a statement mid-call.
class Connection {
public:
    virtual ~Connection() = default;

    void setParam(const QString &name, const QString &value) { m_params[name] = value; }
    QString param(const QString &name, const QString &fallback = {}) const { return m_params.value(name, fallback); }
    bool boolParam(const QString &name, bool fallback = false) const
    {
        const QString v = m_params.value(name);
        if (v.isEmpty())
            return fallback;
        return v.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0 || v == QLatin1String("1");
    }
    const QMap<QString, QString> &params() const { return m_params; }

    virtual void open() = 0;
    virtual void close() = 0;
    virtual bool isOpen() const = 0;

    // Runs one statement; returns the rows it affected (0 for statements that touch none).
    virtual qint64 executeDirect(const QString &statement, const Params &params = {}) = 0;
    // Checks a statement without running it.
    virtual void prepare(const QString &statement) = 0;
    virtual std::unique_ptr<Cursor> openCursor(const QString &statement, const Params &params = {}) = 0;

private:
    QMap<QString, QString> m_params;
};

} // namespace db
