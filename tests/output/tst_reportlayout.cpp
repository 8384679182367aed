// The report page layout, without a printer: a fixed-width measurer stands for the device.
#include "output/reportlayout.h"

#include <QtTest>
#include <algorithm>

using output::ReportAlign;
using output::ReportColumn;
using output::ReportLayout;
using output::ReportOp;
using output::ReportPage;
using output::ReportSettings;
using output::ReportTitle;

namespace {

// Every character is as wide as the font's point size; every line twice as high.
class FixedMeasurer : public output::TextMeasurer {
public:
    // The measurer keeps the fonts the layout hands it, so width and height can look up a font by
    // its index in that list.
    void useFonts(const QList<QFont> &fonts) override { m_fonts = fonts; }
    int width(int font, const QString &text) const override
    {
        // Only the point size counts, so "Report" at 10 points is 6 * 10 = 60 wide.
        return int(text.size()) * m_fonts.at(font).pointSize();
    }
    int height(int font) const override { return m_fonts.at(font).pointSize() * 2; }

private:
    QList<QFont> m_fonts;
};

// The family is irrelevant here, because FixedMeasurer reads only the point size.
QFont sized(int points)
{
    QFont font(QStringLiteral("Sans"));
    font.setPointSize(points);
    return font;
}

ReportColumn column(int width, const QString &field, bool visible = true)
{
    ReportColumn c;
    c.width = width;
    c.visible = visible;
    c.fieldName = field;
    // The caption is the upper-cased field name, or "(none)" for a column with no field. cells()
    // relies on the caption to tell title-row texts from cell texts.
    c.titleCaption = field.isEmpty() ? QStringLiteral("(none)") : field.toUpper();
    // Both fonts are 10 points, so caption and cell texts are 20 high.
    c.font = sized(10);
    c.titleFont = sized(10);
    return c;
}

// One text op flattened together with the point size of the font it refers to. Tests can then
// check sizes without going back to the page's font list.
struct Text {
    QString text;
    QPoint pos;
    int pointSize = 0;
};

// The pages a report hands its sink, kept for inspection.
struct Report {
    ReportSettings settings;
    FixedMeasurer measurer;
    QList<ReportPage> pages;
    // Members are built in declaration order. Settings, measurer and pages therefore exist before
    // the layout takes the measurer and a sink that appends to pages.
    ReportLayout layout;

    // The sink keeps a copy of every page the layout hands over, in the order it hands them.
    explicit Report(const ReportSettings &s)
        : settings(s), layout(s, measurer, [this](const ReportPage &page) { pages << page; })
    {
    }

    // Prints rows whose single field "F" holds "v1", "v2", ...; stops when the layout says so.
    void print(const QList<ReportColumn> &columns, int rows, const QStringList &fields = {QStringLiteral("F")})
    {
        // Each row's values are built from the field names, so field "F" in row 3 gives "f3".
        layout.begin(columns, fields);
        for (int r = 1; r <= rows; ++r) {
            QStringList values;
            for (const QString &f : fields)
                values << QStringLiteral("%1%2").arg(f.toLower()).arg(r);
            // A false return means the layout takes no more rows, for example once maxRows is
            // reached or when no column is printable.
            if (!layout.row(values))
                break;
        }
        // end() runs even after an early stop, so the last page is still handed to the sink.
        layout.end();
    }

    QList<Text> texts(int page) const
    {
        QList<Text> result;
        const ReportPage &p = pages.at(page);
        // Page numbers, title lines, captions and cells are all text ops. Each op names its font
        // by index into the page's own font list.
        for (const ReportOp &op : p.ops)
            if (op.kind == ReportOp::Kind::Text)
                result << Text{op.text, op.pos, p.fonts.at(op.font).pointSize()};
        return result;
    }

    QStringList textsOf(int page) const
    {
        QStringList result;
        for (const Text &t : texts(page))
            result << t.text;
        return result;
    }

