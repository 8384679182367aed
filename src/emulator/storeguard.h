#pragma once

#include <QString>
#include <sqlite3.h>

namespace emu {

// Keeps a user's statement inside DB2 for i SQL. The translator is the first line; this is
// the second: while a user statement is being prepared, SQLite's authorizer lets it read and
// change only the host's files (member tables and views, whose store names hold a "/"), the
// store's own tables only through the host's catalogue views, call only functions DB2 can
// name, and never attach, detach or run a pragma. The connection also runs in SQLite's
// defensive mode with extension loading off.
class StoreGuard {
public:
    StoreGuard() = default;
    StoreGuard(const StoreGuard &) = delete;
    StoreGuard &operator=(const StoreGuard &) = delete;

    void install(sqlite3 *db);

    // What the last refused statement tried, for the host's message: the function's name
    // (function) or the object's (anything else).
    struct Denial {
        enum Kind { None, Function, Object } kind = None;
        QString name;
    };
    const Denial &denial() const { return m_denial; }

    // While one lives, statements prepared on the guarded connection are the user's.
    class UserStatement {
    public:
        explicit UserStatement(StoreGuard &guard);
        ~UserStatement();
        UserStatement(const UserStatement &) = delete;
        UserStatement &operator=(const UserStatement &) = delete;

    private:
        StoreGuard &m_guard;
        bool m_outer;
    };

    // The guard's decision on one action SQLite asks about; install() makes it the
    // connection's authorizer, and an authorizer that also watches may end with it.
    static int authorize(void *self, int action, const char *a1, const char *a2, const char *db, const char *inner);

private:

    bool m_user = false;
    Denial m_denial;
};

// True for the store's own tables (catalogue, metadata, SQLite's schema): every file of the
// host lives in a table or view whose store name holds a "/".
bool isStoreTable(const char *name);

} // namespace emu
