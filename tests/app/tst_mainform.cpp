// The main window, its start-up sequence and the configuration dialog, driven through
// actions, named controls and the prompt seam.
#include "app/aliastree.h"
#include "app/configform.h"
#include "app/mainform.h"
#include "app/session.h"
#include "app/splash.h"
#include "app/wheelhook.h"
#include "emulator/emuclient.h"
#include "emulator/hoststore.h"
#include "qbform/qbengine.h"
#include "qbform/qbform.h"
#include "qbuilder/tabledrag.h"
#include "sql/queryform.h"
#include "table/tableform.h"
#include "ui/datagridview.h"
#include "ui/datagrid.h"
#include "ui/datasetmodel.h"
#include "ui/sqleditor.h"
#include "support/registry.h"
#include "support/scriptedprompter.h"
#include "testsupport.h"
#include "ui/statuslight.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QSignalSpy>
#include <QSettings>
#include <QSplitter>
#include <QStandardItemModel>
#include <QStatusTipEvent>
#include <QTabWidget>
#include <QTableView>
#include <QTimer>
#include <QToolBar>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <csignal>

namespace {

// A child window that counts how often it re-applied the configuration.
class CountingChild : public ui::TMyChildForm {
public:
    using TMyChildForm::TMyChildForm;
    // Counts calls only. The override does not call the base, so no configuration is actually
    // re-applied to this window.
    int applied = 0;
    void ApplyConfiguration() override { ++applied; }
};

// A host client without any configured system.
class NoSystems : public emu::EmuClient {
public:
    using EmuClient::EmuClient;
    // An empty list of systems drives the configuration dialog into its "Cannot find any
    // configured Host" path.
    QStringList systemNames() const override { return {}; }
};

// A host client that lets the test look around while the host lists a library's files.
class ProbingClient : public emu::EmuClient {
public:
    using EmuClient::EmuClient;
    // onList runs before the real listing, so a test sees the busy state while the listing is
    // still in progress. An empty function is skipped.
    std::function<void()> onList;
    QList<client::CatalogRow> listFiles(const QString &system, const QString &library) const override
    {
        if (onList)
            onList();
        return EmuClient::listFiles(system, library);
    }
};

// Reads Orvesta.cfg as UTF-8. A missing file gives an empty string, which is how the tests below
// recognise that nothing was written.
QString cfgText(const QString &dir)
{
    QFile f(QDir(dir).filePath(QStringLiteral("Orvesta.cfg")));
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

// Everything a start needs, in one data directory.
struct Fixture {
    // Members are destroyed in reverse order: config, then main, then session, and the data
    // directory last. The directory therefore outlives everything that still writes into it.
    testsupport::DataDir dir;
    std::unique_ptr<Session> session;
    std::unique_ptr<TMainForm> main;
    std::unique_ptr<TConfigForm> config;
    TSplash splash;

    explicit Fixture(std::unique_ptr<client::HostClient> client = nullptr)
    {
        // Without a client, Session's own constructor picks the client. Otherwise the given client
        // is moved into the session.
        session =
            client ? std::make_unique<Session>(dir.path(), std::move(client)) : std::make_unique<Session>(dir.path());
        main = std::make_unique<TMainForm>(*session);
        // main is both the dialog's window reference and its Qt parent. Because config is declared
        // after main, it is destroyed first and detaches from its parent. Destroyed the other way
        // round, the parent would delete it and then the unique_ptr would delete it again.
        config = std::make_unique<TConfigForm>(session->config(), session->AS400(), *main, main.get());
    }
    // Finds a control by object name anywhere below the dialog. It returns null when none matches.
    template <typename T> T *control(const char *name) const
    {
        return config->findChild<T *>(QString::fromLatin1(name));
    }
};

} // namespace

class TstMainForm : public QObject {
    Q_OBJECT

private:
    testsupport::PrivateRegistry m_registry;

private slots:
    // init runs before every test function and every data row, so each starts with the private
    // registry empty.
    void init() { m_registry.clear(); }

    void firstStartWritesTheWholeConfiguration()
    {
        testsupport::ScriptedPrompter prompts;
        Fixture f;
        // Yellow before start-up, red inside a busy pair, green after it: the checks trace the
        // light through these three states.
        QCOMPARE(f.main->statusLight()->color(), QColor(Qt::yellow));
        QVERIFY(f.main->RunStartup(f.splash, *f.config));
        QCOMPARE(f.splash.history(), (QStringList{"Loading Configuration...", "Connecting", "Loading Alias...",
                                                  "Loading Objects data", "Loading query history...", "Done"}));
        // A clean first start asks nothing. Every key below must therefore come from the defaults.
        QVERIFY(prompts.asked.isEmpty());
        QVERIFY(f.session->SQLConnection().isOpen());
        QCOMPARE(f.main->statusText(2), QStringLiteral("DEMO400"));
        const QString cfg = cfgText(f.dir.path());
        QVERIFY2(cfg.contains(QLatin1String("As400=DEMO400")), qPrintable(cfg));
        // Keys written with an empty value are checked only as "Key=", which proves they are
        // present.
        for (const char *key : {"Naming=SQL", "Logging=0", "LogFile=", "PackedSel=COMP-3", "ILEExtension=0",
                                "CommentsEmpty=0", "IntegerFieldsFormat=#,###,##0", "FloatFieldsFormat=#,###,##0.00",
                                "AlternativeScroll=0", "UseFormat=1", "UseFieldScale=1", "ColumnTitles=0",
                                "Font.Name=", "Font.Style=",
                                "DateFieldsFormat=", "TimeFieldsFormat=", "DateTimeFieldsFormat="})
            QVERIFY2(cfg.contains(QLatin1String(key)), key);
        // The light turns green after the first busy pair.
        f.session->BeginBusy();
        QCOMPARE(f.main->statusLight()->color(), QColor(Qt::red));
        f.session->EndBusy();
        QCOMPARE(f.main->statusLight()->color(), QColor(Qt::green));
    }

