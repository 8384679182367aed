#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace emu {

class Catalog;

// A constraint of a table as the catalogue keeps it (cat_cst).
struct TableConstraint {
    QString library; // the constraint's schema: the table's library
    QString name;
    QString file;
    QChar type; // P primary key, U unique, F foreign key, C check
    QStringList columns;
    QString refLibrary, refFile; // foreign keys: the parent
    QStringList refColumns;
    QString deleteRule = QStringLiteral("NO ACTION");
    QString updateRule = QStringLiteral("NO ACTION");
    QString check;    // check constraints: the condition as written
    QString checkSql; // the condition as the store runs it, over the bare column names
};

// Constraints are enforced on the first member's table: primary and unique keys by unique
// indexes (listed in cat_file.ucons, so a rebuilt member gets them again), foreign keys and
// checks by triggers that raise the host's messages. Triggers, not SQLite's own foreign keys
// (off in the store), so every path that writes rows, SQL or CL, meets them.
namespace constraints {

QList<TableConstraint> ofFile(const Catalog &cat, const QString &library, const QString &file);
// Foreign keys whose parent is the file.
QList<TableConstraint> referencing(const Catalog &cat, const QString &library, const QString &file);
std::optional<TableConstraint> find(const Catalog &cat, const QString &library, const QString &name);
// The name DB2 for i gives an unnamed constraint: Q_<schema>_<table>_<column>_nnnnn, the first
// number not taken in the schema.
QString generatedName(const Catalog &cat, const QString &library, const QString &file, const QString &column);

// Records the constraint and puts it to work; primary/unique keys get their unique index
// unless the member table was built with it (CREATE TABLE).
void add(Catalog &cat, const TableConstraint &c, bool buildIndex);
void remove(Catalog &cat, const TableConstraint &c);
// Drops and rebuilds the triggers of the file's constraints and of the foreign keys whose
// parent it is.
void refreshTriggers(Catalog &cat, const QString &library, const QString &file);
// Before a file goes: its constraints and the foreign keys that name it as parent are
// dropped, and the triggers of the other tables involved rebuilt.
void forgetFile(Catalog &cat, const QString &library, const QString &file);
// The rows of a table that break a new constraint: SQL0603 (duplicate keys), SQL0667 (foreign
// key without parent), SQL0544 (check).
void verifyRows(const Catalog &cat, const TableConstraint &c);
// CRTDUPOBJ CST(*YES): the file's constraints given to its copy. A foreign key keeps its
// parent, a self-reference names the copy; a name taken in the copy's library is replaced by one
// made as for an unnamed constraint.
void duplicate(Catalog &cat, const QString &library, const QString &file, const QString &newLibrary,
               const QString &newFile);
// The column lists of the file's primary and unique keys as its member table enforces them.
QList<QStringList> uniqueKeyColumns(const Catalog &cat, const QString &library, const QString &file);
// The member table's bare store name ("" when the file has no member).
QString memberTable(const Catalog &cat, const QString &library, const QString &file);

} // namespace constraints
} // namespace emu
