// Constraints of CREATE TABLE and ALTER TABLE: table constraints and the ones a column
// definition carries.
#include "emulator/hosterror.h"
#include "emulator/job.h"
#include "emulator/names.h"
#include "emulator/sqlddlsupport.h"
#include "emulator/sqlengine.h"
#include "emulator/sqllongnames.h"
#include "emulator/sqltranslator.h"

namespace emu {

using ddl::columnList;
using ddl::skipGroup;

// Decides whether the tokens at i open a table constraint rather than a column definition. PRIMARY
// and FOREIGN count only when KEY follows, and UNIQUE and CHECK only when "(" follows, so a column
// whose name is one of these words still reads as a column.
bool SqlEngine::isTableConstraint(const QList<SqlToken> &t, int i)
{
    return t[i].is("CONSTRAINT") || (t[i].is("PRIMARY") && t[i + 1].is("KEY")) || (t[i].is("UNIQUE") && t[i + 1].isOp("("))
        || (t[i].is("FOREIGN") && t[i + 1].is("KEY")) || (t[i].is("CHECK") && t[i + 1].isOp("("));
}

namespace {

// ON DELETE / ON UPDATE rules as the catalogue writes them.
int readRule(const QList<SqlToken> &t, int i, SqlTranslator &tr, QString &rule, bool update)
{
    // forUpdate marks the rules that ON UPDATE may take. A rule with a null second word is one
    // token long, and SET NULL and SET DEFAULT are told apart by their second word.
    static const struct {
        const char *first, *second, *rule;
        bool forUpdate;
    } rules[] = {
        {"NO", "ACTION", "NO ACTION", true}, {"RESTRICT", nullptr, "RESTRICT", true},
        {"CASCADE", nullptr, "CASCADE", false}, {"SET", "NULL", "SET NULL", false},
        {"SET", "DEFAULT", "SET DEFAULT", false},
    };
    for (const auto &r : rules) {
        if (!t[i].is(r.first) || (r.second && !t[i + 1].is(r.second)))
            continue;
        // DB2 for i takes only RESTRICT and NO ACTION as update rules.
        if (update && !r.forUpdate)
            tr.syntaxError(i);
        rule = QLatin1String(r.rule);
        // Returns the index after the rule: for "SET NULL" at i this is i + 2, and for "CASCADE"
        // it is i + 1.
        return i + (r.second ? 2 : 1);
    }
    tr.syntaxError(i);
}

} // namespace

// An empty column means a table constraint, which reads its own parenthesised column list. A
// column-level constraint applies to that column alone. The method sets c.type and returns the
// index after the body.
int SqlEngine::readConstraintBody(SqlTranslator &tr, const QList<SqlToken> &t, int i, const QString &column,
                                  TableConstraint &c)
{
    const bool columnLevel = !column.isEmpty();
    if (t[i].is("PRIMARY") && t[i + 1].is("KEY")) {
        c.type = u'P';
        i += 2;
        c.columns = columnLevel ? QStringList{column} : columnList(t, i, tr);
    } else if (t[i].is("UNIQUE") && (columnLevel || t[i + 1].isOp("("))) {
        c.type = u'U';
        ++i;
        c.columns = columnLevel ? QStringList{column} : columnList(t, i, tr);
    } else if ((t[i].is("FOREIGN") && t[i + 1].is("KEY") && !columnLevel) || (t[i].is("REFERENCES") && columnLevel)) {
        c.type = u'F';
        if (columnLevel) {
            c.columns = {column};
        } else {
            i += 2;
            c.columns = columnList(t, i, tr);
        }
        if (!t[i].is("REFERENCES"))
            tr.syntaxError(i);
        const QualifiedName parent = tr.readName(i + 1);
        i = parent.next;
        c.refLibrary = parent.library.isEmpty() ? tr.defaultLibrary() : parent.library;
        c.refFile = parent.name;
        // Parent columns that are left out stay empty here, and completeConstraint fills them from
        // the parent's primary key.
        if (t[i].isOp("("))
            c.refColumns = columnList(t, i, tr);
        // Reads at most two ON clauses, in either order, and stops at the first token that is not
        // ON.
        for (int rules = 0; rules < 2 && t[i].is("ON"); ++rules) {
            if (t[i + 1].is("DELETE"))
                i = readRule(t, i + 2, tr, c.deleteRule, false);
            else if (t[i + 1].is("UPDATE"))
                i = readRule(t, i + 2, tr, c.updateRule, true);
            else
                tr.syntaxError(i + 1);
        }
    } else if (t[i].is("CHECK") && t[i + 1].isOp("(")) {
        c.type = u'C';
        // The condition's tokens run from i + 2, just after the "(", up to end - 1.
        const int end = skipGroup(t, i + 1);
        QStringList words;
        for (int k = i + 2; k < end - 1; ++k)
            words << tokenSql(t[k]);
        // check keeps the condition as written, with its tokens joined by single spaces; checkSql
        // holds the translator's form of it.
        c.check = words.join(u' ');
        c.checkSql = tr.translate(i + 2, end - 1);
        if (columnLevel)
            c.columns = {column};
        i = end;
    } else {
        tr.syntaxError(i);
    }
    return i;
}

// An optional CONSTRAINT name comes first, then the body. The constraint is queued in
// m_pendingConstraints until addConstraints runs after the file exists.
int SqlEngine::readTableConstraint(SqlTranslator &tr, const QList<SqlToken> &t, int i, FileSpec &spec)
{
    TableConstraint c;
    if (t[i].is("CONSTRAINT")) {
        const int next = ddl::constraintName(t, i + 1, c.name);
        if (next < 0)
            tr.syntaxError(i + 1);
        i = next;
    }
    i = readConstraintBody(tr, t, i, QString(), c);
    if (c.type == u'P') {
        for (FieldDef &f : spec.fields) {
            if (c.columns.contains(f.name))
                f.nullable = false;
        }
    }
    // The key's column lists also go to spec.uniqueConstraints; createTable checks that they name
    // columns, and completeColumns turns them into system names.
    if (c.type == u'P' || c.type == u'U')
        spec.uniqueConstraints << c.columns;
    m_pendingConstraints << c;
    return i;
}

// Returns -1 when the tokens start no column constraint. A CONSTRAINT name alone is stored in
// m_pendingConstraintName and returns the index after the name, to be taken by the column's next
// constraint clause.
int SqlEngine::readColumnConstraint(SqlTranslator &tr, const QList<SqlToken> &t, int i, FieldDef &f, FileSpec &spec)
{
    if (t[i].is("CONSTRAINT")) {
        const int next = ddl::constraintName(t, i + 1, m_pendingConstraintName);
        if (next < 0)
            tr.syntaxError(i + 1);
        return next;
    }
    const bool starts = (t[i].is("PRIMARY") && t[i + 1].is("KEY")) || t[i].is("UNIQUE") || t[i].is("REFERENCES")
                        || (t[i].is("CHECK") && t[i + 1].isOp("("));
    if (!starts)
        return -1;
    TableConstraint c;
    // The stored name is taken and then cleared, so that it names one constraint only.
    c.name = m_pendingConstraintName;
    m_pendingConstraintName.clear();
    i = readConstraintBody(tr, t, i, f.name, c);
    if (c.type == u'P')
        f.nullable = false;
    if (c.type == u'P' || c.type == u'U')
        spec.uniqueConstraints << QStringList{f.name};
    m_pendingConstraints << c;
    return i;
}

// Fills in the owning library and file, turns column and parent names into system names, and
// checks the columns. It then resolves a foreign key's parent key, picks or checks the name and
// refuses a second primary key. sameStatement holds the constraints of the same statement that
// were completed earlier.
void SqlEngine::completeConstraint(TableConstraint &c, const QString &library, const QString &file,
                                   const QList<FieldDef> &fields, const QList<TableConstraint> &sameStatement)
{
    Catalog &cat = m_job->catalog();
    c.library = library;
    c.file = file;
    // Columns and parents may be named by their SQL (long) names; the constraint keeps the
    // system names, as the fields and member tables do.
    auto systemNames = [](QStringList &columns, const QList<FieldDef> &of) {
        for (QString &col : columns)
            col = systemColumnName(of, col);
    };
    systemNames(c.columns, fields);
    if (c.type == u'F') {
        c.refFile = systemFileName(cat, c.refLibrary, c.refFile);
        const bool self = c.refLibrary == library && c.refFile == file;
        // A self-reference converts its parent columns against the fields passed in, not the
        // catalogue's.
        systemNames(c.refColumns, self ? fields : cat.fields(c.refLibrary, c.refFile));
    }
    auto hasField = [&](const QString &name) {
        return std::any_of(fields.begin(), fields.end(), [&](const FieldDef &f) { return f.name == name; });
    };
    for (const QString &col : std::as_const(c.columns)) {
        if (!hasField(col))
            throw sqlError(QStringLiteral("SQL0205"), {col, file, library});
    }
    if (c.type == u'F') {
        const bool self = c.refLibrary == library && c.refFile == file;
        // A self-reference can take its parent key from the keys completed earlier in the same
        // statement.
        QList<TableConstraint> parentKeys = self ? sameStatement : QList<TableConstraint>();
        if (!self) {
            const auto parent = cat.file(c.refLibrary, c.refFile);
            if (!parent || !(parent->kind == FileKind::SqlTable || parent->kind == FileKind::Physical))
                throw sqlError(QStringLiteral("SQL0204"), {c.refFile, c.refLibrary, QStringLiteral("FILE")});
        }
        parentKeys << constraints::ofFile(cat, c.refLibrary, c.refFile);
        // A table of an older store knows its keys only as unique constraints without names.
        for (const QStringList &columns : constraints::uniqueKeyColumns(cat, c.refLibrary, c.refFile)) {
            TableConstraint k;
            k.type = u'U';
            k.columns = columns;
            parentKeys << k;
        }
        // No parent columns: the parent's primary key. Given ones must be a primary or unique key.
        const TableConstraint *key = nullptr;
        // With no parent columns, only a primary key matches. Otherwise a primary or unique key
        // matches when it has the same set of columns and the same count, so (B,A) matches a key
        // (A,B), while (A,A) does not match (A). The last match wins.
        for (const TableConstraint &k : std::as_const(parentKeys)) {
            if (c.refColumns.isEmpty() ? k.type == u'P'
                                       : (k.type == u'P' || k.type == u'U')
                                             && QSet<QString>(k.columns.begin(), k.columns.end())
                                                    == QSet<QString>(c.refColumns.begin(), c.refColumns.end())
                                             && k.columns.size() == c.refColumns.size())
                key = &k;
        }
        if (!key)
            throw sqlError(c.refColumns.isEmpty() ? QStringLiteral("SQL0539") : QStringLiteral("SQL0573"),
                           {c.refFile, c.refLibrary});
        if (c.refColumns.isEmpty())
            c.refColumns = key->columns;
        // For example, a parent key (A,B) that is taken by default for a one-column foreign key
        // fails here with SQL0538.
        if (c.refColumns.size() != c.columns.size())
            throw sqlError(QStringLiteral("SQL0538"), {c.name.isEmpty() ? file : c.name});
    }
    // A table-level check is tied to the first field its condition names. If it names none, the
    // generated name falls back to the file.
    if (c.type == u'C' && c.columns.isEmpty()) {
        // Named after the first column the condition reads.
        const QList<SqlToken> words = tokenizeSql(c.check);
        for (const SqlToken &w : words) {
            if (w.isName() && hasField(w.text)) {
                c.columns = {w.text};
                break;
            }
        }
    }
    if (c.name.isEmpty()) {
        // When the generated name is already taken by a constraint of the same statement, its last
        // five characters are replaced with n padded to five digits. For example, _00001 becomes
        // _00002, then _00003, until the name is free.
        c.name = constraints::generatedName(cat, library, file, c.columns.value(0, file));
        for (int n = 2; std::any_of(sameStatement.begin(), sameStatement.end(),
                                    [&](const TableConstraint &o) { return o.name == c.name; });
             ++n)
            c.name = c.name.chopped(5) + QString::number(n).rightJustified(5, u'0');
    } else {
        // A given name must be unused both in the library's constraints and in the same statement;
        // otherwise the result is SQL0601.
        checkSqlName(c.name, SqlNameKind::Table);
        const bool taken = constraints::find(cat, library, c.name)
                           || std::any_of(sameStatement.begin(), sameStatement.end(),
                                          [&](const TableConstraint &o) { return o.name == c.name; });
        if (taken)
            throw sqlError(QStringLiteral("SQL0601"), {c.name, library, QStringLiteral("N")});
    }
    // A primary key is refused with SQL0624 when the same statement already has one or the file
    // already has one.
    if (c.type == u'P') {
        const QList<TableConstraint> existing = constraints::ofFile(cat, library, file);
        auto primary = [](const TableConstraint &o) { return o.type == u'P'; };
        const bool twice = std::any_of(sameStatement.begin(), sameStatement.end(), primary)
                           || std::any_of(existing.begin(), existing.end(), primary);
        if (twice)
            throw sqlError(QStringLiteral("SQL0624"), {file, library});
    }
}

// pending is taken by value so that it can be reordered. stable_partition keeps the written order
// within the keys and within the foreign keys.
void SqlEngine::addConstraints(QList<TableConstraint> pending, const QString &library, const QString &file,
                               const QList<FieldDef> &fields, bool existingRows)
{
    // Keys first, so that a foreign key of the same statement may name them as its parent key.
    std::stable_partition(pending.begin(), pending.end(), [](const TableConstraint &c) { return c.type != u'F'; });
    QList<TableConstraint> done;
    for (TableConstraint &c : pending) {
        // Each constraint is completed against the ones before it, which is how generated names
        // avoid each other and self-references find their key.
        completeConstraint(c, library, file, fields, done);
        done << c;
    }
    // Every constraint is completed before any is added, so an error raised while completing adds
    // none of them.
    for (const TableConstraint &c : std::as_const(done)) {
        // Existing rows are checked against each constraint first. existingRows is also passed on
        // as add's buildIndex: createTable passes false, since its member table was built with its
        // keys.
        if (existingRows)
            constraints::verifyRows(m_job->catalog(), c);
        constraints::add(m_job->catalog(), c, existingRows);
    }
}

} // namespace emu
