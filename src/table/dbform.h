#pragma once

#include "host/fieldrecord.h"
#include "table/tablecreation.h"
#include "ui/mychildform.h"

#include <QHash>
#include <memory>

class QAction;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QTabWidget;
class QTableView;
class QToolBar;

namespace db {
class MemTable;
}
namespace ui {
class MainServices;
class MemTableModel;
} // namespace ui

namespace table {

class TableServices;

// "Create New Table": the fields of a new physical file, listed, edited in the field dialog
// and shown as SQL and DDS source, then created on the host by either.
class TDBForm : public ui::TMyChildForm {
    Q_OBJECT

public:
    TDBForm(ui::WindowHost &host, ui::MainServices &main, TableServices &services, QWidget *parent = nullptr);
    ~TDBForm() override;

    // Replaces the field list (a clone of a file's structure) and proposes its library.
    void setFields(const QList<host::FieldRecord> &fields, const QString &library);
    // The fields in the grid's order.
    QList<host::FieldRecord> fields() const;
    // The row of the field list the grid stands on, -1 when it is empty.
    int currentRow() const;
    // What Insert Field and Delete Field do once the dialog has been answered.
    void insertField(int row, const host::FieldRecord &field);
    void deleteField(int row);

    void ApplyConfiguration() override;
    QAction *action(const QString &name) const { return m_actions.value(name); }

    // Action handlers
    void EditFieldExecute();
    void AppendFieldExecute();
    void InsertFieldExecute();
    void DeleteFieldExecute();
    void CreateViaDDSExecute();
    void CreateViaSQLExecute();
    void updateActions();

    // Controls, by their component names.
    QToolBar *ToolBar1 = nullptr;
    QLineEdit *E_library = nullptr;
    QLineEdit *E_table = nullptr;
    QTabWidget *PageControl = nullptr;
    QWidget *TSFields = nullptr;
    QWidget *TSSql = nullptr;
    QWidget *TSDds = nullptr;
    QTableView *FieldGrid = nullptr;
    QPlainTextEdit *Memoddl = nullptr;
    QPlainTextEdit *MemoDDS = nullptr;
    QMenu *PM_Fields = nullptr;
    std::unique_ptr<db::MemTable> DFields;
    std::unique_ptr<db::MemTable> MemField;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void createActions();
    void createLayout();
    void pageShown(int index);
    // Shows the field dialog on a copy of the field; true when it was saved.
    bool editField(host::FieldRecord &field);
    // Writes a field into the list at a row (a new row when insert), numbered by place.
    void putField(int row, const host::FieldRecord &field, bool insert);
    void selectRow(int row);
    TableCreation::Request request(bool labels) const;
    // The names are there and valid and there are fields; otherwise says what is wrong.
    bool readyToCreate(const TableCreation::Request &request);
    void create(TableCreation::Via via);

    ui::MainServices &m_main;
    TableServices &m_services;
    ui::MemTableModel *m_model = nullptr;
    QHash<QString, QAction *> m_actions;
    int m_pressedKey = 0;
};

} // namespace table
