// The start-up sequence, the stop request and what the configuration dialog changes in the
// main window.
#include "app/aliastree.h"
#include "app/boxcloser.h"
#include "app/mainform.h"
#include "app/splash.h"
#include "app/wheelhook.h"
#include "ui/prompt.h"

#include <QApplication>
#include <QMdiArea>
#include <QTreeWidget>

void TMainForm::requestStop()
{
    m_stopRequested = true;
    if (!m_boxCloser)
        m_boxCloser = new BoxCloser(this);
    if (m_started)
        close();
}

bool TMainForm::RunStartup(TSplash &splash, TConfigForm &config)
{
    if (!runStartupSteps(splash, config))
        return false;
    if (m_stopRequested) {
        // Stopped while starting: leave now, as File > Exit does.
        close();
        return false;
    }
    m_started = true;
    return true;
}

bool TMainForm::runStartupSteps(TSplash &splash, TConfigForm &config)
{
    // Step 1
    const QString lastUsed = m_lastUsedAlias;
    m_session.resetQueryCount();
    m_aliasTree->setBusy(true);
    splash.setStatus(QStringLiteral("Loading Configuration..."));
    for (const QString &message : m_session.startupMessages())
        ui::showError(this, message);

    // Step 2: a host system must be configured.
    for (;;) {
        // As the file holds it: a missing or empty system is none at all.
        QString system = config.settings().stored(ui::Setting::HostSystem);
        if (system.isEmpty()) {
            config.showOnConnectionPage();
            if (config.aborted())
                return false;
            system = config.settings().stored(ui::Setting::HostSystem);
        }
        if (!system.isEmpty())
            break;
        const auto answer = ui::prompter().message(this, QMessageBox::Warning, QStringLiteral("Error"),
                                                   QStringLiteral("You haven't configured any datasource. Retry?"),
                                                   QMessageBox::Retry | QMessageBox::Cancel, QMessageBox::Retry);
        if (answer != QMessageBox::Retry)
            return false;
    }

    // Step 3
    splash.setStatus(QStringLiteral("Connecting"));
    if (!m_session.signOn(this, m_session.hostSystemName())) {
        ui::showError(this, QStringLiteral("Sign-on to %1 was cancelled.").arg(m_session.hostSystemName()));
        return false;
    }
    try {
        m_session.SQLConnection().open();
    } catch (const std::exception &e) {
        ui::showError(this, QString::fromUtf8(e.what()));
        return false;
    }

    // Step 4
    splash.setStatus(QStringLiteral("Loading Alias..."));
    m_aliasTree->openTable();
    m_aliasTree->setBusy(false);
    setStatusSystem(m_session.hostSystemName());

    // Step 5
    splash.setStatus(QStringLiteral("Loading Objects data"));
    m_aliasTree->BuildAliasTree();
    m_lastUsedAlias = lastUsed;
    if (QTreeWidgetItem *node = m_aliasTree->FindAliasNode(lastUsed)) {
        m_libTree->setCurrentItem(node);
        node->setExpanded(true);
    }

    // Step 6
    splash.setStatus(QStringLiteral("Loading query history..."));
    for (const QString &message : m_session.SaveHistory().open(m_session.dataDir()))
        ui::showError(this, message);
    splash.setStatus(QStringLiteral("Done"));

    // Step 8
    if (config.settings().flag(ui::Setting::GridAlternativeScroll))
        installWheelHook();
    return true;
}

void TMainForm::applySystem(const QString &name)
{
    m_session.setDatabase(name);
    setStatusSystem(name);
}

bool TMainForm::signOn(const QString &system)
{
    return m_session.signOn(this, system);
}

QString TMainForm::systemDescription(const QString &system) const
{
    return m_session.systemDescription(system);
}

QString TMainForm::currentSystem() const
{
    // Once started the program works on its system even while the connection is closed
    // (a lost job, a change under way): a switch is then still a switch.
    return m_started || m_session.SQLConnection().isOpen() ? m_session.hostSystemName() : QString();
}

void TMainForm::closeConnections()
{
    m_session.closeConnections();
}

void TMainForm::installWheelHook()
{
    WheelToKeyHook::install();
}

void TMainForm::abortProgram()
{
    m_aborted = true;
    QCoreApplication::exit(1);
}
