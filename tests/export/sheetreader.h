#pragma once

// Readers of the tests for the spreadsheet files the export writers make: BIFF2-5 record
// streams (bare, or as the "Book" stream of a compound file) and XLSX through `unzip -p`.
// They read back what a spreadsheet would show: cells with their number format and font.
#include <QByteArray>
#include <QList>
#include <QMap>
#include <QPair>
#include <QString>

namespace sheetreader {

struct Cell {
    enum Kind { Blank, Number, Label };
    Kind kind = Blank;
    double number = 0;
    QString text;
    QString format; // the number format code: "General", "dd/mm/yyyy", "@"...
    bool bold = false;
    bool bordered = false;
};

struct Sheet {
    QString name;
    int rows = 0;    // as DIMENSIONS (BIFF) or the last row written (XLSX) says
    int columns = 0;
    QMap<QPair<int, int>, Cell> cells;
    QList<int> columnWidths; // in 1/256 of a character, per column; empty when none set
    QString footer;
    Cell cell(int row, int col) const { return cells.value({row, col}); }
};

struct Workbook {
    int biffVersion = 0; // 2-5; 0 for XLSX
    QList<Sheet> sheets;
    QString fontName;
    int fontTwips = 0;
    QString error; // what could not be read; empty when the file was read
};

// The "Book" stream of a compound file, or empty with `error` set.
QByteArray compoundStream(const QByteArray &file, const QString &name, QString *error);
Workbook readBiff(const QByteArray &file);
Workbook readXlsx(const QString &fileName);
bool unzipAvailable();

} // namespace sheetreader
