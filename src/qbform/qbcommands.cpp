// The builder window's tool bar commands and its model file settings.
#include "db/dataset.h"
#include "db/hostfailure.h"
#include "qbform/qbengine.h"
#include "qbform/qbform.h"

#include "export/exportsource.h"
#include "output/exportform.h"
#include "qbuilder/sqlgenerator.h"
#include "ui/datasetmodel.h"
#include "ui/icons.h"
#include "ui/mainservices.h"
#include "ui/prompt.h"
#include "ui/sqleditor.h"

#include <QAction>
#include <QFile>
#include <QFileInfo>
#include <QListWidget>
#include <QMdiSubWindow>
#include <QSplitter>
#include <QTabWidget>
#include <QTableView>
#include <QToolBar>

namespace qb {

namespace {

// Shared by the Open and Save dialogs. Only the first entry limits the list to .qb files.
const QString FileFilter = QStringLiteral("QBuilder file (*.qb);;All files (*.*)");

// One tool bar command. `name` becomes the action's object name and its key in m_actions, and
// `run` is the member called on trigger, or nullptr when the command is wired apart.
struct CommandRow {
    const char *name;
    const char *caption; // also the hint
    void (TOQBForm::*run)();
};

// The tool bar's buttons, in display order. ShowPages has no `run` because createActions connects
// it to `toggled` as a checkable action.
const CommandRow Commands[] = {
    {"NewModel", "New Model", &TOQBForm::NewModelExecute},
    {"OpenModel", "Open Model", &TOQBForm::OpenModelExecute},
    {"SaveModel", "Save Model", &TOQBForm::SaveModelExecute},
    {"ShowPages", "Show Pages", nullptr},
    {"GenerateSQL", "Generate SQL", &TOQBForm::GenerateSQLExecute},
    {"RunSQL", "Run Current SQL", &TOQBForm::RunSQLExecute},
    {"SaveResults", "Save Results", &TOQBForm::SaveResultsExecute},
    {"NewQueryWindow", "Create a new Query window", &TOQBForm::NewQueryWindowExecute},
    {"About", "About", &TOQBForm::AboutExecute},
};

// The SQL page is read-only to the user, not to the builder.
void setPageText(ui::SqlEditor &page, const QString &text)
{
    // Each call leaves the page read-only, whatever it was before. An empty text clears the page,
    // which New Model and Open Model rely on.
    page.setReadOnly(false);
    page.replaceWholeText(text);
    page.setReadOnly(true);
}

} // namespace

// Builds one action per Commands row and records it under its object name, so action("ShowPages")
// finds it right after the loop. Every triggered command runs inside runAction.
void TOQBForm::createActions(QToolBar *bar)
{
    for (const CommandRow &row : Commands) {
        auto *a = new QAction(QString::fromLatin1(row.caption), this);
        a->setObjectName(QString::fromLatin1(row.name));
        ui::setActionIcon(a);
        a->setToolTip(a->text());
        a->setStatusTip(a->text());
        bar->addAction(a);
        m_actions.insert(a->objectName(), a);
        // Rows with a null `run` get no triggered connection here.
        if (const auto run = row.run)
            connect(a, &QAction::triggered, this, [this, run] { runAction([this, run] { (this->*run)(); }); });
    }
    // setChecked comes before the connect, so the initial check does not call ShowPagesExecute.
    // The pages therefore simply start visible.
    QAction *pages = action(QStringLiteral("ShowPages"));
    pages->setCheckable(true);
    pages->setChecked(true);
    connect(pages, &QAction::toggled, this, &TOQBForm::ShowPagesExecute);
}

// Resets the window to an empty model. Closing the result also empties the result grid, through
// resultChanged and resultChanged(). Index 0 is the Columns page.
void TOQBForm::NewModelExecute()
{
    m_model.clear();
    refresh();
    setPageText(*m_sql, QString());
    m_engine->CloseResult();
    m_engine->ClearStatement();
    m_pages->setCurrentIndex(0);
}

void TOQBForm::ShowPagesExecute(bool shown)
{
    // The splitter keeps the pages' height while they are hidden.
    m_pages->setVisible(shown);
}

// On success, the SQL goes to the page, the page becomes current and the result is true. On
// failure, the message is written into the SQL page instead of a box only in one case: a Generate
// SQL press, after the SQL page has been viewed, with no columns at all. For example, if the user
// has looked at the SQL tab and then removed every column, Generate SQL writes the
// ColumnsNotSelected text into the page. showMessage ignores an empty message.
bool TOQBForm::generate(bool messageAsBox)
{
    const Generated g = GenerateSql(m_model);
    if (!g.ok()) {
        if (!messageAsBox && m_sqlPageSeen && g.message == ColumnsNotSelected && m_model.columns().isEmpty())
            setPageText(*m_sql, g.message);
        else
            showMessage(g.message);
        return false;
    }
    setPageText(*m_sql, g.sql);
    m_pages->setCurrentWidget(m_sql);
    return true;
}

void TOQBForm::GenerateSQLExecute()
{
    generate(false);
}

// The old result is closed before generating, so a failed generate leaves no stale rows on the
// Results page. Clearing m_sqlPageSeen makes the SQL page count as unseen again until the user
// switches to it.
void TOQBForm::RunSQLExecute()
{
    m_engine->CloseResult();
    m_sqlPageSeen = false;
    // Nothing runs without a text generated from the model now: the page may hold an
    // older one, or the message.
    if (!generate(true))
        return;
    // The statement run is exactly the text that generate just put on the page.
    m_engine->SetStatement(m_sql->wholeText());
    {
        ui::BusyScope busy(m_main);
        m_engine->OpenResult();
    }
    // Reached only when OpenResult returns normally; a host error leaves before the Results page
    // is shown.
    m_pages->setCurrentWidget(m_results);
}

// Nothing happens when generation fails, when the generated text is blank, or when there is no
// builder host.
void TOQBForm::NewQueryWindowExecute()
{
    m_sqlPageSeen = false;
    if (!generate(true) || m_sql->wholeText().trimmed().isEmpty() || !m_builderHost)
        return;
    ui::BusyScope busy(m_main);
    m_builderHost->openQueryWindow(m_sql->wholeText());
}

// Without an open result, the user is told to run the query first.
void TOQBForm::SaveResultsExecute()
{
    if (!m_engine->ResultSet()) {
        showMessage(DataNotSelected);
        return;
    }
    if (!m_builderHost)
        return;
    db::DataSet &result = *m_engine->ResultSet();
    // The export reads through this same data set, so the current row is saved here and put back
    // afterwards.
    const int current = result.currentRow();
    dataexport::DataSetSource source(result);
    // Only the rows selected in the result grid are offered to the export form as its selection.
    source.setSelection(output::selectedGridRows(m_results));
    output::TExportForm form(m_builderHost->exportSettings(), source, this);
    form.exec();
    // The rows read meanwhile join the grid; the current row stays.
    result.setCurrentRow(current);
    // The grid model is refreshed so that rows fetched while exporting appear in it.
    if (m_resultModel)
        m_resultModel->refresh();
}

void TOQBForm::AboutExecute()
{
    ui::showInformation(this, QStringLiteral("Visual Query Builder\nBuilds a SELECT statement from the tables, links "
                                             "and columns you place, runs it and saves the model."));
}

// Connected to the engine's resultChanged; when the result is closed, the grid is given nullptr
// and empties.
void TOQBForm::resultChanged()
{
    m_resultModel->setDataSet(m_engine->ResultSet());
}

void TOQBForm::SaveModelExecute()
{
    // An empty path means the dialog was cancelled.
    QString path = ui::prompter().saveFileName(this, QStringLiteral("Save Query"), QString(), FileFilter);
    if (path.isEmpty())
        return;
    // A name with no suffix gets ".qb": "orders" becomes "orders.qb", while "orders.txt" is kept
    // as it is.
    if (QFileInfo(path).suffix().isEmpty())
        path += QStringLiteral(".qb");
    // SaveModelFile returns an empty string on success and the error text otherwise.
    const QString error = SaveModelFile(path, WriteModelFile(m_model, modelSettings()));
    if (!error.isEmpty())
        ui::showError(this, error);
}

void TOQBForm::OpenModelExecute()
{
    const QString path = ui::prompter().openFileName(this, QStringLiteral("Open Query"), QString(), FileFilter);
    if (path.isEmpty())
        return;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        ui::showError(this, QStringLiteral("Cannot read %1: %2").arg(path, file.errorString()));
        return;
    }
    // ReadModelFile parses the bytes against m_model. For each table it calls `columns`, which
    // loads that table's fields from the host under a busy scope.
    const QByteArray bytes = file.readAll();
    const auto columns = [this](const QString &name) {
        ui::BusyScope busy(m_main);
        return m_engine->LoadColumns(name);
    };
    const ModelRead read = ReadModelFile(bytes, QFileInfo(path).fileName(), columns, m_engine->sqlNaming(), m_model);
    // When the load fails, only the error is shown and the window is left as it was.
    if (!read.loaded) {
        ui::showError(this, read.error);
        return;
    }
    // As New Model, for the rest of the window.
    setPageText(*m_sql, QString());
    m_engine->ClearStatement();
    m_pages->setCurrentIndex(0);
    // applyModelSettings sets the library and calls OpenLibrary, and it runs before refresh, so
    // the boxes are drawn under the restored layout.
    if (read.settingsRead)
        applyModelSettings(read.settings);
    refresh();
    // All skipped lines go into one box, one per line. An error reported for a load that still
    // succeeded is shown after that box.
    if (!read.skipped.isEmpty())
        ui::showInformation(this, QStringLiteral("Some lines of %1 were not read:\n%2")
                                      .arg(QFileInfo(path).fileName(), read.skipped.join(u'\n')));
    if (!read.error.isEmpty())
        ui::showError(this, read.error);
}

