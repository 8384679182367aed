// Sequences (CREATE/ALTER/DROP SEQUENCE, NEXT VALUE FOR, PREVIOUS VALUE FOR) and the values
// of identity and ROWID columns. A sequence is a *DTAARA object of its library, as on IBM i;
// its state is a row of cat_seq. An identity column keeps its next value in cat_fld.gennext
// (NULL before the first value, X when exhausted).
#include "emulator/sqlsequence.h"

#include "emulator/catalog.h"
#include "emulator/hosterror.h"
#include "emulator/job.h"
#include "emulator/names.h"
#include "emulator/sqlite.h"
#include "emulator/sqllongnames.h"
#include "emulator/sqltranslator.h"

#include <QHash>
#include <QMutex>
#include <QUuid>
#include <limits>

namespace emu {

namespace {

// The range of a sequence type; DECIMAL/NUMERIC of more than 18 digits is held to BIGINT's.
std::pair<qint64, qint64> typeRange(const QString &type, int length)
{
    if (type == u"SMALLINT")
        return {-32768, 32767};
    if (type == u"INTEGER")
        return {-2147483648LL, 2147483647LL};
    if (type == u"DECIMAL" || type == u"NUMERIC") {
        qint64 max = 1;
        for (int k = 0; k < std::min(length, 18); ++k)
            max *= 10;
        // For DECIMAL(5) max becomes 100000, giving the range -99999 to 99999; more than 18 digits
        // falls back to the full qint64 range.
        return length > 18 ? std::pair{std::numeric_limits<qint64>::min(), std::numeric_limits<qint64>::max()}
                           : std::pair{-(max - 1), max - 1};
    }
    // BIGINT and any other type take the full qint64 range.
    return {std::numeric_limits<qint64>::min(), std::numeric_limits<qint64>::max()};
}

qint64 signedNumber(const QList<SqlToken> &t, int &k, const std::function<void(int)> &syntaxError)
{
    bool negative = false;
    if (t[k].isOp("-") || t[k].isOp("+")) {
        negative = t[k].isOp("-");
        ++k;
    }
    bool ok = false;
    // The token must be a Number whose text fits in a qint64, so "-" followed by "5" gives -5 and
    // a value too large for qint64 is a syntax error.
    const qint64 n = t[k].text.toLongLong(&ok);
    if (t[k].kind != SqlToken::Number || !ok)
        syntaxError(k);
    ++k;
    return negative ? -n : n;
}

// The value after `value`, or nullopt when the sequence is exhausted.
std::optional<qint64> following(qint64 value, qint64 increment, qint64 minValue, qint64 maxValue, bool cycle)
{
    qint64 next = 0;
    // The builtin detects wraparound, so a value near the qint64 limit counts as past the range
    // instead of wrapping around to a negative number.
    const bool overflow = __builtin_add_overflow(value, increment, &next);
    if (!overflow && next >= minValue && next <= maxValue)
        return next;
    if (!cycle)
        return std::nullopt;
    // With CYCLE, an ascending sequence starts again at its minimum and a descending one at its
    // maximum: with SMALLINT, MAXVALUE 32767 and INCREMENT BY 1, the value after 32767 is the
    // minimum.
    return increment >= 0 ? minValue : maxValue;
}

// Per connection: PREVIOUS VALUE of each sequence, IDENTITY_VAL_LOCAL, OVERRIDING USER VALUE
// and the row an insert trigger is updating itself (its table's mark and the rowid).
struct SessionState {
    // The key has the form LIB/NAME, built the same way in nextValue and previousValue.
    QHash<QString, qint64> previous;
    // Invalid until this connection generates its first identity value, so IDENTITY_VAL_LOCAL
    // returns NULL until then.
    QVariant lastIdentity;
    // Set from outside through setOverridingUserValue, using the connection handle to find this
    // state.
    bool overridingUser = false;
    // An empty mark means no row is currently noted.
    QString nestedMark;
    qint64 nestedRow = 0;
};

QMutex stateMutex;
// Maps each connection to its state so code that has only the database handle can reach it; every
// access is made while holding stateMutex.
QHash<sqlite3 *, SessionState *> states;

SessionState *stateOf(sqlite3_context *ctx)
{
    // Each function is registered with this connection's SessionState as its user data.
    return static_cast<SessionState *>(sqlite3_user_data(ctx));
}

void fail(sqlite3_context *ctx, const QString &id, const QStringList &args = {})
{
    // encodeFunctionError packs the message id and its arguments into the error text, which is
    // passed as UTF-8 with an explicit length.
    const QByteArray b = encodeFunctionError(id, args).toUtf8();
    sqlite3_result_error(ctx, b.constData(), int(b.size()));
}

QString argText(sqlite3_value *v)
{
    const auto *p = reinterpret_cast<const char *>(sqlite3_value_text(v));
    // A NULL SQL value becomes an empty QString.
    return p ? QString::fromUtf8(p, sqlite3_value_bytes(v)) : QString();
}

// orv_nextval(lib, name): hands out the sequence's next value.
void nextValue(sqlite3_context *ctx, int, sqlite3_value **a)
{
    sqlite3 *db = sqlite3_context_db_handle(ctx);
    const QString lib = argText(a[0]);
    const QString name = argText(a[1]);
    try {
        const QString table = Catalog::schemaOf(lib) + QStringLiteral(".cat_seq");
        Stmt s(db, QStringLiteral("SELECT next, incr, minv, maxv, cycle FROM %1 WHERE lib = ? AND name = ?").arg(table));
        s.bindAll(lib, name);
        if (!s.step())
            return fail(ctx, QStringLiteral("SQL0204"), {name, lib, QStringLiteral("DTAARA")});
        // A NULL next value marks an exhausted sequence.
        if (s.isNull(0))
            return fail(ctx, QStringLiteral("SQL0359"));
        const qint64 value = s.text(0).toLongLong();
        // Trace: with next 10, INCREMENT BY 5, MAXVALUE 12 and NO CYCLE, following returns
        // nullopt; 10 is still handed out, next becomes NULL, and the next call fails with
        // SQL0359.
        const auto next = following(value, s.text(1).toLongLong(), s.text(2).toLongLong(), s.text(3).toLongLong(),
                                    s.integer(4) != 0);
        execBound(db, QStringLiteral("UPDATE %1 SET next = ? WHERE lib = ? AND name = ?").arg(table),
                  next ? QVariant(QString::number(*next)) : QVariant(), lib, name);
        // The value is recorded only after the catalog update succeeds, so PREVIOUS VALUE returns
        // the value just handed out on this connection.
        stateOf(ctx)->previous.insert(lib + u'/' + name, value);
        sqlite3_result_int64(ctx, value);
    } catch (const SqliteError &e) {
        // SQLite errors pass their own message through, while database errors are encoded from
        // their message id.
        sqlite3_result_error(ctx, e.message.toUtf8().constData(), -1);
    } catch (const db::DatabaseError &e) {
        fail(ctx, e.messageId());
    }
}

// orv_prevval(lib, name): the value NEXT VALUE last gave this connection; SQL0845 before any.
void previousValue(sqlite3_context *ctx, int, sqlite3_value **a)
{
    // The key must be built exactly as in nextValue, LIB/NAME.
    const auto it = stateOf(ctx)->previous.constFind(argText(a[0]) + u'/' + argText(a[1]));
    if (it == stateOf(ctx)->previous.constEnd())
        return fail(ctx, QStringLiteral("SQL0845"), {argText(a[1])});
    sqlite3_result_int64(ctx, *it);
}

// orv_identity(schema, field row, value): the value of an identity column; a NULL value (not
// given, or DEFAULT) takes the column's next value.
void identityValue(sqlite3_context *ctx, int, sqlite3_value **a)
{
    SessionState *state = stateOf(ctx);
    // A given value is returned unchanged; it neither advances gennext nor changes
    // IDENTITY_VAL_LOCAL.
    if (sqlite3_value_type(a[2]) != SQLITE_NULL)
        return sqlite3_result_value(ctx, a[2]);
    sqlite3 *db = sqlite3_context_db_handle(ctx);
    const QString schema = argText(a[0]);
    // The schema name is formatted into the query text, and only main and temp are accepted; any
    // other name fails with SQL0901.
    if (schema != u"main" && schema != u"temp")
        return fail(ctx, QStringLiteral("SQL0901"));
    const qint64 row = sqlite3_value_int64(a[1]);
    try {
        Stmt s(db, QStringLiteral("SELECT sqltype, len, genopt, gennext FROM %1.cat_fld WHERE rowid = ?")
                       .arg(schema));
        s.bindAll(row);
        if (!s.step())
            return fail(ctx, QStringLiteral("SQL0901"));
        // genopt holds the options as DDL text, parsed again on each call; fromDdl also fills in
        // the defaults through complete().
        const SequenceOptions o = SequenceOptions::fromDdl(s.text(0), int(s.integer(1)), s.text(2));
        // Values given to a BY DEFAULT column do not move it: it starts at START WITH.
        qint64 value = o.start;
        if (!s.isNull(3)) {
            // X marks an identity column that has used up its range without CYCLE.
            if (s.text(3) == u"X")
                return fail(ctx, QStringLiteral("SQL0359"));
            value = s.text(3).toLongLong();
        }
        const auto next = following(value, o.increment, o.minValue, o.maxValue, o.cycle);
        // When the range is used up, X is stored for the next call, but the value produced now is
        // still returned.
        execBound(db, QStringLiteral("UPDATE %1.cat_fld SET gennext = ? WHERE rowid = ?").arg(schema),
                  next ? QString::number(*next) : QStringLiteral("X"), row);
        state->lastIdentity = value;
        sqlite3_result_int64(ctx, value);
    } catch (const SqliteError &e) {
        sqlite3_result_error(ctx, e.message.toUtf8().constData(), -1);
    } catch (const db::DatabaseError &e) {
        fail(ctx, e.messageId());
    }
}

// orv_rowid(): a new ROWID value, unique across the system.
void rowidValue(sqlite3_context *ctx, int, sqlite3_value **)
{
    // A random version-4 UUID as 16 raw bytes; SQLITE_TRANSIENT makes SQLite copy them, because id
    // is freed on return.
    const QByteArray id = QUuid::createUuid().toRfc4122();
    sqlite3_result_blob(ctx, id.constData(), int(id.size()), SQLITE_TRANSIENT);
}

// orv_overriding(): whether the running statement says OVERRIDING USER VALUE.
void overriding(sqlite3_context *ctx, int, sqlite3_value **)
{
    sqlite3_result_int(ctx, stateOf(ctx)->overridingUser ? 1 : 0);
}

// orv_nested(mark, rowid, set): with set 1 (the insert trigger's update of its row) notes the
// row and gives 1; with set 0 (the update trigger) gives 1 and forgets it when it is that row.
void nested(sqlite3_context *ctx, int, sqlite3_value **a)
{
    // Only one row is noted per connection; a second insert trigger replaces the first mark.
    SessionState *state = stateOf(ctx);
    const QString mark = argText(a[0]);
    const qint64 row = sqlite3_value_int64(a[1]);
    if (sqlite3_value_int(a[2]) != 0) {
        state->nestedMark = mark;
        state->nestedRow = row;
        return sqlite3_result_int(ctx, 1);
    }
    // Because the mark is cleared, only the first matching update after the insert trigger returns
    // 1; later updates of the same row return 0.
    const bool same = state->nestedMark == mark && state->nestedRow == row;
    if (same)
        state->nestedMark.clear();
    sqlite3_result_int(ctx, same ? 1 : 0);
}

void identityValLocal(sqlite3_context *ctx, int, sqlite3_value **)
{
    const QVariant &v = stateOf(ctx)->lastIdentity;
    // Before any identity value has been generated on this connection, the result is NULL.
    if (!v.isValid())
        return sqlite3_result_null(ctx);
    sqlite3_result_int64(ctx, v.toLongLong());
}

// The map entry is found by a linear scan, since only the pointer is known here, and it is erased
// before the state is deleted, so setOverridingUserValue cannot reach freed memory.
void destroyState(void *p)
{
    auto *state = static_cast<SessionState *>(p);
    QMutexLocker lock(&stateMutex);
    for (auto it = states.begin(); it != states.end(); ++it) {
        if (it.value() == state) {
            states.erase(it);
            break;
        }
    }
    delete state;
}

struct SequenceFn {
    const char *name;
    int args;
    void (*fn)(sqlite3_context *, int, sqlite3_value **);
};
// This one table drives both registerSequenceFunctions and isSequenceFunction, so a function added
// here is both registered and recognised; each function's argument count is fixed.
constexpr SequenceFn sequenceFns[] = {
    {"orv_nextval", 2, nextValue},        {"orv_prevval", 2, previousValue}, {"orv_identity", 3, identityValue},
    {"orv_rowid", 0, rowidValue},         {"orv_overriding", 0, overriding}, {"orv_nested", 3, nested},
    {"identity_val_local", 0, identityValLocal},
};

// The sequence named at i in a statement on it: its name, and its library into `library`.
QualifiedName sequenceName(SqlTranslator &tr, int i, QString &library)
{
    const QualifiedName q = tr.readName(i);
    // An unqualified name takes the translator's default library.
    library = q.library.isEmpty() ? tr.defaultLibrary() : q.library;
    return q;
}

// The system name of the *DTAARA object of the sequence `name`; empty when there is none.
QString sequenceSystemName(Job &job, const QString &library, const QString &name)
{
    // sysname is stored as NULL when it equals the SQL name, so COALESCE falls back to the name;
    // the result is empty when no such sequence exists.
    return scalar(job.db(),
                  QStringLiteral("SELECT COALESCE(sysname, name) FROM %1.cat_seq WHERE lib = ? AND name = ?")
                      .arg(Catalog::schemaOf(library)),
                  library, name)
        .toString();
}

bool sequenceExists(Job &job, const QString &library, const QString &name)
{
    // A valid result means a row exists.
    return scalar(job.db(), QStringLiteral("SELECT 1 FROM %1.cat_seq WHERE lib = ? AND name = ?")
                                .arg(Catalog::schemaOf(library)),
                  library, name)
        .isValid();
}

} // namespace

void SequenceOptions::complete(const QString &what)
{
    const auto [typeMin, typeMax] = typeRange(sqlType, length);
    const bool up = increment >= 0;
    // Only missing bounds are derived. Ascending with START WITH 10 gives MINVALUE 10 and the type
    // maximum; INCREMENT BY -1 with nothing else on INTEGER gives MINVALUE -2147483648, MAXVALUE
    // -1 and a start of -1.
    if (!hasMin)
        minValue = up ? (hasStart ? start : 1) : typeMin;
    if (!hasMax)
        maxValue = up ? typeMax : (hasStart ? start : -1);
    if (!hasStart)
        start = up ? minValue : maxValue;
    // The bounds must lie within the type and the minimum must be strictly below the maximum, so
    // MINVALUE 5 MAXVALUE 5 fails; the start must fall between them; a nonzero increment must also
    // fit the type.
    const bool valid = minValue >= typeMin && maxValue <= typeMax && minValue < maxValue && start >= minValue
                       && start <= maxValue && (increment == 0 || (increment >= typeMin && increment <= typeMax));
    if (!valid)
        throw sqlError(QStringLiteral("SQL0574"), {what});
}

QString SequenceOptions::ddl() const
{
    // Every option is written out explicitly, so fromDdl rebuilds the same options without
    // depending on defaults.
    QString out = QStringLiteral("START WITH %1 INCREMENT BY %2 MINVALUE %3 MAXVALUE %4")
                      .arg(start)
                      .arg(increment)
                      .arg(minValue)
                      .arg(maxValue);
    out += cycle ? QStringLiteral(" CYCLE") : QStringLiteral(" NO CYCLE");
    out += cache > 0 ? QStringLiteral(" CACHE %1").arg(cache) : QStringLiteral(" NO CACHE");
    out += order ? QStringLiteral(" ORDER") : QStringLiteral(" NO ORDER");
    return out;
}

SequenceOptions SequenceOptions::fromDdl(const QString &type, int length, const QString &ddl)
{
    SequenceOptions o;
    o.sqlType = type;
    o.length = length;
    const QList<SqlToken> t = tokenizeSql(ddl);
    // The stored DDL was produced by ddl(), so a parse failure there is reported as the internal
    // error SQL0901, not as a user syntax error.
    readSequenceOptions(t, 0, o, [](int) { throw sqlError(QStringLiteral("SQL0901")); });
    o.complete(type);
    return o;
}

int readSequenceOptions(const QList<SqlToken> &t, int i, SequenceOptions &o, const std::function<void(int)> &syntaxError,
                        std::optional<qint64> *restart)
{
    // Options may come in any order, and a repeated option overrides the earlier one; the loop
    // returns the index of the first token it does not recognise, and the caller checks that this
    // is End.
    while (true) {
        if (t[i].isOp(",")) { // identity options may be separated by commas
            ++i;
        } else if (t[i].is("START") && t[i + 1].is("WITH")) {
            i += 2;
            o.start = signedNumber(t, i, syntaxError);
            o.hasStart = true;
        } else if (t[i].is("INCREMENT") && t[i + 1].is("BY")) {
            i += 2;
            o.increment = signedNumber(t, i, syntaxError);
        } else if (t[i].is("MINVALUE")) {
            ++i;
            o.minValue = signedNumber(t, i, syntaxError);
            o.hasMin = true;
        } else if (t[i].is("MAXVALUE")) {
            ++i;
            o.maxValue = signedNumber(t, i, syntaxError);
            o.hasMax = true;
        } else if (t[i].is("NO") && (t[i + 1].is("MINVALUE") || t[i + 1].is("MAXVALUE"))) {
            (t[i + 1].is("MINVALUE") ? o.hasMin : o.hasMax) = false;
            i += 2;
        } else if (t[i].is("CYCLE") || (t[i].is("NO") && t[i + 1].is("CYCLE"))) {
            o.cycle = t[i].is("CYCLE");
            i += o.cycle ? 1 : 2;
        } else if (t[i].is("CACHE")) {
            ++i;
            o.cache = int(signedNumber(t, i, syntaxError));
            // A cache smaller than 2 is refused; i - 1 points the error at the number just read.
            if (o.cache < 2)
                syntaxError(i - 1);
        } else if (t[i].is("NO") && t[i + 1].is("CACHE")) {
            o.cache = 0;
            i += 2;
        } else if (t[i].is("ORDER") || (t[i].is("NO") && t[i + 1].is("ORDER"))) {
            o.order = t[i].is("ORDER");
            i += o.order ? 1 : 2;
        } else if (restart && t[i].is("RESTART")) {
            ++i;
            // RESTART is accepted only when the caller passes restart, which alterSequence does
            // and createSequence does not.
            if (t[i].is("WITH")) {
                ++i;
                *restart = signedNumber(t, i, syntaxError);
            } else {
                *restart = std::numeric_limits<qint64>::min(); // back to START WITH
            }
        } else {
            return i;
        }
    }
}

qint64 createSequence(Job &job, SqlTranslator &tr, const QList<SqlToken> &t, int i, bool orReplace, bool prepareOnly)
{
    QString lib;
    const QualifiedName q = sequenceName(tr, i, lib);
    checkSqlName(q.name, SqlNameKind::Table);
    // The library must already exist; its error names QSYS as the library's own library.
    if (!job.catalog().libraryExists(lib))
        throw sqlError(QStringLiteral("SQL0204"), {lib, QStringLiteral("QSYS"), QStringLiteral("LIB")});
    i = q.next;
    // The *DTAARA object's name: FOR SYSTEM NAME, else one IBM i makes of a name over ten
    // characters (five characters and a five-digit number), as for a table.
    QString system = q.name;
    // An empty result means no sequence has this SQL name yet; otherwise this is the name of the
    // existing *DTAARA object that OR REPLACE will replace.
    const QString oldSystem = sequenceSystemName(job, lib, q.name);
    // The existing sequence's own object name does not count as taken, so OR REPLACE can keep its
    // *DTAARA name.
    auto taken = [&](const QString &n) {
        return n != oldSystem && job.catalog().objectExists(lib, n, QStringLiteral("*DTAARA"));
    };
    if (t[i].is("FOR") && t[i + 1].is("SYSTEM") && t[i + 2].is("NAME")) {
        if (!t[i + 3].isName())
            tr.syntaxError(i + 3);
        system = t[i + 3].text;
        checkSqlName(system, SqlNameKind::SystemName);
        if (taken(system))
            throw sqlError(QStringLiteral("SQL0601"), {system, lib, QStringLiteral("DTAARA")});
        i += 4;
    } else if (q.name.size() > 10) {
        system = generatedSystemName(q.name, taken);
    }
    SequenceOptions o;
    if (t[i].is("AS")) {
        const QString type = t[i + 1].text;
        i += 2;
        // INT is stored as INTEGER and DEC as DECIMAL; DECIMAL or NUMERIC without a length gets 5
        // digits.
        if (type == u"SMALLINT" || type == u"INTEGER" || type == u"INT" || type == u"BIGINT") {
            o.sqlType = type == u"INT" ? QStringLiteral("INTEGER") : type;
        } else if (type == u"DECIMAL" || type == u"DEC" || type == u"NUMERIC") {
            o.sqlType = type == u"NUMERIC" ? type : QStringLiteral("DECIMAL");
            o.length = 5;
            if (t[i].isOp("(")) {
                o.length = t[i + 1].text.toInt();
                i += 2;
                if (t[i].isOp(",")) {
                    if (t[i + 1].text != u"0") // a sequence's values are whole numbers
                        throw sqlError(QStringLiteral("SQL0574"), {q.name});
                    i += 2;
                }
                // The length must be between 1 and 63 digits and the list must close with ")".
                if (!t[i].isOp(")") || o.length < 1 || o.length > 63)
                    tr.syntaxError(i);
                ++i;
            }
        } else {
            // After i += 2, i - 1 points at the unsupported type word.
            tr.syntaxError(i - 1);
        }
    }
    i = readSequenceOptions(t, i, o, [&](int k) { tr.syntaxError(k); });
    if (t[i].kind != SqlToken::End)
        tr.syntaxError(i);
    // The options are completed before the existence checks, so invalid bounds fail with SQL0574
    // even when the name is also a duplicate.
    o.complete(q.name);
    const bool exists = !oldSystem.isEmpty();
    // An empty system name means generatedSystemName found no free number.
    if ((exists && !orReplace) || (!exists && taken(system)) || system.isEmpty())
        throw sqlError(QStringLiteral("SQL0601"), {q.name, lib, QStringLiteral("DTAARA")});
    if (prepareOnly)
        return 0;
    // The old *DTAARA object is removed before the new one is added, because the replacement's
    // system name may differ.
    if (exists)
        job.catalog().deleteObject(lib, oldSystem, QStringLiteral("*DTAARA"));
    // INSERT OR REPLACE overwrites the row of a replaced sequence; next starts at start, and
    // sysname is NULL when the system name equals the SQL name.
    execBound(job.db(),
              QStringLiteral("INSERT OR REPLACE INTO %1.cat_seq(lib, name, sqltype, len, scale, start, incr, minv, maxv,"
                             " cycle, cache, next, created, sysname) VALUES (?, ?, ?, ?, 0, ?, ?, ?, ?, ?, ?, ?, ?, ?)")
                  .arg(Catalog::schemaOf(lib)),
              lib, q.name, o.sqlType, o.length, QString::number(o.start), QString::number(o.increment),
              QString::number(o.minValue), QString::number(o.maxValue), int(o.cycle), o.cache,
              QString::number(o.start), nowStamp(), system == q.name ? QVariant() : QVariant(system));
    job.catalog().addObject(lib, system, QStringLiteral("*DTAARA"), QString(), QString());
    return 0;
}

qint64 alterSequence(Job &job, SqlTranslator &tr, const QList<SqlToken> &t, int i, bool prepareOnly)
{
    QString lib;
    const QualifiedName q = sequenceName(tr, i, lib);
    if (!sequenceExists(job, lib, q.name))
        throw sqlError(QStringLiteral("SQL0204"), {q.name, lib, QStringLiteral("DTAARA")});
    const QString table = Catalog::schemaOf(lib) + QStringLiteral(".cat_seq");
    Stmt s(job.db(),
           QStringLiteral("SELECT sqltype, len, start, incr, minv, maxv, cycle, cache, next FROM %1"
                          " WHERE lib = ? AND name = ?")
               .arg(table));
    s.bindAll(lib, q.name);
    // The existence check above guarantees that this step finds a row.
    s.step();
    SequenceOptions o;
    o.sqlType = s.text(0);
    o.length = int(s.integer(1));
    o.start = s.text(2).toLongLong();
    o.increment = s.text(3).toLongLong();
    o.minValue = s.text(4).toLongLong();
    o.maxValue = s.text(5).toLongLong();
    // Marking all three as given makes complete() keep the stored values; only a NO MINVALUE or NO
    // MAXVALUE clause clears a flag so that bound is derived again.
    o.hasStart = o.hasMin = o.hasMax = true;
    o.cycle = s.integer(6) != 0;
    o.cache = int(s.integer(7));
    // The stored next value, which may be NULL for an exhausted sequence, is kept unless RESTART
    // is given.
    const QVariant next = s.value(8);
    std::optional<qint64> restart;
    i = readSequenceOptions(t, q.next, o, [&](int k) { tr.syntaxError(k); }, &restart);
    // i == q.next means no option followed the name, and ALTER SEQUENCE with nothing to change is
    // a syntax error.
    if (t[i].kind != SqlToken::End || i == q.next)
        tr.syntaxError(i);
    o.complete(q.name);
    QVariant newNext = next;
    // A bare RESTART uses the START WITH value after this statement's changes; changing only
    // INCREMENT BY leaves next as it was.
    if (restart)
        newNext = QString::number(*restart == std::numeric_limits<qint64>::min() ? o.start : *restart);
    if (prepareOnly)
        return 0;
    execBound(job.db(),
              QStringLiteral("UPDATE %1 SET start = ?, incr = ?, minv = ?, maxv = ?, cycle = ?, cache = ?, next = ?"
                             " WHERE lib = ? AND name = ?")
                  .arg(table),
              QString::number(o.start), QString::number(o.increment), QString::number(o.minValue),
              QString::number(o.maxValue), int(o.cycle), o.cache, newNext, lib, q.name);
    return 0;
}

qint64 dropSequence(Job &job, SqlTranslator &tr, const QList<SqlToken> &t, int i, bool prepareOnly)
{
    const bool ifExists = t[i].is("IF") && t[i + 1].is("EXISTS");
    if (ifExists)
        i += 2;
    QString lib;
    const QualifiedName q = sequenceName(tr, i, lib);
    i = q.next;
    // RESTRICT is accepted and has no further effect.
    if (t[i].is("RESTRICT"))
        ++i;
    if (t[i].kind != SqlToken::End)
        tr.syntaxError(i);
    // The syntax is checked before existence, so IF EXISTS still rejects a malformed statement.
    if (!sequenceExists(job, lib, q.name)) {
        if (ifExists)
            return 0;
        throw sqlError(QStringLiteral("SQL0204"), {q.name, lib, QStringLiteral("DTAARA")});
    }
    if (prepareOnly)
        return 0;
    // The system name is read before the row is deleted, since it is looked up from that row.
    const QString system = sequenceSystemName(job, lib, q.name);
    execBound(job.db(),
              QStringLiteral("DELETE FROM %1.cat_seq WHERE lib = ? AND name = ?").arg(Catalog::schemaOf(lib)), lib,
              q.name);
    job.catalog().deleteObject(lib, system, QStringLiteral("*DTAARA"));
    return 0;
}

QString sequenceLibrary(Job &job, const QualifiedName &name)
{
    if (!name.library.isEmpty()) {
        if (!sequenceExists(job, name.library, name.name))
            throw sqlError(QStringLiteral("SQL0204"), {name.name, name.library, QStringLiteral("DTAARA")});
        return name.library;
    }
    // Under system naming the library list is searched in order and the first library holding the
    // sequence wins; under SQL naming only the current schema is searched.
    const QStringList search = job.systemNaming() ? job.libraryList() : QStringList{job.currentSchema()};
    for (const QString &lib : search)
        if (sequenceExists(job, lib, name.name))
            return lib;
    // The error names *LIBL or the current schema, matching what was searched.
    throw sqlError(QStringLiteral("SQL0204"),
                   {name.name, job.systemNaming() ? QStringLiteral("*LIBL") : job.currentSchema(),
                    QStringLiteral("DTAARA")});
}

void registerSequenceFunctions(sqlite3 *db)
{
    // One SessionState per connection is shared by every sequence function registered on it.
    auto *state = new SessionState;
    {
        QMutexLocker lock(&stateMutex);
        states.insert(db, state);
    }
    // The destroy callback goes only on the first function, so the state is freed once and not
    // once per function.
    bool first = true;
    for (const SequenceFn &f : sequenceFns) {
        // The first registration owns the state and frees it when the connection closes.
        sqlite3_create_function_v2(db, f.name, f.args, SQLITE_UTF8, state, f.fn, nullptr, nullptr,
                                   first ? destroyState : nullptr);
        first = false;
    }
}

bool isSequenceFunction(const char *name)
{
    // The match ignores case, as SQLite does for function names.
    for (const SequenceFn &f : sequenceFns)
        if (sqlite3_stricmp(f.name, name) == 0)
            return true;
    return false;
}

void setOverridingUserValue(sqlite3 *db, bool on)
{
    QMutexLocker lock(&stateMutex);
    // Does nothing for a connection whose functions were never registered.
    if (SessionState *s = states.value(db))
        s->overridingUser = on;
}

void createSequenceViews(sqlite3 *db)
{
    auto select = [](const char *s) {
        // The same select runs once against each schema: cat_obj is left-joined on the *DTAARA
        // object, giving the last-change time and text, which are NULL when no matching object
        // exists.
        return QStringLiteral(
                   "SELECT q.lib AS SEQUENCE_SCHEMA, q.name AS SEQUENCE_NAME, CAST(q.maxv AS INTEGER) AS MAXIMUM_VALUE,"
                   " CAST(q.minv AS INTEGER) AS MINIMUM_VALUE, CAST(q.incr AS INTEGER) AS \"INCREMENT\","
                   " CASE q.cycle WHEN 0 THEN 'NO' ELSE 'YES' END AS CYCLE_OPTION, q.cache AS CACHE,"
                   " 'NO' AS \"ORDER\", q.sqltype AS DATA_TYPE,"
                   " CASE q.sqltype WHEN 'SMALLINT' THEN 5 WHEN 'INTEGER' THEN 10 WHEN 'BIGINT' THEN 19 ELSE q.len END"
                   " AS NUMERIC_PRECISION, NULL AS USER_DEFINED_TYPE_SCHEMA, NULL AS USER_DEFINED_TYPE_NAME,"
                   " CAST(q.start AS INTEGER) AS START, 'QSECOFR' AS SEQUENCE_DEFINER, q.created AS SEQUENCE_CREATED,"
                   " COALESCE(o.changed, q.created) AS LAST_ALTERED_TIMESTAMP, NULLIF(o.text, '') AS SEQUENCE_TEXT,"
                   " q.lcomment AS LONG_COMMENT, q.lib AS SYSTEM_SEQUENCE_SCHEMA,"
                   " COALESCE(q.sysname, q.name) AS SYSTEM_SEQUENCE_NAME FROM %1.cat_seq q"
                   " LEFT JOIN %1.cat_obj o ON o.lib = q.lib AND o.name = COALESCE(q.sysname, q.name)"
                   " AND o.type = '*DTAARA'")
            .arg(QLatin1String(s));
    };
    // The view lives in temp and its name holds a slash, so it must be quoted; UNION ALL shows the
    // sequences of both main and temp.
    execSql(db, QStringLiteral("CREATE TEMP VIEW \"QSYS2/SYSSEQUENCES\" AS %1 UNION ALL %2")
                    .arg(select("main"), select("temp")));
}

} // namespace emu
