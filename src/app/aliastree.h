#pragma once

#include "host/aliasfile.h"

#include <QModelIndex>
#include <QObject>
#include <QString>

class QTreeWidget;
class QTreeWidgetItem;
class TMainForm;
class TFConnect;

// The alias table and the library tree: registrations persisted in Orvesta.as4, one node per
// alias, and under it the library's files in six kind folders fetched on first use.
class TAliasTree : public QObject {
    Q_OBJECT

public:
    enum Role { LibraryRole = Qt::UserRole + 1, LoadedRole, KindRole, AttributeRole, DescriptionRole };

    TAliasTree(TMainForm &main, QTreeWidget &tree, TFConnect &dialog);

    // The alias table
    void openTable();  // reads the file (an unreadable one is reported and left alone)
    void closeTable(); // writes the file
    const QList<host::AliasRecord> &records() const { return m_records; }
    int currentRecord() const { return m_current; }
    bool fileDamaged() const { return m_damaged; }
    // While busy (being built or changed) an expanded alias node loads nothing.
    bool busy() const { return m_busy; }
    void setBusy(bool busy) { m_busy = busy; }

    void BuildAliasTree();
    void LoadAliasObjects(QTreeWidgetItem *aliasNode);
    static QTreeWidgetItem *AliasNodeOf(QTreeWidgetItem *node);
    static QString LibraryOfNode(QTreeWidgetItem *node);
    QTreeWidgetItem *FindAliasNode(const QString &caption) const;
    static int levelOf(const QTreeWidgetItem *node);
    // What is drawn right of a node's caption: "(LIBRARY)" for an alias named otherwise,
    // "(count)" for a folder.
    static QString annotationOf(const QModelIndex &index);

    // Actions
    void AddSystem();
    void EditSystem();
    void RemoveSystem();
    void Refresh();
    // Reads the alias's files from the host again.
    void RefreshAlias(QTreeWidgetItem *aliasNode);
    void Expand();
    void Collapse();

signals:
    // A file node was double-clicked or dropped: name, library, kind letter, attribute letter, description.
    void openTableRequested(const QString &name, const QString &library, QChar kind, QChar attribute,
                            const QString &description);

private:
    QTreeWidgetItem *addAliasNode(const host::AliasRecord &record);
    void sortRecords();
    int findRecord(const QString &alias) const;
    void showContextMenu(const QPoint &pos);
    void expandAll(QTreeWidgetItem *node, bool expand);
    bool eventFilter(QObject *watched, QEvent *event) override;

    TMainForm &m_main;
    QTreeWidget &m_tree;
    QObject *m_viewport = nullptr; // the tree's viewport, watched for the pointer's moves
    TFConnect &m_dialog;
    QString m_path;
    QList<host::AliasRecord> m_records;
    int m_current = -1;
    bool m_damaged = false;
    bool m_loaded = false;
    bool m_busy = false;
};
