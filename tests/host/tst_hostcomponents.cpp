// The host components: result checks, notifications, system names, catalogue listings,
// remote commands and the EBCDIC table.
#include "emulator/emuclient.h"
#include "emulator/hoststore.h"
#include "db/databaseerror.h"
#include "host/aliasfile.h"
#include "host/ebcdic.h"
#include "host/historystore.h"
#include "host/logger.h"
#include "host/mas400.h"
#include "testsupport.h"

#include <QtTest>
#include <algorithm>
#include <set>

using host::TCustom400;
using host::TmAS400;

namespace {

// A client whose answers and failures the test controls.
class FakeClient : public client::HostClient {
public:
    // By default the fake reports two systems with SYSA as the default. Tests change these fields
    // before or after constructing a TmAS400.
    QStringList systems{QStringLiteral("SYSA"), QStringLiteral("SYSB")};
    QString defaultName = QStringLiteral("SYSA");
    bool failDefault = false;
    bool failSystems = false;
    QString user = QStringLiteral("FAKEUSER");
    std::pair<int, int> version{5, 2};
    QList<client::CatalogRow> rows;
    // Lets a test act in the middle of a listing, for example to start a nested listing on the
    // same component.
    std::function<void()> onList; // runs inside listFiles, before it answers
    QList<client::HostMessage> commandFailure;
    // These counters are mutable because defaultSystem and listFiles are const overrides that
    // still record their calls.
    mutable int defaultCalls = 0;
    mutable QStringList listedSystems;
    QStringList commandSystems;

    // With failSystems set, this throws ErrHostUnavailable. systemList shows that GetSystemList
    // then gives an empty list.
    QStringList systemNames() const override
    {
        if (failSystems)
            throw client::HostError(client::ErrHostUnavailable, {{QString(), QStringLiteral("Client not ready.")}});
        return systems;
    }
    // Counts every call, so tests can see when TmAS400 resolves the default system: once at
    // construction and again on each change to a default spelling.
    QString defaultSystem() const override
    {
        ++defaultCalls;
        if (failDefault)
            throw client::HostError(client::ErrNoDefaultSystem,
                                    {{QString(), QStringLiteral("No default system is configured.")}});
        return defaultName;
    }
    QString userId(const QString &) const override { return user; }
    std::pair<int, int> hostVersion(const QString &) const override { return version; }
    // Records the target system of every command. A non-empty commandFailure makes every command
    // fail with exactly those messages.
    void runCommand(const QString &system, const QString &) override
    {
        commandSystems << system;
        if (!commandFailure.isEmpty())
            throw client::HostError(client::ErrCommandFailed, commandFailure);
    }
    QList<client::CatalogRow> listFiles(const QString &system, const QString &) const override
    {
        listedSystems << system;
        if (onList) {
            // The hook is copied before it is called, so the hook may clear onList without
            // destroying the function object that is running.
            const auto hook = onList;
            hook();
        }
        return rows;
    }
    client::ClientVersion clientVersion() const override { return {1, 2, 3}; }
    QString fixLevel() const override { return QStringLiteral("FAKE"); }
};

// Fields are name, attribute, description text and file type, in the order CatalogRow takes them.
client::CatalogRow row(const QString &name, QChar attribute, const QString &text, QChar type)
{
    return client::CatalogRow{name, attribute, text, type};
}

// The message a call raises, or an empty string when it does not raise.
template <typename F> QString raisedText(F &&f)
{
    // Only host::HostError is caught. Any other exception passes through to the test.
    try {
        f();
    } catch (const host::HostError &e) {
        return e.text();
    }
    return {};
}

// One listener call as recorded by the callbacks below. The defaulted == lets QCOMPARE compare
// whole call lists: data pointer, sender, code and tag.
struct Notification {
    void *data;
    TCustom400 *sender;
    int code;
    QString systemName; // SystemName of a TmAS400 sender when notified
    bool operator==(const Notification &) const = default;
};
// A global is needed because listeners are plain function pointers with a void pointer for data
// and no capture. init clears it before each test.
QList<Notification> g_log;

// recordA and recordB differ only in their tag, so the log shows which function each call went to.
void recordA(void *data, TCustom400 *sender, int code)
{
    g_log << Notification{data, sender, code, QStringLiteral("A")};
}
void recordB(void *data, TCustom400 *sender, int code)
{
    g_log << Notification{data, sender, code, QStringLiteral("B")};
}
// Only ever registered on TmAS400 senders, which makes the cast possible.
void recordSystem(void *data, TCustom400 *sender, int code)
{
    // Only while the sender is still whole.
    const QString name = code == TCustom400::ncDestroying ? QString() : static_cast<TmAS400 *>(sender)->SystemName();
    g_log << Notification{data, sender, code, name};
}

} // namespace