    void noDatasourceAndCancelEndsWithoutConnecting()
    {
        testsupport::ScriptedPrompter prompts;
        Fixture f;
        // An empty As400 entry means no datasource is configured.
        f.session->config().WriteString(QStringLiteral("System"), QStringLiteral("As400"), QString());
        // The dialog shown on the Connection page is left with Cancel once it is up.
        QTimer closer;
        // The zero-interval timer fires inside the dialog's own event loop. It clicks Cancel once
        // the dialog is visible and stops, so it clicks only once. Using the dialog as the context
        // drops the lambda if the dialog is destroyed first.
        QObject::connect(&closer, &QTimer::timeout, f.config.get(), [&f, &closer] {
            if (f.config->isVisible()) {
                closer.stop();
                f.control<QPushButton>("B_Cancel")->click();
            }
        });
        closer.start(0);
        // The scripted answers are used in turn by the message boxes the start-up raises.
        prompts.answers = {QMessageBox::Ok, QMessageBox::Cancel};
        QVERIFY(!f.main->RunStartup(f.splash, *f.config));
        QVERIFY(prompts.texts().contains(QStringLiteral("You haven't configured any datasource. Retry?")));
        QCOMPARE(prompts.asked.last().caption, QStringLiteral("Error"));
        QVERIFY(!f.session->SQLConnection().isOpen());
    }

    // Here the dialog's constructor runs the host check by itself, with no RunStartup. Retry asks
    // again and Abort ends it, which makes the two prompts counted below.
    void clientWithoutSystemsAsksToRetry()
    {
        testsupport::ScriptedPrompter prompts;
        prompts.answers = {QMessageBox::Retry, QMessageBox::Abort};
        testsupport::DataDir dir;
        Session session(dir.path(), std::make_unique<NoSystems>(dir.path()));
        TMainForm main(session);
        TConfigForm config(session.config(), session.AS400(), main, &main);
        QVERIFY(config.aborted());
        QVERIFY(main.aborted());
        QCOMPARE(prompts.asked.size(), 2);
        QVERIFY(prompts.asked[0].text.startsWith(QLatin1String("Cannot find any configured Host.")));
        // Nothing was written for a start that ended.
        QVERIFY(cfgText(dir.path()).isEmpty());
    }

    void vanishedSystemSwitchesToTheDefault()
    {
        testsupport::ScriptedPrompter prompts;
        testsupport::DataDir dir;
        QFile cfg(QDir(dir.path()).filePath(QStringLiteral("Orvesta.cfg")));
        QVERIFY(cfg.open(QIODevice::WriteOnly));
        // The hand-written file has CRLF line ends, a comment, a system that no longer exists,
        // lower-case "sql" and a foreign section. All but the system must survive the rewrite.
        cfg.write("; hand-written\r\n[System]\r\nAs400=GONE400\r\nNaming=sql\r\n[Mine]\r\nkeep=1\r\n");
        cfg.close();
        Session session(dir.path());
        TMainForm main(session);
        TConfigForm config(session.config(), session.AS400(), main, &main);
        QVERIFY(prompts.texts().contains(
            QStringLiteral("Your selected connection in not avalaible.\r\nI'll switch to your default connection")));
        QCOMPARE(main.statusText(2), QStringLiteral("DEMO400"));
        const QString text = cfgText(dir.path());
        QVERIFY(text.contains(QLatin1String("As400=DEMO400")));
        // The rewrite keeps the leading comment and the unknown [Mine] section byte for byte.
        QVERIFY(text.startsWith(QLatin1String("; hand-written")));
        QVERIFY(text.contains(QLatin1String("[Mine]\r\nkeep=1")));
        // "sql" selects the SQL entry, but only "SQL" exactly means SQL naming until saved.
        QVERIFY(!config.SqlNaming());
        QCOMPARE(config.findChild<QComboBox *>(QStringLiteral("CB_Naming"))->currentIndex(), 0);
        // The file itself was already rewritten with the exact "SQL".
        QVERIFY(text.contains(QLatin1String("Naming=SQL")));
    }

    void systemFromTheCommandLineIsForThisRunOnly()
    {
        testsupport::ScriptedPrompter prompts;
        testsupport::DataDir dir;
        // TEST400 must exist in the store before the Session opens it.
        emu::HostStore::systems(dir.path());
        emu::HostStore::create(dir.path(), QStringLiteral("TEST400"), false);
        Session session(dir.path());
        TMainForm main(session);
        // The command-line system is given in lower case and still selects TEST400.
        TConfigForm config(session.config(), session.AS400(), main, &main, QStringLiteral("test400"));
        TSplash splash;
        QVERIFY(main.RunStartup(splash, config));
        QCOMPARE(main.statusText(2), QStringLiteral("TEST400"));
        QCOMPARE(main.windowTitle(), QStringLiteral("Orvesta - TEST400"));
        QCOMPARE(session.SQLConnection().param(QStringLiteral("Database")), QStringLiteral("TEST400"));
        // The run uses TEST400, but the file keeps *DEFAULT, so the next run without the option
        // starts as before.
        QVERIFY(cfgText(dir.path()).contains(QLatin1String("As400=*DEFAULT")));
    }

