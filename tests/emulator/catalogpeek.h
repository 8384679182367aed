#pragma once

// The host's own catalogue tables read past the job's guard, for what no catalogue view shows.
#include "emulator/hoststore.h"
#include "emulator/sqlite.h"

#include <QVariant>

namespace testsupport {

// A value of the demo system's store in dataDir; invalid when it cannot be read.
inline QVariant catalogValue(const QString &dataDir, const QString &sql)
{
    sqlite3 *db = nullptr;
    const QByteArray path = emu::HostStore::storePath(dataDir, emu::HostStore::DemoSystem).toUtf8();
    if (sqlite3_open_v2(path.constData(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        sqlite3_close(db);
        return {};
    }
    QVariant v;
    try {
        v = emu::scalar(db, sql);
    } catch (const emu::SqliteError &e) {
        qWarning("%s", qPrintable(e.message));
    }
    sqlite3_close(db);
    return v;
}

} // namespace testsupport
