// The History page of query windows: filter, display, taking statements back, deletes.
#include "queryfixture.h"
#include "sql/historypage.h"
#include "ui/sqleditor.h"

#include <QAction>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QTableView>
#include <QToolButton>

using testsupport::QueryHost;

namespace {

// Reads column 1, the SQL column, of every grid row in model order, so the list follows what the
// filter currently lets through; a grid with no rows gives an empty list.
QStringList shownTexts(sql::THistoryPage *page)
{
    QStringList t;
    for (int r = 0; r < page->grid()->model()->rowCount(); ++r)
        t << page->grid()->model()->index(r, 1).data().toString();
    return t;
}

} // namespace

class TstHistoryPage : public QObject {
    Q_OBJECT

private slots:
    void filter_data()
    {
        // Each row pairs a filter text with the stored statements expected to stay visible, in the
        // order they were added.
        QTest::addColumn<QString>("filter");
        QTest::addColumn<QStringList>("shown");
        const QStringList all{"select * from a", "SELECT x FROM b", "values 1", "delete\r\nfrom c"};
        // Matching ignores case: "select" keeps both the lower-case and the upper-case statement.
        QTest::newRow("any case") << "select" << QStringList{"select * from a", "SELECT x FROM b"};
        // A filter of blanks only behaves like an empty one and shows all four records.
        QTest::newRow("blanks only") << "   " << all;
        QTest::newRow("empty") << "" << all;
        // A blank before FROM must be there; a line break is not a blank.
        QTest::newRow("blank then from") << " FROM" << QStringList{"select * from a", "SELECT x FROM b"};
        QTest::newRow("no match") << "update" << QStringList{};
    }
    void filter()
    {
        QFETCH(QString, filter);
        QFETCH(QStringList, shown);
        QueryHost h;
        // The same four statements as in filter_data, added oldest first.
        for (const char *t : {"select * from a", "SELECT x FROM b", "values 1", "delete\r\nfrom c"})
            h.history.add(QString::fromLatin1(t));
        std::unique_ptr<sql::TQueryForm> f(h.open());
        sql::THistoryPage *page = f->historyPage();
        // Setting the text is enough for the grid to be filtered; no event processing is needed
        // before reading it back.
        page->filterEdit()->setText(filter);
        QStringList expected;
        for (const QString &s : shown)
            expected << host::HistoryDisplayText(s);
        QCOMPARE(shownTexts(page), expected);
    }

    void multiLineStatementsShowOnOneLineAndInFull()
    {
        QueryHost h;
        // Stored with CR LF breaks and runs of blanks.
        h.history.add(QStringLiteral("select *\r\n  from   orvdemo.custmast\r\nwhere 1 = 1"));
        std::unique_ptr<sql::TQueryForm> f(h.open());
        sql::THistoryPage *page = f->historyPage();
        // The grid turns each line break and each run of blanks into one blank: "select *\r\n
        // from   orvdemo" becomes "select * from orvdemo".
        QCOMPARE(shownTexts(page), QStringList{"select * from orvdemo.custmast where 1 = 1"});
        // The page's own editor shows the current record verbatim, breaks included.
        QCOMPARE(page->editor()->text(), QStringLiteral("select *\r\n  from   orvdemo.custmast\r\nwhere 1 = 1"));
        // Column 0 holds the date and column 1 the statement, which is why shownTexts reads column
        // 1.
        QCOMPARE(page->grid()->model()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("Date"));
        QCOMPARE(page->grid()->model()->headerData(1, Qt::Horizontal).toString(), QStringLiteral("SQL"));
    }

    // Typed in the editor, lines end with its own line break; the grid still shows one line.
    void typedStatementShowsOnOneLine()
    {
        QueryHost h;
        std::unique_ptr<sql::TQueryForm> f(h.open());
        f->editor()->clear();
        f->editor()->setFocus();
        for (const char *line : {"select *", "  from orvdemo.custmast", "where 1 = 1"}) {
            // Return is pressed only between lines, so the text gets exactly two breaks and no
            // trailing one.
            if (!f->editor()->text().isEmpty())
                QTest::keyClick(f->editor(), Qt::Key_Return);
            QTest::keyClicks(f->editor(), QString::fromLatin1(line));
        }
        const QString typed = f->editor()->text();
        // The editor's break may be LF or CR; either way there must be exactly two, and the text
        // is printed otherwise.
        QVERIFY2(typed.count(u'\n') == 2 || typed.count(u'\r') == 2, qPrintable(typed));
        f->action(QStringLiteral("runqry"))->trigger();
        // After a failed run the message pane holds the reason, so it is printed.
        QVERIFY2(f->result(), qPrintable(f->Memo1->toPlainText()));
        sql::THistoryPage *page = f->historyPage();
        f->PageControl->setCurrentWidget(page);
        // The statement just run is the newest, last row; value() gives an empty string instead of
        // failing when the grid is empty.
        QCOMPARE(shownTexts(page).value(shownTexts(page).size() - 1),
                 QStringLiteral("select * from orvdemo.custmast where 1 = 1"));
        // The history keeps the text as typed, with the editor's own breaks.
        QCOMPARE(page->editor()->text(), typed);
    }

