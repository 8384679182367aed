// F1 in every window and dialog opens that window's page of the manual, and the manual's
// index reaches every page.
#include "app/about.h"
#include "app/configform.h"
#include "app/fconnect.h"
#include "app/mainform.h"
#include "app/manualpage.h"
#include "app/newnames.h"
#include "app/remotecmd.h"
#include "app/searchobjectform.h"
#include "app/session.h"
#include "app/splash.h"
#include "export/exportsource.h"
#include "output/exportform.h"
#include "output/printgridform.h"
#include "output/sourceviewer.h"
#include "output/uploadform.h"
#include "qbform/qbengine.h"
#include "qbform/qbform.h"
#include "sql/historypage.h"
#include "sql/queryform.h"
#include "sql/rexcsql.h"
#include "sql/rtvqrydfn.h"
#include "support/keyrecorder.h"
#include "support/modal.h"
#include "support/registry.h"
#include "support/scriptedprompter.h"
#include "table/dbform.h"
#include "table/newfield.h"
#include "table/tableform.h"
#include "testsupport.h"
#include "ui/helppage.h"
#include "ui/reconciledialog.h"
#include "ui/signondialog.h"
#include "ui/sqleditor.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTableView>
#include <QTest>
#include <QTreeWidget>
#include <functional>
#include <map>
#include <memory>

namespace {

// Every page the tests check and every URL they expect the prompter to record is built from this
// one directory, so an opened URL matches only when the program joins the page name onto the same
// path.
const QString ManualDir = QStringLiteral(ORVESTA_MANUAL_DIR);

// Members are built in declaration order: the data directory exists before the session reads its
// path, and the session exists before the main window that takes it by reference.
struct Fixture {
    testsupport::DataDir dir;
    std::unique_ptr<Session> session = std::make_unique<Session>(dir.path());
    std::unique_ptr<TMainForm> main = std::make_unique<TMainForm>(*session);
    // Left empty here and made in the constructor body, because it needs the finished main window
    // both as a reference and as a parent pointer.
    std::unique_ptr<TConfigForm> config;
    TSplash splash;
    bool started = false;
    // Held by the fixture for the "select database" case, so the engine outlives the picker it
    // returns.
    std::unique_ptr<qb::TOQBEngineMODBC> engine;
    // Windows made by a case that nothing else owns.
    std::vector<std::unique_ptr<QWidget>> owned;
    // Held here rather than inside the case's lambda, because the export form is given a reference
    // to it and keeps using it after the lambda returns.
    std::unique_ptr<dataexport::CursorSource> exportSource;

