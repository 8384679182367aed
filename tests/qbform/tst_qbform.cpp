// The builder window driven through its named controls, actions and the prompt seam.
#include "db/dataset.h"
#include "export/writer.h"
#include "output/exportform.h"
#include "support/modal.h"
#include "ui/configfile.h"
#include "ui/settings.h"
#include "qbform/qbengine.h"
#include "qbform/qbform.h"
#include "qbform/qbscene.h"
#include "support/scriptedprompter.h"
#include "testsupport.h"
#include "ui/mainservices.h"
#include "ui/sqleditor.h"

#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QComboBox>
#include <QDialog>
#include <QGraphicsSceneDragDropEvent>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Plays the main window, its services and the builder's host in one object and records what the
// form asks of them.
class Host : public ui::WindowHost, public ui::MainServices, public qb::BuilderHost {
public:
    // Captions of the windows the form registers.
    QStringList captions;
    // Texts handed to openQueryWindow, in order.
    QStringList queryTexts;
    // Open busy spans: BeginBusy adds one and EndBusy removes one, so 0 after an action means each
    // span was ended.
    int busy = 0;
    void registerChild(ui::TMyChildForm *, const QString &caption) override { captions << caption; }
    void unregisterChild(ui::TMyChildForm *) override {}
    void showChild(ui::TMyChildForm *) override {}
    std::function<void()> onBusy; // what arrives while a busy indication lets events run
    // std::exchange empties onBusy before calling it, so the hook runs once, on the first busy
    // span after it is set, even if it begins another.
    void BeginBusy(BusyCursor) override
    {
        ++busy;
        if (onBusy)
            std::exchange(onBusy, {})();
    }
    void EndBusy() override { --busy; }
    // The registry reads back nothing and drops writes, so no test depends on stored values.
    QString ReadRegistryString(const QString &) const override { return {}; }
    void WriteRegistryString(const QString &, const QString &) override {}
    QString hostSystemName() const override { return QStringLiteral("DEMO400"); }
    void openQueryWindow(const QString &text) override { queryTexts << text; }
    // Declared before config and settings, which are built from it in that order; the
    // configuration file lives in this temporary directory and is removed with the host.
    QTemporaryDir configDir;
    ui::ConfigFile config{configDir.filePath(QStringLiteral("Orvesta.cfg"))};
    ui::Settings settings{config};
    // Export settings are the host's own, so a test can read back what an export stored.
    ui::Settings &exportSettings() override { return settings; }
};

// Drops mime data on the work area at a scene point, as a drag from elsewhere ends.
void dropOnScene(QGraphicsScene *scene, QMimeData *data, const QPointF &at)
{
    // Sent rather than posted, so the drop is handled before this returns and the mime data only
    // has to outlive the call.
    QGraphicsSceneDragDropEvent drop(QEvent::GraphicsSceneDrop);
    drop.setScenePos(at);
    drop.setMimeData(data);
    drop.setPossibleActions(Qt::CopyAction | Qt::LinkAction);
    drop.setProposedAction(Qt::CopyAction);
    QApplication::sendEvent(scene, &drop);
}

// Fires the named action of a menu the form built; the menu is owned here and deleted on return,
// also when a check fails.
void trigger(QMenu *menu, const QString &name)
{
    std::unique_ptr<QMenu> owned(menu);
    QVERIFY(menu);
    QAction *a = menu->findChild<QAction *>(name);
    QVERIFY2(a, qPrintable(name));
    a->trigger();
}

} // namespace

class TstQbForm : public QObject {
    Q_OBJECT

private:
    testsupport::DataDir m_dir;
    std::unique_ptr<db::Connection> m_connection;
    std::unique_ptr<Host> m_host;
    std::unique_ptr<testsupport::ScriptedPrompter> m_prompter;
    // A guarded pointer, so tests can see that the form was deleted after a close, and cleanup's
    // delete is harmless then.
    QPointer<qb::TOQBForm> m_form;

    // Assumes the form still exists.
    qb::TOQBForm &form() { return *m_form; }

    // Level 3 is what the file drops here use; the drop with level 2 stands for a node that is not
    // a file.
    void dropTable(const QString &library, const QString &file, const QPointF &at, int level = 3)
    {
        QMimeData data;
        qb::setTableDrag(data, {library, file, level});
        dropOnScene(form().scene(), &data, at);
    }

