// Signing on to ODBC systems: the dialog through the prompt seam, retries with the host's
// message, the keychain, and no password left in any file of the program.
#include "app/configform.h"
#include "app/keychainvault.h"
#include "app/mainform.h"
#include "app/splash.h"
#include "app/session.h"
#include "app/signon.h"
#include "app/systemsclient.h"
#include "client/hostclient.h"
#include "emulator/hoststore.h"
#include "host/mas400.h"
#include "support/registry.h"
#include "support/scriptedprompter.h"
#include "testsupport.h"
#include "ui/signondialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QDirIterator>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <stdexcept>

namespace {

// Name under which odbcinst.ini registers the test's driver. PRODHOST and AUTOHOST name it, and an
// ODBC system's description is expected to be "ODBC: " followed by it.
const char *const DriverName = "Orvesta Embedded IBM i";
// The only password hostAttempt accepts. noPasswordInAnyFile counts any file holding this exact
// text as a place the password was written.
const QString Password = QStringLiteral("Pw-7f3q!x");

// A keychain in memory; `up` false stands for a desktop without a keychain service.
class MemoryVault : public PasswordVault {
public:
    // When false, available() reports false, read finds nothing, and write stores nothing and
    // returns false. remove still erases whatever the up flag says.
    bool up = true;
    // Stored passwords keyed by SignOn::vaultKey(system, user). The tests read and seed this map
    // directly to see what sign-on kept.
    QHash<QString, QString> kept;
    bool available() const override { return up; }
    // A down vault hides even keys present in kept, so an entry seeded before up is cleared cannot
    // be read.
    std::optional<QString> read(const QString &key) override
    {
        if (!up || !kept.contains(key))
            return std::nullopt;
        return kept.value(key);
    }
    // Reports success only when it actually stored the password, so a caller can tell a down
    // keychain from a stored one.
    bool write(const QString &key, const QString &password) override
    {
        if (up)
            kept.insert(key, password);
        return up;
    }
    void remove(const QString &key) override { kept.remove(key); }
};

// The configuration dialog's view of the main window, recording what it was asked.
class FakeConfigHost : public ConfigHost {
public:
    // Holds the session by reference, so the session must outlive this host.
    explicit FakeConfigHost(Session &session) : m_session(session) {}
    // Last name passed to applySystem. cancelledSignOnKeepsTheCurrentSystem expects it to hold the
    // demo system right after the form is built.
    QString current;
    // Returned by signOn; false plays a sign-on the user cancelled.
    bool signOnAnswer = true;
    // Each system the form asked to sign on to, in call order.
    QStringList signOns;
    int closedWindows = 0;
    // Records the name and also points the session at it, so the real session follows whatever
    // system the form applies.
    void applySystem(const QString &name) override
    {
        current = name;
        m_session.setDatabase(name);
    }
    QString currentSystem() const override { return current; }
    // The comma operator counts the call, then reports that every window closed.
    bool closeAllWindows() override { return ++closedWindows, true; }
    void closeConnections() override { m_session.closeConnections(); }
    void installWheelHook() override {}
    void applyConfigToChildren() override {}
    void abortProgram() override {}
    // Appends the system to signOns, then returns the scripted answer.
    bool signOn(const QString &system) override { return signOns << system, signOnAnswer; }
    // Descriptions come from the real session, so tooltips and labels in the form match what
    // SystemsClient reports.
    QString systemDescription(const QString &system) const override { return m_session.systemDescription(system); }

private:
    Session &m_session;
};

// Every file below a directory that holds `text`.
QStringList filesHolding(const QString &dir, const QString &text)
{
    // Compares the UTF-8 bytes of text against each file's whole contents, read into memory at
    // once.
    QStringList found;
    // Hidden files and all subdirectories are included, so settings kept in dot-files or nested
    // folders are searched too.
    QDirIterator it(dir, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile f(path);
        // A file that cannot be opened is passed over without being reported.
        if (f.open(QIODevice::ReadOnly) && f.readAll().contains(text.toUtf8()))
            found << path;
    }
    return found;
}

} // namespace

