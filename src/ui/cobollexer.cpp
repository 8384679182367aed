/*
 * Colours fixed-format COBOL in a QScintilla editor by splitting each line into runs of styles.
 * lineRuns works on one line's bytes alone: bytes 0 to 5 are the sequence area, byte 6 is the
 * indicator, bytes 7 to 71 are code, and the rest is comment. styleText widens the changed range
 * to whole lines and feeds each line's runs to the styling calls, then styles the line end as
 * Default.
 */
#include "ui/cobollexer.h"

#include <Qsci/qsciscintilla.h>

#include <QColor>
#include <QFont>

namespace ui {

namespace {

// Zero-based byte columns of fixed-format source.
constexpr int IndicatorColumn = 6;
constexpr int CodeEnd = 72; // columns 73 on are the identification area

// Hyphens count as word bytes because COBOL names contain them; bytes outside ASCII letters and
// digits fall into Default runs.
bool isWordByte(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-';
}

// Runs of the same style merge, so three Default bytes in a row give one run of length 3; zero or
// negative lengths are dropped.
void add(QList<CobolLexer::Run> &runs, int length, CobolLexer::Style style)
{
    if (length <= 0)
        return;
    if (!runs.isEmpty() && runs.last().style == style)
        runs.last().length += length;
    else
        runs.append({length, style});
}

} // namespace

CobolLexer::CobolLexer(KeywordTest isKeyword, QObject *parent) : QsciLexerCustom(parent), m_isKeyword(std::move(isKeyword))
{
}

QList<CobolLexer::Run> CobolLexer::lineRuns(const QByteArray &line, const KeywordTest &isKeyword)
{
    QList<Run> runs;
    const int size = int(line.size());
    // A line of four bytes yields a single Sequence run of length 4 and returns at the next check.
    add(runs, std::min(size, IndicatorColumn), Sequence);
    if (size <= IndicatorColumn)
        return runs;
    const char indicator = line.at(IndicatorColumn);
    if (indicator == '*' || indicator == '/') {
        // On a comment line, everything from the indicator byte to the end, the identification
        // area included, is one Comment run.
        add(runs, size - IndicatorColumn, Comment);
        return runs;
    }
    add(runs, 1, Default);
    const int code = std::min(size, CodeEnd);
    int i = IndicatorColumn + 1;
    while (i < code) {
        const char c = line.at(i);
        if (c == '\'' || c == '"') {
            // A literal runs to its closing quote, or to the end of the code area.
            int j = i + 1;
            while (j < code && line.at(j) != c)
                ++j;
            // j + 1 takes in the closing quote; an unclosed literal stops at the end of the code
            // area and does not run into the identification area.
            j = std::min(code, j + 1);
            add(runs, j - i, Literal);
            i = j;
        } else if (isWordByte(c)) {
            int j = i;
            while (j < code && isWordByte(line.at(j)))
                ++j;
            const QString word = QString::fromLatin1(line.mid(i, j - i));
            // With an empty test function, no word is marked as a keyword.
            add(runs, j - i, isKeyword && isKeyword(word) ? Keyword : Default);
            i = j;
        } else {
            add(runs, 1, Default);
            ++i;
        }
    }
    // When the line ends inside the code area, this length is zero and add drops it.
    add(runs, size - code, Comment);
    return runs;
}

QString CobolLexer::description(int style) const
{
    switch (style) {
    case Default:
        return QStringLiteral("Default");
    case Comment:
        return QStringLiteral("Comment");
    case Literal:
        return QStringLiteral("Literal");
    case Keyword:
        return QStringLiteral("Keyword");
    case Sequence:
        return QStringLiteral("Sequence area");
    default:
        return {};
    }
}

QColor CobolLexer::defaultColor(int style) const
{
    switch (style) {
    case Comment:
        return QColor(0x00, 0x80, 0x00);
    case Literal:
        return QColor(0x80, 0x00, 0x80);
    case Keyword:
        return QColor(0x00, 0x00, 0x80);
    case Sequence:
        return QColor(0x80, 0x80, 0x80);
    default:
        return QColor(Qt::black);
    }
}

QFont CobolLexer::defaultFont(int style) const
{
    QFont font = QsciLexerCustom::defaultFont(style);
    font.setBold(style == Keyword);
    font.setItalic(style == Comment);
    return font;
}

void CobolLexer::styleText(int start, int end)
{
    QsciScintilla *ed = editor();
    if (!ed || start >= end)
        return;
    // Whole lines: the indicator column decides what the rest of a line is.
    const int first = int(ed->SendScintilla(QsciScintillaBase::SCI_LINEFROMPOSITION, long(start)));
    const int last = int(ed->SendScintilla(QsciScintillaBase::SCI_LINEFROMPOSITION, long(end - 1)));
    for (int line = first; line <= last; ++line) {
        // Each line is restyled from its start; next is the start of the following line, so the
        // gap between to and next is the line end, which lineRuns does not cover.
        const long from = ed->SendScintilla(QsciScintillaBase::SCI_POSITIONFROMLINE, long(line));
        const long to = ed->SendScintilla(QsciScintillaBase::SCI_GETLINEENDPOSITION, long(line));
        const long next = line + 1 < ed->lines()
                              ? ed->SendScintilla(QsciScintillaBase::SCI_POSITIONFROMLINE, long(line + 1))
                              : to;
        QByteArray bytes;
        if (to > from) {
            // One extra byte holds the terminating zero that SCI_GETTEXTRANGE writes; left() trims
            // it off again.
            QByteArray buffer(int(to - from) + 1, '\0');
            ed->SendScintilla(QsciScintillaBase::SCI_GETTEXTRANGE, from, to, buffer.data());
            bytes = buffer.left(int(to - from));
        }
        startStyling(from);
        for (const Run &run : lineRuns(bytes, m_isKeyword))
            setStyling(run.length, run.style);
        if (next > to)
            setStyling(int(next - to), Default);
    }
}

} // namespace ui