    // Drags field `field` of one box onto field `target` of another, at the target's row.
    void dragField(int box, int field, int targetBox, int target)
    {
        // Box numbers start at 1.
        qb::BoxItem *to = form().boxItem(targetBox);
        QVERIFY(to);
        // Scrolls first so the target row is among the painted rows and the point below lands on
        // it.
        to->scrollTo(target);
        // The point is 60 pixels in and 4 pixels into the target's row: target 12 with first
        // visible row 10 gives a height of CaptionHeight + 2 × RowHeight + 4.
        const QPointF at = to->mapToScene(
            QPointF(60, qb::BoxItem::CaptionHeight + (target - to->firstRow()) * qb::BoxItem::RowHeight + 4));
        QMimeData data;
        qb::setFieldDrag(data, {box, field});
        dropOnScene(form().scene(), &data, at);
    }

    // The last n prompt texts, oldest first; with fewer than n prompts all are returned, and 5
    // prompts with n = 1 give only the fifth.
    QStringList lastMessages(int n)
    {
        QStringList texts;
        for (int i = std::max(0, int(m_prompter->asked.size()) - n); i < m_prompter->asked.size(); ++i)
            texts << m_prompter->asked[i].text;
        return texts;
    }

    // sqlText dereferences the editor it finds, so a control named MemoSQL must exist; pages and
    // grid return null if their controls are missing.
    QString sqlText() { return form().findChild<ui::SqlEditor *>(QStringLiteral("MemoSQL"))->wholeText(); }
    QTabWidget *pages() { return form().findChild<QTabWidget *>(QStringLiteral("Pages")); }
    QTableWidget *grid() { return form().findChild<QTableWidget *>(QStringLiteral("ColumnGrid")); }

private slots:
    // One connection serves every test; forms and engines are made anew for each.
    void initTestCase() { m_connection = testsupport::connect(m_dir.path(), false); }

    // A fresh host, prompter, engine and form for each test, so prompts, busy counts and table
    // aliases start from nothing; the form is shown only after Execute.
    void init()
    {
        m_host = std::make_unique<Host>();
        m_prompter = std::make_unique<testsupport::ScriptedPrompter>();
        auto engine = std::make_unique<qb::TOQBEngineMODBC>(*m_connection, true);
        engine->SetDatabaseName(QStringLiteral("ORVDEMO"));
        m_form = new qb::TOQBForm(*m_host, *m_host, std::move(engine), m_host.get());
        form().resize(900, 700);
        form().Execute();
        form().show();
    }

    void cleanup()
    {
        // The form goes first, while the host it was given by reference still exists; when a test
        // has already closed the form the pointer is null and deleting it does nothing.
        delete m_form.data();
        m_prompter.reset();
        m_host.reset();
    }

    void opensOnTheLibrary()
    {
        // Exactly one registration, under the builder's caption.
        QCOMPARE(m_host->captions, QStringList{"Visual Query Builder"});
        QCOMPARE(form().windowTitle(), QStringLiteral("Visual Query Builder [ORVDEMO]"));
        QVERIFY(form().action(QStringLiteral("SaveResults"))->isEnabled());
        QVERIFY(form().action(QStringLiteral("ShowPages"))->isChecked());
        // Each of these actions has a tooltip that repeats its text.
        for (const char *name : {"NewModel", "OpenModel", "SaveModel", "GenerateSQL", "RunSQL", "NewQueryWindow"}) {
            const QAction *a = form().action(QString::fromLatin1(name));
            QCOMPARE(a->toolTip(), a->text());
        }
    }

