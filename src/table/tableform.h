#pragma once

#include "db/dataset.h"
#include "table/tabrules.h"
#include "ui/mychildform.h"

#include <QHash>
#include <QPoint>
#include <functional>
#include <memory>

class QAction;
class QGroupBox;
class QMenu;
class QTabWidget;
class QTableView;
class QToolBar;

namespace db {
class MemTable;
}
namespace ui {
class DataGridView;
class DataSetModel;
class MainServices;
class MemTableModel;
class NavigatorBar;
} // namespace ui

namespace table {

class CellHint;
class SourceTabs;
struct LoadResult;
class TableDefinition;
class TableServices;

// One database file of the host: its data (viewed, edited, committed or rolled back, sorted
// on the host), its definition and source generated from it, on tabs chosen by the kind of
// file. One window per library and file.
class TTableForm : public ui::TMyChildForm {
    Q_OBJECT

public:
    TTableForm(ui::WindowHost &host, ui::MainServices &main, TableServices &services, QWidget *parent = nullptr);
    ~TTableForm() override;

    // The file shown, each trimmed; then the letters of its entry, kind first.
    void setFile(const QString &file, const QString &library, const QString &system);
    void setKind(QChar kind);
    void setAttribute(QChar attribute);
    // Kept up to its first NUL.
    void setDescription(const QString &description);
    // Shows one member of the file (its data alone), through an alias in the data job's QTEMP.
    void setMember(const QString &member);
    QString memberName() const { return m_member; }
    // LIB/FILE, or LIB/FILE(MEMBER).
    QString fileLabel() const;
    // Fills the field list (the definition tabs build on it); an alias or DDM file has none.
    void LoadFieldList();

    // What the tabs loaded; Refresh clears all but the DDM attributes'.
    enum class Mark { Fields, Members, Logic, Extended, Ddmf, Cobol, Dds, Ddl };
    bool isLoaded(Mark mark) const { return m_loaded[int(mark)]; }
    void RefreshExecute();
    // The double clicks of the definition grids.
    void viewMember(int row);
    void openMember(int row);
    void openDependent(int row);
    void openBasedOn(int row);

    // Ignores the caption given: "Table: :\\SYSTEM\LIB\FILE  description".
    void RegisterWindow(const QString &caption) override;
    void ApplyConfiguration() override;
    QList<QMenu *> mergedMenus() const override { return {m_tableMenu}; }
    int helpContext() const override { return 9001; }
    // Asks "Commit changes to LIB/FILE?" when changes are pending: Yes commits, No drops them;
    // false when the user cancelled or a commit left conflicts, so the window stays.
    bool queryClose() override;

    QString fileName() const { return m_file; }
    QString libraryName() const { return m_library; }
    // The file's SQL name as the field list's load read it (a long table name, or the system name).
    QString sqlTableName() const;
    QString systemName() const { return m_system; }
    QString description() const { return m_description; }
    QChar kindLetter() const { return m_kind; }
    QChar attributeLetter() const { return m_attribute; }
    bool formatsShown() const { return m_formatsShown; }
    db::DataSet *data() const { return m_data.get(); }
    // The statement the Data tab reads, as last opened.
    QString queryText() const { return m_queryText; }
    QAction *action(const QString &name) const { return m_actions.value(name); }
    QWidget *page(Tab tab) const;

