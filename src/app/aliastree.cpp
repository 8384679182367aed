/*
 * Keeps the registered library aliases and shows them as a tree: a root, one bold node per alias,
 * and under each alias six kind folders filled from the host's file list of that library the first
 * time the alias is selected or expanded. openTable and closeTable read and write the alias file.
 * A file that fails to read turns writing off for the rest of the run. AddSystem, EditSystem and
 * RemoveSystem change the records and the tree together. The busy flag, held through BusyTree
 * while the tree is rebuilt or edited, stops expansion from reading the host. An event filter on
 * the viewport shows a file's description in the main form's status as the pointer passes over its
 * label.
 */
#include "app/aliastree.h"

#include "app/fconnect.h"
#include "app/mainform.h"
#include "host/mas400.h"
#include "ui/icons.h"
#include "ui/mainservices.h"
#include "ui/prompt.h"

#include <QAction>
#include <QApplication>
#include <QHelpEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QToolTip>
#include <QTreeWidget>

namespace {

// The tree is busy for the length of a change; whatever way the change ends, it is not busy
// afterwards.
class BusyTree {
public:
    // RAII guard: the destructor clears the flag even when the change ends in an exception.
    explicit BusyTree(TAliasTree &tree) : m_tree(tree) { m_tree.setBusy(true); }
    ~BusyTree() { m_tree.setBusy(false); }
    BusyTree(const BusyTree &) = delete;
    BusyTree &operator=(const BusyTree &) = delete;

private:
    TAliasTree &m_tree;
};

// One kind folder. Its kind and attribute letters are stored on each file node placed in it,
// choose that node's icon, and travel with openTableRequested.
struct Folder {
    const char *caption;
    QChar kind;
    QChar attribute;
};

// The kind folders in the order they are created, with the letters their files carry.
const Folder folders[] = {
    {"Phisical File", u'F', u'P'}, {"Logical File", u'L', u'L'}, {"Source PF", u'S', u'S'},
    {"SQL Tables", u'F', u'T'},    {"Alias/DDM", u'F', u'A'},    {"Others", u'L', u'X'},
};

// Which folder a catalog row goes to: by its data/source letter, then its attribute letter.
int folderOf(QChar type, QChar attribute)
{
    // A source file goes to "Source PF" whatever its attribute letter.
    if (type == u'S')
        return 2;
    // Rows whose type letter is neither 'D' nor 'S', including a blank one, are dropped by the
    // caller.
    if (type != u'D')
        return -1;
    switch (attribute.unicode()) {
    case 'P':
        return 0;
    case 'L':
    case 'I': // an SQL index is a keyed logical file, as IBM i's own file lists show it
        return 1;
    case 'T':
        return 3;
    case 'A':
        return 4;
    default:
        // Any other attribute letter lands in "Others", index 5.
        return 5;
    }
}

// Draws the annotation right of a caption: the library of an alias named otherwise, the
// number of files in a folder.
class AnnotationDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        QStyledItemDelegate::paint(painter, option, index);
        // Only alias and folder nodes have an annotation; every other node is painted as usual.
        const QString text = TAliasTree::annotationOf(index);
        if (text.isEmpty())
            return;
        QStyleOptionViewItem opt = option;
        initStyleOption(&opt, index);
        // The annotation starts 8 pixels past the end of the caption. The caption ends after the
        // icon width, a 4-pixel gap and the caption's own width.
        const int captionWidth = QFontMetrics(opt.font).horizontalAdvance(opt.text);
        const int iconWidth = opt.icon.isNull() ? 0 : opt.decorationSize.width() + 4;
        QFont small = option.font;
        // One point smaller than the row font, but never under 6 points.
        small.setPointSizeF(std::max(6.0, small.pointSizeF() - 1));
        painter->save();
        painter->setFont(small);
        painter->setPen(option.palette.color(QPalette::Link));
        // The box is a fixed 150 pixels wide, so longer text is clipped.
        const QRect box(option.rect.left() + iconWidth + captionWidth + 8, option.rect.top() + 1, 150,
                        option.rect.height());
        painter->drawText(box, Qt::AlignLeft | Qt::AlignVCenter, text);
        painter->restore();
    }
};

