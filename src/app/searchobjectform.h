#pragma once

#include "app/objectsearch.h"

#include <QDialog>
#include <functional>

class QLineEdit;
class QStatusBar;
class QTableWidget;
class QTreeWidget;
class QTreeWidgetItem;

// The search dialog: finds the loaded objects whose name holds a text and opens the one
// double-clicked.
class TSearchObjectForm : public QDialog {
    Q_OBJECT

public:
    // `open` selects the node in the tree and opens its object.
    TSearchObjectForm(const QTreeWidget &tree, std::function<void(QTreeWidgetItem *)> open,
                      QWidget *parent = nullptr);

    // The "Seek" button.
    void seek();
    // A double click on a result row.
    void openRow(int row);
    const QList<ObjectHit> &hits() const { return m_hits; }

private:
    const QTreeWidget &m_tree;
    std::function<void(QTreeWidgetItem *)> m_open;
    QLineEdit *m_search;
    QTableWidget *m_result;
    QStatusBar *m_status;
    QList<ObjectHit> m_hits; // one per row of the grid
};
