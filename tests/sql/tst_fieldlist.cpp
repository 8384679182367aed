// The field list of query windows (column query per table reference, completion list, panel
// and drag into the editor), the reserved-word list and the parser's warning.
#include "queryfixture.h"
#include "sql/fieldlist.h"
#include "ui/completionpopup.h"
#include "ui/sqleditor.h"

#include <QAction>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QWidget>

using testsupport::QueryHost;

class TstFieldList : public QObject {
    Q_OBJECT

private slots:
    void displayAndSplit()
    {
        // The name is followed by two spaces, and the type and text are trimmed. Length and scale
        // go in one right-aligned cell as "(11,2) ".
        QCOMPARE(sql::FieldListDisplay(QStringLiteral("C.CMCRLIM"), QStringLiteral("DECIMAL "), QStringLiteral("11"),
                                       QStringLiteral("2"), QStringLiteral("Credit limit  ")),
                 QStringLiteral("C.CMCRLIM  \\column{}DECIMAL\\column{}\\align{R}(11,2) \\column{}Credit limit"));
        // With no scale, the length stands alone in the parentheses, and an empty text still
        // leaves its column command.
        QCOMPARE(sql::FieldListDisplay(QStringLiteral("CMNAME"), QStringLiteral("CHARACTER"), QStringLiteral("40"),
                                       QString(), QString()),
                 QStringLiteral("CMNAME  \\column{}CHARACTER\\column{}\\align{R}(40) \\column{}"));
        // Only the first 25 characters of a long name are shown.
        QCOMPARE(sql::FieldListDisplay(QString(30, QLatin1Char('A')), QStringLiteral("X"), QStringLiteral("1"), QString(),
                                       QString())
                     .section(QLatin1Char(' '), 0, 0),
                 QString(25, QLatin1Char('A')));
        QString lib, file;
        // Both parts are upper-cased. The separator is passed in, so the caller decides between
        // "/" and ".".
        sql::SplitTableName(QStringLiteral("orvdemo/custmast"), QStringLiteral("/"), lib, file);
        QCOMPARE(lib + u'|' + file, QStringLiteral("ORVDEMO|CUSTMAST"));
        // A name with no separator leaves the library empty and all the text in the file part.
        sql::SplitTableName(QStringLiteral("custmast"), QStringLiteral("."), lib, file);
        QCOMPARE(lib + u'|' + file, QStringLiteral("|CUSTMAST"));
    }

    void build_data()
    {
        QTest::addColumn<bool>("sqlNaming");
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QStringList>("firstInserts");
        // A count of -1 means the row's item count is not checked.
        QTest::addColumn<int>("count");
        QTest::newRow("sql naming, correlations in order")
            << true << "select * from orvdemo.salesrep s join orvdemo.prodclass as p on 1 = 1"
            << QStringList{"s.REPID", "p.CLASSCODE"} << -1;
        // In system naming, an uncorrelated table gives bare field names, six for this file.
        QTest::newRow("system naming") << false << "select * from orvdemo/prodclass" << QStringList{"CLASSCODE"} << 6;
        QTest::newRow("lower case, subquery")
            << true << "select * from orvdemo.prodclass where classcode in (select classcode from orvdemo.itemmast i)"
            << QStringList{"CLASSCODE", "i.IMITEM"} << -1;
        // A table without a library gives no items, yet noTables stays false, as the check below
        // asserts for every row.
        QTest::newRow("no prefix finds nothing") << true << "select * from prodclass" << QStringList{} << 0;
    }
    void build()
    {
        QFETCH(bool, sqlNaming);
        QFETCH(QString, sql);
        QFETCH(QStringList, firstInserts);
        QFETCH(int, count);
        QueryHost h;
        sql::FieldList list;
        // The column query runs on the host's own connection, not through the window.
        sql::BuildFieldList(sql, sqlNaming, *h.connection, list);
        QStringList inserts;
        for (const sql::FieldListItem &i : list.items)
            inserts << i.insert;
        for (const QString &first : firstInserts)
            QVERIFY2(inserts.contains(first), qPrintable(inserts.join(u',')));
        if (count >= 0)
            QCOMPARE(list.items.size(), count);
        // Tables come in statement order.
        if (firstInserts.size() == 2)
            QVERIFY(inserts.indexOf(firstInserts[0]) < inserts.indexOf(firstInserts[1]));
        QVERIFY(!list.noTables);
        int longest = 0;
        for (const QString &i : inserts)
            longest = std::max(longest, int(i.size()));
        // longestInsert is the length of the longest insert text, recomputed here from the items.
        QCOMPARE(list.longestInsert, longest);
    }

