#pragma once

#include "ui/inifile.h"

#include <QColor>
#include <QFont>
#include <QString>

namespace ui {

// A font as the settings keep it. QFont has no colour, so it travels beside the font;
// an invalid colour stands for the system's default text colour.
struct ConfigFont {
    QFont font;
    QColor color;
};

// The configuration file Orvesta.cfg: typed access to its keys (ui::Settings names them). Every write goes to the
// file at once; several instances on the same file see each other's writes (IniFile).
//
// Booleans are stored as 1 or 0 and read as integers, non-zero meaning true; integers are
// decimal, and a value that is not one (also one out of range) reads as the default.
//
// A font is seven keys "<prefix>.Charset", ".Color", ".Height", ".Name", ".Pitch", ".Size",
// ".Style", written in that order:
// - Charset: written as 1 (the default character set); Qt chooses scripts itself, so
//   it is ignored on reading.
// - Color: a colour reference 0x00BBGGRR in decimal; the default text colour is stored as
//   the system colour "window text", 0xFF000008 (-16777208). Other system colours cannot
//   be shown and are skipped.
// - Height: pixels; negative is the character height. A positive (cell) height is taken
//   as character height too. Written from the pixel size, or from the point size at the
//   screen's logical resolution.
// - Name: the family.
// - Pitch: "fpDefault", "fpVariable" or "fpFixed". Fixed asks for a fixed-pitch font with
//   a monospace fallback; the other two clear the fixed pitch. QFont cannot tell default
//   from variable, so anything not fixed is written as "fpDefault".
// - Size: points, applied after Height, so it wins when both are present.
// - Style: "fsBold", "fsItalic", "fsUnderline", "fsStrikeOut" joined by commas, empty for
//   none.
// Reading starts from the font given: a missing key keeps the font's value, and so does a
// value that cannot be applied, while the other keys are still read.
class ConfigFile {
public:
    explicit ConfigFile(const QString &fileName);

    QString fileName() const { return m_ini.fileName(); }

    // Read-only: the run's changes stay in memory (another instance owns the data directory).
    void setReadOnly(bool readOnly) { m_ini.setReadOnly(readOnly); }
    bool readOnly() const { return m_ini.readOnly(); }
    // For the start: a damaged file (IniFile::damage) is moved aside under a ".damaged-<time>"
    // name and the settings start from their defaults, so the defaults are not written into
    // the damaged file. When it cannot be moved (or the run is read-only) it is left alone
    // and the run neither reads nor writes it. Returns what to tell the user, with the file
    // and line; empty when the file is sound.
    QString setAsideIfDamaged();

    QString ReadString(const QString &section, const QString &key, const QString &defaultValue) const;
    int ReadInteger(const QString &section, const QString &key, int defaultValue) const;
    bool ReadBool(const QString &section, const QString &key, bool defaultValue) const;

    // Throw IniWriteError ("Unable to write to <file>") when the file cannot be written.
    void WriteString(const QString &section, const QString &key, const QString &value);
    void WriteInteger(const QString &section, const QString &key, int value);
    void WriteBool(const QString &section, const QString &key, bool value);

    void ReadFontSettings(const QString &section, const QString &prefix, ConfigFont &font) const;
    void WriteFontSettings(const QString &section, const QString &prefix, const ConfigFont &font);

private:
    IniFile m_ini;
};

} // namespace ui