// Qt Test runs initTestCase once, then init before each listed test function. Data functions feed
// their rows to the test of the same name.
class TestSignOn : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void asksAgainWithTheHostsMessage_data();
    void asksAgainWithTheHostsMessage();
    void rememberedPasswordNeedsNoQuestion();
    void refusedRememberedPasswordAsksWithRememberChecked();
    void noKeychainStillWorks();
    void systemListHoldsBothKinds();
    void odbcSystemWorksThroughTheSession_data();
    void odbcSystemWorksThroughTheSession();
    void dataSourceWithItsOwnUserIsNotAsked();
    void embeddedSystemIsNeverAsked();
    void noPasswordInAnyFile();
    void configListMarksSystems();
    void cancelledSignOnKeepsTheCurrentSystem();
    void keychainWithoutServiceAnswersAtOnce();
    void dialogHidesThePassword_data();
    void dialogHidesThePassword();
    void switchAfterALostJobStillSignsOn();
    void startOnAnOdbcSystem_data();
    void startOnAnOdbcSystem();

private:
    // A sign-on that only the host's one password opens.
    SignOn::Attempt hostAttempt()
    {
        // The system argument is ignored. Every try increments m_attempts, refused ones included.
        // A wrong password throws a runtime_error that starts with the host message id and names
        // the user; returning normally means signed on. The lambda captures this, so it must not
        // outlive the test object.
        return [this](const QString &, const QString &user, const QString &password) {
            ++m_attempts;
            if (password != Password)
                throw std::runtime_error(
                    QStringLiteral("CWBSY1002 - Password for user %1 not correct.").arg(user).toStdString());
        };
    }

    // The program's own embedded system lives here.
    testsupport::DataDir m_data;   // the program's data directory
    // Named as DATADIR by the ODBC data sources, so what the tests create through PRODHOST lands
    // here and not in m_data.
    testsupport::DataDir m_remote; // the host behind the data sources
    // Holds odbc.ini and odbcinst.ini. The environment set in initTestCase points the driver
    // manager here for the whole run.
    QTemporaryDir m_ini;
    // Cleared by init before every test function.
    testsupport::PrivateRegistry m_registry;
    // Counts calls of hostAttempt's callable; tests compare it to see how many passwords reached
    // the host.
    int m_attempts = 0;
};

void TestSignOn::initTestCase()
{
    // Every ini file below is written into this temporary directory, so it must exist first.
    QVERIFY(m_ini.isValid());
    // Two drivers: the test driver at its build-supplied library path, and another whose library
    // does not exist. The test expects the data source on that second driver to stay out of the
    // system list unless the extra callback supplies it.
    const QString odbcinst = QStringLiteral("[%1]\nDescription=Embedded IBM i\nDriver=%2\n\n"
                                            "[Other Driver]\nDescription=Not IBM i\nDriver=/nonexistent/libx.so\n")
                                 .arg(QLatin1String(DriverName), QStringLiteral(ORVESTA_ODBC_DRIVER));
    // PRODHOST carries no user, so signing on to it must ask. AUTOHOST has UID, so it must not
    // ask. SITEHOST uses the other driver. Both IBM i sources reach the demo system in m_remote.
    const QString odbc = QStringLiteral("[PRODHOST]\nDriver=%1\nDATADIR=%2\nSYSTEM=%3\n\n"
                                        "[AUTOHOST]\nDriver=%1\nDATADIR=%2\nSYSTEM=%3\nUID=QUSER\n\n"
                                        "[SITEHOST]\nDriver=Other Driver\n")
                             .arg(QLatin1String(DriverName), m_remote.path(), emu::HostStore::DemoSystem);
    QVERIFY(testsupport::writeBytes(m_ini.filePath(QStringLiteral("odbcinst.ini")), odbcinst.toUtf8()));
    QVERIFY(testsupport::writeBytes(m_ini.filePath(QStringLiteral("odbc.ini")), odbc.toUtf8()));
    // ODBCSYSINI names the directory holding odbcinst.ini and ODBCINI the user data-source file.
    // ODBCINSTINI is unset so an outer environment cannot redirect the driver list.
    qputenv("ODBCSYSINI", QFile::encodeName(m_ini.path()));
    qputenv("ODBCINI", QFile::encodeName(m_ini.filePath(QStringLiteral("odbc.ini"))));
    qunsetenv("ODBCINSTINI");
    // Both hosts get their demo system; the program's own is the embedded one.
    testsupport::connect(m_data.path());
    testsupport::connect(m_remote.path());
}

void TestSignOn::init()
{
    // Resetting the registry and the attempt counter lets each test start with no remembered user
    // and a zero count.
    m_registry.clear();
    m_attempts = 0;
}

