/*
 * Shows a titled list of completions over a SQL editor's window and drives it from the editor's
 * own key events. Event filters on the editor and its viewport do the work: the configured
 * shortcut opens the list, list keys move or accept the current item, and other keys are forwarded
 * to the editor so that the list can re-read the word left of the caret. Display texts may contain
 * column markers. The popup measures all items whenever the items or the font change and hands the
 * widths to a delegate, which paints every row at those widths. Accepting replaces the text from
 * the word start to the caret with the item's insert text.
 */
#include "ui/completionpopup.h"
#include "ui/sqleditor.h"

#include <QApplication>
#include <QFontMetrics>
#include <QFontMetricsF>
#include <QKeyEvent>
#include <QLabel>
#include <QListView>
#include <QPainter>
#include <QRegularExpression>
#include <QScrollBar>
#include <QStringListModel>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

namespace ui {

namespace {

// These are the column separator and the right-align marker inside a display text; parseColumns
// splits on the first, and within a segment on the first occurrence of the second.
const QString columnCommand = QStringLiteral("\\column{}");
const QString alignCommand = QStringLiteral("\\align{R}");
constexpr int cellMargin = 3;
constexpr int columnGap = 6;

// Besides letters and digits, the characters _ $ # @ and the dot continue a word, so a qualified
// name such as a.b is one prefix.
bool isWordChar(QChar ch)
{
    return ch.isLetterOrNumber() || ch == QLatin1Char('_') || ch == QLatin1Char('$') || ch == QLatin1Char('#')
           || ch == QLatin1Char('@') || ch == QLatin1Char('.');
}

// Columns after the first are drawn in this fixed-pitch font, at the base font's size whether that
// size is given in points or in pixels.
QFont fixedFontLike(const QFont &base)
{
    QFont font(QStringLiteral("Courier New"));
    font.setStyleHint(QFont::TypeWriter);
    font.setFixedPitch(true);
    if (base.pointSizeF() > 0)
        font.setPointSizeF(base.pointSizeF());
    else
        font.setPixelSize(base.pixelSize());
    return font;
}

// Rounded up, so that eliding never cuts a text whose column was measured for it.
int advance(const QFontMetricsF &metrics, const QString &text)
{
    // The extra pixel is slack on top of the rounding: a text measured at 40.2 pixels gets 42.
    return text.isEmpty() ? 0 : static_cast<int>(std::ceil(metrics.horizontalAdvance(text))) + 1;
}

QFont boldFontLike(const QFont &base)
{
    QFont font(base);
    font.setBold(true);
    return font;
}

} // namespace

// Paints the display columns of an item at the widths the popup measured over all items.
class CompletionDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // Called from updateColumnLayout whenever the items or the font change; paint and sizeHint
    // read only these values, so all rows share the same widths.
    void setLayout(const QFont &plain, int plainWidth, int firstWidth, const QList<int> &widths)
    {
        m_plain = plain;
        m_bold = boldFontLike(plain);
        m_fixed = fixedFontLike(plain);
        m_plainWidth = plainWidth;
        m_firstWidth = firstWidth;
        m_widths = widths;
    }

    int rowHeight() const
    {
        const int height =
            std::max({QFontMetrics(m_plain).height(), QFontMetrics(m_bold).height(), QFontMetrics(m_fixed).height()});
        // Two pixels of padding over the tallest of the three fonts, so plain rows and column rows
        // have the same height.
        return height + 2;
    }

