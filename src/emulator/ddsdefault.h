#pragma once

#include "emulator/fielddef.h"

#include <QString>

namespace emu {

// The date and time formats a DDS field declares (DATFMT, DATSEP, TIMFMT, TIMSEP), upper
// case as written; empty when the keyword is not given.
struct DdsFieldFormats {
    QString dateFormat;
    QString dateSeparator;
    QString timeFormat;
    QString timeSeparator;
};

// A DFT value checked against its field: `sql` is the default as the store keeps it (a
// quoted string, a number, or empty for *NULL); `error` says why the value does not fit
// the field, empty when it does.
struct DdsDefault {
    QString sql;
    QString error;
};

// Checks the value of a DFT keyword against the field it is given on, as CRTPF does:
// character values are quoted and no longer than the field; numbers fit the field's digits
// and decimal positions (`digits`: the length given in the source); dates, times and
// timestamps are quoted, real values, written in the field's format (dates *ISO unless
// DATFMT says otherwise; *JOB reads as *ISO). Dates and times are kept in *ISO form.
DdsDefault ddsDefault(const FieldDef &field, const QString &value, bool quoted, int digits,
                      const DdsFieldFormats &formats);

} // namespace emu
