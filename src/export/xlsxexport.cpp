/*
 * Writes an XLSX workbook through libxlsxwriter. begin() opens the workbook and builds the shared
 * cell formats, then startSheet() adds a sheet with its header row. row() writes one data row and
 * first opens a further sheet when the current one is full. end() closes the workbook, which
 * writes the file. Values become cells through sheetCell, as for the BIFF files. m_rowInSheet
 * counts the rows already in the current sheet, header included, so it is also the index of the
 * next row.
 */
#include "export/xlsxexport.h"

#include "export/biffcell.h"

#include <QFileInfo>
#include <xlsxwriter.h>

namespace dataexport {

namespace {

constexpr double fontPoints = 8.25; // 11 pixels at 96 dpi
constexpr double columnWidth = 20;
// The slot after CellFormat::Text in m_formats holds the bold header format; begin() fills slots 0
// through this one.
constexpr int headerFormat = int(CellFormat::Text) + 1;

} // namespace

XlsxWriter::~XlsxWriter()
{
    // An export that never reached end() leaves no workbook behind to write.
    if (m_book)
        lxw_workbook_free(m_book);
}

// Turns a libxlsxwriter result code into a WriteError that names the file and gives the library's
// message; success passes silently.
void XlsxWriter::check(int error) const
{
    if (error != LXW_NO_ERROR) {
        throw WriteError(QStringLiteral("The file %1 could not be written: %2")
                             .arg(m_fileName, QString::fromUtf8(lxw_strerror(lxw_error(error)))));
    }
}

void XlsxWriter::begin(const QString &fileName, const QList<db::ColumnInfo> &columns, const ExportOptions &options)
{
    m_columns = columns;
    m_options = options;
    m_fileName = fileName;
    m_cutCells = 0;
    m_sheets = 0;
    // Checked before anything is created, so a too-wide result leaves no file behind.
    if (columns.size() > maxColumns) {
        throw WriteError(QStringLiteral("An XLSX sheet holds at most 16,384 columns and the result has %1. Export "
                                        "fewer columns.")
                             .arg(columns.size()));
    }
    // Its row files go next to the target: the system's temporary folder may be small.
    m_tmpDir = QFile::encodeName(QFileInfo(fileName).absolutePath());
    // Constant-memory mode writes each row to a file in tmpdir as it goes, so rows must arrive
    // strictly in order. m_tmpDir is a member so that the buffer o.tmpdir points into stays alive
    // after begin() returns. zip64 lets the file pass the 4 GB limit of plain zip.
    lxw_workbook_options o{};
    o.constant_memory = LXW_TRUE;
    o.tmpdir = m_tmpDir.data();
    o.use_zip64 = LXW_TRUE;
    m_book = workbook_new_opt(QFile::encodeName(fileName).constData(), &o);
    if (!m_book)
        throw WriteError(QStringLiteral("The file %1 could not be created.").arg(fileName));
    // Builds one format per cell format, plus the header format, all with the same font and
    // optional thin border. The header one is bold, and every other non-General one gets its
    // number format code.
    for (int i = 0; i <= headerFormat; ++i) {
        lxw_format *f = workbook_add_format(m_book);
        format_set_font_name(f, "MS Sans Serif");
        format_set_font_size(f, fontPoints);
        if (options.xlsUseBorders)
            format_set_border(f, LXW_BORDER_THIN);
        if (i == headerFormat)
            format_set_bold(f);
        else if (CellFormat(i) != CellFormat::General)
            format_set_num_format(f, numberFormatCode(CellFormat(i)).toLatin1().constData());
        m_formats[i] = f;
    }
    startSheet();
}

void XlsxWriter::startSheet()
{
    m_sheet = workbook_add_worksheet(m_book, nullptr);
    ++m_sheets;
    if (!m_sheet)
        throw WriteError(QStringLiteral("The file %1 could not take a further sheet.").arg(m_fileName));
    // "&P" prints the page number in the footer.
    check(worksheet_set_footer(m_sheet, "&P"));
    // Skipped when there are no columns, since the last column index, size minus one, would then
    // be -1.
    if (m_options.xlsSetColumnWidth && !m_columns.isEmpty())
        check(worksheet_set_column(m_sheet, 0, lxw_col_t(m_columns.size() - 1), columnWidth, nullptr));
    m_rowInSheet = 0;
    for (int col = 0; col < m_columns.size(); ++col) {
        check(worksheet_write_string(m_sheet, 0, lxw_col_t(col), m_columns.at(col).name.toUtf8().constData(),
                                     m_formats[headerFormat]));
    }
    ++m_rowInSheet;
}

void XlsxWriter::row(const db::Row &values)
{
    // A sheet is full once it holds maxRows rows, header included. The first sheet therefore takes
    // 1,048,575 data rows, and the next row goes to row 1 of a new sheet below a repeated header.
    if (m_rowInSheet == maxRows)
        startSheet();
    const lxw_row_t r = lxw_row_t(m_rowInSheet);
    for (int col = 0; col < m_columns.size(); ++col) {
        // A row shorter than the columns is padded with null values; values beyond the last column
        // are ignored.
        const SheetCell c = sheetCell(col < values.size() ? values.at(col) : QVariant(), m_columns.at(col), m_options);
        lxw_format *f = m_formats[int(c.format)];
        switch (c.kind) {
        case SheetCell::Blank:
            // A blank cell carries its format only when borders are on, because otherwise the
            // format would add nothing visible.
            check(worksheet_write_blank(m_sheet, r, lxw_col_t(col), m_options.xlsUseBorders ? f : nullptr));
            break;
        case SheetCell::Number:
            check(worksheet_write_number(m_sheet, r, lxw_col_t(col), c.number, f));
            break;
        case SheetCell::Label: {
            QString text = c.text;
            // Example: a 40,000-character text is cut to 32,767, or to 32,766 when character
            // 32,766 (0-based) opens a surrogate pair. Each cut cell counts once toward the
            // notice.
            if (text.size() > maxText) {
                // Never split a surrogate pair.
                text.truncate(text.at(maxText - 1).isHighSurrogate() ? maxText - 1 : maxText);
                ++m_cutCells;
            }
            check(worksheet_write_string(m_sheet, r, lxw_col_t(col), text.toUtf8().constData(), f));
            break;
        }
        }
    }
    ++m_rowInSheet;
}

void XlsxWriter::end()
{
    // m_book is cleared before the close, so the destructor never frees a workbook that
    // workbook_close already released, even when check() throws.
    lxw_workbook *book = m_book;
    m_book = nullptr; // closing frees it, whatever the outcome
    check(workbook_close(book));
}

QString XlsxWriter::notice() const
{
    QStringList lines;
    // One sentence per condition, joined by line breaks; empty when no cell was cut and one sheet
    // sufficed.
    if (m_cutCells == 1)
        lines << QStringLiteral("1 cell was cut to 32,767 characters, the most an XLSX cell holds.");
    else if (m_cutCells > 1)
        lines << QStringLiteral("%1 cells were cut to 32,767 characters, the most an XLSX cell holds.").arg(m_cutCells);
    if (m_sheets > 1)
        lines << QStringLiteral("The rows fill %1 sheets of at most 1,048,576 rows, each with the column headers.")
                     .arg(m_sheets);
    return lines.join(QLatin1Char('\n'));
}

} // namespace dataexport
