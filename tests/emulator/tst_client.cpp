// The host client API on the embedded systems of a data directory.
#include "emulator/emuclient.h"
#include "emulator/hoststore.h"
#include "emulator/job.h"
#include "testsupport.h"

#include <QFile>
#include <QtTest>
#include <optional>

using client::HostError;

namespace {

// Keeps the messages' order, so comparisons of the list also check that diagnostics come before
// the escape message.
QStringList messageIds(const HostError &e)
{
    QStringList ids;
    for (const auto &m : e.messages())
        ids << m.id;
    return ids;
}

// Runs a command and returns the error it raises; a command that succeeds fails the test.
std::optional<HostError> commandError(client::HostClient &c, const QString &system, const QString &command)
{
    // Only HostError is caught; any other exception goes to the caller. On success the function
    // returns nullopt, which each caller checks with QVERIFY2.
    try {
        c.runCommand(system, command);
    } catch (const HostError &e) {
        return e;
    }
    return std::nullopt;
}

} // namespace

// Qt Test calls init before each test function and cleanup after it. Each test therefore starts
// with an empty data directory and a new client, and nothing made in one test is seen in another.
class TestClient : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void freshDirectoryHasDemoSystem();
    void systemsInNameOrder();
    void userAndVersion();
    void listFilesOfDemoLibrary_data();
    void listFilesOfDemoLibrary();
    void fixedText();
    void listFilesOfMissingLibrary();
    void runCommandSucceeds();
    void runCommandFailures_data();
    void runCommandFailures();
    void commandJobHasItsOwnQtemp();
    void unknownSystem_data();
    void unknownSystem();

private:
    QString dataDir() const { return m_dir->path(); }
    // Held by pointer so that init can make a new directory for each test function.
    std::unique_ptr<testsupport::DataDir> m_dir;
    std::unique_ptr<emu::EmuClient> m_client;
};

// The directory is made first because the client is built on its path; a fresh directory yields
// the DEMO400 system.
void TestClient::init()
{
    m_dir = std::make_unique<testsupport::DataDir>();
    m_client = std::make_unique<emu::EmuClient>(dataDir());
}

// Releases the client before the directory it was built on.
void TestClient::cleanup()
{
    m_client.reset();
    m_dir.reset();
}

// Building the client on an empty directory creates DEMO400, makes it the default and writes its
// store file.
void TestClient::freshDirectoryHasDemoSystem()
{
    QCOMPARE(m_client->systemNames(), QStringList{QStringLiteral("DEMO400")});
    QCOMPARE(m_client->defaultSystem(), QStringLiteral("DEMO400"));
    QVERIFY(QFile::exists(emu::HostStore::storePath(dataDir(), QStringLiteral("DEMO400"))));
}

// systemNames lists the store files found in the directory, sorted by name, so ALPHA400 comes
// before DEMO400 and TEST400 after it.
void TestClient::systemsInNameOrder()
{
    QCOMPARE(m_client->systemNames(), QStringList{QStringLiteral("DEMO400")});
    // Created after the client: the client reads the directory, not a snapshot.
    emu::HostStore::create(dataDir(), QStringLiteral("TEST400"), false);
    QCOMPARE(m_client->systemNames(), (QStringList{QStringLiteral("DEMO400"), QStringLiteral("TEST400")}));
    emu::HostStore::create(dataDir(), QStringLiteral("ALPHA400"), false);
    QCOMPARE(m_client->systemNames(),
             (QStringList{QStringLiteral("ALPHA400"), QStringLiteral("DEMO400"), QStringLiteral("TEST400")}));
    // The demo system stays the default even when another sorts first.
    QCOMPARE(m_client->defaultSystem(), QStringLiteral("DEMO400"));
    // The new system is usable and bare: no demo library.
    QVERIFY_THROWS_EXCEPTION(HostError, m_client->listFiles(QStringLiteral("TEST400"), QStringLiteral("ORVDEMO")));
    // A library made on TEST400 lists as empty there, while DEMO400 rejects it. Each system is
    // therefore a store of its own.
    m_client->runCommand(QStringLiteral("TEST400"), QStringLiteral("CRTLIB LIB(ONLYHERE)"));
    QVERIFY(m_client->listFiles(QStringLiteral("TEST400"), QStringLiteral("ONLYHERE")).isEmpty());
    QVERIFY_THROWS_EXCEPTION(HostError, m_client->listFiles(QStringLiteral("DEMO400"), QStringLiteral("ONLYHERE")));
}

