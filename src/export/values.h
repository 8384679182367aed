#pragma once

#include "db/cells.h"
#include "db/columninfo.h"

#include <QByteArray>
#include <QDate>
#include <QString>
#include <QStringView>
#include <QTime>
#include <QVariant>
#include <optional>

namespace dataexport {

// The texts every writer puts in a file, whatever the workstation's locale: numbers with "."
// and no grouping, DECIMAL as the host's exact digits, dates "dd/MM/yyyy", times
// "hh:mm:ss" and timestamps "hh:mm:ss dd/MM/yyyy" (seconds with their fraction when it is
// not zero), booleans "True"/"False", NULL as empty.
QString valueText(const QVariant &value, const db::ColumnInfo &column);
QString dateText(QDate date);
QString timeText(QTime time);
// A TIMESTAMP as the host gives it (yyyy-mm-dd-hh.mm.ss.nnnnnn); any other text unchanged.
QString timestampText(const QString &hostTimestamp);
QString dateTimeText(const QDateTime &dateTime);

// valueText() of a cell, appended to UTF-8 bytes, for the kinds that need no QString on the
// way (integers, decimals, dates, times, texts); false, with nothing appended, for the rest.
bool appendCellText(QByteArray &out, const db::Cell &cell);
// The same for the cells whose text is printable ASCII (0x20-0x7E) only, which every format
// writes as it is but for its own escapes: NULL and other texts give false.
bool appendPlainCellText(QByteArray &out, const db::Cell &cell);
// Appends a whole number in decimal.
void appendNumber(QByteArray &out, qint64 value);

// A host TIMESTAMP split into its parts; nullopt when the text is not one.
struct HostTimestamp {
    QDate date;
    QTime time;       // to the second
    int micros = 0;   // the fraction in microseconds
};
std::optional<HostTimestamp> parseHostTimestamp(const QString &text);

// Serial numbers of spreadsheets (1900 date system, day 1 = 1900-01-01 with the leap day
// spreadsheets count in 1900). Dates before 1900-03-01 have no agreed serial: nullopt, and
// the writer puts them in as text.
std::optional<double> serialDate(QDate date);
double serialTime(QTime time, int micros = 0);
std::optional<double> serialTimestamp(const HostTimestamp &timestamp);

// A DECIMAL text a double holds without rounding: at most 15 significant digits (zeros at
// the end of the fraction do not count).
bool decimalFitsDouble(QStringView decimal);
bool decimalFitsDouble(QLatin1StringView decimal);

// The line under a document's title: "Created:" and the export's date and time (now when
// the time given is not valid).
QString createdLine(const QDateTime &created);

// Windows-1252 bytes of a text; characters it lacks become "?".
QByteArray toWindows1252(QStringView text);
// The Windows-1252 byte of one character, "?" when the code page lacks it.
char windows1252Byte(char32_t c);

} // namespace dataexport
