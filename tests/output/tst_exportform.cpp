// The export dialog: pages per type, enabling, defaults kept in the configuration, the save
// dialog and its folder, cancel and failure paths, shell requests and the clipboard.
#include "../export/readers.h"
#include "db/connection.h"
#include "export/exportsource.h"
#include "output/exportform.h"
#include "support/scriptedprompter.h"
#include "testsupport.h"
#include "ui/settings.h"

#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QMimeData>
#include <QProgressDialog>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTimer>
#include <QtTest>

using dataexport::Format;
using ui::Setting;

namespace {

// Rows handed to the dialog as a window would: a few columns, rows, a selection; it may fail
// after some rows as a host that went away.
class ListSource : public dataexport::ExportSource {
public:
    // Returned unchanged by every open(), so a test can change it before the dialog is built. The
    // third argument of each entry, and the fourth of AMOUNT, go to db::ColumnInfo as given.
    QList<db::ColumnInfo> columns{{QStringLiteral("NAME"), QStringLiteral("VARCHAR"), 20},
                                  {QStringLiteral("AMOUNT"), QStringLiteral("DECIMAL"), 7, 1},
                                  {QStringLiteral("RATE"), QStringLiteral("DOUBLE"), 15}};
    // The rows handed out by next(), in order. The constructor fills three, and addRows() can
    // append more.
    QList<db::Row> rows;
    // Indices into rows. When the dialog opens the source for selected rows only, next() returns
    // rows in the order of these indices. A non-empty list is also what hasSelection() reports.
    QList<int> selection;
    // -1 never fails. With n >= 0, next() throws a db::DatabaseError once n rows have been handed
    // out. For example, with 2 it returns rows 0 and 1, and the third call throws "Connection
    // lost.".
    int failAfter = -1;
    // Set by open() from its argument; selectedRowsOnly reads it to prove that the dialog asked
    // for the selection.
    bool selectedOnly = false;
    // Counted by open() and close(), so the tests can check that a cancelled save never opened the
    // source and that a cancelled export closed it once.
    int opened = 0, closed = 0;

    // The first NAME holds a comma and double quotes, so CSV output must quote it. AMOUNT is given
    // as text, RATE as a double, and the third row's AMOUNT is a null QVariant.
    ListSource()
    {
        rows << db::Row{QStringLiteral("first, \"quoted\""), QStringLiteral("1234.5"), 1234.5}
             << db::Row{QStringLiteral("second"), QStringLiteral("-0.1"), 0.25}
             << db::Row{QStringLiteral("third"), QVariant(), -7.0};
    }
    // Appends rows named "row 0" to "row n-1" after the three fixed ones. addRows(500) gives 503
    // rows, so an export is still running when the progress window first looks at the event loop.
    void addRows(int n)
    {
        for (int i = 0; i < n; ++i)
            rows << db::Row{QStringLiteral("row %1").arg(i), QStringLiteral("%1.0").arg(i), double(i)};
    }

    bool hasSelection() const override { return !selection.isEmpty(); }
    // Each call rewinds the read position, so an export that opens the source again starts from
    // the first row.
    QList<db::ColumnInfo> open(bool selected) override
    {
        ++opened;
        selectedOnly = selected;
        m_next = 0;
        return columns;
    }
    // The failure check comes before both branches, so a source set to fail throws in all-rows
    // mode and in selected-rows mode alike.
    bool next(db::Row &row) override
    {
        if (failAfter >= 0 && m_next == failAfter)
            throw db::DatabaseError(QStringLiteral("Connection lost."), QStringLiteral("CPF9999"));
        // In selected mode m_next counts positions in selection, not in rows. Selection {0, 2}
        // yields rows 0 and 2, then false.
        if (selectedOnly) {
            if (m_next >= selection.size())
                return false;
            row = rows.at(selection.at(m_next++));
            return true;
        }
        if (m_next >= rows.size())
            return false;
        row = rows.at(m_next++);
        return true;
    }
    void close() override { ++closed; }

private:
    // The read position for next(); open() resets it to 0.
    int m_next = 0;
};

// Looks a control up by object name rather than by member. On a miss it logs the name and returns
// null.
template <typename T> T *child(QWidget &w, const char *name)
{
    T *found = w.findChild<T *>(QLatin1String(name));
    if (!found)
        qWarning("no control %s", name);
    return found;
}

// Names the three actions so that data rows can pick one; it is registered as a metatype below for
// use in QTest columns.
enum class Button { Export, Open, Print };

// Export and Open return their own actions. Print leaves the switch and falls through to
// ExportPrint, as does any other value.
QAction *actionOf(output::TExportForm &form, Button b)
{
    switch (b) {
    case Button::Export:
        return form.Export;
    case Button::Open:
        return form.ExportOpen;
    case Button::Print:
        break;
    }
    return form.ExportPrint;
}

// The records of a CSV file, its byte-order mark dropped.
exporttest::Table csvFile(const QString &path)
{
    // The file is decoded as UTF-8. Every U+FEFF is then removed, so the mark does not stick to
    // the first header cell.
    QString text = QString::fromUtf8(testsupport::fileBytes(path));
    text.remove(QChar(0xFEFF));
    return exporttest::readDelimited(text, u',');
}

} // namespace