// The user id is a host-style name: not empty, at most 10 characters, upper case, with no
// surrounding blanks.
void TestClient::userAndVersion()
{
    const QString user = m_client->userId(QStringLiteral("DEMO400"));
    QVERIFY(!user.isEmpty());
    QVERIFY(user.size() <= 10);
    QCOMPARE(user, user.trimmed().toUpper());
    // System names are not case-sensitive.
    QCOMPARE(m_client->userId(QStringLiteral("demo400")), user);

    // The host reports version 5 or later; the client's own version must have a nonzero version or
    // release.
    const auto [version, release] = m_client->hostVersion(QStringLiteral("DEMO400"));
    QVERIFY(version >= 5);
    QVERIFY(release >= 0);

    const client::ClientVersion cv = m_client->clientVersion();
    QVERIFY(cv.version > 0 || cv.release > 0);
    QVERIFY(!m_client->fixLevel().isEmpty());
}

// Attribute letters: P physical, T table, V view, A alias. The file type is D for data and S for
// source. A null text means the test does not check the text.
void TestClient::listFilesOfDemoLibrary_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QChar>("attribute");
    QTest::addColumn<QChar>("fileType");
    QTest::addColumn<QString>("text");

    // Source files are physical files holding source; their type letter tells them apart.
    QTest::newRow("physical") << "CUSTMAST" << QChar(u'P') << QChar(u'D') << "Customer master";
    QTest::newRow("keyed physical") << "ORDDTL" << QChar(u'P') << QChar(u'D') << "Order detail lines";
    QTest::newRow("SQL table") << "INVOICES" << QChar(u'T') << QChar(u'D') << "Customer invoices";
    QTest::newRow("SQL table 2") << "WAREHOUSE" << QChar(u'T') << QChar(u'D') << "Warehouses";
    QTest::newRow("view") << "OPENORDERS" << QChar(u'V') << QChar(u'D') << "Open orders with customer name";
    QTest::newRow("alias") << "CUSTALIAS" << QChar(u'A') << QChar(u'D') << QString();
    // The client gives a DDM file the alias letter.
    QTest::newRow("DDM file") << "REMCUST" << QChar(u'A') << QChar(u'D') << "Customer master on DEMO400";
    QTest::newRow("DDS source") << "QDDSSRC" << QChar(u'P') << QChar(u'S') << QString();
    QTest::newRow("SQL source") << "QSQLSRC" << QChar(u'P') << QChar(u'S') << QString();
    QTest::newRow("CL source") << "QCLSRC" << QChar(u'P') << QChar(u'S') << QString();
}

// Each row lists the whole ORVDEMO library and looks up its file by name. names is built in row
// order, so the index found in names also picks the same entry in rows.
void TestClient::listFilesOfDemoLibrary()
{
    QFETCH(QString, name);
    QFETCH(QChar, attribute);
    QFETCH(QChar, fileType);
    QFETCH(QString, text);

    const QList<client::CatalogRow> rows = m_client->listFiles(QStringLiteral("DEMO400"), QStringLiteral("ORVDEMO"));
    QStringList names;
    for (const auto &r : rows)
        names << r.name;
    // removeDuplicates returns how many it removed, so 0 means each file is listed once.
    QCOMPARE(names.removeDuplicates(), qsizetype(0));
    const qsizetype at = names.indexOf(name);
    QVERIFY2(at >= 0, qPrintable(names.join(u' ')));
    const client::CatalogRow &row = rows[at];
    QCOMPARE(row.attribute, attribute);
    QCOMPARE(row.fileType, fileType);
    // Tests isNull rather than isEmpty, so that a row can leave the text unchecked.
    if (!text.isNull())
        QCOMPARE(row.text, text);

    // The library name is not case-sensitive, and the listing does not change by asking twice.
    const QList<client::CatalogRow> again = m_client->listFiles(QStringLiteral("DEMO400"), QStringLiteral("orvdemo"));
    // Only the count is compared between the two listings.
    QCOMPARE(again.size(), rows.size());
}