    int contentWidth() const
    {
        int width = m_firstWidth;
        for (int w : m_widths)
            width += columnGap + w;
        // Column items need the first width plus each further column and its gap, plain items need
        // plainWidth, and the wider of the two wins. Example: a first width of 80 and columns of
        // 30 and 20 give 80+36+26=142, plus 6 for the margins gives 148.
        return 2 * cellMargin + std::max(width, m_plainWidth);
    }

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        QStyleOptionViewItem opt(option);
        initStyleOption(&opt, index);
        // The style draws the background and the selection without any text; the text is painted
        // afterwards, column by column.
        const QString display = opt.text;
        opt.text.clear();
        const QWidget *widget = opt.widget;
        QStyle *style = widget ? widget->style() : QApplication::style();
        style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, widget);

        const bool selected = opt.state & QStyle::State_Selected;
        const QPalette::ColorGroup group = (opt.state & QStyle::State_Enabled) ? QPalette::Normal : QPalette::Disabled;
        painter->save();
        painter->setPen(opt.palette.color(group, selected ? QPalette::HighlightedText : QPalette::Text));

        const QRect row = opt.rect.adjusted(cellMargin, 0, -cellMargin, 0);
        const QList<CompletionColumn> columns = CompletionPopup::parseColumns(display);
        // An item without markers is one plain, left-aligned text in the normal font.
        if (columns.size() == 1 && columns.front().right.isEmpty()) {
            painter->setFont(m_plain);
            drawText(painter, row, columns.front().left, Qt::AlignLeft);
            painter->restore();
            return;
        }
        int x = row.left();
        for (qsizetype i = 0; i < columns.size() && x < row.right(); ++i) {
            const bool first = i == 0;
            // A column beyond those that were measured gets width zero; the loop also stops once x
            // passes the row's right edge.
            const int width = first ? m_firstWidth : (i - 1 < m_widths.size() ? m_widths[i - 1] : 0);
            // The cell is cut at the row's right edge, so the last column is elided rather than
            // drawn past it.
            const QRect cell(x, row.top(), std::min(width, row.right() - x + 1), row.height());
            painter->setFont(first ? m_bold : m_fixed);
            drawText(painter, cell, columns[i].left, Qt::AlignLeft);
            // The left and right parts share the cell, so a segment such as name\align{R}type
            // draws the type flush right.
            drawText(painter, cell, columns[i].right, Qt::AlignRight);
            x += width + columnGap;
        }
        painter->restore();
    }

    QSize sizeHint(const QStyleOptionViewItem &, const QModelIndex &) const override
    {
        return {contentWidth(), rowHeight()};
    }

private:
    static void drawText(QPainter *painter, const QRect &cell, const QString &text, Qt::Alignment alignment)
    {
        if (text.isEmpty())
            return;
        const QString shown = painter->fontMetrics().elidedText(text, Qt::ElideRight, cell.width());
        painter->drawText(cell, static_cast<int>(alignment | Qt::AlignVCenter | Qt::TextSingleLine), shown);
    }

    QFont m_plain;
    QFont m_bold;
    QFont m_fixed;
    int m_plainWidth = 0;
    int m_firstWidth = 0;
    QList<int> m_widths;
};

// The popup is parented to the editor's window, not the editor, so it can extend beyond the
// editor's bounds; m_editorAlive is what the code tests to know the editor still exists.
CompletionPopup::CompletionPopup(SqlEditor *editor, const QString &title, const QKeySequence &shortcut)
    : QFrame(editor ? editor->window() : nullptr), m_editor(editor), m_editorAlive(editor), m_shortcut(shortcut)
{
    setFrameStyle(QFrame::Box | QFrame::Plain);
    setFocusPolicy(Qt::NoFocus);
    setAutoFillBackground(true);

    m_title = new QLabel(title, this);
    m_title->setFocusPolicy(Qt::NoFocus);
    m_title->setMargin(2);
    m_title->setBackgroundRole(QPalette::Button);
    m_title->setAutoFillBackground(true);

    m_model = new QStringListModel(this);
    m_delegate = new CompletionDelegate(this);
    m_list = new QListView(this);
    m_list->setObjectName(QStringLiteral("CompletionList"));
    m_list->setFocusPolicy(Qt::NoFocus);
    m_list->setFrameShape(QFrame::NoFrame);
    m_list->setModel(m_model);
    m_list->setItemDelegate(m_delegate);
    m_list->setUniformItemSizes(true);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_list->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(1, 1, 1, 1);
    layout->setSpacing(0);
    layout->addWidget(m_title);
    layout->addWidget(m_list);

    // A double-click selects the item and accepts it, as Enter does.
    connect(m_list, &QListView::doubleClicked, this, [this](const QModelIndex &index) {
        m_list->setCurrentIndex(index);
        completeCurrent();
    });

    // Measures with the popup's own font before any items are set.
    updateColumnLayout();
    hide();
    if (m_editor) {
        m_viewport = m_editor->viewport();
        m_editor->installEventFilter(this);
        m_viewport->installEventFilter(this);
        // The popup may sit in the window rather than in the editor: it follows the editor out.
        connect(m_editor, &QObject::destroyed, this, [this] {
            closePopup();
            deleteLater();
        });
    }
}

