// The table window on the embedded host: tabs per kind of file, caption, viewing, editing,
// commit with the reconcile dialog, the close question, sorting and the cell views.
#include "app/mainform.h"
#include "../export/readers.h"
#include "app/session.h"
#include "export/writer.h"
#include "output/exportform.h"
#include "support/modal.h"
#include "support/registry.h"
#include "support/scriptedprompter.h"
#include "table/cellhint.h"
#include "table/tableform.h"
#include "tablewindows.h"
#include "testsupport.h"
#include "ui/datagridview.h"
#include "ui/datasetmodel.h"
#include "ui/navigatorbar.h"

#include <QAction>
#include <QButtonGroup>
#include <QRadioButton>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>
#include <QSignalSpy>
#include <QMdiSubWindow>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>
#include <QtTest>

using testsupport::rows;
using testsupport::value;

class TestTableForm : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void tabSets_data();
    void tabSets();
    void caption();
    void sameFileComesForward();
    void tableMenuAndHelp();
    void twinRowsChangeOne();
    void insertLeavesDefaults();
    void reconcileChoices_data();
    void reconcileChoices();
    void refusedRowIsReported();
    void closeQuestion_data();
    void closeQuestion();
    void closeAllStopsOnCancel();
    void awkwardSortNames_data();
    void awkwardSortNames();
    void formatsAfterSort();
    void cellViews_data();
    void cellViews();
    void nullCellView();
    void changeToNewRowHitsOnlyIt_data();
    void changeToNewRowHitsOnlyIt();
    void closedWhileBusyOutlivesAction();
    void openCellEditorIsAskedAbout();
    void secondOpenWhileBusyMakesOneWindow();
    void reusedRecordNumberIsNotTheRow();
    void exportViewsDataFirst();
    void exportReadsHostRowsInSort();
    void exportSelectedRows();

private:
    table::TTableForm *open(const QString &file, QChar kind = u'F', QChar attribute = u'P',
                            const QString &description = QString())
    {
        m_main->OpenTable(file, QStringLiteral("TLIB"), kind, attribute, description);
        return tableOf(file);
    }
    table::TTableForm *tableOf(const QString &file) const { return testsupport::tableWindow(*m_main, file); }
    // Edits one cell through the model and leaves the row, as the grid does.
    static void edit(table::TTableForm &form, int row, int column, const QString &text)
    {
        QVERIFY(form.DSQuery->setData(form.DSQuery->index(row, column), text, Qt::EditRole));
        form.DSQuery->submitRow();
    }
    void viewData(table::TTableForm &form) { form.action(QStringLiteral("ViewData"))->trigger(); }
    // Export through the dialog to CSV (the selected rows only, if asked); the file's rows.
    exporttest::Table exportCsv(table::TTableForm &form, bool selectedOnly,
                                const std::function<void(output::TExportForm *)> &look = {})
    {
        const QString target = m_dir.path() + QStringLiteral("/table.csv");
        QFile::remove(target);
        m_prompter->fileAnswers << target;
        bool shown = false;
        testsupport::whenShown<output::TExportForm>([&](output::TExportForm *d) {
            shown = true;
            if (look)
                look(d);
            d->RG_TypeItems->button(int(dataexport::Format::Csv))->click();
            if (selectedOnly)
                d->RB_SelectedRows->click();
            d->Export->trigger();
        });
        form.action(QStringLiteral("Export"))->trigger();
        if (!shown)
            qWarning("the export dialog was not shown");
        QString text = QString::fromUtf8(testsupport::fileBytes(target));
        text.remove(QChar(0xFEFF));
        return exporttest::readDelimited(text, u',');
    }
    // View Data, then every row read.
    void viewAll(table::TTableForm &form)
    {
        viewData(form);
        form.data()->fetchAll();
        form.DSQuery->refresh();
    }

    testsupport::PrivateRegistry m_registry;
    testsupport::DataDir m_dir;
    std::unique_ptr<db::Connection> m_other; // another job
    std::unique_ptr<Session> m_session;
    std::unique_ptr<TMainForm> m_main;
    std::unique_ptr<testsupport::ScriptedPrompter> m_prompter;
};

void TestTableForm::initTestCase()
{
    m_other = testsupport::connect(m_dir.path(), false, false);
    m_other->executeDirect(QStringLiteral("CREATE SCHEMA TLIB"));
}

