// Native bytes of each field type, the hex and EBCDIC dump lines and the hint that shows them.
#include "table/cellhint.h"
#include "table/cellview.h"

#include <QDate>
#include <QTime>
#include <QtTest>

using db::ColumnInfo;

namespace {

ColumnInfo column(const char *type, int length = 0, int scale = 0)
{
    ColumnInfo c;
    c.name = QStringLiteral("FLD");
    c.typeName = QLatin1String(type);
    c.length = length;
    c.scale = scale;
    return c;
}

// "41 42 20" -> the two digit lines of a dump.
QStringList digitLines(const char *hex)
{
    const QString h = QString::fromLatin1(hex).remove(u' ');
    QString high, low;
    for (qsizetype i = 0; i + 1 < h.size(); i += 2) {
        high += h.at(i);
        low += h.at(i + 1);
    }
    return {high, low};
}

} // namespace

class TestCellView : public QObject {
    Q_OBJECT

private slots:
    // Each *_data slot feeds rows to the slot of the same name; Qt Test runs the test slot once
    // per row.
    void bytes_data();
    void bytes();
    void example_data();
    void example();
    void nullHasNoBytes();
    void controlCodesShowBlank();
    void blocks();
    void hint();
};

void TestCellView::bytes_data()
{
    // The five columns are read back by QFETCH in bytes() under the same names and types.
    QTest::addColumn<ColumnInfo>("col");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QString>("hex");    // the bytes as stored
    QTest::addColumn<QString>("ebcdic"); // the EBCDIC view's bytes; empty: not checked
    QTest::addColumn<QString>("chars");  // line 1 of the hex view; empty: not checked

    // The defaults leave ebcdic and chars empty, so rows for binary types check only the stored
    // bytes and the line widths.
    const auto row = [](const char *name, const ColumnInfo &c, const QVariant &v, const char *hex,
                        const char *ebcdic = "", const QString &chars = {}) {
        QTest::newRow(name) << c << v << QString::fromLatin1(hex) << QString::fromLatin1(ebcdic) << chars;
    };
    // CHAR pads with blanks to its length and cuts longer text, while VARCHAR fills the rest with
    // zero bytes; the chars line still shows those zeros as blanks.
    row("char padded", column("CHAR", 4), QStringLiteral("AB"), "41422020", "c1c24040", QStringLiteral("AB  "));
    row("char cut to length", column("CHAR", 2), QStringLiteral("ABC"), "4142", "c1c2", QStringLiteral("AB"));
    row("varchar zero filled", column("VARCHAR", 5), QStringLiteral("Hi"), "4869000000", "c889000000",
        QStringLiteral("Hi   "));
    row("latin-1", column("CHAR", 3), QStringLiteral("\u00e9\u00fc#"), "e9fc23", "c0dcb1",
        QStringLiteral("\u00e9\u00fc#"));
    // Binary integers take a fixed width by type, not by the column's length: SMALLINT of length 4
    // still gives two bytes, and BIGINT 258 ends in 01 02 after six zero bytes.
    row("smallint", column("SMALLINT", 4), QVariant::fromValue<qint64>(-2), "fffe");
    row("integer shows 4 bytes", column("INTEGER", 9), QVariant::fromValue<qint64>(1), "00000001");
    row("integer negative", column("INTEGER", 9), QVariant::fromValue<qint64>(-1), "ffffffff");
    row("bigint", column("BIGINT", 18), QVariant::fromValue<qint64>(258), "0000000000000102");
    row("real", column("REAL", 7), 1.0, "3f800000");
    row("double", column("DOUBLE", 17), -2.5, "c004000000000000");
    // DECIMAL rows expect one digit per nibble and a final sign nibble, f for plus and d for
    // minus; 123.45 in DECIMAL(5,2) fills 12 34 5f, and DECIMAL(4,1) gets a leading zero nibble to
    // fill whole bytes.
    row("decimal positive", column("DECIMAL", 5, 2), QStringLiteral("123.45"), "12345f");
    row("decimal negative", column("DECIMAL", 5, 2), QStringLiteral("-1.50"), "00150d");
    row("decimal even precision", column("DECIMAL", 4, 1), QStringLiteral("123.4"), "01234f");
    row("decimal no scale", column("DECIMAL", 4, 0), QStringLiteral("-7"), "00007d");
    // The expected bytes carry the plus sign nibble f for the text -0.0.
    row("decimal negative zero", column("DECIMAL", 3, 1), QStringLiteral("-0.0"), "000f");
    // NUMERIC rows expect one byte per digit, and the last byte's high nibble carries the sign (d3
    // for -12.3).
    row("numeric positive", column("NUMERIC", 4, 1), QStringLiteral("12.3"), "f0f1f2f3");
    row("numeric negative", column("NUMERIC", 4, 1), QStringLiteral("-12.3"), "f0f1f2d3");
    // Dates and times are stored as their text with separators, so the chars line repeats the
    // value.
    row("date", column("DATE", 10), QDate(2024, 3, 9), "323032342d30332d3039", "f2f0f2f460f0f360f0f9",
        QStringLiteral("2024-03-09"));
    row("time", column("TIME", 8), QTime(13, 5, 9), "31332e30352e3039", "f1f34bf0f54bf0f9", QStringLiteral("13.05.09"));
    row("timestamp", column("TIMESTAMP", 26), QStringLiteral("2024-03-09-13.05.09.000123"),
        "323032342d30332d30392d31332e30352e30392e303030313233",
        "f2f0f2f460f0f360f0f960f1f34bf0f54bf0f94bf0f0f0f1f2f3", QStringLiteral("2024-03-09-13.05.09.000123"));
}

