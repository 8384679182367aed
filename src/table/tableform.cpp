/*
 * Runs a child window for one host file or member. A grid shows rows read through an SQL cursor
 * into a db::DataSet behind the DSQuery model, definition tabs are filled through TableDefinition,
 * and source tabs are handled by m_sources. Every action, title click and navigator button runs
 * through runAction, and whatever replaces the shown rows first calls settleChanges to commit,
 * discard or keep pending edits. Edits reach the host through applyChanges, with refused rows
 * handed to reconcile. setFile creates the TableDefinition; a member is read through a QTEMP alias
 * created once and dropped on destruction.
 */
#include "table/tableform.h"
#include "ui/helppage.h"

#include "db/columnlabels.h"
#include "db/connection.h"
#include "db/gridformats.h"
#include "host/namecheck.h"
#include "sqltext/quoting.h"
#include "table/cellhint.h"
#include "table/cellview.h"
#include "table/fieldrows.h"
#include "table/sourcetabs.h"
#include "table/tabledefinition.h"
#include "table/tableservices.h"
#include "ui/datagridview.h"
#include "ui/datasetmodel.h"
#include "ui/mainservices.h"
#include "ui/navigatorbar.h"
#include "ui/prompt.h"
#include "ui/settings.h"

#include <QAction>
#include <QCloseEvent>
#include <QDate>
#include <QHeaderView>
#include <QMdiSubWindow>
#include <QMenu>
#include <QTabBar>
#include <QTabWidget>
#include <QTime>
#include <QToolTip>

namespace table {

TTableForm::TTableForm(ui::WindowHost &host, ui::MainServices &main, TableServices &services, QWidget *parent)
    : ui::TMyChildForm(host, parent), m_main(main), m_services(services)
{
    setObjectName(QStringLiteral("TableForm"));
    ui::setHelpPage(this, QStringLiteral("table.html"));
    createActions();
    createLayout();
    createMenus();
    m_hint = new CellHint(this);

    // Wires each named action so its member handler runs through runAction rather than being
    // called directly from the signal.
    auto on = [this](const char *name, void (TTableForm::*handler)()) {
        connect(action(QString::fromLatin1(name)), &QAction::triggered, this, [this, handler] {
            runAction([this, handler] { (this->*handler)(); });
        });
    };
    on("ViewData", &TTableForm::ViewDataExecute);
    on("Rollback", &TTableForm::RollbackExecute);
    on("Commit", &TTableForm::CommitExecute);
    on("ChangeFormat", &TTableForm::ChangeFormatExecute);
    on("SortByColumn", &TTableForm::SortByColumnExecute);
    on("Export", &TTableForm::ExportExecute);
    on("Refresh", &TTableForm::RefreshExecute);
    on("PrintTableDef", &TTableForm::PrintTableDefExecute);
    on("PrintGrid", &TTableForm::PrintGridExecute);
    on("CloneTable", &TTableForm::CloneTableExecute);
    // The source actions forward to m_sources with the target each one names, also through
    // runAction.
    auto source = [this](const char *name, const std::function<void()> &handler) {
        connect(action(QString::fromLatin1(name)), &QAction::triggered, this,
                [this, handler] { runAction(handler); });
    };
    source("CrCopy", [this] { m_sources->generate(SourceTabs::Cobol); });
    source("crDDS", [this] { m_sources->generate(SourceTabs::Dds); });
    source("crDDL", [this] { m_sources->generate(SourceTabs::Ddl); });
    source("StripComments", [this] { m_sources->stripComments(); });
    source("SaveCopyAs", [this] { m_sources->save(SourceTabs::Cobol); });
    source("SaveDDSas", [this] { m_sources->save(SourceTabs::Dds); });
    source("SaveDDLAs", [this] { m_sources->save(SourceTabs::Ddl); });
    source("Print", [this] { m_sources->printTarget(false); });
    source("Preview", [this] { m_sources->printTarget(true); });
    source("Upload", [this] { m_sources->uploadTarget(); });

    // The global point of the context menu is kept in m_menuAt, so ViewHex and ViewEBCDIC show
    // their hint where the menu was opened.
    connect(DataGrid, &QWidget::customContextMenuRequested, this, [this](const QPoint &pos) {
        m_menuAt = DataGrid->viewport()->mapToGlobal(pos);
        PM_Grid->popup(m_menuAt);
    });
    connect(action(QStringLiteral("ViewHex")), &QAction::triggered, this,
            [this] { runAction([this] { showCellView(false, m_menuAt); }); });
    connect(action(QStringLiteral("ViewEBCDIC")), &QAction::triggered, this,
            [this] { runAction([this] { showCellView(true, m_menuAt); }); });
    // A title click sorts on that field while rows are shown.
    connect(DataGrid->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int section) {
        if (!m_data)
            return;
        if (isRunning())
            return;
        // Makes the clicked column current in the current row, or in row 0 when there is none (max
        // of 0 and -1), because SortByColumnExecute sorts on the current cell's column.
        DataGrid->setCurrentIndex(DSQuery->index(std::max(0, DataGrid->currentIndex().row()), section));
        runAction([this] { SortByColumnExecute(); });
    });
    connect(DBNavigator1, &ui::NavigatorBar::clicked, this,
            [this](ui::NavigatorBar::Button b) { runAction([this, b] { navigate(b); }); });
    // A value the field cannot hold is refused in the cell, with the reason beside it.
    connect(DSQuery, &ui::DataSetModel::editRefused, this, [this](int row, int column, const QString &reason) {
        const QRect cell = DataGrid->visualRect(DSQuery->index(row, column));
        QToolTip::showText(DataGrid->viewport()->mapToGlobal(cell.bottomLeft()), reason, DataGrid);
    });
    // The filter is for FocusOut, which eventFilter uses to hide the hint.
    DataGrid->installEventFilter(this);
    connect(DataGrid->selectionModel(), &QItemSelectionModel::currentChanged, this, [this] { m_hint->hide(); });

