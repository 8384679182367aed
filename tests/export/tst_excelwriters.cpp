// The Excel writers (BIFF2-5 and XLSX) read back cell by cell.
#include "export/biffwriter.h"
#include "export/xlsxexport.h"
#include "sheetreader.h"
#include "testsupport.h"

#include <QDate>
#include <QDir>
#include <QTime>
#include <QtTest>

using sheetreader::Cell;

namespace {

// Targets of the tests: the four Excel versions of the dialog, then XLSX.
constexpr int xlsx = 4;
// The index is the target number, and targets 0-3 double as ExportOptions::xlsVersion, so the
// order matters. The names also appear in row tags and in the expected notices.
const char *const targetNames[] = {"Excel 2.1", "Excel 3.0", "Excel 4.0", "Excel 5.0", "XLSX"};

// Builds the column description the writers take; length and scale default to 10 and 0.
db::ColumnInfo column(const QString &name, const QString &type, int length = 10, int scale = 0)
{
    db::ColumnInfo c;
    c.name = name;
    c.typeName = type;
    c.length = length;
    c.scale = scale;
    return c;
}

// The spreadsheet date serial: days since 1899-12-30 plus the fraction of a day. 2024-02-29 gives
// 45351, and 1900-03-01 gives 61 (2 days to 1900-01-01, plus 31, plus 28).
double serial(QDate date, double seconds = 0)
{
    return QDate(1899, 12, 30).daysTo(date) + seconds / 86400.0;
}

// What one export gives back: the file read back, and the writer's notice after end().
struct Export {
    sheetreader::Workbook book;
    QString notice;
};

// Target 4 gets the XLSX writer; every other target gets the BIFF writer, whose version comes from
// options.xlsVersion.
std::unique_ptr<dataexport::Writer> writerFor(int target)
{
    if (target == xlsx)
        return std::make_unique<dataexport::XlsxWriter>();
    return std::make_unique<dataexport::BiffWriter>();
}

} // namespace

class TestExcelWriters : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void fixtureCells_data();
    void fixtureCells();
    void options_data();
    void options();
    void fixedSettings_data();
    void fixedSettings();
    void rowLimitStopsOldVersions_data();
    void rowLimitStopsOldVersions();
    void columnLimit_data();
    void columnLimit();
    void longTextIsCutAndCounted_data();
    void longTextIsCutAndCounted();
    void excel5GoesOnInNewSheets();
    void xlsxGoesOnInNewSheet();
    void leavesNothingBehind_data();
    void leavesNothingBehind();
    void unwritableTargetIsReported_data();
    void unwritableTargetIsReported();

private:
    // Sets the version from target, writes every row and ends the export, then reads the file
    // back. A WriteError is not caught here, so it reaches the test.
    Export exportRows(int target, const QList<db::ColumnInfo> &columns, const QList<db::Row> &rows,
                      dataexport::ExportOptions options = {});
    QString fileFor(int target) const;

    // All output files go under m_dir.path().
    testsupport::DataDir m_dir;
};

// Warns only once; each XLSX case checks unzip again and skips itself.
void TestExcelWriters::initTestCase()
{
    if (!sheetreader::unzipAvailable())
        qWarning("unzip is not installed: the XLSX cases are skipped (scripts/setup.sh installs it)");
}

// One file per kind of target, overwritten by each case.
QString TestExcelWriters::fileFor(int target) const
{
    return QDir(m_dir.path()).filePath(target == xlsx ? QStringLiteral("out.xlsx") : QStringLiteral("out.xls"));
}

