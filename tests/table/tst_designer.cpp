// The table designer in the main window: Create Table's single window, editing the field
// list through the actions, keys and field dialog, the SQL and DDS tabs, creation both ways,
// refused names and lists, and a clone of a table window's structure.
#include "app/mainform.h"
#include "app/session.h"
#include "host/generators.h"
#include "support/modal.h"
#include "support/registry.h"
#include "support/scriptedprompter.h"
#include "table/dbform.h"
#include "table/newfield.h"
#include "table/tableform.h"
#include "tablewindows.h"
#include "testsupport.h"
#include "ui/keyedcombobox.h"
#include "ui/memtablemodel.h"

#include <QAction>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableView>
#include <QTimer>
#include <QtTest>

using testsupport::value;

namespace {

// Returns the type's position in host::FieldTypes, or -1 if absent; answer uses it directly as the
// combo index, so the combo's items must follow that list's order.
int rowOf(const QString &name)
{
    const QList<host::FieldType> &types = host::FieldTypes();
    for (int i = 0; i < types.size(); ++i)
        if (types[i].name == name)
            return i;
    return -1;
}

// What the field dialog does when it comes up: fill and save, or cancel.
struct Answer {
    QString name;
    QString type;
    int size = 0;
    bool cancel = false;
};
const Answer Cancel{QString(), QString(), 0, true};

// Registers a handler for the next field dialog shown, so it must be called before the action or
// key that opens the dialog.
void answer(const Answer &a)
{
    testsupport::whenShown<table::TNewField>([a](table::TNewField *d) {
        if (a.cancel) {
            QTest::mouseClick(d->B_Cancel, Qt::LeftButton);
            return;
        }
        d->E_FieldName->setText(a.name);
        d->KC_FieldType->setCurrentIndex(rowOf(a.type));
        // Types such as Date or Time leave the size box disabled, which is why answers for them
        // may give no size.
        if (d->E_Size->isEnabled())
            d->E_Size->setValue(a.size);
        QTest::mouseClick(d->B_Save, Qt::LeftButton);
    });
}

// Field names in list order, trimmed of padding.
QStringList names(const table::TDBForm &form)
{
    QStringList out;
    for (const host::FieldRecord &f : form.fields())
        out << f.WHFLDE.trimmed();
    return out;
}

// Reads the "cnt" column of each row of the field table, giving the numbering the designer keeps.
QList<int> counters(const table::TDBForm &form)
{
    QList<int> out;
    const int cnt = form.DFields->fieldIndex(QStringLiteral("cnt"));
    for (int r = 0; r < form.DFields->rowCount(); ++r)
        out << form.DFields->row(r).value(cnt).toInt();
    return out;
}

// Sends a key press and then a release; with pressedFirst false only the release is sent, to check
// that a lone release is ignored.
void releaseKey(QWidget *w, Qt::Key key, bool pressedFirst = true)
{
    if (pressedFirst) {
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
        QApplication::sendEvent(w, &press);
    }
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier);
    QApplication::sendEvent(w, &release);
}

} // namespace

class TestDesigner : public QObject {
    Q_OBJECT

private:
    testsupport::PrivateRegistry m_registry;
    testsupport::DataDir m_dir;
    std::unique_ptr<db::Connection> m_other; // another job
    std::unique_ptr<Session> m_session;
    std::unique_ptr<TMainForm> m_main;
    std::unique_ptr<testsupport::ScriptedPrompter> m_prompter;