    // The definition grids' source of truth is the Fields page; it is where the window opens.
    PageControl->setCurrentWidget(TSFields);
    // With no rows open yet, ApplyConfiguration sets the fonts and titles and returns before
    // touching formats.
    ApplyConfiguration();
    updateDataActions();
}

TTableForm::~TTableForm()
{
    // The model must not outlive the rows it shows.
    DSQuery->setDataSet(nullptr);
    // The model is detached before the rows go, so it never holds a DataSet that has already been
    // freed.
    m_data.reset();
    // Only a member window that created its alias has one to drop.
    if (!m_memberAlias.isEmpty()) {
        try {
            m_services.dataConnection().executeDirect(QStringLiteral("DROP ALIAS QTEMP.") +
                                                      sqltext::quoteIdentifier(m_memberAlias));
        } catch (const db::DatabaseError &) {
            // The job's QTEMP goes with the job anyway.
        }
    }
}

void TTableForm::setFile(const QString &file, const QString &library, const QString &system)
{
    m_file = file.trimmed();
    m_library = library.trimmed();
    m_system = system.trimmed();
    // A new TableDefinition for each call, so sqlTableName is empty until loadFields runs on the
    // new one.
    m_definition = std::make_unique<TableDefinition>(m_services.commandRunner(), m_system, m_library, m_file);
}

void TTableForm::setKind(QChar kind)
{
    m_kind = kind;
    // The visible tabs depend on both kind and attribute, so each setter reapplies the rules.
    applyTabRules();
}

void TTableForm::setAttribute(QChar attribute)
{
    m_attribute = attribute;
    applyTabRules();
}

void TTableForm::setDescription(const QString &description)
{
    const qsizetype nul = description.indexOf(QChar(0));
    // Cuts the text at its first NUL character: "ABC" followed by a NUL and more text becomes
    // "ABC"; without a NUL the text stays whole.
    m_description = nul < 0 ? description : description.left(nul);
}

