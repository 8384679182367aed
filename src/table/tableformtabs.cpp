// The table window's definition tabs: fields with the file's keys, members, dependent files
// with their keys and select/omit rules, Extended Info and DDM attributes.
#include "table/tableform.h"

#include "host/commandrunner.h"
#include "output/sourceviewer.h"
#include "table/fieldgriddelegate.h"
#include "table/sourcetabs.h"
#include "table/tabledefinition.h"
#include "table/tableservices.h"
#include "ui/mainservices.h"
#include "ui/memtablemodel.h"
#include "ui/prompt.h"

#include <QAction>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QSplitter>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

namespace table {

namespace {

using ui::MemColumn;

// Each entry gives a grid title, the memory-table field behind it and a number, plus a format such
// as "#,0" where one is given; an empty field name, as for "PS" here and "Details" below, gives a
// column with no field behind it.
const QList<MemColumn> FieldColumns = {
    {"N.", "cnt", 20},           {"Field Name", "WHFLDE", 86}, {"Type", "WHFLDT", 85},
    {"Size", "WHFLDD", 28},      {"Dec.", "WHFLDP", 28},       {"PS", "", 28},
    {"Pos.", "WHFOBO", 35},      {"I/O", "WHFIOB", 22},        {"Description", "WHFTXT", 174},
    {"Default Value", "WHDFT", 133}, {"Allow Null", "WHNULL", 0}, {"Alias", "WHALIS", 160},
};
// Shared by MasterKeyGrid, over DMasterKey, and KeysGrid, over DKeys; both tables are built from
// keyFields().
const QList<MemColumn> KeyColumns = {
    {"Field", "DBKFLD", 140}, {"Pos.", "DBKPOS", 30}, {"Ord.", "DBKORD", 0}, {"Attr.", "DBKATR", 0}};
const QList<MemColumn> MemberColumns = {
    {"N°", "cnt", 22},         {"Type", "MLFTYP", 36},          {"Name", "MLNAME", 0},
    {"Description", "MLMTXT", 332}, {"Record N°", "MLNRCD", 67, "#,0"}, {"Deleted", "MLNDTR", 57, "#,0"},
    {"Size", "MLSIZE", 65, "#,0"},
};
// "Details" must stay at position 4, because each row's button is placed with index(r, 4) when the
// model resets.
const QList<MemColumn> DependentColumns = {
    {"N.", "Number", 20}, {"File", "File", 100}, {"Library", "Library", 100}, {"Type", "Type", 30}, {"Details", "", 0}};
// Used by two grids, SelectOmitGrid on the Logical File tab and GridSelectomit on Extended Info,
// and both show the same DSelectOmit table.
const QList<MemColumn> SelectOmitColumns = {{"FieldName", "SOFLD", 130},
                                            {"Sel/Om.", "SORULE", 45},
                                            {"Comp.", "SOCOMP", 35},
                                            {"Value", "SOVALU", 150},
                                            {"Dyn.", "SODYNS", 25}};
const QList<MemColumn> BasedOnColumns = {{"File", "MBBOF", 150}, {"Library", "MBBOL", 150}, {"Member", "MBBOM", 150}};
const QList<MemColumn> DdmColumns = {
    {"Remote System", "DDSYSN", 0}, {"d", "DDFLS", 0},           {"Unit", "DDDEVN", 0},
    {"Mode", "DDMODE", 0},          {"Access Mode", "DDACCM", 0}, {"Rem. File", "DDRMTF", 182},
    {"Ubication", "DDRMTL", 0},     {"Local", "DDLCL", 0},        {"Network", "DDNET", 0},
    {"Remote", "DDRLN", 0},
};

// The static_cast assumes the grid's model is a MemTableModel; that holds for every grid built by
// addGrid.
ui::MemTableModel *modelOf(QTableView *grid)
{
    return static_cast<ui::MemTableModel *>(grid->model());
}

// Fills a memory table with no grid told of each row: the grid's model is detached meanwhile.
class Detached {
public:
    // Remembers each grid's table, then detaches it, so rows added while loading notify no view.
    explicit Detached(const QList<QTableView *> &grids) : m_grids(grids)
    {
        for (QTableView *g : m_grids) {
            m_tables << modelOf(g)->table();
            modelOf(g)->setTable(nullptr);
        }
    }
    // Reattaches the tables in the same order they were recorded. Because this runs on scope exit,
    // the grids get their tables back even if the load throws.
    ~Detached()
    {
        for (int i = 0; i < m_grids.size(); ++i)
            modelOf(m_grids.at(i))->setTable(m_tables.at(i));
    }
    // Copying is forbidden so that each table is put back exactly once.
    Detached(const Detached &) = delete;
    Detached &operator=(const Detached &) = delete;

private:
    QList<QTableView *> m_grids;
    QList<db::MemTable *> m_tables;
};

} // namespace

// Builds a read-only grid with single whole-row selection. Rows are the font height plus 6 pixels
// high, so a 14-pixel font gives 20-pixel rows.
QTableView *TTableForm::addGrid(QWidget *parent, const char *name, ui::MemTableModel *model, bool sorts)
{
    auto *grid = new QTableView(parent);
    grid->setObjectName(QString::fromLatin1(name));
    grid->setModel(model);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->verticalHeader()->hide();
    grid->verticalHeader()->setDefaultSectionSize(grid->fontMetrics().height() + 6);
    model->applyWidths(grid);
    if (sorts) {
        // A title click sorts the memory table's view on that column's field, here only.
        connect(grid->horizontalHeader(), &QHeaderView::sectionClicked, model,
                [model](int section) { model->sortByColumn(section); });
    }
    // A QSplitter parent has no layout, so those callers add the grid to the splitter themselves;
    // a parent that has a layout, such as P_MasterKey, receives the grid here.
    if (parent->layout())
        parent->layout()->addWidget(grid);
    return grid;
}

// Builds every definition tab's memory table, its model and its grid, and wires the menus, double
// clicks and tab changes that load and open them.
void TTableForm::createDefinitionTabs()
{
    DFields = std::make_unique<db::MemTable>(TableDefinition::fieldListFields());
    DMasterKey = std::make_unique<db::MemTable>(TableDefinition::keyFields());
    DMembers = std::make_unique<db::MemTable>(TableDefinition::memberFields());
    DIndex = std::make_unique<db::MemTable>(TableDefinition::dependentFields());
    DKeys = std::make_unique<db::MemTable>(TableDefinition::keyFields());
    DSelectOmit = std::make_unique<db::MemTable>(TableDefinition::selectOmitFields());
    DPhisicalFile = std::make_unique<db::MemTable>(TableDefinition::basedOnFields());
    dDDMF = std::make_unique<db::MemTable>(TableDefinition::ddmFields());

    // The models belong to the form, while the tables they show belong to the unique_ptr members
    // above, so a model only points at its table.
    auto model = [this](const QList<MemColumn> &columns, db::MemTable *table) {
        auto *m = new ui::MemTableModel(columns, this);
        m->setTable(table);
        return m;
    };

    // Fields, with the file's key fields under them.
    auto *fieldSplit = new QSplitter(Qt::Vertical, TSFields);
    TSFields->layout()->setContentsMargins(0, 0, 0, 0);
    TSFields->layout()->addWidget(fieldSplit);
    FieldGrid = addGrid(fieldSplit, "FieldGrid", model(FieldColumns, DFields.get()), true);
    // The delegate is parented to FieldGrid and draws the field cells.
    FieldGrid->setItemDelegate(new FieldGridDelegate(FieldGrid));
    fieldSplit->addWidget(FieldGrid);
    P_MasterKey = new QWidget(fieldSplit);
    P_MasterKey->setObjectName(QStringLiteral("P_MasterKey"));
    auto *keyLayout = new QVBoxLayout(P_MasterKey);
    keyLayout->setContentsMargins(0, 0, 0, 0);
    keyLayout->addWidget(new QLabel(QStringLiteral("Key Fields"), P_MasterKey));
    MasterKeyGrid = addGrid(P_MasterKey, "MasterKeyGrid", model(KeyColumns, DMasterKey.get()), false);
    fieldSplit->addWidget(P_MasterKey);
    // Stays hidden until LoadFieldList finds at least one key field.
    P_MasterKey->hide();

    // TSMembers has a layout, so addGrid places MemberGrid on the page directly.
    MemberGrid = addGrid(TSMembers, "MemberGrid", model(MemberColumns, DMembers.get()), true);

    // Dependent files, with the key fields and select/omit rules of the current one.
    auto *logicSplit = new QSplitter(Qt::Vertical, TSLogic);
    TSLogic->layout()->addWidget(logicSplit);
    LogicalGrid = addGrid(logicSplit, "LogicalGrid", model(DependentColumns, DIndex.get()), true);
    logicSplit->addWidget(LogicalGrid);
    auto *logicKeys = new QWidget(logicSplit);
    logicKeys->setObjectName(QStringLiteral("P_LogicKeys"));
    auto *logicKeyLayout = new QVBoxLayout(logicKeys);
    logicKeyLayout->setContentsMargins(0, 0, 0, 0);
    logicKeyLayout->addWidget(new QLabel(QStringLiteral("Key Fields"), logicKeys));
    KeysGrid = addGrid(logicKeys, "KeysGrid", model(KeyColumns, DKeys.get()), false);
    // Sits under KeysGrid in the same panel and is hidden until dependentChanged finds select/omit
    // rules.
    SelectOmitGrid = addGrid(logicKeys, "SelectOmitGrid", model(SelectOmitColumns, DSelectOmit.get()), false);
    SelectOmitGrid->hide();
    logicSplit->addWidget(logicKeys);

    // Extended Info: based-on files and the file's own select/omit rules.
    GB_Phisical = new QGroupBox(QStringLiteral("Phisical File"), TS_Phisical);
    GB_Phisical->setObjectName(QStringLiteral("GB_Phisical"));
    new QVBoxLayout(GB_Phisical);
    GridPhisical = addGrid(GB_Phisical, "GridPhisical", model(BasedOnColumns, DPhisicalFile.get()), false);
    TS_Phisical->layout()->addWidget(GB_Phisical);
    GB_SelectOmit = new QGroupBox(QStringLiteral("Select/Omit Fields"), TS_Phisical);
    GB_SelectOmit->setObjectName(QStringLiteral("GB_SelectOmit"));
    new QVBoxLayout(GB_SelectOmit);
    GridSelectomit = addGrid(GB_SelectOmit, "GridSelectomit", model(SelectOmitColumns, DSelectOmit.get()), false);
    TS_Phisical->layout()->addWidget(GB_SelectOmit);
    // Both group boxes stay hidden unless loadExtendedInfo reads a logical file and finds
    // something for them.
    GB_Phisical->hide();
    GB_SelectOmit->hide();

    DDMFGrid = addGrid(TS_DDMF, "DDMFGrid", model(DdmColumns, dDDMF.get()), false);

    // The definition grids' menu (not the key grids', nor the DDM one's).
    PM_Definition = new QMenu(this);
    PM_Definition->setObjectName(QStringLiteral("PM_Definition"));
    PM_Definition->addAction(action(QStringLiteral("PrintGrid")));
    PM_Definition->addAction(action(QStringLiteral("ChangeFormat")));
    // These six grids share PM_Definition. MasterKeyGrid and DDMFGrid keep the default menu
    // policy, and MemberGrid gets PM_Members below.
    for (QTableView *grid : {FieldGrid, LogicalGrid, KeysGrid, SelectOmitGrid, GridSelectomit, GridPhisical}) {
        grid->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(grid, &QWidget::customContextMenuRequested, this,
                [this, grid](const QPoint &pos) {
                    // Set before the popup, so that PrintGridExecute, when triggered from this
                    // menu, prints the grid that was right-clicked.
                    m_menuGrid = grid;
                    PM_Definition->popup(grid->viewport()->mapToGlobal(pos));
                });
    }
    // The member list adds "Open member" for the members of a data file.
    PM_Members = new QMenu(this);
    PM_Members->setObjectName(QStringLiteral("PM_Members"));
    // Adds the same QAction objects, not copies, so Print current grid and formatting behave the
    // same from either menu.
    PM_Members->addActions(PM_Definition->actions());
    PM_Members->addSeparator();
    PM_Members->addAction(action(QStringLiteral("OpenMember")));
    MemberGrid->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(MemberGrid, &QWidget::customContextMenuRequested, this, [this](const QPoint &pos) {
        // Worked out again each time the menu opens: the action is enabled only when the file's
        // kind is not 'S' and a row is current.
        action(QStringLiteral("OpenMember"))->setEnabled(m_kind != u'S' && MemberGrid->currentIndex().isValid());
        m_menuGrid = MemberGrid;
        PM_Members->popup(MemberGrid->viewport()->mapToGlobal(pos));
    });
    // Acts on the current row, not the row under the cursor; openMember repeats the kind and range
    // checks itself.
    connect(action(QStringLiteral("OpenMember")), &QAction::triggered, this,
            [this] { runAction([this] { openMember(MemberGrid->currentIndex().row()); }); });

    // "Details": a button in each row that opens the dependent file, as a double click does.
    connect(LogicalGrid->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this] { runAction([this] { dependentChanged(); }); });
    // After each reset of the dependents' model, every row gets a fresh button in column 4, and
    // the view takes ownership of it. Each button keeps its row number r, so openDependent checks
    // that number against the row count.
    connect(LogicalGrid->model(), &QAbstractItemModel::modelReset, this, [this] {
        for (int r = 0; r < LogicalGrid->model()->rowCount(); ++r) {
            auto *details = new QPushButton(QStringLiteral("..."));
            details->setObjectName(QStringLiteral("B_Details"));
            connect(details, &QPushButton::clicked, this, [this, r] { runAction([this, r] { openDependent(r); }); });
            LogicalGrid->setIndexWidget(LogicalGrid->model()->index(r, 4), details);
        }
    });
    // Each of these double clicks goes through runAction, like the menu and button handlers above.
    connect(MemberGrid, &QTableView::doubleClicked, this,
            [this](const QModelIndex &i) { runAction([this, i] { viewMember(i.row()); }); });
    connect(LogicalGrid, &QTableView::doubleClicked, this,
            [this](const QModelIndex &i) { runAction([this, i] { openDependent(i.row()); }); });
    connect(GridPhisical, &QTableView::doubleClicked, this,
            [this](const QModelIndex &i) { runAction([this, i] { openBasedOn(i.row()); }); });
    // Switching tabs is what loads each definition tab, lazily, through pageShown.
    connect(PageControl, &QTabWidget::currentChanged, this, [this](int index) {
        runAction([this, index] { pageShown(index); });
    });
}