    // The texts of cells in rows below the title row, in order.
    QStringList cells(int page, int column = 0) const
    {
        QStringList result;
        const auto &placed = layout.placed();
        // A cell text carries the rect of its cell, so it is matched by a non-null rect whose left
        // equals the placed column's left. The caption shares that left and is dropped by
        // comparing its text.
        for (const ReportOp &op : pages.at(page).ops)
            if (op.kind == ReportOp::Kind::Text && !op.rect.isNull() && op.rect.x() == placed.at(column).left &&
                op.text != placed.at(column).column.titleCaption)
                result << op.text;
        return result;
    }
};

// The default font size of 9 applies to title lines whose size is 0.
ReportSettings settings(int width = 4790, int height = 3000)
{
    ReportSettings s;
    s.pageWidth = width;
    s.pageHeight = height;
    s.defaultFontSize = 9;
    return s;
}

} // namespace

class TestReportLayout : public QObject {
    Q_OBJECT

private slots:
    void sameNamedFieldsPrintTheirOwnValues();
    void columnExtents_data();
    void columnExtents();
    void titleLines_data();
    void titleLines();
    void titleLineHeights();
    void pageBreaksRepeatPageNumberAndTitleRow_data();
    void pageBreaksRepeatPageNumberAndTitleRow();
    void maxRows_data();
    void maxRows();
    void cellTexts();
    void cellPlacement_data();
    void cellPlacement();
    void callbackAndProgress();
    void noPrintableColumn();
    void pageRange_data();
    void pageRange();
};

void TestReportLayout::columnExtents_data()
{
    QTest::addColumn<QList<int>>("widths");
    QTest::addColumn<QList<bool>>("visible");
    QTest::addColumn<QList<int>>("edges"); // left of the first, then each right

    // The printable width is 4790 - 10 - 10 = 4770, shared in proportion to the widths. 4770 * 100
    // / 400 gives 1192, so the first column spans 10 to 1202. 4770 * 300 / 400 gives 3577, so the
    // second ends at 4779, short of 4780.
    QTest::newRow("two columns share the page") << QList<int>{100, 300} << QList<bool>{true, true}
                                                << QList<int>{10, 1202, 4779};
    // The hidden column's width of 5000 is not in the total, so the edges match the two-column
    // row.
    QTest::newRow("a hidden column takes no part") << QList<int>{100, 5000, 300} << QList<bool>{true, false, true}
                                                   << QList<int>{10, 1202, 4779};
    // Ten printed columns of 10 make a total of 100, so each is 4770 * 10 / 100 = 477 wide.
    QList<int> twelve(12, 10);
    QList<int> tenths{10};
    for (int c = 1; c <= 10; ++c)
        tenths << 10 + c * 477;
    QTest::newRow("twelve visible columns print ten") << twelve << QList<bool>(12, true) << tenths;
    QList<bool> eleventhShown(12, true);
    eleventhShown[3] = false;
    // With one of the first ten hidden, nine columns share a total of 90, so each is 530 wide and
    // nine of them span 4770. The visible eleventh column is still left out.
    QList<int> nine{10};
    for (int c = 1; c <= 9; ++c)
        nine << 10 + c * 530;
    QTest::newRow("hidden among the first ten: nine print, the eleventh does not")
        << twelve << eleventhShown << nine;
}

void TestReportLayout::columnExtents()
{
    QFETCH(QList<int>, widths);
    QFETCH(QList<bool>, visible);
    QFETCH(QList<int>, edges);
    QList<ReportColumn> columns;
    for (qsizetype c = 0; c < widths.size(); ++c)
        columns << column(widths[c], QStringLiteral("C%1").arg(c), visible[c]);
    Report report(settings());
    // With zero rows, the first page holds only the page number and the title row.
    report.print(columns, 0);

    const auto &placed = report.layout.placed();
    // There is one more edge than there are printed columns.
    QCOMPARE(placed.size(), edges.size() - 1);
    QCOMPARE(placed.first().left, edges.first());
    for (qsizetype c = 0; c < placed.size(); ++c) {
        QCOMPARE(placed[c].right, edges[c + 1]);
        if (c > 0)
            QCOMPARE(placed[c].left, placed[c - 1].right);
        QVERIFY(placed[c].column.visible);
    }
    // The title row carries the captions of the printed columns only.
    QStringList captions;
    for (const auto &p : placed)
        captions << p.column.titleCaption;
    // The page number is the first text, so the captions follow it.
    QCOMPARE(report.textsOf(0).mid(1), captions);
}

