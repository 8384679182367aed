/*
 * Reads the GRID section's five format texts and its UseFieldScale flag into one settings value; a
 * missing entry falls to an empty text or to false, so a format that is not set reads as none.
 */
#include "ui/gridsettings.h"

namespace ui {

db::GridFormatSettings gridFormatSettings(const ConfigFile &config)
{
    const QString section = QStringLiteral("GRID");
    db::GridFormatSettings s;
    s.integerFormat = config.ReadString(section, QStringLiteral("IntegerFieldsFormat"), QString());
    s.floatFormat = config.ReadString(section, QStringLiteral("FloatFieldsFormat"), QString());
    s.dateFormat = config.ReadString(section, QStringLiteral("DateFieldsFormat"), QString());
    s.timeFormat = config.ReadString(section, QStringLiteral("TimeFieldsFormat"), QString());
    s.dateTimeFormat = config.ReadString(section, QStringLiteral("DateTimeFieldsFormat"), QString());
    s.useFieldScale = config.ReadBool(section, QStringLiteral("UseFieldScale"), false);
    return s;
}

} // namespace ui
