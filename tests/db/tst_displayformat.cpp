// Display formats of grid values: number masks on exact decimals, integers and floats,
// date/time format strings, the plain text, and unusable formats falling back to the value.
#include "db/displayformat.h"
#include "db/gridformats.h"

#include <QDate>
#include <QTest>
#include <QTime>

using db::ColumnInfo;
using db::GridFormatSettings;

namespace {

ColumnInfo column(const QString &type, int length = 0, int scale = 0)
{
    ColumnInfo c;
    c.name = QStringLiteral("F");
    c.typeName = type;
    c.length = length;
    c.scale = scale;
    return c;
}

GridFormatSettings defaults(bool useFieldScale)
{
    GridFormatSettings s;
    s.integerFormat = QStringLiteral("#,###,##0");
    s.floatFormat = QStringLiteral("#,###,##0.00");
    s.dateFormat = QStringLiteral("dd.MM.yyyy");
    s.timeFormat = QStringLiteral("HH:mm");
    s.dateTimeFormat = QStringLiteral("dd.MM.yyyy HH:mm:ss");
    s.useFieldScale = useFieldScale;
    return s;
}

} // namespace

class TestDisplayFormat : public QObject {
    Q_OBJECT

private slots:
    void numberMasks_data();
    void numberMasks();
    void localeSeparators();
    void dateTimeFormats_data();
    void dateTimeFormats();
    void plainText_data();
    void plainText();
    void unusableFormats_data();
    void unusableFormats();
    void formatFor_data();
    void formatFor();
    void applyKeepsUnchangedAndClearsNumericOnly();
};

void TestDisplayFormat::numberMasks_data()
{
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QString>("type");
    QTest::addColumn<int>("scale");
    QTest::addColumn<QString>("format");
    QTest::addColumn<QString>("expected");

    const QString intMask = QStringLiteral("#,###,##0");
    const QString floatMask = QStringLiteral("#,###,##0.00");
    QTest::newRow("integer grouped") << QVariant(qint64(1234567)) << "INTEGER" << 0 << intMask << "1,234,567";
    QTest::newRow("integer short") << QVariant(qint64(999)) << "INTEGER" << 0 << intMask << "999";
    QTest::newRow("integer zero") << QVariant(qint64(0)) << "INTEGER" << 0 << intMask << "0";
    QTest::newRow("integer negative") << QVariant(qint64(-1234)) << "INTEGER" << 0 << intMask << "-1,234";
    QTest::newRow("bigint extreme") << QVariant(std::numeric_limits<qint64>::min()) << "BIGINT" << 0 << intMask
                                    << "-9,223,372,036,854,775,808";
    QTest::newRow("integer with decimals") << QVariant(qint64(5)) << "INTEGER" << 0 << floatMask << "5.00";
    QTest::newRow("decimal padded") << QVariant(QStringLiteral("1234.5")) << "DECIMAL" << 1 << floatMask << "1,234.50";
    QTest::newRow("round half up") << QVariant(QStringLiteral("2.345")) << "DECIMAL" << 3 << floatMask << "2.35";
    QTest::newRow("round down") << QVariant(QStringLiteral("2.344")) << "DECIMAL" << 3 << floatMask << "2.34";
    QTest::newRow("round negative away from zero")
        << QVariant(QStringLiteral("-2.345")) << "DECIMAL" << 3 << floatMask << "-2.35";
    QTest::newRow("carry into new digit")
        << QVariant(QStringLiteral("999999.995")) << "NUMERIC" << 3 << floatMask << "1,000,000.00";
    QTest::newRow("negative rounds to zero")
        << QVariant(QStringLiteral("-0.004")) << "DECIMAL" << 3 << floatMask << "0.00";
    QTest::newRow("decimal zero") << QVariant(QStringLiteral("0.00")) << "DECIMAL" << 2 << floatMask << "0.00";
    QTest::newRow("31 digits exact") << QVariant(QStringLiteral("123456789012345678901.2345678905")) << "DECIMAL" << 10
                                     << QStringLiteral("#,##0.000000000") << "123,456,789,012,345,678,901.234567891";
    QTest::newRow("31 digits no rounding") << QVariant(QStringLiteral("-9999999999999999999999999999999")) << "DECIMAL"
                                           << 0 << intMask << "-9,999,999,999,999,999,999,999,999,999,999";
    QTest::newRow("no decimals rounds") << QVariant(QStringLiteral("12.5")) << "DECIMAL" << 1 << intMask << "13";
    QTest::newRow("trailing point") << QVariant(QStringLiteral("1234.56")) << "DECIMAL" << 2 << QStringLiteral("#,##0.")
                                    << "1,235";
    QTest::newRow("literal text kept") << QVariant(QStringLiteral("1234.5")) << "DECIMAL" << 1
                                       << QStringLiteral("#,##0.00 EUR") << "1,234.50 EUR";
    QTest::newRow("prefix and minus") << QVariant(QStringLiteral("-3")) << "DECIMAL" << 0 << QStringLiteral("$ 0.00")
                                      << "-$ 3.00";
    QTest::newRow("quoted placeholder characters")
        << QVariant(qint64(42)) << "INTEGER" << 0 << QStringLiteral("0 'x#0'") << "42 x#0";
    QTest::newRow("required digits pad") << QVariant(qint64(42)) << "INTEGER" << 0 << QStringLiteral("00000")
                                         << "00042";
    QTest::newRow("optional integer digit")
        << QVariant(QStringLiteral("0.5")) << "DECIMAL" << 1 << QStringLiteral("#.00") << ".50";
    QTest::newRow("optional decimals dropped")
        << QVariant(QStringLiteral("1.500")) << "DECIMAL" << 3 << QStringLiteral("0.0##") << "1.5";
    QTest::newRow("optional decimals kept")
        << QVariant(QStringLiteral("1.2346")) << "DECIMAL" << 4 << QStringLiteral("0.0##") << "1.235";
    QTest::newRow("double shortest text rounds") << QVariant(2.345) << "DOUBLE" << 0 << floatMask << "2.35";
    QTest::newRow("double large") << QVariant(1234567.891) << "DOUBLE" << 0 << floatMask << "1,234,567.89";
    QTest::newRow("real negative") << QVariant(double(-0.5f)) << "REAL" << 0 << intMask << "-1";
}

