// The query window's "Print Grid": the result through "Report Properties" into a PDF, the
// current row kept, a result that breaks off while it prints, and a grid with no result.
#include "db/dataset.h"
#include "output/printgridform.h"
#include "queryfixture.h"
#include "support/modal.h"
#include "support/pdftext.h"
#include "ui/datasetmodel.h"
#include "ui/sqleditor.h"

#include <QAction>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QtTest>

using testsupport::QueryHost;

namespace {

void run(sql::TQueryForm *f, const QString &text)
{
    f->editor()->setText(text);
    f->updateActions();
    f->action(QStringLiteral("runqry"))->trigger();
}

// Opens "Report Properties" from the grid's menu and prints once with the title given;
// `offered` takes the title the dialog offered.
void printGrid(sql::TQueryForm *f, const QString &title, QString *offered = nullptr)
{
    bool shown = false;
    testsupport::whenShown<output::TPrintGridForm>([&](output::TPrintGridForm *d) {
        shown = true;
        if (offered)
            *offered = d->E_ReportTitle->text();
        d->E_ReportTitle->setText(title);
        d->B_Print->click();
        d->B_Close->click();
    });
    QVERIFY(f->action(QStringLiteral("PrintGrid"))->isEnabled());
    f->action(QStringLiteral("PrintGrid"))->trigger();
    QVERIFY(shown);
}

} // namespace

class TstQueryPrint : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        if (!testsupport::havePdfTools())
            QSKIP("poppler-utils (pdftotext) is not installed");
    }

    void printsTheResultAndKeepsTheCurrentRow()
    {
        QueryHost h;
        h.fill(QStringLiteral("PRTLIB"), QStringLiteral("ROWS100"), 100);
        std::unique_ptr<sql::TQueryForm> f(h.open());
        run(f.get(), QStringLiteral("select id, name from prtlib.rows100 order by id"));
        QCOMPARE(f->DataSource1->rowCount(), 30);
        f->DataGrid->setCurrentIndex(f->DataSource1->index(7, 1));
        testsupport::ScriptedPrompter prompts;
        prompts.printAnswer = m_dir.filePath(QStringLiteral("result.pdf"));
        QString offered = QStringLiteral("?");
        printGrid(f.get(), QStringLiteral("Hundred rows"), &offered);
        QVERIFY(!QTest::currentTestFailed());
        QCOMPARE(offered, QString()); // no preset title
        QVERIFY2(prompts.asked.isEmpty(), qPrintable(prompts.asked.value(0).text));

        const QString text = testsupport::pdfText(prompts.printAnswer);
        QVERIFY(text.contains(QStringLiteral("Hundred rows")));
        QVERIFY(text.contains(QStringLiteral("NAME")));
        QCOMPARE(f->result()->rowCount(), 100);
        for (int row : {0, 29, 30, 99}) {
            const QString name = f->result()->value(row, 1).toString().trimmed();
            QVERIFY2(text.contains(name), qPrintable(name));
        }
        QCOMPARE(f->result()->currentRow(), 7);
        QCOMPARE(f->DataGrid->currentIndex().row(), 7);
        QCOMPARE(f->DataSource1->rowCount(), 100);
    }

    // The rows break off while they print: the error is shown, the grid and the data set are
    // as they were, and the grid works on.
    void resultBreakingOffWhilePrinting()
    {
        QueryHost h;
        h.fill(QStringLiteral("PRTLIB"), QStringLiteral("ROWS100"), 100);
        std::unique_ptr<sql::TQueryForm> f(h.open());
        h.failCursorsAfter = 60; // two packets read, the third fails
        run(f.get(), QStringLiteral("select id, name from prtlib.rows100 order by id"));
        f->DataGrid->setCurrentIndex(f->DataSource1->index(12, 0));
        testsupport::ScriptedPrompter prompts;
        prompts.printAnswer = m_dir.filePath(QStringLiteral("broken.pdf"));
        printGrid(f.get(), QStringLiteral("Broken"));
        QCOMPARE(prompts.asked.size(), 1);
        QCOMPARE(prompts.asked.first().caption, QStringLiteral("Error"));
        QVERIFY2(prompts.asked.first().text.contains(QStringLiteral("Connection lost.")),
                 qPrintable(prompts.asked.first().text));
        QCOMPARE(f->result()->currentRow(), 12);
        QCOMPARE(f->DataGrid->currentIndex().row(), 12);
        QVERIFY(f->DataGrid->updatesEnabled());
        QVERIFY(f->DataGrid->isEnabled());
        QCOMPARE(f->DataSource1->rowCount(), f->result()->rowCount());
    }

    // Print Grid is there before any result and after a statement that returned none: the
    // report is the page number and the title line.
    void gridWithoutResult_data()
    {
        QTest::addColumn<QString>("statement"); // empty: nothing run
        QTest::newRow("nothing run") << QString();
        QTest::newRow("a command") << "create table qtemp.k (a int)";
        QTest::newRow("a failed statement") << "select * from nosuchlib.nosuchfile";
    }

    void gridWithoutResult()
    {
        QFETCH(QString, statement);
        QueryHost h;
        std::unique_ptr<sql::TQueryForm> f(h.open());
        testsupport::ScriptedPrompter prompts;
        if (!statement.isEmpty())
            run(f.get(), statement);
        prompts.asked.clear();
        prompts.printAnswer = m_dir.filePath(QStringLiteral("empty%1.pdf").arg(QTest::currentDataTag()));
        printGrid(f.get(), QStringLiteral("Nothing here"));
        QVERIFY2(prompts.asked.isEmpty(), qPrintable(prompts.asked.value(0).text));
        const QString text = testsupport::pdfText(prompts.printAnswer);
        QVERIFY(text.contains(QStringLiteral("Page 1")));
        QVERIFY(text.contains(QStringLiteral("Nothing here")));
        QCOMPARE(testsupport::pdfInfo(prompts.printAnswer, QStringLiteral("Pages")), QStringLiteral("1"));
    }

private:
    QTemporaryDir m_dir;
};

QTEST_MAIN(TstQueryPrint)
#include "tst_queryprint.moc"