// Needed so that QTest::addColumn<Button> and QFETCH can carry the enum through the data tables.
Q_DECLARE_METATYPE(Button)

class TestExportForm : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void opensWithNothingChosen();
    void pagesPerType_data();
    void pagesPerType();
    void selectedRowsOffered();
    void cellsAsTextDisablesNumericChoice();
    void defaultsAtOpen();
    void unknownNumbersShowDefaults();
    void setAsDefaultRoundTrip_data();
    void setAsDefaultRoundTrip();
    void optionsPerFormat();
    void saveDialog_data();
    void saveDialog();
    void savePathKeptAndCleared();
    void cancelledSaveKeepsDialog_data();
    void cancelledSaveKeepsDialog();
    void cancelledProgressLeavesNoFile_data();
    void cancelledProgressLeavesNoFile();
    void failureShowsError_data();
    void failureShowsError();
    void shellRequestsAfterWrite_data();
    void shellRequestsAfterWrite();
    void clipboardHoldsTextAndHtml();
    void selectedRowsOnly();
    void numbersIgnoreLocale();

private:
    // Lives in the data directory and is removed by init(), so each test's form starts from an
    // empty configuration.
    QString cfgPath() const { return m_dir.path() + QStringLiteral("/Orvesta.cfg"); }
    // Every test gets a fresh dialog over the shared settings and source. It is shown so that the
    // isVisible() checks tell a closed dialog from one left open.
    std::unique_ptr<output::TExportForm> form()
    {
        auto f = std::make_unique<output::TExportForm>(*m_settings, m_source);
        f->show();
        return f;
    }
    // Clicks the type radio whose group id is the Format value. The tests rely on ids that match
    // Format: id 9 is Clipboard and id 10 is XLSX.
    void choose(output::TExportForm &f, Format format)
    {
        f.RG_TypeItems->button(int(format))->click();
    }
    QString outPath(const QString &name) const { return m_out.filePath(name); }

    testsupport::DataDir m_dir;
    QTemporaryDir m_out;
    std::unique_ptr<ui::ConfigFile> m_config;
    std::unique_ptr<ui::Settings> m_settings;
    std::unique_ptr<testsupport::ScriptedPrompter> m_prompter;
    ListSource m_source;
};

// The configuration file is deleted before ConfigFile is built on it, so nothing stored by an
// earlier test reaches this one. The output folder is emptied, hidden files included, because
// several tests compare its whole entry list. The prompter and source are rebuilt, so queued
// answers, recorded dialogs and counters all start empty.
void TestExportForm::init()
{
    QFile::remove(cfgPath());
    for (const QString &name : QDir(m_out.path()).entryList(QDir::Files | QDir::Hidden))
        QFile::remove(m_out.filePath(name));
    m_config = std::make_unique<ui::ConfigFile>(cfgPath());
    m_settings = std::make_unique<ui::Settings>(*m_config);
    m_prompter = std::make_unique<testsupport::ScriptedPrompter>();
    m_source = ListSource();
}

// Settings is built on *m_config, so it is destroyed before the config it refers to. The default
// locale goes back to C after numbersIgnoreLocale changes it.
void TestExportForm::cleanup()
{
    m_prompter.reset();
    m_settings.reset();
    m_config.reset();
    QLocale::setDefault(QLocale::c());
}

