// Icons on every action, tree node and child window, the program's icon, and the tool bar
// style chosen from a tool bar's context menu.
#include "app/aliastree.h"
#include "app/configform.h"
#include "app/firstrun.h"
#include "app/mainform.h"
#include "app/session.h"
#include "app/splash.h"
#include "output/sourceviewer.h"
#include "qbform/qbengine.h"
#include "qbform/qbform.h"
#include "sql/queryform.h"
#include "table/dbform.h"
#include "table/tableform.h"
#include "ui/icons.h"
#include "ui/toolbarstyle.h"
#include "support/registry.h"
#include "support/scriptedprompter.h"
#include "testsupport.h"

#include <QAction>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPointer>
#include <QToolBar>
#include <QTreeWidget>
#include <QWidgetAction>

namespace {

// What an icon looks like at tree and menu size, for comparing two icons.
QImage look(const QIcon &icon)
{
    // Rendered at 16 px and converted to one pixel format, so two icons compare equal only when
    // every pixel matches, whatever their source format.
    return icon.pixmap(QSize(16, 16)).toImage().convertToFormat(QImage::Format_ARGB32);
}

bool drawsSomething(const QIcon &icon, int side)
{
    // A null image, from an icon that gives no pixmap, counts as drawing nothing.
    const QImage image = icon.pixmap(QSize(side, side)).toImage().convertToFormat(QImage::Format_ARGB32);
    if (image.isNull())
        return false;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            // One pixel with non-zero alpha is enough; a fully transparent image returns false.
            if (qAlpha(image.pixel(x, y)) > 0)
                return true;
        }
    }
    return false;
}

// A main window started on a data directory that got the demo registration.
struct Fixture {
    testsupport::DataDir dir;
    // Left empty until the constructor body, because the demo has to be registered before the
    // session is made.
    std::unique_ptr<Session> session;
    std::unique_ptr<TMainForm> main;
    std::unique_ptr<TConfigForm> config;
    TSplash splash;

    Fixture()
    {
        // Registered before the session exists, so the session finds the demo alias when it
        // starts; the result is not checked because a new directory always gets it.
        registerDemoOnFirstRun(dir.path());
        session = std::make_unique<Session>(dir.path());
        start();
    }
    // Can be called again to replace the main window over the same session and registry.
    void start()
    {
        // The configuration form is reset before the main window because it holds a reference to
        // it.
        config.reset();
        main.reset();
        main = std::make_unique<TMainForm>(*session);
        config = std::make_unique<TConfigForm>(session->config(), session->AS400(), *main, main.get());
        QVERIFY(main->RunStartup(splash, *config));
        main->show();
    }
    // The demo registration's node, its files listed.
    QTreeWidgetItem *demo()
    {
        // Root is the tree's first top-level item and the demo alias its first child; either
        // missing gives nullptr.
        QTreeWidgetItem *root = main->libTree().topLevelItem(0);
        if (!root || root->childCount() == 0)
            return nullptr;
        QTreeWidgetItem *alias = root->child(0);
        // Fills the alias node with its kind folders and their files before it is returned.
        main->aliasTree().LoadAliasObjects(alias);
        return alias;
    }
    table::TTableForm *openTable()
    {
        // Kind 'F' with attribute 'T' is the SQL-table pair; the newly opened table is expected to
        // be the active sub-window.
        main->OpenTable(QStringLiteral("CUSTMAST"), QStringLiteral("ORVDEMO"), u'F', u'T', QString());
        QMdiSubWindow *sub = main->mdiArea()->activeSubWindow();
        // nullptr when no sub-window is active or its widget is not a table form.
        return sub ? qobject_cast<table::TTableForm *>(sub->widget()) : nullptr;
    }
    qb::TOQBForm *openBuilder()
    {
        // The builder opens on the tree's current item, so the demo alias is selected first.
        main->libTree().setCurrentItem(demo());
        main->action(QStringLiteral("VQBuilder"))->trigger();
        return main->builder();
    }
};

// Actions Qt adds by itself (tool bar toggles, a sub-window's system menu) and entries that
// only hold others (separators, sub-menus, widgets on a tool bar) are not commands of ours.
bool isOwnCommand(const QAction *a)
{
    // Separators, entries that hold a sub-menu and widget actions only hold other things.
    if (a->isSeparator() || a->menu() || qobject_cast<const QWidgetAction *>(a))
        return false;
    const QObject *owner = a->parent();
    // Actions parented straight to a sub-window are Qt's own.
    if (qobject_cast<const QMdiSubWindow *>(owner))
        return false;
    // Actions whose parent menu is a sub-window's system menu are Qt's own as well.
    if (const auto *sub = qobject_cast<const QMdiSubWindow *>(owner ? owner->parent() : nullptr);
        sub && sub->systemMenu() == owner)
        return false;
    // A tool bar's show/hide toggle is Qt's, not a command.
    if (const auto *bar = qobject_cast<const QToolBar *>(a->parent()); bar && bar->toggleViewAction() == a)
        return false;
    return true;
}