void TestReportLayout::titleLines_data()
{
    QTest::addColumn<int>("alignment");
    QTest::addColumn<int>("size");
    QTest::addColumn<int>("x");
    QTest::addColumn<int>("points");
    // "Report" is 6 characters: 60 wide at 10 points, 54 at the default 9.
    QTest::newRow("left") << 0 << 10 << 10 << 10;
    // The printable area ends at 4790 - 10 = 4780, and the 60-wide text ends there.
    QTest::newRow("right") << 1 << 10 << 4790 - 10 - 60 << 10;
    // The half of the printable width, 2385, is added to the left margin, and half the text width
    // is taken off.
    QTest::newRow("centred") << 2 << 10 << 10 + 4770 / 2 - 30 << 10;
    // An alignment value other than 0, 1 or 2 is laid out like left.
    QTest::newRow("other values are left") << 7 << 10 << 10 << 10;
    // At 9 points "Report" is 54 wide, so half of it is 27.
    QTest::newRow("size 0 takes the default size") << 2 << 0 << 10 + 4770 / 2 - 27 << 9;
}

void TestReportLayout::titleLines()
{
    QFETCH(int, alignment);
    QFETCH(int, size);
    QFETCH(int, x);
    QFETCH(int, points);
    Report report(settings());
    report.layout.addTitle(ReportTitle{1, QStringLiteral("Report"), size, output::StyleBold, alignment});
    report.print({column(100, QStringLiteral("F"))}, 0);

    const QList<Text> texts = report.texts(0);
    QCOMPARE(texts.at(0).text, QStringLiteral("Page 1"));
    // "Page 1" is 36 wide, which under FixedMeasurer means a 6-point font. It is right-aligned to
    // 4780 at a top of 50.
    QCOMPARE(texts.at(0).pos, QPoint(4790 - 10 - 6 * 6, 50));
    QCOMPARE(texts.at(1).text, QStringLiteral("Report"));
    QCOMPARE(texts.at(1).pos, QPoint(x, 200));
    QCOMPARE(texts.at(1).pointSize, points);
    // This reads the op at index 1 as the title line's op, so no non-text op may come between the
    // page number and the title.
    QVERIFY(report.pages.first().fonts.at(report.pages.first().ops.at(1).font).bold());
    // The title row follows the title line's height and the spacing of 10.
    QCOMPARE(report.layout.placed().size(), 1);
    QCOMPARE(texts.at(2).text, QStringLiteral("F"));
    // Text is centred in a 22-high row: 20-high captions sit 1 below the row top. At 10 points
    // that gives 200 + 20 + 10 + 1 = 231.
    QCOMPARE(texts.at(2).pos.y(), 200 + points * 2 + 10 + 22 / 2 - 20 / 2);
}

void TestReportLayout::titleLineHeights()
{
    Report report(settings());
    // Titles with the same line number share one line, and their alignments act independently
    // along it.
    report.layout.addTitle(ReportTitle{1, QStringLiteral("a"), 10, 0, 0});
    report.layout.addTitle(ReportTitle{1, QStringLiteral("b"), 30, 0, 1});
    report.layout.addTitle(ReportTitle{2, QStringLiteral("c"), 12, 0, 0});
    report.layout.addTitle(ReportTitle{4, QStringLiteral("d"), 8, 0, 0});
    report.print({column(100, QStringLiteral("F"))}, 1);

    const QList<Text> texts = report.texts(0);
    QStringList order;
    QList<int> tops;
    for (const Text &t : texts) {
        order << t.text;
        tops << t.pos.y();
    }
    QCOMPARE(order, (QStringList{"Page 1", "a", "b", "c", "d", "F", "f1"}));
    // Line 1 is as tall as its tallest text (60), line 2 as its own (24).
    QCOMPARE(tops.mid(1, 4), (QList<int>{200, 200, 260, 284}));
    // After the last line (16 high) and the spacing of 10: the title row.
    QCOMPARE(tops.at(5), 284 + 16 + 10 + 1);
}