    void pagesSaveOnOkOnly()
    {
        testsupport::ScriptedPrompter prompts;
        Fixture f;
        QVERIFY(f.main->RunStartup(f.splash, *f.config));
        f.config->showPage(QStringLiteral("DDS"));
        QCOMPARE(f.config->currentPage(), QStringLiteral("TS_DDS"));
        // Clicking CB_DDSComments enables CB_DDSEmpty. The Cancel below then discards both
        // changes.
        f.control<QCheckBox>("CB_DDSComments")->click();
        QVERIFY(f.control<QCheckBox>("CB_DDSEmpty")->isEnabled());
        f.control<QCheckBox>("CB_DDSEmpty")->setChecked(true);
        f.control<QPushButton>("B_Cancel")->click();
        QVERIFY(!cfgText(f.dir.path()).contains(QLatin1String("[DDS]\r\nComments=1")));
        f.config->LoadSettings(); // what opening the dialog again does
        QVERIFY(!f.control<QCheckBox>("CB_DDSEmpty")->isChecked());
        f.control<QCheckBox>("CB_DDSEmpty")->setChecked(true);
        f.control<QPushButton>("B_OK")->click();
        // After LoadSettings, Comments is back to 0, while the re-checked empty box is saved as
        // CommentsEmpty=1.
        QVERIFY(cfgText(f.dir.path()).contains(QLatin1String("[DDS]\r\nComments=0\r\nCommentsEmpty=1")));
        // Logging controls follow their check box.
        f.control<QCheckBox>("CB_Logging")->setChecked(true);
        QVERIFY(f.control<QLineEdit>("E_LogFile")->isEnabled());
        // fileAnswers stands in for the path the file dialog returns.
        prompts.fileAnswers = {QStringLiteral("/tmp/orvesta.log")};
        f.control<QPushButton>("B_LogFile")->click();
        QCOMPARE(f.control<QLineEdit>("E_LogFile")->text(), QStringLiteral("/tmp/orvesta.log"));
        // The grid font chosen in the font dialog is kept at OK.
        prompts.fontAnswer = QFont(QStringLiteral("Serif"), 13);
        f.control<QPushButton>("B_SelectFont")->click();
        f.control<QPushButton>("B_OK")->click();
        QVERIFY(cfgText(f.dir.path()).contains(QLatin1String("Font.Size=13")));
        QVERIFY(cfgText(f.dir.path()).contains(QLatin1String("LogFile=/tmp/orvesta.log")));
    }

    // "Column titles:" on the Format page: read from the file, kept at OK, and applied at once
    // to the result grids of open windows.
    void columnTitlesReachOpenWindows()
    {
        testsupport::ScriptedPrompter prompts;
        Fixture f;
        QVERIFY(f.main->RunStartup(f.splash, *f.config));
        f.main->show();
        auto *titles = f.control<QComboBox>("CB_ColumnTitles");
        QVERIFY(titles);
        QCOMPARE(titles->currentIndex(), 0);
        QCOMPARE(titles->count(), 3);
        QCOMPARE(titles->itemText(2), QStringLiteral("Name and heading"));
        f.main->action(QStringLiteral("ShowQuery"))->trigger();
        // value(0) returns null on an empty list, so a missing window fails the QVERIFY instead of
        // crashing.
        auto *form = qobject_cast<sql::TQueryForm *>(f.main->children().value(0));
        QVERIFY(form);
        form->editor()->setText(QStringLiteral("select whid, whname from orvdemo.warehouse"));
        form->action(QStringLiteral("runqry"))->trigger();
        QVERIFY2(form->result(), qPrintable(form->Memo1->toPlainText()));
        // With titles at index 0, the header shows the field name.
        QCOMPARE(form->DataSource1->headerData(1, Qt::Horizontal).toString(), QStringLiteral("WHNAME"));
        f.config->showPage(QStringLiteral("Format"));
        titles->setCurrentIndex(1);
        f.control<QPushButton>("B_OK")->click();
        QVERIFY(cfgText(f.dir.path()).contains(QLatin1String("ColumnTitles=1")));
        QCoreApplication::processEvents(); // the windows hear of it through a posted event
        // Index 1 replaces the name with the column heading, here on two lines.
        QCOMPARE(form->DataSource1->headerData(1, Qt::Horizontal).toString(), QStringLiteral("Warehouse\nName"));
        // The setting is stored as the item text, and LoadSettings maps "Name and heading" back to
        // index 2.
        f.session->config().WriteString(QStringLiteral("GRID"), QStringLiteral("ColumnTitles"),
                                        QStringLiteral("Name and heading"));
        f.config->LoadSettings(); // what opening the dialog again does
        QCOMPARE(titles->currentIndex(), 2);
    }

