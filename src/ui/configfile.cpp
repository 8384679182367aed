/*
 * Wraps an IniFile with typed reads and writes: integers and booleans travel as decimal text, and
 * a value that does not parse or does not fit in int reads as the caller's default. A font and its
 * colour are spread over seven keys under a prefix. Reading applies each key that is present onto
 * the caller's font in a fixed order, so Size overrides Height. Writing derives the pixel height
 * and the point size from each other through the primary screen's logical DPI. setAsideIfDamaged
 * is the start-up step that either moves a damaged file aside or stops the run from touching it.
 */
#include "ui/configfile.h"

#include "platform/ownedfile.h"

#include <QDir>
#include <QGuiApplication>
#include <QScreen>
#include <QStringList>
#include <cstdlib>
#include <limits>
#include <optional>

namespace ui {

namespace {

// What the system colour "window text" looks like as a signed colour reference.
constexpr qint64 DefaultTextColor = -16777208; // 0xFF000008
constexpr int DefaultCharset = 1;

// Pairs a stored style name with the QFont getter and setter for that flag, so that reading and
// writing walk the same four-entry table.
struct StyleName {
    const char *name;
    bool (QFont::*get)() const;
    void (QFont::*set)(bool);
};

const StyleName StyleNames[] = {
    {"fsBold", &QFont::bold, &QFont::setBold},
    {"fsItalic", &QFont::italic, &QFont::setItalic},
    {"fsUnderline", &QFont::underline, &QFont::setUnderline},
    {"fsStrikeOut", &QFont::strikeOut, &QFont::setStrikeOut},
};

// Trims and parses base 10; an empty, non-numeric or too large text gives nullopt, so the callers
// fall back to their defaults.
std::optional<qint64> parseInteger(const QString &text)
{
    bool ok = false;
    const qint64 value = text.trimmed().toLongLong(&ok, 10);
    return ok ? std::optional<qint64>(value) : std::nullopt;
}

// A value outside int is treated like text that is not a number: "3000000000" gives nullopt rather
// than a wrapped value.
std::optional<int> parseInt(const QString &text)
{
    const std::optional<qint64> value = parseInteger(text);
    if (!value || *value < std::numeric_limits<int>::min() || *value > std::numeric_limits<int>::max())
        return std::nullopt;
    return int(*value);
}

// With no primary screen the conversion falls back to 96 DPI.
qreal screenDpi()
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    return screen ? screen->logicalDotsPerInchY() : 96.0;
}

} // namespace

ConfigFile::ConfigFile(const QString &fileName) : m_ini(fileName) {}

QString ConfigFile::setAsideIfDamaged()
{
    const std::optional<IniFile::Damage> damage = m_ini.damage();
    if (!damage)
        return {};
    const QString where = QStringLiteral("%1, line %2: %3")
                              .arg(QDir::toNativeSeparators(fileName()), QString::number(damage->line),
                                   damage->reason);
    // A read-only run never moves the file, and an empty name from keepAside is taken to mean that
    // the move failed; both cases fall through to leaving the file in place.
    const QString aside = m_ini.readOnly() ? QString() : platform::keepAside(fileName());
    if (!aside.isEmpty())
        return QStringLiteral("%1. The damaged settings file was kept as %2; the program starts with the default "
                              "settings.")
            .arg(where, QDir::toNativeSeparators(aside));
    // Left where it is: this run must not append to it.
    m_ini.setReadOnly(true);
    // Setting read-only comes first so that the dropped content can never be written back over the
    // damaged file.
    m_ini.forgetContent();
    return QStringLiteral("%1. The file was left as it is and this run uses the default settings without saving "
                          "them.")
        .arg(where);
}

QString ConfigFile::ReadString(const QString &section, const QString &key, const QString &defaultValue) const
{
    return m_ini.readString(section, key, defaultValue);
}

int ConfigFile::ReadInteger(const QString &section, const QString &key, int defaultValue) const
{
    return parseInt(m_ini.readString(section, key)).value_or(defaultValue);
}

bool ConfigFile::ReadBool(const QString &section, const QString &key, bool defaultValue) const
{
    // The default is passed as 1 or 0, and any non-zero integer reads as true: "2" gives true,
    // while "yes" gives the default.
    return ReadInteger(section, key, defaultValue ? 1 : 0) != 0;
}

void ConfigFile::WriteString(const QString &section, const QString &key, const QString &value)
{
    m_ini.writeString(section, key, value);
}

void ConfigFile::WriteInteger(const QString &section, const QString &key, int value)
{
    m_ini.writeString(section, key, QString::number(value));
}

void ConfigFile::WriteBool(const QString &section, const QString &key, bool value)
{
    WriteInteger(section, key, value ? 1 : 0);
}

