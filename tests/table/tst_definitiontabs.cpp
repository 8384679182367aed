// The table window's definition tabs on the demo library: fields with keys and the drawn
// cells, members, dependent files with their keys and select/omit rules, Extended Info, DDM
// attributes, title sorts, Refresh and the double clicks.
#include "app/mainform.h"
#include "app/session.h"
#include "host/commandrunner.h"
#include "db/memtable.h"
#include "output/sourceviewer.h"
#include "support/aliasedfile.h"
#include "support/modal.h"
#include "support/registry.h"
#include "support/scriptedprompter.h"
#include "table/fieldgriddelegate.h"
#include "table/tableform.h"
#include "tablewindows.h"
#include "testsupport.h"
#include "ui/datasetmodel.h"
#include "ui/memtablemodel.h"
#include "ui/sqleditor.h"

#include <QAction>
#include <QGroupBox>
#include <QHeaderView>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTimer>
#include <QtTest>

class TestDefinitionTabs : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void fieldsWithKeys();
    void fieldCellTexts_data();
    void fieldCellTexts();
    void aliasesShowBesideTheSystemNames();
    void fileWithoutKeysHidesThePanel();
    void fieldListFailureIsReported();
    void titleClickSortsLocally();
    void members();
    void memberOpensInItsOwnWindow();
    void sourceMemberOpensInTheViewer();
    void dependentsWithKeysAndRules();
    void dependentOpensItsWindow();
    void extendedInfo();
    void ddmAttributes();
    void refreshReloadsOnNextShowing();
    void programClosedWhileTheFieldsLoad();

private:
    // Opens the file in library ORVDEMO with the given kind and attribute letters and an empty
    // last argument, then looks the window up by file name, so the result can be null if no table
    // window for that name exists.
    table::TTableForm *open(const QString &file, QChar kind, QChar attribute)
    {
        m_main->OpenTable(file, QStringLiteral("ORVDEMO"), kind, attribute, QString());
        return tableOf(file);
    }
    table::TTableForm *tableOf(const QString &file) const { return testsupport::tableWindow(*m_main, file); }
    // Finds the first column whose header equals the title and returns the delegate's drawn text
    // trimmed, so a drawn "I/O " compares as "I/O"; an unknown title yields a marker string naming
    // it, which makes the comparison fail readably instead of reading an invalid index.
    static QString cell(QTableView *grid, int row, const QString &title)
    {
        for (int c = 0; c < grid->model()->columnCount(); ++c)
            if (grid->model()->headerData(c, Qt::Horizontal).toString() == title)
                return table::FieldGridDelegate::cellText(grid->model()->index(row, c)).trimmed();
        return QStringLiteral("<no column %1>").arg(title);
    }
    // Reads every row in the model's current order, so a sort done by the grid shows up in the
    // returned list.
    static QStringList column(QTableView *grid, const QString &title)
    {
        QStringList out;
        for (int r = 0; r < grid->model()->rowCount(); ++r)
            out << cell(grid, r, title);
        return out;
    }
    // Gives -1 when no row carries the text, since QStringList::indexOf does; callers check for
    // that before using the row.
    static int rowOf(QTableView *grid, const QString &title, const QString &text)
    {
        return int(column(grid, title).indexOf(text));
    }

    // The registry and data directory are members of the test object and so last for the whole
    // run, while the session, main window and prompter are rebuilt for each test by init and
    // cleanup.
    testsupport::PrivateRegistry m_registry;
    testsupport::DataDir m_dir;
    std::unique_ptr<Session> m_session;
    std::unique_ptr<TMainForm> m_main;
    std::unique_ptr<testsupport::ScriptedPrompter> m_prompter;
};

void TestDefinitionTabs::init()
{
    // Clearing the private registry keeps settings written by an earlier test from shaping this
    // one's windows.
    m_registry.clear();
    m_prompter = std::make_unique<testsupport::ScriptedPrompter>();
    m_session = std::make_unique<Session>(m_dir.path());
    m_main = std::make_unique<TMainForm>(*m_session);
    m_main->show();
}

