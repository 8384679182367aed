// The query window: running statements, the result grid and its tools, the row count, the
// field list and the SQL tools, driven through its actions and named controls.
#include "../export/readers.h"
#include "db/dataset.h"
#include "db/gridformats.h"
#include "export/writer.h"
#include "output/exportform.h"
#include "emulator/testdata.h"
#include "queryfixture.h"
#include "sql/historypage.h"
#include "support/modal.h"
#include "ui/completionpopup.h"
#include "ui/datasetmodel.h"
#include "ui/navigatorbar.h"
#include "ui/sqleditor.h"

#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QClipboard>
#include <QDir>
#include <QRadioButton>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QToolButton>

using testsupport::QueryHost;

namespace {

// Text of the message pane.
QString memo(sql::TQueryForm *f)
{
    return f->Memo1->toPlainText();
}

void run(sql::TQueryForm *f, const QString &text)
{
    // updateActions is called because runqry's enabled state follows the editor's text; a failing
    // QVERIFY returns from run only, and the caller's checks then fail.
    f->editor()->setText(text);
    f->updateActions();
    QVERIFY(f->action(QStringLiteral("runqry"))->isEnabled());
    f->action(QStringLiteral("runqry"))->trigger();
}

bool resultTabVisible(sql::TQueryForm *f)
{
    // The result tab is hidden until a statement has run.
    return f->PageControl->isTabVisible(f->PageControl->indexOf(f->TsResult));
}

} // namespace

class TstQueryForm : public QObject {
    Q_OBJECT

private slots:
    void opensWithCaptionAndLastStatement()
    {
        QueryHost h;
        h.history.add(QStringLiteral("select 1 from sysibm.sysdummy1"));
        h.history.add(QStringLiteral("select *\nfrom orvdemo.custmast"));
        // With the count at 0, the window's caption number is 1, and closing brings the count back
        // to 0.
        h.count = 0;
        std::unique_ptr<sql::TQueryForm> f(h.open());
        QCOMPARE(f->windowTitle(), QStringLiteral("Query: 1"));
        QCOMPARE(f->WindowImageIndex, 4);
        // The editor starts with the newest record, breaks included.
        QCOMPARE(f->editor()->text(), QStringLiteral("select *\nfrom orvdemo.custmast"));
        QVERIFY(!resultTabVisible(f.get()));
        QCOMPARE(f->PageControl->currentWidget(), f->TsSQL);
        // Prior is enabled because an older record exists; Next is not, as the window stands on
        // the newest.
        QVERIFY(f->action(QStringLiteral("DataSetPrior1"))->isEnabled());
        QVERIFY(!f->action(QStringLiteral("DataSetNext1"))->isEnabled());
        // Closing writes the history and lowers the count.
        f.reset();
        QCOMPARE(h.count, 0);
        QCOMPARE(host::DecodeHistory(testsupport::fileBytes(h.history.filePath()), {}).size(), 2);
    }

    void blankEditorDisablesTextActions()
    {
        QueryHost h;
        std::unique_ptr<sql::TQueryForm> f(h.open());
        // Text of blanks, tabs and breaks only counts as empty.
        f->editor()->setText(QStringLiteral(" \t\r\n "));
        for (const char *n : {"runqry", "VerifySQL", "Beautify", "SaveQuery", "Print"})
            QVERIFY2(!f->action(QString::fromLatin1(n))->isEnabled(), n);
        // Loading needs no text; switching formats needs a result, and there is none yet.
        QVERIFY(f->action(QStringLiteral("LoadQuery"))->isEnabled());
        QVERIFY(!f->action(QStringLiteral("ChangeFormat"))->isEnabled());
        f->editor()->setText(QStringLiteral("x"));
        QVERIFY(f->action(QStringLiteral("runqry"))->isEnabled());
    }