void TTableForm::applyTabRules()
{
    // A member's window shows its data alone.
    const QList<Tab> shown = m_member.isEmpty() ? visibleTabs(m_kind, m_attribute) : QList<Tab>{Tab::Data};
    // Tab values are taken as page indexes, so the Tab order must match the order of the pages.
    for (int i = 0; i < PageControl->count(); ++i)
        PageControl->setTabVisible(i, shown.contains(Tab(i)));
    PageControl->tabBar()->setVisible(showsTabBar(m_kind));
    // The Fields page where it is shown, else the first page that is.
    if (!shown.isEmpty() && !shown.contains(Tab(PageControl->currentIndex())))
        PageControl->setCurrentWidget(page(shown.first()));
}

void TTableForm::setMember(const QString &member)
{
    m_member = member.trimmed();
    // A member hides every page but Data, so the rules are applied again.
    applyTabRules();
}

QString TTableForm::fileLabel() const
{
    // Example: library L, file F, member M give "L/F(M)"; without a member, "L/F".
    return m_library + u'/' + m_file + (m_member.isEmpty() ? QString() : u'(' + m_member + u')');
}

void TTableForm::RegisterWindow(const QString &)
{
    // The argument is not used: the registered name is always built from the library, the file and
    // the member.
    const QString file = m_member.isEmpty() ? m_file : m_file + u'(' + m_member + u')';
    const QString caption = QStringLiteral("Table: :\\\\%1\\%2\\%3  %4").arg(m_system, m_library, file, m_description);
    setWindowTitle(caption.trimmed());
    applyTabRules();
    ui::TMyChildForm::RegisterWindow(m_library + u'\\' + file);
    // Set again after the base registration, so this caption is what stays whatever that call does
    // to the title.
    setWindowTitle(caption.trimmed());
}

void TTableForm::ApplyConfiguration()
{
    DataGrid->setFont(m_services.gridFont());
    m_sources->applyFont();
    m_sources->updateActions();
    DSQuery->setColumnTitles(m_services.settings().columnTitles());
    ui::widenToTitles(DataGrid);
    if (!m_data)
        return;
    QList<QString> formats = m_data->displayFormats();
    // Passes the opposite of m_formatsShown, which is the value the last ChangeFormatExecute
    // passed before flipping it, so a configuration change keeps the format state the user chose.
    db::ApplyGridFormats(formats, m_data->columns(), m_services.gridFormatSettings(), !m_formatsShown);
    m_data->setDisplayFormats(formats);
    DSQuery->refresh();
}

QString TTableForm::qualifiedTable() const
{
    // A member has no SQL name of its own, so its rows are addressed through the window's alias.
    if (!m_member.isEmpty())
        return QStringLiteral("QTEMP.") + sqltext::quoteIdentifier(m_memberAlias);
    return sqltext::quoteIdentifier(m_library) + u'.' + sqltext::quoteIdentifier(m_file);
}

void TTableForm::createMemberAlias(db::Connection &c)
{
    // Does nothing for a whole-file window or when the alias already exists, so the alias is made
    // once per window.
    if (m_member.isEmpty() || !m_memberAlias.isEmpty())
        return;
    const std::pair<QString, const char *> names[] = {{m_library, "library"}, {m_file, "file"}, {m_member, "member"}};
    // Each name is checked as a system name before it goes into the statement; the first problem
    // found is thrown as a DatabaseError.
    for (const auto &[name, what] : names)
        if (const QString problem = host::systemNameProblem(name, QString::fromLatin1(what)); !problem.isEmpty())
            throw db::DatabaseError(problem);
    // The member is read through an alias of this window's own in the data job's QTEMP.
    static int next = 0;
    // The counter is shared by every window in the process and padded to six digits: the third
    // alias made is ORVM000003.
    const QString alias = QStringLiteral("ORVM%1").arg(++next, 6, 10, QLatin1Char('0'));
    c.executeDirect(QStringLiteral("CREATE ALIAS QTEMP.%1 FOR %2.%3(%4)")
                        .arg(sqltext::quoteIdentifier(alias), sqltext::quoteIdentifier(m_library),
                             sqltext::quoteIdentifier(m_file), sqltext::quoteIdentifier(m_member)));
    // Stored only after CREATE succeeds, so a failed attempt is tried again by the next openData.
    m_memberAlias = alias;
}

