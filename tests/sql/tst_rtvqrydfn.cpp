// "Retrieve QueryDfn Source": listing a registered library's query definitions, retrieving one as
// SQL under both namings, the host's refusals, the busy guard, and the copy into the query window.
#include "emulator/catalog.h"
#include "emulator/testdata.h"
#include "queryfixture.h"
#include "sql/rtvqrydfn.h"
#include "support/modal.h"
#include "support/seededqueries.h"
#include "ui/memtablemodel.h"
#include "ui/sqleditor.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QTableView>
#include <QToolButton>

using testsupport::QueryHost;
using testsupport::ScriptedPrompter;

namespace {

// Prefix of the retrieval command, counted with countOf to see how many retrievals ran.
const QString Retrieve = QStringLiteral("RTVQMQRY ");
// Prefix of the command that lists a library's objects.
const QString List = QStringLiteral("DSPOBJD ");

// Query definitions added to a library of the fixture's system.
void addQueries(QueryHost &h, const QString &library, const QList<emu::TestQueryDefinition> &queries)
{
    // A job of its own on the demo system's store in the fixture's folder adds the definitions. It
    // ends when the function returns, before any dialog reads the library.
    const QString path = emu::HostStore::storePath(h.dir.path(), emu::HostStore::DemoSystem);
    emu::Job job(path, emu::HostStore::DemoSystem, emu::HostStore::DefaultUser);
    emu::addQueryDefinitions(job, library, queries);
}

void registerAliases(QueryHost &h, const QList<std::pair<QString, QString>> &aliasLibraries)
{
    // Each pair becomes one alias record on the same system value, in the given order.
    for (const auto &[alias, library] : aliasLibraries)
        h.aliases.records << host::AliasRecord{alias, QStringLiteral("DEMO400"), library, std::nullopt};
    // The first alias is made current; copyIntoTheQueryWindow moves this afterwards.
    h.aliases.current = 0;
}

std::unique_ptr<sql::TRtvQryDfn> openDialog(QueryHost &h, const QString &library = QString())
{
    // Shown at once so the grid is laid out, since the clicks in doubleClick need real row
    // positions.
    auto dialog = std::make_unique<sql::TRtvQryDfn>(h, h, nullptr, library);
    dialog->show();
    return dialog;
}

int countOf(const QStringList &commands, const QString &start)
{
    return int(std::count_if(commands.begin(), commands.end(), [&](const QString &c) { return c.startsWith(start); }));
}

// Chooses the alias and presses the refresh button.
void refresh(sql::TRtvQryDfn &d, const QString &alias)
{
    // findText gives -1 for an alias that is not offered, which leaves none chosen when refresh is
    // pressed.
    d.CB_Alias->setCurrentIndex(d.CB_Alias->findText(alias));
    d.ToolButton2->click();
}

QStringList listedNames(sql::TRtvQryDfn &d)
{
    QStringList names;
    // Values are trimmed so they compare with plain names.
    for (int r = 0; r < d.DSQuery->rowCount(); ++r)
        names << d.DSQuery->value(r, QStringLiteral("ODOBNM")).toString().trimmed();
    return names;
}

// A double click on the grid row of the named query definition.
void doubleClick(sql::TRtvQryDfn &d, const QString &name)
{
    // For a name not listed, QVERIFY2 fails the test and returns from this helper only; the caller
    // goes on, already failed.
    const int row = int(listedNames(d).indexOf(name));
    QVERIFY2(row >= 0, qPrintable(name));
    const QModelIndex index = d.DSQuery->index(row, 0);
    // Made current and scrolled into view so the row's rectangle lies inside the viewport where
    // the clicks land.
    d.QryGrid->setCurrentIndex(index);
    d.QryGrid->scrollTo(index);
    const QPoint at = d.QryGrid->visualRect(index).center();
    // The view takes a double click only on the row the first click pressed.
    QTest::mouseClick(d.QryGrid->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    QTest::mouseDClick(d.QryGrid->viewport(), Qt::LeftButton, Qt::NoModifier, at);
}

} // namespace

class TstRtvQryDfn : public QObject {
    Q_OBJECT

private slots:
    void listsTheChosenAliasLibrary()
    {
        QueryHost h;
        ScriptedPrompter prompter;
        registerAliases(h, {{"SALES", "QGPL"}, {"DEMO", "ORVDEMO"}});
        // The dialog is opened with QGPL, yet nothing is chosen or listed until an alias is picked
        // and refreshed.
        auto d = openDialog(h, QStringLiteral("QGPL"));
        QCOMPARE(d->windowTitle(), QStringLiteral("Retrieve QueryDfn Source"));
        // Every alias offered, none chosen, nothing listed until a refresh.
        QCOMPARE(d->CB_Alias->count(), 2);
        QCOMPARE(d->CB_Alias->currentIndex(), -1);
        QCOMPARE(d->DQuery.rowCount(), 0);
        QCOMPARE(countOf(h.commands, List), 0);
        refresh(*d, QStringLiteral("DEMO"));
        // The library now comes from the chosen alias, not from the one the dialog was opened
        // with.
        QCOMPARE(d->library(), QStringLiteral("ORVDEMO"));
        QVERIFY(h.commands.contains(
            QStringLiteral("DSPOBJD OBJ(ORVDEMO/*all) OBJTYPE(*QRYDFN) OUTPUT(*OUTFILE) OUTFILE(QTEMP/QRYFILE)")));
        QStringList names, texts;
        // The seeded queries give the expected names and texts, row for row in their order.
        for (const testsupport::SeededQuery &q : testsupport::seededQueries()) {
            names << QString::fromLatin1(q.name);
            texts << QString::fromLatin1(q.text);
        }
        QCOMPARE(listedNames(*d), names);
        for (int r = 0; r < d->DQuery.rowCount(); ++r)
            QCOMPARE(d->DSQuery->value(r, QStringLiteral("ODOBTX")).toString().trimmed(), texts[r]);
        // After a refresh the first row is current, the description column has its own title,
        // nothing was asked and the busy count is back to zero.
        QCOMPARE(d->QryGrid->currentIndex().row(), 0);
        QCOMPARE(d->DSQuery->headerData(1, Qt::Horizontal).toString(), QStringLiteral("Query Description"));
        QVERIFY(prompter.asked.isEmpty());
        QCOMPARE(h.busy, 0);
    }