// Uses no parent widget, so the box can appear before this window is shown.
void TTableForm::showLoadError(const QString &text)
{
    // A box of its own, not the window's: the window may not be shown yet.
    ui::prompter().message(nullptr, QMessageBox::Critical, QStringLiteral("Error"), text, QMessageBox::Ok,
                           QMessageBox::Ok);
}

// The busy indication covers the whole load. The grids are reattached when Detached's scope
// closes, before any error box appears. A load that fails with an empty error text shows nothing
// and still returns false.
bool TTableForm::runLoad(const QList<QTableView *> &grids, const std::function<LoadResult()> &load)
{
    ui::BusyScope busy(m_main);
    LoadResult result;
    {
        Detached detached(grids);
        result = load();
    }
    if (!result.loaded && !result.error.isEmpty())
        showLoadError(result.error);
    return result.loaded;
}

// Reads the file's fields and master keys only once until Refresh clears the mark. On a failed
// load the mark stays false, so the next call tries again.
void TTableForm::LoadFieldList()
{
    if (isLoaded(Mark::Fields))
        return;
    // Hidden first, so the key panel is shown again only when this read finds key rows.
    P_MasterKey->hide();
    if (!runLoad({FieldGrid, MasterKeyGrid}, [this] { return m_definition->loadFields(*DFields, *DMasterKey); }))
        return;
    P_MasterKey->setVisible(DMasterKey->rowCount() > 0);
    // Moves the field list's view to its first row.
    modelOf(FieldGrid)->view().first();
    m_loaded[int(Mark::Fields)] = true;
}