// Fresh files and a fresh main window for each test.
void TestTableForm::init()
{
    for (const char *t : {"TWINS", "AWK", "TYPES", "DFT", "KEYED", "NEWROW"})
        if (value(*m_other, QStringLiteral("SELECT COUNT(*) FROM QSYS2.SYSTABLES WHERE TABLE_SCHEMA = 'TLIB' AND "
                                           "TABLE_NAME = '%1'")
                                .arg(QLatin1String(t)))
                .toLongLong()
            > 0)
            m_other->executeDirect(QStringLiteral("DROP TABLE TLIB.%1").arg(QLatin1String(t)));
    for (const char *sql : {
             "CREATE TABLE TLIB.TWINS (NAME CHAR(4), QTY INTEGER, NOTE VARCHAR(10))",
             "INSERT INTO TLIB.TWINS VALUES ('a', 1, 'x'), ('a', 1, 'x'), ('a', 1, 'x'), ('b', 2, 'y')",
             "CREATE TABLE TLIB.AWK (\"order\" INTEGER, \"Lower\" CHAR(3), \"A\"\"B\" INTEGER, \"SELECT\" INTEGER)",
             "INSERT INTO TLIB.AWK VALUES (3, 'c', 1, 2), (1, 'b', 3, 1), (2, 'a', 2, 3)",
             "CREATE TABLE TLIB.TYPES (C CHAR(3), I INTEGER, D DECIMAL(5,2), N NUMERIC(3,0), DT DATE)",
             "INSERT INTO TLIB.TYPES VALUES ('AB ', 258, -1.5, 12, '2005-03-14'), (NULL, NULL, NULL, NULL, NULL)",
             "CREATE TABLE TLIB.DFT (ID INTEGER NOT NULL, NAME CHAR(6) NOT NULL DEFAULT 'dflt', QTY INTEGER DEFAULT 5)",
             "CREATE TABLE TLIB.KEYED (ID INTEGER NOT NULL PRIMARY KEY, NAME VARCHAR(10))",
             "INSERT INTO TLIB.KEYED VALUES (1, 'one'), (2, 'two')",
         })
        m_other->executeDirect(QString::fromLatin1(sql));
    m_registry.clear();
    m_prompter = std::make_unique<testsupport::ScriptedPrompter>();
    m_session = std::make_unique<Session>(m_dir.path());
    m_main = std::make_unique<TMainForm>(*m_session);
    m_main->show();
}

void TestTableForm::cleanup()
{
    // Whatever a test left pending is dropped unasked.
    m_prompter->answers = QList<QMessageBox::StandardButton>(20, QMessageBox::No);
    m_main.reset();
    m_session.reset();
    m_prompter.reset();
}

void TestTableForm::tabSets_data()
{
    QTest::addColumn<QChar>("kind");
    QTest::addColumn<QChar>("attribute");
    QTest::addColumn<QStringList>("tabs");
    QTest::addColumn<bool>("tabBar");
    const QStringList physical = {"Fields", "Data", "Members", "Logical File", "Cobol Copy", "DDS", "DDL"};
    const QStringList logical = {"Fields", "Data", "Members", "Cobol Copy", "DDS", "DDL", "Extended Info"};
    QTest::newRow("physical file") << QChar(u'F') << QChar(u'P') << physical << true;
    QTest::newRow("SQL table") << QChar(u'F') << QChar(u'T') << physical << true;
    QTest::newRow("alias or DDM file") << QChar(u'F') << QChar(u'A') << QStringList{"Data", "DDMF Attributes"} << true;
    QTest::newRow("logical file") << QChar(u'L') << QChar(u'L') << logical << true;
    QTest::newRow("other file") << QChar(u'L') << QChar(u'X') << logical << true;
    QTest::newRow("source file") << QChar(u'S') << QChar(u'S') << QStringList{"Members"} << false;
}

