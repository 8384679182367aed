#pragma once

#include "emulator/fielddef.h"

#include <QList>
#include <QString>
#include <functional>
#include <optional>

namespace emu {

class Job;

// The record format of a database file that a DDS source names on REF, REFFLD or FORMAT.
struct DdsFormat {
    QString library;
    QString file;
    QString format;
    QList<FieldDef> fields;

    const FieldDef *field(const QString &name) const;
};

// Finds the file a DDS source refers to; an empty library searches the library list.
using DdsFileLookup = std::function<std::optional<DdsFormat>(const QString &library, const QString &file)>;

// The files a job sees: its catalogue through the library list, then IBM's model outfiles
// in QSYS (QADSPFFD and the others the display commands write).
DdsFileLookup ddsFileLookup(Job &job);

// A "[library/]file" parameter split into its parts; ok is false when a part is not a name.
struct DdsQualified {
    QString library;
    QString name;
    bool ok = false;
};
DdsQualified splitDdsQualified(const QString &text);

// Positions 30-34 or 36-37 of a field that refers to another: blank keeps the referenced
// value, a number replaces it and +n / -n changes it. ok is false for anything else.
struct DdsRelative {
    int value = 0;
    bool given = false;
    bool ok = true;
};
DdsRelative ddsRelative(const QString &text, int base);

// The text of an error in EDTCDE (code and optional fill character) or EDTWRD for a field
// of the given type letter, or an empty text when the keyword is sound.
QString ddsEditCodeError(const QString &code, const QString &fill, QChar typeLetter);
QString ddsEditWordError(const QString &word, QChar typeLetter, int digits);

// CCSIDs a graphic (G) field can have: UCS-2 13488, UTF-16 1200, *HEX, and IBM's EBCDIC
// double-byte graphic CCSIDs.
bool ddsGraphicCcsid(int ccsid);

// The text of an error in an ALIAS name, or empty when the name can be used.
QString ddsAliasError(const QString &alias);

} // namespace emu
