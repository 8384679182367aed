/*
 * The search dialog fills a three-column grid from searchObjects over the given tree and opens a
 * result on double click. seek() replaces m_hits and the rows together, so row r always shows
 * m_hits[r]. openRow() looks the hit's node up again, hands it to the open callback and closes the
 * dialog with accept(). When the node is gone, it reports this and removes that row and its hit
 * together.
 */
#include "app/searchobjectform.h"
#include "ui/helppage.h"

#include "ui/upperedit.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QStatusBar>
#include <QTableWidget>
#include <QVBoxLayout>

TSearchObjectForm::TSearchObjectForm(const QTreeWidget &tree, std::function<void(QTreeWidgetItem *)> open,
                                     QWidget *parent)
    : QDialog(parent), m_tree(tree), m_open(std::move(open))
{
    setObjectName(QStringLiteral("SearchObjectForm"));
    setWindowTitle(QStringLiteral("Search a File"));
    ui::setHelpPage(this, QStringLiteral("search.html"));
    auto *layout = new QVBoxLayout(this);
    auto *top = new QHBoxLayout();
    auto *label = new QLabel(QStringLiteral("Search for file "), this);
    m_search = new QLineEdit(this);
    m_search->setObjectName(QStringLiteral("E_Search"));
    // Input is limited to ten characters and kept upper case. Since searchObjects matches
    // case-sensitively, only captions containing that upper-case text are found.
    m_search->setMaxLength(10);
    ui::keepUpperCase(m_search);
    label->setBuddy(m_search);
    auto *seekButton = new QPushButton(QStringLiteral("Seek"), this);
    seekButton->setObjectName(QStringLiteral("B_Seek"));
    seekButton->setDefault(true);
    top->addWidget(label);
    top->addWidget(m_search, 1);
    top->addWidget(seekButton);
    layout->addLayout(top);

    m_result = new QTableWidget(0, 3, this);
    m_result->setObjectName(QStringLiteral("LB_Result"));
    m_result->setHorizontalHeaderLabels({QStringLiteral("Library"), QStringLiteral("Object Type"),
                                         QStringLiteral("Object Name")});
    const int widths[] = {98, 133, 156};
    for (int c = 0; c < 3; ++c)
        m_result->setColumnWidth(c, widths[c]);
    m_result->verticalHeader()->hide();
    m_result->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_result->setSelectionMode(QAbstractItemView::SingleSelection);
    // Because cells cannot be edited, a double click reaches cellDoubleClicked and openRow instead
    // of starting an edit.
    m_result->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_result->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // The minimum width is the three column widths (387), plus the always-shown scroll bar and 4
    // pixels, so every column fits without horizontal scrolling.
    m_result->setMinimumWidth(98 + 133 + 156 + m_result->verticalScrollBar()->sizeHint().width() + 4);
    layout->addWidget(m_result, 1);

    m_status = new QStatusBar(this);
    m_status->setObjectName(QStringLiteral("SB"));
    m_status->setSizeGripEnabled(false);
    layout->addWidget(m_status);

    connect(seekButton, &QPushButton::clicked, this, &TSearchObjectForm::seek);
    connect(m_result, &QTableWidget::cellDoubleClicked, this, [this](int row, int) { openRow(row); });
    resize(440, 320);
}

void TSearchObjectForm::seek()
{
    // Setting the row count to zero drops the old items before the new count is set.
    m_result->setRowCount(0);
    m_hits = searchObjects(m_tree, m_search->text());
    m_result->setRowCount(int(m_hits.size()));
    for (int r = 0; r < m_hits.size(); ++r) {
        const ObjectHit &hit = m_hits[r];
        const QString cells[] = {hit.library, hit.folder, hit.name};
        for (int c = 0; c < 3; ++c)
            m_result->setItem(r, c, new QTableWidgetItem(cells[c]));
    }
    m_status->showMessage(searchStatusText(m_hits.size()));
}

void TSearchObjectForm::openRow(int row)
{
    // Rows out of range and hits with an empty name are ignored.
    if (row < 0 || row >= m_hits.size() || m_hits[row].name.isEmpty())
        return;
    // The tree may have been refreshed since the search: its node is looked up again.
    QTreeWidgetItem *node = m_hits[row].node(m_tree);
    if (!node) {
        m_status->showMessage(QStringLiteral("%1 is no longer in the library tree; seek again.").arg(m_hits[row].name));
        // The hit and the row are removed at the same index, keeping exactly one hit per row.
        m_hits.removeAt(row);
        m_result->removeRow(row);
        return;
    }
    // The callback runs before accept(), so the node is selected and opened while the dialog still
    // exists.
    m_open(node);
    accept();
}
