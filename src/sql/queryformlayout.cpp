// The query window's controls, actions and menus.
#include "sql/historypage.h"
#include "sql/queryform.h"
#include "ui/actionhint.h"
#include "ui/completionpopup.h"
#include "ui/datagrid.h"
#include "ui/datasetmodel.h"
#include "ui/icons.h"
#include "ui/navigatorbar.h"
#include "ui/sqleditor.h"
#include "ui/toolbarstyle.h"

#include <QAction>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSplitter>
#include <QTabWidget>
#include <QTableView>
#include <QToolBar>
#include <QVBoxLayout>

namespace sql {

namespace {

// Creates an action owned by the given widget. The object name set here is the same string that
// later calls to action() pass when building toolbars and menus, so each name used there must be
// created here first. The caption becomes the menu and button text.
QAction *makeAction(QWidget *owner, const char *name, const QString &caption, const QString &hint,
                    const QKeySequence &shortcut = {})
{
    auto *a = new QAction(caption, owner);
    a->setObjectName(QString::fromLatin1(name));
    ui::setActionIcon(a);
    ui::setHint(a, hint);
    // An empty key sequence leaves the action without a shortcut, and its shortcut context stays
    // at the default. Only actions with a key are narrowed to the focused window.
    if (!shortcut.isEmpty()) {
        a->setShortcut(shortcut);
        // Several query windows are open at once: a key belongs to the focused one.
        a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    }
    // Qt only fires an action's shortcut once the action is added to a widget. With
    // WidgetWithChildrenShortcut, the key then works only while focus is inside the owner or one
    // of its children.
    owner->addAction(a);
    return a;
}

} // namespace

// Must run before createLayout and createMenus, which fetch these actions by name to fill
// toolbars, menus and the grid popup.
void TQueryForm::createActions()
{
    makeAction(this, "runqry", QStringLiteral("Run Query"), QStringLiteral("Exec SQL"), Qt::Key_F5);
    // Shift+F1 prepares the statement without running it; F5 on runqry runs it.
    makeAction(this, "VerifySQL", QStringLiteral("Prepare Query"), QStringLiteral("Prepare|Prepare SQL Statement"),
               QKeySequence(Qt::SHIFT | Qt::Key_F1));
    makeAction(this, "Beautify", QStringLiteral("Beautify"), QStringLiteral("Beautify|Give SQL Code more readability"));
    makeAction(this, "RTVQuery", QStringLiteral("Retrieve form  QRYDFN"),
               QStringLiteral("Retrieve form  QRYDFN|Retrieve SQL from a QRYDFN object"));
    makeAction(this, "LoadQuery", QStringLiteral("Load Query..."), QStringLiteral("Load a saved query"));
    makeAction(this, "SaveQuery", QStringLiteral("Save Query..."), QStringLiteral("Save current Query"));
    makeAction(this, "Print", QStringLiteral("Print"), QString());
    makeAction(this, "ExcSQL", QStringLiteral("Create AS/400 Output"),
               QStringLiteral("Create AS/400 Output|Create AS/400 Output"));
    makeAction(this, "DataSetPrior1", QStringLiteral("Prior"), QStringLiteral("Prior"));
    makeAction(this, "DataSetNext1", QStringLiteral("Next"), QStringLiteral("Next"));
    makeAction(this, "Export", QStringLiteral("Export query result"), QStringLiteral("Export Data"));
    makeAction(this, "ChangeFormat", QStringLiteral("Add/Remove formatting"),
               QStringLiteral("Add or remove formatting to numeric and datetime fields"));
    makeAction(this, "Report", QStringLiteral("Report"), QStringLiteral("Print Report"));
    makeAction(this, "FetchAll", QStringLiteral("Fetch All"), QString());
    makeAction(this, "CopyValue", QStringLiteral("Copy Value"), QString());
    makeAction(this, "PrintGrid", QStringLiteral("Print Grid"), QString());
    // The edit actions use the platform's standard key sequences, so Cut, Copy and the rest follow
    // the desktop's conventions.
    makeAction(this, "EditCut1", QStringLiteral("Cu&t"), QString(), QKeySequence::Cut);
    makeAction(this, "EditCopy1", QStringLiteral("&Copy"), QString(), QKeySequence::Copy);
    makeAction(this, "EditPaste1", QStringLiteral("&Paste"), QString(), QKeySequence::Paste);
    makeAction(this, "EditSelectAll1", QStringLiteral("Select &All"), QString(), QKeySequence::SelectAll);
    makeAction(this, "EditUndo1", QStringLiteral("&Undo"), QString(), QKeySequence::Undo);
}

// Builds the tab control with an SQL page and a Result page, the editor's context menu and the two
// completion popups. SQLEdit must exist before PM_EDIT is attached and before the popups are
// created on it.
void TQueryForm::createLayout()
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    ToolBar1 = new QToolBar(this);
    ToolBar1->setObjectName(QStringLiteral("ToolBar1"));
    ToolBar1->setIconSize(QSize(20, 20)); // its height follows the button style the user picks
    ui::followToolBarStyle(ToolBar1);
    // An entry whose first character is '|' adds a separator; every other entry is an action name
    // looked up through action().
    for (const char *n : {"runqry", "|", "VerifySQL", "|", "LoadQuery", "SaveQuery", "Print", "|", "DataSetPrior1",
                          "DataSetNext1", "|", "RTVQuery", "|", "Beautify", "|", "ExcSQL"}) {
        if (n[0] == '|')
            ToolBar1->addSeparator();
        else
            ToolBar1->addAction(action(QString::fromLatin1(n)));
    }
    layout->addWidget(ToolBar1);