QString TTableForm::selectText(bool withRrn, const QString &orderBy) const
{
    // The record number names each row for changes; it stays out of sight.
    QString text = withRrn ? QStringLiteral("SELECT T.*, RRN(T)\n  FROM %1 T").arg(qualifiedTable())
                           : QStringLiteral("SELECT *\n  FROM %1").arg(qualifiedTable());
    // The sort field is quoted as an identifier, so it is matched as the exact column name.
    if (!orderBy.isEmpty())
        text += QStringLiteral(" Order by ") + sqltext::quoteIdentifier(orderBy);
    return text;
}

void TTableForm::openData(const QString &orderBy)
{
    db::Connection &c = m_services.dataConnection();
    // The data connection is opened on first use.
    if (!c.isOpen())
        c.open();
    // The model lets go of the old rows before they are freed, and the hint for a cell of them
    // goes too.
    DSQuery->setDataSet(nullptr);
    m_data.reset();
    m_hint->hide();
    createMemberAlias(c);
    std::unique_ptr<db::Cursor> cursor;
    bool withRrn = true;
    try {
        // A second failure, without the record number, is not caught here and leaves the grid
        // empty.
        cursor = c.openCursor(selectText(true, orderBy));
    } catch (const db::DatabaseError &) {
        // A view or alias the host gives no record numbers for: rows are then named by values.
        withRrn = false;
        cursor = c.openCursor(selectText(false, orderBy));
    }
    // Keeps the text actually used, with or without the record number.
    m_queryText = selectText(withRrn, orderBy);
    m_orderBy = orderBy;
    m_data = std::make_unique<db::DataSet>(std::move(cursor), 30);
    if (withRrn)
        m_data->setRrnColumn(m_data->columnCount() - 1);
    try {
        m_data->setLabels(db::readColumnLabels(c, {{m_library, m_file}}, m_data->columns(), true));
    } catch (const std::exception &) {
        // Headings help, the rows matter: a catalogue that cannot be read leaves the names.
    }
    // A first batch is fetched before the model is attached.
    m_data->fetchMore();
    DSQuery->setDataSet(m_data.get());
    ui::widenToTitles(DataGrid);
}

void TTableForm::ViewDataExecute()
{
    if (!settleChanges())
        return;
    ui::BusyScope busy(m_main);
    openData({});
    // Starts from an empty format list, so the formats are applied afresh rather than kept from
    // earlier rows.
    QList<QString> formats;
    db::ApplyGridFormats(formats, m_data->columns(), m_services.gridFormatSettings(), false);
    m_data->setDisplayFormats(formats);
    DSQuery->refresh();
    updateDataActions();
}

void TTableForm::SortByColumnExecute()
{
    const QModelIndex current = DataGrid->currentIndex();
    if (!m_data || !current.isValid())
        return;
    if (!settleChanges())
        return;
    ui::BusyScope busy(m_main);
    const int column = current.column();
    // shownColumn turns the grid column into the data set's column, since hidden columns such as
    // the record number are not in the grid.
    const QString field = m_data->columns().at(m_data->shownColumn(column)).name;
    // The formats stay as they were: a sort does not apply them again.
    const QList<QString> formats = m_data->displayFormats();
    openData(field);
    m_data->setDisplayFormats(formats);
    DSQuery->refresh();
    // The cursor goes to the first row in the same grid column once the sorted rows are shown.
    if (DSQuery->rowCount() > 0)
        DataGrid->setCurrentIndex(DSQuery->index(0, column));
    updateDataActions();
}

void TTableForm::RollbackExecute()
{
    if (!m_data)
        return;
    ui::BusyScope busy(m_main);
    // The row being edited is reverted first, then every pending change of the data set is
    // dropped.
    DSQuery->revertRow();
    m_data->cancelChanges();
    DSQuery->refresh();
    updateDataActions();
}