void TestTableForm::tabSets()
{
    QFETCH(QChar, kind);
    QFETCH(QChar, attribute);
    QFETCH(QStringList, tabs);
    QFETCH(bool, tabBar);
    table::TTableForm *form = open(QStringLiteral("TWINS"), kind, attribute);
    QVERIFY(form);
    QStringList shown;
    for (int i = 0; i < form->PageControl->count(); ++i)
        if (form->PageControl->isTabVisible(i))
            shown << form->PageControl->tabText(i);
    QCOMPARE(shown, tabs);
    QCOMPARE(form->PageControl->tabBar()->isVisibleTo(form), tabBar);
    // It opens on the Fields page, or on the first page shown where that one is hidden.
    QCOMPARE(form->PageControl->tabText(form->PageControl->currentIndex()), tabs.first());
}

void TestTableForm::caption()
{
    table::TTableForm *form =
        open(QStringLiteral("TWINS"), u'F', u'P', QStringLiteral("Twin rows") + QChar(0) + QStringLiteral("junk"));
    QCOMPARE(form->windowTitle(),
             QStringLiteral("Table: :\\\\%1\\TLIB\\TWINS  Twin rows").arg(form->systemName()).trimmed());
    QVERIFY(form->WindowMenuItem);
    QCOMPARE(form->WindowMenuItem->text(), QStringLiteral("TLIB\\TWINS"));
    QCOMPARE(form->helpContext(), 9001);
}

void TestTableForm::sameFileComesForward()
{
    table::TTableForm *first = open(QStringLiteral("TWINS"));
    open(QStringLiteral("KEYED"));
    m_main->OpenTable(QStringLiteral(" TWINS "), QStringLiteral("TLIB "), u'F', u'P', QString());
    int tables = 0;
    for (ui::TMyChildForm *c : m_main->children())
        tables += qobject_cast<table::TTableForm *>(c) ? 1 : 0;
    QCOMPARE(tables, 2);
    QCOMPARE(m_main->mdiArea()->activeSubWindow(), first->subWindow());
}

// While the window is active its Table menu is in the menu bar, and F1 opens its manual page.
void TestTableForm::tableMenuAndHelp()
{
    table::TTableForm *form = open(QStringLiteral("TWINS"));
    QStringList bar;
    for (QAction *a : m_main->menuBar()->actions())
        bar << a->text();
    QVERIFY2(bar.contains(QStringLiteral("Table")), qPrintable(bar.join(u',')));
    QStringList items;
    for (QAction *a : form->mergedMenus().first()->actions())
        items << (a->isSeparator() ? QStringLiteral("-") : a->text());
    QCOMPARE(items, (QStringList{"Refresh", "-", "Create Copy", "Create DDL", "Create DDS", "-",
                                 "Clone Table Structure"}));
    QVERIFY(form->action(QStringLiteral("CloneTable"))->isEnabled());
    QSignalSpy help(m_main.get(), &TMainForm::helpRequested);
    m_main->action(QStringLiteral("Help"))->trigger();
    QCOMPARE(help.size(), 1);
    QCOMPARE(help.first().first().toString(), QStringLiteral("table.html"));
}

// Three identical rows without a key: a change names its row by record number, so one changes.
void TestTableForm::twinRowsChangeOne()
{
    table::TTableForm *form = open(QStringLiteral("TWINS"));
    viewData(*form);
    QVERIFY(form->data());
    QCOMPARE(form->DSQuery->columnCount(), 3); // the record number stays out of sight
    edit(*form, 1, 1, QStringLiteral("7"));
    form->DSQuery->removeRow(2);
    form->action(QStringLiteral("Commit"))->trigger();
    QVERIFY(m_prompter->reconciled.isEmpty());
    QCOMPARE(value(*m_other, QStringLiteral("SELECT COUNT(*) FROM TLIB.TWINS WHERE QTY = 7")).toLongLong(), 1);
    QCOMPARE(value(*m_other, QStringLiteral("SELECT COUNT(*) FROM TLIB.TWINS WHERE QTY = 1")).toLongLong(), 1);
    QVERIFY(!form->data()->hasChanges());
}

