// The alias table file: its exact bytes, escapes and quoting, damaged files and safe writes.
#include "host/aliasfile.h"
#include "host/historystore.h"

#include "testsupport.h"
#include <QTemporaryDir>

#include <QtTest>
#include <memory>
#include <thread>

using host::AliasRecord;

// Registering the list type lets roundTrip_data use it as a data column and roundTrip fetch it
// with QFETCH.
Q_DECLARE_METATYPE(QList<AliasRecord>)

namespace {

// Kind defaults to unset, which exactBytes shows is written as an empty field (",,"), while a
// number is written quoted, as "3".
AliasRecord record(const QString &alias, const QString &system, const QString &library,
                   std::optional<int> kind = std::nullopt)
{
    return AliasRecord{alias, system, library, kind};
}

// The first line of every written file: each name is quoted and followed by a comma, and the line
// ends in CRLF. A file holding only this line reads as an empty table.
const QByteArray Header = "\"Alias\",\"system\",\"library\",\"Kind\",\r\n";

} // namespace

class TestAliasFile : public QObject {
    Q_OBJECT

private slots:
    // A path that holds "%2" is named as it is.
    void errorNamesAPathWithPercentAsWritten()
    {
        const host::AliasFileError e(QStringLiteral("/data/a%2b%3/Orvesta.as4"), 7, QStringLiteral("bad %1 quote"));
        QCOMPARE(e.text(), QDir::toNativeSeparators(QStringLiteral("/data/a%2b%3/Orvesta.as4"))
                               + QStringLiteral(", line 7: bad %1 quote"));
    }

    void init();
    void exactBytes();
    void roundTrip_data();
    void roundTrip();
    void readMapsColumnsByHeader();
    void missingOrEmptyFileIsEmptyTable();
    void damagedFile_data();
    void damagedFile();
    void failedWriteKeepsOldFile();
    void writesBesideTheHistoryKeepEachFileItsOwn();

private:
    // Replaced in init before each test function, which removes the previous directory and its
    // files.
    std::unique_ptr<QTemporaryDir> m_dir;
    QString path() const { return host::AliasFilePath(m_dir->path()); }
};

void TestAliasFile::init()
{
    // Each test function starts in a new, empty directory with no alias file and no temporary
    // file.
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
}

void TestAliasFile::exactBytes()
{
    const QList<AliasRecord> table{
        record(QStringLiteral("Prod"), QStringLiteral("SYSA"), QStringLiteral("PRODLIB")),
        record(QStringLiteral("a\"b%c\r\n") + QChar(0), QString(), QStringLiteral("LIB"), 3),
    };
    host::WriteAliasFile(path(), table);
    // Trace of the second record: the quote is doubled, % becomes %%, CR becomes %c, LF becomes %n
    // and NUL becomes %0. The unset system gives an empty field, and Kind 3 is written quoted.
    QCOMPARE(testsupport::fileBytes(path()), Header
                                                 + "\"Prod\",\"SYSA\",\"PRODLIB\",,\r\n"
                                                   "\"a\"\"b%%c%c%n%0\",,\"LIB\",\"3\",\r\n");
    // A successful write leaves no temporary file behind.
    QVERIFY(!QFile::exists(QDir(m_dir->path()).filePath(host::AliasTempFileName)));

    // An empty table is written as the header alone.
    host::WriteAliasFile(path(), {});
    QCOMPARE(testsupport::fileBytes(path()), Header);
}

void TestAliasFile::roundTrip_data()
{
    QTest::addColumn<QList<AliasRecord>>("table");

    QTest::newRow("plain") << QList<AliasRecord>{record("PRODLIB", "SYSA", "PRODLIB"), record("Test", "SYSB", "QGPL")};
    QTest::newRow("quotes") << QList<AliasRecord>{record("say \"hi\"", "\"", "\"\"LIB\"")};
    QTest::newRow("percent signs") << QList<AliasRecord>{record("100%", "%c%n%0", "%%")};
    QTest::newRow("line breaks and NUL") << QList<AliasRecord>{
        record("two\r\nlines", QStringLiteral("nul") + QChar(0) + "end", "lf\nonly\r")};
    QTest::newRow("commas and accents") << QList<AliasRecord>{record("a,b", "é", ",")};
    // Kind 0 is a set value and must come back as 0, not as unset.
    QTest::newRow("empty and unset") << QList<AliasRecord>{record("", QString(), "LIB", 0)};
    // Both records come back in their order: the reader keeps duplicate aliases rather than
    // merging them.
    QTest::newRow("duplicate aliases") << QList<AliasRecord>{record("X", "S", "L1"), record("X", "S", "L2")};
}