void TestReportLayout::pageBreaksRepeatPageNumberAndTitleRow_data()
{
    QTest::addColumn<int>("rows");
    QTest::addColumn<QList<int>>("perPage");
    // Page height 340, rows 22 high. The first page's title line (18) and spacing put its
    // rows from 250, room for three; later pages start them at 222, room for four.
    QTest::newRow("one row") << 1 << QList<int>{1};
    // A full page starts no new page by itself. A break happens only when a further row needs
    // room.
    QTest::newRow("last row fills the first page: no page after it") << 3 << QList<int>{3};
    QTest::newRow("one row over") << 4 << QList<int>{3, 1};
    QTest::newRow("last row fills the second page") << 7 << QList<int>{3, 4};
    QTest::newRow("three pages") << 11 << QList<int>{3, 4, 4};
    // Even with no rows, one page is handed over, carrying the page number and the title row.
    QTest::newRow("no rows") << 0 << QList<int>{0};
}

void TestReportLayout::pageBreaksRepeatPageNumberAndTitleRow()
{
    QFETCH(int, rows);
    QFETCH(QList<int>, perPage);
    Report report(settings(4790, 340));
    // A size of 0 gives the default 9 points, so the title line is 18 high.
    report.layout.addTitle(ReportTitle{1, QStringLiteral("Only first"), 0, 0, 2});
    report.print({column(100, QStringLiteral("F"))}, rows);

    QCOMPARE(report.pages.size(), perPage.size());
    // With no page range set, the count of laid-out pages equals the count handed to the sink.
    QCOMPARE(report.layout.pageCount(), int(perPage.size()));
    int printed = 0;
    for (qsizetype p = 0; p < report.pages.size(); ++p) {
        const QList<Text> texts = report.texts(int(p));
        QCOMPARE(report.pages[p].number, int(p + 1));
        QCOMPARE(texts.at(0).text, QStringLiteral("Page %1").arg(p + 1));
        QCOMPARE(texts.at(0).pos.y(), 50);
        // Title lines open the report only; the title row opens every page.
        const int titleRow = p == 0 ? 2 : 1;
        QCOMPARE(texts.at(titleRow).text, QStringLiteral("F"));
        QCOMPARE(report.textsOf(int(p)).count(QStringLiteral("Only first")), p == 0 ? 1 : 0);
        QStringList expected;
        for (int r = 0; r < perPage[p]; ++r)
            expected << QStringLiteral("f%1").arg(++printed);
        QCOMPARE(report.cells(int(p)), expected);
        if (p > 0)
            QCOMPARE(texts.at(1).pos.y(), 200 + 22 / 2 - 20 / 2);
    }
    QCOMPARE(report.layout.rowsPrinted(), rows);
}

void TestReportLayout::maxRows_data()
{
    QTest::addColumn<int>("maxRows");
    QTest::addColumn<int>("printed");
    QTest::addColumn<int>("offered"); // rows handed in before the layout said stop
    // The call that prints the fifth row already returns false, so exactly five rows are offered.
    QTest::newRow("5 of 100") << 5 << 5 << 5;
    // Zero means no limit. All 100 rows are offered and printed, and the loop ends on its own
    // count.
    QTest::newRow("0 prints all") << 0 << 100 << 100;
    QTest::newRow("more than there are") << 500 << 100 << 100;
    // A negative limit refuses the very first row, which is offered but not printed.
    QTest::newRow("below 0 prints none") << -1 << 0 << 1;
}

