#pragma once

// The program's icons: the desktop theme's by freedesktop name, our own drawings (a Qt
// resource) where the theme has none, so that the program looks the same without a theme.
#include <QIcon>

class QAction;

namespace ui {

// Images of tree nodes and child windows; a table window takes the image of its file's node.
enum class Image {
    Root = 0,
    Alias = 1,
    Folder = 2,
    PhysicalFile = 3,
    QueryWindow = 4,
    LogicalFile = 5,
    SourceFile = 6,
    SqlTable = 7,
    Builder = 8,
    Designer = 9,
    AliasFile = 10,
    OtherFile = 11,
};

// The theme's icon of that freedesktop name, else our drawing of it; null for a name we do not know.
QIcon icon(const QString &name);
// The icon of an action by its object name; null for a name the table lacks.
QIcon actionIcon(const QString &actionName);
// Gives the action the icon its object name calls for.
void setActionIcon(QAction *action);
QIcon imageIcon(int image);
inline QIcon imageIcon(Image image)
{
    return imageIcon(static_cast<int>(image));
}
// The image of a file by the kind and attribute letters the tree gives it.
Image fileImage(QChar kind, QChar attribute);
QIcon programIcon();
// Every name the bundled set draws, for tests.
QStringList bundledNames();

} // namespace ui
