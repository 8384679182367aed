// The table window's generated source tabs: generation once until Refresh in the field
// grid's order, Strip Comments, save, print and upload, and the COBOL lexer's styles.
#include "app/mainform.h"
#include "app/session.h"
#include "output/uploadform.h"
#include "support/modal.h"
#include "support/pdftext.h"
#include "support/registry.h"
#include "support/scriptedprompter.h"
#include "table/sourcetabs.h"
#include "table/tableform.h"
#include "tablewindows.h"
#include "testsupport.h"
#include "ui/cobollexer.h"
#include "ui/memtablemodel.h"
#include "ui/settings.h"
#include "ui/sqleditor.h"

#include <QAction>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QToolBar>
#include <QToolButton>
#include <QtTest>

using table::SourceTabs;
using table::TTableForm;
using Mark = TTableForm::Mark;

// Checks the COBOL, DDS and DDL tabs of the table window: when their editors are generated, what
// Refresh and Strip Comments do, and how save, print, preview and upload act on them, plus the
// COBOL lexer's runs.
class TestSourceTabs : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void initialLines();
    void showingGeneratesOnceUntilRefresh_data();
    void showingGeneratesOnceUntilRefresh();
    void createWorksWhileHidden();
    void followsTheGridOrder();
    void stripCommentsDropsEdits();
    void stripCommentsFollowsTheSetting();
    void failedFieldListKeepsInitialLines();
    void saveAddsExtensionAndCrLf_data();
    void saveAddsExtensionAndCrLf();
    void saveFailureIsShown();
    void printToPdf_data();
    void printToPdf();
    void cancelledPrintPrintsNothing();
    void contextMenuPrintsItsEditor();
    void previewPaintsTheSource();
    void upload_data();
    void upload();
    void failedUploadRemembersNothing();
    void lexerStyles_data();
    void lexerStyles();

private:
    // Opens the file, CUSTMAST unless named, from library ORVDEMO and returns its table window.
    TTableForm *open(const QString &file = QStringLiteral("CUSTMAST"))
    {
        m_main->OpenTable(file, QStringLiteral("ORVDEMO"), u'F', u'P', QString());
        return testsupport::tableWindow(*m_main, file);
    }
    // Finds the tab's editor by object name; the result is null when no child has that name.
    static ui::SqlEditor *editor(TTableForm *form, const char *name)
    {
        return form->findChild<ui::SqlEditor *>(QString::fromLatin1(name));
    }
    // Any caption other than "Cobol Copy" or "DDS" maps to the DDL page.
    static QWidget *pageOf(TTableForm *form, const QString &tab)
    {
        return tab == u"Cobol Copy" ? form->TSCobol : tab == u"DDS" ? form->TsDDS : form->TsDDL;
    }
    // Writes to the session's settings; a form already open sees the change only after
    // ApplyConfiguration, as stripCommentsFollowsTheSetting shows.
    void setFlag(ui::Setting s, bool on) { m_session->settings().setFlag(s, on); }
    QString tempFile(const QString &name) const { return m_files.filePath(name); }

    testsupport::PrivateRegistry m_registry;
    testsupport::DataDir m_dir;
    QTemporaryDir m_files;
    std::unique_ptr<Session> m_session;
    std::unique_ptr<TMainForm> m_main;
    std::unique_ptr<testsupport::ScriptedPrompter> m_prompter;
};

void TestSourceTabs::init()
{
    m_registry.clear();
    m_prompter = std::make_unique<testsupport::ScriptedPrompter>();
    m_session = std::make_unique<Session>(m_dir.path());
    // All comment and extension flags are cleared before the main form exists, so generated
    // sources carry no comment lines unless a test sets a flag itself before open.
    for (ui::Setting s : {ui::Setting::CobolComments, ui::Setting::CobolCommentsEmpty, ui::Setting::CobolIleExtension,
                          ui::Setting::DdsComments, ui::Setting::DdsCommentsEmpty, ui::Setting::DdlComments})
        setFlag(s, false);
    m_main = std::make_unique<TMainForm>(*m_session);
    m_main->show();
}

void TestSourceTabs::cleanup()
{
    m_main.reset();
    m_session.reset();
    m_prompter.reset();
}

