// The configuration file store: INI reading and writing that keeps everything it does not
// own, atomic writes with a readable error, typed values and fonts.
#include "ui/configfile.h"
#include "ui/inifile.h"
#include "ui/settings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

using ui::ConfigFile;
using ui::ConfigFont;
using ui::IniFile;
using ui::IniWriteError;

// Registers ConfigFont so it can serve as a QTest column type in the font rows.
Q_DECLARE_METATYPE(ConfigFont)

namespace {

// If opening or writing fails, the QtTest macros return only from this helper; the test is marked
// failed, but the caller carries on.
void writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    QVERIFY2(file.open(QIODevice::WriteOnly | QIODevice::Truncate), qPrintable(file.errorString()));
    QCOMPARE(file.write(bytes), bytes.size());
}

// A missing or unreadable file gives empty bytes, which the tests use to mean that there is no
// file.
QByteArray readBytes(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    return file.readAll();
}

// Restores a path's permissions when the test ends, so the temporary directory can go.
class PermissionRestorer {
public:
    // The permissions are captured before the test changes them, and the destructor restores them
    // so that QTemporaryDir can remove the directory.
    explicit PermissionRestorer(const QString &path) : m_path(path), m_permissions(QFile::permissions(path)) {}
    ~PermissionRestorer() { QFile::setPermissions(m_path, m_permissions); }

private:
    QString m_path;
    QFile::Permissions m_permissions;
};

// A ConfigFont with every property the file keeps.
ConfigFont makeFont(const QString &family, int pointSize, bool bold, bool italic, bool underline, bool strikeOut,
                    bool fixedPitch, const QColor &color)
{
    // Each QFont property named by the arguments is set, together with the colour; the rows pass
    // an invalid QColor to ask for the default colour.
    ConfigFont f;
    f.font.setFamily(family);
    f.font.setPointSize(pointSize);
    f.font.setBold(bold);
    f.font.setItalic(italic);
    f.font.setUnderline(underline);
    f.font.setStrikeOut(strikeOut);
    f.font.setFixedPitch(fixedPitch);
    f.color = color;
    return f;
}

} // namespace

// The IniFile tests check raw reads and in-place writes. The ConfigFile tests check typed values,
// fonts, failed writes and damaged files. Each test works in its own QTemporaryDir on a file named
// Orvesta.cfg.
class TstConfigFile : public QObject {
    Q_OBJECT

private slots:
    void readString_data();
    void readString();
    void writeString_data();
    void writeString();
    void changeOnDiskIsKept_data();
    void changeOnDiskIsKept();
    void storesOnOneFileSeeEachOther();
    void failedWriteKeepsOldFile_data();
    void failedWriteKeepsOldFile();
    void readInteger_data();
    void readInteger();
    void readBool_data();
    void readBool();
    void typedWrites_data();
    void typedWrites();
    void garbageKeepsDefaultsAndContent();
    void damagedFileIsSetAside_data();
    void damagedFileIsSetAside();
    void soundFileIsKept_data();
    void soundFileIsKept();
    void readOnlyWritesStayInMemory_data();
    void readOnlyWritesStayInMemory();
    void fontRoundTrip_data();
    void fontRoundTrip();
    void fontWriteOrder();
    void fontRead_data();
    void fontRead();
};

// --- IniFile ---------------------------------------------------------------------------

void TstConfigFile::readString_data()
{
    // Every read passes "<default>" as the default value, so a row expecting "<default>" means the
    // key was not found.
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("section");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("expected");

    // This CR LF file serves the case rows: section and key names match in any case, while values
    // come back exactly as written.
    const QByteArray system("[System]\r\nAs400=PROD\r\nNaming=SYS\r\n");
    QTest::newRow("exact case") << system << "System"
                                << "As400"
                                << "PROD";
    QTest::newRow("section in other case") << system << "SYSTEM"
                                           << "As400"
                                           << "PROD";
    QTest::newRow("key in other case") << system << "system"
                                       << "AS400"
                                       << "PROD";
    QTest::newRow("missing key") << system << "System"
                                 << "Logging"
                                 << "<default>";
    // A file cut between CR and LF: the CR is no part of the last value.
    QTest::newRow("last line ends in a lone CR") << QByteArray("[System]\nAs400=DEMO400\nNaming=SQL\r") << "System"
                                                 << "Naming"
                                                 << "SQL";
    QTest::newRow("missing section") << system << "GRID"
                                     << "As400"
                                     << "<default>";
    // A key belongs only to the section it follows, and a key before the first header is in no
    // named section at all.
    QTest::newRow("key of another section") << QByteArray("[A]\nx=1\n[B]\ny=2\n") << "B"
                                            << "x"
                                            << "<default>";
    QTest::newRow("key before any section") << QByteArray("x=1\n[A]\ny=2\n") << "A"
                                            << "x"
                                            << "<default>";
    // Only the first '=' splits the line; the value keeps any further '=', leading zeros, inner
    // blanks, tabs and quotes.
    QTest::newRow("value with equals sign") << QByteArray("[A]\nw=a=b=c\n") << "A"
                                            << "w"
                                            << "a=b=c";
    QTest::newRow("leading zeros kept") << QByteArray("[A]\nn=007\n") << "A"
                                        << "n"
                                        << "007";
    QTest::newRow("inner blanks kept") << QByteArray("[A]\nt=a  b\tc\n") << "A"
                                       << "t"
                                       << "a  b\tc";
    QTest::newRow("quotes kept") << QByteArray("[A]\nq=\"x y\"\n") << "A"
                                 << "q"
                                 << "\"x y\"";
    // Blanks and tabs around the key, around the value and inside the header brackets are trimmed,
    // so " [ GRID ] " is found as "grid".
    QTest::newRow("blanks around key and value") << QByteArray("[A]\n \t key \t= \t v w \t\n") << "A"
                                                 << "key"
                                                 << "v w";
    QTest::newRow("blanks in header") << QByteArray(" [ GRID ] \nk=v\n") << "grid"
                                      << "k"
                                      << "v";
    QTest::newRow("empty value") << QByteArray("[A]\nk=\n") << "A"
                                 << "k"
                                 << "";
    // For a duplicate key the first one wins. A second header differing only in case does not
    // merge: j under "[a]" is not found for "A".
    QTest::newRow("first of duplicate keys") << QByteArray("[A]\nk=1\nk=2\n") << "A"
                                             << "k"
                                             << "1";
    QTest::newRow("first of duplicate sections") << QByteArray("[A]\nk=1\n[a]\nj=2\n") << "A"
                                                 << "j"
                                                 << "<default>";
    // Lines starting with ';' or '#' are comments, so asking for the key ";k" or "#k" finds
    // nothing.
    QTest::newRow("semicolon comment is no key") << QByteArray("[A]\n;k=1\n") << "A"
                                                 << ";k"
                                                 << "<default>";
    QTest::newRow("hash comment is no key") << QByteArray("[A]\n#k=1\n") << "A"
                                            << "#k"
                                            << "<default>";
    // A line without '=' is passed over, and "[B" without a closing bracket opens no section, so k
    // still reads 1.
    QTest::newRow("garbage line skipped") << QByteArray("[A]\nnot a key\nk=1\n") << "A"
                                          << "k"
                                          << "1";
    QTest::newRow("header without bracket is no section") << QByteArray("[A]\nk=1\n[B\nk=2\n") << "A"
                                                          << "k"
                                                          << "1";
    QTest::newRow("LF endings") << QByteArray("[A]\nk=v\n") << "A"
                                << "k"
                                << "v";
    QTest::newRow("last line without ending") << QByteArray("[A]\r\nk=v") << "A"
                                              << "k"
                                              << "v";
    // A UTF-8 byte order mark before the first header is skipped, and values are decoded as UTF-8.
    QTest::newRow("byte order mark") << QByteArray("\xEF\xBB\xBF[A]\nk=v\n") << "A"
                                     << "k"
                                     << "v";
    QTest::newRow("UTF-8 value") << QByteArray("[A]\nk=Z\xC3\xBCrich\n") << "A"
                                 << "k" << QString::fromUtf8("Zürich");
}