    void changingTheSystemClosesWindowsOnlyWhenConfirmed()
    {
        testsupport::ScriptedPrompter prompts;
        Fixture f;
        emu::HostStore::create(f.dir.path(), QStringLiteral("TEST400"), false);
        QVERIFY(f.main->RunStartup(f.splash, *f.config));
        // The counting child stands for an open window that a change of system has to close.
        auto *child = new CountingChild(*f.main);
        f.main->addChild(child);
        child->RegisterWindow(QStringLiteral("Query: 1"));
        auto *systems = f.control<QComboBox>("CB_System");
        f.config->showPage(QStringLiteral("Connection"));
        systems->setCurrentIndex(systems->findText(QStringLiteral("TEST400")));
        prompts.answers = {QMessageBox::No};
        // No keeps DEMO400 and the open window. The confirmation text is checked exactly, CRLF
        // included.
        f.control<QPushButton>("B_OK")->click();
        QCOMPARE(prompts.asked.last().text,
                 QStringLiteral("Changing current system will close all opened windows. \r\nContinue?"));
        QVERIFY(cfgText(f.dir.path()).contains(QLatin1String("As400=DEMO400")));
        QCOMPARE(f.main->children().size(), 1);
        // LoadSettings has reset the combo to the saved DEMO400, so TEST400 is chosen again before
        // the second OK.
        f.config->LoadSettings();
        systems->setCurrentIndex(systems->findText(QStringLiteral("TEST400")));
        prompts.answers = {QMessageBox::Yes};
        f.control<QPushButton>("B_OK")->click();
        QVERIFY(f.main->children().isEmpty());
        QVERIFY(cfgText(f.dir.path()).contains(QLatin1String("As400=TEST400")));
        // After Yes, the connection is closed but already points at TEST400, and the status panel
        // and the title follow.
        QVERIFY(!f.session->SQLConnection().isOpen());
        QCOMPARE(f.session->SQLConnection().param(QStringLiteral("Database")), QStringLiteral("TEST400"));
        QCOMPARE(f.main->statusText(2), QStringLiteral("TEST400"));
        QCOMPARE(f.main->windowTitle(), QStringLiteral("Orvesta - TEST400"));
    }

    void childWindowsRegisterWithTheWindowBar()
    {
        Fixture f;
        // Close All stays disabled while there are no child windows.
        QVERIFY(!f.main->action(QStringLiteral("CloseAll"))->isEnabled());
        QList<CountingChild *> kids;
        for (int i = 1; i <= 3; ++i) {
            auto *c = new CountingChild(*f.main);
            f.main->addChild(c);
            c->RegisterWindow(QStringLiteral("Query: %1").arg(i));
            kids << c;
        }
        auto *bar = f.main->findChild<QToolBar *>(QStringLiteral("WindowBar"));
        QList<QAction *> buttons;
        // The bar may hold other actions, so only those named WindowButton count as window
        // buttons.
        for (QAction *a : bar->actions()) {
            if (a->objectName() == u"WindowButton")
                buttons << a;
        }
        QCOMPARE(buttons.size(), 3);
        QCOMPARE(buttons[1]->text(), QStringLiteral("Query: 2"));
        QVERIFY(f.main->action(QStringLiteral("CloseAll"))->isEnabled());
        // Triggering a button checks it alone and activates its sub-window.
        buttons[0]->trigger();
        QVERIFY(buttons[0]->isChecked());
        QVERIFY(!buttons[1]->isChecked() && !buttons[2]->isChecked());
        QCOMPARE(f.main->mdiArea()->activeSubWindow(), kids[0]->subWindow());
        // Saving the configuration asks every child to re-apply it.
        f.main->postApplyConfig();
        QCoreApplication::processEvents();
        for (CountingChild *c : kids)
            QCOMPARE(c->applied, 1);
        f.main->action(QStringLiteral("CloseAll"))->trigger();
        QVERIFY(f.main->children().isEmpty());
        int left = 0;
        for (QAction *a : bar->actions())
            left += a->objectName() == u"WindowButton" ? 1 : 0;
        QCOMPARE(left, 0);
        QCOMPARE(f.main->findChild<QMenu *>(QStringLiteral("Window1"))->actions().size(), 8);
    }

    void queryWindowsFromF12ShareOneHistoryAcrossRuns()
    {
        testsupport::ScriptedPrompter prompts;
        auto f = std::make_unique<Fixture>();
        QVERIFY(f->main->RunStartup(f->splash, *f->config));
        f->main->show();
        QAction *showQuery = f->main->action(QStringLiteral("ShowQuery"));
        QVERIFY(showQuery->isEnabled());
        // F12 is the ShowQuery shortcut. Three triggers give titles numbered 1 to 3 in order.
        QCOMPARE(showQuery->shortcut(), QKeySequence(Qt::Key_F12));
        for (int i = 0; i < 3; ++i)
            showQuery->trigger();
        QStringList captions;
        for (ui::TMyChildForm *c : f->main->children())
            captions << c->windowTitle();
        QCOMPARE(captions, (QStringList{"Query: 1", "Query: 2", "Query: 3"}));
        // The active query window's menus join the menu bar.
        auto menuTitles = [&] {
            QStringList t;
            for (QAction *a : f->main->menuBar()->actions())
                t << a->text();
            return t;
        };
        // Both menus are looked for in the same menu-bar list, rebuilt on each call.
        QVERIFY(menuTitles().contains(QStringLiteral("Query")) && menuTitles().contains(QStringLiteral("Export")));
        auto *form = qobject_cast<sql::TQueryForm *>(f->main->mdiArea()->activeSubWindow()->widget());
        QVERIFY(form);
        form->editor()->setText(QStringLiteral("select count(*) from orvdemo.custmast"));
        form->action(QStringLiteral("runqry"))->trigger();
        QVERIFY2(form->result(), qPrintable(form->Memo1->toPlainText()));
        QCOMPARE(f->main->statusLight()->color(), QColor(Qt::green));
        // Printing goes through the print dialog into the chosen printer.
        const QString pdf = QDir(f->dir.path()).filePath(QStringLiteral("query.pdf"));
        // printAnswer is the file the print dialog hands over. A PDF header proves that the page
        // went to that file.
        prompts.printAnswer = pdf;
        form->action(QStringLiteral("Print"))->trigger();
        QVERIFY(testsupport::fileBytes(pdf).startsWith("%PDF"));
        // A closed window lowers the number of the next one.
        f->main->mdiArea()->closeActiveSubWindow();
        QCoreApplication::processEvents();
        showQuery->trigger();
        QCOMPARE(f->main->mdiArea()->activeSubWindow()->widget()->windowTitle(), QStringLiteral("Query: 3"));
        f->main->action(QStringLiteral("CloseAll"))->trigger();
        QVERIFY(!menuTitles().contains(QStringLiteral("Query")));
        const QString dir = f->dir.path();
        f->main->close();
        // The next run opens its first window on the statement run last.
        f->config.reset();
        f->main.reset();
        f->session = std::make_unique<Session>(dir);
        f->main = std::make_unique<TMainForm>(*f->session);
        f->config = std::make_unique<TConfigForm>(f->session->config(), f->session->AS400(), *f->main, f->main.get());
        QVERIFY(f->main->RunStartup(f->splash, *f->config));
        f->main->action(QStringLiteral("ShowQuery"))->trigger();
        QCOMPARE(f->main->children().size(), 1);
        form = qobject_cast<sql::TQueryForm *>(f->main->children().first());
        QCOMPARE(form->windowTitle(), QStringLiteral("Query: 1"));
        // The first window of the new run holds the last statement of the previous one, and no
        // prompt was asked in either run.
        QCOMPARE(form->editor()->text(), QStringLiteral("select count(*) from orvdemo.custmast"));
        QVERIFY(prompts.asked.isEmpty());
    }