    // Each seeded query gives two rows, one per naming, each with its own expected text.
    void retrievesSeededDefinitions_data()
    {
        QTest::addColumn<bool>("sqlNaming");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("expected");
        for (const testsupport::SeededQuery &q : testsupport::seededQueries()) {
            QTest::addRow("%s, sql naming", q.name) << true << QString::fromLatin1(q.name) << q.sqlNaming;
            QTest::addRow("%s, system naming", q.name) << false << QString::fromLatin1(q.name) << q.sysNaming;
        }
    }

    void retrievesSeededDefinitions()
    {
        QFETCH(bool, sqlNaming);
        QFETCH(QString, name);
        QFETCH(QString, expected);
        QueryHost h;
        ScriptedPrompter prompter;
        // System naming is set on the host before the dialog opens.
        if (!sqlNaming)
            h.useSystemNaming();
        registerAliases(h, {{"DEMO", "ORVDEMO"}});
        auto d = openDialog(h);
        refresh(*d, QStringLiteral("DEMO"));
        doubleClick(*d, name);
        QVERIFY2(prompter.asked.isEmpty(), qPrintable(prompter.asked.value(0).text));
        QCOMPARE(d->queryName(), name);
        QCOMPARE(d->SE_Query->text(), expected);
        QVERIFY(d->L_ParserWarning->isHidden());
        // The command names the library and the query and asks for its source in QTEMP.
        QVERIFY(h.commands.contains(
            QStringLiteral("RTVQMQRY QMQRY(ORVDEMO/%1) SRCFILE(QTEMP/QRYSRC) SRCMBR(XXXX) ALWQRYDFN(*YES)").arg(name)));
        QVERIFY2(prompter.asked.isEmpty(), qPrintable(prompter.asked.value(0).text));
        // After a retrieval, both the dialog's flag and the host's busy count are cleared.
        QVERIFY(!d->isBusy());
        QCOMPARE(h.busy, 0);
    }

    // The host's header comment names the query definition: a name holding SELECT must not
    // move the cut into it. Blanks inside a literal stay, also where the source line breaks.
    void commentLinesAndLiteralsSurvive_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QString>("expected");
        // Thirteen blanks: " select" plus six blanks, " from" plus eight, " where" plus seven, so
        // a continuation line starts under the first item of its clause.
        const QString col(13, u' ');
        // Both rows expect lower-case keywords and "/" written as "." under SQL naming. In the
        // second row, the connecting "or" stays at the end of its line.
        QTest::newRow("name holding SELECT")
            << "SELECTCUST" << "SELECT CMCUST, CMNAME FROM ORVDEMO/CUSTMAST WHERE CMSTATE = 'OH'"
            << testsupport::retrievedLines({" select      CMCUST,", col + "CMNAME", " from        ORVDEMO.CUSTMAST",
                                            " where       CMSTATE = 'OH'"});
        // The literal crosses the 79th column of the source record.
        QTest::newRow("literal across the record end")
            << "LONGLIT"
            << "SELECT CMCUST, CMNAME, CMCITY FROM ORVDEMO/CUSTMAST WHERE CMNAME = 'GRANITE  HARBOR  SUMMIT  "
               "WILLOW' OR CMCITY = 'A'"
            << testsupport::retrievedLines({" select      CMCUST,", col + "CMNAME,", col + "CMCITY",
                                            " from        ORVDEMO.CUSTMAST",
                                            " where       CMNAME = 'GRANITE  HARBOR  SUMMIT  WILLOW' or",
                                            col + "CMCITY = 'A'"});
    }

