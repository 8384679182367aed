// The SQL editor (undoable whole-text replacement and insertion, trimming on Enter, Ctrl+F1,
// owner-controlled drops and menu) and the completion pop-up driven by keys on the editor.
#include "ui/completionpopup.h"
#include "ui/sqleditor.h"
#include "support/keyrecorder.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QListView>
#include <QMenu>
#include <QMimeData>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>
#include <memory>

using ui::CompletionPopup;
using ui::SqlEditor;

namespace {

// The tests compare currentIndex with positions in this list and expect visible items in this
// order, so the order matters.
const QStringList keywords = {QStringLiteral("ADD"),      QStringLiteral("ALIAS"), QStringLiteral("ALL"),
                              QStringLiteral("ALLOCATE"), QStringLiteral("ALTER"), QStringLiteral("AND"),
                              QStringLiteral("SELECT")};

using testsupport::KeyRecorder;

// Builds a window that holds one editor with its completion popup; tests read window.keys to see
// which keys went past the editor.
struct Fixture {
    KeyRecorder window;
    SqlEditor *editor = nullptr;
    CompletionPopup *popup = nullptr;

    Fixture()
    {
        // As owners do: the popup is made before the editor goes into its window.
        editor = new SqlEditor;
        // The popup is attached to the editor under the title "Keywords", with Ctrl+Space as the
        // shortcut that openByShortcut sends.
        popup = new CompletionPopup(editor, QStringLiteral("Keywords"), QKeySequence(Qt::CTRL | Qt::Key_Space));
        // The layout makes the editor a child of window, and narrowsByPrefix expects the open
        // popup to be parented to this same window.
        auto *layout = new QVBoxLayout(&window);
        layout->addWidget(editor);
        window.resize(640, 480);
        window.show();
        window.activateWindow();
        // Several tests check that the editor has focus after a completion, so it must have focus
        // to begin with.
        editor->setFocus();
    }

    void type(const QString &text) { QTest::keyClicks(editor, text); }
    void key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) { QTest::keyClick(editor, key, modifiers); }
    void openByShortcut() { key(Qt::Key_Space, Qt::ControlModifier); }
};

// Owning the fixture through unique_ptr frees the window, and with it the editor, even when a
// QVERIFY leaves the test early. An inactive window only triggers a warning and the test carries
// on.
std::unique_ptr<Fixture> makeFixture()
{
    auto fixture = std::make_unique<Fixture>();
    if (!QTest::qWaitForWindowActive(&fixture->window))
        qWarning("window not active");
    return fixture;
}

// Asks Scintilla for the x pixel of a byte position in viewport coordinates; pointY does the same
// for y. Both are used to place mouse and drag events.
int pointX(const SqlEditor &editor, int position)
{
    return static_cast<int>(editor.SendScintilla(QsciScintillaBase::SCI_POINTXFROMPOSITION, 0UL, long(position)));
}

int pointY(const SqlEditor &editor, int position)
{
    return static_cast<int>(editor.SendScintilla(QsciScintillaBase::SCI_POINTYFROMPOSITION, 0UL, long(position)));
}

} // namespace

class TstSqlEditor : public QObject {
    Q_OBJECT

private slots:
    void columnsAndPlainText_data();
    void columnsAndPlainText();
    void alignedRestOfColumn();
    void narrowsByPrefix_data();
    void narrowsByPrefix();
    void narrowsWhileTyping();
    void completes_data();
    void completes();
    void completionUsesInsertText();
    void escapeClosesWithoutChange();
    void listKeysMoveCurrent_data();
    void listKeysMoveCurrent();
    void doubleClickCompletes();
    void aboutToOpenRefillsItems();
    void popupGoesWithEditor();
    void replaceWholeTextIsOneUndoStep();
    void insertAtPosition_data();
    void insertAtPosition();
    void enterTrimsTrailingBlanks_data();
    void enterTrimsTrailingBlanks();
    void tabIsText();
    void ctrlF1RequestsHelpAndF1Propagates();
    void dropHandlerClaimsDrags();
    void ownerContextMenu();
};

