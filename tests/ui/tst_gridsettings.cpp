// Reading the GRID display-format settings: configured texts and switch as written, and
// empty texts with UseFieldScale off when the keys are missing.
#include "ui/configfile.h"
#include "ui/settings.h"

#include <QTemporaryDir>
#include <QTest>

class TestGridSettings : public QObject {
    Q_OBJECT

private slots:
    void readsConfiguredValues_data();
    void readsConfiguredValues();
    void missingKeysReadEmptyAndOff();
};

// One row per value of UseFieldScale, so the switch is written and read back both as on and as
// off.
void TestGridSettings::readsConfiguredValues_data()
{
    QTest::addColumn<bool>("useFieldScale");
    QTest::newRow("field scale on") << true;
    QTest::newRow("field scale off") << false;
}

void TestGridSettings::readsConfiguredValues()
{
    QFETCH(bool, useFieldScale);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // A fresh temporary directory means the file holds only the keys written below.
    ui::ConfigFile config(dir.filePath(QStringLiteral("Orvesta.cfg")));
    // All five format texts differ from the defaults listed in the settings table, so a default
    // cannot pass by accident.
    config.WriteString(QStringLiteral("GRID"), QStringLiteral("IntegerFieldsFormat"), QStringLiteral("#,##0"));
    config.WriteString(QStringLiteral("GRID"), QStringLiteral("FloatFieldsFormat"), QStringLiteral("0.000 EUR"));
    config.WriteString(QStringLiteral("GRID"), QStringLiteral("DateFieldsFormat"), QStringLiteral("dd.MM.yyyy"));
    config.WriteString(QStringLiteral("GRID"), QStringLiteral("TimeFieldsFormat"), QStringLiteral("HH:mm"));
    config.WriteString(QStringLiteral("GRID"), QStringLiteral("DateTimeFieldsFormat"),
                       QStringLiteral("dd.MM.yyyy HH:mm"));
    config.WriteBool(QStringLiteral("GRID"), QStringLiteral("UseFieldScale"), useFieldScale);

    // gridFormats reads the GRID section of the file through Settings and returns the texts and
    // the switch as they were written.
    const db::GridFormatSettings s = ui::Settings(config).gridFormats();
    QCOMPARE(s.integerFormat, QStringLiteral("#,##0"));
    QCOMPARE(s.floatFormat, QStringLiteral("0.000 EUR"));
    QCOMPARE(s.dateFormat, QStringLiteral("dd.MM.yyyy"));
    QCOMPARE(s.timeFormat, QStringLiteral("HH:mm"));
    QCOMPARE(s.dateTimeFormat, QStringLiteral("dd.MM.yyyy HH:mm"));
    QCOMPARE(s.useFieldScale, useFieldScale);
}

void TestGridSettings::missingKeysReadEmptyAndOff()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // A new, empty file with nothing under GRID; only the System key below is added.
    ui::ConfigFile config(dir.filePath(QStringLiteral("Orvesta.cfg")));
    // Another section's keys must not leak in.
    config.WriteString(QStringLiteral("System"), QStringLiteral("IntegerFieldsFormat"), QStringLiteral("0"));

    // With the GRID keys missing, gridFormats gives empty texts and the switch off, not the values
    // the settings table uses as defaults.
    const db::GridFormatSettings s = ui::Settings(config).gridFormats();
    QVERIFY(s.integerFormat.isEmpty());
    QVERIFY(s.floatFormat.isEmpty());
    QVERIFY(s.dateFormat.isEmpty());
    QVERIFY(s.timeFormat.isEmpty());
    QVERIFY(s.dateTimeFormat.isEmpty());
    QVERIFY(!s.useFieldScale);

    // Nothing set: every field the grid would format keeps or gets an empty format.
    QList<QString> formats{QStringLiteral("kept")};
    // A DECIMAL column with scale 2 and an INTEGER column with no scale set, the two kinds of
    // field the grid formats.
    db::ColumnInfo decimal;
    decimal.typeName = QStringLiteral("DECIMAL");
    decimal.scale = 2;
    db::ColumnInfo integer;
    integer.typeName = QStringLiteral("INTEGER");
    db::ApplyGridFormats(formats, {decimal, integer}, s, false);
    // The first entry stays "kept" and a null string is added for the second column, so the list
    // grows to one entry per column.
    QCOMPARE(formats, (QList<QString>{QStringLiteral("kept"), QString()}));
}

QTEST_MAIN(TestGridSettings)
#include "tst_gridsettings.moc"
