// Each writer on one fixture of every type the host has, read back by a reader of its format.
#include "export/clipboardwriter.h"
#include "export/exportrun.h"
#include "export/values.h"
#include "readers.h"
#include "testsupport.h"

#include <QDir>
#include <QtTest>

using namespace dataexport;
using exporttest::Table;

namespace {

// The fixture's values as the text formats write them, header first.
const Table Expected{
    {"C", "V", "D", "B", "S", "I", "L", "R", "F", "DT", "TM", "TS"},
    {"a,b;c", "say \"hi\"\nline 2", "-1234.50", "-1234567890123456789012345678.901", "-32768", "2147483647",
     "9007199254740993", "0.5", "0.1", "01/01/0001", "13:45:30", "08:15:00.123456 29/02/2024"},
    {"Grüße €", "Ωmega ☃ <b>&amp; {x}\\ 😀", "0.00", "0.000", "0", "-1", "0", "-2.25", "1234.5", "29/02/2024",
     "00:00:00", "23:59:59 31/12/1999"},
    {"", "", "", "", "", "", "", "", "", "", "", ""},
};

// Reading.bytes holds a writer's whole output file, exactly as it was written.
struct Reading {
    Table table;
    QByteArray bytes;
};

// Windows-1252 has neither the Greek letter, the snowman nor the face.
Table ansi(Table table)
{
    // Every cell of every row is edited in place, and the changed copy is returned. 'ü' and '€'
    // are left alone because Windows-1252 can encode them, so only these three characters should
    // come back as '?'.
    for (QStringList &row : table)
        for (QString &cell : row)
            cell.replace(u'Ω', u'?').replace(u'☃', u'?').replace(QStringLiteral("😀"), QStringLiteral("?"));
    return table;
}

// Formats that keep a line inside a value on one line.
Table oneLine(Table table)
{
    for (QStringList &row : table)
        for (QString &cell : row)
            cell.replace(u'\n', u' ');
    return table;
}

// Each reader parses one file format back into a Table. Word and RTF output share the Rtf reader.
enum class Reader { Csv, Tab, Html, Rtf, Sylk, Dif, Text };

// A cursor that only fetches values, as one without a cell reader of its own does.
class ValuesOnly : public db::Cursor {
public:
    // The wrapper takes ownership of the inner cursor, which is destroyed along with it.
    explicit ValuesOnly(std::unique_ptr<db::Cursor> inner) : m_inner(std::move(inner)) {}
    // Only these four virtuals are forwarded, so anything else db::Cursor declares comes from the
    // base class, not from the wrapped cursor.
    const QList<db::ColumnInfo> &columns() const override { return m_inner->columns(); }
    QList<db::Row> fetch(int n) override { return m_inner->fetch(n); }
    bool atEnd() const override { return m_inner->atEnd(); }
    void close() override { m_inner->close(); }

private:
    std::unique_ptr<db::Cursor> m_inner;
};

// The reader gets the exact bytes it needs. Csv, Tab and Text skip their first three bytes, where
// the UTF-8 byte-order mark is expected. Html is decoded from UTF-8 as a whole. Rtf, Sylk and Dif
// parse the raw bytes.
Table read(Reader reader, const QByteArray &bytes)
{
    const QByteArray bom("\xEF\xBB\xBF");
    switch (reader) {
    case Reader::Csv:
    case Reader::Tab:
        // A missing mark only warns. The three bytes are dropped anyway, so the parsed first cell
        // will then differ from the expected one.
        if (!bytes.startsWith(bom))
            qWarning("no byte-order mark");
        return exporttest::readDelimited(QString::fromUtf8(bytes.mid(3)), reader == Reader::Csv ? u',' : u'\t');
    case Reader::Html:
        return exporttest::readHtml(QString::fromUtf8(bytes));
    case Reader::Rtf:
        return exporttest::readRtf(bytes);
    case Reader::Sylk:
        return exporttest::readSylk(bytes);
    case Reader::Dif:
        return exporttest::readDif(bytes);
    case Reader::Text:
        return exporttest::readText(QString::fromUtf8(bytes.mid(3)));
    }
    // Reached only for a value outside the enumeration; the empty table then fails the row-count
    // comparison.
    return {};
}

} // namespace