class TestHostComponents : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void checkResultHeaderWithoutMessages();
    void sysNameResolves_data();
    void sysNameResolves();
    void sysNameNotifications();
    void constructionWithoutDefaultSystemRaises();
    void onErrorReplacesTheException();
    void listFileInfoRows();
    void listFileNamesSelection_data();
    void listFileNamesSelection();
    void invalidSelectionCode_data();
    void invalidSelectionCode();
    void emptyLibrary();
    void rowsLoseTrailingBlanks();
    void failedListingRestoresState();
    void nestedListingsShareOneConnection();
    void failedCommandRaisesOneLinePerMessage();
    void onErrorLetsTheCallerContinue();
    void failuresShareOneBase_data();
    void failuresShareOneBase();
    void runRemoteCommand();
    void commandSystemKeepsItsSystem();
    void userIdAndHostVersion();
    void systemList();
    void listenersInOrderAndRemoveFirstOnly();
    void destructionNotifiesDestroying();
    void ebcdicGivenCharacters_data();
    void ebcdicGivenCharacters();
    void ebcdicIsPermutation();
    void replaceAll_data();
    void replaceAll();

private:
    QString dataDir() const { return m_dir->path(); }
    std::unique_ptr<TmAS400> emulated();

    std::unique_ptr<testsupport::DataDir> m_dir;
    std::unique_ptr<client::HostClient> m_client;
};

// Every test gets a fresh data directory and client, so libraries created by one test do not leak
// into another.
void TestHostComponents::init()
{
    g_log.clear();
    m_dir = std::make_unique<testsupport::DataDir>();
    m_client = testsupport::hostClient(dataDir());
}

// The client is released before the data directory it was created over.
void TestHostComponents::cleanup()
{
    m_client.reset();
    m_dir.reset();
}

// The name "AS400" appears in parentheses in error headers such as "TmAS400(AS400).InternalError
// #6003".
std::unique_ptr<TmAS400> TestHostComponents::emulated()
{
    auto as400 = std::make_unique<TmAS400>(*m_client);
    as400->setName(QStringLiteral("AS400"));
    return as400;
}

// Result code 0 raises nothing and leaves LastError at 0. Any other code raises the header
// "<class>(<name>).InternalError #<code>" and stores the code in LastError, e.g. 42.
void TestHostComponents::checkResultHeaderWithoutMessages()
{
    TCustom400 component;
    component.setName(QStringLiteral("X"));
    component.CheckResult(0);
    QCOMPARE(component.LastError, 0u);
    QCOMPARE(raisedText([&] { component.CheckResult(42); }), QStringLiteral("TCustom400(X).InternalError #42"));
    QCOMPARE(component.LastError, 42u);
}

// SysName keeps the value as typed. SystemName resolves *DEFAULT in any case to the client's
// default, DEMO400. Any other name passes through unchanged, lower case included.
void TestHostComponents::sysNameResolves_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("systemName");

    QTest::newRow("upper case") << "*DEFAULT"
                                << "DEMO400";
    QTest::newRow("lower case") << "*default"
                                << "DEMO400";
    QTest::newRow("mixed case") << "*Default"
                                << "DEMO400";
    QTest::newRow("named") << "DEMO400"
                           << "DEMO400";
    QTest::newRow("named as typed") << "other400"
                                    << "other400";
}

void TestHostComponents::sysNameResolves()
{
    QFETCH(QString, value);
    QFETCH(QString, systemName);
    auto as400 = emulated();
    QCOMPARE(as400->SysName(), QStringLiteral("*DEFAULT"));
    QCOMPARE(as400->SystemName(), QStringLiteral("DEMO400"));
    // Setting ELSEWHERE first means each row's value is a change from a different name.
    as400->SetSysName(QStringLiteral("ELSEWHERE"));
    QCOMPARE(as400->SystemName(), QStringLiteral("ELSEWHERE"));
    as400->SetSysName(value);
    QCOMPARE(as400->SysName(), value);
    QCOMPARE(as400->SystemName(), systemName);
}

void TestHostComponents::sysNameNotifications()
{
    FakeClient fake;
    TmAS400 as400(fake);
    // Construction resolves the default system once.
    QCOMPARE(fake.defaultCalls, 1);
    int data = 0;
    as400.AddListener(recordSystem, &data);

    as400.SetSysName(QStringLiteral("SYSB"));
    // Changing is announced before the new name is resolved, changed after.
    QCOMPARE(g_log, (QList<Notification>{{&data, &as400, TCustom400::ncSystemChanging, QStringLiteral("SYSA")},
                                         {&data, &as400, TCustom400::ncSystemChanged, QStringLiteral("SYSB")}}));

    g_log.clear();
    // Setting the name it already has sends no notification.
    as400.SetSysName(QStringLiteral("SYSB"));
    QVERIFY(g_log.isEmpty());

    as400.SetSysName(QStringLiteral("*default"));
    QCOMPARE(g_log.size(), 2);
    QCOMPARE(g_log.last().systemName, QStringLiteral("SYSA"));
    QCOMPARE(fake.defaultCalls, 2);

    // The comparison is exact: another spelling of the same value is a change.
    g_log.clear();
    as400.SetSysName(QStringLiteral("*DEFAULT"));
    QCOMPARE(g_log.size(), 2);
    QCOMPARE(fake.defaultCalls, 3);
    as400.RemoveListener(recordSystem);
}

