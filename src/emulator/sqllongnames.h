#pragma once

#include "emulator/sqllexer.h"

#include <QHash>
#include <QString>
#include <functional>

namespace emu {

class Catalog;
class Job;
class SqlTranslator;
struct FieldDef;

// The system (ten-character) name of the file whose SQL name is `sqlName`; empty when no file
// of the library has that SQL name.
QString systemNameOfSqlName(const Catalog &catalog, const QString &library, const QString &sqlName);

// The system name of the file `name` stands for in `library`: `name` itself when a file has
// that system name, else the file with that SQL name; `name` unchanged when neither exists.
QString systemFileName(const Catalog &catalog, const QString &library, const QString &name);

// The system name of the column `name` stands for among `fields`: a system name first, then an
// SQL name (a long column name, a DDS ALIAS); `name` unchanged when no field has it.
QString systemColumnName(const QList<FieldDef> &fields, const QString &name);

// IBM i's system name for an SQL name longer than ten characters: its first five characters
// followed by a five-digit number, the lowest that `taken` does not refuse (CUSTO00001).
QString generatedSystemName(const QString &sqlName, const std::function<bool(const QString &)> &taken);

// Gives every field of a CREATE TABLE its system name: a column named longer than ten
// characters without FOR COLUMN keeps its name as the alias and gets a generated one.
void assignSystemColumnNames(QList<FieldDef> &fields);

// RENAME [TABLE | INDEX] name TO {new-name [FOR SYSTEM NAME system-name] | SYSTEM NAME
// system-name}: a table (or view), or an index, renamed by either of its names, getting the SQL
// and system names IBM i gives a new name.
qint64 renameTable(Job &job, SqlTranslator &tr, const QList<SqlToken> &t, bool prepareOnly);

} // namespace emu