    void dropCheckLinkGenerateRun()
    {
        dropTable(QStringLiteral("ORVDEMO"), QStringLiteral("SALESREP"), {20, 30});
        dropTable(QStringLiteral("ORVDEMO"), QStringLiteral("CUSTMAST"), {320, 40});
        // A node that is not a file is not taken; the same file twice is refused.
        dropTable(QStringLiteral("ORVDEMO"), QStringLiteral("ORVDEMO"), {600, 40}, 2);
        // Four drops leave two boxes; only the duplicate's message is checked.
        dropTable(QStringLiteral("ORVDEMO"), QStringLiteral("CUSTMAST"), {600, 300});
        QCOMPARE(form().model().boxes().size(), 2);
        QCOMPARE(lastMessages(1), QStringList{"This table is already inserted."});
        // boxItem counts from 1 and boxes() from 0, so boxItem(1) is boxes()[0].
        qb::BoxItem *rep = form().boxItem(1);
        qb::BoxItem *cust = form().boxItem(2);
        QVERIFY(rep && cust);
        QCOMPARE(rep->pos(), QPointF(20, 30));
        // Aliases number the tables in drop order, so the second box is TAB2.
        QCOMPARE(form().model().boxes()[1].caption(), QStringLiteral("ORVDEMO.CUSTMAST : TAB2"));

        // Check boxes by clicking at their rows.
        rep->setSelected(false);
        // toggleCheck takes box and field numbers; each checked field adds a grid column holding
        // the field name in row 0 and its table in row 1.
        form().toggleCheck(1, 1); // REPID
        form().toggleCheck(2, 2); // CMNAME
        QCOMPARE(grid()->columnCount(), 2);
        QCOMPARE(grid()->item(0, 0)->text(), QStringLiteral("REPID"));
        QCOMPARE(grid()->item(1, 1)->text(), QStringLiteral("ORVDEMO.CUSTMAST"));

        // CMSREP is field 12 of CUSTMAST: dropped on it, REPID links.
        dragField(1, 1, 2, 12);
        // The model's link and its scene item come in pairs.
        QCOMPARE(form().model().links().size(), 1);
        QCOMPARE(form().linkItems().size(), 1);
        // Dragging the other way between the same two tables is refused with a message and adds no
        // link.
        dragField(2, 12, 1, 1);
        QCOMPARE(lastMessages(1), QStringList{"These tables are already linked."});
        QCOMPARE(form().model().links().size(), 1);

        // The link follows its box.
        const QLineF before = form().linkItems()[0]->line();
        // Moving a box writes its new top into the model and redraws its link.
        rep->setPos(40, 200);
        QCOMPARE(form().model().boxes()[0].top, 200);
        QVERIFY(form().linkItems()[0]->line() != before);

        // Link options through the dialog's named controls.
        std::unique_ptr<QMenu> menu(form().linkMenu(0));
        // The menu names the link as left table :: right table.
        QCOMPARE(menu->findChild<QAction *>(QStringLiteral("LinkName"))->text(),
                 QStringLiteral("ORVDEMO.SALESREP :: ORVDEMO.CUSTMAST"));
        menu->findChild<QAction *>(QStringLiteral("LinkOptions"))->trigger();
        auto *dialog = form().findChild<QDialog *>(QStringLiteral("LinkOptionsDialog"));
        QVERIFY(dialog && dialog->isVisible());
        QCOMPARE(dialog->windowTitle(), QStringLiteral("QBuilder Link Options"));
        QCOMPARE(dialog->findChild<QLabel *>(QStringLiteral("Field2"))->text(), QStringLiteral("CMSREP"));
        // Join type index 1 comes out as join 1, which the generated SQL shows as LEFT OUTER JOIN.
        dialog->findChild<QComboBox *>(QStringLiteral("JoinOperator"))->setCurrentIndex(0);
        dialog->findChild<QComboBox *>(QStringLiteral("JoinType"))->setCurrentIndex(1);
        dialog->findChild<QPushButton *>(QStringLiteral("OkButton"))->click();
        QCOMPARE(form().model().links()[0].join, 1);

        // Grid menus: count the names, sorted descending.
        trigger(form().gridMenu(4, 1), QStringLiteral("Count"));
        // gridMenu takes row and column; rows 3, 4 and 5 hold sorting, function and grouping, so
        // Count on column 1 gives COUNT(TAB2.CMNAME), Descending gives ORDER BY 2 DESC and Group
        // on column 0 gives GROUP BY TAB1.REPID.
        trigger(form().gridMenu(3, 1), QStringLiteral("Descending"));
        trigger(form().gridMenu(5, 0), QStringLiteral("Group"));
        QCOMPARE(grid()->item(4, 1)->text(), QStringLiteral("Count"));
        // The Where row is edited in place.
        grid()->item(6, 0)->setText(QStringLiteral("<> 'S99'"));
        // Editing row 6 writes straight into the first column's where text.
        QCOMPARE(form().model().columns()[0].where, QStringLiteral("<> 'S99'"));

        form().action(QStringLiteral("GenerateSQL"))->trigger();
        // Two spaces follow each keyword and every line, the last included, ends with CR LF.
        const QString sql = QStringLiteral("SELECT  TAB1.REPID, COUNT(TAB2.CMNAME)\r\n"
                                           "FROM  ORVDEMO.SALESREP AS TAB1 LEFT OUTER JOIN ORVDEMO.CUSTMAST AS TAB2 ON "
                                           "TAB1.REPID=TAB2.CMSREP\r\n"
                                           "WHERE  TAB1.REPID <> 'S99'\r\n"
                                           "GROUP BY  TAB1.REPID\r\n"
                                           "ORDER BY  2 DESC\r\n");
        QCOMPARE(sqlText(), sql);
        // Generating switches the pages to the SQL editor.
        QCOMPARE(pages()->currentWidget()->objectName(), QStringLiteral("MemoSQL"));

        form().action(QStringLiteral("RunSQL"))->trigger();
        // RunSQL runs exactly the generated text and switches to the result grid, which shows the
        // same two columns.
        QCOMPARE(form().engine().statement(), sql);
        db::DataSet *result = form().engine().ResultSet();
        QVERIFY(result);
        QVERIFY(result->ensureFetched(0));
        QCOMPARE(result->columnCount(), 2);
        QCOMPARE(pages()->currentWidget()->objectName(), QStringLiteral("ResultGrid"));
        QVERIFY(form().findChild<QTableView *>(QStringLiteral("ResultGrid"))->model()->columnCount() == 2);

        form().action(QStringLiteral("NewQueryWindow"))->trigger();
        QCOMPARE(m_host->queryTexts, QStringList{sql});
        // Every busy span begun by generating and running has ended.
        QCOMPARE(m_host->busy, 0);
    }