    void statementKinds_data()
    {
        QTest::addColumn<QString>("sql");
        // rows: the statement yields a result set; affected: the message line it leaves, where %1
        // stands for the row count of the updated table.
        QTest::addColumn<bool>("rows");
        QTest::addColumn<QString>("affected");
        QTest::newRow("lower-case select") << "select cmcust from orvdemo.custmast" << true << "";
        QTest::newRow("with") << "with x as (select 1 as n from sysibm.sysdummy1) select * from x" << true << "";
        QTest::newRow("values") << "values (1, 'a')" << true << "";
        QTest::newRow("call") << "call qsys.qcmdexc('CRTLIB KINDS', 0000000011.00000)" << false << "Rows affected: 0";
        QTest::newRow("create") << "create table qtemp.k (a int)" << false << "Rows affected: 0";
        QTest::newRow("update") << "update orvdemo.prodclass set reorddays = reorddays" << false
                                << "Rows affected: %1";
    }
    void statementKinds()
    {
        QFETCH(QString, sql);
        QFETCH(bool, rows);
        QFETCH(QString, affected);
        QueryHost h;
        std::unique_ptr<sql::TQueryForm> f(h.open());
        run(f.get(), sql);
        // The pane's lines; the time line is always the last.
        const QStringList lines = memo(f.get()).split(QLatin1Char('\n'));
        QVERIFY(resultTabVisible(f.get()));
        QVERIFY2(lines.last().startsWith(QLatin1String("Execution time: ")), qPrintable(memo(f.get())));
        // Milliseconds, then the same time as hours, minutes, seconds and milliseconds, such as
        // "Execution time: 12 ms (00h.00m.00s.012ms)".
        QVERIFY(QRegularExpression(QStringLiteral("^Execution time: \\d+ ms \\(\\d\\dh\\.\\d\\dm\\.\\d\\ds\\.\\d{3}ms\\)$"))
                    .match(lines.last())
                    .hasMatch());
        // The busy indication ends after every kind of statement.
        QCOMPARE(h.busy, 0);
        if (rows) {
            QVERIFY(f->result());
            // A result set leaves only the time line, and the result tab is brought to the front.
            QCOMPARE(lines.size(), 1);
            QCOMPARE(f->PageControl->currentWidget(), f->TsResult);
            QVERIFY(f->DataSource1->rowCount() > 0);
        } else {
            QVERIFY(!f->result());
            if (affected.contains(QLatin1String("%1"))) {
                // The UPDATE sets every row, so its affected count equals the table's row count.
                const int n = testsupport::value(*h.connection, QStringLiteral("select count(*) from orvdemo.prodclass"))
                                  .toInt();
                affected = affected.arg(n);
            }
            // No result set: the affected line, then the time line, and the SQL tab stays current.
            QCOMPARE(lines, (QStringList{affected, lines.last()}));
            QCOMPARE(f->PageControl->currentWidget(), f->TsSQL);
        }
    }

    void clicksDuringARunWaitTheirTurn()
    {
        QueryHost h;
        // 100 rows, more than one packet of 30.
        h.fill(QStringLiteral("BIGLIB"), QStringLiteral("ROWS100"), 100);
        std::unique_ptr<sql::TQueryForm> f(h.open());
        run(f.get(), QStringLiteral("select * from biglib.rows100"));
        // Get Count and a second F5 arrive while the busy indication lets events through.
        QMetaObject::invokeMethod(f->B_RecCount, &QPushButton::click, Qt::QueuedConnection);
        // Queued calls are delivered only when events are processed, which happens while the next
        // run's busy indication is up.
        QMetaObject::invokeMethod(f->action(QStringLiteral("runqry")), &QAction::trigger, Qt::QueuedConnection);
        f->editor()->setText(QStringLiteral("select * from biglib.rows100 where id > 50"));
        f->action(QStringLiteral("runqry"))->trigger();
        // After the run and the queued events, no count is running and the button is back to its
        // idle state.
        QVERIFY(!f->isCounting());
        QCOMPARE(f->B_RecCountTag, 0);
        QCOMPARE(f->B_RecCount->text(), QStringLiteral("Get Count"));
        // Two records: the first statement and the filtered one; the repeated text adds none.
        QCOMPARE(h.history.records().size(), 2);
        QCOMPARE(h.busy, 0);
        // The grid holds the first packet of the filtered statement, whose first value is above
        // 50.
        QCOMPARE(f->DataSource1->rowCount(), 30);
        QCOMPARE(f->result()->value(0, 0).toLongLong() > 50, true);
    }