Export TestExcelWriters::exportRows(int target, const QList<db::ColumnInfo> &columns, const QList<db::Row> &rows,
                                    dataexport::ExportOptions options)
{
    // XLSX gets xlsVersion 0, and targets 0-3 pass through unchanged.
    options.xlsVersion = target == xlsx ? 0 : target;
    const QString file = fileFor(target);
    auto writer = writerFor(target);
    writer->begin(file, columns, options);
    for (const db::Row &r : rows)
        writer->row(r);
    writer->end();
    Export e;
    e.notice = writer->notice();
    if (target == xlsx) {
        e.book = sheetreader::readXlsx(file);
    } else {
        QFile f(file);
        // If the file cannot be opened, the Workbook stays default with an empty error, so only
        // the sheet count or cell checks of the caller catch it.
        if (f.open(QIODevice::ReadOnly))
            e.book = sheetreader::readBiff(f.readAll());
    }
    return e;
}

// Each case puts one value in a VALUE column next to an INTEGER key and states how it must read
// back in every target.
void TestExcelWriters::fixtureCells_data()
{
    QTest::addColumn<int>("target");
    QTest::addColumn<QString>("type");
    QTest::addColumn<int>("length");
    QTest::addColumn<int>("scale");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("text");     // as BIFF shows it
    // Left empty in a case when XLSX shows the same as BIFF; it is filled from text when the rows
    // are added.
    QTest::addColumn<QString>("xlsxText"); // as XLSX shows it, when it differs
    QTest::addColumn<double>("number");
    QTest::addColumn<QString>("format");

    const QString general = QStringLiteral("General");
    struct Case {
        const char *name;
        QString type;
        int length, scale;
        QVariant value;
        int kind;
        QString text, xlsxText;
        double number;
        QString format;
    };
    // BIFF cells show '?' for characters outside Windows-1252, while XLSX keeps them.
    // 9007199254740993 is 2^53+1, which no double holds, so it must stay text. Dates before
    // 1900-03-01 are expected as dd/mm/yyyy text, and 1900-03-01 as serial 61. Timestamps arrive
    // as yyyy-mm-dd-hh.mm.ss.ffffff strings.
    const QList<Case> cases = {
        {"commas and semicolons", "VARCHAR", 40, 0, QStringLiteral("a,b;c"), Cell::Label, "a,b;c", {}, 0, general},
        {"quotes", "VARCHAR", 40, 0, QStringLiteral("say \"hi\" 'x'"), Cell::Label, "say \"hi\" 'x'", {}, 0, general},
        {"line breaks", "VARCHAR", 40, 0, QStringLiteral("one\r\ntwo\rthree\nfour"), Cell::Label,
         "one\ntwo\nthree\nfour", {}, 0, general},
        {"beyond Latin-1", "VARCHAR", 40, 0, QStringLiteral(u"Zürich € ☃ 𝄞"), Cell::Label,
         QStringLiteral(u"Zürich € ? ?"),
         QStringLiteral(u"Zürich € ☃ 𝄞"), 0, general},
        {"fixed-length text that looks numeric", "CHAR", 5, 0, QStringLiteral("00123"), Cell::Label, "00123", {}, 0,
         general},
        {"negative decimal", "DECIMAL", 11, 2, QStringLiteral("-1234.50"), Cell::Number, {}, {}, -1234.5, general},
        {"31-digit decimal stays text", "DECIMAL", 31, 2, QStringLiteral("12345678901234567890123456789.01"),
         Cell::Label, "12345678901234567890123456789.01", {}, 0, general},
        {"15 significant digits are a number", "DECIMAL", 31, 10, QStringLiteral("12345.6789012345000"), Cell::Number,
         {}, {}, 12345.6789012345, general},
        {"integer", "INTEGER", 10, 0, qint64(70000), Cell::Number, {}, {}, 70000, general},
        {"small integer", "SMALLINT", 5, 0, qint64(42), Cell::Number, {}, {}, 42, general},
        {"bigint past a double stays text", "BIGINT", 19, 0, qint64(9007199254740993LL), Cell::Label,
         "9007199254740993", {}, 0, general},
        {"double", "DOUBLE", 15, 0, 1.5e-5, Cell::Number, {}, {}, 1.5e-5, general},
        {"date", "DATE", 10, 0, QDate(2024, 2, 29), Cell::Number, {}, {}, 45351, "dd/mm/yyyy"},
        {"date 0001-01-01 as text", "DATE", 10, 0, QDate(1, 1, 1), Cell::Label, "01/01/0001", {}, 0, general},
        {"date before 1900-03-01 as text", "DATE", 10, 0, QDate(1900, 2, 28), Cell::Label, "28/02/1900", {}, 0,
         general},
        {"first serial date", "DATE", 10, 0, QDate(1900, 3, 1), Cell::Number, {}, {}, 61, "dd/mm/yyyy"},
        {"time", "TIME", 8, 0, QTime(13, 45, 30), Cell::Number, {}, {}, (13 * 3600 + 45 * 60 + 30) / 86400.0,
         "hh:mm:ss"},
        {"timestamp", "TIMESTAMP", 26, 6, QStringLiteral("2024-02-29-08.15.00.000000"), Cell::Number, {}, {},
         serial(QDate(2024, 2, 29), 8 * 3600 + 15 * 60), "hh:mm:ss dd/mm/yyyy"},
        {"timestamp with microseconds", "TIMESTAMP", 26, 6, QStringLiteral("2024-02-29-08.15.00.123456"),
         Cell::Number, {}, {}, serial(QDate(2024, 2, 29), 8 * 3600 + 15 * 60 + 0.123456), "hh:mm:ss.000 dd/mm/yyyy"},
        {"timestamp 0001-01-01 as text", "TIMESTAMP", 26, 6, QStringLiteral("0001-01-01-00.00.00.000000"), Cell::Label,
         "00:00:00 01/01/0001", {}, 0, general},
        {"null", "INTEGER", 10, 0, QVariant(), Cell::Blank, {}, {}, 0, general},
    };
    // Every case runs once per target, tagged as in "Excel 2.1: date".
    for (int target = 0; target <= xlsx; ++target) {
        for (const Case &c : cases) {
            QTest::addRow("%s: %s", targetNames[target], c.name)
                << target << c.type << c.length << c.scale << c.value << c.kind << c.text
                << (c.xlsxText.isEmpty() ? c.text : c.xlsxText) << c.number << c.format;
        }
    }
}