// The dialog offers 11 types with none checked (checkedId -1). No parameter page shows, and all
// three buttons stay disabled until a type is picked. The doubled ampersand in "Export && Open" is
// how a QPushButton shows a literal "&".
void TestExportForm::opensWithNothingChosen()
{
    auto f = form();
    QCOMPARE(f->windowTitle(), QStringLiteral("Export As..."));
    QCOMPARE(f->RG_TypeItems->buttons().size(), 11);
    QCOMPARE(f->RG_TypeItems->checkedId(), -1);
    QCOMPARE(f->RG_TypeItems->button(9)->text(), QStringLiteral("Clipboard"));
    QCOMPARE(f->RG_TypeItems->button(10)->text(), QStringLiteral("Excel Workbook (XLSX)"));
    QVERIFY(f->RB_AllRows->isChecked());
    for (QWidget *page : {f->TS_HTML, f->TS_Excel, f->TS_RTF})
        QVERIFY(!f->PageControl->isTabVisible(f->PageControl->indexOf(page)));
    for (const char *name : {"B_Export", "B_ExportOpen", "B_ExportPrint"})
        QVERIFY2(!child<QPushButton>(*f, name)->isEnabled(), name);
    QCOMPARE(f->B_ExportOpen->text(), QStringLiteral("Export && Open"));
}

void TestExportForm::pagesPerType_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("page"); // the one parameter page shown, empty for none
    // Indexed by Format value: HTML (0) has the HTML page; 1 and 10 have the Excel page; 2 and 6
    // have the RTF page; the other types have none.
    const char *pages[] = {"TS_HTML", "TS_Excel", "TS_RTF", "", "", "", "TS_RTF", "", "", "", "TS_Excel"};
    for (int t = 0; t < 11; ++t)
        QTest::addRow("type %d", t) << t << QString::fromLatin1(pages[t]);
}

// Picking another type first makes sure there is always a change of type. Type 0 starts from Excel
// and all the rest from HTML, so a page that was shown has to hide again. The XLS version list is
// disabled only for XLSX.
void TestExportForm::pagesPerType()
{
    QFETCH(int, type);
    QFETCH(QString, page);
    auto f = form();
    // Another type first: its page must go when this one is chosen.
    choose(*f, type == 0 ? Format::Excel : Format::Html);
    choose(*f, Format(type));
    for (QWidget *p : {f->TS_HTML, f->TS_Excel, f->TS_RTF})
        QCOMPARE(f->PageControl->isTabVisible(f->PageControl->indexOf(p)), p->objectName() == page);
    for (QPushButton *b : {f->B_Export, f->B_ExportOpen, f->B_ExportPrint})
        QVERIFY(b->isEnabled());
    QCOMPARE(f->LB_XLSVersion->isEnabled(), Format(type) != Format::Xlsx);
}

// The form reads hasSelection() when it is built. The first form is destroyed at the end of its
// scope before the selection is set, so the second form is the one that sees it.
void TestExportForm::selectedRowsOffered()
{
    {
        auto f = form();
        QVERIFY(!f->RB_SelectedRows->isEnabled());
    }
    m_source.selection = {1};
    auto f = form();
    QVERIFY(f->RB_SelectedRows->isEnabled());
}

// Cells-as-text and only-numeric depend on each other: only-numeric is enabled only while
// cells-as-text is unticked, and ticking it again brings it back.
void TestExportForm::cellsAsTextDisablesNumericChoice()
{
    auto f = form();
    choose(*f, Format::Excel);
    QVERIFY(f->CK_XLSOnlyNumeric->isEnabled());
    f->CK_XLSCellsAsText->click();
    QVERIFY(!f->CK_XLSOnlyNumeric->isEnabled());
    f->CK_XLSCellsAsText->click();
    QVERIFY(f->CK_XLSOnlyNumeric->isEnabled());
}

