/*
 * Builds the query builder window: a tool bar, a graphics work area where table boxes and link
 * lines are drawn, and tab pages holding the Columns grid, the read-only SQL text and the Results
 * grid. Every user edit goes into m_model, and then refresh() brings the box items, link items and
 * grid back in line with the model. Context menus for boxes, links and grid cells are built on
 * demand and run through runAction. Their actions change the model and then refresh. The engine's
 * resultChanged and libraryPicked signals rebind the result grid and the window title.
 */
#include "qbform/qbform.h"
#include "ui/helppage.h"

#include "qbform/qbengine.h"
#include "qbform/qbscene.h"
#include "ui/datasetmodel.h"
#include "ui/icons.h"
#include "ui/mainservices.h"
#include "ui/prompt.h"
#include "ui/sqleditor.h"
#include "ui/toolbarstyle.h"

#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDragEnterEvent>
#include <QFormLayout>
#include <QGraphicsView>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPushButton>
#include <QSplitter>
#include <QTabWidget>
#include <QTableView>
#include <QTableWidget>
#include <QToolBar>
#include <QVBoxLayout>

namespace qb {

namespace {

// Grid row of the Where text, the only row the user may type in. Edits in this row are passed to
// setWhere.
constexpr int WhereRow = 6;
const QString FieldHeader = QStringLiteral("Field");

// The column grid: fields dropped on it become columns where they fall.
class ColumnGrid : public QTableWidget {
public:
    // Set by buildLayout. It receives the dragged field's box id and field index, and the target
    // column.
    std::function<void(int box, int field, int column)> onFieldDropped;

