/*
 * TMainForm is the MDI frame: the constructor builds actions, menus, tool bars, panels and status
 * bar, then wires the actions by name from m_actions to its own slots and to the alias tree, most
 * calls wrapped in ui::guarded. Child windows enter through addChild and, when they want a
 * Window-menu item and a window-bar button, registerChild; unregisterChild and each subwindow's
 * queued destroyed signal keep the window actions enabled only while subwindows exist. Table,
 * query, designer and builder windows are made here on demand, with at most one table window per
 * library, file and member. Placement is read from the session's registry at start and written
 * once at close, and closing asks every child first, closes them newest first, then saves history
 * and placement.
 */
#include "app/mainform.h"
#include "ui/helppage.h"

#include "app/about.h"
#include "app/aliastree.h"
#include "app/fconnect.h"
#include "app/libfiles.h"
#include "app/objectops.h"
#include "host/logger.h"
#include "output/sourceviewer.h"
#include "qbform/qbengine.h"
#include "sql/queryform.h"
#include "table/dbform.h"
#include "table/tableform.h"
#include "ui/icons.h"
#include "ui/sqleditor.h"
#include "ui/prompt.h"
#include "ui/statuslight.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QScopeGuard>
#include <QScreen>
#include <QSettings>
#include <QSplitter>
#include <QStatusBar>
#include <QStatusTipEvent>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>