// Every action reachable from the widget: its own and its descendants', and those its menus
// and tool bars show, with a path naming where each was found.
void collect(QObject *root, const QString &where, QMap<QAction *, QString> &out)
{
    // Every action parented anywhere under root, labelled with the plain location.
    for (QAction *a : root->findChildren<QAction *>())
        out.insert(a, where);
    // Widgets list actions they only show, which may be parented elsewhere, so every widget's
    // actions(), root's included, are added too.
    QList<QWidget *> widgets = root->findChildren<QWidget *>();
    if (auto *w = qobject_cast<QWidget *>(root))
        widgets << w;
    for (QWidget *w : widgets) {
        // QMap::insert replaces, so an action found both ways keeps this more specific label with
        // the widget's name.
        for (QAction *a : w->actions())
            out.insert(a, where + u'/' + w->objectName());
    }
}

// Lists each own command with a null icon as "where: name "text""; the map is keyed by pointer, so
// the list is not in window order.
QStringList withoutIcon(const QMap<QAction *, QString> &actions)
{
    QStringList missing;
    for (auto it = actions.begin(); it != actions.end(); ++it) {
        QAction *a = it.key();
        if (isOwnCommand(a) && a->icon().isNull())
            missing << QStringLiteral("%1: %2 \"%3\"").arg(it.value(), a->objectName(), a->text());
    }
    return missing;
}

} // namespace

class TstIcons : public QObject {
    Q_OBJECT

private:
    // Cleared before every test, so a tool bar style stored by one row cannot leak into the next.
    testsupport::PrivateRegistry m_registry;

private slots:
    void init() { m_registry.clear(); }

    void everyDrawingRendersAtMenuAndToolBarSize_data()
    {
        QTest::addColumn<QString>("name");
        // One row per icon name the program bundles.
        for (const QString &name : ui::bundledNames())
            QTest::newRow(qPrintable(name)) << name;
    }

    // A missing SVG icon engine or resource would leave every button blank.
    void everyDrawingRendersAtMenuAndToolBarSize()
    {
        QFETCH(QString, name);
        // Loaded straight from the resource path; ui::icon must also give a non-null icon for the
        // same name.
        const QIcon drawn(QStringLiteral(":/icons/%1.svg").arg(name));
        for (int side : {16, 24})
            QVERIFY2(drawsSomething(drawn, side), qPrintable(QStringLiteral("%1 at %2 px").arg(name).arg(side)));
        QVERIFY(!ui::icon(name).isNull());
    }

    void unknownNamesHaveNoIcon()
    {
        // Unknown names, and image indices -1 and 12, are all expected to give a null icon.
        QVERIFY(ui::icon(QStringLiteral("no-such-icon")).isNull());
        QVERIFY(ui::actionIcon(QStringLiteral("NoSuchAction")).isNull());
        QVERIFY(ui::imageIcon(-1).isNull());
        QVERIFY(ui::imageIcon(12).isNull());
    }

    void splashAndMainWindowShowTheProgramIcon()
    {
        testsupport::ScriptedPrompter prompts;
        Fixture f;
        // The program icon must draw at 64 px; splash and main window are then compared with it at
        // 16 px.
        QVERIFY(drawsSomething(ui::programIcon(), 64));
        QCOMPARE(look(f.splash.windowIcon()), look(ui::programIcon()));
        QCOMPARE(look(f.main->windowIcon()), look(ui::programIcon()));
    }

