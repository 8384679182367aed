#pragma once

#include <QString>

class QPrinter;
class QsciScintilla;

namespace ui {

// Prints an editor's text as the program's one source printer does: colour on white, tab
// width 8, margins 25 mm left, 15 right, 25 top and bottom, no header or footer lines; the
// title names the print job. The printer's page range is honoured, and a Selection print
// range prints the lines the selection touches (all lines when there is none).
void PrintEditorText(QsciScintilla &editor, const QString &title, QPrinter &printer);

} // namespace ui
