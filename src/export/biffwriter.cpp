/*
 * Writes query results as Excel 2.1-5.0 binary files, one BIFF record after another. For BIFF2-4,
 * begin writes the globals (fonts, formats, XFs) straight into the target, ahead of the single
 * sheet. For BIFF5 it opens a temporary spill file that holds only the sheets. startSheet, row and
 * finishSheet add records through m_sheets and leave DIMENSIONS and INDEX placeholders, which
 * patch fills once the row count is known. For BIFF5, end builds the globals, whose BOUNDSHEET
 * offsets depend on every sheet, and passes globals and spill to writeCompoundFile.
 */
#include "export/biffwriter.h"

#include "export/olefile.h"

#include <QBuffer>
#include <QFileInfo>
#include <QtEndian>

namespace dataexport {

namespace {

// Record ids that differ between the versions, indexed by BIFF version - 2.
struct RecordIds {
    // Only the ids that change between versions; ids shared by all versions are the constants
    // after the table.
    quint16 bof, font, format, xf, dimensions, blank, number, label, window2;
};
// Rows for BIFF2, 3, 4 and 5 in that order, matching the m_version - 2 index.
constexpr RecordIds recordIds[] = {
    {0x0009, 0x0031, 0x001E, 0x0043, 0x0000, 0x0001, 0x0003, 0x0004, 0x003E},
    {0x0209, 0x0231, 0x001E, 0x0243, 0x0200, 0x0201, 0x0203, 0x0204, 0x023E},
    {0x0409, 0x0231, 0x041E, 0x0443, 0x0200, 0x0201, 0x0203, 0x0204, 0x023E},
    {0x0809, 0x0031, 0x041E, 0x00E0, 0x0200, 0x0201, 0x0203, 0x0204, 0x023E},
};
constexpr quint16 eofId = 0x000A, codepageId = 0x0042, window1Id = 0x003D, footerId = 0x0015, colwidthId = 0x0024,
                  colinfoId = 0x007D, integerId = 0x0002, styleId = 0x0293, boundsheetId = 0x0085, indexId = 0x020B;

constexpr int twipsFontHeight = 165; // 11 pixels at 96 dpi
constexpr int columnWidth = 20;
const char fontName[] = "MS Sans Serif";
const char pageFooter[] = "&P";
constexpr int normalFont = 0, boldFont = 1;
// Six cell formats; with the bold header XF, each version writes seven cell XFs.
constexpr int cellFormatCount = int(CellFormat::Text) + 1;
// BIFF5 cell formats past the built-in General live at 164 on.
constexpr int firstCustomFormat = 164;
// An Excel 5.0 build and year in BOF; later ones mark the stream as Excel 95's.
constexpr int excel5Build = 3218, excel5Year = 1993;
// Excel's own files: XF 0-14 styles, 15 the default cell format.
constexpr int biff5StyleXfs = 15;

// Appends each field little-endian, as BIFF stores them; every call returns the builder so fields
// chain in record order.
class Bytes {
public:
    Bytes &u8(int v) { return little(quint8(v)); }
    Bytes &u16(int v) { return little(quint16(v)); }
    Bytes &u32(quint32 v) { return little(v); }
    Bytes &f64(double v) { return little(v); }
    Bytes &raw(const QByteArray &v)
    {
        m_b.append(v);
        return *this;
    }
    // A short string: length byte, then the characters.
    Bytes &str8(const QByteArray &v) { return u8(int(v.size())).raw(v); }
    const QByteArray &bytes() const { return m_b; }

private:
    template <typename T> Bytes &little(T v)
    {
        char b[sizeof(T)];
        qToLittleEndian(v, b);
        m_b.append(b, sizeof(T));
        return *this;
    }
    QByteArray m_b;
};

// A record is its id, a 16-bit body length and the body.
QByteArray record(quint16 id, const QByteArray &body)
{
    return Bytes().u16(id).u16(int(body.size())).raw(body).bytes();
}

QByteArray latin(const char *text) { return QByteArray(text); }

// The four-sided thin black border of each version's XF layout.
constexpr quint32 biff34Borders = 1u | (1u << 8) | (1u << 16) | (1u << 24);
constexpr quint8 biff2Borders = 0x78;
constexpr quint32 biff34Fill = (24u << 6) | (25u << 11); // no pattern, automatic colours

// The first cell XF: BIFF2 has no styles, BIFF3 and 4 one, BIFF5 Excel's fifteen.
int cellXfBase(int version)
{
    // BIFF5 cell XFs are 15-20 with the bold header at 21; BIFF3/4 use 1-6 and 7; BIFF2 uses 0-5
    // and 6.
    return version == 2 ? 0 : version == 5 ? biff5StyleXfs : 1;
}

} // namespace

QString BiffWriter::versionName() const
{
    static const char *const names[] = {"2.1", "3.0", "4.0", "5.0"};
    return QString::fromLatin1(names[m_version - 2]);
}

void BiffWriter::writeFailed(const QIODevice &device) const
{
    throw WriteError(
        QStringLiteral("The file %1 could not be written: %2").arg(m_file.fileName(), device.errorString()));
}

void BiffWriter::put(QIODevice &device, const QByteArray &bytes)
{
    if (device.write(bytes) != bytes.size())
        writeFailed(device);
}

// Seeks back to overwrite a placeholder, then returns to the old end so later records still append
// after everything written.
void BiffWriter::patch(qint64 at, const QByteArray &bytes)
{
    const qint64 end = m_sheets->pos();
    if (!m_sheets->seek(at))
        writeFailed(*m_sheets);
    put(*m_sheets, bytes);
    m_sheets->seek(end);
}

// In BIFF2-4 a format index is the position of its FORMAT record, written in CellFormat order, so
// int(format) addresses it. BIFF5 maps General to built-in 0 and the rest to 164 on, as
// globalsOfWorkbook numbers them.
QByteArray BiffWriter::cellXfRecord(int font, CellFormat format) const
{
    const RecordIds &ids = recordIds[m_version - 2];
    const bool borders = m_options.xlsUseBorders;
    const int fmt = int(format);
    Bytes b;
    switch (m_version) {
    case 2:
        b.u8(font).u8(0).u8(fmt | 0x40).u8(borders ? biff2Borders : 0);
        break;
    case 3:
        b.u8(font).u8(fmt).u8(0x01).u8(0xFC).u16(0).u16(biff34Fill).u32(borders ? biff34Borders : 0);
        break;
    case 4:
        b.u8(font).u8(fmt).u16(0x0001).u8(0x20).u8(0xFC).u16(biff34Fill).u32(borders ? biff34Borders : 0);
        break;
    default: {
        const quint32 black = 8;
        const quint32 fill = 64u | (65u << 7) | (borders ? (1u << 22) | (black << 25) : 0u);
        const quint32 sides = borders ? 1u | (1u << 3) | (1u << 6) | (black << 9) | (black << 16) | (black << 23) : 0u;
        b.u16(font).u16(format == CellFormat::General ? 0 : firstCustomFormat + fmt).u16(0x0001).u8(0x20).u8(0xFC)
            .u32(fill).u32(sides);
        break;
    }
    }
    return record(ids.xf, b.bytes());
}

// Fonts, formats and cell formats: Excel 2.1-4.0 carry them in the sheet itself.
void BiffWriter::writeGlobalsOfSheetFile()
{
    const RecordIds &ids = recordIds[m_version - 2];
    QByteArray out;
    // BIFF2's BOF lacks the third field the later versions carry.
    if (m_version == 2)
        out += record(ids.bof, Bytes().u16(0x0002).u16(0x0010).bytes());
    else
        out += record(ids.bof, Bytes().u16(m_version * 0x100).u16(0x0010).u16(0).bytes());
    out += record(codepageId, Bytes().u16(1252).bytes());
    // Font 0 is the plain one and font 1 the header's bold one, matching normalFont and boldFont.
    for (int bold : {0, 1}) {
        Bytes f;
        f.u16(twipsFontHeight).u16(bold);
        if (m_version > 2)
            f.u16(0x7FFF);
        out += record(ids.font, f.str8(latin(fontName)).bytes());
    }
    // FORMAT record i becomes format index i, which cellXfRecord writes as int(format).
    for (int i = 0; i < cellFormatCount; ++i) {
        Bytes f;
        if (m_version == 4)
            f.u16(0);
        out += record(ids.format, f.str8(numberFormatCode(CellFormat(i)).toLatin1()).bytes());
    }
    // BIFF3 and 4 begin with the Normal style; BIFF2 has no styles.
    if (m_version == 3)
        out += record(ids.xf, Bytes().u8(0).u8(0).u8(0x05).u8(0).u16(0xFFF0).u16(biff34Fill).u32(0).bytes());
    else if (m_version == 4)
        out += record(ids.xf, Bytes().u8(0).u8(0).u16(0xFFF5).u8(0x20).u8(0).u16(biff34Fill).u32(0).bytes());
    // Cell XFs follow any style XF, so they start at cellXfBase; the bold one comes last, where
    // headerRow looks for it.
    for (int i = 0; i < cellFormatCount; ++i)
        out += cellXfRecord(normalFont, CellFormat(i));
    out += cellXfRecord(boldFont, CellFormat::General);
    put(*m_sheets, out);
}

QByteArray BiffWriter::globalsOfWorkbook() const
{
    // The workbook globals exist only for BIFF5, so this always uses the BIFF5 ids.
    const RecordIds &ids = recordIds[3];
    QByteArray out;
    out += record(ids.bof, Bytes().u16(0x0500).u16(0x0005).u16(excel5Build).u16(excel5Year).bytes());
    out += record(codepageId, Bytes().u16(1252).bytes());
    out += record(window1Id,
                  Bytes().u16(0).u16(0).u16(0x3000).u16(0x2000).u16(0x38).u16(0).u16(0).u16(1).u16(600).bytes());
    // Five fonts, as Excel expects; index 4 is never used, so the fifth is font 5.
    for (int weight : {400, 700, 400, 400, 400}) {
        Bytes f;
        f.u16(twipsFontHeight).u16(0).u16(0x7FFF).u16(weight).u16(0).u8(0).u8(0).u8(0).u8(0).str8(latin(fontName));
        out += record(ids.font, f.bytes());
    }
    // General is the built-in format 0, so only formats 1-5 get records, numbered 165-169.
    for (int i = 1; i < cellFormatCount; ++i) {
        out += record(ids.format,
                      Bytes().u16(firstCustomFormat + i).str8(numberFormatCode(CellFormat(i)).toLatin1()).bytes());
    }
    // Fifteen style XFs come first, so the cell XFs start at biff5StyleXfs, as cellXfBase expects.
    for (int i = 0; i < biff5StyleXfs; ++i)
        out += record(ids.xf, Bytes().u16(0).u16(0).u16(0xFFF5).u8(0x20).u8(0).u32(64u | (65u << 7)).u32(0).bytes());
    for (int i = 0; i < cellFormatCount; ++i)
        out += cellXfRecord(normalFont, CellFormat(i));
    out += cellXfRecord(boldFont, CellFormat::General);
    out += record(styleId, Bytes().u16(0x8000).u8(0).u8(0xFF).bytes());
    QList<int> offsetsAt;
    for (int i = 0; i < m_sheetOffsets.size(); ++i) {
        // +4 skips the record header to the u32 stream offset, which is filled in below.
        offsetsAt.append(int(out.size()) + 4);
        const QByteArray name = QStringLiteral("Sheet%1").arg(i + 1).toLatin1();
        out += record(boundsheetId, Bytes().u32(0).u8(0).u8(0).str8(name).bytes());
    }
    out += record(eofId, {});
    for (int i = 0; i < offsetsAt.size(); ++i)
        qToLittleEndian(quint32(out.size() + m_sheetOffsets.at(i)), out.data() + offsetsAt.at(i));
    return out;
}

void BiffWriter::begin(const QString &fileName, const QList<db::ColumnInfo> &columns, const ExportOptions &options)
{
    // xlsVersion 0-3 maps to BIFF2-5, and anything outside is clamped, e.g. 7 gives BIFF5.
    m_version = std::clamp(options.xlsVersion, 0, 3) + 2;
    m_columns = columns;
    m_options = options;
    m_cutCells = 0;
    m_sheetOffsets.clear();
    // Checked before the file is opened, so a refused export leaves no empty file behind.
    if (columns.size() > maxColumns) {
        throw WriteError(QStringLiteral("An Excel %1 sheet holds at most %2 columns and the result has %3. Choose "
                                        "XLSX, which holds 16,384, or export fewer columns.")
                             .arg(versionName())
                             .arg(maxColumns)
                             .arg(columns.size()));
    }
    m_file.setFileName(fileName);
    if (!m_file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw WriteError(QStringLiteral("The file %1 could not be created: %2").arg(fileName, m_file.errorString()));
    if (m_version == 5) {
        // The spill file goes in the target's directory.
        const QString spillName = QFileInfo(fileName).absolutePath() + QStringLiteral("/.orvesta-XXXXXX.tmp");
        m_spill = std::make_unique<QTemporaryFile>(spillName);
        if (!m_spill->open()) {
            throw WriteError(QStringLiteral("No temporary file could be created next to %1: %2")
                                 .arg(fileName, m_spill->errorString()));
        }
        m_sheets = m_spill.get();
    } else {
        m_sheets = &m_file;
        // BIFF2-4 have no workbook globals, so fonts and XFs must precede the sheet records in the
        // same stream.
        writeGlobalsOfSheetFile();
    }
    // The first sheet and its header row are written at once, so an export with no rows still has
    // the headers.
    startSheet();
}

void BiffWriter::startSheet()
{
    const RecordIds &ids = recordIds[m_version - 2];
    QByteArray out;
    if (m_version == 5) {
        // Offset within m_sheets; for BIFF5 this is the spill file, and globalsOfWorkbook adds the
        // globals size later.
        m_sheetOffsets.append(m_sheets->pos());
        out += record(ids.bof, Bytes().u16(0x0500).u16(0x0010).u16(excel5Build).u16(excel5Year).bytes());
        // pos plus the bytes still buffered plus the 4-byte record header gives where INDEX's body
        // will land.
        m_indexAt = m_sheets->pos() + out.size() + 4;
        out += record(indexId, Bytes().u32(0).u16(0).u16(0).u32(0).bytes());
    }
    out += record(footerId, Bytes().str8(latin(pageFooter)).bytes());
    const int lastCol = int(m_columns.size()) - 1;
    if (m_options.xlsSetColumnWidth && lastCol >= 0) {
        if (m_version == 2)
            out += record(colwidthId, Bytes().u8(0).u8(lastCol).u16(columnWidth * 256).bytes());
        else
            out += record(colinfoId, Bytes()
                                         .u16(0)
                                         .u16(lastCol)
                                         .u16(columnWidth * 256)
                                         .u16(cellXfBase(m_version))
                                         .u16(0)
                                         .u16(0)
                                         .bytes());
    }
    // DIMENSIONS goes out zeroed because the row count is known only in finishSheet.
    m_dimensionsAt = m_sheets->pos() + out.size() + 4;
    Bytes dims;
    dims.u16(0).u16(0).u16(0).u16(0);
    if (m_version > 2)
        dims.u16(0);
    out += record(ids.dimensions, dims.bytes());
    put(*m_sheets, out);
    m_rowInSheet = 0;
    headerRow();
}

void BiffWriter::finishSheet()
{
    const RecordIds &ids = recordIds[m_version - 2];
    QByteArray out;
    if (m_version == 5) {
        const bool first = m_sheetOffsets.size() == 1;
        // The first sheet's WINDOW2 carries different flags from those of later sheets.
        out += record(ids.window2, Bytes().u16(first ? 0x06B6 : 0x00B6).u16(0).u16(0).u32(0).bytes());
    } else {
        out += record(window1Id, Bytes().u16(0).u16(0).u16(0x3000).u16(0x2000).u8(0).bytes());
        if (m_version == 2)
            out += record(ids.window2, Bytes().u8(0).u8(1).u8(1).u8(0).u8(1).u16(0).u16(0).u8(1).u32(0).bytes());
        else
            out += record(ids.window2, Bytes().u16(0x00B6).u16(0).u16(0).u32(0).bytes());
    }
    out += record(eofId, {});
    put(*m_sheets, out);
    // Rows in the sheet count the header, so a header plus 10 rows gives row range 0-11 and
    // columns 0 to the column count.
    patch(m_dimensionsAt, Bytes().u16(0).u16(m_rowInSheet).u16(0).u16(int(m_columns.size())).bytes());
    if (m_version == 5)
        patch(m_indexAt, Bytes().u32(0).u16(0).u16(m_rowInSheet).bytes());
}

void BiffWriter::cell(QByteArray &out, int col, const SheetCell &c, int xf)
{
    const RecordIds &ids = recordIds[m_version - 2];
    Bytes h;
    h.u16(m_rowInSheet).u16(col);
    if (m_version == 2) {
        // The cell's own attributes, kept the same as its XF for readers that use only these.
        const int format = xf - cellXfBase(2) < cellFormatCount ? xf - cellXfBase(2) : 0;
        const int font = xf - cellXfBase(2) < cellFormatCount ? normalFont : boldFont;
        h.u8(xf | 0x40).u8(format | (font << 6)).u8(m_options.xlsUseBorders ? biff2Borders : 0);
    } else {
        h.u16(xf);
    }
    switch (c.kind) {
    case SheetCell::Blank:
        // A NULL needs a cell only to carry its border.
        if (m_options.xlsUseBorders)
            out += record(ids.blank, h.bytes());
        break;
    case SheetCell::Number:
        // BIFF2 has a 16-bit INTEGER record: 42 uses it, while 42.5, -1 or 70000 go out as NUMBER
        // doubles.
        if (m_version == 2 && c.format == CellFormat::General && c.number >= 0 && c.number <= 65535 &&
            c.number == double(int(c.number)))
            out += record(integerId, h.u16(int(c.number)).bytes());
        else
            out += record(ids.number, h.f64(c.number).bytes());
        break;
    case SheetCell::Label: {
        bool cut = false;
        const QByteArray text = toWindows1252(c.text, maxText, &cut);
        // Labels over 255 bytes are cut, and the count feeds notice.
        m_cutCells += cut;
        if (m_version == 2)
            h.str8(text);
        else
            h.u16(int(text.size())).raw(text);
        out += record(ids.label, h.bytes());
        break;
    }
    }
}

void BiffWriter::headerRow()
{
    QByteArray out;
    // The bold XF sits right after the six format XFs.
    const int xf = cellXfBase(m_version) + cellFormatCount;
    for (int col = 0; col < m_columns.size(); ++col)
        cell(out, col, SheetCell{SheetCell::Label, 0, m_columns.at(col).name, CellFormat::General}, xf);
    put(*m_sheets, out);
    ++m_rowInSheet;
}

void BiffWriter::row(const db::Row &values)
{
    // The header counts toward maxRows, so a sheet holds the header and 16,383 data rows. On BIFF5
    // the next row opens a new sheet with its own header.
    if (m_rowInSheet == maxRows) {
        if (m_version != 5) {
            throw WriteError(QStringLiteral("An Excel %1 file holds at most 16,384 rows, the header row included; the "
                                            "export stopped there. Choose Excel 5.0, which goes on in further sheets, "
                                            "or XLSX.")
                                 .arg(versionName()));
        }
        finishSheet();
        startSheet();
    }
    QByteArray out;
    const int base = cellXfBase(m_version);
    for (int col = 0; col < m_columns.size(); ++col) {
        // A row shorter than the columns is padded with NULLs, which become blank cells.
        const SheetCell c = sheetCell(col < values.size() ? values.at(col) : QVariant(), m_columns.at(col), m_options);
        // The cell XF is base + format, matching the order the globals wrote them in.
        cell(out, col, c, base + int(c.format));
    }
    put(*m_sheets, out);
    ++m_rowInSheet;
}

void BiffWriter::end()
{
    finishSheet();
    if (m_version == 5) {
        // The globals are built only now, when every sheet offset in the spill is known.
        QByteArray globals = globalsOfWorkbook();
        QBuffer globalsBuffer(&globals);
        globalsBuffer.open(QIODevice::ReadOnly);
        // The spill must be flushed and rewound so writeCompoundFile reads it from the start.
        if (!m_spill->flush() || !m_spill->seek(0))
            writeFailed(*m_spill);
        writeCompoundFile(m_file, QStringLiteral("Book"), {&globalsBuffer, m_spill.get()});
        // Releasing the QTemporaryFile closes it and, by default, removes it from disk.
        m_spill.reset();
    }
    if (!m_file.flush())
        writeFailed(m_file);
    m_file.close();
}

QString BiffWriter::notice() const
{
    QStringList lines;
    // Each line of the notice is added only when it applies; with none, the result is empty.
    if (m_cutCells == 1)
        lines << QStringLiteral("1 cell was cut to 255 characters, the most an Excel %1 cell holds.")
                     .arg(versionName());
    else if (m_cutCells > 1)
        lines << QStringLiteral("%1 cells were cut to 255 characters, the most an Excel %2 cell holds.")
                     .arg(m_cutCells)
                     .arg(versionName());
    if (m_sheetOffsets.size() > 1)
        lines << QStringLiteral("The rows fill %1 sheets of at most 16,384 rows, each with the column headers.")
                     .arg(m_sheetOffsets.size());
    return lines.join(QLatin1Char('\n'));
}

} // namespace dataexport
