// The settings table: every key of Orvesta.cfg with its section, name and default, read back
// as written, and stored under its name byte for byte.
#include "ui/settings.h"

#include <QFile>
#include <QLocale>
#include <QTemporaryDir>
#include <QTest>

using ui::FontSetting;
using ui::Setting;
using ui::Settings;

// The enums must be registered as metatypes so they can be used in QTest::addColumn and QFETCH.
Q_DECLARE_METATYPE(ui::Setting)
Q_DECLARE_METATYPE(ui::FontSetting)

namespace {

// The grid date and time defaults follow the system locale, so the expected defaults are worked
// out the same way when the test runs.
QString shortDate()
{
    return QLocale::system().dateFormat(QLocale::ShortFormat);
}

QString shortTime()
{
    return QLocale::system().timeFormat(QLocale::ShortFormat);
}

// An empty string on open failure makes sectionLines return an empty list, so a missing file fails
// the comparison instead of crashing.
QString fileText(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// The lines of one section, without its header.
QStringList sectionLines(const QString &text, const QString &section)
{
    // Lines are split on CRLF, so the file is expected to use CRLF line ends. Each header line
    // decides whether the following lines are taken, and lines before the first header are
    // skipped. For example, "[A]\r\nx=1\r\n[B]\r\ny=2" with section B gives {"y=2"}. Header names
    // are compared exactly, including case.
    QStringList out;
    bool inside = false;
    for (const QString &line : text.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts)) {
        if (line.startsWith(u'['))
            inside = line == u'[' + section + u']';
        else if (inside)
            out << line;
    }
    return out;
}

// Every setting: its name in the file, its default, and a value other than the default.
struct Row {
    // Used both as the data tag and as the message when a duplicate row is found.
    const char *name;
    Setting setting;
    const char *section;
    const char *key;
    // The QVariant type of the default picks the accessor in everyKey: a bool uses flag, an int
    // uses number, and anything else uses text.
    QVariant defaultValue;
    // Always different from the default, so a write that is ignored shows up as a mismatch.
    QVariant value;
};

QList<Row> rows()
{
    QList<Row> out;
    // The lambda only appends to out, so rows keep the order in which they are listed below.
    const auto row = [&out](const char *name, Setting s, const char *section, const char *key, QVariant def,
                            QVariant value) { out.append(Row{name, s, section, key, def, value}); };
    row("host system", Setting::HostSystem, "System", "As400", QStringLiteral("*DEFAULT"), QStringLiteral("PROD400"));
    row("naming", Setting::Naming, "System", "Naming", QStringLiteral("SQL"), QStringLiteral("SYS"));
    row("logging", Setting::Logging, "System", "Logging", false, true);
    // An empty QString default goes to the text branch; the value contains a space, so a space
    // inside a stored value must come back unchanged.
    row("log file", Setting::LogFile, "System", "LogFile", QString(), QStringLiteral("/tmp/a b.log"));
    row("cobol comments", Setting::CobolComments, "COBOL", "Comments", false, true);
    row("cobol comments empty", Setting::CobolCommentsEmpty, "COBOL", "CommentsEmpty", false, true);
    row("packed selector", Setting::CobolPackedSel, "COBOL", "PackedSel", QStringLiteral("COMP-3"),
        QStringLiteral("PACKED-DECIMAL"));
    row("ile extension", Setting::CobolIleExtension, "COBOL", "ILEExtension", false, true);
    row("dds comments", Setting::DdsComments, "DDS", "Comments", false, true);
    row("dds comments empty", Setting::DdsCommentsEmpty, "DDS", "CommentsEmpty", false, true);
    row("ddl comments", Setting::DdlComments, "DDL", "Comments", false, true);
    // The date, time and date-time defaults come from the locale helpers above, not from fixed
    // text.
    row("date format", Setting::GridDateFormat, "GRID", "DateFieldsFormat", shortDate(), QStringLiteral("dd.MM.yyyy"));
    row("time format", Setting::GridTimeFormat, "GRID", "TimeFieldsFormat", shortTime(), QStringLiteral("HH:mm"));
    row("date-time format", Setting::GridDateTimeFormat, "GRID", "DateTimeFieldsFormat",
        shortDate() + u' ' + shortTime(), QStringLiteral("dd.MM.yyyy HH:mm"));
    row("integer format", Setting::GridIntegerFormat, "GRID", "IntegerFieldsFormat", QStringLiteral("#,###,##0"),
        QStringLiteral("0"));
    row("float format", Setting::GridFloatFormat, "GRID", "FloatFieldsFormat", QStringLiteral("#,###,##0.00"),
        QStringLiteral("0.000"));
    row("alternative scroll", Setting::GridAlternativeScroll, "GRID", "AlternativeScroll", false, true);
    row("use format", Setting::GridUseFormat, "GRID", "UseFormat", true, false);
    row("use field scale", Setting::GridUseFieldScale, "GRID", "UseFieldScale", true, false);
    // Integer defaults and values select the number and setNumber branch; 0 and 2 are simply two
    // different values.
    row("column titles", Setting::GridColumnTitles, "GRID", "ColumnTitles", 0, 2);
    row("save path", Setting::ExportSavePath, "Export", "SavePath", QString(), QStringLiteral("/home/u/out"));
    row("html title", Setting::HtmlExportTitle, "HTMLExport", "Title", QString(), QStringLiteral("Customers"));
    row("html template", Setting::HtmlExportTemplate, "HTMLExport", "Template", 1, 3);
    row("html grid lines", Setting::HtmlExportShowGridLines, "HTMLExport", "ShowGridLines", true, false);
    row("html auto link", Setting::HtmlExportAutoLink, "HTMLExport", "AutoLink", true, false);
    row("html odd rows", Setting::HtmlExportOddRowColoring, "HTMLExport", "OddRowColoring", true, false);
    row("html display title", Setting::HtmlExportDisplayTitle, "HTMLExport", "DisplayTitle", true, false);
    row("rtf template", Setting::RtfExportTemplate, "RTFExport", "Template", 0, 2);
    row("rtf grid lines", Setting::RtfExportShowGridLines, "RTFExport", "ShowGridLines", true, false);
    row("rtf odd rows", Setting::RtfExportOddRowColoring, "RTFExport", "OddRowColoring", true, false);
    row("xls version", Setting::XlsExportVersion, "XLSExport", "Version", 0, 1);
    row("xls cell as text", Setting::XlsExportCellAsText, "XLSExport", "CellAsText", false, true);
    row("xls borders", Setting::XlsExportUseBorders, "XLSExport", "UseBorders", true, false);
    row("xls numeric", Setting::XlsExportOnlyNumericFieldAsNumber, "XLSExport", "OnlyNumericFieldAsNumber", true,
        false);
    row("xls column width", Setting::XlsExportSetColumnWidth, "XLSExport", "SetColumnWidth", true, false);
    // A comma-separated value checks that the comma is stored as part of the text.
    row("odbc data sources", Setting::OdbcDataSources, "System", "OdbcDataSources", QString(),
        QStringLiteral("SITEDSN,OTHER"));
    row("odbc translate", Setting::OdbcTranslate, "System", "OdbcTranslate", true, false);
    return out;
}

} // namespace