// Runs each time a tab becomes current and fills that tab if it has not been loaded yet.
void TTableForm::pageShown(int index)
{
    if (!m_definition)
        return; // the file is not named yet
    // The tab's position is used directly as the Tab value.
    switch (Tab(index)) {
    case Tab::Members:
        loadMembers();
        break;
    case Tab::Logic:
        loadDependents();
        break;
    case Tab::Extended:
        loadExtendedInfo();
        break;
    case Tab::Ddmf:
        loadDdm();
        break;
    case Tab::Cobol:
    case Tab::Dds:
    case Tab::Ddl:
        // The source tabs are handed to SourceTabs together with the page widget, and SourceTabs
        // keeps their loaded marks.
        m_sources->pageShown(PageControl->widget(index));
        break;
    default:
        break; // the field list loads at opening
    }
}

// As with the field list, the mark is set only after a successful load, so a failure is retried on
// the next showing.
void TTableForm::loadMembers()
{
    if (isLoaded(Mark::Members))
        return;
    if (!runLoad({MemberGrid}, [this] { return m_definition->loadMembers(*DMembers); }))
        return;
    modelOf(MemberGrid)->view().first();
    m_loaded[int(Mark::Members)] = true;
}

// Only the first showing loads the list of dependent files. Every showing clears DKeys and reads
// the current file's keys again through dependentChanged.
void TTableForm::loadDependents()
{
    // Every showing reads the keys of the current dependent file again.
    DKeys->clear();
    if (isLoaded(Mark::Logic)) {
        dependentChanged();
        return;
    }
    if (!runLoad({LogicalGrid}, [this] { return m_definition->loadDependents(*DIndex); }))
        return;
    m_loaded[int(Mark::Logic)] = true;
    // On the first load the first row is made current when there is one; with no rows,
    // dependentChanged finds no current row and leaves the keys empty.
    if (modelOf(LogicalGrid)->rowCount() > 0)
        LogicalGrid->setCurrentIndex(LogicalGrid->model()->index(0, 0));
    dependentChanged();
}