// The refused command must give the diagnostic CPD0074 followed by CPF0006. The long text is then
// written straight into the catalog through a job. That job goes out of scope when its block ends,
// before the client lists the library.
void TestClient::fixedText()
{
    // The host refuses a text past 50 characters; a store can still hold a longer one (an
    // older release wrote what it was given), and the fixed row cuts it.
    try {
        m_client->runCommand(QStringLiteral("DEMO400"),
                             QStringLiteral("CRTSRCPF FILE(ORVDEMO/LONGTEXT) TEXT('%1')").arg(QString(60, u'x')));
        QFAIL("a 60-character text was accepted");
    } catch (const HostError &e) {
        QCOMPARE(messageIds(e), (QStringList{QStringLiteral("CPD0074"), QStringLiteral("CPF0006")}));
    }
    m_client->runCommand(QStringLiteral("DEMO400"), QStringLiteral("CRTSRCPF FILE(ORVDEMO/LONGTEXT)"));
    {
        emu::Job job(emu::HostStore::storePath(dataDir(), QStringLiteral("DEMO400")), QStringLiteral("DEMO400"),
                     QStringLiteral("ORVUSER"));
        job.catalog().setFileText(QStringLiteral("ORVDEMO"), QStringLiteral("LONGTEXT"), QString(60, u'x'));
    }
    // The fixed row is 62 characters: the name in columns 0 to 9, the attribute at 10, the text in
    // the 50 columns 11 to 60, and the file type at 61. That gives 10 + 1 + 50 + 1.
    const QList<client::CatalogRow> rows = m_client->listFiles(QStringLiteral("DEMO400"), QStringLiteral("ORVDEMO"));
    QVERIFY(!rows.isEmpty());
    bool sawNew = false;
    for (const auto &r : rows) {
        const QString fixed = r.fixedText();
        QCOMPARE(fixed.size(), qsizetype(62));
        QCOMPARE(fixed.left(10).trimmed(), r.name);
        QCOMPARE(fixed.at(10), r.attribute);
        QCOMPARE(fixed.mid(11, 50).trimmed(), r.text.left(50).trimmed());
        QCOMPARE(fixed.at(61), r.fileType);
        if (r.name == u"LONGTEXT") {
            sawNew = true;
            QCOMPARE(r.fileType, QChar(u'S'));
            // The 60 stored x characters show as the first 50.
            QCOMPARE(fixed.mid(11, 50), QString(50, u'x'));
        }
    }
    QVERIFY(sawNew);
}

// A missing library gives ErrLibraryNotFound. Both the last message and the what() text name the
// library.
void TestClient::listFilesOfMissingLibrary()
{
    try {
        m_client->listFiles(QStringLiteral("DEMO400"), QStringLiteral("NOSUCHLIB"));
        QFAIL("listing a missing library succeeded");
    } catch (const HostError &e) {
        QCOMPARE(e.code(), unsigned(client::ErrLibraryNotFound));
        QVERIFY(!e.messages().isEmpty());
        QVERIFY2(e.messages().last().text.contains(QStringLiteral("NOSUCHLIB")), e.what());
        QVERIFY2(QString::fromUtf8(e.what()).contains(QStringLiteral("NOSUCHLIB")), e.what());
    }
}

// A new library lists as an empty list rather than an error, unlike a missing one. After CRTSRCPF
// the list holds just the source file.
void TestClient::runCommandSucceeds()
{
    m_client->runCommand(QStringLiteral("DEMO400"), QStringLiteral("CRTLIB LIB(NEWLIB) TEXT('Made by a test')"));
    QVERIFY(m_client->listFiles(QStringLiteral("DEMO400"), QStringLiteral("NEWLIB")).isEmpty());
    m_client->runCommand(QStringLiteral("DEMO400"), QStringLiteral("CRTSRCPF FILE(NEWLIB/QTXTSRC) MBR(*FILE)"));
    const QList<client::CatalogRow> rows = m_client->listFiles(QStringLiteral("DEMO400"), QStringLiteral("NEWLIB"));
    QCOMPARE(rows.size(), qsizetype(1));
    QCOMPARE(rows[0].name, QStringLiteral("QTXTSRC"));
    QCOMPARE(rows[0].fileType, QChar(u'S'));

    // What the command made is on the system, not only in the command's job.
    auto sql = testsupport::connectEmbedded(dataDir());
    // A separate SQL connection sees NEWLIB.QTXTSRC, with no rows.
    QCOMPARE(testsupport::value(*sql, QStringLiteral("SELECT COUNT(*) FROM NEWLIB.QTXTSRC")).toLongLong(),
             qlonglong(0));
}

// Ids are listed in the order expected: diagnostics first, then the escape message. Through the
// client, an unknown command ends with CPF0001.
void TestClient::runCommandFailures_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QStringList>("ids");

    QTest::newRow("library exists") << "CRTLIB LIB(ORVDEMO)" << QStringList{"CPF2111"};
    QTest::newRow("file exists") << "CRTSRCPF FILE(ORVDEMO/QDDSSRC)" << QStringList{"CPF5813", "CPF7302"};
    QTest::newRow("unknown command") << "NOSUCHCMD PARM(1)" << QStringList{"CPD0030", "CPF0001"};
}

