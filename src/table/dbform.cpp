/*
 * Keeps the new table's fields in DFields, a MemTable that m_model shows in FieldGrid, and drives
 * every change to it through the field dialog: editField fills a record, then putField writes it
 * at a row. updateActions enables Edit, Delete and Create with SQL from the row count and the two
 * name edits, and the model's row signals keep that current. Opening the SQL or DDS tab
 * regenerates its source from request(). create() checks the request, puts the exact source it
 * will run on the tab and runs TableCreation under a busy indication.
 */
#include "table/dbform.h"
#include "ui/helppage.h"

#include "db/memtable.h"
#include "host/generators.h"
#include "table/fieldrows.h"
#include "table/newfield.h"
#include "table/tableservices.h"
#include "ui/mainservices.h"
#include "ui/memtablemodel.h"
#include "ui/prompt.h"
#include "ui/settings.h"

#include <QAction>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QTableView>

namespace table {

namespace {

// Joining with LF and then dropping every CR makes a line that holds its own CR LF, such as
// "A\r\nB", come out as "A\nB" in the plain text edit.
QString displayText(const QStringList &lines)
{
    // The labels statement carries its own CR LF line breaks.
    return lines.join(u'\n').remove(u'\r');
}

} // namespace

// createActions must run before createLayout and before the connections below, because both look
// actions up by name and action() gives null for a name not yet created. createLayout is what
// makes m_model, FieldGrid and the edits that are connected afterwards.
TDBForm::TDBForm(ui::WindowHost &host, ui::MainServices &main, TableServices &services, QWidget *parent)
    : ui::TMyChildForm(host, parent), m_main(main), m_services(services)
{
    setObjectName(QStringLiteral("DBForm"));
    setWindowTitle(QStringLiteral("Create New Table"));
    ui::setHelpPage(this, QStringLiteral("designer.html"));
    createActions();
    createLayout();

    // The type list: one row per host::FieldTypes() entry, in that order, holding the letter, the
    // name and whether decimals are allowed.
    MemField = std::make_unique<db::MemTable>(QList<db::MemField>{{QStringLiteral("Type"), QMetaType::QString, 1},
                                                                  {QStringLiteral("Description"), QMetaType::QString, 40},
                                                                  {QStringLiteral("AllowDec"), QMetaType::Bool, 0}});
    for (const host::FieldType &type : host::FieldTypes())
        MemField->append({QString(type.letter), type.name, type.decimalsAllowed});

    // Each action name is paired with its handler, so every trigger (button, menu, key or double
    // click) passes through runAction.
    const std::pair<const char *, void (TDBForm::*)()> handlers[] = {
        {"EditField", &TDBForm::EditFieldExecute},       {"AppendField", &TDBForm::AppendFieldExecute},
        {"InsertField", &TDBForm::InsertFieldExecute},   {"DeleteField", &TDBForm::DeleteFieldExecute},
        {"CreateViaDDS", &TDBForm::CreateViaDDSExecute}, {"CreateViaSQL", &TDBForm::CreateViaSQLExecute},
    };
    // One action at a time: a click or key that arrives while a creation's busy indication
    // lets events run is dropped rather than run inside it.
    for (const auto &[name, handler] : handlers)
        connect(action(QString::fromLatin1(name)), &QAction::triggered, this,
                [this, handler] { runAction([this, handler] { (this->*handler)(); }); });

    // The grid reports the position in its viewport's coordinates, so it is mapped from the
    // viewport to place the menu under the pointer.
    connect(FieldGrid, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &pos) { PM_Fields->popup(FieldGrid->viewport()->mapToGlobal(pos)); });
    // Going through the action means a double click does nothing while EditField is disabled.
    connect(FieldGrid, &QAbstractItemView::doubleClicked, action(QStringLiteral("EditField")), &QAction::trigger);
    FieldGrid->installEventFilter(this);
    connect(PageControl, &QTabWidget::currentChanged, this, &TDBForm::pageShown);
    connect(E_library, &QLineEdit::textChanged, this, &TDBForm::updateActions);
    connect(E_table, &QLineEdit::textChanged, this, &TDBForm::updateActions);
    // Inserts, removals and a new table all change the row count that updateActions reads.
    connect(m_model, &QAbstractItemModel::rowsInserted, this, &TDBForm::updateActions);
    connect(m_model, &QAbstractItemModel::rowsRemoved, this, &TDBForm::updateActions);
    connect(m_model, &QAbstractItemModel::modelReset, this, &TDBForm::updateActions);

