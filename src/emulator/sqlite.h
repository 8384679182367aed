#pragma once

#include <QString>
#include <QVariant>
#include <sqlite3.h>

namespace emu {

// An SQLite failure as SQLite reports it; the front end turns it into the host's error.
struct SqliteError {
    int code;
    QString message;
};

// Prepares exactly one statement: text after it (another statement) is refused, never run
// and never dropped in silence.
sqlite3_stmt *prepareOne(sqlite3 *db, const QString &sql);

// A prepared SQLite statement that finalizes itself.
class Stmt {
public:
    Stmt(sqlite3 *db, const QString &sql);
    Stmt(sqlite3 *db, sqlite3_stmt *prepared) : m_db(db), m_stmt(prepared) {}
    ~Stmt();
    Stmt(const Stmt &) = delete;
    Stmt &operator=(const Stmt &) = delete;

    Stmt &bind(int index, const QVariant &value); // 1-based
    template <typename... Args> Stmt &bindAll(const Args &...args)
    {
        int i = 1;
        (bind(i++, QVariant::fromValue(args)), ...);
        return *this;
    }
    bool step(); // true while a row is available
    void reset();
    QString text(int col) const;
    qint64 integer(int col) const;
    bool isNull(int col) const;
    QVariant value(int col) const;
    sqlite3_stmt *handle() const { return m_stmt; }

private:
    sqlite3 *m_db;
    sqlite3_stmt *m_stmt = nullptr;
};

// Runs one statement; a text holding more is refused, so nothing built from a name or a
// value can ever add a statement of its own.
void execSql(sqlite3 *db, const QString &sql);
// Runs a fixed text of the host's own that holds several statements (schemas, pragmas).
void execScript(sqlite3 *db, const QString &sql);
// First column of the first row, or an invalid QVariant.
template <typename... Args> QVariant scalar(sqlite3 *db, const QString &sql, const Args &...args)
{
    Stmt s(db, sql);
    s.bindAll(args...);
    return s.step() ? s.value(0) : QVariant();
}
template <typename... Args> int execBound(sqlite3 *db, const QString &sql, const Args &...args)
{
    Stmt s(db, sql);
    s.bindAll(args...);
    s.step();
    return sqlite3_changes(db);
}

// Binds a QVariant to a raw statement (shared with the cursor implementation).
int bindVariant(sqlite3_stmt *stmt, int index, const QVariant &value);

} // namespace emu
