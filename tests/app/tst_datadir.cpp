// The data directory as one running instance owns it: the instance lock and the read-only
// run of a second instance, damaged settings at the start, and stop signals that come while
// a box is open.
#include "app/aliastree.h"
#include "app/configform.h"
#include "app/datadirlock.h"
#include "app/mainform.h"
#include "app/session.h"
#include "app/splash.h"
#include "host/aliasfile.h"
#include "host/historystore.h"
#include "platform/platform.h"
#include "sql/queryform.h"
#include "support/modal.h"
#include "support/registry.h"
#include "support/scriptedprompter.h"
#include "testsupport.h"
#include "ui/sqleditor.h"

#include <QDir>
#include <QLockFile>
#include <QMdiArea>
#include <QPlainTextEdit>
#include <QProcess>
#include <QSettings>
#include <QStandardPaths>
#include <QSysInfo>
#include <QTimer>
#include <csignal>
#include <unistd.h>

namespace {

// The program's windows on a data directory the test prepared.
struct Run {
    // Declared first so that it is destroyed last: the main form and the settings form are built
    // on this session, and members are destroyed in reverse order of declaration.
    std::unique_ptr<Session> session;
    std::unique_ptr<TMainForm> main;
    std::unique_ptr<TConfigForm> config;
    TSplash splash;

    // Builds the windows in the order each one needs: the main form takes the session, and the
    // settings form takes the session's config, its AS400 value and the main form, which also
    // becomes its parent.
    Run(const QString &dataDir, SessionOptions options = {})
    {
        session = std::make_unique<Session>(dataDir, options);
        main = std::make_unique<TMainForm>(*session);
        config = std::make_unique<TConfigForm>(session->config(), session->AS400(), *main, main.get());
    }
};

// Answers from a script, except that the message naming `openFor` opens a real modal box,
// which raises SIGTERM once it is up.
class SignallingPrompter : public testsupport::ScriptedPrompter {
public:
    // While empty, every message gets its scripted answer; otherwise only a message whose text
    // contains this string opens a real box.
    QString openFor;
    // Set by the shown hook, so a test can tell that the box was really on screen when the signal
    // came.
    bool boxShown = false;
    // Set only by the watchdog; a passing test expects it false, which shows that the stop and not
    // the timeout closed the box.
    bool boxTimedOut = false;

    QMessageBox::StandardButton message(QWidget *parent, QMessageBox::Icon icon, const QString &caption,
                                        const QString &text, QMessageBox::StandardButtons buttons,
                                        QMessageBox::StandardButton defaultButton) override
    {
        // The scripted answer is worked out for every message and is what gets returned unless the
        // text names openFor.
        const auto scripted = ScriptedPrompter::message(parent, icon, caption, text, buttons, defaultButton);
        if (openFor.isEmpty() || !text.contains(openFor))
            return scripted;
        QMessageBox box(icon, caption, text, buttons, parent);
        box.setDefaultButton(defaultButton);
        // SIGTERM is raised in this process once the box is visible, so the stop arrives while
        // box.exec() is running its own event loop.
        testsupport::whenShown<QMessageBox>([this](QMessageBox *) {
            boxShown = true;
            ::raise(SIGTERM);
        });
        // Only so that a broken stop fails the test instead of hanging it.
        QTimer watchdog;
        watchdog.setSingleShot(true);
        QObject::connect(&watchdog, &QTimer::timeout, &box, [&] {
            boxTimedOut = true;
            box.done(QMessageBox::Ok);
        });
        // 60000 ms is one minute; done(Ok) ends exec() so the test fails on its checks instead of
        // waiting forever.
        watchdog.start(60000);
        // Whatever ended the box decides the returned button.
        return QMessageBox::StandardButton(box.exec());
    }
};

QString filePath(const QString &dir, const QString &name)
{
    return QDir(dir).filePath(name);
}

// The files the program owns in a data directory, with their bytes.
QMap<QString, QByteArray> ownedFiles(const QString &dir)
{
    QMap<QString, QByteArray> files;
    // Only plain files named Orvesta.* count; the lock file is left out because acquiring it
    // writes the holder's pid into it.
    for (const QString &name : QDir(dir).entryList({QStringLiteral("Orvesta.*")}, QDir::Files))
        if (name != DataDirLock::FileName)
            files.insert(name, testsupport::fileBytes(filePath(dir, name)));
    return files;
}

// Runs `program` with `args` as an unprivileged user when the test runs as root (which may
// write anywhere); empty when that is not possible here.
QStringList unprivileged(const QString &program, const QStringList &args)
{
    // A process that is not root already meets the permission bits, so the command runs as given.
    if (::geteuid() != 0)
        return QStringList{program} + args;
    const QString setpriv = QStandardPaths::findExecutable(QStringLiteral("setpriv"));
    // Without setpriv, privileges cannot be dropped, so the caller gets an empty list and skips.
    if (setpriv.isEmpty())
        return {};
    // setpriv switches real and effective user and group to the given ids and clears the
    // supplementary groups before it execs the program.
    return QStringList{setpriv, QStringLiteral("--reuid=65534"), QStringLiteral("--regid=65534"),
                       QStringLiteral("--clear-groups"), program} +
           args;
}

// The second record's last field opens a quote that is never closed before the line ends.
const QByteArray DamagedAliasFile = "\"Alias\",\"system\",\"library\",\r\n\"Prod\",\"SYSA\",\"PROD\r\n";

} // namespace