void TestSignOn::asksAgainWithTheHostsMessage_data()
{
    // An empty list makes the first question a cancel.
    QTest::addColumn<QStringList>("passwords"); // typed in turn; the list's end cancels
    QTest::addColumn<bool>("signedOn");
    QTest::addColumn<int>("asked");
    // asked counts dialogs shown. Wrong then right asks twice, a cancel at once asks once, and
    // wrong then cancelled asks twice.
    QTest::newRow("right at once") << QStringList{Password} << true << 1;
    QTest::newRow("wrong, then right") << QStringList{"nope", Password} << true << 2;
    QTest::newRow("cancelled") << QStringList{} << false << 1;
    QTest::newRow("wrong, then cancelled") << QStringList{"nope"} << false << 2;
}

void TestSignOn::asksAgainWithTheHostsMessage()
{
    QFETCH(QStringList, passwords);
    QFETCH(bool, signedOn);
    QFETCH(int, asked);
    // Answers are queued in order. Each SignOnAnswer gives a user and a password, and leaving out
    // the third field means remember is not asked for.
    testsupport::ScriptedPrompter prompter;
    for (const QString &p : passwords)
        prompter.signOnAnswers << testsupport::ScriptedPrompter::SignOnAnswer{QStringLiteral("JSMITH"), p};
    MemoryVault vault;
    SignOn signOn(vault, hostAttempt());
    // The nullptr parent means the dialog has no owner window.
    QCOMPARE(signOn.signOn(nullptr, QStringLiteral("PRODHOST")), signedOn);
    QCOMPARE(prompter.signOnsAsked.size(), asked);
    // The first question carries no host message, since nothing has been refused yet.
    QCOMPARE(prompter.signOnsAsked.first().message, QString());
    if (asked > 1) {
        // The host's words, and the user typed before offered again; the password is not.
        QVERIFY(prompter.signOnsAsked[1].message.startsWith(QLatin1String("CWBSY1002")));
        QCOMPARE(prompter.signOnsAsked[1].user, QStringLiteral("JSMITH"));
        QCOMPARE(prompter.signOnsAsked[1].password, QString());
    }
    // Looked up as "prodhost" after signing on as "PRODHOST", so credentials match system names
    // regardless of case. After a cancel no user is recorded.
    QCOMPARE(signOn.credentials(QStringLiteral("prodhost")).user, signedOn ? QStringLiteral("JSMITH") : QString());
    // Once signed on, the run does not ask again.
    const int before = prompter.signOnsAsked.size();
    // A second signOn in the same object must succeed without growing signOnsAsked.
    if (signedOn) {
        QVERIFY(signOn.signOn(nullptr, QStringLiteral("PRODHOST")));
        QCOMPARE(prompter.signOnsAsked.size(), before);
    }
    // No row set the remember field, so nothing reaches the vault even after a successful sign-on.
    QVERIFY(vault.kept.isEmpty()); // nobody asked to remember
}

void TestSignOn::rememberedPasswordNeedsNoQuestion()
{
    // The first run sits in its own scope, so its prompter and SignOn are gone before the second
    // run starts.
    MemoryVault vault;
    {
        testsupport::ScriptedPrompter prompter;
        prompter.signOnAnswers << testsupport::ScriptedPrompter::SignOnAnswer{QStringLiteral("JSMITH"), Password, true};
        SignOn first(vault, hostAttempt());
        QVERIFY(first.signOn(nullptr, QStringLiteral("PRODHOST")));
    }
    // The kept password sits under the key vaultKey derives from system and user, and it is the
    // password that was typed.
    QCOMPARE(vault.kept.value(SignOn::vaultKey(QStringLiteral("PRODHOST"), QStringLiteral("JSMITH"))), Password);
    // The next run: the user from the registry, the password from the keychain.
    testsupport::ScriptedPrompter prompter;
    SignOn next(vault, hostAttempt());
    QVERIFY(next.signOn(nullptr, QStringLiteral("PRODHOST")));
    QVERIFY(prompter.signOnsAsked.isEmpty());
    QCOMPARE(next.credentials(QStringLiteral("PRODHOST")).password, Password);
}

