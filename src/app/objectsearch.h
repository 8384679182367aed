#pragma once

#include <QList>
#include <QString>

class QTreeWidget;
class QTreeWidgetItem;

// One object found in the library tree. The tree's nodes come and go as aliases are
// refreshed, so a hit keeps what names its node rather than the node itself.
struct ObjectHit {
    QString alias;   // caption of the alias node
    QString library; // library of the alias
    QString folder;  // caption of the kind folder, such as "Logical File"
    QString name;    // caption of the object node

    // The object's node in the tree as it is now, or nullptr when it is gone.
    QTreeWidgetItem *node(const QTreeWidget &tree) const;
};

// Every object node of the tree, in tree order, whose caption contains `text` (exact,
// case-sensitive). Only aliases already loaded have object nodes; an empty text finds nothing.
QList<ObjectHit> searchObjects(const QTreeWidget &tree, const QString &text);

// The status line after a search: "No matching object found ", "1 matching object found ",
// "3 matching objects founds".
QString searchStatusText(qsizetype matches);