class TstSettings : public QObject {
    Q_OBJECT

private slots:
    void everyKey_data();
    void everyKey();
    void everySettingHasARow();
    void fonts_data();
    void fonts();
    void sqlNamingIsExactlySql_data();
    void sqlNamingIsExactlySql();

private:
    // Shared by all tests; each test builds its own file name, so no test reads another test's
    // file.
    QTemporaryDir m_dir;
};

void TstSettings::everyKey_data()
{
    QTest::addColumn<Setting>("setting");
    QTest::addColumn<QString>("section");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QVariant>("defaultValue");
    QTest::addColumn<QVariant>("value");
    // Each row's name becomes its data tag, and everyKey also uses that tag for its file name.
    for (const Row &r : rows())
        QTest::newRow(r.name) << r.setting << QString::fromLatin1(r.section) << QString::fromLatin1(r.key)
                              << r.defaultValue << r.value;
}

void TstSettings::everyKey()
{
    QFETCH(Setting, setting);
    QFETCH(QString, section);
    QFETCH(QString, key);
    QFETCH(QVariant, defaultValue);
    QFETCH(QVariant, value);
    // The file name comes from the data tag, so each setting is checked against a file that starts
    // empty.
    const QString path = m_dir.filePath(QString::fromLatin1(QTest::currentDataTag()) + QStringLiteral(".cfg"));
    ui::ConfigFile file(path);
    Settings settings(file);

    // Missing: the default, and nothing stored.
    QVERIFY(settings.stored(setting).isEmpty());
    QString written;
    // The default's type decides which getter and setter are used, and how the value is expected
    // to look in the file.
    switch (defaultValue.typeId()) {
    case QMetaType::Bool:
        QCOMPARE(settings.flag(setting), defaultValue.toBool());
        settings.setFlag(setting, value.toBool());
        QCOMPARE(settings.flag(setting), value.toBool());
        // Booleans are expected to be stored as the text 1 or 0.
        written = value.toBool() ? QStringLiteral("1") : QStringLiteral("0");
        break;
    case QMetaType::Int:
        QCOMPARE(settings.number(setting), defaultValue.toInt());
        settings.setNumber(setting, value.toInt());
        QCOMPARE(settings.number(setting), value.toInt());
        // Integers are expected as plain decimal text, for example 2 becomes "2".
        written = QString::number(value.toInt());
        break;
    default:
        QCOMPARE(settings.text(setting), defaultValue.toString());
        settings.setText(setting, value.toString());
        QCOMPARE(settings.text(setting), value.toString());
        written = value.toString();
        break;
    }
    // stored returns the raw text under the key, so this checks how the value is written in the
    // file, not how it reads back.
    QCOMPARE(settings.stored(setting), written);
    // Under its own section and name, and read back by a fresh instance.
    QCOMPARE(sectionLines(fileText(path), section), QStringList{key + u'=' + written});
    ui::ConfigFile again(path);
    QCOMPARE(Settings(again).stored(setting), written);
}