void TestSignOn::refusedRememberedPasswordAsksWithRememberChecked()
{
    // And a refused kept password is not tried again in a later run, even when this one is
    // cancelled: each try counts towards the host's limit of failed sign-ons.
    {
        MemoryVault vault;
        // Seeds a stale password together with a remembered user, so the run tries the kept
        // password before asking.
        vault.kept[SignOn::vaultKey(QStringLiteral("PRODHOST"), QStringLiteral("JSMITH"))] = QStringLiteral("old");
        Session::registry().setValue(QStringLiteral("SignOn/PRODHOST"), QStringLiteral("JSMITH"));
        testsupport::ScriptedPrompter prompter; // cancels
        SignOn cancelled(vault, hostAttempt());
        // The stale password is refused and the question is cancelled. The kept entry must still
        // be gone, so a later run cannot try it again.
        QVERIFY(!cancelled.signOn(nullptr, QStringLiteral("PRODHOST")));
        QVERIFY(vault.kept.isEmpty());
        m_attempts = 0;
    }
    MemoryVault vault;
    {
        testsupport::ScriptedPrompter prompter;
        prompter.signOnAnswers << testsupport::ScriptedPrompter::SignOnAnswer{QStringLiteral("JSMITH"), Password, true};
        SignOn first(vault, hostAttempt());
        QVERIFY(first.signOn(nullptr, QStringLiteral("PRODHOST")));
    }
    // Changed on the host meanwhile.
    m_attempts = 0;
    // Overwrites the good entry with a stale one, as if the password had been changed on the host.
    vault.kept[SignOn::vaultKey(QStringLiteral("PRODHOST"), QStringLiteral("JSMITH"))] = QStringLiteral("old");
    testsupport::ScriptedPrompter prompter;
    prompter.signOnAnswers << testsupport::ScriptedPrompter::SignOnAnswer{QStringLiteral("JSMITH"), Password, true};
    SignOn next(vault, hostAttempt());
    QVERIFY(next.signOn(nullptr, QStringLiteral("PRODHOST")));
    // Only one dialog: the kept password was tried without asking, refused, and then the user was
    // asked. Remember stays checked and the host's message is shown.
    QCOMPARE(prompter.signOnsAsked.size(), 1);
    QVERIFY(prompter.signOnsAsked.first().remember);
    // Worked count: 1 for the stale kept password plus 1 for the typed one gives 2.
    QCOMPARE(m_attempts, 2); // the kept one once, the typed one
    QVERIFY(prompter.signOnsAsked.first().message.startsWith(QLatin1String("CWBSY1002")));
    // The typed password replaces the stale one under the same key.
    QCOMPARE(vault.kept.value(SignOn::vaultKey(QStringLiteral("PRODHOST"), QStringLiteral("JSMITH"))), Password);
}

void TestSignOn::noKeychainStillWorks()
{
    MemoryVault vault;
    // With the vault down, the dialog must not offer to remember, even though the scripted answer
    // asks to.
    vault.up = false;
    testsupport::ScriptedPrompter prompter;
    prompter.signOnAnswers << testsupport::ScriptedPrompter::SignOnAnswer{QStringLiteral("JSMITH"), Password, true};
    SignOn signOn(vault, hostAttempt());
    QVERIFY(signOn.signOn(nullptr, QStringLiteral("PRODHOST")));
    QVERIFY(!prompter.signOnsAsked.first().canRemember);
    QVERIFY(vault.kept.isEmpty());
    // The next run simply asks again.
    testsupport::ScriptedPrompter again;
    again.signOnAnswers << testsupport::ScriptedPrompter::SignOnAnswer{QStringLiteral("JSMITH"), Password};
    SignOn next(vault, hostAttempt());
    QVERIFY(next.signOn(nullptr, QStringLiteral("PRODHOST")));
    QCOMPARE(again.signOnsAsked.size(), 1);
    QCOMPARE(again.signOnsAsked.first().user, QStringLiteral("JSMITH"));
}