void TestExcelWriters::fixtureCells()
{
    QFETCH(int, target);
    QFETCH(QString, type);
    QFETCH(int, length);
    QFETCH(int, scale);
    QFETCH(QVariant, value);
    QFETCH(int, kind);
    QFETCH(QString, text);
    QFETCH(QString, xlsxText);
    QFETCH(double, number);
    QFETCH(QString, format);
    if (target == xlsx && !sheetreader::unzipAvailable())
        QSKIP("unzip is not installed");

    // The header row is row 0, and the single data row is row 1, with the key in column 0.
    const QList<db::ColumnInfo> columns = {column(QStringLiteral("KEY"), QStringLiteral("INTEGER")),
                                           column(QStringLiteral("VALUE"), type, length, scale)};
    const Export e = exportRows(target, columns, {{qint64(1), value}});
    QVERIFY2(e.book.error.isEmpty(), qPrintable(e.book.error));
    QCOMPARE(e.book.sheets.size(), 1);
    const sheetreader::Sheet &sheet = e.book.sheets.first();
    QCOMPARE(sheet.cell(0, 1).text, QStringLiteral("VALUE"));
    // Header cells must be bold, and data cells must not be.
    QVERIFY(sheet.cell(0, 1).bold);
    QCOMPARE(sheet.cell(1, 0).number, 1.0);
    const Cell c = sheet.cell(1, 1);
    QCOMPARE(int(c.kind), kind);
    QCOMPARE(c.format, format);
    QVERIFY(!c.bold);
    if (kind == Cell::Label)
        QCOMPARE(c.text, target == xlsx ? xlsxText : text);
    if (kind == Cell::Number) {
        // Exact in BIFF; XLSX writes 16 significant digits, which still tell the microsecond.
        if (target == xlsx)
            QVERIFY2(std::abs(c.number - number) * 86400e6 < 0.5, qPrintable(QString::number(c.number, 'g', 17)));
        else
            QCOMPARE(c.number, number);
    }
    // With default options, every data cell must carry a border, the null case included, so the
    // writer has to write a styled blank cell rather than skip it.
    QCOMPARE(c.bordered, true);
}

