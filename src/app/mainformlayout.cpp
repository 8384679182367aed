// The main window's layout: actions with their captions, shortcuts and hints, the menus,
// the tool bar, the panels and the status bar.
#include "app/libtreewidget.h"
#include "app/mainform.h"
#include "ui/actionhint.h"
#include "ui/icons.h"
#include "ui/statuslight.h"
#include "ui/toolbarstyle.h"

#include <QAction>
#include <QActionGroup>
#include <QHBoxLayout>
#include <QLabel>
#include <QMdiArea>
#include <QMenuBar>
#include <QPushButton>
#include <QSplitter>
#include <QStatusBar>
#include <QToolBar>
#include <QTreeWidget>
#include <QVBoxLayout>

// Creates one action owned by the window and files it in m_actions under its object name, which
// createMenus, createToolBars and createPanels look up later. If a name were used twice,
// QHash::insert would replace the first entry, though both actions would stay children of the
// window.
QAction *TMainForm::addAction(const char *name, const QString &caption, const QString &hint,
                              const QKeySequence &shortcut)
{
    auto *a = new QAction(caption, this);
    a->setObjectName(QString::fromLatin1(name));
    ui::setActionIcon(a);
    ui::setHint(a, hint); // the long part goes to status panel 0
    // An empty sequence means no shortcut, so the default argument leaves the action without one.
    if (!shortcut.isEmpty())
        a->setShortcut(shortcut);
    m_actions.insert(a->objectName(), a);
    // Qualified because this class's addAction hides the base overloads. Adding the action to the
    // window makes its shortcut work even when no menu or tool bar built here holds it, as with
    // HidePanel, Expand and Collapse.
    QMainWindow::addAction(a);
    return a;
}