CompletionPopup::~CompletionPopup()
{
    // The viewport may already be gone while the editor tears down its children.
    if (m_editorAlive)
        m_editorAlive->removeEventFilter(this);
    if (m_viewport)
        m_viewport->removeEventFilter(this);
}

// Insert texts pair with display texts by index; a missing or empty one falls back to the
// display's plain text. While the list is open, the filter re-runs against the current prefix;
// otherwise the empty prefix lists all items.
void CompletionPopup::setItems(const QStringList &displayTexts, const QStringList &insertTexts)
{
    m_display = displayTexts;
    m_insert = insertTexts;
    updateColumnLayout();
    if (m_open)
        followCaret();
    else
        applyPrefix(QString());
}

void CompletionPopup::clear()
{
    closePopup();
    // Closing first makes setItems take the closed branch.
    setItems({}, {});
}

void CompletionPopup::setFirstColumnChars(int n)
{
    m_firstColumnChars = std::max(0, n);
    updateColumnLayout();
}

void CompletionPopup::setVisibleLines(int lines)
{
    m_visibleLines = std::max(1, lines);
    if (m_open)
        place();
}

void CompletionPopup::setTitle(const QString &title)
{
    m_title->setText(title);
}

QString CompletionPopup::title() const
{
    return m_title->text();
}

// Maps the list row back to an index into the full item lists, because the model holds only the
// filtered items.
int CompletionPopup::currentIndex() const
{
    const int row = m_list->currentIndex().row();
    return row >= 0 && row < m_visible.size() ? m_visible[row] : -1;
}

QStringList CompletionPopup::visibleItemTexts() const
{
    QStringList texts;
    texts.reserve(m_visible.size());
    for (int index : m_visible)
        texts << m_display[index];
    return texts;
}

void CompletionPopup::openPopup()
{
    if (!m_editorAlive)
        return;
    // Listeners of aboutToOpen may delete the popup or the editor, or call setItems; the guard
    // returns when either is gone.
    QPointer<CompletionPopup> self(this);
    emit aboutToOpen();
    if (!self || !m_editorAlive)
        return;
    // The check comes after the signal, so a listener can still supply the items; with none, the
    // popup stays closed.
    if (m_display.isEmpty()) {
        closePopup();
        return;
    }
    m_wordStart = wordStartLeftOfCaret();
    m_open = true;
    // The list opens already filtered by the part of the word typed so far: with the caret after
    // "SEL", only items whose insert text starts with "sel", in any case, remain.
    applyPrefix(m_editor->text(m_wordStart, m_editor->caretPosition()));
    place();
    show();
    raise();
}

void CompletionPopup::closePopup()
{
    m_open = false;
    m_wordStart = -1;
    hide();
}

QList<CompletionColumn> CompletionPopup::parseColumns(const QString &displayText)
{
    QList<CompletionColumn> columns;
    for (const QString &segment : displayText.split(columnCommand)) {
        // Only the first align marker splits a segment; any later ones are removed from the right
        // part, so a\align{R}b\align{R}c gives left "a" and right "bc".
        const qsizetype align = segment.indexOf(alignCommand);
        if (align < 0)
            columns.append({segment, QString()});
        else
            columns.append({segment.left(align), segment.mid(align + alignCommand.size()).remove(alignCommand)});
    }
    return columns;
}

QStringList CompletionPopup::columnsOf(const QString &displayText)
{
    QStringList texts;
    for (const CompletionColumn &column : parseColumns(displayText))
        texts << column.left + column.right;
    return texts;
}

QString CompletionPopup::plainText(const QString &displayText)
{
    // After the markers are removed, runs of spaces and tabs collapse to one space, so NAME
    // followed by two tabs and CHAR becomes "NAME CHAR".
    static const QRegularExpression blanks(QStringLiteral("[ \\t]+"));
    QString text = displayText;
    text.remove(columnCommand).remove(alignCommand);
    return text.replace(blanks, QStringLiteral(" "));
}

