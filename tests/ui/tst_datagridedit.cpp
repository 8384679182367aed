// Editing a data set through its model and the data grid: edits held per row, written to the
// change log when the row is left, dropped on Esc, refused values kept out with their reason.
#include "db/dataset.h"
#include "testsupport.h"
#include "ui/celldelegate.h"
#include "ui/datagrid.h"
#include "ui/datagridview.h"
#include "ui/datasetmodel.h"

#include <QLineEdit>
#include <QSignalSpy>
#include <QVBoxLayout>
#include <QtTest>

using testsupport::rows;

namespace {

// Column numbers follow the SELECT order in open() (ID, NAME, AMT, QTY), so Id is 0 and Qty is 3
// both for model indexes and for DataSet::value.
enum Col { Id, Name, Amt, Qty };

// Integer cells are checked against a qint64 variant, as in ds->value(0, Qty) == big(1), so the
// expected value is built in that type.
QVariant big(qint64 v)
{
    return QVariant::fromValue<qint64>(v);
}

// A window with the grid over a fresh copy of the table and a second control to take focus.
struct Grid {
    QWidget window;
    // The window is declared first, so it already exists when the view and the line edit are
    // created with it as parent, and it deletes both when it goes.
    ui::DataGridView *view = new ui::DataGridView(&window);
    QLineEdit *other = new QLineEdit(&window);
    ui::DataSetModel model;

    // The data set is not owned here; each test declares its data set before the Grid, so the data
    // set outlives it.
    Grid(db::DataSet *ds, bool editable = true)
    {
        auto *layout = new QVBoxLayout(&window);
        layout->addWidget(view);
        layout->addWidget(other);
        model.setDataSet(ds);
        model.setEditable(editable);
        view->setModel(&model);
        window.resize(600, 400);
        window.show();
    }
    // Returns false when the window is not active before the qWaitForWindowActive timeout; callers
    // QVERIFY the result, so keys are only sent once the window is active and the view has focus.
    bool activate()
    {
        QApplication::setActiveWindow(&window);
        if (!QTest::qWaitForWindowActive(&window))
            return false;
        view->setFocus();
        return true;
    }
    ~Grid() { window.hide(); } // an open editor lets go while the grid still stands
    // The open cell editor; closed ones linger hidden until deleted.
    QLineEdit *editor() const
    {
        // Editors are found by the object name CellEditor, and the first visible one is returned;
        // nullptr means no editor is open, which readOnly relies on.
        for (QLineEdit *e : view->findChildren<QLineEdit *>(QStringLiteral("CellEditor")))
            if (e->isVisible())
                return e;
        return nullptr;
    }
    // Only changing the row leaves it: moving to another column of the same row, as
    // escInEditorClosesItFirst does, keeps the held edits pending.
    void go(int row, int col) { view->setCurrentIndex(model.index(row, col)); }
    // Return in the editor; the delegate commits through a queued call, run here.
    void enter()
    {
        // The key goes to editor(), so an editor must already be open, since with none that call
        // gives nullptr.
        QTest::keyClick(editor(), Qt::Key_Return);
        QCoreApplication::processEvents();
    }
    // Types into the cell as a user does: the first key opens the editor.
    void type(const QString &text)
    {
        // The first character goes to the view and opens the editor as its first character, so
        // typing "Zed" leaves "Zed" in the editor; the rest goes straight to the editor.
        QTest::keyClicks(view, text.left(1));
        if (text.size() > 1)
            QTest::keyClicks(editor(), text.mid(1));
    }
};

} // namespace

// Each test starts from the same three rows, which init writes back.
class TestDataGridEdit : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();

    void editHeldUntilRowLeft();
    void leaveRowByKey();
    void escDropsRow();
    void escInEditorClosesItFirst();
    void refused_data();
    void refused();
    void refusedKeepsEditorOpen();
    void emptiedNullableIsNull();
    void appendedRow_data();
    void appendedRow();
    void appendedRowAppliesAfterAllRows();
    void removeRow();
    void focusLeavingSubmits();
    void focusLeavingKeepsRefusedText();
    void readOnly();
    void characterEditorLimited();