    // Counts DLIB's catalogue entries for the table name through the other connection, binding the
    // name as a parameter.
    bool exists(const QString &table)
    {
        return value(*m_other, QStringLiteral("SELECT COUNT(*) FROM QSYS2.SYSTABLES WHERE TABLE_SCHEMA = 'DLIB' AND "
                                              "TABLE_NAME = ?"),
                     {table})
                   .toInt()
               > 0;
    }
    // Collects the designer windows among the main window's children, in children() order.
    QList<table::TDBForm *> designers() const
    {
        QList<table::TDBForm *> out;
        for (ui::TMyChildForm *c : m_main->children())
            if (auto *d = qobject_cast<table::TDBForm *>(c))
                out << d;
        return out;
    }
    // A designer with the fields given, through Append Field.
    table::TDBForm *designerWith(const QList<Answer> &fields)
    {
        table::TDBForm *form = m_main->CreateTable();
        for (const Answer &a : fields) {
            // Each answer is queued before Append Field triggers, so the dialog it opens finds it.
            answer(a);
            form->action(QStringLiteral("AppendField"))->trigger();
        }
        return form;
    }
    void show(table::TDBForm *form, QWidget *page) { form->PageControl->setCurrentWidget(page); }

private slots:
    void initTestCase()
    {
        // Runs once for the whole run: DLIB and its SOURCE table are shared by all tests, and
        // tables created later persist too, which is why each creating test uses its own table
        // name.
        m_other = testsupport::connect(m_dir.path());
        m_other->executeDirect(QStringLiteral("CREATE SCHEMA DLIB"));
        m_other->executeDirect(QStringLiteral("CREATE TABLE DLIB.SOURCE (ID INTEGER NOT NULL, NAME VARCHAR(30), "
                                              "AMOUNT DECIMAL(9, 2), DAY DATE)"));
    }

    void init()
    {
        m_registry.clear();
        m_prompter = std::make_unique<testsupport::ScriptedPrompter>();
        m_session = std::make_unique<Session>(m_dir.path());
        m_main = std::make_unique<TMainForm>(*m_session);
        m_main->show();
    }

    void cleanup()
    {
        m_main.reset();
        m_session.reset();
        m_prompter.reset();
    }

    // One designer for the action, not in the Window menu.
    void createTableOpensOneDesigner()
    {
        QAction *create = m_main->action(QStringLiteral("CreateTable"));
        QVERIFY(create->isEnabled());
        // Triggering Create Table twice still yields one designer.
        create->trigger();
        create->trigger();
        QCOMPARE(designers().size(), 1);
        table::TDBForm *form = designers().first();
        QCOMPARE(form->windowTitle(), QStringLiteral("Create New Table"));
        QVERIFY(!form->WindowMenuItem);
        QVERIFY(!form->WindowButton);
        QCOMPARE(form->PageControl->currentWidget(), form->TSFields);
        // With no fields yet, creation through DDS is enabled but through SQL is not.
        QVERIFY(form->action(QStringLiteral("CreateViaDDS"))->isEnabled());
        QVERIFY(!form->action(QStringLiteral("CreateViaSQL"))->isEnabled());
        QCOMPARE(form->MemField->rowCount(), 15);
        QCOMPARE(form->PM_Fields->defaultAction(), form->action(QStringLiteral("EditField")));
    }