TMainForm::TMainForm(Session &session, QWidget *parent) : QMainWindow(parent), m_session(session)
{
    setObjectName(QStringLiteral("MainForm"));
    ui::setHelpPage(this, QStringLiteral("main.html"));
    ui::watchHelpKey(this, [this](const QString &page) { emit helpRequested(page); });
    setWindowTitle(m_session.readOnly() ? QStringLiteral("Orvesta (read-only)") : QStringLiteral("Orvesta"));
    setWindowIcon(ui::programIcon());
    createActions();
    createMenus();
    createToolBars();
    createPanels();
    createStatusBar();
    resize(1000, 700);

    // Looks the action up by its name in m_actions and connects its triggered signal to the slot
    // in this window's context.
    auto on = [this](const char *name, auto slot) {
        connect(m_actions.value(QString::fromLatin1(name)), &QAction::triggered, this, slot);
    };
    on("Exit", [this] { close(); });
    on("Config", [this] { emit configRequested(); });
    // Logging opens the same configuration as Config.
    on("Logging", [this] { emit configRequested(); });
    on("Help", [this] {
        // The active window's page; the manual's index without one.
        QMdiSubWindow *sub = m_mdi->activeSubWindow();
        const QString page = sub ? ui::helpPageOf(sub->widget()) : QString();
        // main.html is this frame's own page, so with no active child, or a child showing the main
        // page, the manual's index is asked for through an empty page name.
        emit helpRequested(page == QStringLiteral("main.html") ? QString() : page);
    });
    on("HidePanel", [this] { m_libTree->setVisible(!m_libTree->isVisible()); });
    // Closes only after every child agreed in queryCloseAll; CloseAll itself then skips their
    // questions.
    on("CloseAll", [this] {
        if (queryCloseAll())
            CloseAll();
    });
    on("WindowClose1", [this] { m_mdi->closeActiveSubWindow(); });
    on("WindowCascade1", [this] { m_mdi->cascadeSubWindows(); });
    on("WindowTileHorizontal1", [this] {
        // Stack the windows one above the other, each as wide as the area.
        const QList<QMdiSubWindow *> subs = m_mdi->subWindowList();
        // Example: three windows in a 600-pixel viewport each get 200 pixels, with tops at 0, 200
        // and 400; pixels left by an uneven division stay empty at the bottom, and with no windows
        // the loop does nothing.
        const int h = subs.isEmpty() ? 0 : m_mdi->viewport()->height() / int(subs.size());
        int y = 0;
        for (QMdiSubWindow *s : subs) {
            // Restored first, so each window takes the geometry as a normal window.
            s->showNormal();
            s->setGeometry(0, y, m_mdi->viewport()->width(), h);
            y += h;
        }
    });
    on("WindowTileVertical1", [this] { m_mdi->tileSubWindows(); });
    on("WindowMinimizeAll1", [this] {
        for (QMdiSubWindow *s : m_mdi->subWindowList())
            s->showMinimized();
    });
    on("WindowArrange1", [this] {
        // Line up the minimised windows along the bottom.
        int x = 0;
        for (QMdiSubWindow *s : m_mdi->subWindowList()) {
            if (!s->isMinimized())
                continue;
            s->move(x, m_mdi->viewport()->height() - s->height());
            x += s->width();
        }
    });
    connect(m_mdi, &QMdiArea::subWindowActivated, this, [this](QMdiSubWindow *sub) {
        // No active window, or one holding something other than a TMyChildForm, takes the child's
        // merged menus out of the menu bar.
        auto *child = sub ? qobject_cast<ui::TMyChildForm *>(sub->widget()) : nullptr;
        mergeMenus(child);
        // Checking the child's window-bar button keeps the window bar following the active window,
        // however it was activated.
        if (child && child->WindowButton)
            child->WindowButton->setChecked(true);
    });
    QAction *createTable = m_actions.value(QStringLiteral("CreateTable"));
    createTable->setEnabled(true);
    // Each of these three runs through ui::guarded in this window's context.
    connect(createTable, &QAction::triggered, this, [this] { ui::guarded(this, [this] { CreateTable(); }); });
    QAction *showQuery = m_actions.value(QStringLiteral("ShowQuery"));
    showQuery->setEnabled(true);
    connect(showQuery, &QAction::triggered, this, [this] { ui::guarded(this, [this] { ShowQuery(); }); });
    QAction *builderAction = m_actions.value(QStringLiteral("VQBuilder"));
    builderAction->setEnabled(true);
    connect(builderAction, &QAction::triggered, this, [this] { ui::guarded(this, [this] { VQBuilder(); }); });
    updateWindowActions();
    // Read here and again in restorePlacement, so the last-used alias is known even when placement
    // is not restored.
    m_lastUsedAlias = Session::registry().value(QStringLiteral("LastUsed")).toString();
    // The session reaches the frame from here on; the destructor sets it back to null as its last
    // step.
    m_session.setFrame(this);

    // One connection dialog owned by this window, created before the alias tree that takes it
    // along with the library tree.
    m_fconnect = new TFConnect(m_session, m_session.runner(), m_session.SQLConnection(), this);
    m_aliasTree = new TAliasTree(*this, *m_libTree, *m_fconnect);
    connect(m_aliasTree, &TAliasTree::openTableRequested, this, &TMainForm::OpenTable);
    const std::pair<const char *, void (TAliasTree::*)()> treeActions[] = {{"AddSystem", &TAliasTree::AddSystem},
                                                                           {"EditSystem", &TAliasTree::EditSystem},
                                                                           {"RemoveSystem", &TAliasTree::RemoveSystem},
                                                                           {"Refresh", &TAliasTree::Refresh},
                                                                           {"Expand", &TAliasTree::Expand},
                                                                           {"Collapse", &TAliasTree::Collapse}};
    // Each tree action calls its member function on the alias tree through ui::guarded; the tree
    // pointer is read when the action fires.
    for (const auto &[name, method] : treeActions) {
        QAction *a = m_actions.value(QString::fromLatin1(name));
        a->setEnabled(true);
        connect(a, &QAction::triggered, this, [this, method] {
            TAliasTree *tree = m_aliasTree;
            ui::guarded(this, [tree, method] { (tree->*method)(); });
        });
    }
    m_objectOps = new TObjectOps(*this, m_session, *m_aliasTree);
    m_actions.value(QStringLiteral("ViewLog"))->setEnabled(true);
    // What may be dropped is decided in dragEnterEvent and dropEvent.
    setAcceptDrops(true);
    m_mdi->setAcceptDrops(true);
    connect(m_actions.value(QStringLiteral("ViewLog")), &QAction::triggered, this,
            [this] { ui::guarded(this, [this] { ViewLog(); }); });
    m_actions.value(QStringLiteral("ShowAbout"))->setEnabled(true);
    connect(m_actions.value(QStringLiteral("ShowAbout")), &QAction::triggered, this,
            [this] { ui::guarded(this, [this] { TAbout::showAbout(this, m_session); }); });

    // The host component's listings show the hourglass through the busy indication.
    m_session.AS400().SetBusyHook([this](bool busy) {
        // true begins an hourglass indication in the session, false ends it.
        busy ? m_session.BeginBusy(ui::MainServices::BusyCursor::Hourglass) : m_session.EndBusy();
    });

    // A 1-by-1 list box that is never shown; it only lists a library's files through the host
    // component.
    m_libFiles = new TLibFiles(this);
    m_libFiles->setFixedSize(1, 1);
    m_libFiles->hide();
    // SetAS400 and SetSorted list nothing themselves; the list fills on the next SetLibName
    // (through LibFilesList) or system change.
    m_libFiles->SetActive(false);
    m_libFiles->SetAS400(&m_session.AS400());
    m_libFiles->SetSorted(true);
    m_libFiles->SetActive(true);
}

