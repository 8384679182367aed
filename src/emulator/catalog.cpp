/*
 * Keeps an emulated host object catalogue in SQLite tables, and turns file definitions into SQLite
 * tables, triggers, indexes and views. Catalogue tables are qualified by schema: schemaOf sends
 * QTEMP to temp and every other library to main, and t() builds the qualified name. The create and
 * register methods write the library, file, field, key, member and object rows, and readers map
 * them back into FileInfo, FieldDef, MemberInfo and similar structures. Deletes walk the members,
 * dependencies and every per-file table. Member data lives in a table named from escaped library,
 * file and member parts, which storeNameOwner splits back.
 */
#include "emulator/catalog.h"

#include "emulator/sqlgenerated.h"
#include "emulator/sqlconstraints.h"
#include "emulator/sqlite.h"
#include "emulator/sqllexer.h"

#include <QHash>
#include <algorithm>
#include <QRandomGenerator>

namespace emu {

// Triggers and indexes get names of their own, so that a member table can be renamed
// (they follow it) and its old name reused.
static QString uniqueObjectName(const QString &kind)
{
    // A random 64-bit number in base 36 keeps names apart. The '#' marks and the absence of any
    // '/' keep them apart from member and view table names, which always contain '/'.
    return QStringLiteral("#%1#%2").arg(kind, QString::number(QRandomGenerator::global()->generate64(), 36));
}

QString nowStamp()
{
    // Local time as ISO text; stamp() reads the same form back, and an empty or malformed text
    // gives an invalid QDateTime.
    return QDateTime::currentDateTime().toString(Qt::ISODate);
}

static QDateTime stamp(const QString &text)
{
    return QDateTime::fromString(text, Qt::ISODate);
}

void Catalog::createSchema(sqlite3 *db, const QString &s)
{
    // %1 is a schema name, so the same script builds the catalogue in whichever schema is given.
    // IF NOT EXISTS lets it run again on a store that already has the tables. Primary keys fix
    // what must be unique: a library by name, an object by library, name and type, and a field or
    // key by its position in a file.
    execScript(
        db,
        QStringLiteral(
            "CREATE TABLE IF NOT EXISTS %1.cat_lib(name TEXT PRIMARY KEY, text TEXT NOT NULL DEFAULT '',"
            " type TEXT NOT NULL DEFAULT 'PROD', created TEXT);"
            "CREATE TABLE IF NOT EXISTS %1.cat_obj(lib TEXT, name TEXT, type TEXT, attr TEXT NOT NULL DEFAULT '',"
            " text TEXT NOT NULL DEFAULT '', owner TEXT NOT NULL DEFAULT 'QSECOFR', created TEXT, changed TEXT,"
            " info TEXT, PRIMARY KEY(lib, name, type));"
            "CREATE TABLE IF NOT EXISTS %1.cat_file(lib TEXT, name TEXT, kind TEXT, fmt TEXT, sqlref TEXT,"
            " blib TEXT, bfile TEXT, bmbr TEXT, uniq INTEGER NOT NULL DEFAULT 0, ucons TEXT, sqlname TEXT,"
            " lcomment TEXT, cond TEXT, PRIMARY KEY(lib, name));"
            "CREATE TABLE IF NOT EXISTS %1.cat_fld(lib TEXT, file TEXT, pos INTEGER, name TEXT, sqltype TEXT,"
            " len INTEGER, scale INTEGER, nulls INTEGER, text TEXT NOT NULL DEFAULT '', chd1 TEXT NOT NULL DEFAULT '',"
            " chd2 TEXT NOT NULL DEFAULT '', chd3 TEXT NOT NULL DEFAULT '', hasdft INTEGER NOT NULL DEFAULT 0,"
            " dft TEXT, ccsid INTEGER, alias TEXT, edtcde TEXT, edtwrd TEXT, gen TEXT, genopt TEXT, lcomment TEXT,"
            // gennext: an identity column's next value (NULL before the first, X when exhausted).
            " ref TEXT, gennext TEXT, PRIMARY KEY(lib, file, pos));"
            "CREATE TABLE IF NOT EXISTS %1.cat_key(lib TEXT, file TEXT, pos INTEGER, name TEXT,"
            " descend INTEGER NOT NULL DEFAULT 0, PRIMARY KEY(lib, file, pos));"
            "CREATE TABLE IF NOT EXISTS %1.cat_mbr(lib TEXT, file TEXT, name TEXT, text TEXT NOT NULL DEFAULT '',"
            " srctype TEXT NOT NULL DEFAULT '', created TEXT, changed TEXT, tbl TEXT, PRIMARY KEY(lib, file, name));"
            "CREATE TABLE IF NOT EXISTS %1.cat_selomit(lib TEXT, file TEXT, pos INTEGER, rule TEXT, field TEXT,"
            " comp TEXT, vals TEXT, PRIMARY KEY(lib, file, pos));"
            "CREATE TABLE IF NOT EXISTS %1.cat_ddm(lib TEXT, file TEXT, rmtsys TEXT, rmtlib TEXT, rmtfile TEXT,"
            " device TEXT, mode TEXT, accm TEXT, lclloc TEXT, network TEXT, PRIMARY KEY(lib, file));"
            "CREATE TABLE IF NOT EXISTS %1.cat_dep(lib TEXT, file TEXT, deplib TEXT, depfile TEXT, type TEXT,"
            " PRIMARY KEY(lib, file, deplib, depfile));"
            // Constraints by schema and name. type: P primary key, U unique, F foreign key, C check;
            // cols/refcols comma lists; delrule/updrule as SQL writes them (CASCADE, RESTRICT ...).
            "CREATE TABLE IF NOT EXISTS %1.cat_cst(lib TEXT, name TEXT, file TEXT, type TEXT, cols TEXT,"
            " reflib TEXT, reffile TEXT, refcols TEXT, delrule TEXT, updrule TEXT, chk TEXT, created TEXT,"
            " chksql TEXT, lcomment TEXT, PRIMARY KEY(lib, name));"
            "CREATE TABLE IF NOT EXISTS %1.cat_seq(lib TEXT, name TEXT, sqltype TEXT, len INTEGER, scale INTEGER,"
            " start TEXT, incr TEXT, minv TEXT, maxv TEXT, cycle INTEGER NOT NULL DEFAULT 0, cache INTEGER,"
            " next TEXT, lcomment TEXT, created TEXT, sysname TEXT, PRIMARY KEY(lib, name));"
            // Privileges granted by SQL GRANT; the host has one user, so they are kept, not enforced.
            "CREATE TABLE IF NOT EXISTS %1.cat_auth(lib TEXT, name TEXT, objtype TEXT, grantee TEXT,"
            " privilege TEXT, grantable INTEGER NOT NULL DEFAULT 0, PRIMARY KEY(lib, name, objtype, grantee,"
            " privilege));")
            .arg(s));
}

void Catalog::upgradeSchema(sqlite3 *db, const QString &s)
{
    createSchema(db, s); // the tables a store of an older release lacks
    const struct {
        const char *table, *column, *decl;
    } added[] = {
        {"cat_file", "sqlname", "TEXT"}, {"cat_file", "lcomment", "TEXT"}, {"cat_file", "cond", "TEXT"},
        {"cat_fld", "alias", "TEXT"},    {"cat_fld", "edtcde", "TEXT"},    {"cat_fld", "edtwrd", "TEXT"},
        {"cat_fld", "gen", "TEXT"},      {"cat_fld", "genopt", "TEXT"},    {"cat_fld", "lcomment", "TEXT"},
        {"cat_fld", "ref", "TEXT"},      {"cat_fld", "gennext", "TEXT"},
        {"cat_cst", "chksql", "TEXT"},   {"cat_cst", "lcomment", "TEXT"},
        {"cat_seq", "sysname", "TEXT"}, // a sequence's system name when its SQL name is not one
    };
    for (const auto &a : added) {
        const QString table = QLatin1String(a.table);
        const QVariant present =
            scalar(db, QStringLiteral("SELECT COUNT(*) FROM pragma_table_info(?, ?) WHERE name = ?"), table, s,
                   QString::fromLatin1(a.column));
        if (present.toInt() == 0)
            execSql(db, QStringLiteral("ALTER TABLE %1.%2 ADD COLUMN %3 %4")
                            .arg(s, table, QLatin1String(a.column), QLatin1String(a.decl)));
    }
}

QString Catalog::schemaOf(const QString &library)
{
    // Only the exact upper-case name QTEMP maps to temp.
    return library == u"QTEMP" ? QStringLiteral("temp") : QStringLiteral("main");
}

static QString escapedPart(const QString &part)
{
    QString out;
    out.reserve(part.size());
    for (const QChar c : part) {
        const char16_t u = c.unicode();
        // '%', '/' and lower-case ASCII letters become %XX with upper-case hex; "Ab/c" becomes
        // "A%62%2F%63". This keeps '/' free as the part separator. It also gives names that differ
        // only in case different store names, although SQLite compares identifiers without regard
        // to case.
        if (u == '%' || u == '/' || (u >= 'a' && u <= 'z'))
            out += u'%' + QString::number(u, 16).toUpper().rightJustified(2, u'0');
        else
            out += c;
    }
    return out;
}

// The inverse of escapedPart; a '%' not followed by two hex digits stays as it is, which
// keeps names from before the escaping readable.
static QString unescapedPart(const QString &part)
{
    QString out;
    out.reserve(part.size());
    // Reading past the end yields a space, which is no digit, so a '%' near the end stays literal.
    // Only upper-case hex digits count, so "%2f" is kept as written.
    auto hex = [&part](qsizetype i) {
        const char16_t u = i < part.size() ? part.at(i).unicode() : u' ';
        return (u >= '0' && u <= '9') ? u - '0' : (u >= 'A' && u <= 'F') ? u - 'A' + 10 : -1;
    };
    for (qsizetype i = 0; i < part.size(); ++i) {
        const int high = part.at(i) == u'%' ? hex(i + 1) : -1;
        const int low = high >= 0 ? hex(i + 2) : -1;
        if (low >= 0) {
            // Example: "%2F" becomes '/', and i skips the two digits just used.
            out += QChar(char16_t(high * 16 + low));
            i += 2;
        } else {
            out += part.at(i);
        }
    }
    return out;
}

// The first part of a store name. The store keeps names starting with "sqlite_" (in any
// case) for itself, so a library named like that has its first letter escaped too.
static QString leadingPart(const QString &library)
{
    const QString part = escapedPart(library);
    // Escaping runs first, so only an upper-case "SQLITE_" can remain. Its 'S' is written as
    // "%53": "SQLITE_LIB" becomes "%53QLITE_LIB", which unescapedPart turns back into
    // "SQLITE_LIB".
    return part.startsWith(QLatin1String("SQLITE_"), Qt::CaseInsensitive) ? QStringLiteral("%53") + part.mid(1) : part;
}

QString Catalog::memberTableName(const QString &library, const QString &file, const QString &member)
{
    // Example: library LIB1, file SRC and member M1 give "LIB1/SRC/M1". The name holds '/' and
    // must be quoted wherever it is used in SQL.
    return leadingPart(library) + u'/' + escapedPart(file) + u'/' + escapedPart(member);
}

QString Catalog::viewTableName(const QString &library, const QString &name)
{
    return leadingPart(library) + u'/' + escapedPart(name);
}

std::optional<std::pair<QString, QString>> Catalog::storeNameOwner(const QString &storeName)
{
    // Two parts come from viewTableName and three from memberTableName; any other count is not a
    // name these functions build. The member part is not returned.
    const QStringList parts = storeName.split(u'/');
    if (parts.size() != 2 && parts.size() != 3)
        return std::nullopt;
    return std::pair{unescapedPart(parts[0]), unescapedPart(parts[1])};
}

QString Catalog::t(const QString &library, const char *table) const
{
    // Example: t("QTEMP", "cat_file") gives "temp.cat_file".
    return schemaOf(library) + u'.' + QLatin1String(table);
}

bool Catalog::libraryExists(const QString &library) const
{
    // QTEMP has no cat_lib row and is always reported as existing.
    if (library == u"QTEMP")
        return true;
    return scalar(m_db, QStringLiteral("SELECT 1 FROM main.cat_lib WHERE name = ?"), library).isValid();
}

void Catalog::createLibrary(const QString &library, const QString &text, const QString &type)
{
    const QString now = nowStamp();
    execBound(m_db, QStringLiteral("INSERT INTO main.cat_lib(name, text, type, created) VALUES (?, ?, ?, ?)"), library,
              text, type, now);
    // The library is also listed as a *LIB object in QSYS. INSERT OR REPLACE overwrites a leftover
    // object row of that name.
    execBound(m_db,
              QStringLiteral("INSERT OR REPLACE INTO main.cat_obj(lib, name, type, attr, text, created, changed)"
                             " VALUES ('QSYS', ?, '*LIB', ?, ?, ?, ?)"),
              library, type, text, now, now);
}

void Catalog::deleteLibrary(const QString &library)
{
    // Files go first, while their catalogue rows still exist for deleteFile to find. Then go the
    // library's objects, its grants, its *LIB entry in QSYS and, last, its cat_lib row.
    for (const FileInfo &f : files(library))
        deleteFile(library, f.name);
    execBound(m_db, QStringLiteral("DELETE FROM main.cat_obj WHERE lib = ?"), library);
    execBound(m_db, QStringLiteral("DELETE FROM main.cat_auth WHERE lib = ?"), library);
    execBound(m_db, QStringLiteral("DELETE FROM main.cat_obj WHERE lib = 'QSYS' AND name = ? AND type = '*LIB'"),
              library);
    execBound(m_db, QStringLiteral("DELETE FROM main.cat_lib WHERE name = ?"), library);
}

QStringList Catalog::libraries() const
{
    QStringList out;
    Stmt s(m_db, QStringLiteral("SELECT name FROM main.cat_lib ORDER BY name"));
    while (s.step())
        out << s.text(0);
    return out;
}

QString Catalog::libraryText(const QString &library) const
{
    return scalar(m_db, QStringLiteral("SELECT text FROM main.cat_lib WHERE name = ?"), library).toString();
}

// The column order must match the indexes readFile uses. Text and creation time come from the
// file's *FILE row through a LEFT JOIN, so a file without one reads '' and an invalid time.
static const char *fileColumns = "f.lib, f.name, f.kind, COALESCE(o.text, ''), f.fmt, f.sqlref, f.blib, f.bfile,"
                                 " f.bmbr, f.uniq, o.created, f.sqlname, f.lcomment";

static FileInfo readFile(const Stmt &s)
{
    FileInfo f;
    f.library = s.text(0);
    f.name = s.text(1);
    // The kind is stored as one letter and read with at(0), which needs a non-empty value.
    f.kind = s.text(2).at(0);
    f.text = s.text(3);
    f.format = s.text(4);
    f.sqlRef = s.text(5);
    f.baseLibrary = s.text(6);
    f.baseFile = s.text(7);
    f.baseMember = s.text(8);
    f.uniqueKeys = s.integer(9) != 0;
    f.created = stamp(s.text(10));
    f.sqlName = s.text(11);
    f.longComment = s.text(12);
    return f;
}

std::optional<FileInfo> Catalog::file(const QString &library, const QString &name) const
{
    Stmt s(m_db, QStringLiteral("SELECT %1 FROM %2 f LEFT JOIN %3 o ON o.lib = f.lib AND o.name = f.name"
                                " AND o.type = '*FILE' WHERE f.lib = ? AND f.name = ?")
                     .arg(QLatin1String(fileColumns), t(library, "cat_file"), t(library, "cat_obj")));
    s.bindAll(library, name);
    if (!s.step())
        return std::nullopt;
    FileInfo f = readFile(s);
    // The record length is summed here from the fields' byte sizes; files() does not do this, so
    // its entries keep FileInfo's default.
    for (const FieldDef &fd : fields(library, name))
        f.recordLength += fd.bytes();
    return f;
}

QList<FileInfo> Catalog::files(const QString &library) const
{
    QList<FileInfo> out;
    Stmt s(m_db, QStringLiteral("SELECT %1 FROM %2 f LEFT JOIN %3 o ON o.lib = f.lib AND o.name = f.name"
                                " AND o.type = '*FILE' WHERE f.lib = ? ORDER BY f.name")
                     .arg(QLatin1String(fileColumns), t(library, "cat_file"), t(library, "cat_obj")));
    s.bindAll(library);
    while (s.step())
        out << readFile(s);
    return out;
}

QList<FieldDef> Catalog::fields(const QString &library, const QString &file) const
{
    QList<FieldDef> out;
    Stmt s(m_db, QStringLiteral("SELECT name, sqltype, len, scale, nulls, text, chd1, chd2, chd3, hasdft, dft, ccsid,"
                                " alias, edtcde, edtwrd, gen, genopt, lcomment, ref FROM %1 WHERE lib = ? AND file = ?"
                                " ORDER BY pos")
                     .arg(t(library, "cat_fld")));
    s.bindAll(library, file);
    while (s.step()) {
        FieldDef f;
        f.name = s.text(0);
        f.sqlType = s.text(1);
        f.length = int(s.integer(2));
        f.scale = int(s.integer(3));
        f.nullable = s.integer(4) != 0;
        f.text = s.text(5);
        f.heading1 = s.text(6);
        f.heading2 = s.text(7);
        f.heading3 = s.text(8);
        f.hasDefault = s.integer(9) != 0;
        f.defaultSql = s.text(10);
        f.ccsid = int(s.integer(11));
        f.alias = s.text(12);
        f.editCode = s.text(13);
        f.editWord = s.text(14);
        f.generated = s.text(15);
        f.generatedOptions = s.text(16);
        f.longComment = s.text(17);
        f.reference = s.text(18);
        out << f;
    }
    return out;
}

QList<KeyField> Catalog::keys(const QString &library, const QString &file) const
{
    QList<KeyField> out;
    Stmt s(m_db, QStringLiteral("SELECT name, descend FROM %1 WHERE lib = ? AND file = ? ORDER BY pos")
                     .arg(t(library, "cat_key")));
    s.bindAll(library, file);
    while (s.step())
        out << KeyField{s.text(0), s.integer(1) != 0};
    return out;
}

static MemberInfo readMember(const Stmt &s, const QString &schema)
{
    MemberInfo m;
    m.name = s.text(0);
    m.text = s.text(1);
    m.sourceType = s.text(2);
    m.created = stamp(s.text(3));
    m.changed = stamp(s.text(4));
    // The table name comes back quoted and qualified with the library's schema, ready to go
    // straight into SQL.
    m.table = schema + u'.' + quoteIdent(s.text(5));
    return m;
}

QList<MemberInfo> Catalog::members(const QString &library, const QString &file) const
{
    QList<MemberInfo> out;
    Stmt s(m_db, QStringLiteral("SELECT name, text, srctype, created, changed, tbl FROM %1"
                                " WHERE lib = ? AND file = ? ORDER BY rowid")
                     .arg(t(library, "cat_mbr")));
    s.bindAll(library, file);
    while (s.step())
        out << readMember(s, schemaOf(library));
    return out;
}

std::optional<MemberInfo> Catalog::member(const QString &library, const QString &file, const QString &member) const
{
    Stmt s(m_db, QStringLiteral("SELECT name, text, srctype, created, changed, tbl FROM %1"
                                " WHERE lib = ? AND file = ? AND name = ?")
                     .arg(t(library, "cat_mbr")));
    s.bindAll(library, file, member);
    if (!s.step())
        return std::nullopt;
    return readMember(s, schemaOf(library));
}

QList<Dependent> Catalog::dependents(const QString &library, const QString &file) const
{
    QList<Dependent> out;
    // Both schemas are read because a dependency is stored in the dependent's schema, which need
    // not be the base file's.
    for (const char *schema : {"main", "temp"}) {
        Stmt s(m_db, QStringLiteral("SELECT deplib, depfile, type FROM %1.cat_dep WHERE lib = ? AND file = ?"
                                    " ORDER BY deplib, depfile")
                         .arg(QLatin1String(schema)));
        s.bindAll(library, file);
        // An empty type reads as 'D'.
        while (s.step())
            out << Dependent{s.text(0), s.text(1), s.text(2).isEmpty() ? QChar(u'D') : s.text(2).at(0)};
    }
    return out;
}

void Catalog::addDependency(const QString &library, const QString &file, const QString &depLibrary,
                            const QString &depFile, QChar type)
{
    // Recorded with the dependent: it goes when the dependent goes.
    execBound(m_db,
              QStringLiteral("INSERT OR REPLACE INTO %1(lib, file, deplib, depfile, type) VALUES (?, ?, ?, ?, ?)")
                  .arg(t(depLibrary, "cat_dep")),
              library, file, depLibrary, depFile, QString(type));
}

// Optional texts are stored as NULL so the catalogue views show them as IBM i does.
static QVariant nullIfEmpty(const QString &text)
{
    return text.isEmpty() ? QVariant() : QVariant(text);
}

static void insertFields(sqlite3 *db, const QString &table, const QString &library, const QString &file,
                         const QList<FieldDef> &fields)
{
    Stmt s(db, QStringLiteral("INSERT INTO %1(lib, file, pos, name, sqltype, len, scale, nulls, text, chd1, chd2,"
                              " chd3, hasdft, dft, ccsid, alias, edtcde, edtwrd, gen, genopt, lcomment, ref)"
                              " VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)")
                   .arg(table));
    // Positions start at 1 and follow the list order; fields() reads them back in that order.
    int pos = 0;
    for (const FieldDef &f : fields) {
        // One prepared statement is reset and rebound for each field.
        s.reset();
        s.bindAll(library, file, ++pos, f.name, f.sqlType, f.length, f.scale, int(f.nullable), f.text, f.heading1,
                  f.heading2, f.heading3, int(f.hasDefault), f.defaultSql, f.ccsid, nullIfEmpty(f.alias),
                  nullIfEmpty(f.editCode), nullIfEmpty(f.editWord), nullIfEmpty(f.generated),
                  nullIfEmpty(f.generatedOptions), nullIfEmpty(f.longComment), nullIfEmpty(f.reference));
        s.step();
    }
}

static QString objectAttribute(QChar kind)
{
    // Logical files, views and indexes all get the LF attribute, DDM files DDMF, and everything
    // else PF.
    if (kind == FileKind::Logical || kind == FileKind::View || kind == FileKind::Index)
        return QStringLiteral("LF");
    if (kind == FileKind::Ddm)
        return QStringLiteral("DDMF");
    return QStringLiteral("PF");
}

void Catalog::createFile(const FileSpec &spec)
{
    const QString now = nowStamp();
    // The record format name defaults to the file name.
    const QString fmt = spec.format.isEmpty() ? spec.name : spec.format;
    QStringList constraints;
    // Unique constraints are stored as one text, with columns joined by ',' and constraints by
    // ';'. [[A,B],[C]] gives "A,B;C", which createMemberTable splits back the same way.
    for (const QStringList &u : spec.uniqueConstraints)
        constraints << u.join(u',');
    execBound(m_db,
              QStringLiteral("INSERT INTO %1(lib, name, kind, fmt, uniq, ucons, sqlname, lcomment)"
                             " VALUES (?, ?, ?, ?, ?, ?, ?, ?)")
                  .arg(t(spec.library, "cat_file")),
              spec.library, spec.name, QString(spec.kind), fmt, int(spec.uniqueKeys), constraints.join(u';'),
              nullIfEmpty(spec.sqlName), nullIfEmpty(spec.longComment));
    execBound(m_db,
              QStringLiteral("INSERT OR REPLACE INTO %1(lib, name, type, attr, text, created, changed)"
                             " VALUES (?, ?, '*FILE', ?, ?, ?, ?)")
                  .arg(t(spec.library, "cat_obj")),
              spec.library, spec.name, objectAttribute(spec.kind), spec.text, now, now);
    insertFields(m_db, t(spec.library, "cat_fld"), spec.library, spec.name, spec.fields);
    int pos = 0;
    for (const KeyField &k : spec.keys)
        execBound(m_db,
                  QStringLiteral("INSERT INTO %1(lib, file, pos, name, descend) VALUES (?, ?, ?, ?, ?)")
                      .arg(t(spec.library, "cat_key")),
                  spec.library, spec.name, ++pos, k.name, int(k.descending));
    // The spec is passed so that the keys and unique constraints come from it, rather than being
    // read back from the rows just written.
    if (spec.addMember)
        createMemberTable(spec.library, spec.name, spec.name, spec.fields, &spec);
    if (spec.addMember) {
        execBound(m_db,
                  QStringLiteral("INSERT INTO %1(lib, file, name, text, srctype, created, changed, tbl)"
                                 " VALUES (?, ?, ?, ?, ?, ?, ?, ?)")
                      .arg(t(spec.library, "cat_mbr")),
                  spec.library, spec.name, spec.name, spec.memberText, QString(), now, now,
                  memberTableName(spec.library, spec.name, spec.name));
    }
}

void Catalog::createMemberTable(const QString &library, const QString &file, const QString &member,
                                const QList<FieldDef> &fields, const FileSpec *spec)
{
    const QString schema = schemaOf(library);
    const QString tbl = memberTableName(library, file, member);
    QStringList cols;
    for (const FieldDef &f : fields)
        cols << f.sqliteDecl();
    // Each field contributes its own column declaration. The table name is quoted because it
    // contains '/' and may contain '%'.
    execSql(m_db, QStringLiteral("CREATE TABLE %1.%2(%3)").arg(schema, quoteIdent(tbl), cols.join(u',')));
    // With generated columns, the insert trigger's own update of the row must not run the
    // update trigger's generation (a row change timestamp given on insert would be replaced):
    // the update it makes is marked for the update trigger to pass over.
    const bool generated =
        std::any_of(fields.begin(), fields.end(), [](const FieldDef &f) { return !f.generated.isEmpty(); });
    // One random mark per table is written into the SQL of both triggers, so the pair share a text
    // that no other table's triggers use.
    const QString mark = quoteString(uniqueObjectName(QStringLiteral("GEN")));
    for (const char *event : {"INSERT", "UPDATE"}) {
        const bool insert = event[0] == 'I';
        QStringList sets;
        for (const FieldDef &f : fields) {
            // Generated fields look up the rowid of their cat_fld row, which is handed to
            // generatedValueSql; other fields pass 0.
            const qint64 row = f.generated.isEmpty()
                                   ? 0
                                   : scalar(m_db,
                                            QStringLiteral("SELECT rowid FROM %1 WHERE lib = ? AND file = ? AND name = ?")
                                                .arg(t(library, "cat_fld")),
                                            library, file, f.name)
                                         .toLongLong();
            const QString ref = QStringLiteral("NEW.") + quoteIdent(f.name);
            // Every field, generated or not, is assigned through checkCall, so each trigger
            // rewrites every column of the new row.
            sets << quoteIdent(f.name) + u'=' + f.checkCall(generatedValueSql(f, schema, row, insert, ref));
        }
        // With no fields there is nothing to set, and neither trigger is made.
        if (sets.isEmpty())
            break;
        // Only tables with generated fields get the WHEN on the update trigger and the extra
        // condition on the insert trigger's update; on other tables both triggers run
        // unconditionally.
        const QString when =
            generated && !insert ? QStringLiteral(" WHEN orv_nested(%1, NEW.rowid, 0) = 0").arg(mark) : QString();
        const QString where =
            generated && insert ? QStringLiteral(" AND orv_nested(%1, NEW.rowid, 1)").arg(mark) : QString();
        execSql(m_db, QStringLiteral("CREATE TRIGGER %1.%2 AFTER %3 ON %4%5 BEGIN UPDATE %4 SET %6"
                                     " WHERE rowid = NEW.rowid%7; END")
                          .arg(schema, quoteIdent(uniqueObjectName(QLatin1String(event))), QLatin1String(event),
                               quoteIdent(tbl), when, sets.join(u','), where));
    }
    // Keys and unique constraints become indexes: unique ones enforce SQL0803.
    QList<std::pair<QStringList, bool>> indexes;
    // Without a spec, as when a member is added to an existing file, the keys come from cat_key
    // and the unique flag from the file. Constraints are read from ucons, split on ';' and then on
    // ','.
    if (!spec) {
        const auto keyFields = keys(library, file);
        std::optional<FileInfo> info = this->file(library, file);
        QStringList names;
        for (const auto &k : keyFields)
            names << k.name;
        if (!names.isEmpty())
            indexes.append({names, info && info->uniqueKeys});
        const QString constraints =
            scalar(m_db, QStringLiteral("SELECT ucons FROM %1 WHERE lib = ? AND name = ?").arg(t(library, "cat_file")),
                   library, file)
                .toString();
        for (const QString &u : constraints.split(u';', Qt::SkipEmptyParts))
            indexes.append({u.split(u','), true});
    } else {
        QStringList names;
        for (const auto &k : spec->keys)
            names << k.name;
        if (!names.isEmpty())
            indexes.append({names, spec->uniqueKeys});
        for (const QStringList &u : spec->uniqueConstraints)
            indexes.append({u, true});
    }
    // A key index is unique only when the file has unique keys; constraint indexes always are.
    // Each index gets its own random name.
    for (const auto &[names, unique] : indexes) {
        QStringList quoted;
        for (const QString &c : names)
            quoted << quoteIdent(c);
        execSql(m_db,
                QStringLiteral("CREATE %1INDEX %2.%3 ON %4(%5)")
                    .arg(unique ? QStringLiteral("UNIQUE ") : QString(), schema,
                         quoteIdent(uniqueObjectName(QStringLiteral("KEY"))), quoteIdent(tbl), quoted.join(u',')));
    }
}

void Catalog::registerView(const QString &library, const QString &name, const QString &sqlRef,
                           const QList<FieldDef> &fields, const QString &text)
{
    const QString now = nowStamp();
    // A view is recorded as kind 'V', with sqlref holding the SQL view that deleteFile later
    // drops. No member row or member table is made here.
    execBound(m_db,
              QStringLiteral("INSERT INTO %1(lib, name, kind, fmt, sqlref) VALUES (?, ?, 'V', ?, ?)")
                  .arg(t(library, "cat_file")),
              library, name, name, sqlRef);
    execBound(m_db,
              QStringLiteral("INSERT OR REPLACE INTO %1(lib, name, type, attr, text, created, changed)"
                             " VALUES (?, ?, '*FILE', 'LF', ?, ?, ?)")
                  .arg(t(library, "cat_obj")),
              library, name, text, now, now);
    insertFields(m_db, t(library, "cat_fld"), library, name, fields);
}

void Catalog::registerAlias(const QString &library, const QString &name, const QString &baseLibrary,
                            const QString &baseFile, const QString &baseMember)
{
    const QString now = nowStamp();
    // An alias is kind 'A' and records its base library, file and member. No fields are inserted,
    // so fields() for an alias returns nothing.
    execBound(m_db,
              QStringLiteral("INSERT INTO %1(lib, name, kind, fmt, blib, bfile, bmbr)"
                             " VALUES (?, ?, 'A', ?, ?, ?, ?)")
                  .arg(t(library, "cat_file")),
              library, name, name, baseLibrary, baseFile, baseMember);
    execBound(m_db,
              QStringLiteral("INSERT OR REPLACE INTO %1(lib, name, type, attr, text, created, changed)"
                             " VALUES (?, ?, '*FILE', 'PF', '', ?, ?)")
                  .arg(t(library, "cat_obj")),
              library, name, now, now);
}

void Catalog::addMember(const QString &library, const QString &file, const QString &member, const QString &text,
                        const QString &sourceType)
{
    // The member table takes the file's stored fields. A null spec makes createMemberTable read
    // keys and constraints from the catalogue.
    createMemberTable(library, file, member, fields(library, file), nullptr);
    const QString now = nowStamp();
    execBound(m_db,
              QStringLiteral("INSERT INTO %1(lib, file, name, text, srctype, created, changed, tbl)"
                             " VALUES (?, ?, ?, ?, ?, ?, ?, ?)")
                  .arg(t(library, "cat_mbr")),
              library, file, member, text, sourceType, now, now, memberTableName(library, file, member));
}

void Catalog::removeMember(const QString &library, const QString &file, const QString &member)
{
    // By the name the catalogue keeps: a store may hold names of older forms. A logical
    // file's member is its view.
    if (const auto m = this->member(library, file, member)) {
        const auto info = this->file(library, file);
        const bool view = info && info->isLogical();
        // m->table is already qualified and quoted by readMember, so it is appended as it stands.
        execSql(m_db, (view ? QStringLiteral("DROP VIEW IF EXISTS ") : QStringLiteral("DROP TABLE IF EXISTS "))
                          + m->table);
    }
    // The cat_mbr row is deleted even when no member of that name was found.
    execBound(m_db, QStringLiteral("DELETE FROM %1 WHERE lib = ? AND file = ? AND name = ?").arg(t(library, "cat_mbr")),
              library, file, member);
}

void Catalog::deleteFile(const QString &library, const QString &name)
{
    const std::optional<FileInfo> info = file(library, name);
    // An unknown file is ignored.
    if (!info)
        return;
    // Constraints are handled before anything else, while the file's catalogue rows are still
    // there.
    constraints::forgetFile(*this, library, name);
    for (const MemberInfo &m : members(library, name))
        removeMember(library, name, m.name);
    // Also a logical file's view that outlived its member in a store of an older release.
    if (info->isLogical())
        execSql(m_db, QStringLiteral("DROP VIEW IF EXISTS %1.%2")
                          .arg(schemaOf(library), quoteIdent(viewTableName(library, name))));
    // An SQL view is dropped by its sqlref exactly as stored, without further quoting.
    if (info->kind == FileKind::View && !info->sqlRef.isEmpty())
        execSql(m_db, QStringLiteral("DROP VIEW IF EXISTS %1").arg(info->sqlRef));
    // This drops only the rows in which this file is the dependent, in both schemas; rows naming
    // it as a base stay.
    for (const char *schema : {"main", "temp"})
        execBound(m_db,
                  QStringLiteral("DELETE FROM %1.cat_dep WHERE deplib = ? AND depfile = ?").arg(QLatin1String(schema)),
                  library, name);
    // cat_file keys a file by its name column, and the other per-file tables by file.
    for (const char *table : {"cat_file", "cat_fld", "cat_key", "cat_selomit", "cat_ddm", "cat_cst"}) {
        const QString col =
            QLatin1String(table) == QLatin1String("cat_file") ? QStringLiteral("name") : QStringLiteral("file");
        execBound(m_db, QStringLiteral("DELETE FROM %1 WHERE lib = ? AND %2 = ?").arg(t(library, table), col), library,
                  name);
    }
    execBound(m_db,
              QStringLiteral("DELETE FROM %1 WHERE lib = ? AND name = ? AND type = '*FILE'").arg(t(library, "cat_obj")),
              library, name);
}

void Catalog::setFileText(const QString &library, const QString &name, const QString &text)
{
    execBound(m_db,
              QStringLiteral("UPDATE %1 SET text = ?, changed = ? WHERE lib = ? AND name = ? AND type = '*FILE'")
                  .arg(t(library, "cat_obj")),
              text, nowStamp(), library, name);
}

void Catalog::replaceFields(const QString &library, const QString &file, const QList<FieldDef> &fields)
{
    // An identity column that stays goes on from its next value, not from its start again.
    QHash<QString, QVariant> next;
    {
        // Next values are saved before the field rows are deleted, and matched back by field name
        // afterwards.
        Stmt s(m_db, QStringLiteral("SELECT name, gennext FROM %1 WHERE lib = ? AND file = ? AND gennext IS NOT NULL")
                         .arg(t(library, "cat_fld")));
        s.bindAll(library, file);
        while (s.step())
            next.insert(s.text(0), s.value(1));
    }
    execBound(m_db, QStringLiteral("DELETE FROM %1 WHERE lib = ? AND file = ?").arg(t(library, "cat_fld")), library,
              file);
    insertFields(m_db, t(library, "cat_fld"), library, file, fields);
    // Only fields that are still generated and keep their name carry the old next value; any other
    // generated field starts again.
    for (const FieldDef &f : fields)
        if (!f.generated.isEmpty() && next.contains(f.name))
            execBound(m_db,
                      QStringLiteral("UPDATE %1 SET gennext = ? WHERE lib = ? AND file = ? AND name = ?")
                          .arg(t(library, "cat_fld")),
                      next.value(f.name), library, file, f.name);
}

void Catalog::setFieldText(const QString &library, const QString &file, const QString &field, const QString &text)
{
    execBound(
        m_db,
        QStringLiteral("UPDATE %1 SET text = ? WHERE lib = ? AND file = ? AND name = ?").arg(t(library, "cat_fld")),
        text, library, file, field);
}

void Catalog::setFieldHeading(const QString &library, const QString &file, const QString &field, const QString &heading)
{
    // A throwaway FieldDef splits the heading text into the three column-heading values.
    FieldDef f;
    f.setHeadingText(heading);
    execBound(m_db,
              QStringLiteral("UPDATE %1 SET chd1 = ?, chd2 = ?, chd3 = ? WHERE lib = ? AND file = ? AND name = ?")
                  .arg(t(library, "cat_fld")),
              f.heading1, f.heading2, f.heading3, library, file, field);
}

void Catalog::touchMember(const QString &library, const QString &file, const QString &member)
{
    execBound(
        m_db,
        QStringLiteral("UPDATE %1 SET changed = ? WHERE lib = ? AND file = ? AND name = ?").arg(t(library, "cat_mbr")),
        nowStamp(), library, file, member);
}

void Catalog::addObject(const QString &library, const QString &name, const QString &type, const QString &attribute,
                        const QString &text)
{
    const QString now = nowStamp();
    // INSERT OR REPLACE rewrites the whole row, so an existing object gets a new creation stamp
    // and a NULL info.
    execBound(m_db,
              QStringLiteral("INSERT OR REPLACE INTO %1(lib, name, type, attr, text, created, changed)"
                             " VALUES (?, ?, ?, ?, ?, ?, ?)")
                  .arg(t(library, "cat_obj")),
              library, name, type, attribute, text, now, now);
}

bool Catalog::objectExists(const QString &library, const QString &name, const QString &type) const
{
    return scalar(m_db,
                  QStringLiteral("SELECT 1 FROM %1 WHERE lib = ? AND name = ? AND type = ?").arg(t(library, "cat_obj")),
                  library, name, type)
        .isValid();
}

} // namespace emu