// Reads the current dependent file's keys and its select/omit rules, using the trimmed library and
// file names taken from the list.
void TTableForm::dependentChanged()
{
    SelectOmitGrid->hide();
    const int row = LogicalGrid->currentIndex().row();
    ui::MemTableModel *dependents = modelOf(LogicalGrid);
    const QString library = dependents->value(row, QStringLiteral("Library")).toString().trimmed();
    const QString file = dependents->value(row, QStringLiteral("File")).toString().trimmed();
    // Covers both no current row (row -1) and a blank library: the keys are cleared, nothing is
    // read, and the rules grid stays hidden.
    if (row < 0 || library.isEmpty()) {
        DKeys->clear();
        return;
    }
    ui::BusyScope busy(m_main);
    bool rules = false;
    {
        // Both select/omit grids are detached because both show DSelectOmit, which this load
        // fills.
        Detached detached({KeysGrid, SelectOmitGrid, GridSelectomit});
        m_definition->loadKeys(library, file, *DKeys);
        rules = m_definition->loadSelectOmit(library, file, *DSelectOmit);
    }
    // The rules grid appears only when loadSelectOmit reports that it found rules.
    SelectOmitGrid->setVisible(rules);
}

// Only a logical file ('L') reads anything here. For any other kind the mark is set and both group
// boxes stay hidden; no error is shown on this path.
void TTableForm::loadExtendedInfo()
{
    if (isLoaded(Mark::Extended))
        return;
    if (m_kind == u'L') {
        ui::BusyScope busy(m_main);
        bool rules = false;
        bool basedOn = false;
        {
            // Both select/omit grids are detached because DSelectOmit is shared with the Logical
            // File tab.
            Detached detached({SelectOmitGrid, GridSelectomit, GridPhisical});
            rules = m_definition->loadSelectOmit(m_library, m_file, *DSelectOmit);
            basedOn = m_definition->loadBasedOn(*DPhisicalFile);
        }
        GB_SelectOmit->setVisible(rules);
        GB_Phisical->setVisible(basedOn);
    }
    m_loaded[int(Mark::Extended)] = true;
}