    void runningTheSameTextAgainKeepsOneRecord()
    {
        QueryHost h;
        h.history.add(QStringLiteral("values 0"));
        std::unique_ptr<sql::TQueryForm> f(h.open());
        // Three runs of the same text add a single record next to "values 0".
        for (int i = 0; i < 3; ++i)
            run(f.get(), QStringLiteral("values 1"));
        QCOMPARE(h.history.records().size(), 2);
        // The window's history stands on the statement just run: nothing after it.
        QVERIFY(!f->action(QStringLiteral("DataSetNext1"))->isEnabled());
        // Prior goes to the record before the one just run.
        f->action(QStringLiteral("DataSetPrior1"))->trigger();
        QCOMPARE(f->editor()->text(), QStringLiteral("values 0"));
    }

    void resultArrivesOnePacketAtATime()
    {
        QueryHost h;
        h.fill(QStringLiteral("BIGLIB"), QStringLiteral("ROWS100"), 100);
        std::unique_ptr<sql::TQueryForm> f(h.open());
        run(f.get(), QStringLiteral("select * from biglib.rows100 order by id"));
        // The first packet is 30 rows; result and grid agree.
        QCOMPARE(f->result()->fetchedCount(), 30);
        QCOMPARE(f->DataSource1->rowCount(), 30);
        // The grid asks for the next packet only when it reaches the end of what it has.
        QVERIFY(f->DataSource1->canFetchMore({}));
        // Each fetchMore adds one packet: 30 becomes 60.
        f->DataSource1->fetchMore({});
        QCOMPARE(f->DataSource1->rowCount(), 60);
        // FetchAll reads the rest and moves to the last row, 99.
        f->action(QStringLiteral("FetchAll"))->trigger();
        QCOMPARE(f->DataSource1->rowCount(), 100);
        QCOMPARE(f->DataGrid->currentIndex().row(), 99);
        QCOMPARE(h.busy, 0);
        // The navigator moves the grid's row.
        f->DBNavigator1->button(ui::NavigatorBar::First)->click();
        QCOMPARE(f->DataGrid->currentIndex().row(), 0);
        f->DBNavigator1->button(ui::NavigatorBar::Next)->click();
        QCOMPARE(f->DataGrid->currentIndex().row(), 1);
        // The result's current row follows the grid's.
        QCOMPARE(f->result()->currentRow(), 1);
        f->DBNavigator1->button(ui::NavigatorBar::Last)->click();
        QCOMPARE(f->DataGrid->currentIndex().row(), 99);
    }

    void errorsReplaceTheMessagePane()
    {
        QueryHost h;
        std::unique_ptr<sql::TQueryForm> f(h.open());
        run(f.get(), QStringLiteral("select * from orvdemo.nosuchfile"));
        // The host's message id is shown, and no time line follows a failure.
        QVERIFY2(memo(f.get()).contains(QLatin1String("Message id: SQL0204")), qPrintable(memo(f.get())));
        QVERIFY(!memo(f.get()).contains(QLatin1String("Execution time")));
        QCOMPARE(h.busy, 0);
        // A failing statement is recorded too.
        QCOMPARE(h.history.records().last().text, QStringLiteral("select * from orvdemo.nosuchfile"));
    }

    void historyDuplicateRule()
    {
        QueryHost h;
        // The record is dated a day back, so its renewal can be seen.
        h.history.add(QStringLiteral("select 1 from sysibm.sysdummy1"), QDateTime::currentDateTime().addDays(-1));
        std::unique_ptr<sql::TQueryForm> a(h.open());
        std::unique_ptr<sql::TQueryForm> b(h.open());
        // Equal up to runs of blanks: the record moves to the end with the new time.
        run(a.get(), QStringLiteral("select  1 from   sysibm.sysdummy1"));
        // The text differed only in runs of blanks, so the record is kept once and takes the new
        // text and today's date.
        QList<host::HistoryRecord> r = h.history.records();
        QCOMPARE(r.size(), 1);
        QCOMPARE(r.last().text, QStringLiteral("select  1 from   sysibm.sysdummy1"));
        QVERIFY(r.last().dt.daysTo(QDateTime::currentDateTime()) == 0);
        // Case counts.
        run(a.get(), QStringLiteral("SELECT  1 from   sysibm.sysdummy1"));
        // A change of case made a new record.
        QCOMPARE(h.history.records().size(), 2);
        // Another window whose view stands elsewhere adds a second copy.
        b->historyPage()->view().first();
        // b's view was moved to the oldest record, so a text equal to the newest is added again;
        // the backup then holds the two records from before this run.
        run(b.get(), QStringLiteral("SELECT  1 from   sysibm.sysdummy1"));
        QCOMPARE(h.history.records().size(), 3);
        // The backup holds the history as it was before the last run.
        QCOMPARE(host::DecodeHistory(testsupport::fileBytes(h.history.backupPath()), {}).size(), 2);
    }

