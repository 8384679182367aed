// The host client over ODBC, against the embedded host's own driver registered in the
// suite's private ini files. Every expected answer is the embedded client's on the same
// data directory.
#include "emulator/emuclient.h"
#include "emulator/hoststore.h"
#include "odbc/odbcclient.h"
#include "testsupport.h"

#include <QtTest>
#include <sql.h>
#include <sqlext.h>

namespace {

// Section name in odbcinst.ini and the Driver= value of the demo data source; the two must match
// for the driver manager to load the embedded host's driver for that DSN.
const char *const DriverName = "Orvesta Embedded IBM i";

// Runs f and returns the HostError it throws; when f returns normally it gives a HostError with
// code 0 and no messages, so the caller's code comparison fails instead of the test stopping.
// Exceptions of any other type pass through.
template <typename F> client::HostError hostErrorOf(F f)
{
    try {
        f();
    } catch (const client::HostError &e) {
        return e;
    }
    return client::HostError(0, {});
}

// Reduces host messages to their printed lines, so two message lists can be compared with QCOMPARE
// and shown readably when they differ.
QStringList lines(const QList<client::HostMessage> &messages)
{
    QStringList all;
    for (const client::HostMessage &m : messages)
        all << m.line();
    return all;
}

// Turns catalog rows into their fixed-width text, so a listing from the ODBC client and one from
// the embedded client compare as plain strings.
QStringList fixedRows(const QList<client::CatalogRow> &rows)
{
    QStringList all;
    for (const client::CatalogRow &r : rows)
        all << r.fixedText();
    return all;
}

} // namespace

// The ini files and environment set in initTestCase hold for the whole process, so every test
// below builds its clients fresh against the same data sources and data directory.
class TestOdbcClient : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();

    void systemNamesFromDataSources_data();
    void systemNamesFromDataSources();
    void defaultSystemIsFirst();
    void unknownSystemRefused();
    void userAndVersionAsEmbedded();
    void listFilesAsEmbedded();
    void missingLibraryAsEmbedded_data();
    void missingLibraryAsEmbedded();
    void runCommandSucceeds();
    void runCommandErrorAsEmbedded_data();
    void runCommandErrorAsEmbedded();
    void driverVersionFromGetInfo();

private:
    testsupport::DataDir m_data;
    QTemporaryDir m_ini;
    // Demo system name, used both as the DSN section name and as its SYSTEM value; the ODBC client
    // addresses systems by these data source names.
    QString m_system;
};

void TestOdbcClient::initTestCase()
{
    QVERIFY(m_ini.isValid());
    // Private ini files, set before the first ODBC call: the machine's are never read.
    m_system = emu::HostStore::DemoSystem;
    // A second driver, not IBM i, whose library path does not exist, so the data sources bound to
    // it show how names of other drivers are treated.
    const QString odbcinst = QStringLiteral("[%1]\nDescription=Embedded IBM i\nDriver=%2\n\n"
                                            "[Some Other Driver]\nDescription=Not IBM i\nDriver=/nonexistent/libx.so\n")
                                 .arg(QLatin1String(DriverName), QStringLiteral(ORVESTA_ODBC_DRIVER));
    // The demo DSN carries DATADIR, so the ODBC driver and the embedded client read one data
    // directory; OTHERDB and SITEDSN point at the other driver.
    const QString odbc = QStringLiteral("[%3]\nDriver=%1\nDATADIR=%2\nSYSTEM=%3\n\n"
                                        "[OTHERDB]\nDriver=Some Other Driver\n\n"
                                        "[SITEDSN]\nDriver=Some Other Driver\n")
                             .arg(QLatin1String(DriverName), m_data.path(), m_system);
    QVERIFY(testsupport::writeBytes(m_ini.filePath(QStringLiteral("odbcinst.ini")), odbcinst.toUtf8()));
    QVERIFY(testsupport::writeBytes(m_ini.filePath(QStringLiteral("odbc.ini")), odbc.toUtf8()));
    // ODBCSYSINI gives the directory of odbcinst.ini and ODBCINI the data source file; ODBCINSTINI
    // is cleared so no inherited value changes which driver file is read.
    qputenv("ODBCSYSINI", QFile::encodeName(m_ini.path()));
    qputenv("ODBCINI", QFile::encodeName(m_ini.filePath(QStringLiteral("odbc.ini"))));
    qunsetenv("ODBCINSTINI");
    // The demo system is made on first use.
    testsupport::connectEmbedded(m_data.path());
}

