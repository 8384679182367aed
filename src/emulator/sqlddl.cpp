// The DDL statements of the engine: CREATE TABLE/VIEW/ALIAS, DROP, LABEL ON, COMMENT ON.
#include "emulator/emucursor.h"
#include "emulator/hosterror.h"
#include "emulator/job.h"
#include "emulator/names.h"
#include "emulator/sqlddlsupport.h"
#include "emulator/sqlengine.h"
#include "emulator/sqllimits.h"
#include "emulator/sqltranslator.h"

#include <QSet>
#include <functional>

namespace emu {

using ddl::columnList;
using ddl::skipGroup;

namespace {

// Every view and logical file built over the file, directly or through another one; the
// deepest first, so each goes before what it is built over.
QList<Dependent> dependentsDeep(const Catalog &cat, const QString &library, const QString &file)
{
    QList<Dependent> out;
    QSet<QString> seen{library + u'/' + file};
    std::function<void(const QString &, const QString &)> visit = [&](const QString &lib, const QString &name) {
        for (const Dependent &d : cat.dependents(lib, name)) {
            if (seen.contains(d.library + u'/' + d.name) || !cat.file(d.library, d.name))
                continue;
            seen.insert(d.library + u'/' + d.name);
            visit(d.library, d.name);
            out << d;
        }
    };
    visit(library, file);
    return out;
}

} // namespace

// Resolves the name of an object about to be created; fails when it exists.
QString SqlEngine::checkNewObject(SqlTranslator &tr, const QList<SqlToken> &t, int i, int &next, QString &name)
{
    const QualifiedName q = tr.readName(i);
    const QString lib = q.library.isEmpty() ? tr.defaultLibrary() : q.library;
    if (!m_job->catalog().libraryExists(lib))
        throw sqlError(QStringLiteral("SQL0204"), {lib, QStringLiteral("QSYS"), QStringLiteral("LIB")});
    checkSqlName(q.name, SqlNameKind::Table);
    if (m_job->catalog().file(lib, q.name))
        throw sqlError(QStringLiteral("SQL0601"), {q.name, lib, QStringLiteral("FILE")});
    Q_UNUSED(t);
    next = q.next;
    name = q.name;
    return lib;
}

qint64 SqlEngine::createTable(SqlTranslator &tr, const QList<SqlToken> &t, int i, bool prepareOnly)
{
    FileSpec spec;
    spec.kind = FileKind::SqlTable;
    spec.library = checkNewObject(tr, t, i, i, spec.name);
    if (t[i].is("AS") || t[i].is("LIKE")) {
        // CREATE TABLE ... AS (SELECT ...) WITH [NO] DATA, or LIKE another file.
        QString selectText;
        bool withData = false;
        if (t[i].is("LIKE")) {
            const ResolvedTable src = tr.resolve(tr.readName(i + 1));
            spec.fields = m_job->catalog().fields(src.file.kind == FileKind::Alias ? src.library : src.file.library,
                                                  src.file.kind == FileKind::Alias ? src.name : src.file.name);
            i = tr.readName(i + 1).next;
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
    checkTableLimits(spec.fields);
    for (const QStringList &u : spec.uniqueConstraints) {
        for (const QString &c : u) {
            if (!names.contains(c))
                throw sqlError(QStringLiteral("SQL0205"), {c, spec.name, spec.library});
        }
    }
    if (spec.fields.isEmpty())
        tr.syntaxError(i);
    if (!prepareOnly)
        m_job->catalog().createFile(spec);
    return 0;
}

qint64 SqlEngine::createView(SqlTranslator &tr, const QList<SqlToken> &t, int i, bool prepareOnly)
{
    QString name;
    const QString lib = checkNewObject(tr, t, i, i, name);
    QString columns;
    if (t[i].isOp("(")) {
        QStringList cols = columnList(t, i, tr);
        for (QString &c : cols) {
            checkSqlName(c, SqlNameKind::Column);
            c = quoteIdent(c);
        }
        columns = u'(' + cols.join(u',') + u')';
    }
    if (!t[i].is("AS"))
        tr.syntaxError(i);
    const QString select = tr.translate(i + 1, int(t.size()) - 1);
    const QString schema = Catalog::schemaOf(lib);
    const QString sqlRef = schema + u'.' + quoteIdent(Catalog::viewTableName(lib, name));
    // Validate first, so that nothing is created for a bad view.
    {
        Stmt check(m_job->db(), prepareUser(*m_job, select));
    }
    if (prepareOnly)
        return 0;
    execSql(m_job->db(), QStringLiteral("CREATE VIEW ") + sqlRef + columns + QStringLiteral(" AS ") + select);
    Stmt s(m_job->db(), QStringLiteral("SELECT * FROM ") + sqlRef);
    const bool hasRow = s.step();
    QList<FieldDef> fields;
    const int n = sqlite3_column_count(s.handle());
    for (int c = 0; c < n; ++c)
        fields << FieldDef::fromColumn(describeColumn(*m_job, s.handle(), c, hasRow));
    m_job->catalog().registerView(lib, name, sqlRef, fields, QString());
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

qint64 SqlEngine::drop(SqlTranslator &tr, const QList<SqlToken> &t, bool prepareOnly)
{
    const QString what = t[1].text;
    if (what == u"SCHEMA" || what == u"COLLECTION") {
        const QString lib = t[2].text;
        if (!t[2].isName() || t[3].kind != SqlToken::End)
            tr.syntaxError(2);
        if (!m_job->catalog().libraryExists(lib) || lib == u"QTEMP")
            throw sqlError(QStringLiteral("SQL0204"), {lib, QStringLiteral("QSYS"), QStringLiteral("LIB")});
        if (!prepareOnly)
            m_job->catalog().deleteLibrary(lib);
        return 0;
    }
    if (what != u"TABLE" && what != u"VIEW" && what != u"ALIAS")
        tr.syntaxError(1);
    const QualifiedName q = tr.readName(2);
    int i = q.next;
    const bool restrict = t[i].is("RESTRICT");
    if (t[i].is("CASCADE") || restrict)
        ++i;
    if (t[i].kind != SqlToken::End)
        tr.syntaxError(i);
    const QString lib = q.library.isEmpty() ? tr.defaultLibrary() : q.library;
    Catalog &cat = m_job->catalog();
    const auto info = cat.file(lib, q.name);
    const QChar kind = info ? info->kind : QChar();
    // DROP VIEW also takes a logical file, as the host's does.
    const bool matches =
        info
        && ((what == u"ALIAS" && kind == FileKind::Alias)
            || (what == u"VIEW" && (kind == FileKind::View || kind == FileKind::Logical))
            || (what == u"TABLE" && kind != FileKind::Alias && kind != FileKind::View));
    if (!matches)
        throw sqlError(QStringLiteral("SQL0204"),
                       {q.name, lib, what == u"ALIAS" ? QStringLiteral("ALIAS") : QStringLiteral("FILE")});
    // CASCADE is the default: the views and logical files built over the object go with it
    // (aliases stay; an alias may name a missing table). RESTRICT refuses while any exist.
    const QList<Dependent> dependents = what == u"ALIAS" ? QList<Dependent>() : dependentsDeep(cat, lib, q.name);
    if (restrict && !dependents.isEmpty())
        throw sqlError(QStringLiteral("SQL0478"), {q.name, lib, what});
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
        if (t[i].is("TABLE") || t[i].is("VIEW") || t[i].is("ALIAS"))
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
    const auto info = m_job->catalog().file(lib, table.name);
    if (!info)
        throw sqlError(QStringLiteral("SQL0204"), {table.name, lib, QStringLiteral("FILE")});
    const QList<FieldDef> fields = m_job->catalog().fields(lib, table.name);
    for (const Entry &e : entries) {
        const int limit = e.column.isEmpty() ? 50 : e.text ? 50 : 60;
        if (!isComment && e.value.size() > limit)
            throw sqlError(QStringLiteral("SQL0107"), {e.value.left(20), QString::number(limit)});
        if (!e.column.isEmpty()) {
            const bool exists =
                std::any_of(fields.begin(), fields.end(), [&](const FieldDef &f) { return f.name == e.column; });
            if (!exists)
                throw sqlError(QStringLiteral("SQL0205"), {e.column, table.name, lib});
        }
    }
    if (prepareOnly || isComment)
        return 0; // long comments are accepted but not kept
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

} // namespace emu