    void windowFillsCompletionAndPanel()
    {
        QueryHost h;
        std::unique_ptr<sql::TQueryForm> f(h.open());
        f->editor()->setText(QStringLiteral("select * from orvdemo.prodclass c"));
        // The panel starts closed. The state button toggles both the panel and its caption.
        QCOMPARE(f->FieldListstate->text(), sql::FieldListClosedCaption);
        f->FieldListstate->click();
        QVERIFY(f->FieldPanel->isVisible());
        QCOMPARE(f->FieldListstate->text(), sql::FieldListOpenCaption);
        // Six fields of the file are listed, each prefixed with the correlation "c" from the
        // statement.
        QCOMPARE(f->FieldList->count(), 6);
        QCOMPARE(f->FieldList->item(0)->text(), QStringLiteral("c.CLASSCODE")); // the correlation as written
        // The item's hint is the completion text without its commands.
        QCOMPARE(f->FieldList->item(0)->toolTip(),
                 QStringLiteral("c.CLASSCODE CHAR(4) Product class code"));
        QCOMPARE(f->FastFieldList->itemCount(), 6);
        // The completion list's first column is as wide as its longest insert, which is 11
        // characters for "c.REORDDAYS".
        QCOMPARE(f->FastFieldList->firstColumnChars(), int(QStringLiteral("c.REORDDAYS").size()));
        f->FieldListstate->click();
        QVERIFY(!f->FieldPanel->isVisible());
        QCOMPARE(f->FieldListstate->text(), sql::FieldListClosedCaption);
        // Opening the completion list reads the fields of the statement as it is now.
        f->editor()->setText(QStringLiteral("select * from orvdemo.salesrep"));
        f->FastFieldList->openPopup();
        QVERIFY(f->FastFieldList->isOpen());
        // The count changes from six only if the list was rebuilt from the new statement's file.
        QVERIFY(f->FastFieldList->itemCount() > 0 && f->FastFieldList->itemCount() != 6);
        f->FastFieldList->closePopup();
    }

    void noTableMessageOnlyOnce()
    {
        QueryHost h;
        std::unique_ptr<sql::TQueryForm> f(h.open());
        f->editor()->setText(QStringLiteral("values 1"));
        // The statement has no table, and pressing the button three times leaves the message in
        // the memo only once.
        for (int i = 0; i < 3; ++i)
            f->SpeedButton2->click();
        QCOMPARE(f->Memo1->toPlainText(), sql::NoTableForFieldList);
        QCOMPARE(f->FieldList->count(), 0);
    }

    void dropInsertsSelectedFields()
    {
        QueryHost h;
        std::unique_ptr<sql::TQueryForm> f(h.open());
        f->editor()->setText(QStringLiteral("select  from orvdemo.prodclass a"));
        f->SpeedButton2->click();
        // Nothing selected: nothing inserted.
        f->dropFields(7);
        QCOMPARE(f->editor()->text(), QStringLiteral("select  from orvdemo.prodclass a"));
        f->FieldList->item(0)->setSelected(true);
        f->FieldList->item(2)->setSelected(true);
        // Items 0 and 2 are joined with ", " and wrapped in single spaces. The text " a.CLASSCODE,
        // a.GLACCT " goes in at 7.
        f->dropFields(7);
        QCOMPARE(f->editor()->text(), QStringLiteral("select  a.CLASSCODE, a.GLACCT  from orvdemo.prodclass a"));
        QVERIFY(!f->editor()->hasSelectedText());
        // The caret ends just after the inserted text: 7 + 23 = 30.
        QCOMPARE(f->editor()->caretPosition(), 7 + int(QStringLiteral(" a.CLASSCODE, a.GLACCT ").size()));
        // A single undo removes the whole drop, so the insert is one undo step.
        f->editor()->undo();
        QCOMPARE(f->editor()->text(), QStringLiteral("select  from orvdemo.prodclass a"));
    }