void TestAliasFile::roundTrip()
{
    QFETCH(QList<AliasRecord>, table);
    host::WriteAliasFile(path(), table);
    // Escapes keep each record on one line.
    QCOMPARE(testsupport::fileBytes(path()).count("\r\n"), table.size() + 1);
    QCOMPARE(testsupport::fileBytes(path()).count('\n'), table.size() + 1);
    QCOMPARE(host::ReadAliasFile(path()), table);
}

void TestAliasFile::readMapsColumnsByHeader()
{
    // The columns come in another order, with an unknown Extra column and a short last row. Values
    // go to fields by header name, and missing or empty values read as unset.
    QVERIFY(testsupport::writeBytes(path(), "\"library\",\"Kind\",\"Extra\",\"Alias\",\"system\",\r\n"
                                            "\"QGPL\",,\"ignored\",\"General\",\"SYSA\",\r\n"
                                            "\"ORVDEMO\",\"7\",,\"Demo\",\r\n"));
    const QList<AliasRecord> expected{record("General", "SYSA", "QGPL"), record("Demo", QString(), "ORVDEMO", 7)};
    QCOMPARE(host::ReadAliasFile(path()), expected);
}

void TestAliasFile::missingOrEmptyFileIsEmptyTable()
{
    // A missing file, a zero-byte file and a header-only file all read as an empty table, not as
    // an error.
    QVERIFY(host::ReadAliasFile(path()).isEmpty());
    QVERIFY(testsupport::writeBytes(path(), QByteArray()));
    QVERIFY(host::ReadAliasFile(path()).isEmpty());
    QVERIFY(testsupport::writeBytes(path(), Header));
    QVERIFY(host::ReadAliasFile(path()).isEmpty());
}

void TestAliasFile::damagedFile_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("line");

    // Line numbers start at 1 and count blank lines. The case of "Alias" and "alias" shows that
    // header names are matched ignoring case.
    QTest::newRow("header without Alias") << QByteArray("\"Name\",\"system\",\r\n\"A\",\"S\",\r\n") << 1;
    QTest::newRow("record where the header belongs") << QByteArray("\"PROD\",\"SYSA\",\"PRODLIB\",,\r\n") << 1;
    QTest::newRow("header names a field twice") << QByteArray("\"Alias\",\"alias\",\r\n") << 1;
    QTest::newRow("unclosed quote") << Header + "\"A\",\"S\",\"L\",,\r\n\"B,\"S\r\n" << 3;
    QTest::newRow("text after a closing quote") << Header + "\"A\"x,\"S\",\"L\",,\r\n" << 2;
    QTest::newRow("quote in an unquoted value") << Header + "A\"B,\"S\",\"L\",,\r\n" << 2;
    QTest::newRow("line number counts blank lines") << Header + "\r\n\"unclosed,,,,\r\n" << 3;
    QTest::newRow("more values than columns") << Header + "\"A\",\"S\",\"L\",\"1\",\"extra\",\r\n" << 2;
    QTest::newRow("Kind not a number") << Header + "\"A\",\"S\",\"L\",\"one\",\r\n" << 2;
}