void TstConfigFile::readString()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, section);
    QFETCH(QString, key);
    QFETCH(QString, expected);

    QTemporaryDir dir;
    const QString path = dir.filePath("Orvesta.cfg");
    writeBytes(path, content);
    // A fresh IniFile reads the bytes just written.
    QCOMPARE(IniFile(path).readString(section, key, "<default>"), expected);
}

void TstConfigFile::writeString_data()
{
    // With exists false no file is written beforehand, so the store must create it; after holds
    // the exact bytes expected on disk.
    QTest::addColumn<bool>("exists");
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<QString>("section");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QByteArray>("after");

    // The mixed file combines comments, blank lines, a padded key, a garbage line and an unknown
    // section; an update may change only the target line, byte for byte.
    const QByteArray mixed("; settings\r\n"
                           "\r\n"
                           "[System]\r\n"
                           "As400=PROD\r\n"
                           "  Naming = SQL  \r\n"
                           "this line is garbage\r\n"
                           "Logging=0\r\n"
                           "\r\n"
                           "# kept by hand\r\n"
                           "[Legacy]\r\n"
                           "Foo=bar\r\n"
                           "[GRID]\r\n"
                           "IntegerFieldsFormat=#,###,##0\r\n");
    QByteArray expected = mixed;
    // The section and key are passed in other cases than the file's, and the line is still found.
    expected.replace("Logging=0", "Logging=1");
    QTest::newRow("update keeps every other line") << true << mixed << "system"
                                                   << "LOGGING"
                                                   << "1" << expected;
    expected = mixed;
    // An update keeps the leading blanks, the key and " = " as they are in the file, writes the
    // new value after them and drops the trailing blanks.
    expected.replace("  Naming = SQL  ", "  Naming = SYS");
    QTest::newRow("update keeps text before the value") << true << mixed << "System"
                                                        << "Naming"
                                                        << "SYS" << expected;
    expected = mixed;
    expected.replace("Foo=bar", "Foo=baz");
    QTest::newRow("update in unknown section") << true << mixed << "legacy"
                                               << "foo"
                                               << "baz" << expected;

    // A new key goes directly after the last key of its section, ahead of the blank lines or
    // comments that come before the next header.
    QTest::newRow("new key at end of its section") << true << QByteArray("[A]\nx=1\n\n[B]\ny=2\n") << "A"
                                                   << "z"
                                                   << "3" << QByteArray("[A]\nx=1\nz=3\n\n[B]\ny=2\n");
    QTest::newRow("new key before trailing comment") << true << QByteArray("[A]\nx=1\n; about B\n[B]\n") << "a"
                                                     << "z"
                                                     << "3" << QByteArray("[A]\nx=1\nz=3\n; about B\n[B]\n");
    // The cut last line is completed with an LF, and the new key takes the LF ending of the file's
    // other lines.
    QTest::newRow("new key after a last line cut in its break")
        << true << QByteArray("[System]\nAs400=DEMO400\nNaming=SQL\r") << "System"
        << "Logging"
        << "1" << QByteArray("[System]\nAs400=DEMO400\nNaming=SQL\r\nLogging=1\n");
    // After a last line ending CR CR, an LF completes the line, and a blank line and the new
    // section follow in LF style.
    QTest::newRow("new section after a last line of CR CR")
        << true << QByteArray("[DDL]\nComments=1\r\r") << "Fuzz"
        << "Key"
        << "v" << QByteArray("[DDL]\nComments=1\r\r\n\n[Fuzz]\nKey=v\n");
    // Updating the cut line itself keeps its lone CR as the ending.
    QTest::newRow("update of a last line cut in its break")
        << true << QByteArray("[System]\nNaming=SQL\r") << "System"
        << "Naming"
        << "SYS" << QByteArray("[System]\nNaming=SYS\r");
    QTest::newRow("new key in empty section") << true << QByteArray("[A]\n[B]\ny=2\n") << "A"
                                              << "z"
                                              << "3" << QByteArray("[A]\nz=3\n[B]\ny=2\n");
    // A last line without an ending first gets the file's CR LF, and the new key ends the same
    // way.
    QTest::newRow("new key in last section without ending") << true << QByteArray("[A]\r\nx=1") << "A"
                                                            << "z"
                                                            << "3" << QByteArray("[A]\r\nx=1\r\nz=3\r\n");
    // A new section is appended after one blank line, in the file's line ending.
    QTest::newRow("new section at the end") << true << QByteArray("[A]\r\nx=1\r\n") << "DDL"
                                            << "Comments"
                                            << "0" << QByteArray("[A]\r\nx=1\r\n\r\n[DDL]\r\nComments=0\r\n");
    QTest::newRow("new section after blank line") << true << QByteArray("[A]\nx=1\n\n") << "B"
                                                  << "k"
                                                  << "v" << QByteArray("[A]\nx=1\n\n[B]\nk=v\n");
    QTest::newRow("new section after last line without ending") << true << QByteArray("[A]\nx=1") << "B"
                                                                << "k"
                                                                << "v" << QByteArray("[A]\nx=1\n\n[B]\nk=v\n");
    // A missing file is created, and an empty file is filled: both get the section and key with CR
    // LF endings.
    QTest::newRow("missing file") << false << QByteArray() << "System"
                                  << "As400"
                                  << "*DEFAULT" << QByteArray("[System]\r\nAs400=*DEFAULT\r\n");
    QTest::newRow("empty file") << true << QByteArray() << "System"
                                << "As400"
                                << "X" << QByteArray("[System]\r\nAs400=X\r\n");
    // New lines take the file's ending. With mixed endings, an updated line keeps its own ending.
    QTest::newRow("LF file stays LF") << true << QByteArray("[A]\nx=1\n") << "A"
                                      << "y"
                                      << "2" << QByteArray("[A]\nx=1\ny=2\n");
    QTest::newRow("CR LF file stays CR LF") << true << QByteArray("[A]\r\nx=1\r\n") << "A"
                                            << "y"
                                            << "2" << QByteArray("[A]\r\nx=1\r\ny=2\r\n");
    QTest::newRow("mixed endings kept per line") << true << QByteArray("[A]\r\nx=1\ny=2\r\n") << "A"
                                                 << "x"
                                                 << "5" << QByteArray("[A]\r\nx=5\ny=2\r\n");
    // The file's spelling of the section and key is kept; only the value is replaced.
    QTest::newRow("key spelling of the file kept") << true << QByteArray("[grid]\nusefORMAT=0\n") << "GRID"
                                                   << "UseFormat"
                                                   << "1" << QByteArray("[grid]\nusefORMAT=1\n");
    // Only the first of duplicate keys changes, which matches reads returning the first.
    QTest::newRow("first of duplicate keys updated") << true << QByteArray("[A]\nk=1\nk=2\n") << "A"
                                                     << "k"
                                                     << "3" << QByteArray("[A]\nk=3\nk=2\n");
    QTest::newRow("value with equals sign") << true << QByteArray("[A]\nk=1\n") << "A"
                                            << "k"
                                            << "x=y" << QByteArray("[A]\nk=x=y\n");
    QTest::newRow("value as written") << true << QByteArray("[A]\n") << "A"
                                      << "k"
                                      << "007 a  b" << QByteArray("[A]\nk=007 a  b\n");
    // CR LF, LF and CR in a value each become one blank, so the value stays on one line:
    // "a\r\nb\nc" is written as "a b c".
    QTest::newRow("line break in value becomes blank") << true << QByteArray("[A]\n") << "A"
                                                       << "k"
                                                       << "a\r\nb\nc" << QByteArray("[A]\nk=a b c\n");
    // A byte order mark and bytes that are not UTF-8 elsewhere in the file are kept as they were,
    // while the new value is written in UTF-8.
    QTest::newRow("byte order mark kept") << true << QByteArray("\xEF\xBB\xBF[A]\nk=1\n") << "A"
                                          << "k"
                                          << "2" << QByteArray("\xEF\xBB\xBF[A]\nk=2\n");
    QTest::newRow("non-UTF-8 bytes elsewhere kept")
        << true << QByteArray("; Z\xFCrich\n[A]\nk=1\n") << "A"
        << "k" << QString::fromUtf8("Zürich") << QByteArray("; Z\xFCrich\n[A]\nk=Z\xC3\xBCrich\n");
}

