/*
 * Finds object nodes in the library tree by caption and finds them again later by name.
 * searchObjects walks three levels under the first top-level item: alias, kind folder, then
 * object. It records captions rather than pointers, so ObjectHit::node can follow the same path
 * after aliases were refreshed. A missing step at any level yields nullptr.
 */
#include "app/objectsearch.h"

#include "app/aliastree.h"

#include <QTreeWidget>

namespace {

// A null parent returns nullptr, so lookups can be chained without checks. The first child whose
// caption is exactly equal wins.
QTreeWidgetItem *childWithCaption(QTreeWidgetItem *parent, const QString &caption)
{
    for (int i = 0; parent && i < parent->childCount(); ++i) {
        if (parent->child(i)->text(0) == caption)
            return parent->child(i);
    }
    return nullptr;
}

} // namespace

QTreeWidgetItem *ObjectHit::node(const QTreeWidget &tree) const
{
    QTreeWidgetItem *aliasNode = childWithCaption(tree.topLevelItem(0), alias);
    return childWithCaption(childWithCaption(aliasNode, folder), name);
}

QList<ObjectHit> searchObjects(const QTreeWidget &tree, const QString &text)
{
    QList<ObjectHit> hits;
    QTreeWidgetItem *root = tree.topLevelItem(0);
    if (text.isEmpty() || !root)
        return hits;
    for (int a = 0; a < root->childCount(); ++a) {
        QTreeWidgetItem *aliasNode = root->child(a);
        // An alias not yet opened holds only a blank placeholder; reading its library costs
        // nothing when no object matches.
        QString library;
        for (int f = 0; f < aliasNode->childCount(); ++f) {
            QTreeWidgetItem *folder = aliasNode->child(f);
            for (int o = 0; o < folder->childCount(); ++o) {
                const QString caption = folder->child(o)->text(0);
                if (!caption.contains(text, Qt::CaseSensitive))
                    continue;
                // The library role is read only at an alias's first match. A null string marks
                // that it has not been read yet for this alias.
                if (library.isNull())
                    library = aliasNode->data(0, TAliasTree::LibraryRole).toString();
                hits.append({aliasNode->text(0), library, folder->text(0), caption});
            }
        }
    }
    return hits;
}

QString searchStatusText(qsizetype matches)
{
    // The count 0 is written as "No", and only counts above 1 take the "s" ending.
    const QString plural = matches > 1 ? QStringLiteral("s") : QString();
    // The plural ending stands once more at the end, at least one character wide.
    return QStringLiteral("%1 matching object%2 found%3")
        .arg(matches == 0 ? QStringLiteral("No") : QString::number(matches), plural, plural.leftJustified(1));
}