void TestDisplayFormat::numberMasks()
{
    QFETCH(QVariant, value);
    QFETCH(QString, type);
    QFETCH(int, scale);
    QFETCH(QString, format);
    QFETCH(QString, expected);
    QCOMPARE(db::formatDisplay(value, column(type, 31, scale), format, QLocale::c()), expected);
}

void TestDisplayFormat::localeSeparators()
{
    const QLocale german(QLocale::German, QLocale::Germany);
    QCOMPARE(db::formatDisplay(QStringLiteral("1234567.5"), column(QStringLiteral("DECIMAL"), 9, 1),
                               QStringLiteral("#,###,##0.00"), german),
             QStringLiteral("1.234.567,50"));
}

void TestDisplayFormat::dateTimeFormats_data()
{
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("format");
    QTest::addColumn<QString>("expected");

    QTest::newRow("date") << QVariant(QDate(2024, 3, 7)) << "DATE"
                          << "dd.MM.yyyy"
                          << "07.03.2024";
    QTest::newRow("date short letters") << QVariant(QDate(2024, 3, 7)) << "DATE"
                                        << "d/M/yy"
                                        << "7/3/24";
    QTest::newRow("date quoted text") << QVariant(QDate(2024, 3, 7)) << "DATE"
                                      << "'day' d"
                                      << "day 7";
    QTest::newRow("time") << QVariant(QTime(9, 5, 3)) << "TIME"
                          << "HH:mm:ss"
                          << "09:05:03";
    QTest::newRow("time 12 hour") << QVariant(QTime(21, 5, 3)) << "TIME"
                                  << "h:mm AP"
                                  << "9:05 PM";
    QTest::newRow("timestamp") << QVariant(QStringLiteral("2024-03-07-21.05.03.123456")) << "TIMESTAMP"
                               << "dd.MM.yyyy HH:mm:ss.zzz"
                               << "07.03.2024 21:05:03.123";
    QTest::newRow("timestamp no fraction") << QVariant(QStringLiteral("2024-12-31-00.00.00")) << "TIMESTAMP"
                                           << "yyyy/MM/dd HH:mm"
                                           << "2024/12/31 00:00";
}

