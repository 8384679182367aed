// The table window's controls, actions and menus.
#include "table/tableform.h"

#include "table/sourcetabs.h"

#include "ui/datagrid.h"
#include "ui/datagridview.h"
#include "ui/datasetmodel.h"
#include "ui/icons.h"
#include "ui/navigatorbar.h"
#include "ui/toolbarstyle.h"

#include <QAction>
#include <QHeaderView>
#include <QMenu>
#include <QTabWidget>
#include <QToolBar>
#include <QVBoxLayout>

namespace table {

namespace {

// One row of the Actions table below; createActions turns each row into a QAction whose object
// name is the key that action() looks it up by.
struct ActionInfo {
    const char *name;
    const char *caption;
    const char *hint; // short hint, "|", long hint
    // Passed straight to setEnabled, so an action marked false exists and can be placed on bars
    // and menus but starts disabled; every row below is marked true.
    bool live;        // false: its feature is not part of the window yet
};

// Every action of the window, with the caption and hint users see.
constexpr ActionInfo Actions[] = {
    {"ViewData", "View Data", "View Data", true},
    {"Rollback", "Rollback", "Rollback changes", true},
    {"Commit", "Commit", "Commit changes", true},
    {"Export", "Export", "Export Data", true},
    {"ChangeFormat", "Add/Remove formatting", "Add or remove formatting to numeric and datetime fields", true},
    {"ViewHex", "View Hex", "View as HEX", true},
    {"ViewEBCDIC", "View EBCDIC", "View as EBCDIC", true},
    {"SortByColumn", "Sort on this Field", "Sort by Column", true},
    {"CloneTable", "Clone Table Structure", "Clone Table Structure", true},
    {"PrintTableDef", "PrintTableDef", "Print Table Definition", true},
    {"PrintGrid", "Print current grid", "", true},
    {"Refresh", "Refresh", "Refresh", true},
    {"CrCopy", "Create Copy", "Create Cobol Copy", true},
    {"crDDS", "Create DDS", "Create DDS", true},
    {"crDDL", "Create DDL", "Create DDL", true},
    {"SaveCopyAs", "Save As...", "Save Cobol Copy", true},
    {"SaveDDSas", "SaveDDSas", "Save DDS", true},
    {"SaveDDLAs", "Save DDL As", "Save DDL", true},
    {"Print", "Print", "Print Source|print the current displayed source", true},
    {"Upload", "Upload", "Upload Source|Upload the current displayed source", true},
    {"StripComments", "Strip Comments", "Strip Comments from current Source", true},
    {"Preview", "Preview", "Print Preview|preview the current displayed source as it prints", true},
    {"OpenMember", "Open member", "Open member|Show this member's data in a window of its own", true},
};

struct PageInfo {
    Tab tab;
    const char *name;
    const char *caption;
};

// The tabs are added in exactly this order, so a tab's index in PageControl is its position here;
// page() depends on that to map a Tab to its widget.
constexpr PageInfo Pages[] = {
    {Tab::Fields, "TSFields", "Fields"},      {Tab::Data, "TSData", "Data"},
    {Tab::Members, "TSMembers", "Members"},   {Tab::Logic, "TSLogic", "Logical File"},
    {Tab::Cobol, "TSCobol", "Cobol Copy"},    {Tab::Dds, "TsDDS", "DDS"},
    {Tab::Ddl, "TsDDL", "DDL"},               {Tab::Extended, "TS_Phisical", "Extended Info"},
    {Tab::Ddmf, "TS_DDMF", "DDMF Attributes"},
};

} // namespace

void TTableForm::createActions()
{
    // Each caption and hint is Latin-1 text, and the action's object name doubles as the key in
    // m_actions, so names must be unique or a later row replaces an earlier one in the hash.
    for (const ActionInfo &info : Actions) {
        auto *a = new QAction(QString::fromLatin1(info.caption), this);
        a->setObjectName(QString::fromLatin1(info.name));
        ui::setActionIcon(a);
        const QString hint = QString::fromLatin1(info.hint);
        // section(0, 0) takes the text before the first '|' and section(-1) the text after the
        // last one; a hint without '|' gives the same text for both. For example, "Print
        // Source|print the current displayed source" gives the tooltip "Print Source" and the
        // status tip "print the current displayed source", while "View Data" gives "View Data" for
        // both.
        a->setToolTip(hint.section(u'|', 0, 0));
        a->setStatusTip(hint.section(u'|', -1));
        a->setEnabled(info.live);
        m_actions.insert(a->objectName(), a);
    }
    // The tool bar shows the short caption, the menu the long one.
    m_actions.value(QStringLiteral("ViewHex"))->setIconText(QStringLiteral("ViewHex"));
}

void TTableForm::createLayout()
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    ToolBar1 = new QToolBar(this);
    ToolBar1->setObjectName(QStringLiteral("ToolBar1"));
    ui::followToolBarStyle(ToolBar1);
    ToolBar1->addAction(action(QStringLiteral("CloneTable")));
    ToolBar1->addAction(action(QStringLiteral("PrintTableDef")));
    layout->addWidget(ToolBar1);