void TstSqlEditor::columnsAndPlainText_data()
{
    QTest::addColumn<QString>("display");
    QTest::addColumn<QStringList>("columns");
    QTest::addColumn<QString>("plain");

    // columnsOf splits the text at each column marker and keeps the blanks. plainText joins the
    // columns with no separator, drops the commands and turns each run of blanks or tabs into one
    // space. So "A.X  " + "CHAR" + "(10) " + "Name" becomes "A.X CHAR(10) Name".
    QTest::newRow("four columns") << QStringLiteral("A.X  \\column{}CHAR\\column{}\\align{R}(10) \\column{}Name")
                                  << QStringList{"A.X  ", "CHAR", "(10) ", "Name"}
                                  << QStringLiteral("A.X CHAR(10) Name");
    QTest::newRow("no commands") << QStringLiteral("SELECT") << QStringList{"SELECT"} << QStringLiteral("SELECT");
    QTest::newRow("blank runs") << QStringLiteral("A \t \\column{}B   C") << QStringList{"A \t ", "B   C"}
                                << QStringLiteral("A B C");
    QTest::newRow("empty column") << QStringLiteral("A\\column{}\\column{}B") << QStringList{"A", "", "B"}
                                  << QStringLiteral("AB");
}

void TstSqlEditor::columnsAndPlainText()
{
    QFETCH(QString, display);
    QFETCH(QStringList, columns);
    QFETCH(QString, plain);
    QCOMPARE(CompletionPopup::columnsOf(display), columns);
    QCOMPARE(CompletionPopup::plainText(display), plain);
}

void TstSqlEditor::alignedRestOfColumn()
{
    // parseColumns also splits each column at its align marker into left and right parts; a column
    // without a marker has an empty right part.
    const auto columns =
        CompletionPopup::parseColumns(QStringLiteral("A.X\\column{}DEC\\align{R}(7,2)\\column{}Price"));
    QCOMPARE(columns.size(), 3);
    QCOMPARE(columns[0].left, QStringLiteral("A.X"));
    QVERIFY(columns[0].right.isEmpty());
    QCOMPARE(columns[1].left, QStringLiteral("DEC"));
    QCOMPARE(columns[1].right, QStringLiteral("(7,2)"));
    QCOMPARE(columns[2].left, QStringLiteral("Price"));
}

void TstSqlEditor::narrowsByPrefix_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QStringList>("visible");

    // Only the word just before the caret narrows the list, and case is ignored: "select al"
    // narrows like "AL". A "(" ends the word, and no match or no word at all shows every item.
    QTest::newRow("AL") << QStringLiteral("SELECT AL") << QStringList{"ALIAS", "ALL", "ALLOCATE", "ALTER"};
    QTest::newRow("lower case") << QStringLiteral("select al") << QStringList{"ALIAS", "ALL", "ALLOCATE", "ALTER"};
    QTest::newRow("ALL") << QStringLiteral("(ALL") << QStringList{"ALL", "ALLOCATE"};
    QTest::newRow("no match shows all") << QStringLiteral("XYZ") << keywords;
    QTest::newRow("no word shows all") << QStringLiteral("SELECT ") << keywords;
}

void TstSqlEditor::narrowsByPrefix()
{
    QFETCH(QString, typed);
    QFETCH(QStringList, visible);
    auto f = makeFixture();
    // An empty second list means no insert texts are given for the items.
    f->popup->setItems(keywords, {});
    f->type(typed);
    f->openByShortcut();

    QVERIFY(f->popup->isOpen());
    QVERIFY(f->popup->isVisible());
    QCOMPARE(f->popup->visibleItemTexts(), visible);
    // currentIndex counts in the full item list, so for "AL" the first visible item, ALIAS, is
    // index 1.
    QCOMPARE(f->popup->currentIndex(), keywords.indexOf(visible.front()));
    // Opening the popup must not change the editor's text.
    QCOMPARE(f->editor->wholeText(), typed);
    // Shown below the caret's line, in the editor's window.
    QCOMPARE(f->popup->parentWidget(), &f->window);
    // caretTop is the top of the first line in window coordinates; the popup's top edge must be
    // below it.
    const int caretTop = f->editor->viewport()->mapTo(&f->window, QPoint(0, pointY(*f->editor, 0))).y();
    QVERIFY(f->popup->geometry().top() > caretTop);
}