    void priorNextAndDoubleClickTakeTheStatement()
    {
        QueryHost h;
        for (const char *t : {"one", "two", "three"})
            h.history.add(QString::fromLatin1(t));
        std::unique_ptr<sql::TQueryForm> f(h.open());
        QAction *prior = f->action(QStringLiteral("DataSetPrior1"));
        QAction *next = f->action(QStringLiteral("DataSetNext1"));
        // Opening takes the newest record into the editor.
        QCOMPARE(f->editor()->text(), QStringLiteral("three"));
        f->PageControl->setCurrentWidget(f->historyPage());
        prior->trigger();
        // Prior works from the History page too and switches back to the SQL tab.
        QCOMPARE(f->editor()->text(), QStringLiteral("two"));
        QCOMPARE(f->PageControl->currentWidget(), f->TsSQL);
        prior->trigger();
        QCOMPARE(f->editor()->text(), QStringLiteral("one"));
        prior->trigger(); // on the first record: stays and the action goes off
        QVERIFY(!prior->isEnabled());
        QVERIFY(next->isEnabled());
        next->trigger();
        QCOMPARE(f->editor()->text(), QStringLiteral("two"));
        // Running the statement taken from the history moves it instead of copying it.
        f->action(QStringLiteral("runqry"))->trigger();
        QStringList texts;
        for (const host::HistoryRecord &r : h.history.records())
            texts << r.text;
        // "two" moves behind "three" instead of being added again, so three records remain.
        QCOMPARE(texts, (QStringList{"one", "three", "two"}));
        // Double-click on a grid row.
        sql::THistoryPage *page = f->historyPage();
        f->PageControl->setCurrentWidget(page);
        // After the move, row 0 holds "one".
        const QModelIndex first = page->grid()->model()->index(0, 1);
        page->grid()->setCurrentIndex(first);
        // Emitting the view's signal directly stands for a mouse double-click on the current row.
        emit page->grid()->doubleClicked(first);
        QCOMPARE(f->editor()->text(), QStringLiteral("one"));
        QCOMPARE(f->PageControl->currentWidget(), f->TsSQL);
    }

    void deleteRemovesCurrentAndSelected()
    {
        QueryHost h;
        for (const char *t : {"a", "b", "c", "d", "e"})
            h.history.add(QString::fromLatin1(t));
        testsupport::ScriptedPrompter prompts;
        std::unique_ptr<sql::TQueryForm> f(h.open());
        // Both windows share the host's history.
        std::unique_ptr<sql::TQueryForm> other(h.open());
        sql::THistoryPage *page = f->historyPage();
        f->PageControl->setCurrentWidget(page);
        // selectRow makes row 1 ("b") current and selected.
        page->grid()->selectRow(1); // b becomes current
        // Row 3 ("d") is added to the selection without clearing it, so the delete covers two
        // records.
        page->grid()->selectionModel()->select(page->grid()->model()->index(3, 0),
                                               QItemSelectionModel::Select | QItemSelectionModel::Rows);
        // The question answered No keeps everything.
        prompts.answers = {QMessageBox::No};
        // The prompter answers the confirmation with the next queued answer.
        page->navigator()->button(ui::NavigatorBar::Delete)->click();
        QCOMPARE(h.history.records().size(), 5);
        prompts.answers = {QMessageBox::Yes};
        page->navigator()->button(ui::NavigatorBar::Delete)->click();
        QCOMPARE(prompts.texts().last(), QStringLiteral("Delete record?"));
        QStringList left;
        for (const host::HistoryRecord &r : h.history.records())
            left << r.text;
        // Both the current and the selected record are gone.
        QCOMPARE(left, (QStringList{"a", "c", "e"}));
        // The other window's view sees it too, and the next write keeps it.
        QCOMPARE(other->historyPage()->view().count(), 3);
        // Closing the other window writes the history file; the decoded file still holds three
        // records, so that window's write does not bring the deleted ones back.
        other.reset();
        QCOMPARE(host::DecodeHistory(testsupport::fileBytes(h.history.filePath()), {}).size(), 3);
    }

    void appendsFromAnotherWindowShowEverywhere()
    {
        QueryHost h;
        std::unique_ptr<sql::TQueryForm> a(h.open());
        std::unique_ptr<sql::TQueryForm> b(h.open());
        a->editor()->setText(QStringLiteral("select 1 from sysibm.sysdummy1"));
        a->action(QStringLiteral("runqry"))->trigger();
        // Window b shows a's statement without any action of its own.
        QCOMPARE(shownTexts(b->historyPage()), QStringList{"select 1 from sysibm.sysdummy1"});
        QVERIFY(b->action(QStringLiteral("DataSetPrior1"))->isEnabled() || b->historyPage()->view().count() == 1);
    }
};

QTEST_MAIN(TstHistoryPage)
#include "tst_historypage.moc"
