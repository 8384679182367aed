// Generated columns: identity, row change timestamp and ROWID columns, from their definition
// to the values their member table's trigger stores, and the rules INSERT and UPDATE follow
// for them (DEFAULT, OVERRIDING, SQL0798).
#include "emulator/sqlgenerated.h"

#include "emulator/catalog.h"
#include "emulator/fielddef.h"
#include "emulator/hosterror.h"
#include "emulator/job.h"
#include "emulator/sqlsequence.h"
#include "emulator/sqltranslator.h"

namespace emu {

namespace {

// Identity columns take only whole-number types: DECIMAL(9,2) fails here and readGeneratedClause
// throws SQL0574, while DECIMAL(9,0) passes.
bool isIdentityType(const FieldDef &f)
{
    return f.sqlType == u"SMALLINT" || f.sqlType == u"INTEGER" || f.sqlType == u"BIGINT"
           || ((f.sqlType == u"DECIMAL" || f.sqlType == u"NUMERIC") && f.scale == 0);
}

// f.generated is always built as the kind followed by " ALWAYS" or " BY DEFAULT", so this suffix
// test tells the two apart for every kind.
bool isAlways(const FieldDef &f)
{
    return f.generated.endsWith(QLatin1String("ALWAYS"));
}

// Matches either the system name or a non-empty alias and returns a pointer into fields, so the
// pointer is only good while that list lives; an unknown column gives nullptr, which callers treat
// as a column with no generated rule.
const FieldDef *findField(const QList<FieldDef> &fields, const QString &name)
{
    for (const FieldDef &f : fields)
        if (f.name == name || (!f.alias.isEmpty() && f.alias == name))
            return &f;
    return nullptr;
}

// The tokens a DEFAULT stands for in a column's place.
QList<SqlToken> defaultTokens(const FieldDef *f)
{
    // Only a plain column with a stored default expression has that expression spliced in; a
    // generated column, or one with no default, gets a single NULL token instead.
    if (f && f->generated.isEmpty() && f->hasDefault && !f->defaultSql.isEmpty()) {
        QList<SqlToken> t = tokenizeSql(f->defaultSql);
        // tokenizeSql ends its list with an End token; keeping it would end the statement in the
        // middle of the spliced tokens.
        t.removeLast(); // End
        return t;
    }
    SqlToken null;
    null.kind = SqlToken::Ident;
    null.text = QStringLiteral("NULL");
    return {null};
}

// The end of the expression starting at i: the first ',' or ')' at depth 0, or a clause word.
int expressionEnd(const QList<SqlToken> &t, int i)
{
    // depth counts open parentheses, so a comma inside a call or subquery does not end the
    // expression, while a ')' at depth 0 closes the enclosing row; reaching End also stops the
    // scan, so callers must look at what they stopped on.
    int depth = 0;
    for (; t[i].kind != SqlToken::End; ++i) {
        if (t[i].isOp("("))
            ++depth;
        else if (t[i].isOp(")")) {
            if (depth == 0)
                return i;
            --depth;
        } else if (depth == 0 && (t[i].isOp(",") || t[i].is("WHERE")))
            return i;
    }
    return i;
}

} // namespace

int readGeneratedClause(SqlTranslator &tr, const QList<SqlToken> &t, int i, FieldDef &f, const QString &table)
{
    if (!t[i].is("GENERATED"))
        return -1;
    int k = i + 1;
    QString when;
    // when is kept as text and later appended to the kind, which is what isAlways relies on.
    if (t[k].is("ALWAYS")) {
        when = QStringLiteral("ALWAYS");
        ++k;
    } else if (t[k].is("BY") && t[k + 1].is("DEFAULT")) {
        when = QStringLiteral("BY DEFAULT");
        k += 2;
    } else {
        tr.syntaxError(k);
    }
    // The column type is checked before the options are read; the options start from the column's
    // type and length, are completed under the column's name, and are stored as DDL text in
    // generatedOptions.
    if (t[k].is("AS") && t[k + 1].is("IDENTITY")) {
        k += 2;
        if (!isIdentityType(f))
            throw sqlError(QStringLiteral("SQL0574"), {f.name, table});
        SequenceOptions o;
        o.sqlType = f.sqlType;
        o.length = f.length;
        if (t[k].isOp("(")) {
            k = readSequenceOptions(t, k + 1, o, [&](int n) { tr.syntaxError(n); });
            if (!t[k].isOp(")"))
                tr.syntaxError(k);
            ++k;
        }
        o.complete(f.name);
        f.generated = QStringLiteral("IDENTITY ") + when;
        f.generatedOptions = o.ddl();
        return k;
    }
    // All nine words must follow in this order, and the column must be a TIMESTAMP.
    if (t[k].is("FOR") && t[k + 1].is("EACH") && t[k + 2].is("ROW") && t[k + 3].is("ON") && t[k + 4].is("UPDATE")
        && t[k + 5].is("AS") && t[k + 6].is("ROW") && t[k + 7].is("CHANGE") && t[k + 8].is("TIMESTAMP")) {
        if (f.sqlType != u"TIMESTAMP")
            throw sqlError(QStringLiteral("SQL0574"), {f.name, table});
        f.generated = QStringLiteral("ROW CHANGE TIMESTAMP ") + when;
        return k + 9;
    }
    // On a ROWID column, GENERATED ALWAYS or BY DEFAULT with nothing after it is accepted, and the
    // index just after those words is returned.
    if (f.sqlType == u"ROWID") {
        f.generated = QStringLiteral("ROWID ") + when;
        return k;
    }
    tr.syntaxError(k);
}

// A ROWID column with no GENERATED clause becomes ROWID ALWAYS; every generated column is then
// made NOT NULL and stripped of any default, so defaultTokens never splices a default for it.
void completeGeneratedColumn(FieldDef &f)
{
    if (f.sqlType == u"ROWID" && f.generated.isEmpty())
        f.generated = QStringLiteral("ROWID ALWAYS");
    if (!f.generated.isEmpty()) {
        f.nullable = false;
        f.hasDefault = false;
        f.defaultSql.clear();
    }
}

// On insert, the given value is wrapped so that orv_overriding() at run time can turn it into
// NULL; identity and ROWID then treat NULL as no value given, and an update passes ref unwrapped.
QString generatedValueSql(const FieldDef &f, const QString &schema, qint64 fieldRow, bool insert, const QString &ref)
{
    if (f.generated.isEmpty())
        return ref;
    // OVERRIDING USER VALUE (of an INSERT): the value given is ignored, as if none were.
    const QString given = insert ? QStringLiteral("CASE WHEN orv_overriding() THEN NULL ELSE %1 END").arg(ref) : ref;
    // The schema and the field's catalogue rowid name the column to orv_identity, along with the
    // given value.
    if (f.generated.startsWith(QLatin1String("IDENTITY")))
        return QStringLiteral("orv_identity('%1',%2,%3)").arg(schema).arg(fieldRow).arg(given);
    if (f.generated.startsWith(QLatin1String("ROWID")))
        return QStringLiteral("COALESCE(%1,orv_rowid())").arg(given);
    // Row change timestamp: set on insert, and on every update unless one BY DEFAULT is
    // given a value of its own.
    if (insert)
        return QStringLiteral("COALESCE(%1,orv_curts())").arg(given);
    // ALWAYS is refreshed on every update whatever the statement set.
    if (isAlways(f))
        return QStringLiteral("orv_curts()");
    // ref.mid(4) drops the "NEW." prefix, so NEW."TS" becomes OLD."TS"; if the update left the
    // value as it was (IS treats two NULLs as equal), the timestamp is refreshed, otherwise the
    // new value is kept.
    const QString old = QStringLiteral("OLD.") + ref.mid(4);
    return QStringLiteral("CASE WHEN %1 IS %2 THEN orv_curts() ELSE %1 END").arg(ref, old);
}

// Anything other than INSERT INTO or UPDATE comes back unchanged with overridingUser false;
// otherwise out.tokens is edited in place, so every index k refers to the edited list.
GeneratedDml prepareGeneratedDml(Job &job, const QList<SqlToken> &t)
{
    GeneratedDml out{t, false};
    const bool insert = t[0].is("INSERT") && t[1].is("INTO");
    const bool update = t[0].is("UPDATE");
    if (!insert && !update)
        return out;
    SqlTranslator tr(job, t);
    const QualifiedName q = tr.readName(insert ? 2 : 1);
    const ResolvedTable r = tr.resolve(q);
    const QList<FieldDef> fields = job.catalog().fields(r.library, r.name);
    QList<SqlToken> &o = out.tokens;
    int k = q.next;
    // Replaces the token at k by what DEFAULT stands for; returns the index after it.
    auto putDefault = [&](int at, const FieldDef *f) {
        const QList<SqlToken> d = defaultTokens(f);
        o.remove(at);
        for (int n = 0; n < d.size(); ++n)
            o.insert(at + n, d[n]);
        return at + int(d.size());
    };
    if (update) {
        // Without SET, the statement is returned unchanged for the translator to reject.
        while (o[k].kind != SqlToken::End && !o[k].is("SET"))
            ++k;
        if (o[k].kind == SqlToken::End)
            return out;
        ++k;
        while (true) {
            // A target written as corr.COL is moved onto the column name.
            if (o[k].isName() && o[k + 1].isOp(".") && o[k + 2].isName()) // correlation.column
                k += 2;
            // Any item that is not `name =`, such as a row assignment, ends the scan and the rest
            // is left as written.
            if (!o[k].isName() || !o[k + 1].isOp("="))
                break;
            const FieldDef *f = findField(fields, o[k].text);
            k += 2;
            // DEFAULT is replaced only when it is the whole value; inside a larger expression it
            // is left alone.
            if (o[k].is("DEFAULT") && (o[k + 1].isOp(",") || o[k + 1].is("WHERE") || o[k + 1].kind == SqlToken::End))
                k = putDefault(k, f);
            else if (f && isAlways(*f))
                throw sqlError(QStringLiteral("SQL0798"), {f->name});
            k = expressionEnd(o, k);
            if (!o[k].isOp(","))
                break;
            ++k;
        }
        return out;
    }
    // targets follow the explicit column list, or every field in catalogue order; an unknown name
    // gives a nullptr entry that is never checked.
    QList<const FieldDef *> targets;
    // A '(' followed by SELECT, WITH or VALUES opens a query, not a column list.
    if (o[k].isOp("(") && !o[k + 1].is("SELECT") && !o[k + 1].is("WITH") && !o[k + 1].is("VALUES")) {
        for (++k; o[k].isName(); k += o[k + 1].isOp(",") ? 2 : 1)
            targets << findField(fields, o[k].text);
        if (!o[k].isOp(")"))
            return out; // the translator reports what is wrong
        ++k;
    } else {
        for (const FieldDef &f : fields)
            targets << &f;
    }
    // OVERRIDING allows a value for every column: the user's (SYSTEM VALUE) or the system's
    // (USER VALUE) wins.
    bool overriding = false;
    // The three words are removed so the translator never sees them; the kind is reported through
    // overridingUser.
    if (o[k].is("OVERRIDING") && (o[k + 1].is("USER") || o[k + 1].is("SYSTEM")) && o[k + 2].is("VALUE")) {
        out.overridingUser = o[k + 1].is("USER");
        overriding = true;
        o.remove(k, 3);
    }
    // With a query as the source, every target gets a value, so any ALWAYS target fails unless
    // OVERRIDING was given.
    if (!o[k].is("VALUES")) {
        // INSERT ... SELECT gives every target a value.
        for (const FieldDef *f : targets)
            if (f && isAlways(*f) && !overriding)
                throw sqlError(QStringLiteral("SQL0798"), {f->name});
        return out;
    }
    ++k;
    // grouped marks a parenthesized row; a bare VALUES x is one value per row at position 0.
    while (o[k].kind != SqlToken::End) {
        const bool grouped = o[k].isOp("(");
        if (grouped)
            ++k;
        for (int pos = 0;; ++pos) {
            // targets.value gives nullptr past the end of the list, so surplus values are not
            // checked.
            const FieldDef *f = targets.value(pos);
            if (o[k].is("DEFAULT") && (o[k + 1].isOp(",") || o[k + 1].isOp(")") || o[k + 1].kind == SqlToken::End))
                k = putDefault(k, f);
            else if (f && isAlways(*f) && !overriding)
                throw sqlError(QStringLiteral("SQL0798"), {f->name});
            k = expressionEnd(o, k);
            if (!grouped || !o[k].isOp(","))
                break;
            ++k;
        }
        // Closes the row, then a comma moves to the next row.
        if (grouped && o[k].isOp(")"))
            ++k;
        if (!o[k].isOp(","))
            break;
        ++k;
    }
    return out;
}

// With on false, neither the constructor nor the destructor touches the connection; with on true,
// the flag set here is cleared again when the scope ends.
OverridingScope::OverridingScope(sqlite3 *db, bool on) : m_db(db), m_on(on)
{
    if (m_on)
        setOverridingUserValue(m_db, true);
}

OverridingScope::~OverridingScope()
{
    if (m_on)
        setOverridingUserValue(m_db, false);
}

} // namespace emu