    void failedHistoryWriteStopsTheRun()
    {
        QueryHost h;
        h.history.add(QStringLiteral("select 1 from sysibm.sysdummy1"));
        // The file is written first, so its bytes can be compared later.
        h.history.save();
        const QByteArray before = testsupport::fileBytes(h.history.filePath());
        // A directory where the temporary file must go makes the write fail.
        QVERIFY(QDir(h.dir.path()).mkdir(host::HistoryTempFileName));
        std::unique_ptr<sql::TQueryForm> f(h.open());
        run(f.get(), QStringLiteral("create table qtemp.notrun (a int)"));
        // The message names the temporary file that could not be written.
        QVERIFY2(memo(f.get()).contains(host::HistoryTempFileName), qPrintable(memo(f.get())));
        // The CREATE was never run: the table does not exist.
        QCOMPARE(testsupport::errorId(*h.connection, QStringLiteral("select * from qtemp.notrun")),
                 QStringLiteral("SQL0204"));
        // The history file is left untouched.
        QCOMPARE(testsupport::fileBytes(h.history.filePath()), before);
        // Recorded like a failed statement; written with the next write that works.
        QCOMPARE(h.history.records().size(), 2);
        QCOMPARE(h.busy, 0);
        // Removing the directory also checks that it is still there and empty.
        QVERIFY(QDir(h.dir.path()).rmdir(host::HistoryTempFileName));
    }

    void rowCountShowsRunningValuesAndRestoresPosition()
    {
        QueryHost h;
        h.fill(QStringLiteral("BIGLIB"), QStringLiteral("ROWS1234"), 1234);
        std::unique_ptr<sql::TQueryForm> f(h.open());
        run(f.get(), QStringLiteral("select * from biglib.rows1234"));
        // Row 7 is made current before the count to check that it comes back.
        f->DataGrid->setCurrentIndex(f->DataSource1->index(7, 1));
        f->B_RecCount->click();
        // While counting the button reads Abort, its tag is 9999 and the grid cannot be used.
        QCOMPARE(f->B_RecCount->text(), QStringLiteral("Abort"));
        QCOMPARE(f->B_RecCountTag, 9999);
        QVERIFY(!f->DataGrid->isEnabled());
        // QTRY_COMPARE processes events until the count ends or the timeout passes.
        QTRY_COMPARE(f->B_RecCount->text(), QStringLiteral("Get Count"));
        QCOMPARE(f->L_RecCount->text(), QStringLiteral("1234"));
        QCOMPARE(f->B_RecCountTag, 0);
        QVERIFY(f->DataGrid->isEnabled());
        // The count leaves every counted row fetched into the grid, and row 7 current again.
        QCOMPARE(f->DataSource1->rowCount(), 1234);
        QCOMPARE(f->DataGrid->currentIndex().row(), 7);
        // A new run starts the display at 0.
        run(f.get(), QStringLiteral("select * from biglib.rows1234 where id < 0"));
        // A new run resets the shown count to 0, and counting an empty result also ends at 0.
        QCOMPARE(f->L_RecCount->text(), QStringLiteral("0"));
        f->B_RecCount->click();
        QTRY_COMPARE(f->B_RecCount->text(), QStringLiteral("Get Count"));
        QCOMPARE(f->L_RecCount->text(), QStringLiteral("0"));
    }

    void countEndedByAnErrorShowsIt()
    {
        QueryHost h;
        h.fill(QStringLiteral("BIGLIB"), QStringLiteral("ROWS1234"), 1234);
        std::unique_ptr<sql::TQueryForm> f(h.open());
        // The host's cursors fail after 600 rows.
        h.failCursorsAfter = 600;
        run(f.get(), QStringLiteral("select * from biglib.rows1234"));
        f->B_RecCount->click();
        QTRY_COMPARE(f->B_RecCount->text(), QStringLiteral("Get Count"));
        // The error reaches the message pane, and the label and the grid stop at the 600 rows
        // read.
        QVERIFY2(f->Memo1->toPlainText().contains(QLatin1String("Connection lost.")), qPrintable(f->Memo1->toPlainText()));
        QCOMPARE(f->L_RecCount->text(), QStringLiteral("600"));
        QVERIFY(f->DataGrid->isEnabled());
        QCOMPARE(f->DataSource1->rowCount(), 600);
    }