class TstDataDir : public QObject {
    Q_OBJECT

private:
    // Cleared by init(), which QtTest runs before every test function, so no test sees settings
    // left by another.
    testsupport::PrivateRegistry m_registry;

private slots:
    void init() { m_registry.clear(); }

    void secondInstanceQuitsOrOpensReadOnly_data()
    {
        QTest::addColumn<QMessageBox::StandardButton>("answer");
        QTest::addColumn<DataDirLock::Access>("access");
        // Close declines the directory; Open runs the second instance read-only.
        QTest::newRow("quit") << QMessageBox::Close << DataDirLock::Access::Declined;
        QTest::newRow("open read-only") << QMessageBox::Open << DataDirLock::Access::ReadOnly;
    }

    void secondInstanceQuitsOrOpensReadOnly()
    {
        QFETCH(QMessageBox::StandardButton, answer);
        QFETCH(DataDirLock::Access, access);
        testsupport::DataDir dir;
        QLockFile first(filePath(dir.path(), DataDirLock::FileName));
        // The first holder is this same process, so the prompt must name this process's pid;
        // tryLock(0) fails at once rather than waiting.
        QVERIFY(first.tryLock(0));
        testsupport::ScriptedPrompter prompts;
        prompts.answers = {answer};
        DataDirLock second(dir.path());
        // No parent widget is given; the single question goes to the scripted prompter, which
        // answers with the row's button.
        QCOMPARE(second.acquire(nullptr), access);
        QCOMPARE(prompts.asked.size(), 1);
        const QString text = prompts.asked.first().text;
        QVERIFY2(text.contains(QStringLiteral("process %1").arg(QCoreApplication::applicationPid())), qPrintable(text));
        QVERIFY2(text.contains(QSysInfo::machineHostName()), qPrintable(text));
        QVERIFY2(text.contains(QDir::toNativeSeparators(dir.path())), qPrintable(text));
        QCOMPARE(prompts.asked.first().buttons, QMessageBox::Open | QMessageBox::Close);
        // Close is the default, so pressing Enter on the box quits instead of opening read-only.
        QCOMPARE(prompts.asked.first().defaultButton, QMessageBox::Close);
    }

    void lockOfAFinishedInstanceIsTakenOver()
    {
        testsupport::DataDir dir;
        // A process that has ended left its lock behind.
        QProcess ended;
        qint64 pid = 0;
        // The pid is captured on started because processId() returns 0 once the process has ended.
        connect(&ended, &QProcess::started, this, [&] { pid = ended.processId(); });
        ended.start(QStandardPaths::findExecutable(QStringLiteral("true")), {});
        QVERIFY(ended.waitForFinished());
        QVERIFY(pid > 0);
        const QString lockPath = filePath(dir.path(), DataDirLock::FileName);
        // The file follows QLockFile's layout of pid, application name and host name, one per
        // line. The process it names has ended on this host, so the lock is stale.
        QVERIFY(testsupport::writeBytes(lockPath, QByteArray::number(pid) + "\norvesta\n" +
                                                      QSysInfo::machineHostName().toUtf8() + "\n"));
        testsupport::ScriptedPrompter prompts;
        DataDirLock lock(dir.path());
        QCOMPARE(lock.acquire(nullptr), DataDirLock::Access::Write);
        QVERIFY(prompts.asked.isEmpty());
        // The stale lock is taken over without a question and rewritten with this process's pid.
        QVERIFY(testsupport::fileBytes(lockPath).startsWith(QByteArray::number(QCoreApplication::applicationPid())));
    }

