#include "emulator/storeguard.h"

#include "emulator/catalogviews.h"
#include "emulator/sqlfunctions.h"

#include <cstring>

namespace emu {

bool isStoreTable(const char *name)
{
    return !name || !std::strchr(name, '/');
}

void StoreGuard::install(sqlite3 *db)
{
    sqlite3_db_config(db, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
    sqlite3_db_config(db, SQLITE_DBCONFIG_ENABLE_LOAD_EXTENSION, 0, nullptr);
    sqlite3_enable_load_extension(db, 0);
    sqlite3_set_authorizer(db, &StoreGuard::authorize, this);
}

StoreGuard::UserStatement::UserStatement(StoreGuard &guard) : m_guard(guard), m_outer(!guard.m_user)
{
    m_guard.m_user = true;
    m_guard.m_denial = {};
}

StoreGuard::UserStatement::~UserStatement()
{
    if (m_outer)
        m_guard.m_user = false;
}

int StoreGuard::authorize(void *self, int action, const char *a1, const char *a2, const char *, const char *inner)
{
    auto *guard = static_cast<StoreGuard *>(self);
    if (!guard->m_user)
        return SQLITE_OK; // the host's own statements
    auto deny = [&](Denial::Kind kind, const char *name) {
        guard->m_denial = {kind, QString::fromUtf8(name ? name : "")};
        return SQLITE_DENY;
    };
    switch (action) {
    case SQLITE_SELECT:
    case SQLITE_RECURSIVE:
        return SQLITE_OK;
    case SQLITE_READ:
    case SQLITE_INSERT:
    case SQLITE_UPDATE:
    case SQLITE_DELETE:
        // a1 is the table; the catalogue views read the store's tables on the user's behalf.
        if (!isStoreTable(a1) || (action == SQLITE_READ && isCatalogueView(inner)))
            return SQLITE_OK;
        // A catalogue table of a flattened catalogue view whose columns the query does not use
        // is announced with no column and outside the view's context. Nothing of it is read,
        // and what it holds is public through the catalogue views anyway.
        if (action == SQLITE_READ && a2 && !*a2 && a1 && std::strncmp(a1, "cat_", 4) == 0)
            return SQLITE_OK;
        return deny(Denial::Object, a1);
    case SQLITE_FUNCTION:
        return isHostFunction(a2) ? SQLITE_OK : deny(Denial::Function, a2);
    default:
        // ATTACH, DETACH, PRAGMA, DDL, transactions: the engine does these itself, never
        // from a user's text.
        return deny(Denial::Object, a1);
    }
}

} // namespace emu
