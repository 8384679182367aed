// The table window's generated source tabs: Cobol Copy, DDS and DDL.
#include "table/sourcetabs.h"

#include "db/memtable.h"
#include "host/cobolwords.h"
#include "host/fieldrecord.h"
#include "host/generators.h"
#include "output/uploadform.h"
#include "table/fieldrows.h"
#include "table/tableform.h"
#include "table/tableservices.h"
#include "ui/cobollexer.h"
#include "ui/editorprinter.h"
#include "ui/icons.h"
#include "ui/mainservices.h"
#include "ui/memtablemodel.h"
#include "ui/prompt.h"
#include "ui/settings.h"
#include "ui/sqleditor.h"
#include "ui/textfile.h"
#include "ui/toolbarstyle.h"

#include <Qsci/qscilexersql.h>

#include <QAction>
#include <QMenu>
#include <QPrinter>
#include <QTabWidget>
#include <QTableView>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>

namespace table {

namespace {

using Mark = TTableForm::Mark;

// What differs between the three tabs.
struct KindInfo {
    const char *editor;  // also the editor's text before the first generation
    const char *toolBar;
    const char *create;  // the Create action
    const char *save;    // the Save action
    const char *printButton;
    const char *filter;  // the save dialog's filter
    const char *suffix;  // added to a name typed without one
    const char *sourceType;
    const char *menu;
    // The form's mark that records this tab as generated since the last Refresh.
    Mark mark;
};

// Indexed by Kind, so the entries must stay in the order Cobol, Dds, Ddl.
constexpr KindInfo Kinds[] = {
    {"MemoCPY", "TB_Cobol", "CrCopy", "SaveCopyAs", "TB_P_CPY", "Cobol Copy (*.cpy *.Cpy)", "cpy", "CBL", "PM_Cobol",
     Mark::Cobol},
    {"MemoDDS", "TB_DDS", "crDDS", "SaveDDSas", "TB_P_DDS", "DDS (*.dds)", "dds", "PF", "PM_DDS", Mark::Dds},
    {"MemoDDL", "TB_DDL", "crDDL", "SaveDDLAs", "TB_P_DDL", "Sql Script (*.sql *.SQL)", "sql", "SQL", "PM_DDL",
     Mark::Ddl},
};

// The editors' context menu: the edit actions, then Print and Upload.
struct EditAction {
    const char *name;
    const char *caption;
    QKeySequence::StandardKey key;
    void (QsciScintilla::*apply)();
};

// Select All has no member pointer: the trigger handler calls selectAll(true) when apply is null.
const EditAction EditActions[] = {
    {"EditCut", "Cu&t", QKeySequence::Cut, &QsciScintilla::cut},
    {"EditCopy", "&Copy", QKeySequence::Copy, &QsciScintilla::copy},
    {"EditDelete", "&Delete", QKeySequence::Delete, &QsciScintilla::removeSelectedText},
    {"EditPaste", "&Paste", QKeySequence::Paste, &QsciScintilla::paste},
    {"EditUndo", "&Undo", QKeySequence::Undo, &QsciScintilla::undo},
    {"EditSelectAll", "Select &All", QKeySequence::SelectAll, nullptr},
};

// Turns CRLF and lone CR into LF before splitting, so saved and uploaded lines carry no carriage
// returns; text ending in a newline gives a last empty line.
QStringList linesOf(const QsciScintilla &editor)
{
    QString text = editor.text();
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n');
    return text.split(u'\n');
}

void setLines(QsciScintilla &editor, const QStringList &lines)
{
    // The DDS editor is read-only to the user, not to its generator.
    const bool readOnly = editor.isReadOnly();
    editor.setReadOnly(false);
    editor.setText(lines.join(u'\n'));
    // The earlier state is restored, so only the DDS editor stays read-only.
    editor.setReadOnly(readOnly);
}

// With a lexer the font goes to the lexer's default and, with style -1, to all its styles; an
// editor without a lexer takes it directly.
void setEditorFont(QsciScintilla &editor, const QFont &font)
{
    if (QsciLexer *lexer = editor.lexer()) {
        lexer->setDefaultFont(font);
        lexer->setFont(font, -1);
    } else {
        editor.setFont(font);
    }
    // The margins always use the SQL editor's margin font, whatever font is passed.
    editor.setMarginsFont(ui::SqlEditor::marginFont());
}

} // namespace

// The edit actions are made once per form before any tab, because createTab finds them again by
// object name for each context menu.
SourceTabs::SourceTabs(TTableForm &form, ui::MainServices &main, TableServices &services)
    : QObject(&form), m_form(form), m_main(main), m_services(services)
{
    for (const EditAction &e : EditActions) {
        auto *a = new QAction(QString::fromLatin1(e.caption), &m_form);
        a->setObjectName(QString::fromLatin1(e.name));
        ui::setActionIcon(a);
        a->setShortcut(QKeySequence(e.key));
        a->setShortcutContext(Qt::WidgetShortcut); // the editor's own keys do the work there
        // Each action captures its table entry by value and acts on target(), so from a context
        // menu it works on the editor that menu belongs to.
        connect(a, &QAction::triggered, this, [this, e] {
            if (ui::SqlEditor *editor = target()) {
                if (e.apply)
                    (editor->*e.apply)();
                else
                    editor->selectAll(true);
            }
        });
    }
    for (Kind kind : {Cobol, Dds, Ddl})
        createTab(kind);
}

void SourceTabs::createTab(Kind kind)
{
    const KindInfo &info = Kinds[kind];
    // Each page must already carry a QVBoxLayout, which the cast below relies on.
    QWidget *page = kind == Cobol ? m_form.TSCobol : kind == Dds ? m_form.TsDDS : m_form.TsDDL;
    auto *layout = static_cast<QVBoxLayout *>(page->layout());
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    auto *bar = new QToolBar(page);
    bar->setObjectName(QString::fromLatin1(info.toolBar));
    ui::followToolBarStyle(bar);
    // The Save, Print, Preview, Upload and Strip Comments actions belong to the form and are
    // shared by the bars; only the Print button's widget gets a name per tab.
    bar->addAction(m_form.action(QString::fromLatin1(info.save)));
    QAction *print = m_form.action(QStringLiteral("Print"));
    bar->addAction(print);
    bar->widgetForAction(print)->setObjectName(QString::fromLatin1(info.printButton));
    bar->addAction(m_form.action(QStringLiteral("Preview")));
    bar->addAction(m_form.action(QStringLiteral("Upload")));
    if (kind == Cobol)
        bar->addAction(m_form.action(QStringLiteral("StripComments")));
    layout->addWidget(bar);
    m_bars[kind] = bar;

    auto *editor = new ui::SqlEditor(page);
    editor->setObjectName(QString::fromLatin1(info.editor));
    const QFont courier(QStringLiteral("Courier New"), 10);
    if (kind == Cobol) {
        auto *lexer = new ui::CobolLexer(&host::IsCobolReservedWord, editor);
        editor->setLexer(lexer);
        // Area A, area B and the end of the code area.
        editor->setEdgeMode(QsciScintilla::EdgeMultipleLines);
        for (int column : {7, 11, 72})
            editor->addEdgeColumn(column, QColor(Qt::lightGray));
    } else if (kind == Dds) {
        // The DDS tab has no lexer and is read-only; setLines lifts the read-only state only while
        // it writes.
        editor->setLexer(nullptr);
        editor->setReadOnly(true);
        editor->setIndentationsUseTabs(true);
    }
    // Courier New 10 is the start font; pageShown and applyFont later replace it with the
    // configured editor font.
    setEditorFont(*editor, courier);
    // Until the first generation the editor shows its own object name.
    editor->setText(QString::fromLatin1(info.editor));
    layout->addWidget(editor, 1);
    m_editors[kind] = editor;

    auto *menu = new QMenu(&m_form);
    menu->setObjectName(QString::fromLatin1(info.menu));
    for (const char *name : {"EditCut", "EditCopy", "EditDelete", "EditPaste"})
        menu->addAction(m_form.findChild<QAction *>(QString::fromLatin1(name)));
    menu->addSeparator();
    for (const char *name : {"EditUndo", "EditSelectAll"})
        menu->addAction(m_form.findChild<QAction *>(QString::fromLatin1(name)));
    menu->addSeparator();
    menu->addAction(m_form.action(QStringLiteral("Print")));
    menu->addAction(m_form.action(QStringLiteral("Preview")));
    menu->addAction(m_form.action(QStringLiteral("Upload")));
    editor->setContextMenu(menu);
    m_menus[kind] = menu;
    // The menu's actions act on the editor it was opened on, also when its tab is not shown.
    connect(menu, &QMenu::aboutToShow, this, [this, editor] { m_menuEditor = editor; });
    connect(menu, &QMenu::aboutToHide, this, [this] {
        // The chosen action runs after the menu hides.
        QTimer::singleShot(0, this, [this] { m_menuEditor = nullptr; });
    });
    // Help from an editor opens the form's help context.
    connect(editor, &ui::SqlEditor::contextHelpRequested, this, [this] { m_services.showHelp(m_form.helpContext()); });
}

ui::SqlEditor *SourceTabs::shownEditor() const
{
    QWidget *page = m_form.PageControl->currentWidget();
    if (page == m_form.TSCobol)
        return m_editors[Cobol];
    if (page == m_form.TsDDS)
        return m_editors[Dds];
    if (page == m_form.TsDDL)
        return m_editors[Ddl];
    return nullptr;
}

ui::SqlEditor *SourceTabs::target() const
{
    // m_menuEditor is a QPointer, so an editor destroyed while its menu was open reads as null and
    // the shown tab's editor is used.
    return m_menuEditor ? m_menuEditor.data() : shownEditor();
}

void SourceTabs::printTarget(bool preview)
{
    print(target(), preview);
}

void SourceTabs::uploadTarget()
{
    // Compares each editor with target(); when target() is null or none of the three, nothing is
    // uploaded.
    for (Kind kind : {Cobol, Dds, Ddl})
        if (m_editors[kind] == target())
            upload(kind);
}

void SourceTabs::applyFont()
{
    const QFont font = m_services.editorFont();
    for (ui::SqlEditor *editor : m_editors)
        setEditorFont(*editor, font);
}

void SourceTabs::pageShown(QWidget *page)
{
    // Only the editor on the shown page is touched; it gets the font on every showing, but
    // generate returns early once the tab's mark is set.
    for (Kind kind : {Cobol, Dds, Ddl}) {
        if (m_editors[kind]->parentWidget() != page)
            continue;
        setEditorFont(*m_editors[kind], m_services.editorFont());
        generate(kind);
    }
}

QStringList SourceTabs::generated(Kind kind, bool strip) const
{
    // Records are read in the grid's view order, so the sources follow the order the grid shows.
    auto *model = static_cast<ui::MemTableModel *>(m_form.FieldGrid->model());
    const QList<host::FieldRecord> fields = fieldRecords(*m_form.DFields, model->view());
    const ui::Settings &settings = m_services.settings();
    using ui::Setting;
    QStringList lines;
    switch (kind) {
    case Cobol:
        // Stripping turns both COBOL comment settings off but keeps the ILE extension setting.
        host::GenerateCopybook(fields, lines, m_form.fileName(), !strip && settings.flag(Setting::CobolComments),
                               !strip && settings.flag(Setting::CobolCommentsEmpty),
                               settings.flag(Setting::CobolIleExtension));
        break;
    case Dds:
        // DDS and DDL ignore strip; only stripComments passes it, and only for the Cobol tab.
        host::GenerateDDS(fields, lines, m_form.libraryName(), m_form.fileName(), settings.flag(Setting::DdsComments),
                          settings.flag(Setting::DdsCommentsEmpty));
        break;
    case Ddl:
        host::GenerateDDL(fields, lines, m_form.libraryName(), m_form.fileName(), settings.flag(Setting::DdlComments),
                          m_form.sqlTableName());
        break;
    }
    return lines;
}

void SourceTabs::generate(Kind kind)
{
    const Mark mark = Kinds[kind].mark;
    // Nothing to generate from when the field list did not load (Refresh keeps the one read).
    if (m_form.isLoaded(mark) || !hasFields())
        return;
    ui::BusyScope busy(m_main);
    setLines(*m_editors[kind], generated(kind, false));
    // The mark is set only after a generation, so a tab left empty for lack of fields tries again
    // on its next showing.
    m_form.m_loaded[int(mark)] = true;
}

bool SourceTabs::hasFields() const
{
    return m_form.DFields->rowCount() > 0;
}

void SourceTabs::stripComments()
{
    if (!hasFields())
        return;
    ui::BusyScope busy(m_main);
    // Replaces the Cobol editor's text, edits included, with a fresh copybook.
    setLines(*m_editors[Cobol], generated(Cobol, true));
}

void SourceTabs::updateActions()
{
    // Without COBOL comments there is nothing to strip, so the action follows that setting.
    m_form.action(QStringLiteral("StripComments"))->setEnabled(m_services.settings().flag(ui::Setting::CobolComments));
}

void SourceTabs::save(Kind kind)
{
    const KindInfo &info = Kinds[kind];
    const QString name = ui::withDefaultSuffix(
        ui::prompter().saveFileName(&m_form, QStringLiteral("Save as..."), QString(), QString::fromLatin1(info.filter)),
        QString::fromLatin1(info.suffix));
    if (name.isEmpty())
        return;
    ui::BusyScope busy(m_main);
    // Writes the text as the editor holds it, the user's edits included, without generating again.
    ui::writeTextLines(name, linesOf(*m_editors[kind]));
}

void SourceTabs::print(QsciScintilla *editor, bool preview)
{
    if (!editor)
        return;
    const QString title = m_form.libraryName() + u'/' + m_form.fileName();
    ui::BusyScope busy(m_main, ui::MainServices::BusyCursor::Hourglass);
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(title);
    if (preview) {
        ui::prompter().previewPrint(&m_form, printer,
                                    [editor, &title](QPrinter *target) { ui::PrintEditorText(*editor, title, *target); });
        return;
    }
    // "Selection" only when there is one: the dialog offers nothing that is not done.
    if (!ui::prompter().choosePrinter(&m_form, printer, ui::PrintChoices{true, editor->hasSelectedText()}))
        return;
    ui::PrintEditorText(*editor, title, printer);
}

void SourceTabs::upload(Kind kind)
{
    // The registry keys carry the source type, e.g. a DDS upload reads and writes PF-Library and
    // PF-File, so each kind recalls its own target.
    const QString type = QString::fromLatin1(Kinds[kind].sourceType);
    const QString libraryKey = type + QStringLiteral("-Library");
    const QString fileKey = type + QStringLiteral("-File");
    TUploadForm dialog(m_services.commandRunner(), m_main, &m_form);
    dialog.setSourceType(type);
    dialog.setSourceLines(linesOf(*m_editors[kind]));
    dialog.setMember(m_form.fileName());
    dialog.setLibrary(m_main.ReadRegistryString(libraryKey));
    dialog.setFile(m_main.ReadRegistryString(fileKey));
    if (dialog.exec() != QDialog::Accepted)
        return;
    // The library and file are remembered only when the upload dialog is accepted.
    m_main.WriteRegistryString(libraryKey, dialog.library());
    m_main.WriteRegistryString(fileKey, dialog.file());
}

} // namespace table