    PageControl->setCurrentWidget(TSFields);
    // The empty list at start leaves Edit, Delete and Create with SQL disabled.
    ApplyConfiguration();
    updateActions();
}

// DFields is a member and is destroyed before the base class deletes the child model, so the model
// is detached first.
TDBForm::~TDBForm()
{
    // The grid's model must not outlive the rows it shows.
    m_model->setTable(nullptr);
}

// The model is detached while the list is rebuilt and reattached once it is full; rows are
// numbered in "cnt" from 1, and selectRow(0) does nothing for an empty list.
void TDBForm::setFields(const QList<host::FieldRecord> &fields, const QString &library)
{
    m_model->setTable(nullptr);
    DFields->clear();
    for (qsizetype i = 0; i < fields.size(); ++i)
        DFields->append(fieldRow(*DFields, fields[i], int(i + 1)));
    m_model->setTable(DFields.get());
    E_library->setText(library.trimmed());
    selectRow(0);
    updateActions();
}

QList<host::FieldRecord> TDBForm::fields() const
{
    // The order is that of the model's view, resolved row by row through its row ids.
    return fieldRecords(*DFields, m_model->view());
}

int TDBForm::currentRow() const
{
    // A grid position is mapped through the view's row id to the table's own index. With no valid
    // current cell it falls back to row 0, or -1 when the list is empty.
    const int position = FieldGrid->currentIndex().row();
    if (position < 0 || position >= m_model->view().count())
        return DFields->rowCount() > 0 ? 0 : -1;
    return DFields->indexOf(m_model->view().idAt(position));
}

void TDBForm::ApplyConfiguration()
{
    const QFont font = m_services.editorFont();
    Memoddl->setFont(font);
    MemoDDS->setFont(font);
}

// Key presses are only recorded and still reach the grid, so its arrow keys keep working.
bool TDBForm::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == FieldGrid && event->type() == QEvent::KeyPress) {
        // The grid acts on release, but only on the release of a key it saw go down: the Enter
        // that closes the field dialog is released over the grid and must not reopen it.
        const auto *key = static_cast<QKeyEvent *>(event);
        if (!key->isAutoRepeat())
            m_pressedKey = key->key();
    } else if (watched == FieldGrid && event->type() == QEvent::KeyRelease) {
        static const std::pair<int, const char *> keys[] = {{Qt::Key_Return, "EditField"},
                                                            {Qt::Key_Enter, "EditField"},
                                                            {Qt::Key_End, "AppendField"},
                                                            {Qt::Key_Insert, "InsertField"},
                                                            {Qt::Key_Delete, "DeleteField"}};
        const auto *keyEvent = static_cast<QKeyEvent *>(event);
        if (keyEvent->isAutoRepeat())
            return ui::TMyChildForm::eventFilter(watched, event);
        const int key = keyEvent->key();
        // The recorded key is cleared on every release. A mapped key is consumed even when its
        // press went elsewhere: the Enter that closes the dialog finds 0 here and triggers
        // nothing.
        const bool pressedHere = std::exchange(m_pressedKey, 0) == key;
        for (const auto &[k, name] : keys) {
            if (k == key) {
                if (pressedHere)
                    action(QString::fromLatin1(name))->trigger();
                return true;
            }
        }
    }
    return ui::TMyChildForm::eventFilter(watched, event);
}

void TDBForm::updateActions()
{
    // Append, Insert and Create via DDS are not gated here; readyToCreate reports missing names
    // when a creation is asked for.
    const bool rows = DFields->rowCount() > 0;
    action(QStringLiteral("EditField"))->setEnabled(rows);
    action(QStringLiteral("DeleteField"))->setEnabled(rows);
    action(QStringLiteral("CreateViaSQL"))
        ->setEnabled(rows && !E_library->text().trimmed().isEmpty() && !E_table->text().trimmed().isEmpty());
}

void TDBForm::pageShown(int index)
{
    // An empty list leaves the text of the last fields in place.
    if (DFields->rowCount() == 0)
        return;
    QWidget *page = PageControl->widget(index);
    if (page == TSSql) {
        // The SQL source carries labels when the DdsComments setting is on; the DDS source is
        // always made without them.
        const bool labels = m_services.settings().flag(ui::Setting::DdsComments);
        Memoddl->setPlainText(displayText(TableCreation::source(request(labels), TableCreation::Via::Sql)));
    } else if (page == TSDds) {
        MemoDDS->setPlainText(displayText(TableCreation::source(request(false), TableCreation::Via::Dds)));
    }
}