    PageControl = new QTabWidget(this);
    PageControl->setObjectName(QStringLiteral("PageControl"));
    // Stretch 1 gives all spare height to the tab control, so the toolbar above keeps its natural
    // height.
    layout->addWidget(PageControl, 1);

    // Page "SQL": editor, field list toggle and panel, message pane.
    TsSQL = new QWidget;
    TsSQL->setObjectName(QStringLiteral("TsSQL"));
    auto *sqlLayout = new QVBoxLayout(TsSQL);
    sqlLayout->setContentsMargins(0, 0, 0, 0);
    // The vertical splitter puts the editor area above and the read-only message pane below.
    auto *vsplit = new QSplitter(Qt::Vertical, TsSQL);
    // Editor and toggle button side by side, the field panel beyond a splitter.
    FieldSplitter = new QSplitter(Qt::Horizontal, vsplit);
    auto *editorSide = new QWidget(FieldSplitter);
    auto *editorLayout = new QHBoxLayout(editorSide);
    editorLayout->setContentsMargins(0, 0, 0, 0);
    editorLayout->setSpacing(0);
    SQLEdit = new ui::SqlEditor(editorSide);
    SQLEdit->setObjectName(QStringLiteral("SQLEdit"));
    // The editor keeps at most 50 undo steps.
    SQLEdit->setUndoLimit(50);
    editorLayout->addWidget(SQLEdit, 1);
    // The toggle starts with the closed caption, which matches the field panel being hidden
    // further down.
    FieldListstate = new QPushButton(FieldListClosedCaption, editorSide);
    FieldListstate->setObjectName(QStringLiteral("FieldListstate"));
    QFont bold = FieldListstate->font();
    bold.setBold(true);
    FieldListstate->setFont(bold);
    FieldListstate->setFixedWidth(16);
    // The button is 16 pixels wide and expands vertically, so its three-line arrow caption runs
    // along the full editor height.
    FieldListstate->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
    editorLayout->addWidget(FieldListstate);
    FieldPanel = new QWidget(FieldSplitter);
    FieldPanel->setObjectName(QStringLiteral("FieldPanel"));
    FieldPanel->setMinimumWidth(20);
    auto *panelLayout = new QVBoxLayout(FieldPanel);
    panelLayout->setContentsMargins(0, 0, 0, 0);
    SpeedButton2 = new QPushButton(QStringLiteral("Refresh"), FieldPanel);
    SpeedButton2->setObjectName(QStringLiteral("SpeedButton2"));
    panelLayout->addWidget(SpeedButton2);
    FieldList = new QListWidget(FieldPanel);
    FieldList->setObjectName(QStringLiteral("FieldList"));
    // Extended selection lets several fields be picked at once. DragOnly lets them be dragged into
    // the editor, where dropFields inserts them, while the list itself accepts no drops, so its
    // items cannot be reordered or duplicated.
    FieldList->setSelectionMode(QAbstractItemView::ExtendedSelection);
    FieldList->setDragEnabled(true);
    FieldList->setDragDropMode(QAbstractItemView::DragOnly);
    // The Monospace style hint makes Qt fall back to a fixed-pitch font when Courier New is not
    // installed.
    QFont listFont(QStringLiteral("Courier New"));
    listFont.setStyleHint(QFont::Monospace);
    FieldList->setFont(listFont);
    panelLayout->addWidget(FieldList, 1);
    FieldSplitter->addWidget(editorSide);
    FieldSplitter->addWidget(FieldPanel);
    // The editor side takes all width changes while the panel keeps its width. With collapsing
    // off, dragging the splitter cannot shrink the panel below its 20-pixel minimum.
    FieldSplitter->setStretchFactor(0, 1);
    FieldSplitter->setStretchFactor(1, 0);
    FieldSplitter->setCollapsible(1, false);
    FieldPanel->hide();
    Memo1 = new QPlainTextEdit(vsplit);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setReadOnly(true);
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    vsplit->addWidget(FieldSplitter);
    vsplit->addWidget(Memo1);
    vsplit->setStretchFactor(0, 1);
    // QSplitter scales these sizes proportionally to the real height. For example, 400 and 117 out
    // of 517 give the editor about 77% and the message pane about 23%.
    vsplit->setSizes({400, 117});
    sqlLayout->addWidget(vsplit);
    // TsSQL was created without a parent; addTab reparents it into the tab control, which then
    // owns it.
    PageControl->addTab(TsSQL, QStringLiteral("SQL"));

