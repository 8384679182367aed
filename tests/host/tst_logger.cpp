// The activity log: open modes, line format, reading back and closing.
#include "host/logger.h"
#include "testsupport.h"
#include <QTemporaryDir>

#include <QtTest>
#include <memory>

using host::TLogger;

// Each slot runs against a fresh temporary directory from init, so no log file carries over
// between test functions or data rows.
class TestLogger : public QObject {
    Q_OBJECT

private slots:
    void init();
    void openModes_data();
    void openModes();
    void timeStampFormat();
    void timeFormatLeavesTheZoneOut_data();
    void timeFormatLeavesTheZoneOut();
    void activeSameValueDoesNotReopen();
    void fileNameChangeWhileActiveCloses();
    void readAllKeepsFileOpenForAppending_data();
    void readAllKeepsFileOpenForAppending();
    void destroyCloses();
    void failures();

private:
    // Replaced before every test function; assigning a new pointer destroys the previous
    // QTemporaryDir, which removes its files.
    std::unique_ptr<QTemporaryDir> m_dir;
    // Joins the name onto the current temporary directory, so it can only be used after init has
    // run.
    QString path(const QString &name = QStringLiteral("orvesta.log")) const
    {
        return QDir(m_dir->path()).filePath(name);
    }
};

// Qt Test calls init before each test function and before each data row, giving every run an empty
// directory.
void TestLogger::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
}

// The mode column is set before opening; modeAfter is what OpenMode reports once the log is
// active, which is not always the mode that was set.
void TestLogger::openModes_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<bool>("exists");
    QTest::addColumn<QByteArray>("expected");
    QTest::addColumn<int>("modeAfter");

    // Appending to a file that does not exist creates it, and the logger then reports fmOverwrite,
    // as the last column of this row expects.
    QTest::newRow("append, missing file: created")
        << int(TLogger::fmAppend) << false << QByteArray("new\r\n") << int(TLogger::fmOverwrite);
    QTest::newRow("append, existing file")
        << int(TLogger::fmAppend) << true << QByteArray("old\r\nnew\r\n") << int(TLogger::fmAppend);
    QTest::newRow("overwrite, existing file")
        << int(TLogger::fmOverwrite) << true << QByteArray("new\r\n") << int(TLogger::fmOverwrite);
    QTest::newRow("overwrite, missing file")
        << int(TLogger::fmOverwrite) << false << QByteArray("new\r\n") << int(TLogger::fmOverwrite);
}

void TestLogger::openModes()
{
    QFETCH(int, mode);
    QFETCH(bool, exists);
    QFETCH(QByteArray, expected);
    QFETCH(int, modeAfter);
    // A prior line makes append and overwrite give different bytes.
    if (exists)
        QVERIFY(testsupport::writeBytes(path(), "old\r\n"));

    TLogger logger;
    // Without the time stamp each line is just the text and CRLF, so the bytes can be compared
    // exactly.
    logger.SetTimeStamp(false);
    logger.SetOpenMode(TLogger::TFileOpenMode(mode));
    logger.SetFileName(path());
    // Name and mode are set first, since SetActive(true) is what opens the file.
    logger.SetActive(true);
    QVERIFY(logger.Active());
    QCOMPARE(int(logger.OpenMode()), modeAfter);
    logger.WriteLine(QStringLiteral("new"));
    // Closing before the bytes are read back, so everything written is in the file.
    logger.SetActive(false);
    QVERIFY(!logger.Active());
    QCOMPARE(testsupport::fileBytes(path()), expected);
}

void TestLogger::timeStampFormat()
{
    // main() fixes the system locale to one with dd/MM/yyyy dates and HH:mm:ss times.
    QCOMPARE(QLocale::system().dateFormat(QLocale::ShortFormat), QStringLiteral("dd/MM/yyyy"));
    // Only the start is checked because the long format may add a zone after the seconds.
    QVERIFY(QLocale::system().timeFormat(QLocale::LongFormat).startsWith(QLatin1String("HH:mm:ss")));

    TLogger logger;
    // Stamps are on unless switched off.
    QVERIFY(logger.TimeStamp());
    const QDateTime at(QDate(2025, 3, 7), QTime(14, 5, 9));
    // Now is the logger's clock; fixing it makes the whole line predictable.
    logger.Now = [at] { return at; };
    logger.SetFileName(path());
    logger.SetActive(true);
    logger.WriteLine(QStringLiteral("CLRLIB QTEMP"));
    logger.SetActive(false);

    const QString line = QString::fromUtf8(testsupport::fileBytes(path()));
    QVERIFY2(line.startsWith(QLatin1String("07/03/2025-14:05:09")), qPrintable(line));
    QVERIFY2(line.endsWith(QLatin1String(" - CLRLIB QTEMP\r\n")), qPrintable(line));
    // Date, hyphen, time, blank, hyphen, blank: no time zone between time and command.
    QCOMPARE(line, QStringLiteral("07/03/2025-14:05:09 - CLRLIB QTEMP\r\n"));
}

// Each row's locale puts the zone field in another place in its long time format; shown is the
// expected text for 14:05:09 under LogTimeFormat.
void TestLogger::timeFormatLeavesTheZoneOut_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("shown");
    QTest::newRow("zone last") << "en_GB" << "14:05:09";
    QTest::newRow("zone after AM/PM") << "en_US" << "2:05:09 PM";
    QTest::newRow("zone in brackets") << "es_ES" << "14:05:09";
    QTest::newRow("zone first") << "zh_CN" << "14:05:09";
    QTest::newRow("words between fields") << "ja_JP" << "14\u664205\u520609\u79d2";
}