    void commentLinesAndLiteralsSurvive()
    {
        QFETCH(QString, name);
        QFETCH(QString, sql);
        QFETCH(QString, expected);
        QueryHost h;
        ScriptedPrompter prompter;
        // One definition with the row's name and SQL is added to ORVDEMO next to the seeded ones.
        addQueries(h, QStringLiteral("ORVDEMO"), {{name, QStringLiteral("Test query"), sql}});
        registerAliases(h, {{"DEMO", "ORVDEMO"}});
        auto d = openDialog(h);
        refresh(*d, QStringLiteral("DEMO"));
        doubleClick(*d, name);
        QCOMPARE(d->SE_Query->text(), expected);
        QVERIFY(prompter.asked.isEmpty());
    }

    void libraryWithoutDefinitionsSaysSo()
    {
        QueryHost h;
        ScriptedPrompter prompter;
        registerAliases(h, {{"DEMO", "ORVDEMO"}, {"GENERAL", "QGPL"}});
        auto d = openDialog(h);
        refresh(*d, QStringLiteral("DEMO"));
        // The seeded library lists three definitions first, so the checks below show that list
        // being emptied.
        QCOMPARE(d->DQuery.rowCount(), 3);
        refresh(*d, QStringLiteral("GENERAL"));
        // The empty library gives exactly one critical error with this fixed text, line break and
        // trailing blank included.
        QCOMPARE(prompter.asked.size(), 1);
        QCOMPARE(prompter.asked[0].caption, QStringLiteral("Error"));
        QCOMPARE(prompter.asked[0].icon, QMessageBox::Critical);
        QCOMPARE(prompter.asked[0].text, QStringLiteral("Cannot retrieve any query.\r\n The library QGPL does not "
                                                        "contain any QRYDFN objects "));
        // The earlier library's list does not stay behind.
        QCOMPARE(d->DQuery.rowCount(), 0);
        QCOMPARE(d->DSQuery->rowCount(), 0);
        QCOMPARE(h.busy, 0);
    }

    void refreshWithoutAliasRunsNothing()
    {
        QueryHost h;
        ScriptedPrompter prompter;
        registerAliases(h, {{"DEMO", "ORVDEMO"}});
        // Opened with ORVDEMO but with no alias chosen: the refresh must not fall back to that
        // library.
        auto d = openDialog(h, QStringLiteral("ORVDEMO"));
        const QStringList before = h.commands;
        d->ToolButton2->click();
        // No command of any kind ran, not only no listing.
        QCOMPARE(h.commands, before);
        QCOMPARE(prompter.asked.size(), 1);
        QVERIFY(prompter.asked[0].text.contains(QStringLiteral("Choose an alias")));
        QCOMPARE(d->DQuery.rowCount(), 0);
    }

    // Orvesta.as4 can be edited by hand: a library that is not an IBM i name reaches no command.
    void invalidAliasLibraryRunsNothing_data()
    {
        // Each row pairs a library an alias could hold with the start of its message; "too long"
        // has eleven characters, one over the ten the name tests allow.
        QTest::addColumn<QString>("library");
        QTest::addColumn<QString>("problem");
        QTest::newRow("empty") << "" << "Specify the library name.";
        QTest::newRow("period") << "ORV.DEMO" << "ORV.DEMO is not a valid library name";
        QTest::newRow("starts with a digit") << "1DEMO" << "1DEMO is not a valid library name";
        QTest::newRow("too long") << "ORVDEMOLIB1" << "ORVDEMOLIB1 is not a valid library name";
        // Text that would add a parameter to the command is refused as a name before any command
        // is built.
        QTest::newRow("CL inside") << "X) OBJTYPE(*ALL" << "X) OBJTYPE(*ALL is not a valid library name";
        QTest::newRow("quote") << "A'B" << "A'B is not a valid library name";
    }