// Construction resolves the default system, so a failing client surfaces from the constructor. The
// parentheses are empty because no name was set yet. what() carries the same text encoded as
// UTF-8.
void TestHostComponents::constructionWithoutDefaultSystemRaises()
{
    FakeClient fake;
    fake.failDefault = true;
    try {
        TmAS400 as400(fake);
        QFAIL("constructed without a default system");
    } catch (const host::HostError &e) {
        QCOMPARE(e.code(), quint32(client::ErrNoDefaultSystem));
        QCOMPARE(e.text(), QStringLiteral("TmAS400().InternalError #6002\r\nNo default system is configured."));
        QCOMPARE(QString::fromUtf8(e.what()), e.text());
    }
}

// With OnError set, a failure calls the handler with the component instead of throwing. LastError
// and ErrorTexts keep the failure's code and messages.
void TestHostComponents::onErrorReplacesTheException()
{
    FakeClient fake;
    TmAS400 as400(fake);
    QList<TCustom400 *> senders;
    as400.OnError = [&](TCustom400 *sender) { senders << sender; };
    as400.AddListener(recordSystem, nullptr);
    fake.failDefault = true;

    // Moving to SYSB first makes "*default" a real change, so resolution runs and hits
    // failDefault.
    as400.SetSysName(QStringLiteral("SYSB"));
    as400.SetSysName(QStringLiteral("*default"));
    QCOMPARE(senders, QList<TCustom400 *>{&as400});
    QCOMPARE(as400.LastError, quint32(client::ErrNoDefaultSystem));
    QCOMPARE(as400.ErrorTexts(), QStringList{QStringLiteral("No default system is configured.")});
    // The setter went on: stored, resolved to what the failed call left, announced.
    QCOMPARE(as400.SysName(), QStringLiteral("*default"));
    QCOMPARE(as400.SystemName(), QString());
    QCOMPARE(g_log.last().code, int(TCustom400::ncSystemChanged));

    // The next successful call clears the error.
    QCOMPARE(as400.UserID(), QStringLiteral("FAKEUSER"));
    QCOMPARE(as400.LastError, 0u);
    QVERIFY(as400.ErrorTexts().isEmpty());
    as400.RemoveListener(recordSystem);
}

// A physical file and a source file are created through the real client. The library name matches
// in any case. Each line is the name padded to 10, the attribute, the text padded to 50 and the
// type. For CUSTOMERS that is 10 + 1 + (9 + 40 + 1) + 1 = 62 characters.
void TestHostComponents::listFileInfoRows()
{
    m_client->runCommand(QStringLiteral("DEMO400"), QStringLiteral("CRTLIB LIB(HOSTLIB)"));
    m_client->runCommand(QStringLiteral("DEMO400"),
                         QStringLiteral("CRTPF FILE(HOSTLIB/CUSTOMERS) RCDLEN(80) TEXT('Customers')"));
    m_client->runCommand(QStringLiteral("DEMO400"), QStringLiteral("CRTSRCPF FILE(HOSTLIB/QCLSRC) TEXT('CL source')"));
    auto as400 = emulated();
    QList<bool> busy;
    as400->SetBusyHook([&](bool b) { busy << b; });

    QStringList lines{QStringLiteral("stale")};
    as400->ListFileInfo(QStringLiteral("hostlib"), lines);
    // Sorting makes the comparison independent of the order the emulated client returns.
    lines.sort();
    const QString blanks40(40, u' ');
    QCOMPARE(
        lines,
        (QStringList{QStringLiteral("CUSTOMERS P") + QStringLiteral("Customers") + blanks40 + QStringLiteral(" D"),
                     QStringLiteral("QCLSRC    P") + QStringLiteral("CL source") + blanks40 + QStringLiteral(" S")}));
    QCOMPARE(lines.first().size(), TmAS400::CatalogRowSize);
    // The busy hook brackets the listing, and the database connection is released once the listing
    // ends.
    QCOMPARE(busy, (QList<bool>{true, false}));
    QCOMPARE(as400->LastError, 0u);
    QCOMPARE(as400->DatabaseUseCount(), 0);
    QVERIFY(!as400->HasDatabaseConnection());

    // The same list is reused, and each call replaces its content rather than appending.
    as400->ListFileNames(QStringLiteral("HOSTLIB"), host::FileTypeSource, host::AttributeAll, lines);
    QCOMPARE(lines, QStringList{QStringLiteral("QCLSRC")});
    as400->ListFileNames(QStringLiteral("HOSTLIB"), host::FileTypeData, host::AttributePhysical, lines);
    QCOMPARE(lines, QStringList{QStringLiteral("CUSTOMERS")});
}

