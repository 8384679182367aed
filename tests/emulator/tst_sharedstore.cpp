// One system store shared by many jobs, in this process and in others: readers are answered
// while a job writes, writers take turns, a lock held past the wait is the host's "object in
// use" error, and a store in a read-only directory is reported as such.
#include "emulator/emuclient.h"
#include "emulator/hoststore.h"
#include "emulator/job.h"
#include "emulator/sqlite.h"
#include "emulator/testdata.h"
#include "testsupport.h"

#include <QDir>
#include <QProcess>
#include <QStandardPaths>
#include <unistd.h>

using testsupport::value;

namespace {

enum class Via { Sql, RemoteCommand, Fill };

struct Failure {
    QString id;
    QString text;
};

// Another job that holds the store's write lock until it goes.
class Writer {
public:
    // Opens its own job on the demo system's store by path, so the store must already exist; the
    // tests create it with connectEmbedded first.
    explicit Writer(const QString &dataDir)
        : m_job(emu::HostStore::storePath(dataDir, emu::HostStore::DemoSystem), emu::HostStore::DemoSystem,
                emu::HostStore::DefaultUser)
    {
        // BEGIN IMMEDIATE takes the write lock at once, and the UPDATE sets the format value to
        // itself, so the lock is held without changing any data.
        emu::execScript(m_job.db(), QStringLiteral("BEGIN IMMEDIATE; UPDATE main.orv_meta SET value = value"
                                                    " WHERE key = 'format'"));
    }
    ~Writer() { release(); }
    // Ends the held transaction so waiting jobs can write; the destructor calls it too, so a test
    // can release early or leave it to scope.
    void release()
    {
        // Autocommit is off only while the transaction begun in the constructor is still open, so
        // a second call does not issue a COMMIT with no transaction.
        if (!sqlite3_get_autocommit(m_job.db()))
            emu::execSql(m_job.db(), QStringLiteral("COMMIT"));
    }

private:
    emu::Job m_job;
};

// Runs one request through the chosen path and returns the message id and text of the error it
// raised; an empty Failure means it went through.
Failure failureOf(Via via, const QString &dataDir, const QString &what)
{
    try {
        switch (via) {
        case Via::Sql:
            testsupport::connectEmbedded(dataDir)->executeDirect(what);
            break;
        case Via::RemoteCommand:
            emu::EmuClient(dataDir).runCommand(emu::HostStore::DemoSystem, what);
            break;
        case Via::Fill: {
            emu::Job job(emu::HostStore::storePath(dataDir, emu::HostStore::DemoSystem), emu::HostStore::DemoSystem,
                         emu::HostStore::DefaultUser);
            emu::fillTestFile(job, QStringLiteral("ORVDEMO"), what, 10);
            break;
        }
        }
    } catch (const db::DatabaseError &e) {
        // SQL paths report through DatabaseError, whose message id is compared against the
        // expected SQLnnnn or CPFnnnn in the test rows.
        return {e.messageId(), e.text()};
    } catch (const client::HostError &e) {
        // A host error can carry several messages; the last one's id is used, and the id is empty
        // when there are none.
        return {e.messages().isEmpty() ? QString() : e.messages().last().id, QString::fromUtf8(e.what())};
    }
    return {};
}

// Outcome of one orvesta-sql run, read after the process has ended.
struct Run {
    // Stays -1 when the process crashed or could not be waited for, so a test expecting 0 or 1
    // fails instead of reading a stale code.
    int exitCode = -1;
    QString err;
};

// Starts orvesta-sql on the data directory with the statements as -c arguments.
QProcess *startSql(const QString &dataDir, const QStringList &statements, QObject *parent)
{
    // The process belongs to the parent object; callers that finish it early delete it themselves.
    auto *p = new QProcess(parent);
    QStringList args{QStringLiteral("--data-dir"), dataDir};
    for (const QString &s : statements)
        args << QStringLiteral("-c") << s;
    p->start(QStringLiteral(ORVESTA_SQL), args);
    return p;
}

// Waits with no timeout, so a child blocked on a lock holds up the test until the child's own lock
// wait runs out.
Run finish(QProcess *p)
{
    Run r;
    // The exit code counts only on a normal exit; standard error is read either way so a failed
    // check can print it.
    if (p->waitForFinished(-1) && p->exitStatus() == QProcess::NormalExit)
        r.exitCode = p->exitCode();
    r.err = QString::fromUtf8(p->readAllStandardError());
    return r;
}

} // namespace

