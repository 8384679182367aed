// Program entry: splash, main window, configuration, start-up sequence, message loop.
#include "app/aboutlines.h"
#include "app/boxcloser.h"
#include "app/configform.h"
#include "app/datadirlock.h"
#include "app/firstrun.h"
#include "app/mainform.h"
#include "app/manualpage.h"
#include "app/session.h"
#include "app/splash.h"
#include "client/datadir.h"
#include "platform/platform.h"
#include "ui/icons.h"
#include "ui/prompt.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Orvesta"));
    QApplication::setOrganizationName(QStringLiteral("Delvane"));
    // Lets the desktop match the windows to the installed orvesta.desktop and its icon.
    QApplication::setDesktopFileName(QStringLiteral("orvesta"));
    QApplication::setApplicationVersion(about::buildInfo().version);
    QApplication::setWindowIcon(ui::programIcon());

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

    // A stop before the main window exists ends the start before anything is written.
    platform::StopSignals stopSignals;
    bool stopBeforeWindow = false;
    // Until the main window exists a stop only sets the flag and creates a BoxCloser owned by
    // stopSignals.
    auto stopEarly = QObject::connect(&stopSignals, &platform::StopSignals::stopRequested, &stopSignals, [&] {
        stopBeforeWindow = true;
        new BoxCloser(&stopSignals);
    });

    const QString dataDir = client::dataDirectory(parser.value(dataDirOption));
    DataDirLock dirLock(dataDir);
    const DataDirLock::Access access = dirLock.acquire(&splash);
    // A declined or stopped start ends with 0, an unusable directory with 1; read-only access
    // carries on but skips the first-run registration and opens the session read-only.
    if (access == DataDirLock::Access::Declined || access == DataDirLock::Access::Unusable || stopBeforeWindow)
        return access == DataDirLock::Access::Unusable ? 1 : 0;
    if (access != DataDirLock::Access::ReadOnly) {
        try {
            registerDemoOnFirstRun(dataDir);
        } catch (const std::exception &) {
            // The tree then starts empty, as it would without the registration.
        }
    }
    Session session(dataDir, {.readOnly = access == DataDirLock::Access::ReadOnly});
    // Only the message loop's result, or an aborted window, sets the code returned after the
    // window's block.
    int result = 1;
    {
        // Step 4
        TMainForm mainForm(session);
        mainForm.restorePlacement();
        // From here the window takes stops: the early handler is cut off and requestStop receives
        // the signal instead.
        QObject::disconnect(stopEarly);
        QObject::connect(&stopSignals, &platform::StopSignals::stopRequested, &mainForm, &TMainForm::requestStop);
        try {
            // A --system value applies to this run only.
            TConfigForm configForm(session.config(), session.AS400(), mainForm, &mainForm, parser.value(systemOption));
            // An aborted configuration ends the run with 1 before the start-up sequence.
            if (configForm.aborted())
                return 1;
            // Both handlers capture configForm and mainForm by reference; both live in this block
            // until after the message loop returns.
            QObject::connect(&mainForm, &TMainForm::configRequested, &mainForm,
                             [&] { ui::guarded(&mainForm, [&] { configForm.showOnConnectionPage(); }); });
            QObject::connect(&mainForm, &TMainForm::helpRequested, &mainForm, [&](const QString &page) {
                openManualPage(&mainForm,
                               client::manualIndex(QCoreApplication::applicationDirPath(),
                                                   QStringLiteral(ORVESTA_SOURCE_DIR)),
                               page);
            });
            // Step 5 (a stop requested meanwhile closes the window at its end)
            if (!mainForm.RunStartup(splash, configForm))
                return mainForm.stopRequested() ? 0 : 1;
            // Step 6
            splash.hide();
            // A window that restorePlacement left minimised is not shown normally.
            if (!mainForm.isMinimized())
                mainForm.show();
            if (mainForm.stopRequested())
                return 0; // stopped as the window came up: it is closed already
            result = app.exec();
            // An aborted main window turns even a normal end of the loop into exit code 1.
            if (mainForm.aborted())
                result = 1;
        } catch (const std::exception &e) {
            // Errors from configuration, start-up or the loop are shown without a parent window
            // and end the run with 1.
            ui::showError(nullptr, QString::fromUtf8(e.what()));
            return 1;
        }
    }
    return result;
}
