/*
 * Translates failures into the host's message identifiers, texts, SQLSTATEs and SQLCODEs. Two
 * tables keyed by message id drive everything: sqlCodes() gives the SQLSTATE and SQLCODE of an SQL
 * message, and texts() gives the template that messageText() fills from positional arguments. SQL
 * failures become db::DatabaseError through sqlError(), which fromSqlite() also uses after
 * recognising an SQLite message, either one encoded by encodeFunctionError() or one of SQLite's
 * own wordings. CL failures travel as a ClFailure thrown by throwCl() and are folded into one
 * DatabaseError by clCallError().
 */
#include "emulator/hosterror.h"

#include <QHash>
#include <QRegularExpression>

namespace emu {

namespace {

// The SQLSTATE and SQLCODE an SQL message id reports. The state is a five-character literal turned
// into a QString only when an error is built.
struct SqlCode {
    const char *state;
    int code;
};

// Built once on first call and shared afterwards. Several ids map to the same SQLSTATE (SQL0302
// and SQL0404 both give 22001, SQL0531 and SQL0532 both give 23504), so the message id, not the
// state, is what tells callers apart. An id missing here is reported by sqlError() with SQL0901's
// state and code.
const QHash<QString, SqlCode> &sqlCodes()
{
    static const QHash<QString, SqlCode> codes = {
        {QStringLiteral("SQL0100"), {"02000", 100}},   {QStringLiteral("SQL0104"), {"42601", -104}},
        {QStringLiteral("SQL0117"), {"42802", -117}},  {QStringLiteral("SQL0181"), {"22007", -181}},
        {QStringLiteral("SQL0171"), {"42815", -171}},
        {QStringLiteral("SQL0199"), {"42601", -199}},  {QStringLiteral("SQL0203"), {"42702", -203}},
        {QStringLiteral("SQL0204"), {"42704", -204}},  {QStringLiteral("SQL0206"), {"42703", -206}},
        {QStringLiteral("SQL0404"), {"22001", -404}},  {QStringLiteral("SQL0406"), {"22003", -406}},
        {QStringLiteral("SQL0407"), {"23502", -407}},  {QStringLiteral("SQL0420"), {"22018", -420}},
        {QStringLiteral("SQL0440"), {"42884", -440}},  {QStringLiteral("SQL0443"), {"38501", -443}},
        {QStringLiteral("SQL0601"), {"42710", -601}},  {QStringLiteral("SQL0802"), {"22012", -802}},
        {QStringLiteral("SQL0803"), {"23505", -803}},  {QStringLiteral("SQL0901"), {"58004", -901}},
        {QStringLiteral("SQL7008"), {"55019", -7008}}, {QStringLiteral("SQL0913"), {"57033", -913}},
        {QStringLiteral("SQL0084"), {"42612", -84}},   {QStringLiteral("SQL0107"), {"42622", -107}},
        {QStringLiteral("SQL0113"), {"28000", -113}},  {QStringLiteral("SQL0302"), {"22001", -302}},
        {QStringLiteral("SQL0313"), {"07001", -313}},  {QStringLiteral("SQL0612"), {"42711", -612}},
        {QStringLiteral("SQL0205"), {"42703", -205}},  {QStringLiteral("SQL0159"), {"42809", -159}},
        {QStringLiteral("SQL0551"), {"42501", -551}},  {QStringLiteral("SQL0150"), {"42807", -150}},
        {QStringLiteral("SQL0478"), {"42893", -478}},
        {QStringLiteral("SQL0408"), {"42821", -408}},
        {QStringLiteral("SQL0798"), {"428C9", -798}},  {QStringLiteral("SQL0359"), {"23522", -359}},
        {QStringLiteral("SQL0574"), {"42894", -574}},  {QStringLiteral("SQL0604"), {"42611", -604}},
        {QStringLiteral("SQL0845"), {"51035", -845}},
        // Constraints, indexes and ALTER TABLE.
        {QStringLiteral("SQL0530"), {"23503", -530}},  {QStringLiteral("SQL0531"), {"23504", -531}},
        {QStringLiteral("SQL0532"), {"23504", -532}},  {QStringLiteral("SQL0538"), {"42830", -538}},
        {QStringLiteral("SQL0539"), {"42888", -539}},  {QStringLiteral("SQL0544"), {"23512", -544}},
        {QStringLiteral("SQL0545"), {"23513", -545}},  {QStringLiteral("SQL0573"), {"42890", -573}},
        {QStringLiteral("SQL0603"), {"23515", -603}},  {QStringLiteral("SQL0624"), {"42889", -624}},
        {QStringLiteral("SQL0667"), {"23520", -667}},  {QStringLiteral("SQL0156"), {"42809", -156}},
        {QStringLiteral("SQL0196"), {"42817", -196}},  {QStringLiteral("SQL0190"), {"42837", -190}},
        {QStringLiteral("SQL0542"), {"42831", -542}},
        {QStringLiteral("SQL0101"), {"54001", -101}},  {QStringLiteral("SQL0680"), {"54011", -680}},
    };
    return codes;
}

// Message templates for both SQL and CL ids, built once on first use. Placeholders are %1 to %9. A
// template may use them out of order or skip one, as SQL0196 and CPF3141 do, so callers must pass
// arguments in placeholder order, not in the order they appear in the text.
const QHash<QString, QString> &texts()
{
    static const QHash<QString, QString> t = {
        {QStringLiteral("SQL0084"), QStringLiteral("SQL statement not allowed.")},
        {QStringLiteral("SQL0100"), QStringLiteral("Row not found for %1.")},
        {QStringLiteral("SQL0104"), QStringLiteral("Token %1 was not valid. Valid tokens: %2.")},
        {QStringLiteral("SQL0101"), QStringLiteral("SQL statement too long or complex.")},
        {QStringLiteral("SQL0680"), QStringLiteral("Too many columns specified for a table, view or table function.")},
        {QStringLiteral("SQL0107"), QStringLiteral("%1 too long.  Maximum %2 characters.")},
        {QStringLiteral("SQL0113"), QStringLiteral("Name %1 not allowed.")},
        {QStringLiteral("SQL0117"), QStringLiteral("Statement contains wrong number of values.")},
        {QStringLiteral("SQL0150"), QStringLiteral("View or logical file %1 in %2 read-only.")},
        {QStringLiteral("SQL0181"), QStringLiteral("Value in date, time, or timestamp string not valid.")},
        {QStringLiteral("SQL0171"), QStringLiteral("Argument %1 of function %2 not valid.")},
        {QStringLiteral("SQL0199"), QStringLiteral("Keyword %1 not expected. Valid tokens: %2.")},
        {QStringLiteral("SQL0203"), QStringLiteral("Name %1 ambiguous.")},
        {QStringLiteral("SQL0204"), QStringLiteral("%1 in %2 type *%3 not found.")},
        {QStringLiteral("SQL0206"), QStringLiteral("Column or global variable %1 not found.")},
        {QStringLiteral("SQL0302"), QStringLiteral("Conversion error on host variable or parameter %1.")},
        {QStringLiteral("SQL0313"), QStringLiteral("Number of host variables not valid.")},
        {QStringLiteral("SQL0205"), QStringLiteral("Column %1 not in table %2 in %3.")},
        {QStringLiteral("SQL0612"), QStringLiteral("%1 is a duplicate column name.")},
        {QStringLiteral("SQL0159"), QStringLiteral("%1 in %2 not correct type.")},
        {QStringLiteral("SQL0478"),
         QStringLiteral("Object %1 in %2 of type %3 cannot be dropped, altered, or renamed.")},
        {QStringLiteral("SQL0551"), QStringLiteral("Not authorized to object %1 in %2 type *%3.")},
        {QStringLiteral("SQL0156"), QStringLiteral("%1 in %2 not a table.")},
        {QStringLiteral("SQL0190"), QStringLiteral("Attributes of column %1 in %2 not compatible.")},
        {QStringLiteral("SQL0196"), QStringLiteral("Column %3 in %1 in %2 cannot be dropped.")},
        {QStringLiteral("SQL0530"), QStringLiteral("Operation not allowed by referential constraint %1 in %2.")},
        {QStringLiteral("SQL0531"), QStringLiteral("Update prevented by referential constraint %1 in %2.")},
        {QStringLiteral("SQL0532"), QStringLiteral("Delete prevented by referential constraint %1 in %2.")},
        {QStringLiteral("SQL0538"),
         QStringLiteral("Foreign key attributes for constraint %1 do not match parent key.")},
        {QStringLiteral("SQL0539"), QStringLiteral("Table %1 in %2 does not have primary key.")},
        {QStringLiteral("SQL0542"),
         QStringLiteral("%1 cannot be a column of a primary key because it can contain null values.")},
        {QStringLiteral("SQL0544"), QStringLiteral("CHECK constraint %1 cannot be added.")},
        {QStringLiteral("SQL0545"), QStringLiteral("INSERT or UPDATE not allowed by CHECK constraint %1 in %2.")},
        {QStringLiteral("SQL0573"), QStringLiteral("Table %1 in %2 does not have a matching parent key.")},
        {QStringLiteral("SQL0603"), QStringLiteral("Unique index cannot be created because of duplicate keys.")},
        {QStringLiteral("SQL0624"), QStringLiteral("Table %1 in %2 already has a primary key.")},
        {QStringLiteral("SQL0667"), QStringLiteral("FOREIGN KEY constraint %1 in %2 cannot be added.")},
        {QStringLiteral("SQL0404"), QStringLiteral("Value for column or variable %1 too long.")},
        {QStringLiteral("SQL0408"), QStringLiteral("Value for column or variable %1 not compatible.")},
        {QStringLiteral("SQL0798"), QStringLiteral("Value cannot be specified for GENERATED ALWAYS column %1.")},
        {QStringLiteral("SQL0359"), QStringLiteral("Value for identity column or sequence not available.")},
        {QStringLiteral("SQL0574"), QStringLiteral("DEFAULT value or IDENTITY attribute value not valid for column %1.")},
        {QStringLiteral("SQL0604"), QStringLiteral("Attributes of column %1 not valid.")},
        {QStringLiteral("SQL0845"), QStringLiteral("PREVIOUS VALUE expression cannot be used before NEXT VALUE"
                                                   " expression generates a value in the current session for"
                                                   " sequence %1.")},
        {QStringLiteral("SQL0406"), QStringLiteral("Conversion error on assignment to column %1.")},
        {QStringLiteral("SQL0407"), QStringLiteral("Null values not allowed in column or variable %1.")},
        {QStringLiteral("SQL0420"), QStringLiteral("Character in CAST argument not valid.")},
        {QStringLiteral("SQL0440"), QStringLiteral("Routine %1 in %2 not found with specified parameters.")},
        {QStringLiteral("SQL0443"), QStringLiteral("Trigger program or external routine detected an error.")},
        {QStringLiteral("SQL0601"), QStringLiteral("%1 in %2 type *%3 already exists.")},
        {QStringLiteral("SQL0802"), QStringLiteral("Data conversion or data mapping error.")},
        {QStringLiteral("SQL0803"), QStringLiteral("Duplicate key value specified.")},
        {QStringLiteral("SQL0901"), QStringLiteral("SQL system error.")},
        {QStringLiteral("SQL0913"), QStringLiteral("Row or object %1 in %2 type *%3 in use.")},
        // CL messages
        {QStringLiteral("CPD0030"), QStringLiteral("Command %1 in library %2 not found.")},
        {QStringLiteral("CPD0074"), QStringLiteral("Value for parameter %1 too long.")},
        {QStringLiteral("CPF1002"), QStringLiteral("Cannot allocate object %1.")},
        {QStringLiteral("CPF1028"), QStringLiteral("System value %1 not valid.")},
        {QStringLiteral("CPF1030"), QStringLiteral("Value '%1' not valid for system value %2.")},
        {QStringLiteral("CPF1321"), QStringLiteral("Job %1 user %2 job number %3 not found.")},
        {QStringLiteral("CPF4101"), QStringLiteral("File %1 in library %2 not found or inline data file missing.")},
        {QStringLiteral("CPF9841"), QStringLiteral("Override not found for file %1.")},
        {QStringLiteral("QWM2701"), QStringLiteral("%1 command failed.")},
        {QStringLiteral("QWM1101"), QStringLiteral("Source member %1 holds no query.")},
        {QStringLiteral("CPF2130"), QStringLiteral("%1 objects duplicated. %2 objects not duplicated.")},
        {QStringLiteral("CPF2160"), QStringLiteral("Object type *%1 not eligible for requested function.")},
        {QStringLiteral("CPF2802"), QStringLiteral("From-file %1 in %2 not found.")},
        {QStringLiteral("CPF2817"), QStringLiteral("Copy command ended because of error.")},
        {QStringLiteral("CPF2858"), QStringLiteral("File %1 in library %2 not allowed or not found as to-file.")},
        {QStringLiteral("CPF2864"), QStringLiteral("MBROPT(*NONE) not valid for to-file %1 in %2.")},
        {QStringLiteral("CPF2869"), QStringLiteral("Empty from-member %1 of file %2 in %3 not copied.")},
        {QStringLiteral("CPF2963"), QStringLiteral("Record formats of %1 and %2 differ; FMTOPT needed.")},
        {QStringLiteral("CPF3141"), QStringLiteral("Member %2 not found in file %1.")},
        {QStringLiteral("CPF3142"), QStringLiteral("File %1 in library %2 not found.")},
        {QStringLiteral("CPF7310"), QStringLiteral("Member %1 not removed from file %2 in %3.")},
        {QStringLiteral("CPF0001"), QStringLiteral("Error found on %1 command.")},
        {QStringLiteral("CPF0006"), QStringLiteral("Errors occurred in command.")},
        {QStringLiteral("CPF2105"), QStringLiteral("Object %1 in %2 type *%3 not found.")},
        {QStringLiteral("CPF2110"), QStringLiteral("Library %1 not found.")},
        {QStringLiteral("CPF2111"), QStringLiteral("Library %1 already exists.")},
        {QStringLiteral("CPF2112"), QStringLiteral("Object %1 in %2 type *%3 already exists.")},
        {QStringLiteral("CPF2123"), QStringLiteral("No objects of specified name or type exist in library %1.")},
        {QStringLiteral("CPF2161"), QStringLiteral("Some objects in library %1 could not be deleted.")},
        {QStringLiteral("CPF3012"), QStringLiteral("File %1 in library %2 not found.")},
        {QStringLiteral("CPF5812"), QStringLiteral("Member %3 already exists in file %1 in library %2.")},
        {QStringLiteral("CPF5813"), QStringLiteral("File %1 in library %2 already exists.")},
        {QStringLiteral("CPF7302"), QStringLiteral("File %1 not created in library %2.")},
        {QStringLiteral("CPF7306"), QStringLiteral("Member %1 not added to file %2 in %3.")},
        {QStringLiteral("CPF9812"), QStringLiteral("File %1 in library %2 not found.")},
        {QStringLiteral("CPF9815"), QStringLiteral("Member %3 file %1 in library %2 not found.")},
        {QStringLiteral("CPF3C51"), QStringLiteral("Value for parameter %1 not valid.")},
        {QStringLiteral("CPD0084"), QStringLiteral("Value '%1' for parameter %2 not a valid name.")},
        {QStringLiteral("CPF2113"), QStringLiteral("Cannot allocate library %1.")},
        {QStringLiteral("CPF2117"), QStringLiteral("%1 objects type *%2 deleted. %3 objects not deleted.")},
        {QStringLiteral("CPF2182"), QStringLiteral("Not authorized to library %1.")},
        {QStringLiteral("CPD0072"), QStringLiteral("Parameter %1 required.")},
        {QStringLiteral("CPF3020"),
         QStringLiteral("No file specified on FILE parameter in %2 has the attribute specified on FILEATR.")},
        {QStringLiteral("CPF3061"), QStringLiteral("Record format %3 not found for outfile %1 in %2.")},
        {QStringLiteral("CPF3063"), QStringLiteral("Output file %1 in %2 not physical file.")},
        {QStringLiteral("CPF3064"), QStringLiteral("Library %1 not found.")},
        {QStringLiteral("CPF3081"),
         QStringLiteral("Value %4 specified on TYPE parameter not allowed for %3 file %1 in library %2.")},
        {QStringLiteral("MCH4429"),
         QStringLiteral("Automatic storage overflow: commands run inside one another more than %1 levels deep.")},
        {QStringLiteral("CPF3083"),
         QStringLiteral("Value %4 specified on TYPE parameter not allowed for %3 file %1 in library %2. Types *SPOOL, "
                        "*SELECT and *JOIN not allowed for a physical file.")},
    };
    return t;
}

} // namespace

// Unknown ids are not an error: the id itself becomes the template. A placeholder whose argument
// is missing becomes empty. A '%' not followed by 1 to 9 is copied as it is, and "%10" reads as %1
// followed by a literal 0. Example: SQL0203 with {"X"} yields "Name X ambiguous.".
QString messageText(const QString &id, const QStringList &args)
{
    // One pass over the template: a value that holds "%2" is written as it is, never
    // substituted again.
    const QString t = texts().value(id, id);
    QString out;
    out.reserve(t.size());
    for (qsizetype i = 0; i < t.size(); ++i) {
        // The bounds test comes first so a trailing '%' never reads past the end of the template.
        if (t[i] == u'%' && i + 1 < t.size() && t[i + 1] >= u'1' && t[i + 1] <= u'9') {
            // Maps '1' to index 0, so %1 takes args[0] and %9 takes args[8].
            const int n = t[i + 1].unicode() - u'1';
            out += n < args.size() ? args[n] : QString();
            // Skips the digit just consumed so that it is not copied as text.
            ++i;
        } else {
            out += t[i];
        }
    }
    return out;
}

// The error text is "id - message". For example, SQL0206 with {"AMT"} gives "SQL0206 - Column or
// global variable AMT not found." with SQLSTATE 42703 and code -206.
db::DatabaseError sqlError(const QString &id, const QStringList &args)
{
    // Falls back to the state and code of SQL0901 for ids missing from sqlCodes(), though the
    // message still shows the id that was asked for.
    const SqlCode c = sqlCodes().value(id, SqlCode{"58004", -901});
    return db::DatabaseError(id + QStringLiteral(" - ") + messageText(id, args), id, QString::fromLatin1(c.state),
                             c.code);
}

// Reports a failed CL call as SQL would report an external routine error: SQLSTATE 38501 and code
// -443, the pair sqlCodes() holds for SQL0443. The message id carried is the escape message's.
db::DatabaseError clCallError(const ClFailure &failure)
{
    QStringList lines;
    // Diagnostics come first, in the order they were collected, one "id - text" line each. The
    // escape message is appended last so that the final line names what ended the call.
    for (const auto &d : failure.diagnostics)
        lines << d.id + QStringLiteral(" - ") + d.text;
    lines << failure.escape.id + QStringLiteral(" - ") + failure.escape.text;
    return db::DatabaseError(lines.join(u'\n'), failure.escape.id, QStringLiteral("38501"), -443);
}

// Values are kept apart by the unit separator, which no name or value of the host holds
// as such; "|" may well stand in a quoted column name.
static const QChar functionErrorSeparator = QChar(0x1F);

// Packs a message id and its arguments into one string. An SQL function can raise it as its error
// text, and fromSqlite() can later rebuild the same sqlError() from it. With no arguments the
// string ends in a separator, which decodes to a single empty argument; every placeholder then
// fills with nothing either way.
QString encodeFunctionError(const QString &id, const QStringList &args)
{
    return QStringLiteral("ORVHOST") + functionErrorSeparator + id + functionErrorSeparator
           + args.join(functionErrorSeparator);
}

// Checks run in a fixed order and the first match wins. Encoded host errors come first, then
// SQLite's own wordings, then busy or locked result codes. Anything left over becomes SQL0901 with
// SQLite's text kept.
db::DatabaseError fromSqlite(const SqliteError &error)
{
    const QString &m = error.message;
    // Only a whole message raised by one of our functions counts: text that merely contains
    // the tag (a column name in "no such column: ...") is the user's.
    if (m.startsWith(QStringLiteral("ORVHOST") + functionErrorSeparator)) {
        // Skips the seven-character tag and the separator that follows it. What remains splits
        // into the id followed by its arguments.
        QStringList parts = m.mid(8).split(functionErrorSeparator);
        // split() always returns at least one element, so takeFirst() has an id to take even when
        // no arguments were encoded.
        const QString id = parts.takeFirst();
        return sqlError(id, parts);
    }
    // The patterns are compiled once and anchored at both ends, so each one must match a whole
    // message, not a fragment inside it.
    static const QRegularExpression noColumn(QStringLiteral("^no such column: (.+)$"));
    static const QRegularExpression nearToken(QStringLiteral("^near \"(.*)\": syntax error$"));
    static const QRegularExpression notNull(QStringLiteral("^NOT NULL constraint failed: [^.]*\\.(.+)$"));
    static const QRegularExpression ambiguous(QStringLiteral("^ambiguous column name: (.+)$"));
    static const QRegularExpression noFunction(QStringLiteral("^no such function: (.+)$"));
    static const QRegularExpression wrongArgs(QStringLiteral("^wrong number of arguments to function (.+)\\(\\)$"));
    QRegularExpressionMatch r;
    // Only the part after the last dot is reported, so a qualified reference such as "no such
    // column: T.AMT" yields SQL0206 for AMT.
    if ((r = noColumn.match(m)).hasMatch()) {
        QString col = r.captured(1);
        const int dot = col.lastIndexOf(u'.');
        return sqlError(QStringLiteral("SQL0206"), {dot >= 0 ? col.mid(dot + 1) : col});
    }
    // The token SQLite complained about becomes %1 of SQL0104. The list of valid tokens is fixed
    // text, not derived from the statement.
    if ((r = nearToken.match(m)).hasMatch())
        return sqlError(QStringLiteral("SQL0104"),
                        {r.captured(1), QStringLiteral("( + - ? : DAY INF NAN RID ROW RRN CASE CAST CHAR DATE DAYS")});
    // A statement cut off early is reported as an unexpected end of statement, with ") ," offered
    // as valid tokens.
    if (m.contains(QLatin1String("incomplete input")))
        return sqlError(QStringLiteral("SQL0104"), {QStringLiteral("<END-OF-STATEMENT>"), QStringLiteral(") ,")});
    // Both unique and primary key violations report as a duplicate key, SQL0803, which takes no
    // arguments.
    if (m.startsWith(QLatin1String("UNIQUE constraint failed")) || m.startsWith(QLatin1String("PRIMARY KEY")))
        return sqlError(QStringLiteral("SQL0803"));
    // The table part before the first dot is dropped. For example, "NOT NULL constraint failed:
    // T.AMT" yields SQL0407 for AMT.
    if ((r = notNull.match(m)).hasMatch())
        return sqlError(QStringLiteral("SQL0407"), {r.captured(1)});
    if ((r = ambiguous.match(m)).hasMatch())
        return sqlError(QStringLiteral("SQL0203"), {r.captured(1)});
    // The function name is upper-cased and reported as not found in *LIBL. For example, "no such
    // function: foo" becomes "FOO in *LIBL type *N not found.".
    if ((r = noFunction.match(m)).hasMatch())
        return sqlError(QStringLiteral("SQL0204"),
                        {r.captured(1).toUpper(), QStringLiteral("*LIBL"), QStringLiteral("N")});
    // The trailing "()" is kept outside the capture, so "wrong number of arguments to function
    // substr()" reports SUBSTR in *LIBL.
    if ((r = wrongArgs.match(m)).hasMatch())
        return sqlError(QStringLiteral("SQL0440"), {r.captured(1).toUpper(), QStringLiteral("*LIBL")});
    // The phrases cover column and value count mismatches in INSERT and in compound SELECTs; all
    // of them report SQL0117.
    if (m.contains(QLatin1String("values for")) || m.contains(QLatin1String("values were supplied"))
        || m.contains(QLatin1String("must have the same number of result columns")))
        return sqlError(QStringLiteral("SQL0117"));
    if (m.contains(QLatin1String("integer overflow")))
        return sqlError(QStringLiteral("SQL0802"));
    // Tested by result code rather than text, and only after every text pattern has had its
    // chance. The object and library arguments are empty, so the text reads "Row or object  in
    // type *FILE in use.".
    if (error.code == SQLITE_BUSY || error.code == SQLITE_LOCKED)
        return sqlError(QStringLiteral("SQL0913"), {QString(), QString(), QStringLiteral("FILE")});
    // Built directly rather than through sqlError() so that SQLite's own message follows the
    // standard SQL0901 text, where a maintainer can still see it.
    return db::DatabaseError(QStringLiteral("SQL0901 - SQL system error. ") + m, QStringLiteral("SQL0901"),
                             QStringLiteral("58004"), -901);
}

// Pairs the id with its expanded text; the id is not repeated inside the text.
ClError clMessage(const QString &id, const QStringList &args)
{
    return ClError{id, messageText(id, args)};
}

// Diagnostics passed in are kept as they are and sent ahead of the new escape message, which
// clCallError() later places last.
void throwCl(const QString &id, const QStringList &args, const QList<ClError> &diagnostics)
{
    throw ClFailure{diagnostics, clMessage(id, args)};
}

} // namespace emu
