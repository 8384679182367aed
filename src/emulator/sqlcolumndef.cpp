// Column definitions of CREATE TABLE (and ALTER TABLE ADD COLUMN): name, data type,
// nullability, default and the column's own attributes.
#include "emulator/hosterror.h"
#include "emulator/job.h"
#include "emulator/names.h"
#include "emulator/sqlddlsupport.h"
#include "emulator/sqlengine.h"
#include "emulator/sqlgenerated.h"
#include "emulator/sqltranslator.h"

#include <QSet>
#include <algorithm>
#include <limits>

namespace emu {

using ddl::number;
using ddl::skipGroup;

namespace {

// Length limits of the string types (characters for graphic ones, bytes otherwise).
struct StringLimit {
    const char16_t *type;
    qint64 max;
};
constexpr StringLimit stringLimits[] = {
    {u"CHAR", 32766},   {u"VARCHAR", 32740},   {u"GRAPHIC", 16383},
    {u"VARGRAPHIC", 16370}, {u"BINARY", 32766}, {u"VARBINARY", 32740},
};

// Type words that name a type by themselves: the SQL type, the CCSID they imply (0: the
// job's), whether a length follows.
struct TypeWord {
    const char16_t *word;
    const char16_t *type;
    int ccsid;
};
// NCHAR and its kin are UTF-16 graphic data. A GRAPHIC column without a CCSID takes UCS-2
// (13488): the host's jobs run CCSID 37, which has no DBCS partner to default to.
constexpr TypeWord typeWords[] = {
    {u"VARCHAR", u"VARCHAR", 0},       {u"GRAPHIC", u"GRAPHIC", 13488},     {u"VARGRAPHIC", u"VARGRAPHIC", 13488},
    {u"NCHAR", u"GRAPHIC", 1200},      {u"NVARCHAR", u"VARGRAPHIC", 1200},  {u"BINARY", u"BINARY", 65535},
    {u"VARBINARY", u"VARBINARY", 65535}, {u"CLOB", u"CLOB", 0},           {u"BLOB", u"BLOB", 65535},
    {u"DBCLOB", u"DBCLOB", 13488},     {u"NCLOB", u"DBCLOB", 1200},
};

// The CCSID FOR MIXED DATA gives: the host's jobs run CCSID 37, which has no mixed partner,
// so the host takes Japanese mixed EBCDIC (939).
constexpr int mixedCcsid = 939;

// A LOB length: n, nK, nM or nG. Returns the index after it.
int lobLength(const QList<SqlToken> &t, int k, qint64 &length, SqlTranslator &tr)
{
    if (!t[k].isOp("("))
        return k;
    // The lexer may give "1M" as a number followed by an identifier, or as one identifier.
    qint64 n = 0;
    QString unit;
    if (t[k + 1].kind == SqlToken::Number) {
        n = t[k + 1].text.toLongLong();
        k += 2;
        if (t[k].kind == SqlToken::Ident && (t[k].text == u"K" || t[k].text == u"M" || t[k].text == u"G"))
            unit = t[k++].text;
    } else {
        tr.syntaxError(k + 1);
    }
    if (!t[k].isOp(")"))
        tr.syntaxError(k);
    const qint64 scale = unit == u"K" ? 1024 : unit == u"M" ? 1024 * 1024 : unit == u"G" ? 1024LL * 1024 * 1024 : 1;
    length = n * scale;
    return k + 1;
}

// Reads a DB2 data type at i into f; returns the index after it. A LONG VARCHAR or LONG
// VARGRAPHIC gets length -1: its length follows from the rest of the row (see createTable).
int readType(const QList<SqlToken> &t, int i, FieldDef &f, SqlTranslator &tr)
{
    QString w = t[i].text;
    auto paren = [&](int k, int &a, int &b, bool two) {
        if (!t[k].isOp("("))
            return k;
        a = number(t[k + 1], tr, k + 1);
        k += 2;
        if (two && t[k].isOp(",")) {
            b = number(t[k + 1], tr, k + 1);
            k += 2;
        }
        if (!t[k].isOp(")"))
            tr.syntaxError(k);
        return k + 1;
    };
    int a = 1, b = 0;
    qint64 lob = 1024 * 1024; // a LOB without a length holds 1M
    int k = i + 1;
    if (t[i].kind != SqlToken::Ident)
        tr.syntaxError(i);
    f.ccsid = 0;
    // NATIONAL CHARACTER [VARYING | LARGE OBJECT] and NCHAR VARYING read as their short forms.
    if (w == u"NATIONAL" && (t[k].is("CHAR") || t[k].is("CHARACTER"))) {
        w = QStringLiteral("NCHAR");
        ++k;
    }
    const bool large = t[k].is("LARGE") && t[k + 1].is("OBJECT");
    const bool varying = t[k].is("VARYING");
    if ((w == u"CHAR" || w == u"CHARACTER") && large) {
        w = QStringLiteral("CLOB");
        k += 2;
    } else if (w == u"NCHAR" && large) {
        w = QStringLiteral("NCLOB");
        k += 2;
    } else if (w == u"BINARY" && large) {
        w = QStringLiteral("BLOB");
        k += 2;
    } else if ((w == u"NCHAR" || w == u"GRAPHIC" || w == u"BINARY") && varying) {
        w = w == u"NCHAR" ? QStringLiteral("NVARCHAR") : QStringLiteral("VAR") + w;
        ++k;
    } else if (w == u"LONG" && (t[k].is("VARCHAR") || t[k].is("VARGRAPHIC"))) {
        w = t[k].text;
        ++k;
        f.length = -1;
    }
    const TypeWord *word = nullptr;
    for (const TypeWord &tw : typeWords)
        if (w == QStringView(tw.word))
            word = &tw;
    if (word) {
        f.sqlType = QString::fromUtf16(word->type);
        f.ccsid = word->ccsid;
        if (f.isLob()) {
            k = lobLength(t, k, lob, tr);
            f.length = int(std::min<qint64>(lob, std::numeric_limits<int>::max()));
            if (lob < 1 || lob > (f.sqlType == u"DBCLOB" ? 1073741823LL : 2147483647LL))
                throw sqlError(QStringLiteral("SQL0604"), {t[i].text});
        } else if (f.length != -1) {
            const bool needsLength = f.varLength();
            if (needsLength && !t[k].isOp("("))
                tr.syntaxError(k);
            k = paren(k, a, b, false);
            f.length = a;
        }
    } else if (w == u"CHAR" || w == u"CHARACTER") {
        k = paren(k, a, b, false);
        f.sqlType = QStringLiteral("CHAR");
        if (t[k].is("VARYING")) {
            f.sqlType = QStringLiteral("VARCHAR");
            ++k;
            k = paren(k, a, b, false);
        }
        f.length = a;
    } else if (w == u"DEC" || w == u"DECIMAL" || w == u"NUMERIC" || w == u"NUM") {
        a = 5;
        k = paren(k, a, b, true);
        f.sqlType = (w == u"NUMERIC" || w == u"NUM") ? QStringLiteral("NUMERIC") : QStringLiteral("DECIMAL");
        if (a < 1 || a > 63 || b < 0 || b > a)
            tr.syntaxError(i);
        f.length = a;
        f.scale = b;
    } else if (w == u"DECFLOAT") {
        a = 34;
        k = paren(k, a, b, false);
        if (a != 16 && a != 34)
            throw sqlError(QStringLiteral("SQL0604"), {t[i].text});
        f.sqlType = QStringLiteral("DECFLOAT");
        f.length = a;
    } else if (w == u"SMALLINT" || w == u"INTEGER" || w == u"INT" || w == u"BIGINT") {
        f.sqlType = w == u"INT" ? QStringLiteral("INTEGER") : w;
    } else if (w == u"REAL") {
        f.sqlType = QStringLiteral("REAL");
    } else if (w == u"DOUBLE") {
        f.sqlType = QStringLiteral("DOUBLE");
        if (t[k].is("PRECISION"))
            ++k;
    } else if (w == u"FLOAT") {
        a = 53;
        k = paren(k, a, b, false);
        f.sqlType = a <= 24 ? QStringLiteral("REAL") : QStringLiteral("DOUBLE");
    } else if (w == u"DATE" || w == u"TIME" || w == u"ROWID" || w == u"BOOLEAN") {
        f.sqlType = w;
    } else if (w == u"TIMESTAMP") {
        f.sqlType = w;
        k = paren(k, a, b, false);
    } else {
        tr.syntaxError(i, validTokens::dataType);
    }
    const bool temporal = f.sqlType == u"DATE" || f.sqlType == u"TIME" || f.sqlType == u"TIMESTAMP";
    if ((f.isText() || temporal) && f.ccsid == 0)
        f.ccsid = 37;
    if (f.isCharacter() || f.sqlType == u"CLOB") {
        if (t[k].is("FOR") && t[k + 2].is("DATA") && (t[k + 1].is("BIT") || t[k + 1].is("SBCS") || t[k + 1].is("MIXED"))) {
            f.ccsid = t[k + 1].is("BIT") ? 65535 : t[k + 1].is("SBCS") ? 37 : mixedCcsid;
            k += 3;
        }
    }
    for (const StringLimit &l : stringLimits) {
        if (f.sqlType == QStringView(l.type) && f.length != -1 && (f.length < 1 || f.length > l.max))
            throw sqlError(QStringLiteral("SQL0604"), {t[i].text});
    }
    return k;
}

// A default value as written: literal, NULL or special register. Returns the index after it.
int readDefault(const QList<SqlToken> &t, int i, FieldDef &f, Job &job, SqlTranslator &tr)
{
    const SqlToken &v = t[i];
    if (v.kind == SqlToken::String || v.kind == SqlToken::HexString) {
        f.defaultSql = tokenSql(v);
        return i + 1;
    }
    if (v.kind == SqlToken::Number || ((v.isOp("-") || v.isOp("+")) && t[i + 1].kind == SqlToken::Number)) {
        f.defaultSql = v.kind == SqlToken::Number ? v.text : v.text + t[i + 1].text;
        return v.kind == SqlToken::Number ? i + 1 : i + 2;
    }
    if (v.is("TRUE") || v.is("FALSE")) { // BOOLEAN columns; stored as 1 and 0
        f.defaultSql = v.is("TRUE") ? QStringLiteral("1") : QStringLiteral("0");
        return i + 1;
    }
    if (v.is("NULL")) {
        f.defaultSql.clear();
        return i + 1;
    }
    if (v.is("USER")) {
        f.defaultSql = quoteString(job.userId());
        return i + 1;
    }
    if (v.is("CURRENT") && (t[i + 1].is("DATE") || t[i + 1].is("TIME") || t[i + 1].is("TIMESTAMP"))) {
        f.defaultSql = QStringLiteral("CURRENT_") + t[i + 1].text;
        return i + 2;
    }
    if (v.is("CURRENT_DATE") || v.is("CURRENT_TIME") || v.is("CURRENT_TIMESTAMP")) {
        f.defaultSql = v.text;
        return i + 1;
    }
    tr.syntaxError(i);
}

} // namespace

int SqlEngine::readColumnDefinition(SqlTranslator &tr, const QList<SqlToken> &t, int i, FileSpec &spec,
                                    QSet<QString> &names)
{
    FieldDef f;
    if (!t[i].isName())
        tr.syntaxError(i);
    f.name = t[i].text;
    checkSqlName(f.name, SqlNameKind::Column);
    ++i;
    if (t[i].is("FOR")) { // long name FOR COLUMN system-name: the system name is the field
        i += t[i + 1].is("COLUMN") ? 2 : 1;
        if (!t[i].isName())
            tr.syntaxError(i);
        if (t[i].text != f.name)
            f.alias = f.name;
        f.name = t[i].text;
        checkSqlName(f.name, SqlNameKind::SystemName);
        ++i;
    }
    if (names.contains(f.name))
        throw sqlError(QStringLiteral("SQL0612"), {f.name});
    names.insert(f.name);
    i = readType(t, i, f, tr);
    bool defaultUser = false;
    while (true) {
        if (t[i].is("NOT") && t[i + 1].is("NULL")) {
            f.nullable = false;
            i += 2;
        } else if (t[i].is("NULL")) {
            ++i;
        } else if (t[i].is("WITH") && t[i + 1].is("DEFAULT")) {
            f.hasDefault = true;
            i += 2;
            const SqlToken &n = t[i];
            defaultUser = n.is("USER");
            if (n.kind == SqlToken::String || n.kind == SqlToken::HexString || n.kind == SqlToken::Number
                || n.is("CURRENT") || n.is("USER") || n.is("NULL") || n.isOp("-"))
                i = readDefault(t, i, f, *m_job, tr);
            else
                f.defaultSql = f.typeDefaultSql();
        } else if (t[i].is("DEFAULT")) {
            f.hasDefault = true;
            defaultUser = t[i + 1].is("USER");
            i = readDefault(t, i + 1, f, *m_job, tr);
        } else if (const int generated = readGeneratedClause(tr, t, i, f, spec.name); generated >= 0) {
            i = generated;
        } else if (const int next = readColumnConstraint(tr, t, i, f, spec); next >= 0) {
            i = next;
        } else if (t[i].is("CCSID") && t[i + 1].kind == SqlToken::Number) {
            f.ccsid = t[i + 1].text.toInt();
            i += 2;
        } else if (t[i].is("ALLOCATE") && t[i + 1].isOp("(")) {
            i = skipGroup(t, i + 1);
        } else {
            break;
        }
    }
    // USER is up to 18 characters: a shorter column cannot hold it.
    if (defaultUser && !(f.isCharacter() && f.length >= 18))
        throw sqlError(QStringLiteral("SQL0574"), {f.name});
    if (f.hasDefault && f.defaultSql.isEmpty() && !f.nullable)
        f.defaultSql = f.typeDefaultSql();
    completeGeneratedColumn(f);
    // A nullable column without a DEFAULT clause has one all the same: NULL.
    if (!f.hasDefault && f.nullable)
        f.hasDefault = true;
    const bool temporal = f.sqlType == u"DATE" || f.sqlType == u"TIME" || f.sqlType == u"TIMESTAMP";
    if (!f.isText() && !f.isBinaryString() && !temporal)
        f.ccsid = 0;
    spec.fields << f;
    return i;
}

} // namespace emu