private:
    // The packet is the row count read per fetch; the default of 30 covers all three rows, while a
    // packet of 2 leaves one row unread.
    std::unique_ptr<db::DataSet> open(int packet = 30)
    {
        auto ds = std::make_unique<db::DataSet>(
            m_c->openCursor(QStringLiteral("SELECT ID, NAME, AMT, QTY FROM DGLIB.ED ORDER BY ID")), packet);
        // Only one packet is read, so with a packet of 2 the model starts with two rows.
        ds->fetchMore(); // the first packet, as a grid reads it
        return ds;
    }

    // The connection is released before the data directory in cleanupTestCase, since it works
    // inside that directory.
    std::unique_ptr<testsupport::DataDir> m_dir;
    std::unique_ptr<db::Connection> m_c;
};

void TestDataGridEdit::initTestCase()
{
    m_dir = std::make_unique<testsupport::DataDir>();
    m_c = testsupport::connect(m_dir->path());
    // Schema and table are made once per run; only their rows are reset per test.
    m_c->executeDirect(QStringLiteral("CREATE SCHEMA DGLIB"));
    m_c->executeDirect(QStringLiteral("CREATE TABLE DGLIB.ED (ID INTEGER NOT NULL, NAME CHAR(10), AMT DECIMAL(7, 2), "
                                      "QTY INTEGER, PRIMARY KEY (ID))"));
}

void TestDataGridEdit::cleanupTestCase()
{
    m_c.reset();
    m_dir.reset();
}

void TestDataGridEdit::init()
{
    testsupport::errorId(*m_c, QStringLiteral("DELETE FROM DGLIB.ED")); // SQL0100 when already empty
    // Row 0 is ID 1 (Ann, 10.50, 1), row 1 is ID 2 with a NULL AMT, row 2 is ID 3 with a NULL QTY;
    // the tests rely on these positions and nulls.
    m_c->executeDirect(
        QStringLiteral("INSERT INTO DGLIB.ED VALUES (1, 'Ann', 10.50, 1), (2, 'Bob', NULL, 2), (3, 'Cy', 3.00, NULL)"));
}

void TestDataGridEdit::editHeldUntilRowLeft()
{
    auto ds = open();
    ui::DataSetModel model;
    model.setDataSet(ds.get());
    model.setEditable(true);
    // The spy shows that a held edit is announced to views even though the data set itself is
    // unchanged.
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);

    QVERIFY(model.flags(model.index(0, Amt)).testFlag(Qt::ItemIsEditable));
    // AMT is DECIMAL(7, 2), so values carry two decimals: "7.5" is shown below as "7.50".
    QCOMPARE(model.index(0, Amt).data(Qt::EditRole).toString(), QStringLiteral("10.50"));
    QVERIFY(model.setData(model.index(0, Amt), QStringLiteral("7.5")));
    QVERIFY(model.setData(model.index(0, Name), QStringLiteral("Anne")));
    QVERIFY(model.hasPendingRow());
    QCOMPARE(model.pendingRow(), 0);
    QVERIFY(!changed.isEmpty());
    // Shown, but not yet in the data set.
    QCOMPARE(model.index(0, Amt).data().toString(), QStringLiteral("7.50"));
    QCOMPARE(ds->value(0, Amt).toString(), QStringLiteral("10.50"));
    QVERIFY(!ds->hasChanges());

    // Two edited cells in one row enter the log as a single Modify change.
    model.submitRow();
    QVERIFY(!model.hasPendingRow());
    QCOMPARE(ds->changes().size(), 1);
    QCOMPARE(ds->changes().first().kind, db::DataSet::ChangeKind::Modify);
    QCOMPARE(ds->value(0, Amt).toString(), QStringLiteral("7.50"));
    QCOMPARE(ds->value(0, Name).toString(), QStringLiteral("Anne"));

    // What entered the log is what reaches the host.
    QVERIFY(ds->applyChanges(*m_c, QStringLiteral("DGLIB.ED"), {QStringLiteral("ID")}).isEmpty());
    const QList<db::Row> host = rows(*m_c, QStringLiteral("SELECT NAME, AMT FROM DGLIB.ED WHERE ID = 1"));
    QCOMPARE(host.first().at(0).toString(), QStringLiteral("Anne"));
    QCOMPARE(host.first().at(1).toString(), QStringLiteral("7.50"));
}