// With an empty configuration, the HTML template is index 1 ("Black and White"), the RTF template
// is index 0 and the XLS version is "2.1". Every listed box is ticked, and only cells-as-text is
// not.
void TestExportForm::defaultsAtOpen()
{
    auto f = form();
    QCOMPARE(f->E_HTMLTitle->text(), QString());
    QCOMPARE(f->CB_HTMLTemplate->currentIndex(), 1);
    QCOMPARE(f->CB_HTMLTemplate->currentText(), QStringLiteral("Black and White"));
    for (QCheckBox *b : {f->CK_HTMLGridLines, f->CK_HTMLBoldHeaders, f->CK_HTMLAutoLink, f->CK_HTMLOddRowColoring,
                         f->CK_HTMLDisplayTitle, f->CK_RTFGridLines, f->CK_RTFOddRowColoring, f->CK_XLSColumnWidth,
                         f->CK_XLSUseBorder, f->CK_XLSOnlyNumeric})
        QVERIFY2(b->isChecked(), qPrintable(b->objectName()));
    QVERIFY(!f->CK_XLSCellsAsText->isChecked());
    QCOMPARE(f->CB_RTFTemplate->currentIndex(), 0);
    QCOMPARE(f->LB_XLSVersion->currentText(), QStringLiteral("2.1"));
}

// Stored numbers outside a list's range fall back to that list's default. 42 gives index 1, -3
// gives index 0, and version 4 gives index 0.
void TestExportForm::unknownNumbersShowDefaults()
{
    m_settings->setNumber(Setting::HtmlExportTemplate, 42);
    m_settings->setNumber(Setting::RtfExportTemplate, -3);
    m_settings->setNumber(Setting::XlsExportVersion, 4);
    auto f = form();
    QCOMPARE(f->CB_HTMLTemplate->currentIndex(), 1);
    QCOMPARE(f->CB_RTFTemplate->currentIndex(), 0);
    QCOMPARE(f->LB_XLSVersion->currentIndex(), 0);
}

void TestExportForm::setAsDefaultRoundTrip_data()
{
    QTest::addColumn<QString>("page");
    QTest::newRow("HTML") << QStringLiteral("html");
    QTest::newRow("Excel") << QStringLiteral("xls");
    QTest::newRow("Word/RTF") << QStringLiteral("rtf");
}

// The inner scope destroys the dialog before a second ConfigFile reads the file afresh, so the
// checks see what was written rather than values held in memory. Only the clicked page's button
// saves, and only its own controls. For "xls" the version is 3, cells-as-text is true and borders
// are false, while the HTML template stays at 1 and the RTF template at 0. A default button never
// stores the save path.
void TestExportForm::setAsDefaultRoundTrip()
{
    QFETCH(QString, page);
    {
        auto f = form();
        // Every control of every page changed; only the page's own button is clicked.
        f->E_HTMLTitle->setText(QStringLiteral("Stock; \"list\""));
        f->CB_HTMLTemplate->setCurrentIndex(6);
        f->CK_HTMLGridLines->setChecked(false);
        f->CK_HTMLBoldHeaders->setChecked(false);
        f->CK_HTMLDisplayTitle->setChecked(false);
        f->CB_RTFTemplate->setCurrentIndex(3);
        f->CK_RTFOddRowColoring->setChecked(false);
        f->LB_XLSVersion->setCurrentIndex(3);
        f->CK_XLSCellsAsText->click();
        f->CK_XLSUseBorder->setChecked(false);
        QPushButton *button = page == u"html" ? f->B_HTMLDefault : page == u"xls" ? f->B_XLSDefault : f->B_RTFDefault;
        button->click();
    }
    // What the file holds, read afresh.
    ui::ConfigFile file(cfgPath());
    const ui::Settings stored(file);
    const bool html = page == u"html", xls = page == u"xls", rtf = page == u"rtf";
    QCOMPARE(stored.text(Setting::HtmlExportTitle), html ? QStringLiteral("Stock; \"list\"") : QString());
    QCOMPARE(stored.number(Setting::HtmlExportTemplate), html ? 6 : 1);
    QCOMPARE(stored.flag(Setting::HtmlExportShowGridLines), !html);
    QCOMPARE(stored.flag(Setting::HtmlExportDisplayTitle), !html);
    QCOMPARE(stored.number(Setting::RtfExportTemplate), rtf ? 3 : 0);
    QCOMPARE(stored.flag(Setting::RtfExportOddRowColoring), !rtf);
    QCOMPARE(stored.number(Setting::XlsExportVersion), xls ? 3 : 0);
    QCOMPARE(stored.flag(Setting::XlsExportCellAsText), xls);
    QCOMPARE(stored.flag(Setting::XlsExportUseBorders), !xls);
    QVERIFY(stored.stored(Setting::ExportSavePath).isEmpty());

    // A new dialog starts from them; bold headers are ticked every time.
    auto f = form();
    QCOMPARE(f->CB_HTMLTemplate->currentIndex(), html ? 6 : 1);
    QCOMPARE(f->CB_RTFTemplate->currentIndex(), rtf ? 3 : 0);
    QCOMPARE(f->LB_XLSVersion->currentIndex(), xls ? 3 : 0);
    QCOMPARE(f->CK_XLSCellsAsText->isChecked(), xls);
    QCOMPARE(f->CK_XLSOnlyNumeric->isEnabled(), !xls);
    QVERIFY(f->CK_HTMLBoldHeaders->isChecked());
}

