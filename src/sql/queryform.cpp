/*
 * Implements the query window: an SQL editor whose text can be run, verified, reformatted, loaded,
 * saved, printed or sent to the host, a result page with a grid over the open DataSet, a message
 * memo and the History page on the shared statement history. Menu actions and buttons pass through
 * runAction one at a time, and their exceptions leave their handlers there. m_result owns the open
 * result and DataSource1 presents it to DataGrid, so the model is unbound before the result is
 * released. A record count walks the result on its own thread with the grid detached and frozen as
 * a picture, so each step that touches the rows, and closing, first calls stopCount. Configuration
 * changes that arrive during a count wait for countFinished.
 */
#include "sql/queryform.h"
#include "ui/helppage.h"

#include "db/columnlabels.h"
#include "db/connection.h"
#include "db/dataset.h"
#include "host/countrecord.h"
#include "host/generators.h"
#include "host/historystore.h"
#include "export/exportsource.h"
#include "output/exportform.h"
#include "output/printgridform.h"
#include "sql/fieldlist.h"
#include "sql/historypage.h"
#include "sql/hostoutput.h"
#include "sql/queryservices.h"
#include "sql/rexcsql.h"
#include "sql/rtvqrydfn.h"
#include "sqltext/reformatter.h"
#include "sqltext/statements.h"
#include "ui/completionpopup.h"
#include "ui/datagridview.h"
#include "ui/datasetmodel.h"
#include "ui/mainservices.h"
#include "ui/navigatorbar.h"
#include "ui/prompt.h"
#include "ui/settings.h"
#include "ui/sqleditor.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSaveFile>
#include <QSplitter>
#include <QStringDecoder>
#include <QTabWidget>
#include <QTableView>

namespace sql {

namespace {

// Blank when nothing but blanks and control characters remains.
bool isBlank(const QString &text)
{
    return std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() <= 0x20; });
}

} // namespace