namespace emu {

static QString selectOmitCondition(const SelectOmitRule &r)
{
    const QString f = quoteIdent(r.field);
    // Values are put into the SQL as written, so they must already be SQL literals or expressions.
    if (r.comparison == u"VA")
        return f + QStringLiteral(" IN (") + r.values.join(u',') + u')';
    // RG takes the first two values as the bounds; missing ones come out empty.
    if (r.comparison == u"RG")
        return u'(' + f + QStringLiteral(" BETWEEN ") + r.values.value(0) + QStringLiteral(" AND ") + r.values.value(1)
               + u')';
    static const QHash<QString, QString> ops = {
        {QStringLiteral("EQ"), QStringLiteral("=")},  {QStringLiteral("NE"), QStringLiteral("<>")},
        {QStringLiteral("LT"), QStringLiteral("<")},  {QStringLiteral("NL"), QStringLiteral(">=")},
        {QStringLiteral("GT"), QStringLiteral(">")},  {QStringLiteral("NG"), QStringLiteral("<=")},
        {QStringLiteral("LE"), QStringLiteral("<=")}, {QStringLiteral("GE"), QStringLiteral(">=")}};
    // A first value of *NULL becomes IS NOT NULL for NE and IS NULL for every other comparison.
    if (r.values.value(0) == u"*NULL")
        return f + (r.comparison == u"NE" ? QStringLiteral(" IS NOT NULL") : QStringLiteral(" IS NULL"));
    // An unknown comparison code falls back to '='.
    return f + u' ' + ops.value(r.comparison, QStringLiteral("=")) + u' ' + r.values.value(0);
}

QString selectOmitWhere(const QList<SelectOmitRule> &rules)
{
    // Groups start at an S or O line; following A lines are ANDed to it. The first group a
    // record satisfies decides; ALL (or the opposite of the last group) decides the rest.
    QStringList whens;
    QString current;
    QChar currentRule;
    QString fallback;
    QChar lastRule;
    // Example: rules S A EQ 1, A B EQ 2, O C EQ 3 give CASE WHEN A=1 AND B=2 THEN 1 WHEN C=3 THEN
    // 0 ELSE 1 END = 1. The ELSE is the opposite of the last group, which omits.
    auto close = [&]() {
        if (!current.isEmpty())
            whens << QStringLiteral("WHEN %1 THEN %2").arg(current, currentRule == u'S' ? u"1" : u"0");
        current.clear();
    };
    for (const SelectOmitRule &r : rules) {
        // An AL line closes any open group and sets the default; it does not change lastRule.
        if (r.comparison == u"AL") {
            close();
            fallback = r.rule == u'S' ? QStringLiteral("1") : QStringLiteral("0");
            continue;
        }
        // An A line with no open group starts a group of its own and counts as a select.
        if (r.rule == u'A' && !current.isEmpty()) {
            current += QStringLiteral(" AND ") + selectOmitCondition(r);
            continue;
        }
        close();
        current = selectOmitCondition(r);
        currentRule = r.rule == u'O' ? u'O' : u'S';
        lastRule = currentRule;
    }
    close();
    // With no conditions there is no WHERE at all, and the logical file shows every record.
    if (whens.isEmpty())
        return {};
    if (fallback.isEmpty())
        fallback = lastRule == u'S' ? QStringLiteral("0") : QStringLiteral("1");
    return QStringLiteral("CASE %1 ELSE %2 END = 1").arg(whens.join(u' '), fallback);
}

void Catalog::createLogicalFile(const FileSpec &spec, const QString &baseLibrary, const QString &baseFile,
                                const QList<SelectOmitRule> &rules)
{
    // The view reads only the base file's first member, in the order members were added.
    const QList<MemberInfo> baseMembers = members(baseLibrary, baseFile);
    const QString schema = schemaOf(spec.library);
    const QString view = quoteIdent(viewTableName(spec.library, spec.name));
    QStringList cols;
    for (const FieldDef &f : spec.fields)
        cols << quoteIdent(f.name);
    const QString where = selectOmitWhere(rules);
    QString order;
    QStringList keyCols;
    for (const KeyField &k : spec.keys)
        keyCols << quoteIdent(k.name) + (k.descending ? QStringLiteral(" DESC") : QString());
    // Key fields become the view's ORDER BY, with descending ones marked DESC.
    if (!keyCols.isEmpty())
        order = QStringLiteral(" ORDER BY ") + keyCols.join(u',');
    const QString from = baseMembers.isEmpty() ? QString() : baseMembers.first().table;
    execSql(m_db, QStringLiteral("CREATE VIEW %1.%2 AS SELECT %3 FROM %4%5%6")
                      .arg(schema, view, cols.join(u','), from,
                           where.isEmpty() ? QString() : QStringLiteral(" WHERE ") + where, order));
    // The view comes first; createFile then writes the catalogue rows as a Logical file without a
    // member table. The member row added below points at the view, which removeMember later drops
    // as a view.
    FileSpec lf = spec;
    lf.kind = FileKind::Logical;
    lf.addMember = false;
    createFile(lf);
    // createFile leaves the base columns empty, so they are filled here, naming the base member
    // the view reads.
    execBound(m_db,
              QStringLiteral("UPDATE %1 SET blib = ?, bfile = ?, bmbr = ? WHERE lib = ? AND name = ?")
                  .arg(t(spec.library, "cat_file")),
              baseLibrary, baseFile, baseMembers.isEmpty() ? QString() : baseMembers.first().name, spec.library,
              spec.name);
    const QString now = nowStamp();
    execBound(m_db,
              QStringLiteral("INSERT INTO %1(lib, file, name, text, srctype, created, changed, tbl)"
                             " VALUES (?, ?, ?, ?, '', ?, ?, ?)")
                  .arg(t(spec.library, "cat_mbr")),
              spec.library, spec.name, spec.name, spec.memberText, now, now, viewTableName(spec.library, spec.name));
    // The dependency is recorded in the logical file's schema, so deleting that file removes it.
    addDependency(baseLibrary, baseFile, spec.library, spec.name, u'D');
    int pos = 0;
    // Values are joined with the 0x1F character, which selectOmit splits on, skipping empty parts.
    for (const SelectOmitRule &r : rules)
        execBound(m_db,
                  QStringLiteral("INSERT INTO %1(lib, file, pos, rule, field, comp, vals) VALUES (?, ?, ?, ?, ?, ?, ?)")
                      .arg(t(spec.library, "cat_selomit")),
                  spec.library, spec.name, ++pos, QString(r.rule), r.field, r.comparison, r.values.join(u'\x1f'));
}

QList<SelectOmitRule> Catalog::selectOmit(const QString &library, const QString &file) const
{
    QList<SelectOmitRule> out;
    Stmt s(m_db, QStringLiteral("SELECT rule, field, comp, vals FROM %1 WHERE lib = ? AND file = ? ORDER BY pos")
                     .arg(t(library, "cat_selomit")));
    s.bindAll(library, file);
    while (s.step()) {
        SelectOmitRule r;
        // An empty rule reads as 'S'.
        r.rule = s.text(0).isEmpty() ? QChar(u'S') : s.text(0).at(0);
        r.field = s.text(1);
        r.comparison = s.text(2);
        r.values = s.text(3).split(u'\x1f', Qt::SkipEmptyParts);
        out << r;
    }
    return out;
}

void Catalog::createDdmFile(const QString &library, const QString &name, const QString &text, const DdmInfo &ddm)
{
    FileSpec spec;
    spec.library = library;
    spec.name = name;
    // A DDM file has no fields and no member; its remote details go to cat_ddm below.
    spec.kind = FileKind::Ddm;
    spec.text = text;
    spec.addMember = false;
    createFile(spec);
    execBound(m_db,
              QStringLiteral("INSERT INTO %1(lib, file, rmtsys, rmtlib, rmtfile, device, mode, accm, lclloc,"
                             " network) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)")
                  .arg(t(library, "cat_ddm")),
              library, name, ddm.remoteSystem, ddm.remoteLibrary, ddm.remoteFile, ddm.device, ddm.mode,
              ddm.accessMethod, ddm.localLocation, ddm.network);
}

std::optional<DdmInfo> Catalog::ddm(const QString &library, const QString &file) const
{
    Stmt s(m_db, QStringLiteral("SELECT rmtsys, rmtlib, rmtfile, device, mode, accm, lclloc, network FROM %1"
                                " WHERE lib = ? AND file = ?")
                     .arg(t(library, "cat_ddm")));
    s.bindAll(library, file);
    if (!s.step())
        return std::nullopt;
    return DdmInfo{s.text(0), s.text(1), s.text(2), s.text(3), s.text(4), s.text(5), s.text(6), s.text(7)};
}

qint64 Catalog::memberRecordCount(const QString &library, const QString &file, const QString &member) const
{
    const auto m = this->member(library, file, member);
    if (!m)
        return 0;
    // A missing member counts 0. m->table is already qualified, so the count runs directly on the
    // member table.
    return scalar(m_db, QStringLiteral("SELECT COUNT(*) FROM %1").arg(m->table)).toLongLong();
}

QList<ObjectInfo> Catalog::objects(const QString &library) const
{
    QList<ObjectInfo> out;
    Stmt s(m_db, QStringLiteral("SELECT lib, name, type, attr, text, owner, created, changed, info FROM %1"
                                " WHERE lib = ? ORDER BY name, type")
                     .arg(t(library, "cat_obj")));
    s.bindAll(library);
    while (s.step()) {
        ObjectInfo o;
        o.library = s.text(0);
        o.name = s.text(1);
        o.type = s.text(2);
        o.attribute = s.text(3);
        o.text = s.text(4);
        o.owner = s.text(5);
        o.created = stamp(s.text(6));
        o.changed = stamp(s.text(7));
        o.info = s.text(8);
        out << o;
    }
    return out;
}

std::optional<ObjectInfo> Catalog::object(const QString &library, const QString &name, const QString &type) const
{
    // Reads the whole object list of the library and matches name and type exactly, including
    // case.
    for (const ObjectInfo &o : objects(library)) {
        if (o.name == name && o.type == type)
            return o;
    }
    return std::nullopt;
}

void Catalog::setObjectInfo(const QString &library, const QString &name, const QString &type, const QString &info)
{
    // Setting info also moves the changed stamp to now.
    execBound(m_db,
              QStringLiteral("UPDATE %1 SET info = ?, changed = ? WHERE lib = ? AND name = ? AND type = ?")
                  .arg(t(library, "cat_obj")),
              info, nowStamp(), library, name, type);
}

void Catalog::deleteObject(const QString &library, const QString &name, const QString &type)
{
    execBound(m_db, QStringLiteral("DELETE FROM %1 WHERE lib = ? AND name = ? AND type = ?").arg(t(library, "cat_obj")),
              library, name, type);
}

} // namespace emu