// options() carries only the chosen type's page. The other pages' fields come back empty or 0,
// even when their controls were changed: Word reports version 0 although the list says 3, and HTML
// reports RTF template 0 although the combo says 2.
void TestExportForm::optionsPerFormat()
{
    auto f = form();
    f->E_HTMLTitle->setText(QStringLiteral("Title"));
    f->CB_RTFTemplate->setCurrentIndex(2);
    f->CK_RTFGridLines->setChecked(false);
    f->LB_XLSVersion->setCurrentIndex(3);
    choose(*f, Format::Word);
    // Word takes the Word/RTF page, and nothing of the others.
    QCOMPARE(f->options().rtfTemplate, 2);
    QVERIFY(!f->options().rtfGridLines);
    QCOMPARE(f->options().title, QString());
    QCOMPARE(f->options().xlsVersion, 0);
    choose(*f, Format::Html);
    QCOMPARE(f->options().title, QStringLiteral("Title"));
    QCOMPARE(f->options().rtfTemplate, 0);
    choose(*f, Format::Csv);
    QCOMPARE(f->options().title, QString());
    choose(*f, Format::Xlsx);
    QCOMPARE(f->options().xlsVersion, 3);
}

// Tab (5) shares Text's *.txt filter. The written name has the filter's extension added only when
// the answer has none, so "rows.dat" is kept as it is.
void TestExportForm::saveDialog_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QString>("answer");
    QTest::addColumn<QString>("written");
    QTest::newRow("HTML, bare name") << 0 << "HTML Documents (*.html *.HTML)" << "rows" << "rows.html";
    QTest::newRow("Excel") << 1 << "Excel Files (*.xls *.XLS)" << "rows" << "rows.xls";
    QTest::newRow("Word") << 2 << "Word Documents (*.doc *.DOC)" << "rows" << "rows.doc";
    QTest::newRow("Text") << 3 << "Text Files (*.txt *.TXT)" << "rows" << "rows.txt";
    QTest::newRow("CSV") << 4 << "CSV (Comma delimited) (*.csv *.CSV)" << "rows" << "rows.csv";
    QTest::newRow("CSV, own extension") << 4 << "CSV (Comma delimited) (*.csv *.CSV)" << "rows.dat" << "rows.dat";
    QTest::newRow("Tab") << 5 << "Text (Tab delimited) (*.txt *.TXT)" << "rows" << "rows.txt";
    QTest::newRow("RTF") << 6 << "Rich Text Format (*.rtf *.RTF)" << "rows" << "rows.rtf";
    QTest::newRow("DIF") << 7 << "Data Interchange Format (*.dif *.DIF)" << "rows" << "rows.dif";
    QTest::newRow("SYLK") << 8 << "SYLK Files (*.slk *.SLK)" << "rows" << "rows.slk";
    QTest::newRow("XLSX") << 10 << "Excel Workbook (*.xlsx *.XLSX)" << "rows" << "rows.xlsx";
}

