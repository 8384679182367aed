#pragma once

#include <QString>

class QPrinter;
class QsciScintilla;

namespace ui {

// Prints an editor's whole text with its highlighting, the title and page number on top of
// every page.
void PrintEditorText(QsciScintilla &editor, const QString &title, QPrinter &printer);

} // namespace ui