void TstConfigFile::writeString()
{
    QFETCH(bool, exists);
    QFETCH(QByteArray, before);
    QFETCH(QString, section);
    QFETCH(QString, key);
    QFETCH(QString, value);
    QFETCH(QByteArray, after);

    QTemporaryDir dir;
    const QString path = dir.filePath("Orvesta.cfg");
    if (exists)
        writeBytes(path, before);
    IniFile ini(path);
    ini.writeString(section, key, value);

    QCOMPARE(readBytes(path), after);
    // The store's own read after the write must agree with a fresh read of the file.
    QCOMPARE(IniFile(path).readString(section, key), ini.readString(section, key));
    QVERIFY(IniFile(path).valueExists(section, key));
    // No temporary file is left behind.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"Orvesta.cfg"});
}

void TstConfigFile::changeOnDiskIsKept_data()
{
    QTest::addColumn<QByteArray>("changed");
    QTest::addColumn<QByteArray>("after");

    // The store first writes "[A]\nx=1\n" over "[A]\nx=0\n", then someone else changes the
    // file, then the store writes y=2.
    QTest::newRow("key added") << QByteArray("[A]\nx=1\nw=9\n") << QByteArray("[A]\nx=1\nw=9\ny=2\n");
    // The change keeps the file the same size, yet the store must still see it: x=7 survives the
    // next write.
    QTest::newRow("same size change") << QByteArray("[A]\nx=7\n") << QByteArray("[A]\nx=7\ny=2\n");
    QTest::newRow("section and comment added")
        << QByteArray("; hand\n[A]\nx=1\n[B]\nb=1\n") << QByteArray("; hand\n[A]\nx=1\ny=2\n[B]\nb=1\n");
    // An empty changed means the file is deleted. The next write then starts a new CR LF file
    // holding only y, and x=1 is not brought back from memory.
    QTest::newRow("file removed") << QByteArray() << QByteArray("[A]\r\ny=2\r\n");
}

