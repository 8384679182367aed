#pragma once

#include "db/cells.h"
#include "db/columninfo.h"
#include "db/connection.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <memory>

namespace dataexport {

// The export formats, numbered as the export dialog's type list: 0-9 as they always were,
// XLSX added after the clipboard.
enum class Format { Html = 0, Excel, Word, Text, Csv, Tab, Rtf, Dif, Sylk, Clipboard, Xlsx };

// What the export dialog and the configuration give a writer. Defaults are the program's.
struct ExportOptions {
    QString title;      // document formats only (HTML, Word, RTF, Text)
    QDateTime created;  // "Created:" line of the document formats
    // HTML
    int htmlTemplate = 1; // 0 "Standard" ... 7 "Olive"
    bool htmlGridLines = true;
    bool htmlBoldHeaders = true;
    bool htmlAutoLink = true;
    bool htmlOddRowColoring = true;
    bool htmlDisplayTitle = true;
    // Word and RTF
    int rtfTemplate = 0; // 0 "Standard", 1 "Classic", 2 "Colorful", 3 "Gray"
    bool rtfGridLines = true;
    bool rtfOddRowColoring = true;
    // Excel (BIFF and XLSX)
    int xlsVersion = 0; // 0 = 2.1, 1 = 3.0, 2 = 4.0, 3 = 5.0
    bool xlsCellsAsText = false;
    bool xlsSetColumnWidth = true;
    bool xlsUseBorders = true;
    bool xlsOnlyNumericFieldAsNumber = true;
};

// One file format. Rows stream through it: begin, any number of rows, end; nothing of a row
// is kept after row() returns beyond what the format itself must buffer. Every failure is
// a WriteError with a reason a user can act on. Values follow db::Cursor's types.
class Writer {
public:
    virtual ~Writer() = default;
    // `fileName` is where the file goes (the caller renames it into place afterwards); the
    // clipboard writer ignores it.
    virtual void begin(const QString &fileName, const QList<db::ColumnInfo> &columns, const ExportOptions &options) = 0;
    virtual void row(const db::Row &values) = 0;
    // A row as a cursor's cells (db::Cursor::fetchCells). Writers that format the common
    // kinds straight from the cells override it; this one makes the values and calls row().
    virtual void rowCells(const db::Cell *cells, int count);
    virtual void end() = 0;
    // What the user should know after a successful export (cells cut to a format's limit...);
    // empty when nothing.
    virtual QString notice() const { return {}; }
};

class WriteError : public std::runtime_error {
public:
    explicit WriteError(const QString &reason) : std::runtime_error(reason.toStdString()) {}
    QString reason() const { return QString::fromStdString(what()); }
};

std::unique_ptr<Writer> makeWriter(Format format);

} // namespace dataexport