void TestSourceTabs::initialLines()
{
    TTableForm *form = open();
    // Before any generation each editor's text is its own object name, which later tests use to
    // tell that nothing was generated.
    QCOMPARE(editor(form, "MemoCPY")->text(), QStringLiteral("MemoCPY"));
    QCOMPARE(editor(form, "MemoDDS")->text(), QStringLiteral("MemoDDS"));
    QCOMPARE(editor(form, "MemoDDL")->text(), QStringLiteral("MemoDDL"));
    QVERIFY(editor(form, "MemoDDS")->isReadOnly());
    QVERIFY(!editor(form, "MemoCPY")->isReadOnly());
    QVERIFY(form->findChild<QToolButton *>(QStringLiteral("TB_P_CPY")));
    QVERIFY(form->findChild<QToolButton *>(QStringLiteral("TB_P_DDS")));
    QVERIFY(form->findChild<QToolButton *>(QStringLiteral("TB_P_DDL")));
}

void TestSourceTabs::showingGeneratesOnceUntilRefresh_data()
{
    QTest::addColumn<QString>("tab");
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("mark");
    QTest::addColumn<QString>("expected");
    // mark is the Mark value the tab sets once generated, passed as int so the data column needs
    // only a plain type.
    QTest::newRow("cobol") << "Cobol Copy" << "MemoCPY" << int(Mark::Cobol) << "01 CUSTMASTR.";
    QTest::newRow("dds") << "DDS" << "MemoDDS" << int(Mark::Dds) << "R CUSTMASTR";
    QTest::newRow("ddl") << "DDL" << "MemoDDL" << int(Mark::Ddl) << "CREATE TABLE ORVDEMO.CUSTMAST";
}

// The second showing keeps what is there (a user's edit stays); after Refresh the next
// showing generates from the field list again.
void TestSourceTabs::showingGeneratesOnceUntilRefresh()
{
    QFETCH(QString, tab);
    QFETCH(QString, name);
    QFETCH(int, mark);
    QFETCH(QString, expected);
    TTableForm *form = open();
    ui::SqlEditor *memo = editor(form, name.toLatin1());
    form->PageControl->setCurrentWidget(pageOf(form, tab));
    QVERIFY(form->isLoaded(Mark(mark)));
    QVERIFY2(memo->text().contains(expected), qPrintable(memo->text()));
    const QString generated = memo->text();
    // The DDS editor is read-only, so it is opened for writing to plant a user's edit.
    memo->setReadOnly(false);
    memo->setText(QStringLiteral("edited"));
    form->PageControl->setCurrentWidget(form->TSFields);
    form->PageControl->setCurrentWidget(pageOf(form, tab));
    // Showing the tab again keeps the edit, as the mark is still set.
    QCOMPARE(memo->text(), QStringLiteral("edited"));
    form->action(QStringLiteral("Refresh"))->trigger();
    // Refresh only clears the mark; the editor is regenerated at the next showing, not at once.
    QVERIFY(!form->isLoaded(Mark(mark)));
    form->PageControl->setCurrentWidget(form->TSFields);
    form->PageControl->setCurrentWidget(pageOf(form, tab));
    // The new text equals the first generation, so the edit is gone and generation repeats the
    // same output.
    QCOMPARE(memo->text(), generated);
}

void TestSourceTabs::createWorksWhileHidden()
{
    TTableForm *form = open();
    for (const char *name : {"CrCopy", "crDDS", "crDDL"}) {
        QVERIFY(form->action(QString::fromLatin1(name))->isEnabled());
        form->action(QString::fromLatin1(name))->trigger();
    }
    // The create actions fill all three editors while the Fields page stays current, so generation
    // does not depend on showing a tab.
    QCOMPARE(form->PageControl->currentWidget(), form->TSFields);
    QVERIFY(editor(form, "MemoCPY")->text().contains(QLatin1String("CMCUST")));
    QVERIFY(editor(form, "MemoDDS")->text().contains(QLatin1String("CMCUST")));
    QVERIFY(editor(form, "MemoDDL")->text().contains(QLatin1String("CMCUST")));
}

void TestSourceTabs::followsTheGridOrder()
{
    TTableForm *form = open();
    // Sorts the grid by name; the names are then read from the model in its new order.
    emit form->FieldGrid->horizontalHeader()->sectionClicked(1); // by field name
    auto *model = static_cast<ui::MemTableModel *>(form->FieldGrid->model());
    QStringList sorted;
    for (int r = 0; r < model->rowCount(); ++r)
        sorted << model->value(r, QStringLiteral("WHFLDE")).toString().trimmed();
    form->action(QStringLiteral("crDDS"))->trigger();
    QStringList generated;
    // A line counts as a field line when its seventeenth character is blank and its nineteenth is
    // not; its name is the ten characters from the nineteenth, trimmed.
    for (const QString &line : editor(form, "MemoDDS")->text().split(u'\n'))
        if (line.size() > 18 && line.at(16) == u' ' && line.at(18) != u' ')
            generated << line.mid(18, 10).trimmed();
    // The DDS fields follow the grid's sorted order, not the order the field list was read in.
    QCOMPARE(generated, sorted);
}