    void abortAndEveryResultActionStopTheCount()
    {
        QueryHost h;
        // 200000 rows, so the count is still running when it is aborted.
        h.fill(QStringLiteral("BIGLIB"), QStringLiteral("ROWSBIG"), 200000);
        std::unique_ptr<sql::TQueryForm> f(h.open());
        run(f.get(), QStringLiteral("select * from biglib.rowsbig"));
        f->DataGrid->setCurrentIndex(f->DataSource1->index(12, 0));
        f->B_RecCount->click();
        // Waits until at least 500 are counted, or until the count ended by itself.
        QTRY_VERIFY(f->L_RecCount->text().toInt() >= 500 || f->B_RecCountTag == 0);
        f->B_RecCount->click(); // Abort
        QCOMPARE(f->B_RecCountTag, 0);
        QCOMPARE(f->B_RecCount->text(), QStringLiteral("Get Count"));
        const int counted = f->L_RecCount->text().toInt();
        QVERIFY(counted >= 500);
        // Aborting keeps the rows read, and the current row goes back to 12.
        QVERIFY(f->DataSource1->rowCount() >= counted); // the grid shows what was read
        QCOMPARE(f->DataGrid->currentIndex().row(), 12);
        // Running, fetching all and changing formats first stop a count.
        for (const char *action : {"FetchAll", "ChangeFormat", "runqry"}) {
            // A new count is started when none is running, so each action meets a running count.
            if (f->B_RecCountTag == 0)
                f->B_RecCount->click();
            f->action(QString::fromLatin1(action))->trigger();
            QVERIFY2(!f->isCounting(), action);
            QCOMPARE(f->B_RecCount->text(), QStringLiteral("Get Count"));
        }
        // Closing during a count waits for the worker.
        f->B_RecCount->click();
        f.reset();
    }