void TestCellView::bytes()
{
    QFETCH(ColumnInfo, col);
    QFETCH(QVariant, value);
    QFETCH(QString, hex);
    QFETCH(QString, ebcdic);
    QFETCH(QString, chars);

    // The stored bytes are checked first; both dumps are then built from these same bytes.
    const QByteArray native = table::nativeBytes(col, value);
    QCOMPARE(QString::fromLatin1(native.toHex()), hex);

    // The hex view is four lines: characters, a dash per byte, then the high and low hex digit of
    // each byte, one column per byte.
    const QStringList hexView = table::cellViewLines(native, false);
    QCOMPARE(hexView.size(), 4);
    QCOMPARE(hexView.mid(2), digitLines(hex.toLatin1().constData()));
    QCOMPARE(hexView.at(1), QString(native.size(), u'-'));
    QCOMPARE(hexView.at(0).size(), native.size());
    if (!chars.isEmpty())
        QCOMPARE(hexView.at(0), chars);

    // The EBCDIC view keeps the dash line; without an expected dump only its width is checked.
    const QStringList ebcdicView = table::cellViewLines(native, true);
    QCOMPARE(ebcdicView.size(), 4);
    QCOMPARE(ebcdicView.at(1), hexView.at(1));
    if (!ebcdic.isEmpty())
        QCOMPARE(ebcdicView.mid(2), digitLines(ebcdic.toLatin1().constData()));
    else
        QCOMPARE(ebcdicView.at(2).size(), native.size());
}

// A CHAR(3) holding A, B and a blank, in both views.
void TestCellView::example_data()
{
    QTest::addColumn<bool>("ebcdic");
    QTest::addColumn<QStringList>("expected");
    // A, B and blank give high digits 4, 4, 2 and low digits 1, 2, 0; the EBCDIC row expects other
    // bytes but the same low digits.
    QTest::newRow("hex") << false
                         << QStringList{QStringLiteral("AB "), QStringLiteral("---"), QStringLiteral("442"),
                                        QStringLiteral("120")};
    QTest::newRow("ebcdic") << true
                            << QStringList{QString::fromLatin1("\xc1\xc2\x40"), QStringLiteral("---"),
                                           QStringLiteral("cc4"), QStringLiteral("120")};
}