void TstSqlEditor::narrowsWhileTyping()
{
    auto f = makeFixture();
    f->popup->setItems(keywords, {});
    f->type(QStringLiteral("X A"));
    f->openByShortcut();
    // The word "A" shows the six keywords that start with A; SELECT is left out.
    QCOMPARE(f->popup->visibleItemTexts(), (QStringList{"ADD", "ALIAS", "ALL", "ALLOCATE", "ALTER", "AND"}));

    // While the popup is open, typed letters still go into the editor and narrow the list again.
    f->type(QStringLiteral("LL"));
    QCOMPARE(f->popup->visibleItemTexts(), (QStringList{"ALL", "ALLOCATE"}));
    QCOMPARE(f->editor->wholeText(), QStringLiteral("X ALL"));

    // "X ALL" becomes "X AL", giving four items. Two more Backspaces leave "X ", an empty word,
    // and the popup stays open with every item.
    f->key(Qt::Key_Backspace);
    QCOMPARE(f->popup->visibleItemTexts(), (QStringList{"ALIAS", "ALL", "ALLOCATE", "ALTER"}));
    f->key(Qt::Key_Backspace);
    f->key(Qt::Key_Backspace);
    QVERIFY(f->popup->isOpen());
    QCOMPARE(f->popup->visibleItemTexts(), keywords);

    // Left of the word start closes.
    f->key(Qt::Key_Left);
    QVERIFY(!f->popup->isOpen());
    QCOMPARE(f->editor->wholeText(), QStringLiteral("X "));

    // So does a character that cannot belong to the word.
    f->editor->setCaretPosition(f->editor->lengthInBytes());
    f->type(QStringLiteral("S"));
    f->openByShortcut();
    QVERIFY(f->popup->isOpen());
    f->type(QStringLiteral(","));
    QVERIFY(!f->popup->isOpen());
    QCOMPARE(f->editor->wholeText(), QStringLiteral("X S,"));
}

void TstSqlEditor::completes_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("expected");

    // Tab and both Enter keys complete without inserting themselves; ( and [ complete and then
    // insert their own character after the word.
    QTest::newRow("Tab") << int(Qt::Key_Tab) << QStringLiteral("SELECT ALL FROM T");
    QTest::newRow("Enter") << int(Qt::Key_Return) << QStringLiteral("SELECT ALL FROM T");
    QTest::newRow("keypad Enter") << int(Qt::Key_Enter) << QStringLiteral("SELECT ALL FROM T");
    QTest::newRow("(") << int(Qt::Key_ParenLeft) << QStringLiteral("SELECT ALL( FROM T");
    QTest::newRow("[") << int(Qt::Key_BracketLeft) << QStringLiteral("SELECT ALL[ FROM T");
}

void TstSqlEditor::completes()
{
    QFETCH(int, key);
    QFETCH(QString, expected);
    auto f = makeFixture();
    f->popup->setItems(keywords, {});
    QSignalSpy completed(f->popup, &CompletionPopup::completed);
    f->editor->setText(QStringLiteral("SELECT AL FROM T"));
    // Position 9 is just after "AL". Down then moves the current item from ALIAS (index 1) to ALL
    // (index 2).
    f->editor->setCaretPosition(9);
    f->openByShortcut();
    f->key(Qt::Key_Down);
    QCOMPARE(f->popup->currentIndex(), keywords.indexOf("ALL"));

    f->key(Qt::Key(key));
    QVERIFY(!f->popup->isOpen());
    // Only the word before the caret is replaced, so " FROM T" stays.
    QCOMPARE(f->editor->wholeText(), expected);
    QCOMPARE(completed.count(), 1);
    QCOMPARE(completed.at(0).at(0).toString(), QStringLiteral("ALL"));
    // The caret ends just after the inserted word and any inserted character, which is the index
    // of " FROM": 10 for the Tab row, 11 for the ( row.
    QCOMPARE(f->editor->caretPosition(), expected.indexOf(QStringLiteral(" FROM")));
    QVERIFY(f->editor->hasFocus());
}