void TTableForm::CommitExecute()
{
    // A value in an open editor that the field cannot hold stops the commit before anything is
    // sent.
    if (!m_data || !takeOpenEditor())
        return;
    DSQuery->submitRow();
    // Nothing is sent or prompted when there are no changes.
    if (!m_data->hasChanges())
        return;
    QList<db::DataSet::Conflict> conflicts;
    {
        // The busy scope ends before reconcile, so conflict prompts are not shown in the busy
        // state.
        ui::BusyScope busy(m_main);
        conflicts = m_data->applyChanges(m_services.dataConnection(), qualifiedTable());
    }
    reconcile(conflicts);
    DSQuery->refresh();
    updateDataActions();
}

namespace {

QString valueText(const QVariant &v)
{
    // Invalid and null values both show as "(null)"; dates show in ISO form, times as HH.mm.ss.
    if (!v.isValid() || v.isNull())
        return QStringLiteral("(null)");
    if (v.metaType().id() == QMetaType::QDate)
        return v.toDate().toString(Qt::ISODate);
    if (v.metaType().id() == QMetaType::QTime)
        return v.toTime().toString(QStringLiteral("HH.mm.ss"));
    return v.toString();
}

const char *changeName(db::DataSet::ChangeKind kind)
{
    switch (kind) {
    case db::DataSet::ChangeKind::Insert:
        return "Insert";
    case db::DataSet::ChangeKind::Modify:
        return "Modify";
    case db::DataSet::ChangeKind::Delete:
        return "Delete";
    }
    // Reached only for a kind outside the three cases above; gives an empty name.
    return "";
}

} // namespace

void TTableForm::reconcile(const QList<db::DataSet::Conflict> &conflicts)
{
    db::Connection &c = m_services.dataConnection();
    // Each conflict is copied, so it can be replaced by the next conflict of the same row.
    for (db::DataSet::Conflict conflict : conflicts) {
        for (;;) {
            const db::DataSet::Change *change = m_data->changeOf(conflict.id);
            // No pending change left for this row means nothing to reconcile, which ends the loop
            // for it.
            if (!change)
                break;
            ui::ReconcileRequest request;
            request.table = fileLabel();
            request.change = QString::fromLatin1(changeName(change->kind));
            request.message = conflict.message;
            std::optional<db::Row> host;
            // An insert has no host row to read; for a modify or delete, a missing row marks the
            // row as deleted on the host.
            bool hostKnown = change->kind != db::DataSet::ChangeKind::Insert;
            if (hostKnown) {
                try {
                    host = m_data->hostRow(c, conflict.id, qualifiedTable());
                    request.rowDeleted = !host;
                } catch (const db::DatabaseError &e) {
                    hostKnown = false;
                    request.message += QStringLiteral("\nThe row as the host holds it could not be read: ") + e.text();
                }
            }
            const db::Row mine = m_data->changeValues(conflict.id);
            for (int col : m_data->shownColumns()) {
                // Each shown column gets its name, the user's value ("(deleted)" for a delete),
                // the value as first read (empty for an insert), and the host's current value when
                // it was read.
                request.fields.append({m_data->columns().at(col).name,
                                       change->kind == db::DataSet::ChangeKind::Delete ? QStringLiteral("(deleted)")
                                                                                         : valueText(mine.value(col)),
                                       change->kind == db::DataSet::ChangeKind::Insert
                                           ? QString()
                                           : valueText(change->original.value(col)),
                                       host ? valueText(host->value(col)) : QString()});
            }
            const ui::ReconcileAction answer = ui::prompter().reconcile(this, request);
            // Abort leaves this and every later conflict unresolved, with their changes still
            // pending.
            if (answer == ui::ReconcileAction::Abort)
                return;
            if (answer == ui::ReconcileAction::Skip)
                break;
            if (answer == ui::ReconcileAction::Discard) {
                // Where the host's row could not be read, the row goes back to how it was read.
                const bool unread = !hostKnown && change->kind != db::DataSet::ChangeKind::Insert;
                // The change is discarded in favour of the host's row, or of the row as first read
                // when the host's row could not be read.
                m_data->discardChange(conflict.id, unread ? std::optional<db::Row>(change->original) : host);
                break;
            }
            // Overwrite: the user's values over the row as it is now, then once more to the host.
            // Without a row to write over (gone, or not read) there is nothing to overwrite.
            if (!host && change->kind != db::DataSet::ChangeKind::Insert)
                break;
            if (host)
                m_data->rebaseChange(conflict.id, *host);
            ui::BusyScope busy(m_main);
            const std::optional<db::DataSet::Conflict> again = m_data->applyChange(c, conflict.id, qualifiedTable());
            if (!again)
                break;
            // A fresh conflict for the same row repeats the prompt with the new message.
            conflict = *again;
        }
    }
}

