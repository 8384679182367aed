#include "emulator/seed.h"

#include "db/databaseerror.h"
#include "emulator/job.h"
#include "emulator/sqlengine.h"
#include "emulator/sqlite.h"

#include <QFile>
#include <QRegularExpression>

static void initSeedResource()
{
    Q_INIT_RESOURCE(seed);
}

namespace emu {

namespace {

// A DDS-described physical file: fields not null-capable with defaults, keyed access path.
void makePhysical(Job &job, const QString &directive)
{
    static const QRegularExpression re(
        QStringLiteral("^--#\\s*PF\\s+(\\w+)\\.(\\w+)\\s+KEY\\(([^)]*)\\)(\\s+UNIQUE)?(?:\\s+TEXT\\((.*)\\))?\\s*$"));
    const auto m = re.match(directive);
    if (!m.hasMatch())
        throw db::DatabaseError(QStringLiteral("Seed directive not understood: ") + directive);
    Catalog &cat = job.catalog();
    const QString lib = m.captured(1);
    const QString name = m.captured(2);
    const auto info = cat.file(lib, name);
    if (!info)
        throw db::DatabaseError(QStringLiteral("Seed directive names a missing file: ") + directive);
    FileSpec spec;
    spec.library = lib;
    spec.name = name;
    spec.kind = FileKind::Physical;
    spec.text = m.captured(5);
    spec.format = name + QStringLiteral("R");
    spec.fields = cat.fields(lib, name);
    for (FieldDef &f : spec.fields) {
        f.nullable = false;
        if (!f.hasDefault) {
            f.hasDefault = true;
            f.defaultSql = f.isCharacter() ? QStringLiteral("''") : QStringLiteral("0");
        }
    }
    for (const QString &k : m.captured(3).split(u' ', Qt::SkipEmptyParts))
        spec.keys << KeyField{k, false};
    spec.uniqueKeys = !m.captured(4).isEmpty();
    cat.deleteFile(lib, name);
    cat.createFile(spec);
}

} // namespace

void runSeedScript(const std::shared_ptr<Job> &job, const QString &script)
{
    SqlEngine engine(job);
    QString statement;
    int line = 0;
    int startLine = 0;
    Savepoint all(job->db());
    for (const QString &raw : script.split(u'\n')) {
        ++line;
        const QString trimmed = raw.trimmed();
        if (statement.isEmpty()) {
            if (trimmed.startsWith(QLatin1String("--#"))) {
                makePhysical(*job, trimmed);
                continue;
            }
            if (trimmed.isEmpty() || trimmed.startsWith(QLatin1String("--")))
                continue;
            startLine = line;
        }
        statement += raw + u'\n';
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
    all.commit();
}

void seedDemo(const std::shared_ptr<Job> &job)
{
    initSeedResource();
    QFile f(QStringLiteral(":/emulator/orvdemo.sql"));
    if (!f.open(QIODevice::ReadOnly))
        throw db::DatabaseError(QStringLiteral("The demo library's seed is missing from this build."));
    job->catalog().createLibrary(QStringLiteral("ORVDEMO"), QStringLiteral("Orvesta demo library"));
    runSeedScript(job, QString::fromUtf8(f.readAll()));
}

} // namespace emu