void TstSqlEditor::completionUsesInsertText()
{
    auto f = makeFixture();
    // Items are display texts with column markers; the second list holds, in the same order, the
    // text that a completion inserts.
    f->popup->setFirstColumnChars(10);
    f->popup->setItems({QStringLiteral("CUSTNO\\column{}DEC\\align{R}(7,0)"), QStringLiteral("NAME\\column{}CHAR(30)")},
                       {QStringLiteral("C.CUSTNO"), QStringLiteral("C.NAME")});
    f->type(QStringLiteral("SELECT c.n"));
    f->openByShortcut();
    // Only NAME stays visible; its insert text C.NAME starts with the typed c.n and CUSTNO's does
    // not. Its index in the full list is 1.
    QCOMPARE(f->popup->visibleItemTexts(), QStringList{QStringLiteral("NAME\\column{}CHAR(30)")});
    QCOMPARE(f->popup->currentIndex(), 1);
    // Room for ten bold letters, then the widest second column in the fixed-pitch font.
    QFont bold = f->popup->font();
    bold.setBold(true);
    QFont fixed(QStringLiteral("Courier New"));
    fixed.setStyleHint(QFont::TypeWriter);
    fixed.setPointSizeF(bold.pointSizeF());
    // The width needed is ten bold X characters plus "DEC(7,0)", the left and right parts of the
    // second column joined, measured in a fixed-pitch font of the same point size.
    const int needed = QFontMetrics(bold).horizontalAdvance(QString(10, QLatin1Char('X')))
                       + QFontMetrics(fixed).horizontalAdvance(QStringLiteral("DEC(7,0)"));
    auto *list = f->popup->findChild<QListView *>(QStringLiteral("CompletionList"));
    QVERIFY(list);
    QVERIFY(list->viewport()->width() >= needed);
    // grab paints the popup, so drawing the items is run at least once.
    QVERIFY(!f->popup->grab().isNull());
    f->key(Qt::Key_Tab);
    // Tab replaces c.n with the insert text, not the display text.
    QCOMPARE(f->editor->wholeText(), QStringLiteral("SELECT C.NAME"));
}

void TstSqlEditor::escapeClosesWithoutChange()
{
    auto f = makeFixture();
    f->popup->setItems(keywords, {});
    QSignalSpy completed(f->popup, &CompletionPopup::completed);
    f->type(QStringLiteral("SELECT AL"));
    f->openByShortcut();
    QVERIFY(f->popup->isOpen());

    f->key(Qt::Key_Escape);
    QVERIFY(!f->popup->isOpen());
    QVERIFY(!f->popup->isVisible());
    QCOMPARE(f->editor->wholeText(), QStringLiteral("SELECT AL"));
    QCOMPARE(completed.count(), 0);
    // Escape is used up by the popup and never reaches the window.
    QVERIFY(!f->window.keys.contains(Qt::Key_Escape));

    // Closed, Enter is a new line again.
    f->key(Qt::Key_Return);
    QCOMPARE(f->editor->wholeText(), QStringLiteral("SELECT AL\n"));
}

