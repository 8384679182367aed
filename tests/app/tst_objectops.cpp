// The object operations of the library tree, the search dialog, the remote command dialog,
// the QTEMP and host time utilities and the read-me and licence viewers, driven through the
// main window's actions, named controls and the prompt seam.
#include "app/aliastree.h"
#include "app/configform.h"
#include "app/mainform.h"
#include "app/newnames.h"
#include "app/objectops.h"
#include "app/objectsearch.h"
#include "app/remotecmd.h"
#include "app/searchobjectform.h"
#include "app/session.h"
#include "app/splash.h"
#include "emulator/emuclient.h"
#include "host/aliasfile.h"
#include "host/commandrunner.h"
#include "output/sourceviewer.h"
#include "sql/queryform.h"
#include "support/modal.h"
#include "support/registry.h"
#include "support/scriptedprompter.h"
#include "table/tableform.h"
#include "testsupport.h"
#include "ui/sqleditor.h"

#include <QAction>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QStatusBar>
#include <QTableWidget>
#include <QTime>
#include <QTimer>
#include <QTreeWidget>

namespace {

// The embedded host's client, remembering the commands run through the remote command system.
class RecordingClient : public emu::EmuClient {
public:
    using EmuClient::EmuClient;
    // Every command in the order it was run, kept across runs so a test can check how many went
    // natively and that each went exactly as typed.
    QStringList commands;
    void runCommand(const QString &system, const QString &command) override
    {
        commands << command;
        // Forwards to the base client after recording, so the embedded host still carries the
        // command out and its messages reach the dialog as usual.
        EmuClient::runCommand(system, command);
    }
};

// Statements run once on a fresh connection before the session opens, giving MYLIB a labelled
// table, a view over it, a second table with an alias, and one table each in OTHER and NEVER for
// the search and drop tests.
const char *fixtureSql[] = {
    "CREATE SCHEMA MYLIB",
    "CREATE TABLE MYLIB.ORDERS (ID INTEGER)",
    "LABEL ON TABLE MYLIB.ORDERS IS 'Orders of the thirty-char text'",
    "CREATE VIEW MYLIB.ORDVIEW AS SELECT ID FROM MYLIB.ORDERS",
    "CREATE TABLE MYLIB.WORDS (W CHAR(10))",
    "CREATE ALIAS MYLIB.ORDALIAS FOR MYLIB.WORDS",
    "CREATE SCHEMA OTHER",
    "CREATE TABLE OTHER.BORDER (X INTEGER)",
    "CREATE SCHEMA NEVER",
    "CREATE TABLE NEVER.ORDNEVER (X INTEGER)",
};

// Four registered libraries: MYLIB and OTHER opened, ORVDEMO opened by the tests that need it,
// NEVER never opened.
struct Fixture {
    // Declared first so it is destroyed last: the session, main window and config form all work in
    // this directory and are torn down before it goes.
    testsupport::DataDir dir;
    // Not owned here: the session takes ownership in the constructor, and this pointer only lets
    // tests read the recorded commands.
    RecordingClient *client = nullptr;
    std::unique_ptr<Session> session;
    std::unique_ptr<TMainForm> main;
    std::unique_ptr<TConfigForm> config;
    TSplash splash;
    // Filled by the runner's log hook set in the constructor; natively run remote commands go to
    // client->commands instead, which lets tests tell the two paths apart.
    QStringList sent; // CL commands through the runner

    explicit Fixture(bool sqlNaming = true)
    {
        {
            auto c = testsupport::connect(dir.path());
            for (const char *sql : fixtureSql)
                c->executeDirect(QString::fromLatin1(sql));
        }
        // Alias records are written in the order Demo, My, Never, Other; only My and Other are
        // loaded below, so Demo and Never start as unopened nodes.
        QList<host::AliasRecord> records;
        for (const auto &[alias, library] : {std::pair{"Demo", "ORVDEMO"}, std::pair{"My", "MYLIB"},
                                             std::pair{"Never", "NEVER"}, std::pair{"Other", "OTHER"}}) {
            host::AliasRecord r;
            r.alias = QString::fromLatin1(alias);
            r.library = QString::fromLatin1(library);
            records << r;
        }
        host::WriteAliasFile(host::AliasFilePath(dir.path()), records);
        client = new RecordingClient(dir.path());
        // The session takes ownership of the client through the unique_ptr; the raw pointer kept
        // in client stays valid for as long as the session lives.
        session = std::make_unique<Session>(dir.path(), std::unique_ptr<client::HostClient>(client));
        main = std::make_unique<TMainForm>(*session);
        config = std::make_unique<TConfigForm>(session->config(), session->AS400(), *main, main.get());
        // Startup must succeed before the naming and log hook are set; a failure ends the
        // constructor here and the test then fails on the recorded check.
        QVERIFY(main->RunStartup(splash, *config));
        // Set after startup so the chosen naming is the one in force for every dialog caption,
        // statement and query the test drives.
        session->settings().setText(ui::Setting::Naming, sqlNaming ? QStringLiteral("SQL") : QStringLiteral("SYS"));
        session->runner().SetLogHook([this](const QString &command) { sent << command; });
        for (const char *alias : {"My", "Other"})
            main->aliasTree().LoadAliasObjects(aliasNode(alias));
    }
    QTreeWidget &tree() { return main->libTree(); }
    QTreeWidgetItem *aliasNode(const char *alias) { return main->aliasTree().FindAliasNode(QString::fromLatin1(alias)); }
    QTreeWidgetItem *node(const QString &folder, const QString &name, const QString &alias = QStringLiteral("My"))
    {
        // The library is left empty, so the lookup goes by alias, folder and object name alone; a
        // missing object yields a null node, which the tests use to see that a node left the tree.
        return ObjectHit{alias, QString(), folder, name}.node(tree());
    }
    // Selects an object and runs an action on it.
    void act(const QString &folder, const QString &name, const char *action, const QString &alias = QStringLiteral("My"))
    {
        // A missing node fails the test with the object's name and returns before the action runs,
        // so an action never fires on a stale current item.
        QTreeWidgetItem *n = node(folder, name, alias);
        QVERIFY2(n, qPrintable(name));
        // The actions work on the tree's current item, so selecting first is what ties the action
        // to this object.
        tree().setCurrentItem(n);
        main->action(QString::fromLatin1(action))->trigger();
    }
    QStringList objectNames(const QString &folder, const char *aliasName = "My")
    {
        QStringList names;
        QTreeWidgetItem *alias = aliasNode(aliasName);
        // Walks each folder under the alias; the inner loop's condition skips folders whose text
        // is not the one asked for, so the result lists only that folder's objects in tree order.
        for (int f = 0; f < alias->childCount(); ++f) {
            for (int i = 0; alias->child(f)->text(0) == folder && i < alias->child(f)->childCount(); ++i)
                names << alias->child(f)->child(i)->text(0);
        }
        return names;
    }
    bool hostHas(const QString &library, const QString &file)
    {
        // Asks the host through its own connection, so the answer reflects what the host holds
        // rather than what the tree or the session believes.
        auto c = testsupport::connect(dir.path());
        return testsupport::value(*c,
                                  QStringLiteral("SELECT COUNT(*) FROM QSYS2.SYSTABLES WHERE TABLE_SCHEMA = '%1' AND "
                                                 "TABLE_NAME = '%2'")
                                      .arg(library, file))
                   .toInt()
               > 0;
    }
};

// Fills the new-names dialog as a user types, presses OK, and cancels it when it stayed open;
// `caption` receives its window title.
void answerNewNames(const QString &name, const QString &library, const QString &description,
                    QString *caption = nullptr, bool ok = true)
{
    // The handler fills the dialog once it is shown and ends it before control returns to the
    // action that opened it.
    testsupport::whenShown<TNewNames>([=](TNewNames *d) {
        if (caption)
            *caption = d->windowTitle();
        const std::pair<const char *, QString> edits[] = {{"E_obj", name}, {"E_Lib", library}, {"E_Descr", description}};
        for (const auto &[edit, text] : edits) {
            auto *e = d->findChild<QLineEdit *>(QString::fromLatin1(edit));
            // Hidden edits and null texts are skipped, so a null name or library leaves the
            // dialog's pre-filled value; an empty but non-null text clears the edit and submits
            // nothing.
            if (e->isVisibleTo(d) && !text.isNull()) {
                e->clear();
                // Typed key by key rather than set, so the edit's own handling, such as
                // upper-casing and its length limit, applies as it would for a user.
                QTest::keyClicks(e, text);
            }
        }
        d->findChild<QPushButton *>(ok ? QStringLiteral("B_OK") : QStringLiteral("B_Cancel"))->click();
        // When OK was refused the dialog stays visible after its error; Cancel then ends it so the
        // modal loop returns and the test can check what was sent.
        if (d->isVisible())
            d->findChild<QPushButton *>(QStringLiteral("B_Cancel"))->click();
    });
}

QStringList rowTexts(QTableWidget *grid)
{
    QStringList rows;
    // Each row becomes library, folder and object joined by '|', e.g. "MYLIB|SQL Tables|WORDS";
    // all three cells must exist for every row.
    for (int r = 0; r < grid->rowCount(); ++r)
        rows << grid->item(r, 0)->text() + u'|' + grid->item(r, 1)->text() + u'|' + grid->item(r, 2)->text();
    return rows;
}

} // namespace