    void oneQueryBuilderOnTheSelectedLibrary()
    {
        testsupport::ScriptedPrompter prompts;
        Fixture f;
        QVERIFY(f.main->RunStartup(f.splash, *f.config));
        f.main->show();
        QAction *vqb = f.main->action(QStringLiteral("VQBuilder"));
        QVERIFY(vqb->isEnabled());
        // Ctrl+F12 opens the query builder, while F12 alone is ShowQuery.
        QCOMPARE(vqb->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_F12));
        QTreeWidgetItem *root = f.main->libTree().topLevelItem(0);
        QVERIFY(root);
        // An alias node as registering one makes it, with a folder and a file below.
        auto *alias = new QTreeWidgetItem(root, {QStringLiteral("DEMO")});
        // LibraryRole on the alias node carries the library that the builder and the drag read.
        alias->setData(0, TAliasTree::LibraryRole, QStringLiteral("ORVDEMO"));
        auto *file = new QTreeWidgetItem(new QTreeWidgetItem(alias, {QStringLiteral("Phisical File")}),
                                         {QStringLiteral("CUSTMAST")});
        const QString library = QStringLiteral("ORVDEMO");
        // A drag from the tree carries the node of its own.
        QTreeWidget &tree = f.main->libTree();
        std::unique_ptr<QMimeData> data(tree.model()->mimeData({tree.indexFromItem(file)}));
        const std::optional<qb::TableDrag> drag = qb::tableDrag(data.get());
        QVERIFY(drag);
        QCOMPARE(drag->library, library);
        QCOMPARE(drag->file, QStringLiteral("CUSTMAST"));
        // Levels count from the top-level item as 0: root 0, alias 1, folder 2, file 3.
        QCOMPARE(drag->level, 3);

        tree.setCurrentItem(alias);
        vqb->trigger();
        QPointer<qb::TOQBForm> builder = f.main->builder();
        QVERIFY(builder);
        QCOMPARE(builder->windowTitle(), QStringLiteral("Visual Query Builder [%1]").arg(library));
        // A second trigger brings back the same builder, so there is still one child window.
        vqb->trigger();
        QCOMPARE(f.main->children().size(), 1);

        // "Create a new Query window" opens one as F12 does, with the text.
        const int box = builder->model().placeBox(QStringLiteral("ORVDEMO.SALESREP"), 0, 0).id;
        // One box with its columns and the first field checked is enough SQL text for the new
        // query window.
        builder->model().setFields(box, builder->engine().LoadColumns(QStringLiteral("ORVDEMO.SALESREP")).fields);
        builder->model().checkField(box, 1);
        builder->action(QStringLiteral("NewQueryWindow"))->trigger();
        QCOMPARE(f.main->children().size(), 2);
        auto *query = qobject_cast<sql::TQueryForm *>(f.main->mdiArea()->activeSubWindow()->widget());
        QVERIFY(query);
        QCOMPARE(query->windowTitle(), QStringLiteral("Query: 1"));
        QVERIFY2(query->editor()->text().startsWith(QStringLiteral("SELECT  TAB1.")),
                 qPrintable(query->editor()->text()));

        // Closing frees it, and the action opens a new one.
        builder->findChild<QPushButton *>(QStringLiteral("CancelButton"))->click();
        // The builder's close is a deferred deletion, carried out only when DeferredDelete events
        // are sent. The QPointer then reads null and the main form forgets the builder.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(builder.isNull());
        QVERIFY(!f.main->builder());
        vqb->trigger();
        QVERIFY(f.main->builder());
        QVERIFY(prompts.asked.isEmpty());
        f.main->action(QStringLiteral("CloseAll"))->trigger();
    }