// A row added with the navigator sends only the fields typed in; the host fills the rest.
void TestTableForm::insertLeavesDefaults()
{
    table::TTableForm *form = open(QStringLiteral("DFT"));
    viewData(*form);
    form->DBNavigator1->button(ui::NavigatorBar::Insert)->click();
    QCOMPARE(form->DSQuery->rowCount(), 1);
    edit(*form, 0, 0, QStringLiteral("42"));
    form->action(QStringLiteral("Commit"))->trigger();
    const QList<db::Row> got = rows(*m_other, QStringLiteral("SELECT ID, NAME, QTY FROM TLIB.DFT"));
    QCOMPARE(got.size(), 1);
    QCOMPARE(got.first().at(0).toLongLong(), 42);
    QCOMPARE(got.first().at(1).toString().trimmed(), QStringLiteral("dflt"));
    QCOMPARE(got.first().at(2).toLongLong(), 5);
}

// Another job changed or deleted the row the user edited; each answer of the reconcile dialog.
void TestTableForm::reconcileChoices_data()
{
    QTest::addColumn<QString>("otherJob");
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("pending");   // the change still waits afterwards
    QTest::addColumn<QString>("hostNote"); // NOTE of the row 'b' on the host afterwards; empty: gone
    QTest::addColumn<QString>("shownNote"); // NOTE of the row shown; empty: not shown
    const QString change = QStringLiteral("UPDATE TLIB.TWINS SET QTY = 9 WHERE NAME = 'b'");
    const QString remove = QStringLiteral("DELETE FROM TLIB.TWINS WHERE NAME = 'b'");
    using A = ui::ReconcileAction;
    QTest::newRow("changed, skip") << change << int(A::Skip) << true << "y" << "mine";
    QTest::newRow("changed, overwrite") << change << int(A::Overwrite) << false << "mine" << "mine";
    QTest::newRow("changed, discard") << change << int(A::Discard) << false << "y" << "y";
    QTest::newRow("changed, abort") << change << int(A::Abort) << true << "y" << "mine";
    QTest::newRow("deleted, skip") << remove << int(A::Skip) << true << "" << "mine";
    QTest::newRow("deleted, discard") << remove << int(A::Discard) << false << "" << "";
}

void TestTableForm::reconcileChoices()
{
    QFETCH(QString, otherJob);
    QFETCH(int, answer);
    QFETCH(bool, pending);
    QFETCH(QString, hostNote);
    QFETCH(QString, shownNote);
    table::TTableForm *form = open(QStringLiteral("TWINS"));
    viewAll(*form);
    QCOMPARE(form->DSQuery->rowCount(), 4);
    edit(*form, 3, 2, QStringLiteral("mine"));
    m_other->executeDirect(otherJob);
    m_prompter->reconcileAnswers = {ui::ReconcileAction(answer)};
    form->action(QStringLiteral("Commit"))->trigger();

    QCOMPARE(m_prompter->reconciled.size(), 1);
    const ui::ReconcileRequest &asked = m_prompter->reconciled.first();
    QCOMPARE(asked.table, QStringLiteral("TLIB/TWINS"));
    QCOMPARE(asked.change, QStringLiteral("Modify"));
    QCOMPARE(asked.rowDeleted, otherJob.startsWith(u"DELETE"));
    QCOMPARE(asked.fields.size(), 3);
    QCOMPARE(asked.fields.at(2).mine, QStringLiteral("mine"));
    QCOMPARE(asked.fields.at(2).original, QStringLiteral("y"));
    if (!asked.rowDeleted)
        QCOMPARE(asked.fields.at(1).current, QStringLiteral("9"));

    QCOMPARE(form->data()->hasChanges(), pending);
    const QVariant host = value(*m_other, QStringLiteral("SELECT NOTE FROM TLIB.TWINS WHERE NAME = 'b'"));
    QCOMPARE(host.isValid() ? host.toString() : QString(), hostNote);
    QString shown;
    for (int r = 0; r < form->DSQuery->rowCount(); ++r)
        if (form->DSQuery->index(r, 0).data().toString().trimmed() == u"b")
            shown = form->DSQuery->index(r, 2).data().toString();
    QCOMPARE(shown, shownNote);
    if (answer == int(ui::ReconcileAction::Overwrite)) // the other job's field stays
        QCOMPARE(value(*m_other, QStringLiteral("SELECT QTY FROM TLIB.TWINS WHERE NAME = 'b'")).toLongLong(), 9);
}