void TestOdbcClient::systemNamesFromDataSources_data()
{
    QTest::addColumn<QStringList>("extra");
    QTest::addColumn<QStringList>("expected");
    const QString demo = emu::HostStore::DemoSystem;
    // With no extra names only the demo DSN is offered, though OTHERDB also exists in odbc.ini
    // under the other driver.
    QTest::newRow("IBM i drivers only") << QStringList() << QStringList{demo};
    // A name passed in is listed after the IBM i data sources even though its driver is another
    // one.
    QTest::newRow("a site's own name") << QStringList{QStringLiteral("SITEDSN")} << QStringList{demo, "SITEDSN"};
    // A lower-case repeat of the demo name counts as the same system and a blank name is dropped,
    // so the demo name appears once.
    QTest::newRow("no twice, no blanks") << QStringList{demo.toLower(), QStringLiteral(" ")} << QStringList{demo};
}

void TestOdbcClient::systemNamesFromDataSources()
{
    QFETCH(QStringList, extra);
    QFETCH(QStringList, expected);
    QCOMPARE(odbc::OdbcClient(extra).systemNames(), expected);
}

void TestOdbcClient::defaultSystemIsFirst()
{
    // With a single IBM i data source, the first system name must equal the embedded client's
    // default.
    QCOMPARE(odbc::OdbcClient().defaultSystem(), emu::EmuClient(m_data.path()).defaultSystem());
}

void TestOdbcClient::unknownSystemRefused()
{
    odbc::OdbcClient client;
    // OTHERDB exists as a data source but not as an IBM i system, so it is refused with
    // ErrSystemNotFound and the message names it.
    const client::HostError e = hostErrorOf([&] { client.userId(QStringLiteral("OTHERDB")); });
    QCOMPARE(e.code(), unsigned(client::ErrSystemNotFound));
    QVERIFY2(lines(e.messages()).join(u'\n').contains(QStringLiteral("OTHERDB")), e.what());
}

void TestOdbcClient::userAndVersionAsEmbedded()
{
    odbc::OdbcClient client;
    emu::EmuClient embedded(m_data.path());
    QCOMPARE(client.userId(m_system), embedded.userId(m_system));
    // The lower-case name finds the same system as the upper-case one.
    QCOMPARE(client.hostVersion(m_system.toLower()), embedded.hostVersion(m_system));
}

void TestOdbcClient::listFilesAsEmbedded()
{
    odbc::OdbcClient client;
    emu::EmuClient embedded(m_data.path());
    const QStringList expected = fixedRows(embedded.listFiles(m_system, QStringLiteral("ORVDEMO")));
    // More than three files are required, so two empty listings cannot pass as equal.
    QVERIFY(expected.size() > 3);
    // Library names match regardless of case, as the lower-case name shows.
    QCOMPARE(fixedRows(client.listFiles(m_system, QStringLiteral("orvdemo"))), expected);
}

void TestOdbcClient::missingLibraryAsEmbedded_data()
{
    QTest::addColumn<QString>("library");
    // Each value must fail with ErrLibraryNotFound on both clients with the same message lines.
    QTest::newRow("no such library") << QStringLiteral("NOSUCHLIB");
    // Neither reaches the host as part of a command.
    QTest::newRow("no system name") << QStringLiteral("A B')");
    QTest::newRow("generic") << QStringLiteral("ORV*");
}

void TestOdbcClient::missingLibraryAsEmbedded()
{
    QFETCH(QString, library);
    odbc::OdbcClient client;
    emu::EmuClient embedded(m_data.path());
    // Both clients run on the same value; a missing error becomes code 0 through hostErrorOf and
    // fails the first comparison.
    const client::HostError expected = hostErrorOf([&] { embedded.listFiles(m_system, library); });
    const client::HostError actual = hostErrorOf([&] { client.listFiles(m_system, library); });
    QCOMPARE(expected.code(), unsigned(client::ErrLibraryNotFound));
    QCOMPARE(actual.code(), expected.code());
    QCOMPARE(lines(actual.messages()), lines(expected.messages()));
}