bool TTableForm::takeOpenEditor()
{
    // A value still in a cell editor counts as typed; one the field cannot hold stops here,
    // its reason shown at the editor.
    return DataGrid->commitOpenEditor().isEmpty();
}

bool TTableForm::settleChanges()
{
    // Returns true when the caller may replace or drop the shown rows: nothing open, no changes,
    // the changes committed in full, or the changes discarded.
    if (!m_data)
        return true;
    if (!takeOpenEditor())
        return false;
    DSQuery->submitRow();
    if (!m_data->hasChanges())
        return true;
    const auto answer = ui::prompter().message(
        this, QMessageBox::Question, QStringLiteral("Confirmation"),
        QStringLiteral("Commit changes to %1?").arg(fileLabel()),
        QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, QMessageBox::Yes);
    if (answer == QMessageBox::Yes) {
        CommitExecute();
        // Rows the host did not take keep the window open.
        return !m_data->hasChanges();
    }
    if (answer == QMessageBox::No) {
        m_data->cancelChanges();
        DSQuery->refresh();
        return true;
    }
    // Cancel, or a closed box, keeps the changes and stops the caller.
    return false;
}

bool TTableForm::queryClose()
{
    // While an action runs, only a window without changes may go (once the action ends).
    if (isRunning())
        return !m_data || (!m_data->hasChanges() && !DSQuery->hasPendingRow() && !DataGrid->isEditing());
    bool ok = false;
    // Asking through runAction means settleChanges, and any commit it starts, runs like any other
    // action.
    runAction([this, &ok] { ok = settleChanges(); });
    return ok;
}

void TTableForm::closeEvent(QCloseEvent *event)
{
    if (isRunning()) {
        // Asked and closed once the running action is done.
        event->ignore();
        closeWhenIdle();
        return;
    }
    if (!queryClose()) {
        event->ignore();
        return;
    }
    // The hint is a separate widget, so it is hidden before the window closes.
    m_hint->hide();
    ui::TMyChildForm::closeEvent(event);
}

void TTableForm::showEvent(QShowEvent *event)
{
    // The hint goes when another window becomes the active one.
    if (QMdiSubWindow *frame = subWindow(); frame && !m_frameWatched) {
        // The flag makes the connection once, however many times the window is shown.
        m_frameWatched = true;
        connect(frame, &QMdiSubWindow::windowStateChanged, this, [this](Qt::WindowStates, Qt::WindowStates now) {
            if (!(now & Qt::WindowActive))
                m_hint->hide();
        });
    }
    ui::TMyChildForm::showEvent(event);
}

void TTableForm::hideEvent(QHideEvent *event)
{
    m_hint->hide();
    ui::TMyChildForm::hideEvent(event);
}

bool TTableForm::eventFilter(QObject *watched, QEvent *event)
{
    // The hint goes when the grid loses the focus, except to its own context menu.
    if (watched == DataGrid && event->type() == QEvent::FocusOut &&
        static_cast<QFocusEvent *>(event)->reason() != Qt::PopupFocusReason)
        m_hint->hide();
    return ui::TMyChildForm::eventFilter(watched, event);
}

void TTableForm::showCellView(bool ebcdic, const QPoint &at)
{
    const QModelIndex current = DataGrid->currentIndex();
    if (!m_data || !current.isValid())
        return;
    // shownColumn maps the grid column to the data set's column before the value and its column
    // info are read.
    const int col = m_data->shownColumn(current.column());
    const db::ColumnInfo &info = m_data->columns().at(col);
    const QVariant value = m_data->value(current.row(), col);
    if (!value.isValid() || value.isNull()) {
        ui::showInformation(this, info.name + QStringLiteral(" is NULL"));
        return;
    }
    // The value is turned into its host bytes and shown as lines in the hint at the menu's point,
    // read as EBCDIC when asked for.
    m_hint->showAt(at, cellViewLines(nativeBytes(info, value), ebcdic).join(QStringLiteral("\r\n")));
}