void TestDataGridEdit::leaveRowByKey()
{
    auto ds = open();
    Grid g(ds.get());
    QVERIFY(g.activate());
    g.go(1, Name);
    g.type(QStringLiteral("Zed"));
    QVERIFY(g.editor());
    QCOMPARE(g.editor()->text(), QStringLiteral("Zed"));
    // After Return the value is held by the model only; the data set has no change yet.
    g.enter();
    QVERIFY(g.model.hasPendingRow());
    QVERIFY(!ds->hasChanges());

    // Down moves from row 1 to row 2, and leaving the row is what writes its held edits to the
    // log.
    QTest::keyClick(g.view, Qt::Key_Down);
    QCOMPARE(g.view->currentIndex().row(), 2);
    QVERIFY(!g.model.hasPendingRow());
    QCOMPARE(ds->changes().size(), 1);
    QCOMPARE(ds->value(1, Name).toString(), QStringLiteral("Zed"));
}

void TestDataGridEdit::escDropsRow()
{
    auto ds = open();
    Grid g(ds.get());
    QVERIFY(g.activate());
    g.go(0, Qty);
    g.type(QStringLiteral("42"));
    g.enter();
    QCOMPARE(g.model.index(0, Qty).data().toString(), QStringLiteral("42"));

    // Esc on the view with no editor open drops every held edit of the row, so QTY reads 1 again.
    QTest::keyClick(g.view, Qt::Key_Escape);
    QVERIFY(!g.model.hasPendingRow());
    QCOMPARE(g.model.index(0, Qty).data().toString(), QStringLiteral("1"));
    // Leaving the row after Esc writes nothing, which shows no edit was left held.
    QTest::keyClick(g.view, Qt::Key_Down);
    QVERIFY(!ds->hasChanges());
    QCOMPARE(ds->value(0, Qty), big(1));
}

void TestDataGridEdit::escInEditorClosesItFirst()
{
    auto ds = open();
    Grid g(ds.get());
    QVERIFY(g.activate());
    g.go(2, Name);
    g.type(QStringLiteral("Cyd"));
    g.enter();
    // Same row, new column: the Name edit "Cyd" stays held while QTY is edited.
    g.go(2, Qty);
    g.type(QStringLiteral("9"));
    QVERIFY(g.view->isEditing());

    QTest::keyClick(g.editor(), Qt::Key_Escape);
    QVERIFY(!g.view->isEditing());
    QVERIFY(g.model.hasPendingRow()); // the first cell's edit is still held
    QCOMPARE(g.model.index(2, Name).data().toString(), QStringLiteral("Cyd"));
    // QTY of row 2 is NULL from init, so the empty text shows that the typed 9 was dropped.
    QCOMPARE(g.model.index(2, Qty).data().toString(), QString());

    // The second Esc, now on the view, drops the held row with the "Cyd" edit.
    QTest::keyClick(g.view, Qt::Key_Escape);
    QVERIFY(!g.model.hasPendingRow());
    QCOMPARE(g.model.index(2, Name).data().toString(), QStringLiteral("Cy"));
}

void TestDataGridEdit::refused_data()
{
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("reason");
    // Eleven letters against CHAR(10).
    QTest::newRow("too long") << int(Name) << QStringLiteral("ABCDEFGHIJK")
                              << QStringLiteral("NAME holds at most 10 characters.");
    // Six digits before the point, where DECIMAL(7, 2) leaves room for 7 - 2 = 5.
    QTest::newRow("too many digits") << int(Amt) << QStringLiteral("123456")
                                     << QStringLiteral("AMT holds at most 5 digits before the point and 2 after.");
    // One more than the largest INTEGER.
    QTest::newRow("integer out of range")
        << int(Qty) << QStringLiteral("2147483648")
        << QStringLiteral("QTY takes a whole number from -2147483648 to 2147483647.");
    // An empty value for ID, which is NOT NULL.
    QTest::newRow("required emptied") << int(Id) << QString() << QStringLiteral("ID requires a value.");
}

