/*
 * Runs the "Export As..." dialog. Choosing a format shows that format's parameter page and enables
 * the three export actions. The pages load from kept settings, and each "Set as Default" writes
 * back only its own page, using tables of member pointers. An export flows exportRows → chooseFile
 * → write, which opens the source, feeds its rows to a writer through runExport with a progress
 * callback and, for the clipboard writer, puts text and HTML on the clipboard. m_progress is set
 * only during write, so reject cancels instead of closing and exportRows refuses to start again.
 */
#include "output/exportform.h"

#include "db/hostfailure.h"
#include "export/clipboardwriter.h"
#include "export/exportrun.h"
#include "export/exportsource.h"
#include "ui/prompt.h"
#include "ui/settings.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QFileInfo>
#include <QLineEdit>
#include <QMimeData>
#include <QProgressDialog>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QUrl>
#include <algorithm>
#include <functional>
#include <limits>

namespace output {

using dataexport::Format;
using ui::Setting;

namespace {

using Params = TExportForm::ParamPage;

// Per format: the file extension (the save dialog's default and filter), the filter's name,
// the parameter page that applies and whether it prints as plain text.
struct TypeInfo {
    Format format;
    const char *extension;
    const char *filterName;
    Params params;
    bool plainText;
};

// Order is free because typeInfo searches by format. Word uses the RTF page. Text and Tab share
// the TXT extension. The clipboard entry's extension and empty filter name are never used, since
// exportRows asks for no file name for the clipboard.
const TypeInfo Types[] = {
    {Format::Html, "HTML", "HTML Documents", Params::Html, false},
    {Format::Excel, "XLS", "Excel Files", Params::Excel, false},
    {Format::Word, "DOC", "Word Documents", Params::Rtf, false},
    {Format::Text, "TXT", "Text Files", Params::None, true},
    {Format::Csv, "CSV", "CSV (Comma delimited)", Params::None, true},
    {Format::Tab, "TXT", "Text (Tab delimited)", Params::None, true},
    {Format::Rtf, "RTF", "Rich Text Format", Params::Rtf, false},
    {Format::Dif, "DIF", "Data Interchange Format", Params::None, false},
    {Format::Sylk, "SLK", "SYLK Files", Params::None, false},
    {Format::Clipboard, "TMP", "", Params::None, false},
    {Format::Xlsx, "XLSX", "Excel Workbook", Params::Excel, false},
};

// Linear search by format. A format missing from the table falls back to Types[0], the HTML entry,
// and so gets the HTML page and extension.
const TypeInfo &typeInfo(Format format)
{
    for (const TypeInfo &t : Types)
        if (t.format == format)
            return t;
    return Types[0];
}

// The kept settings and their controls, with the page whose "Set as Default" writes them.
struct ComboSetting {
    // A member pointer lets one table serve both loadSettings (read into the control) and
    // storeDefaults (write from it).
    QComboBox *TExportForm::*combo;
    Setting setting;
    Params page;
};
// Each combo is kept as its current index, so reordering a combo's items changes what a kept
// number means.
const ComboSetting ComboSettings[] = {
    {&TExportForm::CB_HTMLTemplate, Setting::HtmlExportTemplate, Params::Html},
    {&TExportForm::CB_RTFTemplate, Setting::RtfExportTemplate, Params::Rtf},
    {&TExportForm::LB_XLSVersion, Setting::XlsExportVersion, Params::Excel},
};

struct FlagSetting {
    QCheckBox *TExportForm::*box;
    Setting setting;
    Params page;
};
const FlagSetting FlagSettings[] = {
    {&TExportForm::CK_HTMLGridLines, Setting::HtmlExportShowGridLines, Params::Html},
    {&TExportForm::CK_HTMLAutoLink, Setting::HtmlExportAutoLink, Params::Html},
    {&TExportForm::CK_HTMLOddRowColoring, Setting::HtmlExportOddRowColoring, Params::Html},
    {&TExportForm::CK_HTMLDisplayTitle, Setting::HtmlExportDisplayTitle, Params::Html},
    {&TExportForm::CK_RTFGridLines, Setting::RtfExportShowGridLines, Params::Rtf},
    {&TExportForm::CK_RTFOddRowColoring, Setting::RtfExportOddRowColoring, Params::Rtf},
    {&TExportForm::CK_XLSCellsAsText, Setting::XlsExportCellAsText, Params::Excel},
    {&TExportForm::CK_XLSUseBorder, Setting::XlsExportUseBorders, Params::Excel},
    {&TExportForm::CK_XLSOnlyNumeric, Setting::XlsExportOnlyNumericFieldAsNumber, Params::Excel},
    {&TExportForm::CK_XLSColumnWidth, Setting::XlsExportSetColumnWidth, Params::Excel},
};

// Rows between two looks at the progress window (and its Cancel button).
constexpr qint64 ProgressStep = 100;
// Short exports finish before a window would be worth showing.
constexpr qint64 ProgressShownFrom = 1000;

// Settings go to the file at once; a file that cannot be written is reported, and the export
// that asked goes on.
void storeSetting(QWidget *parent, const std::function<void()> &write)
{
    // Only std::exception is caught; anything else thrown by write propagates to the caller.
    try {
        write();
    } catch (const std::exception &e) {
        ui::showError(parent, QString::fromUtf8(e.what()));
    }
}

} // namespace

// Each row of each selection range is collected. Overlapping ranges repeat rows, hence sort then
// unique. Example: ranges 2–4 and 3–5 give 2,3,4,3,4,5, which sorts to 2,3,3,4,4,5 and dedups to
// 2,3,4,5. A null grid or one without a selection model gives an empty list.
QList<int> selectedGridRows(const QAbstractItemView *grid)
{
    QList<int> rows;
    if (!grid || !grid->selectionModel())
        return rows;
    for (const QItemSelectionRange &range : grid->selectionModel()->selection())
        for (int row = range.top(); row <= range.bottom(); ++row)
            rows << row;
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    return rows;
}

TExportForm::TExportForm(ui::Settings &settings, dataexport::ExportSource &source, QWidget *parent)
    : QDialog(parent), m_settings(settings), m_source(source)
{
    // Every control pointer is null until createLayout runs, so it must come first.
    createLayout();
    for (QWidget *page : {TS_HTML, TS_Excel, TS_RTF})
        PageControl->setTabVisible(PageControl->indexOf(page), false);
    loadSettings();
    // No type button is checked after createLayout, so format() is nullopt and the actions start
    // disabled. Their buttons follow them through QAction::changed.
    for (QAction *a : {Export, ExportOpen, ExportPrint})
        a->setEnabled(false);
    // "Only selected rows" can be chosen only when the source reports a selection; "All Rows" is
    // checked by default.
    RB_SelectedRows->setEnabled(source.hasSelection());

    // typeClicked ignores the clicked id and re-reads format().
    connect(RG_TypeItems, &QButtonGroup::idClicked, this, &TExportForm::typeClicked);
    connect(CK_XLSCellsAsText, &QCheckBox::clicked, this, &TExportForm::cellsAsTextClicked);
    const std::pair<QPushButton *, Params> defaults[] = {
        {B_HTMLDefault, Params::Html}, {B_XLSDefault, Params::Excel}, {B_RTFDefault, Params::Rtf}};
    for (const auto &[button, page] : defaults)
        connect(button, &QPushButton::clicked, this, [this, page = page] { storeDefaults(page); });
    connect(Export, &QAction::triggered, this, &TExportForm::ExportExecute);
    connect(ExportOpen, &QAction::triggered, this, &TExportForm::ExportOpenExecute);
    connect(ExportPrint, &QAction::triggered, this, &TExportForm::ExportPrintExecute);
}

void TExportForm::loadSettings()
{
    E_HTMLTitle->setText(m_settings.text(Setting::HtmlExportTitle));
    for (const ComboSetting &c : ComboSettings) {
        // A number no item has (an edited file) shows the default item.
        QComboBox *combo = this->*c.combo;
        const int n = m_settings.number(c.setting);
        // Example: a kept RTF template of 7 with four items is out of range, so the setting's
        // default is used instead.
        combo->setCurrentIndex(n >= 0 && n < combo->count() ? n : ui::settingKey(c.setting).defaultValue().toInt());
    }
    for (const FlagSetting &f : FlagSettings)
        (this->*f.box)->setChecked(m_settings.flag(f.setting));
    CK_HTMLBoldHeaders->setChecked(true); // not kept: ticked every time
    // setChecked does not emit clicked, so this call syncs "Only Numeric" with the loaded "Cells
    // As Text".
    cellsAsTextClicked();
}

// checkedId is -1 while no button is checked. Otherwise the id is the radio's index in TypeItems,
// cast straight to Format.
std::optional<Format> TExportForm::format() const
{
    const int id = RG_TypeItems->checkedId();
    if (id < 0)
        return std::nullopt;
    return Format(id);
}

// All three pages are hidden first, then at most one is shown. Formats with Params::None (Text,
// CSV, Tab, DIF, SYLK, Clipboard) show none, and Word shows the RTF page.
void TExportForm::typeClicked()
{
    for (QWidget *page : {TS_HTML, TS_Excel, TS_RTF})
        PageControl->setTabVisible(PageControl->indexOf(page), false);
    const std::optional<Format> chosen = format();
    for (QAction *a : {Export, ExportOpen, ExportPrint})
        a->setEnabled(chosen.has_value());
    if (!chosen)
        return;
    const Params params = typeInfo(*chosen).params;
    const std::pair<Params, QWidget *> pages[] = {{Params::Html, TS_HTML}, {Params::Excel, TS_Excel}, {Params::Rtf, TS_RTF}};
    for (const auto &[p, page] : pages)
        if (p == params)
            PageControl->setTabVisible(PageControl->indexOf(page), true);
    // The workbook has one version.
    LB_XLSVersion->setEnabled(*chosen != Format::Xlsx);
}

void TExportForm::cellsAsTextClicked()
{
    // A ticked "Cells As Text" disables "Only Numeric"; its checked state stays as it was.
    CK_XLSOnlyNumeric->setEnabled(!CK_XLSCellsAsText->isChecked());
}

// Only entries whose page matches are written. Example: the Excel button writes XlsExportVersion
// and the four XLS flags. The HTML title is written only for the HTML page. A write failure is
// shown by storeSetting.
void TExportForm::storeDefaults(ParamPage page)
{
    storeSetting(this, [this, page] {
        if (page == Params::Html)
            m_settings.setText(Setting::HtmlExportTitle, E_HTMLTitle->text());
        for (const ComboSetting &c : ComboSettings)
            if (c.page == page)
                m_settings.setNumber(c.setting, (this->*c.combo)->currentIndex());
        for (const FlagSetting &f : FlagSettings)
            if (f.page == page)
                m_settings.setFlag(f.setting, (this->*f.box)->isChecked());
    });
}

// Only the chosen page's fields are filled; the rest keep ExportOptions' defaults. Word fills the
// RTF fields.
dataexport::ExportOptions TExportForm::options() const
{
    dataexport::ExportOptions o;
    o.created = QDateTime::currentDateTime();
    const std::optional<Format> chosen = format();
    switch (chosen ? typeInfo(*chosen).params : Params::None) {
    case Params::Html:
        o.title = E_HTMLTitle->text();
        o.htmlTemplate = CB_HTMLTemplate->currentIndex();
        o.htmlGridLines = CK_HTMLGridLines->isChecked();
        o.htmlBoldHeaders = CK_HTMLBoldHeaders->isChecked();
        o.htmlAutoLink = CK_HTMLAutoLink->isChecked();
        o.htmlOddRowColoring = CK_HTMLOddRowColoring->isChecked();
        o.htmlDisplayTitle = CK_HTMLDisplayTitle->isChecked();
        break;
    case Params::Excel:
        o.xlsVersion = LB_XLSVersion->currentIndex();
        o.xlsCellsAsText = CK_XLSCellsAsText->isChecked();
        o.xlsSetColumnWidth = CK_XLSColumnWidth->isChecked();
        o.xlsUseBorders = CK_XLSUseBorder->isChecked();
        o.xlsOnlyNumericFieldAsNumber = CK_XLSOnlyNumeric->isChecked();
        break;
    case Params::Rtf:
        o.rtfTemplate = CB_RTFTemplate->currentIndex();
        o.rtfGridLines = CK_RTFGridLines->isChecked();
        o.rtfOddRowColoring = CK_RTFOddRowColoring->isChecked();
        break;
    case Params::None:
        break;
    }
    return o;
}

void TExportForm::ExportExecute()
{
    exportRows();
}

// A clipboard export returns an empty name, and a cancelled or failed one returns nullopt, so
// neither reaches openExternally.
void TExportForm::ExportOpenExecute()
{
    // Only a file that was written is handed to the desktop.
    if (const std::optional<QString> file = exportRows(); file && !file->isEmpty())
        ui::prompter().openExternally(QUrl::fromLocalFile(*file));
}

void TExportForm::ExportPrintExecute()
{
    // chosen is read before exportRows. exportRows returns a value only when a format is chosen,
    // so *chosen is valid where it is used. plainText is true for Text, CSV and Tab.
    const std::optional<Format> chosen = format();
    if (const std::optional<QString> file = exportRows(); file && !file->isEmpty())
        ui::prompter().printFile(parentWidget(), *file, typeInfo(*chosen).plainText);
}

void TExportForm::reject()
{
    // Closing while rows are written cancels the writing, not the dialog.
    if (m_progress) {
        m_progress->cancel();
        return;
    }
    QDialog::reject();
}

std::optional<QString> TExportForm::exportRows()
{
    const std::optional<Format> chosen = format();
    // m_progress is set while write pumps events, so a second Export click during a run is refused
    // here.
    if (!chosen || m_progress)
        return std::nullopt;
    const bool clipboard = *chosen == Format::Clipboard;
    QString fileName;
    if (!clipboard) {
        fileName = chooseFile(*chosen);
        if (fileName.isEmpty())
            return std::nullopt;
    }
    if (!write(*chosen, fileName))
        return std::nullopt;
    QString folder;
    if (!clipboard) {
        // Example: "/data/out.csv" is stored as "/data/". The trailing slash is added only when
        // missing.
        folder = QFileInfo(fileName).absolutePath();
        if (!folder.endsWith(u'/'))
            folder += u'/';
    }
    // The folder is stored only after a successful write. A storing failure is shown, but the
    // export is still accepted.
    storeSetting(this, [this, &folder] { m_settings.setText(Setting::ExportSavePath, folder); });
    accept();
    return fileName;
}

QString TExportForm::chooseFile(Format format)
{
    const TypeInfo &type = typeInfo(format);
    const QString extension = QString::fromLatin1(type.extension);
    // Example for CSV: "CSV (Comma delimited) (*.csv *.CSV)". The dialog starts in the last export
    // folder.
    const QString filter = QStringLiteral("%1 (*.%2 *.%3)")
                               .arg(QString::fromLatin1(type.filterName), extension.toLower(), extension);
    QString name = ui::prompter().saveFileName(this, QStringLiteral("Save document"),
                                               m_settings.text(Setting::ExportSavePath), filter, QString(), false);
    // Example: "report" becomes "report.csv". A name with any suffix, even another format's, is
    // kept as typed.
    if (!name.isEmpty() && QFileInfo(name).suffix().isEmpty())
        name += u'.' + extension.toLower();
    return name;
}

bool TExportForm::write(Format format, const QString &fileName)
{
    // A 0..0 range shows a busy indicator. With autoClose and autoReset off, the dialog neither
    // hides nor clears wasCanceled by itself.
    QProgressDialog progress(QStringLiteral("Processing..."), QStringLiteral("&Cancel"), 0, 0, this);
    progress.setObjectName(QStringLiteral("ExportProgress"));
    progress.setWindowTitle(QStringLiteral("Exporting DataSet"));
    progress.setWindowModality(Qt::WindowModal);
    progress.setAutoClose(false);
    progress.setAutoReset(false);
    // Qt's own timer never shows the window; only the row count in the callback does.
    progress.setMinimumDuration(std::numeric_limits<int>::max()); // shown by the row count below
    progress.hide();
    // m_progress points to this stack object only for the duration of write.
    m_progress = &progress;
    // Done is declared after progress, so it is destroyed first. On every exit, including
    // exceptions, m_progress is cleared before the dialog dies, and the source is closed.
    struct Done {
        TExportForm *form;
        dataexport::ExportSource &source;
        ~Done()
        {
            form->m_progress = nullptr;
            source.close();
        }
    } done{this, m_source};

    try {
        const std::unique_ptr<dataexport::Writer> writer = dataexport::makeWriter(format);
        dataexport::ExportJob job;
        job.writer = writer.get();
        job.fileName = fileName;
        job.options = options();
        // The callback returns true to go on and false once Cancel or reject has cancelled.
        // processEvents lets those clicks reach the dialog during the run.
        job.progress = [&progress](qint64 rows) {
            if (rows == 1 || rows % ProgressStep == 0) {
                progress.setLabelText(QStringLiteral("Processing...\n%1 rows").arg(rows));
                if (rows >= ProgressShownFrom && !progress.isVisible())
                    progress.show();
                QCoreApplication::processEvents();
            }
            return !progress.wasCanceled();
        };
        // "Only selected rows" counts only when its radio is both enabled and checked.
        job.columns = m_source.open(RB_SelectedRows->isEnabled() && RB_SelectedRows->isChecked());
        const dataexport::ExportResult result =
            dataexport::runExport(job, [this](db::Row &row) { return m_source.next(row); });
        // A cancelled run returns false with no message; Done still closes the source.
        if (result.cancelled)
            return false;
        if (const auto *copy = dynamic_cast<const dataexport::ClipboardWriter *>(writer.get())) {
            // The clipboard takes ownership of the QMimeData passed to setMimeData.
            auto *mime = new QMimeData;
            mime->setText(QString::fromUtf8(copy->text()));
            mime->setHtml(QString::fromUtf8(copy->html()));
            QApplication::clipboard()->setMimeData(mime);
        }
        progress.hide();
        if (!result.notice.isEmpty())
            ui::showInformation(this, result.notice);
    } catch (const dataexport::WriteError &e) {
        progress.hide();
        ui::showError(this, e.reason());
        return false;
    } catch (const std::exception &e) {
        progress.hide();
        ui::showError(this, db::failureText(e));
        return false;
    }
    return true;
}

} // namespace output