    void closingAllDuringARunWaitsForIt()
    {
        testsupport::ScriptedPrompter prompts;
        Fixture f;
        QVERIFY(f.main->RunStartup(f.splash, *f.config));
        f.main->show();
        f.main->action(QStringLiteral("ShowQuery"))->trigger();
        QPointer<sql::TQueryForm> form = qobject_cast<sql::TQueryForm *>(f.main->children().first());
        QVERIFY(form);
        // F1 in a query window opens its own page of the manual.
        QSignalSpy help(f.main.get(), &TMainForm::helpRequested);
        f.main->mdiArea()->setActiveSubWindow(form->subWindow());
        f.main->action(QStringLiteral("Help"))->trigger();
        QCOMPARE(help.size(), 1);
        QCOMPARE(help.first().first().toString(), QStringLiteral("query.html"));
        // Close All arrives while the run's busy indication lets events through.
        form->editor()->setText(QStringLiteral("select * from orvdemo.custmast"));
        // The queued Close All cannot run before runqry starts. It arrives while the run's busy
        // indication processes events, so the form must survive until the run ends.
        QMetaObject::invokeMethod(f.main->action(QStringLiteral("CloseAll")), &QAction::trigger, Qt::QueuedConnection);
        form->action(QStringLiteral("runqry"))->trigger();
        QVERIFY(form);
        QVERIFY2(form->result(), qPrintable(form->Memo1->toPlainText()));
        // The form is deleted only now, through its deferred deletion, and no query is left
        // counted in the session.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!form);
        QCOMPARE(f.session->queryCount(), 0);
        QVERIFY(f.main->children().isEmpty());
        QVERIFY(prompts.asked.isEmpty());
    }

    // A listing of the host component shows the hourglass and the red light while it runs,
    // and the idle state after it, also when it fails.
    void hostListingShowsThroughTheBusyIndication_data()
    {
        QTest::addColumn<QString>("library");
        QTest::addColumn<bool>("fails");
        QTest::newRow("library listed") << QStringLiteral("ORVDEMO") << false;
        QTest::newRow("library missing") << QStringLiteral("NOSUCHLIB") << true;
    }
    // The probe records the cursor and the light while the listing runs. Both the returning and
    // the throwing listing must leave no override cursor and a green light.
    void hostListingShowsThroughTheBusyIndication()
    {
        QFETCH(QString, library);
        QFETCH(bool, fails);
        testsupport::ScriptedPrompter prompts;
        testsupport::DataDir dir;
        auto *probe = new ProbingClient(dir.path());
        Session session(dir.path(), std::unique_ptr<client::HostClient>(probe));
        TMainForm main(session);
        TConfigForm config(session.config(), session.AS400(), main, &main);
        TSplash splash;
        QVERIFY(main.RunStartup(splash, config));
        QVERIFY(!QApplication::overrideCursor());
        std::optional<Qt::CursorShape> cursor;
        QColor light;
        probe->onList = [&] {
            // With no override cursor, ArrowCursor is recorded, so a missing hourglass fails
            // against WaitCursor. An empty optional means the listing never reached the host.
            cursor = QApplication::overrideCursor() ? QApplication::overrideCursor()->shape() : Qt::ArrowCursor;
            light = main.statusLight()->color();
        };
        QStringList lines;
        bool failed = false;
        try {
            session.AS400().ListFileInfo(library, lines);
        } catch (const std::exception &) {
            failed = true;
        }
        QCOMPARE(failed, fails);
        QCOMPARE(cursor, std::optional<Qt::CursorShape>(Qt::WaitCursor));
        QCOMPARE(light, QColor(Qt::red));
        QVERIFY(!QApplication::overrideCursor());
        QCOMPARE(main.statusLight()->color(), QColor(Qt::green));
    }

    void hintsSplitIntoToolTipAndStatusPanel()
    {
        Fixture f;
        QAction *refresh = f.main->action(QStringLiteral("Refresh"));
        // The hint is split: the tool tip is "Refresh" and the status tip is "Refresh data".
        QCOMPARE(refresh->toolTip(), QStringLiteral("Refresh"));
        QCOMPARE(refresh->statusTip(), QStringLiteral("Refresh data"));
        QCOMPARE(refresh->shortcut(), QKeySequence(QStringLiteral("Ctrl+R")));
        QStatusTipEvent tip(QStringLiteral("Config Orvesta"));
        // A status tip sent to the main window appears in status panel 0.
        QCoreApplication::sendEvent(f.main.get(), &tip);
        QCOMPARE(f.main->statusText(0), QStringLiteral("Config Orvesta"));
        QVERIFY(!f.main->action(QStringLiteral("RmtTimeLocal"))->isVisible());
    }

    void placementSurvivesARestart_data()
    {
        QTest::addColumn<int>("state");
        QTest::newRow("normal") << 0;
        QTest::newRow("minimised") << 1;
        QTest::newRow("maximised") << 2;
    }

    // State 0, 1 and 2 are normal, minimised and maximised. Each row closes a window in that state
    // and restores a new one from the stored keys.
    void placementSurvivesARestart()
    {
        QFETCH(int, state);
        testsupport::DataDir dir;
        Session session(dir.path());
        const QRect normal(60, 70, 640, 480);
        {
            TMainForm main(session);
            main.restorePlacement();
            main.setGeometry(normal);
            main.show();
            if (state == 1)
                main.showMinimized();
            if (state == 2)
                main.showMaximized();
            main.close();
        }
        // Placement lives in the "Delvane"/"Orvesta" settings, apart from Orvesta.cfg.
        QSettings reg(QStringLiteral("Delvane"), QStringLiteral("Orvesta"));
        for (const char *key : {"Width", "Height", "Left", "Top", "Alias.Height", "Alias.Width", "LastUsed", "State"})
            QVERIFY2(reg.contains(QString::fromLatin1(key)), key);
        QCOMPARE(reg.value(QStringLiteral("State")).toInt(), state);
        // Width is the normal width, even for a minimised or maximised window.
        QCOMPARE(reg.value(QStringLiteral("Width")).toInt(), normal.width());
        TMainForm again(session);
        again.restorePlacement();
        QCOMPARE(again.isMinimized(), state == 1);
        QCOMPARE(again.isMaximized(), state == 2);
        // A window that was never shown may have no valid normal geometry, so its size() is
        // compared instead.
        QCOMPARE(again.normalGeometry().isValid() ? again.normalGeometry().size() : again.size(), normal.size());
    }

