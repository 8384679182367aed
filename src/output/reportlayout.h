#pragma once

#include <QColor>
#include <QFont>
#include <QLine>
#include <QList>
#include <QPoint>
#include <QRect>
#include <QString>
#include <QStringList>
#include <functional>

namespace output {

// The page layout of a grid printed as a ruled table. No widget and no printer: columns, title
// lines and rows go in, pages of drawing operations at device coordinates come out, handed to
// a sink one by one as each is complete (a report of any length keeps one page in memory).
// ReportPainter plays them on a QPainter.
//
// Device coordinates are those of a printer at 600 dpi: margins 10, first line at 200, page
// number at 50, 10 below the title lines.

enum class ReportAlign { Left, Right, Center };

// One column of the grid being printed, as a grid adapter fills it. Only visible columns among
// the first ten print; their widths share the page in proportion.
struct ReportColumn {
    bool visible = true;
    int width = 64; // the grid column's width in screen pixels
    ReportAlign alignment = ReportAlign::Left;
    QFont font;
    QColor fontColor = Qt::black;
    QColor color = Qt::white; // the cell's background
    QFont titleFont;
    QColor titleFontColor = Qt::black;
    QColor titleColor = Qt::lightGray; // the title cell's background
    ReportAlign titleAlignment = ReportAlign::Left;
    QString titleCaption;
    // The field the column shows; empty for none. "cnt" prints the row number instead.
    QString fieldName;
    // Where the column's value stands in a row; -1 looks the field name up among the fields
    // begin() names (the first of that name). Results may hold two columns of one name.
    int field = -1;
    int columnIndex = 0; // the grid column's index, handed back to the cell-value callback
};

// Title line styles, combined.
enum ReportFontStyle { StyleBold = 1, StyleItalic = 2, StyleUnderline = 4, StyleStrikeOut = 8 };

// One text of the title lines; texts with the same line number print on the same line.
struct ReportTitle {
    int line = 1;
    QString text;
    int fontSize = 0;  // points; 0 takes the page's default size
    int fontStyle = 0; // ReportFontStyle flags
    int alignment = 0; // 0 left, 1 right, 2 centred; other values left
};

// Text sizes on the target device, by the index of a font in the list useFonts gave.
class TextMeasurer {
public:
    virtual ~TextMeasurer() = default;
    virtual void useFonts(const QList<QFont> &fonts) = 0;
    virtual int width(int font, const QString &text) const = 0;
    virtual int height(int font) const = 0;
};

// One drawing operation. Line: from line.p1() to line.p2() with the default pen. Fill: rect
// with color. Text: text with its top-left corner at pos, in font (an index in the page's
// fonts) and color; for cells, rect is the cell and align the column's alignment (the text is
// already cut to fit the cell), for other texts rect is null.
struct ReportOp {
    enum class Kind { Line, Fill, Text };
    Kind kind = Kind::Line;
    QLine line;
    QRect rect;
    QPoint pos;
    QString text;
    int font = 0;
    QColor color;
    ReportAlign align = ReportAlign::Left;
};

struct ReportPage {
    int number = 1;
    QList<QFont> fonts; // the fonts the texts name, the same for every page of a report
    QList<ReportOp> ops;
};

struct ReportSettings {
    int pageWidth = 0;  // device pixels
    int pageHeight = 0; // device pixels
    int defaultFontSize = 8; // points, for title lines of size 0
    int maxRows = 0;         // most rows to print, 0 = all
    int fromPage = 0;        // the page range handed to the sink; 0 = from the first
    int toPage = 0;          // 0 = to the last
};

class ReportLayout {
public:
    // Lets the owner supply a cell's text: dataCol is the column's place among the printed
    // columns, row the row number (from 1). Returns true when it set value (Handled).
    using CellValue = std::function<bool(int dataCol, const ReportColumn &column, qint64 row, QString &value)>;
    using PageSink = std::function<void(const ReportPage &page)>;
    using Progress = std::function<void(qint64 rowsPrinted)>;

    ReportLayout(const ReportSettings &settings, TextMeasurer &measurer, PageSink sink);

    // Title lines in non-decreasing line order, before begin().
    void addTitle(const ReportTitle &title);
    void setCellValue(CellValue callback) { m_cellValue = std::move(callback); }
    void setProgress(Progress callback) { m_progress = std::move(callback); }

    // Starts the first page: page number, title lines, and the title row of the printable
    // columns. fields names the texts each row() gives, in order.
    void begin(const QList<ReportColumn> &columns, const QStringList &fields);
    // One row, its fields as text in the order begin() named them. Returns false once no
    // further row will print (MaxRows reached, or no printable column), so the caller can stop.
    bool row(const QStringList &fieldTexts);
    // Hands the last page to the sink. No page is begun after the last row.
    void end();

    // Printable columns as laid out, with their extents.
    struct Placed {
        ReportColumn column;
        int left = 0;
        int right = 0;
        int font = 0;      // indices in the page's fonts
        int titleFont = 0;
        int field = -1;    // index in the row's texts, -1 for none
        bool counter = false;
    };
    const QList<Placed> &placed() const { return m_placed; }
    qint64 rowsPrinted() const { return m_rowsPrinted; }
    int pageCount() const { return m_page.number; }
    int pagesEmitted() const { return m_pagesEmitted; }

    // The printable columns of a grid: visible ones among the first ten.
    static QList<ReportColumn> printable(const QList<ReportColumn> &columns);

private:
    int fontIndex(const QFont &font);
    bool emitting() const;
    void add(ReportOp op);
    void drawLine(int x1, int y1, int x2, int y2);
    void drawText(int x, int y, const QString &text, int font, const QColor &color);
    void drawCell(const QRect &cell, QString text, int font, const QColor &fontColor, const QColor &color,
                  ReportAlign align);
    void drawPageNumber();
    void drawTitles();
    void layOutColumns(const QList<ReportColumn> &columns, const QStringList &fields);
    void drawTitleRow();
    void drawRow(const QStringList &fieldTexts);
    void newPage();
    void finishPage();

    ReportSettings m_settings;
    TextMeasurer &m_measurer;
    PageSink m_sink;
    CellValue m_cellValue;
    Progress m_progress;
    QList<ReportTitle> m_titles;
    QList<int> m_titleFonts;
    QList<Placed> m_placed;
    QList<QFont> m_fonts;
    QList<int> m_cutWidths; // of the character a cell keeps room for, by font
    ReportPage m_page;
    int m_pageNumberFont = 0;
    int m_y = 0;
    int m_titleHeight = 0;
    int m_lineHeight = 0;
    qint64 m_rowNumber = 1;
    qint64 m_rowsPrinted = 0;
    int m_pagesEmitted = 0;
    bool m_breakPending = false;
    bool m_done = false;
};

} // namespace output
