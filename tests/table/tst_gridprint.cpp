// The table window's printing: the field list through Print Table Definition with the field
// grid's own texts, and a definition grid through "Print current grid".
#include "app/mainform.h"
#include "app/session.h"
#include "output/printgridform.h"
#include "support/modal.h"
#include "support/pdftext.h"
#include "support/registry.h"
#include "support/scriptedprompter.h"
#include "table/tableform.h"
#include "tablewindows.h"
#include "testsupport.h"

#include <QAction>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QtTest>

// Prints the table window's field list and member grid to PDF files in m_out, through the
// prompter's printAnswer path, and reads them back with pdftotext to check the printed texts.
class TestGridPrint : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void tableDefinitionPrintsTheFieldGridsTexts_data();
    void tableDefinitionPrintsTheFieldGridsTexts();
    void tableDefinitionCancelled();
    void memberGridThroughReportProperties();

private:
    // Opens the file from library ORVDEMO through the main form and returns its table window; each
    // test checks the result with QVERIFY before using it.
    table::TTableForm *open(const QString &file)
    {
        m_main->OpenTable(file, QStringLiteral("ORVDEMO"), u'F', u'P', QString());
        return testsupport::tableWindow(*m_main, file);
    }

    testsupport::PrivateRegistry m_registry;
    testsupport::DataDir m_dir;
    QTemporaryDir m_out;
    std::unique_ptr<Session> m_session;
    std::unique_ptr<TMainForm> m_main;
    std::unique_ptr<testsupport::ScriptedPrompter> m_prompter;
};

// QSKIP in initTestCase skips every test of the class, since each one reads its output with
// pdftotext.
void TestGridPrint::initTestCase()
{
    if (!testsupport::havePdfTools())
        QSKIP("poppler-utils (pdftotext) is not installed");
}

// Each test gets a cleared registry and a new prompter, session and main form; the form is built
// after the session because it is constructed on *m_session.
void TestGridPrint::init()
{
    m_registry.clear();
    m_prompter = std::make_unique<testsupport::ScriptedPrompter>();
    m_session = std::make_unique<Session>(m_dir.path());
    m_main = std::make_unique<TMainForm>(*m_session);
    m_main->show();
}

// The main form goes first because it was built on the session; the prompter goes last, after
// anything that could still report to it.
void TestGridPrint::cleanup()
{
    m_main.reset();
    m_session.reset();
    m_prompter.reset();
}

// A field's printed line: the type name, sizes and "I/O" as the grid draws them, not the
// codes of the field list.
void TestGridPrint::tableDefinitionPrintsTheFieldGridsTexts_data()
{
    QTest::addColumn<QString>("line"); // N., Field Name, Type, Size, Dec., PS, Pos., I/O
    // Each pattern follows one field's line; the "\\d+" columns accept any position, so only type
    // name, sizes and the trailing "I/O" are pinned.
    QTest::newRow("text") << "CMNAME\\s+Char\\s+40\\s+40\\s+\\d+\\s*I/O";
    QTest::newRow("packed") << "CMCRLIM\\s+Packed\\s+11\\s+2\\s+6\\s+\\d+\\s*I/O";
    // The "\\s*" lets the row number 1 and CMCUST come out with no space between them in
    // pdftotext's text.
    QTest::newRow("first field, numbered") << "\\b1\\s*CMCUST\\s+Zoned";
}