// Derived from the rows below: type 1 takes all, 2 the source row (type S) and 3 the data rows
// (type D). Attribute 1 takes all, 2 takes P and T, 3 takes L and V, 4 takes T only and 5 takes V
// only. The A and D rows show up only under attribute 1.
void TestHostComponents::listFileNamesSelection_data()
{
    QTest::addColumn<int>("fileType");
    QTest::addColumn<int>("attributes");
    QTest::addColumn<QStringList>("names");

    const QStringList all{"PHYS", "SRC", "LOGI", "TABL", "VIEW", "ALIA", "DDMF"};
    QTest::newRow("all") << 1 << 1 << all;
    QTest::newRow("source") << 2 << 1 << QStringList{"SRC"};
    QTest::newRow("data") << 3 << 1 << QStringList{"PHYS", "LOGI", "TABL", "VIEW", "ALIA", "DDMF"};
    QTest::newRow("physical") << 1 << 2 << QStringList{"PHYS", "SRC", "TABL"};
    QTest::newRow("physical data") << 3 << 2 << QStringList{"PHYS", "TABL"};
    QTest::newRow("logical") << 1 << 3 << QStringList{"LOGI", "VIEW"};
    QTest::newRow("sql tables") << 1 << 4 << QStringList{"TABL"};
    QTest::newRow("sql views") << 1 << 5 << QStringList{"VIEW"};
    QTest::newRow("logical source") << 2 << 3 << QStringList{};
}

void TestHostComponents::listFileNamesSelection()
{
    QFETCH(int, fileType);
    QFETCH(int, attributes);
    QFETCH(QStringList, names);
    FakeClient fake;
    fake.rows = {row("PHYS", u'P', "Physical", u'D'), row("SRC", u'P', "Source", u'S'),
                 row("LOGI", u'L', "Logical", u'D'),  row("TABL", u'T', "Table", u'D'),
                 row("VIEW", u'V', "View", u'D'),     row("ALIA", u'A', "Alias", u'D'),
                 row("DDMF", u'D', "DDM", u'D')};
    TmAS400 as400(fake);
    QStringList lines;
    as400.ListFileNames(QStringLiteral("LIB"), fileType, attributes, lines);
    // In the client's order.
    QCOMPARE(lines, names);
}

// Types outside 1 to 3 and attributes outside 1 to 5 are the invalid cases.
void TestHostComponents::invalidSelectionCode_data()
{
    QTest::addColumn<int>("fileType");
    QTest::addColumn<int>("attributes");

    QTest::newRow("type 0") << 0 << 1;
    QTest::newRow("type 4") << 4 << 1;
    QTest::newRow("attributes 0") << 1 << 0;
    QTest::newRow("attributes 6") << 1 << 6;
}

// An invalid code raises #6101 before the client is asked for rows and before any database
// connection is taken.
void TestHostComponents::invalidSelectionCode()
{
    QFETCH(int, fileType);
    QFETCH(int, attributes);
    FakeClient fake;
    fake.rows = {row("PHYS", u'P', "Physical", u'D')};
    TmAS400 as400(fake);
    QStringList lines;
    const QString text = raisedText([&] { as400.ListFileNames(QStringLiteral("LIB"), fileType, attributes, lines); });
    QVERIFY2(text.startsWith(QStringLiteral("TmAS400().InternalError #6101\r\n")), qPrintable(text));
    QCOMPARE(as400.LastError, quint32(host::ErrInvalidSelection));
    QVERIFY(lines.isEmpty());
    QVERIFY(fake.listedSystems.isEmpty());
    QCOMPARE(as400.DatabaseUseCount(), 0);
}

void TestHostComponents::emptyLibrary()
{
    m_client->runCommand(QStringLiteral("DEMO400"), QStringLiteral("CRTLIB LIB(EMPTY)"));
    auto as400 = emulated();
    QStringList lines{QStringLiteral("stale")};
    as400->ListFileInfo(QStringLiteral("EMPTY"), lines);
    QVERIFY(lines.isEmpty());
    QCOMPARE(as400->LastError, 0u);
    lines << QStringLiteral("stale");
    as400->ListFileNames(QStringLiteral("EMPTY"), host::FileTypeAll, host::AttributeAll, lines);
    QVERIFY(lines.isEmpty());
    QCOMPARE(as400->LastError, 0u);
}

// Names lose trailing blanks, stop at their first NUL and are cut to 10 characters, so ELEVENCHARS
// becomes ELEVENCHAR. In ListFileInfo the trailing blanks of a whole line go too, as in "QCLSRC
// P" with empty text and blank type.
void TestHostComponents::rowsLoseTrailingBlanks()
{
    FakeClient fake;
    fake.rows = {row("QCLSRC    ", u'P', "", u' '), row(QStringLiteral("NUL") + QChar(0) + "NAME", u'P', "x", u'D'),
                 row("CUT", u'P', QStringLiteral("text") + QChar(0) + "hidden", u'D'),
                 row("ELEVENCHARS", u'L', "Long name", u'D')};
    TmAS400 as400(fake);
    QStringList lines;
    as400.ListFileNames(QStringLiteral("LIB"), host::FileTypeAll, host::AttributeAll, lines);
    QCOMPARE(lines, (QStringList{"QCLSRC", "NUL", "CUT", "ELEVENCHAR"}));
    as400.ListFileInfo(QStringLiteral("LIB"), lines);
    // A row ends at its first NUL.
    QCOMPARE(lines, (QStringList{"QCLSRC    P", "NUL", "CUT       Ptext",
                                 QStringLiteral("ELEVENCHARLLong name") + QString(41, u' ') + u'D'}));
}