// With cells as text, every value becomes an "@" label in the layout the text formats use:
// dd/mm/yyyy dates, and timestamps with a fraction only when it is nonzero. Nulls stay blank in
// General. With both options off, numeric-looking text becomes a number unless it has too many
// digits.
void TestExcelWriters::options_data()
{
    QTest::addColumn<int>("target");
    QTest::addColumn<bool>("cellsAsText");
    QTest::addColumn<bool>("onlyNumericFields");
    QTest::addColumn<QString>("type");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("number");
    QTest::addColumn<QString>("format");
    for (int t = 0; t <= xlsx; ++t) {
        const char *n = targetNames[t];
        QTest::addRow("%s: cells as text, decimal", n)
            << t << true << true << "DECIMAL" << QVariant(QStringLiteral("-1234.50")) << int(Cell::Label) << "-1234.50"
            << 0.0 << "@";
        QTest::addRow("%s: cells as text, date", n)
            << t << true << true << "DATE" << QVariant(QDate(2024, 2, 29)) << int(Cell::Label) << "29/02/2024" << 0.0
            << "@";
        QTest::addRow("%s: cells as text, timestamp with fraction", n)
            << t << true << true << "TIMESTAMP" << QVariant(QStringLiteral("2024-02-29-08.15.00.123456"))
            << int(Cell::Label) << "08:15:00.123456 29/02/2024" << 0.0 << "@";
        QTest::addRow("%s: cells as text, time keeps its seconds", n)
            << t << true << true << "TIME" << QVariant(QTime(13, 45, 30)) << int(Cell::Label) << "13:45:30" << 0.0
            << "@";
        QTest::addRow("%s: cells as text, timestamp without fraction", n)
            << t << true << true << "TIMESTAMP" << QVariant(QStringLiteral("2024-02-29-08.15.07.000000"))
            << int(Cell::Label) << "08:15:07 29/02/2024" << 0.0 << "@";
        QTest::addRow("%s: cells as text, null stays empty", n)
            << t << true << true << "INTEGER" << QVariant() << int(Cell::Blank) << QString() << 0.0 << "General";
        QTest::addRow("%s: numeric text as number", n)
            << t << false << false << "CHAR" << QVariant(QStringLiteral("00123")) << int(Cell::Number) << QString()
            << 123.0 << "General";
        QTest::addRow("%s: long numeric text stays text", n)
            << t << false << false << "CHAR" << QVariant(QStringLiteral("1234567890123456789")) << int(Cell::Label)
            << "1234567890123456789" << 0.0 << "General";
        QTest::addRow("%s: other text stays text", n)
            << t << false << false << "CHAR" << QVariant(QStringLiteral("12 kg")) << int(Cell::Label) << "12 kg"
            << 0.0 << "General";
    }
}

