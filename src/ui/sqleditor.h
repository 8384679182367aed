#pragma once

#include <Qsci/qsciscintilla.h>

#include <QPointer>
#include <QString>
#include <functional>

class QMenu;
class QMimeData;
class QsciLexerSQL;

namespace ui {

// The SQL text editor of query windows and the history: SQL highlighting in Courier New,
// line numbers, auto-indent, trailing blanks trimmed on Enter, drops controlled by the owner.
//
// Positions taken and given by this class are Scintilla positions: byte offsets into the
// UTF-8 text, as SCI_POSITIONFROMPOINT and positionFromLineIndex() return them.
class SqlEditor : public QsciScintilla {
    Q_OBJECT

public:
    // Asked while text dragged from elsewhere enters the editor; true claims the drag.
    using DropAcceptor = std::function<bool(const QMimeData *data, QObject *source)>;
    // Called for a claimed drop with the text position under the pointer.
    using DropReceiver = std::function<void(const QMimeData *data, QObject *source, int position)>;

    explicit SqlEditor(QWidget *parent = nullptr);

    // The undo limit is advisory: Scintilla can only empty its undo history, not shorten
    // it, so the value is kept for owners and is not enforced.
    void setUndoLimit(int steps);
    int undoLimit() const { return m_undoLimit; }

    QString wholeText() const { return text(); }
    // Replaces all text as one undoable step; the caret goes to the start.
    void replaceWholeText(const QString &text);
    // Inserts as one undoable step, leaves the caret after the text with no selection and
    // takes the focus.
    void insertAtPosition(int position, const QString &text);
    // Replaces the text between two positions as one undoable step; the caret goes after it.
    void replaceRange(int from, int to, const QString &text);

    int caretPosition() const;
    void setCaretPosition(int position);
    int lengthInBytes() const;

    // The word under the caret, as Ctrl+F1 reports it.
    QString wordAtCaret() const;

    // Drags from other widgets are accepted only when the acceptor claims them; unclaimed
    // drags of the editor's own text keep Scintilla's behaviour. Without an acceptor every
    // text drag keeps Scintilla's behaviour.
    void setDropHandler(DropAcceptor acceptor, DropReceiver receiver);

    // The owner's menu replaces Scintilla's own on right click; nullptr restores it.
    void setContextMenu(QMenu *menu);
    QMenu *contextMenu() const;

    // The family the line-number margin uses: Terminal where it exists, else the system
    // fixed font.
    static QFont marginFont();

signals:
    void contextHelpRequested(const QString &word);

protected:
    bool event(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dragLeaveEvent(QDragLeaveEvent *event) override;
    void dropEvent(QDropEvent *event) override;
    bool focusNextPrevChild(bool next) override;

private:
    bool isOwnDrag(QObject *source) const;
    int positionAt(const QPoint &point) const;
    void trimTrailingBlanks(int line);
    void updateMarginWidth();

    QsciLexerSQL *m_lexer = nullptr;
    int m_undoLimit = 50;
    DropAcceptor m_dropAcceptor;
    DropReceiver m_dropReceiver;
    bool m_dragClaimed = false;
    bool m_newLineAdded = false;
    QPointer<QMenu> m_contextMenu;
};

} // namespace ui
