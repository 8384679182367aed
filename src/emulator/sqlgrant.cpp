// GRANT and REVOKE: the host has one user, so privileges change no access; they are kept
// in the catalogue (cat_auth) so that scripts run and what they granted can be read back.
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

// The privileges each kind of object takes; ALL stands for the whole list.
const struct {
    // Matched against the ON-clause kind, or against the VIEW or TABLE chosen for a file.
    const char *objectType;
    QStringList privileges;
} objectPrivileges[] = {
    {"TABLE", {QStringLiteral("ALTER"), QStringLiteral("DELETE"), QStringLiteral("INDEX"), QStringLiteral("INSERT"),
               QStringLiteral("REFERENCES"), QStringLiteral("SELECT"), QStringLiteral("UPDATE")}},
    {"VIEW", {QStringLiteral("ALTER"), QStringLiteral("DELETE"), QStringLiteral("INSERT"), QStringLiteral("SELECT"),
              QStringLiteral("UPDATE")}},
    {"SEQUENCE", {QStringLiteral("ALTER"), QStringLiteral("USAGE")}},
    {"SCHEMA", {QStringLiteral("ALTERIN"), QStringLiteral("CREATEIN"), QStringLiteral("DROPIN")}},
};

// An unknown kind gives an empty list, so any privilege named for it fails the check at the end of
// parsing.
QStringList privilegesOf(const QString &objectType)
{
    for (const auto &o : objectPrivileges) {
        if (objectType == QLatin1String(o.objectType))
            return o.privileges;
    }
    return {};
}

// The one object a GRANT or REVOKE names, as it will be stored in cat_auth.
struct Target {
    QString library;
    QString name;
    QString objectType; // TABLE, VIEW, SEQUENCE, SCHEMA
};

} // namespace