bool CompletionPopup::eventFilter(QObject *watched, QEvent *event)
{
    if (!m_editorAlive)
        return false;
    // Only events of the live editor and its viewport are handled; returning true swallows the
    // event.
    if (watched == m_editorAlive.data()) {
        switch (event->type()) {
        case QEvent::ShortcutOverride: {
            // Keep window shortcuts off the keys the popup uses.
            auto *key = static_cast<QKeyEvent *>(event);
            // Accepting ShortcutOverride makes Qt deliver the key to the editor as a KeyPress
            // instead of firing a window shortcut, so this filter then sees it.
            if (isShortcut(key) || (m_open && isListKey(key))) {
                key->accept();
                return true;
            }
            break;
        }
        case QEvent::KeyPress:
            // While forwarding, the popup's own resent event must reach the editor unchanged, so
            // the filter steps aside.
            if (!m_forwarding)
                return handleKeyPress(static_cast<QKeyEvent *>(event));
            break;
        case QEvent::InputMethod:
            // Composed input goes through forwardToEditor as well, so the list follows it.
            if (m_open && !m_forwarding) {
                forwardToEditor(event);
                return true;
            }
            break;
        case QEvent::FocusOut:
        case QEvent::Hide:
            // Losing focus or hiding the editor closes the list; the popup never takes focus
            // itself, so keys stay with the editor.
            if (m_open)
                closePopup();
            break;
        default:
            break;
        }
    } else if (watched == m_viewport.data() && m_open) {
        switch (event->type()) {
        // A click or a wheel turn in the text area closes the list.
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
        case QEvent::Wheel:
            closePopup();
            break;
        default:
            break;
        }
    }
    return false;
}

void CompletionPopup::changeEvent(QEvent *event)
{
    QFrame::changeEvent(event);
    if (event->type() == QEvent::FontChange)
        updateColumnLayout();
}

bool CompletionPopup::isShortcut(const QKeyEvent *event) const
{
    if (m_shortcut.isEmpty())
        return false;
    // The keypad modifier is ignored, so keypad keys match the same shortcut; only the first key
    // of a multi-key sequence is compared.
    const QKeyCombination pressed(event->modifiers() & ~Qt::KeypadModifier, Qt::Key(event->key()));
    return m_shortcut[0] == pressed;
}