void TestDefinitionTabs::cleanup()
{
    // The main window is destroyed before the session because it was constructed from *m_session;
    // the prompter is released last.
    m_main.reset();
    m_session.reset();
    m_prompter.reset();
}

void TestDefinitionTabs::fieldsWithKeys()
{
    // A physical file opened with attribute P is expected to have its field list read at once,
    // with no message raised.
    table::TTableForm *form = open(QStringLiteral("CUSTMAST"), u'F', u'P');
    QVERIFY(form->isLoaded(table::TTableForm::Mark::Fields));
    QVERIFY(m_prompter->asked.isEmpty());
    QVERIFY(form->FieldGrid->model()->rowCount() > 5);
    // The "N." column numbers fields from 1, and the first field of CUSTMAST is its key field
    // CMCUST.
    QCOMPARE(cell(form->FieldGrid, 0, QStringLiteral("N.")), QStringLiteral("1"));
    QCOMPARE(cell(form->FieldGrid, 0, QStringLiteral("Field Name")), QStringLiteral("CMCUST"));
    QVERIFY(form->P_MasterKey->isVisibleTo(form));
    // The master key panel lists exactly one key field, CMCUST.
    QCOMPARE(column(form->MasterKeyGrid, QStringLiteral("Field")), QStringList{QStringLiteral("CMCUST")});
}

// The drawn cells: type names, size in bytes for text and digits otherwise, a blank scale
// for text, the storage length, and "I/O " for fields used both ways.
void TestDefinitionTabs::fieldCellTexts_data()
{
    // Each row names a field of CUSTMAST, a column title and the expected trimmed cell text; the
    // blank scale of a text field is checked as the empty string.
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("text");
    QTest::newRow("text type") << "CMNAME" << "Type" << "Char";
    QTest::newRow("text size") << "CMNAME" << "Size" << "40";
    QTest::newRow("text scale") << "CMNAME" << "Dec." << "";
    QTest::newRow("both ways") << "CMNAME" << "I/O" << "I/O";
    QTest::newRow("packed type") << "CMCRLIM" << "Type" << "Packed";
    QTest::newRow("packed size") << "CMCRLIM" << "Size" << "11";
    QTest::newRow("packed scale") << "CMCRLIM" << "Dec." << "2";
    // A packed field of 11 digits stores two digits per byte plus a sign half-byte, 11 / 2 + 1 = 6
    // bytes, which the PS column must show.
    QTest::newRow("packed storage") << "CMCRLIM" << "PS" << "6";
    QTest::newRow("zoned storage") << "CMCUST" << "PS" << "6";
}

void TestDefinitionTabs::fieldCellTexts()
{
    QFETCH(QString, field);
    QFETCH(QString, title);
    QFETCH(QString, text);
    // Every data row opens CUSTMAST in a fresh main window, so one row's result cannot leak into
    // the next.
    table::TTableForm *form = open(QStringLiteral("CUSTMAST"), u'F', u'P');
    const int row = rowOf(form->FieldGrid, QStringLiteral("Field Name"), field);
    // The field name goes into the failure text, so a missing field is told apart from a wrong
    // cell.
    QVERIFY2(row >= 0, qPrintable(field));
    QCOMPARE(cell(form->FieldGrid, row, title), text);
}