void TestLogger::timeFormatLeavesTheZoneOut()
{
    QFETCH(QString, locale);
    QFETCH(QString, shown);
    const QLocale l(locale);
    // Guards the row itself: if the locale's long format had no 't', the row would not test zone
    // removal at all.
    QVERIFY2(l.timeFormat(QLocale::LongFormat).contains(u't'), "the locale's long format names a zone");
    QCOMPARE(l.toString(QTime(14, 5, 9), host::LogTimeFormat(l)), shown);
}

void TestLogger::activeSameValueDoesNotReopen()
{
    TLogger logger;
    logger.SetTimeStamp(false);
    logger.SetOpenMode(TLogger::fmOverwrite);
    logger.SetFileName(path());
    logger.SetActive(true);
    logger.WriteLine(QStringLiteral("one"));
    // Reopening in overwrite mode would lose "one".
    logger.SetActive(true);
    logger.WriteLine(QStringLiteral("two"));
    // The second SetActive(false) must be a quiet no-op on a closed log.
    logger.SetActive(false);
    logger.SetActive(false);
    QCOMPARE(testsupport::fileBytes(path()), QByteArray("one\r\ntwo\r\n"));
}

void TestLogger::fileNameChangeWhileActiveCloses()
{
    TLogger logger;
    logger.SetTimeStamp(false);
    logger.SetFileName(path());
    logger.SetActive(true);
    logger.WriteLine(QStringLiteral("first"));

    logger.SetFileName(path()); // the same name: still open
    QVERIFY(logger.Active());

    // A different name while active closes the current file and stores the name but opens nothing,
    // so the write that follows throws and other.log is never created.
    logger.SetFileName(path(QStringLiteral("other.log")));
    QVERIFY(!logger.Active());
    QCOMPARE(logger.FileName(), path(QStringLiteral("other.log")));
    QCOMPARE(testsupport::fileBytes(path()), QByteArray("first\r\n"));
    QVERIFY_THROWS_EXCEPTION(host::LogFileError, logger.WriteLine(QStringLiteral("lost")));
    QVERIFY(!QFile::exists(path(QStringLiteral("other.log"))));
}

void TestLogger::readAllKeepsFileOpenForAppending_data()
{
    QTest::addColumn<bool>("exists");
    QTest::newRow("log created by the first command") << false;
    QTest::newRow("existing log") << true;
}

void TestLogger::readAllKeepsFileOpenForAppending()
{
    QFETCH(bool, exists);
    QStringList expected;
    if (exists) {
        QVERIFY(testsupport::writeBytes(path(), "earlier\r\n"));
        expected << QStringLiteral("earlier");
    }

    TLogger logger;
    logger.SetTimeStamp(false);
    logger.SetFileName(path());
    logger.SetActive(true);
    for (const QString &line : {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")}) {
        logger.WriteLine(line);
        expected << line;
    }

    // The stale entry shows that ReadAll replaces the list rather than adding to it.
    QStringList lines{QStringLiteral("stale")};
    logger.ReadAll(lines);
    QCOMPARE(lines, expected);
    QVERIFY(logger.Active());
    // In both rows the mode reads fmAppend after ReadAll, so the next write lands after the lines
    // just read.
    QCOMPARE(logger.OpenMode(), TLogger::fmAppend);

    logger.WriteLine(QStringLiteral("d"));
    expected << QStringLiteral("d");
    // The second read sees d, so the write reached the file while it stayed open.
    logger.ReadAll(lines);
    QCOMPARE(lines, expected);
    logger.SetActive(false);
    // The file holds every line, the earlier one included, each ending in CRLF.
    QCOMPARE(testsupport::fileBytes(path()), (expected.join(QLatin1String("\r\n")) + "\r\n").toUtf8());
}

// Leaving the scope destroys the logger, which must close the file so the line is on disk when
// read.
void TestLogger::destroyCloses()
{
    {
        TLogger logger;
        logger.SetTimeStamp(false);
        logger.SetFileName(path());
        logger.SetActive(true);
        logger.WriteLine(QStringLiteral("CRTSRCPF FILE(QTEMP/QSOURCE)"));
    }
    QCOMPARE(testsupport::fileBytes(path()), QByteArray("CRTSRCPF FILE(QTEMP/QSOURCE)\r\n"));
}

// Writing before any open, opening in a missing directory and opening with an empty name each
// throw LogFileError and leave the log inactive.
void TestLogger::failures()
{
    TLogger logger;
    QVERIFY_THROWS_EXCEPTION(host::LogFileError, logger.WriteLine(QStringLiteral("not open")));

    logger.SetFileName(path(QStringLiteral("no/such/dir/orvesta.log")));
    QVERIFY_THROWS_EXCEPTION(host::LogFileError, logger.SetActive(true));
    QVERIFY(!logger.Active());

    logger.SetFileName(QString());
    QVERIFY_THROWS_EXCEPTION(host::LogFileError, logger.SetActive(true));
    QVERIFY(!logger.Active());
}

int main(int argc, char **argv)
{
    // The system locale is read from the environment; fix it before its first use.
    qputenv("LC_ALL", "en_GB.UTF-8");
    QCoreApplication app(argc, argv);
    TestLogger test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_logger.moc"
