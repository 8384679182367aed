// The about box: its lines in order, what a failing host client leaves, and the links.
#include "app/about.h"
#include "app/mainform.h"
#include "app/session.h"
#include "emulator/emuclient.h"
#include "host/mas400.h"
#include "support/modal.h"
#include "support/registry.h"
#include "support/scriptedprompter.h"
#include "testsupport.h"

#include <QAction>
#include <QLabel>
#include <QPlainTextEdit>
#include <QtTest>

namespace {

// The embedded host's client, failing on request.
class FailingClient : public client::HostClient {
public:
    // Wraps the emulated client, so every call that is not told to fail answers as the embedded
    // demo system would. The public flags can still be changed after the client is handed to a
    // session.
    explicit FailingClient(const QString &dataDir) : m_inner(dataDir) {}
    // Each flag makes the matching calls throw a host-unavailable error. failClient covers both
    // clientVersion and fixLevel.
    bool failUser = false;
    bool failVersion = false;
    bool failClient = false;

    // Throws a HostError that carries one message with the given id and text; the client failures
    // pass an empty id.
    [[noreturn]] static void fail(const char *id, const char *text)
    {
        throw client::HostError(client::ErrHostUnavailable, {{QString::fromLatin1(id), QString::fromLatin1(text)}});
    }
    QStringList systemNames() const override { return m_inner.systemNames(); }
    QString defaultSystem() const override { return m_inner.defaultSystem(); }
    QString userId(const QString &system) const override
    {
        if (failUser)
            fail("CWB0001", "The user cannot be read.");
        return m_inner.userId(system);
    }
    std::pair<int, int> hostVersion(const QString &system) const override
    {
        if (failVersion)
            fail("CWB0002", "The host version cannot be read.");
        return m_inner.hostVersion(system);
    }
    void runCommand(const QString &system, const QString &command) override { m_inner.runCommand(system, command); }
    QList<client::CatalogRow> listFiles(const QString &system, const QString &library) const override
    {
        return m_inner.listFiles(system, library);
    }
    client::ClientVersion clientVersion() const override
    {
        if (failClient)
            fail("", "The client is not installed.");
        // Fixed here rather than read from the emulator, so the expected "Ver. 7 Rel. 4 Mod.Lev.
        // 1" line holds in every row that does not fail.
        return {7, 4, 1};
    }
    QString fixLevel() const override
    {
        if (failClient)
            fail("", "The client is not installed.");
        return QStringLiteral("SI12345");
    }

private:
    emu::EmuClient m_inner;
};

// Fixed inputs for aboutLines. Memory and disk sizes are in bytes, so 8192 << 20 is shown as "8192
// Mb", and the load of 25 appears as "25%". The machine name is 38 characters long, and the
// expected line keeps only its first 31, after two backslashes.
const about::AboutSources Sources{
    .build = {QStringLiteral("Orvesta test build"), QStringLiteral("9.8.7"), QStringLiteral("Revision abc"), {}, {}},
    .programPath = QStringLiteral("/opt/orvesta/bin/orvesta"),
    .workstation = {QStringLiteral("alice"), QStringLiteral("WORKSTATION-WITH-A-NAME-LONGER-THAN-31"),
                    {25, quint64(8192) << 20, quint64(6144) << 20}, qint64(100000) << 20, qint64(40000) << 20},
    .sqlDatabase = QStringLiteral("DEMO400"),
};

} // namespace

// Runs aboutLines on fixed sources, then checks the box as it is opened from a session, from the
// main window's action, and with links given.
class TstAbout : public QObject {
    Q_OBJECT

private:
    testsupport::PrivateRegistry m_registry; // the main window keeps its placement there
    testsupport::DataDir m_dir;

    // The nineteen lines that aboutLines yields for Sources, with the caller supplying the three
    // lines that come from the host client. Two rules of 35 underscores split the lines into
    // build, host and workstation groups. Index 9 holds the host version, which linesInOrder
    // replaces with the demo system's real one.
    QStringList expectedLines(const QString &user, const QString &clientLine, const QString &patch)
    {
        const QString rule(35, u'_');
        return {QStringLiteral("Description\t: Orvesta test build"),
                QStringLiteral("Exe Name\t: /opt/orvesta/bin/orvesta"),
                QStringLiteral("Version \t: 9.8.7"),
                QStringLiteral("Comments\t: Revision abc"),
                rule,
                QStringLiteral("Net User Name\t: alice"),
                QStringLiteral("Machine Name\t: \\\\WORKSTATION-WITH-A-NAME-LONGER-"),
                QStringLiteral("AS/400 Used\t: DEMO400"),
                QStringLiteral("SQL Database\t: DEMO400"),
                QStringLiteral("OS/400 Version\t: V7R4"),
                QStringLiteral("AS/400 User\t: ") + user,
                QStringLiteral("CA version\t: ") + clientLine,
                QStringLiteral("CA Patch  \t: ") + patch,
                rule,
                QStringLiteral("Memory Load\t: 25%"),
                QStringLiteral("Memory Size\t: 8192 Mb"),
                QStringLiteral("Memory Free\t: 6144 Mb"),
                QStringLiteral("Disk   Size\t: 100000 Mb"),
                QStringLiteral("Disk   Free\t: 40000 Mb")};
    }

private slots:
    // Creates the embedded demo system once.
    void initTestCase() { testsupport::connect(m_dir.path()); }

