/*
 * Streams an RTF document. begin() writes the font and colour tables, page setup, title, created
 * line and a bold header row. row() writes each record as one table row, and end() closes the
 * document. Every row repeats its cell definitions from rowDefinition(), which picks a background
 * colour index from the row kind and the options. All bytes go through Output, so any failure
 * surfaces as WriteError.
 */
#include "export/rtfwriter.h"

#include "export/values.h"

namespace dataexport {

namespace {

struct RtfColors {
    const char *name;
    unsigned table;
    unsigned odd;
    unsigned header;
    unsigned headerText;
};

// "Standard" is the program's own set; the others are ours.
const RtfColors Templates[] = {
    {"Standard", 0xCFFFFF, 0xFFFFFF, 0x996633, 0xFFFFFF},
    {"Classic", 0xFFFFFF, 0xF0F0F0, 0x000080, 0xFFFFFF},
    {"Colorful", 0xFFFFCC, 0xCCFFCC, 0xCC3300, 0xFFFFFF},
    {"Gray", 0xFFFFFF, 0xE0E0E0, 0x808080, 0xFFFFFF},
};

// An index outside the table falls back to entry 0, so a stale or negative option still yields a
// colour set: index 4 or -1 gives Standard.
const RtfColors &colors(int index)
{
    const int count = int(std::size(Templates));
    return Templates[index >= 0 && index < count ? index : 0];
}

// Colour table entries (entry 0 is "auto").
enum ColorIndex { Black = 1, Table, Odd, Header, HeaderText };

constexpr int CellWidth = 1400; // twips
// A4 landscape in twips, with the program's margins.
constexpr int PaperWidth = 16838;
constexpr int PaperHeight = 11906;
constexpr int MarginTop = 101;
constexpr int MarginBottom = 101;
constexpr int MarginLeft = 461;
constexpr int MarginRight = 562;

// Splits 0xRRGGBB into three decimal channels; 0x000000 gives \red0\green0\blue0;.
QByteArray colorEntry(unsigned rgb)
{
    return QStringLiteral("\\red%1\\green%2\\blue%3;")
        .arg((rgb >> 16) & 0xFF)
        .arg((rgb >> 8) & 0xFF)
        .arg(rgb & 0xFF)
        .toLatin1();
}

} // namespace

QStringList RtfWriter::templateNames()
{
    QStringList names;
    for (const RtfColors &c : Templates)
        names << QString::fromLatin1(c.name);
    return names;
}

QByteArray RtfWriter::escaped(const QString &text)
{
    QByteArray rtf;
    rtf.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        // A CR directly followed by LF is skipped, so the pair produces one \line, not two.
        if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n')
            continue;
        if (c == u'\\' || c == u'{' || c == u'}') {
            rtf += '\\';
            rtf += char(c);
        } else if (c == u'\n' || c == u'\r') {
            rtf += "\\line ";
        } else if (c == u'\t') {
            rtf += "\\tab ";
        } else if (c < 0x20) {
            continue;
        } else if (c < 0x80) {
            rtf += char(c);
        } else {
            // Signed 16-bit values; a character beyond the BMP is its two surrogates.
            rtf += "\\u" + QByteArray::number(int(qint16(c))) + '?';
        }
    }
    return rtf;
}

QByteArray RtfWriter::rowDefinition(bool header, bool odd) const
{
    QByteArray def = "\\trowd\\trgaph70\\trleft0";
    if (header)
        def += "\\trhdr";
    // Header rows always use Header. Data rows alternate between Odd and Table only when
    // rtfOddRowColoring is set; otherwise every data row is Table.
    const int color = header ? Header : (odd && m_options.rtfOddRowColoring ? Odd : Table);
    for (qsizetype i = 0; i < m_columns.size(); ++i) {
        if (m_options.rtfGridLines)
            def += "\\clbrdrt\\brdrs\\brdrw10\\clbrdrl\\brdrs\\brdrw10"
                   "\\clbrdrb\\brdrs\\brdrw10\\clbrdrr\\brdrs\\brdrw10";
        // \cellx is each cell's right edge from the row start, so edges grow by CellWidth: three
        // columns end at 1400, 2800 and 4200 twips.
        def += "\\clcbpat" + QByteArray::number(color) + "\\cellx" + QByteArray::number(CellWidth * (i + 1));
    }
    return def + '\n';
}

void RtfWriter::begin(const QString &fileName, const QList<db::ColumnInfo> &columns, const ExportOptions &options)
{
    m_columns = columns;
    m_options = options;
    m_rows = 0;
    m_out.open(fileName);
    const RtfColors &c = colors(options.rtfTemplate);
    QByteArray head = "{\\rtf1\\ansi\\ansicpg1252\\deff0\\uc1\n{\\fonttbl{\\f0\\fswiss\\fcharset0 MS Sans Serif;}}\n"
                      "{\\colortbl;";
    // The entries after the empty auto slot follow ColorIndex order (Black 1, Table 2, Odd 3,
    // Header 4, HeaderText 5), so the \clcbpat and \cf numbers written later point at them.
    head += colorEntry(0x000000) + colorEntry(c.table) + colorEntry(c.odd) + colorEntry(c.header) +
            colorEntry(c.headerText) + "}\n";
    const QByteArray page = QStringLiteral("\\paperw%1\\paperh%2\\landscape\\margl%3\\margr%4\\margt%5\\margb%6\n"
                                           "\\sectd\\lndscpsxn\\pgwsxn%1\\pghsxn%2\\marglsxn%3\\margrsxn%4"
                                           "\\margtsxn%5\\margbsxn%6\n")
                                .arg(PaperWidth)
                                .arg(PaperHeight)
                                .arg(MarginLeft)
                                .arg(MarginRight)
                                .arg(MarginTop)
                                .arg(MarginBottom)
                                .toLatin1();
    head += page + "\\f0\\fs16\n";
    if (!options.title.isEmpty())
        head += "{\\pard\\b\\fs24 " + escaped(options.title) + "\\par}\n";
    head += "{\\pard " + escaped(createdLine(options.created)) + "\\par}\n";
    head += rowDefinition(true, false);
    for (const db::ColumnInfo &column : columns)
        head += "\\pard\\intbl\\ql{\\b\\cf" + QByteArray::number(HeaderText) + ' ' + escaped(column.name) + "}\\cell ";
    head += "\\row\n";
    m_out.write(head);
}

void RtfWriter::row(const db::Row &values)
{
    // The count is raised before its parity is taken. The first data row is therefore odd (1) and,
    // with the option on, gets the Odd colour; the second gets Table.
    QByteArray line = rowDefinition(false, ++m_rows % 2);
    for (qsizetype i = 0; i < m_columns.size(); ++i) {
        line += m_columns[i].isNumeric() ? "\\pard\\intbl\\qr " : "\\pard\\intbl\\ql ";
        line += escaped(valueText(values.value(i), m_columns[i])) + "\\cell ";
    }
    line += "\\row\n";
    m_out.write(line);
}

void RtfWriter::end()
{
    // Ends the last paragraph outside the table and closes the group that {\rtf1 opened in
    // begin().
    m_out.write("\\pard\\par}\n");
    m_out.close();
}

} // namespace dataexport