// A duplicate key comes to the dialog with the host's message; the other changes are applied.
void TestTableForm::refusedRowIsReported()
{
    table::TTableForm *form = open(QStringLiteral("KEYED"));
    viewData(*form);
    edit(*form, 0, 0, QStringLiteral("2"));
    edit(*form, 1, 1, QStringLiteral("deux"));
    form->action(QStringLiteral("Commit"))->trigger();
    QCOMPARE(m_prompter->reconciled.size(), 1);
    QVERIFY2(m_prompter->reconciled.first().message.contains(u"SQL0803"),
             qPrintable(m_prompter->reconciled.first().message));
    QCOMPARE(value(*m_other, QStringLiteral("SELECT NAME FROM TLIB.KEYED WHERE ID = 2")).toString(),
             QStringLiteral("deux"));
    QVERIFY(form->data()->hasChanges());
}

void TestTableForm::closeQuestion_data()
{
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("closed");
    QTest::addColumn<qint64>("hostQty");
    QTest::newRow("yes commits") << int(QMessageBox::Yes) << true << qint64(8);
    QTest::newRow("no discards") << int(QMessageBox::No) << true << qint64(2);
    QTest::newRow("cancel stays") << int(QMessageBox::Cancel) << false << qint64(2);
}

void TestTableForm::closeQuestion()
{
    QFETCH(int, answer);
    QFETCH(bool, closed);
    QFETCH(qint64, hostQty);
    table::TTableForm *form = open(QStringLiteral("TWINS"));
    viewAll(*form);
    edit(*form, 3, 1, QStringLiteral("8"));
    QPointer<QMdiSubWindow> sub = form->subWindow();
    m_prompter->answers = {QMessageBox::StandardButton(answer)};
    sub->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCOMPARE(m_prompter->texts(), QStringList{QStringLiteral("Commit changes to TLIB/TWINS?")});
    QCOMPARE(sub.isNull(), closed);
    QCOMPARE(value(*m_other, QStringLiteral("SELECT QTY FROM TLIB.TWINS WHERE NAME = 'b'")).toLongLong(), hostQty);
    if (!closed)
        QVERIFY(form->data()->hasChanges());
}

// Cancel on one window stops Close All, and the change of system, before any window goes.
void TestTableForm::closeAllStopsOnCancel()
{
    table::TTableForm *form = open(QStringLiteral("TWINS"));
    open(QStringLiteral("KEYED"));
    viewData(*form);
    edit(*form, 0, 1, QStringLiteral("5"));
    m_prompter->answers = {QMessageBox::Cancel};
    m_main->action(QStringLiteral("CloseAll"))->trigger();
    QCOMPARE(m_main->children().size(), 2);
    m_prompter->answers = {QMessageBox::Cancel};
    QVERIFY(!m_main->closeAllWindows());
    QCOMPARE(m_main->children().size(), 2);
    m_prompter->answers = {QMessageBox::Cancel};
    QVERIFY(!m_main->close());
    QCOMPARE(m_main->children().size(), 2);
    m_prompter->answers = {QMessageBox::No};
    QVERIFY(m_main->closeAllWindows());
    QCOMPARE(m_main->children().size(), 0);
}

// Names that are lower case, a keyword or hold a quote sort on the host all the same.
void TestTableForm::awkwardSortNames_data()
{
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("quoted");
    QTest::addColumn<QString>("first"); // the first row's value in that column
    QTest::newRow("lower case") << 0 << "\"order\"" << "1";
    QTest::newRow("mixed case") << 1 << "\"Lower\"" << "a";
    QTest::newRow("inner quote") << 2 << "\"A\"\"B\"" << "1";
    QTest::newRow("keyword") << 3 << "\"SELECT\"" << "1";
}

void TestTableForm::awkwardSortNames()
{
    QFETCH(int, column);
    QFETCH(QString, quoted);
    QFETCH(QString, first);
    table::TTableForm *form = open(QStringLiteral("AWK"));
    viewData(*form);
    form->DataGrid->setCurrentIndex(form->DSQuery->index(1, column));
    form->action(QStringLiteral("SortByColumn"))->trigger();
    QVERIFY2(form->queryText().endsWith(QStringLiteral(" Order by ") + quoted), qPrintable(form->queryText()));
    QCOMPARE(form->DSQuery->index(0, column).data().toString().trimmed(), first);
    QCOMPARE(form->DataGrid->currentIndex().column(), column);
}