void TestDataGridEdit::refused()
{
    QFETCH(int, column);
    QFETCH(QString, text);
    QFETCH(QString, reason);
    auto ds = open();
    ui::DataSetModel model;
    model.setDataSet(ds.get());
    model.setEditable(true);
    // editRefused carries the row, the column and the reason, checked below as arguments 0, 1 and
    // 2.
    QSignalSpy refusedSpy(&model, &ui::DataSetModel::editRefused);
    const QString before = model.index(1, column).data().toString();

    // A refused value makes setData return false and holds nothing for the row.
    QVERIFY(!model.setData(model.index(1, column), text));
    QCOMPARE(refusedSpy.size(), 1);
    QCOMPARE(refusedSpy.first().at(0).toInt(), 1);
    QCOMPARE(refusedSpy.first().at(1).toInt(), column);
    QCOMPARE(refusedSpy.first().at(2).toString(), reason);
    QVERIFY(!model.hasPendingRow());
    // With nothing held, submitRow adds no change.
    model.submitRow();
    QVERIFY(!ds->hasChanges());
    QCOMPARE(model.index(1, column).data().toString(), before);
}

// The cell is not left with a value its field cannot hold: the editor stays, with the reason.
void TestDataGridEdit::refusedKeepsEditorOpen()
{
    auto ds = open();
    Grid g(ds.get());
    QVERIFY(g.activate());
    g.go(0, Amt);
    // Three decimals where AMT keeps two.
    g.type(QStringLiteral("1.234"));
    QLineEdit *editor = g.editor();
    QVERIFY(editor);
    const QString reason = QStringLiteral("AMT holds at most 5 digits before the point and 2 after.");

    // Return does not close the editor while its text is refused; the reason is shown as its tool
    // tip.
    g.enter();
    QVERIFY(g.view->isEditing());
    QCOMPARE(g.editor(), editor);
    QCOMPARE(editor->toolTip(), reason);

    // Down in a refused editor neither moves the current cell nor closes the editor.
    QTest::keyClick(editor, Qt::Key_Down); // would leave the row
    QCOMPARE(g.editor(), editor);
    QCOMPARE(editor->text(), QStringLiteral("1.234"));
    QCOMPARE(g.view->currentIndex(), g.model.index(0, Amt));
    QVERIFY(!g.model.hasPendingRow());

    // Backspace removes the 4, leaving 1.23, which AMT can hold.
    QTest::keyClick(editor, Qt::Key_Backspace);
    g.enter();
    QVERIFY(!g.view->isEditing());
    QCOMPARE(g.model.index(0, Amt).data().toString(), QStringLiteral("1.23"));
    // Leaving the row writes the held 1.23 as one change.
    QTest::keyClick(g.view, Qt::Key_Down);
    QCOMPARE(ds->value(0, Amt).toString(), QStringLiteral("1.23"));
    QCOMPARE(ds->changes().size(), 1);
}

void TestDataGridEdit::emptiedNullableIsNull()
{
    auto ds = open();
    Grid g(ds.get());
    QVERIFY(g.activate());
    g.go(0, Amt);
    // F2 opens the editor on the current text, unlike typing, which starts it with the typed key.
    QTest::keyClick(g.view, Qt::Key_F2);
    QVERIFY(g.editor());
    QCOMPARE(g.editor()->text(), QStringLiteral("10.50"));
    g.editor()->selectAll();
    // Emptying AMT, which allows NULL, stores a null, where an empty ID is refused.
    QTest::keyClick(g.editor(), Qt::Key_Delete);
    g.enter();
    QTest::keyClick(g.view, Qt::Key_Down);

    QCOMPARE(ds->changes().size(), 1);
    QVERIFY(ds->value(0, Amt).isNull());
    // The stored value is an invalid QVariant, not a typed null.
    QVERIFY(!ds->value(0, Amt).isValid());
    QVERIFY(ds->applyChanges(*m_c, QStringLiteral("DGLIB.ED"), {QStringLiteral("ID")}).isEmpty());
    // The host row reads back as an invalid value as well, that is, NULL.
    QVERIFY(!testsupport::value(*m_c, QStringLiteral("SELECT AMT FROM DGLIB.ED WHERE ID = 1")).isValid());
}