void TstConfigFile::changeOnDiskIsKept()
{
    QFETCH(QByteArray, changed);
    QFETCH(QByteArray, after);

    QTemporaryDir dir;
    const QString path = dir.filePath("Orvesta.cfg");
    writeBytes(path, "[A]\nx=0\n");
    IniFile ini(path);
    ini.writeString("A", "x", "1");
    QCOMPARE(readBytes(path), QByteArray("[A]\nx=1\n"));

    if (changed.isEmpty())
        QVERIFY(QFile::remove(path));
    else
        writeBytes(path, changed);
    // Before any further write, the store's read already reflects what is on disk now.
    QCOMPARE(ini.readString("A", "x"), IniFile(path).readString("A", "x"));

    ini.writeString("A", "y", "2");
    QCOMPARE(readBytes(path), after);
}

void TstConfigFile::storesOnOneFileSeeEachOther()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("Orvesta.cfg");
    // Two stores on one path: each write must be seen by the other's next read, and neither may
    // drop the other's keys.
    ConfigFile dialog(path);
    ConfigFile exporter(path);

    dialog.WriteBool("System", "Logging", false);
    QCOMPARE(exporter.ReadBool("System", "Logging", true), false);
    exporter.WriteInteger("HTMLExport", "Template", 3);
    dialog.WriteBool("System", "Logging", true);
    QCOMPARE(exporter.ReadBool("System", "Logging", false), true);
    QCOMPARE(dialog.ReadInteger("HTMLExport", "Template", 1), 3);
    // The new file uses CR LF, the second section follows a blank line, and Logging was updated in
    // place rather than duplicated.
    QCOMPARE(readBytes(path), QByteArray("[System]\r\nLogging=1\r\n\r\n[HTMLExport]\r\nTemplate=3\r\n"));
}

void TstConfigFile::failedWriteKeepsOldFile_data()
{
    // Each setup names one way in which the target cannot be written.
    QTest::addColumn<QString>("setup");
    QTest::newRow("missing directory") << "missing directory";
    QTest::newRow("parent is a file") << "parent is a file";
    QTest::newRow("target is a directory") << "target is a directory";
    QTest::newRow("read-only file") << "read-only file";
    QTest::newRow("read-only directory") << "read-only directory";
}

void TstConfigFile::failedWriteKeepsOldFile()
{
    QFETCH(QString, setup);

    QTemporaryDir dir;
    const QByteArray old("; mine\r\n[System]\r\nLogging=0\r\n");
    QString path = dir.filePath("Orvesta.cfg");
    std::unique_ptr<PermissionRestorer> restorer;
    // In these two cases the directory is missing or is a regular file, so there is no old file to
    // keep.
    if (setup == "missing directory") {
        path = dir.filePath("gone/Orvesta.cfg");
    } else if (setup == "parent is a file") {
        writeBytes(dir.filePath("plain"), "x");
        path = dir.filePath("plain/Orvesta.cfg");
    } else if (setup == "target is a directory") {
        // A directory takes the file's name, so no file can be written there.
        QVERIFY(QDir(dir.path()).mkdir("Orvesta.cfg"));
    } else if (setup == "read-only file") {
        // The restorer is created before the permissions change, so it saves the writable ones.
        writeBytes(path, old);
        restorer = std::make_unique<PermissionRestorer>(path);
        QVERIFY(QFile::setPermissions(path, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
        // If the read-only file still opens for append, this user bypasses permission bits and the
        // write could not fail, so the row is skipped.
        QFile probe(path);
        if (probe.open(QIODevice::Append))
            QSKIP("this user may write to read-only files");
    } else if (setup == "read-only directory") {
        // The owner may list and enter the directory but not create entries in it; the probe file
        // checks this and is removed if it could be made.
        writeBytes(path, old);
        restorer = std::make_unique<PermissionRestorer>(dir.path());
        QVERIFY(QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::ExeOwner));
        QFile probe(dir.filePath("probe"));
        if (probe.open(QIODevice::WriteOnly)) {
            probe.remove();
            QSKIP("this user may write to read-only directories");
        }
    }

    ConfigFile config(path);
    // Recorded before the write: only the two read-only setups start with an existing file.
    const bool hadOld = QFileInfo(path).isFile();
    try {
        // The write must throw IniWriteError; reaching QFAIL means it returned normally.
        config.WriteBool("System", "Logging", true);
        QFAIL("the write did not fail");
    } catch (const IniWriteError &e) {
        // The message is "Unable to write to " followed by the path with native separators, while
        // fileName keeps the path as given.
        QCOMPARE(QString::fromUtf8(e.what()), "Unable to write to " + QDir::toNativeSeparators(path));
        QCOMPARE(e.fileName(), path);
    }
    // The old bytes stay intact, and the store reads false from them, so the failed write is not
    // kept in memory either. Without an old file, the default comes back.
    if (hadOld) {
        QCOMPARE(readBytes(path), old);
        QCOMPARE(config.ReadBool("System", "Logging", true), false);
    } else {
        QCOMPARE(config.ReadBool("System", "Logging", true), true);
    }
    // The failed write left no temporary file.
    restorer.reset();
    QStringList expected{"Orvesta.cfg"};
    // The expected entries are nothing when the directory is missing, only "plain" when the parent
    // is a file, and otherwise the untouched Orvesta.cfg file or directory.
    if (setup == "missing directory")
        expected = QStringList{};
    else if (setup == "parent is a file")
        expected = QStringList{"plain"};
    QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), expected);
}

// --- ConfigFile values --------------------------------------------------------------------