    void linesInOrder_data()
    {
        QTest::addColumn<bool>("failUser");
        QTest::addColumn<bool>("failClient");
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("clientLine");
        QTest::addColumn<QString>("patch");
        QTest::newRow("every call succeeds") << false << false << QStringLiteral("QUSER")
                                             << QStringLiteral("Ver. 7 Rel. 4 Mod.Lev. 1") << QStringLiteral("SI12345");
        QTest::newRow("user fails") << true << false << QStringLiteral("??????????")
                                    << QStringLiteral("Ver. 7 Rel. 4 Mod.Lev. 1") << QStringLiteral("SI12345");
        QTest::newRow("client version fails") << false << true << QStringLiteral("QUSER")
                                              << QStringLiteral("Ver. 0 Rel. 0 Mod.Lev. 0") << QString();
    }
    // The host user and version are read from the emulated client itself rather than fixed,
    // because they come from the demo system.
    void linesInOrder()
    {
        QFETCH(bool, failUser);
        QFETCH(bool, failClient);
        QFETCH(QString, user);
        QFETCH(QString, clientLine);
        QFETCH(QString, patch);
        FailingClient client(m_dir.path());
        client.failUser = failUser;
        client.failClient = failClient;
        host::TmAS400 as400(client, QStringLiteral("AS400"));
        // Called directly to build the expectation; no row sets failVersion, so these calls never
        // throw.
        const QString hostVersion = QStringLiteral("V%1R%2").arg(client.hostVersion(QStringLiteral("DEMO400")).first)
                                        .arg(client.hostVersion(QStringLiteral("DEMO400")).second);
        // When the user call fails, the expected user is the row's placeholder, because calling
        // userId here would throw.
        const QString hostUser = failUser ? user : client.userId(QStringLiteral("DEMO400"));
        const about::AboutText text = about::aboutLines(Sources, as400);
        QVERIFY2(text.error.isEmpty(), qPrintable(text.error));
        QStringList expected = expectedLines(hostUser, clientLine, patch);
        expected[9] = QStringLiteral("OS/400 Version\t: ") + hostVersion;
        // All nineteen lines are still produced when the user or client calls fail.
        QCOMPARE(text.lines.size(), 19);
        QCOMPARE(text.lines, expected);
    }

    // A failing host version stops the text after its ninth line, "SQL Database", and the error
    // carries the host's message. The empty arguments do not matter, because only the first nine
    // expected lines are compared.
    void failingHostVersionEndsTheLines()
    {
        FailingClient client(m_dir.path());
        client.failVersion = true;
        host::TmAS400 as400(client, QStringLiteral("AS400"));
        const about::AboutText text = about::aboutLines(Sources, as400);
        QCOMPARE(text.lines, expectedLines({}, {}, {}).mid(0, 9));
        QVERIFY2(text.error.contains(QLatin1String("The host version cannot be read.")), qPrintable(text.error));
    }

    // Reads the real machine, so only ranges and non-empty values are checked, not exact figures.
    void workstationFromTheSystem()
    {
        const about::Workstation w = about::currentWorkstation(QCoreApplication::applicationDirPath());
        QVERIFY(w.memory.totalBytes > 0);
        QVERIFY(w.memory.availableBytes <= w.memory.totalBytes);
        QVERIFY(w.memory.loadPercent >= 0 && w.memory.loadPercent <= 100);
        QVERIFY(w.diskTotalBytes > 0);
        QVERIFY(!w.machineName.isEmpty());
        QVERIFY(!w.userName.isEmpty());
    }

