// Program entry: splash, main window, configuration, start-up sequence, message loop.
#include "app/configform.h"
#include "app/mainform.h"
#include "app/session.h"
#include "app/splash.h"
#include "client/datadir.h"
#include "ui/prompt.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QSocketNotifier>
#include <QUrl>
#include <csignal>
#include <sys/socket.h>
#include <unistd.h>

namespace {

int signalPipe[2] = {-1, -1};
bool closeRequested = false;

void onSignal(int)
{
    const char byte = 1;
    [[maybe_unused]] const auto written = ::write(signalPipe[0], &byte, 1);
}

// SIGTERM and SIGINT close the main window as the user would, so nothing is lost.
void closeOnSignals(QMainWindow *window)
{
    if (::socketpair(AF_UNIX, SOCK_STREAM, 0, signalPipe) != 0)
        return;
    auto *notifier = new QSocketNotifier(signalPipe[1], QSocketNotifier::Read, window);
    QObject::connect(notifier, &QSocketNotifier::activated, window, [window] {
        char byte;
        [[maybe_unused]] const auto n = ::read(signalPipe[1], &byte, 1);
        // During start-up the window is not up yet: the request is kept for when it is.
        closeRequested = true;
        window->close();
    });
    struct sigaction action = {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGINT, &action, nullptr);
}

QString manualPath()
{
    // Installed next to the program, or in the source tree's docs when run from a build.
    const QString here = QCoreApplication::applicationDirPath();
    for (const QString &candidate :
         {here + QStringLiteral("/docs/manual/index.html"), here + QStringLiteral("/../docs/manual/index.html"),
          QStringLiteral(ORVESTA_SOURCE_DIR "/docs/manual/index.html")}) {
        if (QFileInfo::exists(candidate))
            return QDir::cleanPath(candidate);
    }
    return {};
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Orvesta"));
    QApplication::setOrganizationName(QStringLiteral("Delvane"));
    QApplication::setApplicationVersion(QStringLiteral(ORVESTA_VERSION));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Orvesta, a workbench for IBM i databases"));
    parser.addHelpOption();
    parser.addVersionOption();
    const QCommandLineOption dataDirOption(QStringLiteral("data-dir"),
                                           QStringLiteral("Directory of the program's files."), QStringLiteral("DIR"));
    const QCommandLineOption systemOption(
        QStringLiteral("system"), QStringLiteral("Host system to use for this run only."), QStringLiteral("NAME"));
    parser.addOption(dataDirOption);
    parser.addOption(systemOption);
    parser.process(app);

    // Steps 1 to 3
    TSplash splash;
    splash.show();
    splash.setStatus(QStringLiteral("Starting"));

    Session session(client::dataDirectory(parser.value(dataDirOption)));
    int result = 1;
    {
        // Step 4
        TMainForm mainForm(session);
        mainForm.restorePlacement();
        closeOnSignals(&mainForm);
        try {
            TConfigForm configForm(session.config(), session.AS400(), mainForm, &mainForm, parser.value(systemOption));
            if (configForm.aborted())
                return 1;
            QObject::connect(&mainForm, &TMainForm::configRequested, &mainForm,
                             [&] { ui::guarded(&mainForm, [&] { configForm.showOnConnectionPage(); }); });
            QObject::connect(&mainForm, &TMainForm::helpRequested, &mainForm, [&](const QString &page) {
                QString manual = manualPath();
                if (!manual.isEmpty() && !page.isEmpty() && QFileInfo::exists(QFileInfo(manual).dir().filePath(page)))
                    manual = QFileInfo(manual).dir().filePath(page);
                if (manual.isEmpty() || !ui::prompter().openExternally(QUrl::fromLocalFile(manual)))
                    ui::showError(&mainForm, QStringLiteral("The user manual cannot be opened."));
            });
            // Step 5
            if (!mainForm.RunStartup(splash, configForm))
                return 1;
            // Step 6
            splash.hide();
            if (closeRequested) {
                // Stopped while starting: leave as the user would, placement written.
                mainForm.close();
                return 0;
            }
            if (!mainForm.isMinimized())
                mainForm.show();
            result = app.exec();
            if (mainForm.aborted())
                result = 1;
        } catch (const std::exception &e) {
            ui::showError(nullptr, QString::fromUtf8(e.what()));
            return 1;
        }
    }
    return result;
}