// Read once; after Refresh it is not read again, because Refresh leaves Mark::Ddmf set.
void TTableForm::loadDdm()
{
    if (isLoaded(Mark::Ddmf))
        return;
    if (!runLoad({DDMFGrid}, [this] { return m_definition->loadDdm(*dDDMF); }))
        return;
    m_loaded[int(Mark::Ddmf)] = true;
}

// Clears only the loaded marks. No table is emptied and the tab in view is not read again until a
// tab change calls pageShown.
void TTableForm::RefreshExecute()
{
    // Each tab reads again when next shown; the DDM attributes stay as they are.
    for (Mark m : {Mark::Fields, Mark::Members, Mark::Logic, Mark::Extended, Mark::Cobol, Mark::Dds, Mark::Ddl})
        m_loaded[int(m)] = false;
}

// Only for files whose kind is not 'S'. The range check covers a row of -1 from an empty selection
// and a row from a stale menu; the member name is trimmed before it is passed on.
void TTableForm::openMember(int row)
{
    if (m_kind == u'S' || row < 0 || row >= modelOf(MemberGrid)->rowCount())
        return;
    m_services.openMember(m_file, m_library,
                          modelOf(MemberGrid)->value(row, QStringLiteral("MLNAME")).toString().trimmed());
}

// For kind 'S', reads the member's lines through the command runner and shows them in a modal
// viewer titled LIB/FILE(MEMBER), for example MYLIB/QSRC(PGM1).
void TTableForm::viewMember(int row)
{
    if (m_kind != u'S') {
        openMember(row); // a data member opens in a window of its own
        return;
    }
    if (row < 0)
        return;
    const QString member = modelOf(MemberGrid)->value(row, QStringLiteral("MLNAME")).toString().trimmed();
    QStringList lines;
    m_services.commandRunner().ReadSourceMember(m_library, m_file, lines, member);
    TViewSource viewer(QStringLiteral("%1/%2(%3)").arg(m_library, m_file, member), lines, this, &m_main);
    viewer.exec();
}

// Opens the dependent file in a table window of its own, passing 'L' twice and an empty string.
void TTableForm::openDependent(int row)
{
    ui::MemTableModel *m = modelOf(LogicalGrid);
    if (row < 0 || row >= m->rowCount())
        return;
    m_services.openTable(m->value(row, QStringLiteral("File")).toString(), m->value(row, QStringLiteral("Library")).toString(),
                         u'L', u'L', QString());
}

// Opens the based-on file in a table window of its own, passing the letters 'F' and 'T' and an
// empty string.
void TTableForm::openBasedOn(int row)
{
    ui::MemTableModel *m = modelOf(GridPhisical);
    if (row < 0 || row >= m->rowCount())
        return;
    m_services.openTable(m->value(row, QStringLiteral("MBBOF")).toString(), m->value(row, QStringLiteral("MBBOL")).toString(),
                         u'F', u'T', QString());
}

} // namespace table