void TestSourceTabs::stripCommentsDropsEdits()
{
    // Set before open, so the window starts with comments in the COBOL copy and Strip Comments
    // enabled.
    setFlag(ui::Setting::CobolComments, true);
    TTableForm *form = open();
    QAction *strip = form->action(QStringLiteral("StripComments"));
    QVERIFY(strip->isEnabled());
    form->PageControl->setCurrentWidget(form->TSCobol);
    ui::SqlEditor *memo = editor(form, "MemoCPY");
    QVERIFY(memo->text().contains(QLatin1String("*- ")));
    memo->setText(memo->text() + QStringLiteral("\n       USER EDIT"));
    // Strip Comments regenerates from the field list without comments, so the appended edit is
    // lost with the comment lines while the fields stay and the Cobol mark stays set.
    strip->trigger();
    QVERIFY(!memo->text().contains(QLatin1String("USER EDIT")));
    QVERIFY(!memo->text().contains(QLatin1String("*- ")));
    QVERIFY(memo->text().contains(QLatin1String("05 CMCUST")));
    QVERIFY(form->isLoaded(Mark::Cobol));
}

void TestSourceTabs::stripCommentsFollowsTheSetting()
{
    TTableForm *form = open();
    QVERIFY(!form->action(QStringLiteral("StripComments"))->isEnabled());
    setFlag(ui::Setting::CobolComments, true);
    form->ApplyConfiguration();
    // Strip Comments follows the COBOL comment setting, but only once ApplyConfiguration has read
    // the change.
    QVERIFY(form->action(QStringLiteral("StripComments"))->isEnabled());
}

void TestSourceTabs::failedFieldListKeepsInitialLines()
{
    // NOSUCH has no field list, yet a window still opens with the Fields mark unset.
    TTableForm *form = open(QStringLiteral("NOSUCH"));
    QVERIFY(form);
    QVERIFY(!form->isLoaded(Mark::Fields));
    // Showing each tab and triggering each create action must leave the initial texts, and no
    // Cobol mark is set without a field list.
    for (QWidget *page : {form->TSCobol, form->TsDDS, form->TsDDL})
        form->PageControl->setCurrentWidget(page);
    for (const char *name : {"CrCopy", "crDDS", "crDDL", "StripComments"})
        form->action(QString::fromLatin1(name))->trigger();
    QCOMPARE(editor(form, "MemoCPY")->text(), QStringLiteral("MemoCPY"));
    QCOMPARE(editor(form, "MemoDDS")->text(), QStringLiteral("MemoDDS"));
    QCOMPARE(editor(form, "MemoDDL")->text(), QStringLiteral("MemoDDL"));
    QVERIFY(!form->isLoaded(Mark::Cobol));
}

void TestSourceTabs::saveAddsExtensionAndCrLf_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<QString>("create");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("written");
    QTest::addColumn<QString>("filter");
    QTest::newRow("cobol bare") << "SaveCopyAs" << "CrCopy" << "MemoCPY" << "copy" << "copy.cpy" << "Cobol Copy";
    QTest::newRow("dds bare") << "SaveDDSas" << "crDDS" << "MemoDDS" << "spec" << "spec.dds" << "DDS";
    QTest::newRow("ddl bare") << "SaveDDLAs" << "crDDL" << "MemoDDL" << "script" << "script.sql" << "Sql Script";
    // A name typed with its own extension keeps it; a bare name gets the extension of the tab's
    // filter, e.g. "script" becomes "script.sql".
    QTest::newRow("own extension") << "SaveDDLAs" << "crDDL" << "MemoDDL" << "script.txt" << "script.txt"
                                   << "Sql Script";
}

