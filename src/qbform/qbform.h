#pragma once

#include "qbuilder/modelfile.h"
#include "qbuilder/querymodel.h"
#include "qbuilder/tabledrag.h"
#include "ui/mychildform.h"

#include <QHash>
#include <QPointer>
#include <functional>
#include <memory>

class QAction;
class QDialog;
class QGraphicsView;
class QListWidget;
class QMenu;
class QSplitter;
class QTabWidget;
class QTableView;
class QTableWidget;
class QToolBar;

namespace ui {
class Settings;
class DataSetModel;
class MainServices;
class SqlEditor;
} // namespace ui

namespace qb {

class BoxItem;
class LinkItem;
class QbScene;
class TOQBEngineMODBC;

inline const QString BuilderCaption = QStringLiteral("Visual Query Builder");

// What the builder asks of the main window.
class BuilderHost {
public:
    virtual ~BuilderHost() = default;
    // A new query window, opened as ShowQuery opens one, holding the text.
    virtual void openQueryWindow(const QString &text) = 0;
    // The configuration the export dialog keeps its defaults in.
    virtual ui::Settings &exportSettings() = 0;
};

// The visual query builder: table boxes on a work area, links between their fields, the
// column grid, and the pages Columns, SQL and Results. The window owns its engine; both go
// when it closes.
class TOQBForm : public ui::TMyChildForm {
    Q_OBJECT

public:
    TOQBForm(ui::WindowHost &host, ui::MainServices &main, std::unique_ptr<TOQBEngineMODBC> engine,
             BuilderHost *builderHost, QWidget *parent = nullptr);
    ~TOQBForm() override;

    void ApplyConfiguration() override {}
    // Opens the engine's library, or lets the user pick one first when it has none.
    void Execute();
    // The caption with the library, the result grid on the engine's result.
    void OpenLibrary();

    QueryModel &model() { return m_model; }
    TOQBEngineMODBC &engine() { return *m_engine; }
    QAction *action(const QString &name) const;
    BoxItem *boxItem(int boxId) const { return m_boxItems.value(boxId); }
    QList<LinkItem *> linkItems() const { return m_linkItems; }
    QbScene *scene() const { return m_scene; }

    // The gestures, as the scene's drops and the menus call them.
    void placeTable(const TableDrag &drag, const QPointF &scenePos);
    void dropField(int box, int field, const QPointF &scenePos);
    void dropFieldOnGrid(int box, int field, int column);
    void toggleCheck(int box, int field);
    // The menus, built for one box, link or grid cell; the caller owns them. nullptr where
    // the cell has no menu.
    QMenu *boxMenu(int boxId);
    QMenu *linkMenu(int link);
    QMenu *gridMenu(int row, int column);
    // "QBuilder Link Options" for a link, open without blocking; OK stores its choices.
    QDialog *openLinkOptions(int link);

    // The tool bar's commands.
    void NewModelExecute();
    void OpenModelExecute();
    void SaveModelExecute();
    void ShowPagesExecute(bool shown);
    void GenerateSQLExecute();
    void RunSQLExecute();
    void NewQueryWindowExecute();
    void AboutExecute();
    // Exports the result through "Export As...".
    void SaveResultsExecute();

    // The model file's window lines, from the window as it is, and back.
    ModelSettings modelSettings() const;
    void applyModelSettings(const ModelSettings &settings);

    // Syncs boxes, links and grid with the model.
    void refresh();

private:
    void buildLayout();
    void createActions(QToolBar *bar);
    void placeLinks();
    void fillGrid();
    void showMessage(const QString &text);
    // Generate SQL into the SQL page; false with its message shown when there is none.
    bool generate(bool messageAsBox);
    void resultChanged();

    QueryModel m_model;
    std::unique_ptr<TOQBEngineMODBC> m_engine;
    ui::MainServices &m_main;
    BuilderHost *m_builderHost;
    QbScene *m_scene = nullptr;
    QGraphicsView *m_view = nullptr;
    QListWidget *m_tableList = nullptr;
    QSplitter *m_workSplitter = nullptr;
    QSplitter *m_pageSplitter = nullptr;
    QTabWidget *m_pages = nullptr;
    QTableWidget *m_grid = nullptr;
    ui::SqlEditor *m_sql = nullptr;
    QTableView *m_results = nullptr;
    ui::DataSetModel *m_resultModel = nullptr;
    QHash<QString, QAction *> m_actions;
    QHash<int, BoxItem *> m_boxItems;
    QList<LinkItem *> m_linkItems;
    bool m_sqlPageSeen = false; // shown since the last run or query window
    bool m_fillingGrid = false;
};

} // namespace qb
