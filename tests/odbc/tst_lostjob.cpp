// A job ended on the host (ENDJOB through QCMDEXC from another job): the next request of its
// connection reports the lost link with the host's text, the one after runs on a new job,
// and cursors opened before stay dead. The same through the embedded host and through ODBC.
#include "odbc/odbcconnection.h"
#include "testsupport.h"

#include <QtTest>

namespace {

const char *const DriverName = "Orvesta Embedded IBM i";
const char *const Dsn = "LOSTJOB";

} // namespace

class TestLostJob : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void endedJobReconnectsOnce_data();
    void endedJobReconnectsOnce();
    void endJobErrors_data();
    void endJobErrors();
    void lossSeenByACursorReconnectsAtOnce_data();
    void lossSeenByACursorReconnectsAtOnce();

private:
    std::unique_ptr<db::Connection> open(bool viaOdbc);

    testsupport::DataDir m_data;
    QTemporaryDir m_ini;
};

void TestLostJob::initTestCase()
{
    QVERIFY(m_ini.isValid());
    const QString odbcinst = QStringLiteral("[%1]\nDriver=%2\n")
                                 .arg(QLatin1String(DriverName), QStringLiteral(ORVESTA_ODBC_DRIVER));
    const QString odbcIni = QStringLiteral("[%1]\nDriver=%2\nDATADIR=%3\nDBQ=ORVDEMO\n")
                                .arg(QLatin1String(Dsn), QLatin1String(DriverName), m_data.path());
    QVERIFY(testsupport::writeBytes(m_ini.filePath(QStringLiteral("odbcinst.ini")), odbcinst.toUtf8()));
    QVERIFY(testsupport::writeBytes(m_ini.filePath(QStringLiteral("odbc.ini")), odbcIni.toUtf8()));
    qputenv("ODBCSYSINI", QFile::encodeName(m_ini.path()));
    qputenv("ODBCINI", QFile::encodeName(m_ini.filePath(QStringLiteral("odbc.ini"))));
    qunsetenv("ODBCINSTINI");
}

std::unique_ptr<db::Connection> TestLostJob::open(bool viaOdbc)
{
    if (!viaOdbc)
        return testsupport::connectEmbedded(m_data.path());
    auto c = std::make_unique<odbc::OdbcConnection>();
    c->setParam(QStringLiteral("DSN"), QLatin1String(Dsn));
    // Blocks of one row: a fetch after the first goes to the host.
    c->setParam(QStringLiteral("RowsetSize"), QStringLiteral("1"));
    c->open();
    return c;
}

void TestLostJob::endedJobReconnectsOnce_data()
{
    QTest::addColumn<bool>("viaOdbc");
    QTest::addColumn<QString>("option");
    QTest::newRow("embedded, immediate") << false << "*IMMED";
    QTest::newRow("embedded, controlled") << false << "*CNTRLD";
    QTest::newRow("ODBC, immediate") << true << "*IMMED";
    QTest::newRow("ODBC, controlled") << true << "*CNTRLD";
}