void TestDataGridEdit::appendedRow_data()
{
    QTest::addColumn<QString>("name"); // typed into the new row; empty: nothing typed
    QTest::addColumn<bool>("escape");  // Esc instead of leaving the row
    QTest::addColumn<bool>("kept");
    QTest::newRow("one field set, then left") << QStringLiteral("Dee") << false << true;
    QTest::newRow("one field set, then Esc") << QStringLiteral("Dee") << true << false;
    QTest::newRow("untouched, then left") << QString() << false << false;
}

void TestDataGridEdit::appendedRow()
{
    QFETCH(QString, name);
    QFETCH(bool, escape);
    QFETCH(bool, kept);
    auto ds = open();
    Grid g(ds.get());
    QVERIFY(g.activate());
    QSignalSpy inserted(&g.model, &QAbstractItemModel::rowsInserted);
    QSignalSpy removed(&g.model, &QAbstractItemModel::rowsRemoved);

    // Three rows are shown, so the new row gets index 3.
    const int row = g.model.appendRow();
    QCOMPARE(row, 3);
    QCOMPARE(g.model.rowCount(), 4);
    QCOMPARE(inserted.size(), 1);
    g.go(row, Name);
    // An empty name types nothing, so the new row is left untouched.
    if (!name.isEmpty()) {
        g.type(name);
        g.enter();
    }
    if (escape)
        QTest::keyClick(g.view, Qt::Key_Escape);
    else
        QTest::keyClick(g.view, Qt::Key_Up);

    QVERIFY(!g.model.hasPendingRow());
    // A new row left untouched or dropped by Esc is removed again, with one rowsRemoved signal;
    // one with a value set stays as an Insert change.
    QCOMPARE(g.model.rowCount(), kept ? 4 : 3);
    QCOMPARE(ds->rowCount(), g.model.rowCount());
    QCOMPARE(removed.size(), kept ? 0 : 1);
    QCOMPARE(ds->changes().size(), kept ? 1 : 0);
    if (kept) {
        QCOMPARE(ds->changes().first().kind, db::DataSet::ChangeKind::Insert);
        QCOMPARE(ds->value(row, Name).toString(), name);
        // QTY was never set, so it holds an invalid value rather than a number.
        QVERIFY(!ds->value(row, Qty).isValid()); // never set
    }
}

// Rows not yet read come before the new one, so it stays where the grid shows it.
void TestDataGridEdit::appendedRowAppliesAfterAllRows()
{
    // A packet of 2 leaves ID 3 unread.
    auto ds = open(2);
    ui::DataSetModel model;
    model.setDataSet(ds.get());
    model.setEditable(true);
    QCOMPARE(model.rowCount(), 2);
    // The index is 3, not 2, because appendRow first reads the rest of the rows, which atEnd
    // confirms.
    const int row = model.appendRow();
    QCOMPARE(row, 3);
    QVERIFY(ds->atEnd());
    QVERIFY(!model.canFetchMore({}));
    // The new row gets an ID so the insert has its key when applied.
    QVERIFY(model.setData(model.index(row, Id), QStringLiteral("4")));
    QVERIFY(model.setData(model.index(row, Name), QStringLiteral("Dee")));
    model.submitRow();
    QCOMPARE(model.index(3, Name).data().toString(), QStringLiteral("Dee"));
    QCOMPARE(model.index(2, Name).data().toString(), QStringLiteral("Cy"));
    QVERIFY(ds->applyChanges(*m_c, QStringLiteral("DGLIB.ED"), {QStringLiteral("ID")}).isEmpty());
    QCOMPARE(testsupport::value(*m_c, QStringLiteral("SELECT NAME FROM DGLIB.ED WHERE ID = 4")).toString(),
             QStringLiteral("Dee"));
}