// A missing library raises a header line and one host message line. The busy hook still reports
// false, the connection is released and the stale lines are cleared.
void TestHostComponents::failedListingRestoresState()
{
    auto as400 = emulated();
    QList<bool> busy;
    as400->SetBusyHook([&](bool b) { busy << b; });
    QStringList lines{QStringLiteral("stale")};
    const QString text = raisedText([&] { as400->ListFileInfo(QStringLiteral("NOSUCH"), lines); });
    const QStringList textLines = text.split(QStringLiteral("\r\n"));
    QCOMPARE(textLines.size(), 2);
    QCOMPARE(textLines.at(0), QStringLiteral("TmAS400(AS400).InternalError #6004"));
    QVERIFY2(textLines.at(1).startsWith(QStringLiteral("CPF2110 - ")), qPrintable(text));
    QCOMPARE(busy, (QList<bool>{true, false}));
    QCOMPARE(as400->DatabaseUseCount(), 0);
    QVERIFY(!as400->HasDatabaseConnection());
    QVERIFY(lines.isEmpty());
}

// The hook runs inside the outer listFiles call and starts a second listing on the same component.
// The inner listing reuses the outer connection, so the handle does not change. Once the inner
// listing ends the use count is back to 1, held by the outer listing, and only one connection was
// ever started.
void TestHostComponents::nestedListingsShareOneConnection()
{
    FakeClient fake;
    fake.rows = {row("FILE1", u'P', "One", u'D')};
    TmAS400 as400(fake);
    quint32 outerHandle = 0;
    quint32 afterInnerHandle = 0;
    int useCountInside = -1;
    QStringList innerLines;
    fake.onList = [&] {
        // The hook clears itself first, so the inner listing's listFiles call does not run it
        // again.
        fake.onList = nullptr;
        outerHandle = as400.DatabaseConnection();
        as400.ListFileNames(QStringLiteral("INNER"), host::FileTypeAll, host::AttributeAll, innerLines);
        QVERIFY(as400.HasDatabaseConnection());
        afterInnerHandle = as400.DatabaseConnection();
        useCountInside = as400.DatabaseUseCount();
    };
    QStringList lines;
    as400.ListFileInfo(QStringLiteral("OUTER"), lines);

    QCOMPARE(innerLines, QStringList{QStringLiteral("FILE1")});
    QCOMPARE(lines.size(), 1);
    QVERIFY(outerHandle != 0);
    QCOMPARE(afterInnerHandle, outerHandle);
    QCOMPARE(useCountInside, 1);
    QCOMPARE(as400.DatabaseConnectionStarts(), 1);
    // Stopped when the outer listing ended; the next listing opens a new one.
    QVERIFY(!as400.HasDatabaseConnection());
    QCOMPARE(as400.DatabaseUseCount(), 0);
    as400.ListFileInfo(QStringLiteral("AGAIN"), lines);
    QCOMPARE(as400.DatabaseConnectionStarts(), 2);
}

// The error text is a header line followed by one CRLF-separated line per host message, here three
// lines for two messages.
void TestHostComponents::failedCommandRaisesOneLinePerMessage()
{
    auto as400 = emulated();
    try {
        host::RunRemoteCommand(*as400, QStringLiteral("NOSUCHCMD PARM(1)"));
        QFAIL("the command succeeded");
    } catch (const host::HostError &e) {
        const QStringList lines = e.text().split(QStringLiteral("\r\n"));
        QCOMPARE(lines.size(), 3);
        QCOMPARE(lines.at(0), QStringLiteral("TmAS400(AS400).InternalError #6003"));
        QVERIFY2(lines.at(1).startsWith(QStringLiteral("CPD0030 - ")), qPrintable(lines.at(1)));
        // The remote command server ends a command it cannot find with CPF0001; a client that
        // runs it through QCMDEXC (ODBC) sees QCMDEXC's own CPF0006, as on the host.
        const QString escape = testsupport::viaOdbc() ? QStringLiteral("CPF0006 - ") : QStringLiteral("CPF0001 - ");
        QVERIFY2(lines.at(2).startsWith(escape), qPrintable(lines.at(2)));
        QCOMPARE(e.code(), quint32(client::ErrCommandFailed));
        QCOMPARE(QString::fromUtf8(e.what()), e.text());
    }
    QCOMPARE(as400->LastError, quint32(client::ErrCommandFailed));
}