void TestDisplayFormat::dateTimeFormats()
{
    QFETCH(QVariant, value);
    QFETCH(QString, type);
    QFETCH(QString, format);
    QFETCH(QString, expected);
    QCOMPARE(db::formatDisplay(value, column(type), format, QLocale::c()), expected);
}

void TestDisplayFormat::plainText_data()
{
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("expected");

    QTest::newRow("decimal exact") << QVariant(QStringLiteral("00012.300")) << "DECIMAL"
                                   << "00012.300";
    QTest::newRow("integer") << QVariant(qint64(-1234567)) << "INTEGER"
                             << "-1234567";
    QTest::newRow("double") << QVariant(0.1) << "DOUBLE"
                            << "0.1";
    QTest::newRow("date") << QVariant(QDate(2024, 3, 7)) << "DATE"
                          << "2024-03-07";
    QTest::newRow("time") << QVariant(QTime(9, 5, 3)) << "TIME"
                          << "09.05.03";
    QTest::newRow("timestamp") << QVariant(QStringLiteral("2024-03-07-21.05.03.123456")) << "TIMESTAMP"
                               << "2024-03-07-21.05.03.123456";
    QTest::newRow("text") << QVariant(QStringLiteral("ABC ")) << "CHAR"
                          << "ABC ";
    QTest::newRow("null") << QVariant() << "DECIMAL"
                          << "";
    QTest::newRow("binary as hex") << QVariant(QByteArray::fromHex("00ff1a")) << "VARBINARY"
                                   << "00FF1A";
}

void TestDisplayFormat::plainText()
{
    QFETCH(QVariant, value);
    QFETCH(QString, type);
    QFETCH(QString, expected);
    QCOMPARE(db::formatDisplay(value, column(type, 9, 3), QString(), QLocale::c()), expected);
}

void TestDisplayFormat::unusableFormats_data()
{
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("format");
    QTest::addColumn<QString>("expected");

    QTest::newRow("no placeholders") << QVariant(qint64(42)) << "INTEGER"
                                     << "EUR"
                                     << "42";
    QTest::newRow("date format on number") << QVariant(QStringLiteral("1.50")) << "DECIMAL"
                                           << "dd.MM.yyyy"
                                           << "1.50";
    QTest::newRow("two points") << QVariant(QStringLiteral("1.50")) << "DECIMAL"
                                << "0.0.0"
                                << "1.50";
    QTest::newRow("text among placeholders") << QVariant(qint64(42)) << "INTEGER"
                                             << "#x#0"
                                             << "42";
    QTest::newRow("sections") << QVariant(qint64(-42)) << "INTEGER"
                              << "0;(0)"
                              << "-42";
    QTest::newRow("number mask on date") << QVariant(QDate(2024, 3, 7)) << "DATE"
                                         << "#,##0"
                                         << "2024-03-07";
    QTest::newRow("date format on time") << QVariant(QTime(9, 5, 3)) << "TIME"
                                         << "dd.MM.yyyy"
                                         << "09.05.03";
    QTest::newRow("bad timestamp text") << QVariant(QStringLiteral("garbage")) << "TIMESTAMP"
                                        << "dd.MM.yyyy"
                                        << "garbage";
    QTest::newRow("non-numeric decimal text") << QVariant(QStringLiteral("1.2.3")) << "DECIMAL"
                                              << "#,##0.00"
                                              << "1.2.3";
    QTest::newRow("mask on character column") << QVariant(QStringLiteral("123")) << "CHAR"
                                              << "#,##0.00"
                                              << "123";
    QTest::newRow("infinite double") << QVariant(std::numeric_limits<double>::infinity()) << "DOUBLE"
                                     << "0.00"
                                     << "inf";
}

void TestDisplayFormat::unusableFormats()
{
    QFETCH(QVariant, value);
    QFETCH(QString, type);
    QFETCH(QString, format);
    QFETCH(QString, expected);
    QCOMPARE(db::formatDisplay(value, column(type, 9, 2), format, QLocale::c()), expected);
}