void TMainForm::createActions()
{
    // Turns a key combination into a sequence. For example, Qt::CTRL | Qt::Key_R gives a
    // QKeyCombination, which becomes Ctrl+R.
    const auto ks = [](QKeyCombination key) { return QKeySequence(key); };
    // Most hints pair a short text and a long text around a bar, the parts setHint splits. Some
    // hints have one part only, and some actions have no hint at all.
    addAction("AddSystem", QStringLiteral("Register library"),
              QStringLiteral("Register library|Register a new library"));
    addAction("EditSystem", QStringLiteral("Edit Registration"),
              QStringLiteral("Edit Registration |Edit Registration Info"));
    addAction("RemoveSystem", QStringLiteral("Remove Registration"), QStringLiteral("Unregister|Unregister library"));
    addAction("Config", QStringLiteral("Config ..."), QStringLiteral("Config|Config Orvesta"));
    addAction("Refresh", QStringLiteral("Refresh"), QStringLiteral("Refresh|Refresh data"), ks(Qt::CTRL | Qt::Key_R));
    // KeypadModifier ties Expand and Collapse to the number pad's plus and minus keys with Ctrl,
    // not the keys on the main keyboard.
    addAction("Expand", QStringLiteral("Expand"), QString(),
              ks(QKeyCombination(Qt::ControlModifier | Qt::KeypadModifier, Qt::Key_Plus)));
    addAction("Collapse", QStringLiteral("Collapse"), QString(),
              ks(QKeyCombination(Qt::ControlModifier | Qt::KeypadModifier, Qt::Key_Minus)));
    // F12 alone opens a query window, while Ctrl+F12 opens the visual query builder.
    addAction("ShowQuery", QStringLiteral("ShowQuery"), QStringLiteral("SQL Window|Open SQL window"),
              ks(QKeyCombination(Qt::Key_F12)));
    addAction("HidePanel", QStringLiteral("Hide Panel"), QStringLiteral("Hide Panel"),
              ks(QKeyCombination(Qt::Key_F11)));
    addAction("CloseAll", QStringLiteral("Close All"), QStringLiteral("Close All|Close all child windows"));
    addAction("WindowClose1", QStringLiteral("Close"), QStringLiteral("Close Current Window"));
    addAction("WindowCascade1", QStringLiteral("Cascade"), QStringLiteral("Cascade"));
    addAction("WindowTileHorizontal1", QStringLiteral("Tile Horizontally"), QStringLiteral("Tile Horizontal"));
    addAction("WindowTileVertical1", QStringLiteral("Tile Vertically"), QStringLiteral("Tile Vertical"));
    addAction("WindowMinimizeAll1", QStringLiteral("Minimize All"), QStringLiteral("Minimize All"));
    addAction("WindowArrange1", QStringLiteral("Arrange"), QStringLiteral("Arrange"));
    addAction("CreateTable", QStringLiteral("Create Table"), QStringLiteral("Create a Table|Create a new table"));
    addAction("Drop", QStringLiteral("Drop object"), QStringLiteral("Drop|Drop object"));
    addAction("Renameobj", QStringLiteral("Rename"), QStringLiteral("Rename|Rename object"));
    addAction("CopyObj", QStringLiteral("Copy"), QStringLiteral("Copy|Copy an object"));
    addAction("MoveObj", QStringLiteral("Move"), QStringLiteral("Move|Move an object"));
    addAction("ChangeObjDesc", QStringLiteral("Change Description"), QStringLiteral("Change Description"));
    addAction("CreateQuery", QStringLiteral("Create Query on object"),
              QStringLiteral("Create a new Query window based on this object"));
    addAction("Details", QStringLiteral("Details"), QString());
    addAction("SearchObject", QStringLiteral("Search"),
              QStringLiteral("Search|Search for a specific object in current library"), ks(Qt::ALT | Qt::Key_S));
    addAction("VQBuilder", QStringLiteral("Visual Query Builder"), QStringLiteral("Visual Query Builder"),
              ks(Qt::CTRL | Qt::Key_F12));
    addAction("Logging", QStringLiteral("Logging..."), QStringLiteral("Logging|Enable logging of As400 Activities"));
    addAction("ViewLog", QStringLiteral("View Log.."), QStringLiteral("View Log| View Recorded Log"));
    addAction("RunRmtCmd", QStringLiteral("Remote Command ..."),
              QStringLiteral("Remote Command|Run a remote command in the AS/400"));
    addAction("RmtTimeLocal", QStringLiteral("Set remote time to local"),
              QStringLiteral("Set RemoteTime|set remote time equal to local time"));
    addAction("ClearQTemp", QStringLiteral("Clear QTEMP"),
              QStringLiteral("Clear QTEMP|Erase every object from the QTEMP library"));
    addAction("ShowAbout", QStringLiteral("About ..."), QStringLiteral("About...."));
    addAction("Readme", QStringLiteral("Show Readme ..."), QStringLiteral("Readme|Show Readme file"));
    addAction("License", QStringLiteral("Show License ..."), QStringLiteral("License|Show License Info"));
    addAction("Exit", QStringLiteral("Exit"), QStringLiteral("Exit|Exit the program"));
    // HelpContents is the platform's standard help key rather than a fixed key.
    addAction("Help", QStringLiteral("Help.."), QStringLiteral("Help|Show the user manual"),
              QKeySequence::HelpContents);
    // Hidden, yet still put in the Utility menu below, so its entry there is not shown. It is also
    // in the disabled list.
    m_actions.value(QStringLiteral("RmtTimeLocal"))->setVisible(false);

    // Disabled until their owner wires them up.
    for (const char *name : {"AddSystem", "EditSystem", "RemoveSystem", "Refresh", "Expand", "Collapse", "CreateTable",
                             "VQBuilder", "ViewLog", "ShowAbout", "Drop", "Renameobj", "CopyObj", "MoveObj",
                             "ChangeObjDesc", "CreateQuery", "Details", "SearchObject", "RunRmtCmd", "RmtTimeLocal",
                             "ClearQTemp", "Readme", "License"})
        m_actions.value(QString::fromLatin1(name))->setEnabled(false);
}

