#pragma once

#include "export/writer.h"

#include <array>

struct lxw_workbook;
struct lxw_worksheet;
struct lxw_format;

namespace dataexport {

// "Excel Workbook (XLSX)" through libxlsxwriter in constant-memory mode: rows go to disk as
// they come, strictly in order. The Excel options and fixed settings apply as to the BIFF
// files; a further sheet, header repeated, begins every 1,048,576 rows.
class XlsxWriter : public Writer {
public:
    static constexpr int maxRows = 1048576;
    static constexpr int maxColumns = 16384;
    static constexpr int maxText = 32767;

    ~XlsxWriter() override;
    void begin(const QString &fileName, const QList<db::ColumnInfo> &columns, const ExportOptions &options) override;
    void row(const db::Row &values) override;
    void end() override;
    QString notice() const override;

private:
    void startSheet();
    void check(int error) const;

    QList<db::ColumnInfo> m_columns;
    ExportOptions m_options;
    QString m_fileName;
    QByteArray m_tmpDir;
    lxw_workbook *m_book = nullptr;
    lxw_worksheet *m_sheet = nullptr;
    std::array<lxw_format *, 7> m_formats{}; // one per CellFormat, then the header's
    int m_rowInSheet = 0;
    int m_cutCells = 0;
    int m_sheets = 0;
};

} // namespace dataexport