void TestCellView::example()
{
    QFETCH(bool, ebcdic);
    QFETCH(QStringList, expected);
    const QByteArray native = table::nativeBytes(column("CHAR", 3), QStringLiteral("AB "));
    QCOMPARE(table::cellViewLines(native, ebcdic), expected);
    // Without a width, cellViewText joins the four lines with CRLF and adds no block breaks.
    QCOMPARE(table::cellViewText(table::cellViewLines(native, ebcdic)), expected.join(QLatin1String("\r\n")));
}

void TestCellView::nullHasNoBytes()
{
    QVERIFY(table::nativeBytes(column("INTEGER", 9), QVariant()).isEmpty());
    QVERIFY(table::nativeBytes(column("CHAR", 5), QVariant()).isEmpty());
}

void TestCellView::controlCodesShowBlank()
{
    // Bytes 0x00 and 0x1f show as blanks in the character line, while their digits still appear
    // below.
    const QStringList lines = table::cellViewLines(QByteArray("\x00\x1f\x20\x7e", 4), false);
    QCOMPARE(lines.at(0), QStringLiteral("   ~"));
    QCOMPARE(lines.at(2), QStringLiteral("0127"));
    QCOMPARE(lines.at(3), QStringLiteral("0f0e"));
}

// Long dumps break into blocks that keep each byte's four rows together.
void TestCellView::blocks()
{
    // Width 2 splits five bytes into blocks of 2, 2 and 1, each with its four lines, separated by
    // an empty line and with no trailing break.
    const QStringList lines = table::cellViewLines(QByteArrayLiteral("ABCDE"), false);
    QCOMPARE(table::cellViewText(lines, 2), QStringLiteral("AB\r\n--\r\n44\r\n12\r\n\r\n"
                                                           "CD\r\n--\r\n44\r\n34\r\n\r\n"
                                                           "E\r\n-\r\n4\r\n5"));
    // A width equal to the byte count gives one block, the same as a plain join.
    QCOMPARE(table::cellViewText(lines, 5), lines.join(QLatin1String("\r\n")));
}

void TestCellView::hint()
{
    QWidget owner;
    // The hint is a tool-tip window with a typewriter font so the dump's columns line up.
    table::CellHint hint(&owner);
    QCOMPARE(hint.objectName(), QStringLiteral("CellHint"));
    QVERIFY(hint.windowFlags().testFlag(Qt::ToolTip));
    QCOMPARE(hint.font().family(), QStringLiteral("Courier"));
    QCOMPARE(hint.font().styleHint(), QFont::TypeWriter);

    // A 2000-byte cell must wrap into blocks to stay within MaxWidth, yet every one of its 2000
    // characters stays in the text.
    const QByteArray big = table::nativeBytes(column("CHAR", 2000), QString(2000, u'x'));
    hint.showAt(QPoint(40, 60), table::cellViewLines(big, false));
    QVERIFY(hint.isVisible());
    QCOMPARE(hint.pos(), QPoint(40, 60));
    QVERIFY2(hint.width() <= table::CellHint::MaxWidth, qPrintable(QString::number(hint.width())));
    QVERIFY(hint.text().contains(QLatin1String("\r\n\r\n"))); // wrapped in blocks
    QCOMPARE(hint.text().count(u'x'), qsizetype(2000));

    // The string overload shows the text as given, with no dump formatting, for cases such as a
    // null value.
    hint.showAt(QPoint(5, 6), QStringLiteral("FLD is NULL"));
    QCOMPARE(hint.text(), QStringLiteral("FLD is NULL"));
    QCOMPARE(hint.pos(), QPoint(5, 6));
    hint.hide();
    QVERIFY(!hint.isVisible());
}

QTEST_MAIN(TestCellView)
#include "tst_cellview.moc"
