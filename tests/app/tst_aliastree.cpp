// Registered libraries and the library tree: the registration dialog, the kind folders with
// their counts and annotations, edit, remove, refresh, the alias file, and the command log.
#include "app/aliastree.h"
#include "app/configform.h"
#include "app/fconnect.h"
#include "app/mainform.h"
#include "app/session.h"
#include "app/splash.h"
#include "emulator/catalog.h"
#include "emulator/hoststore.h"
#include "emulator/job.h"
#include "host/aliasfile.h"
#include "host/logger.h"
#include "output/sourceviewer.h"
#include "support/modal.h"
#include "support/scriptedprompter.h"
#include "testsupport.h"

#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QMouseEvent>
#include <QSettings>
#include <QSplitter>
#include <QToolButton>
#include <QTreeWidget>

namespace {

// A session, main window and configuration form built over one data directory. start() rebuilds
// them, so a test can restart the program on the same files; the splash is shared by every start.
struct Fixture {
    testsupport::DataDir dir;
    std::unique_ptr<Session> session;
    std::unique_ptr<TMainForm> main;
    std::unique_ptr<TConfigForm> config;
    TSplash splash;

    Fixture() { start(); }
    void start()
    {
        // The form is reset before the window because the window is its parent; deleting the
        // window first would delete the form while config still owned it. Both go before the
        // session they were built from.
        config.reset();
        main.reset();
        session = std::make_unique<Session>(dir.path());
        main = std::make_unique<TMainForm>(*session);
        config = std::make_unique<TConfigForm>(session->config(), session->AS400(), *main, main.get());
        // A failing QVERIFY here returns only from start(). The failure is recorded, but the
        // calling test keeps running.
        QVERIFY(main->RunStartup(splash, *config));
    }
    QTreeWidget &tree() { return main->libTree(); }
    // Reads the alias file from the data directory as UTF-8. A missing file reads as empty, which
    // the refusal tests check for.
    QString aliasFile() const
    {
        QFile f(QDir(dir.path()).filePath(QStringLiteral("Orvesta.as4")));
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }
};

// Fills the registration dialog once it shows and presses Save (or Cancel).
void answerRegistration(const QString &alias, const QString &library, bool save = true)
{
    // The alias is set directly, but the library is typed key by key so that handlers reacting to
    // user edits run; typing "orvdemo" is how the tests get "ORVDEMO".
    testsupport::whenShown<TFConnect>([alias, library, save](TFConnect *d) {
        auto *a = d->findChild<QLineEdit *>(QStringLiteral("E_Alias"));
        auto *l = d->findChild<QLineEdit *>(QStringLiteral("E_LibName"));
        a->setText(alias);
        l->clear();
        QTest::keyClicks(l, library);
        d->findChild<QPushButton *>(save ? QStringLiteral("B_Save") : QStringLiteral("B_cancel"))->click();
        if (d->isVisible()) // a refused save keeps it open; leave it for the test to see
            d->findChild<QPushButton *>(QStringLiteral("B_cancel"))->click();
    });
}

// Returns the child of an alias node whose caption matches, or nullptr. Captions must be spelt
// exactly as the tree shows them.
QTreeWidgetItem *folder(QTreeWidgetItem *alias, const char *caption)
{
    for (int i = 0; i < alias->childCount(); ++i) {
        if (alias->child(i)->text(0) == QLatin1String(caption))
            return alias->child(i);
    }
    return nullptr;
}

} // namespace