void TTableForm::ChangeFormatExecute()
{
    if (m_data) {
        QList<QString> formats = m_data->displayFormats();
        db::ApplyGridFormats(formats, m_data->columns(), m_services.gridFormatSettings(), m_formatsShown);
        m_data->setDisplayFormats(formats);
        DSQuery->refresh();
    }
    // The flag flips even with no rows open, so the next ApplyConfiguration or ChangeFormatExecute
    // uses the opposite setting.
    m_formatsShown = !m_formatsShown;
}

void TTableForm::navigate(int button)
{
    if (!m_data)
        return;
    const QModelIndex current = DataGrid->currentIndex();
    // With no current cell, row is -1, so Next goes to row 0 and Prior to nothing.
    const int row = current.isValid() ? current.row() : -1;
    const int column = current.isValid() ? current.column() : 0;
    auto go = [this, column](int r) {
        // Rows outside the model are ignored, so Prior on row 0 or Next past the last row leaves
        // the cursor where it is.
        if (r >= 0 && r < DSQuery->rowCount())
            DataGrid->setCurrentIndex(DSQuery->index(r, column));
    };
    switch (ui::NavigatorBar::Button(button)) {
    case ui::NavigatorBar::First:
        go(0);
        break;
    case ui::NavigatorBar::Prior:
        go(row - 1);
        break;
    case ui::NavigatorBar::Next:
        // The next row is fetched from the cursor first if it has not been read yet.
        if (m_data->ensureFetched(row + 1))
            DSQuery->refresh();
        go(row + 1);
        break;
    case ui::NavigatorBar::Last: {
        ui::BusyScope busy(m_main);
        m_data->fetchAll();
        DSQuery->refresh();
        go(DSQuery->rowCount() - 1);
        break;
    }
    case ui::NavigatorBar::Insert:
        // appendRow gives the new row's index, which becomes the current row in the same column.
        go(DSQuery->appendRow());
        DataGrid->setFocus();
        break;
    case ui::NavigatorBar::Delete:
        if (row >= 0 && ui::confirm(this, QStringLiteral("Delete record?")))
            DSQuery->removeRow(row);
        break;
    case ui::NavigatorBar::Edit:
        if (current.isValid())
            DataGrid->edit(current);
        break;
    case ui::NavigatorBar::Post:
        DSQuery->submitRow();
        break;
    case ui::NavigatorBar::Cancel:
        DSQuery->revertRow();
        break;
    case ui::NavigatorBar::Refresh:
        if (settleChanges()) {
            ui::BusyScope busy(m_main);
            const QList<QString> formats = m_data->displayFormats();
            // The rows are read again in the same order, keeping the formats shown before.
            openData(m_orderBy);
            m_data->setDisplayFormats(formats);
            DSQuery->refresh();
        }
        break;
    }
    updateDataActions();
}

void TTableForm::updateDataActions()
{
    const bool open = m_data != nullptr;
    // Every button from First to Refresh follows whether rows are open, which relies on the order
    // of the button values.
    for (int b = ui::NavigatorBar::First; b <= ui::NavigatorBar::Refresh; ++b)
        DBNavigator1->setButtonEnabled(ui::NavigatorBar::Button(b), open);
}

void TTableForm::CloneTableExecute()
{
    // The field list is loaded first; if it did not load, nothing opens.
    LoadFieldList();
    if (!isLoaded(Mark::Fields))
        return;
    // The file's own order, whatever order the grid shows.
    db::MemTableView order(DFields.get());
    // The designer gets the field records in the order of the file's fields and the library as its
    // starting library.
    m_services.openDesigner(fieldRecords(*DFields, order), m_library);
}

QString TTableForm::sqlTableName() const
{
    // Empty before setFile, and until loadFields has run on the current definition.
    return m_definition ? m_definition->sqlName() : QString();
}

} // namespace table