// Where a node's icon and caption lie in the viewport, as the delegate lays them out: the
// indentation is left of it, the blank rest of the row right of it.
QRect labelRect(const QTreeView &tree, const QModelIndex &index)
{
    const QRect row = tree.visualRect(index);
    QStyleOptionViewItem option;
    option.initFrom(tree.viewport());
    option.font = tree.font();
    option.fontMetrics = QFontMetrics(option.font);
    const int icon = tree.style()->pixelMetric(QStyle::PM_SmallIconSize, nullptr, &tree);
    option.decorationSize = tree.iconSize().isValid() ? tree.iconSize() : QSize(icon, icon);
    option.rect = row;
    // The delegate's size hint gives the width of icon plus caption. It is capped at the row's
    // width, so the blank rest of the row falls outside the rectangle.
    const int width = tree.itemDelegateForIndex(index)->sizeHint(option, index).width();
    return QRect(row.left(), row.top(), std::min(width, row.width()), row.height());
}

} // namespace

TAliasTree::TAliasTree(TMainForm &main, QTreeWidget &tree, TFConnect &dialog)
    : QObject(&main), m_main(main), m_tree(tree), m_dialog(dialog)
{
    m_path = host::AliasFilePath(main.session().dataDir());
    // The delegate is parented to the tree, which therefore deletes it.
    m_tree.setItemDelegate(new AnnotationDelegate(&m_tree));
    m_tree.setContextMenuPolicy(Qt::CustomContextMenu);
    m_tree.setDragEnabled(true);
    // Without mouse tracking, MouseMove would reach the event filter only while a button is held.
    m_tree.setMouseTracking(true);
    m_viewport = m_tree.viewport();
    m_viewport->installEventFilter(this);
    connect(&m_tree, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem *item) {
        // Only alias nodes load. LoadAliasObjects returns at once for a node already loaded, so
        // repeated signals read the host only once.
        if (item && levelOf(item) == 1)
            ui::guarded(&m_main, [this, item] { LoadAliasObjects(item); });
    });
    // A click on the node already selected (the one selected at start-up) loads it too.
    connect(&m_tree, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem *item) {
        if (item && levelOf(item) == 1)
            ui::guarded(&m_main, [this, item] { LoadAliasObjects(item); });
    });
    connect(&m_tree, &QTreeWidget::itemExpanded, this, [this](QTreeWidgetItem *item) {
        // Expanding an alias also makes it current. Whichever of the two calls finds the node
        // already loaded returns without reading the host.
        if (levelOf(item) == 1 && !m_busy) {
            m_tree.setCurrentItem(item);
            ui::guarded(&m_main, [this, item] { LoadAliasObjects(item); });
        }
    });
    connect(&m_tree, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem *item) {
        // The current item wins over the clicked one when both exist.
        QTreeWidgetItem *node = m_tree.currentItem() ? m_tree.currentItem() : item;
        // Only file nodes (level 3) open, and only when their alias carries a library.
        if (levelOf(node) == 3 && !LibraryOfNode(node).isEmpty())
            emit openTableRequested(node->text(0), LibraryOfNode(node), node->data(0, KindRole).toChar(),
                                    node->data(0, AttributeRole).toChar(), node->data(0, DescriptionRole).toString());
    });
    connect(&m_tree, &QTreeWidget::customContextMenuRequested, this, &TAliasTree::showContextMenu);
}

QString TAliasTree::annotationOf(const QModelIndex &index)
{
    // Depth from the model: 0 is the root, 1 an alias, and 2 is a folder or anything deeper, which
    // the next branch narrows to exactly a folder.
    const int level = index.parent().isValid() ? (index.parent().parent().isValid() ? 2 : 1) : 0;
    if (level == 1) {
        // An alias named like its library (in any case) needs no annotation.
        const QString library = index.data(LibraryRole).toString();
        // Only the caption is upper-cased, not the library. Alias "prod" over library "PROD" gets
        // nothing; alias "TEST" over "PRODLIB" gets "(PRODLIB)".
        if (index.data().toString().toUpper() != library)
            return u'(' + library + u')';
    } else if (level == 2 && !index.parent().parent().parent().isValid()) {
        // The count is the folder's children at paint time: a folder holding 12 file nodes shows
        // "(12)".
        return u'(' + QString::number(index.model()->rowCount(index)) + u')';
    }
    return {};
}

int TAliasTree::levelOf(const QTreeWidgetItem *node)
{
    // Counting starts at -1, so a top-level item gives 0 and a null node gives -1.
    int level = -1;
    for (const QTreeWidgetItem *n = node; n; n = n->parent())
        ++level;
    return level;
}

