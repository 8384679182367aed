#pragma once

#include "export/biffcell.h"
#include "export/writer.h"

#include <QByteArray>
#include <QFile>
#include <QTemporaryFile>

namespace dataexport {

// Excel 2.1, 3.0 and 4.0 as bare BIFF2-4 record streams, Excel 5.0 as BIFF5 in a compound
// file; the version comes from ExportOptions::xlsVersion. Every file carries the program's
// fixed settings: "MS Sans Serif" of 11 pixels with a bold header row, footer "&P", no
// protection, column width 20 with "Set Column Width", thin borders with "Use Border".
// Excel 2.1-4.0 hold one sheet of 16,384 rows; Excel 5.0 goes on in a further sheet, header
// repeated, every 16,384 rows. Excel 5.0's sheets are spilled to a temporary file next to the
// target, so memory stays flat whatever the row count.
class BiffWriter : public Writer {
public:
    static constexpr int maxRows = 16384;
    static constexpr int maxColumns = 256;
    static constexpr int maxText = 255;

    void begin(const QString &fileName, const QList<db::ColumnInfo> &columns, const ExportOptions &options) override;
    void row(const db::Row &values) override;
    void end() override;
    QString notice() const override;

private:
    QByteArray cellXfRecord(int font, CellFormat format) const;
    void writeGlobalsOfSheetFile();
    QByteArray globalsOfWorkbook() const;
    void startSheet();
    void finishSheet();
    void headerRow();
    void cell(QByteArray &out, int col, const SheetCell &c, int xf);
    void put(QIODevice &device, const QByteArray &bytes);
    [[noreturn]] void writeFailed(const QIODevice &device) const;
    void patch(qint64 at, const QByteArray &bytes);
    QString versionName() const;

    int m_version = 2; // BIFF version: 2, 3, 4 or 5
    QList<db::ColumnInfo> m_columns;
    ExportOptions m_options;
    QFile m_file;
    std::unique_ptr<QTemporaryFile> m_spill; // Excel 5.0: the sheets, until the globals are known
    QIODevice *m_sheets = nullptr;           // where sheet records go
    QList<qint64> m_sheetOffsets;            // BOF of each sheet in m_sheets
    qint64 m_dimensionsAt = 0;               // body of the sheet's DIMENSIONS record
    qint64 m_indexAt = -1;                   // body of the sheet's INDEX record (BIFF5)
    int m_rowInSheet = 0;
    int m_cutCells = 0;
};

} // namespace dataexport