    void formatsToggleAndCopyValue()
    {
        QueryHost h;
        std::unique_ptr<sql::TQueryForm> f(h.open());
        // One row with a credit limit of at least 15000.
        run(f.get(), QStringLiteral("select cmcust, cmcrlim from orvdemo.custmast where cmcrlim >= 15000 order by cmcust "
                                    "fetch first 1 rows only"));
        const QModelIndex limit = f->DataSource1->index(0, 1);
        const QString formatted = f->DataSource1->data(limit).toString();
        // Shown with the configured format: grouping and two decimals.
        QCOMPARE(formatted, QStringLiteral("15,000.00"));
        QVERIFY(f->formatsShown());
        f->action(QStringLiteral("ChangeFormat"))->trigger();
        // ChangeFormat switches to the plain value.
        QCOMPARE(f->DataSource1->data(limit).toString(), QStringLiteral("15000.00"));
        QVERIFY(!f->formatsShown());
        f->DataGrid->setCurrentIndex(limit);
        f->action(QStringLiteral("CopyValue"))->trigger();
        // Copy Value takes the current cell's text as shown, here the plain one.
        QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("15000.00"));
        f->action(QStringLiteral("ChangeFormat"))->trigger();
        QCOMPARE(f->DataSource1->data(limit).toString(), formatted);
        // A configuration change keeps the choice.
        f->ApplyConfiguration();
        // Re-applying the configuration keeps the formats on.
        QCOMPARE(f->DataSource1->data(limit).toString(), formatted);
    }

    void fetchAllWithoutResultReportsIt()
    {
        QueryHost h;
        testsupport::ScriptedPrompter prompts;
        std::unique_ptr<sql::TQueryForm> f(h.open());
        f->action(QStringLiteral("FetchAll"))->trigger();
        // Without a result FetchAll only reports it and leaves no busy indication.
        QCOMPARE(prompts.texts(), QStringList{QStringLiteral("Cannot perform this operation on a closed dataset")});
        QCOMPARE(h.busy, 0);
    }

    void prepareQuery_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QString>("expected");
        QTest::newRow("valid") << "select * from orvdemo.custmast" << "Statement Prepared";
        QTest::newRow("missing table") << "select * from orvdemo.nosuch" << "SQL0204";
    }
    void prepareQuery()
    {
        QFETCH(QString, sql);
        QFETCH(QString, expected);
        QueryHost h;
        std::unique_ptr<sql::TQueryForm> f(h.open());
        f->editor()->setText(sql);
        f->action(QStringLiteral("VerifySQL"))->trigger();
        // A valid statement leaves exactly "Statement Prepared"; an error shows the host's message
        // id.
        if (expected == u"Statement Prepared")
            QCOMPARE(memo(f.get()), expected);
        else
            QVERIFY(memo(f.get()).contains(expected));
        // Preparing records nothing and enters no busy indication.
        QVERIFY(h.history.records().isEmpty());
        QCOMPARE(h.busyCalls, 0);
    }

    void beautifyReplacesTheText()
    {
        QueryHost h;
        std::unique_ptr<sql::TQueryForm> f(h.open());
        f->editor()->setText(QStringLiteral("select a, b from t where x = 1 and y = 2"));
        f->action(QStringLiteral("Beautify"))->trigger();
        const QString blanks13(13, QLatin1Char(' '));
        // SELECT and the names are upper-cased, lines end in CR LF, and after "from" and "where"
        // the text starts at column 13, the same column as the continued select item and
        // condition.
        QCOMPARE(f->editor()->text(), QStringLiteral("SELECT A,\r\n") + blanks13 + QStringLiteral("B\r\n from        T\r\n"
                                                                                             " where       X = 1 and\r\n")
                                          + blanks13 + QStringLiteral("Y = 2"));
        // One undo step brings the text back.
        f->editor()->undo();
        QCOMPARE(f->editor()->text(), QStringLiteral("select a, b from t where x = 1 and y = 2"));
    }

    void saveAndLoadQuery()
    {
        QueryHost h;
        testsupport::ScriptedPrompter prompts;
        std::unique_ptr<sql::TQueryForm> f(h.open());
        f->editor()->setText(QStringLiteral("select *\nfrom orvdemo.custmast\n"));
        const QString name = QDir(h.dir.path()).filePath(QStringLiteral("q1"));
        prompts.fileAnswers = {name};
        f->action(QStringLiteral("SaveQuery"))->trigger();
        // The save dialog offers SQL files and does not ask before overwriting.
        QCOMPARE(prompts.fileDialogs.last().selectedFilter, QStringLiteral("Sql File (*.sql)"));
        QVERIFY(!prompts.fileDialogs.last().confirmOverwrite);
        // ".sql" is appended to the chosen name, and LF breaks are written as CR LF.
        QCOMPARE(testsupport::fileBytes(name + QStringLiteral(".sql")), QByteArray("select *\r\nfrom orvdemo.custmast\r\n"));
        f->editor()->setText(QStringLiteral("other"));
        prompts.fileAnswers = {name + QStringLiteral(".sql")};
        f->action(QStringLiteral("LoadQuery"))->trigger();
        QCOMPARE(prompts.fileDialogs.last().caption, QStringLiteral("Open Sql file"));
        // Loading shows the file's text as stored.
        QCOMPARE(f->editor()->text(), QStringLiteral("select *\r\nfrom orvdemo.custmast\r\n"));
        // A cancelled dialog changes nothing; a missing file is reported.
        prompts.fileAnswers = {QString()};
        // An empty answer stands for a cancelled dialog.
        f->action(QStringLiteral("LoadQuery"))->trigger();
        QCOMPARE(f->editor()->text(), QStringLiteral("select *\r\nfrom orvdemo.custmast\r\n"));
        prompts.fileAnswers = {name + QStringLiteral(".missing")};
        f->action(QStringLiteral("LoadQuery"))->trigger();
        // The message names the missing file.
        QVERIFY(prompts.texts().last().contains(QLatin1String("q1.missing")));
        QCOMPARE(h.busy, 0);
    }

    void printAndReport()
    {
        QueryHost h;
        testsupport::ScriptedPrompter prompts;
        std::unique_ptr<sql::TQueryForm> f(h.open());
        f->editor()->setText(QStringLiteral("select 1 from sysibm.sysdummy1"));
        f->action(QStringLiteral("Print"))->trigger();
        // The host records "printed:" followed by the window caption.
        QCOMPARE(h.captions.last(), QStringLiteral("printed:Query: 1"));
        QCOMPARE(h.busy, 0);
        run(f.get(), QStringLiteral("select 1 from sysibm.sysdummy1"));
        f->action(QStringLiteral("Report"))->trigger();
        // Report only shows a message.
        QCOMPARE(prompts.texts(), QStringList{QStringLiteral("Not Yet Implemented")});
    }

    // The dialog answered once it is up: a format chosen, maybe the selected rows, Export.
    static void exportAs(dataexport::Format format, bool selectedOnly, bool *shown,
                         const std::function<void(output::TExportForm *)> &look = {})
    {
        // The callback copies its arguments, since exportAs returns before the dialog is up; look
        // runs first and so sees the dialog as it opened.
        testsupport::whenShown<output::TExportForm>([=](output::TExportForm *d) {
            *shown = true;
            if (look)
                look(d);
            // The format's enum value is its button id in the group.
            d->RG_TypeItems->button(int(format))->click();
            if (selectedOnly)
                d->RB_SelectedRows->click();
            d->Export->trigger();
        });
    }

    static exporttest::Table csvRows(const QString &path)
    {
        QString text = QString::fromUtf8(testsupport::fileBytes(path));
        // Removes a byte order mark before parsing the comma-separated rows.
        text.remove(QChar(0xFEFF));
        return exporttest::readDelimited(text, u',');
    }

    void exportWalksTheResultOnce()
    {
        QueryHost h;
        testsupport::ScriptedPrompter prompts;
        // 75 rows, of which the window first reads 30.
        h.fill(QStringLiteral("XLIB"), QStringLiteral("BIG"), 75);
        std::unique_ptr<sql::TQueryForm> f(h.open());
        // Export needs a result.
        QVERIFY(!f->action(QStringLiteral("Export"))->isEnabled());
        run(f.get(), QStringLiteral("select id, amount, created from xlib.big order by id desc"));
        QVERIFY(f->action(QStringLiteral("Export"))->isEnabled());
        QCOMPARE(f->result()->rowCount(), 30);
        f->DataGrid->setCurrentIndex(f->DataSource1->index(4, 1));
        // Formats off in the window: the export leaves the configured ones, the switch as it was.
        f->action(QStringLiteral("ChangeFormat"))->trigger();
        QVERIFY(!f->formatsShown());
        const QString target = QDir(h.dir.path()).filePath(QStringLiteral("result.csv"));
        prompts.fileAnswers << target;
        bool shown = false;
        exportAs(dataexport::Format::Csv, false, &shown);
        f->action(QStringLiteral("Export"))->trigger();
        QVERIFY(shown);
        QCOMPARE(prompts.texts(), QStringList());

        const exporttest::Table t = csvRows(target);
        // Header plus 75 rows; in descending order row i holds id 76 − i, so row 1 holds 75.
        QCOMPARE(t.size(), 76);
        QCOMPARE(t.first(), (QStringList{QStringLiteral("ID"), QStringLiteral("AMOUNT"), QStringLiteral("CREATED")}));
        for (int i = 1; i <= 75; ++i)
            QCOMPARE(t.at(i).at(0), QString::number(76 - i));
        // Every row read once, into the result the grid shows.
        QCOMPARE(f->result()->fetchedCount(), 75);
        QCOMPARE(f->result()->rowCount(), 75);
        QCOMPARE(f->DataSource1->rowCount(), 75);
        // The current row stays on 4.
        QCOMPARE(f->result()->currentRow(), 4);
        QCOMPARE(f->DataGrid->currentIndex().row(), 4);
        QList<QString> configured;
        // Computes the configured formats for the result's columns; the result must carry these
        // although the window's switch stays off.
        db::ApplyGridFormats(configured, f->result()->columns(), h.formats, false);
        QCOMPARE(f->result()->displayFormats(), configured);
        QVERIFY(!f->formatsShown());
        // The export's folder is stored with a trailing slash.
        QCOMPARE(h.settings().text(ui::Setting::ExportSavePath), h.dir.path() + u'/');
    }

    void exportStopsTheCount()
    {
        QueryHost h;
        testsupport::ScriptedPrompter prompts;
        h.fill(QStringLiteral("XLIB"), QStringLiteral("CNT"), 3000);
        std::unique_ptr<sql::TQueryForm> f(h.open());
        run(f.get(), QStringLiteral("select id from xlib.cnt"));
        // A count is running when Export is triggered.
        f->B_RecCount->click();
        const QString target = QDir(h.dir.path()).filePath(QStringLiteral("count.csv"));
        prompts.fileAnswers << target;
        bool shown = false;
        bool countingAtDialog = true;
        bool gridDetachedAtDialog = true;
        // The look callback records the window's state at the moment the dialog is up.
        exportAs(dataexport::Format::Csv, false, &shown, [&](output::TExportForm *) {
            countingAtDialog = f->isCounting();
            gridDetachedAtDialog = f->DataSource1->isDetached();
        });
        f->action(QStringLiteral("Export"))->trigger();
        QVERIFY(shown);
        // Export had stopped the count and the grid was not detached before the dialog showed.
        QVERIFY(!countingAtDialog);
        QVERIFY(!gridDetachedAtDialog);
        QCOMPARE(f->B_RecCount->text(), QStringLiteral("Get Count"));
        // All 3000 rows plus the header, and every row fetched once.
        QCOMPARE(csvRows(target).size(), 3001);
        QCOMPARE(f->result()->fetchedCount(), 3000);
    }

    void exportSelectedRowsAndCancel()
    {
        QueryHost h;
        testsupport::ScriptedPrompter prompts;
        h.fill(QStringLiteral("XLIB"), QStringLiteral("SEL"), 10);
        std::unique_ptr<sql::TQueryForm> f(h.open());
        run(f.get(), QStringLiteral("select id, name from xlib.sel order by id"));
        QItemSelectionModel *selection = f->DataGrid->selectionModel();
        // One cell in row 5 and one in row 2 are selected; a row counts as selected through any of
        // its cells.
        selection->select(f->DataSource1->index(5, 1), QItemSelectionModel::ClearAndSelect);
        selection->select(f->DataSource1->index(2, 0), QItemSelectionModel::Select);
        // A cancelled save writes nothing and leaves the result as it was.
        bool shown = false;
        testsupport::whenShown<output::TExportForm>([&](output::TExportForm *d) {
            shown = true;
            // Selected rows are offered because a selection exists.
            QVERIFY(d->RB_SelectedRows->isEnabled());
            d->RG_TypeItems->button(int(dataexport::Format::Csv))->click();
            // ExportOpen with no queued file answer meets a cancelled save dialog, and the export
            // dialog stays open.
            d->ExportOpen->trigger(); // no file answer: cancelled
            QVERIFY(d->isVisible());
            d->reject();
        });
        f->action(QStringLiteral("Export"))->trigger();
        QVERIFY(shown);
        // Nothing was opened and no save folder was stored.
        QVERIFY(prompts.opened.isEmpty());
        QCOMPARE(h.settings().stored(ui::Setting::ExportSavePath), QString());

        const QString target = QDir(h.dir.path()).filePath(QStringLiteral("sel.csv"));
        prompts.fileAnswers << target;
        shown = false;
        exportAs(dataexport::Format::Csv, true, &shown);
        f->action(QStringLiteral("Export"))->trigger();
        QVERIFY(shown);
        const exporttest::Table t = csvRows(target);
        // Header plus the two rows in row order: rows 2 and 5 hold ids 3 and 6.
        QCOMPARE(t.size(), 3);
        QCOMPARE(t.at(1).at(0), QStringLiteral("3"));
        QCOMPARE(t.at(2).at(0), QStringLiteral("6"));
    }

    void exportIgnoresLocale()
    {
        QueryHost h;
        testsupport::ScriptedPrompter prompts;
        // The German default locale uses a comma for decimals and a dot for grouping.
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        std::unique_ptr<sql::TQueryForm> f(h.open());
        run(f.get(), QStringLiteral("values (cast(1234.5 as decimal(7, 1)), cast(1234.5 as double), 1234567)"));
        const QString target = QDir(h.dir.path()).filePath(QStringLiteral("de.csv"));
        prompts.fileAnswers << target;
        bool shown = false;
        exportAs(dataexport::Format::Csv, false, &shown);
        f->action(QStringLiteral("Export"))->trigger();
        // The default is put back before any check, so a failing check does not leave it German
        // for the tests that follow.
        QLocale::setDefault(QLocale::c());
        QVERIFY(shown);
        const exporttest::Table t = csvRows(target);
        // Decimal, double and integer are written with a dot and no grouping.
        QCOMPARE(t.value(1), (QStringList{QStringLiteral("1234.5"), QStringLiteral("1234.5"), QStringLiteral("1234567")}));
    }
};

QTEST_MAIN(TstQueryForm)
#include "tst_queryform.moc"