class TestExportWriters : public QObject {
    Q_OBJECT

private slots:
    // Qt Test runs initTestCase once, before the other slots. It fills m_columns and m_rows, which
    // exportTo and clipboard feed to every writer.
    void initTestCase();
    void roundTrip_data();
    void roundTrip();
    void documentLines_data();
    void documentLines();
    void htmlLinks_data();
    void htmlLinks();
    void germanLocale();
    void clipboard();
    void valueTexts_data();
    void valueTexts();
    void serials_data();
    void serials();
    void decimalAsDouble_data();
    void decimalAsDouble();
    void cursorCells_data();
    void cursorCells();

private:
    // Every roundTrip and documentLines row goes through this. The file is named after the
    // format's number, so each format overwrites only its own file.
    Reading exportTo(Format format, const ExportOptions &options = {});

    // The directory the embedded database is opened on by every connectEmbedded call in this
    // class.
    testsupport::DataDir m_data;
    // Holds every file the writers produce. It is removed with the test object.
    QTemporaryDir m_out;
    // Column descriptions taken from the cursor over QTEMP.KINDS, so writers see the host's own
    // types and lengths.
    QList<db::ColumnInfo> m_columns;
    // The three fixture rows, in insertion order. They line up with rows 1 to 3 of Expected.
    QList<db::Row> m_rows;
};

