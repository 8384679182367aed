/*
 * Reads the files the export writers produce back into Workbook, Sheet and Cell values, so the
 * tests can check what a spreadsheet would show. For old Excel files, compoundStream pulls a named
 * stream out of an OLE compound file by following its sector allocation table. readBiff then walks
 * the BIFF2-5 record stream, collecting fonts, number formats and XF records as they arrive, so
 * that each cell record can turn its XF index into a format code, a bold flag and a border flag.
 * For XLSX, readXlsx runs unzip for each part and reads styles.xml before any worksheet, because
 * every cell resolves its style index against those styles. Problems are reported in
 * Workbook::error and never thrown, and reading goes on where it can.
 */
#include "sheetreader.h"

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QStringDecoder>
#include <QXmlStreamReader>
#include <cmath>
#include <cstring>

namespace sheetreader {

namespace {

// These read little-endian values, as both BIFF and the compound-file header store them. A byte
// outside the buffer reads as 0, so the fields of a short record come back as zero.
quint8 u8(const QByteArray &b, qsizetype at) { return at >= 0 && at < b.size() ? quint8(b.at(at)) : 0; }
quint16 u16(const QByteArray &b, qsizetype at) { return quint16(u8(b, at) | (u8(b, at + 1) << 8)); }
quint32 u32(const QByteArray &b, qsizetype at) { return u16(b, at) | (quint32(u16(b, at + 2)) << 16); }
// Puts the eight bytes together as a little-endian 64-bit pattern and copies it into an IEEE
// double, which is how BIFF NUMBER records store their value.
double f64(const QByteArray &b, qsizetype at)
{
    const quint64 bits = u32(b, at) | (quint64(u32(b, at + 4)) << 32);
    double d;
    std::memcpy(&d, &bits, sizeof d);
    return d;
}

// Falls back to Latin-1 when this Qt build has no Windows-1252 codec; the two decode differently
// only in the range 0x80-0x9F.
QString ansi(const QByteArray &bytes)
{
    QStringDecoder decoder("windows-1252");
    return decoder.isValid() ? decoder.decode(bytes) : QString::fromLatin1(bytes);
}

// One XF record, reduced to what the readers report. font and format are indexes into the lists
// that readBiff or readStyles build; looking up an index that has no XF gives this default, which
// is font 0 with format 0.
struct Xf {
    int font = 0;
    int format = 0;
    bool bordered = false;
    int biff2Attributes = -1; // BIFF2: the alignment and border byte a cell of this XF must carry
};

// twips are 1/20 of a point.
struct Font {
    QString name;
    int twips = 0;
    bool bold = false;
};

} // namespace

// Blocks are addressed by sector number. The header at 0x1E holds the sector shift, so a shift of
// 9 gives 512-byte sectors, and sector s starts at (s+1)*sector because the header fills the first
// block of that size.
QByteArray compoundStream(const QByteArray &file, const QString &name, QString *error)
{
    const int sector = 1 << u16(file, 0x1E);
    auto offset = [&](quint32 s) { return qsizetype(s + 1) * sector; };
    QList<quint32> fatSectors;
    // The header at 0x4C holds up to 109 FAT sector numbers, and 0x2C holds how many FAT sectors
    // there are in all.
    for (int i = 0; i < 109 && fatSectors.size() < int(u32(file, 0x2C)); ++i)
        fatSectors.append(u32(file, 0x4C + i * 4));
    // Further FAT sector numbers come from the DIFAT chain, which starts at 0x44 and is 0x48
    // sectors long. Each DIFAT sector holds sector/4-1 numbers, followed by the next DIFAT sector
    // in its last 4 bytes, and a value from 0xFFFFFFFA up ends the walk. With 512-byte sectors one
    // FAT sector maps 128 sectors, so the header alone covers 109*128*512 = 7,143,424 bytes.
    for (quint32 d = u32(file, 0x44), n = 0; d < 0xFFFFFFFA && n < u32(file, 0x48); ++n) {
        for (int i = 0; i < sector / 4 - 1 && fatSectors.size() < int(u32(file, 0x2C)); ++i)
            fatSectors.append(u32(file, offset(d) + i * 4));
        d = u32(file, offset(d) + sector - 4);
    }
    QList<quint32> fat;
    // The flattened FAT: entry s holds the sector that follows s in its chain.
    for (quint32 f : fatSectors) {
        for (int i = 0; i < sector / 4; ++i)
            fat.append(u32(file, offset(f) + i * 4));
    }
    // Follows the links from start until a link points past the FAT (as the end-of-chain markers
    // do) or size bytes are collected, then trims the last sector to size.
    auto chain = [&](quint32 start, qint64 size) {
        QByteArray out;
        for (quint32 s = start; s < quint32(fat.size()) && out.size() < size; s = fat.at(s))
            out += file.mid(offset(s), sector);
        return out.left(size);
    };
    // The directory's length is not stored, so the whole capacity of the FAT is asked for and the
    // chain's own end stops the read.
    const QByteArray dir = chain(u32(file, 0x30), qint64(fat.size()) * sector);
    // Each directory entry is 128 bytes long, with its name in UTF-16LE and the name's byte count
    // at 0x40, terminating null included. The loop skips that null: "Book" has 10 bytes and is
    // read at i = 0, 2, 4 and 6.
    for (qsizetype e = 0; e + 128 <= dir.size(); e += 128) {
        const int nameBytes = u16(dir, e + 0x40);
        QString entry;
        for (int i = 0; i + 2 < nameBytes; i += 2)
            entry += QChar(u16(dir, e + i));
        // Type 2 marks a stream entry. Its first sector is at 0x74 and its size at 0x78.
        if (u8(dir, e + 0x42) == 2 && entry == name) {
            const QByteArray stream = chain(u32(dir, e + 0x74), u32(dir, e + 0x78));
            // A short stream is still returned, so the caller can parse what is there while the
            // error is kept.
            if (stream.size() != qsizetype(u32(dir, e + 0x78)))
                *error = QStringLiteral("stream %1 is shorter than its directory entry says").arg(name);
            return stream;
        }
    }
    *error = QStringLiteral("no stream %1 in the compound file").arg(name);
    return {};
}

Workbook readBiff(const QByteArray &file)
{
    Workbook book;
    QByteArray stream = file;
    // The compound-file signature; without it the file is taken as a bare record stream.
    if (file.startsWith(QByteArray::fromHex("D0CF11E0A1B11AE1")))
        stream = compoundStream(file, QStringLiteral("Book"), &book.error);
    QList<Font> fonts;
    // Formats 0 and 49 are predefined, so cells using them resolve without a FORMAT record; any
    // other unknown index reads as "?N".
    QMap<int, QString> formats{{0, QStringLiteral("General")}, {49, QStringLiteral("@")}};
    // BIFF2-4 FORMAT records carry no index: the n-th one gets index n, counting from 0, and so
    // the first one replaces "General".
    int positionalFormats = 0;
    QList<Xf> xfs;
    QStringList sheetNames;
    // Reading stops once fewer than 4 bytes are left; mid trims a length that runs past the end.
    for (qsizetype pos = 0; pos + 4 <= stream.size();) {
        const quint16 id = u16(stream, pos), len = u16(stream, pos + 2);
        const QByteArray b = stream.mid(pos + 4, len);
        pos += 4 + len;
        // v is the version as it stood before this record, so the first BOF sees 0 and sets it.
        const int v = book.biffVersion;
        switch (id) {
        // BOF ids for BIFF2, 3, 4 and 5. BIFF5 keeps the version in the high byte of its first
        // field, so 0x0500 gives 5.
        case 0x0009: case 0x0209: case 0x0409: case 0x0809:
            if (v == 0)
                book.biffVersion = id == 0x0809 ? u16(b, 0) >> 8 : id == 0x0009 ? 2 : id >> 8 == 2 ? 3 : 4;
            // In BIFF5 only a worksheet BOF (type 0x0010) starts a sheet, not the globals BOF; in
            // older versions each BOF does. The sheet name is taken by position from the
            // BOUNDSHEET records, and since BIFF2-4 have none, their names stay empty.
            if (book.biffVersion < 5 || u16(b, 2) == 0x0010)
                book.sheets.append(Sheet{sheetNames.value(book.sheets.size()), 0, 0, {}, {}, {}});
            break;
        case 0x0085:
            // BOUNDSHEET: a name-length byte at 6, with the name from 7.
            sheetNames.append(ansi(b.mid(7, u8(b, 6))));
            break;
        // FONT: the height in twips comes first. BIFF5 counts a weight of 700 or more as bold, and
        // older versions use bit 0 of the attribute word. In BIFF2 the name's length byte is at 4,
        // and in BIFF3/4 at 6.
        case 0x0031: case 0x0231: {
            Font f;
            f.twips = u16(b, 0);
            if (v == 5) {
                f.bold = u16(b, 6) >= 700;
                f.name = ansi(b.mid(15, u8(b, 14)));
            } else {
                f.bold = u16(b, 2) & 1;
                const int at = v == 2 ? 4 : 6;
                f.name = ansi(b.mid(at + 1, u8(b, at)));
            }
            // The placeholder makes the fifth FONT record land at index 5, so an XF's font number
            // can be used as a list index directly.
            if (fonts.size() == 4)
                fonts.append(Font{}); // index 4 is never used
            fonts.append(f);
            break;
        }
        // FORMAT: BIFF5 gives an explicit index with a length byte at 2. BIFF4 puts the length
        // byte at 2, BIFF2/3 at 0.
        case 0x001E: case 0x041E:
            if (v == 5)
                formats[u16(b, 0)] = ansi(b.mid(3, u8(b, 2)));
            else
                formats[positionalFormats++] = v == 4 ? ansi(b.mid(3, u8(b, 2))) : ansi(b.mid(1, u8(b, 0)));
            break;
        // BIFF2 XF: font in byte 0, format in the low 6 bits of byte 2, and border bits 0x78 in
        // byte 3, which is also kept whole for the check on cells.
        case 0x0043:
            xfs.append(Xf{u8(b, 0), u8(b, 2) & 0x3F, (u8(b, 3) & 0x78) != 0, u8(b, 3)});
            break;
        case 0x0243: case 0x0443:
            // BIFF3/4 XF: any nonzero border dword at 8 counts as bordered.
            xfs.append(Xf{u8(b, 0), u8(b, 1), u32(b, 8) != 0, -1});
            break;
        case 0x00E0:
            // BIFF5 XF: bordered when the bits from 22 up of the dword at 8, or the low 30 bits of
            // the dword at 12, are set.
            xfs.append(Xf{u16(b, 0), u16(b, 2), (u32(b, 8) >> 22) != 0 || (u32(b, 12) & 0x3FFFFFFF) != 0, -1});
            break;
        // DIMENSIONS: the id has to match the version (0x0000 only in BIFF2). Rows at 2 and
        // columns at 6 are each one past the last index used.
        case 0x0000: case 0x0200:
            // Zero padding after the last EOF reads as records 0x0000 too.
            if (!book.sheets.isEmpty() && (id == 0x0200) == (v > 2) && len > 0) {
                book.sheets.last().rows = u16(b, 2);
                book.sheets.last().columns = u16(b, 6);
            }
            break;
        // COLWIDTH (BIFF2, byte bounds) or COLINFO (16-bit bounds). Every column from first to
        // last gets the width, and the list is padded with 0 up to it.
        case 0x0024: case 0x007D: {
            const bool biff2 = id == 0x0024;
            const int first = biff2 ? u8(b, 0) : u16(b, 0), last = biff2 ? u8(b, 1) : u16(b, 2);
            QList<int> &widths = book.sheets.last().columnWidths;
            for (int c = first; c <= last; ++c) {
                while (widths.size() <= c)
                    widths.append(0);
                widths[c] = u16(b, biff2 ? 2 : 4);
            }
            break;
        }
        // FOOTER: a length byte, then the text.
        case 0x0015:
            book.sheets.last().footer = ansi(b.mid(1, u8(b, 0)));
            break;
        // BLANK, INTEGER, NUMBER and LABEL in their BIFF2 and later ids. BIFF2 cells carry 3
        // attribute bytes after row and column, later ones a 16-bit XF index; blank records keep
        // kind Blank but still get their style.
        case 0x0001: case 0x0201: case 0x0002: case 0x0003: case 0x0203: case 0x0004: case 0x0204: {
            const bool biff2 = id < 0x0100;
            const int header = biff2 ? 7 : 6;
            const int xfIndex = biff2 ? u8(b, 4) & 0x3F : u16(b, 4);
            const Xf xf = xfs.value(xfIndex);
            // BIFF2 cells repeat their XF's format and font in byte 5 and its attributes in byte
            // 6. For example, an XF with font 1 and format 3 needs byte 5 = 3 | 1<<6 = 67. A
            // mismatch is reported, but the cell is still read.
            if (biff2 && (u8(b, 5) != (xf.format | (xf.font << 6)) || u8(b, 6) != xf.biff2Attributes))
                book.error = QStringLiteral("cell attributes differ from XF %1").arg(xfIndex);
            Cell c;
            c.format = formats.value(xf.format, QStringLiteral("?%1").arg(xf.format));
            c.bold = fonts.value(xf.font).bold;
            c.bordered = xf.bordered;
            if (id == 0x0002) {
                c.kind = Cell::Number;
                // BIFF2 INTEGER holds an unsigned 16-bit value.
                c.number = u16(b, header);
            } else if (id == 0x0003 || id == 0x0203) {
                c.kind = Cell::Number;
                c.number = f64(b, header);
            } else if (id == 0x0004) {
                c.kind = Cell::Label;
                // The label length is 1 byte in BIFF2 and 2 bytes in later versions.
                c.text = ansi(b.mid(header + 1, u8(b, header)));
            } else if (id == 0x0204) {
                c.kind = Cell::Label;
                c.text = ansi(b.mid(header + 2, u16(b, header)));
            }
            // Keyed by zero-based (row, column); a later record for the same cell replaces the
            // earlier one.
            book.sheets.last().cells.insert({u16(b, 0), u16(b, 2)}, c);
            break;
        }
        default:
            break;
        }
    }
    // The workbook font is font 0, the first FONT record.
    if (!fonts.isEmpty()) {
        book.fontName = fonts.first().name;
        book.fontTwips = fonts.first().twips;
    }
    // Set only when nothing was reported earlier, such as a missing compound stream.
    if (book.biffVersion == 0 && book.error.isEmpty())
        book.error = QStringLiteral("no BOF record");
    return book;
}

// Searches PATH for the unzip executable.
bool unzipAvailable() { return !QStandardPaths::findExecutable(QStringLiteral("unzip")).isEmpty(); }

namespace {

// unzip -p writes the member to standard output. The call waits with no time limit, and a non-zero
// exit gives an empty array, which the XML readers see as a document with no elements.
QByteArray unzipped(const QString &zip, const QString &member)
{
    QProcess p;
    p.start(QStringLiteral("unzip"), {QStringLiteral("-p"), zip, member});
    p.waitForFinished(-1);
    return p.exitCode() == 0 ? p.readAllStandardOutput() : QByteArray();
}

// Turns an A1-style reference into zero-based (row, column), reading upper-case letters as base
// 26: "B12" gives (11, 1), and "AA1" gives column 27-1 = 26.
QPair<int, int> cellRef(const QString &ref)
{
    int col = 0, i = 0;
    for (; i < ref.size() && ref.at(i).isLetter(); ++i)
        col = col * 26 + (ref.at(i).unicode() - 'A' + 1);
    return {ref.mid(i).toInt() - 1, col - 1};
}

// The parts of styles.xml that cells point into, with the same predefined formats as readBiff.
struct XlsxStyles {
    QMap<int, QString> numFmts{{0, QStringLiteral("General")}, {49, QStringLiteral("@")}};
    QList<Font> fonts;
    QList<bool> borders;
    QList<Xf> cellXfs;
};

// The current section is the last container element seen. That keeps xf elements under
// cellStyleXfs out of cellXfs, and lets b, name and sz fill the most recent font. A size in points
// times 20 gives twips: 8.25 pt gives 165.
XlsxStyles readStyles(const QByteArray &xml)
{
    XlsxStyles s;
    QXmlStreamReader r(xml);
    QString section;
    while (!r.atEnd()) {
        if (!r.readNextStartElement())
            continue;
        const auto name = r.name();
        const auto a = r.attributes();
        if (name == u"numFmt")
            s.numFmts[a.value(QLatin1String("numFmtId")).toInt()] = a.value(QLatin1String("formatCode")).toString();
        else if (name == u"fonts" || name == u"borders" || name == u"cellXfs" || name == u"cellStyleXfs")
            section = name.toString();
        else if (name == u"font" && section == u"fonts")
            s.fonts.append(Font{});
        else if (name == u"b" && section == u"fonts")
            s.fonts.last().bold = true;
        else if (name == u"name" && section == u"fonts")
            s.fonts.last().name = a.value(QLatin1String("val")).toString();
        else if (name == u"sz" && section == u"fonts")
            s.fonts.last().twips = int(std::lround(a.value(QLatin1String("val")).toDouble() * 20));
        else if (name == u"border" && section == u"borders")
            s.borders.append(false);
        else if ((name == u"left" || name == u"right" || name == u"top" || name == u"bottom") && section == u"borders")
            s.borders.last() = s.borders.last() || a.hasAttribute(QLatin1String("style"));
        else if (name == u"xf" && section == u"cellXfs")
            s.cellXfs.append(Xf{a.value(QLatin1String("fontId")).toInt(), a.value(QLatin1String("numFmtId")).toInt(),
                                s.borders.value(a.value(QLatin1String("borderId")).toInt()), -1});
    }
    return s;
}

// Cells get their style from cellXfs through their s attribute; a missing s reads as 0.
Sheet readSheet(const QByteArray &xml, const XlsxStyles &styles)
{
    Sheet sheet;
    QXmlStreamReader r(xml);
    QPair<int, int> at;
    Cell *current = nullptr;
    while (!r.atEnd()) {
        r.readNext();
        // The end of a c element is handled before the start-element filter, so that v or t
        // elements outside a cell are ignored.
        if (r.isEndElement() && r.name() == u"c")
            current = nullptr;
        if (!r.isStartElement())
            continue;
        const auto name = r.name();
        const auto a = r.attributes();
        // min and max are 1-based. The width is truncated to whole characters before scaling, so
        // 20 and 20.7 both give 5120.
        if (name == u"col") {
            for (int c = a.value(QLatin1String("min")).toInt(); c <= a.value(QLatin1String("max")).toInt(); ++c) {
                while (sheet.columnWidths.size() < c)
                    sheet.columnWidths.append(0);
                sheet.columnWidths[c - 1] = int(a.value(QLatin1String("width")).toDouble()) * 256;
            }
        } else if (name == u"c") {
            at = cellRef(a.value(QLatin1String("r")).toString());
            const Xf xf = styles.cellXfs.value(a.value(QLatin1String("s")).toInt());
            Cell c;
            c.format = styles.numFmts.value(xf.format, QStringLiteral("?%1").arg(xf.format));
            c.bold = styles.fonts.value(xf.font).bold;
            c.bordered = xf.bordered;
            const auto type = a.value(QLatin1String("t"));
            // Inline and formula strings are labels. Every other cell stays Blank until a v child
            // makes it a Number.
            c.kind = type == u"inlineStr" || type == u"str" ? Cell::Label : Cell::Blank;
            sheet.cells.insert(at, c);
            current = &sheet.cells[at];
            // rows and columns end up one past the largest index of any cell written.
            sheet.rows = std::max(sheet.rows, at.first + 1);
            sheet.columns = std::max(sheet.columns, at.second + 1);
        } else if (name == u"v" && current) {
            current->kind = Cell::Number;
            current->number = r.readElementText().toDouble();
        } else if (name == u"t" && current) {
            current->text = r.readElementText();
        } else if (name == u"oddFooter") {
            sheet.footer = r.readElementText();
        }
    }
    return sheet;
}

} // namespace

// Sheets are taken from workbook.xml in order, and the i-th name is read from
// xl/worksheets/sheet(i+1).xml.
Workbook readXlsx(const QString &fileName)
{
    Workbook book;
    const XlsxStyles styles = readStyles(unzipped(fileName, QStringLiteral("xl/styles.xml")));
    QXmlStreamReader r(unzipped(fileName, QStringLiteral("xl/workbook.xml")));
    QStringList names;
    while (!r.atEnd()) {
        if (r.readNextStartElement() && r.name() == u"sheet")
            names.append(r.attributes().value(QLatin1String("name")).toString());
    }
    for (int i = 0; i < names.size(); ++i) {
        Sheet s = readSheet(unzipped(fileName, QStringLiteral("xl/worksheets/sheet%1.xml").arg(i + 1)), styles);
        s.name = names.at(i);
        book.sheets.append(s);
    }
    // The workbook font is the first style font not named Calibri; with none such, fontName stays
    // empty.
    for (const Font &f : styles.fonts) {
        if (f.name != u"Calibri") {
            book.fontName = f.name;
            book.fontTwips = f.twips;
            break;
        }
    }
    // This also covers unzip failing on workbook.xml, which yields no names.
    if (names.isEmpty())
        book.error = QStringLiteral("no sheets in %1").arg(fileName);
    return book;
}

} // namespace sheetreader