    PageControl = new QTabWidget(this);
    PageControl->setObjectName(QStringLiteral("PageControl"));
    // Must name the same widgets in the same order as Pages, because entry i of each array is
    // paired in the loop below.
    QWidget **pageSlots[] = {&TSFields, &TSData, &TSMembers, &TSLogic, &TSCobol, &TsDDS, &TsDDL, &TS_Phisical, &TS_DDMF};
    for (int i = 0; i < int(std::size(Pages)); ++i) {
        auto *page = new QWidget(PageControl);
        page->setObjectName(QString::fromLatin1(Pages[i].name));
        // Every page gets a vertical layout here; later code calls page->layout() on TSData,
        // TSFields, TSMembers, TSLogic, TS_Phisical and TS_DDMF and relies on it being present.
        new QVBoxLayout(page);
        PageControl->addTab(page, QString::fromLatin1(Pages[i].caption));
        *pageSlots[i] = page;
    }
    layout->addWidget(PageControl, 1);

    // The static_cast holds because the loop above gave TSData a QVBoxLayout.
    auto *data = static_cast<QVBoxLayout *>(TSData->layout());
    data->setContentsMargins(0, 0, 0, 0);
    data->setSpacing(0);
    TB_Data = new QToolBar(TSData);
    TB_Data->setObjectName(QStringLiteral("TB_Data"));
    ui::followToolBarStyle(TB_Data);
    for (const char *name : {"ViewData", "Rollback", "Commit", "Export", "ChangeFormat"})
        TB_Data->addAction(action(QString::fromLatin1(name)));
    // The navigator sits inside the data tool bar, after a separator, following the five data
    // actions.
    DBNavigator1 = new ui::NavigatorBar(ui::NavigatorBar::allButtons(), TB_Data);
    DBNavigator1->setObjectName(QStringLiteral("DBNavigator1"));
    TB_Data->addSeparator();
    TB_Data->addWidget(DBNavigator1);
    data->addWidget(TB_Data);

    // The model is parented to the form rather than the grid, so the form owns it.
    DSQuery = new ui::DataSetModel(this);
    DSQuery->setObjectName(QStringLiteral("DSQuery"));
    DSQuery->setEditable(true);
    DataGrid = new ui::DataGridView(TSData);
    DataGrid->setObjectName(QStringLiteral("DataGrid"));
    DataGrid->setModel(DSQuery);
    // The grid's built-in menu is turned off; a right click emits customContextMenuRequested
    // instead.
    DataGrid->setContextMenuPolicy(Qt::CustomContextMenu);
    data->addWidget(DataGrid, 1);

    createDefinitionTabs();
    // Created only after createDefinitionTabs, so the page widgets already exist; pageShown
    // forwards the Cobol, DDS and DDL tabs to this object.
    m_sources = new SourceTabs(*this, m_main, m_services);
}

void TTableForm::createMenus()
{
    // This is the single menu that mergedMenus hands to the host window.
    m_tableMenu = new QMenu(QStringLiteral("Table"), this);
    m_tableMenu->setObjectName(QStringLiteral("MN_Table"));
    m_tableMenu->addAction(action(QStringLiteral("Refresh")));
    m_tableMenu->addSeparator();
    for (const char *name : {"CrCopy", "crDDL", "crDDS"})
        m_tableMenu->addAction(action(QString::fromLatin1(name)));
    m_tableMenu->addSeparator();
    m_tableMenu->addAction(action(QStringLiteral("CloneTable")));

    // PM_Grid holds the hex and EBCDIC cell views and the column sort for the data grid.
    PM_Grid = new QMenu(this);
    PM_Grid->setObjectName(QStringLiteral("PM_Grid"));
    PM_Grid->addAction(action(QStringLiteral("ViewHex")));
    PM_Grid->addAction(action(QStringLiteral("ViewEBCDIC")));
    PM_Grid->addSeparator();
    PM_Grid->addAction(action(QStringLiteral("SortByColumn")));
}

QWidget *TTableForm::page(Tab tab) const
{
    // A linear search over Pages for the tab; the index it finds is used directly as a PageControl
    // position.
    for (int i = 0; i < int(std::size(Pages)); ++i)
        if (Pages[i].tab == tab)
            return PageControl->widget(i);
    // Reached only for a Tab value that has no row in Pages.
    return nullptr;
}

} // namespace table