void TAliasTree::openTable()
{
    // A read-only run reads the file once and then keeps its registrations in memory.
    if (m_main.session().readOnly() && m_loaded) {
        sortRecords();
        return;
    }
    // Set before the read, so even a failed read counts as the one read of a read-only run.
    m_loaded = true;
    m_damaged = false;
    try {
        m_records = host::ReadAliasFile(m_path);
    } catch (const host::AliasFileError &e) {
        // Reported and left as it is: the run starts with no registrations, and the file is
        // not written over at exit.
        m_records.clear();
        m_damaged = true;
        ui::showError(&m_main, e.text());
    }
    // Runs after the catch as well, which leaves m_current at -1 for an empty table.
    sortRecords();
}

void TAliasTree::sortRecords()
{
    // Stable, so aliases that differ only in case keep their order from the file.
    std::stable_sort(m_records.begin(), m_records.end(), [](const host::AliasRecord &a, const host::AliasRecord &b) {
        return a.alias.compare(b.alias, Qt::CaseInsensitive) < 0;
    });
    // The current record falls back to the first alias, or to -1 when there are none.
    m_current = m_records.isEmpty() ? -1 : 0;
}

void TAliasTree::closeTable()
{
    // A damaged file is never written over, and a read-only run never writes.
    if (m_damaged || m_main.session().readOnly())
        return;
    host::WriteAliasFile(m_path, m_records);
}

QTreeWidgetItem *TAliasTree::addAliasNode(const host::AliasRecord &record)
{
    // Assumes the "Alias" root made by BuildAliasTree is the first top-level item.
    QTreeWidgetItem *root = m_tree.topLevelItem(0);
    auto *node = new QTreeWidgetItem(root, {record.alias});
    node->setIcon(0, ui::imageIcon(ui::Image::Alias));
    QFont bold = node->font(0);
    bold.setBold(true);
    node->setFont(0, bold);
    // The node keeps at most the first ten characters of the library.
    node->setData(0, LibraryRole, record.library.left(10));
    node->setData(0, LoadedRole, false);
    // A blank placeholder child makes the node show an expand arrow before its files are read;
    // LoadAliasObjects deletes it.
    new QTreeWidgetItem(node, {QString()});
    return node;
}

void TAliasTree::BuildAliasTree()
{
    // Busy, so the current-item and expansion changes below load nothing from the host.
    BusyTree busy(*this);
    m_tree.clear();
    auto *root = new QTreeWidgetItem(&m_tree, {QStringLiteral("Alias")});
    root->setIcon(0, ui::imageIcon(ui::Image::Root));
    QFont bold = root->font(0);
    bold.setBold(true);
    root->setFont(0, bold);
    // The caption of the current record is taken before the tree is cleared and rebuilt.
    const QString remembered = m_current >= 0 ? m_records[m_current].alias : QString();
    for (const host::AliasRecord &r : m_records) {
        QTreeWidgetItem *node = addAliasNode(r);
        // Only the first alias matching the remembered one becomes current; the check on
        // currentItem skips later duplicates.
        if (!remembered.isNull() && r.alias == remembered && !m_tree.currentItem())
            m_tree.setCurrentItem(node);
    }
    root->setExpanded(true);
}

void TAliasTree::LoadAliasObjects(QTreeWidgetItem *aliasNode)
{
    // Nothing loads for a non-alias node, during a rebuild or edit, or when the files are already
    // there.
    if (!aliasNode || levelOf(aliasNode) != 1 || m_busy || aliasNode->data(0, LoadedRole).toBool())
        return;
    ui::BusyScope busy(m_main.session());
    // Removes the placeholder, or the folders of an earlier load.
    qDeleteAll(aliasNode->takeChildren());
    // Pending events are processed before the host is read.
    QApplication::processEvents();
    m_main.setLastUsedAlias(aliasNode->text(0));
    QList<QTreeWidgetItem *> folderNodes;
    // All six folders are created, even empty ones, and in table order, so folderOf's indexes
    // address this list.
    for (const Folder &f : folders) {
        folderNodes << new QTreeWidgetItem(aliasNode, {QString::fromLatin1(f.caption)});
        folderNodes.last()->setIcon(0, ui::imageIcon(ui::Image::Folder));
    }
    QStringList rows;
    // Each row is fixed-column: the name in columns 0–9, the attribute letter at 10, the
    // description in 11–60 and the type letter at 61.
    m_main.session().AS400().ListFileInfo(aliasNode->data(0, LibraryRole).toString(), rows);
    for (const QString &raw : rows) {
        // Padding to 62 characters makes short rows safe to index. A missing type letter reads as
        // a space, so the row is dropped.
        const QString row = raw.leftJustified(62, u' ');
        const int folder = folderOf(row.at(61), row.at(10));
        if (folder < 0)
            continue;
        auto *node = new QTreeWidgetItem(folderNodes[folder], {row.left(10).trimmed()});
        node->setData(0, KindRole, folders[folder].kind);
        node->setData(0, AttributeRole, folders[folder].attribute);
        node->setIcon(0, ui::imageIcon(ui::fileImage(folders[folder].kind, folders[folder].attribute)));
        // The description is kept untrimmed in its role and trimmed for the tooltip.
        node->setData(0, DescriptionRole, row.mid(11, 50));
        node->setToolTip(0, row.mid(11, 50).trimmed());
    }
    // Set only after every row is added. If the host read throws, the flag stays false and the
    // next selection reloads, replacing the empty folders.
    aliasNode->setData(0, LoadedRole, true);
    aliasNode->setExpanded(true);
}