void TestReportLayout::maxRows()
{
    QFETCH(int, maxRows);
    QFETCH(int, printed);
    QFETCH(int, offered);
    ReportSettings s = settings();
    s.maxRows = maxRows;
    // The very tall page keeps all 100 rows on page 0, where cells() looks.
    s.pageHeight = 100000;
    Report report(s);
    int handed = 0;
    // "cnt" is column 0, so the counted field "F" is read through column index 1.
    report.layout.begin({column(100, QStringLiteral("cnt")), column(100, QStringLiteral("F"))},
                        {QStringLiteral("cnt"), QStringLiteral("F")});
    for (int r = 1; r <= 100; ++r) {
        ++handed;
        if (!report.layout.row({QStringLiteral("x"), QStringLiteral("f%1").arg(r)}))
            break;
    }
    report.layout.end();
    QCOMPARE(handed, offered);
    QCOMPARE(report.layout.rowsPrinted(), printed);
    QCOMPARE(report.cells(0, 1).size(), printed);
    if (printed > 0)
        QCOMPARE(report.cells(0, 1).last(), QStringLiteral("f%1").arg(printed));
}

void TestReportLayout::cellTexts()
{
    // "cnt" counts whatever the field holds; a column without a field prints empty.
    Report report(settings(4790, 100000));
    // The field list names only "cnt" and "F". The middle column has no field and gets no value.
    report.print({column(100, QStringLiteral("cnt")), column(100, QString()), column(100, QStringLiteral("F"))}, 3,
                 {QStringLiteral("cnt"), QStringLiteral("F")});
    QCOMPARE(report.cells(0, 0), (QStringList{"1", "2", "3"}));
    // A column without a field still emits a text op for each row, with an empty text.
    QCOMPARE(report.cells(0, 1), (QStringList{"", "", ""}));
    QCOMPARE(report.cells(0, 2), (QStringList{"f1", "f2", "f3"}));
}

void TestReportLayout::cellPlacement_data()
{
    QTest::addColumn<int>("align");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("printed");
    QTest::addColumn<int>("x");
    // Page 220 wide, two columns of 100: cells 10-110 and 110-210, 10 wide characters; room
    // for (100 - 10) / 10 = 9 characters.
    QTest::newRow("left") << int(ReportAlign::Left) << "abc" << "abc" << 110 + 2;
    // "abc" is 30 wide and ends 1 before the cell's right edge at 210, so it starts at 179.
    QTest::newRow("right") << int(ReportAlign::Right) << "abc" << "abc" << 210 - 30 - 1;
    // Centred: the cell's middle is 110 + 50 = 160, and half of the 40-wide "abcd" is 20.
    QTest::newRow("centred") << int(ReportAlign::Center) << "abcd" << "abcd" << 110 + 50 - 20;
    QTest::newRow("exactly the room") << int(ReportAlign::Left) << "123456789" << "123456789" << 112;
    // The thirteen characters keep only the first nine, which are 90 wide. Right-aligned, they
    // start at 210 - 90 - 1 = 119.
    QTest::newRow("cut at its end") << int(ReportAlign::Right) << "1234567890ABC" << "123456789" << 210 - 90 - 1;
    QTest::newRow("empty") << int(ReportAlign::Left) << "" << "" << 112;
}