// A field with an SQL name (DDS ALIAS, a long SQL column name) is listed by its system name,
// the SQL name in a column of its own; the DDL tab writes both, the DDS tab the ALIAS.
void TestDefinitionTabs::aliasesShowBesideTheSystemNames()
{
    // The aliased file is made in the data directory before the window opens, so the first field
    // read already sees both names.
    testsupport::createAliasedFile(m_dir.path(), QStringLiteral("ORVDEMO"), QStringLiteral("ALIASED"));
    table::TTableForm *form = open(QStringLiteral("ALIASED"), u'F', u'P');
    QVERIFY(form->isLoaded(table::TTableForm::Mark::Fields));
    QCOMPARE(column(form->FieldGrid, QStringLiteral("Field Name")), (QStringList{"CUSNO", "CITY"}));
    // CITY has no SQL name, so its Alias cell is drawn empty.
    QCOMPARE(column(form->FieldGrid, QStringLiteral("Alias")), (QStringList{"CUSTOMER_NUMBER", ""}));
    // Each source editor is read only after its page is made current, which is the order this test
    // relies on for the text to be there.
    form->PageControl->setCurrentWidget(form->TsDDL);
    const QString ddl = form->findChild<ui::SqlEditor *>(QStringLiteral("MemoDDL"))->text();
    QVERIFY2(ddl.contains(QLatin1String("CUSTOMER_NUMBER FOR COLUMN CUSNO")), qPrintable(ddl));
    form->PageControl->setCurrentWidget(form->TsDDS);
    const QString dds = form->findChild<ui::SqlEditor *>(QStringLiteral("MemoDDS"))->text();
    QVERIFY2(dds.contains(QLatin1String("ALIAS(CUSTOMER_NUMBER)")), qPrintable(dds));
}

void TestDefinitionTabs::fileWithoutKeysHidesThePanel()
{
    // The keyless table is created through a separate connection before the window opens;
    // attribute T is passed for it.
    testsupport::connect(m_dir.path())->executeDirect(QStringLiteral("CREATE TABLE ORVDEMO.NOKEYS (A INTEGER)"));
    table::TTableForm *form = open(QStringLiteral("NOKEYS"), u'F', u'T');
    QVERIFY(form->isLoaded(table::TTableForm::Mark::Fields));
    QVERIFY(!form->P_MasterKey->isVisibleTo(form));
}

// A file the host cannot describe: its error is shown once, the window stays with an empty
// list, and showing the Fields page again does not retry.
void TestDefinitionTabs::fieldListFailureIsReported()
{
    // The window is still created for a file that cannot be described, so the pointer is checked
    // before use.
    table::TTableForm *form = open(QStringLiteral("NOSUCH"), u'F', u'P');
    QVERIFY(form);
    // Exactly one prompt is expected, captioned "Error", whose text names the file.
    QCOMPARE(m_prompter->asked.size(), 1);
    QCOMPARE(m_prompter->asked.first().caption, QStringLiteral("Error"));
    QVERIFY2(m_prompter->asked.first().text.contains(QLatin1String("NOSUCH")), qPrintable(m_prompter->texts().join(u'\n')));
    QVERIFY(!form->isLoaded(table::TTableForm::Mark::Fields));
    QCOMPARE(form->FieldGrid->model()->rowCount(), 0);
    // Leaving the Fields page and coming back is what would retry the read; the unchanged prompt
    // count shows no second attempt.
    form->PageControl->setCurrentWidget(form->TSData);
    form->PageControl->setCurrentWidget(form->TSFields);
    QCOMPARE(m_prompter->asked.size(), 1);
}

// A title click sorts the field list here (the source tabs follow that order); "PS" has no
// field and sorts nothing.
void TestDefinitionTabs::titleClickSortsLocally()
{
    table::TTableForm *form = open(QStringLiteral("CUSTMAST"), u'F', u'P');
    const QStringList before = column(form->FieldGrid, QStringLiteral("Field Name"));
    QHeaderView *header = form->FieldGrid->horizontalHeader();
    emit header->sectionClicked(5); // PS
    QCOMPARE(column(form->FieldGrid, QStringLiteral("Field Name")), before);
    // A click on section 1 is expected to give the field names in QStringList::sort order, that is
    // ascending and case-sensitive.
    emit header->sectionClicked(1);
    QStringList sorted = before;
    sorted.sort();
    QCOMPARE(column(form->FieldGrid, QStringLiteral("Field Name")), sorted);
    QCOMPARE(form->DFields->rowCount(), int(before.size())); // the table itself is unchanged
}

