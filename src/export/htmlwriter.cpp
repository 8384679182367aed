/*
 * Writes an HTML document in one pass. begin writes the style sheet from the chosen color template
 * and options, then the optional title, the Created line and the header row. Each row is built in
 * m_line and written as one tr, and end closes the document. m_rows drives the odd-row class. Text
 * reaches the page either through value, which escapes it and may turn it into a link, or, in
 * rowCells, straight from the cell, escaped only when markup characters occur.
 */
#include "export/htmlwriter.h"

#include "export/values.h"

namespace dataexport {

namespace {

// One color template: every field is a CSS color except name, which templateNames lists.
struct HtmlColors {
    const char *name;
    const char *page;
    const char *text;
    const char *link;
    const char *visited;
    const char *active;
    const char *table;
    const char *odd;
    const char *header;
    const char *headerText;
    const char *grid;
};

// "Standard" is the program's own set; the others are ours, each readable on screen and paper.
const HtmlColors Templates[] = {
    {"Standard", "#FFFFFF", "#000000", "#FF0000", "#00FFFF", "#0000FF", "#CFFFFF", "#FFFFFF", "#996633", "#FFFFFF",
     "#808080"},
    {"Black and White", "#FFFFFF", "#000000", "#000000", "#404040", "#000000", "#FFFFFF", "#FFFFFF", "#000000",
     "#FFFFFF", "#000000"},
    {"Classic", "#FFFFFF", "#000000", "#000080", "#800080", "#FF0000", "#FFFFFF", "#F0F0F0", "#000080", "#FFFFFF",
     "#808080"},
    {"Colorful", "#FFFFF0", "#000000", "#CC0000", "#990099", "#0000CC", "#FFFFCC", "#CCFFCC", "#CC3300", "#FFFFFF",
     "#999999"},
    {"Dark", "#202020", "#E0E0E0", "#66CCFF", "#CC99FF", "#FFCC66", "#303030", "#404040", "#000000", "#FFCC00",
     "#606060"},
    {"Gray", "#FFFFFF", "#000000", "#404040", "#808080", "#000000", "#F0F0F0", "#E0E0E0", "#808080", "#FFFFFF",
     "#A0A0A0"},
    {"MSMoney", "#FFFFFF", "#000000", "#003399", "#663399", "#CC0000", "#EEF3FA", "#FFFFFF", "#336699", "#FFFFFF",
     "#99AACC"},
    {"Olive", "#FFFFF0", "#000000", "#556B2F", "#808000", "#8B0000", "#F5F5DC", "#FFFFFF", "#808000", "#FFFFFF",
     "#A0A060"},
};

// An index outside the table falls back to the first template; with eight templates, both -1 and 8
// give 0.
const HtmlColors &colors(int index)
{
    const int count = int(std::size(Templates));
    return Templates[index >= 0 && index < count ? index : 0];
}

QString escaped(const QString &text)
{
    QString html = text.toHtmlEscaped();
    // CR LF is replaced before the single characters so that one line break gives one br, not two.
    html.replace(QLatin1String("\r\n"), QLatin1String("<br>"));
    html.replace(u'\n', QLatin1String("<br>"));
    html.replace(u'\r', QLatin1String("<br>"));
    return html;
}

// Only web and mail addresses become links: a "javascript:" or "file:" text stays text.
bool isLink(const QString &text)
{
    static const QLatin1String schemes[] = {QLatin1String("http://"), QLatin1String("https://"),
                                            QLatin1String("mailto:")};
    for (const QLatin1String scheme : schemes) {
        // A scheme alone, such as mailto: with nothing after it, is not a link: at least one
        // character must follow.
        if (text.startsWith(scheme, Qt::CaseInsensitive) && text.size() > scheme.size()) {
            // Any blank or control character anywhere in the text makes the whole text plain.
            for (const QChar c : text)
                if (c.isSpace() || c < u' ')
                    return false;
            return true;
        }
    }
    return false;
}

} // namespace

QStringList HtmlWriter::templateNames()
{
    QStringList names;
    for (const HtmlColors &c : Templates)
        names << QString::fromLatin1(c.name);
    return names;
}

void HtmlWriter::begin(const QString &fileName, const QList<db::ColumnInfo> &columns, const ExportOptions &options)
{
    m_columns = columns;
    m_options = options;
    m_rows = 0;
    m_out.open(fileName);
    const HtmlColors &c = colors(options.htmlTemplate);
    // The first arg fills %1 to %9. The second then fills %10 and %11, the lowest markers left.
    // With grid lines off, %11 becomes empty and the th, td rule keeps only padding and alignment.
    QString head = QStringLiteral("<!DOCTYPE html>\n<html>\n<head>\n<meta charset=\"utf-8\">\n<title>%1</title>\n"
                                  "<style>\n"
                                  "body { background: %2; color: %3; font-family: Arial,Helvetica; }\n"
                                  "a:link { color: %4; } a:visited { color: %5; } a:active { color: %6; }\n"
                                  "table { background: %7; font-family: Arial,Helvetica; border-collapse: collapse; }\n"
                                  "th { background: %8; color: %9; font-weight: %10; text-align: left; }\n"
                                  "th, td { padding: 2px 4px; vertical-align: top;%11 }\n"
                                  "td.num { text-align: right; }\n")
                       .arg(escaped(options.title), QLatin1String(c.page), QLatin1String(c.text),
                            QLatin1String(c.link), QLatin1String(c.visited), QLatin1String(c.active),
                            QLatin1String(c.table), QLatin1String(c.header), QLatin1String(c.headerText))
                       .arg(options.htmlBoldHeaders ? QLatin1String("bold") : QLatin1String("normal"),
                            options.htmlGridLines ? QStringLiteral(" border: 1px solid %1;").arg(QLatin1String(c.grid))
                                                  : QString());
    // Without this rule, the odd class that rowStart sets has no visible effect.
    if (options.htmlOddRowColoring)
        head += QStringLiteral("tr.odd td { background: %1; }\n").arg(QLatin1String(c.odd));
    head += QLatin1String("</style>\n</head>\n<body>\n");
    if (options.htmlDisplayTitle && !options.title.isEmpty())
        head += QStringLiteral("<h2>%1</h2>\n").arg(escaped(options.title));
    // The Created line comes from createdLine and precedes the table whatever the title options
    // are.
    head += QStringLiteral("<p>%1</p>\n<table>\n<thead>\n<tr>").arg(escaped(createdLine(options.created)));
    for (const db::ColumnInfo &column : columns)
        head += QStringLiteral("<th>%1</th>").arg(escaped(column.name));
    head += QLatin1String("</tr>\n</thead>\n<tbody>\n");
    m_out.write(head.toUtf8());
}

void HtmlWriter::rowStart()
{
    // Rows count from 1: the first, third... are the odd ones.
    m_line = ++m_rows % 2 ? QByteArrayLiteral("<tr class=\"odd\">") : QByteArrayLiteral("<tr>");
}

void HtmlWriter::cellStart(qsizetype column)
{
    // Numeric columns get the num class, which the style sheet aligns right.
    m_line += m_columns[column].isNumeric() ? "<td class=\"num\">" : "<td>";
}

void HtmlWriter::value(const QString &text)
{
    if (m_options.htmlAutoLink && isLink(text)) {
        // The same escaped text serves as the href and as the link's text, so a quote or ampersand
        // in the address cannot break the attribute.
        const QString target = text.toHtmlEscaped();
        m_line += QStringLiteral("<a href=\"%1\">%1</a>").arg(target).toUtf8();
    } else {
        m_line += escaped(text).toUtf8();
    }
}

void HtmlWriter::row(const db::Row &values)
{
    rowStart();
    for (qsizetype i = 0; i < m_columns.size(); ++i) {
        cellStart(i);
        value(valueText(values.value(i), m_columns[i]));
        m_line += "</td>";
    }
    m_line += "</tr>\n";
    m_out.write(m_line);
}

void HtmlWriter::rowCells(const db::Cell *cells, int count)
{
    rowStart();
    for (qsizetype i = 0; i < m_columns.size(); ++i) {
        // Columns past count get a default Cell, so each row still has one td per column.
        const db::Cell cell = i < count ? cells[i] : db::Cell();
        cellStart(i);
        // Plain texts need only their markup characters escaped, unless they may be a link.
        const qsizetype start = m_line.size();
        // The first-letter test is a cheap filter for the three link schemes. Texts starting with
        // h, H, m or M take the full path through value, where isLink decides; so do cells with no
        // plain text form.
        const bool maybeLink = m_options.htmlAutoLink && cell.kind == db::Cell::Kind::Text && cell.size > 0 &&
                               (cell.data[0] == 'h' || cell.data[0] == 'H' || cell.data[0] == 'm' || cell.data[0] == 'M');
        if (maybeLink || !appendPlainCellText(m_line, cell)) {
            value(valueText(db::toVariant(cell), m_columns[i]));
        } else if (cell.kind == db::Cell::Kind::Text) {
            for (qsizetype k = start; k < m_line.size(); ++k) {
                const char c = m_line[k];
                // On the first markup character, everything appended for this cell is taken back
                // and escaped whole. A text without any markup keeps its bytes untouched.
                if (c == '&' || c == '<' || c == '>' || c == '"') {
                    const QByteArray plain = m_line.mid(start);
                    m_line.truncate(start);
                    m_line += QString::fromLatin1(plain).toHtmlEscaped().toUtf8();
                    break;
                }
            }
        }
        m_line += "</td>";
    }
    m_line += "</tr>\n";
    m_out.write(m_line);
}

void HtmlWriter::end()
{
    m_out.write("</tbody>\n</table>\n</body>\n</html>\n");
    m_out.close();
}

} // namespace dataexport
