/*
 * Loads a seed script into a job. Ordinary lines are collected into SQL statements and run through
 * an SqlEngine, while lines starting with --# are directives that shape objects SQL alone does
 * not: DDS-style physical and logical files, DDM files, printer files and query definitions. A PF
 * directive rebuilds a file already in the catalog, so it must come after the statement that
 * creates that file. runSeedScript runs the whole script in a single write-intent call to the
 * job's atomically, and any failing statement or directive throws out of it. seedDemo reads the
 * script from a Qt resource after creating its library.
 */
#include "emulator/seed.h"

#include "db/databaseerror.h"
#include "emulator/job.h"
#include "emulator/sqlengine.h"
#include "emulator/sqlite.h"

#include <QFile>
#include <QMultiHash>
#include <QRegularExpression>

// Q_INIT_RESOURCE cannot be used inside a namespace, so it is wrapped at global scope and called
// from seedDemo.
static void initSeedResource()
{
    Q_INIT_RESOURCE(seed);
}

namespace emu {

namespace {

// A directive's keyword values: KEY(A B) -> "A B"; repeated keywords keep every value.
struct Directive {
    QString kind;
    QString library;
    QString name;
    QMultiHash<QString, QString> values;
    QStringList flags; // words without a value, like UNIQUE
    // When a keyword repeats, QMultiHash::value returns the value inserted last.
    QString value(const char *key) const { return values.value(QString::fromLatin1(key)); }
};

Directive parseDirective(const QString &line)
{
    // Matches the head "--# KIND LIB.NAME", where all three parts are word characters; the
    // keywords follow from capturedEnd on.
    static const QRegularExpression head(QStringLiteral("^--#\\s*(\\w+)\\s+(\\w+)\\.(\\w+)\\s*"));
    const auto m = head.match(line);
    if (!m.hasMatch())
        throw db::DatabaseError(QStringLiteral("Seed directive not understood: ") + line);
    Directive d{m.captured(1), m.captured(2), m.captured(3), {}, {}};
    int i = int(m.capturedEnd());
    while (i < line.size()) {
        // Only spaces separate keywords; any other character that cannot start a word yields an
        // empty word and the directive is rejected.
        while (i < line.size() && line[i] == u' ')
            ++i;
        int start = i;
        while (i < line.size() && (line[i].isLetterOrNumber() || line[i] == u'_'))
            ++i;
        const QString word = line.mid(start, i - start);
        if (word.isEmpty())
            throw db::DatabaseError(QStringLiteral("Seed directive not understood: ") + line);
        if (i < line.size() && line[i] == u'(') {
            // The value runs to the matching parenthesis; quotes may hold parentheses.
            int depth = 0;
            bool quoted = false;
            const int open = i;
            // For KEY(A B) the value is "A B"; for TEXT('X (Y)') the quoted parentheses are not
            // counted and the value is "'X (Y)'", quotes included. If the parenthesis never
            // closes, the value runs to the end of the line.
            for (; i < line.size(); ++i) {
                const QChar c = line[i];
                if (c == u'\'')
                    quoted = !quoted;
                else if (!quoted && c == u'(')
                    ++depth;
                else if (!quoted && c == u')' && --depth == 0)
                    break;
            }
            d.values.insert(word, line.mid(open + 1, i - open - 1));
            // Steps past the closing parenthesis.
            ++i;
        } else {
            // A word with no parenthesis right after it is a flag, as UNIQUE.
            d.flags << word;
        }
    }
    return d;
}

// One KeyField per blank-separated name, in the order written; an empty KEY gives no keys.
QList<KeyField> keyList(const QString &text)
{
    QList<KeyField> keys;
    for (const QString &k : text.split(u' ', Qt::SkipEmptyParts))
        keys << KeyField{k, false};
    return keys;
}

// A DDS-described physical file: fields not null-capable with defaults, keyed access path.
void makePhysical(Job &job, const Directive &d)
{
    Catalog &cat = job.catalog();
    if (!cat.file(d.library, d.name))
        throw db::DatabaseError(QStringLiteral("Seed directive names a missing file: ") + d.name);
    FileSpec spec;
    spec.library = d.library;
    spec.name = d.name;
    spec.kind = FileKind::Physical;
    spec.text = d.value("TEXT");
    spec.memberText = spec.text;
    // The record format is the file name plus R, so a file CUST gets format CUSTR.
    spec.format = d.name + QStringLiteral("R");
    spec.fields = cat.fields(d.library, d.name);
    for (FieldDef &f : spec.fields) {
        f.nullable = false;
        if (!f.hasDefault || f.defaultSql.isEmpty()) { // a nullable SQL column's default is NULL
            f.hasDefault = true;
            f.defaultSql = f.isCharacter() ? QStringLiteral("''") : QStringLiteral("0");
        }
    }
    spec.keys = keyList(d.value("KEY"));
    spec.uniqueKeys = d.flags.contains(QStringLiteral("UNIQUE"));
    // The existing file is dropped before the physical file of the same name is created from its
    // saved fields.
    cat.deleteFile(d.library, d.name);
    cat.createFile(spec);
}

// RULE(S FIELD EQ value) / RULE(A FIELD VA v1 v2) / RULE(S AL): one select/omit statement.
SelectOmitRule parseRule(const QString &text)
{
    // "S STATUS VA 'A' 'B'" gives rule S, field STATUS, comparison VA and the value text "'A'
    // 'B'"; "S AL" gives a rule with comparison AL and no field.
    static const QRegularExpression re(QStringLiteral("^([SOA])\\s+(?:(AL)|(\\w+)\\s+(\\w\\w)\\s+(.*))$"));
    const auto m = re.match(text.trimmed());
    if (!m.hasMatch())
        throw db::DatabaseError(QStringLiteral("Seed select/omit rule not understood: ") + text);
    SelectOmitRule r;
    r.rule = m.captured(1).at(0);
    if (!m.captured(2).isEmpty()) {
        r.comparison = QStringLiteral("AL");
        return r;
    }
    r.field = m.captured(3);
    r.comparison = m.captured(4);
    // A quoted value, with doubled quotes inside, stays one value with its quotes: "'O''NEIL' 5"
    // gives "'O''NEIL'" and "5".
    static const QRegularExpression value(QStringLiteral("'(?:[^']|'')*'|\\S+"));
    for (auto it = value.globalMatch(m.captured(5)); it.hasNext();)
        r.values << it.next().captured(0);
    return r;
}

void makeLogical(Job &job, const Directive &d)
{
    Catalog &cat = job.catalog();
    // BASED is written LIB.NAME with a dot; a missing part becomes an empty string.
    const QStringList based = d.value("BASED").split(u'.');
    const auto base = cat.file(based.value(0), based.value(1));
    if (!base)
        throw db::DatabaseError(QStringLiteral("Seed logical file over a missing file: ") + d.name);
    FileSpec spec;
    spec.library = d.library;
    spec.name = d.name;
    spec.text = d.value("TEXT");
    spec.memberText = spec.text;
    // A logical file takes its base file's record format and fields.
    spec.format = base->format;
    spec.fields = cat.fields(base->library, base->name);
    spec.keys = keyList(d.value("KEY"));
    spec.uniqueKeys = d.flags.contains(QStringLiteral("UNIQUE"));
    QList<SelectOmitRule> rules;
    QStringList ruleTexts = d.values.values(QStringLiteral("RULE"));
    std::reverse(ruleTexts.begin(), ruleTexts.end()); // QMultiHash hands back the newest first
    for (const QString &r : ruleTexts)
        rules << parseRule(r);
    cat.createLogicalFile(spec, base->library, base->name, rules);
}

void makeDdm(Job &job, const Directive &d)
{
    DdmInfo ddm;
    // RMTFILE is written LIB/FILE with a slash, unlike BASED.
    const QStringList remote = d.value("RMTFILE").split(u'/');
    ddm.remoteLibrary = remote.value(0);
    ddm.remoteFile = remote.value(1);
    ddm.remoteSystem = d.value("RMTLOCNAME");
    job.catalog().createDdmFile(d.library, d.name, d.value("TEXT"), ddm);
}

void runDirective(Job &job, const QString &line)
{
    const Directive d = parseDirective(line);
    Catalog &cat = job.catalog();
    if (d.kind == u"PF")
        makePhysical(job, d);
    else if (d.kind == u"LF")
        makeLogical(job, d);
    else if (d.kind == u"DDM")
        makeDdm(job, d);
    else if (d.kind == u"PRTF")
        cat.addObject(d.library, d.name, QStringLiteral("*FILE"), QStringLiteral("PRTF"), d.value("TEXT"));
    else if (d.kind == u"QRYDFN") {
        cat.addObject(d.library, d.name, QStringLiteral("*QRYDFN"), QString(), d.value("TEXT"));
        // The query's SQL text is kept as the object's info.
        cat.setObjectInfo(d.library, d.name, QStringLiteral("*QRYDFN"), d.value("SQL"));
    } else
        throw db::DatabaseError(QStringLiteral("Seed directive not understood: ") + line);
}

} // namespace

void runSeedScript(const std::shared_ptr<Job> &job, const QString &script)
{
    SqlEngine engine(job);
    QString statement;
    int line = 0;
    // startLine is the line on which the statement being collected began, used in its error
    // message.
    int startLine = 0;
    job->atomically(
        [&] {
            for (const QString &raw : script.split(u'\n')) {
                ++line;
                const QString trimmed = raw.trimmed();
                // Directives and comment lines are only recognised between statements; inside a
                // statement they are added to its text.
                if (statement.isEmpty()) {
                    if (trimmed.startsWith(QLatin1String("--#"))) {
                        runDirective(*job, trimmed);
                        continue;
                    }
                    if (trimmed.isEmpty() || trimmed.startsWith(QLatin1String("--")))
                        continue;
                    startLine = line;
                }
                // The raw line is kept with its newline, so the statement keeps its layout.
                statement += raw + u'\n';
                // A statement ends only at a line whose trimmed text ends with a semicolon; text
                // left unterminated at the end of the script is not run.
                if (trimmed.endsWith(u';')) {
                    try {
                        engine.execute(statement);
                    } catch (const db::DatabaseError &e) {
                        throw db::DatabaseError(
                            QStringLiteral("Seed statement at line %1 failed: %2").arg(startLine).arg(e.text()));
                    }
                    statement.clear();
                }
            }
        },
        Job::Intent::Write);
}

void seedDemo(const std::shared_ptr<Job> &job)
{
    initSeedResource();
    QFile f(QStringLiteral(":/emulator/orvdemo.sql"));
    if (!f.open(QIODevice::ReadOnly))
        throw db::DatabaseError(QStringLiteral("The demo library's seed is missing from this build."));
    // The library is created before the script runs and outside its atomic call.
    job->catalog().createLibrary(QStringLiteral("ORVDEMO"), QStringLiteral("Orvesta demo library"));
    runSeedScript(job, QString::fromUtf8(f.readAll()));
}

} // namespace emu