void TstConfigFile::readInteger_data()
{
    // Every row is one line under [HTMLExport], and 42 is the default, so an expected 42 means the
    // value was rejected.
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<int>("expected");

    QTest::newRow("decimal") << QByteArray("v=17") << 17;
    QTest::newRow("negative") << QByteArray("v=-5") << -5;
    // Accepted forms are an optional minus, decimal digits with leading zeros, blanks around the
    // value, and values up to 2147483647.
    QTest::newRow("leading zeros") << QByteArray("v=007") << 7;
    QTest::newRow("blanks around") << QByteArray("v =  12  ") << 12;
    QTest::newRow("largest") << QByteArray("v=2147483647") << 2147483647;
    // Rejected forms are empty text, words, digits followed by text, a hex prefix, a fraction and
    // 2147483648, which is past the int range.
    QTest::newRow("empty") << QByteArray("v=") << 42;
    QTest::newRow("text") << QByteArray("v=yes") << 42;
    QTest::newRow("digits then text") << QByteArray("v=12abc") << 42;
    QTest::newRow("hexadecimal") << QByteArray("v=0x1F") << 42;
    QTest::newRow("decimal fraction") << QByteArray("v=1.5") << 42;
    QTest::newRow("out of range") << QByteArray("v=2147483648") << 42;
    QTest::newRow("missing") << QByteArray("w=1") << 42;
}

void TstConfigFile::readInteger()
{
    QFETCH(QByteArray, line);
    QFETCH(int, expected);

    QTemporaryDir dir;
    const QString path = dir.filePath("Orvesta.cfg");
    writeBytes(path, "[HTMLExport]\r\n" + line + "\r\n");
    QCOMPARE(ConfigFile(path).ReadInteger("HTMLExport", "v", 42), expected);
}

void TstConfigFile::readBool_data()
{
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<bool>("defaultValue");
    QTest::addColumn<bool>("expected");

    // Any integer other than 0 reads as true and 0 reads as false. The words true and false are
    // not integers, so the default comes back.
    QTest::newRow("one") << QByteArray("b=1") << false << true;
    QTest::newRow("zero") << QByteArray("b=0") << true << false;
    QTest::newRow("other non-zero") << QByteArray("b=2") << false << true;
    QTest::newRow("negative") << QByteArray("b=-1") << false << true;
    QTest::newRow("word true, default false") << QByteArray("b=true") << false << false;
    QTest::newRow("word false, default true") << QByteArray("b=false") << true << true;
    QTest::newRow("missing, default true") << QByteArray("c=0") << true << true;
    QTest::newRow("missing, default false") << QByteArray("c=1") << false << false;
}

void TstConfigFile::readBool()
{
    QFETCH(QByteArray, line);
    QFETCH(bool, defaultValue);
    QFETCH(bool, expected);

    QTemporaryDir dir;
    const QString path = dir.filePath("Orvesta.cfg");
    writeBytes(path, "[GRID]\n" + line + "\n");
    // The section and key are given in other cases than in the file.
    QCOMPARE(ConfigFile(path).ReadBool("grid", "B", defaultValue), expected);
}

void TstConfigFile::typedWrites_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QByteArray>("line");

    // Booleans are written as 1 and 0, integers in decimal with a minus sign, and strings exactly
    // as given.
    QTest::newRow("true") << "bool" << QVariant(true) << QByteArray("k=1");
    QTest::newRow("false") << "bool" << QVariant(false) << QByteArray("k=0");
    QTest::newRow("integer") << "int" << QVariant(1234567) << QByteArray("k=1234567");
    QTest::newRow("negative integer") << "int" << QVariant(-12) << QByteArray("k=-12");
    QTest::newRow("text") << "string" << QVariant("#,###,##0.00") << QByteArray("k=#,###,##0.00");
    QTest::newRow("path") << "string" << QVariant("C:\\Logs\\Orvesta.log") << QByteArray("k=C:\\Logs\\Orvesta.log");
    QTest::newRow("empty text") << "string" << QVariant("") << QByteArray("k=");
}

void TstConfigFile::typedWrites()
{
    QFETCH(QString, type);
    QFETCH(QVariant, value);
    QFETCH(QByteArray, line);

    QTemporaryDir dir;
    const QString path = dir.filePath("Orvesta.cfg");
    ConfigFile config(path);
    if (type == "bool") {
        config.WriteBool("S", "k", value.toBool());
        // The default differs from the written value, so the read can only pass if the value was
        // stored.
        QCOMPARE(config.ReadBool("S", "k", !value.toBool()), value.toBool());
    } else if (type == "int") {
        config.WriteInteger("S", "k", value.toInt());
        QCOMPARE(config.ReadInteger("S", "k", value.toInt() + 1), value.toInt());
    } else {
        config.WriteString("S", "k", value.toString());
        QCOMPARE(config.ReadString("S", "k", "<default>"), value.toString());
    }
    // A new file holds the section and the single key, both with CR LF endings.
    QCOMPARE(readBytes(path), "[S]\r\n" + line + "\r\n");
}

void TstConfigFile::garbageKeepsDefaultsAndContent()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("Orvesta.cfg");
    // The garbage has control bytes, a header without ']', non-numeric values, a line with an
    // empty key, and a value with leading zeros.
    const QByteArray garbage("\x01\x02 binary junk\r\n"
                             "[System\r\n"
                             "Logging=maybe\r\n"
                             "[GRID]\r\n"
                             "UseFieldScale=perhaps\r\n"
                             "=orphan value\r\n"
                             "IntegerFieldsFormat=0000\r\n");
    writeBytes(path, garbage);
    ConfigFile config(path);

    // Logging follows "[System", which opens no section, so the default false is returned.
    QCOMPARE(config.ReadBool("System", "Logging", false), false);
    // "perhaps" is not an integer, so both the bool read and the integer read return their
    // defaults, while the string read returns "0000" untouched.
    QCOMPARE(config.ReadBool("GRID", "UseFieldScale", true), true);
    QCOMPARE(config.ReadInteger("GRID", "UseFieldScale", 5), 5);
    QCOMPARE(config.ReadString("GRID", "IntegerFieldsFormat", "x"), "0000");

    // The write replaces only that value; every other garbage byte stays as it was.
    config.WriteBool("GRID", "UseFieldScale", false);
    QByteArray expected = garbage;
    expected.replace("UseFieldScale=perhaps", "UseFieldScale=0");
    QCOMPARE(readBytes(path), expected);
    QCOMPARE(config.ReadBool("GRID", "UseFieldScale", true), false);
}