void TestSignOn::systemListHoldsBothKinds()
{
    QStringList extra;
    // extra is captured by reference, so items added to it later show up in later systemNames
    // calls.
    SystemsClient client(m_data.path(), [&extra] { return extra; });
    const QString demo = emu::HostStore::DemoSystem;
    // Data sources in the order odbc.ini gives them, after the embedded systems.
    QCOMPARE(client.systemNames(), (QStringList{demo, "PRODHOST", "AUTOHOST"}));
    // "prodhost" repeats PRODHOST in other case and is expected to be dropped. SITEHOST is
    // appended after the odbc.ini entries.
    extra << QStringLiteral("SITEHOST") << QStringLiteral("prodhost");
    QCOMPARE(client.systemNames(), (QStringList{demo, "PRODHOST", "AUTOHOST", "SITEHOST"}));
    QCOMPARE(client.kind(demo), SystemKind::Embedded);
    QCOMPARE(client.kind(QStringLiteral("prodhost")), SystemKind::Odbc);
    // An unknown name yields Unknown instead of throwing.
    QCOMPARE(client.kind(QStringLiteral("NOWHERE")), SystemKind::Unknown);
    QCOMPARE(client.description(demo), QStringLiteral("embedded host"));
    QCOMPARE(client.description(QStringLiteral("PRODHOST")), QStringLiteral("ODBC: ") + DriverName);
    QCOMPARE(client.defaultSystem(), demo);
}

void TestSignOn::odbcSystemWorksThroughTheSession_data()
{
    QTest::addColumn<QString>("naming");
    QTest::addColumn<QString>("library");
    QTest::newRow("system naming") << "SYS" << "ONLYREMOTE";
    QTest::newRow("sql naming") << "SQL" << "ONLYREMSQL";
}

void TestSignOn::odbcSystemWorksThroughTheSession()
{
    QFETCH(QString, naming);
    QFETCH(QString, library);
    MemoryVault vault;
    // The vault is passed by pointer and must outlive the session.
    Session session(m_data.path(), SessionOptions{false, &vault});
    session.settings().setText(ui::Setting::Naming, naming);
    // System naming separates library and table with '/', SQL naming with '.'.
    const QString sep = naming == u"SQL" ? QStringLiteral(".") : QStringLiteral("/");
    testsupport::ScriptedPrompter prompter;
    prompter.signOnAnswers << testsupport::ScriptedPrompter::SignOnAnswer{QStringLiteral("JSMITH"), Password};
    // The session is pointed at the system before it signs on.
    session.setDatabase(QStringLiteral("PRODHOST"));
    QVERIFY(session.signOn(nullptr, QStringLiteral("PRODHOST")));
    QCOMPARE(prompter.signOnsAsked.size(), 1);
    // A table only the remote host holds, made through the command client, read through SQL
    // in system naming on both connections.
    session.client().runCommand(QStringLiteral("PRODHOST"), QStringLiteral("CRTLIB LIB(%1)").arg(library));
    session.RunStatement(QStringLiteral("CREATE TABLE %1%2T1 (A INTEGER)").arg(library, sep));
    session.SQLConnection().executeDirect(QStringLiteral("INSERT INTO %1%2T1 VALUES (7)").arg(library, sep));
    // Written through SQLConnection and read back through DataDatabase, so both connections must
    // reach PRODHOST: 7 in, 7 out.
    QCOMPARE(testsupport::value(session.DataDatabase(), QStringLiteral("SELECT A FROM %1%2T1").arg(library, sep)).toInt(),
             7);
    QCOMPARE(session.client().listFiles(QStringLiteral("PRODHOST"), library).value(0).name, QStringLiteral("T1"));
    // The program's own embedded system does not have it.
    auto local = testsupport::connectEmbedded(m_data.path());
    QCOMPARE(testsupport::errorId(*local, QStringLiteral("SELECT A FROM %1.T1").arg(library)), QStringLiteral("SQL0204"));
    // Host errors keep their message ids through ODBC.
    try {
        session.client().runCommand(QStringLiteral("PRODHOST"), QStringLiteral("CRTLIB LIB(%1)").arg(library));
        QFAIL("a second CRTLIB must fail");
    } catch (const client::HostError &e) {
        QCOMPARE(e.messages().last().id, QStringLiteral("CPF2111"));
    }
}

void TestSignOn::dataSourceWithItsOwnUserIsNotAsked()
{
    MemoryVault vault;
    Session session(m_data.path(), SessionOptions{false, &vault});
    testsupport::ScriptedPrompter prompter;
    // AUTOHOST's UID comes from odbc.ini. The prompter has no answers, so a question would cancel
    // and make signOn fail.
    session.setDatabase(QStringLiteral("AUTOHOST"));
    QVERIFY(session.signOn(nullptr, QStringLiteral("AUTOHOST")));
    QVERIFY(prompter.signOnsAsked.isEmpty());
    QCOMPARE(testsupport::value(session.SQLConnection(), QStringLiteral("SELECT COUNT(*) FROM SYSIBM.SYSDUMMY1")).toInt(),
             1);
}