    // Each of the tree panel's two values is applied when present and only then.
    void treePanelSizeComesBack_data()
    {
        QTest::addColumn<QVariant>("height");
        QTest::addColumn<QVariant>("width");
        QTest::newRow("both") << QVariant(333) << QVariant(241);
        QTest::newRow("height only") << QVariant(287) << QVariant();
        QTest::newRow("width only") << QVariant() << QVariant(205);
    }
    void treePanelSizeComesBack()
    {
        QFETCH(QVariant, height);
        QFETCH(QVariant, width);
        testsupport::DataDir dir;
        Session session(dir.path());
        QSettings reg(QStringLiteral("Delvane"), QStringLiteral("Orvesta"));
        reg.setValue(QStringLiteral("Width"), 900);
        reg.setValue(QStringLiteral("Height"), 650);
        if (height.isValid())
            reg.setValue(QStringLiteral("Alias.Height"), height);
        if (width.isValid())
            reg.setValue(QStringLiteral("Alias.Width"), width);
        // sync writes the values out before the main form reads them through its own settings
        // object.
        reg.sync();
        TMainForm main(session);
        // 188 is the width expected when no Alias.Width is stored.
        const int builtInWidth = 188; // the left panel's own width
        main.restorePlacement();
        main.show();
        // Splitter sizes and the tree height settle only after the window is laid out and exposed.
        QVERIFY(QTest::qWaitForWindowExposed(&main));
        // Both stay as they were once the window is laid out and shown.
        QCOMPARE(main.findChild<QSplitter *>(QStringLiteral("Splitter1"))->sizes().value(0),
                 width.isValid() ? width.toInt() : builtInWidth);
        if (height.isValid())
            QCOMPARE(main.libTree().height(), height.toInt());
        else
            QVERIFY(main.libTree().height() > 650 / 2); // the tree takes the panel by default
    }

    // A position tens of thousands of pixels off every screen must be moved back onto the
    // available area of the primary screen.
    void placementOffEveryScreenComesBack()
    {
        testsupport::DataDir dir;
        Session session(dir.path());
        QSettings reg(QStringLiteral("Delvane"), QStringLiteral("Orvesta"));
        reg.setValue(QStringLiteral("Left"), 50000);
        reg.setValue(QStringLiteral("Top"), -40000);
        reg.setValue(QStringLiteral("Width"), 700);
        reg.setValue(QStringLiteral("Height"), 500);
        reg.sync();
        TMainForm main(session);
        main.restorePlacement();
        QVERIFY(QGuiApplication::primaryScreen()->availableGeometry().intersects(main.geometry()));
    }