void ConfigFile::ReadFontSettings(const QString &section, const QString &prefix, ConfigFont &font) const
{
    // The returned value is empty only when the key is absent, which lets each property tell a
    // missing key from an empty value.
    const auto read = [&](const char *property) -> std::optional<QString> {
        const QString key = prefix + QLatin1Char('.') + QLatin1String(property);
        if (!m_ini.valueExists(section, key))
            return std::nullopt;
        return m_ini.readString(section, key);
    };

    // Charset: nothing to apply.

    if (const auto text = read("Color")) {
        if (const auto value = parseInteger(*text)) {
            // The stored system colour maps to an invalid QColor. Other values in 0..0xFFFFFF
            // unpack with red in the low byte, so 16711680 gives (0, 0, 255), and any other value
            // leaves the colour as it was.
            if (*value == DefaultTextColor)
                font.color = QColor();
            else if (*value >= 0 && *value <= 0xFFFFFF)
                font.color = QColor(int(*value & 0xFF), int((*value >> 8) & 0xFF), int((*value >> 16) & 0xFF));
        }
    }

    if (const auto text = read("Height")) {
        // Zero is skipped and the sign is dropped, so both -13 and 13 set a 13-pixel height.
        if (const auto value = parseInt(*text); value && *value != 0)
            font.font.setPixelSize(std::abs(*value));
    }

    if (const auto text = read("Name"); text && !text->isEmpty())
        font.font.setFamily(*text);

    if (const auto text = read("Pitch")) {
        if (text->compare(QLatin1String("fpFixed"), Qt::CaseInsensitive) == 0) {
            font.font.setFixedPitch(true);
            // The monospace hint keeps the font's current style strategy. Pitch values other than
            // the three known names leave the pitch unchanged.
            font.font.setStyleHint(QFont::Monospace, font.font.styleStrategy());
        } else if (text->compare(QLatin1String("fpDefault"), Qt::CaseInsensitive) == 0
                   || text->compare(QLatin1String("fpVariable"), Qt::CaseInsensitive) == 0) {
            font.font.setFixedPitch(false);
        }
    }

    if (const auto text = read("Size")) {
        if (const auto value = parseInt(*text); value && *value > 0)
            font.font.setPointSize(*value);
    }

    // The styles are built on a copy that starts with all four flags cleared. An empty value
    // therefore clears every style, while one unknown name discards the whole key and keeps the
    // caller's styles.
    if (const auto text = read("Style")) {
        QFont styled = font.font;
        bool known = true;
        for (const StyleName &style : StyleNames)
            (styled.*style.set)(false);
        for (const QString &part : text->split(QLatin1Char(','))) {
            const QString name = part.trimmed();
            if (name.isEmpty())
                continue;
            const StyleName *found = nullptr;
            for (const StyleName &style : StyleNames)
                if (name.compare(QLatin1String(style.name), Qt::CaseInsensitive) == 0)
                    found = &style;
            if (!found) {
                known = false;
                break;
            }
            (styled.*found->set)(true);
        }
        if (known)
            font.font = styled;
    }
}

void ConfigFile::WriteFontSettings(const QString &section, const QString &prefix, const ConfigFont &font)
{
    const auto key = [&](const char *property) { return prefix + QLatin1Char('.') + QLatin1String(property); };
    const QFont &f = font.font;
    const qreal dpi = screenDpi();

    // Packs the colour as 0x00BBGGRR: (0, 0, 255) gives 255 << 16 = 16711680. An invalid colour is
    // written as the system text colour.
    const qint64 color = font.color.isValid() ? qint64(font.color.red()) | qint64(font.color.green()) << 8
                                                    | qint64(font.color.blue()) << 16
                                              : DefaultTextColor;
    // The height is stored negative. A font of 10 points at 96 DPI has no pixel size, so it gets
    // -qRound(10 * 96 / 72) = -13.
    const int height = f.pixelSize() > 0 ? -f.pixelSize() : -qRound(f.pointSizeF() * dpi / 72.0);
    // The reverse conversion: a font of 16 pixels at 96 DPI is written with Size 12.
    const int size = f.pointSize() > 0 ? f.pointSize() : qRound(f.pixelSize() * 72.0 / dpi);
    QStringList styles;
    for (const StyleName &style : StyleNames)
        if ((f.*style.get)())
            styles += QLatin1String(style.name);

    WriteInteger(section, key("Charset"), DefaultCharset);
    // The qint64 colour goes straight to the file as text, since WriteInteger takes an int.
    m_ini.writeString(section, key("Color"), QString::number(color));
    WriteInteger(section, key("Height"), height);
    WriteString(section, key("Name"), f.family());
    WriteString(section, key("Pitch"), QLatin1String(f.fixedPitch() ? "fpFixed" : "fpDefault"));
    WriteInteger(section, key("Size"), size);
    WriteString(section, key("Style"), styles.join(QLatin1Char(',')));
}

} // namespace ui
