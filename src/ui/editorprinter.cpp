#include "ui/editorprinter.h"

#include <Qsci/qsciscintilla.h>
#include <QBuffer>
#include <QPainter>
#include <QPdfWriter>
#include <QScopeGuard>
#include <QPrinter>
#include <stdexcept>

namespace ui {

namespace {

// Pages the lines take on a page like the printer's, counted on a device of its own, so a
// page range past the end is known before the printer starts a job.
int countPages(QsciScintillaBase &editor, const QPrinter &printer, long startPos, long endPos)
{
    QBuffer sink;
    sink.open(QIODevice::WriteOnly);
    QPdfWriter measure(&sink);
    measure.setResolution(printer.resolution());
    measure.setPageLayout(printer.pageLayout());
    QPainter painter(&measure);
    const QRect page(0, 0, measure.width(), measure.height());
    int pages = 0;
    for (long pos = startPos; pos < endPos; ++pages) {
        const long next = editor.SendScintilla(QsciScintillaBase::SCI_FORMATRANGE, false, &painter, page, pos, endPos);
        if (next <= pos)
            return pages + 1;
        pos = next;
    }
    return pages;
}

// Formats the lines from..to (inclusive) page by page and draws the pages of the printer's
// page range. Scintilla draws every line the range touches, so the range ends at the last
// line's end rather than at the next line's start.
bool printLines(QPrinter &printer, QsciScintillaBase &editor, int from, int to)
{
    using Base = QsciScintillaBase;
    const long length = editor.SendScintilla(Base::SCI_GETLENGTH);
    const long startPos = from > 0 ? editor.SendScintilla(Base::SCI_POSITIONFROMLINE, from) : 0;
    const long endPos = to >= 0 ? std::min(length, long(editor.SendScintilla(Base::SCI_GETLINEENDPOSITION, to))) : length;
    if (startPos >= endPos)
        return length == 0; // an empty text prints nothing, successfully
    const int firstPage = printer.printRange() == QPrinter::PageRange ? printer.fromPage() : 0;
    const int lastPage = printer.printRange() == QPrinter::PageRange ? printer.toPage() : 0;
    editor.SendScintilla(Base::SCI_SETPRINTMAGNIFICATION, 0L);
    editor.SendScintilla(Base::SCI_SETPRINTWRAPMODE, long(QsciScintilla::WrapWord));
    if (firstPage > 1) {
        const int pages = countPages(editor, printer, startPos, endPos);
        if (firstPage > pages)
            throw std::runtime_error(QStringLiteral("Nothing was printed: the text has %1 page(s) and the range starts "
                                                    "at page %2.")
                                         .arg(pages)
                                         .arg(firstPage)
                                         .toStdString());
    }
    QPainter painter(&printer);
    if (!painter.isActive())
        return false;
    const QRect page(0, 0, printer.width(), printer.height());
    bool started = false;
    long pos = startPos;
    for (int number = 1; pos < endPos; ++number) {
        if (lastPage > 0 && number > lastPage)
            break;
        const bool render = firstPage == 0 || number >= firstPage;
        if (render && started && !printer.newPage())
            return false;
        started = started || render;
        const long next = editor.SendScintilla(Base::SCI_FORMATRANGE, render, &painter, page, pos, endPos);
        if (next <= pos)
            break; // nothing fitted: never loop on the same place
        pos = next;
    }
    return true;
}

} // namespace

void PrintEditorText(QsciScintilla &editor, const QString &title, QPrinter &printer)
{
    // Drawn on the printer given, so that a preview shows what a print would give.
    printer.setPageMargins(QMarginsF(25, 25, 15, 25), QPageLayout::Millimeter);
    printer.setDocName(title);
    int from = -1;
    int to = -1;
    if (printer.printRange() == QPrinter::Selection && editor.hasSelectedText()) {
        int fromIndex = 0;
        int toIndex = 0;
        editor.getSelection(&from, &fromIndex, &to, &toIndex);
        // A selection that ends at the start of a line does not take that line.
        if (toIndex == 0 && to > from)
            --to;
    }
    // Tabs at 8 columns and colours on white paper, whatever the screen uses.
    const int tabWidth = editor.tabWidth();
    editor.setTabWidth(8);
    editor.SendScintilla(QsciScintillaBase::SCI_SETPRINTCOLOURMODE, QsciScintillaBase::SC_PRINT_COLOURONWHITE);
    const auto restore = qScopeGuard([&] { editor.setTabWidth(tabWidth); });
    const bool printed = printLines(printer, editor, from, to);
    if (!printed)
        throw std::runtime_error("Printing failed.");
}

} // namespace ui