void TestLostJob::endedJobReconnectsOnce()
{
    QFETCH(bool, viaOdbc);
    QFETCH(QString, option);
    auto victim = open(viaOdbc);
    victim->executeDirect(QStringLiteral("CREATE TABLE QTEMP.MINE (K INTEGER)"));
    victim->executeDirect(QStringLiteral("INSERT INTO QTEMP.MINE VALUES (1), (2), (3)"));
    const QString job =
        testsupport::value(*victim, QStringLiteral("SELECT QSYS2.JOB_NAME FROM SYSIBM.SYSDUMMY1")).toString();
    QVERIFY2(QRegularExpression(QStringLiteral("^\\d{6}/[A-Z0-9]+/[A-Z0-9]+$")).match(job).hasMatch(), qPrintable(job));
    auto cursor = victim->openCursor(QStringLiteral("SELECT K FROM QTEMP.MINE ORDER BY K"));
    QCOMPARE(cursor->fetch(1).size(), qsizetype(1));

    // Another connection of the same kind: the driver keeps its own jobs.
    auto other = open(viaOdbc);
    other->executeDirect(QStringLiteral("CALL QSYS2.QCMDEXC(?)"),
                         db::Params{QStringLiteral("ENDJOB JOB(%1) OPTION(%2)").arg(job, option)});

    // The next request reports the lost link with the host's text.
    try {
        victim->executeDirect(QStringLiteral("INSERT INTO QTEMP.MINE VALUES (4)"));
        QFAIL("a request on an ended job succeeded");
    } catch (const db::DatabaseError &e) {
        QCOMPARE(e.sqlState(), QStringLiteral("08S01"));
        QVERIFY2(e.message().contains(QStringLiteral("Communication link failure")), qPrintable(e.text()));
        QVERIFY2(e.message().contains(QStringLiteral("CWBCO1047")), qPrintable(e.text()));
        QVERIFY2(e.message().contains(job), qPrintable(e.text()));
    }
    // The cursor of the ended job stays dead.
    try {
        cursor->fetch(10);
        QFAIL("a cursor of an ended job fetched");
    } catch (const db::DatabaseError &e) {
        QCOMPARE(e.sqlState(), QStringLiteral("08S01"));
    }
    // The one after runs on a new job: another name, an empty QTEMP, the same settings.
    const QString fresh =
        testsupport::value(*victim, QStringLiteral("SELECT QSYS2.JOB_NAME FROM SYSIBM.SYSDUMMY1")).toString();
    QVERIFY(!fresh.isEmpty());
    QVERIFY(fresh != job);
    QCOMPARE(testsupport::errorId(*victim, QStringLiteral("SELECT K FROM QTEMP.MINE")), QStringLiteral("SQL0204"));
    QVERIFY(victim->isOpen());
}

void TestLostJob::endJobErrors_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("messageId");
    QTest::newRow("no such job") << "ENDJOB JOB(999999/NOBODY/QZDASOINIT)" << "CPF1321";
    QTest::newRow("bad option") << "ENDJOB JOB(999999/NOBODY/QZDASOINIT) OPTION(*SOON)" << "CPF0006";
}

void TestLostJob::endJobErrors()
{
    QFETCH(QString, command);
    QFETCH(QString, messageId);
    auto c = testsupport::connect(m_data.path());
    QCOMPARE(testsupport::errorId(*c, testsupport::qcmdexc(command)), messageId);
    // The job that ran it goes on.
    QCOMPARE(testsupport::value(*c, QStringLiteral("SELECT 1 FROM SYSIBM.SYSDUMMY1")).toInt(), 1);
}

void TestLostJob::lossSeenByACursorReconnectsAtOnce_data()
{
    QTest::addColumn<bool>("viaOdbc");
    QTest::newRow("embedded") << false;
    QTest::newRow("ODBC") << true;
}

void TestLostJob::lossSeenByACursorReconnectsAtOnce()
{
    // A data window scrolling when its job ends: the fetch reports the lost link; the user's
    // next request runs on a new job, not reporting the same loss a second time.
    QFETCH(bool, viaOdbc);
    auto victim = open(viaOdbc);
    const QString job =
        testsupport::value(*victim, QStringLiteral("SELECT QSYS2.JOB_NAME FROM SYSIBM.SYSDUMMY1")).toString();
    victim->executeDirect(QStringLiteral("CREATE TABLE QTEMP.ROWS3 (K INTEGER)"));
    victim->executeDirect(QStringLiteral("INSERT INTO QTEMP.ROWS3 VALUES (1), (2), (3)"));
    auto cursor = victim->openCursor(QStringLiteral("SELECT K FROM QTEMP.ROWS3 ORDER BY K"));
    QCOMPARE(cursor->fetch(1).size(), qsizetype(1));
    auto other = open(viaOdbc);
    other->executeDirect(QStringLiteral("CALL QSYS2.QCMDEXC(?)"),
                         db::Params{QStringLiteral("ENDJOB JOB(%1) OPTION(*IMMED)").arg(job)});
    try {
        cursor->fetch(10);
        QFAIL("a cursor of an ended job fetched");
    } catch (const db::DatabaseError &e) {
        QCOMPARE(e.sqlState(), QStringLiteral("08S01"));
    }
    cursor.reset();
    try {
        const QString fresh =
            testsupport::value(*victim, QStringLiteral("SELECT QSYS2.JOB_NAME FROM SYSIBM.SYSDUMMY1")).toString();
        QVERIFY(fresh != job);
    } catch (const db::DatabaseError &e) {
        QFAIL(qPrintable(QStringLiteral("the loss was reported a second time: ") + e.text()));
    }
}

QTEST_GUILESS_MAIN(TestLostJob)
#include "tst_lostjob.moc"
