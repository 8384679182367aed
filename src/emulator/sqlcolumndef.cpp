// Column definitions of CREATE TABLE (and ALTER TABLE ADD COLUMN): name, data type,
// nullability, default and the column's own attributes.
#include "emulator/hosterror.h"
#include "emulator/job.h"
#include "emulator/names.h"
#include "emulator/sqlddlsupport.h"
#include "emulator/sqlengine.h"
#include "emulator/sqltranslator.h"

#include <QSet>

namespace emu {

using ddl::number;
using ddl::skipGroup;

namespace {

// Reads a DB2 data type at i into f; returns the index after it.
int readType(const QList<SqlToken> &t, int i, FieldDef &f, SqlTranslator &tr)
{
    const QString w = t[i].text;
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
    int k = i + 1;
    if (t[i].kind != SqlToken::Ident)
        tr.syntaxError(i);
    if (w == u"CHAR" || w == u"CHARACTER") {
        k = paren(k, a, b, false);
        f.sqlType = QStringLiteral("CHAR");
        if (t[k].is("VARYING")) {
            f.sqlType = QStringLiteral("VARCHAR");
            ++k;
            k = paren(k, a, b, false);
        }
        f.length = a;
    } else if (w == u"VARCHAR") {
        if (!t[k].isOp("("))
            tr.syntaxError(k);
        k = paren(k, a, b, false);
        f.sqlType = QStringLiteral("VARCHAR");
        f.length = a;
    } else if (w == u"DEC" || w == u"DECIMAL" || w == u"NUMERIC" || w == u"NUM") {
        a = 5;
        k = paren(k, a, b, true);
        f.sqlType = (w == u"NUMERIC" || w == u"NUM") ? QStringLiteral("NUMERIC") : QStringLiteral("DECIMAL");
        if (a < 1 || a > 63 || b < 0 || b > a)
            tr.syntaxError(i);
        f.length = a;
        f.scale = b;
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
    } else if (w == u"DATE" || w == u"TIME") {
        f.sqlType = w;
    } else if (w == u"TIMESTAMP") {
        f.sqlType = w;
        k = paren(k, a, b, false);
    } else {
        tr.syntaxError(i, validTokens::dataType);
    }
    if (f.isCharacter() && (f.length < 1 || f.length > 32766))
        tr.syntaxError(i);
    if (t[k].is("FOR") && t[k + 1].is("BIT") && t[k + 2].is("DATA"))
        k += 3;
    return k;
}

// A default value as written: literal, NULL or special register. Returns the index after it.
int readDefault(const QList<SqlToken> &t, int i, FieldDef &f, Job &job, SqlTranslator &tr)
{
    const SqlToken &v = t[i];
    if (v.kind == SqlToken::String) {
        f.defaultSql = quoteString(v.text);
        return i + 1;
    }
    if (v.kind == SqlToken::Number || ((v.isOp("-") || v.isOp("+")) && t[i + 1].kind == SqlToken::Number)) {
        f.defaultSql = v.kind == SqlToken::Number ? v.text : v.text + t[i + 1].text;
        return v.kind == SqlToken::Number ? i + 1 : i + 2;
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
        f.name = t[i].text;
        checkSqlName(f.name, SqlNameKind::SystemName);
        ++i;
    }
    if (names.contains(f.name))
        throw sqlError(QStringLiteral("SQL0612"), {f.name});
    names.insert(f.name);
    i = readType(t, i, f, tr);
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
            if (n.kind == SqlToken::String || n.kind == SqlToken::Number || n.is("CURRENT") || n.is("USER")
                || n.is("NULL") || n.isOp("-"))
                i = readDefault(t, i, f, *m_job, tr);
            else
                f.defaultSql = f.typeDefaultSql();
        } else if (t[i].is("DEFAULT")) {
            f.hasDefault = true;
            i = readDefault(t, i + 1, f, *m_job, tr);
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
    if (f.hasDefault && f.defaultSql.isEmpty() && !f.nullable)
        f.defaultSql = f.typeDefaultSql();
    if (!f.isCharacter() && f.sqlType != u"DATE" && f.sqlType != u"TIME" && f.sqlType != u"TIMESTAMP")
        f.ccsid = 0;
    spec.fields << f;
    return i;
}

} // namespace emu