    void wheelMovesADataGridOneRow()
    {
        QStandardItemModel model(10, 2);
        QWidget window;
        auto *layout = new QVBoxLayout(&window);
        auto &grid = *new QTableView(&window);
        // Only grids marked this way get wheel-to-row handling; the line edit below is not marked.
        ui::markDataGrid(&grid);
        grid.setModel(&model);
        auto &other = *new QLineEdit(&window);
        layout->addWidget(&grid);
        layout->addWidget(&other);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        WheelToKeyHook::install();
        grid.setFocus();
        grid.setCurrentIndex(model.index(5, 0));
        QCoreApplication::processEvents();
        // The wheel delta is in eighths of a degree, so 120 is one standard notch. Events go to
        // the viewport, where a scroll area receives the wheel.
        auto wheel = [](QWidget *target, int delta) {
            QWheelEvent e(QPointF(5, 5), QPointF(5, 5), QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
            QCoreApplication::sendEvent(target, &e);
        };
        wheel(grid.viewport(), -120); // towards the user: down
        // One notch down from row 5 gives row 6. Two notches up from there give row 4.
        QCOMPARE(grid.currentIndex().row(), 6);
        wheel(grid.viewport(), 120);
        wheel(grid.viewport(), 120);
        QCOMPARE(grid.currentIndex().row(), 4);
        // Another control with the focus: the wheel is left alone.
        other.setFocus();
        QCoreApplication::processEvents();
        // With the focus elsewhere, the event goes to the table's normal wheel handling and the
        // current row stays 4.
        wheel(grid.viewport(), -120);
        QCOMPARE(grid.currentIndex().row(), 4);
    }

    // The query window's own grids, with the option on: a wheel notch on the real grid moves
    // its current row by one.
    void wheelMovesTheQueryWindowsGridsOneRow_data()
    {
        QTest::addColumn<QString>("gridName");
        QTest::addColumn<int>("delta");
        QTest::addColumn<int>("step");
        QTest::newRow("result, towards the user") << QStringLiteral("DataGrid") << -120 << 1;
        QTest::newRow("result, away from the user") << QStringLiteral("DataGrid") << 120 << -1;
        QTest::newRow("history, towards the user") << QStringLiteral("GR_History") << -120 << 1;
        QTest::newRow("history, away from the user") << QStringLiteral("GR_History") << 120 << -1;
        QTest::newRow("table window, towards the user") << QStringLiteral("TableData") << -120 << 1;
        QTest::newRow("table window, away from the user") << QStringLiteral("TableData") << 120 << -1;
    }

    void wheelMovesTheQueryWindowsGridsOneRow()
    {
        QFETCH(QString, gridName);
        QFETCH(int, delta);
        QFETCH(int, step);
        testsupport::ScriptedPrompter prompts;
        Fixture f;
        // AlternativeScroll is written before the start-up, so the running windows already have it
        // on.
        f.session->config().WriteBool(QStringLiteral("GRID"), QStringLiteral("AlternativeScroll"), true);
        QVERIFY(f.main->RunStartup(f.splash, *f.config));
        f.main->show();
        QVERIFY(QTest::qWaitForWindowExposed(f.main.get()));
        QTableView *grid = nullptr;
        if (gridName == u"TableData") {
            f.main->OpenTable(QStringLiteral("CUSTMAST"), QStringLiteral("ORVDEMO"), u'F', u'T', QString());
            auto *table = qobject_cast<table::TTableForm *>(f.main->children().first());
            QVERIFY(table);
            table->action(QStringLiteral("ViewData"))->trigger();
            table->PageControl->setCurrentWidget(table->TSData);
            grid = table->DataGrid;
        } else {
            f.main->action(QStringLiteral("ShowQuery"))->trigger();
            auto *form = qobject_cast<sql::TQueryForm *>(f.main->children().first());
            QVERIFY(form);
            // Three runs give the history grid three rows. The last statement fills the result
            // grid, which must also hold at least three rows.
            for (const char *text : {"values 1", "values 2", "select * from orvdemo.custmast"}) {
                form->editor()->setText(QString::fromLatin1(text));
                form->action(QStringLiteral("runqry"))->trigger();
                QVERIFY2(form->result(), qPrintable(form->Memo1->toPlainText()));
            }
            grid = form->findChild<QTableView *>(gridName);
            QVERIFY(grid);
            // The grid's tab page is made current so that the grid is visible and can take the
            // focus.
            for (int i = 0; i < form->PageControl->count(); ++i) {
                if (form->PageControl->widget(i)->isAncestorOf(grid))
                    form->PageControl->setCurrentIndex(i);
            }
        }
        QVERIFY(grid->isVisible());
        QVERIFY(grid->model()->rowCount() >= 3);
        grid->setFocus();
        grid->setCurrentIndex(grid->model()->index(1, 0));
        QCoreApplication::processEvents();
        QCOMPARE(QApplication::focusWidget(), grid);
        const QPointF at = grid->viewport()->rect().center();
        QWheelEvent notch(at, grid->viewport()->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(grid->viewport(), &notch);
        // Starting on row 1, a notch towards the user gives row 2 and one away gives row 0.
        QCOMPARE(grid->currentIndex().row(), 1 + step);
    }

    void signalClosesLikeTheUser_data()
    {
        QTest::addColumn<QByteArray>("aliasFile");
        QTest::newRow("running") << QByteArray();
        // The box about the damaged registrations is up, or comes up, when the signal arrives:
        // it closes, and the file is left as it was.
        QTest::newRow("error box at the start")
            << QByteArray("\"Alias\",\"system\",\"library\",\r\n\"Prod\",\"SYSA\",\"PROD\r\n");
    }

    // Starts the real program against its own data directory and config home on the offscreen
    // platform. It sends SIGTERM and expects a normal zero exit, the placement saved, the
    // registration file unchanged and the lock file gone.
    void signalClosesLikeTheUser()
    {
        QFETCH(QByteArray, aliasFile);
        QTemporaryDir data, home;
        const QString as4 = data.filePath(QStringLiteral("Orvesta.as4"));
        if (!aliasFile.isEmpty())
            QVERIFY(testsupport::writeBytes(as4, aliasFile));
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.path());
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        p.setProcessEnvironment(env);
        // ORVESTA_BIN names the program, and --data-dir points it at the temporary data directory.
        p.start(QStringLiteral(ORVESTA_BIN), {QStringLiteral("--data-dir"), data.path()});
        QVERIFY(p.waitForStarted());
        // The configuration is written once the signal handler is in place, just before the
        // start-up reads the registrations.
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(data.filePath(QStringLiteral("Orvesta.cfg"))), 30000);
        // Waiting only for the file could catch it half written, so the test waits for the
        // Font.Style key as well.
        QTRY_VERIFY_WITH_TIMEOUT(cfgText(data.path()).contains(QLatin1String("Font.Style")), 30000);
        ::kill(pid_t(p.processId()), SIGTERM);
        QVERIFY(p.waitForFinished(30000));
        QCOMPARE(p.exitStatus(), QProcess::NormalExit);
        QCOMPARE(p.exitCode(), 0);
        // On Unix, QSettings stores organization "Delvane", application "Orvesta" as
        // <XDG_CONFIG_HOME>/Delvane/Orvesta.conf. It is read here directly in INI format.
        QSettings placement(home.filePath(QStringLiteral("Delvane/Orvesta.conf")), QSettings::IniFormat);
        QVERIFY(placement.contains(QStringLiteral("Width")));
        QVERIFY(placement.contains(QStringLiteral("State")));
        if (!aliasFile.isEmpty())
            QCOMPARE(testsupport::fileBytes(as4), aliasFile);
        // The data directory is free again.
        QVERIFY(!QFileInfo::exists(data.filePath(QStringLiteral("Orvesta.lck"))));
    }
};

// Full QApplication, because the tests create widgets, screens and cursors.
QTEST_MAIN(TstMainForm)
#include "tst_mainform.moc"