TQueryForm::TQueryForm(ui::WindowHost &host, ui::MainServices &main, QueryServices &services, QWidget *parent)
    : ui::TMyChildForm(host, parent), m_main(main), m_services(services)
{
    setObjectName(QStringLiteral("QueryForm"));
    ui::setHelpPage(this, QStringLiteral("query.html"));
    // Actions, layout and menus come first: the connections below find the actions by object name
    // among the window's direct children.
    createActions();
    createLayout();
    createMenus();

    // The page is created without a parent; adding it as a tab gives it one.
    m_history = new THistoryPage(services.statementHistory());
    m_history->setObjectName(QStringLiteral("TS_History"));
    PageControl->addTab(TsResult, QStringLiteral("Result"));
    PageControl->addTab(m_history, QStringLiteral("History"));
    // The result tab stays hidden until the first run shows it.
    PageControl->setTabVisible(PageControl->indexOf(TsResult), false);
    PageControl->setCurrentWidget(TsSQL);

    // One action at a time: a click or key that arrives while the busy indication lets
    // events run is dropped rather than run inside the running action.
    auto run = [this](void (TQueryForm::*handler)()) { runAction([this, handler] { (this->*handler)(); }); };
    // Each named action is routed through run, so its handler takes part in the
    // one-action-at-a-time rule.
    auto on = [this, run](const char *name, void (TQueryForm::*handler)()) {
        connect(action(QString::fromLatin1(name)), &QAction::triggered, this, [run, handler] { run(handler); });
    };
    on("runqry", &TQueryForm::runqryExecute);
    on("VerifySQL", &TQueryForm::VerifySQLExecute);
    on("Beautify", &TQueryForm::BeautifyExecute);
    on("RTVQuery", &TQueryForm::RTVQueryExecute);
    on("LoadQuery", &TQueryForm::LoadQueryExecute);
    on("SaveQuery", &TQueryForm::SaveQueryExecute);
    on("Print", &TQueryForm::PrintExecute);
    on("ExcSQL", &TQueryForm::ExcSQLExecute);
    on("Report", &TQueryForm::ReportExecute);
    on("Export", &TQueryForm::ExportExecute);
    on("PrintGrid", &TQueryForm::PrintGridExecute);
    on("FetchAll", &TQueryForm::FetchAllExecute);
    on("CopyValue", &TQueryForm::CopyValueExecute);
    on("ChangeFormat", &TQueryForm::ChangeFormatExecute);
    on("DataSetPrior1", &TQueryForm::DataSetPrior1Execute);
    on("DataSetNext1", &TQueryForm::DataSetNext1Execute);
    connect(action(QStringLiteral("EditCut1")), &QAction::triggered, SQLEdit, &QsciScintilla::cut);
    // Copy and Select All act on the grid when it has the focus and on the editor otherwise; Cut,
    // Paste and Undo act on the editor only.
    connect(action(QStringLiteral("EditCopy1")), &QAction::triggered, this, [this] {
        if (QApplication::focusWidget() == DataGrid)
            CopyValueExecute();
        else
            SQLEdit->copy();
    });
    connect(action(QStringLiteral("EditPaste1")), &QAction::triggered, SQLEdit, &QsciScintilla::paste);
    connect(action(QStringLiteral("EditSelectAll1")), &QAction::triggered, this, [this] {
        if (QApplication::focusWidget() == DataGrid)
            DataGrid->selectAll();
        else
            SQLEdit->selectAll();
    });
    connect(action(QStringLiteral("EditUndo1")), &QAction::triggered, SQLEdit, &QsciScintilla::undo);

    connect(B_RecCount, &QPushButton::clicked, this, [run] { run(&TQueryForm::B_RecCountClick); });
    connect(FieldListstate, &QPushButton::clicked, this, [run] { run(&TQueryForm::FieldListstateClick); });
    connect(SpeedButton2, &QPushButton::clicked, this, [run] { run(&TQueryForm::BuildFieldList); });
    connect(FastFieldList, &ui::CompletionPopup::aboutToOpen, this, [run] { run(&TQueryForm::BuildFieldList); });
    connect(SQLEdit, &QsciScintilla::textChanged, this, &TQueryForm::updateActions);
    connect(SQLEdit, &ui::SqlEditor::contextHelpRequested, this, [this] { m_services.showHelp(helpContext()); });
    // Only drags that come from FieldList are accepted; a drop inserts the selected field names at
    // the drop position.
    SQLEdit->setDropHandler([this](const QMimeData *, QObject *source) { return source == FieldList; },
                            [this](const QMimeData *, QObject *, int position) { dropFields(position); });
    connect(DataSource1, &ui::DataSetModel::fetchFailed, this, [this](const QString &m) { ui::showError(this, m); });
    connect(DBNavigator1, &ui::NavigatorBar::clicked, this, [this](ui::NavigatorBar::Button b) {
        // Grid navigation is ignored while another action runs, without a result, or while a count
        // has the model detached.
        if (isRunning() || !m_result || DataSource1->isDetached())
            return;
        Running running(*this);
        ui::guarded(this, [this, b] {
            if (b == ui::NavigatorBar::Last)
                return FetchAllExecute();
            // With no current cell the row is taken as 0; Next advances only when row + 1 can be
            // fetched, so at the end of an exhausted cursor the row stays.
            int row = std::max(0, DataGrid->currentIndex().row());
            if (b == ui::NavigatorBar::First)
                row = 0;
            else if (b == ui::NavigatorBar::Prior)
                row = std::max(0, row - 1);
            else if (b == ui::NavigatorBar::Next && m_result->ensureFetched(row + 1))
                ++row;
            // The model is refreshed before the index is built, so rows fetched by Next already
            // exist in it.
            DataSource1->refresh();
            DataGrid->setCurrentIndex(DataSource1->index(row, std::max(0, DataGrid->currentIndex().column())));
        });
    });
    connect(DataGrid->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex &current) {
                // The result's current row follows the grid, except while a count has the model
                // detached.
                if (m_result && !DataSource1->isDetached() && current.isValid())
                    m_result->setCurrentRow(current.row());
            });
    connect(m_history, &THistoryPage::textChosen, this, [this](const QString &text) {
        SQLEdit->replaceWholeText(text);
        PageControl->setCurrentWidget(TsSQL);
    });
    connect(m_history, &THistoryPage::currentChanged, this, &TQueryForm::updateActions);

    // The window opens with the last statement run.
    if (!m_history->view().isEmpty())
        SQLEdit->setText(m_history->currentText());
    ApplyConfiguration();
    updateActions();
}

