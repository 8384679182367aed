// Table constraints in the catalogue and their enforcement on the member tables.
#include "emulator/catalog.h"
#include "emulator/hosterror.h"
#include "emulator/sqlconstraints.h"
#include "emulator/sqlite.h"
#include "emulator/sqllexer.h"

#include <QSet>

namespace emu::constraints {

namespace {

// The schema-qualified name of a catalogue table in the store that the library belongs to.
QString table(const QString &library, const char *name)
{
    return Catalog::schemaOf(library) + u'.' + QLatin1String(name);
}

// The column order here is the index order that read() uses, so the two must change together.
const char *columnsSql = "SELECT lib, name, file, type, cols, reflib, reffile, refcols, delrule, updrule, chk, chksql";

// A row with no type is read as a check constraint ('C'). Column lists are stored comma-joined; an
// empty list comes back empty rather than as one empty name.
TableConstraint read(const Stmt &s)
{
    TableConstraint c;
    c.library = s.text(0);
    c.name = s.text(1);
    c.file = s.text(2);
    c.type = s.text(3).isEmpty() ? QChar(u'C') : s.text(3).at(0);
    c.columns = s.text(4).split(u',', Qt::SkipEmptyParts);
    c.refLibrary = s.text(5);
    c.refFile = s.text(6);
    c.refColumns = s.text(7).split(u',', Qt::SkipEmptyParts);
    c.deleteRule = s.text(8);
    c.updateRule = s.text(9);
    c.check = s.text(10);
    c.checkSql = s.text(11);
    return c;
}

// where must hold exactly two placeholders, which are bound to a and b. Rows come back in rowid
// order, which is the order the constraints were added.
QList<TableConstraint> select(const Catalog &cat, const QString &schema, const QString &where,
                              const QString &a, const QString &b)
{
    QList<TableConstraint> out;
    Stmt s(cat.db(),
           QLatin1String(columnsSql) + QStringLiteral(" FROM %1.cat_cst WHERE %2 ORDER BY rowid").arg(schema, where));
    s.bindAll(a, b);
    while (s.step())
        out << read(s);
    return out;
}

// a = b for each pair of columns, the right side prefixed (NEW./OLD.).
QString matchColumns(const QStringList &left, const QStringList &right, const QString &prefix)
{
    QStringList parts;
    for (qsizetype k = 0; k < left.size(); ++k)
        parts << quoteIdent(left[k]) + QStringLiteral(" = ") + prefix + quoteIdent(right.value(k));
    return parts.join(QStringLiteral(" AND "));
}

// Builds the statement that aborts the running change. Its message carries the host message id
// with the constraint's name and library as arguments.
QString raise(const QString &id, const TableConstraint &c)
{
    return QStringLiteral("SELECT RAISE(ABORT, ") + quoteString(encodeFunctionError(id, {c.name, c.library}))
           + QStringLiteral(")");
}

// Seven characters long: dropTriggers matches it with substr(name, 1, 7), so a prefix of another
// length must change there too.
const QString triggerPrefix = QStringLiteral("orvcst/");

// Removes every constraint trigger and descent-line view on one table, so that refreshTriggers can
// build them again from the catalogue. Both schemas are searched because a trigger goes to temp
// whenever it touches a QTEMP table.
void dropTriggers(sqlite3 *db, const QString &tbl)
{
    for (const char *schema : {"main", "temp"}) {
        const QString master = QLatin1String(schema) == QLatin1String("main") ? QStringLiteral("main.sqlite_master")
                                                                              : QStringLiteral("temp.sqlite_master");
        QStringList names;
        {
            // The names are collected inside an inner block, so the reading statement has finished
            // before any DROP changes the schema.
            Stmt s(db, QStringLiteral("SELECT name FROM %1 WHERE type = 'trigger' AND tbl_name = ? AND"
                                      " substr(name, 1, 7) = ?")
                           .arg(master));
            s.bindAll(tbl, triggerPrefix);
            while (s.step())
                names << s.text(0);
        }
        for (const QString &n : names)
            execSql(db, QStringLiteral("DROP TRIGGER IF EXISTS %1.%2").arg(QLatin1String(schema), quoteIdent(n)));
        // The views of descent lines the triggers of self-referencing foreign keys read.
        QStringList views;
        {
            Stmt s(db,
                   QStringLiteral("SELECT name FROM %1 WHERE type = 'view' AND substr(name, 1, ?) = ?").arg(master));
            // Example: for table T the stem is orvcst/T/, nine characters, bound as the substr
            // length. Only views that foreignKeyTriggers built for T carry this stem.
            const QString stem = triggerPrefix + tbl + u'/';
            s.bindAll(qint64(stem.size()), stem);
            while (s.step())
                views << s.text(0);
        }
        for (const QString &n : views)
            execSql(db, QStringLiteral("DROP VIEW IF EXISTS %1.%2").arg(QLatin1String(schema), quoteIdent(n)));
    }
}

// One trigger to create. The constraint it enforces supplies the rest of its name.
struct Trigger {
    QString library; // of the table the trigger is on
    QString tbl;
    QString suffix; // what it does, to name it
    QString timing; // "BEFORE INSERT", "AFTER DELETE", "BEFORE UPDATE OF ..."
    QString when;
    QString body;
};

// A trigger whose body reaches a QTEMP table lives in the job's temporary schema.
void createTrigger(sqlite3 *db, const TableConstraint &c, const Trigger &t, bool touchesTemp)
{
    // The name is the prefix, the constraint's library, the constraint's name and the suffix:
    // constraint FK1 of LIB gives orvcst/LIB/FK1/CI. The table itself is named without a schema.
    const bool temp = touchesTemp || Catalog::schemaOf(t.library) == u"temp";
    const QString name = triggerPrefix + c.library + u'/' + c.name + u'/' + t.suffix;
    // WHEN is written only when a condition is given; otherwise the trigger acts on every row.
    execSql(db, QStringLiteral("CREATE %1TRIGGER %2 %3 ON %4%5 BEGIN %6; END")
                    .arg(temp ? QStringLiteral("TEMP ") : QString(),
                         (temp ? QStringLiteral("temp.") : QStringLiteral("main.")) + quoteIdent(name), t.timing,
                         quoteIdent(t.tbl), t.when.isEmpty() ? QString() : QStringLiteral(" WHEN ") + t.when, t.body));
}

// Quotes each name, puts prefix before it if one is given, and joins the results with commas.
QString quotedList(const QStringList &names, const QString &prefix = QString())
{
    QStringList out;
    for (const QString &n : names)
        out << prefix + quoteIdent(n);
    return out.join(u',');
}

// With childSide, builds the insert and update checks on the child table; otherwise builds the
// delete rule and update refusal on the parent table. If either file has no member table, no
// trigger is made.
void foreignKeyTriggers(Catalog &cat, const TableConstraint &c, bool childSide)
{
    const QString child = memberTable(cat, c.library, c.file);
    const QString parent = memberTable(cat, c.refLibrary, c.refFile);
    if (child.isEmpty() || parent.isEmpty())
        return;
    // If either table is in QTEMP, every trigger of this key goes to the temp schema, because its
    // body reaches the other table.
    const bool temp = Catalog::schemaOf(c.library) == u"temp" || Catalog::schemaOf(c.refLibrary) == u"temp";
    QStringList notNull;
    for (const QString &col : c.columns)
        notNull << QStringLiteral("NEW.") + quoteIdent(col) + QStringLiteral(" IS NOT NULL");
    if (childSide) {
        // A foreign key with a null part matches nothing and needs no parent.
        const QString when = notNull.join(QStringLiteral(" AND ")) + QStringLiteral(" AND NOT EXISTS (SELECT 1 FROM ")
                             + quoteIdent(parent) + QStringLiteral(" WHERE ")
                             + matchColumns(c.refColumns, c.columns, QStringLiteral("NEW.")) + u')';
        // Example: child column D over parent key ID gives NEW.D IS NOT NULL AND NOT EXISTS
        // (SELECT 1 FROM parent WHERE ID = NEW.D). Such an insert is refused with SQL0530.
        createTrigger(cat.db(), c, {c.library, child, QStringLiteral("CI"), QStringLiteral("BEFORE INSERT"), when,
                                    raise(QStringLiteral("SQL0530"), c)},
                      temp);
        // The update check fires only when the UPDATE names one of the foreign-key columns.
        const QString updateOf = QStringLiteral("BEFORE UPDATE OF ") + quotedList(c.columns);
        createTrigger(cat.db(), c,
                      {c.library, child, QStringLiteral("CU"), updateOf, when, raise(QStringLiteral("SQL0530"), c)},
                      temp);
        return;
    }
    // True while a child row still holds the old key of the deleted or changed parent row.
    const QString dependents = QStringLiteral("EXISTS (SELECT 1 FROM ") + quoteIdent(child) + QStringLiteral(" WHERE ")
                               + matchColumns(c.columns, c.refColumns, QStringLiteral("OLD.")) + u')';
    const QString where = QStringLiteral(" WHERE ") + matchColumns(c.columns, c.refColumns, QStringLiteral("OLD."));
    if (c.deleteRule == u"CASCADE" && child == parent) {
        // Every level under the row, not only its children: a trigger does not fire itself
        // again, so a view of the table's descent lines names them all at once.
        QStringList keys, firstLevel, next, match;
        // The view seeds d with each row's foreign-key values k and its rowid, then keeps adding
        // the children of each listed row under the same k. UNION drops repeated pairs, so a cycle
        // ends. Example: rows 1 (ID 1, P null), 2 (ID 2, P 1) and 3 (ID 3, P 2) give (null,1),
        // (1,2) and (2,3), then (1,3). Deleting row 1 therefore deletes every rid with k = 1,
        // which is rows 2 and 3.
        for (qsizetype k = 0; k < c.columns.size(); ++k) {
            keys << QStringLiteral("k%1").arg(k);
            firstLevel << quoteIdent(c.columns[k]);
            next << QStringLiteral("d.k%1").arg(k);
            match << QStringLiteral("c.") + quoteIdent(c.columns[k]) + QStringLiteral(" = p.")
                         + quoteIdent(c.refColumns.value(k));
        }
        QStringList byKey;
        for (qsizetype k = 0; k < c.refColumns.size(); ++k)
            byKey << QStringLiteral("k%1 = OLD.").arg(k) + quoteIdent(c.refColumns[k]);
        const QString schema = temp ? QStringLiteral("temp") : Catalog::schemaOf(c.library);
        // The view is named with the child table's stem, so dropTriggers removes it together with
        // the table's triggers.
        const QString view = quoteIdent(triggerPrefix + child + u'/' + c.name);
        // Dropped first so that a rebuild replaces any earlier version.
        execSql(cat.db(), QStringLiteral("DROP VIEW IF EXISTS %1.%2").arg(schema, view));
        execSql(cat.db(), QStringLiteral("CREATE VIEW %1.%2 AS WITH RECURSIVE d(%3, rid) AS (SELECT %4, rowid FROM %5"
                                         " UNION SELECT %6, c.rowid FROM d JOIN %5 p ON p.rowid = d.rid JOIN %5 c"
                                         " ON %7) SELECT * FROM d")
                              .arg(schema, view, keys.join(u','), firstLevel.join(u','), quoteIdent(child),
                                   next.join(u','), match.join(QStringLiteral(" AND "))));
        createTrigger(cat.db(), c,
                      {c.refLibrary, parent, QStringLiteral("PD"), QStringLiteral("AFTER DELETE"), QString(),
                       QStringLiteral("DELETE FROM ") + quoteIdent(child)
                           + QStringLiteral(" WHERE rowid IN (SELECT rid FROM ") + view + QStringLiteral(" WHERE ")
                           + byKey.join(QStringLiteral(" AND ")) + u')'},
                      temp);
    } else if (c.deleteRule == u"CASCADE") {
        // After a parent row is deleted, child rows whose foreign key equals its old key are
        // deleted too.
        createTrigger(cat.db(), c,
                      {c.refLibrary, parent, QStringLiteral("PD"), QStringLiteral("AFTER DELETE"), QString(),
                       QStringLiteral("DELETE FROM ") + quoteIdent(child) + where},
                      temp);
    } else if (c.deleteRule == u"SET NULL" || c.deleteRule == u"SET DEFAULT") {
        // Each foreign-key column is set to NULL. Under SET DEFAULT it gets the field's default
        // SQL instead, when the field has a non-empty one; a column without one still gets NULL.
        QStringList sets;
        const QList<FieldDef> fields = cat.fields(c.library, c.file);
        for (const QString &col : c.columns) {
            QString value = QStringLiteral("NULL");
            if (c.deleteRule == u"SET DEFAULT") {
                for (const FieldDef &f : fields) {
                    if (f.name == col && f.hasDefault && !f.defaultSql.isEmpty())
                        value = f.defaultSql;
                }
            }
            sets << quoteIdent(col) + QStringLiteral(" = ") + value;
        }
        createTrigger(cat.db(), c,
                      {c.refLibrary, parent, QStringLiteral("PD"), QStringLiteral("AFTER DELETE"), QString(),
                       QStringLiteral("UPDATE ") + quoteIdent(child) + QStringLiteral(" SET ") + sets.join(u',')
                           + where},
                      temp);
    } else {
        // Any other delete rule, including an empty one, refuses the delete with SQL0532 while
        // children still hold the key.
        createTrigger(cat.db(), c, {c.refLibrary, parent, QStringLiteral("PD"), QStringLiteral("BEFORE DELETE"),
                                    dependents, raise(QStringLiteral("SQL0532"), c)},
                      temp);
    }
    // DB2 for i knows only RESTRICT and NO ACTION as update rules: a parent key with
    // dependents does not change.
    QStringList changed;
    // IS NOT counts a change from or to null as a change. Only a key that changes while children
    // still hold it is refused, with SQL0531.
    for (const QString &col : c.refColumns)
        changed << QStringLiteral("OLD.") + quoteIdent(col) + QStringLiteral(" IS NOT NEW.") + quoteIdent(col);
    createTrigger(cat.db(), c,
                  {c.refLibrary, parent, QStringLiteral("PU"),
                   QStringLiteral("BEFORE UPDATE OF ") + quotedList(c.refColumns),
                   u'(' + changed.join(QStringLiteral(" OR ")) + QStringLiteral(") AND ") + dependents,
                   raise(QStringLiteral("SQL0531"), c)},
                  temp);
}

// The condition over a row's values: NEW's columns under their own names, so the condition
// reads as written.
QString checkOverNew(const Catalog &cat, const TableConstraint &c)
{
    // Builds the WHEN expression, which is true only when the condition is false for the new row.
    // NOT of an unknown condition is null, so the trigger does not fire. Example: checkSql A > 0
    // over fields A and B gives (SELECT NOT (A > 0) FROM (SELECT NEW.A AS A,NEW.B AS B)), with the
    // names quoted.
    QStringList cols;
    for (const FieldDef &f : cat.fields(c.library, c.file))
        cols << QStringLiteral("NEW.") + quoteIdent(f.name) + QStringLiteral(" AS ") + quoteIdent(f.name);
    return QStringLiteral("(SELECT NOT (") + c.checkSql + QStringLiteral(") FROM (SELECT ") + cols.join(u',')
           + QStringLiteral("))");
}

// Check constraints are enforced on the first member table before every insert and every update.
// These triggers go to temp only when the table's own library does.
void checkTriggers(Catalog &cat, const TableConstraint &c)
{
    const QString tbl = memberTable(cat, c.library, c.file);
    if (tbl.isEmpty())
        return;
    // A condition that is unknown (a null in it) lets the row pass, as in DB2.
    const QString when = checkOverNew(cat, c);
    const QString refuse = raise(QStringLiteral("SQL0545"), c);
    createTrigger(cat.db(), c, {c.library, tbl, QStringLiteral("I"), QStringLiteral("BEFORE INSERT"), when, refuse},
                  false);
    createTrigger(cat.db(), c, {c.library, tbl, QStringLiteral("U"), QStringLiteral("BEFORE UPDATE"), when, refuse},
                  false);
}

// Unique keys are stored on the file row as text: each column list is comma-joined, and the lists
// are separated by ';', e.g. A,B;C.
QString uniqueConstraintsText(const Catalog &cat, const QString &library, const QString &file)
{
    return scalar(cat.db(),
                  QStringLiteral("SELECT ucons FROM %1 WHERE lib = ? AND name = ?").arg(table(library, "cat_file")),
                  library, file)
        .toString();
}

void setUniqueConstraints(Catalog &cat, const QString &library, const QString &file, const QStringList &list)
{
    execBound(cat.db(),
              QStringLiteral("UPDATE %1 SET ucons = ? WHERE lib = ? AND name = ?").arg(table(library, "cat_file")),
              list.join(u';'), library, file);
}

} // namespace

// Returns the first member's table in rowid order, which is where constraint indexes and triggers
// are placed. Callers treat an empty result as a file with no member.
QString memberTable(const Catalog &cat, const QString &library, const QString &file)
{
    return scalar(cat.db(),
                  QStringLiteral("SELECT tbl FROM %1 WHERE lib = ? AND file = ? ORDER BY rowid LIMIT 1")
                      .arg(table(library, "cat_mbr")),
                  library, file)
        .toString();
}

// A,B;C gives [[A,B],[C]]; empty text gives no list.
QList<QStringList> uniqueKeyColumns(const Catalog &cat, const QString &library, const QString &file)
{
    QList<QStringList> out;
    for (const QString &u : uniqueConstraintsText(cat, library, file).split(u';', Qt::SkipEmptyParts))
        out << u.split(u',');
    return out;
}

// A constraint is stored in its own library's schema, so searching that one schema is enough.
QList<TableConstraint> ofFile(const Catalog &cat, const QString &library, const QString &file)
{
    return select(cat, Catalog::schemaOf(library), QStringLiteral("lib = ? AND file = ?"), library, file);
}

// Foreign keys from files in either schema can point at this file, so both schemas are searched.
QList<TableConstraint> referencing(const Catalog &cat, const QString &library, const QString &file)
{
    QList<TableConstraint> out;
    for (const char *schema : {"main", "temp"})
        out << select(cat, QLatin1String(schema), QStringLiteral("reflib = ? AND reffile = ? AND type = 'F'"), library,
                      file);
    return out;
}

// Returns the first constraint of that name in the library by rowid, or nullopt if there is none.
std::optional<TableConstraint> find(const Catalog &cat, const QString &library, const QString &name)
{
    const QList<TableConstraint> found =
        select(cat, Catalog::schemaOf(library), QStringLiteral("lib = ? AND name = ?"), library, name);
    if (found.isEmpty())
        return std::nullopt;
    return found.first();
}

// Tries Q_LIB_FILE_COL_00001, then _00002 and so on, until no constraint of the library has the
// name. Past 99999 the number simply grows wider.
QString generatedName(const Catalog &cat, const QString &library, const QString &file, const QString &column)
{
    const QString stem = QStringLiteral("Q_%1_%2_%3_").arg(library, file, column);
    for (int n = 1;; ++n) {
        const QString name = stem + QString::number(n).rightJustified(5, u'0');
        if (!find(cat, library, name))
            return name;
    }
}

// Records the constraint and then puts it in force. delrule and updrule are stored only for
// foreign keys. A primary or unique key added with buildIndex false is only recorded, with no
// ucons entry and no index.
void add(Catalog &cat, const TableConstraint &c, bool buildIndex)
{
    execBound(cat.db(),
              QStringLiteral("INSERT INTO %1(lib, name, file, type, cols, reflib, reffile, refcols, delrule, updrule,"
                             " chk, chksql, created) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)")
                  .arg(table(c.library, "cat_cst")),
              c.library, c.name, c.file, QString(c.type), c.columns.join(u','), c.refLibrary, c.refFile,
              c.refColumns.join(u','), c.type == u'F' ? c.deleteRule : QString(),
              c.type == u'F' ? c.updateRule : QString(), c.check, c.checkSql, nowStamp());
    // The index name is the trigger prefix, the constraint's library and its name. This is what
    // lets remove() tell it apart from another index on the same columns.
    if ((c.type == u'P' || c.type == u'U') && buildIndex) {
        QStringList list = uniqueConstraintsText(cat, c.library, c.file).split(u';', Qt::SkipEmptyParts);
        list << c.columns.join(u',');
        setUniqueConstraints(cat, c.library, c.file, list);
        const QString tbl = memberTable(cat, c.library, c.file);
        if (!tbl.isEmpty())
            execSql(cat.db(), QStringLiteral("CREATE UNIQUE INDEX %1.%2 ON %3(%4)")
                                  .arg(Catalog::schemaOf(c.library),
                                       quoteIdent(triggerPrefix + c.library + u'/' + c.name), quoteIdent(tbl),
                                       quotedList(c.columns)));
    }
    // Rebuilds the triggers on this file. For a foreign key to another file it also rebuilds the
    // parent's, since the delete and update rules are triggers on the parent's own table.
    refreshTriggers(cat, c.library, c.file);
    if (c.type == u'F' && !(c.refLibrary == c.library && c.refFile == c.file))
        refreshTriggers(cat, c.refLibrary, c.refFile);
}

// Copies each constraint row to the new file. A foreign key to the file itself is pointed at the
// copy; a key to another file still points at that other file.
void duplicate(Catalog &cat, const QString &library, const QString &file, const QString &newLibrary,
               const QString &newFile)
{
    for (TableConstraint c : ofFile(cat, library, file)) {
        // self is decided before the library and file are replaced, because afterwards the
        // comparison would see the new names.
        const bool self = c.type == u'F' && c.refLibrary == library && c.refFile == file;
        c.library = newLibrary;
        c.file = newFile;
        if (self) {
            c.refLibrary = newLibrary;
            c.refFile = newFile;
        }
        // IBM's documentation does not say what a copy into the same library names its
        // constraints; ours takes the name of an unnamed constraint.
        if (find(cat, newLibrary, c.name))
            c.name = generatedName(cat, newLibrary, newFile, c.columns.value(0, QStringLiteral("CHECK")));
        // Example: a copy into the same library turns constraint PK over column ID into
        // Q_LIB_NEW_ID_00001. A constraint without columns gets CHECK in place of the column.
        add(cat, c, false); // the copy's member tables were built with its unique keys
    }
}

// Deletes the constraint row and removes its share of ucons and its unique index. It then rebuilds
// the triggers of the file and, for a foreign key, of the parent.
void remove(Catalog &cat, const TableConstraint &c)
{
    execBound(cat.db(), QStringLiteral("DELETE FROM %1 WHERE lib = ? AND name = ?").arg(table(c.library, "cat_cst")),
              c.library, c.name);
    if (c.type == u'P' || c.type == u'U') {
        QStringList list = uniqueConstraintsText(cat, c.library, c.file).split(u';', Qt::SkipEmptyParts);
        // Only one entry is removed, so a file unique key over the same columns stays listed.
        list.removeOne(c.columns.join(u','));
        setUniqueConstraints(cat, c.library, c.file, list);
        // The unique index over exactly these columns; another one over the same columns
        // (a unique key of the file) keeps enforcing what it always did.
        const QString tbl = memberTable(cat, c.library, c.file);
        const QString schema = Catalog::schemaOf(c.library);
        QString index;
        // Lists the table's unique indexes made by CREATE INDEX (origin c), each with its columns
        // in key order, comma-joined for comparison with the constraint's columns.
        Stmt s(cat.db(), QStringLiteral("SELECT il.name, (SELECT group_concat(name, ',') FROM"
                                        " (SELECT name FROM pragma_index_info(il.name, ?) ORDER BY seqno))"
                                        " FROM pragma_index_list(?, ?) il"
                                        " WHERE il.\"unique\" = 1 AND il.origin = 'c'"));
        s.bindAll(schema, tbl, schema);
        while (s.step()) {
            // The first match is taken, but an index carrying the constraint prefix wins over one
            // without it.
            if (s.text(1) == c.columns.join(u',') && (index.isEmpty() || s.text(0).startsWith(triggerPrefix)))
                index = s.text(0);
        }
        // The index stays while ucons still lists the same columns, because another key still
        // relies on it.
        if (!index.isEmpty() && !list.contains(c.columns.join(u',')))
            execSql(cat.db(), QStringLiteral("DROP INDEX %1.%2").arg(schema, quoteIdent(index)));
    }
    refreshTriggers(cat, c.library, c.file);
    if (c.type == u'F')
        refreshTriggers(cat, c.refLibrary, c.refFile);
}

// Brings the first member table's triggers in line with the catalogue. All constraint triggers on
// it are dropped. Then the child-side foreign-key and check triggers of its own constraints, and
// the parent-side triggers of keys pointing at it, are created. Primary and unique keys rely on
// indexes instead. A self-referencing key shows up in both loops and so gets both sides.
void refreshTriggers(Catalog &cat, const QString &library, const QString &file)
{
    const QString tbl = memberTable(cat, library, file);
    if (tbl.isEmpty())
        return;
    dropTriggers(cat.db(), tbl);
    for (const TableConstraint &c : ofFile(cat, library, file)) {
        if (c.type == u'F')
            foreignKeyTriggers(cat, c, true);
        else if (c.type == u'C')
            checkTriggers(cat, c);
    }
    for (const TableConstraint &c : referencing(cat, library, file))
        foreignKeyTriggers(cat, c, false);
}

// Removes the file's constraints and the other files' keys pointing at it. It then rebuilds the
// triggers of each other file involved, so that no trigger still names this file.
void forgetFile(Catalog &cat, const QString &library, const QString &file)
{
    // A unique SQL index guards its table with a store index of this name.
    for (const char *schema : {"main", "temp"})
        execSql(cat.db(),
                QStringLiteral("DROP INDEX IF EXISTS %1.%2")
                    .arg(QLatin1String(schema), quoteIdent(QStringLiteral("orvidx/") + library + u'/' + file)));
    // Collects the parents of the file's own foreign keys and the children of keys that point at
    // it.
    QSet<std::pair<QString, QString>> others;
    for (const TableConstraint &c : ofFile(cat, library, file)) {
        if (c.type == u'F')
            others.insert({c.refLibrary, c.refFile});
    }
    for (const TableConstraint &c : referencing(cat, library, file)) {
        others.insert({c.library, c.file});
        // A child's foreign key to this file is deleted outright; the child's other constraints
        // stay.
        execBound(cat.db(),
                  QStringLiteral("DELETE FROM %1 WHERE lib = ? AND name = ?").arg(table(c.library, "cat_cst")),
                  c.library, c.name);
    }
    execBound(cat.db(), QStringLiteral("DELETE FROM %1 WHERE lib = ? AND file = ?").arg(table(library, "cat_cst")),
              library, file);
    // Privileges go with the object; a new one of the same name starts without them.
    execBound(cat.db(),
              QStringLiteral("DELETE FROM %1 WHERE lib = ? AND name = ? AND objtype IN ('TABLE', 'VIEW')")
                  .arg(table(library, "cat_auth")),
              library, file);
    // The file itself is skipped, since a self-reference needs no rebuild on a file that is going
    // away.
    others.remove({library, file});
    for (const auto &[lib, name] : std::as_const(others))
        refreshTriggers(cat, lib, name);
}

// Checks the rows already in the first member table before a constraint is put in force, and
// throws the constraint's message if any row breaks it. A file without a member passes.
void verifyRows(const Catalog &cat, const TableConstraint &c)
{
    const QString tbl = memberTable(cat, c.library, c.file);
    if (tbl.isEmpty())
        return;
    const QString ref = Catalog::schemaOf(c.library) + u'.' + quoteIdent(tbl);
    QString bad;
    QString id;
    if (c.type == u'P' || c.type == u'U') {
        QStringList notNull;
        for (const QString &col : c.columns)
            notNull << quoteIdent(col) + QStringLiteral(" IS NOT NULL");
        // Duplicates are counted only among rows whose key is wholly non-null, so null keys never
        // clash. Example: keys 1, 1, null, null fail only on 1.
        bad = QStringLiteral("SELECT 1 FROM %1 WHERE %2 GROUP BY %3 HAVING COUNT(*) > 1")
                  .arg(ref, notNull.join(QStringLiteral(" AND ")), quotedList(c.columns));
        id = QStringLiteral("SQL0603");
    } else if (c.type == u'F') {
        const QString parent = memberTable(cat, c.refLibrary, c.refFile);
        QStringList notNull;
        QStringList match;
        for (qsizetype k = 0; k < c.columns.size(); ++k) {
            notNull << QStringLiteral("c.") + quoteIdent(c.columns[k]) + QStringLiteral(" IS NOT NULL");
            match << QStringLiteral("p.") + quoteIdent(c.refColumns.value(k)) + QStringLiteral(" = c.")
                         + quoteIdent(c.columns[k]);
        }
        // Finds child rows whose key is fully non-null and that have no parent row holding that
        // key.
        bad = QStringLiteral("SELECT 1 FROM %1 c WHERE %2 AND NOT EXISTS (SELECT 1 FROM %3.%4 p WHERE %5)")
                  .arg(ref, notNull.join(QStringLiteral(" AND ")), Catalog::schemaOf(c.refLibrary),
                       quoteIdent(parent), match.join(QStringLiteral(" AND ")));
        id = QStringLiteral("SQL0667");
    } else {
        // A row whose condition is null passes here too, just as it does under the triggers.
        bad = QStringLiteral("SELECT 1 FROM %1 WHERE NOT (%2)").arg(ref, c.checkSql);
        id = QStringLiteral("SQL0544");
    }
    // LIMIT 1 stops at the first offending row; any row found means the constraint is broken.
    if (scalar(cat.db(), bad + QStringLiteral(" LIMIT 1")).isValid())
        throw sqlError(id, {c.name, c.library});
}

} // namespace emu::constraints