// The dialog edits its own copy; the caller's record changes only on Accepted.
bool TDBForm::editField(host::FieldRecord &field)
{
    TNewField dialog(field, this);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    field = dialog.field();
    return true;
}

void TDBForm::putField(int row, const host::FieldRecord &field, bool insert)
{
    // The row is built with cnt 0 and then emptied, so both an inserted and an updated row end
    // with no stored number.
    db::MemRow values = fieldRow(*DFields, field, 0);
    // Only what the dialog edits has a value; the grid numbers the rows by their place.
    values[DFields->fieldIndex(QStringLiteral("cnt"))] = QVariant();
    if (insert) {
        DFields->insert(row, values);
    } else {
        // On update only the cells whose value differs are written, each through its row id.
        const db::MemRowId id = DFields->rowId(row);
        for (int i = 0; i < values.size(); ++i)
            if (DFields->row(row).value(i) != values[i])
                DFields->setValue(id, i, values[i]);
    }
    selectRow(row);
}

void TDBForm::selectRow(int row)
{
    if (row >= 0 && row < m_model->rowCount())
        FieldGrid->setCurrentIndex(m_model->index(row, 1));
}

void TDBForm::EditFieldExecute()
{
    const int row = currentRow();
    if (row < 0)
        return;
    // The record is read from the table row, so members the grid does not show reach the dialog
    // too.
    host::FieldRecord field = fieldRecord(*DFields, DFields->row(row));
    if (editField(field))
        putField(row, field, false);
}

void TDBForm::AppendFieldExecute()
{
    host::FieldRecord field;
    if (editField(field))
        insertField(DFields->rowCount(), field);
}

void TDBForm::InsertFieldExecute()
{
    host::FieldRecord field;
    // qMax turns -1 (empty list) into 0, so Insert on an empty list adds the first row.
    if (editField(field))
        insertField(qMax(0, currentRow()), field);
}

void TDBForm::DeleteFieldExecute()
{
    deleteField(currentRow());
}

void TDBForm::insertField(int row, const host::FieldRecord &field)
{
    // The row is clamped into 0..rowCount: with 3 rows a request for 7 appends at 3, and -2
    // inserts at 0.
    putField(qBound(0, row, DFields->rowCount()), field, true);
}

void TDBForm::deleteField(int row)
{
    // -1 from an empty list is ignored here.
    if (row < 0 || row >= DFields->rowCount())
        return;
    DFields->remove(DFields->rowId(row));
    // The selection stays on the same place or moves to the new last row: deleting row 2 of 3
    // selects row 1. Deleting the only row gives -1, which selectRow ignores.
    selectRow(qMin(row, DFields->rowCount() - 1));
}

TableCreation::Request TDBForm::request(bool labels) const
{
    // The edits force upper case as the user types; text set otherwise is taken the same way.
    return {.library = E_library->text().trimmed().toUpper(), .table = E_table->text().trimmed().toUpper(),
            .fields = fields(),
            .labels = labels};
}

bool TDBForm::readyToCreate(const TableCreation::Request &request)
{
    // The name check comes first, so TableCreation::problem only sees a request that has both
    // names.
    if (request.library.isEmpty() || request.table.isEmpty()) {
        ui::showError(this, QStringLiteral("Please enter table name and library"));
        return false;
    }
    if (const QString problem = TableCreation::problem(request); !problem.isEmpty()) {
        ui::showError(this, problem);
        return false;
    }
    return true;
}

void TDBForm::create(TableCreation::Via via)
{
    const bool sql = via == TableCreation::Via::Sql;
    // Labels are asked for only when creating via SQL with the DdsComments setting on, matching
    // what pageShown shows on the SQL tab.
    const TableCreation::Request r = request(sql && m_services.settings().flag(ui::Setting::DdsComments));
    if (!readyToCreate(r))
        return;
    // The source shown is the source run: an edit made on the tab is replaced.
    (sql ? Memoddl : MemoDDS)->setPlainText(displayText(TableCreation::source(r, via)));
    {
        // The inner block ends the busy indication before the message box appears.
        ui::BusyScope busy(m_main);
        TableCreation(m_services.commandRunner()).create(r, via);
    }
    ui::showInformation(this, QStringLiteral("Table %1/%2 created.").arg(r.library, r.table));
}

void TDBForm::CreateViaDDSExecute()
{
    create(TableCreation::Via::Dds);
}

void TDBForm::CreateViaSQLExecute()
{
    create(TableCreation::Via::Sql);
}

} // namespace table