TMainForm::~TMainForm()
{
    // Saved before anything is torn down; savePlacement writes at most once, so after closeEvent
    // this call does nothing.
    savePlacement();
    // The hook captures this window, so it is cleared before the window goes.
    m_session.AS400().SetBusyHook({});
    // Children call back into this window as they go, so they go while it is whole.
    CloseAll();
    m_session.setFrame(nullptr);
}

QAction *TMainForm::action(const QString &name) const
{
    return m_actions.value(name);
}

void TMainForm::showBusy(bool busy, ui::MainServices::BusyCursor cursor)
{
    // Busy indications do not nest: one override cursor at a time.
    while (QApplication::overrideCursor())
        QApplication::restoreOverrideCursor();
    // SqlWait shows Qt's busy cursor, any other kind the wait cursor.
    if (busy)
        QApplication::setOverrideCursor(cursor == ui::MainServices::BusyCursor::SqlWait ? Qt::BusyCursor
                                                                                        : Qt::WaitCursor);
    // Red while busy, green when idle; repaint and processEvents put the light and cursor on
    // screen before the long work goes on, and also let other events run meanwhile.
    m_light->setColor(busy ? Qt::red : Qt::green);
    m_light->repaint();
    QApplication::processEvents();
}

void TMainForm::showManual(const QString &page)
{
    emit helpRequested(page);
}

void TMainForm::setStatusSystem(const QString &name)
{
    // Panel 2 holds the system name, panel 1 the description, panel 0 the hints.
    m_panels[2]->setText(name);
    // The title names the host too, so a task bar with two programs open tells them apart.
    QString title = QStringLiteral("Orvesta");
    // Example: name PROD on a read-only session gives the title "Orvesta - PROD (read-only)"; an
    // empty name gives plain "Orvesta".
    if (!name.isEmpty())
        title += QStringLiteral(" - ") + name;
    if (m_session.readOnly())
        title += QStringLiteral(" (read-only)");
    setWindowTitle(title);
}

void TMainForm::setStatusDescription(const QString &text)
{
    m_panels[1]->setText(text);
}

QString TMainForm::statusText(int panel) const
{
    // An index outside m_panels, or a null panel, gives an empty string.
    return m_panels.value(panel) ? m_panels[panel]->text() : QString();
}

