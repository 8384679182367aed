#pragma once

#include "db/columnlabels.h"
#include "db/gridformats.h"
#include "ui/configfile.h"

#include <QFont>
#include <QList>
#include <QSettings>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace ui {

// The program's registry key (window placement, tool bar style), shared by every layer above.
QSettings programRegistry();

// The keys of Orvesta.cfg the program reads and writes.
enum class Setting {
    HostSystem,
    Naming,
    Logging,
    LogFile,
    CobolComments,
    CobolCommentsEmpty,
    CobolPackedSel,
    CobolIleExtension,
    DdsComments,
    DdsCommentsEmpty,
    DdlComments,
    GridDateFormat,
    GridTimeFormat,
    GridDateTimeFormat,
    GridIntegerFormat,
    GridFloatFormat,
    GridAlternativeScroll,
    GridUseFormat,
    GridUseFieldScale,
    GridColumnTitles, // 0 name, 1 heading, 2 both (db::ColumnTitles); the words are read too
    ExportSavePath,
    HtmlExportTitle,
    HtmlExportTemplate,
    HtmlExportShowGridLines,
    HtmlExportAutoLink,
    HtmlExportOddRowColoring,
    HtmlExportDisplayTitle,
    RtfExportTemplate,
    RtfExportShowGridLines,
    RtfExportOddRowColoring,
    XlsExportVersion,
    XlsExportCellAsText,
    XlsExportUseBorders,
    XlsExportOnlyNumericFieldAsNumber,
    XlsExportSetColumnWidth,
    OdbcDataSources, // further ODBC data sources that are IBM i systems, comma-separated
    OdbcTranslate,   // CCSID 65535 data as text on ODBC systems
};

// The fonts of Orvesta.cfg, each seven keys "Font.<property>" in its section.
enum class FontSetting { Grid, Editors };

// Where a setting lives in the file, how it is stored and what it reads as when missing.
struct SettingKey {
    enum class Type { Text, Flag, Number };
    Setting setting;
    const char *section;
    const char *key;
    Type type;
    // A QString, bool or int after the type; a function, as some defaults come from the
    // system's locale.
    QVariant (*defaultValue)();
};

const SettingKey &settingKey(Setting setting);
// The words of the column title choices, in db::ColumnTitles order: the configuration dialog
// shows them and the file may hold them instead of the numbers.
const QStringList &columnTitleWords();
const QList<Setting> &allSettings();

// Typed access to the configuration file: every key and default is written once, in the
// table behind settingKey(); callers name a setting, never a key string.
class Settings {
public:
    explicit Settings(ConfigFile &file) : m_file(file) {}

    QString text(Setting setting) const;
    bool flag(Setting setting) const;
    int number(Setting setting) const;
    // The value as the file holds it, empty when the key is missing.
    QString stored(Setting setting) const;
    // Throw IniWriteError when the file cannot be written.
    void setText(Setting setting, const QString &value);
    void setFlag(Setting setting, bool value);
    void setNumber(Setting setting, int value);

    // The font read over its default.
    ConfigFont font(FontSetting which) const;
    // The font read over the one given: a missing key keeps its value.
    void readFont(FontSetting which, ConfigFont &font) const;
    void setFont(FontSetting which, const ConfigFont &font);
    // The grid's: the platform's general font (needs a QGuiApplication). The editors':
    // "Courier New", 8 points, asking for any monospace font where that family is missing.
    static ConfigFont defaultFont(FontSetting which);

    // True when the naming is exactly "SQL" (library.file), false for system naming.
    bool sqlNaming() const { return text(Setting::Naming) == u"SQL"; }
    QFont gridFont() const { return font(FontSetting::Grid).font; }
    QFont editorFont() const { return font(FontSetting::Editors).font; }
    // The display formats as the grids apply them: a missing text reads as empty and a
    // missing UseFieldScale as false, not as the dialog's defaults.
    db::GridFormatSettings gridFormats() const;
    // How grids, prints and exports title their columns: the number, or the combo's words.
    db::ColumnTitles columnTitles() const;

private:
    ConfigFile &m_file;
};

} // namespace ui