// Parses the whole statement and checks every privilege before any row is written; prepareOnly
// stops after the checks, and 0 is always returned.
qint64 SqlEngine::grant(SqlTranslator &tr, const QList<SqlToken> &t, bool prepareOnly)
{
    const bool revoke = t[0].is("REVOKE");
    Catalog &cat = m_job->catalog();
    int i = 1;
    // Privileges: ALL [PRIVILEGES] or a list; UPDATE and REFERENCES may name columns, which
    // the catalogue does not keep apart.
    QStringList privileges;
    bool all = false;
    // For ALL, privileges stays empty, so the check below passes, and each target's own list is
    // used when writing.
    if (t[i].is("ALL")) {
        all = true;
        i += t[i + 1].is("PRIVILEGES") ? 2 : 1;
    } else {
        while (true) {
            // Each privilege must be an identifier; ON in this place means an empty list or a
            // trailing comma.
            if (t[i].kind != SqlToken::Ident || t[i].is("ON"))
                tr.syntaxError(i);
            privileges << t[i].text;
            ++i;
            // A column list after UPDATE or REFERENCES is skipped whole.
            if (t[i].isOp("("))
                i = ddl::skipGroup(t, i);
            if (!t[i].isOp(","))
                break;
            ++i;
        }
    }
    if (!t[i].is("ON"))
        tr.syntaxError(i);
    ++i;
    // Without a kind word the object is taken as TABLE; whether it is really a view is settled
    // once the file is found.
    QString kind = QStringLiteral("TABLE");
    if (t[i].is("TABLE") || t[i].is("SEQUENCE") || t[i].is("SCHEMA")) {
        kind = t[i].text;
        ++i;
    } else if (t[i].is("FUNCTION") || t[i].is("PROCEDURE") || t[i].is("SPECIFIC") || t[i].is("TYPE")
               || t[i].is("VARIABLE") || t[i].is("PACKAGE") || t[i].is("XSROBJECT") || t[i].is("DISTINCT")) {
        // The host holds no routines, types, variables or packages.
        int k = i + 1;
        // Skips the second word of forms such as SPECIFIC FUNCTION; the error names the default
        // library when the name has no qualifier.
        while (t[k].is("FUNCTION") || t[k].is("PROCEDURE") || t[k].is("TYPE"))
            ++k;
        const QualifiedName q = tr.readName(k);
        throw sqlError(QStringLiteral("SQL0204"),
                       {q.name, q.library.isEmpty() ? tr.defaultLibrary() : q.library, QStringLiteral("N")});
    }
    QList<Target> targets;
    while (true) {
        Target target;
        // A schema target uses its name as both library and name; QTEMP is refused like a missing
        // library.
        if (kind == u"SCHEMA") {
            if (!t[i].isName())
                tr.syntaxError(i);
            target = {t[i].text, t[i].text, kind};
            if (!cat.libraryExists(target.library) || target.library == u"QTEMP")
                throw sqlError(QStringLiteral("SQL0204"), {target.name, QStringLiteral("QSYS"), QStringLiteral("LIB")});
            ++i;
        } else {
            const QualifiedName q = tr.readName(i);
            i = q.next;
            target.library = q.library.isEmpty() ? tr.defaultLibrary() : q.library;
            target.name = q.name;
            if (kind != u"SEQUENCE") // a table named by its SQL name: privileges go with its system name
                target.name = systemFileName(cat, target.library, target.name);
            if (kind == u"SEQUENCE") {
                target.objectType = kind;
                // Existence is checked in the cat_seq of the sequence's own library, with the name
                // as written.
                const QString sequences = Catalog::schemaOf(target.library) + QStringLiteral(".cat_seq");
                const bool exists =
                    scalar(m_job->db(), QStringLiteral("SELECT 1 FROM %1 WHERE lib = ? AND name = ?").arg(sequences),
                           target.library, target.name)
                        .isValid();
                if (!exists)
                    throw sqlError(QStringLiteral("SQL0204"), {target.name, target.library, QStringLiteral("DTAARA")});
            } else {
                const auto info = cat.file(target.library, target.name);
                // Tables and views take privileges (an alias stands for its table); indexes do not.
                if (!info || info->kind == FileKind::Index || info->kind == FileKind::Source)
                    throw sqlError(QStringLiteral("SQL0204"), {target.name, target.library, QStringLiteral("FILE")});
                // Views and logical files are recorded as VIEW, so the VIEW list of privileges
                // applies to them.
                target.objectType = info->kind == FileKind::View || info->isLogical() ? QStringLiteral("VIEW")
                                                                                     : QStringLiteral("TABLE");
            }
        }
        targets << target;
        if (!t[i].isOp(","))
            break;
        ++i;
    }
    if (!t[i].is(revoke ? "FROM" : "TO"))
        tr.syntaxError(i);
    ++i;
    QStringList grantees;
    while (true) {
        // A USER or GROUP prefix is skipped only when another name follows, so a profile named
        // USER on its own is still read as a grantee.
        if (!t[i].isName())
            tr.syntaxError(i);
        // USER and GROUP before a name say what kind of profile it is.
        if ((t[i].is("USER") || t[i].is("GROUP")) && t[i + 1].isName() && !t[i + 1].isOp(","))
            ++i;
        checkSqlName(t[i].text, SqlNameKind::SystemName);
        grantees << t[i].text;
        ++i;
        if (!t[i].isOp(","))
            break;
        ++i;
    }
    bool grantable = false;
    // WITH GRANT OPTION is read only for GRANT, and RESTRICT only for REVOKE; anything else left
    // over is a syntax error.
    if (!revoke && t[i].is("WITH") && t[i + 1].is("GRANT") && t[i + 2].is("OPTION")) {
        grantable = true;
        i += 3;
    }
    if (revoke && t[i].is("RESTRICT"))
        ++i;
    if (t[i].kind != SqlToken::End)
        tr.syntaxError(i);
    // Every named privilege is checked against every target; for example, INDEX on a view fails
    // with SQL0104 and the view's allowed list.
    for (const Target &target : std::as_const(targets)) {
        const QStringList allowed = privilegesOf(target.objectType);
        for (const QString &p : std::as_const(privileges)) {
            if (!allowed.contains(p))
                throw sqlError(QStringLiteral("SQL0104"), {p, allowed.join(u' ')});
        }
    }
    if (prepareOnly)
        return 0;
    // One row is written or deleted per target, grantee and privilege; revoking what was never
    // granted deletes nothing and is not an error.
    for (const Target &target : std::as_const(targets)) {
        const QString table = Catalog::schemaOf(target.library) + QStringLiteral(".cat_auth");
        const QStringList list = all ? privilegesOf(target.objectType) : privileges;
        for (const QString &grantee : std::as_const(grantees)) {
            for (const QString &p : list) {
                if (revoke)
                    execBound(m_job->db(),
                              QStringLiteral("DELETE FROM %1 WHERE lib = ? AND name = ? AND objtype = ? AND grantee = ?"
                                             " AND privilege = ?")
                                  .arg(table),
                              target.library, target.name, target.objectType, grantee, p);
                else
                    execBound(m_job->db(),
                              QStringLiteral("INSERT OR REPLACE INTO %1(lib, name, objtype, grantee, privilege,"
                                             " grantable) VALUES (?, ?, ?, ?, ?, ?)")
                                  .arg(table),
                              target.library, target.name, target.objectType, grantee, p, int(grantable));
            }
        }
    }
    return 0;
}

} // namespace emu