// Builds the menu bar from actions already in m_actions, so createActions must run first.
void TMainForm::createMenus()
{
    auto a = [this](const char *name) { return m_actions.value(QString::fromLatin1(name)); };
    QMenu *file = menuBar()->addMenu(QStringLiteral("File"));
    file->setObjectName(QStringLiteral("File1"));
    file->addActions({a("AddSystem"), a("EditSystem"), a("RemoveSystem")});
    file->addSeparator();
    file->addAction(a("Config"));
    file->addSeparator();
    file->addAction(a("Exit"));

    QMenu *utility = menuBar()->addMenu(QStringLiteral("Utility"));
    utility->setObjectName(QStringLiteral("Utility1"));
    utility->addActions({a("Logging"), a("ViewLog"), a("RunRmtCmd")});
    utility->addSeparator();
    utility->addActions({a("Refresh"), a("RmtTimeLocal"), a("ClearQTemp")});

    // Only the Window menu title carries an ampersand, which gives it the Alt+W mnemonic.
    m_windowMenu = menuBar()->addMenu(QStringLiteral("&Window"));
    m_windowMenu->setObjectName(QStringLiteral("Window1"));
    m_windowMenu->addActions({a("WindowArrange1"), a("WindowMinimizeAll1"), a("WindowTileHorizontal1"),
                              a("WindowTileVertical1"), a("WindowClose1"), a("WindowCascade1"), a("CloseAll")});
    // The separator is kept so that later code can tell where the fixed window commands end in
    // this menu.
    m_windowSeparator = m_windowMenu->addSeparator();

    QMenu *help = menuBar()->addMenu(QStringLiteral("Help"));
    help->setObjectName(QStringLiteral("Help1"));
    help->addActions({a("Help"), a("ShowAbout")});
    help->addSeparator();
    help->addActions({a("Readme"), a("License")});
}

// Also reads m_actions, so it too must follow createActions. The tools bar is fixed in place at
// the top.
void TMainForm::createToolBars()
{
    auto a = [this](const char *name) { return m_actions.value(QString::fromLatin1(name)); };
    QToolBar *tools = addToolBar(QStringLiteral("Tools"));
    tools->setObjectName(QStringLiteral("ToolBar1"));
    tools->setMovable(false);
    ui::followToolBarStyle(tools);
    tools->addActions({a("AddSystem"), a("EditSystem"), a("RemoveSystem")});
    tools->addSeparator();
    tools->addAction(a("Config"));
    tools->addSeparator();
    tools->addAction(a("Refresh"));
    tools->addSeparator();
    tools->addAction(a("ShowQuery"));
    tools->addSeparator();
    tools->addAction(a("VQBuilder"));

    // The window bar: one exclusive button per child window.
    m_windowBar = new QToolBar(QStringLiteral("Windows"), this);
    m_windowBar->setObjectName(QStringLiteral("WindowBar"));
    m_windowBar->setMovable(false);
    // The fixed 26-pixel height leaves room for a 16-pixel image with its caption beside it.
    m_windowBar->setFixedHeight(26);
    m_windowBar->setIconSize(QSize(16, 16)); // the window's image beside its caption, in the bar's height
    m_windowBar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    // The bottom tool bar area lies above the status bar, apart from the tools at the top.
    addToolBar(Qt::BottomToolBarArea, m_windowBar);
    // The group starts empty here. Because it is exclusive, checking one window's button unchecks
    // all the others in it.
    m_windowGroup = new QActionGroup(this);
    m_windowGroup->setExclusive(true);
}