// Drives registration, the library tree and the alias file through the main window, with prompts
// scripted by ScriptedPrompter.
class TstAliasTree : public QObject {
    Q_OBJECT

private:
    QTemporaryDir m_registry;

private slots:
    // Native settings for the user scope are redirected into a temporary directory for the whole
    // run.
    void initTestCase() { QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_registry.path()); }
    // Cleared before each test, so no kept placement or last-used alias carries over from the test
    // before.
    void init() { QSettings(QStringLiteral("Delvane"), QStringLiteral("Orvesta")).clear(); }

    // A new session shows only an empty Alias root. Registering adds the alias node, makes it
    // current, stores the typed library in upper case and loads six kind folders.
    void registerShowsTheLibraryInKindFolders()
    {
        testsupport::ScriptedPrompter prompts;
        Fixture f;
        QCOMPARE(f.tree().topLevelItemCount(), 1);
        QCOMPARE(f.tree().topLevelItem(0)->text(0), QStringLiteral("Alias"));
        QCOMPARE(f.tree().topLevelItem(0)->childCount(), 0);
        answerRegistration(QStringLiteral("Demo"), QStringLiteral("orvdemo"));
        f.main->action(QStringLiteral("AddSystem"))->trigger();
        QTreeWidgetItem *node = f.main->aliasTree().FindAliasNode(QStringLiteral("Demo"));
        QVERIFY(node);
        QCOMPARE(f.tree().currentItem(), node);
        QCOMPARE(node->data(0, TAliasTree::LibraryRole).toString(), QStringLiteral("ORVDEMO"));
        QStringList captions;
        for (int i = 0; i < node->childCount(); ++i)
            captions << node->child(i)->text(0);
        QCOMPARE(captions,
                 (QStringList{"Phisical File", "Logical File", "Source PF", "SQL Tables", "Alias/DDM", "Others"}));
        auto names = [](QTreeWidgetItem *folderNode) {
            QStringList n;
            for (int i = 0; i < folderNode->childCount(); ++i)
                n << folderNode->child(i)->text(0);
            return n;
        };
        QVERIFY(names(folder(node, "Phisical File")).contains(QStringLiteral("CUSTMAST")));
        // A source file's attribute is P, yet it belongs with the sources.
        QVERIFY(names(folder(node, "Source PF")).contains(QStringLiteral("QDDSSRC")));
        QVERIFY(!names(folder(node, "Phisical File")).contains(QStringLiteral("QDDSSRC")));
        QVERIFY(names(folder(node, "Logical File")).contains(QStringLiteral("CUSTOPEN")));
        QVERIFY(names(folder(node, "SQL Tables")).contains(QStringLiteral("INVOICES")));
        // An alias and a DDM file share one folder.
        QVERIFY(names(folder(node, "Alias/DDM")).contains(QStringLiteral("CUSTALIAS")));
        QVERIFY(names(folder(node, "Alias/DDM")).contains(QStringLiteral("REMCUST")));
        QVERIFY(!names(folder(node, "Others")).contains(QStringLiteral("REMCUST")));
        // The first physical file carries kind F and attribute P, and its description role holds
        // exactly 50 characters.
        QTreeWidgetItem *cust = folder(node, "Phisical File")->child(0);
        QCOMPARE(cust->data(0, TAliasTree::KindRole).toChar(), QChar(u'F'));
        QCOMPARE(cust->data(0, TAliasTree::AttributeRole).toChar(), QChar(u'P'));
        QCOMPARE(cust->data(0, TAliasTree::DescriptionRole).toString().size(), 50);
        // The registration is in the file at once, byte for byte in the file's format.
        QCOMPARE(
            f.aliasFile(),
            QStringLiteral("\"Alias\",\"system\",\"library\",\"Kind\",\r\n\"Demo\",\"DEMO400\",\"ORVDEMO\",,\r\n"));
        // Registration also makes the new alias the last used one.
        QCOMPARE(f.main->lastUsedAlias(), QStringLiteral("Demo"));
    }

    // An SQL index is a keyed logical file: it goes with the logical files, in the tree and in
    // the library's list of logical files.
    void sqlIndexGoesWithTheLogicalFiles()
    {
        // The index is created on the demo system's store before the registration, so the tree's
        // first load already sees it.
        testsupport::ScriptedPrompter prompts;
        Fixture f;
        {
            emu::Job job(emu::HostStore::storePath(f.dir.path(), emu::HostStore::DemoSystem),
                         emu::HostStore::DemoSystem, emu::HostStore::DefaultUser);
            emu::FileSpec index;
            index.library = QStringLiteral("ORVDEMO");
            index.name = QStringLiteral("CUSTIX");
            index.kind = emu::FileKind::Index;
            index.text = QStringLiteral("Customers by name");
            index.fields = job.catalog().fields(index.library, QStringLiteral("CUSTMAST"));
            index.keys = {{QStringLiteral("CMNAME"), false}};
            index.addMember = false;
            job.catalog().createFile(index);
        }
        answerRegistration(QStringLiteral("Demo"), QStringLiteral("orvdemo"));
        f.main->action(QStringLiteral("AddSystem"))->trigger();
        QTreeWidgetItem *node = f.main->aliasTree().FindAliasNode(QStringLiteral("Demo"));
        QVERIFY(node);
        QTreeWidgetItem *index = nullptr;
        // Both folders are searched, so an index placed under Others fails on the parent check
        // with a message rather than on a null pointer.
        for (QTreeWidgetItem *kind : {folder(node, "Logical File"), folder(node, "Others")})
            for (int i = 0; i < kind->childCount(); ++i)
                if (kind->child(i)->text(0) == u"CUSTIX")
                    index = kind->child(i);
        QVERIFY(index);
        QCOMPARE(index->parent()->text(0), QStringLiteral("Logical File"));
        QCOMPARE(index->data(0, TAliasTree::KindRole).toChar(), QChar(u'L'));
        QCOMPARE(index->data(0, TAliasTree::AttributeRole).toChar(), QChar(u'L'));
        QCOMPARE(index->toolTip(0), QStringLiteral("Customers by name"));
        QStringList logical;
        // The same holds for the host's list of file names filtered to logical files.
        f.session->AS400().ListFileNames(QStringLiteral("ORVDEMO"), host::FileTypeAll, host::AttributeLogical, logical);
        QVERIFY2(logical.contains(QStringLiteral("CUSTIX")), qPrintable(logical.join(u',')));
    }

    void annotations_data()
    {
        QTest::addColumn<QString>("alias");
        QTest::addColumn<QString>("annotation");
        QTest::newRow("same name") << "ORVDEMO"
                                   << "";
        QTest::newRow("same name in lower case") << "orvdemo"
                                                 << "";
        QTest::newRow("other name") << "Demo"
                                    << "(ORVDEMO)";
    }

    // Kind folders are annotated with their child count, "(n)", and the SQL Tables folder of the
    // demo library is never empty.
    void annotations()
    {
        QFETCH(QString, alias);
        QFETCH(QString, annotation);
        testsupport::ScriptedPrompter prompts;
        Fixture f;
        answerRegistration(alias, QStringLiteral("ORVDEMO"));
        f.main->action(QStringLiteral("AddSystem"))->trigger();
        QTreeWidgetItem *node = f.main->aliasTree().FindAliasNode(alias);
        QVERIFY(node);
        const QModelIndex index = f.tree().indexFromItem(node);
        QCOMPARE(TAliasTree::annotationOf(index), annotation);
        QTreeWidgetItem *sql = folder(node, "SQL Tables");
        QCOMPARE(TAliasTree::annotationOf(f.tree().indexFromItem(sql)), QStringLiteral("(%1)").arg(sql->childCount()));
        QVERIFY(sql->childCount() > 0);
    }

    void registrationRefusesMissingAndBadValues_data()
    {
        QTest::addColumn<QString>("alias");
        QTest::addColumn<QString>("library");
        QTest::addColumn<QString>("message");
        QTest::newRow("no alias") << ""
                                  << "ORVDEMO"
                                  << "Specify an alias";
        QTest::newRow("no library") << "Demo"
                                    << ""
                                    << "Specify the library";
        // A library name may not begin with a digit.
        QTest::newRow("not a host name") << "Demo"
                                         << "1BAD"
                                         << "1BAD is not a valid library name";
        QTest::newRow("quote in library") << "Demo"
                                          << "A'B"
                                          << "A'B is not a valid library name";
        // A period would be read as a qualifier once the naming converts it.
        QTest::newRow("period in library") << "Demo"
                                           << "A.B"
                                           << "A.B is not a valid library name";
        // A special value starting with an asterisk is refused like any other bad name.
        QTest::newRow("special value") << "Demo"
                                       << "*LIBL"
                                       << "*LIBL is not a valid library name";
    }

    // Every refusal prompts an Error, adds no node and writes no alias file. answerRegistration
    // cancels the dialog that stays open after the refused save.
    void registrationRefusesMissingAndBadValues()
    {
        QFETCH(QString, alias);
        QFETCH(QString, library);
        QFETCH(QString, message);
        testsupport::ScriptedPrompter prompts;
        Fixture f;
        answerRegistration(alias, library);
        f.main->action(QStringLiteral("AddSystem"))->trigger();
        QVERIFY(!prompts.asked.isEmpty());
        QVERIFY2(prompts.asked.first().text.startsWith(message), qPrintable(prompts.asked.first().text));
        QCOMPARE(prompts.asked.first().caption, QStringLiteral("Error"));
        QCOMPARE(f.tree().topLevelItem(0)->childCount(), 0);
        QVERIFY(f.aliasFile().isEmpty());
    }

    // Status panel 1 while the pointer moves over the tree: an object's label shows its
    // description, an object's indentation clears it, anything else leaves it alone.
    void pointerOverTheTreeSetsTheDescription_data()
    {
        QTest::addColumn<int>("level");
        QTest::addColumn<QString>("where");
        QTest::addColumn<bool>("shows");   // the object's description
        QTest::addColumn<bool>("cleared"); // else: cleared, or left as it was
        // Only an object at level 3 reacts. Folders and aliases leave the status text alone
        // wherever the pointer is.
        QTest::newRow("object label") << 3 << "label" << true << false;
        QTest::newRow("object indentation") << 3 << "indentation" << false << true;
        QTest::newRow("right of an object label") << 3 << "right" << false << false;
        QTest::newRow("folder label") << 2 << "label" << false << false;
        QTest::newRow("folder indentation") << 2 << "indentation" << false << false;
        QTest::newRow("right of a folder label") << 2 << "right" << false << false;
        QTest::newRow("alias indentation") << 1 << "indentation" << false << false;
    }
    void pointerOverTheTreeSetsTheDescription()
    {
        QFETCH(int, level);
        QFETCH(QString, where);
        QFETCH(bool, shows);
        QFETCH(bool, cleared);
        testsupport::ScriptedPrompter prompts;
        Fixture f;
        answerRegistration(QStringLiteral("Demo"), QStringLiteral("orvdemo"));
        f.main->action(QStringLiteral("AddSystem"))->trigger();
        QTreeWidgetItem *alias = f.main->aliasTree().FindAliasNode(QStringLiteral("Demo"));
        QVERIFY(alias);
        QTreeWidgetItem *physical = folder(alias, "Phisical File");
        QVERIFY(physical && physical->childCount() > 0);
        // Expanded so that the first object has a row to point at.
        physical->setExpanded(true);
        // A wide panel, so that blank space lies right of every caption.
        f.main->findChild<QSplitter *>(QStringLiteral("Splitter1"))->setSizes({600, 400});
        f.main->resize(1000, 700);
        f.main->show();
        QVERIFY(QTest::qWaitForWindowExposed(f.main.get()));
        QTreeWidgetItem *object = physical->child(0);
        // Level 3 is the first physical file, level 2 its folder, and level 1 the alias.
        QTreeWidgetItem *node = level == 3 ? object : level == 2 ? physical : alias;
        f.tree().scrollToItem(node);
        const QRect row = f.tree().visualItemRect(node);
        const int caption = f.tree().fontMetrics().horizontalAdvance(node->text(0));
        // The row must start more than 10 pixels in, so that the indentation point 4 pixels to its
        // left is still inside the viewport.
        QVERIFY(row.left() > 10);
        QVERIFY2(row.width() > caption + 100, "the row leaves room right of the caption");
        // One point in the middle of the caption, one 4 pixels left of the row in the indentation,
        // and one 4 pixels inside the row's right edge, past the caption.
        const QPoint at = where == u"label"         ? QPoint(row.left() + caption / 2, row.center().y())
                          : where == u"indentation" ? QPoint(row.left() - 4, row.center().y())
                                                    : QPoint(row.right() - 4, row.center().y());
        // A known text is set first, so that being left alone can be told apart from being
        // cleared.
        f.main->setStatusDescription(QStringLiteral("before"));
        // The move goes straight to the viewport without moving the real pointer; no button is
        // pressed.
        QMouseEvent move(QEvent::MouseMove, at, f.tree().viewport()->mapToGlobal(at), Qt::NoButton, Qt::NoButton,
                         Qt::NoModifier);
        QCoreApplication::sendEvent(f.tree().viewport(), &move);
        // Compared trimmed, so the status bar shows the description without the padding its role
        // holds.
        const QString description = object->data(0, TAliasTree::DescriptionRole).toString().trimmed();
        QVERIFY(!description.isEmpty());
        QCOMPARE(f.main->statusText(1), shows ? description : cleared ? QString() : QStringLiteral("before"));
    }

    // Selecting an alias that is already loaded again starts no database connection, while Refresh
    // starts exactly one.
    void selectingAgainDoesNotAskTheHostRefreshDoes()
    {
        testsupport::ScriptedPrompter prompts;
        Fixture f;
        answerRegistration(QStringLiteral("Prod"), QStringLiteral("ORVDEMO"));
        f.main->action(QStringLiteral("AddSystem"))->trigger();
        QTreeWidgetItem *node = f.main->aliasTree().FindAliasNode(QStringLiteral("Prod"));
        const int starts = f.session->AS400().DatabaseConnectionStarts();
        f.tree().setCurrentItem(f.tree().topLevelItem(0));
        f.tree().setCurrentItem(node);
        QCOMPARE(f.session->AS400().DatabaseConnectionStarts(), starts);
        f.main->action(QStringLiteral("Refresh"))->trigger();
        QCOMPARE(f.session->AS400().DatabaseConnectionStarts(), starts + 1);
    }

    // A cancelled edit keeps the alias under its old name, although the node is then found
    // unloaded with a single child in place of its folders. A saved edit renames it.
    void editCancelledKeepsTheRegistration()
    {
        testsupport::ScriptedPrompter prompts;
        Fixture f;
        answerRegistration(QStringLiteral("Demo"), QStringLiteral("ORVDEMO"));
        f.main->action(QStringLiteral("AddSystem"))->trigger();
        answerRegistration(QStringLiteral("Renamed"), QStringLiteral("QGPL"), false);
        f.main->action(QStringLiteral("EditSystem"))->trigger();
        QTreeWidgetItem *node = f.main->aliasTree().FindAliasNode(QStringLiteral("Demo"));
        QVERIFY(node);
        QVERIFY(!node->data(0, TAliasTree::LoadedRole).toBool());
        QCOMPARE(node->childCount(), 1);
        f.tree().setCurrentItem(node);
        answerRegistration(QStringLiteral("General"), QStringLiteral("QGPL"));
        f.main->action(QStringLiteral("EditSystem"))->trigger();
        QVERIFY(f.main->aliasTree().FindAliasNode(QStringLiteral("General")));
        QVERIFY(!f.main->aliasTree().FindAliasNode(QStringLiteral("Demo")));
        // The edit reaches the file when the table is next written, at the latest on closing.
        f.main->close();
        // The renamed alias keeps its system and takes the new library.
        QVERIFY(f.aliasFile().contains(QLatin1String("\"General\",\"DEMO400\",\"QGPL\",,")));
    }

    // Removal asks with No as the default. No keeps the alias; Yes removes it and rewrites the
    // file down to its header line.
    void removeAsksAndRewritesTheFile()
    {
        testsupport::ScriptedPrompter prompts;
        Fixture f;
        answerRegistration(QStringLiteral("Demo"), QStringLiteral("ORVDEMO"));
        f.main->action(QStringLiteral("AddSystem"))->trigger();
        prompts.answers = {QMessageBox::No};
        f.main->action(QStringLiteral("RemoveSystem"))->trigger();
        QCOMPARE(prompts.asked.last().text, QStringLiteral("Unregister library ORVDEMO?"));
        QCOMPARE(prompts.asked.last().defaultButton, QMessageBox::No);
        QVERIFY(f.main->aliasTree().FindAliasNode(QStringLiteral("Demo")));
        f.tree().setCurrentItem(f.main->aliasTree().FindAliasNode(QStringLiteral("Demo")));
        prompts.answers = {QMessageBox::Yes};
        f.main->action(QStringLiteral("RemoveSystem"))->trigger();
        QVERIFY(!f.main->aliasTree().FindAliasNode(QStringLiteral("Demo")));
        QCOMPARE(f.aliasFile(), QStringLiteral("\"Alias\",\"system\",\"library\",\"Kind\",\r\n"));
    }

    // A failed rewrite of the alias file is reported as an Error naming the file, and the tree
    // must not stay busy afterwards.
    void failedRemoveLeavesTheTreeUsable()
    {
        testsupport::ScriptedPrompter prompts;
        Fixture f;
        answerRegistration(QStringLiteral("Demo"), QStringLiteral("ORVDEMO"));
        f.main->action(QStringLiteral("AddSystem"))->trigger();
        answerRegistration(QStringLiteral("Other"), QStringLiteral("QGPL"));
        f.main->action(QStringLiteral("AddSystem"))->trigger();
        // A directory in the way of the temporary file makes the next write fail.
        QVERIFY(QDir(f.dir.path()).mkdir(host::AliasTempFileName));
        f.tree().setCurrentItem(f.main->aliasTree().FindAliasNode(QStringLiteral("Demo")));
        prompts.answers = {QMessageBox::Yes};
        f.main->action(QStringLiteral("RemoveSystem"))->trigger();
        QCOMPARE(prompts.asked.last().caption, QStringLiteral("Error"));
        const QString error = prompts.asked.last().text;
        QVERIFY2(error.contains(QLatin1String("Orvesta.as4")), qPrintable(error));
        // The failed change does not leave the tree busy: another alias still loads its files.
        QVERIFY(!f.main->aliasTree().busy());
        QTreeWidgetItem *other = f.main->aliasTree().FindAliasNode(QStringLiteral("Other"));
        QVERIFY(other);
        f.tree().setCurrentItem(other);
        f.main->action(QStringLiteral("Refresh"))->trigger();
        QVERIFY(other->data(0, TAliasTree::LoadedRole).toBool());
        // The blocking directory is removed again; rmdir also fails if anything was written into
        // it.
        QVERIFY(QDir(f.dir.path()).rmdir(host::AliasTempFileName));
    }

    // Three aliases are registered out of order. After a restart the root lists them sorted
    // without regard to case, and the one that was current when the window closed is loaded and
    // expanded.
    void restartRestoresAndExpandsTheLastAlias()
    {
        testsupport::ScriptedPrompter prompts;
        Fixture f;
        for (const char *alias : {"zeta", "Alpha", "Mid"}) {
            answerRegistration(QString::fromLatin1(alias), QStringLiteral("ORVDEMO"));
            f.main->action(QStringLiteral("AddSystem"))->trigger();
        }
        f.tree().setCurrentItem(f.main->aliasTree().FindAliasNode(QStringLiteral("Mid")));
        f.main->close();
        // Same teardown order as start(): the form first, then its parent window.
        f.config.reset();
        f.main.reset(); // writes the placement and LastUsed
        f.start();
        QTreeWidgetItem *root = f.tree().topLevelItem(0);
        QCOMPARE(root->childCount(), 3);
        // Ordered by alias, ignoring case.
        QCOMPARE(root->child(0)->text(0), QStringLiteral("Alpha"));
        QCOMPARE(root->child(2)->text(0), QStringLiteral("zeta"));
        QTreeWidgetItem *mid = f.main->aliasTree().FindAliasNode(QStringLiteral("Mid"));
        QVERIFY(mid->data(0, TAliasTree::LoadedRole).toBool());
        QVERIFY(mid->isExpanded());
    }

    // With the settings cleared across the restart, the registered alias is still current at start
    // but not loaded. A real click on it loads it and fills its six folders.
    void clickOnTheNodeSelectedAtStartLoadsIt()
    {
        testsupport::ScriptedPrompter prompts;
        Fixture f;
        answerRegistration(QStringLiteral("Demo"), QStringLiteral("ORVDEMO"));
        f.main->action(QStringLiteral("AddSystem"))->trigger();
        f.config.reset();
        f.main.reset();
        // Clears the kept placement and last-used alias before the program starts again.
        QSettings(QStringLiteral("Delvane"), QStringLiteral("Orvesta")).clear();
        f.start();
        QTreeWidgetItem *node = f.main->aliasTree().FindAliasNode(QStringLiteral("Demo"));
        QCOMPARE(f.tree().currentItem(), node);
        QVERIFY(!node->data(0, TAliasTree::LoadedRole).toBool());
        // Clicked where the user sees it, in the laid-out window.
        f.main->show();
        QVERIFY(QTest::qWaitForWindowExposed(f.main.get()));
        const QRect rect = f.tree().visualItemRect(node);
        QTest::mouseClick(f.tree().viewport(), Qt::LeftButton, {}, rect.center());
        QVERIFY(node->data(0, TAliasTree::LoadedRole).toBool());
        QCOMPARE(node->childCount(), 6);
    }

    // The third line has an unclosed quote. The load adds no alias, not even the valid one, and
    // prompts an error that names the file and contains 3. The file is left byte for byte as it
    // was.
    void damagedAliasFileIsReportedAndKept()
    {
        testsupport::ScriptedPrompter prompts;
        testsupport::DataDir dir;
        const QByteArray damaged =
            "\"Alias\",\"system\",\"library\",\"Kind\",\r\n\"ok\",\"S\",\"L\",,\r\n\"broken,\"S\",\"L\",,\r\n";
        QFile file(QDir(dir.path()).filePath(QStringLiteral("Orvesta.as4")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(damaged);
        file.close();
        {
            Session session(dir.path());
            TMainForm main(session);
            TConfigForm config(session.config(), session.AS400(), main, &main);
            TSplash splash;
            QVERIFY(main.RunStartup(splash, config));
            QCOMPARE(main.libTree().topLevelItem(0)->childCount(), 0);
            QVERIFY(!prompts.asked.isEmpty());
            QVERIFY2(prompts.asked.first().text.contains(QLatin1String("Orvesta.as4")),
                     qPrintable(prompts.asked.first().text));
            QVERIFY2(prompts.asked.first().text.contains(QLatin1String("3")), qPrintable(prompts.asked.first().text));
            main.close();
        }
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), damaged);
    }

    // Before it is opened the dialog shows no list. Its list button fills the list from the host's
    // libraries, and clicking an entry copies the name into the library field.
    void libraryListComesFromTheHost()
    {
        testsupport::ScriptedPrompter prompts;
        Fixture f;
        TFConnect &dialog = f.main->registrationDialog();
        QVERIFY(!dialog.listShown());
        dialog.findChild<QToolButton *>(QStringLiteral("SpeedButton1"))->click();
        QVERIFY(dialog.listShown());
        auto *list = dialog.findChild<QListWidget *>(QStringLiteral("ListLibrary"));
        QStringList libs;
        for (int i = 0; i < list->count(); ++i)
            libs << list->item(i)->text();
        QVERIFY(libs.contains(QStringLiteral("ORVDEMO")));
        QVERIFY(libs.contains(QStringLiteral("QGPL")));
        list->setCurrentRow(int(libs.indexOf(QStringLiteral("QGPL"))));
        // The click is emitted as the list's signal rather than simulated with the mouse.
        emit list->itemClicked(list->currentItem());
        QCOMPARE(dialog.findChild<QLineEdit *>(QStringLiteral("E_LibName"))->text(), QStringLiteral("QGPL"));
    }

    // With logging on and pointed at a file, a host command is logged, and the log viewer's text
    // ends with " - " and the command. An SQL statement adds nothing to the log.
    void commandsAreLoggedAndShown()
    {
        testsupport::ScriptedPrompter prompts;
        Fixture f;
        const QString log = QDir(f.dir.path()).filePath(QStringLiteral("orvesta.log"));
        f.session->config().WriteBool(QStringLiteral("System"), QStringLiteral("Logging"), true);
        f.session->config().WriteString(QStringLiteral("System"), QStringLiteral("LogFile"), log);
        // Logging is switched on through the configuration before the command runs, so this first
        // command is the first logged line.
        QCOMPARE(f.session->RunHostCommand(QStringLiteral("CRTSRCPF FILE(QTEMP/LOGGED)")), qint64(0));
        QString shown;
        testsupport::whenShown<TViewSource>([&shown](TViewSource *v) {
            shown = v->text();
            v->accept();
        });
        f.main->action(QStringLiteral("ViewLog"))->trigger();
        QVERIFY2(shown.endsWith(QLatin1String(" - CRTSRCPF FILE(QTEMP/LOGGED)")), qPrintable(shown));
        // Statements are not logged.
        f.session->RunStatement(QStringLiteral("CREATE TABLE QTEMP.NOTLOGGED (A INT)"));
        QStringList lines;
        f.session->Logger().ReadAll(lines);
        // Only the host command's line is in the log.
        QCOMPARE(lines.size(), 1);
    }
};

QTEST_MAIN(TstAliasTree)
#include "tst_aliastree.moc"