    // Page "Result": tools, navigator and grid.
    TsResult = new QWidget;
    TsResult->setObjectName(QStringLiteral("TsResult"));
    auto *resLayout = new QVBoxLayout(TsResult);
    resLayout->setContentsMargins(0, 0, 0, 0);
    resLayout->setSpacing(1);
    TB_Res = new QToolBar(TsResult);
    TB_Res->setObjectName(QStringLiteral("TB_Res"));
    ui::followToolBarStyle(TB_Res);
    TB_Res->addAction(action(QStringLiteral("Report")));
    TB_Res->addSeparator();
    TB_Res->addAction(action(QStringLiteral("Export")));
    TB_Res->addSeparator();
    TB_Res->addAction(action(QStringLiteral("ChangeFormat")));
    TB_Res->addSeparator();
    // The count button and its label sit inside the result toolbar as plain widgets next to the
    // actions.
    B_RecCount = new QPushButton(QStringLiteral("Get Count"), TB_Res);
    B_RecCount->setObjectName(QStringLiteral("B_RecCount"));
    TB_Res->addWidget(B_RecCount);
    L_RecCount = new QLabel(QStringLiteral("0"), TB_Res);
    L_RecCount->setObjectName(QStringLiteral("L_RecCount"));
    L_RecCount->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // The minimum width is the width of ten zeros, so a count of up to ten digits fits without the
    // label widening the toolbar.
    L_RecCount->setMinimumWidth(L_RecCount->fontMetrics().horizontalAdvance(QStringLiteral("0000000000")));
    TB_Res->addWidget(L_RecCount);
    TB_Res->addSeparator();
    auto *fetchAll = new QPushButton(QStringLiteral("Fetch All"), TB_Res);
    fetchAll->setObjectName(QStringLiteral("B_FetchAll"));
    // A click triggers the FetchAll action, so the button runs whatever is connected to that
    // action, the same as choosing it from a menu.
    connect(fetchAll, &QPushButton::clicked, action(QStringLiteral("FetchAll")), &QAction::trigger);
    TB_Res->addWidget(fetchAll);
    resLayout->addWidget(TB_Res);
    // The navigator shows only First, Prior, Next and Last.
    DBNavigator1 = new ui::NavigatorBar({ui::NavigatorBar::First, ui::NavigatorBar::Prior, ui::NavigatorBar::Next,
                                         ui::NavigatorBar::Last},
                                        TsResult);
    DBNavigator1->setObjectName(QStringLiteral("DBNavigator1"));
    resLayout->addWidget(DBNavigator1);
    // The model's parent is the form, not the grid, so it lives as long as the window.
    DataSource1 = new ui::DataSetModel(this);
    DataSource1->setObjectName(QStringLiteral("DataSource1"));
    DataGrid = new QTableView(TsResult);
    DataGrid->setObjectName(QStringLiteral("DataGrid"));
    ui::markDataGrid(DataGrid);
    DataGrid->setModel(DataSource1);
    // With no edit triggers the result grid is read-only.
    DataGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DataGrid->setSelectionMode(QAbstractItemView::ExtendedSelection);
    DataGrid->setWordWrap(false);
    // Row height is the font height plus 4; a 16-pixel font gives 20-pixel rows.
    DataGrid->verticalHeader()->setDefaultSectionSize(DataGrid->fontMetrics().height() + 4);
    // CustomContextMenu makes the grid emit customContextMenuRequested instead of showing a
    // default menu. For a scroll area such as QTableView, the point arrives in viewport
    // coordinates, which is why the lambda maps it through the viewport to global coordinates.
    DataGrid->setContextMenuPolicy(Qt::CustomContextMenu);
    resLayout->addWidget(DataGrid, 1);
    PM_Grid = new QMenu(this);
    PM_Grid->setObjectName(QStringLiteral("PM_Grid"));
    PM_Grid->addAction(action(QStringLiteral("CopyValue")));
    PM_Grid->addAction(action(QStringLiteral("PrintGrid")));
    connect(DataGrid, &QTableView::customContextMenuRequested, this,
            [this](const QPoint &at) { PM_Grid->popup(DataGrid->viewport()->mapToGlobal(at)); });

