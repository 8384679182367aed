#pragma once

#include "db/memtable.h"
#include "sql/qrydfnsource.h"

#include <QDialog>
#include <QPointer>

class QAction;
class QComboBox;
class QLabel;
class QModelIndex;
class QTableView;
class QToolBar;
class QToolButton;

namespace ui {
class MainServices;
class MemTableModel;
class SqlEditor;
} // namespace ui

namespace sql {

class QueryServices;

// "Retrieve QueryDfn Source": lists the query definitions of a registered library, turns the
// one double-clicked into SQL on the host and hands it to the query window that opened it.
class TRtvQryDfn : public QDialog {
    Q_OBJECT

public:
    // Creates QTEMP/QRYSRC first; a host error other than "exists already" ends the creation
    // and reaches the caller.
    TRtvQryDfn(ui::MainServices &main, QueryServices &services, ui::SqlEditor *target, const QString &library,
               QWidget *parent = nullptr);
    ~TRtvQryDfn() override;

    QAction *action(const QString &name) const;
    QString library() const { return m_library; }
    QString queryName() const { return m_queryName; }
    bool isBusy() const { return m_busy; }

    // Action and event handlers
    void ToolButton2Click();
    void GetDataExecute();
    void CrtEnvironmentExecute();
    void RtvSourceExecute();
    void CopyToQueryWExecute();
    void QryGridDblClick();

    // Controls, by their component names.
    QToolBar *ToolBar1 = nullptr;
    QComboBox *CB_Alias = nullptr;
    QToolButton *ToolButton2 = nullptr;
    QTableView *QryGrid = nullptr;
    QLabel *Notice = nullptr;
    ui::SqlEditor *SE_Query = nullptr;
    QLabel *L_ParserWarning = nullptr; // what the parser could not read of the retrieved text
    db::MemTable DQuery;
    ui::MemTableModel *DSQuery = nullptr;

private:
    void createLayout();

    ui::MainServices &m_main;
    QueryServices &m_services;
    QPointer<ui::SqlEditor> m_target;
    QueryDefinitionSource m_source;
    QString m_library;
    QString m_queryName;
    bool m_busy = false;
};

} // namespace sql