// A sort leaves the formats as they were and the flag true; the next toggle clears it.
void TestTableForm::formatsAfterSort()
{
    table::TTableForm *form = open(QStringLiteral("AWK"));
    viewData(*form);
    const QList<QString> formats = form->data()->displayFormats();
    form->DataGrid->setCurrentIndex(form->DSQuery->index(0, 0));
    form->action(QStringLiteral("SortByColumn"))->trigger();
    QCOMPARE(form->data()->displayFormats(), formats);
    QVERIFY(form->formatsShown());
    form->action(QStringLiteral("ChangeFormat"))->trigger();
    QVERIFY(!form->formatsShown());
}

void TestTableForm::cellViews_data()
{
    QTest::addColumn<int>("column");
    QTest::addColumn<bool>("ebcdic");
    QTest::addColumn<QString>("text");
    QTest::newRow("char hex") << 0 << false << "AB \r\n---\r\n442\r\n120";
    QTest::newRow("char ebcdic") << 0 << true << QStringLiteral("\u00c1\u00c2@\r\n---\r\ncc4\r\n120");
    // 258 as four big-endian bytes: all four shown.
    QTest::newRow("integer hex") << 1 << false << "    \r\n----\r\n0000\r\n0012";
}

void TestTableForm::cellViews()
{
    QFETCH(int, column);
    QFETCH(bool, ebcdic);
    QFETCH(QString, text);
    table::TTableForm *form = open(QStringLiteral("TYPES"));
    viewData(*form);
    form->DataGrid->setCurrentIndex(form->DSQuery->index(0, column));
    form->showCellView(ebcdic, QPoint(10, 10));
    auto *hint = form->findChild<table::CellHint *>();
    QVERIFY(hint && hint->isVisible());
    QCOMPARE(hint->text(), text);
    // Another cell hides it, as does another window becoming the active one.
    form->DataGrid->setCurrentIndex(form->DSQuery->index(0, column == 0 ? 1 : 0));
    QVERIFY(!hint->isVisible());
    form->showCellView(ebcdic, QPoint(10, 10));
    QVERIFY(hint->isVisible());
    open(QStringLiteral("KEYED"));
    QVERIFY(m_main->mdiArea()->activeSubWindow() != form->subWindow());
    QVERIFY(!hint->isVisible());
}

void TestTableForm::nullCellView()
{
    table::TTableForm *form = open(QStringLiteral("TYPES"));
    viewData(*form);
    form->DataGrid->setCurrentIndex(form->DSQuery->index(1, 2));
    form->action(QStringLiteral("ViewHex"))->trigger();
    QCOMPARE(m_prompter->texts(), QStringList{QStringLiteral("D is NULL")});
    QVERIFY(!form->findChild<table::CellHint *>()->isVisible());
}

// A row added and committed, then changed and deleted: the host filled its unset fields, so
// only it may change, never an older row that matches what the grid shows of it. Where the
// fields the user set name it alone it is read back (record number and defaults); where they
// do not, a change to it is refused as ambiguous and the older row stays as it was.
void TestTableForm::changeToNewRowHitsOnlyIt_data()
{
    QTest::addColumn<qint64>("olderId");
    QTest::newRow("told apart") << qint64(7);
    QTest::newRow("same typed values as an older row") << qint64(1);
}

void TestTableForm::changeToNewRowHitsOnlyIt()
{
    QFETCH(qint64, olderId);
    const bool ambiguous = olderId == 1;
    m_other->executeDirect(QStringLiteral("CREATE TABLE TLIB.NEWROW (ID INTEGER, QTY INTEGER DEFAULT 5)"));
    m_other->executeDirect(QStringLiteral("INSERT INTO TLIB.NEWROW VALUES (?, NULL)"), db::Params{olderId});
    table::TTableForm *form = open(QStringLiteral("NEWROW"));
    viewData(*form);
    form->DBNavigator1->button(ui::NavigatorBar::Insert)->click();
    edit(*form, 1, 0, QStringLiteral("1"));
    form->action(QStringLiteral("Commit"))->trigger();
    QCOMPARE(value(*m_other, QStringLiteral("SELECT COUNT(*) FROM TLIB.NEWROW WHERE QTY = 5")).toLongLong(), 1);
    QCOMPARE(form->DSQuery->index(1, 1).data().toString(), ambiguous ? QString() : QStringLiteral("5"));

    edit(*form, 1, 0, QStringLiteral("2"));
    form->action(QStringLiteral("Commit"))->trigger();
    QCOMPARE(m_prompter->reconciled.size(), ambiguous ? 1 : 0);
    const QList<db::Row> older = {{QVariant(olderId), QVariant()}};
    QCOMPARE(rows(*m_other, QStringLiteral("SELECT ID, QTY FROM TLIB.NEWROW WHERE QTY IS NULL")), older);
    if (ambiguous)
        return;
    QCOMPARE(value(*m_other, QStringLiteral("SELECT COUNT(*) FROM TLIB.NEWROW WHERE ID = 2 AND QTY = 5")).toLongLong(),
             1);
    form->DSQuery->removeRow(1);
    form->action(QStringLiteral("Commit"))->trigger();
    QCOMPARE(rows(*m_other, QStringLiteral("SELECT ID, QTY FROM TLIB.NEWROW")), older);
}

