/*
 * Maps freedesktop icon names, action object names, tree image numbers and file kind letters to
 * icons by searching constant tables front to back. Each lookup except programIcon ends in icon(),
 * which accepts only the names in Drawings. It asks the desktop theme first and falls back to the
 * bundled SVG at the path bundledPath builds. bundledPath registers the resource collection once
 * before it hands out any path, so callers need no set-up of their own. An unknown name, action or
 * image number gives a null icon, not a fallback drawing.
 */
#include "ui/icons.h"

#include <QAction>
#include <QFile>
#include <mutex>

// A static library's resources are registered by hand, outside any namespace.
static void initIconResources()
{
    // The macro takes the base name of the resource collection; it must run before the first
    // :/icons path is opened, which bundledPath arranges.
    Q_INIT_RESOURCE(icons);
}

namespace ui {

namespace {

// The names we draw, each in a file of that name: freedesktop names, and names of our own
// where freedesktop has none (a theme then lacks them and ours show).
constexpr const char *Drawings[] = {
    "list-add",
    "list-remove",
    "document-properties",
    "preferences-system",
    "view-refresh",
    "go-down",
    "go-up",
    "go-previous",
    "go-next",
    "go-last",
    "window-close",
    "window-cascade",
    "window-tile-horizontal",
    "window-tile-vertical",
    "window-minimize",
    "window-arrange",
    "view-sidebar",
    "query-window",
    "table-designer",
    "query-builder",
    "edit-delete",
    "edit-rename",
    "edit-copy",
    "edit-cut",
    "edit-paste",
    "edit-undo",
    "edit-select-all",
    "edit-clear",
    "edit-find",
    "accessories-text-editor",
    "help-contents",
    "help-about",
    "media-record",
    "text-x-generic",
    "text-x-log",
    "text-x-licence",
    "utilities-terminal",
    "preferences-system-time",
    "application-exit",
    "media-playback-start",
    "dialog-ok",
    "format-justify-left",
    "document-open",
    "document-save",
    "document-save-as",
    "document-print",
    "document-print-preview",
    "document-new",
    "document-export",
    "document-send",
    "system-run",
    "number-format",
    "x-office-document",
    "x-office-spreadsheet",
    "view-hex",
    "view-ebcdic",
    "view-sort-ascending",
    "view-sort-descending",
    "sort-none",
    "column-function",
    "column-group",
    "view-visible",
    "insert-link",
    "insert-row",
    "network-server",
    "server-database",
    "folder",
    "file-physical",
    "file-logical",
    "file-source",
    "file-alias",
    "file-other",
    "qrydfn",
    "toolbar-icons-only",
    "toolbar-text-only",
    "toolbar-text-beside",
    "toolbar-text-under",
    "toolbar-follow-style",
};

// Every action the program offers, by object name, with its icon's name. One name may be
// shared by windows (Refresh, Export, Print...): it means the same command everywhere.
struct ActionIcon {
    // Compared exactly, case included, with QObject::objectName; a name listed twice resolves to
    // its first entry.
    const char *action;
    // Must be one of the Drawings names, since icon() returns a null icon for any other.
    const char *icon;
};

// Searched front to back by actionIcon. The grouping comments only help reading, and many entries
// may share one icon name.
constexpr ActionIcon Actions[] = {
    // Main window
    {"AddSystem", "list-add"},
    {"EditSystem", "document-properties"},
    {"RemoveSystem", "list-remove"},
    {"Config", "preferences-system"},
    {"Refresh", "view-refresh"},
    {"Expand", "go-down"},
    {"Collapse", "go-up"},
    {"ShowQuery", "query-window"},
    {"HidePanel", "view-sidebar"},
    {"CloseAll", "window-close"},
    {"WindowClose1", "window-close"},
    {"WindowCascade1", "window-cascade"},
    {"WindowTileHorizontal1", "window-tile-horizontal"},
    {"WindowTileVertical1", "window-tile-vertical"},
    {"WindowMinimizeAll1", "window-minimize"},
    {"WindowArrange1", "window-arrange"},
    {"CreateTable", "table-designer"},
    {"Drop", "edit-delete"},
    {"Renameobj", "edit-rename"},
    {"CopyObj", "edit-copy"},
    {"MoveObj", "go-next"},
    {"ChangeObjDesc", "accessories-text-editor"},
    {"CreateQuery", "query-window"},
    {"Details", "document-properties"},
    {"SearchObject", "edit-find"},
    {"VQBuilder", "query-builder"},
    {"Logging", "media-record"},
    {"ViewLog", "text-x-log"},
    {"RunRmtCmd", "utilities-terminal"},
    {"RmtTimeLocal", "preferences-system-time"},
    {"ClearQTemp", "edit-clear"},
    {"ShowAbout", "help-about"},
    {"Readme", "text-x-generic"},
    {"License", "text-x-licence"},
    {"Exit", "application-exit"},
    {"Help", "help-contents"},
    // Query window
    {"runqry", "media-playback-start"},
    {"VerifySQL", "dialog-ok"},
    {"Beautify", "format-justify-left"},
    {"RTVQuery", "qrydfn"},
    {"LoadQuery", "document-open"},
    {"SaveQuery", "document-save"},
    {"Print", "document-print"},
    {"ExcSQL", "document-send"},
    {"DataSetPrior1", "go-previous"},
    {"DataSetNext1", "go-next"},
    {"Export", "document-export"},
    {"ChangeFormat", "number-format"},
    {"Report", "x-office-document"},
    {"FetchAll", "go-last"},
    {"CopyValue", "edit-copy"},
    {"PrintGrid", "document-print"},
    {"EditCut1", "edit-cut"},
    {"EditCopy1", "edit-copy"},
    {"EditPaste1", "edit-paste"},
    {"EditSelectAll1", "edit-select-all"},
    {"EditUndo1", "edit-undo"},
    // QRYDFN retrieval
    {"GetData", "view-refresh"},
    {"CrtEnvironment", "system-run"},
    {"RtvSource", "qrydfn"},
    {"CopyToQueryW", "query-window"},
    // Table window
    {"ViewData", "x-office-spreadsheet"},
    {"Rollback", "edit-undo"},
    {"Commit", "dialog-ok"},
    {"ViewHex", "view-hex"},
    {"ViewEBCDIC", "view-ebcdic"},
    {"SortByColumn", "view-sort-ascending"},
    {"CloneTable", "edit-copy"},
    {"PrintTableDef", "document-print"},
    {"CrCopy", "document-new"},
    {"crDDS", "document-new"},
    {"crDDL", "document-new"},
    {"SaveCopyAs", "document-save-as"},
    {"SaveDDSas", "document-save-as"},
    {"SaveDDLAs", "document-save-as"},
    {"Upload", "document-send"},
    {"StripComments", "edit-clear"},
    {"Preview", "document-print-preview"},
    {"OpenMember", "document-open"},
    {"EditCut", "edit-cut"},
    {"EditCopy", "edit-copy"},
    {"EditDelete", "edit-delete"},
    {"EditPaste", "edit-paste"},
    {"EditUndo", "edit-undo"},
    {"EditSelectAll", "edit-select-all"},
    // Designer
    {"EditField", "document-properties"},
    {"AppendField", "list-add"},
    {"InsertField", "insert-row"},
    {"DeleteField", "list-remove"},
    {"CreateViaDDS", "system-run"},
    {"CreateViaSQL", "system-run"},
    // Query builder
    {"NewModel", "document-new"},
    {"OpenModel", "document-open"},
    {"SaveModel", "document-save"},
    {"ShowPages", "view-sidebar"},
    {"GenerateSQL", "system-run"},
    {"RunSQL", "media-playback-start"},
    {"SaveResults", "document-save-as"},
    {"NewQueryWindow", "query-window"},
    {"About", "help-about"},
    {"Show", "view-visible"},
    {"NoSort", "sort-none"},
    {"Ascending", "view-sort-ascending"},
    {"Descending", "view-sort-descending"},
    {"NoFunction", "edit-clear"},
    {"Average", "column-function"},
    {"Count", "column-function"},
    {"Maximum", "column-function"},
    {"Minimum", "column-function"},
    {"Sum", "column-function"},
    {"Group", "column-group"},
    {"Remove", "list-remove"},
    {"SelectAll", "edit-select-all"},
    {"UnselectAll", "edit-clear"},
    {"Unlink", "edit-delete"},
    {"Close", "window-close"},
    {"LinkName", "insert-link"},
    {"LinkOptions", "document-properties"},
    // Export and source dialogs
    {"ExportOpen", "document-open"},
    {"ExportPrint", "document-print"},
    {"B_SaveLocal", "document-save"},
    // Any tool bar's context menu
    {"IconsOnly", "toolbar-icons-only"},
    {"TextOnly", "toolbar-text-only"},
    {"TextBesideIcons", "toolbar-text-beside"},
    {"TextUnderIcons", "toolbar-text-under"},
    {"FollowStyle", "toolbar-follow-style"},
};

// Ties a tree image to the Drawings name that draws it.
struct ImageIcon {
    // imageIcon compares this by its int value, not by the enum type.
    Image image;
    const char *icon;
};

// Lists each Image value once, so imageIcon finds an icon for every enumerator and gives a null
// icon only for numbers outside 0..11.
constexpr ImageIcon Images[] = {
    {Image::Root, "network-server"},
    {Image::Alias, "server-database"},
    {Image::Folder, "folder"},
    {Image::PhysicalFile, "file-physical"},
    {Image::QueryWindow, "query-window"},
    {Image::LogicalFile, "file-logical"},
    {Image::SourceFile, "file-source"},
    {Image::SqlTable, "x-office-spreadsheet"},
    {Image::Builder, "query-builder"},
    {Image::Designer, "table-designer"},
    {Image::AliasFile, "file-alias"},
    {Image::OtherFile, "file-other"},
};

// A pair of letters from the tree and the image it selects; both letters must match.
struct FileImage {
    // Compared case-sensitively as Latin-1 characters, so 'f' does not match 'F'.
    char kind;
    char attribute;
    Image image;
};

// The tree's kind and attribute letters of each file kind.
constexpr FileImage FileImages[] = {
    {'F', 'P', Image::PhysicalFile}, {'L', 'L', Image::LogicalFile}, {'S', 'S', Image::SourceFile},
    {'F', 'T', Image::SqlTable},     {'F', 'A', Image::AliasFile},
};

// Builds a bundled drawing's resource path; e.g. "go-up" gives :/icons/go-up.svg. std::call_once
// registers the resources exactly once, even when several threads ask for their first icon at the
// same time.
QString bundledPath(const char *file)
{
    static std::once_flag once;
    std::call_once(once, [] { initIconResources(); });
    return QStringLiteral(":/icons/%1.svg").arg(QLatin1String(file));
}

} // namespace

// A name not drawn here returns null even when the theme has it, so no theme icon is shown without
// a drawing behind it. QIcon::fromTheme uses the fallback only when the theme lacks that name.
QIcon icon(const QString &name)
{
    for (const char *drawn : Drawings) {
        if (name == QLatin1String(drawn))
            return QIcon::fromTheme(name, QIcon(bundledPath(drawn)));
    }
    return {};
}

// Looks up the action, then resolves its icon name through icon(); e.g. "FetchAll" gives go-last.
QIcon actionIcon(const QString &actionName)
{
    for (const ActionIcon &a : Actions) {
        if (actionName == QLatin1String(a.action))
            return icon(QString::fromLatin1(a.icon));
    }
    return {};
}

// The action must not be null. An object name missing from Actions sets a null icon, which removes
// any icon the action had.
void setActionIcon(QAction *action)
{
    action->setIcon(actionIcon(action->objectName()));
}

// Takes an int so that stored image numbers need no cast; e.g. 7 gives the x-office-spreadsheet
// icon, while 12 or -1 give a null icon.
QIcon imageIcon(int image)
{
    for (const ImageIcon &i : Images) {
        if (int(i.image) == image)
            return icon(QString::fromLatin1(i.icon));
    }
    return {};
}

// Only the five listed pairs pick a specific image; e.g. ('F','T') gives SqlTable, while ('F','X')
// or ('L','P') fall to OtherFile.
Image fileImage(QChar kind, QChar attribute)
{
    for (const FileImage &f : FileImages) {
        if (kind == QLatin1Char(f.kind) && attribute == QLatin1Char(f.attribute))
            return f.image;
    }
    return Image::OtherFile;
}

// Bypasses icon(): this name is not in Drawings, so the drawing is loaded straight from its
// bundled path.
QIcon programIcon()
{
    // Ours always: the desktop entry installs it under this name, and a theme's own would be another program's.
    return QIcon(bundledPath("orvesta"));
}

// Returns the Drawings names in table order; the program's own drawing is not among them.
QStringList bundledNames()
{
    QStringList out;
    for (const char *drawn : Drawings)
        out << QString::fromLatin1(drawn);
    return out;
}

} // namespace ui