QTreeWidgetItem *TAliasTree::AliasNodeOf(QTreeWidgetItem *node)
{
    // Root and anything deeper than a file node give null.
    switch (levelOf(node)) {
    case 1:
        return node;
    case 2:
        return node->parent();
    case 3:
        return node->parent()->parent();
    default:
        return nullptr;
    }
}

QString TAliasTree::LibraryOfNode(QTreeWidgetItem *node)
{
    QTreeWidgetItem *alias = AliasNodeOf(node);
    return alias ? alias->data(0, LibraryRole).toString() : QString();
}

QTreeWidgetItem *TAliasTree::FindAliasNode(const QString &caption) const
{
    // Searches only the root's direct children, by exact case-sensitive caption; the first match
    // wins.
    QTreeWidgetItem *root = m_tree.topLevelItem(0);
    for (int i = 0; root && i < root->childCount(); ++i) {
        if (root->child(i)->text(0) == caption)
            return root->child(i);
    }
    return nullptr;
}

int TAliasTree::findRecord(const QString &alias) const
{
    // Exact, case-sensitive match; with duplicate aliases the first in the list is found.
    for (qsizetype i = 0; i < m_records.size(); ++i) {
        if (m_records[i].alias == alias)
            return int(i);
    }
    return -1;
}

void TAliasTree::AddSystem()
{
    // A damaged table starts empty and closeTable would not write it, so a new registration is
    // refused.
    if (m_damaged) {
        ui::showError(&m_main, QStringLiteral("The registered libraries could not be read from %1. Repair or remove "
                                              "that file, then start again.")
                                   .arg(m_path));
        return;
    }
    QString alias, library;
    if (!m_dialog.run(QStringLiteral("Register a library"), alias, library))
        return;
    host::AliasRecord record;
    record.alias = alias;
    record.system = m_main.session().hostSystemName();
    record.library = library;
    m_records << record;
    // The write stores the new record, and the read sorts it into place; a read-only run only
    // sorts, without reading.
    closeTable();
    openTable();
    // The record is found again by alias because sorting moved it; with duplicates, the first one
    // in sorted order is taken.
    m_current = findRecord(alias);
    if (m_current < 0)
        return;
    // The new node is appended at the end of the root, not at its sorted place.
    QTreeWidgetItem *node = addAliasNode(m_records[m_current]);
    m_tree.setCurrentItem(node);
    m_main.LibFilesList(library);
}

void TAliasTree::EditSystem()
{
    QTreeWidgetItem *node = AliasNodeOf(m_tree.currentItem());
    if (!node)
        return;
    // Looked up by caption rather than position, since an added node sits at the root's end while
    // its record is sorted.
    const int index = findRecord(node->text(0));
    if (index < 0)
        return;
    m_current = index;
    QString alias = m_records[index].alias;
    QString library = m_records[index].library;
    // The dialog edits the two strings in place. The records change in memory only, and the file
    // gets them at the next closeTable.
    if (m_dialog.run(QStringLiteral("Edit library registration"), alias, library)) {
        m_records[index].alias = alias;
        m_records[index].library = library;
        m_main.LibFilesList(library);
    }
    // Whichever button closed the dialog, the node is fetched again at its next use.
    BusyTree busy(*this);
    qDeleteAll(node->takeChildren());
    new QTreeWidgetItem(node, {QString()});
    node->setData(0, LoadedRole, false);
    // Library and caption are copied back from the record even after a cancel.
    node->setData(0, LibraryRole, m_records[index].library.left(10));
    node->setText(0, m_records[index].alias);
    // Collapsed while busy, so no load happens now; the next expansion reads the possibly new
    // library.
    node->setExpanded(false);
}