void TestExportWriters::initTestCase()
{
    // Values go in as host text (dates "0001-01-01", times "13.45.30", timestamps
    // "2024-02-29-08.15.00.123456"). Expected holds what the writers make of them: "13:45:30" and
    // "08:15:00.123456 29/02/2024".
    auto c = testsupport::connectEmbedded(m_data.path());
    c->executeDirect(QStringLiteral(
        "CREATE TABLE QTEMP.KINDS (C CHAR(12), V VARCHAR(40), D DECIMAL(9,2), B DECIMAL(31,3), S SMALLINT, "
        "I INTEGER, L BIGINT, R REAL, F DOUBLE, DT DATE, TM TIME, TS TIMESTAMP)"));
    const QString insert = QStringLiteral("INSERT INTO QTEMP.KINDS VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
    // The BIGINT is passed as text. 9007199254740993 is 2^53 + 1, which no double holds exactly,
    // so Expected's exact digits show the value was not rounded through a double.
    c->executeDirect(insert, {QStringLiteral("a,b;c"), QStringLiteral("say \"hi\"\nline 2"), QStringLiteral("-1234.50"),
                              QStringLiteral("-1234567890123456789012345678.901"), -32768, 2147483647,
                              QStringLiteral("9007199254740993"), 0.5, 0.1, QStringLiteral("0001-01-01"),
                              QStringLiteral("13.45.30"), QStringLiteral("2024-02-29-08.15.00.123456")});
    // D and B receive "0", yet Expected wants "0.00" and "0.000", so the text follows each
    // column's scale. A zero fraction in the timestamp drops from "23:59:59 31/12/1999".
    c->executeDirect(insert, {QStringLiteral("Grüße €"), QStringLiteral("Ωmega ☃ <b>&amp; {x}\\ 😀"),
                              QStringLiteral("0"), QStringLiteral("0"), 0, -1, 0, -2.25, 1234.5,
                              QStringLiteral("2024-02-29"), QStringLiteral("00.00.00"),
                              QStringLiteral("1999-12-31-23.59.59.000000")});
    // Every other column stays NULL, which gives Expected's all-empty last row.
    c->executeDirect(QStringLiteral("INSERT INTO QTEMP.KINDS (C) VALUES (NULL)"));
    // The same rows and some that only the cell readers' shortcuts tell apart, kept for the
    // jobs of other tests.
    c->executeDirect(QStringLiteral("CREATE SCHEMA CELLS"));
    // The three KINDS rows plus the three inserted below make the six rows cursorCells counts.
    c->executeDirect(QStringLiteral("CREATE TABLE CELLS.MIXED AS (SELECT * FROM QTEMP.KINDS) WITH DATA"));
    const QString more = QStringLiteral("INSERT INTO CELLS.MIXED VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
    c->executeDirect(more, {QStringLiteral("a;b \"c\""), QStringLiteral("http://example.com/?a=1&b=2"),
                            QStringLiteral("99.99"), QStringLiteral("12345678901234.567"), 5, 6, 7, 1.5, 2.5,
                            QStringLiteral("1900-02-28"), QStringLiteral("23.59.59"),
                            QStringLiteral("2000-01-01-00.00.00.000000")});
    c->executeDirect(more, {QStringLiteral("home"), QStringLiteral("<i>x</i> & 'y'"), QStringLiteral("-0.05"),
                            QStringLiteral("0.001"), -5, 0, -7, -1.5, 1e300, QStringLiteral("1900-03-01"),
                            QStringLiteral("00.00.01"), QStringLiteral("2024-12-31-12.30.00.500000")});
    c->executeDirect(more, {QStringLiteral("  lead"), QStringLiteral("tab\there"), QStringLiteral("1000000.10"),
                            QStringLiteral("-0.000"), 1, 1, 1, 0, 0, QStringLiteral("9999-12-31"),
                            QStringLiteral("12.00.00"), QStringLiteral("0001-01-01-00.00.00.000001")});
    // The loop fetches in batches of ten until atEnd; three rows arrive in a single batch.
    auto cursor = c->openCursor(QStringLiteral("SELECT * FROM QTEMP.KINDS"));
    m_columns = cursor->columns();
    while (!cursor->atEnd())
        m_rows += cursor->fetch(10);
    QCOMPARE(m_rows.size(), 3);
    QVERIFY(m_out.isValid());
}

// Rows are handed over one per callback from m_rows. Returning false when they run out ends the
// export.
Reading TestExportWriters::exportTo(Format format, const ExportOptions &options)
{
    const std::unique_ptr<Writer> writer = makeWriter(format);
    const QString file = m_out.filePath(QStringLiteral("fixture-%1").arg(int(format)));
    qsizetype next = 0;
    ExportJob job{writer.get(), file, m_columns, options, {}};
    const ExportResult result = runExport(job, [this, &next](db::Row &row) {
        if (next == m_rows.size())
            return false;
        row = m_rows[next++];
        return true;
    });
    // A short count only warns; the comparison of the read-back table then shows which rows went
    // missing.
    if (result.rows != m_rows.size())
        qWarning("rows written: %lld", qlonglong(result.rows));
    QFile f(file);
    // An unreadable file gives empty bytes, which roundTrip's first QVERIFY rejects.
    if (!f.open(QIODevice::ReadOnly))
        return {};
    // The table part is left empty; callers parse bytes with read() themselves.
    return {{}, f.readAll()};
}

void TestExportWriters::roundTrip_data()
{
    QTest::addColumn<Format>("format");
    QTest::addColumn<Reader>("reader");
    QTest::addColumn<Table>("expected");
    QTest::newRow("html") << Format::Html << Reader::Html << Expected;
    QTest::newRow("word") << Format::Word << Reader::Rtf << Expected;
    QTest::newRow("rtf") << Format::Rtf << Reader::Rtf << Expected;
    // Text and DIF keep a value on one line, so their expected tables have the newline replaced.
    QTest::newRow("text") << Format::Text << Reader::Text << oneLine(Expected);
    QTest::newRow("csv") << Format::Csv << Reader::Csv << Expected;
    QTest::newRow("tab") << Format::Tab << Reader::Tab << Expected;
    // SYLK and DIF are checked against Windows-1252, so characters it lacks are expected as '?'.
    QTest::newRow("sylk") << Format::Sylk << Reader::Sylk << ansi(Expected);
    QTest::newRow("dif") << Format::Dif << Reader::Dif << oneLine(ansi(Expected));
}

void TestExportWriters::roundTrip()
{
    QFETCH(Format, format);
    QFETCH(Reader, reader);
    QFETCH(Table, expected);
    const Reading reading = exportTo(format);
    QVERIFY(!reading.bytes.isEmpty());
    // Readers may omit trailing empty cells and rows, so the parsed table is padded before
    // comparing.
    Table table = read(reader, reading.bytes);
    // A NULL writes no cell in SYLK: a row of NULLs at the end leaves no trace.
    while (reader == Reader::Sylk && table.size() < expected.size())
        table << QStringList();
    // Each row is padded with empty strings to the 12 header columns. A reader that drops trailing
    // blanks then still matches.
    for (QStringList &row : table)
        while (row.size() < expected.first().size())
            row << QString();
    QCOMPARE(table.size(), expected.size());
    // Comparing row by row makes a failure name the first differing row instead of the whole
    // table.
    for (qsizetype r = 0; r < expected.size(); ++r)
        QCOMPARE(table[r], expected[r]);
}

void TestExportWriters::documentLines_data()
{
    QTest::addColumn<Format>("format");
    QTest::addColumn<bool>("document");
    // The true rows are formats that take a title and created line; the others must leave both
    // out.
    QTest::newRow("html") << Format::Html << true;
    QTest::newRow("word") << Format::Word << true;
    QTest::newRow("rtf") << Format::Rtf << true;
    QTest::newRow("text") << Format::Text << true;
    QTest::newRow("csv") << Format::Csv << false;
    QTest::newRow("tab") << Format::Tab << false;
    QTest::newRow("sylk") << Format::Sylk << false;
    QTest::newRow("dif") << Format::Dif << false;
}

void TestExportWriters::documentLines()
{
    QFETCH(Format, format);
    QFETCH(bool, document);
    ExportOptions options;
    options.title = QStringLiteral("Monthly Sales");
    // The 800 milliseconds must not show up: the expected line reads "05:06:07 04/03/2026", time
    // before date in day/month/year order.
    options.created = QDateTime(QDate(2026, 3, 4), QTime(5, 6, 7, 800));
    const QByteArray bytes = exportTo(format, options).bytes;
    QCOMPARE(bytes.contains("Monthly Sales"), document);
    QCOMPARE(bytes.contains("Created: 05:06:07 04/03/2026"), document);
}

void TestExportWriters::htmlLinks_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("autoLink");
    QTest::addColumn<QString>("cell");
    // Only http, https in any case and mailto addresses are expected as links. The href and link
    // text are both HTML-escaped, so "&" becomes "&amp;".
    QTest::newRow("http") << "http://example.com/a?b=1&c=2" << true
                          << "<a href=\"http://example.com/a?b=1&amp;c=2\">http://example.com/a?b=1&amp;c=2</a>";
    QTest::newRow("https") << "HTTPS://example.com" << true
                           << "<a href=\"HTTPS://example.com\">HTTPS://example.com</a>";
    QTest::newRow("mailto") << "mailto:a@b.c" << true << "<a href=\"mailto:a@b.c\">mailto:a@b.c</a>";
    // These schemes are expected to stay plain text even with auto-linking on.
    QTest::newRow("script") << "javascript:alert(1)" << true << "javascript:alert(1)";
    QTest::newRow("file") << "file:///etc/passwd" << true << "file:///etc/passwd";
    // A quote or angle bracket in an address is escaped inside the href and the text alike. The
    // cell thus holds a single a element.
    QTest::newRow("quote in address")
        << "http://x/\"><script>" << true
        << "<a href=\"http://x/&quot;&gt;&lt;script&gt;\">http://x/&quot;&gt;&lt;script&gt;</a>";
    // A blank inside the value means no link is made.
    QTest::newRow("blank inside") << "http://x y" << true << "http://x y";
    QTest::newRow("option off") << "http://example.com" << false << "http://example.com";
}

void TestExportWriters::htmlLinks()
{
    QFETCH(QString, text);
    QFETCH(bool, autoLink);
    QFETCH(QString, cell);
    // The writer is driven directly with an empty file name. The result is read from bytes()
    // rather than from disk.
    HtmlWriter writer;
    ExportOptions options;
    options.htmlAutoLink = autoLink;
    db::ColumnInfo column{QStringLiteral("URL"), QStringLiteral("VARCHAR"), 100};
    writer.begin({}, {column}, options);
    writer.row({text});
    writer.end();
    const QString html = QString::fromUtf8(writer.bytes());
    // Wrapping the cell in td and /td shows the whole cell is exactly the expected markup. On
    // failure the full HTML is printed.
    QVERIFY2(html.contains(QStringLiteral("<td>") + cell + QStringLiteral("</td>")), qPrintable(html));
}

void TestExportWriters::cursorCells_data()
{
    QTest::addColumn<Format>("format");
    QTest::newRow("html") << Format::Html;
    QTest::newRow("excel") << Format::Excel;
    QTest::newRow("word") << Format::Word;
    QTest::newRow("text") << Format::Text;
    QTest::newRow("csv") << Format::Csv;
    QTest::newRow("tab") << Format::Tab;
    QTest::newRow("rtf") << Format::Rtf;
    QTest::newRow("dif") << Format::Dif;
    QTest::newRow("sylk") << Format::Sylk;
}

// A cursor's rows reach the writers as cells read in place, other rows as values: both must
// give the same file, CHAR trimmed or padded, stored columns and expressions alike.
void TestExportWriters::cursorCells()
{
    QFETCH(Format, format);
    ExportOptions options;
    // A fixed title and created time keep the document lines the same in all three files, so they
    // can be compared byte for byte.
    options.title = QStringLiteral("Cells");
    options.created = QDateTime(QDate(2026, 1, 2), QTime(3, 4, 5));
    // The select adds computed columns and a literal containing a separator next to the stored
    // ones.
    const QString select = QStringLiteral("SELECT T.*, S + 1 AS NEXT, D * 2 AS TWICE, 'x;y' AS LIT FROM CELLS.MIXED T");
    // The third argument of connectEmbedded is passed trim. Each setting gets its own connection
    // and is compared on its own.
    for (const bool trim : {true, false}) {
        auto c = testsupport::connectEmbedded(m_data.path(), false, trim);
        const auto exportFile = [&](const QString &name, const auto &run) {
            const std::unique_ptr<Writer> writer = makeWriter(format);
            const QString file = m_out.filePath(name);
            // The job's columns are left empty here. The values run below fills them from its
            // cursor before exporting.
            const ExportResult result = run(ExportJob{writer.get(), file, {}, options, {}});
            QFile f(file);
            // The row count and the file's bytes are returned together. A file that cannot be
            // opened gives empty bytes.
            return f.open(QIODevice::ReadOnly) ? qMakePair(result.rows, f.readAll()) : qMakePair(result.rows, QByteArray());
        };
        const auto viaCells = exportFile(QStringLiteral("cells"), [&](const ExportJob &job) {
            auto cursor = c->openCursor(select);
            return runExport(job, *cursor);
        });
        // A cursor without a reader of its own (ODBC's) hands over its fetched values as cells.
        const auto viaFetched = exportFile(QStringLiteral("fetched"), [&](const ExportJob &job) {
            ValuesOnly cursor(c->openCursor(select));
            return runExport(job, cursor);
        });
        // The job is taken by value so its columns can be set. Rows are fetched two at a time and
        // fed through the callback path that exportTo uses.
        const auto viaValues = exportFile(QStringLiteral("values"), [&](ExportJob job) {
            auto cursor = c->openCursor(select);
            job.columns = cursor->columns();
            QList<db::Row> rows;
            while (!cursor->atEnd())
                rows += cursor->fetch(2);
            qsizetype next = 0;
            return runExport(job, [&](db::Row &row) {
                if (next == rows.size())
                    return false;
                row = rows[next++];
                return true;
            });
        });
        // Six rows: the three copied from QTEMP.KINDS plus the three inserted into CELLS.MIXED.
        QCOMPARE(viaCells.first, 6);
        QCOMPARE(viaValues.first, 6);
        QVERIFY(!viaCells.second.isEmpty());
        // The cursor path and the values path must produce identical bytes. The message says which
        // CHAR setting failed.
        QVERIFY2(viaCells.second == viaValues.second, trim ? "trimmed CHAR" : "padded CHAR");
        QVERIFY2(viaFetched.second == viaValues.second, trim ? "fetched, trimmed CHAR" : "fetched, padded CHAR");
    }
}

void TestExportWriters::germanLocale()
{
    // The old default locale is saved so the guard can restore it, even when a QVERIFY below
    // returns early.
    const QLocale saved;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    const auto restore = qScopeGuard([&saved] { QLocale::setDefault(saved); });
    // This confirms the German default actually took effect; otherwise the checks below would
    // prove nothing.
    QCOMPARE(QLocale().toString(1234.5), QStringLiteral("1.234,5"));
    const QList<db::ColumnInfo> columns{{QStringLiteral("F"), QStringLiteral("DOUBLE"), 15},
                                        {QStringLiteral("D"), QStringLiteral("DECIMAL"), 7, 1},
                                        {QStringLiteral("I"), QStringLiteral("INTEGER"), 10}};
    // The DECIMAL value is handed over as the text "1234.5", the DOUBLE and INTEGER as numbers.
    const db::Row row{1234.5, QStringLiteral("1234.5"), qint64(1234567)};
    for (const Format format : {Format::Csv, Format::Html, Format::Text, Format::Sylk, Format::Dif, Format::Rtf}) {
        const std::unique_ptr<Writer> writer = makeWriter(format);
        const QString file = m_out.filePath(QStringLiteral("german-%1").arg(int(format)));
        writer->begin(file, columns, {});
        writer->row(row);
        writer->end();
        QFile f(file);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray bytes = f.readAll();
        // Both numbers must appear with a '.' decimal point and no grouping: "1234,5" or "1.234"
        // would mean the default locale leaked into the output.
        QVERIFY2(bytes.contains("1234.5") && bytes.contains("1234567"), bytes.constData());
        QVERIFY2(!bytes.contains("1234,5") && !bytes.contains("1.234"), bytes.constData());
    }
}

void TestExportWriters::clipboard()
{
    ClipboardWriter writer;
    // The job has no file name. The writer keeps its output in text() and html().
    ExportJob job{&writer, {}, m_columns, {}, {}};
    qsizetype next = 0;
    const ExportResult result = runExport(job, [this, &next](db::Row &row) {
        if (next == m_rows.size())
            return false;
        row = m_rows[next++];
        return true;
    });
    // The notice is the message runExport reports for this writer.
    QCOMPARE(result.rows, 3);
    QCOMPARE(result.notice, QStringLiteral("Data was copied to clipboard!"));
    // Unlike the Csv and Tab files, the copied text starts without the UTF-8 byte-order mark.
    QVERIFY(!writer.text().startsWith("\xEF\xBB\xBF"));
    // The tab-separated text matches Expected itself, embedded newline and all. The HTML copy
    // holds the same table.
    QCOMPARE(exporttest::readDelimited(QString::fromUtf8(writer.text()), u'\t'), Expected);
    QCOMPARE(exporttest::readHtml(QString::fromUtf8(writer.html())), Expected);
    // Nothing of a document in the text a spreadsheet pastes.
    QVERIFY(!writer.text().contains("Created:"));
}

void TestExportWriters::valueTexts_data()
{
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("text");
    // Every case formats through a column of length 26. Only the value and the type name vary.
    QTest::newRow("time") << QVariant(QTime(13, 45, 30)) << "TIME" << "13:45:30";
    // 250 ms is written as ".25": trailing zeros of the fraction are dropped, while ".000001" in
    // the microseconds case is kept.
    QTest::newRow("time with ms") << QVariant(QTime(13, 45, 30, 250)) << "TIME" << "13:45:30.25";
    QTest::newRow("timestamp") << QVariant(QStringLiteral("2024-02-29-08.15.00.000000")) << "TIMESTAMP"
                               << "08:15:00 29/02/2024";
    QTest::newRow("timestamp micros") << QVariant(QStringLiteral("2024-02-29-08.15.00.000001")) << "TIMESTAMP"
                                      << "08:15:00.000001 29/02/2024";
    // An ISO-style timestamp with a space and colons is also recognised. Its ".5" fraction is kept
    // as written.
    QTest::newRow("timestamp iso") << QVariant(QStringLiteral("2024-02-29 08:15:07.5")) << "TIMESTAMP"
                                   << "08:15:07.5 29/02/2024";
    // The same text in a CHAR column is left exactly as it came.
    QTest::newRow("timestamp-like text") << QVariant(QStringLiteral("2024-02-29-08.15.00.000000")) << "CHAR"
                                         << "2024-02-29-08.15.00.000000";
    QTest::newRow("date") << QVariant(QDate(1, 1, 1)) << "DATE" << "01/01/0001";
    QTest::newRow("last date") << QVariant(QDate(9999, 12, 31)) << "DATE" << "31/12/9999";
    QTest::newRow("midnight") << QVariant(QTime(0, 0)) << "TIME" << "00:00:00";
    QTest::newRow("last second") << QVariant(QTime(23, 59, 59, 999)) << "TIME" << "23:59:59.999";
    QTest::newRow("true") << QVariant(true) << "BOOLEAN" << "True";
    QTest::newRow("false") << QVariant(false) << "BOOLEAN" << "False";
    QTest::newRow("null") << QVariant() << "INTEGER" << "";
    // A large double is expected in exponent form, "1e+20", not as 21 digits.
    QTest::newRow("big double") << QVariant(1e20) << "DOUBLE" << "1e+20";
    QTest::newRow("negative integer") << QVariant(qint64(-9223372036854775807LL)) << "BIGINT"
                                      << "-9223372036854775807";
}

void TestExportWriters::valueTexts()
{
    QFETCH(QVariant, value);
    QFETCH(QString, type);
    QFETCH(QString, text);
    QCOMPARE(valueText(value, db::ColumnInfo{QStringLiteral("X"), type, 26}), text);
}

void TestExportWriters::serials_data()
{
    QTest::addColumn<QDate>("date");
    QTest::addColumn<double>("serial");
    QTest::addColumn<bool>("hasSerial");
    // The expected serials count days from 30/12/1899. 01/03/1900 is 2 + 31 + 28 = 61, and
    // 29/02/2024 is 45292 + 59 = 45351.
    QTest::newRow("first serial date") << QDate(1900, 3, 1) << 61.0 << true;
    QTest::newRow("leap day of 2024") << QDate(2024, 2, 29) << 45351.0 << true;
    // Dates before 01/03/1900 get no serial at all, and serialDate returns an empty optional.
    QTest::newRow("before March 1900") << QDate(1900, 2, 28) << 0.0 << false;
    QTest::newRow("year 1") << QDate(1, 1, 1) << 0.0 << false;
}

void TestExportWriters::serials()
{
    QFETCH(QDate, date);
    QFETCH(double, serial);
    QFETCH(bool, hasSerial);
    const std::optional<double> s = serialDate(date);
    QCOMPARE(s.has_value(), hasSerial);
    // The value is checked only when present; dereferencing an empty optional would be undefined.
    if (hasSerial)
        QCOMPARE(*s, serial);
}

void TestExportWriters::decimalAsDouble_data()
{
    QTest::addColumn<QString>("decimal");
    QTest::addColumn<bool>("fits");
    // Up to 15 significant digits fit, 16 do not. "-1234567890123.45" fits, "12345678901234.56"
    // does not.
    QTest::newRow("15 digits") << "-1234567890123.45" << true;
    QTest::newRow("16 digits") << "12345678901234.56" << false;
    QTest::newRow("31 digits") << "-1234567890123456789012345678.901" << false;
    // Zeros after the last nonzero digit and leading zeros are not counted.
    // "1.00000000000000000000" and "0.000000000012345" both fit.
    QTest::newRow("zeros after the point") << "1.00000000000000000000" << true;
    QTest::newRow("leading zeros") << "0.000000000012345" << true;
    QTest::newRow("zero") << "0.000" << true;
}

void TestExportWriters::decimalAsDouble()
{
    QFETCH(QString, decimal);
    QFETCH(bool, fits);
    QCOMPARE(decimalFitsDouble(decimal), fits);
}

// This runs every private slot in declaration order under a QCoreApplication, with no GUI
// application created.
QTEST_GUILESS_MAIN(TestExportWriters)
#include "tst_exportwriters.moc"