    void readOnlyRunWritesNoOwnedFile()
    {
        testsupport::ScriptedPrompter prompts;
        testsupport::DataDir dir;
        {
            // A first run leaves settings, a registration and a statement behind.
            Run first(dir.path());
            // Start-up of a writable run creates the settings file.
            QVERIFY(first.main->RunStartup(first.splash, *first.config));
            const host::AliasRecord demo{QStringLiteral("Demo"), QStringLiteral("DEMO400"), QStringLiteral("ORVDEMO"),
                                         std::nullopt};
            host::WriteAliasFile(host::AliasFilePath(dir.path()), {demo});
            first.session->SaveHistory().add(QStringLiteral("values 1"));
            // The block ends here, so the first run is destroyed and everything it writes on exit
            // is on disk before the snapshot below.
            first.session->SaveHistory().save();
        }
        const QMap<QString, QByteArray> before = ownedFiles(dir.path());
        // Both files must exist, or comparing the snapshots later would prove nothing.
        QVERIFY(before.contains(QStringLiteral("Orvesta.cfg")) && before.contains(QStringLiteral("Orvesta.hst")));

        Run second(dir.path(), {.readOnly = true});
        QVERIFY(second.main->RunStartup(second.splash, *second.config));
        QVERIFY(second.main->windowTitle().contains(QLatin1String("read-only")));
        // Settings, a statement run and the exit all leave the files alone.
        second.session->config().WriteString(QStringLiteral("System"), QStringLiteral("Naming"), QStringLiteral("SYS"));
        // The value reads back, so read-only settings are kept in memory only.
        QCOMPARE(second.session->config().ReadString(QStringLiteral("System"), QStringLiteral("Naming"), {}),
                 QStringLiteral("SYS"));
        second.main->action(QStringLiteral("ShowQuery"))->trigger();
        auto *form = qobject_cast<sql::TQueryForm *>(second.main->children().first());
        QVERIFY(form);
        form->editor()->setText(QStringLiteral("select count(*) from orvdemo.custmast"));
        form->action(QStringLiteral("runqry"))->trigger();
        // On failure the message shows the text in Memo1.
        QVERIFY2(form->result(), qPrintable(form->Memo1->toPlainText()));
        // The statement still goes into the in-memory history, just not to Orvesta.hst.
        QCOMPARE(second.session->SaveHistory().records().last().text,
                 QStringLiteral("select count(*) from orvdemo.custmast"));
        // The alias tree shows the one record the first run wrote.
        QCOMPARE(second.main->aliasTree().records().size(), 1);
        second.main->close();
        // Even after close, every owned file still has the bytes it had before.
        QCOMPARE(ownedFiles(dir.path()), before);
        QVERIFY2(prompts.asked.isEmpty(), qPrintable(prompts.texts().join(u'\n')));
    }

    void damagedSettingsAreReportedAndSetAside()
    {
        testsupport::ScriptedPrompter prompts;
        testsupport::DataDir dir;
        const QString cfg = filePath(dir.path(), QStringLiteral("Orvesta.cfg"));
        const QByteArray damaged("[System]\r\nAs400=DEMO400\r\n[GRID]\r\nUseFormat=0\r\n\x01\x02\x03\xff junk");
        QVERIFY(testsupport::writeBytes(cfg, damaged));

        Run run(dir.path());
        QVERIFY(run.main->RunStartup(run.splash, *run.config));
        const QStringList aside = QDir(dir.path()).entryList({QStringLiteral("Orvesta.cfg.damaged-*")}, QDir::Files);
        QCOMPARE(aside.size(), 1);
        // Exactly one copy is set aside, and it holds the damaged bytes unchanged.
        QCOMPARE(testsupport::fileBytes(filePath(dir.path(), aside.first())), damaged);
        QCOMPARE(prompts.asked.size(), 1);
        const QString text = prompts.asked.first().text;
        QVERIFY2(text.startsWith(QDir::toNativeSeparators(cfg) + QStringLiteral(", line 5: ")), qPrintable(text));
        QVERIFY2(text.contains(QDir::toNativeSeparators(filePath(dir.path(), aside.first()))), qPrintable(text));
        // The run starts from the defaults, written into a new file.
        QVERIFY(run.config->SqlNaming());
        QVERIFY(run.session->config().ReadBool(QStringLiteral("GRID"), QStringLiteral("UseFormat"), false));
        const QByteArray fresh = testsupport::fileBytes(cfg);
        // The rewritten file has the default UseFormat=1 and none of the damaged bytes.
        QVERIFY2(fresh.contains("UseFormat=1") && !fresh.contains("junk"), fresh.constData());
    }

