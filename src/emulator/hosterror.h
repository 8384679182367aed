#pragma once

#include "db/databaseerror.h"
#include "emulator/clparser.h"
#include "emulator/sqlite.h"

#include <QStringList>

namespace emu {

// The host's SQL error for a message id ("SQL0204") with its substitution values.
db::DatabaseError sqlError(const QString &id, const QStringList &args = {});
// A CL command that ended with an escape message, as it surfaces through the SQL call.
db::DatabaseError clCallError(const ClFailure &failure);
// An SQLite failure translated to what the host would have said.
db::DatabaseError fromSqlite(const SqliteError &error);

// Raised inside SQL functions: the host id and its values, joined so that fromSqlite can
// rebuild the host error ("SQL0404|NAME").
QString encodeFunctionError(const QString &id, const QStringList &args);

// First-level text of a message with its values filled in.
QString messageText(const QString &id, const QStringList &args);

// Throws the host's ClFailure for an escape message (with optional diagnostics).
[[noreturn]] void throwCl(const QString &id, const QStringList &args = {}, const QList<ClError> &diagnostics = {});
ClError clMessage(const QString &id, const QStringList &args = {});

} // namespace emu