void TestSignOn::embeddedSystemIsNeverAsked()
{
    MemoryVault vault;
    Session session(m_data.path(), SessionOptions{false, &vault});
    testsupport::ScriptedPrompter prompter;
    // The demo system is embedded, so signing on to it needs no question even with an empty
    // prompter.
    QVERIFY(session.signOn(nullptr, emu::HostStore::DemoSystem));
    QVERIFY(prompter.signOnsAsked.isEmpty());
}

void TestSignOn::noPasswordInAnyFile()
{
    MemoryVault vault;
    {
        Session session(m_data.path(), SessionOptions{false, &vault});
        testsupport::ScriptedPrompter prompter;
        // Remember is set so the password is stored in the vault, which is the one place the test
        // allows it.
        prompter.signOnAnswers << testsupport::ScriptedPrompter::SignOnAnswer{QStringLiteral("JSMITH"), Password, true};
        // Logging goes to a file inside m_data, so the command log is among the files searched
        // below.
        session.settings().setFlag(ui::Setting::Logging, true);
        session.settings().setText(ui::Setting::LogFile, m_data.path() + QStringLiteral("/commands.log"));
        session.setDatabase(QStringLiteral("PRODHOST"));
        QVERIFY(session.signOn(nullptr, QStringLiteral("PRODHOST")));
        // A host command is run so that it is written to the command log.
        session.RunHostCommand(QStringLiteral("CRTLIB LIB(RUNLIB)"));
        try {
            // The failing statement's error text must not carry the password.
            session.SQLConnection().executeDirect(QStringLiteral("SELECT * FROM NOSUCH.TABLE1"));
        } catch (const std::exception &e) {
            QVERIFY(!QString::fromUtf8(e.what()).contains(Password));
        }
        // History is saved into the data directory before the session is destroyed at the end of
        // the scope, so those files are searched too.
        session.SaveHistory().open(session.dataDir());
    }
    // The log must exist, so the search below covered a log that was actually written.
    QVERIFY(QFile::exists(m_data.path() + QStringLiteral("/commands.log")));
    QCOMPARE(filesHolding(m_data.path(), Password), QStringList());
    // fileName gives the path of the settings file; its whole directory is searched.
    const QString registry = QSettings(QStringLiteral("Delvane"), QStringLiteral("Orvesta")).fileName();
    QCOMPARE(filesHolding(QFileInfo(registry).absolutePath(), Password), QStringList());
    QCOMPARE(filesHolding(m_ini.path(), Password), QStringList());
    // Exactly one vault entry: the remembered password.
    QCOMPARE(vault.kept.size(), 1); // only the keychain has it
}

void TestSignOn::configListMarksSystems()
{
    MemoryVault vault;
    Session session(m_data.path(), SessionOptions{false, &vault});
    FakeConfigHost host(session);
    TConfigForm form(session.config(), session.AS400(), host);
    // Widgets are found by object name, so renaming them in the form breaks these lookups.
    auto *systems = form.findChild<QComboBox *>(QStringLiteral("CB_System"));
    auto *kind = form.findChild<QLabel *>(QStringLiteral("L_SystemKind"));
    QVERIFY(systems && kind);
    const int odbcRow = systems->findText(QStringLiteral("PRODHOST"));
    const int embeddedRow = systems->findText(emu::HostStore::DemoSystem);
    QVERIFY(odbcRow >= 0 && embeddedRow >= 0);
    // Each row's tooltip carries the system description: the driver name for ODBC systems and a
    // fixed text for embedded ones.
    QCOMPARE(systems->itemData(odbcRow, Qt::ToolTipRole).toString(), QStringLiteral("ODBC: ") + DriverName);
    QCOMPARE(systems->itemData(embeddedRow, Qt::ToolTipRole).toString(), QStringLiteral("embedded host"));
    // The kind label follows the combo box's current row without pressing OK.
    systems->setCurrentIndex(odbcRow);
    QVERIFY(kind->text().contains(QLatin1String("ODBC")));
    systems->setCurrentIndex(embeddedRow);
    QVERIFY(kind->text().contains(QLatin1String("embedded host")));
}