void TstSqlEditor::listKeysMoveCurrent_data()
{
    QTest::addColumn<QList<int>>("keys");
    QTest::addColumn<int>("current");

    // With 30 items and 12 visible lines the test expects these moves: PageDown goes 0 to 11,
    // three PageDowns stop at the last index, 29, End then PageUp gives 18, and Up at the top or
    // Down at the end stays put.
    QTest::newRow("Down") << QList<int>{Qt::Key_Down} << 1;
    QTest::newRow("Up at top") << QList<int>{Qt::Key_Up} << 0;
    QTest::newRow("Down Down Up") << QList<int>{Qt::Key_Down, Qt::Key_Down, Qt::Key_Up} << 1;
    QTest::newRow("End") << QList<int>{Qt::Key_End} << 29;
    QTest::newRow("End Down") << QList<int>{Qt::Key_End, Qt::Key_Down} << 29;
    QTest::newRow("End Home") << QList<int>{Qt::Key_End, Qt::Key_Home} << 0;
    QTest::newRow("PageDown") << QList<int>{Qt::Key_PageDown} << 11;
    QTest::newRow("PageDown x3") << QList<int>{Qt::Key_PageDown, Qt::Key_PageDown, Qt::Key_PageDown} << 29;
    QTest::newRow("End PageUp") << QList<int>{Qt::Key_End, Qt::Key_PageUp} << 18;
}

void TstSqlEditor::listKeysMoveCurrent()
{
    QFETCH(QList<int>, keys);
    QFETCH(int, current);
    auto f = makeFixture();
    QStringList items;
    for (int i = 0; i < 30; ++i)
        items << QStringLiteral("ITEM%1").arg(i, 2, 10, QLatin1Char('0'));
    f->popup->setItems(items, {});
    f->popup->setVisibleLines(12);
    // The text ends in blanks, so the word before the caret is empty and all 30 items are shown.
    f->editor->setText(QStringLiteral("SELECT\n    "));
    f->editor->setCaretPosition(f->editor->lengthInBytes());
    f->openByShortcut();
    for (int key : keys)
        f->key(Qt::Key(key));
    QVERIFY(f->popup->isOpen());
    QCOMPARE(f->popup->currentIndex(), current);
    // The keys moved the list, not the caret.
    QCOMPARE(f->editor->wholeText(), QStringLiteral("SELECT\n    "));
    QCOMPARE(f->editor->caretPosition(), f->editor->lengthInBytes());
}

void TstSqlEditor::doubleClickCompletes()
{
    auto f = makeFixture();
    f->popup->setItems(keywords, {});
    f->type(QStringLiteral("A"));
    f->openByShortcut();
    auto *list = f->popup->findChild<QListView *>(QStringLiteral("CompletionList"));
    QVERIFY(list);
    // With the word "A", the third row is ALL.
    const QModelIndex third = list->model()->index(2, 0);
    QCOMPARE(third.data().toString(), QStringLiteral("ALL"));

    // A double click is a click followed by a double-click event.
    const QPoint center = list->visualRect(third).center();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, center);
    // A single click only makes the row current; it does not complete.
    QVERIFY(f->popup->isOpen());
    QCOMPARE(f->popup->currentIndex(), 2);
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, center);
    QVERIFY(!f->popup->isOpen());
    // The double click replaces the word "A" with ALL and gives focus back to the editor.
    QCOMPARE(f->editor->wholeText(), QStringLiteral("ALL"));
    QVERIFY(f->editor->hasFocus());
}

void TstSqlEditor::aboutToOpenRefillsItems()
{
    auto f = makeFixture();
    QStringList refill;
    int asked = 0;
    // aboutToOpen is emitted on each attempt to open, whether by shortcut or by openPopup, and the
    // handler refills the items right then.
    connect(f->popup, &CompletionPopup::aboutToOpen, f->popup, [&] {
        ++asked;
        f->popup->setItems(refill, {});
    });

    // Nothing to offer: the popup stays closed.
    f->openByShortcut();
    QCOMPARE(asked, 1);
    QVERIFY(!f->popup->isOpen());

    refill = QStringList{"CUSTNO", "CUSTNAME", "ORDERNO"};
    f->type(QStringLiteral("cu"));
    // Calling openPopup directly also emits aboutToOpen. Three items are loaded, and "cu" narrows
    // them to the two that start with CU, ignoring case.
    f->popup->openPopup();
    QCOMPARE(asked, 2);
    QVERIFY(f->popup->isOpen());
    QCOMPARE(f->popup->itemCount(), 3);
    QCOMPARE(f->popup->visibleItemTexts(), (QStringList{"CUSTNO", "CUSTNAME"}));

    // clear closes the popup and removes all of its items.
    f->popup->clear();
    QVERIFY(!f->popup->isOpen());
    QCOMPARE(f->popup->itemCount(), 0);
}