    // A failed generation runs nothing, whatever the SQL page held.
    void runAfterFailedGeneration()
    {
        dropTable(QStringLiteral("ORVDEMO"), QStringLiteral("SALESREP"), {20, 30});
        form().toggleCheck(1, 1);
        form().action(QStringLiteral("RunSQL"))->trigger();
        QVERIFY(form().engine().ResultSet());
        trigger(form().gridMenu(2, 0), QStringLiteral("Show")); // hidden: nothing to select
        // Prompts are counted first, to show that the failed run raises exactly one.
        const int asked = int(m_prompter->asked.size());
        form().action(QStringLiteral("RunSQL"))->trigger();
        QCOMPARE(lastMessages(1), QStringList{"Columns are not selected."});
        QCOMPARE(int(m_prompter->asked.size()), asked + 1);
        // The earlier result is dropped and the grid emptied instead of still showing the old
        // rows.
        QVERIFY(!form().engine().ResultSet());
        QCOMPARE(form().findChild<QTableView *>(QStringLiteral("ResultGrid"))->model()->columnCount(), 0);
        // Nor does a query window open on the old text.
        form().action(QStringLiteral("NewQueryWindow"))->trigger();
        QVERIFY(m_host->queryTexts.isEmpty());
    }

    void emptyGridMessage()
    {
        // Not shown the SQL page yet: a message box.
        form().action(QStringLiteral("GenerateSQL"))->trigger();
        QCOMPARE(lastMessages(1), QStringList{"Columns are not selected."});
        // Once the page has been shown, the message goes there instead.
        pages()->setCurrentIndex(1);
        // Prompts are counted first, to show that the second generation raises none.
        const int asked = int(m_prompter->asked.size());
        form().action(QStringLiteral("GenerateSQL"))->trigger();
        QCOMPARE(int(m_prompter->asked.size()), asked);
        // The message replaces the editor's text.
        QCOMPARE(sqlText(), QStringLiteral("Columns are not selected."));
    }