// index picks a lambda from the raise array in failuresShareOneBase. messageId is empty where the
// failure carries no id.
void TestHostComponents::failuresShareOneBase_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("textStart");
    QTest::addColumn<QString>("messageId");
    QTest::newRow("host command") << 0 << "TmAS400(AS400).InternalError #6003\r\nCPD0030 - " << "CPD0030";
    QTest::newRow("client without id") << 1 << "TmAS400().InternalError #6002\r\nNo default system" << "";
    QTest::newRow("own check after a host message") << 2 << "TmAS400(AS400).InternalError #6101" << "";
    QTest::newRow("database") << 3 << "Not found.\nMessage id: SQL0204" << "SQL0204";
    QTest::newRow("database without id") << 4 << "Broken." << "";
    QTest::newRow("alias file") << 5 << "Orvesta.as4, line 3: bad" << "";
    QTest::newRow("history file") << 6 << "Orvesta.hst: bad" << "";
    QTest::newRow("log file") << 7 << "Cannot open" << "";
}

// Every kind of failure is caught through db::HostFailure. For each one, text, messageId, what()
// and failureText all agree.
void TestHostComponents::failuresShareOneBase()
{
    QFETCH(int, index);
    QFETCH(QString, textStart);
    QFETCH(QString, messageId);
    FakeClient fake;
    // Only the second lambda relies on this, by constructing a TmAS400 over the failing client.
    fake.failDefault = true;
    auto as400 = emulated();
    QStringList lines;
    const std::function<void()> raise[] = {
        [&] { host::RunRemoteCommand(*as400, QStringLiteral("NOSUCHCMD PARM(1)")); },
        [&] { TmAS400 failing(fake); },
        [&] {
            // The id of an earlier failure does not stay with the component.
            as400->OnError = [](TCustom400 *) {};
            host::RunRemoteCommand(*as400, QStringLiteral("NOSUCHCMD PARM(1)"));
            as400->OnError = nullptr;
            // Type 9 is out of range, so this raises #6101. Its message id must be empty even
            // though the command just before left one behind.
            as400->ListFileNames(QStringLiteral("LIB"), 9, 1, lines);
        },
        [] {
            throw db::DatabaseError(QStringLiteral("Not found."), QStringLiteral("SQL0204"), QStringLiteral("42704"),
                                    -204);
        },
        [] { throw db::DatabaseError(QStringLiteral("Broken.")); },
        [] { throw host::AliasFileError(QStringLiteral("Orvesta.as4"), 3, QStringLiteral("bad")); },
        [] { throw host::HistoryFileError(QStringLiteral("Orvesta.hst"), QStringLiteral("bad")); },
        [] { throw host::LogFileError(QStringLiteral("Cannot open")); },
    };
    try {
        raise[index]();
        QFAIL("nothing was raised");
    } catch (const db::HostFailure &e) {
        QVERIFY2(e.text().startsWith(textStart), qPrintable(e.text()));
        QCOMPARE(e.messageId(), messageId);
        QCOMPARE(QString::fromUtf8(e.what()), e.text());
        QCOMPARE(db::failureText(e), e.text());
    }
}

// With OnError set, both failures go to the handler and the calls return. The failed command
// leaves two error texts. A later successful command clears LastError, and listing the new library
// calls the handler no more.
void TestHostComponents::onErrorLetsTheCallerContinue()
{
    auto as400 = emulated();
    int errors = 0;
    as400->OnError = [&](TCustom400 *sender) {
        QCOMPARE(sender, as400.get());
        ++errors;
    };
    QVERIFY(host::RunRemoteCommand(*as400, QStringLiteral("NOSUCHCMD PARM(1)")));
    QCOMPARE(errors, 1);
    QCOMPARE(as400->LastError, quint32(client::ErrCommandFailed));
    QCOMPARE(as400->ErrorTexts().size(), 2);

    QStringList lines{QStringLiteral("stale")};
    as400->ListFileInfo(QStringLiteral("NOSUCH"), lines);
    QCOMPARE(errors, 2);
    QVERIFY(lines.isEmpty());
    QCOMPARE(as400->DatabaseUseCount(), 0);

    QVERIFY(host::RunRemoteCommand(*as400, QStringLiteral("CRTLIB LIB(AFTER)")));
    QCOMPARE(as400->LastError, 0u);
    as400->ListFileInfo(QStringLiteral("AFTER"), lines);
    QCOMPARE(errors, 2);
}

// The command system is started by the first command and reused by the second, so the handle stays
// the same.
void TestHostComponents::runRemoteCommand()
{
    auto as400 = emulated();
    QVERIFY(!as400->HasCommandSystem());
    QVERIFY(host::RunRemoteCommand(*as400, QStringLiteral("CRTLIB LIB(CMDLIB)")));
    const quint32 handle = as400->CommandSystem();
    QVERIFY(host::RunRemoteCommand(*as400, QStringLiteral("CRTSRCPF FILE(CMDLIB/QCLSRC) TEXT('CL source')")));
    QCOMPARE(as400->CommandSystem(), handle);
    QStringList lines;
    as400->ListFileNames(QStringLiteral("CMDLIB"), host::FileTypeAll, host::AttributeAll, lines);
    QCOMPARE(lines, QStringList{QStringLiteral("QCLSRC")});
    // Nothing counts the command system's users, so one release stops it.
    as400->ReleaseCommandSystem();
    QVERIFY(!as400->HasCommandSystem());
}