ModelSettings TOQBForm::modelSettings() const
{
    ModelSettings s;
    // The geometry comes from the MDI frame when the form sits in one, otherwise from the form
    // itself. applyModelSettings uses the same choice.
    const QWidget *frame = subWindow() ? static_cast<const QWidget *>(subWindow()) : this;
    s.layout.maximised = frame->isMaximized();
    s.layout.top = frame->y();
    s.layout.left = frame->x();
    s.layout.height = frame->height();
    s.layout.width = frame->width();
    // The table list's button is down from the start, though its list is hidden.
    s.layout.showTables = true;
    // A hidden list is saved with width 0, which applyModelSettings reads as "leave the splitter
    // as it is".
    s.layout.tableListWidth = m_tableList->isVisible() ? m_tableList->width() : 0;
    s.layout.showPages = action(QStringLiteral("ShowPages"))->isChecked();
    s.layout.pagesHeight = m_pages->height();
    s.databaseName = m_engine->DatabaseName();
    s.showSystemTables = m_engine->ShowSystemTables;
    return s;
}

// A maximised window takes precedence over the stored geometry. A zero width or height leaves the
// geometry as it is.
void TOQBForm::applyModelSettings(const ModelSettings &s)
{
    QWidget *frame = subWindow() ? static_cast<QWidget *>(subWindow()) : this;
    if (s.layout.maximised) {
        frame->showMaximized();
    } else if (s.layout.width > 0 && s.layout.height > 0) {
        frame->showNormal();
        frame->setGeometry(s.layout.left, s.layout.top, s.layout.width, s.layout.height);
    }
    m_tableList->setVisible(s.layout.showTables);
    // The saved width goes to the list and the rest to the work area. For example, an 800-pixel
    // splitter with a saved width of 200 gives {600, 200}. The max(1, …) keeps the work area at
    // least 1 pixel when the saved width is larger than the splitter.
    if (s.layout.showTables && s.layout.tableListWidth > 0)
        m_workSplitter->setSizes({std::max(1, m_workSplitter->width() - s.layout.tableListWidth),
                                  s.layout.tableListWidth});
    // This triggers ShowPagesExecute only when the checked state actually changes.
    action(QStringLiteral("ShowPages"))->setChecked(s.layout.showPages);
    if (s.layout.pagesHeight > 0)
        m_pageSplitter->setSizes({std::max(1, m_pageSplitter->height() - s.layout.pagesHeight), s.layout.pagesHeight});
    // SetDatabaseName closes any open result; OpenLibrary then rebinds the result grid and the
    // title.
    m_engine->SetDatabaseName(s.databaseName);
    m_engine->ShowSystemTables = s.showSystemTables;
    OpenLibrary();
}

} // namespace qb