void TestSourceTabs::saveAddsExtensionAndCrLf()
{
    QFETCH(QString, action);
    QFETCH(QString, create);
    QFETCH(QString, name);
    QFETCH(QString, typed);
    QFETCH(QString, written);
    QFETCH(QString, filter);
    TTableForm *form = open();
    form->action(create)->trigger();
    // fileAnswers holds the path the Save as dialog returns; exactly one dialog must be opened.
    m_prompter->fileAnswers << tempFile(typed);
    form->action(action)->trigger();
    QCOMPARE(m_prompter->fileDialogs.size(), 1);
    QCOMPARE(m_prompter->fileDialogs.first().caption, QStringLiteral("Save as..."));
    QVERIFY(m_prompter->fileDialogs.first().filter.startsWith(filter + QStringLiteral(" (*.")));
    QFile file(tempFile(written));
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    const QString text = editor(form, name.toLatin1())->text();
    // The file is UTF-8 with each newline written as CR LF plus one final CR LF, so "A\nB" becomes
    // "A\r\nB\r\n".
    QCOMPARE(bytes, text.toUtf8().replace("\n", "\r\n") + "\r\n");
    QVERIFY(m_prompter->asked.isEmpty());
}

void TestSourceTabs::saveFailureIsShown()
{
    TTableForm *form = open();
    form->action(QStringLiteral("CrCopy"))->trigger();
    // The folder does not exist, so writing fails and one Error message must name the file.
    m_prompter->fileAnswers << tempFile(QStringLiteral("no/such/folder/copy.cpy"));
    form->action(QStringLiteral("SaveCopyAs"))->trigger();
    QCOMPARE(m_prompter->asked.size(), 1);
    QCOMPARE(m_prompter->asked.first().caption, QStringLiteral("Error"));
    QVERIFY(m_prompter->asked.first().text.contains(QLatin1String("copy.cpy")));
}

void TestSourceTabs::printToPdf_data()
{
    QTest::addColumn<QString>("tab");
    QTest::addColumn<QString>("expected");
    QTest::newRow("cobol") << "Cobol Copy" << "01 CUSTMASTR.";
    QTest::newRow("dds") << "DDS" << "R CUSTMASTR";
    QTest::newRow("ddl") << "DDL" << "CREATE TABLE ORVDEMO.CUSTMAST";
}

// Print acts on the editor of the tab shown; the title is LIB/FILE.
void TestSourceTabs::printToPdf()
{
    QFETCH(QString, tab);
    QFETCH(QString, expected);
    if (!testsupport::havePdfTools())
        QSKIP("pdftotext is not installed");
    TTableForm *form = open();
    // Every tab is shown, and so generated, before the chosen one is shown again, so only the tab
    // shown decides what is printed.
    for (QWidget *page : {form->TSCobol, form->TsDDS, form->TsDDL})
        form->PageControl->setCurrentWidget(page);
    form->PageControl->setCurrentWidget(pageOf(form, tab));
    m_prompter->printAnswer = tempFile(QStringLiteral("source.pdf"));
    form->action(QStringLiteral("Print"))->trigger();
    QVERIFY(m_prompter->asked.isEmpty());
    QCOMPARE(m_prompter->printOffers.size(), 1);
    // Nothing is selected: the dialog offers the page range, not a selection.
    QVERIFY(m_prompter->printOffers.first().pageRange && !m_prompter->printOffers.first().selection);
    const QString text = testsupport::pdfText(m_prompter->printAnswer);
    QVERIFY2(text.contains(expected), qPrintable(text));
    QVERIFY(text.contains(QLatin1String("CMCUST")));
    // The PDF's Title is library and file joined with a slash.
    QCOMPARE(testsupport::pdfInfo(m_prompter->printAnswer, QStringLiteral("Title")), QStringLiteral("ORVDEMO/CUSTMAST"));
}

void TestSourceTabs::cancelledPrintPrintsNothing()
{
    TTableForm *form = open();
    form->PageControl->setCurrentWidget(form->TsDDL);
    const QString pdf = tempFile(QStringLiteral("never.pdf"));
    // An empty printAnswer declines the dialog; one offer is still counted and no message follows.
    m_prompter->printAnswer.clear();
    form->action(QStringLiteral("Print"))->trigger();
    QCOMPARE(m_prompter->printOffers.size(), 1);
    QVERIFY(!QFile::exists(pdf));
    QVERIFY(m_prompter->asked.isEmpty());
}