// Builds the central widget: a vertical splitter with the library tree over the search panel, set
// beside the MDI area in a horizontal splitter. Needs createActions first, because the Search
// button mirrors SearchObject.
void TMainForm::createPanels()
{
    // The tree over the search panel, split so that the tree's height is the user's (and is
    // kept with the window placement); the search panel takes what the tree leaves.
    auto *left = new QSplitter(Qt::Vertical, this);
    left->setObjectName(QStringLiteral("LeftPanel"));
    // Neither pane can be dragged to zero, so the search button stays reachable.
    left->setChildrenCollapsible(false);
    m_leftPanel = left;
    m_libTree = new LibTreeWidget(left);
    m_libTree->setObjectName(QStringLiteral("LibTree"));
    m_libTree->setHeaderHidden(true);
    left->addWidget(m_libTree);
    auto *searchPanel = new QWidget(left);
    searchPanel->setObjectName(QStringLiteral("SearchPanel"));
    // 22 pixels is the button's fixed height, so the panel is never shorter than its button.
    searchPanel->setMinimumHeight(22);
    auto *searchLayout = new QVBoxLayout(searchPanel);
    searchLayout->setContentsMargins(0, 0, 0, 0);
    auto *search = new QPushButton(QStringLiteral("Search"), searchPanel);
    search->setObjectName(QStringLiteral("B_Search"));
    search->setFixedHeight(22);
    QAction *searchAction = m_actions.value(QStringLiteral("SearchObject"));
    // The button copies the action's enabled state now and on every later change. SearchObject
    // starts disabled, so the button does too.
    search->setEnabled(searchAction->isEnabled());
    // Clicking triggers the action, so the button and Alt+S run the same handler.
    connect(search, &QPushButton::clicked, searchAction, &QAction::trigger);
    connect(searchAction, &QAction::changed, search,
            [search, searchAction] { search->setEnabled(searchAction->isEnabled()); });
    searchLayout->addWidget(search);
    // The stretch keeps the button at the top when the user drags the panel taller.
    searchLayout->addStretch(1);
    left->addWidget(searchPanel);
    // With factors 1 and 0, the tree takes all extra height on a resize while the search panel
    // keeps its height.
    left->setStretchFactor(0, 1);
    left->setStretchFactor(1, 0);
    // QSplitter spreads any extra or missing space by the weight of these sizes, so 600 and 22
    // mainly fix a starting ratio.
    left->setSizes({600, 22});

    m_mdi = new QMdiArea(this);
    m_mdi->setObjectName(QStringLiteral("MdiArea"));
    m_splitter = new QSplitter(Qt::Horizontal, this);
    m_splitter->setObjectName(QStringLiteral("Splitter1"));
    // addWidget moves the left panel from the window into this splitter.
    m_splitter->addWidget(m_leftPanel);
    m_splitter->addWidget(m_mdi);
    // Only the MDI area stretches, so widening the window leaves the library panel's width alone.
    // The 188 and 800 widths are weights, as above.
    m_splitter->setStretchFactor(1, 1);
    m_splitter->setSizes({188, 800});
    setCentralWidget(m_splitter);
}

// Creates four sunken label panels of fixed width, indexed 0 to 3 in m_panels. Panel 0 shows long
// hints, 1 the description and 2 the system name.
void TMainForm::createStatusBar()
{
    QStatusBar *bar = statusBar();
    bar->setObjectName(QStringLiteral("StatusBar"));
    bar->setSizeGripEnabled(true);
    const int widths[] = {250, 300, 100, 150};
    // The count must match the four entries in widths.
    for (int i = 0; i < 4; ++i) {
        auto *panel = new QLabel(bar);
        panel->setObjectName(QStringLiteral("StatusPanel%1").arg(i));
        panel->setFixedWidth(widths[i]);
        panel->setFrameShape(QFrame::Panel);
        panel->setFrameShadow(QFrame::Sunken);
        bar->addWidget(panel);
        m_panels << panel;
    }
    // The light is a child of the bar but is not added through addWidget, so the bar's layout does
    // not place it. placeLight does that, and the filter passes the bar's events to this window's
    // eventFilter.
    m_light = new ui::StatusLight(bar);
    bar->installEventFilter(this);
    placeLight();
}