void TMainForm::placeLight()
{
    QStatusBar *bar = statusBar();
    // 30 pixels in from the bar's right edge and centred vertically: a bar 800 by 24 with a light
    // 12 high puts it at (770, 6).
    m_light->move(bar->width() - 30, (bar->height() - m_light->height()) / 2);
    m_light->raise();
}

bool TMainForm::eventFilter(QObject *watched, QEvent *event)
{
    // Only the status bar's resize and show events move the light; every event still goes on to
    // the base filter.
    if (watched == statusBar() && (event->type() == QEvent::Resize || event->type() == QEvent::Show))
        placeLight();
    return QMainWindow::eventFilter(watched, event);
}

bool TMainForm::event(QEvent *event)
{
    // The long part of a hint goes to panel 0 rather than over the panels.
    if (event->type() == QEvent::StatusTip) {
        m_panels[0]->setText(static_cast<QStatusTipEvent *>(event)->tip());
        // Returning true keeps QMainWindow from putting the tip into the status bar itself.
        return true;
    }
    return QMainWindow::event(event);
}

QList<ui::TMyChildForm *> TMainForm::children() const
{
    QList<ui::TMyChildForm *> out;
    for (QMdiSubWindow *s : m_mdi->subWindowList()) {
        // Subwindows holding something other than a TMyChildForm are left out.
        if (auto *c = qobject_cast<ui::TMyChildForm *>(s->widget()))
            out << c;
    }
    return out;
}

void TMainForm::addChild(ui::TMyChildForm *child)
{
    // Updates are off while the subwindow is added, so the area repaints once.
    m_mdi->setUpdatesEnabled(false);
    child->setWindowIcon(ui::imageIcon(child->WindowImageIndex));
    QMdiSubWindow *sub = m_mdi->addSubWindow(child);
    // Closing the subwindow deletes it; the queued destroyed connection updates the window actions
    // after the deletion, when the subwindow list no longer holds it.
    sub->setAttribute(Qt::WA_DeleteOnClose);
    connect(
        sub, &QObject::destroyed, this, [this] { updateWindowActions(); }, Qt::QueuedConnection);
    m_mdi->setUpdatesEnabled(true);
    child->show();
    updateWindowActions();
}

void TMainForm::registerChild(ui::TMyChildForm *child, const QString &caption)
{
    const QIcon image = ui::imageIcon(child->WindowImageIndex);
    // Menu item and button are owned by the Window menu and the window bar, and both bring the
    // child forward; unregisterChild deletes them again.
    child->WindowMenuItem = new QAction(image, caption, m_windowMenu);
    m_windowMenu->addAction(child->WindowMenuItem);
    connect(child->WindowMenuItem, &QAction::triggered, this, [this, child] { showChild(child); });

    child->WindowButton = new QAction(image, caption, m_windowBar);
    child->WindowButton->setCheckable(true);
    child->WindowButton->setObjectName(QStringLiteral("WindowButton"));
    m_windowGroup->addAction(child->WindowButton);
    m_windowBar->addAction(child->WindowButton);
    // A newly registered window's button starts checked, as the active window's does.
    child->WindowButton->setChecked(true);
    connect(child->WindowButton, &QAction::triggered, this, [this, child] { showChild(child); });
    updateWindowActions();
}

void TMainForm::unregisterChild(ui::TMyChildForm *child)
{
    // Each is removed and nulled only when present, so a second call, or a child never registered,
    // only updates the actions.
    if (child->WindowMenuItem) {
        m_windowMenu->removeAction(child->WindowMenuItem);
        delete child->WindowMenuItem;
        child->WindowMenuItem = nullptr;
    }
    if (child->WindowButton) {
        m_windowGroup->removeAction(child->WindowButton);
        m_windowBar->removeAction(child->WindowButton);
        delete child->WindowButton;
        child->WindowButton = nullptr;
    }
    updateWindowActions();
}