void TstSqlEditor::popupGoesWithEditor()
{
    auto f = makeFixture();
    f->popup->setItems(keywords, {});
    f->openByShortcut();
    QVERIFY(f->popup->isOpen());
    // The QPointer becomes null when the popup is destroyed. Processing deferred deletes ensures
    // the popup is gone even if it was scheduled with deleteLater.
    QPointer<CompletionPopup> popup(f->popup);
    delete f->editor;
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(popup.isNull());

    // A popup deleted first leaves a working editor.
    auto g = makeFixture();
    // With the popup deleted first, the editor must still take typing and Backspace without the
    // popup.
    delete g->popup;
    g->type(QStringLiteral("AB"));
    g->key(Qt::Key_Backspace);
    QCOMPARE(g->editor->wholeText(), QStringLiteral("A"));
}

void TstSqlEditor::replaceWholeTextIsOneUndoStep()
{
    SqlEditor editor;
    editor.setText(QStringLiteral("SELECT * FROM A"));
    // With the undo history emptied, the replacement is the only step that can be undone.
    editor.SendScintilla(QsciScintillaBase::SCI_EMPTYUNDOBUFFER);
    editor.replaceWholeText(QStringLiteral("SELECT *\n  FROM B\n"));
    QCOMPARE(editor.wholeText(), QStringLiteral("SELECT *\n  FROM B\n"));
    QCOMPARE(editor.wholeText(), editor.text());
    QVERIFY(editor.isUndoAvailable());

    // A single undo brings back the old text and leaves nothing more to undo, so the whole
    // replacement was one step.
    editor.undo();
    QCOMPARE(editor.wholeText(), QStringLiteral("SELECT * FROM A"));
    QVERIFY(!editor.isUndoAvailable());

    // Replacing with an empty string is also undoable, back to the text before it.
    editor.replaceWholeText(QString());
    QVERIFY(editor.wholeText().isEmpty());
    editor.undo();
    QCOMPARE(editor.wholeText(), QStringLiteral("SELECT * FROM A"));
}

void TstSqlEditor::insertAtPosition_data()
{
    QTest::addColumn<QString>("initial");
    QTest::addColumn<int>("position");
    QTest::addColumn<QString>("inserted");
    QTest::addColumn<QString>("expected");

    QTest::newRow("middle") << QStringLiteral("SELECT  FROM T") << 7 << QStringLiteral("A, B")
                            << QStringLiteral("SELECT A, B FROM T");
    QTest::newRow("start") << QStringLiteral("FROM T") << 0 << QStringLiteral("SELECT * ")
                           << QStringLiteral("SELECT * FROM T");
    // A position past the end is treated as the end of the text, so 99 inserts after "SELECT".
    QTest::newRow("past the end") << QStringLiteral("SELECT") << 99 << QStringLiteral(" 1")
                                  << QStringLiteral("SELECT 1");
    QTest::newRow("several lines") << QStringLiteral("X") << 1 << QStringLiteral("\nY\nZ") << QStringLiteral("X\nY\nZ");
}

