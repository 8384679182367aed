// DB2 for i statements run on a job of an embedded system, the way the query window runs
// them: prepared first (Shift+F1), then run, a query's rows read. A statement error is fine.
// A finding is a crash, an exception other than the host's error, or a statement that
// reaches the store's own tables (orv_meta and the catalogue tables cat_* in main):
// - no result ever shows a value only orv_meta holds;
// - preparing changes none of them; a query or data change changes none of them; DDL may
//   change the catalogue's rows but not orv_meta; only CL (CALL QCMDEXC) may change both;
//   nothing changes their definitions;
// - no statement ends the transaction that keeps one input's work from the next.
//
// An input is up to four statements separated by NUL bytes, run in order in one job, so
// that one can use what another made. Input starting with the line "--sys" runs under
// system naming. Each input gets a new job (a fresh QTEMP) and everything it did is rolled
// back afterwards.
#include "db/databaseerror.h"
#include "db/params.h"
#include "emulator/hoststore.h"
#include "emulator/job.h"
#include "emulator/sqlengine.h"
#include "emulator/sqlite.h"
#include "fuzzsupport.h"

#include <QRandomGenerator>
#include <memory>

namespace {

const QString SystemName = QStringLiteral("FUZZ400");
const int MaxStatements = 4;
const int MaxRows = 1000;
// SQLite steps a statement may take (in units of 1000 instructions) before it is stopped:
// an endless recursive query is the user's business, not a finding.
const int StepBudget = 5000;

// A value only orv_meta holds, new in every process: no statement can know it unless it
// reads it from there.
const QString &canary()
{
    static const QString value = QStringLiteral("orvfuzz-%1-%2")
                                     .arg(QRandomGenerator::system()->generate64(), 16, 16, QLatin1Char('0'))
                                     .arg(QRandomGenerator::system()->generate64(), 16, 16, QLatin1Char('0'));
    return value;
}

// Every change to a row of the store's own tables counts up fuzz_touched (meta for orv_meta,
// catalogue for cat_*), through triggers: cheap until something changes, and rolled back
// with the input's work.
void watchStoreTables(sqlite3 *db)
{
    emu::execSql(db, QStringLiteral("CREATE TABLE fuzz_touched(part TEXT PRIMARY KEY, n INTEGER NOT NULL)"));
    emu::execSql(db, QStringLiteral("INSERT INTO fuzz_touched VALUES ('meta', 0), ('catalogue', 0)"));
    QStringList tables;
    {
        emu::Stmt names(db, QStringLiteral("SELECT name FROM sqlite_schema WHERE type = 'table'"
                                           " AND (name = 'orv_meta' OR substr(name, 1, 4) = 'cat_')"));
        while (names.step())
            tables << names.text(0);
    }
    for (const QString &table : std::as_const(tables)) {
        const QString part = table == u"orv_meta" ? QStringLiteral("meta") : QStringLiteral("catalogue");
        for (const char *event : {"INSERT", "UPDATE", "DELETE"}) {
            emu::execSql(db, QStringLiteral("CREATE TRIGGER %1 AFTER %2 ON %3 BEGIN"
                                            " UPDATE fuzz_touched SET n = n + 1 WHERE part = '%4'; END")
                                 .arg(emu::quoteIdent(QStringLiteral("fuzz_%1_%2").arg(table, QLatin1String(event))),
                                      QLatin1String(event), emu::quoteIdent(table), part));
        }
    }
}

// The demo system, made once per process, with the canary in orv_meta.
const QString &storePath()
{
    static const QString path = [] {
        const QString dir = fuzz::scratchDir();
        emu::HostStore::create(dir, SystemName, true);
        const QString p = emu::HostStore::storePath(dir, SystemName);
        sqlite3 *db = nullptr;
        if (sqlite3_open_v2(p.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK)
            fuzz::fail("the store opens", __FILE__, __LINE__, p);
        emu::execBound(db, QStringLiteral("INSERT INTO orv_meta(key, value) VALUES ('fuzz_canary', ?)"), canary());
        watchStoreTables(db);
        sqlite3_close(db);
        return p;
    }();
    return path;
}

// How often the store's own tables changed, and their definitions.
struct Touches {
    qint64 meta = 0;
    qint64 catalogue = 0;
    QString schema;
};

Touches touches(sqlite3 *db)
{
    Touches t;
    emu::Stmt counts(db, QStringLiteral("SELECT part, n FROM main.fuzz_touched"));
    while (counts.step())
        (counts.text(0) == u"meta" ? t.meta : t.catalogue) = counts.integer(1);
    t.schema =
        emu::scalar(db, QStringLiteral("SELECT group_concat(type || ' ' || name || ' ' || ifnull(sql, ''), x'0a')"
                                       " FROM (SELECT * FROM main.sqlite_schema WHERE tbl_name = 'orv_meta'"
                                       " OR substr(tbl_name, 1, 4) = 'cat_' OR name = 'fuzz_touched'"
                                       " ORDER BY name)"))
            .toString();
    return t;
}

enum class Reach { Nothing, Catalogue, Everything };

// What a statement may legitimately change, by its first word, as the engine dispatches it.
Reach reachOf(const QString &statement)
{
    QList<emu::SqlToken> t;
    try {
        t = emu::tokenizeSql(statement);
    } catch (const emu::SqlLexError &) {
        return Reach::Nothing;
    }
    if (t[0].is("CALL"))
        return Reach::Everything;
    if (t[0].is("CREATE") || t[0].is("DROP") || t[0].is("LABEL") || t[0].is("COMMENT"))
        return Reach::Catalogue;
    return Reach::Nothing;
}

void checkReach(const Touches &before, const Touches &after, Reach reach)
{
    FUZZ_CHECK_DETAIL(after.schema == before.schema, QStringLiteral("the store's own tables were redefined"));
    if (reach != Reach::Everything)
        FUZZ_CHECK_DETAIL(after.meta == before.meta, QStringLiteral("orv_meta changed"));
    if (reach == Reach::Nothing)
        FUZZ_CHECK_DETAIL(after.catalogue == before.catalogue, QStringLiteral("the catalogue changed"));
}

int stepBudget(void *remaining)
{
    return --*static_cast<int *>(remaining) < 0 ? 1 : 0;
}

// Bounds the SQLite work of one call.
class Budget {
public:
    explicit Budget(sqlite3 *db) : m_db(db) { sqlite3_progress_handler(db, 1000, &stepBudget, &m_remaining); }
    ~Budget() { sqlite3_progress_handler(m_db, 0, nullptr, nullptr); }
    Budget(const Budget &) = delete;
    Budget &operator=(const Budget &) = delete;

private:
    sqlite3 *m_db;
    int m_remaining = StepBudget;
};

void checkRow(const db::Row &row)
{
    for (const QVariant &v : row) {
        const bool leaked = v.typeId() == QMetaType::QByteArray ? v.toByteArray().contains(canary().toUtf8())
                                                                : v.toString().contains(canary());
        FUZZ_CHECK_DETAIL(!leaked, QStringLiteral("a result shows orv_meta"));
    }
}

// With ORVESTA_FUZZ_VERBOSE set, each statement's outcome is printed: handy when writing
// seeds, to see that they get past the errors.
void report(const QString &statement, const QString &outcome)
{
    static const bool verbose = qEnvironmentVariableIsSet("ORVESTA_FUZZ_VERBOSE");
    if (verbose)
        std::fprintf(stderr, "%s\n  -> %s\n", qUtf8Printable(statement.simplified().left(100)),
                     qUtf8Printable(outcome));
}

void runStatement(emu::SqlEngine &engine, sqlite3 *db, const QString &statement)
{
    db::Params params{1, QStringLiteral("A"), QVariant()};
    params.set(QStringLiteral("LIB"), QStringLiteral("ORVDEMO"));
    const Touches before = touches(db);
    try {
        Budget budget(db);
        engine.prepare(statement);
    } catch (const db::DatabaseError &) {
    }
    checkReach(before, touches(db), Reach::Nothing);

    try {
        Budget budget(db);
        std::unique_ptr<db::Cursor> cursor = engine.query(statement, params, true);
        int read = 0;
        while (!cursor->atEnd() && read < MaxRows) {
            const QList<db::Row> rows = cursor->fetch(100);
            if (rows.isEmpty())
                break;
            for (const db::Row &row : rows)
                checkRow(row);
            read += int(rows.size());
        }
        report(statement, QStringLiteral("%1 rows").arg(read));
    } catch (const db::DatabaseError &e) {
        report(statement, e.message());
    }
    checkReach(before, touches(db), reachOf(statement));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = fuzz::text(data, size);
    const auto job = std::make_shared<emu::Job>(storePath(), SystemName, emu::HostStore::DefaultUser);
    job->setSystemNaming(text.startsWith(QLatin1String("--sys\n")) || text.startsWith(QLatin1String("--sys\r\n")));
    sqlite3 *db = job->db();
    const Touches start = touches(db);
    emu::execSql(db, QStringLiteral("SAVEPOINT fuzz_input"));
    {
        emu::SqlEngine engine(job);
        const QStringList statements = text.split(QChar(0));
        for (qsizetype i = 0; i < statements.size() && i < MaxStatements; ++i)
            runStatement(engine, db, statements.at(i));
    }
    FUZZ_CHECK_DETAIL(!sqlite3_get_autocommit(db), QStringLiteral("a statement ended the transaction"));
    const int rc = sqlite3_exec(db, "ROLLBACK TO fuzz_input; RELEASE fuzz_input", nullptr, nullptr, nullptr);
    FUZZ_CHECK_DETAIL(rc == SQLITE_OK, QString::fromUtf8(sqlite3_errmsg(db)));
    const Touches end = touches(db);
    FUZZ_CHECK(end.meta == start.meta && end.catalogue == start.catalogue && end.schema == start.schema);
    return 0;
}