void TestExcelWriters::options()
{
    QFETCH(int, target);
    QFETCH(bool, cellsAsText);
    QFETCH(bool, onlyNumericFields);
    QFETCH(QString, type);
    QFETCH(QVariant, value);
    QFETCH(int, kind);
    QFETCH(QString, text);
    QFETCH(double, number);
    QFETCH(QString, format);
    if (target == xlsx && !sheetreader::unzipAvailable())
        QSKIP("unzip is not installed");
    dataexport::ExportOptions o;
    o.xlsCellsAsText = cellsAsText;
    o.xlsOnlyNumericFieldAsNumber = onlyNumericFields;
    // A single column of declared length 26, read back from row 1.
    const Export e = exportRows(target, {column(QStringLiteral("V"), type, 26)}, {{value}}, o);
    QVERIFY2(e.book.error.isEmpty(), qPrintable(e.book.error));
    const Cell c = e.book.sheets.value(0).cell(1, 0);
    QCOMPARE(int(c.kind), kind);
    QCOMPARE(c.format, format);
    // text and number are both compared, so a label must read back with number 0 and a number with
    // empty text.
    QCOMPARE(c.text, text);
    QCOMPARE(c.number, number);
}

void TestExcelWriters::fixedSettings_data()
{
    QTest::addColumn<int>("target");
    QTest::addColumn<bool>("setColumnWidth");
    QTest::addColumn<bool>("useBorders");
    for (int t = 0; t <= xlsx; ++t) {
        QTest::addRow("%s: width and borders", targetNames[t]) << t << true << true;
        QTest::addRow("%s: neither", targetNames[t]) << t << false << false;
    }
}

// Font, footer, dimensions and header bolding are the same whatever the options. Only the column
// widths and the borders follow the two options under test.
void TestExcelWriters::fixedSettings()
{
    QFETCH(int, target);
    QFETCH(bool, setColumnWidth);
    QFETCH(bool, useBorders);
    if (target == xlsx && !sheetreader::unzipAvailable())
        QSKIP("unzip is not installed");
    dataexport::ExportOptions o;
    o.xlsSetColumnWidth = setColumnWidth;
    o.xlsUseBorders = useBorders;
    const Export e = exportRows(target, {column("A", "CHAR"), column("B", "INTEGER"), column("C", "DATE")},
                                {{QStringLiteral("x"), qint64(5), QDate(2024, 1, 2)}}, o);
    QVERIFY2(e.book.error.isEmpty(), qPrintable(e.book.error));
    const sheetreader::Sheet &s = e.book.sheets.first();
    QCOMPARE(e.book.fontName, QStringLiteral("MS Sans Serif"));
    // 165 twips is 8.25 points.
    QCOMPARE(e.book.fontTwips, 165);
    QCOMPARE(s.footer, QStringLiteral("&P"));
    QCOMPARE(s.rows, 2);
    QCOMPARE(s.columns, 3);
    // With widths set, each of the 3 columns is 20 characters, or 20 * 256 = 5120; without them,
    // no width records may appear at all.
    const QList<int> widths = setColumnWidth ? QList<int>(3, 20 * 256) : QList<int>();
    QCOMPARE(s.columnWidths, widths);
    for (int col = 0; col < 3; ++col) {
        QVERIFY(s.cell(0, col).bold);
        QCOMPARE(s.cell(0, col).bordered, useBorders);
        QCOMPARE(s.cell(1, col).bordered, useBorders);
    }
    QCOMPARE(e.notice, QString());
}

// Only Excel 2.1, 3.0 and 4.0: Excel 5.0 and XLSX go on in new sheets instead.
void TestExcelWriters::rowLimitStopsOldVersions_data()
{
    QTest::addColumn<int>("target");
    for (int t = 0; t < 3; ++t)
        QTest::newRow(targetNames[t]) << t;
}

// The writer is used directly and never ended. The row that would be row 16,385 must throw, with a
// reason that names the limit and both formats that can take more rows.
void TestExcelWriters::rowLimitStopsOldVersions()
{
    QFETCH(int, target);
    dataexport::ExportOptions o;
    o.xlsVersion = target;
    dataexport::BiffWriter writer;
    writer.begin(fileFor(target), {column("N", "INTEGER")}, o);
    // The header row and 16,383 rows fill the sheet.
    for (int i = 0; i < 16383; ++i)
        writer.row({qint64(i)});
    try {
        writer.row({qint64(16383)});
        QFAIL("row 16,385 was taken");
    } catch (const dataexport::WriteError &e) {
        QVERIFY2(e.reason().contains(QLatin1String("16,384 rows")), qPrintable(e.reason()));
        QVERIFY2(e.reason().contains(QLatin1String("Excel 5.0")), qPrintable(e.reason()));
        QVERIFY2(e.reason().contains(QLatin1String("XLSX")), qPrintable(e.reason()));
    }
}

