// The designer's controls, actions and grid drawing.
#include "table/dbform.h"

#include "table/fieldgriddelegate.h"
#include "table/fieldtypechoice.h"
#include "table/tabledefinition.h"
#include "ui/actionhint.h"
#include "ui/icons.h"
#include "ui/memtablemodel.h"
#include "ui/toolbarstyle.h"
#include "ui/upperedit.h"

#include <QAction>
#include <QApplication>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QTableView>
#include <QToolBar>
#include <QVBoxLayout>

namespace table {

namespace {

// name is the action's object name and its key in m_actions; the constructor, the toolbar and the
// menu all look actions up by it.
struct ActionInfo {
    const char *name;
    const char *caption;
    const char *hint; // short hint, "|", long hint
};

constexpr ActionInfo Actions[] = {
    {"EditField", "Edit Field", "Edit Field|Edit Current field"},
    {"AppendField", "Append Field", "Add Field|Append a new field"},
    {"InsertField", "Insert Field", "Insert Field"},
    {"DeleteField", "Delete Field", "Delete Field|Delete Current Field"},
    {"CreateViaDDS", "Create Via DDS", "Create Via DDS"},
    {"CreateViaSQL", "Create with SQL", "Create with SQL"},
};

// Each entry gives a title, the DFields column it reads and an optional width. The delegates
// choose their drawing by title: " ", "Size" and "Not Null" are drawn here, and "Type" and "Dec."
// by FieldGridDelegate. Renaming a title changes how its cell is drawn.
const QList<ui::MemColumn> GridColumns = {
    {" ", "cnt", 20},         {"Field Name", "WHFLDE", 86}, {"Type", "WHFLDT", 85},    {"Size", "WHFLDD", 28},
    {"Dec.", "WHFLDP", 28},   {"Descr.", "WHFTXT", 174},    {"Default Value", "WHDFT"}, {"Not Null", "WHNULL"},
};

// The table window's drawing of Type and Dec.; Size as the field dialog shows it (the declared
// length of a varying field), a mark for a field that takes no null and each row's number.
class DesignerGridDelegate : public FieldGridDelegate {
public:
    using FieldGridDelegate::FieldGridDelegate;

    // Cells other than the three titled here go to FieldGridDelegate, which draws Type and Dec.
    // and leaves the rest to the default drawing.
    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        const auto *model = qobject_cast<const ui::MemTableModel *>(index.model());
        const QString title = model ? model->column(index.column()).title : QString();
        if (title != u"Size" && title != u"Not Null" && title != u" ") {
            FieldGridDelegate::paint(painter, option, index);
            return;
        }
        // The cell's background and selection are drawn without text; the text is painted on top
        // with the option's state, so selected rows get the highlighted text colour.
        const QStyleOptionViewItem o = paintCell(painter, option, index);
        QStyle *style = o.widget ? o.widget->style() : QApplication::style();
        // Values are read from the row by column name, not from the painted column, so the drawing
        // can use fields the grid does not show.
        const auto value = [model, &index](const char *field) {
            return model->value(index.row(), QString::fromLatin1(field));
        };
        if (title == u" ") {
            // The field's place in the list, which inserts and deletes move.
            paintText(painter, o, QString::number(index.row() + 1), true);
            return;
        }
        if (title == u"Not Null") {
            // Only a trimmed "N" draws the mark; blank, "Y" or anything else leaves the cell
            // empty.
            if (value("WHNULL").toString().trimmed() == u"N") {
                // The icon is at most 16 pixels square and shrinks to fit a lower row.
                const int side = qMin(16, o.rect.height());
                style->standardIcon(QStyle::SP_DialogApplyButton)
                    .paint(painter, QRect(o.rect.left() + 3, o.rect.top(), side, side));
            }
            return;
        }
        // Only the type, varying flag, WHFLDB and WHFLDD are copied into the record handed to
        // shownSize; its other members keep their defaults.
        host::FieldRecord f;
        f.WHFLDT = value("WHFLDT").toString();
        f.WHVARL = value("WHVARL").toString();
        f.WHFLDB = value("WHFLDB").toInt();
        f.WHFLDD = value("WHFLDD").toInt();
        paintText(painter, o, QString::number(shownSize(f)), true);
    }
};

QWidget *addPage(QTabWidget *tabs, const char *name, const char *caption)
{
    // Each page gets a zero-margin vertical layout, which addMemo and createLayout later reach
    // through page->layout().
    auto *page = new QWidget(tabs);
    page->setObjectName(QString::fromLatin1(name));
    auto *layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    tabs->addTab(page, QString::fromLatin1(caption));
    return page;
}

QPlainTextEdit *addMemo(QWidget *page, const char *name)
{
    auto *memo = new QPlainTextEdit(page);
    memo->setObjectName(QString::fromLatin1(name));
    // NoWrap keeps each generated source line on one row.
    memo->setLineWrapMode(QPlainTextEdit::NoWrap);
    page->layout()->addWidget(memo);
    return memo;
}

} // namespace