// The stored save path, with its trailing slash, is offered as the dialog's folder. The earlier
// file holds 7 bytes ("earlier"), so a size above 7 proves it was replaced, and confirmOverwrite
// false shows no question was asked. When an extension was added, the bare answer name must not
// exist. A successful export accepts and hides the dialog.
void TestExportForm::saveDialog()
{
    QFETCH(int, type);
    QFETCH(QString, filter);
    QFETCH(QString, answer);
    QFETCH(QString, written);
    m_settings->setText(Setting::ExportSavePath, m_out.path() + u'/');
    // An earlier file of that name is replaced without a question.
    QVERIFY(testsupport::writeBytes(outPath(written), "earlier"));
    auto f = form();
    choose(*f, Format(type));
    m_prompter->fileAnswers << outPath(answer);
    f->Export->trigger();
    QCOMPARE(m_prompter->fileDialogs.size(), 1);
    const auto &asked = m_prompter->fileDialogs.first();
    QCOMPARE(asked.caption, QStringLiteral("Save document"));
    QCOMPARE(asked.filter, filter);
    QCOMPARE(asked.directory, m_out.path() + u'/');
    QVERIFY(!asked.confirmOverwrite);
    QCOMPARE(m_prompter->texts(), QStringList());
    QVERIFY(QFileInfo(outPath(written)).size() > 7);
    QVERIFY(!QFileInfo::exists(outPath(answer)) || answer == written);
    QCOMPARE(f->result(), int(QDialog::Accepted));
    QVERIFY(!f->isVisible());
}

// After a file export the chosen file's folder is stored with a trailing slash ("…/sub/"). A
// clipboard export then clears the stored path and opens no file dialog, so only one dialog was
// ever shown.
void TestExportForm::savePathKeptAndCleared()
{
    QVERIFY(QDir(m_out.path()).mkdir(QStringLiteral("sub")));
    {
        auto f = form();
        choose(*f, Format::Csv);
        m_prompter->fileAnswers << outPath(QStringLiteral("sub/a.csv"));
        f->Export->trigger();
    }
    QCOMPARE(m_settings->text(Setting::ExportSavePath), m_out.path() + QStringLiteral("/sub/"));
    {
        auto f = form();
        choose(*f, Format::Clipboard);
        f->Export->trigger();
        QCOMPARE(f->result(), int(QDialog::Accepted));
    }
    QCOMPARE(m_settings->stored(Setting::ExportSavePath), QString());
    // The clipboard asks for no file.
    QCOMPARE(m_prompter->fileDialogs.size(), 1);
}

void TestExportForm::cancelledSaveKeepsDialog_data()
{
    QTest::addColumn<Button>("button");
    QTest::newRow("Export") << Button::Export;
    QTest::newRow("Export && Open") << Button::Open;
    QTest::newRow("Export && Print") << Button::Print;
}

// With no file answer queued the save dialog counts as cancelled. The export dialog stays open
// with result 0, the source is never opened, nothing is opened or printed, and the stored path is
// left as it was.
void TestExportForm::cancelledSaveKeepsDialog()
{
    QFETCH(Button, button);
    m_settings->setText(Setting::ExportSavePath, QStringLiteral("/kept/"));
    auto f = form();
    choose(*f, Format::Html);
    actionOf(*f, button)->trigger(); // no file answer: the save dialog is cancelled
    QCOMPARE(m_prompter->fileDialogs.size(), 1);
    QVERIFY(f->isVisible());
    QCOMPARE(f->result(), 0);
    QVERIFY(m_prompter->opened.isEmpty());
    QVERIFY(m_prompter->printedFiles.isEmpty());
    QCOMPARE(m_source.opened, 0);
    QCOMPARE(m_settings->text(Setting::ExportSavePath), QStringLiteral("/kept/"));
}

void TestExportForm::cancelledProgressLeavesNoFile_data()
{
    QTest::addColumn<Button>("button");
    QTest::addColumn<bool>("byClosing"); // the dialog closed (Esc) rather than Cancel pressed
    QTest::newRow("Export") << Button::Export << false;
    QTest::newRow("Export && Open") << Button::Open << false;
    QTest::newRow("Export && Print") << Button::Print << false;
    QTest::newRow("Export && Open, dialog closed") << Button::Open << true;
}

