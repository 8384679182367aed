#pragma once

#include <QObject>
#include <QPointer>
#include <QStringList>

class QMenu;
class QToolBar;
class QsciScintilla;

namespace db {
class MemTable;
class MemTableView;
} // namespace db
namespace host {
struct FieldRecord;
}
namespace ui {
class MainServices;
class SqlEditor;
} // namespace ui

namespace table {

class TTableForm;
class TableServices;

// The generated sources of a table window: Cobol Copy, DDS and DDL, each an editor with its
// tool bar. A tab generates once until Refresh; its text is saved, printed and uploaded.
class SourceTabs : public QObject {
    Q_OBJECT

public:
    enum Kind { Cobol, Dds, Ddl };

    SourceTabs(TTableForm &form, ui::MainServices &main, TableServices &services);

    ui::SqlEditor *editor(Kind kind) const { return m_editors[kind]; }
    // The editor of the source tab shown, nullptr on another tab.
    ui::SqlEditor *shownEditor() const;
    // Showing a source tab: the configured editor font, then its Create action.
    void pageShown(QWidget *page);
    // Fills an editor from the field list in the grid's order, unless generated since the last
    // Refresh; a field list that did not load leaves it untouched.
    void generate(Kind kind);
    // The copybook again without comments; the generated mark stays as it is.
    void stripComments();
    void save(Kind kind);
    // The printer dialog (or a preview), then the editor's text under library/file.
    void print(QsciScintilla *editor, bool preview);
    void upload(Kind kind);
    // Print and Upload of the tool bars and the editors' menu.
    void printTarget(bool preview);
    void uploadTarget();
    // Strip Comments follows the COBOL comments setting.
    void updateActions();
    void applyFont();

private:
    void createTab(Kind kind);
    QStringList generated(Kind kind, bool strip) const;
    bool hasFields() const;
    // The editor Print, Upload and the edit actions act on: the one whose menu is open, else
    // the one of the tab shown.
    ui::SqlEditor *target() const;

    TTableForm &m_form;
    ui::MainServices &m_main;
    TableServices &m_services;
    ui::SqlEditor *m_editors[3] = {};
    QToolBar *m_bars[3] = {};
    QMenu *m_menus[3] = {};
    QPointer<ui::SqlEditor> m_menuEditor;
};

} // namespace table