void TstSqlEditor::insertAtPosition()
{
    QFETCH(QString, initial);
    QFETCH(int, position);
    QFETCH(QString, inserted);
    QFETCH(QString, expected);
    auto f = makeFixture();
    f->editor->setText(initial);
    f->editor->SendScintilla(QsciScintillaBase::SCI_EMPTYUNDOBUFFER);
    // The text is selected and focus is moved to the window, so the test can check that inserting
    // clears the selection and gives focus back to the editor.
    f->editor->selectAll();
    f->window.setFocus();

    f->editor->insertAtPosition(position, inserted);
    QCOMPARE(f->editor->wholeText(), expected);
    QVERIFY(!f->editor->hasSelectedText());
    // The expected caret is min(position, length) plus the inserted length; in the past-the-end
    // row that is min(99,6)+2 = 8.
    const int end = static_cast<int>(std::min<qsizetype>(position, initial.size()) + inserted.size());
    QCOMPARE(f->editor->caretPosition(), end);
    QVERIFY(f->editor->hasFocus());

    f->editor->undo();
    QCOMPARE(f->editor->wholeText(), initial);
}

void TstSqlEditor::enterTrimsTrailingBlanks_data()
{
    QTest::addColumn<QString>("initial");
    QTest::addColumn<int>("caret");
    QTest::addColumn<int>("anchor");
    QTest::addColumn<QString>("expected");

    // Enter deletes spaces and tabs just before the caret, or the selected text, then starts the
    // new line with the old line's indentation. "  FROM T  " becomes "  FROM T\n  ". A selection
    // from 3 to 8 in "A  xx\nyyB" is removed along with the blanks before it, giving "A\nB".
    QTest::newRow("end of line") << QStringLiteral("SELECT *   ") << 11 << 11 << QStringLiteral("SELECT *\n");
    QTest::newRow("tabs too") << QStringLiteral("SELECT * \t ") << 11 << 11 << QStringLiteral("SELECT *\n");
    QTest::newRow("middle of line") << QStringLiteral("SELECT   * FROM T") << 9 << 9
                                    << QStringLiteral("SELECT\n* FROM T");
    QTest::newRow("indented") << QStringLiteral("  FROM T  ") << 10 << 10 << QStringLiteral("  FROM T\n  ");
    QTest::newRow("only blanks") << QStringLiteral("A\n    ") << 6 << 6 << QStringLiteral("A\n\n    ");
    QTest::newRow("nothing to trim") << QStringLiteral("A\nB") << 1 << 1 << QStringLiteral("A\n\nB");
    QTest::newRow("selection over a line end") << QStringLiteral("A  xx\nyyB") << 8 << 3 << QStringLiteral("A\nB");
}

void TstSqlEditor::enterTrimsTrailingBlanks()
{
    QFETCH(QString, initial);
    QFETCH(int, caret);
    QFETCH(int, anchor);
    QFETCH(QString, expected);
    auto f = makeFixture();
    f->editor->setText(initial);
    f->editor->SendScintilla(QsciScintillaBase::SCI_EMPTYUNDOBUFFER);
    // SCI_SETSEL takes the anchor first and the caret second.
    f->editor->SendScintilla(QsciScintillaBase::SCI_SETSEL, static_cast<unsigned long>(anchor), long(caret));

    f->key(Qt::Key_Return);
    QCOMPARE(f->editor->wholeText(), expected);
    // The caret stays where the text after it begins.
    QCOMPARE(f->editor->caretPosition(), int(expected.size() - (initial.size() - caret)));

    // One undo restores the initial text, so trimming and the new line are a single step.
    f->editor->undo();
    QCOMPARE(f->editor->wholeText(), initial);
}

// Tab inserts whitespace and keeps focus in the editor instead of moving focus to the next widget.
void TstSqlEditor::tabIsText()
{
    auto f = makeFixture();
    f->type(QStringLiteral("A"));
    f->key(Qt::Key_Tab);
    QVERIFY(f->editor->hasFocus());
    QVERIFY(f->editor->wholeText().size() > 1);
    QVERIFY(f->editor->wholeText().mid(1).trimmed().isEmpty());
}