TQueryForm::~TQueryForm()
{
    // The count thread reads the result, so it stops before the model is unbound and the result
    // released.
    stopCount();
    DataSource1->setDataSet(nullptr);
    m_result.reset();
    delete m_history; // closes the view before the history is written
    m_history = nullptr;
    try {
        m_services.statementHistory().save();
    } catch (const std::exception &e) {
        // With the window going away, a failed save is reported without a parent.
        ui::showError(nullptr, db::failureText(e));
    }
    m_services.queryWindowDestroyed();
}

QAction *TQueryForm::action(const QString &name) const
{
    return findChild<QAction *>(name, Qt::FindDirectChildrenOnly);
}

void TQueryForm::RegisterWindow(const QString &)
{
    WindowImageIndex = 4;
    ui::TMyChildForm::RegisterWindow(QStringLiteral("Query: ") + QString::number(m_services.queryCount()));
}

void TQueryForm::ApplyConfiguration()
{
    DataGrid->setFont(m_services.gridFont());
    DataSource1->setColumnTitles(m_services.settings().columnTitles());
    ui::widenToTitles(DataGrid);
    // During a count the formats are not touched; countFinished calls this again.
    m_configPending = isCounting();
    if (m_result && !m_configPending) {
        QList<QString> formats = m_result->displayFormats();
        // The flag passed is the one ChangeFormatExecute last passed, since that method passes
        // m_formatsShown and then flips it.
        db::ApplyGridFormats(formats, m_result->columns(), m_services.gridFormatSettings(), !m_formatsShown);
        m_result->setDisplayFormats(formats);
        DataSource1->refresh();
    }
}

void TQueryForm::updateActions()
{
    // Text-bound actions need more than blanks and control characters; result-bound ones need an
    // open result; the history moves follow the history view's position.
    const bool text = !isBlank(SQLEdit->text());
    for (const char *n : {"runqry", "VerifySQL", "Beautify", "SaveQuery", "Print", "ExcSQL"})
        action(QString::fromLatin1(n))->setEnabled(text);
    const bool open = m_result != nullptr;
    for (const char *n : {"ChangeFormat", "Report", "Export"})
        action(QString::fromLatin1(n))->setEnabled(open);
    db::MemTableView &view = m_history->view();
    action(QStringLiteral("DataSetPrior1"))->setEnabled(!view.isEmpty() && !view.bof());
    action(QStringLiteral("DataSetNext1"))->setEnabled(!view.isEmpty() && !view.eof());
}

void TQueryForm::appendMessage(const QString &line)
{
    QString text = line;
    // CR LF pairs become single line feeds so the memo shows no empty lines between them.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    Memo1->appendPlainText(text);
}