void TestReportLayout::cellPlacement()
{
    QFETCH(int, align);
    QFETCH(QString, value);
    QFETCH(QString, printed);
    QFETCH(int, x);
    // A page 220 wide leaves 200 printable, so the two columns of 100 keep their widths.
    Report report(settings(220, 3000));
    ReportColumn second = column(100, QStringLiteral("G"));
    second.alignment = ReportAlign(align);
    second.color = QColor(Qt::yellow);
    second.fontColor = QColor(Qt::blue);
    report.layout.begin({column(100, QStringLiteral("F")), second}, {QStringLiteral("F"), QStringLiteral("G")});
    // With no title lines, the title row spans 200 to 222 and this data row spans 222 to 244.
    report.layout.row({QStringLiteral("x"), value});
    report.layout.end();

    const QList<ReportOp> &ops = report.pages.first().ops;
    const auto isText = [](const ReportOp &op) { return op.kind == ReportOp::Kind::Text; };
    const auto isFill = [](const ReportOp &op) { return op.kind == ReportOp::Kind::Fill; };
    // The last text op on the page is the second column's cell, since that cell is laid out last.
    const auto text = std::find_if(ops.rbegin(), ops.rend(), isText);
    QCOMPARE(text->text, printed);
    // The 20-high text is centred in the 22-high row: 222 + 11 - 10 = 223.
    QCOMPARE(text->pos, QPoint(x, 222 + 11 - 10));
    QCOMPARE(text->color, QColor(Qt::blue));
    QCOMPARE(text->rect, QRect(110, 222, 100, 22));
    // The fill just before it: one pixel inside the left and top rules.
    const auto fill = std::find_if(ops.rbegin(), ops.rend(), isFill);
    QCOMPARE(fill->rect, QRect(111, 223, 99, 21));
    QCOMPARE(fill->color, QColor(Qt::yellow));
    // Rules of the row: down the first column's left edge, then each column's bottom and right.
    QList<QLine> lines;
    for (const ReportOp &op : ops)
        if (op.kind == ReportOp::Kind::Line && (op.line.y1() > 222 || op.line.y2() > 222))
            lines << op.line;
    QCOMPARE(lines, (QList<QLine>{QLine(10, 222, 10, 244), QLine(10, 244, 110, 244), QLine(110, 244, 110, 222),
                                  QLine(110, 244, 210, 244), QLine(210, 244, 210, 222)}));
}

void TestReportLayout::callbackAndProgress()
{
    Report report(settings(4790, 100000));
    struct Call {
        int dataCol;
        int columnIndex;
        qint64 row;
    };
    QList<Call> calls;
    QList<qint64> progress;
    // The callback gets the data column, the column, the 1-based row number and the value to fill.
    // Returning false leaves the field's own text in place.
    report.layout.setCellValue([&calls](int dataCol, const ReportColumn &c, qint64 row, QString &value) {
        calls << Call{dataCol, c.columnIndex, row};
        if (c.fieldName != u"F")
            return false;
        value = QStringLiteral("given %1").arg(row);
        return true;
    });
    report.layout.setProgress([&progress](qint64 rows) { progress << rows; });
    // The hidden column is listed first but is not placed, so placed column 0 is "F".
    ReportColumn hidden = column(100, QStringLiteral("H"), false);
    ReportColumn f = column(100, QStringLiteral("F"));
    f.columnIndex = 2;
    ReportColumn g = column(100, QStringLiteral("G"));
    g.columnIndex = 3;
    ReportColumn counter = column(100, QStringLiteral("cnt"));
    counter.columnIndex = 4;
    report.print({hidden, f, g, counter}, 2, {QStringLiteral("F"), QStringLiteral("G")});

    QCOMPARE(report.cells(0, 0), (QStringList{"given 1", "given 2"}));
    QCOMPARE(report.cells(0, 1), (QStringList{"g1", "g2"})); // not handled: the field's text
    QCOMPARE(report.cells(0, 2), (QStringList{"1", "2"}));   // "cnt" never asks
    // Two rows times the two field columns. Neither the hidden column nor "cnt" calls it.
    QCOMPARE(calls.size(), 4);
    // "F" gets data column 0 even though the hidden column comes before it.
    QCOMPARE(calls[0].dataCol, 0);
    QCOMPARE(calls[0].columnIndex, 2);
    QCOMPARE(calls[1].dataCol, 1);
    QCOMPARE(calls[1].columnIndex, 3);
    QCOMPARE(calls[3].row, 2);
    // Progress is reported once per printed row, with the running count.
    QCOMPARE(progress, (QList<qint64>{1, 2}));
}

