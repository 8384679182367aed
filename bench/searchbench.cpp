/*
 * Builds a QTreeWidget shaped like the library tree: 20 alias nodes of six folders each, with
 * `objects` name nodes spread in turn over the 120 folders. It then times searchObjects over the
 * tree against a case-sensitive contains() loop over the same captions, best of five runs each. If
 * the two counts differ, a failure is recorded.
 */
#include "searchbench.h"

#include "app/aliastree.h"
#include "app/objectsearch.h"

#include <QTreeWidget>

namespace bench {

Outcome benchObjectSearch(int objects)
{
    Outcome o;
    o.name = QStringLiteral("object search");
    o.goal = 10;
    // 20 loaded aliases of six folders each, as the tree holds them; one name in seven
    // holds the text sought.
    QTreeWidget tree;
    auto *root = new QTreeWidgetItem(&tree, {QStringLiteral("Alias")});
    const int aliases = 20;
    QStringList captions;
    QList<QTreeWidgetItem *> folders;
    for (int a = 0; a < aliases; ++a) {
        auto *alias = new QTreeWidgetItem(root, {QStringLiteral("ALIAS%1").arg(a)});
        // Each alias carries LIB<n> under TAliasTree::LibraryRole, as set here alongside its
        // caption.
        alias->setData(0, TAliasTree::LibraryRole, QStringLiteral("LIB%1").arg(a));
        for (const char *f : {"Phisical File", "Logical File", "Source PF", "SQL Tables", "Alias/DDM", "Others"})
            folders << new QTreeWidgetItem(alias, {QString::fromLatin1(f)});
    }
    for (int i = 0; i < objects; ++i) {
        // Every seventh index (0, 7, 14, ...) gets ORD plus five digits and every other one F, six
        // digits and X, so 100 objects give 15 matches.
        const QString name = i % 7 == 0 ? QStringLiteral("ORD%1").arg(i, 5, 10, QLatin1Char('0'))
                                        : QStringLiteral("F%1X").arg(i, 6, 10, QLatin1Char('0'));
        captions << name;
        // i % 120 deals names to the folders in turn, so folder 0 gets objects 0, 120, 240 and so
        // on.
        new QTreeWidgetItem(folders[i % folders.size()], {name});
    }
    const QString text = QStringLiteral("ORD");
    qsizetype ours = 0, raw = 0;
    o.oursMs = bestMs(5, [&] {
        QElapsedTimer t;
        t.start();
        ours = searchObjects(tree, text).size();
        return t.nsecsElapsed();
    });
    o.rawMs = bestMs(5, [&] {
        QElapsedTimer t;
        t.start();
        QStringList found;
        for (const QString &c : std::as_const(captions))
            if (c.contains(text, Qt::CaseSensitive))
                found << c;
        raw = found.size();
        return t.nsecsElapsed();
    });
    if (ours != raw)
        o.failures << QStringLiteral("ours found %1, the loop %2").arg(ours).arg(raw);
    o.notes << QStringLiteral("%1 object nodes, %2 matches; ours: searchObjects over the tree; raw: contains() over a "
                              "QStringList of the captions")
                   .arg(objects)
                   .arg(raw);
    return o;
}

} // namespace bench