// --- Fonts --------------------------------------------------------------------------------

void TstConfigFile::fontRoundTrip_data()
{
    // The rows cover each style flag, fixed pitch, explicit colours including black and white, an
    // invalid colour for the default, and the application's default editor font.
    QTest::addColumn<ConfigFont>("font");

    QTest::newRow("bold italic coloured") << makeFont("Arial", 10, true, true, false, false, false, QColor(200, 30, 7));
    QTest::newRow("fixed pitch underline strike-out")
        << makeFont("Courier New", 9, false, false, true, true, true, QColor(0, 0, 255));
    QTest::newRow("plain default colour") << makeFont("Tahoma", 8, false, false, false, false, false, QColor());
    QTest::newRow("black") << makeFont("Verdana", 14, true, false, false, false, false, QColor(0, 0, 0));
    QTest::newRow("white") << makeFont("Verdana", 7, false, true, false, false, false, QColor(255, 255, 255));
    QTest::newRow("editor default") << ui::Settings::defaultFont(ui::FontSetting::Editors);
}

void TstConfigFile::fontRoundTrip()
{
    QFETCH(ConfigFont, font);

    QTemporaryDir dir;
    const QString path = dir.filePath("Orvesta.cfg");
    // Writing and reading go through separate stores and use section names in different cases.
    ConfigFile(path).WriteFontSettings("Editors", "Font", font);

    // Starts from a font that differs in everything.
    ConfigFont read = makeFont("Start", 20, !font.font.bold(), !font.font.italic(), !font.font.underline(),
                               !font.font.strikeOut(), !font.font.fixedPitch(), QColor(1, 2, 3));
    ConfigFile(path).ReadFontSettings("editors", "Font", read);

    QCOMPARE(read.font.family(), font.font.family());
    QCOMPARE(read.font.pointSize(), font.font.pointSize());
    QCOMPARE(read.font.bold(), font.font.bold());
    QCOMPARE(read.font.italic(), font.font.italic());
    QCOMPARE(read.font.underline(), font.font.underline());
    QCOMPARE(read.font.strikeOut(), font.font.strikeOut());
    QCOMPARE(read.font.fixedPitch(), font.font.fixedPitch());
    // Colour validity is compared first, and rgb only when there is a colour to compare.
    QCOMPARE(read.color.isValid(), font.color.isValid());
    if (font.color.isValid())
        QCOMPARE(read.color.rgb(), font.color.rgb());
}

void TstConfigFile::fontWriteOrder()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("Orvesta.cfg");
    // The font keys must go after UseFormat and before the existing [Editors] header.
    writeBytes(path, "[GRID]\r\nUseFormat=1\r\n[Editors]\r\n");
    ConfigFile config(path);
    config.WriteFontSettings("GRID", "Font",
                             makeFont("Arial", 10, true, false, true, false, true, QColor(0x12, 0x34, 0x56)));

    // Splitting on LF leaves each line's CR at its end; the third to ninth lines of the file are
    // the seven font keys.
    const QList<QByteArray> lines = readBytes(path).split('\n');
    QStringList keys;
    QStringList values;
    for (QByteArray line : lines.mid(2, 7)) {
        QVERIFY(line.endsWith('\r'));
        line.chop(1);
        keys += QString::fromUtf8(line.left(line.indexOf('=')));
        values += QString::fromUtf8(line.mid(line.indexOf('=') + 1));
    }
    // The keys are written in this fixed order, each prefixed with the key name and a dot.
    QCOMPARE(keys, QStringList({"Font.Charset", "Font.Color", "Font.Height", "Font.Name", "Font.Pitch", "Font.Size",
                                "Font.Style"}));
    // Charset is written as 1 whatever the font.
    QCOMPARE(values.at(0), "1");
    // The colour packs red into the low byte, then green, then blue: QColor(0x12, 0x34, 0x56)
    // becomes 0x563412, written in decimal.
    QCOMPARE(values.at(1), QString::number(0x563412));
    // Only the sign of Height is checked.
    QVERIFY2(values.at(2).toInt() < 0, qPrintable(values.at(2)));
    // Fixed pitch is written as fpFixed, and Style lists the set flags joined by commas, here
    // fsBold and fsUnderline.
    QCOMPARE(values.mid(3), QStringList({"Arial", "fpFixed", "10", "fsBold,fsUnderline"}));
    // The lines around the font keys are unchanged.
    QCOMPARE(lines.at(0), QByteArray("[GRID]\r"));
    QCOMPARE(lines.at(1), QByteArray("UseFormat=1\r"));
    QCOMPARE(lines.at(9), QByteArray("[Editors]\r"));
}