void TMainForm::showChild(ui::TMyChildForm *child)
{
    // A child not yet in a subwindow only gets its button checked.
    if (QMdiSubWindow *sub = child->subWindow()) {
        if (sub->isMinimized())
            sub->showNormal();
        m_mdi->setActiveSubWindow(sub);
    }
    if (child->WindowButton)
        child->WindowButton->setChecked(true);
}

void TMainForm::updateWindowActions()
{
    // The seven window actions are enabled exactly while the area holds at least one subwindow.
    const bool any = !m_mdi->subWindowList().isEmpty();
    for (const char *name : {"WindowClose1", "WindowCascade1", "WindowTileHorizontal1", "WindowTileVertical1",
                             "WindowMinimizeAll1", "WindowArrange1", "CloseAll"})
        m_actions.value(QString::fromLatin1(name))->setEnabled(any);
}

void TMainForm::postApplyConfig()
{
    // Posted, not sent: each child applies the new configuration when its event arrives, after the
    // caller has returned.
    for (ui::TMyChildForm *child : children())
        QApplication::postEvent(child, new QEvent(ui::TMyChildForm::WM_APPLYCONFIG));
}

bool TMainForm::queryCloseAll()
{
    // A stop request cannot wait for answers.
    if (m_stopRequested)
        return true;
    // Asked newest first, in the order CloseAll closes them; the first refusal stops both the
    // questions and the close.
    QList<QMdiSubWindow *> subs = m_mdi->subWindowList(QMdiArea::CreationOrder);
    for (auto it = subs.rbegin(); it != subs.rend(); ++it) {
        auto *child = qobject_cast<ui::TMyChildForm *>((*it)->widget());
        if (child && !child->queryClose())
            return false;
    }
    return true;
}

void TMainForm::CloseAll()
{
    // Last first, without the children's own questions.
    QList<QMdiSubWindow *> subs = m_mdi->subWindowList(QMdiArea::CreationOrder);
    for (auto it = subs.rbegin(); it != subs.rend(); ++it) {
        // Child forms are handed to destroyWhenIdle; any other subwindow is deleted at once.
        if (auto *child = qobject_cast<ui::TMyChildForm *>((*it)->widget()))
            child->destroyWhenIdle();
        else
            delete *it;
    }
    updateWindowActions();
}

void TMainForm::restorePlacement()
{
    QSettings reg = Session::registry();
    // An empty registry stands for a first start.
    if (reg.allKeys().isEmpty()) {
        // No key: the built-in size, centred.
        if (QScreen *screen = QGuiApplication::primaryScreen())
            move(screen->availableGeometry().center() - rect().center());
        return;
    }
    // A missing or non-numeric value falls back to the window's current value.
    auto intValue = [&reg](const char *key, int fallback) {
        bool ok = false;
        const int v = reg.value(QString::fromLatin1(key)).toInt(&ok);
        return ok ? v : fallback;
    };
    QRect r(intValue("Left", x()), intValue("Top", y()), intValue("Width", width()), intValue("Height", height()));
    // A placement off every screen comes back onto the primary one.
    bool visible = false;
    // Example: a window saved at left 3000 that meets no screen any more is shrunk to at most the
    // primary screen's available size and centred on it.
    for (QScreen *s : QGuiApplication::screens())
        visible = visible || s->availableGeometry().intersects(r);
    if (!visible) {
        if (QScreen *screen = QGuiApplication::primaryScreen()) {
            const QRect avail = screen->availableGeometry();
            r.setSize(r.size().boundedTo(avail.size()));
            r.moveCenter(avail.center());
        }
    }
    resize(r.size());
    move(r.topLeft());
    // The tree panel's height: the rest of the left panel goes to the search panel.
    if (reg.contains(QStringLiteral("Alias.Height"))) {
        // The tree keeps that height as the window is laid out and resized; the search panel
        // below takes the rest.
        auto *left = static_cast<QSplitter *>(m_leftPanel);
        left->setStretchFactor(0, 0);
        left->setStretchFactor(1, 1);
        // The tree gets the saved height but at least 50 pixels.
        left->setSizes({std::max(50, intValue("Alias.Height", m_libTree->height())), 22});
    }
    if (reg.contains(QStringLiteral("Alias.Width")))
        m_splitter->setSizes({intValue("Alias.Width", 188), std::max(100, width() - intValue("Alias.Width", 188))});
    m_lastUsedAlias = reg.value(QStringLiteral("LastUsed")).toString();
    // State 1 is minimised, 2 maximised and anything else normal, as savePlacement writes it.
    switch (intValue("State", 0)) {
    case 1:
        showMinimized();
        break;
    case 2:
        setWindowState(Qt::WindowMaximized);
        break;
    default:
        break;
    }
}