void TestDisplayFormat::formatFor_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<int>("scale");
    QTest::addColumn<QString>("floatFormat");
    QTest::addColumn<bool>("useFieldScale");
    QTest::addColumn<bool>("changes");
    QTest::addColumn<QString>("expected");

    const QString floatMask = QStringLiteral("#,###,##0.00");
    QTest::newRow("integer") << "INTEGER" << 0 << floatMask << false << true << "#,###,##0";
    QTest::newRow("smallint") << "SMALLINT" << 0 << floatMask << true << false << "";
    QTest::newRow("bigint") << "BIGINT" << 0 << floatMask << true << false << "";
    QTest::newRow("char") << "CHAR" << 0 << floatMask << true << false << "";
    QTest::newRow("date") << "DATE" << 0 << floatMask << false << true << "dd.MM.yyyy";
    QTest::newRow("time") << "TIME" << 0 << floatMask << false << true << "HH:mm";
    QTest::newRow("timestamp") << "TIMESTAMP" << 0 << floatMask << false << true << "dd.MM.yyyy HH:mm:ss";
    QTest::newRow("decimal without field scale") << "DECIMAL" << 3 << floatMask << false << false << "";
    QTest::newRow("decimal scale 3") << "DECIMAL" << 3 << floatMask << true << true << "#,###,##0.000";
    QTest::newRow("numeric scale 1") << "NUMERIC" << 1 << floatMask << true << true << "#,###,##0.0";
    QTest::newRow("decimal scale 0") << "DECIMAL" << 0 << floatMask << true << true << "#,###,##0";
    QTest::newRow("suffix after point dropped") << "DECIMAL" << 2 << "#,##0.00 EUR" << true << true << "#,##0.00";
    QTest::newRow("prefix is whole text without point") << "DECIMAL" << 2 << "0 EUR" << true << true << "0 EUR.00";
    QTest::newRow("double takes float decimals") << "DOUBLE" << 0 << "#,##0.000" << true << true << "#,##0.000";
    QTest::newRow("real without field scale") << "REAL" << 0 << floatMask << false << false << "";
}

void TestDisplayFormat::formatFor()
{
    QFETCH(QString, type);
    QFETCH(int, scale);
    QFETCH(QString, floatFormat);
    QFETCH(bool, useFieldScale);
    QFETCH(bool, changes);
    QFETCH(QString, expected);
    GridFormatSettings s = defaults(useFieldScale);
    s.floatFormat = floatFormat;
    const std::optional<QString> format = db::displayFormatFor(column(type, 9, scale), s);
    QCOMPARE(format.has_value(), changes);
    if (changes)
        QCOMPARE(*format, expected);
}

void TestDisplayFormat::applyKeepsUnchangedAndClearsNumericOnly()
{
    const QList<ColumnInfo> columns = {column(QStringLiteral("INTEGER")),       column(QStringLiteral("SMALLINT")),
                                       column(QStringLiteral("DECIMAL"), 9, 2), column(QStringLiteral("DATE")),
                                       column(QStringLiteral("CHAR"), 10),      column(QStringLiteral("TIMESTAMP"))};
    QList<QString> formats;
    db::ApplyGridFormats(formats, columns, defaults(true), false);
    QCOMPARE(formats, (QList<QString>{"#,###,##0", "", "#,###,##0.00", "dd.MM.yyyy", "", "dd.MM.yyyy HH:mm:ss"}));

    // Without field scale the decimal keeps what it had.
    GridFormatSettings noScale = defaults(false);
    noScale.integerFormat = QStringLiteral("0");
    db::ApplyGridFormats(formats, columns, noScale, false);
    QCOMPARE(formats, (QList<QString>{"0", "", "#,###,##0.00", "dd.MM.yyyy", "", "dd.MM.yyyy HH:mm:ss"}));

    db::ApplyGridFormats(formats, columns, noScale, true);
    QCOMPARE(formats, (QList<QString>{"", "", "", "dd.MM.yyyy", "", "dd.MM.yyyy HH:mm:ss"}));
}

QTEST_GUILESS_MAIN(TestDisplayFormat)
#include "tst_displayformat.moc"