void TstConfigFile::fontRead_data()
{
    // The keys are appended under [Editors]; pointSize and pixelSize are -1 when QFont has no size
    // of that kind set.
    QTest::addColumn<QByteArray>("keys");
    QTest::addColumn<QString>("family");
    QTest::addColumn<int>("pointSize");
    QTest::addColumn<int>("pixelSize");
    QTest::addColumn<QString>("style"); // of "biusf": bold, italic, underline, strike-out, fixed
    QTest::addColumn<QColor>("color");

    // Every row starts from family "Start", 10 points, italic, fixed pitch, green.
    const QColor green(0, 128, 0);
    // With no keys, every property of the starting font is kept.
    QTest::newRow("no keys keep the font") << QByteArray() << "Start" << 10 << -1 << "if" << green;
    // When both are present, Size wins. Height alone sets the pixel size to its absolute value
    // (-20 gives 20, 15 gives 15), leaving pointSize at -1.
    QTest::newRow("size wins over height")
        << QByteArray("Font.Height=-20\nFont.Size=12\n") << "Start" << 12 << -1 << "if" << green;
    QTest::newRow("negative height is pixel size")
        << QByteArray("Font.Height=-20\n") << "Start" << -1 << 20 << "if" << green;
    QTest::newRow("positive height is pixel size")
        << QByteArray("Font.Height=15\n") << "Start" << -1 << 15 << "if" << green;
    // A bad value skips only its own key. Here the size stays 10, while the name applies and
    // fsBold replaces italic; fixed pitch stays because Style does not cover it.
    QTest::newRow("unreadable size skipped, others apply")
        << QByteArray("Font.Size=big\nFont.Name=Arial\nFont.Style=fsBold\n") << "Arial" << 10 << -1 << "bf" << green;
    // A size of 0 is treated like an unreadable one, so 10 points remain.
    QTest::newRow("zero size skipped") << QByteArray("Font.Size=0\nFont.Name=Arial\n") << "Arial" << 10 << -1 << "if"
                                       << green;
    QTest::newRow("unreadable height skipped, size applies")
        << QByteArray("Font.Height=tall\nFont.Size=9\n") << "Start" << 9 << -1 << "if" << green;
    // A style list with an unknown name is skipped whole, so italic stays and bold is not set,
    // while the size still applies.
    QTest::newRow("unknown style skipped, others apply")
        << QByteArray("Font.Style=fsBold,fsShadow\nFont.Size=11\n") << "Start" << 11 << -1 << "if" << green;
    // An empty style clears bold, italic, underline and strike-out but leaves fixed pitch alone.
    QTest::newRow("empty style clears") << QByteArray("Font.Style=\n") << "Start" << 10 << -1 << "f" << green;
    // Style names may have blanks after the commas.
    QTest::newRow("all styles") << QByteArray("Font.Style=fsBold, fsItalic,fsUnderline,fsStrikeOut\n") << "Start" << 10
                                << -1 << "biusf" << green;
    // Both fpVariable and fpDefault clear fixed pitch.
    QTest::newRow("variable pitch") << QByteArray("Font.Pitch=fpVariable\n") << "Start" << 10 << -1 << "i" << green;
    QTest::newRow("default pitch") << QByteArray("Font.Pitch=fpDefault\n") << "Start" << 10 << -1 << "i" << green;
    QTest::newRow("unknown pitch skipped")
        << QByteArray("Font.Pitch=wide\nFont.Name=Arial\n") << "Arial" << 10 << -1 << "if" << green;
    // The low byte is red, then green, then blue: 255 gives (255, 0, 0), and 16711680, which is
    // 0xFF0000, gives (0, 0, 255).
    QTest::newRow("colour is blue green red")
        << QByteArray("Font.Color=255\n") << "Start" << 10 << -1 << "if" << QColor(255, 0, 0);
    QTest::newRow("blue") << QByteArray("Font.Color=16711680\n") << "Start" << 10 << -1 << "if" << QColor(0, 0, 255);
    // This negative value yields the invalid default colour, while the other negative value is
    // skipped and leaves green.
    QTest::newRow("window text is the default colour")
        << QByteArray("Font.Color=-16777208\n") << "Start" << 10 << -1 << "if" << QColor();
    QTest::newRow("other system colour skipped")
        << QByteArray("Font.Color=-16777201\nFont.Size=8\n") << "Start" << 8 << -1 << "if" << green;
    QTest::newRow("unreadable colour skipped")
        << QByteArray("Font.Color=red\nFont.Name=Arial\n") << "Arial" << 10 << -1 << "if" << green;
    // Charset changes nothing, and an empty name is skipped rather than clearing the family.
    QTest::newRow("charset ignored") << QByteArray("Font.Charset=238\nFont.Name=Arial\n") << "Arial" << 10 << -1 << "if"
                                     << green;
    QTest::newRow("empty name skipped") << QByteArray("Font.Name=\nFont.Size=9\n") << "Start" << 9 << -1 << "if"
                                        << green;
    // Key names match in any case, but a different prefix such as Title is not read.
    QTest::newRow("keys ignore case") << QByteArray("font.name=Arial\nFONT.SIZE=9\n") << "Arial" << 9 << -1 << "if"
                                      << green;
    QTest::newRow("other prefix not read") << QByteArray("Title.Name=Arial\n") << "Start" << 10 << -1 << "if" << green;
}

void TstConfigFile::fontRead()
{
    QFETCH(QByteArray, keys);
    QFETCH(QString, family);
    QFETCH(int, pointSize);
    QFETCH(int, pixelSize);
    QFETCH(QString, style);
    QFETCH(QColor, color);

    QTemporaryDir dir;
    const QString path = dir.filePath("Orvesta.cfg");
    // The Font.Name under [GRID] must not leak into the [Editors] read.
    writeBytes(path, "[GRID]\nFont.Name=Other section\n[Editors]\n" + keys);

    ConfigFont font = makeFont("Start", 10, false, true, false, false, true, QColor(0, 128, 0));
    ConfigFile(path).ReadFontSettings("Editors", "Font", font);

    QCOMPARE(font.font.family(), family);
    QCOMPARE(font.font.pointSize(), pointSize);
    QCOMPARE(font.font.pixelSize(), pixelSize);
    QCOMPARE(font.font.bold(), style.contains('b'));
    QCOMPARE(font.font.italic(), style.contains('i'));
    QCOMPARE(font.font.underline(), style.contains('u'));
    QCOMPARE(font.font.strikeOut(), style.contains('s'));
    QCOMPARE(font.font.fixedPitch(), style.contains('f'));
    QCOMPARE(font.color.isValid(), color.isValid());
    if (color.isValid())
        QCOMPARE(font.color.rgb(), color.rgb());
}

