// The retrieval dialog's controls and actions.
#include "sql/rtvqrydfn.h"
#include "ui/helppage.h"
#include "ui/actionhint.h"
#include "ui/datagrid.h"
#include "ui/icons.h"
#include "ui/memtablemodel.h"
#include "ui/sqleditor.h"
#include "ui/toolbarstyle.h"

#include <QAction>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QSplitter>
#include <QTableView>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace sql {

// Creates the four actions as direct children of the dialog, so that action() can find them. That
// is why this must run before the constructor makes its connections.
void TRtvQryDfn::createLayout()
{
    setWindowTitle(QStringLiteral("Retrieve QueryDfn Source"));
    ui::setHelpPage(this, QStringLiteral("qrydfn.html"));
    resize(640, 520);
    // The object names must match the lookup names in the constructor's handler table; the
    // captions are display text only.
    const std::pair<const char *, const char *> actions[] = {
        {"GetData", "Refresh Data"},
        {"CrtEnvironment", "CrtEnvironment"},
        {"RtvSource", "RtvSource"},
        {"CopyToQueryW", "Copy To Query windows"},
    };
    for (const auto &[name, caption] : actions) {
        auto *a = new QAction(QString::fromLatin1(caption), this);
        a->setObjectName(QString::fromLatin1(name));
        ui::setActionIcon(a);
        // Only CopyToQueryW is placed on the toolbar below; the other three actions belong to the
        // dialog alone.
        addAction(a);
    }
    ui::setHint(action(QStringLiteral("CopyToQueryW")),
                QStringLiteral("Copy To Query windows|Copy To Query windows"));

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    ToolBar1 = new QToolBar(this);
    ToolBar1->setObjectName(QStringLiteral("ToolBar1"));
    ui::followToolBarStyle(ToolBar1);
    ToolBar1->addAction(action(QStringLiteral("CopyToQueryW")));
    ToolBar1->addSeparator();
    ToolBar1->addWidget(new QLabel(QStringLiteral("  Alias  "), ToolBar1));
    CB_Alias = new QComboBox(ToolBar1);
    CB_Alias->setObjectName(QStringLiteral("CB_Alias"));
    CB_Alias->setFixedWidth(248);
    ToolBar1->addWidget(CB_Alias);
    ToolButton2 = new QToolButton(ToolBar1);
    ToolButton2->setObjectName(QStringLiteral("ToolButton2"));
    ToolButton2->setText(QStringLiteral("Refresh"));
    ToolButton2->setToolTip(QStringLiteral("List the query definitions of the alias's library"));
    ToolBar1->addWidget(ToolButton2);
    layout->addWidget(ToolBar1);

    auto *split = new QSplitter(Qt::Vertical, this);
    // Each column spec gives a caption, a DQuery field and a width. The fields must match those
    // set with DQuery.setFields in the constructor.
    DSQuery = new ui::MemTableModel({{"Name", "ODOBNM", 89}, {"Query Description", "ODOBTX", 439}}, this);
    DSQuery->setObjectName(QStringLiteral("DSQuery"));
    // The model shows DQuery from the start; GetDataExecute detaches and reattaches it around each
    // reload.
    DSQuery->setTable(&DQuery);
    QryGrid = new QTableView(split);
    QryGrid->setObjectName(QStringLiteral("QryGrid"));
    ui::markDataGrid(QryGrid);
    QryGrid->setModel(DSQuery);
    QryGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    QryGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
    QryGrid->setSelectionMode(QAbstractItemView::SingleSelection);
    // Each row is one text line high plus 4 pixels.
    QryGrid->verticalHeader()->setDefaultSectionSize(QryGrid->fontMetrics().height() + 4);
    // This is called after setModel because a view's header sections, which the widths apply to,
    // exist only once it has a model.
    DSQuery->applyWidths(QryGrid);

    auto *lower = new QWidget(split);
    auto *lowerLayout = new QVBoxLayout(lower);
    lowerLayout->setContentsMargins(0, 0, 0, 0);
    lowerLayout->setSpacing(2);
    Notice = new QLabel(QStringLiteral("Please remember this conversion has serious limitations. Please look "
                                       "documentation of the ANZQRY command on AS/400"),
                        lower);
    Notice->setObjectName(QStringLiteral("Notice"));
    QFont bold = Notice->font();
    bold.setBold(true);
    Notice->setFont(bold);
    Notice->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    Notice->setWordWrap(true);
    lowerLayout->addWidget(Notice);
    SE_Query = new ui::SqlEditor(lower);
    SE_Query->setObjectName(QStringLiteral("SE_Query"));
    // Stretch 1 gives the editor all the spare height of the lower pane.
    lowerLayout->addWidget(SE_Query, 1);
    L_ParserWarning = new QLabel(lower);
    L_ParserWarning->setObjectName(QStringLiteral("L_ParserWarning"));
    L_ParserWarning->setWordWrap(true);
    L_ParserWarning->setTextInteractionFlags(Qt::TextSelectableByMouse);
    L_ParserWarning->setStyleSheet(QStringLiteral("color: #a00000"));
    // The label stays hidden until RtvSourceExecute has a warning to show.
    L_ParserWarning->hide();
    lowerLayout->addWidget(L_ParserWarning);
    split->addWidget(QryGrid);
    split->addWidget(lower);
    // The splitter starts at 200 to 300 between the grid and the lower pane.
    split->setSizes({200, 300});
    layout->addWidget(split, 1);
}

} // namespace sql