    Fixture()
    {
        // Made only after main exists, since it is handed both *main and main.get().
        config = std::make_unique<TConfigForm>(session->config(), session->AS400(), *main, main.get());
        // As the program does: the page asked for is opened from the manual in the source tree.
        QObject::connect(main.get(), &TMainForm::helpRequested, main.get(), [this](const QString &page) {
            // The handler gets the index path and the asked page; each test expects exactly
            // ManualDir/page to be opened, so a wrong join shows up as a URL mismatch.
            openManualPage(main.get(), ManualDir + QStringLiteral("/index.html"), page);
        });
        // The result is kept rather than checked here; every test verifies it first, so a failed
        // startup stops that test before any window is made.
        started = main->RunStartup(splash, *config);
    }
    // Takes ownership of a freshly made widget and hands the same pointer back, so a case can
    // make, keep and return a window in one expression; the widget is deleted with the fixture.
    template <typename T> T *own(T *w)
    {
        owned.emplace_back(w);
        return w;
    }
    sql::TQueryForm *queryForm()
    {
        // Triggering the action opens a query window, and the form is then found by type under the
        // main window, so a second call returns the same form.
        main->action(QStringLiteral("ShowQuery"))->trigger();
        return main->findChild<sql::TQueryForm *>();
    }
};

// Each window or dialog as the program makes it, and the page F1 opens there.
struct Case {
    // File name relative to ManualDir, checked against ui::helpPageOf and against the URL the
    // prompter records.
    const char *page;
    // Builds the window or dialog from a started fixture and returns the widget whose page is
    // checked; that widget may be a child, such as the main window's tree.
    std::function<QWidget *(Fixture &)> make;
};

// Built once on first use and shared by the data function, the test and the index check; std::map
// keeps the rows sorted by name.
const std::map<QString, Case> &cases()
{
    static const std::map<QString, Case> table{
        {"main window", {"main.html", [](Fixture &f) { return f.main->findChild<QTreeWidget *>(); }}},
        {"configuration", {"configuring.html", [](Fixture &f) { return f.config.get(); }}},
        {"registration", {"register.html", [](Fixture &f) { return f.main->findChild<TFConnect *>(); }}},
        {"sign-on",
         {"signon.html",
          [](Fixture &f) {
              // Only the system is filled in; the dialog is made from this otherwise default
              // request.
              ui::SignOnRequest request;
              request.system = QStringLiteral("S");
              return f.own(new ui::SignOnDialog(request));
          }}},
        {"search",
         {"search.html",
          [](Fixture &f) {
              // The search form works on the main window's tree; the callback for a found item
              // does nothing.
              return f.own(new TSearchObjectForm(*f.main->findChild<QTreeWidget *>(), [](QTreeWidgetItem *) {}));
          }}},
        {"remote command",
         {"remotecmd.html", [](Fixture &f) { return f.own(new TRemoteCmd([](const QString &) {}, {})); }}},
        {"names", {"fileops.html", [](Fixture &f) { return f.own(new TNewNames(QStringLiteral("Rename"), TNewNames::NamePanel, {})); }}},
        {"about", {"about.html", [](Fixture &f) { return f.own(new TAbout({QStringLiteral("Orvesta")}, {})); }}},
        {"query window", {"query.html", [](Fixture &f) { return f.queryForm(); }}},
        {"history page",
         {"history.html", [](Fixture &f) { return f.queryForm()->findChild<sql::THistoryPage *>(); }}},
        {"exec sql", {"execsql.html", [](Fixture &f) { return f.own(new sql::TRExcSQl); }}},
        {"retrieve qrydfn",
         {"qrydfn.html",
          [](Fixture &f) {
              // A query window is opened first so the dialog can be handed its editor.
              sql::TQueryForm *q = f.queryForm();
              return f.own(new sql::TRtvQryDfn(*f.session, *f.session, q->editor(), QStringLiteral("ORVDEMO")));
          }}},
        {"table window",
         {"table.html",
          [](Fixture &f) {
              // Kind 'F' with attribute 'P' is the pair the icon tests map to a physical file; the
              // table form is then found under the main window.
              f.main->OpenTable(QStringLiteral("CUSTMAST"), QStringLiteral("ORVDEMO"), u'F', u'P', QString());
              return f.main->findChild<table::TTableForm *>();
          }}},
        {"reconcile",
         {"reconcile.html",
          [](Fixture &f) {
              ui::ReconcileRequest request;
              request.table = QStringLiteral("L/F");
              request.change = QStringLiteral("Modify");
              return f.own(new ui::ReconcileDialog(request));
          }}},
        {"designer",
         {"designer.html", [](Fixture &f) { return f.own(new table::TDBForm(*f.main, *f.session, *f.session)); }}},
        {"field property", {"field.html", [](Fixture &f) { return f.own(new table::TNewField({})); }}},
        {"query builder",
         {"builder.html",
          [](Fixture &f) {
              // The engine is moved into the builder form, which owns it from then on.
              auto engine = std::make_unique<qb::TOQBEngineMODBC>(f.session->SQLConnection(), true);
              engine->SetDatabaseName(QStringLiteral("ORVDEMO"));
              return f.own(new qb::TOQBForm(*f.main, *f.session, std::move(engine), f.main.get()));
          }}},
        {"select database",
         {"builder.html",
          [](Fixture &f) {
              // PickLibrary returns a dialog made by this engine, so the engine is stored in the
              // fixture to stay alive for as long as the dialog.
              f.engine = std::make_unique<qb::TOQBEngineMODBC>(f.session->SQLConnection(), true);
              return f.own(f.engine->PickLibrary(nullptr));
          }}},
        {"export",
         {"export.html",
          [](Fixture &f) {
              // The export form reads rows through this cursor over the demo table; the fixture
              // keeps it.
              f.exportSource = std::make_unique<dataexport::CursorSource>(
                  f.session->SQLConnection(), QStringLiteral("select * from ORVDEMO.CUSTMAST"));
              return f.own(new output::TExportForm(f.session->settings(), *f.exportSource));
          }}},
        {"report properties",
         {"report.html",
          [](Fixture &f) {
              // The grid is owned as well, since the report form is only given a pointer to it.
              auto *grid = f.own(new QTableView);
              return f.own(new output::TPrintGridForm(grid));
          }}},
        {"upload", {"upload.html", [](Fixture &f) { return f.own(new TUploadForm(f.session->runner(), *f.session)); }}},
        {"source viewer",
         {"viewer.html", [](Fixture &f) { return f.own(new TViewSource(QStringLiteral("Log File"), {})); }}},
    };
    return table;
}

// Where a user's F1 lands: the first control of the window that takes the focus.
QWidget *focusTarget(QWidget *window)
{
    // The first descendant, in findChildren order, whose focus policy includes tab focus and that
    // would be visible inside the window; isVisibleTo also works before the window is shown.
    for (QWidget *w : window->findChildren<QWidget *>())
        if (w->focusPolicy() & Qt::TabFocus && w->isVisibleTo(window))
            return w;
    // With no such control, for example a window made only of labels, the key goes to the window
    // itself.
    return window;
}

QStringList linksOf(const QString &page)
{
    // A page that cannot be opened gives no links, so a missing index makes every page fail as not
    // in the index.
    QFile file(ManualDir + u'/' + page);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QStringList links;
    // Capture 1 is the target up to any fragment: "query.html#grid" gives "query.html", "#top"
    // gives an empty capture that is skipped, and a target holding ':' or '"' never reaches the
    // closing quote, so it does not match.
    static const QRegularExpression href(QStringLiteral(R"(href="([^"#:]*)(#[^"]*)?")"));
    for (const QRegularExpressionMatch &m : href.globalMatch(QString::fromUtf8(file.readAll())))
        if (!m.captured(1).isEmpty())
            links << m.captured(1);
    return links;
}

} // namespace