void TQueryForm::runqryExecute()
{
    if (isBlank(SQLEdit->text()))
        return;
    stopCount();
    ui::BusyScope busy(m_main);
    L_RecCount->setText(QStringLiteral("0"));
    Memo1->clear();
    const QString statement = SQLEdit->text();
    try {
        // The statement is recorded before it runs, so one that fails is still in the history.
        m_services.statementHistory().recordRun(m_history->view(), statement);
        QElapsedTimer timer;
        timer.start();
        // A statement the parser rejects is still sent; the parser's message is only shown.
        if (!m_parser.parse(statement))
            appendMessage(ParserWarning.arg(m_parser.errorMessage()));
        db::Connection &connection = m_services.sqlConnection();
        if (sqltext::returnsRows(statement)) {
            // The model is unbound before the old result is released and a new one opened.
            DataSource1->setDataSet(nullptr);
            m_result.reset();
            PageControl->setTabVisible(PageControl->indexOf(TsResult), true);
            openResult();
            PageControl->setCurrentWidget(TsResult);
        } else {
            const qint64 affected = connection.executeDirect(statement);
            PageControl->setTabVisible(PageControl->indexOf(TsResult), true);
            // A negative count from the connection is shown as 0.
            appendMessage(QStringLiteral("Rows affected: %1").arg(affected < 0 ? 0 : affected));
        }
        const qint64 elapsed = timer.elapsed();
        appendMessage(QStringLiteral("Execution time: %1 ms (%2)").arg(elapsed).arg(host::ElapsedText(elapsed)));
    } catch (const std::exception &e) {
        // The error replaces the memo's whole content, the parser warning included.
        Memo1->setPlainText(db::failureText(e).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    }
    // Runs after failures too, so the result-bound actions match whether a result is open.
    updateActions();
}

void TQueryForm::ExcSQLExecute()
{
    if (isBlank(SQLEdit->text()))
        return;
    const HostOutput::Statement statement = HostOutput::prepare(SQLEdit->text());
    // As with runqryExecute, a parser message does not stop the run.
    if (!statement.parserMessage.isEmpty())
        appendMessage(ParserWarning.arg(statement.parserMessage));
    if (!statement.select) {
        ui::showInformation(this, SelectOnlyMessage);
        return;
    }
    ui::BusyScope busy(m_main);
    const std::optional<HostOutputTarget> target = TRExcSQl::ask(this);
    // No target means the dialog was cancelled.
    if (!target)
        return;
    // Not recorded in the statement history; nothing is shown on success.
    HostOutput(m_services.commandRunner()).run(statement.hostText, *target);
}

void TQueryForm::openResult()
{
    auto result = std::make_unique<db::DataSet>(m_services.sqlConnection().openCursor(SQLEdit->text()), 30);
    // Headings help, the rows matter: a catalogue that cannot be read leaves the names.
    try {
        // Labels are read from the catalogue of the tables the statement names, in the
        // connection's naming.
        result->setLabels(db::readColumnLabels(m_services.sqlConnection(), db::tablesOf(SQLEdit->text()),
                                               result->columns(), m_services.sqlNaming()));
    } catch (const std::exception &e) {
        appendMessage(QStringLiteral("Column headings not read: ") + db::failureText(e));
    }
    // The first packet is fetched and its first row made current before the grid is bound.
    result->fetchMore();
    result->setCurrentRow(0);
    QList<QString> formats;
    db::ApplyGridFormats(formats, result->columns(), m_services.gridFormatSettings(), false);
    result->setDisplayFormats(formats);
    // m_result takes the result before the model is bound to it, so the model and m_result refer
    // to the same object.
    m_result = std::move(result);
    DataSource1->setDataSet(m_result.get());
    // Columns as wide as their values can be (within reason), as the host describes them.
    const int digitWidth = QFontMetrics(DataGrid->font()).horizontalAdvance(QLatin1Char('0'));
    for (int c = 0; c < m_result->columnCount(); ++c)
        DataGrid->setColumnWidth(c, db::resultColumnWidth(m_result->columns().at(c), digitWidth));
    ui::widenToTitles(DataGrid);
    // An empty result leaves no current cell.
    if (m_result->rowCount() > 0)
        DataGrid->setCurrentIndex(DataSource1->index(0, 0));
}

void TQueryForm::VerifySQLExecute()
{
    Memo1->clear();
    try {
        m_services.sqlConnection().prepare(SQLEdit->text());
    } catch (const std::exception &e) {
        Memo1->setPlainText(db::failureText(e));
    }
    // An empty memo after the attempt means prepare succeeded.
    if (Memo1->toPlainText().isEmpty())
        Memo1->setPlainText(QStringLiteral("Statement Prepared"));
}

void TQueryForm::BeautifyExecute()
{
    SQLEdit->replaceWholeText(sqltext::ReformatSql(SQLEdit->text()));
}

void TQueryForm::RTVQueryExecute()
{
    // The dialog starts on the library of the alias table's current record.
    const AliasTable aliases = m_services.aliasTable();
    // An alias index outside the records, including -1, starts the dialog with no library.
    const QString library = aliases.current >= 0 && aliases.current < aliases.records.size()
                                ? aliases.records.at(aliases.current).library
                                : QString();
    TRtvQryDfn dialog(m_main, m_services, SQLEdit, library, this);
    dialog.exec();
}

void TQueryForm::LoadQueryExecute()
{
    const QString name = ui::prompter().openFileName(
        this, QStringLiteral("Open Sql file"), QString(),
        QStringLiteral("Sql File (*.sql);;Text File (*.txt);;Any file (*)"), QStringLiteral("Sql File (*.sql)"));
    if (name.isEmpty())
        return;
    ui::BusyScope busy(m_main);
    QFile file(name);
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error(QStringLiteral("Cannot open file \"%1\". %2").arg(name, file.errorString()).toStdString());
    const QByteArray bytes = file.readAll();
    QStringDecoder utf8(QStringDecoder::Utf8);
    QString text = utf8(bytes);
    // Files written by older Windows tools are often in a single-byte code page.
    if (utf8.hasError())
        text = QString::fromLatin1(bytes);
    SQLEdit->replaceWholeText(text);
}

void TQueryForm::SaveQueryExecute()
{
    QString name = ui::prompter().saveFileName(
        this, QStringLiteral("Save As"), QString(),
        QStringLiteral("Any file (*);;Comma Separated Variable (*.csv);;DBF File (*.dbf);;HTML File (*.htm *.html);;"
                       "Sql File (*.sql);;RTF File (*.rtf)"),
        QStringLiteral("Sql File (*.sql)"), false);
    if (name.isEmpty())
        return;
    if (QFileInfo(name).suffix().isEmpty())
        name += QStringLiteral(".sql");
    ui::BusyScope busy(m_main);
    QString text = SQLEdit->text();
    // Lone CRs and CR LF pairs become LF, a trailing empty line is dropped, and each line is
    // written as UTF-8 ending in CR LF: "a\nb\n" becomes "a\r\nb\r\n".
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    QStringList lines = text.split(QLatin1Char('\n'));
    if (lines.size() > 1 && lines.last().isEmpty())
        lines.removeLast();
    QByteArray bytes;
    for (const QString &line : lines)
        bytes += line.toUtf8() + "\r\n";
    QSaveFile file(name);
    // QSaveFile replaces the target only on a successful commit, so a failed write leaves an
    // existing file as it was.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        throw std::runtime_error(QStringLiteral("Cannot create file \"%1\". %2").arg(name, file.errorString()).toStdString());
}

void TQueryForm::PrintExecute()
{
    ui::BusyScope busy(m_main, ui::MainServices::BusyCursor::Hourglass);
    m_services.printEditor(this, SQLEdit, windowTitle());
}

void TQueryForm::ReportExecute()
{
    ui::prompter().message(this, QMessageBox::NoIcon, QCoreApplication::applicationName(),
                           QStringLiteral("Not Yet Implemented"), QMessageBox::Ok, QMessageBox::Ok);
}

void TQueryForm::PrintGridExecute()
{
    // The report reads the rows the count walks on its own thread.
    stopCount();
    output::TPrintGridForm form(DataGrid, this);
    form.exec();
}

void TQueryForm::ExportExecute()
{
    if (!m_result)
        return;
    // The export reads packets into the rows the count walks on its own thread.
    stopCount();
    // The export moves through the rows; the current row is put back afterwards.
    const int current = m_result->currentRow();
    dataexport::DataSetSource source(*m_result);
    source.setSelection(output::selectedGridRows(DataGrid));
    source.setTitles(DataSource1->allTitles(db::TitleShape::OneLine));
    output::TExportForm form(m_services.settings(), source, this);
    const bool exported = form.exec() == QDialog::Accepted;
    // The rows read meanwhile join the grid; the current row is where it was.
    m_result->setCurrentRow(current);
    if (exported) {
        // An export leaves the configured formats on the result; the window's own switch
        // stays as it was.
        QList<QString> formats = m_result->displayFormats();
        db::ApplyGridFormats(formats, m_result->columns(), m_services.gridFormatSettings(), false);
        m_result->setDisplayFormats(formats);
    }
    DataSource1->refresh();
}

void TQueryForm::FetchAllExecute()
{
    stopCount();
    ui::BusyScope busy(m_main);
    if (!m_result)
        throw std::runtime_error("Cannot perform this operation on a closed dataset");
    m_result->fetchAll();
    DataSource1->refresh();
    if (m_result->rowCount() > 0) {
        // After fetching everything the last row becomes current, in the grid's current column.
        m_result->setCurrentRow(m_result->rowCount() - 1);
        DataGrid->setCurrentIndex(
            DataSource1->index(m_result->currentRow(), std::max(0, DataGrid->currentIndex().column())));
    }
}

void TQueryForm::CopyValueExecute()
{
    const QModelIndex at = DataGrid->currentIndex();
    if (!at.isValid())
        return;
    // The cell's display value is copied, as the grid shows it.
    QApplication::clipboard()->setText(DataSource1->data(at).toString());
}

void TQueryForm::ChangeFormatExecute()
{
    if (!m_result)
        return;
    stopCount();
    QList<QString> formats = m_result->displayFormats();
    // Each call passes the current flag and then flips it, so successive calls alternate between
    // the two format settings.
    db::ApplyGridFormats(formats, m_result->columns(), m_services.gridFormatSettings(), m_formatsShown);
    m_result->setDisplayFormats(formats);
    DataSource1->refresh();
    m_formatsShown = !m_formatsShown;
}

void TQueryForm::takeHistoryText()
{
    // Only the editor's text changes; the history has already been moved by the caller.
    SQLEdit->replaceWholeText(m_history->currentText());
    PageControl->setCurrentWidget(TsSQL);
    updateActions();
}

void TQueryForm::DataSetPrior1Execute()
{
    m_history->prior();
    takeHistoryText();
}

void TQueryForm::DataSetNext1Execute()
{
    m_history->next();
    takeHistoryText();
}

void TQueryForm::B_RecCountClick()
{
    // A nonzero tag marks a running count, so the same button aborts it.
    if (B_RecCountTag != 0) {
        stopCount();
        return;
    }
    if (!m_result)
        return;
    // The position is kept and restored in countFinished, since the count walks the rows.
    m_countBookmark = m_result->bookmark();
    B_RecCount->setText(QStringLiteral("Abort"));
    B_RecCountTag = 9999;
    // The grid shows a picture of itself meanwhile rather than going blank.
    m_frozenGrid = new QLabel(TsResult);
    m_frozenGrid->setPixmap(DataGrid->grab());
    m_frozenGrid->setGeometry(DataGrid->geometry());
    m_frozenGrid->show();
    m_frozenGrid->raise();
    // The model stops reading the result while the thread walks it, and the disabled grid takes no
    // input.
    DataSource1->detach();
    DataGrid->setEnabled(false);
    m_counter = new host::TCountRecord(m_result.get(), this);
    // The counter's signals come from its thread; queued connections deliver them on the window's
    // thread.
    connect(
        m_counter, &host::TCountRecord::showCount, this,
        [this](int count) { L_RecCount->setText(QString::number(uint(count))); }, Qt::QueuedConnection);
    connect(m_counter, &QThread::finished, this, &TQueryForm::countFinished, Qt::QueuedConnection);
    m_countRunning = true;
    m_counter->start();
}

void TQueryForm::stopCount()
{
    if (!m_counter)
        return;
    // After the wait, countFinished runs directly; the queued finished signal arrives later, finds
    // m_counter null and returns.
    m_counter->requestInterruption();
    m_counter->wait();
    countFinished();
}

void TQueryForm::countFinished()
{
    if (!m_counter)
        return;
    // Waiting again makes sure the thread has ended before its count and error are read and the
    // counter deleted.
    m_counter->wait();
    const int count = m_counter->count();
    const QString error = m_counter->error();
    delete m_counter;
    m_counter = nullptr;
    m_countRunning = false;
    B_RecCountTag = 0;
    B_RecCount->setText(QStringLiteral("Get Count"));
    L_RecCount->setText(QString::number(uint(count)));
    // A bookmark of -1 means none was taken.
    if (m_result && m_countBookmark >= 0)
        m_result->gotoBookmark(m_countBookmark);
    m_countBookmark = -1;
    DataSource1->attach();
    DataGrid->setEnabled(true);
    delete m_frozenGrid;
    m_frozenGrid = nullptr;
    if (m_result && m_result->currentRow() >= 0)
        DataGrid->setCurrentIndex(
            DataSource1->index(m_result->currentRow(), std::max(0, DataGrid->currentIndex().column())));
    if (!error.isEmpty())
        Memo1->setPlainText(error);
    // Configuration changes deferred during the count are applied now.
    if (m_configPending)
        ApplyConfiguration();
}

void TQueryForm::FieldListstateClick()
{
    const bool show = !FieldPanel->isVisible();
    if (show) {
        FieldPanel->show();
        const int width = FieldSplitter->width();
        // The field panel gets 119 pixels and the rest goes to the other side; a splitter narrower
        // than 119 gives that side 0.
        FieldSplitter->setSizes({std::max(0, width - 119), 119});
        BuildFieldList();
        FieldListstate->setText(FieldListOpenCaption);
    } else {
        FieldPanel->hide();
        FieldListstate->setText(FieldListClosedCaption);
    }
}

void TQueryForm::BuildFieldList()
{
    sql::FieldList list;
    FastFieldList->clear();
    FieldList->clear();
    // Only a memo holding exactly the no-table message is cleared; other messages stay.
    if (Memo1->toPlainText() == NoTableForFieldList)
        Memo1->clear();
    QString failure;
    try {
        sql::BuildFieldList(SQLEdit->text(), m_services.sqlNaming(), m_services.sqlConnection(), list);
    } catch (const std::exception &e) {
        failure = db::failureText(e);
    }
    if (!list.parserMessage.isEmpty())
        appendMessage(ParserWarning.arg(list.parserMessage));
    if (list.noTables)
        appendMessage(NoTableForFieldList);
    QStringList displays, inserts;
    for (const FieldListItem &item : list.items) {
        displays << item.display;
        inserts << item.insert;
        auto *entry = new QListWidgetItem(item.insert, FieldList);
        entry->setToolTip(ui::CompletionPopup::plainText(item.display));
    }
    FastFieldList->setItems(displays, inserts);
    FastFieldList->setFirstColumnChars(list.longestInsert);
    // The failure is thrown after the lists are filled, so what was built before it is shown.
    if (!failure.isEmpty())
        throw std::runtime_error(failure.toStdString());
}

void TQueryForm::dropFields(int position)
{
    QStringList names;
    for (int i = 0; i < FieldList->count(); ++i)
        if (FieldList->item(i)->isSelected())
            names << FieldList->item(i)->text().trimmed();
    if (names.isEmpty())
        return;
    // Selected names are joined and padded with blanks: "A" and "B" insert " A, B ".
    SQLEdit->insertAtPosition(position, QLatin1Char(' ') + names.join(QStringLiteral(", ")) + QLatin1Char(' '));
}

void TQueryForm::closeEvent(QCloseEvent *event)
{
    // The count stops before the window closes.
    stopCount();
    ui::TMyChildForm::closeEvent(event);
}

} // namespace sql
