// CREATE INDEX: a keyed logical file over a table, as IBM i keeps an SQL index. A unique
// index guards its table's rows with a unique index of the store.
#include "emulator/hosterror.h"
#include "emulator/job.h"
#include "emulator/names.h"
#include "emulator/sqlddlsupport.h"
#include "emulator/sqlengine.h"
#include "emulator/sqlite.h"
#include "emulator/sqllongnames.h"
#include "emulator/sqltranslator.h"

namespace emu {

namespace {

// cat_file.uniq of an index: 1 UNIQUE (nulls equal), 2 UNIQUE WHERE NOT NULL (nulls distinct).
constexpr int UniqueNullsEqual = 1;
constexpr int UniqueWhereNotNull = 2;

// One store index per host index, named by library and index; the '/' characters are why the name
// is always passed through quoteIdent.
QString guardName(const QString &library, const QString &name)
{
    return QStringLiteral("orvidx/") + library + u'/' + name;
}

} // namespace

// Rebuilds the store's unique index for a host index from its cat_file uniq and cond: the old one
// is dropped first, so this can be run again at any time, and a non-index file or a missing row
// leaves everything as it is.
void SqlEngine::guardIndex(const QString &library, const QString &name)
{
    Catalog &cat = m_job->catalog();
    const auto info = cat.file(library, name);
    if (!info || info->kind != FileKind::Index)
        return;
    // The guard is made in the base table's schema, since an SQLite index must live in the same
    // schema as its table.
    const QString schema = Catalog::schemaOf(info->baseLibrary);
    Stmt s(cat.db(), QStringLiteral("SELECT uniq, cond FROM %1.cat_file WHERE lib = ? AND name = ?")
                         .arg(Catalog::schemaOf(library)));
    s.bindAll(library, name);
    if (!s.step())
        return;
    const int unique = int(s.integer(0));
    const QString cond = s.text(1);
    execSql(cat.db(), QStringLiteral("DROP INDEX IF EXISTS %1.%2").arg(schema, quoteIdent(guardName(library, name))));
    // A non-unique index only loses any old guard.
    if (unique == 0)
        return;
    // With no member table there are no rows to guard.
    const QString tbl = constraints::memberTable(cat, info->baseLibrary, info->baseFile);
    if (tbl.isEmpty())
        return;
    QHash<QString, FieldDef> fields;
    for (const FieldDef &f : cat.fields(info->baseLibrary, info->baseFile))
        fields.insert(f.name, f);
    QStringList parts;
    for (const KeyField &k : cat.keys(library, name)) {
        const FieldDef f = fields.value(k.name);
        // CHAR keys compare with trailing blanks ignored, so 'A' and 'A  ' collide; a nullable key
        // under nulls-equal becomes the pair (col IS NULL, ifnull(col, 0)), so every NULL maps to
        // (1,0) and a second NULL conflicts, while a real 0 maps to (0,0) and stays apart.
        const QString collate = f.sqlType == u"CHAR" ? QStringLiteral(" COLLATE RTRIM") : QString();
        // UNIQUE takes one null as a value like any other; the store's unique index would let
        // any number of rows hold it.
        if (unique == UniqueNullsEqual && f.nullable)
            parts << quoteIdent(k.name) + QStringLiteral(" IS NULL") << QStringLiteral("ifnull(") + quoteIdent(k.name)
                                                                            + QStringLiteral(", 0)") + collate;
        else
            parts << quoteIdent(k.name) + collate;
    }
    QString where;
    // The stored condition is translated again into store SQL, so the guard covers only the rows
    // the index keeps; the last token, End, is left out of the range.
    if (!cond.isEmpty()) {
        const QList<SqlToken> words = tokenizeSql(cond);
        SqlTranslator sub(*m_job, words);
        where = QStringLiteral(" WHERE ") + sub.translate(0, int(words.size()) - 1);
    }
    try {
        execSql(cat.db(), QStringLiteral("CREATE UNIQUE INDEX %1.%2 ON %3(%4)%5")
                              .arg(schema, quoteIdent(guardName(library, name)), quoteIdent(tbl), parts.join(u','),
                                   where));
    } catch (const SqliteError &e) {
        // Rows already in the table that break uniqueness make creation fail, and this is reported
        // as SQL0603.
        if (e.message.startsWith(QLatin1String("UNIQUE constraint failed")))
            throw sqlError(QStringLiteral("SQL0603"));
        throw;
    }
}

// Parses and validates everything first, then creates the logical file, marks it as an index in
// cat_file, narrows its view when there is a condition, and adds the guard last.
qint64 SqlEngine::createIndex(SqlTranslator &tr, const QList<SqlToken> &t, int i, bool unique, bool prepareOnly)
{
    Catalog &cat = m_job->catalog();
    int uniq = unique ? UniqueNullsEqual : 0;
    // WHERE NOT NULL directly after UNIQUE lets NULL keys repeat.
    if (unique && t[i].is("WHERE") && t[i + 1].is("NOT") && t[i + 2].is("NULL")) {
        uniq = UniqueWhereNotNull;
        i += 3;
    }
    // ENCODED VECTOR is accepted and an ordinary index is made.
    if (t[i].is("ENCODED") && t[i + 1].is("VECTOR"))
        i += 2;
    if (!t[i].is("INDEX"))
        tr.syntaxError(i);
    FileSpec spec;
    // Reads the new name into spec.name and leaves i just after it.
    spec.library = checkNewObject(tr, t, i + 1, i, spec.name);
    if (!t[i].is("ON"))
        tr.syntaxError(i);
    const QualifiedName base = tr.readName(i + 1);
    i = base.next;
    const QString baseLib = base.library.isEmpty() ? tr.defaultLibrary() : base.library;
    const QString baseName = systemFileName(cat, baseLib, base.name);
    const auto table = cat.file(baseLib, baseName);
    if (!table)
        throw sqlError(QStringLiteral("SQL0204"), {base.name, baseLib, QStringLiteral("FILE")});
    // Only tables and physical files can take an index.
    if (table->kind != FileKind::SqlTable && table->kind != FileKind::Physical)
        throw sqlError(QStringLiteral("SQL0156"), {base.name, baseLib});
    if (!t[i].isOp("("))
        tr.syntaxError(i);
    ++i;
    spec.fields = cat.fields(baseLib, baseName);
    while (true) {
        if (!t[i].isName())
            tr.syntaxError(i);
        KeyField k;
        k.name = t[i].text;
        // A key named by its SQL name (DDS ALIAS, a long column name) is kept by its system name.
        k.name = systemColumnName(spec.fields, k.name);
        const bool known =
            std::any_of(spec.fields.begin(), spec.fields.end(), [&](const FieldDef &f) { return f.name == k.name; });
        if (!known)
            throw sqlError(QStringLiteral("SQL0205"), {k.name, base.name, baseLib});
        ++i;
        if (t[i].is("ASC") || t[i].is("DESC")) {
            k.descending = t[i].is("DESC");
            ++i;
        }
        spec.keys << k;
        if (t[i].isOp(")"))
            break;
        if (!t[i].isOp(","))
            tr.syntaxError(i);
        ++i;
    }
    ++i;
    QString condition;
    QString conditionSql;
    if (t[i].is("WHERE")) {
        int end = i + 1;
        // The condition runs up to RCDFMT, PAGESIZE or the end; a parenthesized group is skipped
        // whole, so the words inside it do not end the condition.
        while (t[end].kind != SqlToken::End && !t[end].is("RCDFMT") && !t[end].is("PAGESIZE"))
            end = t[end].isOp("(") ? ddl::skipGroup(t, end) : end + 1;
        QStringList words;
        for (int k = i + 1; k < end; ++k)
            words << tokenSql(t[k]);
        // condition keeps the host text for cat_file.cond, which guardIndex translates again;
        // conditionSql is its store form.
        condition = words.join(u' ');
        conditionSql = tr.translate(i + 1, end);
        i = end;
    }
    while (t[i].kind != SqlToken::End) {
        if (t[i].is("RCDFMT") && t[i + 1].isName()) {
            spec.format = t[i + 1].text;
            checkSqlName(spec.format, SqlNameKind::SystemName);
            i += 2;
        } else if (t[i].is("PAGESIZE") && t[i + 1].kind == SqlToken::Number) {
            i += 2;
        } else {
            tr.syntaxError(i);
        }
    }
    // Validate the condition before anything is made.
    const QString baseTable = constraints::memberTable(cat, baseLib, baseName);
    // Preparing a SELECT against the base table makes a bad condition fail here, before the
    // catalogue is changed.
    if (!conditionSql.isEmpty() && !baseTable.isEmpty())
        Stmt check(cat.db(), QStringLiteral("SELECT 1 FROM %1.%2 WHERE %3")
                                 .arg(Catalog::schemaOf(baseLib), quoteIdent(baseTable), conditionSql));
    if (prepareOnly)
        return 0;
    spec.kind = FileKind::Logical;
    spec.uniqueKeys = uniq != 0;
    // The file is recorded as logical first and then flipped to kind 'I' together with its uniq
    // and cond.
    cat.createLogicalFile(spec, baseLib, baseName, {});
    execBound(cat.db(),
              QStringLiteral("UPDATE %1.cat_file SET kind = 'I', uniq = ?, cond = ? WHERE lib = ? AND name = ?")
                  .arg(Catalog::schemaOf(spec.library)),
              uniq, condition.isEmpty() ? QVariant() : QVariant(condition), spec.library, spec.name);
    // The logical file's view is replaced by one that keeps only matching rows, ordered by the
    // keys and their directions.
    if (!conditionSql.isEmpty()) {
        // The index holds only the rows its condition keeps.
        const auto member = cat.members(spec.library, spec.name);
        QStringList cols;
        for (const FieldDef &f : spec.fields)
            cols << quoteIdent(f.name);
        QStringList keys;
        for (const KeyField &k : spec.keys)
            keys << quoteIdent(k.name) + (k.descending ? QStringLiteral(" DESC") : QString());
        const QString view = Catalog::schemaOf(spec.library) + u'.'
                             + quoteIdent(Catalog::viewTableName(spec.library, spec.name));
        execSql(cat.db(), QStringLiteral("DROP VIEW %1").arg(view));
        execSql(cat.db(), QStringLiteral("CREATE VIEW %1 AS SELECT %2 FROM %3 WHERE %4 ORDER BY %5")
                              .arg(view, cols.join(u','),
                                   Catalog::schemaOf(baseLib) + u'.' + quoteIdent(baseTable), conditionSql,
                                   keys.join(u',')));
    }
    // Runs last because it reads the uniq and cond just written to cat_file.
    guardIndex(spec.library, spec.name);
    return 0;
}

} // namespace emu