class TstObjectOps : public QObject {
    Q_OBJECT

private:
    // Settings the program writes go to this private registry; clearing it in init gives each test
    // function and each data row a clean start.
    testsupport::PrivateRegistry m_registry;

private slots:
    void init() { m_registry.clear(); }

    // Names typed in the new-names dialog reach CL only when the host takes them as names;
    // otherwise the dialog says why, stays open, and nothing is sent.
    void typedNamesAreCheckedBeforeTheyReachCl_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("name");    // typed into E_obj (null: left as it is)
        QTest::addColumn<QString>("library"); // typed into E_Lib
        // An empty expected command marks a refused row: the test then expects no CL at all and
        // one Error prompt that starts with message.
        QTest::addColumn<QString>("command"); // empty: refused
        QTest::addColumn<QString>("message");
        const QString none;
        QTest::newRow("rename") << "Renameobj"
                                << "NEWWORDS" << none
                                << "RNMOBJ OBJ(MYLIB/WORDS) OBJTYPE(*FILE) NEWOBJ(NEWWORDS) SYSTEM(*FILETYPE)" << "";
        // The edit upper-cases what is typed, so "new#w$" reaches CL as NEW#W$; '#' and '$' are
        // accepted in names.
        QTest::newRow("rename typed in lower case") << "Renameobj"
                                                    << "new#w$" << none
                                                    << "RNMOBJ OBJ(MYLIB/WORDS) OBJTYPE(*FILE) NEWOBJ(NEW#W$) "
                                                       "SYSTEM(*FILETYPE)"
                                                    << "";
        // Eleven letters typed, ten kept: "ABCDEFGHIJK" becomes ABCDEFGHIJ, so the limit cuts the
        // name instead of refusing it.
        QTest::newRow("rename too long is cut at 10") << "Renameobj"
                                                      << "ABCDEFGHIJK" << none
                                                      << "RNMOBJ OBJ(MYLIB/WORDS) OBJTYPE(*FILE) NEWOBJ(ABCDEFGHIJ) "
                                                         "SYSTEM(*FILETYPE)"
                                                      << "";
        QTest::newRow("rename empty") << "Renameobj"
                                      << "" << none << ""
                                      << "Specify the object name.";
        QTest::newRow("rename special value") << "Renameobj"
                                              << "*LIBL" << none << ""
                                              << "*LIBL is not a valid object name";
        QTest::newRow("rename quote") << "Renameobj"
                                      << "A'B" << none << ""
                                      << "A'B is not a valid object name";
        // A name that would close the parameter and open another one is refused as a name, so no
        // extra CL parameter can be slipped in.
        QTest::newRow("rename parentheses") << "Renameobj"
                                            << "X) DATA(" << none << ""
                                            << "X) DATA( is not a valid object name";
        QTest::newRow("rename blank inside") << "Renameobj"
                                             << "A B" << none << ""
                                             << "A B is not a valid object name";
        QTest::newRow("rename leading digit") << "Renameobj"
                                              << "1WORDS" << none << ""
                                              << "1WORDS is not a valid object name";
        QTest::newRow("rename period") << "Renameobj"
                                       << "A.B" << none << ""
                                       << "A.B is not a valid object name";
        QTest::newRow("move") << "MoveObj" << none << "OTHER"
                              << "MOVOBJ OBJ(MYLIB/WORDS) OBJTYPE(*FILE) TOLIB(OTHER)"
                              << "";
        QTest::newRow("move special value") << "MoveObj" << none << "*CURLIB"
                                            << ""
                                            << "*CURLIB is not a valid library name";
        QTest::newRow("move empty") << "MoveObj" << none << ""
                                    << ""
                                    << "Specify the library name.";
        QTest::newRow("copy") << "CopyObj"
                              << "WORDS2"
                              << "MYLIB"
                              << "CRTDUPOBJ OBJ(WORDS) FROMLIB(MYLIB) OBJTYPE(*FILE) TOLIB(MYLIB) NEWOBJ(WORDS2) DATA(*YES)"
                              << "";
        // With the name left null the pre-filled WORDS is kept and only the library changes, so
        // the copy lands in OTHER under the same name.
        QTest::newRow("copy name pre-filled") << "CopyObj" << none << "OTHER"
                                              << "CRTDUPOBJ OBJ(WORDS) FROMLIB(MYLIB) OBJTYPE(*FILE) TOLIB(OTHER) "
                                                 "NEWOBJ(WORDS) DATA(*YES)"
                                         << "";
        // The library edit keeps ten characters, so "Q) DATA(*NO" arrives as "Q) DATA(*N", and the
        // message quotes that cut value.
        QTest::newRow("copy library with parameters") << "CopyObj" << none << "Q) DATA(*NO"
                                                      << ""
                                                      << "Q) DATA(*N is not a valid library name";
        QTest::newRow("copy name with quote") << "CopyObj"
                                              << "W'S" << none << ""
                                              << "W'S is not a valid object name";
    }

    void typedNamesAreCheckedBeforeTheyReachCl()
    {
        QFETCH(QString, action);
        QFETCH(QString, name);
        QFETCH(QString, library);
        QFETCH(QString, command);
        QFETCH(QString, message);
        testsupport::ScriptedPrompter prompts;
        Fixture f;
        // Registered before the action, since the dialog is modal and the handler must be ready
        // when the action shows it.
        answerNewNames(name, library, QString());
        f.act(QStringLiteral("SQL Tables"), QStringLiteral("WORDS"), action.toLatin1().constData());
        // Refused rows: nothing reached the runner, the one prompt is the error, and both the tree
        // node and the host file are untouched.
        if (command.isEmpty()) {
            QCOMPARE(f.sent, QStringList());
            QCOMPARE(prompts.asked.size(), 1);
            QCOMPARE(prompts.asked.first().caption, QStringLiteral("Error"));
            QVERIFY2(prompts.asked.first().text.startsWith(message), qPrintable(prompts.asked.first().text));
            QVERIFY(f.node(QStringLiteral("SQL Tables"), QStringLiteral("WORDS")));
            QVERIFY(f.hostHas(QStringLiteral("MYLIB"), QStringLiteral("WORDS")));
            return;
        }
        // Accepted rows raise no prompt at all and send exactly one command.
        QCOMPARE(prompts.texts(), QStringList());
        QCOMPARE(f.sent, QStringList{command});
        // The tree follows what the host did.
        const QStringList tables = f.objectNames(QStringLiteral("SQL Tables"));
        if (action == u"Renameobj") {
            // The new name is the fourth '('-separated piece up to its ')': for "RNMOBJ
            // OBJ(MYLIB/WORDS) OBJTYPE(*FILE) NEWOBJ(NEWWORDS) SYSTEM(*FILETYPE)" that piece is
            // "NEWWORDS) SYSTEM", giving NEWWORDS.
            const QString newName = command.section(u'(', 3, 3).section(u')', 0, 0);
            QVERIFY2(tables.contains(newName) && !tables.contains(QStringLiteral("WORDS")), qPrintable(tables.join(u',')));
            QVERIFY(f.hostHas(QStringLiteral("MYLIB"), newName));
        } else if (action == u"MoveObj") {
            QVERIFY(!tables.contains(QStringLiteral("WORDS")));
            QVERIFY(f.hostHas(QStringLiteral("OTHER"), QStringLiteral("WORDS")));
        } else if (name == u"WORDS2") {
            QVERIFY2(tables.contains(QStringLiteral("WORDS2")), qPrintable(tables.join(u','))); // read again
        }
    }

    // The dialogs' captions follow the naming, the copy's always uses "."; Cancel sends nothing.
    void captionsFollowTheNaming_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<bool>("sqlNaming");
        QTest::addColumn<QString>("caption");
        QTest::newRow("rename sql") << "Renameobj" << true << "Rename Object MYLIB.WORDS";
        QTest::newRow("rename system") << "Renameobj" << false << "Rename Object MYLIB/WORDS";
        QTest::newRow("move sql") << "MoveObj" << true << "Move Object MYLIB.WORDS";
        QTest::newRow("move system") << "MoveObj" << false << "Move Object MYLIB/WORDS";
        QTest::newRow("description system") << "ChangeObjDesc" << false << "Change Description for MYLIB/WORDS";
        // The copy dialog's caption uses '.' even under system naming, while rename, move and
        // description use '/' there.
        QTest::newRow("copy system") << "CopyObj" << false << "Copy Object MYLIB.WORDS";
        QTest::newRow("copy sql") << "CopyObj" << true << "Copy Object MYLIB.WORDS";
    }

    void captionsFollowTheNaming()
    {
        QFETCH(QString, action);
        QFETCH(bool, sqlNaming);
        QFETCH(QString, caption);
        testsupport::ScriptedPrompter prompts;
        Fixture f(sqlNaming);
        QString shown;
        // Every field gets "X" but the dialog is cancelled, so the only effects are the caption
        // captured and the absence of any command.
        answerNewNames(QStringLiteral("X"), QStringLiteral("X"), QStringLiteral("X"), &shown, false);
        f.act(QStringLiteral("SQL Tables"), QStringLiteral("WORDS"), action.toLatin1().constData());
        QCOMPARE(shown, caption);
        QCOMPARE(f.sent, QStringList());
        QVERIFY(f.node(QStringLiteral("SQL Tables"), QStringLiteral("WORDS")));
    }

    // The question and the statement in both namings, by the kind of file; No keeps it.
    void dropAsksAndDropsByKind_data()
    {
        QTest::addColumn<bool>("sqlNaming");
        QTest::addColumn<QString>("alias");
        QTest::addColumn<QString>("library");
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QString>("object");
        QTest::addColumn<QString>("question");
        QTest::addColumn<QString>("statement");
        QTest::newRow("table sql") << true << "My" << "MYLIB" << "SQL Tables" << "ORDERS"
                                   << "Delete object MYLIB.ORDERS ?" << "DROP TABLE MYLIB.ORDERS";
        QTest::newRow("table system") << false << "My" << "MYLIB" << "SQL Tables" << "ORDERS"
                                      << "Delete object MYLIB/ORDERS ?" << "DROP TABLE MYLIB/ORDERS";
        QTest::newRow("logical file sql") << true << "Demo" << "ORVDEMO" << "Logical File" << "CUSTOPEN"
                                          << "Delete object ORVDEMO.CUSTOPEN ?" << "DROP VIEW ORVDEMO.CUSTOPEN";
        QTest::newRow("alias system") << false << "My" << "MYLIB" << "Alias/DDM" << "ORDALIAS"
                                      << "Delete object MYLIB/ORDALIAS ?" << "DROP ALIAS MYLIB/ORDALIAS";
    }

    void dropAsksAndDropsByKind()
    {
        QFETCH(bool, sqlNaming);
        QFETCH(QString, alias);
        QFETCH(QString, library);
        QFETCH(QString, folder);
        QFETCH(QString, object);
        QFETCH(QString, question);
        QFETCH(QString, statement);
        testsupport::ScriptedPrompter prompts;
        Fixture f(sqlNaming);
        f.main->aliasTree().LoadAliasObjects(f.aliasNode("Demo"));
        QTreeWidgetItem *node = f.node(folder, object, alias);
        QVERIFY(node);
        // The statement builder is checked directly first, from the node's attribute character, so
        // the kind-to-statement mapping is tested apart from the dialog flow.
        QCOMPARE(TObjectOps::dropStatement(node->data(0, TAliasTree::AttributeRole).toChar(), library, object,
                                           sqlNaming),
                 statement);
        // First answer No: exactly one confirmation, defaulting to No, and both node and host file
        // stay.
        prompts.answers = {QMessageBox::No};
        f.act(folder, object, "Drop", alias);
        QCOMPARE(prompts.asked.size(), 1);
        QCOMPARE(prompts.asked[0].text, question);
        QCOMPARE(prompts.asked[0].caption, QStringLiteral("Confirmation"));
        QCOMPARE(prompts.asked[0].defaultButton, QMessageBox::No);
        QVERIFY(f.node(folder, object, alias));
        QVERIFY(f.hostHas(library, object));

        prompts.answers = {QMessageBox::Yes};
        f.act(folder, object, "Drop", alias);
        // The second Drop asks the same question again; any third prompt is the error of a refused
        // drop.
        QCOMPARE(prompts.texts().mid(0, 2), (QStringList{question, question}));
        // The node goes exactly when the host dropped the file; a refused drop is reported.
        const bool dropped = !f.hostHas(library, object);
        // The tree must agree with the host either way: node gone exactly when the file is gone,
        // and a refused drop adds an error prompt (2 prompts when dropped, 3 when refused).
        QCOMPARE(!f.node(folder, object, alias), dropped);
        QCOMPARE(prompts.asked.size(), dropped ? 2 : 3);
        // The MYLIB rows must really drop; only the ORVDEMO row is allowed to end either way.
        if (library == u"MYLIB")
            QVERIFY(dropped);
        // Dropping one object leaves its neighbour WORDS in the tree.
        QVERIFY(f.node(QStringLiteral("SQL Tables"), QStringLiteral("WORDS")));
    }

    // The host drops a file's logical files and views with it: the alias is read again, so
    // they leave the tree.
    void droppingATableTakesItsDependentsFromTheTree_data()
    {
        QTest::addColumn<QString>("alias");
        QTest::addColumn<QString>("library");
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("dependentFolder");
        QTest::addColumn<QString>("dependent");
        QTest::newRow("logical file of a physical file")
            << "Demo" << "ORVDEMO" << "Phisical File" << "CUSTMAST" << "Logical File" << "CUSTOPEN";
        QTest::newRow("view of a table") << "My" << "MYLIB" << "SQL Tables" << "ORDERS" << "Others" << "ORDVIEW";
    }

    void droppingATableTakesItsDependentsFromTheTree()
    {
        QFETCH(QString, alias);
        QFETCH(QString, library);
        QFETCH(QString, folder);
        QFETCH(QString, table);
        QFETCH(QString, dependentFolder);
        QFETCH(QString, dependent);
        testsupport::ScriptedPrompter prompts;
        Fixture f;
        // Demo is not loaded by the fixture, so it is loaded here for the ORVDEMO row.
        f.main->aliasTree().LoadAliasObjects(f.aliasNode("Demo"));
        QTreeWidgetItem *before = f.node(dependentFolder, dependent, alias);
        QVERIFY(before);
        // A mark set on the dependent's node; any node found afterwards must lack it, showing the
        // alias was rebuilt with new items rather than the old ones kept.
        const int marker = Qt::UserRole + 100;
        before->setData(0, marker, true);
        prompts.answers = {QMessageBox::Yes};
        f.act(folder, table, "Drop", alias);
        // Only the confirmation is asked, named in SQL naming since the fixture defaults to it.
        QCOMPARE(prompts.texts(), QStringList{QStringLiteral("Delete object %1.%2 ?").arg(library, table)});
        QVERIFY(!f.hostHas(library, table));
        QVERIFY(!f.node(folder, table, alias));
        // The alias was read again: the tree shows the dependent exactly when the host still has it.
        QTreeWidgetItem *after = f.node(dependentFolder, dependent, alias);
        QCOMPARE(bool(after), f.hostHas(library, dependent));
        QVERIFY(!after || !after->data(0, marker).isValid());
        // After the drop the alias is still marked loaded, so its objects are shown again rather
        // than left for a later open.
        QVERIFY(f.aliasNode(alias.toLatin1().constData())->data(0, TAliasTree::LoadedRole).toBool());
    }

    // Views and logical files built over a dropped file go with it on the host, whatever its
    // kind and wherever they live: every loaded alias shows that.
    void dropTakesDependentsInEveryLoadedAlias_data()
    {
        QTest::addColumn<QString>("setup");
        QTest::addColumn<QString>("alias");
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QString>("dropped");
        QTest::addColumn<QString>("dependentAlias");
        QTest::addColumn<QString>("dependent");
        QTest::newRow("view over a logical file")
            << "CREATE VIEW ORVDEMO.OPENVIEW AS SELECT * FROM ORVDEMO.CUSTOPEN" << "Demo" << "Logical File"
            << "CUSTOPEN" << "Demo" << "OPENVIEW";
        QTest::newRow("view in another library") << "CREATE VIEW OTHER.XVIEW AS SELECT * FROM MYLIB.WORDS" << "My"
                                                 << "SQL Tables" << "WORDS" << "Other" << "XVIEW";
    }

    void dropTakesDependentsInEveryLoadedAlias()
    {
        QFETCH(QString, setup);
        QFETCH(QString, alias);
        QFETCH(QString, folder);
        QFETCH(QString, dropped);
        QFETCH(QString, dependentAlias);
        QFETCH(QString, dependent);
        testsupport::ScriptedPrompter prompts;
        Fixture f;
        // The dependent view is created through a separate connection after the tree was loaded,
        // so the tree does not yet know it.
        testsupport::connect(f.dir.path())->executeDirect(setup);
        f.main->aliasTree().LoadAliasObjects(f.aliasNode("Demo"));
        // Re-reading the dependent's alias makes the new view appear under Others before the drop,
        // so its later absence proves the drop removed it.
        f.main->aliasTree().RefreshAlias(f.aliasNode(dependentAlias.toLatin1().constData()));
        QVERIFY(f.node(QStringLiteral("Others"), dependent, dependentAlias));
        prompts.answers = {QMessageBox::Yes};
        f.act(folder, dropped, "Drop", alias);
        QVERIFY(!f.node(folder, dropped, alias));
        // The view lives in another alias for the second row, so that alias too must be re-read
        // after the drop.
        QVERIFY(!f.node(QStringLiteral("Others"), dependent, dependentAlias));
    }

    void droppingAnOtherObjectOnlyAsks()
    {
        testsupport::ScriptedPrompter prompts;
        Fixture f;
        // The sixth folder of a loaded alias is Others; the check on its text guards the index.
        QTreeWidgetItem *others = f.aliasNode("My")->child(5);
        QCOMPARE(others->text(0), QStringLiteral("Others"));
        auto *odd = new QTreeWidgetItem(others, {QStringLiteral("ODD")});
        // An attribute for which dropStatement yields no statement, so confirming the drop has
        // nothing to run.
        odd->setData(0, TAliasTree::AttributeRole, QChar(u'X'));
        prompts.answers = {QMessageBox::Yes};
        f.act(QStringLiteral("Others"), QStringLiteral("ODD"), "Drop");
        // The question is still asked, but nothing follows it: no error prompt, and the node
        // stays.
        QCOMPARE(prompts.texts(), QStringList{"Delete object MYLIB.ODD ?"});
        QVERIFY(f.node(QStringLiteral("Others"), QStringLiteral("ODD")));
        QCOMPARE(TObjectOps::dropStatement(QChar(u'X'), QStringLiteral("MYLIB"), QStringLiteral("ODD"), true), QString());
    }

    // A failed drop leaves the node as it was.
    void aFailedDropKeepsTheNode()
    {
        testsupport::ScriptedPrompter prompts;
        Fixture f;
        // Dropped through the session without touching the tree, so the node still shows a file
        // the host no longer has.
        f.session->RunStatement(QStringLiteral("DROP TABLE MYLIB.WORDS")); // behind the tree's back
        prompts.answers = {QMessageBox::Yes};
        f.act(QStringLiteral("SQL Tables"), QStringLiteral("WORDS"), "Drop");
        // The second prompt, after the confirmation, reports the failed drop, and the node is
        // kept.
        QCOMPARE(prompts.asked.size(), 2);
        QCOMPARE(prompts.asked[1].caption, QStringLiteral("Error"));
        QVERIFY(f.node(QStringLiteral("SQL Tables"), QStringLiteral("WORDS")));
    }

    // The description is a literal with its quotes doubled, and the node shows it only once
    // the host took it.
    void changeDescription_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("hostHasIt");
        QTest::addColumn<QString>("command"); // empty: nothing logged
        QTest::addColumn<QString>("shown");
        QTest::newRow("short text replaces a long one")
            << "xy" << true << "CHGOBJD OBJ(MYLIB/ORDERS) OBJTYPE(*FILE) TEXT('XY')" << "XY";
        // Typed text is upper-cased and each quote doubled inside the literal: "it's ok" becomes
        // TEXT('IT''S OK'), while the node shows IT'S OK.
        QTest::newRow("quotes doubled") << "it's ok" << true
                                        << "CHGOBJD OBJ(MYLIB/ORDERS) OBJTYPE(*FILE) TEXT('IT''S OK')" << "IT'S OK";
        // Doubling every quote keeps "A') TEXT('B" one literal, TEXT('A'') TEXT(''B'), so no
        // second TEXT parameter is formed.
        QTest::newRow("parameters stay text")
            << "A') TEXT('B" << true << "CHGOBJD OBJ(MYLIB/ORDERS) OBJTYPE(*FILE) TEXT('A'') TEXT(''B')"
            << "A') TEXT('B";
        // The table is dropped first, so the command is still sent but fails; one error prompt
        // follows and the node keeps its old label.
        QTest::newRow("refused by the host") << "NEW" << false
                                             << "CHGOBJD OBJ(MYLIB/ORDERS) OBJTYPE(*FILE) TEXT('NEW')"
                                             << "Orders of the thirty-char text";
    }

    void changeDescription()
    {
        QFETCH(QString, typed);
        QFETCH(bool, hostHasIt);
        QFETCH(QString, command);
        QFETCH(QString, shown);
        testsupport::ScriptedPrompter prompts;
        Fixture f;
        QTreeWidgetItem *node = f.node(QStringLiteral("SQL Tables"), QStringLiteral("ORDERS"));
        // The fixture's label is the starting description, shown trimmed because the role holds it
        // padded.
        QCOMPARE(node->data(0, TAliasTree::DescriptionRole).toString().trimmed(),
                 QStringLiteral("Orders of the thirty-char text"));
        if (!hostHasIt)
            f.session->RunStatement(QStringLiteral("DROP TABLE MYLIB.ORDERS")); // behind the tree's back
        QString start;
        // The handler records what the dialog pre-filled, replaces it and presses OK.
        testsupport::whenShown<TNewNames>([&](TNewNames *d) {
            auto *e = d->findChild<QLineEdit *>(QStringLiteral("E_Descr"));
            start = e->text();
            e->clear();
            QTest::keyClicks(e, typed);
            d->findChild<QPushButton *>(QStringLiteral("B_OK"))->click();
        });
        f.act(QStringLiteral("SQL Tables"), QStringLiteral("ORDERS"), "ChangeObjDesc");
        // The pre-filled description comes back upper-cased, as the edit upper-cases its text.
        QCOMPARE(start.trimmed(), QStringLiteral("ORDERS OF THE THIRTY-CHAR TEXT"));
        QCOMPARE(f.sent, QStringList{command});
        QCOMPARE(prompts.asked.size(), hostHasIt ? 0 : 1);
        QCOMPARE(node->data(0, TAliasTree::DescriptionRole).toString().trimmed(), shown);
        // Whatever the text, the role holds it padded to 50 characters.
        QCOMPARE(node->data(0, TAliasTree::DescriptionRole).toString().size(), 50);
        // The tooltip shows the description without the padding.
        QCOMPARE(node->toolTip(0), shown);
        if (hostHasIt) {
            // The host keeps the same text: the alias read again shows it.
            f.main->aliasTree().RefreshAlias(f.aliasNode("My"));
            QCOMPARE(f.node(QStringLiteral("SQL Tables"), QStringLiteral("ORDERS"))->toolTip(0), shown);
        }
    }

    // Every loaded alias is searched, an alias never opened is not; the status line's texts.
    void searchFindsLoadedObjects_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("asTyped"); // set as is rather than typed (the edit upper-cases)
        QTest::addColumn<QStringList>("rows");
        QTest::addColumn<QString>("status");
        // Typed "ord" is upper-cased to ORD and matched inside names across My and Other in tree
        // order; NEVER.ORDNEVER also contains ORD but its alias was never loaded.
        QTest::newRow("several aliases") << "ord" << false
                                         << QStringList{"MYLIB|SQL Tables|ORDERS", "MYLIB|SQL Tables|WORDS",
                                                        "MYLIB|Alias/DDM|ORDALIAS", "MYLIB|Others|ORDVIEW",
                                                        "OTHER|SQL Tables|BORDER"}
                                         << "5 matching objects founds";
        QTest::newRow("one") << "WORDS" << false << QStringList{"MYLIB|SQL Tables|WORDS"}
                             << "1 matching object found ";
        QTest::newRow("none") << "ZZZ" << false << QStringList() << "No matching object found ";
        // Set directly, "ord" stays lower case and matches nothing, so matching is case-sensitive.
        QTest::newRow("case-sensitive") << "ord" << true << QStringList() << "No matching object found ";
        QTest::newRow("empty") << "" << false << QStringList() << "No matching object found ";
        // NEVER's only object ORDNEVER contains "NEVER", yet no row comes back since that alias
        // was never loaded.
        QTest::newRow("never opened alias") << "NEVER" << false << QStringList() << "No matching object found ";
    }

    void searchFindsLoadedObjects()
    {
        QFETCH(QString, typed);
        QFETCH(bool, asTyped);
        QFETCH(QStringList, rows);
        QFETCH(QString, status);
        testsupport::ScriptedPrompter prompts;
        Fixture f;
        QStringList first, found;
        QString statusText;
        testsupport::whenShown<TSearchObjectForm>([&](TSearchObjectForm *d) {
            auto *edit = d->findChild<QLineEdit *>(QStringLiteral("E_Search"));
            auto *grid = d->findChild<QTableWidget *>(QStringLiteral("LB_Result"));
            // A first search for BORDER must find only OTHER's table; the later search then shows
            // the grid is refilled rather than appended to.
            QTest::keyClicks(edit, QStringLiteral("BORDER"));
            d->findChild<QPushButton *>(QStringLiteral("B_Seek"))->click();
            first = rowTexts(grid);
            edit->clear();
            asTyped ? edit->setText(typed) : QTest::keyClicks(edit, typed);
            d->findChild<QPushButton *>(QStringLiteral("B_Seek"))->click();
            found = rowTexts(grid);
            statusText = d->findChild<QStatusBar *>(QStringLiteral("SB"))->currentMessage();
            // Rejected from inside the handler so the modal search dialog returns and the test can
            // compare what was captured.
            d->reject();
        });
        // The button under the tree runs the action.
        f.main->findChild<QPushButton *>(QStringLiteral("B_Search"))->click();
        QCOMPARE(first, QStringList{"OTHER|SQL Tables|BORDER"});
        QCOMPARE(found, rows);
        QCOMPARE(statusText, status);
    }

    // A double click opens the row's file, also after the tree was read again meanwhile; a row
    // whose file left the tree is dropped.
    void doubleClickOpensTheFileOfTheRow_data()
    {
        QTest::addColumn<bool>("refreshed");
        QTest::addColumn<bool>("dropped");
        QTest::newRow("as found") << false << false;
        QTest::newRow("tree read again") << true << false;
        QTest::newRow("file gone") << true << true;
    }

    void doubleClickOpensTheFileOfTheRow()
    {
        QFETCH(bool, refreshed);
        QFETCH(bool, dropped);
        testsupport::ScriptedPrompter prompts;
        Fixture f;
        bool stillShown = false;
        int rowsLeft = -1;
        testsupport::whenShown<TSearchObjectForm>([&](TSearchObjectForm *d) {
            QTest::keyClicks(d->findChild<QLineEdit *>(QStringLiteral("E_Search")), QStringLiteral("WORDS"));
            d->findChild<QPushButton *>(QStringLiteral("B_Seek"))->click();
            // Dropped behind the tree's back while the row is already in the grid, so the row now
            // names a file the host lacks.
            if (dropped)
                f.session->RunStatement(QStringLiteral("DROP TABLE MYLIB.WORDS"));
            // Re-reading the alias replaces its nodes, so the row must still lead to the file
            // after the tree was rebuilt.
            if (refreshed)
                f.main->aliasTree().RefreshAlias(f.aliasNode("My"));
            auto *grid = d->findChild<QTableWidget *>(QStringLiteral("LB_Result"));
            const QRect cell = grid->visualItemRect(grid->item(0, 2));
            // A double click is a click followed by a double-click event.
            QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
            QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
            stillShown = d->isVisible();
            rowsLeft = grid->rowCount();
            // Only a dialog still open after the double click needs closing; when the file opened,
            // the dialog already closed itself.
            if (stillShown)
                d->reject();
        });
        f.main->action(QStringLiteral("SearchObject"))->trigger();
        QCOMPARE(stillShown, dropped);
        // A found file leaves its one row; a row whose file was dropped is removed, leaving none.
        QCOMPARE(rowsLeft, dropped ? 0 : 1);
        QList<table::TTableForm *> tables;
        // Table windows are counted among the main window's children: one for an opened file, none
        // when the row's file was gone.
        for (ui::TMyChildForm *child : f.main->children())
            if (auto *t = qobject_cast<table::TTableForm *>(child))
                tables << t;
        QCOMPARE(tables.size(), dropped ? 0 : 1);
        if (!dropped) {
            QCOMPARE(tables[0]->fileName(), QStringLiteral("WORDS"));
            QCOMPARE(tables[0]->libraryName(), QStringLiteral("MYLIB"));
            // Opening from the search also makes the file's node the tree's current item.
            QCOMPARE(f.tree().currentItem(), f.node(QStringLiteral("SQL Tables"), QStringLiteral("WORDS")));
        }
    }

    // Details opens the table window; a query on the object names it in the naming in use.
    void detailsAndQueryOpenWindows_data()
    {
        QTest::addColumn<bool>("sqlNaming");
        QTest::addColumn<QString>("query");
        QTest::newRow("sql") << true << "Select * from MYLIB.WORDS";
        QTest::newRow("system") << false << "Select * from MYLIB/WORDS";
    }

    void detailsAndQueryOpenWindows()
    {
        QFETCH(bool, sqlNaming);
        QFETCH(QString, query);
        testsupport::ScriptedPrompter prompts;
        Fixture f(sqlNaming);
        f.act(QStringLiteral("SQL Tables"), QStringLiteral("WORDS"), "CreateQuery");
        f.act(QStringLiteral("SQL Tables"), QStringLiteral("WORDS"), "Details");
        // Children come in the order opened: the query window, then the table window.
        QList<ui::TMyChildForm *> windows = f.main->children();
        QCOMPARE(windows.size(), 2);
        auto *form = qobject_cast<sql::TQueryForm *>(windows[0]);
        QVERIFY(form);
        // The query names the object in the naming in use, '.' for SQL and '/' for system.
        QCOMPARE(form->editor()->text(), query);
        auto *table = qobject_cast<table::TTableForm *>(windows[1]);
        QVERIFY(table);
        QCOMPARE(table->fileName(), QStringLiteral("WORDS"));
        QCOMPARE(table->libraryName(), QStringLiteral("MYLIB"));
        QCOMPARE(prompts.texts(), QStringList());
    }

    // The command runs exactly as typed, natively through the remote command system or as a
    // CL command on the SQL connection; the memo shows "Done" or the host's message.
    void remoteCommand_data()
    {
        QTest::addColumn<bool>("native");
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("message"); // what the memo starts with
        QTest::newRow("native") << true << "CRTLIB LIB(RMTLIB)" << "Done";
        QTest::newRow("sql context") << false << "CRTLIB LIB(RMTLIB)" << "Done";
        // MYLIB already exists, so CRTLIB is refused with the host's message in the memo.
        QTest::newRow("native refused") << true << "CRTLIB LIB(MYLIB)" << "CPF2111";
        // The expected text is empty, which every memo contains, so this row only checks that both
        // memos are the same non-empty, non-"Done" text.
        QTest::newRow("sql context refused") << false << "CRTLIB LIB(MYLIB)" << "";
        QTest::newRow("native not a command") << true << "NOSUCHCMD" << "CPD0030";
    }

    void remoteCommand()
    {
        QFETCH(bool, native);
        QFETCH(QString, command);
        QFETCH(QString, message);
        testsupport::ScriptedPrompter prompts;
        Fixture f;
        QStringList memo;
        testsupport::whenShown<TRemoteCmd>([&](TRemoteCmd *d) {
            QTest::keyClicks(d->findChild<QLineEdit *>(QStringLiteral("E_RmtCmd")), command);
            // Native is the default choice when the dialog opens.
            QVERIFY(d->findChild<QRadioButton *>(QStringLiteral("RB_Native"))->isChecked());
            if (!native)
                d->findChild<QRadioButton *>(QStringLiteral("RB_SQLContext"))->click();
            for (int i = 0; i < 2; ++i) { // the memo is emptied before each run
                d->findChild<QPushButton *>(QStringLiteral("B_Run"))->click();
                memo << d->findChild<QPlainTextEdit *>(QStringLiteral("ResText"))->toPlainText();
            }
            d->findChild<QPushButton *>(QStringLiteral("B_Close"))->click();
        });
        f.main->action(QStringLiteral("RunRmtCmd"))->trigger();
        QCOMPARE(memo.size(), 2);
        QCOMPARE(prompts.texts(), QStringList()); // errors stay in the dialog
        // Both runs go through exactly one path: the remote command system for native, the
        // runner's log for the SQL context, and never the other.
        QCOMPARE(native ? f.client->commands : f.sent, (QStringList{command, command}));
        QCOMPARE(native ? f.sent : f.client->commands, QStringList());
        if (message == u"Done") {
            // The first native or SQL run creates RMTLIB and shows "Done"; the second, with RMTLIB
            // now there, shows the host's message instead.
            QCOMPARE(memo[0], QStringLiteral("Done"));
            // Run again, the library exists: the host's message replaces "Done".
            QVERIFY2(memo[1].contains(QLatin1String("CPF2111")), qPrintable(memo[1]));
        } else {
            // A refused command gives the same message on both runs, and it is never "Done" or
            // empty.
            for (const QString &m : memo) {
                QVERIFY2(m != u"Done" && !m.isEmpty() && m.contains(message), qPrintable(m));
                QCOMPARE(m, memo[0]);
            }
        }
    }

    // Asks nothing; while an upload or a source read works in QTEMP it waits for it to end.
    void clearQTemp_data()
    {
        QTest::addColumn<bool>("memberBusy");
        QTest::newRow("idle") << false;
        QTest::newRow("work member held") << true;
    }

    void clearQTemp()
    {
        QFETCH(bool, memberBusy);
        testsupport::ScriptedPrompter prompts;
        Fixture f;
        // A table in QTEMP to show whether the library was cleared: afterwards selecting from it
        // fails with SQL0204.
        f.session->RunStatement(QStringLiteral("CREATE TABLE QTEMP.SCRATCH (X INTEGER)"));
        std::optional<host::CommandRunner::MemberAliasScope> hold;
        if (memberBusy)
            hold.emplace(f.session->runner());
        f.main->action(QStringLiteral("ClearQTemp"))->trigger();
        // An empty error id shows the select still ran, i.e. QTEMP was not cleared yet.
        const QString error = testsupport::errorId(f.session->SQLConnection(), QStringLiteral("SELECT * FROM QTEMP.SCRATCH"));
        if (memberBusy) {
            QCOMPARE(f.sent, QStringList());
            QCOMPARE(error, QString());
            hold.reset(); // the upload or read ends
            // Releasing the hold lets the waiting clear run on the next event turn, so processing
            // events sends CLRLIB and empties QTEMP.
            QCoreApplication::processEvents();
            QCOMPARE(f.sent, QStringList{"CLRLIB QTEMP"});
            QCOMPARE(prompts.texts(), QStringList());
            QCOMPARE(testsupport::errorId(f.session->SQLConnection(), QStringLiteral("SELECT * FROM QTEMP.SCRATCH")),
                     QStringLiteral("SQL0204"));
            // Taken again before the clear ran: it waits for that holder too.
            f.sent.clear();
            // The first holder is released and a second taken before any event is processed, so
            // the pending clear still finds the runner busy and sends nothing.
            std::optional<host::CommandRunner::MemberAliasScope> first(std::in_place, f.session->runner());
            f.main->action(QStringLiteral("ClearQTemp"))->trigger();
            first.reset();
            host::CommandRunner::MemberAliasScope second(f.session->runner());
            QCoreApplication::processEvents();
            QCOMPARE(f.sent, QStringList());
        } else {
            QCOMPARE(f.sent, QStringList{"CLRLIB QTEMP"});
            QCOMPARE(prompts.texts(), QStringList());
            QCOMPARE(error, QStringLiteral("SQL0204"));
        }
    }

    // Ten commands through the remote command system, each with the time of its own sending.
    void remoteTimeIsSetTenTimes()
    {
        testsupport::ScriptedPrompter prompts;
        Fixture f;
        // Times taken as fixed six-digit hhmmss strings, so comparing them as text orders them as
        // times within one day.
        const QString before = QTime::currentTime().toString(QStringLiteral("hhmmss"));
        f.main->action(QStringLiteral("RmtTimeLocal"))->trigger();
        const QString after = QTime::currentTime().toString(QStringLiteral("hhmmss"));
        QCOMPARE(prompts.texts(), QStringList());
        QCOMPARE(f.sent, QStringList());
        // Exactly ten commands, all through the remote command system; the runner logs none.
        QCOMPARE(f.client->commands.size(), 10);
        static const QRegularExpression pattern(QStringLiteral("^CHGSYSVAL SYSVAL\\(QTIME\\) VALUE\\('(\\d{6})'\\)$"));
        QString previous = before;
        for (const QString &command : std::as_const(f.client->commands)) {
            const QRegularExpressionMatch m = pattern.match(command);
            QVERIFY2(m.hasMatch(), qPrintable(command));
            // Each its own time: never earlier than the one before (a run over midnight aside).
            QVERIFY(before > after || (m.captured(1) >= previous && m.captured(1) <= after));
            previous = m.captured(1);
        }
    }

    // The viewers' captions and texts; a missing file shows the file error and opens nothing.
    void readmeAndLicense_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<bool>("present");
        QTest::newRow("readme") << "Readme" << "Readme.txt" << "Readme file" << true;
        QTest::newRow("license") << "License" << "License.txt" << "LICENSE AGREEMENT" << true;
        QTest::newRow("readme missing") << "Readme" << "Readme.txt" << "" << false;
        QTest::newRow("license missing") << "License" << "License.txt" << "" << false;
    }

    void readmeAndLicense()
    {
        QFETCH(QString, action);
        QFETCH(QString, file);
        QFETCH(QString, caption);
        QFETCH(bool, present);
        testsupport::ScriptedPrompter prompts;
        Fixture f;
        QTemporaryDir texts;
        // The file written ends with one extra newline; the viewer shows body without it.
        const QString body = QStringLiteral("first line of %1\nsecond line").arg(file);
        if (present)
            QVERIFY(testsupport::writeBytes(QDir(texts.path()).filePath(file), body.toUtf8() + '\n'));
        // Pointing the viewers at a temporary directory lets a row give them the file or leave it
        // missing.
        f.main->objectOps().setTextDirectory(texts.path());
        QString shownCaption, shownText;
        int viewers = 0;
        // Closes any viewer that comes up; it goes with the test.
        QTimer watch;
        // The viewer is shown modally, so a zero-interval timer firing inside its event loop
        // records the caption and text and closes it, letting trigger return.
        connect(&watch, &QTimer::timeout, this, [&] {
            for (QWidget *w : QApplication::topLevelWidgets()) {
                auto *v = qobject_cast<TViewSource *>(w);
                if (v && v->isVisible()) {
                    ++viewers;
                    shownCaption = v->windowTitle();
                    shownText = v->text();
                    v->reject();
                }
            }
        });
        watch.start(0);
        f.main->action(action)->trigger();
        if (present) {
            QCOMPARE(viewers, 1);
            QCOMPARE(shownCaption, caption);
            QCOMPARE(shownText, body);
            QCOMPARE(prompts.texts(), QStringList());
        } else {
            // A missing file gives one Error prompt that names the file, and no viewer is opened.
            QCOMPARE(prompts.asked.size(), 1);
            QCOMPARE(prompts.asked[0].caption, QStringLiteral("Error"));
            QVERIFY2(prompts.asked[0].text.contains(file), qPrintable(prompts.asked[0].text));
            // One more event turn lets the watcher run, so a viewer opened late would still be
            // counted.
            QCoreApplication::processEvents(); // the watcher's turn: still no viewer
            QCOMPARE(viewers, 0);
            return;
        }
    }

    // The build puts both texts next to the programs, where the program looks by default.
    void shippedTextsLieNextToTheProgram()
    {
        Fixture f;
        // With no directory set, the texts are looked up beside the test program, and both files
        // must be present there with their expected contents.
        const QDir dir(f.main->objectOps().textDirectory());
        QCOMPARE(dir.absolutePath(), QDir(QCoreApplication::applicationDirPath()).absolutePath());
        QVERIFY(QString::fromUtf8(testsupport::fileBytes(dir.filePath(QStringLiteral("Readme.txt"))))
                    .contains(QLatin1String("Orvesta")));
        const QString license = QString::fromUtf8(testsupport::fileBytes(dir.filePath(QStringLiteral("License.txt"))));
        QVERIFY(license.contains(QLatin1String("GNU GENERAL PUBLIC LICENSE")));
        QVERIFY(license.contains(QLatin1String("Version 3")));
    }
};

// Builds the test's main, creating the application object that the widgets, timers and event loops
// used above need.
QTEST_MAIN(TstObjectOps)
#include "tst_objectops.moc"