void TAliasTree::RemoveSystem()
{
    QTreeWidgetItem *node = AliasNodeOf(m_tree.currentItem());
    if (!node)
        return;
    if (!ui::confirm(&m_main, QStringLiteral("Unregister library %1?").arg(node->data(0, LibraryRole).toString())))
        return;
    const int index = findRecord(node->text(0));
    // The node is deleted below even when no record matched its caption.
    if (index >= 0)
        m_records.removeAt(index);
    BusyTree busy(*this);
    // Writes the shortened table, then reads and sorts it again.
    closeTable();
    openTable();
    // The root becomes current before the node is deleted. The root is level 0, so this selection
    // loads nothing.
    m_tree.setCurrentItem(m_tree.topLevelItem(0));
    delete node;
}

void TAliasTree::Refresh()
{
    RefreshAlias(AliasNodeOf(m_tree.currentItem()));
}

void TAliasTree::RefreshAlias(QTreeWidgetItem *aliasNode)
{
    if (!aliasNode || levelOf(aliasNode) != 1)
        return;
    // Clearing the flag keeps LoadAliasObjects from returning early, so it rereads the host.
    aliasNode->setData(0, LoadedRole, false);
    LoadAliasObjects(aliasNode);
}

void TAliasTree::expandAll(QTreeWidgetItem *node, bool expand)
{
    if (!node)
        return;
    // Recursive over the whole subtree. An alias expanded here goes through itemExpanded, which
    // loads it from the host if it is unloaded.
    node->setExpanded(expand);
    for (int i = 0; i < node->childCount(); ++i)
        expandAll(node->child(i), expand);
}

void TAliasTree::Expand()
{
    expandAll(m_tree.currentItem(), true);
}

void TAliasTree::Collapse()
{
    expandAll(m_tree.currentItem(), false);
}

void TAliasTree::showContextMenu(const QPoint &pos)
{
    // A right-click on an item makes it current, so the menu's actions apply to it; on blank space
    // the current item stays.
    QTreeWidgetItem *item = m_tree.itemAt(pos);
    if (item)
        m_tree.setCurrentItem(item);
    // The menu entries are the main form's own actions, looked up by name.
    auto a = [this](const char *name) { return m_main.action(QString::fromLatin1(name)); };
    QMenu menu(&m_tree);
    // File nodes get the object menu; anything else, including no current item, gets the
    // registration menu.
    if (levelOf(m_tree.currentItem()) == 3) {
        menu.addAction(a("Details"));
        menu.addSeparator();
        menu.addActions(
            {a("Refresh"), a("CreateQuery"), a("ChangeObjDesc"), a("CopyObj"), a("Renameobj"), a("MoveObj")});
        menu.addSeparator();
        menu.addAction(a("Drop"));
    } else {
        menu.addActions({a("Refresh"), a("Expand"), a("Collapse")});
        menu.addSeparator();
        menu.addActions({a("AddSystem"), a("EditSystem"), a("RemoveSystem")});
        menu.addSeparator();
        menu.addAction(a("CreateTable"));
    }
    menu.exec(m_tree.viewport()->mapToGlobal(pos));
}

bool TAliasTree::eventFilter(QObject *watched, QEvent *event)
{
    // The viewport outlives the tree's own destructor by a little: test the event first, and
    // compare with the pointer kept, before touching the tree.
    if (event->type() == QEvent::MouseMove && watched == m_viewport) {
        // Viewport coordinates, the same system that itemAt, indexAt and visualRect use.
        const QPoint pos = static_cast<QMouseEvent *>(event)->position().toPoint();
        // Only object nodes speak: over the label or icon, the description; over the
        // indentation, nothing. Folders, aliases and blank space leave the panel as it is.
        QTreeWidgetItem *item = m_tree.itemAt(pos);
        if (item && levelOf(item) == 3) {
            const QModelIndex index = m_tree.indexAt(pos);
            // Over the icon or caption the description is shown. Left of the row, in the
            // indentation, it is cleared. Right of the caption, the status is left as it is.
            if (labelRect(m_tree, index).contains(pos))
                m_main.setStatusDescription(item->data(0, DescriptionRole).toString().trimmed());
            else if (pos.x() < m_tree.visualRect(index).left())
                m_main.setStatusDescription(QString());
        }
    }
    // The event is never consumed, so the tree still handles every pointer move.
    return QObject::eventFilter(watched, event);
}