    // Action handlers
    void ViewDataExecute();
    void RollbackExecute();
    void CommitExecute();
    void ChangeFormatExecute();
    void SortByColumnExecute();
    // "Export As..." over the table's rows on the host, viewing the data first if needed.
    void ExportExecute();
    // The field list printed as a report, straight through the print dialog.
    void PrintTableDefExecute();
    // "Report Properties" over the definition grid whose context menu was opened last.
    void PrintGridExecute();
    // A designer of its own with this file's fields, in the file's order; nothing is created.
    void CloneTableExecute();
    // The hex or EBCDIC view of the current cell, its corner at a global position.
    void showCellView(bool ebcdic, const QPoint &at);

protected:
    void closeEvent(QCloseEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    friend class SourceTabs; // sets the source tabs' loaded marks

    void createActions();
    void createLayout();
    void createMenus();
    void applyTabRules();
    // Pending changes settled with the user; false to stop what was about to drop them.
    bool settleChanges();
    bool takeOpenEditor();
    // Runs an action handler unless one runs already; errors are shown.
    // Closes and reopens the Data tab's rows with the statement given.
    void openData(const QString &orderBy);
    QString selectText(bool withRrn, const QString &orderBy) const;
    void createDefinitionTabs();
    QTableView *addGrid(QWidget *page, const char *name, ui::MemTableModel *model, bool sorts);
    void pageShown(int index);
    void loadMembers();
    void loadDependents();
    void dependentChanged();
    void loadExtendedInfo();
    void loadDdm();
    void showLoadError(const QString &text);
    // One load with its grids detached meanwhile, inside the busy indication; its error box.
    bool runLoad(const QList<QTableView *> &grids, const std::function<LoadResult()> &load);
    QString qualifiedTable() const;
    void createMemberAlias(db::Connection &c);
    void reconcile(const QList<db::DataSet::Conflict> &conflicts);
    void navigate(int button);
    void updateDataActions();

    ui::MainServices &m_main;
    TableServices &m_services;
    QString m_file;
    QString m_library;
    QString m_system;
    QString m_description;
    QString m_member;
    QString m_memberAlias; // in the data job's QTEMP, once created
    QChar m_kind;
    QChar m_attribute;
    bool m_formatsShown = true;
    bool m_loaded[8] = {};
    std::unique_ptr<TableDefinition> m_definition;
    QString m_queryText;
    QString m_orderBy; // the sort field, empty for the file's own order
    std::unique_ptr<db::DataSet> m_data;
    QHash<QString, QAction *> m_actions;
    QMenu *m_tableMenu = nullptr;
    CellHint *m_hint = nullptr;
    QPoint m_menuAt; // where the grid's context menu opened
    QTableView *m_menuGrid = nullptr; // the definition grid whose context menu opened last
    bool m_frameWatched = false;

public:
    // Controls, by their component names.
    QToolBar *ToolBar1 = nullptr;
    QTabWidget *PageControl = nullptr;
    QWidget *TSFields = nullptr;
    QWidget *TSData = nullptr;
    QWidget *TSMembers = nullptr;
    QWidget *TSLogic = nullptr;
    QWidget *TSCobol = nullptr;
    QWidget *TsDDS = nullptr;
    QWidget *TsDDL = nullptr;
    QWidget *TS_Phisical = nullptr;
    QWidget *TS_DDMF = nullptr;
    QToolBar *TB_Data = nullptr;
    ui::NavigatorBar *DBNavigator1 = nullptr;
    ui::DataGridView *DataGrid = nullptr;
    ui::DataSetModel *DSQuery = nullptr;
    QMenu *PM_Grid = nullptr;
    QMenu *PM_Definition = nullptr; // the definition grids' menu
    QMenu *PM_Members = nullptr;
    SourceTabs *m_sources = nullptr; // the Cobol Copy, DDS and DDL tabs

    // The definition tabs: memory tables and the grids over them.
    std::unique_ptr<db::MemTable> DFields, DMasterKey, DMembers, DIndex, DKeys, DSelectOmit, DPhisicalFile, dDDMF;
    QTableView *FieldGrid = nullptr;
    QWidget *P_MasterKey = nullptr;
    QTableView *MasterKeyGrid = nullptr;
    QTableView *MemberGrid = nullptr;
    QTableView *LogicalGrid = nullptr;
    QTableView *KeysGrid = nullptr;
    QTableView *SelectOmitGrid = nullptr;
    QGroupBox *GB_Phisical = nullptr;
    QTableView *GridPhisical = nullptr;
    QGroupBox *GB_SelectOmit = nullptr;
    QTableView *GridSelectomit = nullptr;
    QTableView *DDMFGrid = nullptr;
};

} // namespace table
