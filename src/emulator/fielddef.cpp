#include "emulator/fielddef.h"

#include "emulator/sqllexer.h"

namespace emu {

bool FieldDef::isKnownType(const QString &t)
{
    static const QStringList known = {
        QStringLiteral("CHAR"),     QStringLiteral("VARCHAR"), QStringLiteral("DECIMAL"), QStringLiteral("NUMERIC"),
        QStringLiteral("SMALLINT"), QStringLiteral("INTEGER"), QStringLiteral("BIGINT"),  QStringLiteral("REAL"),
        QStringLiteral("DOUBLE"),   QStringLiteral("DATE"),    QStringLiteral("TIME"),    QStringLiteral("TIMESTAMP")};
    return known.contains(t);
}

QChar FieldDef::typeLetter() const
{
    if (isCharacter())
        return u'A';
    if (sqlType == u"DECIMAL")
        return u'P';
    if (sqlType == u"NUMERIC")
        return u'S';
    if (sqlType == u"SMALLINT" || sqlType == u"INTEGER" || sqlType == u"BIGINT")
        return u'B';
    if (sqlType == u"REAL" || sqlType == u"DOUBLE")
        return u'F';
    if (sqlType == u"DATE")
        return u'L';
    if (sqlType == u"TIME")
        return u'T';
    if (sqlType == u"TIMESTAMP")
        return u'Z';
    return u'A';
}

int FieldDef::bytes() const
{
    if (sqlType == u"CHAR")
        return length;
    if (sqlType == u"VARCHAR")
        return length + 2;
    if (sqlType == u"DECIMAL")
        return length / 2 + 1;
    if (sqlType == u"NUMERIC")
        return length;
    if (sqlType == u"SMALLINT")
        return 2;
    if (sqlType == u"INTEGER")
        return 4;
    if (sqlType == u"BIGINT")
        return 8;
    if (sqlType == u"REAL")
        return 4;
    if (sqlType == u"DOUBLE")
        return 8;
    if (sqlType == u"DATE")
        return 10;
    if (sqlType == u"TIME")
        return 8;
    if (sqlType == u"TIMESTAMP")
        return 26;
    return length;
}

int FieldDef::digits() const
{
    if (sqlType == u"DECIMAL" || sqlType == u"NUMERIC")
        return length;
    if (sqlType == u"SMALLINT")
        return 4;
    if (sqlType == u"INTEGER")
        return 9;
    if (sqlType == u"BIGINT")
        return 18;
    if (sqlType == u"REAL")
        return 7;
    if (sqlType == u"DOUBLE")
        return 17;
    return 0;
}

QString FieldDef::headingText() const
{
    return (heading1.leftJustified(20, u' ', true) + heading2.leftJustified(20, u' ', true)
            + heading3.leftJustified(20, u' ', true))
        .trimmed();
}

void FieldDef::setHeadingText(const QString &text)
{
    heading1 = text.mid(0, 20).trimmed();
    heading2 = text.mid(20, 20).trimmed();
    heading3 = text.mid(40, 20).trimmed();
}

QString FieldDef::sqliteDecl() const
{
    QString decl = quoteIdent(name) + u' ';
    if (sqlType == u"CHAR")
        decl += QStringLiteral("TEXT COLLATE RTRIM");
    else if (sqlType == u"VARCHAR" || sqlType == u"DATE" || sqlType == u"TIME" || sqlType == u"TIMESTAMP")
        decl += QStringLiteral("TEXT");
    else if ((sqlType == u"DECIMAL" || sqlType == u"NUMERIC") && length > 15)
        decl += QStringLiteral("BLOB"); // no affinity: values beyond double precision stay exact text
    else if (sqlType == u"DECIMAL" || sqlType == u"NUMERIC")
        decl += QStringLiteral("NUMERIC");
    else if (sqlType == u"REAL" || sqlType == u"DOUBLE")
        decl += QStringLiteral("REAL");
    else
        decl += QStringLiteral("INTEGER");
    if (!nullable)
        decl += QStringLiteral(" NOT NULL");
    if (hasDefault && !defaultSql.isEmpty())
        decl += QStringLiteral(" DEFAULT ") + defaultSql;
    return decl;
}

QString FieldDef::checkCall(const QString &ref) const
{
    // Assembled by concatenation: a name may hold "%1" and must come out as written.
    auto call = [&](const char *fn, std::initializer_list<int> numbers) {
        QString out = QLatin1String(fn) + u'(' + ref;
        for (int n : numbers)
            out += u',' + QString::number(n);
        return out + u',' + quoteString(name) + u')';
    };
    if (sqlType == u"CHAR")
        return call("orv_chk_char", {length});
    if (sqlType == u"VARCHAR")
        return call("orv_chk_varchar", {length});
    if (sqlType == u"DECIMAL" || sqlType == u"NUMERIC")
        return call("orv_chk_dec", {length, scale});
    if (sqlType == u"SMALLINT" || sqlType == u"INTEGER" || sqlType == u"BIGINT")
        return call("orv_chk_int", {bytes()});
    if (sqlType == u"REAL" || sqlType == u"DOUBLE")
        return call("orv_chk_float", {});
    if (sqlType == u"DATE")
        return call("orv_chk_date", {});
    if (sqlType == u"TIME")
        return call("orv_chk_time", {});
    return call("orv_chk_timestamp", {});
}

QString FieldDef::ddlType() const
{
    if (sqlType == u"CHAR" || sqlType == u"VARCHAR")
        return sqlType + u'(' + QString::number(length) + u')';
    if (sqlType == u"DECIMAL" || sqlType == u"NUMERIC")
        return sqlType + u'(' + QString::number(length) + QStringLiteral(", ") + QString::number(scale) + u')';
    return sqlType;
}

QString FieldDef::typeDefaultSql() const
{
    if (isCharacter())
        return QStringLiteral("''");
    if (sqlType == u"DATE")
        return QStringLiteral("CURRENT_DATE");
    if (sqlType == u"TIME")
        return QStringLiteral("CURRENT_TIME");
    if (sqlType == u"TIMESTAMP")
        return QStringLiteral("CURRENT_TIMESTAMP");
    return QStringLiteral("0");
}

namespace {

// A result describes a binary integer or a float by its type's column size, as ODBC drivers
// do, not by the digits of the field: a grid must hold every value the type can take.
struct ColumnSize {
    const char16_t *type;
    int size;
};
constexpr ColumnSize columnSizes[] = {
    {u"SMALLINT", 5}, {u"INTEGER", 10}, {u"BIGINT", 19}, {u"REAL", 7}, {u"DOUBLE", 15},
};

} // namespace

db::ColumnInfo FieldDef::columnInfo() const
{
    db::ColumnInfo c;
    c.name = name;
    c.typeName = sqlType;
    const bool sized = sqlType == u"CHAR" || sqlType == u"VARCHAR" || sqlType == u"DECIMAL" || sqlType == u"NUMERIC";
    c.length = sized ? length : bytes();
    for (const ColumnSize &s : columnSizes)
        if (sqlType == QStringView(s.type))
            c.length = s.size;
    c.scale = decimals();
    c.nullable = nullable;
    c.nativeSize = bytes();
    return c;
}

FieldDef FieldDef::fromColumn(const db::ColumnInfo &column)
{
    FieldDef f;
    f.name = column.name;
    f.sqlType = isKnownType(column.typeName) ? column.typeName : QStringLiteral("VARCHAR");
    f.length = column.length;
    f.scale = column.scale;
    f.nullable = column.nullable;
    if (f.isCharacter() && f.length <= 0)
        f.length = 1;
    return f;
}

} // namespace emu