    // Page "History".
    PM_EDIT = new QMenu(this);
    PM_EDIT->setObjectName(QStringLiteral("PM_EDIT"));
    // This builds the editor's context menu: undo, the clipboard actions, then save, load and
    // print. It uses the same '|' separator convention as the toolbar.
    for (const char *n : {"EditUndo1", "|", "EditCut1", "EditCopy1", "EditPaste1", "EditSelectAll1", "|", "SaveQuery",
                          "LoadQuery", "Print"}) {
        if (n[0] == '|')
            PM_EDIT->addSeparator();
        else
            PM_EDIT->addAction(action(QString::fromLatin1(n)));
    }
    SQLEdit->setContextMenu(PM_EDIT);

    // Ctrl+Space on the editor opens the reserved-word list, which is filled once from
    // ReservedWords() and shows 12 lines at a time.
    ReservedWord = new ui::CompletionPopup(SQLEdit, QStringLiteral("Reserved word"),
                                           QKeySequence(Qt::CTRL | Qt::Key_Space));
    ReservedWord->setObjectName(QStringLiteral("ReservedWord"));
    ReservedWord->setItems(ReservedWords(), {});
    ReservedWord->setVisibleLines(12);
    // Ctrl+F opens the field popup. It gets no items here; BuildFieldList fills it from the
    // statement's tables.
    FastFieldList = new ui::CompletionPopup(SQLEdit, QStringLiteral("Avalaible Fields"),
                                            QKeySequence(Qt::CTRL | Qt::Key_F));
    FastFieldList->setObjectName(QStringLiteral("FastFieldList"));
    FastFieldList->setVisibleLines(12);
}

