#pragma once

#include "app/aliastree.h"
#include "qbuilder/tabledrag.h"

#include <QMimeData>
#include <QTreeWidget>

// The library tree: a drag carries the node's library, caption and level as well, so a
// window can take file nodes without knowing the tree.
class LibTreeWidget : public QTreeWidget {
public:
    using QTreeWidget::QTreeWidget;

protected:
    QStringList mimeTypes() const override { return QTreeWidget::mimeTypes() << qb::TableDragMime; }
    QMimeData *mimeData(const QList<QTreeWidgetItem *> &items) const override
    {
        QMimeData *data = QTreeWidget::mimeData(items);
        if (data && !items.isEmpty())
            qb::setTableDrag(*data, {TAliasTree::LibraryOfNode(items.first()), items.first()->text(0),
                                     TAliasTree::levelOf(items.first())});
        return data;
    }
};