// Each failure has code ErrCommandFailed, and every message has text. The what() text is split on
// newlines, and the number of parts must equal the number of ids. A trailing newline would add an
// empty part and fail that count.
void TestClient::runCommandFailures()
{
    QFETCH(QString, command);
    QFETCH(QStringList, ids);
    const auto error = commandError(*m_client, QStringLiteral("DEMO400"), command);
    QVERIFY2(error, "the command succeeded");
    QCOMPARE(error->code(), unsigned(client::ErrCommandFailed));
    // Diagnostics first, the escape message last.
    QCOMPARE(messageIds(*error), ids);
    for (const auto &m : error->messages())
        QVERIFY2(!m.text.isEmpty(), qPrintable(m.id));
    // The exception text has one line per message.
    const QStringList lines = QString::fromUtf8(error->what()).split(u'\n');
    QCOMPARE(lines.size(), ids.size());
    for (qsizetype i = 0; i < ids.size(); ++i)
        QVERIFY2(lines[i].startsWith(ids[i]), qPrintable(lines[i]));
    // Only for the unknown command, the first message, the diagnostic, must name the command.
    if (command.startsWith(QLatin1String("NOSUCHCMD")))
        QVERIFY2(error->messages().first().text.contains(QStringLiteral("NOSUCHCMD")), error->what());
}

// The client keeps one command job across runCommand calls, and its QTEMP keeps X. The SQL
// connection's QTEMP is separate: it has no X, and its own Y never reaches the command job.
void TestClient::commandJobHasItsOwnQtemp()
{
    const QString sys = QStringLiteral("DEMO400");
    m_client->runCommand(sys, QStringLiteral("CRTSRCPF FILE(QTEMP/X)"));

    // An SQL job has a QTEMP of its own: no X there, and it may make its own.
    auto sql = testsupport::connectEmbedded(dataDir());
    QCOMPARE(testsupport::errorId(*sql, QStringLiteral("SELECT * FROM QTEMP.X")), QStringLiteral("SQL0204"));
    sql->executeDirect(QStringLiteral("CALL QSYS2.QCMDEXC('CRTSRCPF FILE(QTEMP/Y)')"));

    // The command job lives on: X is still there, Y never was.
    const auto again = commandError(*m_client, sys, QStringLiteral("CRTSRCPF FILE(QTEMP/X)"));
    QVERIFY2(again, "second CRTSRCPF of QTEMP/X succeeded");
    QCOMPARE(messageIds(*again).last(), QStringLiteral("CPF7302"));
    m_client->runCommand(sys, QStringLiteral("CRTSRCPF FILE(QTEMP/Y)"));

    const QList<client::CatalogRow> qtemp = m_client->listFiles(sys, QStringLiteral("QTEMP"));
    QStringList names;
    for (const auto &r : qtemp)
        names << r.name;
    // Sorted before comparing because the order of the listing is not part of what is tested.
    names.sort();
    QCOMPARE(names, (QStringList{QStringLiteral("X"), QStringLiteral("Y")}));

    // Another client is another command job.
    emu::EmuClient other(dataDir());
    const auto fresh = commandError(other, sys, QStringLiteral("CRTSRCPF FILE(QTEMP/X)"));
    // The message is taken from the error only when one is present, so the empty optional is never
    // dereferenced.
    QVERIFY2(!fresh, fresh ? fresh->what() : "");
}

// Operations 0 to 3 each call one client method with NOSYS. Operation 4 calls runCommand with an
// empty system name.
void TestClient::unknownSystem_data()
{
    QTest::addColumn<int>("operation");
    QTest::newRow("userId") << 0;
    QTest::newRow("hostVersion") << 1;
    QTest::newRow("runCommand") << 2;
    QTest::newRow("listFiles") << 3;
    QTest::newRow("empty name") << 4;
}

// Every call on an unknown or empty system gives ErrSystemNotFound with at least one message. The
// what() text names the system unless the name is empty.
void TestClient::unknownSystem()
{
    QFETCH(int, operation);
    const QString name = operation == 4 ? QString() : QStringLiteral("NOSYS");
    try {
        switch (operation) {
        case 0:
            m_client->userId(name);
            break;
        case 1:
            m_client->hostVersion(name);
            break;
        case 2:
        case 4:
            m_client->runCommand(name, QStringLiteral("CRTLIB LIB(NEVER)"));
            break;
        case 3:
            m_client->listFiles(name, QStringLiteral("ORVDEMO"));
            break;
        }
        // Reached only when the call did not throw.
        QFAIL("an unknown system was accepted");
    } catch (const HostError &e) {
        QCOMPARE(e.code(), unsigned(client::ErrSystemNotFound));
        QVERIFY(!e.messages().isEmpty());
        if (!name.isEmpty())
            QVERIFY2(QString::fromUtf8(e.what()).contains(name), e.what());
    }
    // Asking for an unknown system must not create it: no NOSYS store file appears, and the list
    // still holds only DEMO400.
    QVERIFY(!QFile::exists(emu::HostStore::storePath(dataDir(), QStringLiteral("NOSYS"))));
    QCOMPARE(m_client->systemNames(), QStringList{QStringLiteral("DEMO400")});
}

QTEST_GUILESS_MAIN(TestClient)
#include "tst_client.moc"