// The command system keeps the system it was started on, so after the switch to SYSB commands
// still go to SYSA. A database connection opened for a listing afterwards uses the new system.
void TestHostComponents::commandSystemKeepsItsSystem()
{
    FakeClient fake;
    TmAS400 as400(fake);
    host::RunRemoteCommand(as400, QStringLiteral("DSPLIB LIB(QGPL)"));
    as400.SetSysName(QStringLiteral("SYSB"));
    host::RunRemoteCommand(as400, QStringLiteral("DSPLIB LIB(QGPL)"));
    QCOMPARE(fake.commandSystems, (QStringList{QStringLiteral("SYSA"), QStringLiteral("SYSA")}));
    QCOMPARE(as400.CommandSystemName(), QStringLiteral("SYSA"));
    // A connection opened after the change serves the new system.
    QStringList lines;
    as400.ListFileInfo(QStringLiteral("LIB"), lines);
    QCOMPARE(fake.listedSystems, QStringList{QStringLiteral("SYSB")});
}

// UserID is cut to 10 characters. HostVersion is formatted as "V<version>R<release>" from the
// client on each call, so changing fake.version shows without building a new component.
void TestHostComponents::userIdAndHostVersion()
{
    auto as400 = emulated();
    QCOMPARE(as400->UserID(), m_client->userId(QStringLiteral("DEMO400")));
    const auto [version, release] = m_client->hostVersion(QStringLiteral("DEMO400"));
    QCOMPARE(as400->HostVersion(), QStringLiteral("V%1R%2").arg(version).arg(release));

    FakeClient fake;
    fake.user = QStringLiteral("LONGUSERNAME");
    fake.version = {5, 2};
    TmAS400 other(fake);
    QCOMPARE(other.UserID(), QStringLiteral("LONGUSERNA"));
    QCOMPARE(other.HostVersion(), QStringLiteral("V5R2"));
    fake.version = {7, 10};
    QCOMPARE(other.HostVersion(), QStringLiteral("V7R10"));
}

// GetSystemList replaces the list's content and keeps the client's order, ZED before ALPHA. A
// failing or empty client leaves the list empty. With the emulated client, each created store adds
// a system.
void TestHostComponents::systemList()
{
    QStringList lines{QStringLiteral("stale")};
    host::GetSystemList(*m_client, lines);
    QCOMPARE(lines, QStringList{QStringLiteral("DEMO400")});
    if (testsupport::viaOdbc())
        QSKIP("an ODBC client's systems are its data sources, not the stores a host creates");
    emu::HostStore::create(dataDir(), QStringLiteral("TEST400"), false);
    host::GetSystemList(*m_client, lines);
    QCOMPARE(lines, (QStringList{QStringLiteral("DEMO400"), QStringLiteral("TEST400")}));

    FakeClient fake;
    fake.systems = {QStringLiteral("ZED"), QStringLiteral("ALPHA")};
    host::GetSystemList(fake, lines);
    QCOMPARE(lines, (QStringList{QStringLiteral("ZED"), QStringLiteral("ALPHA")}));
    fake.failSystems = true;
    host::GetSystemList(fake, lines);
    QVERIFY(lines.isEmpty());
    fake.failSystems = false;
    fake.systems.clear();
    lines << QStringLiteral("stale");
    host::GetSystemList(fake, lines);
    QVERIFY(lines.isEmpty());
}

// Listeners are called in the order they were added. RemoveListener removes only the first
// registration of a function: d1's recordA goes and d3's stays. Removing a function never added
// does nothing. The last two removals empty the list.
void TestHostComponents::listenersInOrderAndRemoveFirstOnly()
{
    FakeClient fake;
    TmAS400 as400(fake);
    int d1 = 1, d2 = 2, d3 = 3;
    as400.AddListener(recordA, &d1);
    as400.AddListener(recordB, &d2);
    as400.AddListener(recordA, &d3);
    as400.Loaded();
    QCOMPARE(g_log, (QList<Notification>{{&d1, &as400, TCustom400::ncLoaded, QStringLiteral("A")},
                                         {&d2, &as400, TCustom400::ncLoaded, QStringLiteral("B")},
                                         {&d3, &as400, TCustom400::ncLoaded, QStringLiteral("A")}}));

    g_log.clear();
    as400.RemoveListener(recordA);
    as400.RemoveListener(recordSystem); // not registered: nothing happens
    as400.NotifyListeners(7);
    QCOMPARE(g_log,
             (QList<Notification>{{&d2, &as400, 7, QStringLiteral("B")}, {&d3, &as400, 7, QStringLiteral("A")}}));
    as400.RemoveListener(recordA);
    as400.RemoveListener(recordB);
}