void TestDefinitionTabs::members()
{
    // Members are read only once the Members page is shown; SALESHIST is expected to have Y2024
    // and Y2025 in that order.
    table::TTableForm *form = open(QStringLiteral("SALESHIST"), u'F', u'P');
    form->PageControl->setCurrentWidget(form->TSMembers);
    QVERIFY(form->isLoaded(table::TTableForm::Mark::Members));
    QCOMPARE(column(form->MemberGrid, QStringLiteral("Name")), (QStringList{"Y2024", "Y2025"}));
    QCOMPARE(cell(form->MemberGrid, 0, QStringLiteral("N°")), QStringLiteral("1"));
}

// A data member opens in a window of its own: only that member's rows, edited, sorted and
// committed through an alias of the window's own; the file's other member stays as it was.
void TestDefinitionTabs::memberOpensInItsOwnWindow()
{
    // A second connection counts HIST2025's rows outside the window's session, so the check after
    // the commit sees what actually reached the database.
    auto other = testsupport::connect(m_dir.path());
    const QString count2025 = QStringLiteral("SELECT COUNT(*) FROM ORVDEMO.HIST2025");
    const qint64 rows2025 = testsupport::value(*other, count2025).toLongLong();
    table::TTableForm *form = open(QStringLiteral("SALESHIST"), u'F', u'P');
    form->PageControl->setCurrentWidget(form->TSMembers);
    const int row = rowOf(form->MemberGrid, QStringLiteral("Name"), QStringLiteral("Y2025"));
    // The double click lands on column 2 of the Y2025 row; that click is what opens the member.
    emit form->MemberGrid->doubleClicked(form->MemberGrid->model()->index(row, 2));
    table::TTableForm *member = nullptr;
    // The member window is found by its member name among the main window's children; if several
    // matched, the last one would be kept.
    for (ui::TMyChildForm *c : m_main->children())
        if (auto *t = qobject_cast<table::TTableForm *>(c); t && t->memberName() == u"Y2025")
            member = t;
    QVERIFY(member);
    QVERIFY2(member->windowTitle().contains(QLatin1String("ORVDEMO\\SALESHIST(Y2025)")), qPrintable(member->windowTitle()));
    QCOMPARE(member->PageControl->currentWidget(), member->TSData);
    QVERIFY(member->data());
    // All rows are fetched before counting, so the count covers the whole member and not just a
    // first batch.
    member->data()->fetchAll();
    QCOMPARE(member->data()->rowCount(), int(rows2025));
    for (int r = 0; r < member->data()->rowCount(); ++r)
        QCOMPARE(member->data()->value(r, 0).toLongLong(), 2025);
    member->DSQuery->removeRow(0);
    member->action(QStringLiteral("Commit"))->trigger();
    // Removing one row and committing must lower the other connection's count by exactly one.
    QCOMPARE(testsupport::value(*other, count2025).toLongLong(), rows2025 - 1);
    // The same member again brings this window forward; "Open member" of the other one opens another.
    emit form->MemberGrid->doubleClicked(form->MemberGrid->model()->index(row, 2));
    // Two children remain, the file's window and the member's window, so the repeated double click
    // added no third window.
    QCOMPARE(m_main->children().size(), 2);
}

void TestDefinitionTabs::sourceMemberOpensInTheViewer()
{
    // A source file (kind and attribute S) is expected to open on its Members page with the
    // members already read.
    table::TTableForm *form = open(QStringLiteral("QDDSSRC"), u'S', u'S');
    QCOMPARE(form->PageControl->currentWidget(), form->TSMembers);
    QVERIFY(form->isLoaded(table::TTableForm::Mark::Members));
    const int row = rowOf(form->MemberGrid, QStringLiteral("Name"), QStringLiteral("CUSTMAST"));
    QVERIFY(row >= 0);
    QString shown;
    // The handler runs when the viewer appears, keeps its text and rejects it, so the double click
    // returns and the text can be checked afterwards.
    testsupport::whenShown<TViewSource>([&shown](TViewSource *v) {
        shown = v->text();
        v->reject();
    });
    emit form->MemberGrid->doubleClicked(form->MemberGrid->model()->index(row, 2));
    QVERIFY2(shown.contains(QLatin1String("CUSTMAST")), qPrintable(shown));
}