class TstHelpPages : public QObject {
    Q_OBJECT

private:
    // Qt runs init before every test function, and clearing the registry there keeps settings
    // written by one test out of the next.
    testsupport::PrivateRegistry m_registry;

private slots:
    void init() { m_registry.clear(); }

    void f1OpensTheWindowsPage_data()
    {
        QTest::addColumn<QString>("window");
        // One row per case, named by its map key, so a failing row names the window.
        for (const auto &[name, c] : cases())
            QTest::newRow(qPrintable(name)) << name;
    }

    void f1OpensTheWindowsPage()
    {
        QFETCH(QString, window);
        const Case &c = cases().at(window);
        const QString page = QString::fromLatin1(c.page);
        // Checked before anything is built, so a page missing from the manual fails with its name
        // rather than as a URL mismatch.
        QVERIFY2(QFileInfo::exists(ManualDir + u'/' + page), qPrintable(page));

        // Made before the fixture so it is already in place when startup runs; it records opened
        // URLs and any prompt asked.
        testsupport::ScriptedPrompter prompts;
        Fixture f;
        QVERIFY(f.started);
        f.main->show();
        QWidget *w = c.make(f);
        QVERIFY(w);
        // The page is checked as a property first, then again through a real key press below.
        QCOMPARE(ui::helpPageOf(w), page);
        // The top-level window is shown so the key click reaches a visible control.
        w->window()->show();
        // F1 goes to the control a user would be in rather than to w, so the page has to be found
        // from there.
        QTest::keyClick(focusTarget(w), Qt::Key_F1);
        // Exactly one URL: the page's own file, not the index and not a second opening.
        QCOMPARE(prompts.opened, (QList<QUrl>{QUrl::fromLocalFile(ManualDir + u'/' + page)}));
        // Any prompt raised while making or showing the window fails the row and prints its text.
        QVERIFY2(prompts.asked.isEmpty(), qPrintable(prompts.texts().join(u'\n')));
    }

    // Other function keys and Ctrl+F1 keep their meaning; a widget without any page around it
    // keeps its F1.
    void onlyF1OpensAPage()
    {
        testsupport::ScriptedPrompter prompts;
        Fixture f;
        QVERIFY(f.started);
        f.main->show();
        sql::TQueryForm *q = f.queryForm();
        // Attached before any key so it counts every help request the editor causes.
        QSignalSpy help(f.main.get(), &TMainForm::helpRequested);
        // Ctrl+F1 in the editor is expected to open the query window's page and to count as one
        // request.
        QTest::keyClick(q->editor(), Qt::Key_F1, Qt::ControlModifier);
        QCOMPARE(prompts.opened, (QList<QUrl>{QUrl::fromLocalFile(ManualDir + QStringLiteral("/query.html"))}));
        // F2 must not raise a request, so the count stays at one.
        QTest::keyClick(q->editor(), Qt::Key_F2);
        QCOMPARE(help.size(), 1);
    }