void TestHostComponents::destructionNotifiesDestroying()
{
    FakeClient fake;
    auto as400 = std::make_unique<TmAS400>(fake);
    int data = 0;
    as400->AddListener(recordSystem, &data);
    // An open connection held twice and a started command system are closed on the way.
    as400->BeginDatabaseUse();
    as400->BeginDatabaseUse();
    as400->DatabaseConnection();
    as400->CommandSystem();
    TCustom400 *sender = as400.get();
    // The log holds only ncDestroying. Closing the twice-held connection and the command system
    // during destruction sends no notification of its own.
    as400.reset();
    QCOMPARE(g_log, (QList<Notification>{{&data, sender, TCustom400::ncDestroying, QString()}}));
}

// Each row pairs a Latin-1 code with the value that both ebcdicOf and EbcdicTable must give for
// it.
void TestHostComponents::ebcdicGivenCharacters_data()
{
    QTest::addColumn<int>("latin1");
    QTest::addColumn<int>("ebcdic");

    // The exchanged pairs.
    QTest::newRow("#") << 0x23 << 0xB1;
    QTest::newRow("@") << 0x40 << 0x44;
    QTest::newRow("[") << 0x5B << 0x90;
    QTest::newRow("\\") << 0x5C << 0x48;
    QTest::newRow("]") << 0x5D << 0xB5;
    QTest::newRow("`") << 0x60 << 0xA0;
    QTest::newRow("{") << 0x7B << 0x51;
    QTest::newRow("}") << 0x7D << 0x54;
    QTest::newRow("~") << 0x7E << 0xBD;
    QTest::newRow("broken bar") << 0xA6 << 0xDD;
    QTest::newRow("pound") << 0xA3 << 0x7B;
    QTest::newRow("a grave") << 0xE0 << 0x7C;
    QTest::newRow("degree") << 0xB0 << 0x4A;
    QTest::newRow("c cedilla") << 0xE7 << 0xE0;
    QTest::newRow("section") << 0xA7 << 0x5A;
    QTest::newRow("micro") << 0xB5 << 0x79;
    QTest::newRow("e acute") << 0xE9 << 0xC0;
    QTest::newRow("e grave") << 0xE8 << 0xD0;
    QTest::newRow("diaeresis") << 0xA8 << 0xA1;
    QTest::newRow("u grave") << 0xF9 << 0x6A;
    // Plain CCSID 500 elsewhere.
    QTest::newRow("A") << 0x41 << 0xC1;
    QTest::newRow("Z") << 0x5A << 0xE9;
    QTest::newRow("a") << 0x61 << 0x81;
    QTest::newRow("0") << 0x30 << 0xF0;
    QTest::newRow("blank") << 0x20 << 0x40;
    QTest::newRow("!") << 0x21 << 0x4F;
    QTest::newRow("|") << 0x7C << 0xBB;
    QTest::newRow("^") << 0x5E << 0x5F;
    QTest::newRow("line feed") << 0x0A << 0x25;
    QTest::newRow("NUL") << 0x00 << 0x00;
    QTest::newRow("y diaeresis") << 0xFF << 0xDF;
}

void TestHostComponents::ebcdicGivenCharacters()
{
    QFETCH(int, latin1);
    QFETCH(int, ebcdic);
    QCOMPARE(int(host::ebcdicOf(uchar(latin1))), ebcdic);
    QCOMPARE(int(host::EbcdicTable[latin1]), ebcdic);
}

// 256 entries giving 256 distinct values means no value repeats, so the table maps one to one.
void TestHostComponents::ebcdicIsPermutation()
{
    const std::set<quint8> values(host::EbcdicTable.begin(), host::EbcdicTable.end());
    QCOMPARE(values.size(), size_t(256));
}

// Matches are replaced left to right without overlap, so "aaa" with "aa" gives "ba". Inserted text
// is not scanned again, so "ab" with "a" gives "aab". Matching is case-sensitive, and an empty
// pattern leaves the text unchanged.
void TestHostComponents::replaceAll_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<QString>("replacement");
    QTest::addColumn<QString>("result");

    QTest::newRow("every occurrence") << "a-b-c"
                                      << "-"
                                      << " - "
                                      << "a - b - c";
    QTest::newRow("case-sensitive") << "Select select SELECT"
                                    << "select"
                                    << "X"
                                    << "Select X SELECT";
    QTest::newRow("left to right, no overlap") << "aaa"
                                               << "aa"
                                               << "b"
                                               << "ba";
    QTest::newRow("replacement holds pattern") << "ab"
                                               << "a"
                                               << "aa"
                                               << "aab";
    QTest::newRow("removal") << "x\r\ny\r\n"
                             << "\r\n"
                             << ""
                             << "xy";
    QTest::newRow("absent") << "abc"
                            << "z"
                            << "y"
                            << "abc";
    QTest::newRow("empty pattern") << "abc"
                                   << ""
                                   << "y"
                                   << "abc";
}

void TestHostComponents::replaceAll()
{
    QFETCH(QString, text);
    QFETCH(QString, pattern);
    QFETCH(QString, replacement);
    QFETCH(QString, result);
    QCOMPARE(host::ReplaceAll(text, pattern, replacement), result);
}

QTEST_GUILESS_MAIN(TestHostComponents)
#include "tst_hostcomponents.moc"