// The single-shot timer runs at the first event processing, which happens during the export after
// one row ("1 rows"). It either presses Cancel or rejects the dialog. Either way the earlier
// rows.csv keeps its bytes, no other file remains in the folder, the source is closed once, the
// dialog stays visible and no path is stored.
void TestExportForm::cancelledProgressLeavesNoFile()
{
    QFETCH(Button, button);
    QFETCH(bool, byClosing);
    m_source.addRows(500);
    const QString target = outPath(QStringLiteral("rows.csv"));
    QVERIFY(testsupport::writeBytes(target, "earlier"));
    auto f = form();
    choose(*f, Format::Csv);
    m_prompter->fileAnswers << target;
    // The user cancels the progress window at its first look at the events.
    bool cancelled = false;
    QTimer::singleShot(0, f.get(), [&] {
        auto *progress = f->findChild<QProgressDialog *>(QStringLiteral("ExportProgress"));
        QVERIFY(progress);
        QCOMPARE(progress->windowTitle(), QStringLiteral("Exporting DataSet"));
        QCOMPARE(progress->labelText(), QStringLiteral("Processing...\n1 rows"));
        if (byClosing)
            f->reject();
        else
            progress->cancel();
        cancelled = true;
    });
    actionOf(*f, button)->trigger();
    QVERIFY(cancelled);
    QCOMPARE(testsupport::fileBytes(target), QByteArray("earlier"));
    QCOMPARE(QDir(m_out.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("rows.csv")});
    QVERIFY(f->isVisible());
    QVERIFY(m_prompter->opened.isEmpty());
    QVERIFY(m_prompter->printedFiles.isEmpty());
    QCOMPARE(m_source.closed, 1);
    QVERIFY(m_settings->stored(Setting::ExportSavePath).isEmpty());
}

void TestExportForm::failureShowsError_data()
{
    QTest::addColumn<Button>("button");
    QTest::addColumn<bool>("hostFails"); // else the file cannot be written
    QTest::newRow("host fails, Export") << Button::Export << true;
    QTest::newRow("host fails, Export && Open") << Button::Open << true;
    QTest::newRow("host fails, Export && Print") << Button::Print << true;
    QTest::newRow("no such folder, Export && Open") << Button::Open << false;
    QTest::newRow("no such folder, Export && Print") << Button::Print << false;
}

// failAfter 2 makes the third next() throw. Otherwise the target lies in a folder "none" that does
// not exist. Both paths show a single critical "Error" box naming the cause, leave the output
// folder empty (no partial file either), keep the dialog open and request no open or print.
void TestExportForm::failureShowsError()
{
    QFETCH(Button, button);
    QFETCH(bool, hostFails);
    m_source.failAfter = hostFails ? 2 : -1;
    const QString target = hostFails ? outPath(QStringLiteral("rows.txt")) : outPath(QStringLiteral("none/rows.txt"));
    auto f = form();
    choose(*f, Format::Text);
    m_prompter->fileAnswers << target;
    actionOf(*f, button)->trigger();
    QCOMPARE(m_prompter->asked.size(), 1);
    QCOMPARE(m_prompter->asked.first().caption, QStringLiteral("Error"));
    QCOMPARE(m_prompter->asked.first().icon, QMessageBox::Critical);
    if (hostFails)
        QVERIFY2(m_prompter->asked.first().text.contains(QStringLiteral("Connection lost.")),
                 qPrintable(m_prompter->asked.first().text));
    else
        QVERIFY2(m_prompter->asked.first().text.contains(target), qPrintable(m_prompter->asked.first().text));
    QVERIFY(!QFileInfo::exists(target));
    QCOMPARE(QDir(m_out.path()).entryList(QDir::Files | QDir::Hidden), QStringList());
    QVERIFY(f->isVisible());
    QVERIFY(m_prompter->opened.isEmpty());
    QVERIFY(m_prompter->printedFiles.isEmpty());
}

void TestExportForm::shellRequestsAfterWrite_data()
{
    QTest::addColumn<Button>("button");
    QTest::addColumn<int>("type");
    QTest::addColumn<bool>("plainText");
    QTest::newRow("open HTML") << Button::Open << 0 << false;
    QTest::newRow("open XLSX") << Button::Open << 10 << false;
    QTest::newRow("print Text") << Button::Print << 3 << true;
    QTest::newRow("print CSV") << Button::Print << 4 << true;
    QTest::newRow("print Tab") << Button::Print << 5 << true;
    QTest::newRow("print RTF") << Button::Print << 6 << false;
    QTest::newRow("print Excel") << Button::Print << 1 << false;
    QTest::newRow("export alone") << Button::Export << 4 << false;
}