// BIFF targets only: 256 columns must be accepted and 257 refused.
void TestExcelWriters::columnLimit_data()
{
    QTest::addColumn<int>("target");
    QTest::addColumn<int>("columns");
    QTest::addColumn<bool>("taken");
    for (int t = 0; t < xlsx; ++t) {
        QTest::addRow("%s: 256 columns", targetNames[t]) << t << 256 << true;
        QTest::addRow("%s: 257 columns", targetNames[t]) << t << 257 << false;
    }
}

// A WriteError from begin, row or end counts as a refusal. An accepted export must report all the
// columns and hold columns-1 in the last cell.
void TestExcelWriters::columnLimit()
{
    QFETCH(int, target);
    QFETCH(int, columns);
    QFETCH(bool, taken);
    QList<db::ColumnInfo> cols;
    db::Row row;
    for (int i = 0; i < columns; ++i) {
        cols.append(column(QStringLiteral("C%1").arg(i), QStringLiteral("INTEGER")));
        row.append(qint64(i));
    }
    try {
        const Export e = exportRows(target, cols, {row});
        QVERIFY(taken);
        QVERIFY2(e.book.error.isEmpty(), qPrintable(e.book.error));
        QCOMPARE(e.book.sheets.first().columns, columns);
        QCOMPARE(e.book.sheets.first().cell(1, columns - 1).number, double(columns - 1));
    } catch (const dataexport::WriteError &e) {
        QVERIFY2(!taken, qPrintable(e.reason()));
        QVERIFY2(e.reason().contains(QLatin1String("256 columns")), qPrintable(e.reason()));
        QVERIFY2(e.reason().contains(QLatin1String("XLSX")), qPrintable(e.reason()));
    }
}

// BIFF cells hold 255 characters and XLSX cells 32,767. The notice names the target.
void TestExcelWriters::longTextIsCutAndCounted_data()
{
    QTest::addColumn<int>("target");
    QTest::addColumn<int>("limit");
    QTest::addColumn<QString>("notice");
    for (int t = 0; t < xlsx; ++t) {
        const QString notice = QStringLiteral("2 cells were cut to 255 characters, the most an %1 cell holds.");
        QTest::newRow(targetNames[t]) << t << 255 << notice.arg(QLatin1String(targetNames[t]));
    }
    QTest::newRow("XLSX") << xlsx << 32767
                          << QStringLiteral("2 cells were cut to 32,767 characters, the most an XLSX cell holds.");
}

void TestExcelWriters::longTextIsCutAndCounted()
{
    QFETCH(int, target);
    QFETCH(int, limit);
    QFETCH(QString, notice);
    if (target == xlsx && !sheetreader::unzipAvailable())
        QSKIP("unzip is not installed");
    // fits is exactly at the limit and must not be counted. longer goes over it by 4 characters
    // and appears twice, which gives the "2 cells"; the null cell is not counted either.
    const QString fits = QString(limit, QLatin1Char('f'));
    const QString longer = QString(limit, QLatin1Char('a')) + QStringLiteral("tail");
    // The declared length of 40000 is above both limits, so only the format's own limit cuts the
    // text.
    const Export e = exportRows(target, {column("A", "VARCHAR", 40000), column("B", "VARCHAR", 40000)},
                                {{fits, longer}, {longer, QVariant()}});
    QVERIFY2(e.book.error.isEmpty(), qPrintable(e.book.error));
    const sheetreader::Sheet &s = e.book.sheets.first();
    QCOMPARE(s.cell(1, 0).text, fits);
    QCOMPARE(s.cell(1, 1).text, longer.left(limit));
    QCOMPARE(s.cell(2, 0).text, longer.left(limit));
    QCOMPARE(e.notice, notice);
}

