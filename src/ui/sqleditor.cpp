/*
 * A QScintilla editor set up for SQL: lexer and fonts, a line-number margin that widens with the
 * line count, auto-indent with spaces, and a horizontal scroll width that grows with the longest
 * line. Its helpers replace text by byte position as single undo steps. Enter trims trailing
 * blanks from the line it ends, and Ctrl+F1 emits a help request for the word at the caret. A
 * caller can claim drags through an acceptor and receiver pair, while the editor's own drags keep
 * Scintilla's handling; Tab stays in the editor as text.
 */
#include "ui/sqleditor.h"

#include <Qsci/qscilexersql.h>

#include <QContextMenuEvent>
#include <QDragEnterEvent>
#include <QDragLeaveEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QFontDatabase>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <algorithm>

namespace ui {

namespace {

// Only space and tab count as trailing blanks; other white space is kept.
bool isBlank(int ch)
{
    return ch == ' ' || ch == '\t';
}

} // namespace

SqlEditor::SqlEditor(QWidget *parent) : QsciScintilla(parent)
{
    // In UTF-8 mode the positions used below are byte offsets into the UTF-8 text, not character
    // indexes.
    setUtf8(true);

    QFont textFont(QStringLiteral("Courier New"), 10);
    textFont.setStyleHint(QFont::TypeWriter);
    m_lexer = new QsciLexerSQL(this);
    m_lexer->setDefaultFont(textFont);
    // Style -1 applies the font to every style of the lexer, not just the default one.
    m_lexer->setFont(textFont, -1);
    setLexer(m_lexer);

    // setLexer() restyles the margin, so its font comes afterwards.
    setMarginsFont(marginFont());
    setMarginLineNumbers(0, true);
    updateMarginWidth();
    connect(this, &QsciScintilla::linesChanged, this, &SqlEditor::updateMarginWidth);
    // Scintilla reports each end-of-line character it types as an added character.
    connect(this, &QsciScintillaBase::SCN_CHARADDED, this, [this](int ch) {
        // Only records that an end of line was typed; keyPressEvent clears and reads the flag
        // around one key press.
        if (ch == '\n' || ch == '\r')
            m_newLineAdded = true;
    });

    setAutoIndent(true);
    setTabIndents(true);
    setIndentationsUseTabs(false);
    setBackspaceUnindents(true);
    setAutoCompletionSource(AcsNone);

    // The horizontal bar follows the longest line seen instead of a fixed 2000 pixels.
    SendScintilla(SCI_SETSCROLLWIDTH, 1);
    SendScintilla(SCI_SETSCROLLWIDTHTRACKING, 1);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
}

QFont SqlEditor::marginFont()
{
    const QString wanted = QStringLiteral("Terminal");
    // Terminal is used only when it is installed and fixed-pitch; otherwise the platform's fixed
    // font, so the numbers line up either way.
    if (QFontDatabase::families().contains(wanted, Qt::CaseInsensitive) && QFontDatabase::isFixedPitch(wanted)) {
        QFont font(wanted);
        font.setPointSize(10);
        return font;
    }
    return QFontDatabase::systemFont(QFontDatabase::FixedFont);
}

void SqlEditor::setUndoLimit(int steps)
{
    // Negative counts become 0.
    m_undoLimit = std::max(0, steps);
}

void SqlEditor::replaceWholeText(const QString &text)
{
    const QByteArray bytes = text.toUtf8();
    beginUndoAction();
    SendScintilla(SCI_SETTARGETSTART, 0);
    // The target spans the whole document, so the replacement forms a single undo step; the caret
    // then goes to the start.
    SendScintilla(SCI_SETTARGETEND, lengthInBytes());
    SendScintilla(SCI_REPLACETARGET, static_cast<uintptr_t>(bytes.size()), bytes.constData());
    endUndoAction();
    SendScintilla(SCI_GOTOPOS, 0);
}

void SqlEditor::insertAtPosition(int position, const QString &text)
{
    replaceRange(position, position, text);
    setFocus(Qt::OtherFocusReason);
}

void SqlEditor::replaceRange(int from, int to, const QString &text)
{
    const int length = lengthInBytes();
    // Ends may come in either order and outside the text: from 10 to 4 on 8 bytes gives start 4
    // and end 8. The caret ends after the inserted text, at start plus its UTF-8 length.
    const int start = std::clamp(std::min(from, to), 0, length);
    const int end = std::clamp(std::max(from, to), 0, length);
    const QByteArray bytes = text.toUtf8();
    beginUndoAction();
    SendScintilla(SCI_SETTARGETSTART, start);
    SendScintilla(SCI_SETTARGETEND, end);
    SendScintilla(SCI_REPLACETARGET, static_cast<uintptr_t>(bytes.size()), bytes.constData());
    endUndoAction();
    SendScintilla(SCI_GOTOPOS, start + static_cast<int>(bytes.size()));
}

int SqlEditor::caretPosition() const
{
    return static_cast<int>(SendScintilla(SCI_GETCURRENTPOS));
}

void SqlEditor::setCaretPosition(int position)
{
    SendScintilla(SCI_GOTOPOS, std::clamp(position, 0, lengthInBytes()));
}

int SqlEditor::lengthInBytes() const
{
    return static_cast<int>(SendScintilla(SCI_GETLENGTH));
}

QString SqlEditor::wordAtCaret() const
{
    int line = 0;
    int index = 0;
    getCursorPosition(&line, &index);
    return wordAtLineIndex(line, index);
}

void SqlEditor::setDropHandler(DropAcceptor acceptor, DropReceiver receiver)
{
    // Either handler may be empty. Without an acceptor no drag is claimed; without a receiver a
    // claimed drop is accepted and does nothing.
    m_dropAcceptor = std::move(acceptor);
    m_dropReceiver = std::move(receiver);
}

void SqlEditor::setContextMenu(QMenu *menu)
{
    m_contextMenu = menu;
}

QMenu *SqlEditor::contextMenu() const
{
    return m_contextMenu;
}

bool SqlEditor::event(QEvent *event)
{
    // Ctrl+F1 belongs to the editor even when a window action uses it.
    if (event->type() == QEvent::ShortcutOverride) {
        auto *key = static_cast<QKeyEvent *>(event);
        // Accepting the override keeps the shortcut system from taking the key, so it reaches
        // keyPressEvent; only Ctrl alone matches here.
        if (key->key() == Qt::Key_F1 && key->modifiers() == Qt::ControlModifier) {
            key->accept();
            return true;
        }
    }
    return QsciScintilla::event(event);
}

void SqlEditor::keyPressEvent(QKeyEvent *event)
{
    // The keypad flag is dropped before the modifiers are compared.
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    if (event->key() == Qt::Key_F1) {
        if (modifiers == Qt::ControlModifier) {
            emit contextHelpRequested(wordAtCaret());
            event->accept();
        } else {
            // Plain F1 is the window's help.
            event->ignore();
        }
        return;
    }

    // Read-only editors, and every key other than Return and Enter, go straight to Scintilla.
    const bool newLine = (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && !isReadOnly();
    if (!newLine) {
        QsciScintilla::keyPressEvent(event);
        return;
    }
    // The new line and the trim of the line left are one undo step.
    beginUndoAction();
    // Reset before the key is handled, so only an end of line typed by this press counts.
    m_newLineAdded = false;
    QsciScintilla::keyPressEvent(event);
    // This is the caret's line after the press; the line ended by Enter is the one above it, and
    // only that line is trimmed.
    const int line = static_cast<int>(SendScintilla(SCI_LINEFROMPOSITION, caretPosition()));
    if (m_newLineAdded && line > 0)
        trimTrailingBlanks(line - 1);
    endUndoAction();
}

void SqlEditor::trimTrailingBlanks(int line)
{
    const long start = SendScintilla(SCI_POSITIONFROMLINE, line);
    const long end = SendScintilla(SCI_GETLINEENDPOSITION, line);
    long from = end;
    // Walks back from the line end over spaces and tabs. For "abc \t" at position 0, end is 5 and
    // from stops at 3, so 2 bytes are deleted; an all-blank line is emptied.
    while (from > start && isBlank(static_cast<int>(SendScintilla(SCI_GETCHARAT, from - 1))))
        --from;
    if (from < end)
        SendScintilla(SCI_DELETERANGE, static_cast<unsigned long>(from), end - from);
}

void SqlEditor::updateMarginWidth()
{
    // The margin holds one digit more than the line count needs, and never fewer than three: 5
    // lines reserve "000", 1234 lines "00000".
    const int digits = static_cast<int>(QString::number(std::max(1, lines())).size());
    setMarginWidth(0, QString(std::max(3, digits + 1), QLatin1Char('0')));
}

void SqlEditor::contextMenuEvent(QContextMenuEvent *event)
{
    // Without a menu of its own the editor keeps QScintilla's menu.
    if (!m_contextMenu) {
        QsciScintilla::contextMenuEvent(event);
        return;
    }
    m_contextMenu->popup(event->globalPos());
    event->accept();
}

bool SqlEditor::isOwnDrag(QObject *source) const
{
    // A drag started in the editor or in its viewport counts as its own.
    return source && (source == this || source == viewport());
}

int SqlEditor::positionAt(const QPoint &point) const
{
    // Negative coordinates are clamped to 0 before Scintilla finds the position nearest the point.
    return static_cast<int>(SendScintilla(SCI_POSITIONFROMPOINT, static_cast<unsigned long>(std::max(0, point.x())),
                                          static_cast<long>(std::max(0, point.y()))));
}

void SqlEditor::dragEnterEvent(QDragEnterEvent *event)
{
    // The acceptor decides once, on entry; its answer holds for the moves and the drop that
    // follow.
    m_dragClaimed = m_dropAcceptor && m_dropAcceptor(event->mimeData(), event->source());
    if (m_dragClaimed) {
        setCaretPosition(positionAt(event->position().toPoint()));
        event->acceptProposedAction();
        return;
    }
    // When an acceptor is set, an unclaimed drag from elsewhere is refused instead of being
    // dropped as text; the editor's own drags still move text.
    if (!m_dropAcceptor || isOwnDrag(event->source())) {
        QsciScintilla::dragEnterEvent(event);
        return;
    }
    event->ignore();
}

void SqlEditor::dragMoveEvent(QDragMoveEvent *event)
{
    if (m_dragClaimed) {
        setCaretPosition(positionAt(event->position().toPoint()));
        event->acceptProposedAction();
        return;
    }
    if (!m_dropAcceptor || isOwnDrag(event->source())) {
        QsciScintilla::dragMoveEvent(event);
        return;
    }
    event->ignore();
}

void SqlEditor::dragLeaveEvent(QDragLeaveEvent *event)
{
    if (m_dragClaimed) {
        // Clearing the claim makes the next drag ask the acceptor afresh.
        m_dragClaimed = false;
        event->accept();
        return;
    }
    QsciScintilla::dragLeaveEvent(event);
}

void SqlEditor::dropEvent(QDropEvent *event)
{
    if (m_dragClaimed) {
        m_dragClaimed = false;
        // The receiver gets the byte position under the drop point, together with the data and its
        // source.
        const int position = positionAt(event->position().toPoint());
        event->acceptProposedAction();
        if (m_dropReceiver)
            m_dropReceiver(event->mimeData(), event->source(), position);
        return;
    }
    if (!m_dropAcceptor || isOwnDrag(event->source())) {
        QsciScintilla::dropEvent(event);
        return;
    }
    event->ignore();
}

// Returning false keeps Tab and Shift+Tab from moving focus, so the editor gets them for
// indenting.
bool SqlEditor::focusNextPrevChild(bool)
{
    // Tab is text here, never a focus change.
    return false;
}

} // namespace ui