class TstSharedStore : public QObject {
    Q_OBJECT

private slots:
    void init()
    {
        // Long enough for a job to get in between, short enough that a job waiting for a lock
        // nobody releases fails the test quickly.
        emu::HostStore::setLockWait(std::chrono::milliseconds(300));
    }
    // Puts back the long wait so the next test starts from the usual setting before init shortens
    // it again.
    void cleanup() { emu::HostStore::setLockWait(std::chrono::milliseconds(30000)); }

    // Each row is a read the reader job must answer while the Writer holds the store's write lock.
    void readerIsAnsweredWhileAnotherJobWrites_data()
    {
        QTest::addColumn<QString>("statement");
        QTest::addColumn<QVariant>("expected");
        QTest::newRow("values") << "VALUES 1" << QVariant(1);
        QTest::newRow("select") << "SELECT COUNT(*) FROM ORVDEMO.CUSTMAST WHERE CMCUST = 100100" << QVariant(1);
        QTest::newRow("catalogue view")
            << "SELECT COUNT(*) FROM QSYS2.SYSTABLES WHERE TABLE_SCHEMA = 'ORVDEMO' AND TABLE_NAME = 'CUSTMAST'"
            << QVariant(1);
    }

    void readerIsAnsweredWhileAnotherJobWrites()
    {
        QFETCH(QString, statement);
        QFETCH(QVariant, expected);
        testsupport::DataDir dir;
        testsupport::connectEmbedded(dir.path()); // the demo system
        // Held for the whole test; with the 300 ms wait from init, any read that needed the write
        // lock would fail here.
        Writer writer(dir.path());
        // A new job: starting it writes nothing, and its reads need no lock.
        auto reader = testsupport::connectEmbedded(dir.path());
        // Both sides are compared as integers, since each statement returns a single count or
        // value.
        QCOMPARE(value(*reader, statement).toLongLong(), expected.toLongLong());
        // A display command writes its outfile into QTEMP only.
        reader->executeDirect(testsupport::qcmdexc(
            QStringLiteral("DSPFFD FILE(ORVDEMO/CUSTMAST) OUTPUT(*OUTFILE) OUTFILE(QTEMP/FIELDS)")));
        // The outfile lands in QTEMP, which the job owns, so the display command succeeds even
        // though the shared store is locked.
        QVERIFY(value(*reader, QStringLiteral("SELECT COUNT(*) FROM QTEMP.FIELDS")).toLongLong() > 0);
    }

    void writerPastTheWaitGetsObjectInUse_data()
    {
        QTest::addColumn<Via>("via");
        QTest::addColumn<QString>("what");
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("text");
        // Counts 1 once the request ran exactly once: the request that failed changed nothing.
        QTest::addColumn<QString>("check");
        // Each row gives the request, the expected message id, a piece of the expected text and
        // the query for check; an empty check skips it.
        QTest::newRow("insert") << Via::Sql << "INSERT INTO ORVDEMO.CUSTMAST (CMCUST, CMNAME) VALUES (999001, 'Late')"
                                << "SQL0913" << "CUSTMAST in ORVDEMO type *FILE in use"
                                << "SELECT COUNT(*) FROM ORVDEMO.CUSTMAST WHERE CMCUST = 999001";
        QTest::newRow("update") << Via::Sql << "UPDATE ORVDEMO.CUSTMAST SET CMNAME = 'Later' WHERE CMCUST = 100100"
                                << "SQL0913" << "CUSTMAST in ORVDEMO type *FILE in use"
                                << "SELECT COUNT(*) FROM ORVDEMO.CUSTMAST WHERE CMNAME = 'Later'";
        // A second run of these would fail had the first one done anything.
        QTest::newRow("create table") << Via::Sql << "CREATE TABLE QGPL.LATE (A INTEGER)"
                                      << "SQL0913" << "in use" << QString();
        QTest::newRow("CL through QCMDEXC") << Via::Sql << testsupport::qcmdexc(QStringLiteral("CRTLIB LIB(LATELIB)"))
                                            << "CPF1002" << "Cannot allocate object LATELIB." << QString();
        QTest::newRow("remote command") << Via::RemoteCommand << "CRTLIB LIB(REMOTELIB)"
                                        << "CPF1002" << "Cannot allocate object REMOTELIB." << QString();
        // The check divides by the same 10 that failureOf passes to fillTestFile, so a fill that
        // ran twice would not read as 1.
        QTest::newRow("fill") << Via::Fill << "FILLED" << "SQL0913" << "FILLED in ORVDEMO type *FILE in use"
                              << "SELECT COUNT(*) / 10 FROM ORVDEMO.FILLED";
    }