    // Append, insert, edit and delete keep the order and the numbering; Cancel adds nothing.
    void editingTheList()
    {
        table::TDBForm *form = designerWith({{"A1", "Char", 5}, {"A2", "Zoned", 7}});
        QCOMPARE(names(*form), (QStringList{"A1", "A2"}));
        answer(Cancel);
        form->action(QStringLiteral("AppendField"))->trigger();
        QCOMPARE(names(*form), (QStringList{"A1", "A2"}));

        // Row 1 is made current so the Insert key places the new field before it.
        form->FieldGrid->setCurrentIndex(form->FieldGrid->model()->index(1, 1));
        // The grid hears of one row more, not of a new list.
        QSignalSpy resets(form->FieldGrid->model(), &QAbstractItemModel::modelReset);
        QSignalSpy inserted(form->FieldGrid->model(), &QAbstractItemModel::rowsInserted);
        answer({"B1", "Date"});
        releaseKey(form->FieldGrid, Qt::Key_Insert);
        QCOMPARE(names(*form), (QStringList{"A1", "B1", "A2"}));
        QCOMPARE(resets.size(), 0);
        QCOMPARE(inserted.size(), 1);
        // rowsInserted carries parent, first and last; its first argument 1 shows the field went
        // in at row 1, between A1 and A2.
        QCOMPARE(inserted[0][1].toInt(), 1);
        QCOMPARE(form->currentRow(), 1);

        answer({"B2", "Packed", 9});
        // Return edits the current row, so B1 becomes B2 of type Packed, stored as type letter P.
        releaseKey(form->FieldGrid, Qt::Key_Return);
        QCOMPARE(names(*form), (QStringList{"A1", "B2", "A2"}));
        QCOMPARE(form->fields()[1].WHFLDT, QStringLiteral("P"));
        // Cancel on an edit keeps the field as it was.
        answer(Cancel);
        releaseKey(form->FieldGrid, Qt::Key_Return);
        QCOMPARE(form->fields()[1].WHFLDE, QStringLiteral("B2"));
        // The release of an Enter pressed elsewhere (the one that closed the dialog) opens nothing.
        QSignalSpy edits(form->action(QStringLiteral("EditField")), &QAction::triggered);
        releaseKey(form->FieldGrid, Qt::Key_Return, false);
        QCOMPARE(edits.size(), 0);

        // Delete asks nothing.
        QSignalSpy removed(form->FieldGrid->model(), &QAbstractItemModel::rowsRemoved);
        // Delete removes the current row B2, and row 1, now A2, stays current.
        releaseKey(form->FieldGrid, Qt::Key_Delete);
        QCOMPARE(names(*form), (QStringList{"A1", "A2"}));
        QCOMPARE(removed.size(), 1);
        QCOMPARE(resets.size(), 0);
        QCOMPARE(form->currentRow(), 1);
        QCOMPARE(m_prompter->asked.size(), 0);

        answer({"C1", "Time"});
        // End appends after the last field.
        releaseKey(form->FieldGrid, Qt::Key_End);
        QCOMPARE(names(*form), (QStringList{"A1", "A2", "C1"}));
    }

    // The tabs show the generated source; once the list is empty they keep the last text.
    void sourceTabs()
    {
        table::TDBForm *form = designerWith({{"CODE", "Char", 4}, {"NOTE", "VarChar", 12}});
        form->E_library->setText(QStringLiteral("DLIB"));
        form->E_table->setText(QStringLiteral("TABS"));
        show(form, form->TSSql);
        // The DDL begins with the library and table entered, joined by a period.
        QVERIFY2(form->Memoddl->toPlainText().startsWith(QStringLiteral("CREATE TABLE DLIB.TABS\n(")),
                 qPrintable(form->Memoddl->toPlainText()));
        QVERIFY(form->Memoddl->toPlainText().contains(QStringLiteral("VARCHAR(12)")));
        show(form, form->TSDds);
        // The DDS record format is named after the table plus R, so TABS gives TABSR.
        QVERIFY(form->MemoDDS->toPlainText().contains(QStringLiteral("R TABSR")));
        const QString ddl = form->Memoddl->toPlainText(), dds = form->MemoDDS->toPlainText();
        show(form, form->TSFields);
        // Each Delete Field removes the current row, so two calls empty the two-field list.
        form->action(QStringLiteral("DeleteField"))->trigger();
        form->action(QStringLiteral("DeleteField"))->trigger();
        QCOMPARE(form->DFields->rowCount(), 0);
        show(form, form->TSSql);
        QCOMPARE(form->Memoddl->toPlainText(), ddl);
        show(form, form->TSDds);
        QCOMPARE(form->MemoDDS->toPlainText(), dds);
    }