    void everyActionOfEveryWindowHasAnIcon()
    {
        testsupport::ScriptedPrompter prompts;
        Fixture f;
        // One map gathers the actions of every window walked below.
        QMap<QAction *, QString> actions;
        collect(f.main.get(), QStringLiteral("main"), actions);

        f.main->action(QStringLiteral("ShowQuery"))->trigger();
        // ShowQuery is expected to leave the query window active; a failed cast fails the next
        // check.
        auto *query = qobject_cast<sql::TQueryForm *>(f.main->mdiArea()->activeSubWindow()->widget());
        QVERIFY(query);
        collect(query, QStringLiteral("query"), actions);

        table::TTableForm *tableForm = f.openTable();
        QVERIFY(tableForm);
        collect(tableForm, QStringLiteral("table"), actions);

        // CreateTable opens the designer as the active sub-window.
        f.main->action(QStringLiteral("CreateTable"))->trigger();
        auto *designer = qobject_cast<table::TDBForm *>(f.main->mdiArea()->activeSubWindow()->widget());
        QVERIFY(designer);
        collect(designer, QStringLiteral("designer"), actions);

        qb::TOQBForm *builder = f.openBuilder();
        QVERIFY(builder);
        collect(builder, QStringLiteral("builder"), actions);
        // The builder's pop-ups are made when asked for: a box, a link and the grid's rows.
        const int rep = builder->model().placeBox(QStringLiteral("ORVDEMO.SALESREP"), 0, 0).id;
        builder->model().setFields(rep, builder->engine().LoadColumns(QStringLiteral("ORVDEMO.SALESREP")).fields);
        const int cust = builder->model().placeBox(QStringLiteral("ORVDEMO.CUSTMAST"), 200, 0).id;
        builder->model().setFields(cust, builder->engine().LoadColumns(QStringLiteral("ORVDEMO.CUSTMAST")).fields);
        builder->model().checkField(rep, 1);
        // Links field 1 of the sales-rep box to field 12 of the customer box; the single link is
        // what linkMenu(0) then asks for.
        builder->model().linkFields(rep, 1, cust, 12);
        QCOMPARE(builder->model().links().size(), 1);
        // The pop-ups are owned here and are not children of anything walked earlier, so each is
        // collected on its own.
        std::vector<std::unique_ptr<QMenu>> menus;
        menus.emplace_back(builder->boxMenu(rep));
        menus.emplace_back(builder->linkMenu(0));
        for (int row : {0, 2, 3, 4, 5}) // row 1 names the table: no menu
            menus.emplace_back(builder->gridMenu(row, 0));
        for (const auto &menu : menus) {
            QVERIFY(menu);
            collect(menu.get(), QStringLiteral("builder pop-up"), actions);
        }

        // Any tool bar's context menu.
        auto *bar = f.main->findChild<QToolBar *>(QStringLiteral("ToolBar1"));
        // The signal is emitted directly, as a right-click would cause, and the menu is then found
        // under the bar by name.
        emit bar->customContextMenuRequested(QPoint(2, 2));
        auto *styleMenu = bar->findChild<QMenu *>(QStringLiteral("ToolBarStyleMenu"));
        QVERIFY(styleMenu);
        collect(styleMenu, QStringLiteral("tool bar pop-up"), actions);

        // A stand-alone viewer with one line, made on the stack and walked like the windows.
        TViewSource source(QStringLiteral("Source"), {QStringLiteral("A")});
        collect(&source, QStringLiteral("source viewer"), actions);

        const QStringList missing = withoutIcon(actions);
        QVERIFY2(missing.isEmpty(), qPrintable(QStringLiteral("Actions without an icon:\n") + missing.join(u'\n')));
        // The walk reached the windows' own commands.
        for (const char *name : {"Exit", "runqry", "ViewData", "AppendField", "GenerateSQL", "LinkOptions", "Group",
                                 "B_SaveLocal", "TextUnderIcons"}) {
            // Each of these names must appear in the map; a missing one means some window's
            // actions were never walked, which would let the icon check pass on too few.
            const auto found = std::find_if(actions.keyBegin(), actions.keyEnd(),
                                            [name](QAction *a) { return a->objectName() == QLatin1String(name); });
            QVERIFY2(found != actions.keyEnd(), name);
        }
        menus.clear(); // before their builder goes
        // Child windows are closed while the main window and session are still alive.
        f.main->action(QStringLiteral("CloseAll"))->trigger();
    }