    void invalidAliasLibraryRunsNothing()
    {
        QFETCH(QString, library);
        QFETCH(QString, problem);
        QueryHost h;
        ScriptedPrompter prompter;
        registerAliases(h, {{"BAD", library}});
        auto d = openDialog(h);
        const QStringList before = h.commands;
        refresh(*d, QStringLiteral("BAD"));
        QCOMPARE(h.commands, before);
        QCOMPARE(prompter.asked.size(), 1);
        QVERIFY2(prompter.asked[0].text.startsWith(problem), qPrintable(prompter.asked[0].text));
        QCOMPARE(d->DQuery.rowCount(), 0);
        QCOMPARE(h.busy, 0);
    }

    // The source file stays in QTEMP after the first dialog: opening again in the same job works.
    void secondOpeningInOneJob()
    {
        QueryHost h;
        ScriptedPrompter prompter;
        registerAliases(h, {{"DEMO", "ORVDEMO"}});
        // A new dialog for each opening, destroyed at the end of its turn, on the same host.
        for (int opening = 0; opening < 2; ++opening) {
            auto d = openDialog(h);
            refresh(*d, QStringLiteral("DEMO"));
            doubleClick(*d, QStringLiteral("CUSTBYST"));
            QCOMPARE(d->SE_Query->text(), testsupport::seededQueries().at(0).sqlNaming);
        }
        // Creation runs at both openings even though the first file is still there, and the second
        // retrieval still gave the expected SQL.
        QCOMPARE(countOf(h.commands, QStringLiteral("CRTSRCPF FILE(QTEMP/QRYSRC)")), 2);
        QCOMPARE(countOf(h.commands, Retrieve), 2);
        QVERIFY2(prompter.asked.isEmpty(), qPrintable(prompter.asked.value(0).text));
    }

    // A double click that arrives while a retrieval lets events run is dropped; the flag is
    // cleared afterwards, also when the retrieval fails.
    void doubleClickWhileBusyIsDropped()
    {
        QueryHost h;
        ScriptedPrompter prompter;
        registerAliases(h, {{"DEMO", "ORVDEMO"}});
        auto d = openDialog(h);
        refresh(*d, QStringLiteral("DEMO"));
        bool arrivedWhileBusy = false;
        // The call is posted, so it runs only when events are processed. arrivedWhileBusy shows it
        // ran inside the CUSTBYST retrieval, where its double click on OPENORD must be dropped.
        QMetaObject::invokeMethod(
            d.get(),
            [&] {
                arrivedWhileBusy = d->isBusy();
                doubleClick(*d, QStringLiteral("OPENORD"));
            },
            Qt::QueuedConnection);
        // Counted before the double click, so exactly one more retrieval means OPENORD's never
        // ran.
        const int before = countOf(h.commands, Retrieve);
        doubleClick(*d, QStringLiteral("CUSTBYST"));
        QVERIFY(arrivedWhileBusy);
        QCOMPARE(countOf(h.commands, Retrieve), before + 1);
        QCOMPARE(d->queryName(), QStringLiteral("CUSTBYST"));
        QCOMPARE(d->SE_Query->text(), testsupport::seededQueries().at(0).sqlNaming);
        QVERIFY(!d->isBusy());

        // Gone from the host since the list was read: the error is shown, the flag cleared.
        {
            const QString path = emu::HostStore::storePath(h.dir.path(), emu::HostStore::DemoSystem);
            emu::Job job(path, emu::HostStore::DemoSystem, emu::HostStore::DefaultUser);
            // OPENORD is removed from the host while the dialog still lists it.
            job.catalog().deleteObject(QStringLiteral("ORVDEMO"), QStringLiteral("OPENORD"), QStringLiteral("*QRYDFN"));
        }
        // Earlier prompts are cleared so the count covers only this failing retrieval.
        prompter.asked.clear();
        doubleClick(*d, QStringLiteral("OPENORD"));
        QCOMPARE(prompter.asked.size(), 1);
        QVERIFY2(prompter.asked[0].text.contains(QStringLiteral("OPENORD")), qPrintable(prompter.asked[0].text));
        QVERIFY(!d->isBusy());
        QCOMPARE(h.busy, 0);
        // A later double click retrieves normally, so the flag did not stay set after the failure.
        doubleClick(*d, QStringLiteral("ITEMREORD"));
        QCOMPARE(d->SE_Query->text(), testsupport::seededQueries().at(1).sqlNaming);
    }