void TestGridPrint::tableDefinitionPrintsTheFieldGridsTexts()
{
    QFETCH(QString, line);
    table::TTableForm *form = open(QStringLiteral("CUSTMAST"));
    QVERIFY(form);
    QAction *print = form->action(QStringLiteral("PrintTableDef"));
    QVERIFY(print->isEnabled());
    // The path in printAnswer answers the print dialog, so the output goes to that PDF; exactly
    // one dialog must be offered, without a selection choice.
    m_prompter->printAnswer = m_out.filePath(QStringLiteral("fields.pdf"));
    print->trigger();
    QVERIFY2(m_prompter->asked.isEmpty(), qPrintable(m_prompter->texts().join(u'\n')));
    QCOMPARE(m_prompter->printOffers.size(), 1);
    QVERIFY(!m_prompter->printOffers.first().selection);

    const QString text = testsupport::pdfText(m_prompter->printAnswer);
    QVERIFY2(text.contains(QRegularExpression(line)), qPrintable(text));
    QVERIFY(text.contains(QStringLiteral("Field Name")));
    QVERIFY(text.contains(QStringLiteral("Default Value")));
    QVERIFY(!text.contains(QStringLiteral("Allow Null"))); // the eleventh column
    // Portrait, and no title line above the field list.
    const QStringList size = testsupport::pdfInfo(m_prompter->printAnswer, QStringLiteral("Page size")).split(u' ');
    QVERIFY(size.size() >= 3);
    QVERIFY(size.at(0).toDouble() < size.at(2).toDouble());
    QVERIFY(text.trimmed().startsWith(QStringLiteral("Page 1")));
}

void TestGridPrint::tableDefinitionCancelled()
{
    table::TTableForm *form = open(QStringLiteral("CUSTMAST"));
    QVERIFY(form);
    // With printAnswer empty the print dialog is declined; one offer is still counted, no message
    // is raised and no file appears in m_out.
    m_prompter->printAnswer.clear();
    const QStringList before = QDir(m_out.path()).entryList(QDir::Files);
    form->action(QStringLiteral("PrintTableDef"))->trigger();
    QCOMPARE(m_prompter->printOffers.size(), 1);
    QVERIFY(m_prompter->asked.isEmpty());
    QCOMPARE(QDir(m_out.path()).entryList(QDir::Files), before);
}

// "Print current grid" on the member list: the dialog offers the window's caption as title and
// prints that grid; the grid's current row stays.
void TestGridPrint::memberGridThroughReportProperties()
{
    table::TTableForm *form = open(QStringLiteral("SALESHIST"));
    QVERIFY(form);
    // The member page is shown and row 1 made current, so the check at the end can see that
    // printing left the current row alone.
    form->PageControl->setCurrentWidget(form->TSMembers);
    QCOMPARE(form->MemberGrid->model()->rowCount(), 2);
    form->MemberGrid->setCurrentIndex(form->MemberGrid->model()->index(1, 2));
    // Raises the member grid's context menu as a right click would, then hides the popup again so
    // the test can go on.
    emit form->MemberGrid->customContextMenuRequested(QPoint(5, 5));
    form->PM_Members->hide();

    QString offered;
    bool shown = false;
    m_prompter->printAnswer = m_out.filePath(QStringLiteral("members.pdf"));
    // whenShown runs the lambda when the grid print dialog appears: it records the title offered,
    // prints, and closes the dialog.
    testsupport::whenShown<output::TPrintGridForm>([&](output::TPrintGridForm *d) {
        shown = true;
        offered = d->E_ReportTitle->text();
        d->B_Print->click();
        d->B_Close->click();
    });
    QAction *print = form->action(QStringLiteral("PrintGrid"));
    QVERIFY(print->isEnabled());
    print->trigger();
    QVERIFY(shown);
    QCOMPARE(offered, form->windowTitle());
    QVERIFY2(m_prompter->asked.isEmpty(), qPrintable(m_prompter->texts().join(u'\n')));
    const QString text = testsupport::pdfText(m_prompter->printAnswer);
    QVERIFY2(text.contains(QStringLiteral("SALESHIST")), qPrintable(text));
    // Both members must print in row order, numbered 1 and 2 ahead of their values.
    QVERIFY2(text.contains(QRegularExpression(QStringLiteral("\\b1\\s*P\\s+Y2024"))), qPrintable(text));
    QVERIFY(text.contains(QRegularExpression(QStringLiteral("\\b2\\s*P\\s+Y2025"))));
    QCOMPARE(form->MemberGrid->currentIndex().row(), 1);
}

QTEST_MAIN(TestGridPrint)
#include "tst_gridprint.moc"
