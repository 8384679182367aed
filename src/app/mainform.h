#pragma once

#include "app/configform.h"
#include "app/session.h"
#include "qbform/qbform.h"
#include "ui/mychildform.h"

#include <QHash>
#include <QMainWindow>
#include <QPointer>

class QAction;
class QActionGroup;
class QLabel;
class QMdiArea;
class QMenu;
class QSplitter;
class QToolBar;
class QTreeWidget;
class QWidget;

namespace sql {
class TQueryForm;
}
namespace ui {
class StatusLight;
}

namespace table {
class TDBForm;
class TTableForm;
} // namespace table

class TSplash;
class TAliasTree;
class TFConnect;
class TLibFiles;
class TObjectOps;

// The MDI frame of the program: menus, tool bar, the library tree panel, the MDI area,
// the window bar and the status bar. It hosts the child windows and its own actions; the
// session serves the children.
class TMainForm : public QMainWindow,
                  public ui::WindowHost,
                  public ConfigHost,
                  public qb::BuilderHost,
                  private SessionFrame {
    Q_OBJECT

public:
    explicit TMainForm(Session &session, QWidget *parent = nullptr);
    ~TMainForm() override;

    Session &session() { return m_session; }
    // The alias whose files were listed last; kept with the window placement.
    QString lastUsedAlias() const { return m_lastUsedAlias; }
    void setLastUsedAlias(const QString &alias) { m_lastUsedAlias = alias; }

    // The start-up sequence after the windows exist; false when the program is to end
    // (also when a stop was requested meanwhile: the window is closed then).
    bool RunStartup(TSplash &splash, TConfigForm &config);
    bool aborted() const { return m_aborted; }

    // SIGTERM or SIGINT: every open box closes, as do boxes opened from then on, and the
    // program leaves as File > Exit does: at once when it runs, at the end of the start-up
    // when the request comes before (closing earlier would write the registrations before
    // they were read).
    void requestStop();
    bool stopRequested() const { return m_stopRequested; }

    TAliasTree &aliasTree() { return *m_aliasTree; }
    QTreeWidget &libTree() { return *m_libTree; }
    TFConnect &registrationDialog() { return *m_fconnect; }
    TObjectOps &objectOps() { return *m_objectOps; }
    // Lists a library through the invisible lister, so that a library the host cannot
    // list is reported at once.
    void LibFilesList(const QString &library);
    // Opens a file's table window, or brings forward the one open on that library and file.
    void OpenTable(const QString &name, const QString &library, QChar kind, QChar attribute,
                   const QString &description);
    // Opens one member's data in a table window of its own (or brings that window forward).
    void OpenMember(const QString &name, const QString &library, const QString &member);
    // The Create Table action: the one designer it opens, brought forward or created.
    table::TDBForm *CreateTable();
    // A designer of its own for a clone of a file's structure, registered in the Window menu.
    table::TDBForm *OpenDesigner(const QList<host::FieldRecord> &fields, const QString &library);
    void ViewLog();

    // ConfigHost
    void applySystem(const QString &name) override;
    QString currentSystem() const override;
    bool closeAllWindows() override { return queryCloseAll() && (CloseAll(), true); }
    void closeConnections() override;
    void installWheelHook() override;
    void applyConfigToChildren() override { postApplyConfig(); }
    void abortProgram() override;
    bool signOn(const QString &system) override;
    QString systemDescription(const QString &system) const override;

    // The ShowQuery action: a new query window.
    sql::TQueryForm *ShowQuery();
    // The VQBuilder action: the visual query builder on the selected node's library; one
    // at a time, so nothing happens while one is open.
    void VQBuilder();
    qb::TOQBForm *builder() const { return m_builder; }
    // BuilderHost
    void openQueryWindow(const QString &text) override;
    ui::Settings &exportSettings() override { return m_session.settings(); }

    // WindowHost
    void registerChild(ui::TMyChildForm *child, const QString &caption) override;
    void unregisterChild(ui::TMyChildForm *child) override;
    void showChild(ui::TMyChildForm *child) override;
    // Adds a child window to the MDI area (painting suspended meanwhile).
    void addChild(ui::TMyChildForm *child);
    QList<ui::TMyChildForm *> children() const;

    // Sets the system name shown in status panel 2.
    void setStatusSystem(const QString &name);
    void setStatusDescription(const QString &text); // panel 1
    QString statusText(int panel) const;
    ui::StatusLight *statusLight() const { return m_light; }

    // Posts WM_APPLYCONFIG to every child window.
    void postApplyConfig();
    void CloseAll();
    // Asks every child whether it may close (pending changes); false when one says no.
    bool queryCloseAll();

    QAction *action(const QString &name) const;
    QMdiArea *mdiArea() const { return m_mdi; }

    // Restores the window placement from the registry (centred when there is none).
    void restorePlacement();
    void savePlacement();

signals:
    void configRequested();
    // The user manual, at a page of it when one is named.
    void helpRequested(const QString &page = QString());

protected:
    bool event(QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dropEvent(QDropEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // SessionFrame
    void showBusy(bool busy, ui::MainServices::BusyCursor cursor) override;
    void showManual(const QString &page) override;
    void openTable(const QString &file, const QString &library, QChar kind, QChar attribute,
                   const QString &description) override
    {
        OpenTable(file, library, kind, attribute, description);
    }
    void openMember(const QString &file, const QString &library, const QString &member) override
    {
        OpenMember(file, library, member);
    }
    sql::AliasTable aliasTable() const override;
    void openDesigner(const QList<host::FieldRecord> &fields, const QString &library) override
    {
        OpenDesigner(fields, library);
    }

    bool runStartupSteps(TSplash &splash, TConfigForm &config);
    table::TTableForm *tableWindow(const QString &name, const QString &library, const QString &member) const;
    // A new table window, or nullptr when one was open on it already (it is brought forward).
    table::TTableForm *newTableWindow(const QString &name, const QString &library, const QString &member, QChar kind,
                                      QChar attribute, const QString &description);
    void createActions();
    void createMenus();
    void createToolBars();
    void createPanels();
    void createStatusBar();
    void updateWindowActions();
    void placeLight();
    QAction *addAction(const char *name, const QString &caption, const QString &hint,
                       const QKeySequence &shortcut = {});

    void mergeMenus(ui::TMyChildForm *child);

    QHash<QString, QAction *> m_actions;
    QList<QPointer<QMenu>> m_mergedMenus; // they go with their window
    QMenu *m_windowMenu = nullptr;
    QAction *m_windowSeparator = nullptr;
    QToolBar *m_windowBar = nullptr;
    QActionGroup *m_windowGroup = nullptr;
    QMdiArea *m_mdi = nullptr;
    QSplitter *m_splitter = nullptr;
    QWidget *m_leftPanel = nullptr;
    QList<QLabel *> m_panels;
    ui::StatusLight *m_light = nullptr;
    Session &m_session;
    QTreeWidget *m_libTree = nullptr;
    // The invisible file lister: setting its library lists it on the host at once.
    TLibFiles *m_libFiles = nullptr;
    TFConnect *m_fconnect = nullptr;
    TAliasTree *m_aliasTree = nullptr;
    TObjectOps *m_objectOps = nullptr;
    QPointer<qb::TOQBForm> m_builder;
    QString m_lastUsedAlias;
    QPointer<table::TDBForm> m_designer; // the one the Create Table action opens
    bool m_aborted = false;
    bool m_started = false; // the start-up ended and the window runs
    bool m_stopRequested = false;
    QObject *m_boxCloser = nullptr;
    bool m_minimizedAtClose = false;
    bool m_placementSaved = false;
};
