#pragma once

#include "emulator/sqllexer.h"

#include <QList>
#include <QString>
#include <sqlite3.h>

namespace emu {

class Job;
class SqlTranslator;
struct FieldDef;

// Reads GENERATED ALWAYS|BY DEFAULT [AS IDENTITY [(options)] | FOR EACH ROW ON UPDATE AS ROW
// CHANGE TIMESTAMP] at i into f (gen, genopt); -1 when no such clause starts at i.
int readGeneratedClause(SqlTranslator &tr, const QList<SqlToken> &t, int i, FieldDef &f, const QString &table);
// Completes a column after its definition: a ROWID column is generated always unless it says
// otherwise; a generated column takes no NULL and has no default.
void completeGeneratedColumn(FieldDef &f);

// The value a member table's trigger stores for a field on insert or update, from `ref`
// (NEW."FIELD"): generated columns get their identity, row change timestamp or ROWID value.
// fieldRow is the field's rowid in the catalogue (schema's cat_fld), which follows the file
// through renames.
QString generatedValueSql(const FieldDef &f, const QString &schema, qint64 fieldRow, bool insert, const QString &ref);

// An INSERT or UPDATE as it runs: DEFAULT in VALUES and SET replaced by the column's default,
// SQL0798 for a value given to a GENERATED ALWAYS column, OVERRIDING ... VALUE taken out.
struct GeneratedDml {
    QList<SqlToken> tokens;
    bool overridingUser = false;
};
GeneratedDml prepareGeneratedDml(Job &job, const QList<SqlToken> &t);

// Sets OVERRIDING USER VALUE on the connection for the scope's lifetime.
class OverridingScope {
public:
    OverridingScope(sqlite3 *db, bool on);
    ~OverridingScope();
    OverridingScope(const OverridingScope &) = delete;
    OverridingScope &operator=(const OverridingScope &) = delete;

private:
    sqlite3 *m_db;
    bool m_on;
};

} // namespace emu
