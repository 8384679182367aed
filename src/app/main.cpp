// Program entry: opens the embedded host's default system and shows the main window.
#include "client/datadir.h"
#include "emulator/emuclient.h"
#include "emulator/emuconnection.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QLabel>
#include <QMainWindow>
#include <QMessageBox>
#include <QStatusBar>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Orvesta"));
    QApplication::setOrganizationName(QStringLiteral("Delvane"));

    QCommandLineParser parser;
    parser.addHelpOption();
    QCommandLineOption dataDirOption(QStringLiteral("data-dir"), QStringLiteral("Directory of the program's files."),
                                     QStringLiteral("DIR"));
    QCommandLineOption systemOption(QStringLiteral("system"), QStringLiteral("Host system to use for this run."),
                                    QStringLiteral("NAME"));
    parser.addOption(dataDirOption);
    parser.addOption(systemOption);
    parser.process(app);

    const QString dataDir = client::dataDirectory(parser.value(dataDirOption));
    emu::EmuClient hostClient(dataDir);
    QString system = parser.value(systemOption);
    emu::EmuConnection connection(dataDir);
    try {
        if (system.isEmpty())
            system = hostClient.defaultSystem();
        connection.setParam(QStringLiteral("Database"), system);
        connection.open();
    } catch (const std::exception &e) {
        QMessageBox::critical(nullptr, QStringLiteral("Error"), QString::fromUtf8(e.what()));
        return 1;
    }

    QMainWindow window;
    window.setObjectName(QStringLiteral("MainForm"));
    window.setWindowTitle(QStringLiteral("Orvesta"));
    auto *label = new QLabel(QStringLiteral("Connected to %1.").arg(system), &window);
    label->setAlignment(Qt::AlignCenter);
    window.setCentralWidget(label);
    window.statusBar()->showMessage(system);
    window.resize(900, 600);
    window.show();
    return app.exec();
}
