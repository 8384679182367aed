// Catalogue changes that move rows between names: rename, move, duplicate, clear.
#include "emulator/catalog.h"

#include "emulator/sqlite.h"
#include "emulator/sqllexer.h"

#include <QRegularExpression>

namespace emu {

namespace {

// The SQL of a view with its name replaced, ready to create it again under the new name.
QString renamedViewSql(sqlite3 *db, const QString &schema, const QString &oldName, const QString &newRef)
{
    // Reads the view's stored CREATE statement from the schema's table of contents. If no text
    // that matches the pattern below comes back, the call throws instead of creating anything.
    const QString sql =
        scalar(db, QStringLiteral("SELECT sql FROM %1.sqlite_schema WHERE type = 'view' AND name = ?").arg(schema),
               oldName)
            .toString();
    // Matches the head of the statement up to the end of the view name. That is CREATE, an
    // optional TEMP, VIEW, an optional schema qualifier, and then the name: either double-quoted
    // with inner quotes doubled, or a run of non-blank characters. Everything after the match,
    // such as a column list or AS SELECT, is kept as written.
    static const QRegularExpression head(
        QStringLiteral("^CREATE\\s+(TEMP\\s+)?VIEW\\s+(\\w+\\.)?(\"(?:[^\"]|\"\")*\"|\\S+)"),
        QRegularExpression::CaseInsensitiveOption);
    const auto m = head.match(sql);
    if (!m.hasMatch())
        throw SqliteError{SQLITE_ERROR, QStringLiteral("view %1 cannot be recreated").arg(oldName)};
    // Example: CREATE VIEW "X/Y" AS SELECT 1 with newRef main."Z" becomes CREATE VIEW main."Z" AS
    // SELECT 1. A TEMP keyword is not carried over; the schema in newRef decides where the view is
    // created.
    return QStringLiteral("CREATE VIEW ") + newRef + sql.mid(m.capturedEnd());
}

// The bare store name of a reference of the form schema."name".
QString storeNameOf(const QString &ref)
{
    // Keeps what follows the first dot. If that part is double-quoted, the quotes are stripped and
    // inner doubled quotes are undoubled, so main."A""B" gives A"B. A reference without a dot is
    // taken whole.
    QString name = ref.mid(ref.indexOf(u'.') + 1);
    if (name.size() >= 2 && name.startsWith(u'"') && name.endsWith(u'"'))
        name = name.mid(1, name.size() - 2).replace(QLatin1String("\"\""), QLatin1String("\""));
    return name;
}

// The store name of the view behind a view or logical file, as the catalogue keeps it.
QString storedViewName(const Catalog &cat, const FileInfo &info)
{
    // Views keep their store reference in sqlRef. Logical files keep it as the tbl of their member
    // row, which renameFile rewrites. With no member row, the name is computed from the file's
    // current library and name.
    if (info.kind == FileKind::View && !info.sqlRef.isEmpty())
        return storeNameOf(info.sqlRef);
    const QList<MemberInfo> members = cat.members(info.library, info.name);
    return members.isEmpty() ? Catalog::viewTableName(info.library, info.name) : storeNameOf(members.first().table);
}

} // namespace

// The steps run in this order: guard index, member tables, view, then catalogue rows. The earlier
// steps look rows up under the old library and name, so the rows must still carry them. Catalogue
// tables are reached through t(library, ...), the old library's store. A file that is not in the
// catalogue is left untouched.
void Catalog::renameFile(const QString &library, const QString &name, const QString &newLibrary, const QString &newName)
{
    const std::optional<FileInfo> info = file(library, name);
    if (!info)
        return;
    const QString schema = schemaOf(library);
    // A unique SQL index guards its table with a store index named after it: the guard takes
    // the new name, so that dropping the index by it drops the guard.
    const QString oldGuard = quoteIdent(QStringLiteral("orvidx/") + library + u'/' + name);
    const QString newGuard = quoteIdent(QStringLiteral("orvidx/") + newLibrary + u'/' + newName);
    // The guard may sit in either schema, so both are searched by its bare store name.
    for (const char *s : {"main", "temp"}) {
        const QString guardSql =
            scalar(m_db, QStringLiteral("SELECT sql FROM %1.sqlite_master WHERE type = 'index' AND name = ?")
                             .arg(QLatin1String(s)),
                   QStringLiteral("orvidx/") + library + u'/' + name)
                .toString();
        // A missing index yields empty text and is skipped, as is one whose statement does not
        // hold the quoted old name.
        if (guardSql.isEmpty() || !guardSql.contains(oldGuard))
            continue;
        execSql(m_db, QStringLiteral("DROP INDEX %1.%2").arg(QLatin1String(s), oldGuard));
        // Recreates the index from its own statement. The first occurrence of the quoted old name,
        // which in a CREATE INDEX is the index's name, is replaced by the new one. The table it
        // covers is renamed in the loop below, and SQLite keeps the index on it.
        execSql(m_db, QString(guardSql).replace(guardSql.indexOf(oldGuard), oldGuard.size(), newGuard));
    }
    // Member tables follow with their triggers and indexes; views over them are rewritten
    // by SQLite itself.
    for (const MemberInfo &m : members(library, name)) {
        // Members of a logical file point at the file's view rather than at a table of their own,
        // so they are handled with the view below.
        if (info->isLogical())
            continue;
        const QString newTbl = memberTableName(newLibrary, newName, m.name);
        // m.table is used as stored. The new name is bare because RENAME TO keeps the table in its
        // current schema.
        execSql(m_db, QStringLiteral("ALTER TABLE %1 RENAME TO %2").arg(m.table, quoteIdent(newTbl)));
        execBound(
            m_db,
            QStringLiteral("UPDATE %1 SET tbl = ? WHERE lib = ? AND file = ? AND name = ?").arg(t(library, "cat_mbr")),
            newTbl, library, name, m.name);
    }
    // Stays empty for files without a view, so the COALESCE below keeps their stored sqlref
    // unchanged.
    QString newSqlRef;
    if (info->kind == FileKind::View || info->isLogical()) {
        const QString oldView = storedViewName(*this, *info);
        const QString newView = viewTableName(newLibrary, newName);
        newSqlRef = schema + u'.' + quoteIdent(newView);
        // The view's SQL must be read before the DROP, which removes it from the schema.
        const QString sql = renamedViewSql(m_db, schema, oldView, newSqlRef);
        execSql(m_db, QStringLiteral("DROP VIEW %1.%2").arg(schema, quoteIdent(oldView)));
        execSql(m_db, sql);
        // Every member row of a logical file is pointed at the new view name.
        if (info->isLogical())
            execBound(m_db,
                      QStringLiteral("UPDATE %1 SET tbl = ? WHERE lib = ? AND file = ?").arg(t(library, "cat_mbr")),
                      newView, library, name);
    }
    // Rows keyed by library and file move with one statement per catalogue table.
    for (const char *table : {"cat_fld", "cat_key", "cat_mbr", "cat_selomit", "cat_ddm", "cat_cst"})
        execBound(m_db,
                  QStringLiteral("UPDATE %1 SET lib = ?, file = ? WHERE lib = ? AND file = ?").arg(t(library, table)),
                  newLibrary, newName, library, name);
    execBound(m_db,
              QStringLiteral("UPDATE %1 SET lib = ?, name = ?, sqlref = COALESCE(?, sqlref) WHERE lib = ? AND name = ?")
                  .arg(t(library, "cat_file")),
              newLibrary, newName, newSqlRef.isEmpty() ? QVariant() : QVariant(newSqlRef), library, name);
    // Privileges follow only for the TABLE and VIEW object types.
    execBound(m_db,
              QStringLiteral("UPDATE %1 SET lib = ?, name = ? WHERE lib = ? AND name = ?"
                             " AND objtype IN ('TABLE', 'VIEW')")
                  .arg(t(library, "cat_auth")),
              newLibrary, newName, library, name);
    execBound(
        m_db,
        QStringLiteral("UPDATE %1 SET lib = ?, name = ?, changed = ? WHERE lib = ? AND name = ? AND type = '*FILE'")
            .arg(t(library, "cat_obj")),
        newLibrary, newName, nowStamp(), library, name);
    // Dependency, foreign-key and based-on rows that name the file may be kept in either schema,
    // so both are rewritten. cat_dep is rewritten on both its owning side and its dependent side.
    for (const char *s : {"main", "temp"}) {
        execBound(
            m_db,
            QStringLiteral("UPDATE %1.cat_dep SET lib = ?, file = ? WHERE lib = ? AND file = ?").arg(QLatin1String(s)),
            newLibrary, newName, library, name);
        execBound(m_db,
                  QStringLiteral("UPDATE %1.cat_dep SET deplib = ?, depfile = ? WHERE deplib = ? AND depfile = ?")
                      .arg(QLatin1String(s)),
                  newLibrary, newName, library, name);
        // Foreign keys name their parent.
        execBound(m_db,
                  QStringLiteral("UPDATE %1.cat_cst SET reflib = ?, reffile = ? WHERE reflib = ? AND reffile = ?")
                      .arg(QLatin1String(s)),
                  newLibrary, newName, library, name);
        // Logical files name their based-on file.
        execBound(
            m_db,
            QStringLiteral("UPDATE %1.cat_file SET blib = ?, bfile = ? WHERE blib = ? AND bfile = ?"
                           " AND kind IN ('L', 'I')")
                .arg(QLatin1String(s)),
            newLibrary, newName, library, name);
    }
}

// Builds a FileSpec from the original's catalogue rows and hands it to the creator for its kind.
// Example: a stored ucons of A,B;C gives unique constraints [A,B] and [C] when withConstraints is
// set, and none otherwise. addMember is off because the members are added below under their
// original names.
void Catalog::duplicateFile(const QString &library, const QString &name, const QString &newLibrary,
                            const QString &newName, bool withData, bool withConstraints)
{
    const std::optional<FileInfo> info = file(library, name);
    if (!info)
        return;
    FileSpec spec;
    spec.library = newLibrary;
    spec.name = newName;
    spec.kind = info->kind;
    spec.text = info->text;
    spec.format = info->format;
    spec.fields = fields(library, name);
    spec.keys = keys(library, name);
    spec.uniqueKeys = info->uniqueKeys;
    const QString constraints =
        scalar(m_db, QStringLiteral("SELECT ucons FROM %1 WHERE lib = ? AND name = ?").arg(t(library, "cat_file")),
               library, name)
            .toString();
    for (const QString &u : constraints.split(u';', Qt::SkipEmptyParts))
        if (withConstraints)
            spec.uniqueConstraints << u.split(u',');
    spec.addMember = false;
    // Logical files, aliases, DDM files and views hold no rows of their own. Each is created again
    // over the same base and returns before the member copy.
    if (info->isLogical()) {
        createLogicalFile(spec, info->baseLibrary, info->baseFile, selectOmit(library, name));
        return;
    }
    if (info->kind == FileKind::Alias) {
        registerAlias(newLibrary, newName, info->baseLibrary, info->baseFile, info->baseMember);
        return;
    }
    if (info->kind == FileKind::Ddm) {
        // A DDM file without a cat_ddm row is copied with DdmInfo's defaults.
        createDdmFile(newLibrary, newName, info->text, ddm(library, name).value_or(DdmInfo{}));
        return;
    }
    if (info->kind == FileKind::View) {
        // The view SQL is read from the original's schema and recreated under a reference in the
        // new library's schema.
        const QString newRef = schemaOf(newLibrary) + u'.' + quoteIdent(viewTableName(newLibrary, newName));
        execSql(m_db, renamedViewSql(m_db, schemaOf(library), storedViewName(*this, *info), newRef));
        registerView(newLibrary, newName, newRef, spec.fields, info->text);
        return;
    }
    createFile(spec);
    // The column list is shared by every member's INSERT below and follows the catalogue's field
    // order.
    QStringList cols;
    for (const FieldDef &f : spec.fields)
        cols << quoteIdent(f.name);
    // Fields are matched by name between the two files. Only rows of the copy that have a gen
    // value change, and only when data is copied.
    if (withData) // identity columns go on from where the copied rows' left off
        execBound(m_db,
                  QStringLiteral("UPDATE %1 SET gennext = (SELECT o.gennext FROM %2 o WHERE o.lib = ? AND o.file = ?"
                                 " AND o.name = %1.name) WHERE lib = ? AND file = ? AND gen IS NOT NULL")
                      .arg(t(newLibrary, "cat_fld"), t(library, "cat_fld")),
                  library, name, newLibrary, newName);
    for (const MemberInfo &m : members(library, name)) {
        addMember(newLibrary, newName, m.name, m.text, m.sourceType);
        if (withData) {
            // The member's table is known only after addMember has created it, hence the lookup.
            const auto copy = member(newLibrary, newName, m.name);
            // rowid is copied too, so records keep both their order and their relative numbers.
            execSql(m_db, QStringLiteral("INSERT INTO %1(rowid, %2) SELECT rowid, %2 FROM %3 ORDER BY rowid")
                              .arg(copy->table, cols.join(u','), m.table));
        }
    }
}

// Only the rows go; the member itself stays, and touchMember stamps its change. A member that does
// not exist is ignored.
void Catalog::clearMember(const QString &library, const QString &file, const QString &member)
{
    const auto m = this->member(library, file, member);
    if (!m)
        return;
    execSql(m_db, QStringLiteral("DELETE FROM %1").arg(m->table));
    touchMember(library, file, member);
}

// Only the cat_obj row moves, matched on its type as well. The row is written through the old
// library's store.
void Catalog::renameObject(const QString &library, const QString &name, const QString &type, const QString &newLibrary,
                           const QString &newName)
{
    execBound(m_db,
              QStringLiteral("UPDATE %1 SET lib = ?, name = ?, changed = ? WHERE lib = ? AND name = ? AND type = ?")
                  .arg(t(library, "cat_obj")),
              newLibrary, newName, nowStamp(), library, name, type);
}

} // namespace emu