bool CompletionPopup::isListKey(const QKeyEvent *event) const
{
    // List keys count only without modifiers, so Shift+Tab or Ctrl+Home are forwarded to the
    // editor instead.
    if ((event->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier)
        return false;
    switch (event->key()) {
    case Qt::Key_Escape:
    case Qt::Key_Tab:
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_Home:
    case Qt::Key_End:
        return true;
    default:
        return false;
    }
}

bool CompletionPopup::handleKeyPress(QKeyEvent *event)
{
    // The shortcut re-opens the list even when it is already open, re-reading the word at the
    // caret.
    if (isShortcut(event)) {
        openPopup();
        event->accept();
        return true;
    }
    if (!m_open)
        return false;

    if (isListKey(event)) {
        switch (event->key()) {
        case Qt::Key_Escape:
            closePopup();
            break;
        case Qt::Key_Tab:
        case Qt::Key_Return:
        case Qt::Key_Enter:
            completeCurrent();
            break;
        default:
            moveCurrent(event->key());
            break;
        }
        event->accept();
        return true;
    }

    const QString text = event->text();
    // Accepts the item and then returns false, so the editor types the bracket after the completed
    // word.
    if (text.size() == 1 && QStringLiteral("()[]").contains(text.front())) {
        // Completes the word; the editor then types the character after it.
        completeCurrent();
        return false;
    }
    // Any other key is resent to the editor and consumed here, so the editor sees each key once
    // and followCaret can then refilter.
    forwardToEditor(event);
    event->accept();
    return true;
}

void CompletionPopup::forwardToEditor(QEvent *event)
{
    // The editor handles the key first, so the list sees the word as it now stands.
    QPointer<CompletionPopup> self(this);
    m_forwarding = true;
    QCoreApplication::sendEvent(m_editor, event);
    // Handling the key can destroy the popup, so no member is touched after that.
    if (!self)
        return;
    m_forwarding = false;
    if (m_open && m_editorAlive)
        followCaret();
}

void CompletionPopup::followCaret()
{
    if (!m_editorAlive) {
        closePopup();
        return;
    }
    const int caret = m_editor->caretPosition();
    const auto lineOf = [this](int position) {
        return m_editor->SendScintilla(QsciScintillaBase::SCI_LINEFROMPOSITION, position);
    };
    // Moving before the word start, moving onto another line, or typing a non-word character ends
    // completion.
    if (m_wordStart < 0 || caret < m_wordStart || lineOf(caret) != lineOf(m_wordStart)) {
        closePopup();
        return;
    }
    const QString prefix = m_editor->text(m_wordStart, caret);
    if (!std::all_of(prefix.begin(), prefix.end(), isWordChar)) {
        closePopup();
        return;
    }
    applyPrefix(prefix);
    place();
}

int CompletionPopup::wordStartLeftOfCaret() const
{
    const int caret = m_editor->caretPosition();
    const auto line = m_editor->SendScintilla(QsciScintillaBase::SCI_LINEFROMPOSITION, caret);
    const int lineStart = static_cast<int>(
        m_editor->SendScintilla(QsciScintillaBase::SCI_POSITIONFROMLINE, static_cast<unsigned long>(line)));
    const QString before = m_editor->text(lineStart, caret);
    qsizetype start = before.size();
    while (start > 0 && isWordChar(before[start - 1]))
        --start;
    // The result is a Scintilla byte position: the word's UTF-8 length is subtracted from the
    // caret. Example: with the caret at 20 after "café", 20 − 5 = 15.
    return caret - static_cast<int>(before.mid(start).toUtf8().size());
}

void CompletionPopup::applyPrefix(const QString &prefix)
{
    m_visible.clear();
    // Matching compares the insert text, not the display text, and ignores case.
    for (int i = 0; i < itemCount(); ++i) {
        if (insertTextOf(i).startsWith(prefix, Qt::CaseInsensitive))
            m_visible << i;
    }
    // When nothing matches, every item is shown instead of an empty list.
    if (m_visible.isEmpty()) {
        for (int i = 0; i < itemCount(); ++i)
            m_visible << i;
    }
    m_model->setStringList(visibleItemTexts());
    if (!m_visible.isEmpty())
        m_list->setCurrentIndex(m_model->index(0));
}

void CompletionPopup::moveCurrent(int key)
{
    const int count = static_cast<int>(m_visible.size());
    if (count == 0)
        return;
    // A page moves one row fewer than the visible lines, so one row stays in view: with 8 lines,
    // PageDown moves 7 rows.
    const int page = std::max(1, m_visibleLines - 1);
    int row = std::max(0, m_list->currentIndex().row());
    switch (key) {
    case Qt::Key_Up:
        --row;
        break;
    case Qt::Key_Down:
        ++row;
        break;
    case Qt::Key_PageUp:
        row -= page;
        break;
    case Qt::Key_PageDown:
        row += page;
        break;
    case Qt::Key_Home:
        row = 0;
        break;
    case Qt::Key_End:
        row = count - 1;
        break;
    default:
        break;
    }
    // The row is clamped, so Up on the first row and Down on the last row stay put and do not
    // wrap.
    m_list->setCurrentIndex(m_model->index(std::clamp(row, 0, count - 1)));
}

void CompletionPopup::completeCurrent()
{
    const int index = currentIndex();
    if (index < 0 || !m_editorAlive || m_wordStart < 0) {
        closePopup();
        return;
    }
    const QString insert = insertTextOf(index);
    const int from = m_wordStart;
    const int to = m_editor->caretPosition();
    // from is read before closing, because closePopup resets m_wordStart to -1.
    closePopup();
    m_editor->replaceRange(from, to, insert);
    // Listeners receive the exact text that replaced the word.
    emit completed(insert);
}

QString CompletionPopup::insertTextOf(int index) const
{
    if (index < m_insert.size() && !m_insert[index].isEmpty())
        return m_insert[index];
    return plainText(m_display[index]);
}

void CompletionPopup::updateColumnLayout()
{
    // Runs whenever the items or the font change, so painting never measures text.
    const QFont plain = font();
    const QFontMetricsF plainMetrics(plain);
    const QFontMetricsF boldMetrics(boldFontLike(plain));
    const QFontMetricsF fixedMetrics(fixedFontLike(plain));

    int firstWidth = 0;
    int plainWidth = 0;
    QList<int> widths;
    for (const QString &display : std::as_const(m_display)) {
        const QList<CompletionColumn> columns = parseColumns(display);
        // Items without markers count only toward the plain width.
        if (columns.size() == 1 && columns.front().right.isEmpty()) {
            plainWidth = std::max(plainWidth, advance(plainMetrics, columns.front().left));
            continue;
        }
        // The first column takes both of its parts' width in bold; later columns take theirs in
        // the fixed font, stored at index i−1. Example: items with 3 and 2 columns give two
        // widths, and the second one comes from the 3-column item alone.
        firstWidth = std::max(firstWidth, advance(boldMetrics, columns.front().left + columns.front().right));
        for (qsizetype i = 1; i < columns.size(); ++i) {
            if (widths.size() < i)
                widths.append(0);
            widths[i - 1] = std::max(widths[i - 1], advance(fixedMetrics, columns[i].left + columns[i].right));
        }
    }
    // The owner's size is a floor: a name with wide letters is not cut.
    if (m_firstColumnChars > 0)
        firstWidth = std::max(firstWidth, advance(boldMetrics, QString(m_firstColumnChars, QLatin1Char('X'))));
    m_delegate->setLayout(plain, plainWidth, firstWidth, widths);
    // Makes the view lay out its rows again with the new size hint.
    m_list->reset();
    if (m_open)
        place();
}

void CompletionPopup::place()
{
    if (!m_editorAlive)
        return;
    QWidget *window = m_editor->window();
    // When the editor has moved into another window, the popup moves with it and keeps its shown
    // or hidden state.
    if (parentWidget() != window) {
        setParent(window);
        setVisible(m_open);
    }

    // The height covers between 1 and m_visibleLines rows; the scroll bar width is added only when
    // more items than that are visible.
    const int rows = std::clamp(static_cast<int>(m_visible.size()), 1, m_visibleLines);
    const int scrollBar = m_visible.size() > m_visibleLines ? style()->pixelMetric(QStyle::PM_ScrollBarExtent) : 0;
    const int frame = 2 * frameWidth() + 2;
    const int listWidth = m_delegate->contentWidth() + scrollBar;
    int width = std::max(listWidth, m_title->sizeHint().width()) + frame;
    const int height = m_title->sizeHint().height() + rows * m_delegate->rowHeight() + frame;
    // The popup is never wider than the window.
    width = std::min(width, window->width());

    const auto point = [this](unsigned int message) {
        // Measured at the word start rather than the caret, so the list keeps its place while the
        // user types.
        return static_cast<int>(m_editor->SendScintilla(message, 0UL, static_cast<long>(m_wordStart)));
    };
    const int x = point(QsciScintillaBase::SCI_POINTXFROMPOSITION);
    const int y = point(QsciScintillaBase::SCI_POINTYFROMPOSITION);
    const auto line = m_editor->SendScintilla(QsciScintillaBase::SCI_LINEFROMPOSITION, m_wordStart);
    const int lineHeight =
        static_cast<int>(m_editor->SendScintilla(QsciScintillaBase::SCI_TEXTHEIGHT, static_cast<unsigned long>(line)));

    const QPoint below = m_editor->viewport()->mapTo(window, QPoint(x, y + lineHeight));
    const QPoint above = m_editor->viewport()->mapTo(window, QPoint(x, y)) - QPoint(0, height);
    // The list goes below the line when it fits in the window, or when placing it above would run
    // off the top; otherwise it goes above. Example: in a window 500 high, a list 200 high whose
    // line ends at 350 would reach 550, so it goes above if the line top minus 200 is not
    // negative.
    QPoint at = (below.y() + height <= window->height() || above.y() < 0) ? below : above;
    // Keeps the whole width inside the window, or at the left edge when the popup is as wide as
    // the window.
    at.setX(std::clamp(at.x(), 0, std::max(0, window->width() - width)));
    setGeometry(QRect(at, QSize(width, height)));
    // Keeps the current item in view after resizing.
    m_list->scrollTo(m_list->currentIndex());
}

} // namespace ui