void TestDefinitionTabs::dependentsWithKeysAndRules()
{
    table::TTableForm *form = open(QStringLiteral("CUSTMAST"), u'F', u'P');
    // Showing the dependents page is what reads the dependent files.
    form->PageControl->setCurrentWidget(form->TSLogic);
    QVERIFY(form->isLoaded(table::TTableForm::Mark::Logic));
    const QStringList files = column(form->LogicalGrid, QStringLiteral("File"));
    QVERIFY2(files.contains(QStringLiteral("CUSTNAME")) && files.contains(QStringLiteral("CUSTOPEN")),
             qPrintable(files.join(u',')));
    const int name = int(files.indexOf(QStringLiteral("CUSTNAME")));
    // Making a dependent row current is what drives the keys grid and the select/omit grid.
    form->LogicalGrid->setCurrentIndex(form->LogicalGrid->model()->index(name, 0));
    QCOMPARE(column(form->KeysGrid, QStringLiteral("Field")), QStringList{QStringLiteral("CMNAME")});
    // CUSTNAME, keyed by CMNAME, has no select/omit rules, so their grid is hidden.
    QVERIFY(!form->SelectOmitGrid->isVisibleTo(form));
    const int open = int(files.indexOf(QStringLiteral("CUSTOPEN")));
    form->LogicalGrid->setCurrentIndex(form->LogicalGrid->model()->index(open, 0));
    QCOMPARE(column(form->KeysGrid, QStringLiteral("Field")), QStringList{QStringLiteral("CMCUST")});
    // CUSTOPEN, keyed by CMCUST, shows its rules on CMSTAT and then CMBAL.
    QVERIFY(form->SelectOmitGrid->isVisibleTo(form));
    QCOMPARE(column(form->SelectOmitGrid, QStringLiteral("FieldName")),
             (QStringList{QStringLiteral("CMSTAT"), QStringLiteral("CMBAL")}));
    // Another showing reads the current file's keys again.
    form->PageControl->setCurrentWidget(form->TSData);
    form->PageControl->setCurrentWidget(form->TSLogic);
    // After the page is shown again, the keys are still those of CUSTOPEN, the row that stayed
    // current.
    QCOMPARE(column(form->KeysGrid, QStringLiteral("Field")), QStringList{QStringLiteral("CMCUST")});
}

void TestDefinitionTabs::dependentOpensItsWindow()
{
    table::TTableForm *form = open(QStringLiteral("CUSTMAST"), u'F', u'P');
    form->PageControl->setCurrentWidget(form->TSLogic);
    const int row = rowOf(form->LogicalGrid, QStringLiteral("File"), QStringLiteral("CUSTNAME"));
    QVERIFY(row >= 0);
    // Column 4 of each dependent row holds a push button as an index widget; a null cast means no
    // button is there.
    auto *details = qobject_cast<QPushButton *>(form->LogicalGrid->indexWidget(form->LogicalGrid->model()->index(row, 4)));
    QVERIFY(details);
    details->click();
    table::TTableForm *dependent = tableOf(QStringLiteral("CUSTNAME"));
    QVERIFY(dependent);
    // The dependent opens as a logical file, kind L, with its Extended tab visible.
    QCOMPARE(dependent->kindLetter(), QChar(u'L'));
    QVERIFY(dependent->PageControl->isTabVisible(int(table::Tab::Extended)));
}

void TestDefinitionTabs::extendedInfo()
{
    // The logical file's Extended Info page is read when it is shown.
    table::TTableForm *form = open(QStringLiteral("CUSTOPEN"), u'L', u'L');
    form->PageControl->setCurrentWidget(form->TS_Phisical);
    QVERIFY(form->isLoaded(table::TTableForm::Mark::Extended));
    QVERIFY(form->GB_Phisical->isVisibleTo(form));
    // The based-on file is CUSTMAST, and the first select/omit rule is a select, S.
    QCOMPARE(column(form->GridPhisical, QStringLiteral("File")), QStringList{QStringLiteral("CUSTMAST")});
    QVERIFY(form->GB_SelectOmit->isVisibleTo(form));
    QCOMPARE(column(form->GridSelectomit, QStringLiteral("Sel/Om.")).first(), QStringLiteral("S"));
    // The based-on file opens as a table.
    emit form->GridPhisical->doubleClicked(form->GridPhisical->model()->index(0, 0));
    table::TTableForm *based = tableOf(QStringLiteral("CUSTMAST"));
    QVERIFY(based);
    // The based-on file's window is opened with attribute T, not the P used when the tests open
    // CUSTMAST themselves.
    QCOMPARE(based->attributeLetter(), QChar(u'T'));
}

