#pragma once

#include "db/columninfo.h"
#include "export/writer.h"

#include <QByteArray>
#include <QString>
#include <QVariant>

namespace dataexport {

// What a spreadsheet cell of an export holds, decided once for the BIFF and XLSX writers so
// that both formats show the same cells.
enum class CellFormat { General, Date, Time, DateTime, DateTimeFraction, Text };

struct SheetCell {
    enum Kind { Blank, Number, Label };
    Kind kind = Blank;
    double number = 0;
    QString text;
    CellFormat format = CellFormat::General;
};

// The number formats of the cell formats, in Excel's format-code syntax.
QString numberFormatCode(CellFormat format);

// A value of `column` as the Excel options ask: numbers as numbers (only numeric fields, or
// any text that is a plain number), dates and times as serial values with a date format.
// Dates before 1900-03-01 and numbers of more than 15 significant digits become text, as a
// double would change them.
SheetCell sheetCell(const QVariant &value, const db::ColumnInfo &column, const ExportOptions &options);

// The value as text: decimals with the host's digits, dates "dd/MM/yyyy", times "hh:mm:ss"
// and timestamps "hh:mm:ss dd/MM/yyyy", with the fraction when it is not zero.
QString cellText(const QVariant &value, const db::ColumnInfo &column);

// True when a plain decimal number text ("-12.50") survives a double unchanged: at most 15
// digits from its first to its last significant digit.
bool decimalSafeAsDouble(const QString &digits);

// Days since 1899-12-30 as spreadsheets count them, for dates from 1900-03-01 on.
double spreadsheetSerial(int year, int month, int day);

// Text in Windows-1252, characters it lacks as "?", cut to `maxBytes`; `cut` tells whether
// anything was cut.
QByteArray toWindows1252(const QString &text, int maxBytes, bool *cut);

} // namespace dataexport