void TestAliasFile::damagedFile()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, line);
    QVERIFY(testsupport::writeBytes(path(), bytes));
    // Reading a damaged file must not rewrite it: its bytes and modification time are compared
    // after the read.
    const QDateTime modified = QFileInfo(path()).lastModified();
    try {
        host::ReadAliasFile(path());
        // Reached only if the read throws nothing.
        QFAIL("a damaged alias file was read");
    } catch (const host::AliasFileError &e) {
        QCOMPARE(e.line(), line);
        QCOMPARE(e.fileName(), path());
        QVERIFY2(e.text().contains(QDir::toNativeSeparators(path())), qPrintable(e.text()));
        QVERIFY2(e.text().contains(QStringLiteral("line %1").arg(line)), qPrintable(e.text()));
    }
    QCOMPARE(testsupport::fileBytes(path()), bytes);
    QCOMPARE(QFileInfo(path()).lastModified(), modified);
}

void TestAliasFile::failedWriteKeepsOldFile()
{
    const QList<AliasRecord> old{record("Prod", "SYSA", "PRODLIB")};
    host::WriteAliasFile(path(), old);
    const QByteArray oldBytes = testsupport::fileBytes(path());

    // A directory in the way of the temporary file makes the write fail.
    const QString temp = QDir(m_dir->path()).filePath(host::AliasTempFileName);
    // With a directory at the temporary file's name the write throws, and the old file keeps its
    // bytes and still reads back.
    QVERIFY(QDir().mkdir(temp));
    try {
        host::WriteAliasFile(path(), {record("New", "SYSB", "NEWLIB")});
        QFAIL("the write succeeded");
    } catch (const host::AliasFileError &e) {
        QCOMPARE(e.fileName(), path());
        QVERIFY2(e.text().contains(QDir::toNativeSeparators(path())), qPrintable(e.text()));
    }
    QCOMPARE(testsupport::fileBytes(path()), oldBytes);
    QCOMPARE(host::ReadAliasFile(path()), old);

    // A temporary file left by an interrupted write is simply replaced.
    QVERIFY(QDir().rmdir(temp));
    // A leftover regular file at the temporary name is overwritten, and it is gone once the write
    // finishes.
    QVERIFY(testsupport::writeBytes(temp, "leftover"));
    const QList<AliasRecord> next{record("Next", "SYSC", "NEXTLIB")};
    host::WriteAliasFile(path(), next);
    QCOMPARE(host::ReadAliasFile(path()), next);
    QVERIFY(!QFile::exists(temp));
}


void TestAliasFile::writesBesideTheHistoryKeepEachFileItsOwn()
{
    // Two instances on one directory once wrote both files through one temporary name, and
    // the alias file ended up holding the history. Each file now has a temporary of its own.
    const QList<AliasRecord> table{record(QStringLiteral("Prod"), QStringLiteral("SYSA"), QStringLiteral("PRODLIB"))};
    // Many writes on each side make it likely that the two files' writes interleave in the shared
    // directory.
    const int writes = 150;
    QStringList historyErrors;
    // historyErrors is used only by this thread until the join below, so no lock guards it.
    std::thread other([&] {
        host::StatementHistory history;
        history.open(m_dir->path());
        history.add(QStringLiteral("select * from orvdemo.custmast"));
        for (int i = 0; i < writes; ++i) {
            try {
                history.save();
            } catch (const std::exception &e) {
                historyErrors << QString::fromUtf8(e.what());
            }
        }
    });
    QStringList aliasErrors;
    for (int i = 0; i < writes; ++i) {
        try {
            host::WriteAliasFile(path(), table);
        } catch (const std::exception &e) {
            aliasErrors << QString::fromUtf8(e.what());
        }
    }
    other.join();
    QVERIFY2(aliasErrors.isEmpty(), qPrintable(aliasErrors.join(u'\n')));
    QVERIFY2(historyErrors.isEmpty(), qPrintable(historyErrors.join(u'\n')));
    QCOMPARE(host::ReadAliasFile(path()), table);
    host::StatementHistory reread;
    // The reread history must open with an empty result and hold just the one statement added, not
    // alias records.
    QVERIFY(reread.open(m_dir->path()).isEmpty());
    QCOMPARE(reread.records().size(), 1);
    // The two files need different temporary names, or concurrent writes could swap their
    // contents.
    QVERIFY(host::AliasTempFileName != host::HistoryTempFileName);
}

// The tests need no GUI, so the test main makes no GUI application.
QTEST_GUILESS_MAIN(TestAliasFile)
#include "tst_aliasfile.moc"