void TstSettings::everySettingHasARow()
{
    // A setting added to the program without a row here fails; so does a row twice.
    QList<Setting> covered;
    for (const Row &r : rows()) {
        // A setting already seen means a second row for it, and the failure message names that
        // row.
        QVERIFY2(!covered.contains(r.setting), r.name);
        covered << r.setting;
    }
    // Every setting in allSettings must map back to itself through settingKey and must remove
    // exactly one row from covered.
    for (const Setting s : ui::allSettings()) {
        QCOMPARE(ui::settingKey(s).setting, s);
        QVERIFY(covered.removeOne(s));
    }
    // Rows left over name settings that allSettings does not list.
    QVERIFY(covered.isEmpty());
}

void TstSettings::fonts_data()
{
    QTest::addColumn<FontSetting>("which");
    QTest::addColumn<QString>("section");
    QTest::newRow("grid") << FontSetting::Grid << QStringLiteral("GRID");
    QTest::newRow("editors") << FontSetting::Editors << QStringLiteral("Editors");
}

void TstSettings::fonts()
{
    QFETCH(FontSetting, which);
    QFETCH(QString, section);
    // One file per section, so the grid and editor font tests do not share a file.
    const QString path = m_dir.filePath(QStringLiteral("font-") + section + QStringLiteral(".cfg"));
    ui::ConfigFile file(path);
    Settings settings(file);
    // On an empty file the font reads back as the default font.
    QCOMPARE(settings.font(which).font, Settings::defaultFont(which).font);

    // Starting from the default changes only the family, size, bold and colour, so only those are
    // checked.
    ui::ConfigFont font = Settings::defaultFont(which);
    font.font.setFamily(QStringLiteral("Fixed Test"));
    font.font.setPointSize(13);
    font.font.setBold(true);
    font.color = QColor(1, 2, 3);
    settings.setFont(which, font);
    const ui::ConfigFont read = settings.font(which);
    QCOMPARE(read.font.family(), QStringLiteral("Fixed Test"));
    QCOMPARE(read.font.pointSize(), 13);
    QVERIFY(read.font.bold());
    QCOMPARE(read.color, QColor(1, 2, 3));
    const QStringList lines = sectionLines(fileText(path), section);
    // The font is expected to take seven lines in its section; only the name and size lines are
    // checked here.
    QCOMPARE(lines.size(), 7);
    QVERIFY(lines.contains(QStringLiteral("Font.Name=Fixed Test")));
    QVERIFY(lines.contains(QStringLiteral("Font.Size=13")));
}

// Naming counts as SQL only when the key is missing or is exactly "SQL"; the check is
// case-sensitive, so "sql" counts as system naming.
void TstSettings::sqlNamingIsExactlySql_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<bool>("sqlNaming");
    QTest::newRow("missing") << QString() << true;
    QTest::newRow("SQL") << QStringLiteral("SQL") << true;
    QTest::newRow("SYS") << QStringLiteral("SYS") << false;
    QTest::newRow("lower case") << QStringLiteral("sql") << false;
}

void TstSettings::sqlNamingIsExactlySql()
{
    QFETCH(QString, stored);
    QFETCH(bool, sqlNaming);
    const QString path = m_dir.filePath(QStringLiteral("naming-") + QString::fromLatin1(QTest::currentDataTag()));
    ui::ConfigFile file(path);
    Settings settings(file);
    // The "missing" row uses a null QString, so the key is never written, unlike a row that would
    // store an empty text.
    if (!stored.isNull())
        settings.setText(Setting::Naming, stored);
    QCOMPARE(settings.sqlNaming(), sqlNaming);
}

QTEST_MAIN(TstSettings)
#include "tst_settings.moc"