void TstSqlEditor::ctrlF1RequestsHelpAndF1Propagates()
{
    auto f = makeFixture();
    QSignalSpy help(f->editor, &SqlEditor::contextHelpRequested);
    f->editor->setText(QStringLiteral("SELECT NAME FROM T"));
    f->editor->setCaretPosition(9);

    // Position 9 lies inside NAME, so Ctrl+F1 asks for help on that word and the key is used up. A
    // plain F1 emits nothing, reaches the window and leaves the text as it is.
    f->key(Qt::Key_F1, Qt::ControlModifier);
    QCOMPARE(help.count(), 1);
    QCOMPARE(help.at(0).at(0).toString(), QStringLiteral("NAME"));
    QVERIFY(!f->window.keys.contains(Qt::Key_F1));

    f->key(Qt::Key_F1);
    QCOMPARE(help.count(), 1);
    QVERIFY(f->window.keys.contains(Qt::Key_F1));
    QCOMPARE(f->editor->wholeText(), QStringLiteral("SELECT NAME FROM T"));
}

void TstSqlEditor::dropHandlerClaimsDrags()
{
    auto f = makeFixture();
    f->editor->setText(QStringLiteral("SELECT  FROM T"));
    QString claimedFormat = QStringLiteral("application/x-field-list");
    int droppedAt = -1;
    // The first callback decides whether the owner claims the dragged data; the second gets the
    // text position of the drop.
    f->editor->setDropHandler([&](const QMimeData *data, QObject *) { return data->hasFormat(claimedFormat); },
                              [&](const QMimeData *, QObject *, int position) { droppedAt = position; });
    QWidget *viewport = f->editor->viewport();
    const int lineMiddle = pointY(*f->editor, 0) + f->editor->textHeight(0) / 2;
    const QPoint atThree(pointX(*f->editor, 3), lineMiddle);
    const QPoint atSeven(pointX(*f->editor, 7), lineMiddle);

    QMimeData fields;
    fields.setData(claimedFormat, "NAME");
    QDragEnterEvent enter(atThree, Qt::CopyAction, &fields, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(viewport, &enter);
    QVERIFY(enter.isAccepted());
    // A claimed drag moves the caret to the position under the pointer, both on enter and on move.
    QCOMPARE(f->editor->caretPosition(), 3);
    QDragMoveEvent move(atSeven, Qt::CopyAction, &fields, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(viewport, &move);
    QVERIFY(move.isAccepted());
    QCOMPARE(f->editor->caretPosition(), 7);
    QDropEvent drop(atSeven, Qt::CopyAction, &fields, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(viewport, &drop);
    QVERIFY(drop.isAccepted());
    QCOMPARE(droppedAt, 7);
    // The owner's drop callback handles the drop, so the editor inserts nothing by itself.
    QCOMPARE(f->editor->wholeText(), QStringLiteral("SELECT  FROM T"));

    // Text from elsewhere that the owner does not claim is refused.
    QMimeData plain;
    plain.setText(QStringLiteral("junk"));
    QDragEnterEvent refused(atThree, Qt::CopyAction, &plain, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(viewport, &refused);
    // Plain text that the first callback does not claim is refused on drag enter.
    QVERIFY(!refused.isAccepted());
}

void TstSqlEditor::ownerContextMenu()
{
    auto f = makeFixture();
    QMenu menu;
    menu.addAction(QStringLiteral("Run"));
    f->editor->setContextMenu(&menu);
    const QPoint local(10, 10);
    QContextMenuEvent event(QContextMenuEvent::Mouse, local, f->editor->viewport()->mapToGlobal(local));
    QApplication::sendEvent(f->editor->viewport(), &event);
    // The owner's menu is shown for the event and the event is accepted. The test goes on while
    // the menu is open, so the menu does not block, and it is hidden again at the end.
    QVERIFY(event.isAccepted());
    QVERIFY(menu.isVisible());
    menu.hide();
}

QTEST_MAIN(TstSqlEditor)
#include "tst_sqleditor.moc"