    // A widget with no page around it keeps its F1; once it names one, F1 opens that page and
    // no longer reaches the widget.
    void f1WithoutAPageStaysWithTheWidget()
    {
        QObject owner;
        QStringList opened;
        // The watcher is installed on a bare owner, and the callback collects page names instead
        // of opening anything.
        ui::watchHelpKey(&owner, [&](const QString &page) { opened << page; });
        testsupport::KeyRecorder lone;
        lone.show();
        QTest::keyClick(&lone, Qt::Key_F1);
        // With no page set, F1 reaches the widget, which records it, and nothing is opened.
        QCOMPARE(lone.keys, QList<int>{Qt::Key_F1});
        QVERIFY(opened.isEmpty());

        ui::setHelpPage(&lone, QStringLiteral("lone.html"));
        QTest::keyClick(&lone, Qt::Key_F1);
        QCOMPARE(opened, QStringList{QStringLiteral("lone.html")});
        // The recorder still holds only the first F1: once a page is named, the key is taken
        // before the widget sees it.
        QCOMPARE(lone.keys, QList<int>{Qt::Key_F1});
    }

    // In a dialog the program runs modally, F1 opens the dialog's page, not the main window's.
    void f1InAModalDialog()
    {
        testsupport::ScriptedPrompter prompts;
        Fixture f;
        QVERIFY(f.started);
        f.main->show();
        bool shown = false;
        // Runs inside the dialog's modal loop; rejecting ends that loop, otherwise the trigger
        // below would not return.
        testsupport::whenShown<TRemoteCmd>([&](TRemoteCmd *d) {
            shown = true;
            QTest::keyClick(focusTarget(d), Qt::Key_F1);
            d->reject();
        });
        f.main->action(QStringLiteral("RunRmtCmd"))->trigger();
        // Proves the dialog actually came up, so an empty opened list cannot pass the next check.
        QVERIFY(shown);
        QCOMPARE(prompts.opened, (QList<QUrl>{QUrl::fromLocalFile(ManualDir + QStringLiteral("/remotecmd.html"))}));
    }

    // Help > Help.. opens the active window's page, and the index when no window is open.
    void helpMenuOpensTheActiveWindowsPage()
    {
        testsupport::ScriptedPrompter prompts;
        Fixture f;
        QVERIFY(f.started);
        f.main->show();
        // No child window is open yet, so this first trigger is expected to open the index.
        f.main->action(QStringLiteral("Help"))->trigger();
        sql::TQueryForm *q = f.queryForm();
        // The page follows the active sub-window, so the query window is made active before the
        // second trigger.
        f.main->mdiArea()->setActiveSubWindow(q->subWindow());
        f.main->action(QStringLiteral("Help"))->trigger();
        // Order matters: the index from the first trigger, then the query page.
        QCOMPARE(prompts.opened, (QList<QUrl>{QUrl::fromLocalFile(ManualDir + QStringLiteral("/index.html")),
                                              QUrl::fromLocalFile(ManualDir + QStringLiteral("/query.html"))}));
    }

    // Every page links back to the index, the index links every page, and no link is broken.
    void indexReachesEveryPage()
    {
        // Every HTML file in the manual directory, not just those the cases name.
        const QStringList pages = QDir(ManualDir).entryList({QStringLiteral("*.html")}, QDir::Files);
        // An empty or wrong directory fails here instead of passing with nothing to check.
        QVERIFY(pages.size() > 1);
        const QStringList fromIndex = linksOf(QStringLiteral("index.html"));
        for (const QString &page : pages) {
            const QStringList links = linksOf(page);
            // The index itself needs neither to list itself nor to link back.
            if (page != QStringLiteral("index.html")) {
                QVERIFY2(fromIndex.contains(page), qPrintable(page + QStringLiteral(" is not in the index")));
                QVERIFY2(links.contains(QStringLiteral("index.html")), qPrintable(page + QStringLiteral(" has no way back")));
            }
            // Each link, the index's own included, must resolve to an existing file under
            // ManualDir.
            for (const QString &link : links)
                QVERIFY2(QFileInfo::exists(ManualDir + u'/' + link), qPrintable(page + QStringLiteral(" links ") + link));
        }
        // Each window's page is one of them.
        for (const auto &[name, c] : cases())
            QVERIFY2(pages.contains(QString::fromLatin1(c.page)), c.page);
    }
};

// QTEST_MAIN creates a full application object, which the widgets and key events here need.
QTEST_MAIN(TstHelpPages)
#include "tst_helppages.moc"