// The context menu's Print prints the editor it was opened on, not the tab shown.
void TestSourceTabs::contextMenuPrintsItsEditor()
{
    if (!testsupport::havePdfTools())
        QSKIP("pdftotext is not installed");
    TTableForm *form = open();
    form->PageControl->setCurrentWidget(form->TsDDS);
    // DDS stays shown while the DDL editor is filled without being shown.
    form->action(QStringLiteral("crDDL"))->trigger();
    QMenu *menu = editor(form, "MemoDDL")->contextMenu();
    QVERIFY(menu);
    m_prompter->printAnswer = tempFile(QStringLiteral("menu.pdf"));
    // aboutToShow on the DDL editor's menu makes the next Print use that editor, so the PDF holds
    // DDL and no DDS record line.
    emit menu->aboutToShow();
    form->action(QStringLiteral("Print"))->trigger();
    const QString text = testsupport::pdfText(m_prompter->printAnswer);
    QVERIFY2(text.contains(QLatin1String("CREATE TABLE")), qPrintable(text));
    QVERIFY(!text.contains(QLatin1String("R CUSTMASTR")));
}

void TestSourceTabs::previewPaintsTheSource()
{
    if (!testsupport::havePdfTools())
        QSKIP("pdftotext is not installed");
    TTableForm *form = open();
    form->PageControl->setCurrentWidget(form->TSCobol);
    m_prompter->previewAnswer = tempFile(QStringLiteral("preview.pdf"));
    // Preview writes to previewAnswer and counts one preview without offering the print dialog.
    form->action(QStringLiteral("Preview"))->trigger();
    QCOMPARE(m_prompter->previews, 1);
    QVERIFY(m_prompter->printOffers.isEmpty());
    const QString text = testsupport::pdfText(m_prompter->previewAnswer);
    QVERIFY2(text.contains(QLatin1String("01 CUSTMASTR.")), qPrintable(text));
}

void TestSourceTabs::upload_data()
{
    QTest::addColumn<QString>("tab");
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("sourceFile");
    // type is the prefix of the tab's remembered keys ("CBL-Library", "CBL-File"), sourceFile the
    // source file the member goes to.
    QTest::newRow("cobol") << "Cobol Copy" << "CBL" << "QCBLSRC";
    QTest::newRow("dds") << "DDS" << "PF" << "QDDSSRC";
    QTest::newRow("ddl") << "DDL" << "SQL" << "QSQLSRC";
}