// Builds the Query and Export menus from the named actions. It needs createActions to have run
// first. The menus are stored in m_menus, which mergedMenus hands to the main window while this
// window is active.
void TQueryForm::createMenus()
{
    auto *query = new QMenu(QStringLiteral("Query"), this);
    query->setObjectName(QStringLiteral("QueryMenu"));
    for (const char *n : {"runqry", "VerifySQL", "Beautify", "RTVQuery", "|", "LoadQuery", "SaveQuery"}) {
        if (n[0] == '|')
            query->addSeparator();
        else
            query->addAction(action(QString::fromLatin1(n)));
    }
    auto *exp = new QMenu(QStringLiteral("Export"), this);
    exp->setObjectName(QStringLiteral("ExportMenu"));
    exp->addAction(action(QStringLiteral("Export")));
    exp->addSeparator();
    exp->addAction(action(QStringLiteral("ExcSQL")));
    m_menus = {query, exp};
}

// The list is built once, on the first call; C++ initializes the function-local static exactly
// once, even across threads. The returned reference stays valid for the life of the program.
const QStringList &ReservedWords()
{
    // The words are split on single spaces, so a word containing a space cannot be written
    // directly. END-EXEC 1 is therefore written with an underscore and restored by
    // replaceInStrings, leaving one list entry that contains a space.
    static const QStringList words = QStringLiteral(
        "ADD ALIAS ALL ALLOCATE ALLOW ALTER AND ANY AS AUTHORIZATION BEGIN BETWEEN BINARY BY CALL CALLED CASE CAST "
        "CCSID CHAR CHARACTER CHECK CLOSE COLLECTION COLUMN COMMENT COMMIT CONCAT CONDITION CONNECT CONNECTION "
        "CONSTRAINT CONTAINS CONTINUE COUNT COUNT_BIG CREATE CROSS CURRENT CURRENT_DATE CURRENT_PATH CURRENT_SERVER "
        "CURRENT_TIME CURRENT_TIMESTAMP CURRENT_TIMEZONE CURRENT_USER CURSOR DATABASE DAY DAYS DBINFO DB2GENERAL "
        "DB2SQL DECLARE DEFAULT DELETE DESCRIPTOR DETERMINISTIC DISALLOW DISCONNECT DISTINCT DO DOUBLE DROP DYNAMIC "
        "ELSE ELSEIF END END-EXEC_1 ESCAPE EXCEPTION EXECUTE EXISTS EXIT EXTERNAL FENCED FETCH FILE FINAL FOR "
        "FOREIGN FREE FROM FUNCTION GENERAL GET GO GOTO GRANT GRAPHIC GROUP HANDLER HAVING HOUR HOURS IF IMMEDIATE "
        "IN INDEX INDICATOR INNER INOUT INSENSITIVE INSERT INTEGRITY INTO IS ISOLATION JAVA JOIN KEY LABEL LANGUAGE "
        "LEAVE LEFT LIKE LINKTYPE LOCK LONG LOOP MICROSECOND MICROSECONDS MINUTE MINUTES MODIFIES MONTH MONTHS NO "
        "NODENAME NODENUMBER NOT NULL OF ON OPEN OPTIMIZE OPTION OR ORDER OUT OUTER PACKAGE PARAMETER PARTITION "
        "PATH POSITION PREPARE PRIMARY PRIVILEGES PROCEDURE PROGRAM READ READS RECOVERY REFERENCES RELEASE RENAME "
        "REPEAT RESET RESULT RETURN RETURNS REVOKE ROLLBACK ROUTINE ROW ROWS RRN RUN SCHEMA SCRATCHPAD SECOND "
        "SECONDS SELECT SET SIMPLE SOME SOURCE SPECIFIC SQL STATIC SUBSTRING SYNONYM TABLE THEN TO TRANSACTION "
        "TRIM TYPE UNDO UNION UNIQUE UNTIL UPDATE USAGE USER USING VALUES VARIABLE VARIANT VIEW WHEN WHERE WHILE "
        "WITH WRITE YEAR YEARS")
                                        .split(QLatin1Char(' '))
                                        .replaceInStrings(QStringLiteral("END-EXEC_1"), QStringLiteral("END-EXEC 1"));
    return words;
}

} // namespace sql