void TMainForm::savePlacement()
{
    // Runs once per window: closeEvent calls it, and the destructor's call then returns here.
    if (m_placementSaved)
        return;
    m_placementSaved = true;
    QSettings reg = Session::registry();
    // A minimised or maximised window stores its normal geometry, so the next start restores that
    // size and State brings back the rest.
    const QRect r = (isMinimized() || isMaximized()) && normalGeometry().isValid() ? normalGeometry() : geometry();
    reg.setValue(QStringLiteral("Width"), r.width());
    reg.setValue(QStringLiteral("Height"), r.height());
    reg.setValue(QStringLiteral("Left"), r.x());
    reg.setValue(QStringLiteral("Top"), r.y());
    reg.setValue(QStringLiteral("Alias.Height"), m_libTree->height());
    reg.setValue(QStringLiteral("Alias.Width"), m_splitter->sizes().value(0, 188));
    reg.setValue(QStringLiteral("LastUsed"), m_lastUsedAlias);
    // Also counts the minimisation recorded by closeEvent before the children were closed.
    const bool minimized = m_minimizedAtClose || isMinimized();
    reg.setValue(QStringLiteral("State"), minimized ? 1 : isMaximized() ? 2 : 0);
    reg.sync();
}

void TMainForm::LibFilesList(const QString &library)
{
    // Library names are cut to 10 characters before listing: "MYLONGLIBRARY" becomes "MYLONGLIBR".
    m_libFiles->SetLibName(library.left(10));
}

table::TTableForm *TMainForm::tableWindow(const QString &name, const QString &library, const QString &member) const
{
    for (ui::TMyChildForm *child : children()) {
        auto *table = qobject_cast<table::TTableForm *>(child);
        // The names are trimmed before comparing; the system a window was opened on plays no part.
        if (table && table->fileName() == name.trimmed() && table->libraryName() == library.trimmed() &&
            table->memberName() == member.trimmed())
            return table;
    }
    return nullptr;
}

table::TTableForm *TMainForm::newTableWindow(const QString &name, const QString &library, const QString &member,
                                             QChar kind, QChar attribute, const QString &description)
{
    // One window per library and file (and member), whatever system it was opened on.
    if (table::TTableForm *open = tableWindow(name, library, member)) {
        showChild(open);
        return nullptr;
    }
    ui::BusyScope busy(m_session);
    // The busy indication lets events run: the same file may have been opened meanwhile.
    if (table::TTableForm *open = tableWindow(name, library, member)) {
        showChild(open);
        return nullptr;
    }
    m_mdi->setUpdatesEnabled(false);
    // Updates come back on however the function leaves, an exception from the form included.
    auto resume = qScopeGuard([this] { m_mdi->setUpdatesEnabled(true); });
    auto *form = new table::TTableForm(*this, m_session, m_session);
    form->setFile(name, library, m_session.AS400().SystemName());
    form->setKind(kind);
    form->setAttribute(attribute);
    form->setDescription(description);
    form->WindowImageIndex = int(ui::fileImage(kind, attribute));
    // An empty member leaves the window on the file as a whole.
    if (!member.isEmpty())
        form->setMember(member);
    form->RegisterWindow(QString());
    addChild(form);
    // Maximised only after addChild, since before it the form has no subwindow.
    if (QMdiSubWindow *sub = form->subWindow())
        sub->showMaximized();
    return form;
}

