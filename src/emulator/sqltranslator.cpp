/*
 * Turns a DB2 statement, already split into tokens, into SQLite SQL text. The constructor notes
 * the files that RRN() names, and translate() collects long column names from the catalog once,
 * then drives emitRange(). emitRange() walks the tokens with a stack of parenthesis frames and
 * rewrites table references (through resolve() and emitTableRef()), casts, registers, sequences,
 * FETCH/OFFSET and DB2's null sort order. Two pieces of state outlive a single emitRange() call
 * and are finished only when the outermost translate() returns. One is the select/omit condition
 * of a logical file being changed (m_pendingWhere, m_whereOpen). The other is the select-list
 * stars, which are written as \x01n\x01 markers and expanded once the FROM lists are known.
 */
#include "emulator/sqltranslator.h"

#include "emulator/hosterror.h"
#include "emulator/job.h"
#include "emulator/sqllongnames.h"
#include "emulator/sqlsequence.h"
#include "emulator/sqlregisters.h"

#include <algorithm>
#include <utility>

namespace emu {

namespace {

// True for unquoted words that end a FROM list or a join condition; emitRange uses it to clear
// fromList and to spot ON/USING. A quoted identifier never counts, even with the same text.
bool isClauseEnd(const SqlToken &t)
{
    static const QSet<QString> words = {
        QStringLiteral("WHERE"),    QStringLiteral("GROUP"),  QStringLiteral("HAVING"),    QStringLiteral("ORDER"),
        QStringLiteral("UNION"),    QStringLiteral("EXCEPT"), QStringLiteral("INTERSECT"), QStringLiteral("FETCH"),
        QStringLiteral("LIMIT"),    QStringLiteral("OFFSET"), QStringLiteral("FOR"),       QStringLiteral("WITH"),
        QStringLiteral("OPTIMIZE"), QStringLiteral("SET"),    QStringLiteral("VALUES"),    QStringLiteral("SELECT"),
        QStringLiteral("WINDOW"),   QStringLiteral("ON"),     QStringLiteral("USING")};
    return t.kind == SqlToken::Ident && words.contains(t.text);
}

} // namespace

// Records the last name part of every RRN(...) argument. RRN(MYLIB.ORDERS) and RRN(MYLIB/ORDERS)
// both add ORDERS, and RRN(X) adds X. emitTableRef later compares a table's correlation or file
// name against this set.
SqlTranslator::SqlTranslator(Job &job, const QList<SqlToken> &tokens) : m_job(job), m_t(tokens)
{
    // The bound i + 2 < size keeps RRN, '(' and the first name within the list.
    for (qsizetype i = 0; i + 2 < m_t.size(); ++i) {
        if (!m_t[i].is("RRN") || !m_t[i + 1].isOp("(") || !m_t[i + 2].isName())
            continue;
        qsizetype k = i + 2;
        // Steps over '.' or '/' qualifiers so that k ends on the final part.
        while (k + 2 < m_t.size() && (m_t[k + 1].isOp(".") || m_t[k + 1].isOp("/")) && m_t[k + 2].isName())
            k += 2;
        m_rrnNames.insert(m_t[k].text);
    }
    // Stars are marked in the text until the FROM lists are known; a statement that holds the
    // marker itself keeps its stars as written.
    m_markStars = !m_rrnNames.isEmpty();
    // A token that already contains \x01 would collide with the star markers, so star marking is
    // turned off for the whole statement.
    for (const SqlToken &t : m_t)
        m_markStars = m_markStars && !t.text.contains(u'\x01');
}

// Replaces each star marker with its expansion. A star becomes explicit columns only when a table
// it covers was wrapped for RRN; the wrapped subquery also selects rowid, which a plain * would
// return. Otherwise the marker becomes "*" again. Frames whose FROM list holds a parenthesis are
// opaque and keep "*".
QString SqlTranslator::expandStars(QString out) const
{
    for (qsizetype n = m_stars.size() - 1; n >= 0; --n) {
        const Star &star = m_stars[n];
        QString with = QStringLiteral("*");
        if (!star.corr.isEmpty()) {
            // The correlation and its '.' are already out: the first field follows them.
            if (const auto it = m_rrnColumns.constFind(star.corr); it != m_rrnColumns.constEnd())
                with = it->join(u',' + quoteIdent(star.corr) + u'.');
        } else if (!m_opaqueFroms.contains(star.frame)) {
            // Unqualified star: each FROM name becomes name.* or its own explicit column list,
            // joined by commas. If none of the names was wrapped, the star stays "*".
            const QStringList names = m_fromNames.value(star.frame);
            QStringList parts;
            bool any = false;
            for (const QString &name : names) {
                const auto it = m_rrnColumns.constFind(name);
                any = any || it != m_rrnColumns.constEnd();
                const QString c = quoteIdent(name) + u'.';
                parts << (it == m_rrnColumns.constEnd() ? c + u'*' : c + it->join(u',' + c));
            }
            if (any)
                with = parts.join(u',');
        }
        // The marker is \x01, the star's index in m_stars, then \x01.
        out.replace(QStringLiteral("\x01%1\x01").arg(n), with);
    }
    return out;
}

// Always throws SQL0104 with the offending token and the expected tokens. The index is clamped to
// the last token, and the End token is shown as <END-OF-STATEMENT>. matching() and emitCast() rely
// on it never returning.
void SqlTranslator::syntaxError(int i, const char *expected) const
{
    const SqlToken &t = m_t[std::min<qsizetype>(i, m_t.size() - 1)];
    const QString tok = t.kind == SqlToken::End ? QStringLiteral("<END-OF-STATEMENT>") : tokenSql(t);
    QStringList tokens = QString::fromLatin1(expected).split(u' ', Qt::SkipEmptyParts);
    // The expected list is ordered shortest first; the stable sort keeps the given order among
    // tokens of equal length. For example, "FROM , INTO" becomes ", FROM INTO".
    std::stable_sort(tokens.begin(), tokens.end(),
                     [](const QString &a, const QString &b) { return a.size() < b.size(); });
    // The message has room for about 61 characters of tokens.
    QString list;
    // Tokens are added until the next one would push the list past 61 characters; the first token
    // is always kept.
    for (const QString &token : std::as_const(tokens)) {
        if (!list.isEmpty() && list.size() + 1 + token.size() > 61)
            break;
        list += (list.isEmpty() ? QString() : QStringLiteral(" ")) + token;
    }
    throw sqlError(QStringLiteral("SQL0104"), {tok, list});
}

// Whether a token can stand as a correlation name after a table. Any quoted identifier qualifies,
// and so does any unquoted word outside the reserved set. Numbers and operators never qualify.
bool SqlTranslator::isCorrelation(const SqlToken &t) const
{
    static const QSet<QString> reserved = {
        QStringLiteral("WHERE"),   QStringLiteral("JOIN"),      QStringLiteral("INNER"),    QStringLiteral("LEFT"),
        QStringLiteral("RIGHT"),   QStringLiteral("FULL"),      QStringLiteral("CROSS"),    QStringLiteral("ON"),
        QStringLiteral("GROUP"),   QStringLiteral("ORDER"),     QStringLiteral("HAVING"),   QStringLiteral("UNION"),
        QStringLiteral("EXCEPT"),  QStringLiteral("INTERSECT"), QStringLiteral("FETCH"),    QStringLiteral("LIMIT"),
        QStringLiteral("OFFSET"),  QStringLiteral("FOR"),       QStringLiteral("WITH"),     QStringLiteral("OPTIMIZE"),
        QStringLiteral("SET"),     QStringLiteral("USING"),     QStringLiteral("NATURAL"),  QStringLiteral("EXCEPTION"),
        QStringLiteral("WINDOW"),  QStringLiteral("VALUES"),    QStringLiteral("SELECT"),   QStringLiteral("OUTER"),
        QStringLiteral("LATERAL"), QStringLiteral("SKIP"),      QStringLiteral("WAIT"),     QStringLiteral("USE"),
        QStringLiteral("KEEP"),    QStringLiteral("EXCLUSIVE"), QStringLiteral("RETURNING")};
    if (t.kind == SqlToken::QuotedIdent)
        return true;
    return t.kind == SqlToken::Ident && !reserved.contains(t.text);
}

// Returns the correlation, or else the file name, when the statement is a non-DISTINCT SELECT over
// one table with a top-level ORDER BY. In every other case it returns empty.
QString SqlTranslator::orderedTableName()
{
    if (!m_t[0].is("SELECT") || m_t[1].is("DISTINCT"))
        return {};
    // Clauses after which the rows are no longer those of one table in one order.
    static const QSet<QString> unsuited = {
        QStringLiteral("GROUP"),     QStringLiteral("HAVING"), QStringLiteral("UNION"), QStringLiteral("EXCEPT"),
        QStringLiteral("INTERSECT"), QStringLiteral("FETCH"),  QStringLiteral("LIMIT"), QStringLiteral("OFFSET"),
        QStringLiteral("JOIN"),      QStringLiteral("WINDOW")};
    int depth = 0;
    int from = -1;
    bool ordered = false;
    // Only words at parenthesis depth 0 count, so a GROUP BY or JOIN inside a subquery does not
    // disqualify the statement.
    for (int i = 0; i < m_t.size() && m_t[i].kind != SqlToken::End; ++i) {
        if (m_t[i].isOp("("))
            ++depth;
        else if (m_t[i].isOp(")"))
            --depth;
        if (depth != 0 || m_t[i].kind != SqlToken::Ident)
            continue;
        if (unsuited.contains(m_t[i].text))
            return {};
        if (m_t[i].is("FROM") && from < 0)
            from = i;
        ordered = ordered || (m_t[i].is("ORDER") && m_t[i + 1].is("BY"));
    }
    // The first top-level FROM must be followed by a plain name, not TABLE(...) or LATERAL.
    if (!ordered || from < 0 || !m_t[from + 1].isName() || m_t[from + 1].is("TABLE") || m_t[from + 1].is("LATERAL"))
        return {};
    const QualifiedName q = readName(from + 1);
    int k = q.next;
    QString corr;
    if (m_t[k].is("AS") && m_t[k + 1].isName()) {
        corr = m_t[k + 1].text;
        k += 2;
    } else if (isCorrelation(m_t[k])) {
        corr = m_t[k++].text;
    }
    // After the table and its optional correlation, only WHERE or ORDER may follow. A comma or any
    // other word means the statement is not of the single-table form.
    if (!m_t[k].is("WHERE") && !m_t[k].is("ORDER"))
        return {}; // more than one table
    try {
        const ResolvedTable r = resolve(q);
        const std::optional<FileInfo> rows = m_job.catalog().file(r.library, r.name);
        // Views and logical files with a based-on member are ruled out, as are files without
        // members; only a physical member's own rows qualify.
        if (r.readOnly || !r.baseRef.isEmpty() || !rows || !rows->hasMembers())
            return {};
    } catch (const db::DatabaseError &) {
        return {}; // the statement's own translation reports it
    }
    return corr.isEmpty() ? q.name : corr;
}

// Returns the index of the ')' that closes the '(' at open, searching below to. m_t[open] must be
// '(' for depth to reach 0. With no match it raises a syntax error at to.
int SqlTranslator::matching(int open, int to) const
{
    int depth = 0;
    for (int i = open; i < to; ++i) {
        if (m_t[i].isOp("("))
            ++depth;
        else if (m_t[i].isOp(")") && --depth == 0)
            return i;
    }
    syntaxError(to);
}

// Reads [library (. or /)] name starting at i; q.next is the index just after the name. For
// example, MYLIB / ORDERS gives library MYLIB, name ORDERS and next i+3.
QualifiedName SqlTranslator::readName(int i) const
{
    QualifiedName q;
    auto part = [&](int k) -> std::optional<QString> {
        const SqlToken &t = m_t[k];
        if (t.isName())
            return t.text;
        // *LIBL and *CURLIB as qualifiers under system naming
        if (t.isOp("*") && m_t[k + 1].kind == SqlToken::Ident
            && (m_t[k + 1].text == u"LIBL" || m_t[k + 1].text == u"CURLIB") && m_t[k + 1].pos == t.pos + 1)
            return u'*' + m_t[k + 1].text;
        return std::nullopt;
    };
    auto first = part(i);
    if (!first)
        syntaxError(i);
    // A special value takes two tokens. "*LIBL/ORDERS" starts the name at i+2 and ends with next
    // at i+4.
    int k = i + (first->startsWith(u'*') ? 2 : 1);
    if ((m_t[k].isOp(".") || m_t[k].isOp("/")) && m_t[k + 1].isName()) {
        q.library = *first;
        q.name = m_t[k + 1].text;
        q.next = k + 2;
    } else {
        // *LIBL or *CURLIB alone, with no name after it, is a syntax error.
        if (first->startsWith(u'*'))
            syntaxError(i);
        q.name = *first;
        q.next = k;
    }
    // *CURLIB becomes the current schema. *LIBL becomes an empty library, which resolve() treats
    // as "search".
    if (q.library == u"*CURLIB")
        q.library = m_job.currentSchema();
    else if (q.library == u"*LIBL")
        q.library.clear();
    return q;
}

// Under system naming an unqualified object goes to the current schema, or to QGPL when the
// current schema is the user's own. Under SQL naming it always goes to the current schema.
QString SqlTranslator::defaultLibrary() const
{
    if (m_job.systemNaming()) {
        // Objects created unqualified under system naming go to the current library.
        return m_job.currentSchema() == m_job.userId() ? QStringLiteral("QGPL") : m_job.currentSchema();
    }
    return m_job.currentSchema();
}

// Finds the file a name stands for and works out what SQL should read. An explicit library is
// searched alone. Under system naming the library list is searched in order and the first hit
// wins; under SQL naming only the current schema is searched. When nothing is found, SQL0204 names
// *LIBL or the schema.
ResolvedTable SqlTranslator::resolve(const QualifiedName &q)
{
    Catalog &cat = m_job.catalog();
    std::optional<FileInfo> info;
    QString schemaForError = q.library;
    // A file goes by its system name and by its SQL (long) name.
    auto find = [&](const QString &lib) {
        // The name is first tried as a system name and then, through the long-name map, as an SQL
        // name.
        std::optional<FileInfo> f = cat.file(lib, q.name);
        if (!f) {
            if (const QString system = systemNameOfSqlName(cat, lib, q.name); !system.isEmpty())
                f = cat.file(lib, system);
        }
        return f;
    };
    if (!q.library.isEmpty()) {
        info = find(q.library);
    } else if (m_job.systemNaming()) {
        schemaForError = QStringLiteral("*LIBL");
        for (const QString &lib : m_job.libraryList()) {
            if ((info = find(lib)))
                break;
        }
    } else {
        schemaForError = m_job.currentSchema();
        info = find(schemaForError);
    }
    if (!info)
        throw sqlError(QStringLiteral("SQL0204"), {q.name, schemaForError, QStringLiteral("FILE")});
    ResolvedTable r;
    r.file = *info;
    r.library = info->library;
    r.name = info->name;
    // A view is read through its own SQL and is read-only; members do not apply to it.
    if (info->kind == FileKind::View) {
        r.sqlRef = info->sqlRef;
        r.readOnly = true;
        return r;
    }
    // An index orders and guards the rows of its table; SQL reads the table, not the index.
    if (info->kind == FileKind::Index)
        throw sqlError(QStringLiteral("SQL0156"), {info->name, info->library});
    QString member;
    FileInfo rows = *info;
    // An alias is followed one step to its base file. Its member, if it names one, selects among
    // the base file's members. A base that is a view is handled like a view.
    if (info->kind == FileKind::Alias) {
        std::optional<FileInfo> base = cat.file(info->baseLibrary, info->baseFile);
        if (!base)
            throw sqlError(QStringLiteral("SQL0204"), {info->baseFile, info->baseLibrary, QStringLiteral("FILE")});
        r.library = base->library;
        r.name = base->name;
        rows = *base;
        if (base->kind == FileKind::View) {
            r.sqlRef = base->sqlRef;
            r.readOnly = true;
            return r;
        }
        member = info->baseMember;
    }
    const QList<MemberInfo> members = cat.members(r.library, r.name);
    // With no member named, or *FIRST, the first member's table is used. A file without members
    // raises SQL0204 of type MEM.
    if (member.isEmpty() || member == u"*FIRST") {
        if (members.isEmpty())
            throw sqlError(QStringLiteral("SQL0204"), {r.name, r.library, QStringLiteral("MEM")});
        r.sqlRef = members.first().table;
    } else {
        const auto m = cat.member(r.library, r.name, member);
        if (!m)
            throw sqlError(QStringLiteral("SQL0204"), {member, r.library + u'/' + r.name, QStringLiteral("MEM")});
        r.sqlRef = m->table;
    }
    // For a logical file, baseRef is its based-on member's table. baseWhere comes from its
    // select/omit rules, and columns are its quoted fields. baseOrder lists its keys: a descending
    // key sorts nulls first, an ascending one nulls last, as DB2 does.
    if (rows.kind == FileKind::Logical) {
        if (const auto base = cat.member(rows.baseLibrary, rows.baseFile, rows.baseMember))
            r.baseRef = base->table;
        r.baseWhere = selectOmitWhere(cat.selectOmit(r.library, r.name));
        for (const FieldDef &f : cat.fields(r.library, r.name))
            r.columns << quoteIdent(f.name);
        QStringList keys;
        for (const KeyField &key : cat.keys(r.library, r.name))
            keys << quoteIdent(key.name)
                        + (key.descending ? QStringLiteral(" DESC NULLS FIRST") : QStringLiteral(" NULLS LAST"));
        if (!keys.isEmpty())
            r.baseOrder = QStringLiteral(" ORDER BY ") + keys.join(u',');
    }
    return r;
}

// The flag is set first, so the scan runs once per translator even when lookups fail.
void SqlTranslator::collectColumnAliases()
{
    m_aliasesCollected = true;
    // Every name that may be a file of the statement: the columns of those that are, by their
    // SQL names. A name that is no file is no concern here; the translation reports it.
    for (int j = 1; j < int(m_t.size()); ++j) {
        const SqlToken &before = m_t[j - 1];
        if (!m_t[j].isName()
            || !(before.is("FROM") || before.is("JOIN") || before.is("INTO") || before.is("UPDATE")
                 || before.isOp(",") || before.is("TABLE")))
            continue;
        try {
            const QualifiedName q = readName(j);
            if (q.library.isEmpty() && m_cteNames.contains(q.name))
                continue;
            const ResolvedTable r = resolve(q);
            for (const FieldDef &f : m_job.catalog().fields(r.library, r.name)) {
                if (f.alias.isEmpty() || f.alias == f.name)
                    continue;
                // Maps each field's SQL name to its system name. For views it also keeps the first
                // SQL name seen for each field as a heading.
                m_columnAliases.insert(f.alias, f.name);
                if (r.file.kind == FileKind::View && !m_viewHeadings.contains(f.name))
                    m_viewHeadings.insert(f.name, f.alias);
            }
        } catch (const db::DatabaseError &) {
        } catch (const SqliteError &) {
        }
    }
}

// m_depth counts nested translate() calls; the VALUES handling in emitRange recurses through here.
// On an exception the depth is restored before rethrowing.
QString SqlTranslator::translate(int from, int to)
{
    QString out;
    if (!m_aliasesCollected)
        collectColumnAliases();
    ++m_depth;
    try {
        emitRange(from, to, out);
    } catch (...) {
        --m_depth;
        throw;
    }
    // Only the outermost call finishes the statement. Say an UPDATE goes through a logical file
    // with select/omit X>0 and the statement has WHERE Y=1: emitRange wrote "WHERE (X>0) AND (Y=1"
    // and the ')' here closes it. Without a WHERE, " WHERE X>0" is appended instead.
    if (--m_depth == 0) {
        if (m_whereOpen)
            out += u')';
        else if (!m_pendingWhere.isEmpty())
            out += QStringLiteral(" WHERE ") + m_pendingWhere;
        m_whereOpen = false;
        m_pendingWhere.clear();
        if (!m_stars.isEmpty())
            out = expandStars(out);
        m_stars.clear();
    }
    return out;
}

// Writes one table reference and returns the index after it and its correlation. alias forces an
// AS name; target marks the file that an INSERT, UPDATE or DELETE changes. Non-target names are
// recorded under the current frame for star expansion.
int SqlTranslator::emitTableRef(int i, int to, QString &out, bool alias, bool target)
{
    const QualifiedName q = readName(i);
    int k = q.next;
    QString corr;
    if (k < to && m_t[k].is("AS") && m_t[k + 1].isName()) {
        corr = m_t[k + 1].text;
        k += 2;
    } else if (k < to && isCorrelation(m_t[k])) {
        corr = m_t[k].text;
        ++k;
    }
    const QString name = corr.isEmpty() ? q.name : corr;
    if (!target)
        m_fromNames[m_fromFrame] << name;
    // An unqualified name of a CTE is written as it stands, without a catalog lookup.
    if (q.library.isEmpty() && m_cteNames.contains(q.name)) {
        out += quoteIdent(q.name);
    } else {
        const ResolvedTable r = resolve(q);
        // m_resolved lists each resolved file once, in the order first met.
        if (!m_resolved.contains(std::pair{r.library, r.name}))
            m_resolved.append({r.library, r.name});
        // Views, and aliases of views, cannot be changed: SQL0150.
        if (target && r.readOnly)
            throw sqlError(QStringLiteral("SQL0150"), {r.file.name, r.file.library});
        if (target && !r.baseRef.isEmpty()) {
            // A change through a logical file changes its based-on member; rows the file's
            // select/omit rules leave out are not touched, but an insert always lands.
            out += r.baseRef;
            if (m_t[0].is("INSERT")) {
                // Adds the logical file's column list unless the statement gives its own list,
                // that is, a '(' not followed by SELECT or WITH. INSERT INTO LF VALUES (...) gets
                // (cols); INSERT INTO LF (A) VALUES ... keeps (A). The return position is just
                // after the name.
                if (!(m_t[q.next].isOp("(") && !m_t[q.next + 1].is("SELECT") && !m_t[q.next + 1].is("WITH")))
                    out += u'(' + r.columns.join(u',') + u')';
                return q.next;
            }
            // For UPDATE and DELETE, the select/omit rule becomes the pending WHERE, and the file
            // name is forced as the AS name so that qualified columns still resolve.
            m_pendingWhere = r.baseWhere;
            alias = true;
        } else if (!target && !r.baseRef.isEmpty() && m_rrnNames.contains(name)) {
            // The based-on rows with their own numbers, in the file's key order.
            out += QStringLiteral("(SELECT %1,rowid AS rowid FROM %2%3%4)")
                       .arg(r.columns.join(u','), r.baseRef,
                            r.baseWhere.isEmpty() ? QString() : QStringLiteral(" WHERE ") + r.baseWhere, r.baseOrder);
            // The explicit columns are remembered under this name so that expandStars leaves out
            // the added rowid.
            m_rrnColumns.insert(name, r.columns);
            alias = true;
        } else {
            out += r.sqlRef;
        }
    }
    // Without a correlation, an AS is written only when alias is set; an INSERT target gets none.
    if (alias || !corr.isEmpty())
        out += QStringLiteral(" AS ") + quoteIdent(name);
    return k;
}

// CAST(expr AS type): DB2's assignment rules for the types SQLite does not know.
int SqlTranslator::emitCast(int i, int to, QString &out)
{
    // open is the '(' after CAST; close is its matching ')'.
    const int open = i + 1;
    const int close = matching(open, to);
    int depth = 0;
    int as = -1;
    // as ends on the last AS at depth 0 inside the CAST. An AS inside a nested parenthesis is
    // never taken.
    for (int k = open + 1; k < close; ++k) {
        if (m_t[k].isOp("("))
            ++depth;
        else if (m_t[k].isOp(")"))
            --depth;
        else if (depth == 0 && m_t[k].is("AS"))
            as = k;
    }
    if (as < 0)
        syntaxError(close);
    QString expr;
    // The operand is translated through emitRange directly, so m_depth and the pending WHERE are
    // untouched.
    emitRange(open + 1, as, expr);
    const QString type = m_t[as + 1].text;
    // The numbers of the type's attributes; a length may carry K, M or G.
    QStringList args;
    // Collects every number after the type. K, M or G multiplies it by 1024, 1024² or 1024³,
    // capped at 2147483647; CLOB(2M) gives 2097152.
    for (int k = as + 2; k < close; ++k) {
        if (m_t[k].kind != SqlToken::Number)
            continue;
        qint64 n = m_t[k].text.toLongLong();
        for (const auto &[unit, factor] : {std::pair{"K", 1024LL}, {"M", 1024LL * 1024}, {"G", 1024LL * 1024 * 1024}})
            if (m_t[k + 1].is(unit))
                n = std::min<qint64>(n * factor, 2147483647);
        // When the text does not read as a whole number (toLongLong gives 0), the token's own text
        // is passed on.
        args << (n ? QString::number(n) : m_t[k].text);
    }
    // Writes fn(expr,extra...) into out.
    auto call = [&](const QString &fn, const QStringList &extra) {
        out += fn + u'(' + expr;
        for (const QString &a : extra)
            out += u',' + a;
        out += u')';
    };
    // The function each target type casts with and the length it takes when none is given
    // (empty: the function's own rule). DECFLOAT and BOOLEAN go by the rules of assigning to a
    // column of the type, with the type's name for the messages.
    static const struct {
        std::initializer_list<const char *> types;
        const char *fn;
        const char *defaultLength;
        const char *assignedAs;
    } targets[] = {
        {{"CHAR", "CHARACTER", "GRAPHIC"}, "char", "1", nullptr},
        {{"VARCHAR", "VARGRAPHIC"}, "varchar", "32740", nullptr},
        {{"CLOB", "DBCLOB"}, "varchar", "1048576", nullptr},
        {{"INT", "INTEGER", "SMALLINT", "BIGINT"}, "integer", nullptr, nullptr},
        {{"DOUBLE", "REAL", "FLOAT"}, "double", nullptr, nullptr},
        {{"DATE"}, "date", nullptr, nullptr},
        {{"TIME"}, "time", nullptr, nullptr},
        {{"TIMESTAMP"}, "timestamp", nullptr, nullptr},
        {{"BINARY"}, "binary", "1", nullptr},
        {{"VARBINARY", "BLOB", "ROWID"}, "varbinary", "", nullptr},
        {{"DECFLOAT"}, "orv_chk_decfloat", "34", "DECFLOAT"},
        {{"BOOLEAN"}, "orv_chk_boolean", nullptr, "BOOLEAN"},
    };
    // DECIMAL, DEC and NUMERIC default to precision 5 and scale 0: CAST(x AS DECIMAL(7)) becomes
    // decimal(x,7,0).
    if (type == u"DEC" || type == u"DECIMAL" || type == u"NUMERIC") {
        call(QStringLiteral("decimal"), {args.value(0, QStringLiteral("5")), args.value(1, QStringLiteral("0"))});
        return close + 1;
    }
    // The first entry that lists the type wins.
    for (const auto &target : targets) {
        auto named = [&](const char *n) { return type == QLatin1String(n); };
        if (std::none_of(target.types.begin(), target.types.end(), named))
            continue;
        // CHARACTER VARYING is VARCHAR.
        const bool varying = m_t[as + 2].is("VARYING");
        QStringList extra;
        if (target.defaultLength) {
            // An empty default, as for VARBINARY, means no length argument unless the cast gives
            // one. A null default (INTEGER, DATE, ...) passes none, even if the cast gives one.
            const QString length = args.value(0, QLatin1String(target.defaultLength));
            if (!length.isEmpty())
                extra << length;
        }
        // For example, CAST(x AS DECFLOAT) becomes orv_chk_decfloat(x,34,'DECFLOAT') and CAST(x AS
        // BOOLEAN) becomes orv_chk_boolean(x,'BOOLEAN').
        if (target.assignedAs)
            extra << quoteString(QLatin1String(target.assignedAs));
        call(varying ? QStringLiteral("varchar") : QLatin1String(target.fn), extra);
        return close + 1;
    }
    // A type that is neither DECIMAL nor in the table is a syntax error at the type name.
    syntaxError(as + 1);
}

void SqlTranslator::emitRange(int from, int to, QString &out)
{
    // One frame per open parenthesis. The bottom frame is the range itself and is never removed.
    struct Frame {
        // Whether the parenthesis opens a query (SELECT, WITH or VALUES); only query frames have
        // FROM lists and stars.
        bool query;
        // Set while inside this frame's FROM list.
        bool fromList = false;
        // A number unique within the translator (from m_frameSeq); stars and FROM names are
        // matched by it.
        int id = 0;
        bool orderBy = false; // inside its ORDER BY's sort keys
        bool joinCondition = false; // in a join's ON condition, which a "," ends as a FROM entry
    };
    QList<Frame> frames{{true, false, ++m_frameSeq}};
    // Set when the next token should be a table reference.
    bool expectTable = false;
    // Whether that reference gets an AS name; INTO clears it.
    bool tableAlias = true;
    bool changeTarget = false; // the file an INSERT, UPDATE or DELETE changes
    // An OFFSET n ROWS waiting for a FETCH, since SQLite needs LIMIT before OFFSET.
    QString pendingOffset;
    // Adds one space unless out is empty or already ends in a space or '('.
    auto sep = [&out]() {
        if (!out.isEmpty() && !out.endsWith(u' ') && !out.endsWith(u'('))
            out += u' ';
    };
    // DB2 sorts null above every value: last ascending, first descending. SQLite does the
    // opposite, so each sort key without a NULLS clause of its own gets DB2's.
    auto endSortKey = [&](int end) {
        if (end - 2 >= from && m_t[end - 2].is("NULLS") && (m_t[end - 1].is("FIRST") || m_t[end - 1].is("LAST")))
            return;
        out += m_t[end - 1].is("DESC") ? QStringLiteral(" NULLS FIRST") : QStringLiteral(" NULLS LAST");
    };
    int i = from;
    while (i < to) {
        const SqlToken &t = m_t[i];
        Frame &f = frames.last();
        if (t.kind == SqlToken::End)
            break;
        // A sort key ends at ',', ')', or a following clause word. ROWS and RANGE cover window
        // frames after OVER(ORDER BY ...). Sort-key mode continues only after a ','.
        if (f.orderBy
            && (t.isOp(",") || t.isOp(")")
                || (t.kind == SqlToken::Ident
                    && (t.is("FETCH") || t.is("OFFSET") || t.is("LIMIT") || t.is("FOR") || t.is("OPTIMIZE")
                        || t.is("UNION") || t.is("EXCEPT") || t.is("INTERSECT") || t.is("WITH") || t.is("ROWS")
                        || t.is("RANGE"))))) {
            endSortKey(i);
            f.orderBy = t.isOp(",");
        }
        if (t.is("ORDER") && m_t[i + 1].is("BY"))
            f.orderBy = true;
        // The reference after FROM, JOIN, INTO, UPDATE or a FROM-list comma.
        if (expectTable) {
            expectTable = false;
            const bool target = std::exchange(changeTarget, false);
            // A reserved word where a file belongs, as in FROM WHERE.
            if (t.kind == SqlToken::Ident && !isCorrelation(t))
                syntaxError(i); // FROM WHERE, JOIN ON ...: a keyword where a file belongs
            // TABLE(...), LATERAL and UNNEST are not file names; they fall through and are written
            // as ordinary tokens.
            if (t.isName() && !t.is("TABLE") && !t.is("LATERAL") && !t.is("UNNEST")) {
                sep();
                m_fromFrame = f.id;
                i = emitTableRef(i, to, out, tableAlias, target);
                // Two names in a row after a table and its correlation: nothing of the
                // statement can follow there.
                if (m_t[i].kind == SqlToken::QuotedIdent
                    || (m_t[i].kind == SqlToken::Ident && isCorrelation(m_t[i]) && !m_t[i].is("OVERRIDING")))
                    syntaxError(i, validTokens::afterTable);
                continue;
            }
        }
        if (t.isOp("(")) {
            const SqlToken &n = m_t[i + 1];
            // A parenthesis within a FROM list (a subquery or nested join) makes the frame opaque:
            // its columns are unknown, so its stars stay "*".
            if (f.query && f.fromList)
                m_opaqueFroms.insert(f.id);
            frames.append(Frame{n.is("SELECT") || n.is("WITH") || n.is("VALUES"), false, ++m_frameSeq});
            // No space between a name and '(', so function calls stay f(x).
            if (!out.endsWith(u'(') && !out.isEmpty() && !out.endsWith(u' ') && !(i > from && m_t[i - 1].isName()))
                out += u' ';
            out += u'(';
            ++i;
            continue;
        }
        if (t.isOp(")")) {
            // The bottom frame is kept even on an unmatched ')'.
            if (frames.size() > 1)
                frames.removeLast();
            out += u')';
            ++i;
            continue;
        }
        // A star is marked only in a query frame outside its FROM list, right after '.', SELECT,
        // DISTINCT, ALL or ','. COUNT(*) follows '(' and is left alone.
        if (t.isOp("*") && f.query && !f.fromList && m_markStars && i > from
            && (m_t[i - 1].isOp(".") || m_t[i - 1].is("SELECT") || m_t[i - 1].is("DISTINCT") || m_t[i - 1].is("ALL")
                || m_t[i - 1].isOp(","))) {
            // Written out once the FROM lists are known.
            const bool qualified = m_t[i - 1].isOp(".");
            // A qualified star gets no space, so the marker directly follows "corr.".
            if (!qualified)
                sep();
            out += QStringLiteral("\x01%1\x01").arg(m_stars.size());
            // The correlation is the token before the '.', and is kept only when it lies within
            // the range.
            m_stars.append({qualified && i - 2 >= from ? m_t[i - 2].text : QString(), f.id});
            ++i;
            continue;
        }
        if (t.isOp(",")) {
            out += u',';
            ++i;
            // A search condition holds no "," of its own outside parentheses: after ON it starts
            // the next entry of the FROM list.
            if (f.query && (f.fromList || f.joinCondition) && m_t[i].isName()) {
                expectTable = true;
                tableAlias = true;
                f.fromList = true;
                f.joinCondition = false;
            }
            continue;
        }
        if (t.kind == SqlToken::Ident) {
            // A clause word ends the FROM list. ON or USING marks a join condition only while in a
            // FROM list or a previous join condition.
            if (f.query && isClauseEnd(t)) {
                f.joinCondition = (t.is("ON") || t.is("USING")) && (f.fromList || f.joinCondition);
                f.fromList = false;
            }
            if (t.is("FROM") && f.query) {
                // The extra column is added once, to the select list of the outermost query in the
                // outermost translate().
                if (frames.size() == 1 && m_depth == 1 && !m_extraColumn.isEmpty())
                    out += u',' + std::exchange(m_extraColumn, QString());
                sep();
                out += t.text;
                ++i;
                f.fromList = true;
                expectTable = true;
                // The target of a DELETE is named by its file too, so that RRN(LIB.FILE) and
                // FILE.COLUMN find it without a correlation.
                tableAlias = true;
                // Only DELETE FROM name at the start of the statement: FROM is token 1, so i is 2
                // after the increment.
                changeTarget = from == 0 && m_t[0].is("DELETE") && i == 2;
                continue;
            }
            // INTO counts only in a query frame, and UPDATE only at the start of the range.
            if (t.is("JOIN") || (t.is("INTO") && f.query) || (t.is("UPDATE") && i == from)) {
                sep();
                out += t.text;
                ++i;
                expectTable = true;
                tableAlias = !t.is("INTO");
                // The change target is UPDATE at the statement's start, or INSERT INTO at tokens 0
                // and 1.
                changeTarget = from == 0 && frames.size() == 1
                               && (t.is("UPDATE") || (t.is("INTO") && m_t[0].is("INSERT") && i == 2));
                continue;
            }
            // The pending select/omit condition opens the WHERE with an unclosed parenthesis,
            // which the outermost translate() closes. It applies only at the top frame of the
            // outermost call.
            if (t.is("WHERE") && frames.size() == 1 && !m_pendingWhere.isEmpty() && m_depth == 1) {
                sep();
                out += QStringLiteral("WHERE (") + m_pendingWhere + QStringLiteral(") AND (");
                m_pendingWhere.clear();
                m_whereOpen = true;
                ++i;
                continue;
            }
            if (t.is("CAST") && m_t[i + 1].isOp("(")) {
                sep();
                i = emitCast(i, to, out);
                continue;
            }
            // NEXT VALUE FOR seq, PREVIOUS VALUE FOR seq (and DB2's NEXTVAL/PREVVAL FOR).
            const bool nextValue = (t.is("NEXT") || t.is("PREVIOUS")) && m_t[i + 1].is("VALUE") && m_t[i + 2].is("FOR");
            if (nextValue || ((t.is("NEXTVAL") || t.is("PREVVAL")) && m_t[i + 1].is("FOR"))) {
                // NEXT VALUE FOR takes three words and NEXTVAL FOR two. sequenceLibrary raises
                // SQL0204 when no such sequence exists. For example, NEXT VALUE FOR MYLIB.SEQ
                // becomes orv_nextval('MYLIB','SEQ').
                const QualifiedName q = readName(i + (nextValue ? 3 : 2));
                const QString lib = sequenceLibrary(m_job, q);
                sep();
                out += (t.is("NEXT") || t.is("NEXTVAL") ? QStringLiteral("orv_nextval(") : QStringLiteral("orv_prevval("))
                       + quoteString(lib) + u',' + quoteString(q.name) + u')';
                i = q.next;
                continue;
            }
            // specialRegister returns the number of tokens it used; 0 means the token is no
            // register.
            if (QString value; const int used = specialRegister(m_job, m_t, i, value)) {
                sep();
                out += value;
                i += used;
                continue;
            }
            if (t.is("CURRENT") || t.is("CURRENT_DATE") || t.is("CURRENT_TIME") || t.is("CURRENT_TIMESTAMP")
                || t.is("CURRENT_SCHEMA") || t.is("CURRENT_USER") || t.is("CURRENT_SERVER")) {
                // mid(8) drops "CURRENT_", so CURRENT_DATE gives DATE. CURRENT DATE takes the next
                // word instead.
                QString what = t.text.mid(8);
                int used = 1;
                if (t.is("CURRENT") && m_t[i + 1].kind == SqlToken::Ident) {
                    what = m_t[i + 1].text;
                    used = 2;
                }
                QString rep;
                if (what == u"DATE")
                    rep = QStringLiteral("orv_curdate()");
                else if (what == u"TIME")
                    rep = QStringLiteral("orv_curtime()");
                else if (what == u"TIMESTAMP")
                    rep = QStringLiteral("orv_curts()");
                else if (what == u"SCHEMA")
                    rep = quoteString(m_job.currentSchema());
                else if (what == u"USER")
                    rep = quoteString(m_job.userId());
                else if (what == u"SERVER")
                    rep = quoteString(m_job.systemName());
                // CURRENT followed by a word not handled here leaves rep empty, and the tokens are
                // written as they stand.
                if (!rep.isEmpty()) {
                    sep();
                    out += rep;
                    i += used;
                    continue;
                }
            }
            // The built-in global variable of the current job's qualified name.
            if (t.is("QSYS2") && (m_t[i + 1].isOp(".") || m_t[i + 1].isOp("/")) && m_t[i + 2].is("JOB_NAME")
                && !m_t[i + 3].isOp("(") && !(i > from && m_t[i - 1].isOp("."))) {
                sep();
                out += quoteString(m_job.jobName());
                i += 3;
                continue;
            }
            // Written as the user id only when it is neither a function call nor after a '.'.
            if ((t.is("USER") || t.is("SESSION_USER") || t.is("SYSTEM_USER")) && !m_t[i + 1].isOp("(")
                && !(i > from && m_t[i - 1].isOp("."))) {
                sep();
                out += quoteString(m_job.userId());
                ++i;
                continue;
            }
            // The infix form a CONCAT b becomes a || b; CONCAT(...) stays a function.
            if (t.is("CONCAT") && !m_t[i + 1].isOp("(")) {
                out += QStringLiteral(" ||");
                ++i;
                continue;
            }
            // RRN(MYLIB.ORDERS) becomes "ORDERS".rowid, the last name part. It matches the AS name
            // that emitTableRef gives a wrapped or targeted file. A token other than ')' after the
            // name is a syntax error.
            if (t.is("RRN") && m_t[i + 1].isOp("(") && m_t[i + 2].isName()) {
                int k = i + 2;
                QString corr = m_t[k].text;
                while ((m_t[k + 1].isOp(".") || m_t[k + 1].isOp("/")) && m_t[k + 2].isName()) {
                    k += 2;
                    corr = m_t[k].text;
                }
                if (!m_t[k + 1].isOp(")"))
                    syntaxError(k + 1);
                sep();
                out += quoteIdent(corr) + QStringLiteral(".rowid");
                i = k + 2;
                continue;
            }
            // The OFFSET is held when FETCH follows; otherwise LIMIT -1 OFFSET n is written at
            // once.
            if (t.is("OFFSET") && m_t[i + 1].kind == SqlToken::Number
                && (m_t[i + 2].is("ROW") || m_t[i + 2].is("ROWS"))) {
                pendingOffset = m_t[i + 1].text;
                i += 3;
                if (!m_t[i].is("FETCH")) {
                    sep();
                    out += QStringLiteral("LIMIT -1 OFFSET ") + pendingOffset;
                    pendingOffset.clear();
                }
                continue;
            }
            // FETCH FIRST [n] ROW(S) ONLY becomes LIMIT n, where n defaults to 1 and may be a
            // parameter. OFFSET 10 ROWS FETCH FIRST 5 ROWS ONLY gives LIMIT 5 OFFSET 10.
            if (t.is("FETCH") && (m_t[i + 1].is("FIRST") || m_t[i + 1].is("NEXT"))) {
                int k = i + 2;
                QString n = QStringLiteral("1");
                if (m_t[k].kind == SqlToken::Number || m_t[k].kind == SqlToken::Param)
                    n = m_t[k++].text;
                if (!(m_t[k].is("ROW") || m_t[k].is("ROWS")) || !m_t[k + 1].is("ONLY"))
                    syntaxError(k);
                sep();
                out += QStringLiteral("LIMIT ") + n;
                if (!pendingOffset.isEmpty())
                    out += QStringLiteral(" OFFSET ") + pendingOffset;
                pendingOffset.clear();
                i = k + 2;
                continue;
            }
            // OPTIMIZE FOR [n|ALL] [ROWS] is dropped.
            if (t.is("OPTIMIZE") && m_t[i + 1].is("FOR")) {
                int k = i + 2;
                if (m_t[k].kind == SqlToken::Number || m_t[k].is("ALL"))
                    ++k;
                if (m_t[k].is("ROW") || m_t[k].is("ROWS"))
                    ++k;
                i = k;
                continue;
            }
            // FOR READ ONLY and FOR FETCH ONLY are dropped at the top frame.
            if (t.is("FOR") && frames.size() == 1
                && ((m_t[i + 1].is("READ") || m_t[i + 1].is("FETCH")) && m_t[i + 2].is("ONLY"))) {
                i += 3;
                continue;
            }
            if (t.is("FOR") && frames.size() == 1 && m_t[i + 1].is("UPDATE")) {
                i = to; // FOR UPDATE [OF ...] only matters to positioned updates
                continue;
            }
            // An isolation clause such as WITH UR is dropped. i > from keeps a leading WITH, which
            // starts a CTE.
            if (t.is("WITH") && frames.size() == 1 && i > from) {
                static const QSet<QString> levels = {
                    QStringLiteral("UR"), QStringLiteral("CS"),  QStringLiteral("RS"),   QStringLiteral("RR"),
                    QStringLiteral("NC"), QStringLiteral("CHG"), QStringLiteral("NONE"), QStringLiteral("ALL")};
                if (m_t[i + 1].kind == SqlToken::Ident && levels.contains(m_t[i + 1].text)) {
                    i += 2;
                    continue;
                }
            }
            // Each top-level item is translated through translate(), which raises m_depth so that
            // the statement is not finished inside an item. The list stops at an unmatched ')' or
            // a top-level INTO, FETCH or ORDER, which the loop then handles. VALUES 1, 2 becomes
            // VALUES (1), (2).
            if (t.is("VALUES") && !m_t[i + 1].isOp("(")) {
                // DB2 allows VALUES expr, expr: each item is one row.
                sep();
                out += QStringLiteral("VALUES (");
                int k = i + 1;
                int depth = 0;
                int start = k;
                QStringList rows;
                for (; k < to && m_t[k].kind != SqlToken::End; ++k) {
                    if (m_t[k].isOp("("))
                        ++depth;
                    else if (m_t[k].isOp(")")) {
                        if (depth == 0)
                            break;
                        --depth;
                    } else if (depth == 0 && m_t[k].isOp(",")) {
                        rows << translate(start, k);
                        start = k + 1;
                    } else if (depth == 0 && (m_t[k].is("INTO") || m_t[k].is("FETCH") || m_t[k].is("ORDER")))
                        break;
                }
                rows << translate(start, k);
                out += rows.join(QStringLiteral("), (")) + u')';
                i = k;
                continue;
            }
            // LIB.FILE.COLUMN: the rows are aliased by file name, so drop the library.
            if (m_t[i + 1].isOp(".") && m_t[i + 2].isName() && m_t[i + 3].isOp(".") && m_t[i + 4].isName()
                && m_job.catalog().libraryExists(t.text)) {
                i += 2;
                continue;
            }
        }
        // Words SQLite reserves but DB2 does not are names here.
        static const QSet<QString> sqliteOnly = {
            QStringLiteral("ISNULL"),    QStringLiteral("NOTNULL"),     QStringLiteral("NOTHING"),
            QStringLiteral("GLOB"),      QStringLiteral("REGEXP"),      QStringLiteral("INDEXED"),
            QStringLiteral("RETURNING"), QStringLiteral("TRANSACTION"), QStringLiteral("MATCH"),
            QStringLiteral("RAISE"),     QStringLiteral("VACUUM"),      QStringLiteral("PRAGMA")};
        // These words are quoted unless a '(' follows, which makes them a function call.
        QString text = t.kind == SqlToken::Ident && sqliteOnly.contains(t.text) && !m_t[i + 1].isOp("(")
                           ? quoteIdent(t.text)
                           : tokenSql(t);
        // A column named by its SQL (long) name: the member table has it under its system name.
        if (t.isName() && !m_columnAliases.isEmpty() && !m_t[i + 1].isOp("(") && !(i > from && m_t[i - 1].is("AS")))
            if (const auto alias = m_columnAliases.constFind(t.text); alias != m_columnAliases.constEnd())
                text = quoteIdent(*alias);
        // A number with more digits than a double keeps goes on as text, so that assignment
        // to a DECIMAL column gets every digit.
        if (t.kind == SqlToken::Number && !t.text.contains(u'E', Qt::CaseInsensitive)) {
            qsizetype digits = 0;
            for (QChar c : t.text)
                digits += c.isDigit() ? 1 : 0;
            if (digits > 15)
                text = quoteString(t.text);
        }
        // No spaces around '.', so qualified names stay together.
        if (t.isOp(".") || (out.endsWith(u'.'))) {
            out += text;
        } else {
            sep();
            out += text;
        }
        ++i;
    }
    // An ORDER BY that runs to the end of the range still gets its last key's NULLS clause.
    if (frames.last().orderBy && i > from)
        endSortKey(i);
    // An OFFSET still held, because no FETCH FIRST/NEXT clause followed it in the range, is
    // written at the end.
    if (!pendingOffset.isEmpty())
        out += QStringLiteral(" LIMIT -1 OFFSET ") + pendingOffset;
}

} // namespace emu