void TstConfigFile::damagedFileIsSetAside_data()
{
    // line is the 1-based line that the message must name, and reason is text that the message
    // must contain.
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<int>("line");
    QTest::addColumn<QString>("reason");

    QTest::newRow("random bytes") << QByteArray("\x7f\x45\x4c\x46\x02\x01\x01\x00\x00\x00\xb7\x9c", 12) << 1
                                  << "binary data";
    QTest::newRow("NUL inside a value") << QByteArray("[System]\r\nAs400=PR\0D\r\n", 21) << 2 << "binary data";
    // "[GRI" has no ']' and is reported as a cut header, while a line with no '=' and one with no
    // key share the other reason.
    QTest::newRow("file cut in a section header") << QByteArray("[System]\r\nAs400=PROD\r\n\r\n[GRI") << 4
                                                  << "section header is cut off";
    QTest::newRow("file cut in a key") << QByteArray("[System]\nAs400=PROD\n[GRID]\nIntegerFie") << 4
                                       << "neither a [section], key=value nor a ; comment";
    QTest::newRow("value without a key") << QByteArray("[System]\n=PROD\n") << 2
                                         << "neither a [section], key=value nor a ; comment";
}

void TstConfigFile::damagedFileIsSetAside()
{
    QFETCH(QByteArray, content);
    QFETCH(int, line);
    QFETCH(QString, reason);
    QTemporaryDir dir;
    const QString path = dir.filePath("Orvesta.cfg");
    writeBytes(path, content);
    ConfigFile config(path);

    // setAsideIfDamaged returns a message for a damaged file and an empty string for a sound or
    // missing one.
    const QString message = config.setAsideIfDamaged();
    // The message begins with the native path, ", line ", the line number and ": ".
    QVERIFY2(message.startsWith(QStringLiteral("%1, line %2: ").arg(QDir::toNativeSeparators(path)).arg(line)),
             qPrintable(message));
    QVERIFY2(message.contains(reason), qPrintable(message));
    // Kept whole under the history's ".damaged-<time>" scheme and named in the message.
    const QStringList aside = QDir(dir.path()).entryList({"Orvesta.cfg.damaged-*"}, QDir::Files);
    // Exactly one file is set aside, and it keeps the original bytes.
    QCOMPARE(aside.size(), 1);
    QCOMPARE(readBytes(dir.filePath(aside.first())), content);
    QVERIFY2(message.contains(QDir::toNativeSeparators(dir.filePath(aside.first()))), qPrintable(message));
    // The run starts from the defaults, and what it writes goes to a new file of its own.
    QCOMPARE(config.ReadString("System", "As400", "<default>"), "<default>");
    // After the set-aside, the write makes a new CR LF file holding only the new key, and the
    // set-aside copy stays untouched.
    config.WriteString("System", "Naming", "SQL");
    QCOMPARE(readBytes(path), QByteArray("[System]\r\nNaming=SQL\r\n"));
    QCOMPARE(readBytes(dir.filePath(aside.first())), content);
}

void TstConfigFile::soundFileIsKept_data()
{
    QTest::addColumn<QByteArray>("content");

    // None of these counts as damage: a missing file, keys before any section, trailing text after
    // a header, a missing final ending, a BOM, tabs, LF endings or bytes that are not UTF-8.
    QTest::newRow("missing file") << QByteArray();
    QTest::newRow("hand-written lines and unknown sections")
        << QByteArray("; settings\r\n\r\n# by hand\r\nkey=before any section\r\n[System]\r\n  As400 = PROD  \r\n"
                      "[Legacy]\r\nFoo=bar\r\n[GRID] trailing text\r\nUseFormat=1");
    QTest::newRow("byte order mark, tabs and LF endings") << QByteArray("\xEF\xBB\xBF[A]\n\tk\t=\tv\n");
    QTest::newRow("text in another encoding") << QByteArray("; Z\xFCrich\n[A]\nk=M\xFCller\n");
}

void TstConfigFile::soundFileIsKept()
{
    QFETCH(QByteArray, content);
    QTemporaryDir dir;
    const QString path = dir.filePath("Orvesta.cfg");
    if (!content.isEmpty())
        writeBytes(path, content);
    ConfigFile config(path);
    // A sound file yields an empty message and identical bytes, and no extra file appears; a
    // missing file is not created.
    QCOMPARE(config.setAsideIfDamaged(), QString());
    QCOMPARE(readBytes(path), content);
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files).size(), content.isEmpty() ? 0 : 1);
}

void TstConfigFile::readOnlyWritesStayInMemory_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("as400"); // what the run reads before it writes

    QTest::newRow("sound file") << QByteArray("; mine\r\n[System]\r\nAs400=PROD\r\n") << "PROD";
    // The damaged file reads as the default even though it is not moved, because its content is
    // not used.
    QTest::newRow("damaged file") << QByteArray("[System]\r\nAs400=PROD\r\n[GRI") << "<default>";
}

void TstConfigFile::readOnlyWritesStayInMemory()
{
    // Another instance owns the directory: nothing is written, not even the damaged file moved.
    QFETCH(QByteArray, content);
    QFETCH(QString, as400);
    QTemporaryDir dir;
    const QString path = dir.filePath("Orvesta.cfg");
    writeBytes(path, content);
    ConfigFile config(path);
    // Read-only is set before the check, so a damaged file stays in place and the message says it
    // is left as it is.
    config.setReadOnly(true);
    const QString message = config.setAsideIfDamaged();
    QCOMPARE(message.isEmpty(), as400 != "<default>");
    if (!message.isEmpty())
        QVERIFY2(message.contains("left as it is"), qPrintable(message));
    QCOMPARE(config.ReadString("System", "As400", "<default>"), as400);

    // Writes show up in later reads of the same store, yet the file's bytes stay as they were and
    // no other file appears.
    config.WriteString("System", "As400", "TEST");
    config.WriteBool("GRID", "UseFormat", false);
    QCOMPARE(config.ReadString("System", "As400", "<default>"), "TEST");
    QCOMPARE(config.ReadBool("GRID", "UseFormat", true), false);
    QCOMPARE(readBytes(path), content);
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{"Orvesta.cfg"});
}

QTEST_MAIN(TstConfigFile)
#include "tst_configfile.moc"
