/*
 * Maps each Setting to its section, key, storage type and default through one table indexed by the
 * enum, and reads and writes the values through the ConfigFile a Settings object refers to. Typed
 * reads fall back to the table's default when a key is missing, while stored() and gridFormats()
 * fall back to empty or false. Fonts use a separate table of section and default factory; each is
 * read over its default and written under the key "Font". Both tables must follow their enum's
 * order, which settingKey() asserts for settings.
 */
#include "ui/settings.h"

#include <QFontDatabase>
#include <QLocale>

namespace ui {

// The registry store for window placement and similar state, kept apart from the configuration
// file. Each call returns a new QSettings on the same organisation and application names.
QSettings programRegistry()
{
    return QSettings(QStringLiteral("Delvane"), QStringLiteral("Orvesta"));
}

namespace {

using Type = SettingKey::Type;

// The system locale's short date format, read at each call, so a default follows the locale in
// effect when it is asked for.
QString shortDate()
{
    return QLocale::system().dateFormat(QLocale::ShortFormat);
}

QString shortTime()
{
    return QLocale::system().timeFormat(QLocale::ShortFormat);
}

// Default factories are plain functions so they fit the table's function-pointer field; none()
// gives an empty text and zero() the number 0.
QVariant none()
{
    return QString();
}

QVariant yes()
{
    return true;
}

QVariant no()
{
    return false;
}

QVariant zero()
{
    return 0;
}

// In the order of the enumeration.
const SettingKey Keys[] = {
    {Setting::HostSystem, "System", "As400", Type::Text, [] { return QVariant(QStringLiteral("*DEFAULT")); }},
    {Setting::Naming, "System", "Naming", Type::Text, [] { return QVariant(QStringLiteral("SQL")); }},
    {Setting::Logging, "System", "Logging", Type::Flag, no},
    {Setting::LogFile, "System", "LogFile", Type::Text, none},
    {Setting::CobolComments, "COBOL", "Comments", Type::Flag, no},
    {Setting::CobolCommentsEmpty, "COBOL", "CommentsEmpty", Type::Flag, no},
    {Setting::CobolPackedSel, "COBOL", "PackedSel", Type::Text, [] { return QVariant(QStringLiteral("COMP-3")); }},
    {Setting::CobolIleExtension, "COBOL", "ILEExtension", Type::Flag, no},
    {Setting::DdsComments, "DDS", "Comments", Type::Flag, no},
    {Setting::DdsCommentsEmpty, "DDS", "CommentsEmpty", Type::Flag, no},
    {Setting::DdlComments, "DDL", "Comments", Type::Flag, no},
    {Setting::GridDateFormat, "GRID", "DateFieldsFormat", Type::Text, [] { return QVariant(shortDate()); }},
    {Setting::GridTimeFormat, "GRID", "TimeFieldsFormat", Type::Text, [] { return QVariant(shortTime()); }},
    {Setting::GridDateTimeFormat, "GRID", "DateTimeFieldsFormat", Type::Text,
     [] { return QVariant(shortDate() + u' ' + shortTime()); }},
    {Setting::GridIntegerFormat, "GRID", "IntegerFieldsFormat", Type::Text,
     [] { return QVariant(QStringLiteral("#,###,##0")); }},
    {Setting::GridFloatFormat, "GRID", "FloatFieldsFormat", Type::Text,
     [] { return QVariant(QStringLiteral("#,###,##0.00")); }},
    {Setting::GridAlternativeScroll, "GRID", "AlternativeScroll", Type::Flag, no},
    {Setting::GridUseFormat, "GRID", "UseFormat", Type::Flag, yes},
    {Setting::GridUseFieldScale, "GRID", "UseFieldScale", Type::Flag, yes},
    {Setting::GridColumnTitles, "GRID", "ColumnTitles", Type::Number, zero},
    {Setting::ExportSavePath, "Export", "SavePath", Type::Text, none},
    {Setting::HtmlExportTitle, "HTMLExport", "Title", Type::Text, none},
    {Setting::HtmlExportTemplate, "HTMLExport", "Template", Type::Number, [] { return QVariant(1); }},
    {Setting::HtmlExportShowGridLines, "HTMLExport", "ShowGridLines", Type::Flag, yes},
    {Setting::HtmlExportAutoLink, "HTMLExport", "AutoLink", Type::Flag, yes},
    {Setting::HtmlExportOddRowColoring, "HTMLExport", "OddRowColoring", Type::Flag, yes},
    {Setting::HtmlExportDisplayTitle, "HTMLExport", "DisplayTitle", Type::Flag, yes},
    {Setting::RtfExportTemplate, "RTFExport", "Template", Type::Number, zero},
    {Setting::RtfExportShowGridLines, "RTFExport", "ShowGridLines", Type::Flag, yes},
    {Setting::RtfExportOddRowColoring, "RTFExport", "OddRowColoring", Type::Flag, yes},
    {Setting::XlsExportVersion, "XLSExport", "Version", Type::Number, zero},
    {Setting::XlsExportCellAsText, "XLSExport", "CellAsText", Type::Flag, no},
    {Setting::XlsExportUseBorders, "XLSExport", "UseBorders", Type::Flag, yes},
    {Setting::XlsExportOnlyNumericFieldAsNumber, "XLSExport", "OnlyNumericFieldAsNumber", Type::Flag, yes},
    {Setting::XlsExportSetColumnWidth, "XLSExport", "SetColumnWidth", Type::Flag, yes},
    {Setting::OdbcDataSources, "System", "OdbcDataSources", Type::Text, none},
    {Setting::OdbcTranslate, "System", "OdbcTranslate", Type::Flag, yes},
};

// One font's section in the file and the function that builds its default; FontKeys is indexed by
// FontSetting, Grid first and Editors second.
struct FontKey {
    const char *section;
    ConfigFont (*defaultFont)();
};

const FontKey FontKeys[] = {
    {"GRID", [] { return ConfigFont{QFontDatabase::systemFont(QFontDatabase::GeneralFont), QColor()}; }},
    {"Editors",
     [] {
         // The editors' default asks for a monospace, fixed-pitch face, so a system without this
         // family substitutes a fixed-width one.
         QFont font(QStringLiteral("Courier New"), 8);
         font.setStyleHint(QFont::Monospace);
         font.setFixedPitch(true);
         return ConfigFont{font, QColor()};
     }},
};

// Indexes by the enum's value without a check, so FontKeys must list its entries in FontSetting
// order.
const FontKey &fontKey(FontSetting which)
{
    return FontKeys[int(which)];
}

// Section and key are Latin-1 C strings in the table and are converted to QString on each call.
QString sectionOf(Setting setting)
{
    return QString::fromLatin1(settingKey(setting).section);
}

QString keyOf(Setting setting)
{
    return QString::fromLatin1(settingKey(setting).key);
}

} // namespace

const SettingKey &settingKey(Setting setting)
{
    // Direct lookup by enum value. In debug builds the assert catches a table out of order: a row
    // inserted in the middle would shift every later entry.
    const SettingKey &key = Keys[int(setting)];
    Q_ASSERT(key.setting == setting);
    return key;
}

const QList<Setting> &allSettings()
{
    // Built once, on the first call, in the table's order, which is the enumeration's order.
    static const QList<Setting> all = [] {
        QList<Setting> out;
        for (const SettingKey &key : Keys)
            out << key.setting;
        return out;
    }();
    return all;
}

QString Settings::text(Setting setting) const
{
    // The table's factory runs even when the key exists, because the default is an argument of the
    // read; locale-based defaults are therefore fetched on every call.
    return m_file.ReadString(sectionOf(setting), keyOf(setting), settingKey(setting).defaultValue().toString());
}

bool Settings::flag(Setting setting) const
{
    return m_file.ReadBool(sectionOf(setting), keyOf(setting), settingKey(setting).defaultValue().toBool());
}

int Settings::number(Setting setting) const
{
    return m_file.ReadInteger(sectionOf(setting), keyOf(setting), settingKey(setting).defaultValue().toInt());
}

// An empty default, so a missing key and an empty stored value read the same.
QString Settings::stored(Setting setting) const
{
    return m_file.ReadString(sectionOf(setting), keyOf(setting), QString());
}

void Settings::setText(Setting setting, const QString &value)
{
    m_file.WriteString(sectionOf(setting), keyOf(setting), value);
}

void Settings::setFlag(Setting setting, bool value)
{
    m_file.WriteBool(sectionOf(setting), keyOf(setting), value);
}

void Settings::setNumber(Setting setting, int value)
{
    m_file.WriteInteger(sectionOf(setting), keyOf(setting), value);
}

ConfigFont Settings::font(FontSetting which) const
{
    // Starts from the default and lets readFont overwrite only what the file holds, so a partial
    // set of font keys keeps the rest of the default.
    ConfigFont font = defaultFont(which);
    readFont(which, font);
    return font;
}

void Settings::readFont(FontSetting which, ConfigFont &font) const
{
    m_file.ReadFontSettings(QString::fromLatin1(fontKey(which).section), QStringLiteral("Font"), font);
}

void Settings::setFont(FontSetting which, const ConfigFont &font)
{
    m_file.WriteFontSettings(QString::fromLatin1(fontKey(which).section), QStringLiteral("Font"), font);
}

ConfigFont Settings::defaultFont(FontSetting which)
{
    return fontKey(which).defaultFont();
}

db::GridFormatSettings Settings::gridFormats() const
{
    db::GridFormatSettings s;
    // Texts come from stored(), not text(), so a missing format is empty here rather than the
    // table's default. UseFieldScale likewise reads as false rather than the table's true.
    s.integerFormat = stored(Setting::GridIntegerFormat);
    s.floatFormat = stored(Setting::GridFloatFormat);
    s.dateFormat = stored(Setting::GridDateFormat);
    s.timeFormat = stored(Setting::GridTimeFormat);
    s.dateTimeFormat = stored(Setting::GridDateTimeFormat);
    s.useFieldScale = m_file.ReadBool(sectionOf(Setting::GridUseFieldScale), keyOf(Setting::GridUseFieldScale), false);
    return s;
}

const QStringList &columnTitleWords()
{
    static const QStringList words{QStringLiteral("Name"), QStringLiteral("Heading"),
                                   QStringLiteral("Name and heading")};
    return words;
}

db::ColumnTitles Settings::columnTitles() const
{
    // Words are tried before numbers and compared without case: "heading" matches the second word
    // and returns ColumnTitles(1).
    const QString value = stored(Setting::GridColumnTitles).trimmed();
    for (int i = 0; i < columnTitleWords().size(); ++i)
        if (value.compare(columnTitleWords().at(i), Qt::CaseInsensitive) == 0)
            return db::ColumnTitles(i);
    // A value that is not a word is read as a number, with 0 as its default. Only 1 and 2 are
    // taken as they are; 0, negatives and anything from 3 up give Name. For example, "2" gives
    // ColumnTitles(2) and "7" gives Name.
    const int n = number(Setting::GridColumnTitles);
    return n > 0 && n < columnTitleWords().size() ? db::ColumnTitles(n) : db::ColumnTitles::Name;
}

} // namespace ui