// Actions are created without connections; the constructor connects them to their handlers by name
// afterwards.
void TDBForm::createActions()
{
    for (const ActionInfo &info : Actions) {
        auto *a = new QAction(QString::fromLatin1(info.caption), this);
        a->setObjectName(QString::fromLatin1(info.name));
        ui::setActionIcon(a);
        ui::setHint(a, QString::fromLatin1(info.hint));
        m_actions.insert(a->objectName(), a);
    }
}

void TDBForm::createLayout()
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    ToolBar1 = new QToolBar(this);
    ToolBar1->setObjectName(QStringLiteral("ToolBar1"));
    ui::followToolBarStyle(ToolBar1);
    // nullptr: a separator.
    for (const char *name : {"EditField", static_cast<const char *>(nullptr), "AppendField", "InsertField",
                             static_cast<const char *>(nullptr), "DeleteField", static_cast<const char *>(nullptr)}) {
        if (name)
            ToolBar1->addAction(action(QString::fromLatin1(name)));
        else
            ToolBar1->addSeparator();
    }
    auto nameEdit = [this](const char *label, const char *name) {
        ToolBar1->addWidget(new QLabel(QString::fromLatin1(label) + u' ', ToolBar1));
        auto *edit = new QLineEdit(ToolBar1);
        edit->setObjectName(QString::fromLatin1(name));
        // Names are limited to 10 characters. The edit is 12 'W' wide, so a full-length name fits
        // with room to spare, and keepUpperCase applies while typing.
        edit->setMaxLength(10);
        edit->setFixedWidth(edit->fontMetrics().horizontalAdvance(QString(12, u'W')));
        ui::keepUpperCase(edit);
        ToolBar1->addWidget(edit);
        return edit;
    };
    E_library = nameEdit("Library", "E_library");
    ToolBar1->addSeparator();
    E_table = nameEdit("Table", "E_table");
    ToolBar1->addSeparator();
    ToolBar1->addAction(action(QStringLiteral("CreateViaDDS")));
    ToolBar1->addSeparator();
    ToolBar1->addAction(action(QStringLiteral("CreateViaSQL")));
    layout->addWidget(ToolBar1);

    PageControl = new QTabWidget(this);
    PageControl->setObjectName(QStringLiteral("PageControl"));
    TSFields = addPage(PageControl, "TSFields", "Field Definition");
    TSSql = addPage(PageControl, "TSSql", "SQL Source");
    TSDds = addPage(PageControl, "TSDds", "DDS Source");
    layout->addWidget(PageControl, 1);

    // The grid columns name DFields fields, and "cnt" must be among those fields for fieldRow to
    // store a row number.
    DFields = std::make_unique<db::MemTable>(TableDefinition::fieldListFields());
    m_model = new ui::MemTableModel(GridColumns, this);
    m_model->setTable(DFields.get());
    FieldGrid = new QTableView(TSFields);
    FieldGrid->setObjectName(QStringLiteral("FieldGrid"));
    FieldGrid->setModel(m_model);
    FieldGrid->setItemDelegate(new DesignerGridDelegate(FieldGrid));
    FieldGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
    FieldGrid->setSelectionMode(QAbstractItemView::SingleSelection);
    // The grid is read-only, so every change goes through the field dialog and its actions.
    FieldGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    FieldGrid->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    FieldGrid->verticalHeader()->hide();
    // CustomContextMenu makes the grid emit customContextMenuRequested, which the constructor
    // answers with PM_Fields.
    FieldGrid->setContextMenuPolicy(Qt::CustomContextMenu);
    // Widths are applied after the model is set, so the header already has its sections.
    m_model->applyWidths(FieldGrid);
    TSFields->layout()->addWidget(FieldGrid);
    Memoddl = addMemo(TSSql, "Memoddl");
    MemoDDS = addMemo(TSDds, "MemoDDS");

    PM_Fields = new QMenu(this);
    PM_Fields->setObjectName(QStringLiteral("PM_Fields"));
    PM_Fields->addAction(action(QStringLiteral("EditField")));
    PM_Fields->addAction(action(QStringLiteral("AppendField")));
    PM_Fields->addAction(action(QStringLiteral("DeleteField")));
    // The menu has no Insert; Edit is its default item.
    PM_Fields->setDefaultAction(action(QStringLiteral("EditField")));
}

} // namespace table