void TestSignOn::cancelledSignOnKeepsTheCurrentSystem()
{
    MemoryVault vault;
    Session session(m_data.path(), SessionOptions{false, &vault});
    FakeConfigHost host(session);
    TConfigForm form(session.config(), session.AS400(), host);
    // The connection is opened first so the test can show that a cancelled switch leaves it open.
    session.SQLConnection().open();
    const QString before = host.current;
    QCOMPARE(before, emu::HostStore::DemoSystem);
    const QString configured = session.settings().text(ui::Setting::HostSystem);
    testsupport::ScriptedPrompter prompter;
    // A Yes is queued for the close-windows question. closedWindows staying at 0 shows that
    // sign-on is asked before any window is closed.
    prompter.answers << QMessageBox::Yes; // close all windows: yes
    host.signOnAnswer = false;
    auto *systems = form.findChild<QComboBox *>(QStringLiteral("CB_System"));
    systems->setCurrentIndex(systems->findText(QStringLiteral("PRODHOST")));
    // OK starts the switch. The refused sign-on must leave the current system, the configured host
    // setting and the open connection as they were.
    form.findChild<QPushButton *>(QStringLiteral("B_OK"))->click();
    QCOMPARE(host.signOns, QStringList{QStringLiteral("PRODHOST")});
    QCOMPARE(host.closedWindows, 0);
    QCOMPARE(host.current, before);
    QCOMPARE(session.settings().text(ui::Setting::HostSystem), configured);
    QVERIFY(session.SQLConnection().isOpen());
}

void TestSignOn::keychainWithoutServiceAnswersAtOnce()
{
    // No session bus: the keychain says so instead of waiting, and the vault stops asking it.
    qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/orvesta-test-bus");
    KeychainVault vault;
    QVERIFY(!vault.read(QStringLiteral("PRODHOST/JSMITH")).has_value());
    // Together with the next line this passes only when write fails: a write reporting success
    // would need available() true, which the next check forbids.
    QVERIFY(!vault.write(QStringLiteral("PRODHOST/JSMITH"), Password) || vault.available());
    QVERIFY(!vault.available());
}

void TestSignOn::dialogHidesThePassword_data()
{
    QTest::addColumn<bool>("canRemember");
    QTest::newRow("keychain") << true;
    QTest::newRow("no keychain") << false;
}

void TestSignOn::dialogHidesThePassword()
{
    QFETCH(bool, canRemember);
    ui::SignOnRequest request;
    request.system = QStringLiteral("PRODHOST");
    request.user = QStringLiteral("JSMITH");
    // remember is asked for, yet the checkbox may be checked only where the keychain can keep the
    // password.
    request.remember = true;
    request.canRemember = canRemember;
    request.message = QStringLiteral("CWBSY1002 - Password for user JSMITH not correct.");
    ui::SignOnDialog dialog(request);
    auto *user = dialog.findChild<QLineEdit *>(QStringLiteral("E_User"));
    auto *password = dialog.findChild<QLineEdit *>(QStringLiteral("E_Password"));
    auto *remember = dialog.findChild<QCheckBox *>(QStringLiteral("CB_Remember"));
    QVERIFY(user && password && remember);
    // The password field is masked and starts empty, even though the request names a user.
    QCOMPARE(password->echoMode(), QLineEdit::Password);
    QCOMPARE(password->text(), QString());
    QCOMPARE(remember->isEnabled(), canRemember);
    QCOMPARE(remember->isChecked(), canRemember);
    QVERIFY(dialog.findChild<QLabel *>(QStringLiteral("L_Message"))->text().contains(QLatin1String("CWBSY1002")));
    user->clear();
    // Typed in lowercase; fill is expected to give it back in upper case.
    QTest::keyClicks(user, QStringLiteral("qsecofr"));
    QTest::keyClicks(password, Password);
    ui::SignOnRequest answered = request;
    // fill copies the dialog's fields into a copy of the request, leaving the original unchanged.
    dialog.fill(answered);
    QCOMPARE(answered.user, QStringLiteral("QSECOFR"));
    QCOMPARE(answered.password, Password);
    // Without a keychain, remember comes back false even though the request set it true.
    QCOMPARE(answered.remember, canRemember);
}