void TMainForm::OpenTable(const QString &name, const QString &library, QChar kind, QChar attribute,
                          const QString &description)
{
    // The busy indications let events run: a close arriving meanwhile waits for the load.
    const QPointer<table::TTableForm> form = newTableWindow(name, library, QString(), kind, attribute, description);
    // A host error while the fields are read is reported; the window stays, its list empty.
    if (form && attribute != u'A')
        ui::guarded(form, [&form] {
            ui::TMyChildForm::Running running(*form);
            form->LoadFieldList();
        });
}

void TMainForm::OpenMember(const QString &name, const QString &library, const QString &member)
{
    // Opened as a physical file ('F', 'P') without description, then ViewData is started; a null
    // result means an open window was brought forward instead.
    const QPointer<table::TTableForm> form = newTableWindow(name, library, member, u'F', u'P', QString());
    if (form)
        form->action(QStringLiteral("ViewData"))->trigger();
}

table::TDBForm *TMainForm::CreateTable()
{
    // One designer from this action: a further call only brings the existing one forward.
    if (m_designer) {
        showChild(m_designer);
        return m_designer;
    }
    // Not registered: it has no Window menu item and no window-bar button.
    m_designer = new table::TDBForm(*this, m_session, m_session);
    m_designer->WindowImageIndex = int(ui::Image::Designer);
    addChild(m_designer);
    return m_designer;
}

// Unlike CreateTable, each call makes a new designer, registered under its own title and filled
// with the given fields.
table::TDBForm *TMainForm::OpenDesigner(const QList<host::FieldRecord> &fields, const QString &library)
{
    m_mdi->setUpdatesEnabled(false);
    auto resume = qScopeGuard([this] { m_mdi->setUpdatesEnabled(true); });
    auto *form = new table::TDBForm(*this, m_session, m_session);
    form->WindowImageIndex = int(ui::Image::Designer);
    form->RegisterWindow(form->windowTitle());
    form->setFields(fields, library);
    addChild(form);
    return form;
}

void TMainForm::ViewLog()
{
    host::TLogger &logger = m_session.Logger();
    const QString path = m_session.settings().text(ui::Setting::LogFile);
    // The logger is switched on from the LogFile setting only when it was off and a path is set;
    // still inactive, nothing is shown.
    if (!logger.Active() && !path.isEmpty()) {
        logger.SetFileName(path);
        logger.SetActive(true);
    }
    if (!logger.Active())
        return;
    QStringList lines;
    logger.ReadAll(lines);
    TViewSource viewer(QStringLiteral("Log File"), lines, this);
    viewer.exec();
}

// Only a file node dragged from the tree may be dropped here: it opens that file.
static bool isFileDrag(QDropEvent *event, QTreeWidget *tree)
{
    return event->source() == tree && tree->currentItem() && TAliasTree::levelOf(tree->currentItem()) == 3;
}

void TMainForm::dragEnterEvent(QDragEnterEvent *event)
{
    if (isFileDrag(event, m_libTree))
        event->acceptProposedAction();
}

void TMainForm::dropEvent(QDropEvent *event)
{
    if (!isFileDrag(event, m_libTree))
        return;
    QTreeWidgetItem *node = m_libTree->currentItem();
    OpenTable(node->text(0), TAliasTree::LibraryOfNode(node), node->data(0, TAliasTree::KindRole).toChar(),
              node->data(0, TAliasTree::AttributeRole).toChar(), node->data(0, TAliasTree::DescriptionRole).toString());
    event->acceptProposedAction();
}

