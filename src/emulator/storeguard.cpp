#include "emulator/storeguard.h"

#include "emulator/sqlfunctions.h"

#include <cstring>

namespace emu {

namespace {

// The catalogue views every job makes over the store's own tables (temp schema).
bool isCatalogueView(const char *name)
{
    static const char *const views[] = {"QSYS2/SYSTABLES",      "QSYS2/SYSCOLUMNS",
                                        "QSYS/QADBKFLD",        "SYSIBM/SYSDUMMY1",
                                        "SYSIBMADM/ENV_SYS_INFO", "QSYS2/OUTPUT_QUEUE_ENTRIES",
                                        "QSYS2/SPOOLED_FILE_DATA"};
    if (!name)
        return false;
    for (const char *v : views)
        if (std::strcmp(v, name) == 0)
            return true;
    return false;
}

} // namespace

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
