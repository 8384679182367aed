#pragma once

#include <QString>

namespace emu {

// The kinds of SQL names whose limits differ. Schemas, tables (also views, aliases and
// indexes) and columns take up to 128 characters; system names (the ten-character names
// CL and the record-level interfaces see) up to 10.
enum class SqlNameKind { Schema, Table, Column, SystemName };

// The longest name of the kind the host accepts.
int sqlNameLimit(SqlNameKind kind);

// Checks a name as the SQL statement gives it (ordinary names already upper-cased,
// delimited ones without their quotes). Trailing blanks of a delimited name do not count,
// as on the host. Throws the host's db::DatabaseError: SQL0113 for a name that is empty
// or all blanks, SQL0107 for one longer than the kind allows.
void checkSqlName(const QString &name, SqlNameKind kind);

} // namespace emu