    // One row per GridRowTitles entry; there are no columns until fillGrid runs.
    explicit ColumnGrid(QWidget *parent) : QTableWidget(GridRowTitles.size(), 0, parent)
    {
        setAcceptDrops(true);
        // An item view receives drops on its viewport, so the viewport must accept them too.
        viewport()->setAcceptDrops(true);
        setDragDropMode(QAbstractItemView::DropOnly);
        setVerticalHeaderLabels(GridRowTitles);
        setContextMenuPolicy(Qt::CustomContextMenu);
    }

protected:
    // Only drags that fieldDrag recognises are accepted. Any other data gets no drop cursor.
    void dragEnterEvent(QDragEnterEvent *event) override
    {
        if (fieldDrag(event->mimeData()))
            event->acceptProposedAction();
    }
    void dragMoveEvent(QDragMoveEvent *event) override
    {
        if (fieldDrag(event->mimeData()))
            event->acceptProposedAction();
    }
    void dropEvent(QDropEvent *event) override
    {
        const std::optional<FieldDrag> drag = fieldDrag(event->mimeData());
        if (!drag)
            return;
        // A drop past the last column, where columnAt gives -1, appends a new column. For example,
        // with 3 columns a drop to their right targets column 3.
        int column = columnAt(event->position().toPoint().x());
        if (column < 0)
            column = columnCount();
        event->acceptProposedAction();
        if (onFieldDropped)
            onFieldDropped(drag->box, drag->field, column);
    }
};

struct MenuItem {
    const char *name;
    const char *text;
    std::function<void(QueryModel &, int column)> apply;
};

void setSort(QueryModel &m, int c, const QString &v)
{
    m.setSort(c, v);
}

void setFunction(QueryModel &m, int c, const QString &v)
{
    m.setFunction(c, v);
}

// The grid's menus by row; the Field row's "Remove" is added apart (it unchecks).
const QList<std::pair<int, QList<MenuItem>>> &gridMenus()
{
    // Built once, on first use. The key is the grid row: 2 Show, 3 sort, 4 function, 5 group. An
    // empty value clears the sort or the function. Rows without an entry get no menu from
    // gridMenu.
    static const QList<std::pair<int, QList<MenuItem>>> menus{
        {2, {{"Show", "Show", [](QueryModel &m, int c) { m.toggleShow(c); }}}},
        {3,
         {{"NoSort", "No Sort", [](QueryModel &m, int c) { setSort(m, c, {}); }},
          {"Ascending", "Ascending", [](QueryModel &m, int c) { setSort(m, c, QStringLiteral("Asc")); }},
          {"Descending", "Descending", [](QueryModel &m, int c) { setSort(m, c, QStringLiteral("Desc")); }}}},
        {4,
         {{"NoFunction", "No function", [](QueryModel &m, int c) { setFunction(m, c, {}); }},
          {"Average", "Average", [](QueryModel &m, int c) { setFunction(m, c, QStringLiteral("Avg")); }},
          {"Count", "Count", [](QueryModel &m, int c) { setFunction(m, c, QStringLiteral("Count")); }},
          {"Maximum", "Maximum", [](QueryModel &m, int c) { setFunction(m, c, QStringLiteral("Max")); }},
          {"Minimum", "Minimum", [](QueryModel &m, int c) { setFunction(m, c, QStringLiteral("Min")); }},
          {"Sum", "Sum", [](QueryModel &m, int c) { setFunction(m, c, QStringLiteral("Sum")); }}}},
        {5, {{"Group", "Group", [](QueryModel &m, int c) { m.toggleGroup(c); }}}},
    };
    return menus;
}

// A menu item named for tests that changes the model.
QAction *addItem(QMenu *menu, const QString &name, const QString &text, const std::function<void()> &change)
{
    QAction *a = menu->addAction(text);
    a->setObjectName(name);
    ui::setActionIcon(a);
    // The menu's parent is used as the context, so the connection ends when that parent is
    // destroyed.
    QObject::connect(a, &QAction::triggered, menu->parent(), change);
    return a;
}

} // namespace

// The form takes ownership of the engine. builderHost may be null; the commands that need it check
// for that.
TOQBForm::TOQBForm(ui::WindowHost &host, ui::MainServices &main, std::unique_ptr<TOQBEngineMODBC> engine,
                   BuilderHost *builderHost, QWidget *parent)
    : ui::TMyChildForm(host, parent), m_engine(std::move(engine)), m_main(main), m_builderHost(builderHost)
{
    setObjectName(QStringLiteral("TOQBForm"));
    ui::setHelpPage(this, QStringLiteral("builder.html"));
    WindowImageIndex = 8;
    buildLayout();
    // Connected after buildLayout because both slots use m_resultModel.
    connect(m_engine.get(), &TOQBEngineMODBC::resultChanged, this, &TOQBForm::resultChanged);
    connect(m_engine.get(), &TOQBEngineMODBC::libraryPicked, this, &TOQBForm::OpenLibrary);
}

TOQBForm::~TOQBForm()
{
    // The grid lets go of the rows before the engine frees them.
    m_resultModel->setDataSet(nullptr);
}

void TOQBForm::buildLayout()
{
    auto *layout = new QVBoxLayout(this);
    auto *bar = new QToolBar(this);
    bar->setObjectName(QStringLiteral("ToolBar"));
    ui::followToolBarStyle(bar);
    layout->addWidget(bar);

    m_pageSplitter = new QSplitter(Qt::Vertical, this);
    m_pageSplitter->setObjectName(QStringLiteral("PageSplitter"));
    m_workSplitter = new QSplitter(Qt::Horizontal, m_pageSplitter);
    m_workSplitter->setObjectName(QStringLiteral("WorkSplitter"));
    m_scene = new QbScene(this);
    // The scene has a fixed area, so placed boxes do not make it grow.
    m_scene->setSceneRect(0, 0, 2000, 1500);
    m_view = new QGraphicsView(m_scene, m_workSplitter);
    m_view->setObjectName(QStringLiteral("WorkArea"));
    m_view->setAcceptDrops(true);
    m_view->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // Never filled: kept because the model file's line 5 drives it.
    m_tableList = new QListWidget(m_workSplitter);
    m_tableList->setObjectName(QStringLiteral("TableList"));
    m_tableList->hide();

    m_pages = new QTabWidget(m_pageSplitter);
    m_pages->setObjectName(QStringLiteral("Pages"));
    m_pages->setTabPosition(QTabWidget::South);
    auto *grid = new ColumnGrid(m_pages);
    grid->setObjectName(QStringLiteral("ColumnGrid"));
    grid->onFieldDropped = [this](int box, int field, int column) { dropFieldOnGrid(box, field, column); };
    m_grid = grid;
    m_pages->addTab(m_grid, QStringLiteral("Columns"));
    m_sql = new ui::SqlEditor(m_pages);
    m_sql->setObjectName(QStringLiteral("MemoSQL"));
    m_sql->setReadOnly(true);
    m_sql->setFont(QFont(QStringLiteral("Courier New")));
    m_pages->addTab(m_sql, QStringLiteral("SQL"));
    m_results = new QTableView(m_pages);
    m_results->setObjectName(QStringLiteral("ResultGrid"));
    m_resultModel = new ui::DataSetModel(this);
    m_results->setModel(m_resultModel);
    m_pages->addTab(m_results, QStringLiteral("Results"));
    // Index 0 is the work splitter and index 1 is the pages. Extra height is shared 3 to 2 between
    // them.
    m_pageSplitter->setStretchFactor(0, 3);
    m_pageSplitter->setStretchFactor(1, 2);
    layout->addWidget(m_pageSplitter, 1);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    for (const auto &[name, text] : {std::pair{"OkButton", "&Ok"}, std::pair{"CancelButton", "&Cancel"}}) {
        auto *b = new QPushButton(QString::fromLatin1(text), this);
        b->setObjectName(QString::fromLatin1(name));
        // Both buttons close the window through closeWhenIdle.
        connect(b, &QPushButton::clicked, this, &TOQBForm::closeWhenIdle);
        buttons->addWidget(b);
    }
    layout->addLayout(buttons);
    // The actions are created last, once m_pages exists for ShowPages to show and hide.
    createActions(bar);

    connect(m_scene, &QbScene::tableDropped, this, [this](const TableDrag &d, const QPointF &p) {
        runAction([&] { placeTable(d, p); });
    });
    connect(m_scene, &QbScene::fieldDropped, this,
            [this](int box, int field, const QPointF &p) { dropField(box, field, p); });
    // Set whenever the SQL page becomes current, whether the user picks it or generate switches to
    // it.
    connect(m_pages, &QTabWidget::currentChanged, this, [this](int page) {
        if (m_pages->widget(page) == m_sql)
            m_sqlPageSeen = true;
    });
    connect(m_grid, &QTableWidget::itemChanged, this, [this](QTableWidgetItem *item) {
        // fillGrid creates items, and each one emits itemChanged. The m_fillingGrid guard keeps
        // those from being written back into the model.
        if (!m_fillingGrid && item->row() == WhereRow)
            m_model.setWhere(item->column(), item->text());
    });
    connect(m_grid, &QWidget::customContextMenuRequested, this, [this](const QPoint &pos) {
        const QModelIndex index = m_grid->indexAt(pos);
        // A right-click outside any cell opens no menu. Otherwise the menu is owned by a
        // unique_ptr and is deleted once exec returns.
        if (!index.isValid())
            return;
        runAction([&] {
            std::unique_ptr<QMenu> menu(gridMenu(index.row(), index.column()));
            if (menu)
                menu->exec(m_grid->viewport()->mapToGlobal(pos));
        });
    });
}

QAction *TOQBForm::action(const QString &name) const
{
    return m_actions.value(name);
}

// With no library yet, the form asks for one, and OpenLibrary follows through libraryPicked;
// otherwise it opens the library directly.
void TOQBForm::Execute()
{
    RegisterWindow(BuilderCaption);
    if (m_engine->DatabaseName().isEmpty())
        m_engine->PickLibrary(this);
    else
        OpenLibrary();
}

void TOQBForm::OpenLibrary()
{
    m_resultModel->setDataSet(m_engine->ResultSet());
    // Example: with the library SALES, the title is BuilderCaption followed by " [SALES]".
    setWindowTitle(BuilderCaption + QStringLiteral(" [") + m_engine->DatabaseName() + u']');
}

void TOQBForm::showMessage(const QString &text)
{
    // Model calls that return "" on success therefore show nothing.
    if (!text.isEmpty())
        ui::showInformation(this, text);
}

void TOQBForm::placeTable(const TableDrag &drag, const QPointF &scenePos)
{
    // Only drags of level 3 place a table; any other level is ignored.
    if (drag.level != 3)
        return;
    const QString name = m_engine->QualifyTable(drag.file, drag.library);
    const QueryModel::Placed placed = m_model.placeBox(name, int(scenePos.x()), int(scenePos.y()));
    // A placement the model refuses returns id 0 along with its reason, which is shown to the
    // user.
    if (!placed.id) {
        showMessage(placed.message);
        return;
    }
    ColumnRead read;
    {
        ui::BusyScope busy(m_main);
        read = m_engine->LoadColumns(name);
    }
    // The fields are set from whatever the read returned, before any error is shown.
    m_model.setFields(placed.id, read.fields);
    refresh();
    if (!read.error.isEmpty())
        ui::showError(this, read.error);
}

void TOQBForm::dropField(int box, int field, const QPointF &scenePos)
{
    // The first BoxItem under the point decides the drop. A drop on a box but not on a field does
    // nothing, and so does a drop outside every box.
    for (QGraphicsItem *item : m_scene->items(scenePos)) {
        auto *target = dynamic_cast<BoxItem *>(item);
        if (!target)
            continue;
        const int targetField = target->fieldAt(target->mapFromScene(scenePos));
        if (targetField < 0)
            return;
        const QString message = m_model.linkFields(box, field, target->boxId(), targetField);
        refresh();
        showMessage(message);
        return;
    }
}

void TOQBForm::dropFieldOnGrid(int box, int field, int column)
{
    m_model.dropFieldOnGrid(box, field, column);
    refresh();
}

void TOQBForm::toggleCheck(int box, int field)
{
    const Box *b = m_model.box(box);
    // Unknown boxes and out-of-range field indexes are ignored.
    if (!b || field < 0 || field >= b->fields.size())
        return;
    if (b->fields[field].checked)
        m_model.uncheckField(box, field);
    else
        m_model.checkField(box, field);
    refresh();
}

void TOQBForm::refresh()
{
    // Box items whose boxes are still in the model are repainted. Items whose boxes are gone are
    // removed.
    for (auto it = m_boxItems.begin(); it != m_boxItems.end();) {
        if (m_model.box(it.key())) {
            it.value()->update();
            ++it;
            continue;
        }
        // Later: the item may be the one whose menu or drop led here.
        m_scene->removeItem(it.value());
        it.value()->deleteLater();
        it = m_boxItems.erase(it);
    }
    // Each model box without an item gets one, placed at the box's stored position.
    for (const Box &b : m_model.boxes()) {
        if (m_boxItems.contains(b.id))
            continue;
        auto *item = new BoxItem(m_model, b.id);
        item->setPos(b.left, b.top);
        m_scene->addItem(item);
        m_boxItems.insert(b.id, item);
        connect(item, &BoxItem::moved, this, [this, item](int id) {
            // A move writes the position back and redraws only the links, without a full refresh.
            m_model.moveBox(id, int(item->pos().x()), int(item->pos().y()));
            placeLinks();
        });
        connect(item, &BoxItem::checkClicked, this, &TOQBForm::toggleCheck);
        connect(item, &BoxItem::menuRequested, this, [this](int id, const QPoint &at) {
            // After the item's own event: a command may take the item away.
            QMetaObject::invokeMethod(
                this,
                [this, id, at] {
                    runAction([&] {
                        std::unique_ptr<QMenu> menu(boxMenu(id));
                        menu->exec(at);
                    });
                },
                Qt::QueuedConnection);
        });
    }
    // Links come after the boxes because placeLinks finds its ends through boxItem.
    placeLinks();
    fillGrid();
}

void TOQBForm::placeLinks()
{
    // Items are matched to links by index: extra items are deleted from the end and missing ones
    // are added. Each item keeps the index it was created with, so item i always draws link i.
    while (m_linkItems.size() > m_model.links().size())
        delete m_linkItems.takeLast();
    while (m_linkItems.size() < m_model.links().size()) {
        auto *item = new LinkItem(int(m_linkItems.size()), [this](int link, const QPoint &at) {
            QMetaObject::invokeMethod(
                this,
                [this, link, at] {
                    runAction([&] {
                        std::unique_ptr<QMenu> menu(linkMenu(link));
                        if (menu)
                            menu->exec(at);
                    });
                },
                Qt::QueuedConnection);
        });
        item->setPen(QPen(Qt::darkBlue, 2));
        // A negative Z value draws the lines beneath the boxes.
        item->setZValue(-1);
        m_scene->addItem(item);
        m_linkItems << item;
    }
    for (int i = 0; i < m_model.links().size(); ++i) {
        const Link &l = m_model.links()[i];
        const BoxItem *from = boxItem(l.box1);
        const BoxItem *to = boxItem(l.box2);
        // A link whose box has no item keeps its old placement.
        if (from && to)
            m_linkItems[i]->place(*from, l.field1, *to, l.field2);
    }
}

void TOQBForm::fillGrid()
{
    m_fillingGrid = true;
    // The grid is rebuilt in full on every refresh, with each column header numbered from 1.
    m_grid->setColumnCount(int(m_model.columns().size()));
    for (int c = 0; c < m_model.columns().size(); ++c) {
        m_grid->setHorizontalHeaderItem(c, new QTableWidgetItem(QString::number(c + 1)));
        for (int r = 0; r < GridRowTitles.size(); ++r) {
            auto *item = new QTableWidgetItem(m_model.cell(c, r));
            // Only the Where row is editable, and not even that row in a column of all fields.
            if (r != WhereRow || m_model.columns()[c].field == AllFields)
                item->setFlags(item->flags() & ~Qt::ItemIsEditable);
            m_grid->setItem(r, c, item);
        }
    }
    m_fillingGrid = false;
}

QMenu *TOQBForm::boxMenu(int boxId)
{
    auto *menu = new QMenu(this);
    const std::pair<const char *, void (QueryModel::*)(int)> items[] = {{"Select All", &QueryModel::selectAll},
                                                                        {"Unselect All", &QueryModel::unselectAll},
                                                                        {"Unlink", &QueryModel::unlinkBox},
                                                                        {"Close", &QueryModel::closeBox}};
    // The object name is the text with its spaces removed, so "Select All" becomes "SelectAll".
    // Each operation takes the box id.
    for (const auto &[text, op] : items)
        addItem(menu, QString::fromLatin1(text).remove(u' '), QString::fromLatin1(text), [this, boxId, op] {
            (m_model.*op)(boxId);
            refresh();
        });
    return menu;
}

QMenu *TOQBForm::linkMenu(int link)
{
    // Returns nullptr for an out-of-range index or a missing box; the caller then shows no menu.
    if (link < 0 || link >= m_model.links().size())
        return nullptr;
    const Link &l = m_model.links()[link];
    const Box *b1 = m_model.box(l.box1);
    const Box *b2 = m_model.box(l.box2);
    if (!b1 || !b2)
        return nullptr;
    auto *menu = new QMenu(this);
    QAction *title = menu->addAction(b1->name + QStringLiteral(" :: ") + b2->name);
    title->setObjectName(QStringLiteral("LinkName"));
    ui::setActionIcon(title);
    // The disabled first entry shows the two table names joined by " :: ".
    title->setEnabled(false);
    menu->addSeparator();
    addItem(menu, QStringLiteral("LinkOptions"), QStringLiteral("Link options"),
            [this, link] { openLinkOptions(link); });
    addItem(menu, QStringLiteral("Unlink"), QStringLiteral("Unlink"), [this, link] {
        m_model.removeLink(link);
        refresh();
    });
    return menu;
}

QMenu *TOQBForm::gridMenu(int row, int column)
{
    // Row 0 offers only Remove. Other rows take their items from gridMenus. The result is nullptr
    // for a row with no menu, and for a column of all fields below row 0.
    if (column < 0 || column >= m_model.columns().size())
        return nullptr;
    const Column &col = m_model.columns()[column];
    auto *menu = new QMenu(this);
    if (row == 0) {
        addItem(menu, QStringLiteral("Remove"), QStringLiteral("Remove"), [this, column] {
            m_model.removeColumn(column);
            refresh();
        });
        return menu;
    }
    // A column of all fields has only the Field row's menu.
    for (const auto &[menuRow, items] : gridMenus()) {
        if (menuRow != row || col.field == AllFields)
            continue;
        for (const MenuItem &item : items)
            addItem(menu, QString::fromLatin1(item.name), QString::fromLatin1(item.text),
                    [this, apply = item.apply, column] {
                        apply(m_model, column);
                        refresh();
                    });
        return menu;
    }
    // The menu was made empty, so it is deleted and no menu is returned.
    delete menu;
    return nullptr;
}

QDialog *TOQBForm::openLinkOptions(int link)
{
    if (link < 0 || link >= m_model.links().size())
        return nullptr;
    // The link is copied so that the accept handler can compare it with the list as it is at that
    // time.
    const Link l = m_model.links()[link];
    const Box *b1 = m_model.box(l.box1);
    const Box *b2 = m_model.box(l.box2);
    if (!b1 || !b2)
        return nullptr;
    auto *dialog = new QDialog(this);
    dialog->setObjectName(QStringLiteral("LinkOptionsDialog"));
    dialog->setWindowTitle(QStringLiteral("QBuilder Link Options"));
    ui::setHelpPage(dialog, QStringLiteral("builder.html"));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    auto *form = new QFormLayout(dialog);
    const auto label = [dialog](const QString &name, const QString &text) {
        auto *l = new QLabel(text, dialog);
        l->setObjectName(name);
        return l;
    };
    form->addRow(QStringLiteral("Table 1:"), label(QStringLiteral("Table1"), b1->caption()));
    form->addRow(QStringLiteral("Field 1:"), label(QStringLiteral("Field1"), l.fieldName1));
    form->addRow(QStringLiteral("Table 2:"), label(QStringLiteral("Table2"), b2->caption()));
    form->addRow(QStringLiteral("Field 2:"), label(QStringLiteral("Field2"), l.fieldName2));
    auto *op = new QComboBox(dialog);
    op->setObjectName(QStringLiteral("JoinOperator"));
    op->addItems(OperatorTexts);
    // The link's operator and join type are indexes into OperatorTexts and JoinTypeNames.
    op->setCurrentIndex(l.op);
    form->addRow(QStringLiteral("Join Operator"), op);
    auto *join = new QComboBox(dialog);
    join->setObjectName(QStringLiteral("JoinType"));
    join->addItems(JoinTypeNames);
    join->setCurrentIndex(l.join);
    form->addRow(QStringLiteral("Join Type"), join);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, dialog);
    buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("OkButton"));
    buttons->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("CancelButton"));
    form->addRow(buttons);
    connect(buttons, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    // Accept applies the options only when the link at that index still equals the copy, but it
    // refreshes in either case. Cancel changes nothing.
    connect(dialog, &QDialog::accepted, this, [this, link, op, join, l] {
        // The link the dialog was opened on, should the list have changed meanwhile.
        if (link < m_model.links().size() && m_model.links()[link].sameAs(l))
            m_model.setLinkOptions(link, op->currentIndex(), join->currentIndex());
        refresh();
    });
    dialog->open();
    return dialog;
}

} // namespace qb