void TestDataGridEdit::removeRow()
{
    auto ds = open();
    ui::DataSetModel model;
    model.setDataSet(ds.get());
    model.setEditable(true);
    // Row 2 now holds an edit that is not yet submitted.
    QVERIFY(model.setData(model.index(2, Name), QStringLiteral("held")));
    // Removing a row writes a Delete to the log at once, without submitRow, and the held row moves
    // from 2 to 1.
    QVERIFY(model.removeRow(0));
    QCOMPARE(model.rowCount(), 2);
    QCOMPARE(model.pendingRow(), 1); // the held row moved up with its edits
    QCOMPARE(model.index(1, Name).data().toString(), QStringLiteral("held"));
    QCOMPARE(ds->changes().size(), 1);
    QCOMPARE(ds->changes().first().kind, db::DataSet::ChangeKind::Delete);

    // Removing the held row drops its pending edits and logs a second change.
    QVERIFY(model.removeRow(1)); // the held row itself: its edits go with it
    QVERIFY(!model.hasPendingRow());
    QCOMPARE(ds->changes().size(), 2);
    QVERIFY(ds->applyChanges(*m_c, QStringLiteral("DGLIB.ED"), {QStringLiteral("ID")}).isEmpty());
    // Ann and Cy are gone, so only ID 2 remains: a count of 1.
    QCOMPARE(testsupport::value(*m_c, QStringLiteral("SELECT COUNT(*) FROM DGLIB.ED")).toLongLong(), 1);
}

void TestDataGridEdit::focusLeavingSubmits()
{
    auto ds = open();
    Grid g(ds.get());
    QVERIFY(g.activate());
    g.go(1, Qty);
    // The editor is still open with 7 not yet committed.
    g.type(QStringLiteral("7"));
    // Straight from the open editor to another control: the cell and the row both go in.
    g.other->setFocus();
    QCOMPARE(QApplication::focusWidget(), g.other);
    QVERIFY(!g.model.hasPendingRow());
    QCOMPARE(ds->changes().size(), 1);
    QCOMPARE(ds->value(1, Qty), big(7));
}

// A refused value is neither written nor thrown away, and the focus goes where the user sent it.
void TestDataGridEdit::focusLeavingKeepsRefusedText()
{
    auto ds = open();
    Grid g(ds.get());
    QVERIFY(g.activate());
    g.go(1, Amt);
    g.type(QStringLiteral("1.234"));
    QLineEdit *editor = g.editor();
    QVERIFY(editor);
    g.other->setFocus();
    // The delegate commits through a queued call, so it has to run before the results are checked.
    QCoreApplication::processEvents();
    QCOMPARE(QApplication::focusWidget(), g.other);
    // The same editor remains visible with the refused text while focus stays on the other
    // control.
    QCOMPARE(g.editor(), editor);
    QCOMPARE(editor->text(), QStringLiteral("1.234"));
    QCOMPARE(editor->toolTip(), QStringLiteral("AMT holds at most 5 digits before the point and 2 after."));
    QVERIFY(!ds->hasChanges());
    QVERIFY(!g.model.hasPendingRow());
}

void TestDataGridEdit::readOnly()
{
    auto ds = open();
    // The model is set up read-only.
    Grid g(ds.get(), false);
    QVERIFY(g.activate());
    QVERIFY(ui::isDataGrid(g.view));
    QVERIFY(!g.model.flags(g.model.index(0, Name)).testFlag(Qt::ItemIsEditable));
    g.go(0, Name);
    // Typing in a read-only grid opens no editor.
    QTest::keyClicks(g.view, QStringLiteral("x"));
    QVERIFY(!g.editor());
    QVERIFY(!g.model.setData(g.model.index(0, Name), QStringLiteral("x")));
    // appendRow gives -1 when the model is not editable.
    QCOMPARE(g.model.appendRow(), -1);
    QVERIFY(!g.model.removeRow(0));
    // Esc with nothing held changes neither the rows nor the log.
    QTest::keyClick(g.view, Qt::Key_Escape);
    QCOMPARE(g.model.rowCount(), 3);
    QVERIFY(!ds->hasChanges());
}

void TestDataGridEdit::characterEditorLimited()
{
    auto ds = open();
    Grid g(ds.get());
    QVERIFY(g.activate());
    g.go(0, Name);
    // Fourteen letters are typed, and the editor keeps the first ten, the width of CHAR(10), so
    // the refusal for eleven is never reached here.
    g.type(QStringLiteral("ABCDEFGHIJKLMN"));
    QCOMPARE(g.editor()->text(), QStringLiteral("ABCDEFGHIJ"));
}

// QTEST_MAIN builds the application object the widgets need and runs every private slot as a test.
QTEST_MAIN(TestDataGridEdit)
#include "tst_datagridedit.moc"