    // Through the session, a failing host version is prompted once as an Error with its message
    // id. The box still opens and shows the nine lines gathered before the failure.
    void boxFromTheSessionWithAFailingHostVersion()
    {
        testsupport::ScriptedPrompter prompter;
        // The session takes ownership; the reference kept here lets the test set a failure flag
        // afterwards.
        auto owned = std::make_unique<FailingClient>(m_dir.path());
        FailingClient &client = *owned;
        Session session(m_dir.path(), std::move(owned));
        session.setDatabase(QStringLiteral("DEMO400"));
        // Set only after the session is built and its database chosen, so only calls made after
        // that point fail.
        client.failVersion = true;
        QStringList shown;
        bool linksHidden = false;
        // The handler records the box's text and link visibility, then rejects the box so that
        // showAbout returns.
        testsupport::whenShown<TAbout>([&](TAbout *box) {
            shown = box->Memo1->toPlainText().split(u'\n');
            linksHidden = box->L_Site->isHidden() && box->Label1->isHidden() && box->L_Mail->isHidden();
            box->reject();
        });
        TAbout::showAbout(nullptr, session);
        QCOMPARE(prompter.asked.size(), 1);
        QCOMPARE(prompter.asked[0].caption, QStringLiteral("Error"));
        QVERIFY2(prompter.asked[0].text.contains(QLatin1String("CWB0002")), qPrintable(prompter.asked[0].text));
        QCOMPARE(shown.size(), 9);
        // The session path uses the real build information and program path, not Sources.
        QCOMPARE(shown[0], QStringLiteral("Description\t: ") + about::buildInfo().description);
        QCOMPARE(shown[1], QStringLiteral("Exe Name\t: ") + QCoreApplication::applicationFilePath());
        QCOMPARE(shown[2], QStringLiteral("Version \t: ") + about::buildInfo().version);
        QCOMPARE(shown[8], QStringLiteral("SQL Database\t: DEMO400"));
        // The build sets no links: both are hidden, the first with its caption.
        QVERIFY(linksHidden);
    }

    // Opened from the main window's action: a failing user call raises no prompt, and the box
    // shows all nineteen lines with the placeholder user.
    void helpAboutFromTheMainWindow()
    {
        testsupport::ScriptedPrompter prompter;
        auto owned = std::make_unique<FailingClient>(m_dir.path());
        owned->failUser = true;
        Session session(m_dir.path(), std::move(owned));
        session.setDatabase(QStringLiteral("DEMO400"));
        TMainForm main(session);
        QAction *about = main.action(QStringLiteral("ShowAbout"));
        QVERIFY(about->isEnabled());
        QCOMPARE(about->text(), QStringLiteral("About ..."));
        QStringList shown;
        QString caption;
        testsupport::whenShown<TAbout>([&](TAbout *box) {
            shown = box->Memo1->toPlainText().split(u'\n');
            caption = box->windowTitle();
            box->accept();
        });
        about->trigger();
        // On failure, the message lists the texts of the unexpected prompts.
        QVERIFY2(prompter.asked.isEmpty(), qPrintable(prompter.texts().join(u'\n')));
        QCOMPARE(caption, QStringLiteral("About"));
        QCOMPARE(shown.size(), 19);
        QCOMPARE(shown[7], QStringLiteral("AS/400 Used\t: DEMO400"));
        QCOMPARE(shown[10], QStringLiteral("AS/400 User\t: ??????????"));
        QCOMPARE(shown[11], QStringLiteral("CA version\t: Ver. 7 Rel. 4 Mod.Lev. 1"));
    }

    // A box built from given lines and link details shows both links and the caption label, with
    // the third value in bold. Clicks on the links go to the prompter's list of opened addresses,
    // where the shell would otherwise open them.
    void linksOpenThroughTheShell()
    {
        testsupport::ScriptedPrompter prompter;
        TAbout box({QStringLiteral("Description\t: x")},
                   {QStringLiteral("https://example.org/orvesta"), QStringLiteral("support@example.org"),
                    QStringLiteral("Delvane"), QStringLiteral("1.2 beta")});
        box.show();
        QVERIFY(box.L_Site->isVisible());
        QVERIFY(box.L_Mail->isVisible());
        QVERIFY(box.Label1->isVisible());
        QCOMPARE(box.Label2->text(), QStringLiteral("Delvane"));
        QVERIFY(box.Label2->font().bold());
        QVERIFY(box.Memo1->isReadOnly());
        QVERIFY(QFontInfo(box.Memo1->font()).fixedPitch());
        QTest::mouseClick(box.L_Site, Qt::LeftButton);
        QTest::mouseClick(box.L_Mail, Qt::LeftButton);
        QCOMPARE(prompter.opened.size(), 2);
        QCOMPARE(prompter.opened[0], QUrl(QStringLiteral("https://example.org/orvesta")));
        // The mail link carries a subject with the version after "v:"; spaces and the colon are
        // percent-encoded.
        QCOMPARE(prompter.opened[1].toString(QUrl::FullyEncoded),
                 QStringLiteral("mailto:support@example.org?subject=Orvesta%20v%3A1.2%20beta"));
        QVERIFY(prompter.asked.isEmpty());
    }
};

QTEST_MAIN(TstAbout)
#include "tst_about.moc"
