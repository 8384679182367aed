/*
 * Builds an ODBC connect string from a param map. It writes a DSN or DRIVER pair first, then one
 * pair for each entry in the keyword table, then UID and PWD when present, and joins them with
 * semicolons. Each table entry reads its param, falls back to its default when that is blank, and
 * normalises the value through its converter. keywordPair braces values that the connect-string
 * syntax would misread.
 */
#include "odbc/connectionstring.h"

#include <QStringList>
#include <iterator>

namespace odbc {

namespace {

// The IBM i Access keywords set from the program's params. A row without a param name is
// fixed; `convert` turns the param's value into the keyword's.
struct Keyword {
    // Null for fixed entries such as CMT, which always take their fallback.
    const char *param;
    const char *keyword;
    const char *fallback;
    QString (*convert)(const QString &value);
};

QString asIs(const QString &value)
{
    return value.trimmed();
}

QString namingFlag(const QString &value)
{
    const QString v = value.trimmed().toLower();
    // "system", "sys" or "1" in any case give "1"; anything else, an empty value included, gives
    // "0".
    return v == u"system" || v == u"sys" || v == u"1" ? QStringLiteral("1") : QStringLiteral("0");
}

QString boolFlag(const QString &value)
{
    const QString v = value.trimmed();
    // "TRUE" or "1" give "1"; a word such as "yes" gives "0".
    return v.compare(u"true", Qt::CaseInsensitive) == 0 || v == u"1" ? QStringLiteral("1") : QStringLiteral("0");
}

QString kilobytes(const QString &value)
{
    bool ok = false;
    const int n = value.trimmed().toInt(&ok);
    // A non-number or a value outside 1..8192 gives an empty string, so connectionString() uses
    // the fallback: "9000" ends up as "256".
    return ok && n >= 1 && n <= 8192 ? QString::number(n) : QString();
}

// Auto-commit with commit mode *NONE: the program never holds locks across statements,
// and unjournaled files refuse any other level.
const Keyword keywords[] = {
    {"Naming", "NAM", "sql", namingFlag},
    {"Libraries", "DBQ", "", asIs},
    {nullptr, "CMT", "0", asIs},
    {"Translate", "TRANSLATE", "True", boolFlag},
    {"BlockSize", "BLOCKSIZE", "256", kilobytes},
};

// The ODBC name first, then the name the program's connection table uses.
QString signOnValue(const QMap<QString, QString> &params, const char *odbcName, const char *programName)
{
    // An empty ODBC-named value, whether missing or set to "", falls through to the program's
    // name.
    const QString value = params.value(QString::fromLatin1(odbcName));
    return value.isEmpty() ? params.value(QString::fromLatin1(programName)) : value;
}

} // namespace

QString keywordPair(const QString &keyword, const QString &value)
{
    static const QString special = QStringLiteral(";{}=");
    // Blanks at either end alone are enough to force braces.
    bool brace = !value.isEmpty() && (value.front().isSpace() || value.back().isSpace());
    for (QChar c : value)
        brace = brace || special.contains(c);
    if (!brace)
        return keyword + u'=' + value;
    QString inner = value;
    // For example, value "a;b}" gives "KEY={a;b}}}".
    inner.replace(u'}', QStringLiteral("}}"));
    return keyword + QStringLiteral("={") + inner + u'}';
}

QString connectionString(const QMap<QString, QString> &params)
{
    QStringList parts;
    const QString driver = params.value(QStringLiteral("Driver")).trimmed();
    QString dsn = params.value(QStringLiteral("DSN")).trimmed();
    // "Database" is consulted only when neither DSN nor Driver is given.
    if (dsn.isEmpty() && driver.isEmpty())
        dsn = params.value(QStringLiteral("Database")).trimmed();
    if (!dsn.isEmpty())
        parts << keywordPair(QStringLiteral("DSN"), dsn);
    else
        parts << keywordPair(QStringLiteral("DRIVER"), driver);
    for (const Keyword &k : keywords) {
        const QString given = k.param ? params.value(QString::fromLatin1(k.param)) : QString();
        // A blank param falls back, and so does a converter result that comes out empty. DBQ's
        // fallback is "", so without Libraries no DBQ pair is written.
        QString value = k.convert(given.trimmed().isEmpty() ? QString::fromLatin1(k.fallback) : given);
        if (value.isEmpty())
            value = k.convert(QString::fromLatin1(k.fallback));
        if (!value.isEmpty())
            parts << keywordPair(QString::fromLatin1(k.keyword), value);
    }
    const QString user = signOnValue(params, "UID", "User_Name");
    if (!user.isEmpty())
        parts << keywordPair(QStringLiteral("UID"), user);
    // Read through passwordOf(), so the string and that function always agree on the password.
    const QString password = passwordOf(params);
    if (!password.isEmpty())
        parts << keywordPair(QStringLiteral("PWD"), password);
    return parts.join(u';');
}

QString passwordOf(const QMap<QString, QString> &params)
{
    return signOnValue(params, "PWD", "Password");
}

} // namespace odbc