void TestExportForm::shellRequestsAfterWrite()
{
    QFETCH(Button, button);
    QFETCH(int, type);
    QFETCH(bool, plainText);
    auto f = form();
    choose(*f, Format(type));
    const QString target = outPath(QStringLiteral("out file"));
    m_prompter->fileAnswers << target;
    actionOf(*f, button)->trigger();
    QCOMPARE(m_prompter->fileDialogs.size(), 1);
    const QString written = target + u'.' + QFileInfo(m_prompter->fileDialogs.first().filter.section(u'*', 1, 1)).suffix().trimmed();
    QVERIFY2(QFileInfo(written).size() > 0, qPrintable(written));
    QCOMPARE(m_prompter->opened.size(), button == Button::Open ? 1 : 0);
    if (button == Button::Open)
        QCOMPARE(m_prompter->opened.first(), QUrl::fromLocalFile(written));
    QCOMPARE(m_prompter->printedFiles.size(), button == Button::Print ? 1 : 0);
    if (button == Button::Print) {
        QCOMPARE(m_prompter->printedFiles.first().path, written);
        QCOMPARE(m_prompter->printedFiles.first().plainText, plainText);
    }
}

// For the clipboard type Open and Print stay enabled, and triggering Open copies without opening
// anything. The text form is tab-delimited with a header plus three rows, 4 records in all. The
// RATE double 1234.5 comes out as "1234.5", and the HTML form holds the same 4 rows.
void TestExportForm::clipboardHoldsTextAndHtml()
{
    QApplication::clipboard()->clear();
    auto f = form();
    choose(*f, Format::Clipboard);
    for (Button b : {Button::Open, Button::Print})
        QVERIFY(actionOf(*f, b)->isEnabled());
    f->ExportOpen->trigger();
    const QMimeData *mime = QApplication::clipboard()->mimeData();
    QVERIFY(mime);
    QVERIFY(mime->hasText());
    QVERIFY(mime->hasHtml());
    const exporttest::Table text = exporttest::readDelimited(mime->text(), u'\t');
    QCOMPARE(text.size(), 4);
    QCOMPARE(text.at(0), (QStringList{QStringLiteral("NAME"), QStringLiteral("AMOUNT"), QStringLiteral("RATE")}));
    QCOMPARE(text.at(1), (QStringList{QStringLiteral("first, \"quoted\""), QStringLiteral("1234.5"),
                                      QStringLiteral("1234.5")}));
    const exporttest::Table html = exporttest::readHtml(mime->html());
    QCOMPARE(html.value(1).value(0), QStringLiteral("first, \"quoted\""));
    QCOMPARE(html.size(), 4);
    QCOMPARE(m_prompter->texts(), QStringList{QStringLiteral("Data was copied to clipboard!")});
    // Nothing was written, so nothing is opened.
    QVERIFY(m_prompter->opened.isEmpty());
    QCOMPARE(f->result(), int(QDialog::Accepted));
}

// With selection {0, 2} the file holds the header and rows 0 and 2, so "third" is the second data
// record.
void TestExportForm::selectedRowsOnly()
{
    m_source.selection = {0, 2};
    auto f = form();
    choose(*f, Format::Csv);
    f->RB_SelectedRows->click();
    m_prompter->fileAnswers << outPath(QStringLiteral("sel.csv"));
    f->Export->trigger();
    QVERIFY(m_source.selectedOnly);
    const exporttest::Table t = csvFile(outPath(QStringLiteral("sel.csv")));
    QCOMPARE(t.size(), 3);
    QCOMPARE(t.at(1).at(0), QStringLiteral("first, \"quoted\""));
    QCOMPARE(t.at(2).at(0), QStringLiteral("third"));
}

// Under a German default locale a decimal comma could appear. The CSV must still hold "1234.5",
// "-0.1" and "0.25", for text-typed and double values alike.
void TestExportForm::numbersIgnoreLocale()
{
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    auto f = form();
    choose(*f, Format::Csv);
    m_prompter->fileAnswers << outPath(QStringLiteral("de.csv"));
    f->Export->trigger();
    const exporttest::Table t = csvFile(outPath(QStringLiteral("de.csv")));
    QCOMPARE(t.value(1).value(1), QStringLiteral("1234.5"));
    QCOMPARE(t.value(1).value(2), QStringLiteral("1234.5"));
    QCOMPARE(t.value(2).value(1), QStringLiteral("-0.1"));
    QCOMPARE(t.value(2).value(2), QStringLiteral("0.25"));
}

QTEST_MAIN(TestExportForm)
#include "tst_exportform.moc"