void TestExcelWriters::excel5GoesOnInNewSheets()
{
    // Large enough for a compound file whose sector table needs more than the header's 109
    // entries (about 7 MB of stream).
    constexpr int rows = 50000, cols = 10;
    QList<db::ColumnInfo> columns;
    for (int c = 0; c < cols; ++c)
        columns.append(column(QStringLiteral("C%1").arg(c), QStringLiteral("DOUBLE")));
    dataexport::ExportOptions o;
    // Target 3 is Excel 5.0, which the reader must see as BIFF version 5.
    o.xlsVersion = 3;
    o.xlsUseBorders = false;
    dataexport::BiffWriter writer;
    writer.begin(fileFor(3), columns, o);
    for (int r = 0; r < rows; ++r) {
        db::Row row;
        for (int c = 0; c < cols; ++c)
            row.append(r + c / 100.0);
        writer.row(row);
    }
    writer.end();
    QFile f(fileFor(3));
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    // Past 109 * 128 * 512 bytes, the compound file needs DIFAT sectors, so compoundStream takes
    // its chain path.
    QVERIFY(bytes.size() > 109 * 128 * 512);
    const sheetreader::Workbook book = sheetreader::readBiff(bytes);
    QVERIFY2(book.error.isEmpty(), qPrintable(book.error));
    QCOMPARE(book.biffVersion, 5);
    // The header row is repeated, so each sheet holds 16,383 rows of data.
    const QList<int> sheetRows = {16384, 16384, 16384, rows - 3 * 16383 + 1};
    QCOMPARE(book.sheets.size(), sheetRows.size());
    int first = 0;
    for (int s = 0; s < sheetRows.size(); ++s) {
        const sheetreader::Sheet &sheet = book.sheets.at(s);
        QCOMPARE(sheet.name, QStringLiteral("Sheet%1").arg(s + 1));
        QCOMPARE(sheet.rows, sheetRows.at(s));
        QCOMPARE(sheet.cell(0, 9).text, QStringLiteral("C9"));
        // Row r holds r + c/100 in column c, so the first data row of a sheet starts with the
        // running count first, and column 9 ends in .09.
        QCOMPARE(sheet.cell(1, 0).number, double(first));
        QCOMPARE(sheet.cell(sheet.rows - 1, 9).number, first + sheet.rows - 2 + 0.09);
        // first moves on by the sheet's data rows, header excluded, and must reach rows after the
        // last sheet.
        first += sheet.rows - 1;
    }
    QCOMPARE(first, rows);
    QCOMPARE(writer.notice(),
             QStringLiteral("The rows fill 4 sheets of at most 16,384 rows, each with the column headers."));
}

// A full XLSX sheet of 1,048,576 rows holds the header plus 1,048,575 data rows, so of the
// 1,048,576 rows written, the last one opens a second sheet under a repeated header.
void TestExcelWriters::xlsxGoesOnInNewSheet()
{
    if (!sheetreader::unzipAvailable())
        QSKIP("unzip is not installed");
    constexpr int rows = 1048576;
    dataexport::ExportOptions o;
    o.xlsUseBorders = false;
    dataexport::XlsxWriter writer;
    writer.begin(fileFor(xlsx), {column("N", "INTEGER")}, o);
    for (int r = 0; r < rows; ++r)
        writer.row({qint64(r)});
    writer.end();
    const sheetreader::Workbook book = sheetreader::readXlsx(fileFor(xlsx));
    QVERIFY2(book.error.isEmpty(), qPrintable(book.error));
    QCOMPARE(book.sheets.size(), 2);
    QCOMPARE(book.sheets.at(0).rows, 1048576);
    // The last row of the first sheet holds data row 1,048,574, since data starts in row 1.
    QCOMPARE(book.sheets.at(0).cell(1048575, 0).number, 1048574.0);
    QCOMPARE(book.sheets.at(1).rows, 2);
    QCOMPARE(book.sheets.at(1).cell(0, 0).text, QStringLiteral("N"));
    QCOMPARE(book.sheets.at(1).cell(1, 0).number, 1048575.0);
    QCOMPARE(writer.notice(),
             QStringLiteral("The rows fill 2 sheets of at most 1,048,576 rows, each with the column headers."));
}