void TestReportLayout::noPrintableColumn()
{
    Report report(settings());
    report.layout.addTitle(ReportTitle{1, QStringLiteral("Empty result"), 0, 0, 2});
    QList<qint64> progress;
    report.layout.setProgress([&progress](qint64 rows) { progress << rows; });
    // Both columns are hidden, the second also 0 wide, so nothing is placed and the first row is
    // refused.
    report.layout.begin({column(100, QStringLiteral("F"), false), column(0, QStringLiteral("G"), false)},
                        {QStringLiteral("F")});
    QVERIFY(!report.layout.row({QStringLiteral("f1")}));
    report.layout.end();

    QCOMPARE(report.pages.size(), 1);
    // Title lines and the page number still print. There is no title row, no rule and no fill.
    QCOMPARE(report.textsOf(0), (QStringList{"Page 1", "Empty result"}));
    for (const ReportOp &op : report.pages.first().ops)
        QVERIFY(op.kind == ReportOp::Kind::Text);
    QCOMPARE(report.layout.rowsPrinted(), 0);
    QVERIFY(progress.isEmpty());
}

void TestReportLayout::pageRange_data()
{
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("to");
    QTest::addColumn<QList<int>>("pages");
    // Zero at either end of the range leaves that end open.
    QTest::newRow("all") << 0 << 0 << QList<int>{1, 2, 3, 4};
    QTest::newRow("page 2") << 2 << 2 << QList<int>{2};
    QTest::newRow("2 to 3") << 2 << 3 << QList<int>{2, 3};
    QTest::newRow("3 to the end") << 3 << 0 << QList<int>{3, 4};
    // A range past the last page hands over no pages at all. The layout still lays out all four,
    // and rowsPrinted still counts all ten rows.
    QTest::newRow("past the end") << 7 << 9 << QList<int>{};
}

void TestReportLayout::pageRange()
{
    QFETCH(int, from);
    QFETCH(int, to);
    QFETCH(QList<int>, pages);
    // Three rows fit from 222 on a 300-high page, so ten rows fill pages of 3, 3, 3 and 1.
    ReportSettings s = settings(4790, 300);
    s.fromPage = from;
    s.toPage = to;
    Report report(s);
    report.print({column(100, QStringLiteral("F"))}, 10);

    QList<int> numbers;
    for (const ReportPage &page : report.pages)
        numbers << page.number;
    QCOMPARE(numbers, pages);
    // The page count includes pages laid out but not handed to the sink.
    QCOMPARE(report.layout.pageCount(), 4);
    QCOMPARE(report.layout.rowsPrinted(), 10);
    // Each page played holds its own rows: page n starts at row 3n - 2.
    for (qsizetype p = 0; p < report.pages.size(); ++p) {
        QCOMPARE(report.textsOf(int(p)).first(), QStringLiteral("Page %1").arg(pages[p]));
        QCOMPARE(report.cells(int(p)).first(), QStringLiteral("f%1").arg(3 * pages[p] - 2));
    }
}

void TestReportLayout::sameNamedFieldsPrintTheirOwnValues()
{
    // SELECT L.ID, R.ID: two columns of one name, each with its own place in the row.
    Report report(settings(4790, 100000));
    ReportColumn left = column(100, QStringLiteral("ID"));
    // Each column's field member picks its position in the row's values, so the two "ID" columns
    // read different values though they share a name.
    left.field = 0;
    ReportColumn right = column(100, QStringLiteral("ID"));
    right.field = 1;
    report.layout.begin({left, right}, {QStringLiteral("ID"), QStringLiteral("ID")});
    report.layout.row({QStringLiteral("left1"), QStringLiteral("right1")});
    report.layout.end();
    QCOMPARE(report.cells(0, 0), QStringList{QStringLiteral("left1")});
    QCOMPARE(report.cells(0, 1), QStringList{QStringLiteral("right1")});
}

// The tests run under a non-GUI application object. Only fonts are needed, and the measurer stands
// in for any device.
QTEST_GUILESS_MAIN(TestReportLayout)
#include "tst_reportlayout.moc"