    // A creation's busy indication lets events run: a second click then is dropped, not run
    // inside the first.
    void secondCreateWhileRunningIsDropped()
    {
        table::TDBForm *form = designerWith({{"ID", "Integer", 9}});
        form->E_library->setText(QStringLiteral("DLIB"));
        form->E_table->setText(QStringLiteral("ONCE"));
        QAction *create = form->action(QStringLiteral("CreateViaSQL"));
        bool arrivedWhileRunning = false;
        // The zero-delay timer fires only when the first creation lets events run; it records
        // whether the form was busy then and triggers a second creation.
        QTimer::singleShot(0, form, [&] {
            arrivedWhileRunning = form->isRunning();
            create->trigger();
        });
        create->trigger();
        QVERIFY(arrivedWhileRunning);
        // The single prompt is the first creation's success message; the dropped trigger adds
        // none.
        QCOMPARE(m_prompter->asked.size(), 1);
        QCOMPARE(m_prompter->asked[0].text, QStringLiteral("Table DLIB/ONCE created."));
    }

    void createsBothWays_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("table");
        QTest::newRow("sql") << "CreateViaSQL" << "VIASQL";
        QTest::newRow("dds") << "CreateViaDDS" << "VIADDS";
    }

    void createsBothWays()
    {
        QFETCH(QString, action);
        QFETCH(QString, table);
        // TTimeStamp, Integer and VarChar are picked by their names in host::FieldTypes.
        table::TDBForm *form = designerWith({{"ID", "Integer", 9}, {"STAMP", "TTimeStamp"}, {"NOTE", "VarChar", 8}});
        // Library and table are entered in lower case; the message and the catalogue check expect
        // upper case, so the names must be upper-cased on creation.
        form->E_library->setText(QStringLiteral("dlib"));
        form->E_table->setText(table.toLower());
        QVERIFY(form->action(QStringLiteral("CreateViaSQL"))->isEnabled());
        form->action(action)->trigger();
        QCOMPARE(m_prompter->asked.size(), 1);
        QCOMPARE(m_prompter->asked[0].text, QStringLiteral("Table DLIB/%1 created.").arg(table));
        QVERIFY(exists(table));
        const QList<db::Row> columns = testsupport::rows(
            *m_other,
            QStringLiteral("SELECT COLUMN_NAME, DATA_TYPE FROM QSYS2.SYSCOLUMNS WHERE TABLE_SCHEMA = 'DLIB' AND "
                           "TABLE_NAME = ? ORDER BY ORDINAL_POSITION"),
            {table});
        QStringList types;
        for (const db::Row &r : columns)
            types << r[0].toString() + u' ' + r[1].toString();
        // VarChar stays VARCHAR through SQL but becomes CHAR through DDS; the timestamp column
        // reports DATA_TYPE TIMESTMP either way.
        const QString note = action == u"CreateViaSQL" ? QStringLiteral("NOTE VARCHAR") : QStringLiteral("NOTE CHAR");
        QCOMPARE(types, (QStringList{"ID INTEGER", "STAMP TIMESTMP", note}));
    }

    void refused_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("library");
        QTest::addColumn<QString>("table");
        QTest::addColumn<bool>("withFields");
        QTest::addColumn<QString>("message");
        // A table name of one space counts as no name, so names are judged after trimming.
        QTest::newRow("sql, no table name") << "CreateViaSQL" << "DLIB" << " " << true
                                            << "Please enter table name and library";
        QTest::newRow("dds, no library") << "CreateViaDDS" << "" << "T1" << true
                                         << "Please enter table name and library";
        QTest::newRow("sql, library with a period") << "CreateViaSQL" << "DLIB.X" << "T1" << true
                                                    << "DLIB.X is not a valid library name";
        QTest::newRow("dds, table with a quote") << "CreateViaDDS" << "DLIB" << "T'1" << true
                                                 << "T'1 is not a valid table name";
        QTest::newRow("dds, table with a hyphen") << "CreateViaDDS" << "DLIB" << "T-1" << true
                                                  << "T-1 is not a valid table name";
        // The only row without fields, built with CreateTable alone.
        QTest::newRow("dds, no fields") << "CreateViaDDS" << "DLIB" << "NOFIELDS" << false
                                        << "The table has no fields";
    }

    // The designer names what is wrong and runs nothing.
    void refused()
    {
        QFETCH(QString, action);
        QFETCH(QString, library);
        QFETCH(QString, table);
        QFETCH(bool, withFields);
        QFETCH(QString, message);
        table::TDBForm *form = withFields ? designerWith({{"F1", "Char", 3}}) : m_main->CreateTable();
        form->E_library->setText(library);
        form->E_table->setText(table);
        // The action is enabled by hand so the checks run even where the designer would keep it
        // disabled, as with no fields.
        form->action(action)->setEnabled(true);
        form->action(action)->trigger();
        QCOMPARE(m_prompter->asked.size(), 1);
        QVERIFY2(m_prompter->asked[0].text.contains(message), qPrintable(m_prompter->asked[0].text));
        QCOMPARE(m_prompter->asked[0].icon, QMessageBox::Critical);
        // The table name is trimmed as the designer would, so the blank name checks for an empty
        // name.
        QVERIFY(!exists(form->E_table->text().trimmed()));
        // Nothing ran in the program's job: not even the work source file was made.
        QCOMPARE(value(m_session->SQLConnection(),
                       QStringLiteral("SELECT COUNT(*) FROM QSYS2.SYSTABLES WHERE TABLE_SCHEMA = 'QTEMP'"))
                     .toInt(),
                 0);
    }

    // Clone Table Structure: a registered designer of its own with the file's fields, which
    // creates a copy under another name.
    void cloneFromTableWindow()
    {
        // SOURCE is opened as a table, attribute T, from DLIB, created in initTestCase.
        m_main->OpenTable(QStringLiteral("SOURCE"), QStringLiteral("DLIB"), u'F', u'T', QString());
        table::TTableForm *source = testsupport::tableWindow(*m_main, QStringLiteral("SOURCE"));
        QVERIFY(source);
        QAction *clone = source->action(QStringLiteral("CloneTable"));
        QVERIFY(clone->isEnabled());
        clone->trigger();
        clone->trigger();
        // Unlike Create Table, each Clone trigger opens a designer of its own, so two triggers
        // give two.
        QCOMPARE(designers().size(), 2);
        table::TDBForm *form = designers().first();
        QVERIFY(form->WindowMenuItem);
        QVERIFY(form->WindowButton);
        QCOMPARE(form->WindowImageIndex, 9);
        QCOMPARE(names(*form), (QStringList{"ID", "NAME", "AMOUNT", "DAY"}));
        // The cloned fields are numbered 1 to 4 in the file's order.
        QCOMPARE(counters(*form), (QList<int>{1, 2, 3, 4}));
        QCOMPARE(form->E_library->text(), QStringLiteral("DLIB"));
        form->E_table->setText(QStringLiteral("SRCCOPY"));
        form->action(QStringLiteral("CreateViaSQL"))->trigger();
        QVERIFY(exists(QStringLiteral("SRCCOPY")));
        const QString shape = QStringLiteral("SELECT COLUMN_NAME, DATA_TYPE, LENGTH, NUMERIC_SCALE, IS_NULLABLE FROM "
                                             "QSYS2.SYSCOLUMNS WHERE TABLE_SCHEMA = 'DLIB' AND TABLE_NAME = ? ORDER "
                                             "BY ORDINAL_POSITION");
        // Name, type, length, scale and nullability of every column must match SOURCE's, in order.
        QCOMPARE(testsupport::rows(*m_other, shape, {QStringLiteral("SRCCOPY")}),
                 testsupport::rows(*m_other, shape, {QStringLiteral("SOURCE")}));
        // The Create Table designer is another window still.
        QVERIFY(m_main->CreateTable() != form);
        // Create Table opens a new designer beside the two clones.
        QCOMPARE(designers().size(), 3);
    }
};

QTEST_MAIN(TestDesigner)
#include "tst_designer.moc"
