#pragma once

#include "app/newnames.h"

#include <QChar>
#include <QObject>
#include <QString>

class QTreeWidgetItem;
class Session;
class TAliasTree;
class TMainForm;

// The operations on a file of the library tree (drop, rename, move, copy, change description,
// open, query on it), the search over the loaded files, and the main window's host utilities
// (clear QTEMP, remote command, host time) and its read-me and licence texts. Wires and
// enables the main window's actions of these.
class TObjectOps : public QObject {
    Q_OBJECT

public:
    TObjectOps(TMainForm &main, Session &session, TAliasTree &tree);

    // The question before a drop and its statement ("" for a kind that is not dropped).
    static QString dropQuestion(const QString &library, const QString &object, bool sqlNaming);
    static QString dropStatement(QChar attribute, const QString &library, const QString &object, bool sqlNaming);

    // Where Readme.txt and License.txt are read: client::textDirectory() of the program unless set.
    QString textDirectory() const { return m_textDirectory; }
    void setTextDirectory(const QString &directory) { m_textDirectory = directory; }

    void Drop();
    void Renameobj();
    void MoveObj();
    void CopyObj();
    void ChangeObjDesc();
    void CreateQuery();
    void Details();
    void SearchObject();
    void ClearQTemp();
    void RmtTimeLocal();
    void RunRmtCmd();
    void Readme();
    void License();

private:
    struct Target {
        QTreeWidgetItem *node = nullptr;
        QString library;
        QString object;
    };
    // The selected node when it is an object (level 3), else nullptr.
    QTreeWidgetItem *selectedObject() const;
    Target selectedTarget() const;
    // The new-names dialog for the target, captioned "<title> LIBRARY.OBJECT" (converted to
    // the naming in use when asked); false on Cancel.
    bool askNewNames(const Target &target, const QString &title, bool converted, int panels,
                     TNewNames::Values &values);
    void open(QTreeWidgetItem *node);
    void showText(const QString &fileName, const QString &caption);

    TMainForm &m_main;
    Session &m_session;
    TAliasTree &m_tree;
    QString m_textDirectory;
};