void TestExcelWriters::leavesNothingBehind_data()
{
    QTest::addColumn<int>("target");
    QTest::addColumn<bool>("finished");
    for (int t = 0; t <= xlsx; ++t) {
        QTest::addRow("%s: finished", targetNames[t]) << t << true;
        QTest::addRow("%s: abandoned", targetNames[t]) << t << false;
    }
}

// Temporary files of the writers go next to the target; none may stay, whether the export
// ends or is abandoned midway (cancelled, or a later row failed).
void TestExcelWriters::leavesNothingBehind()
{
    QFETCH(int, target);
    QFETCH(bool, finished);
    QDir dir(m_dir.path());
    // Each case gets its own folder, so that files left by one case cannot hide or fake leftovers
    // of another.
    const QString folder = QStringLiteral("nothing-behind-%1-%2").arg(target).arg(finished);
    QVERIFY(dir.mkpath(folder));
    QVERIFY(dir.cd(folder));
    const QString file = dir.filePath(QStringLiteral("out.bin"));
    {
        dataexport::ExportOptions o;
        o.xlsVersion = target == xlsx ? 0 : target;
        auto writer = writerFor(target);
        writer->begin(file, {column("N", "INTEGER"), column("T", "VARCHAR")}, o);
        for (int i = 0; i < 2000; ++i)
            writer->row({qint64(i), QStringLiteral("row %1").arg(i)});
        if (finished)
            writer->end();
    }
    // Hidden files are listed too, because temporary files may be hidden.
    const QStringList left = dir.entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
    // A finished export leaves only its target. An abandoned one may leave the target or nothing,
    // but no temporary file.
    if (finished)
        QCOMPARE(left, QStringList{QStringLiteral("out.bin")});
    else
        QVERIFY2(left.isEmpty() || left == QStringList{QStringLiteral("out.bin")}, qPrintable(left.join(u' ')));
}

void TestExcelWriters::unwritableTargetIsReported_data()
{
    QTest::addColumn<int>("target");
    for (int t = 0; t <= xlsx; ++t)
        QTest::newRow(targetNames[t]) << t;
}

// The target's folder does not exist. Whichever of begin, row or end throws, the reason must name
// the failure and the path, and no file may appear.
void TestExcelWriters::unwritableTargetIsReported()
{
    QFETCH(int, target);
    const QString file = QDir(m_dir.path()).filePath(QStringLiteral("no-such-folder/out.bin"));
    dataexport::ExportOptions o;
    o.xlsVersion = target == xlsx ? 0 : target;
    auto writer = writerFor(target);
    try {
        writer->begin(file, {column("N", "INTEGER")}, o);
        writer->row({qint64(1)});
        writer->end();
        QFAIL("the export reported success");
    } catch (const dataexport::WriteError &e) {
        QVERIFY2(e.reason().contains(QLatin1String("could not")), qPrintable(e.reason()));
        QVERIFY2(e.reason().contains(QLatin1String("no-such-folder")), qPrintable(e.reason()));
    }
    QVERIFY(!QFileInfo::exists(file));
}

// Runs the slots without a GUI application.
QTEST_GUILESS_MAIN(TestExcelWriters)
#include "tst_excelwriters.moc"