// The window is closed while an action's busy indication lets events run: it must stay until
// the action is done (the action goes on using it).
void TestTableForm::closedWhileBusyOutlivesAction()
{
    table::TTableForm *form = open(QStringLiteral("TWINS"));
    QPointer<QMdiSubWindow> sub = form->subWindow();
    bool inAction = false;
    bool destroyedInAction = false;
    connect(form, &QObject::destroyed, this, [&] { destroyedInAction = inAction; });
    QMetaObject::invokeMethod(sub, &QMdiSubWindow::close, Qt::QueuedConnection);
    inAction = true;
    form->action(QStringLiteral("ViewData"))->trigger();
    inAction = false;
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!destroyedInAction);
    // Closed once the action is done.
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(sub.isNull());
}

// A value typed in a cell whose editor is still open is a pending change too: closing asks.
void TestTableForm::openCellEditorIsAskedAbout()
{
    table::TTableForm *form = open(QStringLiteral("TWINS"));
    form->PageControl->setCurrentWidget(form->TSData);
    viewAll(*form);
    const QModelIndex cell = form->DSQuery->index(3, 1);
    form->DataGrid->setCurrentIndex(cell);
    form->DataGrid->edit(cell);
    auto *editor = form->DataGrid->findChild<QLineEdit *>(QStringLiteral("CellEditor"));
    QVERIFY(editor);
    editor->setText(QStringLiteral("8"));
    QPointer<QMdiSubWindow> sub = form->subWindow();
    m_prompter->answers = {QMessageBox::Yes};
    sub->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCOMPARE(m_prompter->texts(), QStringList{QStringLiteral("Commit changes to TLIB/TWINS?")});
    QCOMPARE(value(*m_other, QStringLiteral("SELECT QTY FROM TLIB.TWINS WHERE NAME = 'b'")).toLongLong(), 8);
}

// A second open of the same file arriving while the first one's busy indication lets events
// run still gives one window.
void TestTableForm::secondOpenWhileBusyMakesOneWindow()
{
    TMainForm *main = m_main.get();
    QMetaObject::invokeMethod(
        main, [main] { main->OpenTable(QStringLiteral("TWINS"), QStringLiteral("TLIB"), u'F', u'P', QString()); },
        Qt::QueuedConnection);
    open(QStringLiteral("TWINS"));
    QCoreApplication::processEvents();
    int tables = 0;
    for (ui::TMyChildForm *c : m_main->children())
        tables += qobject_cast<table::TTableForm *>(c) ? 1 : 0;
    QCOMPARE(tables, 1);
}

// Another job deleted the row and a new row took its record number: the reconcile dialog must
// not offer that stranger as the current row, and Overwrite must not change it.
void TestTableForm::reusedRecordNumberIsNotTheRow()
{
    table::TTableForm *form = open(QStringLiteral("TWINS"));
    viewAll(*form);
    edit(*form, 3, 2, QStringLiteral("mine"));
    m_other->executeDirect(QStringLiteral("DELETE FROM TLIB.TWINS WHERE NAME = 'b'"));
    m_other->executeDirect(QStringLiteral("INSERT INTO TLIB.TWINS VALUES ('z', 9, 'q')"));
    // The new row took the deleted one's record number.
    QCOMPARE(value(*m_other, QStringLiteral("SELECT RRN(T) FROM TLIB.TWINS T WHERE NAME = 'z'")),
             form->data()->value(3, form->data()->rrnColumn()));
    m_prompter->reconcileAnswers = {ui::ReconcileAction::Overwrite};
    form->action(QStringLiteral("Commit"))->trigger();
    QCOMPARE(m_prompter->reconciled.size(), 1);
    QVERIFY(m_prompter->reconciled.first().rowDeleted);
    QCOMPARE(value(*m_other, QStringLiteral("SELECT NOTE FROM TLIB.TWINS WHERE NAME = 'z'")).toString(),
             QStringLiteral("q"));
}