void TestOdbcClient::runCommandSucceeds()
{
    odbc::OdbcClient client;
    emu::EmuClient embedded(m_data.path());
    // A quote in the text shows the command is bound, not written into the statement.
    client.runCommand(m_system, QStringLiteral("CRTPF FILE(ORVDEMO/ODBCCMD) RCDLEN(20) TEXT('It''s made')"));
    bool found = false;
    for (const client::CatalogRow &r : embedded.listFiles(m_system, QStringLiteral("ORVDEMO"))) {
        // The file is looked up through the embedded client, which reads the same data directory
        // the driver wrote to.
        if (r.name == u"ODBCCMD") {
            found = true;
            // The doubled quote in the command text comes back as one quote in the description.
            QCOMPARE(r.text, QStringLiteral("It's made"));
        }
    }
    QVERIFY(found);
}

void TestOdbcClient::runCommandErrorAsEmbedded_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("escape");
    // Escape message id that must end the message list of each failure.
    QTest::newRow("file not found") << QStringLiteral("DLTF FILE(ORVDEMO/NOSUCHF)") << QStringLiteral("CPF2105");
    QTest::newRow("library not found") << QStringLiteral("DLTLIB LIB(NOSUCHLIB)") << QStringLiteral("CPF2110");
}

void TestOdbcClient::runCommandErrorAsEmbedded()
{
    QFETCH(QString, command);
    QFETCH(QString, escape);
    odbc::OdbcClient client;
    emu::EmuClient embedded(m_data.path());
    const client::HostError expected = hostErrorOf([&] { embedded.runCommand(m_system, command); });
    const client::HostError actual = hostErrorOf([&] { client.runCommand(m_system, command); });
    QCOMPARE(expected.code(), unsigned(client::ErrCommandFailed));
    // Emptiness is checked first, since last() needs at least one message.
    QVERIFY2(!expected.messages().isEmpty() && expected.messages().last().id == escape, expected.what());
    QCOMPARE(actual.code(), expected.code());
    QCOMPARE(lines(actual.messages()), lines(expected.messages()));
}

void TestOdbcClient::driverVersionFromGetInfo()
{
    // What the driver itself answers, over a raw connection.
    SQLHENV env = SQL_NULL_HENV;
    SQLHDBC dbc = SQL_NULL_HDBC;
    QCOMPARE(SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &env), SQL_SUCCESS);
    // The ODBC version has to be set on the environment before a connection handle is allocated
    // from it.
    SQLSetEnvAttr(env, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
    QCOMPARE(SQLAllocHandle(SQL_HANDLE_DBC, env, &dbc), SQL_SUCCESS);
    // The byte array keeps the connection string alive while the driver reads it through the raw
    // pointer.
    QByteArray dsn = QStringLiteral("DSN=%1").arg(m_system).toUtf8();
    QVERIFY(SQL_SUCCEEDED(SQLDriverConnect(dbc, nullptr, reinterpret_cast<SQLCHAR *>(dsn.data()), SQL_NTS, nullptr, 0,
                                           nullptr, SQL_DRIVER_NOPROMPT)));
    // Zeroed so the buffer holds terminated text even where the driver writes fewer bytes than its
    // size.
    SQLCHAR version[64] = {};
    SQLSMALLINT length = 0;
    QVERIFY(SQL_SUCCEEDED(SQLGetInfo(dbc, SQL_DRIVER_VER, version, sizeof version, &length)));
    // Handles are released before the version checks below.
    SQLDisconnect(dbc);
    SQLFreeHandle(SQL_HANDLE_DBC, dbc);
    SQLFreeHandle(SQL_HANDLE_ENV, env);
    const QString text = QString::fromLatin1(reinterpret_cast<const char *>(version));
    // The text must split into three dotted parts: for 1.2.3 the checks below expect version 1,
    // release 2, modification 3, and toInt also reads parts with leading zeros.
    const QStringList parts = text.split(u'.');
    QCOMPARE(parts.size(), 3);

    odbc::OdbcClient client;
    const client::ClientVersion v = client.clientVersion();
    QCOMPARE(v.version, parts[0].toInt());
    QCOMPARE(v.release, parts[1].toInt());
    QCOMPARE(v.modification, parts[2].toInt());
    // The fix level is the driver's whole version text, unchanged.
    QCOMPARE(client.fixLevel(), text);
}

QTEST_GUILESS_MAIN(TestOdbcClient)
#include "tst_odbcclient.moc"