    void writerPastTheWaitGetsObjectInUse()
    {
        QFETCH(Via, via);
        QFETCH(QString, what);
        QFETCH(QString, id);
        QFETCH(QString, text);
        QFETCH(QString, check);
        testsupport::DataDir dir;
        testsupport::connectEmbedded(dir.path());
        {
            // The braces end the Writer's life, and with it the lock, before the same request is
            // sent a second time.
            Writer writer(dir.path());
            // With the 300 ms wait from init, this call gives up quickly rather than waiting for a
            // lock the Writer never releases within the scope.
            const Failure failure = failureOf(via, dir.path(), what);
            QVERIFY2(failure.id == id, qPrintable(failure.id + u' ' + failure.text));
            QVERIFY2(failure.text.contains(text), qPrintable(failure.text));
        }
        // Once the other job is done, the same request goes through.
        const Failure again = failureOf(via, dir.path(), what);
        QVERIFY2(again.id.isEmpty(), qPrintable(again.text));
        // Rows that create objects have no check: their retry would already have failed with an
        // exists error if the first attempt had made anything.
        if (!check.isEmpty())
            QCOMPARE(value(*testsupport::connectEmbedded(dir.path()), check).toLongLong(), 1);
    }

    void jobNumbersAreUniqueAndCountUp()
    {
        testsupport::DataDir dir;
        testsupport::connectEmbedded(dir.path());
        const QString path = emu::HostStore::storePath(dir.path(), emu::HostStore::DemoSystem);
        // The job name reads number/user/program, as the endsWith check below shows, so the part
        // before the first slash is the job number.
        const auto number = [](emu::Job &job) { return job.jobName().section(u'/', 0, 0).toInt(); };
        emu::Job first(path, emu::HostStore::DemoSystem, emu::HostStore::DefaultUser);
        emu::Job second(path, emu::HostStore::DemoSystem, emu::HostStore::DefaultUser);
        // second is asked before first, and the test expects first to get the larger number, so
        // numbers are handed out when a job is first asked for its name, not when it is built.
        const int a = number(second);
        const int b = number(first);
        QVERIFY(first.jobName().endsWith(QLatin1String("/ORVUSER/QZDASOINIT")));
        QVERIFY2(b > a, qPrintable(QStringLiteral("%1 then %2").arg(a).arg(b)));
        QCOMPARE(number(first), b); // a job keeps its number
        // A number taken in work that is then undone goes back; the job takes another one
        // later, never one that a later job got meanwhile.
        emu::Job undone(path, emu::HostStore::DemoSystem, emu::HostStore::DefaultUser);
        // The number is taken inside atomically and the body then throws, so the work that took it
        // is undone.
        int taken = 0;
        try {
            undone.atomically([&] {
                taken = number(undone);
                throw db::DatabaseError(QStringLiteral("undo"));
            });
        } catch (const db::DatabaseError &) {
        }
        // Inside the undone work the number still counted up past b.
        QVERIFY(taken > b);
        emu::Job later(path, emu::HostStore::DemoSystem, emu::HostStore::DefaultUser);
        const int c = number(later);
        QVERIFY(c > b);
        // After the rollback, undone must not end up with the number that later took meanwhile.
        QVERIFY2(number(undone) != c, qPrintable(QStringLiteral("both jobs have number %1").arg(c)));
        // Numbers go on counting across the system's life.
        emu::Job afterRestart(path, emu::HostStore::DemoSystem, emu::HostStore::DefaultUser);
        // afterRestart is asked last, so its number must be above every number handed out so far.
        QVERIFY(number(afterRestart) > std::max(c, number(undone)));
    }