// Export on a window whose data were never shown reads them first, then exports the file's
// rows in their order, the hidden record number left out.
void TestTableForm::exportViewsDataFirst()
{
    table::TTableForm *form = open(QStringLiteral("AWK"));
    QVERIFY(form->action(QStringLiteral("Export"))->isEnabled());
    QVERIFY(!form->data());
    bool viewedAtDialog = false;
    const exporttest::Table t =
        exportCsv(*form, false, [&](output::TExportForm *) { viewedAtDialog = form->data() != nullptr; });
    QVERIFY(viewedAtDialog);
    QCOMPARE(t.size(), 4);
    QCOMPARE(t.at(0), (QStringList{QStringLiteral("order"), QStringLiteral("Lower"), QStringLiteral("A\"B"),
                                   QStringLiteral("SELECT")}));
    // CHAR values as the host holds them, blanks and all.
    QCOMPARE(t.at(1), (QStringList{QStringLiteral("3"), QStringLiteral("c  "), QStringLiteral("1"), QStringLiteral("2")}));
    QCOMPARE(t.at(3).at(0), QStringLiteral("2"));
    QCOMPARE(m_prompter->texts(), QStringList());
}

// The rows come from the host in the window's sort; changes not committed are not in them and
// stay pending, unasked.
void TestTableForm::exportReadsHostRowsInSort()
{
    table::TTableForm *form = open(QStringLiteral("AWK"));
    viewData(*form);
    form->DataGrid->setCurrentIndex(form->DSQuery->index(0, 0));
    form->action(QStringLiteral("SortByColumn"))->trigger();
    edit(*form, 0, 1, QStringLiteral("zz"));
    QVERIFY(form->data()->hasChanges());
    const exporttest::Table t = exportCsv(*form, false);
    QCOMPARE(t.size(), 4);
    QCOMPARE(t.at(1), (QStringList{QStringLiteral("1"), QStringLiteral("b  "), QStringLiteral("3"), QStringLiteral("1")}));
    QCOMPARE(t.at(2).mid(0, 2), (QStringList{QStringLiteral("2"), QStringLiteral("a  ")}));
    QCOMPARE(t.at(3).mid(0, 2), (QStringList{QStringLiteral("3"), QStringLiteral("c  ")}));
    QVERIFY(form->data()->hasChanges());
    QCOMPARE(form->data()->value(0, 1).toString(), QStringLiteral("zz"));
    QCOMPARE(m_prompter->texts(), QStringList());
}

// "Only selected rows" exports the rows selected in the grid, each one once even among
// identical rows.
void TestTableForm::exportSelectedRows()
{
    table::TTableForm *form = open(QStringLiteral("TWINS"));
    viewData(*form);
    QItemSelectionModel *selection = form->DataGrid->selectionModel();
    selection->select(form->DSQuery->index(1, 0), QItemSelectionModel::ClearAndSelect);
    selection->select(form->DSQuery->index(3, 2), QItemSelectionModel::Select);
    bool offered = false;
    const exporttest::Table t =
        exportCsv(*form, true, [&](output::TExportForm *d) { offered = d->RB_SelectedRows->isEnabled(); });
    QVERIFY(offered);
    QCOMPARE(t.size(), 3);
    QCOMPARE(t.at(1), (QStringList{QStringLiteral("a   "), QStringLiteral("1"), QStringLiteral("x")}));
    QCOMPARE(t.at(2), (QStringList{QStringLiteral("b   "), QStringLiteral("2"), QStringLiteral("y")}));
}

QTEST_MAIN(TestTableForm)
#include "tst_tableform.moc"
