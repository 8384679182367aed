// Typed cell text turned into field values, or refused with a reason that names the field.
#include "db/cellvalue.h"

#include <QDate>
#include <QTime>
#include <QtTest>

using db::ColumnInfo;

// Registering ColumnInfo as a metatype lets it be a QTest data column.
Q_DECLARE_METATYPE(ColumnInfo)

namespace {

// Builds a column description. If not given, length and scale are 0 and the field accepts null.
ColumnInfo field(const char *name, const char *type, int length = 0, int scale = 0, bool nullable = true)
{
    ColumnInfo c;
    c.name = QLatin1String(name);
    c.typeName = QLatin1String(type);
    c.length = length;
    c.scale = scale;
    c.nullable = nullable;
    return c;
}

// Whole numbers are expected as qint64 whatever the SQL type, and parse() compares metatypes, so a
// plain int would fail there.
QVariant big(qint64 v)
{
    return QVariant::fromValue<qint64>(v);
}

} // namespace

class TestCellValue : public QObject {
    Q_OBJECT

private slots:
    void parse_data();
    void parse();
};

void TestCellValue::parse_data()
{
    QTest::addColumn<ColumnInfo>("col");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QString>("refusal");

    const ColumnInfo name = field("NAME", "CHAR", 5);
    const ColumnInfo note = field("NOTE", "VARCHAR", 4);
    const ColumnInfo qty = field("QTY", "SMALLINT", 4);
    const ColumnInfo id = field("ID", "INTEGER", 9, 0, false);
    const ColumnInfo count = field("CNT", "BIGINT", 18);
    const ColumnInfo price = field("PRICE", "DECIMAL", 7, 2);
    const ColumnInfo zoned = field("AMT", "NUMERIC", 3, 0, false);
    const ColumnInfo ratio = field("RATIO", "DOUBLE", 17);
    const ColumnInfo small = field("WT", "REAL", 7);
    const ColumnInfo born = field("BORN", "DATE", 10);
    const ColumnInfo at = field("AT", "TIME", 8);
    const ColumnInfo ts = field("TS", "TIMESTAMP", 26);
    // DECIMAL(7, 2) leaves 7 - 2 = 5 digits before the point and 2 after; every refused decimal
    // shares this one message.
    const QString priceTakes = QStringLiteral("PRICE holds at most 5 digits before the point and 2 after.");

    // Accepted rows carry an empty refusal; refused rows carry a null value and the reason.
    const auto ok = [](const char *row, const ColumnInfo &c, const QString &text, const QVariant &v) {
        QTest::newRow(row) << c << text << v << QString();
    };
    const auto no = [](const char *row, const ColumnInfo &c, const QString &text, const QString &why) {
        QTest::newRow(row) << c << text << QVariant() << why;
    };

    // Character text keeps its blanks: no trimming and no padding to the length.
    ok("char as typed", name, QStringLiteral(" ab "), QStringLiteral(" ab "));
    ok("char at length", name, QStringLiteral("abcde"), QStringLiteral("abcde"));
    // A null QString yields an empty but non-null string, which matters because parse() compares
    // isNull.
    ok("char emptied stays text", name, QString(), QString(""));
    no("char too long", name, QStringLiteral("abcdef"), QStringLiteral("NAME holds at most 5 characters."));
    no("varchar too long", note, QStringLiteral("12345"), QStringLiteral("NOTE holds at most 4 characters."));

    // Numbers are trimmed before parsing, and each integer type's own range decides acceptance.
    ok("smallint", qty, QStringLiteral(" -32768 "), big(-32768));
    no("smallint over", qty, QStringLiteral("32768"),
       QStringLiteral("QTY takes a whole number from -32768 to 32767."));
    ok("integer plus sign", id, QStringLiteral("+2147483647"), big(2147483647));
    no("integer over", id, QStringLiteral("2147483648"),
       QStringLiteral("ID takes a whole number from -2147483648 to 2147483647."));
    // A fraction is refused with the same range message as an overflow.
    no("integer with decimals", id, QStringLiteral("1.5"),
       QStringLiteral("ID takes a whole number from -2147483648 to 2147483647."));
    // One past the largest qint64.
    no("bigint over", count, QStringLiteral("9223372036854775808"),
       QStringLiteral("CNT takes a whole number from -9223372036854775808 to 9223372036854775807."));
    no("integer not a number", qty, QStringLiteral("1x"),
       QStringLiteral("QTY takes a whole number from -32768 to 32767."));

    // Decimals come back as text with exactly the column's scale: "12.5" is padded to "12.50", and
    // "000123.4500" loses the leading zeros and the zeros past the scale. A nonzero digit past the
    // scale, as in "1.234", is refused.
    ok("decimal padded to scale", price, QStringLiteral("12.5"), QStringLiteral("12.50"));
    ok("decimal whole", price, QStringLiteral("-99999"), QStringLiteral("-99999.00"));
    ok("decimal leading point", price, QStringLiteral(".5"), QStringLiteral("0.50"));
    ok("decimal leading zeros and trailing zeros", price, QStringLiteral("000123.4500"), QStringLiteral("123.45"));
    // A negative zero loses its sign.
    ok("decimal negative zero", price, QStringLiteral("-0"), QStringLiteral("0.00"));
    no("decimal too many before", price, QStringLiteral("123456"), priceTakes);
    no("decimal too many after", price, QStringLiteral("1.234"), priceTakes);
    no("decimal two points", price, QStringLiteral("1.2.3"), priceTakes);
    no("decimal only a point", price, QStringLiteral("."), priceTakes);
    // With scale 0 nothing after a point is allowed, and the message speaks of digits instead of a
    // range.
    ok("numeric no scale", zoned, QStringLiteral("-123"), QStringLiteral("-123"));
    no("numeric no scale with decimals", zoned, QStringLiteral("1.5"),
       QStringLiteral("AMT takes a whole number of at most 3 digits."));

    // Floating types come back as double, exponent form included.
    ok("double", ratio, QStringLiteral("1.25E3"), 1250.0);
    no("double not a number", ratio, QStringLiteral("abc"),
       QStringLiteral("RATIO takes a number such as 12.5 or 1.25E3."));
    no("double infinite", ratio, QStringLiteral("inf"),
       QStringLiteral("RATIO takes a number such as 12.5 or 1.25E3."));
    // 1e39 exceeds the largest float, so a REAL refuses what a DOUBLE would take.
    no("real out of range", small, QStringLiteral("1e39"), QStringLiteral("WT takes a number such as 12.5 or 1.25E3."));

    // ISO, USA and EUR date forms all give the same QDate; 2023 has no 29 February.
    ok("date iso", born, QStringLiteral("2024-02-29"), QDate(2024, 2, 29));
    ok("date usa", born, QStringLiteral("02/29/2024"), QDate(2024, 2, 29));
    ok("date eur", born, QStringLiteral("29.02.2024"), QDate(2024, 2, 29));
    no("date invalid day", born, QStringLiteral("2023-02-29"),
       QStringLiteral("BORN takes a date such as 2024-12-31."));
    // Hours, minutes and seconds may be separated by periods or colons; seconds may be left out,
    // and hour 25 is refused.
    ok("time host form", at, QStringLiteral("13.45.07"), QTime(13, 45, 7));
    ok("time iso form", at, QStringLiteral("13:45:07"), QTime(13, 45, 7));
    ok("time without seconds", at, QStringLiteral("7:05"), QTime(7, 5));
    no("time invalid", at, QStringLiteral("25.00.00"), QStringLiteral("AT takes a time such as 13.45.00."));

    const QString stamp = QStringLiteral("2024-03-09-13.05.09.000123");
    // Timestamps come back as text in the host form. A blank or T separator is accepted, the
    // fraction is padded to six digits (".5" becomes ".500000"), and a date alone means midnight.
    ok("timestamp host form", ts, stamp, stamp);
    ok("timestamp iso with blank", ts, QStringLiteral("2024-03-09 13:05:09.000123"), stamp);
    ok("timestamp iso with T and short fraction", ts, QStringLiteral("2024-03-09T13:05:09.5"),
       QStringLiteral("2024-03-09-13.05.09.500000"));
    ok("timestamp without fraction", ts, QStringLiteral("2024-03-09-13.05.09"),
       QStringLiteral("2024-03-09-13.05.09.000000"));
    ok("timestamp date only", ts, QStringLiteral("2024-03-09"), QStringLiteral("2024-03-09-00.00.00.000000"));
    no("timestamp bad month", ts, QStringLiteral("2024-13-09-13.05.09"),
       QStringLiteral("TS takes a timestamp such as 2024-12-31-13.45.00.000000."));

    // Blank or null text in a numeric or date field gives null when the field accepts it and a
    // refusal when it does not, unlike the CHAR row that keeps empty text.
    ok("emptied nullable number is null", price, QStringLiteral("  "), QVariant());
    ok("emptied nullable date is null", born, QString(), QVariant());
    no("emptied required number", id, QString(), QStringLiteral("ID requires a value."));
    no("emptied required numeric", zoned, QStringLiteral(" "), QStringLiteral("AMT requires a value."));
}

void TestCellValue::parse()
{
    QFETCH(ColumnInfo, col);
    QFETCH(QString, text);
    QFETCH(QVariant, value);
    QFETCH(QString, refusal);

    const db::CellValue got = db::parseCellValue(col, text);
    // The refusal is checked first, and ok() must hold exactly when there is no refusal.
    QCOMPARE(got.refusal, refusal);
    QCOMPARE(got.ok(), refusal.isEmpty());
    if (!got.ok())
        return;
    // Null-ness is compared before the type, and a null expectation stops here, since a null
    // QVariant has no type to compare.
    QCOMPARE(got.value.isNull(), value.isNull());
    if (value.isNull())
        return;
    // The type check tells apart, for example, "12.50" as text from 12.5 as double, which a value
    // comparison alone could blur.
    QCOMPARE(got.value.metaType(), value.metaType()); // the cursor's value mapping
    QCOMPARE(got.value, value);
}

QTEST_MAIN(TestCellValue)
#include "tst_cellvalue.moc"