    void boxMenusAndRemove()
    {
        dropTable(QStringLiteral("ORVDEMO"), QStringLiteral("SALESREP"), {20, 30});
        dropTable(QStringLiteral("ORVDEMO"), QStringLiteral("PRODCLASS"), {320, 30});
        // SelectAll checks every field but field 0, the all-fields entry, so the grid gets one
        // column fewer than the box has fields.
        trigger(form().boxMenu(1), QStringLiteral("SelectAll"));
        const int repFields = int(form().model().boxes()[0].fields.size()) - 1;
        QCOMPARE(grid()->columnCount(), repFields);
        // Field 1 of SALESREP dropped on field 1 of PRODCLASS links the two.
        dragField(1, 1, 2, 1);
        QCOMPARE(form().linkItems().size(), 1);
        // Unlink from either box's menu removes the link.
        trigger(form().boxMenu(2), QStringLiteral("Unlink"));
        QCOMPARE(form().linkItems().size(), 0);
        // Remove in the menu of column 0 unchecks the field behind it, field 1 of the first box.
        trigger(form().gridMenu(0, 0), QStringLiteral("Remove"));
        QCOMPARE(grid()->columnCount(), repFields - 1);
        QVERIFY(!form().model().boxes()[0].fields[1].checked);
        trigger(form().boxMenu(1), QStringLiteral("UnselectAll"));
        QCOMPARE(grid()->columnCount(), 0);
        // Close removes the box item with a deferred delete, so posted deletes are flushed before
        // the check.
        trigger(form().boxMenu(1), QStringLiteral("Close"));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!form().boxItem(1));
        // Only PRODCLASS is left, and it keeps box number 2.
        QCOMPARE(form().model().boxes().size(), 1);
        // No grid menu but Field's for a column of all fields.
        form().toggleCheck(2, 0);
        // The all-fields column offers no menu on row 3 but does on row 0.
        QVERIFY(!form().gridMenu(3, 0));
        std::unique_ptr<QMenu> field(form().gridMenu(0, 0));
        QVERIFY(field);
    }

    void boxPaintsVisibleRowsOnly()
    {
        dropTable(QStringLiteral("ORVDEMO"), QStringLiteral("CUSTMAST"), {0, 0});
        qb::BoxItem *box = form().boxItem(1);
        // The scene is rendered into a 400 by 400 image only so that the boxes paint.
        QImage image(400, 400, QImage::Format_ARGB32);
        QPainter painter(&image);
        form().scene()->render(&painter);
        // CUSTMAST has more fields than VisibleRows, yet only VisibleRows of them are painted.
        QCOMPARE(box->paintedRows(), qb::BoxItem::VisibleRows);
        QVERIFY(box->rowCount() > qb::BoxItem::VisibleRows);
        // Scrolling past the end stops at the last full page: firstRow becomes rowCount -
        // VisibleRows.
        box->scrollTo(box->rowCount());
        QCOMPARE(box->firstRow(), box->rowCount() - qb::BoxItem::VisibleRows);
        // A point just below the caption hits the first visible row.
        QCOMPARE(box->fieldAt(QPointF(50, qb::BoxItem::CaptionHeight + 1)), box->firstRow());
    }

    void aliasCountAcrossNewModel()
    {
        dropTable(QStringLiteral("ORVDEMO"), QStringLiteral("SALESREP"), {20, 30});
        dropTable(QStringLiteral("ORVDEMO"), QStringLiteral("CUSTMAST"), {320, 30});
        form().toggleCheck(1, 1);
        // Generating uses the aliases TAB1 and TAB2 before the model is cleared.
        form().action(QStringLiteral("GenerateSQL"))->trigger();
        // NewModel empties the grid and the SQL text and returns to the first page; the box items
        // go with the deferred deletes.
        form().action(QStringLiteral("NewModel"))->trigger();
        QCOMPARE(grid()->columnCount(), 0);
        QVERIFY(sqlText().isEmpty());
        QCOMPARE(pages()->currentIndex(), 0);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!form().boxItem(1));
        dropTable(QStringLiteral("ORVDEMO"), QStringLiteral("SALESREP"), {20, 30});
        // NewModel does not reset the alias counter, so the next table is TAB3, not TAB1.
        QCOMPARE(form().model().boxes()[0].alias(), QStringLiteral("TAB3"));
    }

    void saveAndOpen()
    {
        QTemporaryDir dir;
        dropTable(QStringLiteral("ORVDEMO"), QStringLiteral("SALESREP"), {20, 30});
        dropTable(QStringLiteral("ORVDEMO"), QStringLiteral("CUSTMAST"), {320, 40});
        form().toggleCheck(1, 1);
        dragField(1, 1, 2, 12);
        grid()->item(6, 0)->setText(QStringLiteral("IN ('S01','S02')"));
        form().action(QStringLiteral("GenerateSQL"))->trigger();
        const QString sql = sqlText();
        // The answer has no extension; the file is written as model.qb.
        m_prompter->fileAnswers << dir.filePath(QStringLiteral("model"));
        form().action(QStringLiteral("SaveModel"))->trigger();
        QCOMPARE(m_prompter->fileDialogs.last().caption, QStringLiteral("Save Query"));
        QFile saved(dir.filePath(QStringLiteral("model.qb")));
        QVERIFY(saved.open(QIODevice::ReadOnly));
        const QByteArray bytes = saved.readAll();
        // The file must begin with this header line, compared byte for byte.
        QVERIFY(bytes.startsWith("# VA400DEzudade\r\n"));

        // A fresh window, as after a restart, opens it again.
        cleanup();
        init();
        m_prompter->fileAnswers << dir.filePath(QStringLiteral("model.qb"));
        form().action(QStringLiteral("OpenModel"))->trigger();
        QCOMPARE(m_prompter->fileDialogs.last().caption, QStringLiteral("Open Query"));
        // Opening raises no prompt; on failure the last message is printed.
        QVERIFY2(m_prompter->asked.isEmpty(), qPrintable(lastMessages(1).join(u' ')));
        QCOMPARE(form().model().boxes().size(), 2);
        QCOMPARE(form().model().links().size(), 1);
        QCOMPARE(form().boxItem(2)->pos(), QPointF(320, 40));
        QCOMPARE(grid()->item(6, 0)->text(), QStringLiteral("IN ('S01','S02')"));
        // The table list the builder never fills is shown, as the file's flag says.
        QVERIFY(form().findChild<QWidget *>(QStringLiteral("TableList"))->isVisible());
        // Generating from the opened model gives the same SQL as before saving.
        form().action(QStringLiteral("GenerateSQL"))->trigger();
        QCOMPARE(sqlText(), sql);
        const QByteArray again = qb::WriteModelFile(form().model(), form().modelSettings());
        // From [Tables] on, writing the opened model gives the saved bytes again; what precedes
        // [Tables] is not compared.
        QCOMPARE(again.mid(again.indexOf("[Tables]")), bytes.mid(bytes.indexOf("[Tables]")));

        // Not a model file: said, and the model stays.
        QFile other(dir.filePath(QStringLiteral("other.qb")));
        QVERIFY(other.open(QIODevice::WriteOnly));
        // A file without the header is named in a message and the open model stays as it was.
        other.write("SELECT 1\r\n");
        other.close();
        m_prompter->fileAnswers << other.fileName();
        form().action(QStringLiteral("OpenModel"))->trigger();
        QCOMPARE(lastMessages(1), QStringList{"File other.qb is not QBuilder's query file."});
        QCOMPARE(form().model().boxes().size(), 2);
    }

    void showPagesAndClose()
    {
        QWidget *pagesWidget = pages();
        // Each trigger of ShowPages toggles the pages' visibility.
        form().action(QStringLiteral("ShowPages"))->trigger();
        QVERIFY(!pagesWidget->isVisible());
        form().action(QStringLiteral("ShowPages"))->trigger();
        QVERIFY(pagesWidget->isVisible());
        // OK closes the form, which is deleted with the deferred deletes, so the guarded pointer
        // is null afterwards.
        form().findChild<QPushButton *>(QStringLiteral("OkButton"))->click();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(m_form.isNull());
    }

    void maximisedWindowInTheFile()
    {
        form().showMaximized();
        // modelSettings reads the window's state; a maximised window is written as a line holding
        // a plus under [Options].
        const qb::ModelSettings maximised = form().modelSettings();
        QVERIFY(maximised.layout.maximised);
        QVERIFY(qb::WriteModelFile(form().model(), maximised).contains("[Options]\r\n+\r\n"));
        form().showNormal();
        // Out of the maximised state, the geometry's width of 700 comes through as the layout
        // width.
        form().setGeometry(30, 40, 700, 500);
        const qb::ModelSettings normal = form().modelSettings();
        QVERIFY(!normal.layout.maximised);
        QCOMPARE(normal.layout.width, 700);
        // Reading "+" maximises the window again.
        form().applyModelSettings(maximised);
        // Applying the maximised settings maximises the window again and leaves the title as it
        // was.
        QVERIFY(form().isMaximized());
        QCOMPARE(form().windowTitle(), QStringLiteral("Visual Query Builder [ORVDEMO]"));
    }

    void saveResultsWithoutResult()
    {
        // Called directly with no query run, so there is no result set.
        form().SaveResultsExecute();
        QCOMPARE(lastMessages(1), QStringList{"Data is not selected. Please, run query."});
    }

    // Save Results hands the result to the export dialog; the grid keeps its current row.
    void saveResultsExports()
    {
        // The statement is set and opened straight on the engine, without generating it.
        form().engine().SetStatement(QStringLiteral("SELECT CMCUST, CMNAME FROM ORVDEMO.CUSTMAST ORDER BY CMCUST"));
        form().engine().OpenResult();
        db::DataSet *result = form().engine().ResultSet();
        QVERIFY(result && result->ensureFetched(0));
        // Row 0 is made current so the later check shows that the export did not move it.
        result->setCurrentRow(0);
        const QString target = m_host->configDir.filePath(QStringLiteral("custmast.csv"));
        m_prompter->fileAnswers << target;
        bool shown = false;
        // The export dialog is shown modally; this hook acts once it appears, choosing CSV and
        // triggering Export, with the file name taken from the prompter's answer.
        testsupport::whenShown<output::TExportForm>([&shown](output::TExportForm *d) {
            shown = true;
            d->RG_TypeItems->button(int(dataexport::Format::Csv))->click();
            d->Export->trigger();
        });
        form().action(QStringLiteral("SaveResults"))->trigger();
        QVERIFY(shown);
        QFile f(target);
        QVERIFY(f.open(QIODevice::ReadOnly));
        // A byte order mark at the start is removed, and the lines are split at CR LF.
        const QStringList lines = QString::fromUtf8(f.readAll()).remove(QChar(0xFEFF)).split(QStringLiteral("\r\n"),
                                                                                           Qt::SkipEmptyParts);
        const qint64 count =
            testsupport::value(*m_connection, QStringLiteral("SELECT COUNT(*) FROM ORVDEMO.CUSTMAST")).toLongLong();
        // One line per row of CUSTMAST plus the header line.
        QCOMPARE(lines.size(), count + 1);
        QCOMPARE(lines.first(), QStringLiteral("CMCUST,CMNAME"));
        QCOMPARE(result->currentRow(), 0);
        // The chosen file's directory, with a trailing slash, is stored as the export path.
        QCOMPARE(m_host->settings.stored(ui::Setting::ExportSavePath), m_host->configDir.path() + u'/');
    }

    // A close that arrives while a run lets events through waits for the run to end.
    void closeDuringRunWaitsForIt()
    {
        dropTable(QStringLiteral("ORVDEMO"), QStringLiteral("SALESREP"), {20, 30});
        form().toggleCheck(1, 1);
        bool runningAtClose = false;
        // Runs when the run begins its busy span: it records that a run is under way and asks for
        // the form's deletion at that moment.
        m_host->onBusy = [this, &runningAtClose] {
            runningAtClose = form().isRunning();
            form().destroyWhenIdle();
        };
        form().action(QStringLiteral("RunSQL"))->trigger();
        QVERIFY(runningAtClose);
        // The form outlives the run that was under way when its deletion was asked for.
        QVERIFY(m_form);
        // Only the posted deferred delete removes it.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!m_form);
    }

    void pickLibrary()
    {
        // No database name is set, only aliases, so Execute first asks for a library.
        auto engine = std::make_unique<qb::TOQBEngineMODBC>(*m_connection, true);
        engine->setAliases(
            {{QStringLiteral("DEMO"), QStringLiteral("ORVDEMO")}, {QStringLiteral("Q"), QStringLiteral("QGPL")}});
        QPointer<qb::TOQBForm> picked = new qb::TOQBForm(*m_host, *m_host, std::move(engine), m_host.get());
        picked->Execute();
        auto *dialog = picked->findChild<QDialog *>(QStringLiteral("TOQBDBForm"));
        QVERIFY(dialog && dialog->isVisible());
        QCOMPARE(dialog->windowTitle(), QStringLiteral("Select Database"));
        auto *combo = dialog->findChild<QComboBox *>(QStringLiteral("ComboDB"));
        // One entry per alias; index 1 is Q, whose library QGPL then shows in the title.
        QCOMPARE(combo->count(), 2);
        combo->setCurrentIndex(1);
        dialog->findChild<QPushButton *>(QStringLiteral("OkButton"))->click();
        QCOMPARE(picked->windowTitle(), QStringLiteral("Visual Query Builder [QGPL]"));
        // This form is not m_form, so the test deletes it itself.
        delete picked.data();
    }
};

// A full application, since the form and its dialogs are widgets.
QTEST_MAIN(TstQbForm)
#include "tst_qbform.moc"
