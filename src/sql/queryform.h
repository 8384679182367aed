#pragma once

#include "sql/qrydfnsource.h"
#include "sqltext/sqlparser.h"
#include "ui/mychildform.h"

#include <QPointer>
#include <memory>

class QAction;
class QLabel;
class QListWidget;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QSplitter;
class QTabWidget;
class QTableView;
class QToolBar;
class QWidget;

namespace db {
class DataSet;
}
namespace host {
class TCountRecord;
}
namespace ui {
class CompletionPopup;
class DataSetModel;
class MainServices;
class NavigatorBar;
class SqlEditor;
} // namespace ui

namespace sql {

class QueryServices;
class THistoryPage;

// The field list toggle: three arrows pointing where the panel goes.
inline const QString FieldListClosedCaption = QStringLiteral("<\n<\n<");
inline const QString FieldListOpenCaption = QStringLiteral(">\n>\n>");

// The SQL window: an editor with completion lists and a field list, the result grid with
// its tools, and the window's own view on the statement history.
class TQueryForm : public ui::TMyChildForm {
    Q_OBJECT

public:
    TQueryForm(ui::WindowHost &host, ui::MainServices &main, QueryServices &services, QWidget *parent = nullptr);
    ~TQueryForm() override;

    // Ignores the caption given: the window is "Query: <QueryCount>".
    void RegisterWindow(const QString &caption) override;
    void ApplyConfiguration() override;

    // Menus the main window shows while this window is active.
    QList<QMenu *> mergedMenus() const override { return m_menus; }
    int helpContext() const override { return 9002; }
    QAction *action(const QString &name) const;

    // Action handlers
    void runqryExecute();
    void VerifySQLExecute();
    void BeautifyExecute();
    // "Retrieve QueryDfn Source", modal; its SQL may replace the editor's text.
    void RTVQueryExecute();
    void LoadQueryExecute();
    void SaveQueryExecute();
    void PrintExecute();
    // "Create AS/400 Output": the SELECT runs on the host into an outfile or a spooled file.
    void ExcSQLExecute();
    void ReportExecute();
    // "Export As..." over the result, from its first row; the current row stays.
    void ExportExecute();
    // "Report Properties" over the result grid.
    void PrintGridExecute();
    void FetchAllExecute();
    void CopyValueExecute();
    void ChangeFormatExecute();
    void DataSetPrior1Execute();
    void DataSetNext1Execute();
    void B_RecCountClick();
    void FieldListstateClick();
    // Fills the completion list and the field list box from the statement's tables.
    void BuildFieldList();
    // Inserts the selected field list items at an editor position (a drop).
    void dropFields(int position);

    // Re-evaluates the enabled state of the actions.
    void updateActions();
    bool isCounting() const { return m_counter != nullptr && m_countRunning; }
    // Stops a running row count and waits for it.
    void stopCount();

    ui::SqlEditor *editor() const { return SQLEdit; }
    db::DataSet *result() const { return m_result.get(); }
    THistoryPage *historyPage() const { return m_history; }
    bool formatsShown() const { return m_formatsShown; }

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void createActions();
    void createLayout();
    void createMenus();
    void openResult();
    void countFinished();
    void appendMessage(const QString &line);
    void takeHistoryText();

    ui::MainServices &m_main;
    QueryServices &m_services;
    sqltext::SqlParser m_parser;
    bool m_formatsShown = true;
    std::unique_ptr<db::DataSet> m_result;
    host::TCountRecord *m_counter = nullptr;
    bool m_countRunning = false;
    qint64 m_countBookmark = -1;
    QLabel *m_frozenGrid = nullptr;
    bool m_configPending = false; // a configuration change arrived during a count
    QString m_fieldQuery; // the column query under the configured naming
    QList<QMenu *> m_menus;

public:
    // Controls, by their component names.
    QToolBar *ToolBar1 = nullptr;
    QTabWidget *PageControl = nullptr;
    QWidget *TsSQL = nullptr;
    QWidget *TsResult = nullptr;
    ui::SqlEditor *SQLEdit = nullptr;
    QPushButton *FieldListstate = nullptr;
    QWidget *FieldPanel = nullptr;
    QSplitter *FieldSplitter = nullptr;
    QPushButton *SpeedButton2 = nullptr;
    QListWidget *FieldList = nullptr;
    QPlainTextEdit *Memo1 = nullptr;
    QToolBar *TB_Res = nullptr;
    QPushButton *B_RecCount = nullptr;
    QLabel *L_RecCount = nullptr;
    ui::NavigatorBar *DBNavigator1 = nullptr;
    QTableView *DataGrid = nullptr;
    ui::DataSetModel *DataSource1 = nullptr;
    QMenu *PM_Grid = nullptr;
    QMenu *PM_EDIT = nullptr;
    ui::CompletionPopup *ReservedWord = nullptr;
    ui::CompletionPopup *FastFieldList = nullptr;
    THistoryPage *m_history = nullptr;
    int B_RecCountTag = 0;
};

// The reserved words of the completion list, in the list's order.
const QStringList &ReservedWords();

} // namespace sql
