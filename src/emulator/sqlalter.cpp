// ALTER TABLE: columns added, changed and dropped with the rows kept; constraints added and
// dropped.
#include "emulator/hosterror.h"
#include "emulator/job.h"
#include "emulator/sqlddlsupport.h"
#include "emulator/sqlengine.h"
#include "emulator/sqlite.h"
#include "emulator/sqllongnames.h"
#include "emulator/sqltranslator.h"

#include <QHash>
#include <functional>

namespace emu {

namespace {

// A column named by DROP COLUMN, plus whether RESTRICT was written after it.
struct ColumnDrop {
    QString column;
    bool restrict = false;
};

// A constraint named by DROP PRIMARY KEY, DROP CONSTRAINT, DROP UNIQUE, DROP FOREIGN KEY or DROP
// CHECK, waiting to be applied once parsing is done.
struct ConstraintDrop {
    QString name; // empty for DROP PRIMARY KEY
    QChar type;   // the type the statement names; 0 for DROP CONSTRAINT
    bool restrict = false;
};

// CASCADE or RESTRICT after a DROP; CASCADE is the default.
int readDropBehaviour(const QList<SqlToken> &t, int i, bool &restrict)
{
    // Leaves the index unchanged when neither word follows, so the next alteration is read from
    // there.
    restrict = t[i].is("RESTRICT");
    return t[i].is("RESTRICT") || t[i].is("CASCADE") ? i + 1 : i;
}

// Tells whether constraint c depends on the column, either through its column list or, for a check
// constraint, through a name token in its condition text.
bool conditionReads(const TableConstraint &c, const QString &column)
{
    // A listed column settles the answer; a check without condition text can only match through
    // its list.
    if (c.columns.contains(column) || (c.type == u'C' && c.check.isEmpty()))
        return c.columns.contains(column);
    if (c.type != u'C')
        return false;
    const QList<SqlToken> words = tokenizeSql(c.check);
    // A check "PRICE > 0" yields the name token PRICE, so dropping column PRICE finds it.
    return std::any_of(words.begin(), words.end(), [&](const SqlToken &w) { return w.isName() && w.text == column; });
}

// The store's name of a member's rows, without the schema.
QString bareTable(const Catalog &cat, const QString &library, const QString &file, const QString &member)
{
    // Looks up the member's table name in the library schema's cat_mbr catalog.
    return scalar(cat.db(),
                  QStringLiteral("SELECT tbl FROM %1.cat_mbr WHERE lib = ? AND file = ? AND name = ?")
                      .arg(Catalog::schemaOf(library)),
                  library, file, member)
        .toString();
}

// A view or logical file still reads its based-on rows.
bool stillReads(Catalog &cat, const Dependent &d)
{
    // A dependent without a file entry or without members has nothing to test and is kept.
    const auto info = cat.file(d.library, d.name);
    if (!info)
        return true;
    // A view reads through its SQL reference; a logical file without one is tested through its
    // first member's table.
    QString ref = info->sqlRef;
    if (ref.isEmpty()) {
        const auto members = cat.members(d.library, d.name);
        if (members.isEmpty())
            return true;
        ref = members.first().table;
    }
    try {
        // Preparing a zero-row SELECT fails when the dependent names a column or table that the
        // rebuild removed.
        Stmt s(cat.db(), QStringLiteral("SELECT * FROM %1 LIMIT 0").arg(ref));
    } catch (const SqliteError &) {
        return false;
    }
    return true;
}

} // namespace

// The member tables built again for the new field list; each new column gets the SQL of its
// value over the old row (absent: its default). Rows keep their relative record numbers.
static void rebuildMembers(Catalog &cat, const QString &library, const QString &file, const QList<FieldDef> &fields,
                           const QHash<QString, QString> &sourceOf)
{
    // For each member, the table is renamed aside to "#old", the member is re-added, the kept rows
    // are copied across, and the old table is dropped.
    const QString schema = Catalog::schemaOf(library);
    // The catalog takes the new field list before any member is removed and re-added.
    cat.replaceFields(library, file, fields);
    for (const MemberInfo &m : cat.members(library, file)) {
        const QString old = bareTable(cat, library, file, m.name);
        const QString moved = old + QStringLiteral("#old");
        // Views and triggers of other tables name the member table: they keep naming it and
        // find the new one.
        execSql(cat.db(), QStringLiteral("PRAGMA legacy_alter_table = ON"));
        execSql(cat.db(),
                QStringLiteral("ALTER TABLE %1.%2 RENAME TO %3").arg(schema, quoteIdent(old), quoteIdent(moved)));
        // Turned off again so that later ALTER statements on this connection behave as usual.
        execSql(cat.db(), QStringLiteral("PRAGMA legacy_alter_table = OFF"));
        cat.removeMember(library, file, m.name);
        cat.addMember(library, file, m.name, m.text, m.sourceType);
        // The member keeps its original creation time instead of the time of the re-add.
        execBound(cat.db(),
                  QStringLiteral("UPDATE %1.cat_mbr SET created = ? WHERE lib = ? AND file = ? AND name = ?")
                      .arg(schema),
                  m.created.toString(Qt::ISODate), library, file, m.name);
        // Copying rowid in row order is what keeps each row's relative record number.
        QStringList cols{QStringLiteral("rowid")};
        QStringList values{QStringLiteral("rowid")};
        for (const FieldDef &f : fields) {
            // New columns have no source expression and are left out of the insert.
            if (!sourceOf.contains(f.name))
                continue;
            cols << quoteIdent(f.name);
            values << sourceOf.value(f.name);
        }
        // The table name is looked up again because the re-added member owns a fresh table.
        execSql(cat.db(), QStringLiteral("INSERT INTO %1.%2(%3) SELECT %4 FROM %1.%5 ORDER BY rowid")
                              .arg(schema, quoteIdent(bareTable(cat, library, file, m.name)), cols.join(u','),
                                   values.join(u','), quoteIdent(moved)));
        execSql(cat.db(), QStringLiteral("DROP TABLE %1.%2").arg(schema, quoteIdent(moved)));
    }
}

// A column definition read again through the column reader from DDL text: a changed type,
// nullability or default; the rest of the field (texts, headings, alias, identity or other
// generation) stays.
static FieldDef redefined(const FieldDef &old, const QString &type, bool nullable, bool hasDefault,
                          const QString &defaultText, const std::function<FieldDef(const QList<SqlToken> &)> &read)
{
    // Builds DDL such as "PRICE" DECIMAL(7, 2) NOT NULL DEFAULT 0; a default with empty text
    // becomes DEFAULT NULL.
    QString ddl = quoteIdent(old.name) + u' ' + type;
    if (!nullable)
        ddl += QStringLiteral(" NOT NULL");
    if (hasDefault)
        ddl += QStringLiteral(" DEFAULT ") + (defaultText.isEmpty() ? QStringLiteral("NULL") : defaultText);
    FieldDef f = read(tokenizeSql(ddl));
    // The copied attributes are not written in the DDL text, so they are carried over from the old
    // definition.
    f.text = old.text;
    f.heading1 = old.heading1;
    f.heading2 = old.heading2;
    f.heading3 = old.heading3;
    f.alias = old.alias;
    f.editCode = old.editCode;
    f.editWord = old.editWord;
    f.longComment = old.longComment;
    f.generated = old.generated;
    f.generatedOptions = old.generatedOptions;
    return f;
}

// All clauses are parsed and checked against a working copy of the field list first. Unless
// prepareOnly is set, the statement then drops constraints, drops columns, rebuilds the members,
// drops or refuses dependents, and adds the new constraints, in that order.
qint64 SqlEngine::alterTable(SqlTranslator &tr, const QList<SqlToken> &t, bool prepareOnly)
{
    Catalog &cat = m_job->catalog();
    // Token 2 is the table name that follows ALTER TABLE.
    const QualifiedName q = tr.readName(2);
    const QString lib = q.library.isEmpty() ? tr.defaultLibrary() : q.library;
    const QString file = systemFileName(cat, lib, q.name); // also named by its SQL name
    const auto info = cat.file(lib, file);
    if (!info)
        throw sqlError(QStringLiteral("SQL0204"), {q.name, lib, QStringLiteral("FILE")});
    // Only SQL tables and physical files can be altered; views and logical files get SQL0156.
    if (info->kind != FileKind::SqlTable && info->kind != FileKind::Physical)
        throw sqlError(QStringLiteral("SQL0156"), {q.name, lib});
    const QList<FieldDef> oldFields = cat.fields(lib, file);
    QList<FieldDef> fields = oldFields;
    // Maps each field that survives to the SQL that fills it from the old row. At first this is
    // the field's own quoted name, so a column with a changed type is copied through as is.
    QHash<QString, QString> sourceOf;
    for (const FieldDef &f : oldFields)
        sourceOf.insert(f.name, quoteIdent(f.name));
    bool rebuild = false;
    QList<ColumnDrop> columnDrops;
    QList<ConstraintDrop> constraintDrops;
    // Constraint reading fills these, so they start empty; anything left in them is added at the
    // end.
    m_pendingConstraints.clear();
    m_pendingConstraintName.clear();
    FileSpec added; // columns added: read by the column reader, constraints and all
    // Seeded with the existing field names so that ADD COLUMN with a name already in use gets
    // SQL0612.
    QSet<QString> names;
    for (const FieldDef &f : oldFields)
        names.insert(f.name);
    // Resolves a SQL or system name against the working field list as it stands after earlier
    // clauses, and throws SQL0205 when the name is not found.
    auto fieldIndex = [&](const QString &name) {
        const QString system = systemColumnName(fields, name); // also named by its SQL name
        for (qsizetype k = 0; k < fields.size(); ++k) {
            if (fields[k].name == system)
                return k;
        }
        throw sqlError(QStringLiteral("SQL0205"), {name, file, lib});
    };
    // The source text of tokens [from, to).
    auto sourceText = [&](int from, int to) {
        QStringList words;
        for (int k = from; k < to; ++k)
            words << tokenSql(t[k]);
        return words.join(u' ');
    };
    // Stops at the next alteration keyword or the statement end, and skips parenthesised groups
    // whole. In "SET DATA TYPE VARCHAR(20) SET NOT NULL", the type ends before the second SET.
    auto alterationEnd = [&](int k) {
        while (t[k].kind != SqlToken::End && !t[k].is("ADD") && !t[k].is("ALTER") && !t[k].is("DROP")
               && !t[k].is("SET")) {
            k = t[k].isOp("(") ? ddl::skipGroup(t, k) : k + 1;
        }
        return k;
    };
    int i = q.next;
    // An ALTER TABLE with no alteration is a syntax error.
    if (t[i].kind == SqlToken::End)
        tr.syntaxError(i);
    while (t[i].kind != SqlToken::End) {
        if (t[i].is("ADD")) {
            ++i;
            if (isTableConstraint(t, i)) {
                i = readTableConstraint(tr, t, i, added);
                continue;
            }
            if (t[i].is("COLUMN"))
                ++i;
            // Records the count so that only the fields read by this clause are placed.
            const qsizetype before = added.fields.size();
            i = readColumnDefinition(tr, t, i, added, names);
            // BEFORE col places the new column ahead of that one; else it comes last.
            qsizetype at = fields.size();
            if (t[i].is("BEFORE")) {
                if (!t[i + 1].isName())
                    tr.syntaxError(i + 1);
                at = fieldIndex(t[i + 1].text);
                i += 2;
            }
            // With fields A, B, C, "ADD D BEFORE B" gives at = 1 and so A, D, B, C; several fields
            // keep their order.
            for (qsizetype k = before; k < added.fields.size(); ++k)
                fields.insert(at++, added.fields[k]);
            rebuild = true;
        } else if (t[i].is("ALTER")) {
            ++i;
            if (t[i].is("COLUMN"))
                ++i;
            if (!t[i].isName())
                tr.syntaxError(i);
            const qsizetype at = fieldIndex(t[i].text);
            ++i;
            FieldDef &f = fields[at];
            // Starts from the current definition, so changes not written in the clause leave it as
            // it was.
            QString type = f.ddlType();
            bool nullable = f.nullable;
            bool hasDefault = f.hasDefault;
            QString defaultText = f.defaultSql;
            // ALTER COLUMN takes several changes of the same column one after another.
            bool any = false;
            while (true) {
                if (t[i].is("SET") && t[i + 1].is("DATA") && t[i + 2].is("TYPE")) {
                    const int end = alterationEnd(i + 3);
                    type = sourceText(i + 3, end);
                    i = end;
                } else if (t[i].is("SET") && t[i + 1].is("NOT") && t[i + 2].is("NULL")) {
                    nullable = false;
                    i += 3;
                } else if (t[i].is("DROP") && t[i + 1].is("NOT") && t[i + 2].is("NULL")) {
                    nullable = true;
                    i += 3;
                } else if (t[i].is("SET") && t[i + 1].is("DEFAULT")) {
                    const int end = alterationEnd(i + 2);
                    hasDefault = true;
                    defaultText = sourceText(i + 2, end);
                    i = end;
                } else if (t[i].is("DROP") && t[i + 1].is("DEFAULT")) {
                    hasDefault = false;
                    defaultText.clear();
                    i += 2;
                } else {
                    break;
                }
                any = true;
            }
            // ALTER COLUMN followed by no recognised change is a syntax error.
            if (!any)
                tr.syntaxError(i);
            // The sub-translator reads the generated DDL, and an empty name set keeps the
            // duplicate check from rejecting the column's own name. Leftover tokens are reported
            // at the ALTER clause.
            f = redefined(f, type, nullable, hasDefault, defaultText, [&](const QList<SqlToken> &def) {
                SqlTranslator sub(*m_job, def);
                FileSpec one;
                QSet<QString> none;
                const int end = readColumnDefinition(sub, def, 0, one, none);
                if (def[end].kind != SqlToken::End || one.fields.isEmpty())
                    tr.syntaxError(i);
                return one.fields.first();
            });
            rebuild = true;
        } else if (t[i].is("DROP")) {
            ++i;
            ConstraintDrop c;
            // DROP PRIMARY KEY leaves the name empty; the key is found by its type later.
            if (t[i].is("PRIMARY") && t[i + 1].is("KEY")) {
                c.type = u'P';
                i = readDropBehaviour(t, i + 2, c.restrict);
                constraintDrops << c;
                continue;
            }
            // Each entry holds a keyword, an optional second keyword and the constraint type;
            // CONSTRAINT carries a null type, which matches a constraint of any type. A name must
            // follow the keywords, so "DROP CHECK" alone falls through to a column drop.
            static const struct {
                const char *word, *second;
                QChar type;
            } kinds[] = {{"CONSTRAINT", nullptr, QChar()},
                         {"UNIQUE", nullptr, u'U'},
                         {"FOREIGN", "KEY", u'F'},
                         {"CHECK", nullptr, u'C'}};
            bool constraint = false;
            for (const auto &k : kinds) {
                if (t[i].is(k.word) && (!k.second || t[i + 1].is(k.second)) && t[i + (k.second ? 2 : 1)].isName()) {
                    c.type = k.type;
                    i = ddl::constraintName(t, i + (k.second ? 2 : 1), c.name);
                    i = readDropBehaviour(t, i, c.restrict);
                    constraintDrops << c;
                    constraint = true;
                    break;
                }
            }
            if (constraint)
                continue;
            if (t[i].is("COLUMN"))
                ++i;
            if (!t[i].isName())
                tr.syntaxError(i);
            ColumnDrop d;
            // Resolved to the system name so that sourceOf and the later constraint checks use the
            // same key.
            d.column = systemColumnName(fields, t[i].text);
            fields.removeAt(fieldIndex(d.column));
            // Without a source expression, the dropped column is not copied during the rebuild.
            sourceOf.remove(d.column);
            i = readDropBehaviour(t, i + 1, d.restrict);
            columnDrops << d;
            rebuild = true;
        } else {
            tr.syntaxError(i);
        }
    }
    // Dropping every column is refused with SQL0196, naming the first dropped column.
    if (fields.isEmpty())
        throw sqlError(QStringLiteral("SQL0196"), {file, lib, columnDrops.value(0).column});
    // In prepare mode, checking is done once parsing and name resolution succeed, and nothing is
    // changed.
    if (prepareOnly)
        return 0;

    // Constraints dropped by name or kind.
    for (const ConstraintDrop &d : std::as_const(constraintDrops)) {
        std::optional<TableConstraint> c;
        // An empty name means the primary key; a file without one gets SQL0539.
        if (d.name.isEmpty()) {
            for (const TableConstraint &k : constraints::ofFile(cat, lib, file)) {
                if (k.type == u'P')
                    c = k;
            }
            if (!c)
                throw sqlError(QStringLiteral("SQL0539"), {file, lib});
        } else {
            c = constraints::find(cat, lib, d.name);
            // A named constraint must belong to this file and, when a kind was written, be of that
            // kind.
            const bool matches = c && c->file == file && (d.type.isNull() || d.type == c->type);
            if (!matches)
                throw sqlError(QStringLiteral("SQL0204"), {d.name, lib, QStringLiteral("N")});
        }
        // A parent key goes with the foreign keys that name it; RESTRICT refuses while any do.
        if (c->type == u'P' || c->type == u'U') {
            for (const TableConstraint &f : constraints::referencing(cat, lib, file)) {
                // A foreign key goes with this key only when the column sets are equal, whatever
                // their order.
                if (QSet<QString>(f.refColumns.begin(), f.refColumns.end())
                    != QSet<QString>(c->columns.begin(), c->columns.end()))
                    continue;
                if (d.restrict)
                    throw sqlError(QStringLiteral("SQL0478"), {c->name, lib, QStringLiteral("CONSTRAINT")});
                constraints::remove(cat, f);
            }
        }
        constraints::remove(cat, *c);
    }
    // A dropped column takes the constraints over it along, or RESTRICT refuses.
    for (const ColumnDrop &d : std::as_const(columnDrops)) {
        QList<TableConstraint> over;
        // Collects this file's constraints over the column and the foreign keys of other files
        // that reference it.
        for (const TableConstraint &c : constraints::ofFile(cat, lib, file)) {
            if (conditionReads(c, d.column))
                over << c;
        }
        for (const TableConstraint &c : constraints::referencing(cat, lib, file)) {
            if (c.refColumns.contains(d.column) && !(c.library == lib && c.file == file))
                over << c;
        }
        if (d.restrict && !over.isEmpty())
            throw sqlError(QStringLiteral("SQL0196"), {file, lib, d.column});
        for (const TableConstraint &c : std::as_const(over)) {
            // A constraint is removed only while it is still in the catalog.
            if (constraints::find(cat, c.library, c.name))
                constraints::remove(cat, c);
        }
        // Keys of the file over the column: a physical file's key cannot lose its field.
        for (const KeyField &k : cat.keys(lib, file)) {
            if (k.name == d.column)
                throw sqlError(QStringLiteral("SQL0196"), {file, lib, d.column});
        }
    }
    if (rebuild) {
        // Constraint and column changes are done before this point, so the rebuild sees the final
        // field list.
        rebuildMembers(cat, lib, file, fields, sourceOf);
        // Views, logical files and indexes that no longer read: RESTRICT refuses, CASCADE drops them.
        const bool restrict = std::any_of(columnDrops.begin(), columnDrops.end(),
                                          [](const ColumnDrop &d) { return d.restrict; });
        for (const Dependent &d : ddl::dependentsDeep(cat, lib, file)) {
            if (stillReads(cat, d))
                continue;
            if (restrict)
                throw sqlError(QStringLiteral("SQL0196"), {file, lib, columnDrops.value(0).column});
            // A dependent that no longer reads is deleted together with everything that depends on
            // it.
            for (const Dependent &deeper : ddl::dependentsDeep(cat, d.library, d.name))
                cat.deleteFile(deeper.library, deeper.name);
            cat.deleteFile(d.library, d.name);
        }
        for (const Dependent &d : ddl::dependentsDeep(cat, lib, file))
            guardIndex(d.library, d.name);
        // The member tables were recreated, so triggers are refreshed on this file, on the parents
        // its foreign keys name, and on the children that reference it.
        constraints::refreshTriggers(cat, lib, file);
        for (const TableConstraint &c : constraints::ofFile(cat, lib, file)) {
            if (c.type == u'F')
                constraints::refreshTriggers(cat, c.refLibrary, c.refFile);
        }
        for (const TableConstraint &c : constraints::referencing(cat, lib, file))
            constraints::refreshTriggers(cat, c.library, c.file);
    }
    // New constraints are added after the rebuild; the columns of a primary key must be NOT NULL,
    // or SQL0542 is raised.
    if (!m_pendingConstraints.isEmpty()) {
        QList<TableConstraint> pending = m_pendingConstraints;
        for (const TableConstraint &c : std::as_const(pending)) {
            if (c.type != u'P')
                continue;
            for (const QString &col : c.columns) {
                const qsizetype at = fieldIndex(col);
                if (fields[at].nullable)
                    throw sqlError(QStringLiteral("SQL0542"), {col});
            }
        }
        addConstraints(pending, lib, file, fields, true);
    }
    return 0;
}

} // namespace emu