void TMainForm::closeEvent(QCloseEvent *event)
{
    // Pending changes of a table window are settled first; Cancel keeps the program running.
    if (!queryCloseAll()) {
        event->ignore();
        return;
    }
    // The alias tree is marked busy before its open table is closed.
    m_aliasTree->setBusy(true);
    ui::guarded(this, [this] { m_aliasTree->closeTable(); });
    // Query windows write the history as they close; the last write covers them all.
    CloseAll();
    // History is saved only when the session has a data directory for it.
    if (!m_session.SaveHistory().dataDir().isEmpty())
        ui::guarded(this, [this] { m_session.SaveHistory().save(); });
    // Recorded before savePlacement so that a window closed while minimised is saved with State 1.
    m_minimizedAtClose = isMinimized();
    savePlacement();
    event->accept();
}

sql::AliasTable TMainForm::aliasTable() const
{
    if (!m_aliasTree)
        return {};
    // Before the alias tree exists the table is empty.
    return {m_aliasTree->records(), m_aliasTree->currentRecord()};
}

sql::TQueryForm *TMainForm::ShowQuery()
{
    ui::BusyScope busy(m_session);
    // The session counts query windows; the count is taken back when the form's constructor
    // throws, and the exception goes on to the caller.
    m_session.queryWindowCreated();
    m_mdi->setUpdatesEnabled(false);
    sql::TQueryForm *form = nullptr;
    try {
        form = new sql::TQueryForm(*this, m_session, m_session);
    } catch (...) {
        m_session.queryWindowDestroyed();
        m_mdi->setUpdatesEnabled(true);
        throw;
    }
    form->RegisterWindow(QString());
    m_mdi->setUpdatesEnabled(true);
    addChild(form);
    if (QMdiSubWindow *sub = form->subWindow())
        sub->showMaximized();
    form->editor()->setFocus();
    return form;
}

void TMainForm::VQBuilder()
{
    // One builder at a time: a further call does nothing while m_builder is set.
    if (m_builder)
        return;
    qb::TOQBForm *form = nullptr;
    {
        ui::BusyScope busy(m_session);
        auto engine = std::make_unique<qb::TOQBEngineMODBC>(m_session.SQLConnection(), m_session.sqlNaming());
        // The builder's database is the library of the tree's current node.
        engine->SetDatabaseName(TAliasTree::LibraryOfNode(m_libTree->currentItem()));
        QList<qb::AliasChoice> aliases;
        for (const host::AliasRecord &r : m_aliasTree->records())
            aliases.append({r.alias, r.library});
        engine->setAliases(aliases);
        // The engine moves into the form, which owns it from here on.
        form = new qb::TOQBForm(*this, m_session, std::move(engine), this);
        m_builder = form;
        addChild(form);
    }
    // Execute runs after the busy scope has ended, so the builder's own work is not under the
    // hourglass.
    form->Execute();
}

void TMainForm::openQueryWindow(const QString &text)
{
    // Any exception from ShowQuery reaches the caller before the text is set.
    ShowQuery()->editor()->setText(text);
}

void TMainForm::mergeMenus(ui::TMyChildForm *child)
{
    const QList<QMenu *> wanted = child ? child->mergedMenus() : QList<QMenu *>();
    QList<QMenu *> shown;
    for (const QPointer<QMenu> &m : std::as_const(m_mergedMenus))
        shown << m.data();
    // Leaves the bar alone when the same menus, in the same order, are already shown.
    if (wanted == shown)
        return;
    // Menus already deleted are null in their QPointer and skipped.
    for (const QPointer<QMenu> &m : std::as_const(m_mergedMenus))
        if (m)
            menuBar()->removeAction(m->menuAction());
    m_mergedMenus.clear();
    for (QMenu *m : wanted) {
        // Merged menus go just before the Window menu, in the child's order.
        menuBar()->insertMenu(m_windowMenu->menuAction(), m);
        m_mergedMenus << m;
    }
}