    void treeNodesShowTheirKindsImage()
    {
        testsupport::ScriptedPrompter prompts;
        Fixture f;
        QTreeWidgetItem *root = f.main->libTree().topLevelItem(0);
        QVERIFY(root);
        // Root and alias nodes each carry their own image.
        QCOMPARE(look(root->icon(0)), look(ui::imageIcon(ui::Image::Root)));
        QTreeWidgetItem *alias = f.demo();
        QVERIFY(alias);
        QCOMPARE(look(alias->icon(0)), look(ui::imageIcon(ui::Image::Alias)));
        // Each kind folder, and the image its files show.
        const std::pair<const char *, ui::Image> kinds[] = {
            {"Phisical File", ui::Image::PhysicalFile}, {"Logical File", ui::Image::LogicalFile},
            {"Source PF", ui::Image::SourceFile},       {"SQL Tables", ui::Image::SqlTable},
            {"Alias/DDM", ui::Image::AliasFile},        {"Others", ui::Image::OtherFile},
        };
        // Exactly six folders, in this order and with these labels.
        QCOMPARE(alias->childCount(), int(std::size(kinds)));
        int files = 0;
        for (int i = 0; i < alias->childCount(); ++i) {
            QTreeWidgetItem *folder = alias->child(i);
            QCOMPARE(folder->text(0), QString::fromLatin1(kinds[i].first));
            QCOMPARE(look(folder->icon(0)), look(ui::imageIcon(ui::Image::Folder)));
            // Each file under a folder must show that folder's kind image; files counts them
            // across all folders.
            for (int j = 0; j < folder->childCount(); ++j, ++files)
                QVERIFY2(look(folder->child(j)->icon(0)) == look(ui::imageIcon(kinds[i].second)),
                         qPrintable(folder->child(j)->text(0)));
        }
        // At least one file, so the per-file check actually ran.
        QVERIFY(files > 0);
        // The kinds look different from one another and from a folder.
        QSet<QByteArray> distinct;
        const ui::Image images[] = {ui::Image::Folder,     ui::Image::PhysicalFile, ui::Image::LogicalFile,
                                    ui::Image::SourceFile, ui::Image::SqlTable,     ui::Image::AliasFile,
                                    ui::Image::OtherFile};
        for (ui::Image image : images) {
            const QImage i = look(ui::imageIcon(image));
            // The raw bytes of each 16 px ARGB32 image, 16 × 16 × 4 = 1024, go into a set, so
            // identical images collapse into one entry.
            distinct.insert(QByteArray(reinterpret_cast<const char *>(i.constBits()), i.sizeInBytes()));
        }
        // Seven entries means no two of the seven images render alike.
        QCOMPARE(distinct.size(), 7);
    }

    void fileImagesByKindAndAttribute_data()
    {
        QTest::addColumn<QChar>("kind");
        QTest::addColumn<QChar>("attribute");
        QTest::addColumn<int>("image");
        QTest::newRow("physical") << QChar(u'F') << QChar(u'P') << int(ui::Image::PhysicalFile);
        QTest::newRow("logical") << QChar(u'L') << QChar(u'L') << int(ui::Image::LogicalFile);
        QTest::newRow("source") << QChar(u'S') << QChar(u'S') << int(ui::Image::SourceFile);
        QTest::newRow("sql table") << QChar(u'F') << QChar(u'T') << int(ui::Image::SqlTable);
        QTest::newRow("alias") << QChar(u'F') << QChar(u'A') << int(ui::Image::AliasFile);
        // Known letters in a pair no other row maps still fall to the other-file image.
        QTest::newRow("other") << QChar(u'L') << QChar(u'X') << int(ui::Image::OtherFile);
        // Letters the program does not know also give the other-file image.
        QTest::newRow("unknown letters") << QChar(u'?') << QChar(u'?') << int(ui::Image::OtherFile);
    }

    void fileImagesByKindAndAttribute()
    {
        QFETCH(QChar, kind);
        QFETCH(QChar, attribute);
        QFETCH(int, image);
        // Compared as int, since the data column holds the enum's value.
        QCOMPARE(int(ui::fileImage(kind, attribute)), image);
    }

    void windowEntriesShowTheWindowsImage_data()
    {
        QTest::addColumn<QString>("window");
        QTest::addColumn<int>("image");
        QTest::newRow("query") << QStringLiteral("query") << int(ui::Image::QueryWindow);
        QTest::newRow("table") << QStringLiteral("table") << int(ui::Image::SqlTable);
        QTest::newRow("designer") << QStringLiteral("designer") << int(ui::Image::Designer);
        QTest::newRow("builder") << QStringLiteral("builder") << int(ui::Image::Builder);
    }

    void windowEntriesShowTheWindowsImage()
    {
        QFETCH(QString, window);
        QFETCH(int, image);
        testsupport::ScriptedPrompter prompts;
        Fixture f;
        // Each branch yields the child window for the row; any name other than the first three
        // opens the builder.
        ui::TMyChildForm *child = nullptr;
        if (window == u"query")
            child = f.main->ShowQuery();
        else if (window == u"table")
            child = f.openTable();
        else if (window == u"designer")
            child = f.main->OpenDesigner({}, QStringLiteral("ORVDEMO"));
        else
            child = f.openBuilder();
        QVERIFY(child);
        // Both the window button and the window menu entry must exist before their icons are
        // compared.
        QVERIFY(child->WindowButton && child->WindowMenuItem);
        const QImage expected = look(ui::imageIcon(image));
        QCOMPARE(look(child->WindowButton->icon()), expected);
        QCOMPARE(look(child->WindowMenuItem->icon()), expected);
        // Button, menu entry and the window's own icon all match the image for its kind.
        QCOMPARE(look(child->windowIcon()), expected);
        f.main->action(QStringLiteral("CloseAll"))->trigger();
    }