    void processesOnOneSystemLoseNothing()
    {
        testsupport::DataDir dir;
        auto setup = testsupport::connectEmbedded(dir.path());
        setup->executeDirect(QStringLiteral("CREATE TABLE ORVDEMO.SHARED (LANE CHAR(1), N INTEGER)"));
        // Closes the setup connection before the child processes start, so it holds nothing open
        // in the store while they run.
        setup.reset();
        // Two lanes start their processes at the same moments, so each start meets the other
        // lane's writes. Every process runs rounds of DDL, an insert and a CL command in one job:
        // units that read before they write.
        const int processes = 12;
        const int rounds = 8;
        // The long wait replaces init's 300 ms for this test, where waits on other writers are
        // expected and must not turn into failures.
        emu::HostStore::setLockWait(std::chrono::milliseconds(30000));
        // Each pass starts one process per lane and waits for both before the next pass, so the
        // pair runs side by side, twelve passes in turn.
        for (int i = 0; i < processes; ++i) {
            QList<QProcess *> running;
            for (const char *lane : {"A", "B"}) {
                QStringList statements;
                for (int r = 0; r < rounds; ++r) {
                    // Names such as A3X5 are unique per lane, pass and round, giving table
                    // QGPL.TA3X5 and library LA3X5, so no two statements create the same object.
                    const QString name = QStringLiteral("%1%2X%3").arg(QLatin1String(lane)).arg(i).arg(r);
                    statements << QStringLiteral("CREATE TABLE QGPL.T%1 (N INTEGER)").arg(name)
                               << QStringLiteral("INSERT INTO ORVDEMO.SHARED VALUES ('%1', %2)")
                                      .arg(QLatin1String(lane))
                                      .arg(i * rounds + r)
                               << testsupport::qcmdexc(QStringLiteral("CRTLIB LIB(L%1)").arg(name));
                }
                // The inserted N runs from i*8 to i*8+7, so across all passes each lane inserts
                // the values 0 to 95 once each.
                running << startSql(dir.path(), statements, this);
            }
            // Any process that exits non-zero fails the test with its standard error shown.
            for (QProcess *p : running) {
                const Run r = finish(p);
                QVERIFY2(r.exitCode == 0, qPrintable(r.err));
                delete p;
            }
        }
        auto check = testsupport::connectEmbedded(dir.path());
        // Each lane must show 12*8 = 96 distinct values; a write lost under contention would lower
        // the count.
        for (const char *lane : {"A", "B"})
            QCOMPARE(value(*check, QStringLiteral("SELECT COUNT(DISTINCT N) FROM ORVDEMO.SHARED WHERE LANE = '%1'")
                                       .arg(QLatin1String(lane)))
                         .toInt(),
                     processes * rounds);
        // Both lanes together create 2*12*8 = 192 tables whose names start with T.
        QCOMPARE(value(*check, QStringLiteral("SELECT COUNT(*) FROM QSYS2.SYSTABLES WHERE TABLE_SCHEMA = 'QGPL'"
                                              " AND TABLE_NAME LIKE 'T%'"))
                     .toInt(),
                 2 * processes * rounds);
    }

    void storeOfAnOlderReleaseIsUpgraded()
    {
        testsupport::DataDir dir;
        testsupport::connectEmbedded(dir.path());
        const QString store = emu::HostStore::storePath(dir.path(), emu::HostStore::DemoSystem);
        // Counted before the downgrade, so the upgrade can be shown to keep every record.
        qint64 rows = 0;
        {
            // Take the store back to the first release's layout.
            emu::Job job(store, emu::HostStore::DemoSystem, emu::HostStore::DefaultUser);
            rows = job.catalog().memberRecordCount(QStringLiteral("ORVDEMO"), QStringLiteral("CUSTMAST"),
                                                   QStringLiteral("CUSTMAST"));
            QVERIFY(rows > 0);
            // A raw SQLite handle opened beside the job, so the schema can be edited directly
            // beneath the catalogue.
            sqlite3 *db = nullptr;
            QCOMPARE(emu::HostStore::open(store, SQLITE_OPEN_READWRITE, &db), SQLITE_OK);
            // Drops the columns and tables the test treats as later additions and writes version
            // 1, so the next open must see an older store.
            emu::execScript(db, QStringLiteral("ALTER TABLE cat_fld DROP COLUMN alias; ALTER TABLE cat_fld DROP COLUMN"
                                               " lcomment; ALTER TABLE cat_file DROP COLUMN sqlname; DROP TABLE cat_cst;"
                                               " DROP TABLE cat_seq; UPDATE orv_meta SET value = '1'"
                                               " WHERE key = 'version'"));
            sqlite3_close(db);
        }
        // Opening a job once the first one is gone is where the upgrade to version 2 is expected
        // to run.
        auto job = emu::HostStore::openJob(dir.path(), emu::HostStore::DemoSystem);
        QCOMPARE(emu::scalar(job->db(), QStringLiteral("SELECT value FROM main.orv_meta WHERE key = 'version'")).toInt(),
                 2);
        for (const char *table : {"cat_cst", "cat_seq"})
            QCOMPARE(emu::scalar(job->db(), QStringLiteral("SELECT COUNT(*) FROM sqlite_schema WHERE name = ?"),
                                 QString::fromLatin1(table))
                         .toInt(),
                     1);
        // Fields, their new attributes and the rows are all there.
        const QList<emu::FieldDef> fields = job->catalog().fields(QStringLiteral("ORVDEMO"), QStringLiteral("CUSTMAST"));
        QVERIFY(!fields.isEmpty());
        // The re-added alias column holds nothing for fields that existed before the upgrade.
        QVERIFY(fields.first().alias.isEmpty());
        QCOMPARE(job->catalog().memberRecordCount(QStringLiteral("ORVDEMO"), QStringLiteral("CUSTMAST"),
                                                  QStringLiteral("CUSTMAST")),
                 rows);
    }