    void reservedWords()
    {
        const QStringList &w = sql::ReservedWords();
        // "END-EXEC 1" is one entry, placed right after END. The window's popup holds the same 208
        // entries.
        QCOMPARE(w.size(), 208); // every word of the list, END-EXEC 1 included
        QCOMPARE(w.first(), QStringLiteral("ADD"));
        QCOMPARE(w.last(), QStringLiteral("YEARS"));
        QVERIFY(w.contains(QStringLiteral("END-EXEC 1")));
        QCOMPARE(w.indexOf(QStringLiteral("END-EXEC 1")), w.indexOf(QStringLiteral("END")) + 1);
        QueryHost h;
        std::unique_ptr<sql::TQueryForm> f(h.open());
        QCOMPARE(f->ReservedWord->itemCount(), 208);
        QCOMPARE(f->ReservedWord->title(), QStringLiteral("Reserved word"));
        // The titles are compared exactly as the window sets them.
        QCOMPARE(f->FastFieldList->title(), QStringLiteral("Avalaible Fields"));
        QCOMPARE(f->ReservedWord->visibleLines(), 12);
    }

    void unreadableTextStillRuns()
    {
        QueryHost h;
        std::unique_ptr<sql::TQueryForm> f(h.open());
        // The host takes a trailing AS; the window's parser does not.
        f->editor()->setText(QStringLiteral("select classcode from orvdemo.prodclass as"));
        // The parser's rejection is reported in the memo, but the statement is still run and
        // produces a result.
        f->action(QStringLiteral("runqry"))->trigger();
        const QStringList lines = f->Memo1->toPlainText().split(QLatin1Char('\n'));
        QCOMPARE(lines.size(), 3);
        QCOMPARE(lines[0], QStringLiteral("Internal parser cannot validate SQL, although it could ready to run"));
        QVERIFY(lines[1].startsWith(QLatin1String("Message: Unexpected end of statement")));
        // The three lines are the parser's warning, its message and the timing.
        QVERIFY(lines[2].startsWith(QLatin1String("Execution time: ")));
        QVERIFY(f->result());
    }

    void unreadableCommandReportsItsRows()
    {
        QueryHost h;
        std::unique_ptr<sql::TQueryForm> f(h.open());
        // The host takes a trailing AS; the window's parser does not.
        f->editor()->setText(QStringLiteral("create view qtemp.v as select * from orvdemo.prodclass as"));
        f->action(QStringLiteral("runqry"))->trigger();
        const QStringList lines = f->Memo1->toPlainText().split(QLatin1Char('\n'));
        QVERIFY2(lines.size() == 4, qPrintable(f->Memo1->toPlainText()));
        QCOMPARE(lines[0], QStringLiteral("Internal parser cannot validate SQL, although it could ready to run"));
        QVERIFY(lines[1].startsWith(QLatin1String("Message: ")));
        // Statements that return no rows get a rows-affected line between the message and the
        // timing.
        QCOMPARE(lines[2], QStringLiteral("Rows affected: 0"));
        QVERIFY(lines[3].startsWith(QLatin1String("Execution time: ")));
    }

    void columnQueryErrorsReachTheErrorBox()
    {
        QueryHost h;
        testsupport::ScriptedPrompter prompts;
        std::unique_ptr<sql::TQueryForm> f(h.open());
        f->editor()->setText(QStringLiteral("select * from orvdemo.prodclass"));
        // From here on, sqlConnection returns the connection whose every statement throws
        // "Connection lost.".
        h.connectionLost = true;
        f->SpeedButton2->click();
        // The prompter declared above records each box the window raises. The failed column query
        // raises exactly one.
        QCOMPARE(prompts.asked.size(), 1);
        QCOMPARE(prompts.asked.first().caption, QStringLiteral("Error"));
        QVERIFY(prompts.asked.first().text.contains(QLatin1String("Connection lost.")));
        // After the error, the list is left empty rather than half filled.
        QCOMPARE(f->FieldList->count(), 0);
    }

    void twoStatementsGoAsOneText()
    {
        QueryHost h;
        std::unique_ptr<sql::TQueryForm> f(h.open());
        f->editor()->setText(QStringLiteral("create table qtemp.t1 (a int); create table qtemp.t2 (a int)"));
        // The whole text goes to the host as one statement. The host rejects it with SQL0104.
        f->action(QStringLiteral("runqry"))->trigger();
        QVERIFY2(f->Memo1->toPlainText().contains(QLatin1String("Message id: SQL0104")),
                 qPrintable(f->Memo1->toPlainText()));
        // Because the text was rejected as a whole, the first table was never made, and selecting
        // from it fails with SQL0204.
        QCOMPARE(testsupport::errorId(*h.connection, QStringLiteral("select * from qtemp.t1")), QStringLiteral("SQL0204"));
    }
};

// QTEST_MAIN is used because these tests create and show windows.
QTEST_MAIN(TstFieldList)
#include "tst_fieldlist.moc"