void TestDefinitionTabs::ddmAttributes()
{
    // A DDM file (attribute A) has no field list read at open; its attributes are read only when
    // the DDM page is shown, without any message.
    table::TTableForm *form = open(QStringLiteral("REMCUST"), u'F', u'A');
    QVERIFY(!form->isLoaded(table::TTableForm::Mark::Fields)); // no field list for a DDM file
    form->PageControl->setCurrentWidget(form->TS_DDMF);
    QVERIFY(form->isLoaded(table::TTableForm::Mark::Ddmf));
    QVERIFY2(m_prompter->asked.isEmpty(), qPrintable(m_prompter->texts().join(u'\n')));
    // One attribute row is expected, and its remote file names CUSTMAST.
    QCOMPARE(form->DDMFGrid->model()->rowCount(), 1);
    QVERIFY(cell(form->DDMFGrid, 0, QStringLiteral("Rem. File")).contains(QLatin1String("CUSTMAST")));
}

// Refresh clears the marks (not the DDM one); a tab reads again when next shown.
void TestDefinitionTabs::refreshReloadsOnNextShowing()
{
    table::TTableForm *form = open(QStringLiteral("SALESHIST"), u'F', u'P');
    form->PageControl->setCurrentWidget(form->TSMembers);
    QVERIFY(form->isLoaded(table::TTableForm::Mark::Members));
    // The new member is added through another connection by wrapping ADDPFM in qcmdexc, so the
    // window cannot know of it until it reads again.
    testsupport::connect(m_dir.path())->executeDirect(
        testsupport::qcmdexc(QStringLiteral("ADDPFM FILE(ORVDEMO/SALESHIST) MBR(Y2026)")));
    form->action(QStringLiteral("Refresh"))->trigger();
    QVERIFY(!form->isLoaded(table::TTableForm::Mark::Members));
    QVERIFY(form->isLoaded(table::TTableForm::Mark::Ddmf) == false);
    // Refresh only clears the mark, so the grid still holds the two old members.
    QCOMPARE(form->MemberGrid->model()->rowCount(), 2); // nothing read yet
    // Leaving the Members page and coming back is the next showing that rereads the list and finds
    // Y2026.
    form->PageControl->setCurrentWidget(form->TSData);
    form->PageControl->setCurrentWidget(form->TSMembers);
    QCOMPARE(column(form->MemberGrid, QStringLiteral("Name")), (QStringList{"Y2024", "Y2025", "Y2026"}));
}

// The program is closed while a new window's busy indication lets events run: the window
// goes once its field list is read, never under the load.
void TestDefinitionTabs::programClosedWhileTheFieldsLoad()
{
    // When the runner logs a DSPFFD command, the field-list read, a close of the main window is
    // queued; being queued, it only runs while the load lets events run.
    m_session->runner().SetLogHook([this](const QString &command) {
        if (command.startsWith(QLatin1String("DSPFFD")))
            QMetaObject::invokeMethod(m_main.get(), &QWidget::close, Qt::QueuedConnection);
    });
    m_main->OpenTable(QStringLiteral("CUSTMAST"), QStringLiteral("ORVDEMO"), u'F', u'P', QString());
    // Posted deferred deletions are flushed so windows scheduled for deletion during the close are
    // really gone before children are counted.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(m_main->children().isEmpty());
}

QTEST_MAIN(TestDefinitionTabs)
#include "tst_definitiontabs.moc"
