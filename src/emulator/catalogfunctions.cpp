/*
 * Registers three deterministic SQLite scalar functions that the catalogue views call to describe
 * columns, identity sequences and comma lists. colType builds a FieldDef from its SQL type,
 * length, scale and CCSID arguments, looks the type up in a fixed table of facts, and answers
 * whichever SYSCOLUMNS attribute its fifth argument names. identityAttribute parses an identity
 * column's option text into an Identity, filling omitted bounds from the sign of the increment and
 * the type's limits. listItem picks one item of a comma list. registerCatalogFunctions must run on
 * a connection before SQL calling these names is run there, and isCatalogFunction checks names
 * against the same table.
 */
#include "emulator/catalogfunctions.h"

#include "emulator/fielddef.h"

#include <QString>
#include <QStringList>

namespace emu {

namespace {

// Returns a null QString for SQL NULL; the byte count is read after sqlite3_value_text, so it
// counts the UTF-8 form just produced.
QString argText(sqlite3_value *v)
{
    const auto *p = reinterpret_cast<const char *>(sqlite3_value_text(v));
    return p ? QString::fromUtf8(p, sqlite3_value_bytes(v)) : QString();
}

void resultText(sqlite3_context *ctx, const QString &s)
{
    const QByteArray b = s.toUtf8();
    // SQLITE_TRANSIENT makes SQLite copy the bytes, which is needed because b is destroyed when
    // this function returns.
    sqlite3_result_text(ctx, b.constData(), int(b.size()), SQLITE_TRANSIENT);
}

// A whole number as the catalogue gives it: an integer when it fits, its digits otherwise.
void resultNumber(sqlite3_context *ctx, const QString &digits)
{
    bool ok = false;
    // toLongLong fails on digits beyond the 64-bit range, such as a DECIMAL(20) bound of twenty
    // nines, and on empty text; both go back as text.
    const qint64 n = digits.toLongLong(&ok);
    if (ok)
        sqlite3_result_int64(ctx, n);
    else
        resultText(ctx, digits);
}

// What a SYSCOLUMNS row shows of each SQL type. length: the LENGTH column (0: the field's
// length; -1: DECFLOAT's 8 or 16 bytes); precision: NUMERIC_PRECISION (-1 none, 0 the
// field's length).
enum class Kind { Character, Graphic, Binary, Decimal, Integer, Float, DateTime, RowId, Boolean };
// sqlType is matched against FieldDef's type name; dataType is the DATA_TYPE text, shortened for
// some types (VARG, VARBIN, TIMESTMP).
struct TypeFacts {
    const char16_t *sqlType;
    const char *dataType;
    int length;
    Kind kind;
    int precision;
};
constexpr TypeFacts typeFacts[] = {
    {u"CHAR", "CHAR", 0, Kind::Character, -1},
    {u"VARCHAR", "VARCHAR", 0, Kind::Character, -1},
    {u"CLOB", "CLOB", 0, Kind::Character, -1},
    {u"GRAPHIC", "GRAPHIC", 0, Kind::Graphic, -1},
    {u"VARGRAPHIC", "VARG", 0, Kind::Graphic, -1},
    {u"DBCLOB", "DBCLOB", 0, Kind::Graphic, -1},
    {u"BINARY", "BINARY", 0, Kind::Binary, -1},
    {u"VARBINARY", "VARBIN", 0, Kind::Binary, -1},
    {u"BLOB", "BLOB", 0, Kind::Binary, -1},
    {u"DECIMAL", "DECIMAL", 0, Kind::Decimal, 0},
    {u"NUMERIC", "NUMERIC", 0, Kind::Decimal, 0},
    {u"SMALLINT", "SMALLINT", 2, Kind::Integer, 4},
    {u"INTEGER", "INTEGER", 4, Kind::Integer, 9},
    {u"BIGINT", "BIGINT", 8, Kind::Integer, 18},
    {u"REAL", "FLOAT", 4, Kind::Float, 24},
    {u"DOUBLE", "FLOAT", 8, Kind::Float, 53},
    {u"DECFLOAT", "DECFLOAT", -1, Kind::Float, 0},
    {u"DATE", "DATE", 4, Kind::DateTime, -1},
    {u"TIME", "TIME", 3, Kind::DateTime, -1},
    {u"TIMESTAMP", "TIMESTMP", 10, Kind::DateTime, -1},
    {u"ROWID", "ROWID", 40, Kind::RowId, -1},
    {u"BOOLEAN", "BOOLEAN", 1, Kind::Boolean, -1},
};

// Linear, exact and case-sensitive search; a type missing from the table gives nullptr.
const TypeFacts *factsOf(const QString &sqlType)
{
    for (const TypeFacts &t : typeFacts)
        if (sqlType == QStringView(t.sqlType))
            return &t;
    return nullptr;
}

void colType(sqlite3_context *ctx, int, sqlite3_value **a)
{
    FieldDef f;
    f.sqlType = argText(a[0]);
    f.length = sqlite3_value_int(a[1]);
    f.scale = sqlite3_value_int(a[2]);
    const int ccsid = sqlite3_value_int(a[3]);
    const QString what = argText(a[4]);
    const TypeFacts *t = factsOf(f.sqlType);
    // A type not in the table is treated as character data, so it gets string lengths and its own
    // CCSID.
    const Kind kind = t ? t->kind : Kind::Character;
    const bool string = kind == Kind::Character || kind == Kind::Graphic || kind == Kind::Binary;
    if (what == u"DATA_TYPE") {
        resultText(ctx, t ? QString::fromLatin1(t->dataType) : f.sqlType);
    } else if (what == u"LENGTH") {
        // VARCHAR(50) gives 50, INTEGER gives 4, DECFLOAT with length 16 gives 8 and with 34 gives
        // 16, and an unknown type gives the field's length.
        const int length = !t || t->length == 0 ? f.length : t->length > 0 ? t->length : f.length <= 16 ? 8 : 16;
        sqlite3_result_int(ctx, length);
    } else if (what == u"NUMERIC_SCALE") {
        // Null unless decimal, numeric or binary (integer) data.
        if (kind == Kind::Decimal || kind == Kind::Integer)
            sqlite3_result_int(ctx, f.decimals());
        else
            sqlite3_result_null(ctx);
    } else if (what == u"NUMERIC_PRECISION") {
        // DECIMAL(7,2) gives 7 from the field's length, DOUBLE gives 53; character, date and
        // unknown types give NULL.
        if (t && t->precision >= 0)
            sqlite3_result_int(ctx, t->precision == 0 ? f.length : t->precision);
        else
            sqlite3_result_null(ctx);
    } else if (what == u"STORAGE") {
        // STORAGE comes from FieldDef's own byte count, not from the table.
        sqlite3_result_int(ctx, f.bytes());
    } else if (what == u"CCSID") {
        // Numbers have no CCSID, whether SQL or DDS made them; binary data is 65535.
        if (kind == Kind::Binary || kind == Kind::RowId)
            sqlite3_result_int(ctx, 65535);
        else if (kind == Kind::Decimal || kind == Kind::Integer || kind == Kind::Float || kind == Kind::Boolean
                 || ccsid == 0)
            sqlite3_result_null(ctx);
        else
            sqlite3_result_int(ctx, ccsid);
    } else if (what == u"CHARACTER_MAXIMUM_LENGTH") {
        if (string)
            sqlite3_result_int(ctx, f.length);
        else
            sqlite3_result_null(ctx);
    } else if (what == u"CHARACTER_OCTET_LENGTH") {
        // Graphic lengths count double-byte characters.
        if (string)
            sqlite3_result_int(ctx, kind == Kind::Graphic ? f.length * 2 : f.length);
        else
            sqlite3_result_null(ctx);
    } else {
        // An unrecognised attribute name gives NULL.
        sqlite3_result_null(ctx);
    }
}

// An identity column's sequence attributes, from the options its DDL gave and the rules
// for the ones it left out.
struct Identity {
    // Start and the bounds stay empty here so readIdentity can fill them from the direction of the
    // increment.
    QString start, increment = QStringLiteral("1"), minimum, maximum;
    bool cycle = false, order = false;
    // 20 unless CACHE n or NO CACHE is given.
    int cache = 20;
};

// The largest (or smallest) value of a type an identity column can have, as digits.
QString typeBound(const QString &sqlType, int length, bool largest)
{
    // BIGINT's bound also serves any type not matched below.
    QString digits = QStringLiteral("9223372036854775807");
    if (sqlType == u"SMALLINT")
        digits = QStringLiteral("32767");
    else if (sqlType == u"INTEGER")
        digits = QStringLiteral("2147483647");
    else if (sqlType == u"DECIMAL" || sqlType == u"NUMERIC")
        return (largest ? QString() : QStringLiteral("-")) + QString(std::max(1, length), u'9');
    // Two's complement: the smallest binary integer is one beyond the negated largest.
    if (largest)
        return digits;
    // Raises the last digit by one, so 32767 becomes -32768; each bound here ends in 7, so no
    // carry is needed.
    digits.back() = QChar(digits.back().unicode() + 1);
    return u'-' + digits;
}

Identity readIdentity(const QString &options, const QString &sqlType, int length)
{
    // Upper-casing and turning parentheses and commas into spaces lets "start with 10, increment
    // by 5" split into plain words.
    QString text = options.toUpper();
    text.replace(u'(', u' ').replace(u')', u' ').replace(u',', u' ');
    const QStringList w = text.split(u' ', Qt::SkipEmptyParts);
    Identity id;
    QString start, minimum, maximum;
    for (qsizetype i = 0; i < w.size(); ++i) {
        // NO negates the word after it; a trailing NO with nothing after it is read as a word of
        // its own and matches nothing.
        const bool no = w[i] == u"NO" && i + 1 < w.size();
        const QString word = no ? w[++i] : w[i];
        const QString next = i + 1 < w.size() ? w[i + 1] : QString();
        // i += 2 leaves i on the value, and the loop's ++i then moves past it.
        if (word == u"START" && next == u"WITH" && i + 2 < w.size()) {
            start = w[i + 2];
            i += 2;
        } else if (word == u"INCREMENT" && next == u"BY" && i + 2 < w.size()) {
            id.increment = w[i + 2];
            i += 2;
        } else if (word == u"MINVALUE" && !no && i + 1 < w.size()) {
            minimum = w[++i];
        } else if (word == u"MAXVALUE" && !no && i + 1 < w.size()) {
            maximum = w[++i];
        } else if (word == u"CYCLE") {
            id.cycle = !no;
        } else if (word == u"ORDER") {
            id.order = !no;
        } else if (word == u"CACHE") {
            // NO CACHE gives 0; CACHE as the last word keeps 20; a non-numeric size gives 0 from
            // toInt.
            if (no)
                id.cache = 0;
            else if (i + 1 < w.size())
                id.cache = w[++i].toInt();
        }
    }
    // An ascending sequence starts at its minimum (1 unless given) and runs to the type's
    // maximum; a descending one starts at its maximum (-1 unless given) and runs down.
    const bool ascending = !id.increment.startsWith(u'-');
    if (ascending) {
        // INCREMENT BY 5 START WITH 10 on INTEGER gives minimum 10, maximum 2147483647 and start
        // 10; INCREMENT BY -1 on SMALLINT gives maximum -1, minimum -32768 and start -1.
        id.minimum = !minimum.isEmpty() ? minimum : !start.isEmpty() ? start : QStringLiteral("1");
        id.maximum = !maximum.isEmpty() ? maximum : typeBound(sqlType, length, true);
        id.start = !start.isEmpty() ? start : id.minimum;
    } else {
        id.maximum = !maximum.isEmpty() ? maximum : !start.isEmpty() ? start : QStringLiteral("-1");
        id.minimum = !minimum.isEmpty() ? minimum : typeBound(sqlType, length, false);
        id.start = !start.isEmpty() ? start : id.maximum;
    }
    return id;
}

void identityAttribute(sqlite3_context *ctx, int, sqlite3_value **a)
{
    // Only generation text starting with IDENTITY is parsed; plain and row-change-timestamp
    // columns give NULL for every attribute.
    if (!argText(a[0]).startsWith(QLatin1String("IDENTITY"))) {
        sqlite3_result_null(ctx);
        return;
    }
    const Identity id = readIdentity(argText(a[1]), argText(a[2]), sqlite3_value_int(a[3]));
    const QString what = argText(a[4]);
    // Numeric attributes go through resultNumber, so bounds beyond 64 bits come back as digit
    // text.
    if (what == u"START")
        resultNumber(ctx, id.start);
    else if (what == u"INCREMENT")
        resultNumber(ctx, id.increment);
    else if (what == u"MINIMUM")
        resultNumber(ctx, id.minimum);
    else if (what == u"MAXIMUM")
        resultNumber(ctx, id.maximum);
    else if (what == u"CYCLE")
        resultText(ctx, id.cycle ? QStringLiteral("YES") : QStringLiteral("NO"));
    else if (what == u"ORDER")
        resultText(ctx, id.order ? QStringLiteral("YES") : QStringLiteral("NO"));
    else if (what == u"CACHE")
        sqlite3_result_int(ctx, id.cache);
    else
        sqlite3_result_null(ctx);
}

void listItem(sqlite3_context *ctx, int, sqlite3_value **a)
{
    // Empty entries are dropped, so in "A,,B" item 2 is "B"; each item is trimmed, so in "A, B"
    // item 2 is "B".
    const QStringList items = argText(a[0]).split(u',', Qt::SkipEmptyParts);
    const int n = sqlite3_value_int(a[1]);
    // A NULL list, an n below 1 or an n past the last item gives NULL.
    if (sqlite3_value_type(a[0]) == SQLITE_NULL || n < 1 || n > items.size())
        sqlite3_result_null(ctx);
    else
        resultText(ctx, items.at(n - 1).trimmed());
}

struct CatalogFunction {
    const char *name;
    int args;
    void (*fn)(sqlite3_context *, int, sqlite3_value **);
};
// The argument counts must match the calls in the view SQL, since SQLite looks a function up by
// name and argument count.
constexpr CatalogFunction catalogFunctions[] = {
    {"orv_coltype", 5, colType},
    {"orv_identity", 5, identityAttribute},
    {"orv_listitem", 2, listItem},
};

} // namespace

void registerCatalogFunctions(sqlite3 *db)
{
    // SQLITE_DETERMINISTIC declares that equal arguments give equal results, which lets SQLite
    // reuse results and allow the functions where only deterministic ones may appear.
    for (const CatalogFunction &f : catalogFunctions)
        sqlite3_create_function_v2(db, f.name, f.args, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, f.fn, nullptr,
                                   nullptr, nullptr);
}

bool isCatalogFunction(const char *name)
{
    // sqlite3_stricmp ignores ASCII case, so "ORV_COLTYPE" matches as well.
    for (const CatalogFunction &f : catalogFunctions)
        if (sqlite3_stricmp(f.name, name) == 0)
            return true;
    return false;
}

} // namespace emu