    void stopSignalClosesAnOpenBoxAndExitsAsFileExit()
    {
        SignallingPrompter prompts;
        // Only the message about the damaged alias file opens a real box; every other message is
        // answered from the script.
        prompts.openFor = host::AliasFileName;
        testsupport::DataDir dir;
        const QString as4 = host::AliasFilePath(dir.path());
        QVERIFY(testsupport::writeBytes(as4, DamagedAliasFile));
        platform::StopSignals stop;
        QVERIFY(stop.active());
        Run run(dir.path());
        // Turns the caught SIGTERM into the main form's stop request.
        connect(&stop, &platform::StopSignals::stopRequested, run.main.get(), &TMainForm::requestStop);

        // The box about the damaged file is up when SIGTERM comes: it closes, the start-up
        // ends and the window closes as File > Exit closes it.
        QVERIFY(!run.main->RunStartup(run.splash, *run.config));
        // Both flags together show that the stop, not the watchdog, closed the box.
        QVERIFY(prompts.boxShown);
        QVERIFY(!prompts.boxTimedOut);
        QVERIFY(run.main->stopRequested());
        QVERIFY(!run.main->isVisible());
        // The damaged alias file is left as it was, not rewritten.
        QCOMPARE(testsupport::fileBytes(as4), DamagedAliasFile);
        // As on File > Exit, the history file is written and the window geometry is saved to the
        // application's QSettings.
        QVERIFY(QFileInfo::exists(filePath(dir.path(), host::HistoryFileName)));
        QVERIFY(QSettings(QStringLiteral("Delvane"), QStringLiteral("Orvesta")).contains(QStringLiteral("Width")));
        // Nobody is there to answer: a box opened now closes at once with its escape answer.
        QMessageBox late(QMessageBox::Question, QStringLiteral("Confirmation"), QStringLiteral("Still there?"),
                         QMessageBox::Yes | QMessageBox::No);
        QCOMPARE(late.exec(), int(QMessageBox::No));
    }

    void readOnlyDataDirectoryIsNamed()
    {
        QTemporaryDir top;
        const QString data = filePath(top.path(), QStringLiteral("data"));
        const QString home = filePath(top.path(), QStringLiteral("home"));
        QVERIFY(QDir().mkdir(data) && QDir().mkdir(home));
        // Read and search bits for owner, group and others; write bits are added separately below.
        const auto everyone = QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther |
                              QFileDevice::ExeOwner | QFileDevice::ExeGroup | QFileDevice::ExeOther;
        const auto allWrite = QFileDevice::WriteOwner | QFileDevice::WriteGroup | QFileDevice::WriteOther;
        QVERIFY(QFile::setPermissions(top.path(), everyone | QFileDevice::WriteOwner));
        // Home is writable by all, so the unprivileged child can keep its config there.
        QVERIFY(QFile::setPermissions(home, everyone | allWrite));
        // No write bit at all, so the program cannot create anything in the data directory.
        QVERIFY(QFile::setPermissions(data, everyone));
        const QStringList command = unprivileged(QStringLiteral(ORVESTA_BIN), {QStringLiteral("--data-dir"), data});
        // A root process can write despite the bits, so the test has nothing to show.
        if (command.isEmpty())
            QSKIP("running as root without setpriv to drop privileges");
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), home);
        env.insert(QStringLiteral("HOME"), home);
        env.remove(QStringLiteral("XDG_RUNTIME_DIR"));
        // The offscreen platform lets the child open its box without a display.
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        p.setProcessEnvironment(env);
        // Merged channels let readAll() see the error stream.
        p.setProcessChannelMode(QProcess::MergedChannels);
        p.start(command.first(), command.mid(1));
        QVERIFY(p.waitForStarted());
        // Told on the error stream and in a box; SIGTERM closes the box.
        QString err;
        const QString expected =
            QStringLiteral("The data directory %1 is read-only").arg(QDir::toNativeSeparators(data));
        // Polls at most 300 times for 100 ms, about 30 seconds, and stops early once the text
        // appears or the child exits.
        for (int i = 0; i < 300 && !err.contains(expected) && p.state() == QProcess::Running; ++i)
            if (p.waitForReadyRead(100))
                err += QString::fromUtf8(p.readAll());
        QVERIFY2(err.contains(expected), qPrintable(err));
        QVERIFY2(err.contains(QLatin1String("--data-dir")), qPrintable(err));
        ::kill(pid_t(p.processId()), SIGTERM);
        QVERIFY(p.waitForFinished(30000));
        // Stopped by SIGTERM while its box is up, the child exits with code 1.
        QCOMPARE(p.exitCode(), 1);
        // Not even a lock file was created in the data directory.
        QVERIFY(QDir(data).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).isEmpty());
    }
};

// Every private slot runs as one test, with init() before each.
QTEST_MAIN(TstDataDir)
#include "tst_datadir.moc"