void TestSignOn::switchAfterALostJobStillSignsOn()
{
    // Started on the embedded system; its job ends (ENDJOB, a dropped link). A change to an
    // ODBC system that carries no user must still ask for the sign-on (and close the windows).
    MemoryVault vault;
    testsupport::ScriptedPrompter prompter;
    prompter.answers << QMessageBox::Yes; // close all windows
    prompter.signOnAnswers << testsupport::ScriptedPrompter::SignOnAnswer{QStringLiteral("JSMITH"), Password};
    Session session(m_data.path(), SessionOptions{false, &vault});
    // Start-up is pinned to the embedded demo system, so the later switch goes from embedded to
    // ODBC.
    session.settings().setText(ui::Setting::HostSystem, emu::HostStore::DemoSystem);
    TMainForm main(session);
    TConfigForm config(session.config(), session.AS400(), main, &main);
    TSplash splash;
    QVERIFY(main.RunStartup(splash, config));
    QCOMPARE(session.hostSystemName(), emu::HostStore::DemoSystem);
    // Ending the connection's own job leaves the connection unusable; the next statement must
    // raise DatabaseError with the SQL state checked below.
    session.SQLConnection().executeDirect(QStringLiteral("CALL QSYS2.QCMDEXC('ENDJOB JOB(*)')"));
    try {
        session.SQLConnection().executeDirect(QStringLiteral("VALUES 1"));
        QFAIL("a request of an ended job ran");
    } catch (const db::DatabaseError &e) {
        QCOMPARE(e.sqlState(), QStringLiteral("08S01"));
    }
    auto *systems = config.findChild<QComboBox *>(QStringLiteral("CB_System"));
    systems->setCurrentIndex(systems->findText(QStringLiteral("PRODHOST")));
    // The switch must still ask exactly once for PRODHOST's sign-on and show the close-windows
    // question, despite the lost job.
    config.findChild<QPushButton *>(QStringLiteral("B_OK"))->click();
    QCOMPARE(session.hostSystemName(), QStringLiteral("PRODHOST"));
    QCOMPARE(prompter.signOnsAsked.size(), 1);
    // The confirmation text must match exactly, carriage return and line break included.
    QVERIFY(prompter.texts().contains(QStringLiteral("Changing current system will close all opened windows. \r\nContinue?")));
}

void TestSignOn::startOnAnOdbcSystem_data()
{
    QTest::addColumn<bool>("answer");
    QTest::newRow("signed on") << true;
    QTest::newRow("cancelled") << false;
}

void TestSignOn::startOnAnOdbcSystem()
{
    // As "orvesta --system PRODHOST" starts.
    QFETCH(bool, answer);
    MemoryVault vault;
    testsupport::ScriptedPrompter prompter;
    // Without an answer the queued list is empty, so the question is cancelled.
    if (answer)
        prompter.signOnAnswers << testsupport::ScriptedPrompter::SignOnAnswer{QStringLiteral("JSMITH"), Password};
    Session session(m_data.path(), SessionOptions{false, &vault});
    TMainForm main(session);
    // The system is given in lowercase; the question must still name "PRODHOST", so the name is
    // matched to the odbc.ini spelling.
    TConfigForm config(session.config(), session.AS400(), main, &main, QStringLiteral("prodhost"));
    TSplash splash;
    // RunStartup's result follows the sign-on: true when signed on, false when cancelled.
    QCOMPARE(main.RunStartup(splash, config), answer);
    QCOMPARE(prompter.signOnsAsked.size(), 1);
    QCOMPARE(prompter.signOnsAsked.first().system, QStringLiteral("PRODHOST"));
    if (answer) {
        // Status field 2 shows the system, and a user id is recorded for it.
        QCOMPARE(main.statusText(2), QStringLiteral("PRODHOST"));
        QCOMPARE(session.client().userId(QStringLiteral("PRODHOST")).isEmpty(), false);
        QCOMPARE(testsupport::value(session.SQLConnection(), QStringLiteral("SELECT COUNT(*) FROM SYSIBM.SYSDUMMY1")).toInt(),
                 1);
    } else {
        // After a cancel the only message shown is the cancel notice, and no SQL connection is
        // left open.
        QCOMPARE(prompter.texts(), QStringList{QStringLiteral("Sign-on to PRODHOST was cancelled.")});
        QVERIFY(!session.SQLConnection().isOpen());
    }
}

// QTEST_MAIN builds the application object and runs the slots. The moc include is needed because a
// Q_OBJECT class is defined in this .cpp.
QTEST_MAIN(TestSignOn)
#include "tst_signon.moc"
