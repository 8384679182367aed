// The DDL statements of the engine: CREATE TABLE/VIEW/ALIAS, DROP, LABEL ON, COMMENT ON.
#include "emulator/emucursor.h"
#include "emulator/hosterror.h"
#include "emulator/job.h"
#include "emulator/names.h"
#include "emulator/sqlddlsupport.h"
#include "emulator/sqlengine.h"
#include "emulator/sqllongnames.h"
#include "emulator/sqlite.h"
#include "emulator/sqllimits.h"
#include "emulator/sqltranslator.h"

#include <QSet>

namespace emu {

using ddl::columnList;
using ddl::dependentsDeep;
using ddl::skipGroup;


// Resolves the name of an object about to be created; fails when it exists.
QString SqlEngine::checkNewObject(SqlTranslator &tr, const QList<SqlToken> &t, int i, int &next, QString &name)
{
    const QualifiedName q = tr.readName(i);
    const QString lib = q.library.isEmpty() ? tr.defaultLibrary() : q.library;
    if (!m_job->catalog().libraryExists(lib))
        throw sqlError(QStringLiteral("SQL0204"), {lib, QStringLiteral("QSYS"), QStringLiteral("LIB")});
    checkSqlName(q.name, SqlNameKind::Table);
    if (m_job->catalog().file(lib, q.name) || !systemNameOfSqlName(m_job->catalog(), lib, q.name).isEmpty())
        throw sqlError(QStringLiteral("SQL0601"), {q.name, lib, QStringLiteral("FILE")});
    Q_UNUSED(t);
    next = q.next;
    name = q.name;
    return lib;
}

namespace {

// The table's system name: FOR SYSTEM NAME at i, else one made from a name over ten
// characters (which stays the SQL name). Returns the index after the clause.
int systemTableName(SqlTranslator &tr, const QList<SqlToken> &t, int i, FileSpec &spec, Catalog &cat)
{
    const QString sqlName = spec.name;
    if (t[i].is("FOR") && t[i + 1].is("SYSTEM") && t[i + 2].is("NAME")) {
        if (!t[i + 3].isName())
            tr.syntaxError(i + 3);
        spec.name = t[i + 3].text;
        checkSqlName(spec.name, SqlNameKind::SystemName);
        if (cat.file(spec.library, spec.name))
            throw sqlError(QStringLiteral("SQL0601"), {spec.name, spec.library, QStringLiteral("FILE")});
        i += 4;
    } else if (spec.name.size() > 10) {
        spec.name = generatedSystemName(sqlName, [&](const QString &n) {
            return cat.file(spec.library, n).has_value() || cat.objectExists(spec.library, n, QStringLiteral("*FILE"));
        });
    }
    if (spec.name != sqlName)
        spec.sqlName = sqlName;
    return i;
}

// CREATE TABLE ... LIKE copies the columns, never the constraints (IBM i copies none); an
// identity or row change timestamp column stays one only when INCLUDING says so, and defaults
// go unless EXCLUDING COLUMN DEFAULTS or USING TYPE DEFAULTS. Returns the index after the options.
int likeOptions(SqlTranslator &tr, const QList<SqlToken> &t, int i, QList<FieldDef> &fields)
{
    bool identity = false, rowChange = false, defaults = true;
    bool *const flags[] = {&identity, &rowChange, &defaults, nullptr};
    static const struct {
        std::initializer_list<const char *> words; // after INCLUDING or EXCLUDING
        int flag;                                  // into flags: what the option sets
    } options[] = {
        {{"IDENTITY", "COLUMN", "ATTRIBUTES"}, 0},
        {{"IDENTITY"}, 0},
        {{"ROW", "CHANGE", "TIMESTAMP", "COLUMN", "ATTRIBUTES"}, 1},
        {{"COLUMN", "DEFAULTS"}, 2},
        {{"IMPLICITLY", "HIDDEN", "COLUMN", "ATTRIBUTES"}, 3}, // the host hides no columns
    };
    while (t[i].is("INCLUDING") || t[i].is("EXCLUDING") || t[i].is("USING")) {
        if (t[i].is("USING")) { // USING TYPE DEFAULTS: every column's default is its type's
            if (!t[i + 1].is("TYPE") || !t[i + 2].is("DEFAULTS"))
                tr.syntaxError(i + 1);
            defaults = false;
            i += 3;
            continue;
        }
        const bool including = t[i].is("INCLUDING");
        bool matched = false;
        for (const auto &o : options) {
            int k = i + 1;
            bool all = true;
            for (const char *w : o.words)
                all = all && t[k++].is(w);
            if (!all)
                continue;
            if (flags[o.flag])
                *flags[o.flag] = including;
            i = k;
            matched = true;
            break;
        }
        if (!matched)
            tr.syntaxError(i + 1);
    }
    for (FieldDef &f : fields) {
        const bool isIdentity = f.generated.startsWith(QLatin1String("IDENTITY"));
        const bool isRowChange = f.generated.startsWith(QLatin1String("ROW CHANGE"));
        if ((isIdentity && !identity) || (isRowChange && !rowChange)) {
            f.generated.clear();
            f.generatedOptions.clear();
        }
        if (!defaults) {
            f.hasDefault = false;
            f.defaultSql.clear();
        }
    }
    return i;
}

// After the column list: lengths of LONG VARCHAR/VARGRAPHIC columns and system names of long
// column names, with the constraints and keys that name them by their SQL names.
void completeColumns(FileSpec &spec)
{
    // A LONG column takes what the row has left of 32740 bytes, shared between such columns
    // (IBM i sizes it from the rest of the row; the exact share is the host's choice).
    int fixed = 0, longs = 0;
    for (const FieldDef &f : spec.fields)
        f.length == -1 ? ++longs : fixed += f.bytes();
    for (FieldDef &f : spec.fields) {
        if (f.length != -1)
            continue;
        const int bytes = std::max(2, (32740 - fixed) / longs - 2);
        f.length = f.isGraphic() ? bytes / 2 : bytes;
    }
    assignSystemColumnNames(spec.fields);
    auto systemName = [&](QString &name) { name = systemColumnName(spec.fields, name); };
    for (QStringList &u : spec.uniqueConstraints)
        for (QString &c : u)
            systemName(c);
    for (KeyField &k : spec.keys)
        systemName(k.name);
}

} // namespace

qint64 SqlEngine::createTable(SqlTranslator &tr, const QList<SqlToken> &t, int i, bool prepareOnly)
{
    FileSpec spec;
    spec.kind = FileKind::SqlTable;
    spec.library = checkNewObject(tr, t, i, i, spec.name);
    i = systemTableName(tr, t, i, spec, m_job->catalog());
    m_pendingConstraints.clear();
    m_pendingConstraintName.clear();
    if (t[i].is("AS") || t[i].is("LIKE")) {
        // CREATE TABLE ... AS (SELECT ...) WITH [NO] DATA, or LIKE another file.
        QString selectText;
        bool withData = false;
        if (t[i].is("LIKE")) {
            const ResolvedTable src = tr.resolve(tr.readName(i + 1));
            spec.fields = m_job->catalog().fields(src.file.kind == FileKind::Alias ? src.library : src.file.library,
                                                  src.file.kind == FileKind::Alias ? src.name : src.file.name);
            i = likeOptions(tr, t, tr.readName(i + 1).next, spec.fields);
        } else {
            if (!t[i + 1].isOp("("))
                tr.syntaxError(i + 1);
            const int end = skipGroup(t, i + 1);
            selectText = tr.translate(i + 2, end - 1);
            i = end;
            if (!t[i].is("WITH"))
                tr.syntaxError(i);
            if (t[i + 1].is("NO") && t[i + 2].is("DATA"))
                i += 3;
            else if (t[i + 1].is("DATA")) {
                withData = true;
                i += 2;
            } else
                tr.syntaxError(i + 1);
            Stmt s(m_job->db(), prepareUser(*m_job, selectText));
            const bool hasRow = s.step();
            const int n = sqlite3_column_count(s.handle());
            for (int c = 0; c < n; ++c)
                spec.fields << FieldDef::fromColumn(describeColumn(*m_job, s.handle(), c, hasRow));
        }
        if (t[i].kind != SqlToken::End)
            tr.syntaxError(i);
        if (prepareOnly)
            return 0;
        m_job->catalog().createFile(spec);
        if (withData) {
            const auto m = m_job->catalog().members(spec.library, spec.name);
            Stmt insert(m_job->db(),
                        prepareUser(*m_job, QStringLiteral("INSERT INTO ") + m.first().table + u' ' + selectText));
            while (insert.step()) {
            }
        }
        return 0;
    }
    if (!t[i].isOp("("))
        tr.syntaxError(i);
    ++i;
    QSet<QString> names;
    while (true) {
        if (isTableConstraint(t, i))
            i = readTableConstraint(tr, t, i, spec);
        else
            i = readColumnDefinition(tr, t, i, spec, names);
        if (t[i].isOp(",")) {
            ++i;
            continue;
        }
        if (t[i].isOp(")"))
            break;
        tr.syntaxError(i, validTokens::columnAttribute);
    }
    ++i;
    if (t[i].is("RCDFMT") && t[i + 1].isName()) {
        spec.format = t[i + 1].text;
        i += 2;
    }
    if (t[i].kind != SqlToken::End)
        tr.syntaxError(i, validTokens::endOfStatement);
    completeColumns(spec);
    checkTableLimits(spec.fields);
    for (const QStringList &u : spec.uniqueConstraints) {
        for (const QString &c : u) {
            const bool known = std::any_of(spec.fields.cbegin(), spec.fields.cend(),
                                           [&](const FieldDef &f) { return f.name == c; });
            if (!known)
                throw sqlError(QStringLiteral("SQL0205"), {c, spec.name, spec.library});
        }
    }
    if (spec.fields.isEmpty())
        tr.syntaxError(i);
    if (prepareOnly) {
        // The constraints are checked as they would be added, then nothing is kept.
        QList<TableConstraint> done;
        for (TableConstraint c : std::as_const(m_pendingConstraints)) {
            if (c.type != u'F' || (c.refLibrary == spec.library && c.refFile == spec.name))
                continue;
            completeConstraint(c, spec.library, spec.name, spec.fields, done);
        }
        return 0;
    }
    m_job->catalog().createFile(spec);
    addConstraints(m_pendingConstraints, spec.library, spec.name, spec.fields, false);
    return 0;
}

qint64 SqlEngine::createView(SqlTranslator &tr, const QList<SqlToken> &t, int i, bool prepareOnly)
{
    // A view is named as a table is: a long name gets a system name of its own.
    FileSpec named;
    named.library = checkNewObject(tr, t, i, i, named.name);
    i = systemTableName(tr, t, i, named, m_job->catalog());
    const QString lib = named.library;
    const QString name = named.name;
    QString columns;
    const bool columnsGiven = t[i].isOp("(");
    QList<FieldDef> listed; // the column list's names: long ones get system names
    if (columnsGiven) {
        for (const QString &c : columnList(t, i, tr)) {
            checkSqlName(c, SqlNameKind::Column);
            FieldDef f;
            f.name = c;
            listed << f;
        }
        assignSystemColumnNames(listed);
        QStringList cols;
        for (const FieldDef &f : std::as_const(listed))
            cols << quoteIdent(f.name);
        columns = u'(' + cols.join(u',') + u')';
    }
    if (!t[i].is("AS"))
        tr.syntaxError(i);
    const QString select = tr.translate(i + 1, int(t.size()) - 1);
    const QString schema = Catalog::schemaOf(lib);
    const QString sqlRef = schema + u'.' + quoteIdent(Catalog::viewTableName(lib, name));
    // Validate first, so that nothing is created for a bad view; the result's columns give
    // the view's fields.
    QList<FieldDef> fields;
    {
        Stmt check(m_job->db(), prepareUser(*m_job, select));
        const bool hasRow = check.step();
        const int n = sqlite3_column_count(check.handle());
        for (int c = 0; c < n; ++c)
            fields << FieldDef::fromColumn(describeColumn(*m_job, check.handle(), c, hasRow));
    }
    if (prepareOnly)
        return 0;
    if (!columnsGiven) {
        // Columns named by SQL names (long names, DDS aliases) keep them as the view's SQL
        // names, with system names of their own, as IBM i names a view's columns.
        assignSystemColumnNames(fields);
        QStringList names;
        for (const FieldDef &f : std::as_const(fields))
            names << quoteIdent(f.name);
        columns = u'(' + names.join(u',') + u')';
    }
    execSql(m_job->db(), QStringLiteral("CREATE VIEW ") + sqlRef + columns + QStringLiteral(" AS ") + select);
    if (columnsGiven) {
        // Described again from the view itself: the statement's column list names them.
        Stmt s(m_job->db(), QStringLiteral("SELECT * FROM ") + sqlRef);
        const bool hasRow = s.step();
        fields.clear();
        const int n = sqlite3_column_count(s.handle());
        for (int c = 0; c < n; ++c) {
            fields << FieldDef::fromColumn(describeColumn(*m_job, s.handle(), c, hasRow));
            fields.last().name = listed.value(c).name;
            fields.last().alias = listed.value(c).alias;
        }
    }
    m_job->catalog().registerView(lib, name, sqlRef, fields, QString());
    if (!named.sqlName.isEmpty())
        execBound(m_job->db(),
                  QStringLiteral("UPDATE %1.cat_file SET sqlname = ? WHERE lib = ? AND name = ?").arg(schema),
                  named.sqlName, lib, name);
    for (const auto &[baseLib, baseFile] : tr.resolvedFiles())
        m_job->catalog().addDependency(baseLib, baseFile, lib, name, u'V');
    return 0;
}

qint64 SqlEngine::createAlias(SqlTranslator &tr, const QList<SqlToken> &t, int i, bool prepareOnly)
{
    QString name;
    const QString lib = checkNewObject(tr, t, i, i, name);
    if (!t[i].is("FOR"))
        tr.syntaxError(i);
    const QualifiedName target = tr.readName(i + 1);
    i = target.next;
    QString member;
    if (t[i].isOp("(")) {
        if (!t[i + 1].isName() || !t[i + 2].isOp(")"))
            tr.syntaxError(i + 1);
        member = t[i + 1].text;
        i += 3;
    }
    if (t[i].kind != SqlToken::End)
        tr.syntaxError(i);
    const QString targetLib = target.library.isEmpty() ? tr.defaultLibrary() : target.library;
    const auto base = m_job->catalog().file(targetLib, target.name);
    if (base && base->kind == FileKind::Alias)
        throw sqlError(QStringLiteral("SQL0159"), {target.name, targetLib});
    if (base && !member.isEmpty() && !m_job->catalog().member(targetLib, target.name, member))
        throw sqlError(QStringLiteral("SQL0204"), {member, targetLib + u'/' + target.name, QStringLiteral("MEM")});
    if (!prepareOnly)
        m_job->catalog().registerAlias(lib, name, targetLib, target.name, member);
    return 0;
}

namespace {

// DROP of object kinds the host never holds: with IF EXISTS there is nothing to do,
// without it the object is not found. The SQL0204 object type of each.
const struct {
    const char *word;
    const char *type;
} absentKinds[] = {
    {"FUNCTION", "N"},   {"PROCEDURE", "N"}, {"SPECIFIC", "N"}, {"TRIGGER", "N"}, {"TYPE", "SQLUDT"},
    {"VARIABLE", "SRVPGM"}, {"MASK", "N"},   {"PERMISSION", "N"}, {"PACKAGE", "SQLPKG"}, {"XSROBJECT", "SQLXSR"},
};

} // namespace

qint64 SqlEngine::drop(SqlTranslator &tr, const QList<SqlToken> &t, bool prepareOnly)
{
    const QString what = t[1].text;
    int i = 2;
    // IF EXISTS: dropping what is not there is no error (IBM i 7.3 and later, every kind).
    const bool ifExists = t[i].is("IF") && t[i + 1].is("EXISTS");
    if (ifExists)
        i += 2;
    Catalog &cat = m_job->catalog();
    if (what == u"SCHEMA" || what == u"COLLECTION") {
        const QString lib = t[i].text;
        int k = i + 1;
        if (t[k].is("CASCADE") || t[k].is("RESTRICT"))
            ++k;
        if (!t[i].isName() || t[k].kind != SqlToken::End)
            tr.syntaxError(i);
        if (!cat.libraryExists(lib) || lib == u"QTEMP") {
            if (ifExists)
                return 0;
            throw sqlError(QStringLiteral("SQL0204"), {lib, QStringLiteral("QSYS"), QStringLiteral("LIB")});
        }
        if (!prepareOnly)
            cat.deleteLibrary(lib);
        return 0;
    }
    for (const auto &a : absentKinds) {
        if (what != QLatin1String(a.word))
            continue;
        const QualifiedName q = tr.readName(what == u"SPECIFIC" ? i + 1 : i);
        if (ifExists)
            return 0;
        throw sqlError(QStringLiteral("SQL0204"),
                       {q.name, q.library.isEmpty() ? tr.defaultLibrary() : q.library, QLatin1String(a.type)});
    }
    if (what != u"TABLE" && what != u"VIEW" && what != u"ALIAS" && what != u"INDEX")
        tr.syntaxError(1);
    QualifiedName q = tr.readName(i);
    i = q.next;
    const bool restrict = t[i].is("RESTRICT");
    if (t[i].is("CASCADE") || restrict)
        ++i;
    if (t[i].kind != SqlToken::End)
        tr.syntaxError(i);
    const QString lib = q.library.isEmpty() ? tr.defaultLibrary() : q.library;
    q.name = systemFileName(cat, lib, q.name); // also named by its SQL name
    const auto info = cat.file(lib, q.name);
    const QChar kind = info ? info->kind : QChar();
    // DROP VIEW also takes a logical file, as the host's does.
    const bool matches =
        info
        && ((what == u"ALIAS" && kind == FileKind::Alias)
            || (what == u"VIEW" && (kind == FileKind::View || kind == FileKind::Logical))
            || (what == u"INDEX" && kind == FileKind::Index)
            || (what == u"TABLE" && kind != FileKind::Alias && kind != FileKind::View && kind != FileKind::Index));
    if (!matches) {
        if (ifExists)
            return 0;
        throw sqlError(QStringLiteral("SQL0204"),
                       {q.name, lib, what == u"ALIAS" ? QStringLiteral("ALIAS") : QStringLiteral("FILE")});
    }
    // CASCADE is the default: the views and logical files built over the object go with it
    // (aliases stay; an alias may name a missing table). RESTRICT refuses while any exist,
    // and while another table's foreign key names the table as its parent.
    const QList<Dependent> dependents = what == u"ALIAS" ? QList<Dependent>() : dependentsDeep(cat, lib, q.name);
    if (restrict && !dependents.isEmpty())
        throw sqlError(QStringLiteral("SQL0478"), {q.name, lib, what});
    if (restrict && what == u"TABLE") {
        for (const TableConstraint &c : constraints::referencing(cat, lib, q.name)) {
            if (!(c.library == lib && c.file == q.name))
                throw sqlError(QStringLiteral("SQL0478"), {q.name, lib, what});
        }
    }
    if (!prepareOnly) {
        for (const Dependent &d : dependents)
            cat.deleteFile(d.library, d.name);
        cat.deleteFile(lib, q.name);
    }
    return 0;
}

qint64 SqlEngine::label(SqlTranslator &tr, const QList<SqlToken> &t, bool prepareOnly)
{
    // LABEL ON TABLE|VIEW|ALIAS name IS '...'
    // LABEL ON COLUMN [lib.]table.column [TEXT] IS '...'
    // LABEL ON [COLUMN] [lib.]table (column [TEXT] IS '...', ...)
    const bool isComment = t[0].is("COMMENT");
    if (!t[1].is("ON"))
        tr.syntaxError(1);
    int i = 2;
    if (isComment && (t[i].is("CONSTRAINT") || t[i].is("SEQUENCE")))
        return commentOnObject(tr, t, prepareOnly);
    struct Entry {
        QString column;
        bool text;
        QString value;
    };
    QList<Entry> entries;
    QualifiedName table;
    auto readIs = [&](int k, Entry &e) {
        e.text = false;
        if (t[k].is("TEXT")) {
            e.text = true;
            ++k;
        }
        if (!t[k].is("IS") || t[k + 1].kind != SqlToken::String)
            tr.syntaxError(k);
        e.value = t[k + 1].text;
        return k + 2;
    };
    // "(" column [TEXT] IS '...', ... ")": the index after the ")".
    auto readList = [&](int k) {
        ++k;
        while (true) {
            Entry e;
            if (!t[k].isName())
                tr.syntaxError(k);
            e.column = t[k].text;
            k = readIs(k + 1, e);
            entries << e;
            if (t[k].isOp(")"))
                break;
            if (!t[k].isOp(","))
                tr.syntaxError(k);
            ++k;
        }
        return k + 1;
    };
    if (t[i].is("COLUMN")) {
        ++i;
        QStringList parts;
        while (true) {
            if (!t[i].isName())
                tr.syntaxError(i);
            parts << t[i].text;
            ++i;
            if (!(t[i].isOp(".") || t[i].isOp("/")))
                break;
            ++i;
        }
        // LABEL ON COLUMN [lib.]table (column IS '...', ...), as IBM's generated scripts write it.
        const bool list = t[i].isOp("(");
        if (parts.size() < (list ? 1 : 2) || parts.size() > (list ? 2 : 3))
            tr.syntaxError(i);
        Entry e;
        if (!list)
            e.column = parts.takeLast();
        table.name = parts.takeLast();
        table.library = parts.value(0);
        if (list) {
            i = readList(i);
        } else {
            i = readIs(i, e);
            entries << e;
        }
    } else {
        if (t[i].is("TABLE") || t[i].is("VIEW") || t[i].is("ALIAS") || t[i].is("INDEX"))
            ++i;
        table = tr.readName(i);
        i = table.next;
        if (t[i].isOp("(")) {
            i = readList(i);
        } else {
            Entry e;
            i = readIs(i, e);
            if (e.text)
                tr.syntaxError(i);
            entries << e;
        }
    }
    if (t[i].kind != SqlToken::End)
        tr.syntaxError(i);
    const QString lib = table.library.isEmpty() ? tr.defaultLibrary() : table.library;
    if (const QString system = systemNameOfSqlName(m_job->catalog(), lib, table.name); !system.isEmpty())
        table.name = system; // named by its SQL name
    const auto info = m_job->catalog().file(lib, table.name);
    if (!info)
        throw sqlError(QStringLiteral("SQL0204"), {table.name, lib, QStringLiteral("FILE")});
    const QList<FieldDef> fields = m_job->catalog().fields(lib, table.name);
    for (Entry &e : entries) // a column named by its SQL name
        e.column = systemColumnName(fields, e.column);
    for (const Entry &e : entries) {
        const int limit = isComment ? CommentLimit : e.column.isEmpty() ? 50 : e.text ? 50 : 60;
        if (e.value.size() > limit)
            throw sqlError(QStringLiteral("SQL0107"), {e.value.left(20), QString::number(limit)});
        if (isComment && e.text)
            tr.syntaxError(2);
        if (!e.column.isEmpty()) {
            const bool exists =
                std::any_of(fields.begin(), fields.end(), [&](const FieldDef &f) { return f.name == e.column; });
            if (!exists)
                throw sqlError(QStringLiteral("SQL0205"), {e.column, table.name, lib});
        }
    }
    if (prepareOnly)
        return 0;
    if (isComment) {
        const QString schema = Catalog::schemaOf(lib);
        for (const Entry &e : entries) {
            if (e.column.isEmpty())
                execBound(m_job->db(), QStringLiteral("UPDATE %1.cat_file SET lcomment = ? WHERE lib = ? AND name = ?")
                                           .arg(schema),
                          e.value, lib, table.name);
            else
                execBound(m_job->db(),
                          QStringLiteral("UPDATE %1.cat_fld SET lcomment = ? WHERE lib = ? AND file = ? AND name = ?")
                              .arg(schema),
                          e.value, lib, table.name, e.column);
        }
        return 0;
    }
    for (const Entry &e : entries) {
        if (e.column.isEmpty())
            m_job->catalog().setFileText(lib, table.name, e.value);
        else if (e.text)
            m_job->catalog().setFieldText(lib, table.name, e.column, e.value);
        else
            m_job->catalog().setFieldHeading(lib, table.name, e.column, e.value);
    }
    return 0;
}

// COMMENT ON CONSTRAINT|SEQUENCE name IS '...': kept with the constraint or sequence.
qint64 SqlEngine::commentOnObject(SqlTranslator &tr, const QList<SqlToken> &t, bool prepareOnly)
{
    const bool constraint = t[2].is("CONSTRAINT");
    const QualifiedName q = tr.readName(3);
    const int i = q.next;
    if (!t[i].is("IS") || t[i + 1].kind != SqlToken::String || t[i + 2].kind != SqlToken::End)
        tr.syntaxError(i);
    const QString text = t[i + 1].text;
    if (text.size() > CommentLimit)
        throw sqlError(QStringLiteral("SQL0107"), {text.left(20), QString::number(CommentLimit)});
    const QString lib = q.library.isEmpty() ? tr.defaultLibrary() : q.library;
    const QString table =
        Catalog::schemaOf(lib) + (constraint ? QStringLiteral(".cat_cst") : QStringLiteral(".cat_seq"));
    if (!scalar(m_job->db(), QStringLiteral("SELECT 1 FROM %1 WHERE lib = ? AND name = ?").arg(table), lib, q.name)
             .isValid())
        throw sqlError(QStringLiteral("SQL0204"),
                       {q.name, lib, constraint ? QStringLiteral("N") : QStringLiteral("DTAARA")});
    if (!prepareOnly)
        execBound(m_job->db(), QStringLiteral("UPDATE %1 SET lcomment = ? WHERE lib = ? AND name = ?").arg(table), text,
                  lib, q.name);
    return 0;
}

} // namespace emu
