/*
 * Times two loaders of table::TableDefinition, the member list of a source file and the field list
 * of a wide file, each against a raw SQLite read of the outfile that its display command writes.
 * Each loader also loads a file half the size, and a whole/half time ratio above LinearGoal counts
 * as a failure. benchDefinitions writes the members straight into the catalog through a
 * short-lived emu::Job and creates the wide tables by SQL. It then opens a second Job and a
 * CommandRunner that every measure call shares. Each Load entry bundles the files, the outfile
 * command, the columns read and a lambda returning the loaded row count, or -1 when loading fails.
 */
#include "definitionbench.h"

#include "db/connection.h"
#include "emulator/job.h"
#include "emulator/hoststore.h"
#include "emulator/sqlite.h"
#include "host/commandrunner.h"
#include "table/tabledefinition.h"

#include <stdexcept>

namespace bench {

namespace {

constexpr int Members = 10000;
constexpr int Fields = 400;
// A load of the whole may take this many times a load of the half.
constexpr double LinearGoal = 2.6;

void run(db::Connection &c, const QString &command)
{
    // Every host command goes through HostCommandCall and executeDirect on the connection. The
    // setup has no other path for commands.
    c.executeDirect(host::HostCommandCall(command, true));
}

// A source file of `count` members, added below CL in one transaction: the setup is not measured.
void createSourceFile(db::Connection &c, emu::Job &job, const QString &name, int count)
{
    // MBR(*NONE) creates the file empty, so every member comes from the loop below.
    run(c, QStringLiteral("CRTSRCPF FILE(BENCH/%1) MBR(*NONE)").arg(name));
    emu::execSql(job.db(), QStringLiteral("BEGIN"));
    // Member names are padded to six digits: i = 42 gives M000042 with the text "Member 42".
    for (int i = 0; i < count; ++i)
        job.catalog().addMember(QStringLiteral("BENCH"), name, QStringLiteral("M%1").arg(i, 6, 10, QLatin1Char('0')),
                                QStringLiteral("Member %1").arg(i), QStringLiteral("RPGLE"));
    emu::execSql(job.db(), QStringLiteral("COMMIT"));
}

void createWideFile(db::Connection &c, const QString &name, int count)
{
    QStringList columns;
    // Column types cycle by i % 3: F0000 is CHAR(12), F0001 is DECIMAL(9, 2), F0002 is INTEGER,
    // then the cycle repeats.
    for (int i = 0; i < count; ++i)
        columns << QStringLiteral("F%1 %2").arg(i, 4, 10, QLatin1Char('0'))
                       .arg(i % 3 == 0 ? QStringLiteral("CHAR(12)")
                                       : i % 3 == 1 ? QStringLiteral("DECIMAL(9, 2)") : QStringLiteral("INTEGER"));
    c.executeDirect(QStringLiteral("CREATE TABLE BENCH.%1 (%2)").arg(name, columns.join(QLatin1String(", "))));
}

// The SQLite table behind the first member of an outfile in BENCH.
QByteArray rawSelect(emu::Job &job, const QString &file, const char *columns)
{
    // The outfile's member has the file's own name, for example BENCH/MBRLIST member MBRLIST. If
    // the outfile command created no member, this throws.
    const auto member = job.catalog().member(QStringLiteral("BENCH"), file, file);
    if (!member)
        throw std::runtime_error("an outfile of the definition benchmark has no member");
    return QStringLiteral("SELECT %1 FROM %2").arg(QLatin1String(columns), member->table).toUtf8();
}

struct Load {
    const char *name;
    QString full, half;   // the files loaded
    QString outfile;      // the same outfile, written once into BENCH for the raw read
    QString outfileCommand;
    const char *columns;  // what the loader's query reads
    // This is the row count for the full file. The half file must load expected / 2.
    int expected;
    std::function<int(table::TableDefinition &)> load; // rows in the memory table
};

Outcome measure(db::Connection &c, emu::Job &job, const QString &storePath, host::CommandRunner &runner,
                const Load &l)
{
    Outcome o;
    o.name = QString::fromLatin1(l.name);
    // The display command writes the outfile row by row before the read: most of our time.
    o.goal = 150;
    // The outfile is written into BENCH once, before any timing, so only the raw read below
    // depends on it.
    run(c, l.outfileCommand);
    int rows = -1;
    // Each run builds a fresh TableDefinition before the timer starts. rows keeps the count from
    // the last run only, so it is checked right after each call to timed.
    auto timed = [&](const QString &file) {
        return bestMs(5, [&] {
            table::TableDefinition definition(runner, QStringLiteral("DEMO400"), QStringLiteral("BENCH"), file);
            QElapsedTimer t;
            t.start();
            rows = l.load(definition);
            return t.nsecsElapsed();
        });
    };
    // The half file goes first. Its row check must come before the full load overwrites rows.
    const double half = timed(l.half);
    if (rows != l.expected / 2)
        o.failures << QStringLiteral("the half file loaded %1 rows, not %2").arg(rows).arg(l.expected / 2);
    o.oursMs = timed(l.full);
    if (rows != l.expected)
        o.failures << QStringLiteral("loaded %1 rows, not %2").arg(rows).arg(l.expected);
    RawStore store(storePath);
    const QByteArray select = rawSelect(job, l.outfile, l.columns);
    qint64 rawRows = -1;
    o.rawMs = bestMs(5, [&] {
        QElapsedTimer t;
        t.start();
        RawQuery q(store.db(), select);
        // step() with no count walks every row and returns how many it read, which serves as the
        // raw row count.
        rawRows = q.step();
        return t.nsecsElapsed();
    });
    if (rawRows != l.expected)
        o.failures << QStringLiteral("the raw read saw %1 rows, not %2").arg(rawRows).arg(l.expected);
    // The command alone, into QTEMP as the loader writes it: most of the loader's time.
    const QString alone = QString(l.outfileCommand).replace(QLatin1String("(BENCH/") + l.outfile + u')',
                                                             QLatin1String("(QTEMP/") + l.outfile + u')');
    const double commandMs = bestMs(5, [&] {
        QElapsedTimer t;
        t.start();
        run(c, alone);
        return t.nsecsElapsed();
    });
    o.notes << QStringLiteral("the display command alone: %1 ms").arg(commandMs, 0, 'f', 1);
    // A half time of 0 gives a growth of 0, which avoids dividing by zero. For example, 40 ms for
    // the half and 100 ms for the whole give 2.5, which passes against 2.6.
    const double growth = half > 0 ? o.oursMs / half : 0;
    o.notes << QStringLiteral("half the size: %1 ms, whole / half %2 (at most %3)")
                   .arg(QString::number(half, 'f', 1), QString::number(growth, 'f', 2),
                        QString::number(LinearGoal, 'f', 1));
    if (growth > LinearGoal)
        o.failures << QStringLiteral("the load does not stay linear: whole / half %1").arg(growth, 0, 'f', 2);
    return o;
}

} // namespace

QList<Outcome> benchDefinitions(db::Connection &c, const QString &storePath)
{
    {
        // This Job lives only inside the block. It ends before the wide tables are created and
        // before the second Job below is opened on the same store.
        emu::Job job(storePath, emu::HostStore::DemoSystem, emu::HostStore::DefaultUser);
        createSourceFile(c, job, QStringLiteral("MANYSRC"), Members);
        createSourceFile(c, job, QStringLiteral("HALFSRC"), Members / 2);
    }
    createWideFile(c, QStringLiteral("WIDE"), Fields);
    createWideFile(c, QStringLiteral("HALFWIDE"), Fields / 2);
    emu::Job job(storePath, emu::HostStore::DemoSystem, emu::HostStore::DefaultUser);
    host::CommandRunner runner(c, true);

    // The member list expects 10000 rows and 5000 for HALFSRC. The field list expects 400 and 200
    // for HALFWIDE.
    const QList<Load> loads = {
        {"member list", QStringLiteral("MANYSRC"), QStringLiteral("HALFSRC"), QStringLiteral("MBRLIST"),
         QStringLiteral("DSPFD FILE(BENCH/MANYSRC) TYPE(*MBRLIST) OUTPUT(*OUTFILE) FILEATR(*ALL) "
                        "OUTFILE(BENCH/MBRLIST)"),
         "MLFTYP, MLNOMB, MLNAME, MLNRCD, MLNDTR, MLSIZE, MLCCEN, MLCDAT, MLCHGC, MLCHGD, MLCHGT, MLMTXT, MLSEU2, "
         "MLUCEN, MLUDAT, MLUCNT, MLTCEN, MLTDAT, MLSIZ2, MLSTFR",
         Members,
         [](table::TableDefinition &d) {
             db::MemTable members(table::TableDefinition::memberFields());
             // A failed load returns -1, which can never equal the expected count, so it shows up
             // as a row failure.
             return d.loadMembers(members).loaded ? members.rowCount() : -1;
         }},
        {"field list", QStringLiteral("WIDE"), QStringLiteral("HALFWIDE"), QStringLiteral("FFD"),
         QStringLiteral("DSPFFD FILE(BENCH/WIDE) OUTPUT(*OUTFILE) OUTFILE(BENCH/FFD) SYSTEM(*ALL)"),
         "WHFLDI, WHFLDE, WHFOBO, WHIBO, WHFLDB, WHFLDD, WHFLDP, WHFTXT, WHRFIL, WHRLIB, WHRFLD, WHFLDT, WHFIOB, "
         "WHDFT, WHMAP, WHMAPS, WHMAPL, WHSQLT, WHNULL, WHVARL",
         Fields,
         [](table::TableDefinition &d) {
             db::MemTable fields(table::TableDefinition::fieldListFields());
             db::MemTable keys(table::TableDefinition::keyFields());
             return d.loadFields(fields, keys).loaded ? fields.rowCount() : -1;
         }},
    };
    QList<Outcome> outcomes;
    for (const Load &l : loads)
        outcomes << measure(c, job, storePath, runner, l);
    return outcomes;
}

} // namespace bench