    // What the parser cannot read is said below the editor, not in the SQL; the tables read
    // before the error follow the naming, the later ones stay as retrieved.
    void parserWarningShownBelowEditor()
    {
        QueryHost h;
        ScriptedPrompter prompter;
        // The FROM list has an empty item between the two tables, which the parser cannot read.
        addQueries(h, QStringLiteral("ORVDEMO"),
                   {{QStringLiteral("BROKEN"), QStringLiteral("Cannot be read"),
                     QStringLiteral("SELECT CMNAME FROM ORVDEMO/CUSTMAST, , ORVDEMO/ORDHDR")}});
        registerAliases(h, {{"DEMO", "ORVDEMO"}});
        auto d = openDialog(h);
        refresh(*d, QStringLiteral("DEMO"));
        doubleClick(*d, QStringLiteral("BROKEN"));
        const QString text = d->SE_Query->text();
        // CUSTMAST, read before the empty item, takes SQL naming; ORDHDR, after it, keeps its "/".
        QVERIFY2(text.contains(QStringLiteral("ORVDEMO.CUSTMAST")), qPrintable(text));
        QVERIFY2(text.contains(QStringLiteral("ORVDEMO/ORDHDR")), qPrintable(text));
        QVERIFY(!text.contains(QStringLiteral("Internal parser")));
        // isVisibleTo judges the label relative to the dialog.
        QVERIFY(d->L_ParserWarning->isVisibleTo(d.get()));
        QVERIFY2(d->L_ParserWarning->text().startsWith(
                     QStringLiteral("Internal parser cannot validate SQL, although it could ready to run\nMessage: ")),
                 qPrintable(d->L_ParserWarning->text()));
        QVERIFY(prompter.asked.isEmpty());
        // The next retrieval that reads clears it.
        doubleClick(*d, QStringLiteral("CUSTBYST"));
        QVERIFY(d->L_ParserWarning->isHidden());
    }

    // From the query window: the dialog starts on the current alias's library and its SQL
    // replaces the editor's text as one undo step.
    void copyIntoTheQueryWindow()
    {
        QueryHost h;
        ScriptedPrompter prompter;
        registerAliases(h, {{"GENERAL", "QGPL"}, {"DEMO", "ORVDEMO"}});
        // The second alias, DEMO, is current, so the dialog should start on ORVDEMO rather than
        // QGPL.
        h.aliases.current = 1;
        std::unique_ptr<sql::TQueryForm> f(h.open());
        const QString before = QStringLiteral("select 1 from sysibm.sysdummy1");
        f->editor()->setText(before);
        QAction *rtv = f->action(QStringLiteral("RTVQuery"));
        QVERIFY(rtv->isEnabled());
        QString startLibrary;
        // The dialog appears while the action is triggered, so this handler is set first. It
        // lists, retrieves OPENORD and copies its SQL to the query window.
        testsupport::whenShown<sql::TRtvQryDfn>([&](sql::TRtvQryDfn *d) {
            startLibrary = d->library();
            refresh(*d, QStringLiteral("DEMO"));
            doubleClick(*d, QStringLiteral("OPENORD"));
            d->action(QStringLiteral("CopyToQueryW"))->trigger();
        });
        rtv->trigger();
        QCOMPARE(startLibrary, QStringLiteral("ORVDEMO"));
        QCOMPARE(f->editor()->text(), testsupport::seededQueries().at(2).sqlNaming);
        // One undo restores the earlier text whole, so the copy was a single undo step.
        f->editor()->undo();
        QCOMPARE(f->editor()->text(), before);
        QVERIFY2(prompter.asked.isEmpty(), qPrintable(prompter.asked.value(0).text));
    }

    // A failure creating the work source file ends the opening and reaches the query window's
    // error display; nothing is listed.
    void creationFailureReachesTheWindow()
    {
        QueryHost h;
        ScriptedPrompter prompter;
        registerAliases(h, {{"DEMO", "ORVDEMO"}});
        // The host is marked lost and given a command runner on the lost connection, so its host
        // commands fail.
        h.connectionLost = true;
        h.runner = std::make_unique<host::CommandRunner>(h.lostConnection, true);
        std::unique_ptr<sql::TQueryForm> f(h.open());
        f->action(QStringLiteral("RTVQuery"))->trigger();
        // Exactly one prompt, carrying the connection's error.
        QCOMPARE(prompter.asked.size(), 1);
        QVERIFY2(prompter.asked[0].text.contains(QStringLiteral("Connection lost.")),
                 qPrintable(prompter.asked[0].text));
        // No retrieve dialog is left among the top-level windows.
        const QWidgetList windows = QApplication::topLevelWidgets();
        QVERIFY(std::none_of(windows.begin(), windows.end(),
                             [](QWidget *w) { return qobject_cast<sql::TRtvQryDfn *>(w) != nullptr; }));
    }
};

QTEST_MAIN(TstRtvQryDfn)
#include "tst_rtvqrydfn.moc"
