// Long SQL names of tables and columns and the system names IBM i gives them.
#include "emulator/sqllongnames.h"

#include "emulator/catalog.h"
#include "emulator/hosterror.h"
#include "emulator/job.h"
#include "emulator/names.h"
#include "emulator/sqlite.h"
#include "emulator/sqltranslator.h"

#include <QSet>
#include <algorithm>

namespace emu {

QString systemNameOfSqlName(const Catalog &catalog, const QString &library, const QString &sqlName)
{
    // The library's schema is formatted into the query and both names are bound; callers treat an
    // empty result as meaning no file of the library has that SQL name.
    return scalar(catalog.db(),
                  QStringLiteral("SELECT name FROM %1.cat_file WHERE lib = ? AND sqlname = ?")
                      .arg(Catalog::schemaOf(library)),
                  library, sqlName)
        .toString();
}

QString systemFileName(const Catalog &catalog, const QString &library, const QString &name)
{
    // The system name is tried before any SQL name, so when one file's system name equals another
    // file's SQL name, the first file is chosen.
    if (catalog.file(library, name))
        return name;
    const QString system = systemNameOfSqlName(catalog, library, name);
    return system.isEmpty() ? name : system;
}

QString systemColumnName(const QList<FieldDef> &fields, const QString &name)
{
    // An exact system name wins over an alias, and fields with an empty alias are skipped so they
    // never match by alias.
    if (std::any_of(fields.begin(), fields.end(), [&](const FieldDef &f) { return f.name == name; }))
        return name;
    const auto byAlias =
        std::find_if(fields.begin(), fields.end(), [&](const FieldDef &f) { return !f.alias.isEmpty() && f.alias == name; });
    return byAlias == fields.end() ? name : byAlias->name;
}

QString generatedSystemName(const QString &sqlName, const std::function<bool(const QString &)> &taken)
{
    // Characters a system name cannot hold (a delimited name's blanks and the like) are left
    // out of the stem; a stem left empty is Q.
    QString stem;
    // The loop stops after five kept characters, so for "order details" the stem is ORDER and the
    // rest of the name is never read.
    for (const QChar c : sqlName) {
        if (stem.size() == 5)
            break;
        if (c.isLetterOrNumber() || c == u'_' || c == u'#' || c == u'$' || c == u'@')
            stem += c.toUpper();
    }
    // A stem may not start with a digit or underscore: "1st quarter" keeps 1STQU, becomes Q1STQU
    // here, and is cut back to Q1STQ below.
    if (stem.isEmpty() || stem.at(0).isDigit() || stem.at(0) == u'_')
        stem.prepend(u'Q');
    stem.truncate(5);
    for (int n = 1; n <= 99999; ++n) {
        // The counter is zero-padded to five digits, so Q1STQ yields Q1STQ00001, then Q1STQ00002
        // when the first is taken.
        const QString name = stem + QStringLiteral("%1").arg(n, 5, 10, QLatin1Char('0'));
        if (!taken(name))
            return name;
    }
    return QString();
}

void assignSystemColumnNames(QList<FieldDef> &fields)
{
    // Short names are reserved before any name is generated, so a generated name cannot clash with
    // a short column that comes later in the list.
    QSet<QString> used;
    for (const FieldDef &f : fields)
        if (f.name.size() <= 10)
            used.insert(f.name);
    for (FieldDef &f : fields) {
        if (f.name.size() <= 10)
            continue;
        f.alias = f.name;
        f.name = generatedSystemName(f.alias, [&](const QString &n) { return used.contains(n); });
        // Each generated name is recorded at once, so two long names with the same stem get 00001
        // and 00002.
        used.insert(f.name);
    }
}

qint64 renameTable(Job &job, SqlTranslator &tr, const QList<SqlToken> &t, bool prepareOnly)
{
    const bool index = t[1].is("INDEX");
    // Token 0 is RENAME, and the TABLE or INDEX keyword is optional; without either one the
    // statement renames a table.
    int i = t[1].is("TABLE") || index ? 2 : 1;
    const QualifiedName q = tr.readName(i);
    i = q.next;
    Catalog &cat = job.catalog();
    const QString lib = q.library.isEmpty() ? tr.defaultLibrary() : q.library;
    QString system = q.name;
    if (!cat.file(lib, system))
        system = systemNameOfSqlName(cat, lib, q.name);
    const std::optional<FileInfo> info = system.isEmpty() ? std::nullopt : cat.file(lib, system);
    // Aliases and source files are not renamed here, and the object must match the keyword: RENAME
    // INDEX on a table, or a plain RENAME on an index, is reported as not found.
    if (!info || info->kind == FileKind::Alias || info->kind == FileKind::Source
        || (info->kind == FileKind::Index) != index)
        throw sqlError(QStringLiteral("SQL0204"), {q.name, lib, QStringLiteral("FILE")});
    if (!t[i].is("TO"))
        tr.syntaxError(i);
    ++i;
    QString newSystem, newSql;
    auto readSystemName = [&](int k) {
        if (!t[k].isName())
            tr.syntaxError(k);
        checkSqlName(t[k].text, SqlNameKind::SystemName);
        return t[k].text;
    };
    if (t[i].is("SYSTEM") && t[i + 1].is("NAME")) {
        newSystem = readSystemName(i + 2);
        // Only the system name changes; the file keeps its current SQL name.
        newSql = info->sqlName;
        i += 3;
    } else {
        if (!t[i].isName())
            tr.syntaxError(i);
        const QString target = t[i].text;
        checkSqlName(target, SqlNameKind::Table);
        ++i;
        if (t[i].is("FOR") && t[i + 1].is("SYSTEM") && t[i + 2].is("NAME")) {
            newSystem = readSystemName(i + 3);
            i += 4;
        } else if (target.size() > 10) {
            // The file's own current name is not counted as taken, and a candidate is blocked by
            // either a catalog file or a *FILE object.
            newSystem = generatedSystemName(target, [&](const QString &n) {
                return n != info->name && (cat.file(lib, n) || cat.objectExists(lib, n, QStringLiteral("*FILE")));
            });
        } else {
            newSystem = target;
        }
        // An SQL name is stored only when it differs from the system name; otherwise the sqlname
        // column is set to NULL.
        if (target != newSystem)
            newSql = target;
    }
    if (t[i].kind != SqlToken::End)
        tr.syntaxError(i);
    const QString sqlOwner = newSql.isEmpty() ? QString() : systemNameOfSqlName(cat, lib, newSql);
    // Refused when the new system name belongs to another file, when the new SQL name is already
    // another file's SQL name, or when it is another file's system name.
    if ((newSystem != info->name && cat.file(lib, newSystem)) || (!sqlOwner.isEmpty() && sqlOwner != info->name)
        || (!newSql.isEmpty() && newSql != info->name && cat.file(lib, newSql)))
        throw sqlError(QStringLiteral("SQL0601"), {newSql.isEmpty() ? newSystem : newSql, lib, QStringLiteral("FILE")});
    if (prepareOnly)
        return 0;
    // The rename comes before the update, so the UPDATE finds the row under newSystem.
    if (newSystem != info->name)
        cat.renameFile(lib, info->name, lib, newSystem);
    execBound(job.db(),
              QStringLiteral("UPDATE %1.cat_file SET sqlname = ? WHERE lib = ? AND name = ?").arg(Catalog::schemaOf(lib)),
              newSql.isEmpty() ? QVariant() : QVariant(newSql), lib, newSystem);
    return 0;
}

} // namespace emu