    // Checks that a store in a directory the program cannot write to is reported as a read-only
    // directory, not as an invalid store.
    void readOnlyDataDirectoryIsNamed()
    {
        // Root writes into read-only directories; the program then runs as nobody.
        QStringList wrapper;
        // A root process is not stopped by permission bits, so the test runs the program through
        // setpriv as uid and gid 65534 with no groups.
        if (::geteuid() == 0) {
            const QString setpriv = QStandardPaths::findExecutable(QStringLiteral("setpriv"));
            if (setpriv.isEmpty())
                QSKIP("running as root without setpriv to drop privileges");
            wrapper << setpriv << QStringLiteral("--reuid=65534") << QStringLiteral("--regid=65534")
                    << QStringLiteral("--clear-groups");
        }
        testsupport::DataDir dir;
        testsupport::connectEmbedded(dir.path());
        const QString data = QDir(dir.path()).filePath(QStringLiteral("readonly"));
        QVERIFY(QDir().mkdir(data));
        const QString store = emu::HostStore::storePath(data, emu::HostStore::DemoSystem);
        QVERIFY(QFile::copy(emu::HostStore::storePath(dir.path(), emu::HostStore::DemoSystem), store));
        // The store stays readable to everyone but writable only by its owner; the directory
        // holding it gets no write bit at all.
        const auto readable = QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther;
        const auto searchable = QFileDevice::ExeOwner | QFileDevice::ExeGroup | QFileDevice::ExeOther;
        QVERIFY(QFile::setPermissions(store, readable | QFileDevice::WriteOwner));
        QVERIFY(QFile::setPermissions(data, readable | searchable));
        // The parent directory must be searchable by everyone so the unprivileged user can reach
        // data inside it.
        QVERIFY(QFile::setPermissions(dir.path(), readable | searchable | QFileDevice::WriteOwner));
        const QStringList command = wrapper + QStringList{QStringLiteral(ORVESTA_SQL), QStringLiteral("--data-dir"),
                                                         data, QStringLiteral("-c"), QStringLiteral("VALUES 1")};
        QProcess p;
        p.start(command.first(), command.mid(1));
        const Run r = finish(&p);
        // Write access returns before any check, so the temporary directory can still be removed
        // when a comparison fails.
        QFile::setPermissions(data, readable | searchable | QFileDevice::WriteOwner);
        QCOMPARE(r.exitCode, 1);
        const QString expected =
            QStringLiteral("The data directory %1 is read-only").arg(QDir::toNativeSeparators(data));
        QVERIFY2(r.err.contains(expected), qPrintable(r.err));
        QVERIFY2(r.err.contains(QLatin1String("--data-dir")), qPrintable(r.err));
        // A read-only directory must not be mistaken for a file that is not a store.
        QVERIFY2(!r.err.contains(QLatin1String("not a system store")), qPrintable(r.err));
    }
};

QTEST_GUILESS_MAIN(TstSharedStore)
#include "tst_sharedstore.moc"