    void toolBarStyleIsKeptAcrossANewMainWindow_data()
    {
        QTest::addColumn<QString>("choice");
        QTest::addColumn<int>("style");
        // The choice is the object name of the menu entry to trigger.
        QTest::newRow("icons only") << QStringLiteral("IconsOnly") << int(Qt::ToolButtonIconOnly);
        QTest::newRow("text only") << QStringLiteral("TextOnly") << int(Qt::ToolButtonTextOnly);
        QTest::newRow("beside") << QStringLiteral("TextBesideIcons") << int(Qt::ToolButtonTextBesideIcon);
        QTest::newRow("under") << QStringLiteral("TextUnderIcons") << int(Qt::ToolButtonTextUnderIcon);
    }

    void toolBarStyleIsKeptAcrossANewMainWindow()
    {
        QFETCH(QString, choice);
        QFETCH(int, style);
        testsupport::ScriptedPrompter prompts;
        Fixture f;
        auto *bar = f.main->findChild<QToolBar *>(QStringLiteral("ToolBar1"));
        QVERIFY(bar);
        // The bar starts by following the style and asks for a custom context menu, so the menu
        // below comes from the program's handler.
        QCOMPARE(bar->toolButtonStyle(), Qt::ToolButtonFollowStyle);
        QCOMPARE(bar->contextMenuPolicy(), Qt::CustomContextMenu);
        sql::TQueryForm *query = f.main->ShowQuery();

        // Chosen from the tool bar's context menu, where the current choice is checked.
        const auto popUp = [bar] {
            emit bar->customContextMenuRequested(QPoint(2, 2));
            return bar->findChild<QMenu *>(QStringLiteral("ToolBarStyleMenu"));
        };
        QPointer<QMenu> menu = popUp();
        QVERIFY(menu && menu->isVisible());
        // Before any choice, the follow-style entry is the checked one.
        QVERIFY(menu->findChild<QAction *>(QStringLiteral("FollowStyle"))->isChecked());
        QAction *item = menu->findChild<QAction *>(choice);
        QVERIFY(item);
        item->trigger();
        menu->close();
        // Deferred deletions run now, and the guarded pointer must then be null, so the next
        // pop-up cannot find the stale menu.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(menu.isNull());
        // Every tool bar follows at once, an open window's too.
        const auto expected = Qt::ToolButtonStyle(style);
        // The bar that was clicked changes at once.
        QCOMPARE(bar->toolButtonStyle(), expected);
        // Pending layout requests are handled so the bars' geometry reflects the new style before
        // heights are compared.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        for (QToolBar *b : query->findChildren<QToolBar *>()) {
            QCOMPARE(b->toolButtonStyle(), expected);
            // No button is cut: the bar is as tall as the style makes them.
            for (QAction *a : b->actions()) {
                QWidget *button = b->widgetForAction(a);
                if (button && button->isVisibleTo(b))
                    QVERIFY2(b->contentsRect().height() >= button->sizeHint().height(), qPrintable(a->objectName()));
            }
        }
        // Reopened, the menu must show the new choice checked.
        menu = popUp();
        QVERIFY(menu);
        QVERIFY(menu->findChild<QAction *>(choice)->isChecked());
        menu->close();
        f.main->action(QStringLiteral("CloseAll"))->trigger();

        // A new main window starts with it, and a window opened later has it too.
        f.start();
        QCOMPARE(f.main->findChild<QToolBar *>(QStringLiteral("ToolBar1"))->toolButtonStyle(), expected);
        table::TTableForm *tableForm = f.openTable();
        QVERIFY(tableForm);
        // A table window opened after the restart has the chosen style on every tool bar.
        for (QToolBar *b : tableForm->findChildren<QToolBar *>())
            QCOMPARE(b->toolButtonStyle(), expected);
        f.main->action(QStringLiteral("CloseAll"))->trigger();
    }
};

// QTEST_MAIN creates the application object the windows and menus need.
QTEST_MAIN(TstIcons)
#include "tst_icons.moc"