// Each tab remembers its own library and file, written only after the upload worked; the
// member named after the file then holds the tab's lines.
void TestSourceTabs::upload()
{
    QFETCH(QString, tab);
    QFETCH(QString, type);
    QFETCH(QString, sourceFile);
    try {
        // Any DatabaseError is ignored, so a source file that could not be made shows up later as
        // a failed upload.
        testsupport::connect(m_dir.path())
            ->executeDirect(testsupport::qcmdexc(QStringLiteral("CRTSRCPF FILE(ORVDEMO/%1)").arg(sourceFile)));
    } catch (const db::DatabaseError &) {
        // made by an earlier run of the suite
    }
    // Only the library is remembered beforehand, so the dialog opens with it and the test types
    // only the file.
    m_session->WriteRegistryString(type + QStringLiteral("-Library"), QStringLiteral("ORVDEMO"));
    TTableForm *form = open();
    form->PageControl->setCurrentWidget(pageOf(form, tab));
    QString member;
    // When the upload dialog appears, the lambda records the member it proposes, types the source
    // file and presses upload.
    testsupport::whenShown<TUploadForm>([&member, sourceFile](TUploadForm *d) {
        member = d->findChild<QLineEdit *>(QStringLiteral("E_Member"))->text();
        d->findChild<QLineEdit *>(QStringLiteral("E_File"))->setText(sourceFile);
        d->findChild<QPushButton *>(QStringLiteral("B_upload"))->click();
    });
    form->action(QStringLiteral("Upload"))->trigger();
    QVERIFY2(m_prompter->asked.isEmpty(), qPrintable(m_prompter->texts().join(u'\n')));
    // The member proposed is the file's name, CUSTMAST.
    QCOMPARE(member, QStringLiteral("CUSTMAST"));
    QCOMPARE(m_session->ReadRegistryString(type + QStringLiteral("-Library")), QStringLiteral("ORVDEMO"));
    QCOMPARE(m_session->ReadRegistryString(type + QStringLiteral("-File")), sourceFile);
    // Only the tab's own type gets a "-File" key; the other two stay empty.
    for (const QString &other : {QStringLiteral("CBL"), QStringLiteral("PF"), QStringLiteral("SQL")})
        if (other != type)
            QVERIFY(m_session->ReadRegistryString(other + QStringLiteral("-File")).isEmpty());
    QStringList lines;
    m_session->ReadSourceMember(QStringLiteral("ORVDEMO"), sourceFile, lines, QStringLiteral("CUSTMAST"));
    QStringList shown = form->m_sources->shownEditor()->text().split(u'\n');
    // Both sides are trimmed and stripped of trailing empty lines, so only each line's text and
    // the order of lines are compared.
    for (QString &l : lines)
        l = l.trimmed();
    for (QString &l : shown)
        l = l.trimmed();
    while (!shown.isEmpty() && shown.last().isEmpty())
        shown.removeLast();
    while (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    QCOMPARE(lines, shown);
}

void TestSourceTabs::failedUploadRemembersNothing()
{
    TTableForm *form = open();
    form->PageControl->setCurrentWidget(form->TsDDL);
    testsupport::whenShown<TUploadForm>([](TUploadForm *d) {
        // NOSUCHLIB makes the upload fail with one message; the dialog stays open and BitBtn1 then
        // closes it.
        d->findChild<QLineEdit *>(QStringLiteral("E_Library"))->setText(QStringLiteral("NOSUCHLIB"));
        d->findChild<QLineEdit *>(QStringLiteral("E_File"))->setText(QStringLiteral("QSQLSRC"));
        d->findChild<QPushButton *>(QStringLiteral("B_upload"))->click();
        // The error was shown and the dialog stays; the user gives up.
        d->findChild<QPushButton *>(QStringLiteral("BitBtn1"))->click();
    });
    form->action(QStringLiteral("Upload"))->trigger();
    QCOMPARE(m_prompter->asked.size(), 1);
    // A failed upload writes neither key, although a library and file were typed.
    QVERIFY(m_session->ReadRegistryString(QStringLiteral("SQL-Library")).isEmpty());
    QVERIFY(m_session->ReadRegistryString(QStringLiteral("SQL-File")).isEmpty());
}

void TestSourceTabs::lexerStyles_data()
{
    using R = ui::CobolLexer::Run;
    using S = ui::CobolLexer::Style;
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<QList<R>>("runs");
    // Each run is a length and a style, and the lengths add up to the line: 6 sequence characters,
    // then the indicator "*" turns the remaining 18 into comment.
    QTest::newRow("comment line") << QByteArray("      *- Customer number")
                                  << QList<R>{{6, S::Sequence}, {18, S::Comment}};
    // "/" in column 7 makes that one character a comment after the six of the sequence area.
    QTest::newRow("page eject") << QByteArray("000100/") << QList<R>{{6, S::Sequence}, {1, S::Comment}};
    // Eleven blanks and "05 CMCUST PIC X(3)." make 30 characters: 6 sequence, 15 default up to
    // PIC, PIC's 3 as keyword, and the last 6 default.
    QTest::newRow("keyword and name") << QByteArray("           05 CMCUST PIC X(3).")
                                      << QList<R>{{6, S::Sequence}, {15, S::Default}, {3, S::Keyword}, {6, S::Default}};
    // The quoted 'A B' is one literal run of 5 despite its blank, and VALUE counts as a keyword.
    QTest::newRow("literal") << QByteArray("       VALUE 'A B'.")
                             << QList<R>{{6, S::Sequence}, {1, S::Default}, {5, S::Keyword}, {1, S::Default},
                                         {5, S::Literal}, {1, S::Default}};
    // A line shorter than six characters is one sequence run of its own length.
    QTest::newRow("short") << QByteArray("  ") << QList<R>{{2, S::Sequence}};
    // An 80-character line splits 6 sequence, 66 default for columns 7 to 72, and 8 comment for
    // columns 73 to 80.
    QTest::newRow("identification area")
        << (QByteArray(7, ' ') + QByteArray(65, 'X') + QByteArray("ID000001"))
        << QList<R>{{6, S::Sequence}, {66, S::Default}, {8, S::Comment}};
}

void TestSourceTabs::lexerStyles()
{
    QFETCH(QByteArray, line);
    QFETCH(QList<ui::CobolLexer::Run>, runs);
    // Only PIC and VALUE count as keywords here, so CMCUST and X(3) stay Default.
    const auto isKeyword = [](const QString &w) { return w == u"PIC" || w == u"VALUE"; };
    QCOMPARE(ui::CobolLexer::lineRuns(line, isKeyword), runs);
}

QTEST_MAIN(TestSourceTabs)
#include "tst_sourcetabs.moc"
