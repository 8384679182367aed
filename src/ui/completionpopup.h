#pragma once

#include <QFrame>
#include <QKeySequence>
#include <QList>
#include <QPointer>
#include <QStringList>

class QLabel;
class QListView;
class QStringListModel;

namespace ui {

class SqlEditor;
class CompletionDelegate;

// One display column of a completion item: the left-aligned text, then the text that
// follows "\align{R}", right-aligned within the column.
struct CompletionColumn {
    QString left;
    QString right;
};

// The completion list over a SqlEditor: a frame with a title line and a list, shown at the
// caret as a child of the editor's window. The focus stays in the editor; the popup reads
// the editor's keys through an event filter.
//
// Display texts may hold "\column{}" (start the next column) and "\align{R}" (right-align the
// rest of the column). The first column is bold, the others use a fixed-pitch font; a text
// without commands is one plain column.
class CompletionPopup : public QFrame {
    Q_OBJECT

public:
    // The popup lives in the editor's window and goes with the editor.
    CompletionPopup(SqlEditor *editor, const QString &title, const QKeySequence &shortcut);
    ~CompletionPopup() override;

    // An empty insert text (or a missing one) inserts the plain display text.
    void setItems(const QStringList &displayTexts, const QStringList &insertTexts = {});
    void clear();
    int itemCount() const { return static_cast<int>(m_display.size()); }

    // Width of the first column: at least n letters 'X' in the bold list font, and never less than the
    // widest first-column text; 0 fits the widest.
    void setFirstColumnChars(int n);
    int firstColumnChars() const { return m_firstColumnChars; }
    void setVisibleLines(int lines);
    int visibleLines() const { return m_visibleLines; }
    void setTitle(const QString &title);
    QString title() const;
    QKeySequence shortcut() const { return m_shortcut; }

    bool isOpen() const { return m_open; }
    // Index of the chosen item in the full item list, -1 when nothing is chosen.
    int currentIndex() const;
    // Display texts of the items the typed prefix leaves, in item order.
    QStringList visibleItemTexts() const;

    // Emits aboutToOpen(), then shows the items matching the word left of the caret.
    void openPopup();
    void closePopup();

    static QList<CompletionColumn> parseColumns(const QString &displayText);
    // The column texts with the commands removed.
    static QStringList columnsOf(const QString &displayText);
    // The commands removed and runs of blanks reduced to one blank.
    static QString plainText(const QString &displayText);

signals:
    void aboutToOpen();
    void completed(const QString &insertText);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    bool handleKeyPress(QKeyEvent *event);
    bool isShortcut(const QKeyEvent *event) const;
    bool isListKey(const QKeyEvent *event) const;
    void forwardToEditor(QEvent *event);
    void followCaret();
    int wordStartLeftOfCaret() const;
    void applyPrefix(const QString &prefix);
    void moveCurrent(int key);
    void completeCurrent();
    QString insertTextOf(int index) const;
    void updateColumnLayout();
    void place();

    // Liveness is checked through QObject guards only: the editor may be half torn down
    // when it deletes its children or sends its last events.
    SqlEditor *m_editor = nullptr;
    QPointer<QObject> m_editorAlive;
    QPointer<QObject> m_viewport;
    QKeySequence m_shortcut;
    QLabel *m_title = nullptr;
    QListView *m_list = nullptr;
    QStringListModel *m_model = nullptr;
    CompletionDelegate *m_delegate = nullptr;
    QStringList m_display;
    QStringList m_insert;
    QList<int> m_visible;
    int m_firstColumnChars = 0;
    int m_visibleLines = 12;
    int m_wordStart = -1;
    bool m_open = false;
    bool m_forwarding = false;
};

} // namespace ui
