// The Debian package made by CPack from this build tree: what it holds, its control fields,
// the installed programs run from a temporary root (dpkg-deb -x), and lintian's verdict.
#include "client/datadir.h"
#include "testsupport.h"

#include <QDirIterator>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Result of one process run; exitCode stays -1 when the program did not start, did not finish or
// crashed, so checks for exitCode == 0 fail and print err.
struct Run {
    int exitCode = -1;
    QString out;
    QString err;
};

// Runs a program to completion with no time limit and gathers its exit code and both outputs, read
// as UTF-8.
Run run(const QString &program, const QStringList &args, const QProcessEnvironment &env = {})
{
    QProcess p;
    // The default, empty environment stands for the test's own environment; callers pass a full
    // one only when they change variables.
    p.setProcessEnvironment(env.isEmpty() ? QProcessEnvironment::systemEnvironment() : env);
    p.start(program, args);
    Run r;
    if (!p.waitForStarted() || !p.waitForFinished(-1) || p.exitStatus() != QProcess::NormalExit) {
        // Output is not read on this path; err names the program and Qt's reason, such as an
        // executable that cannot be found.
        r.err = program + QStringLiteral(": ") + p.errorString();
        return r;
    }
    r.exitCode = p.exitCode();
    r.out = QString::fromUtf8(p.readAllStandardOutput());
    r.err = QString::fromUtf8(p.readAllStandardError());
    return r;
}

// Relative to the package root and ending in a slash, so file names are appended to it directly.
const QString docDir = QStringLiteral("usr/share/doc/orvesta/");

// Every file the package holds besides the manual's pages; the man pages when the source
// tree has them.
QStringList expectedFiles()
{
    // Paths are relative to the unpacked root, as holdsTheProgramsAndTheirFiles lists them, so the
    // two lists compare entry by entry.
    QStringList files{QStringLiteral("usr/bin/orvesta"),
                      QStringLiteral("usr/bin/orvesta-sql"),
                      QStringLiteral("usr/share/applications/orvesta.desktop"),
                      QStringLiteral("usr/share/icons/hicolor/scalable/apps/orvesta.svg"),
                      QStringLiteral("usr/share/metainfo/io.github.orvesta.Orvesta.metainfo.xml"),
                      docDir + QStringLiteral("Readme.txt"),
                      docDir + QStringLiteral("License.txt"),
                      docDir + QStringLiteral("copyright"),
                      docDir + QStringLiteral("changelog.Debian.gz")};
    // ORVESTA_SOURCE_DIR is a string literal joined to the path at compile time; each page P found
    // there is expected as usr/share/man/man1/P.gz.
    for (const QString &page : {QStringLiteral("orvesta.1"), QStringLiteral("orvesta-sql.1")})
        if (QFileInfo::exists(QStringLiteral(ORVESTA_SOURCE_DIR "/docs/man/") + page))
            files << QStringLiteral("usr/share/man/man1/") + page + QStringLiteral(".gz");
    return files;
}

} // namespace

// The package is built and unpacked once for the whole class; every test reads the same package
// file and unpacked tree.
class TstPackage : public QObject {
    Q_OBJECT

    QTemporaryDir m_work;
    // Path of the built package, set by initTestCase.
    QString m_deb;
    // Directory the package is unpacked into; the package's paths are taken relative to it.
    QString m_root;

    // Maps a path as the package lists it to the file in the unpacked tree.
    QString inRoot(const QString &path) const { return QDir(m_root).filePath(path); }

private slots:
    void initTestCase()
    {
        // Without dpkg-deb every test of the class is skipped rather than failed.
        if (QStandardPaths::findExecutable(QStringLiteral("dpkg-deb")).isEmpty())
            QSKIP("dpkg-deb is not installed: no Debian package to test");
        QVERIFY(m_work.isValid());
        const QString out = m_work.filePath(QStringLiteral("out"));
        // CPack writes into a fresh out directory under the work directory, so any package found
        // there comes from this run.
        const Run cpack = run(QStringLiteral(ORVESTA_CPACK),
                              {QStringLiteral("--config"), QStringLiteral(ORVESTA_CPACK_CONFIG), QStringLiteral("-B"), out});
        QVERIFY2(cpack.exitCode == 0, qPrintable(cpack.out + cpack.err));
        // Either name pattern matches; the first file listed is the one tested.
        const QStringList debs = QDir(out).entryList({QStringLiteral("orvesta_*_amd64.deb"), QStringLiteral("orvesta_*.deb")},
                                                     QDir::Files);
        QVERIFY2(!debs.isEmpty(), qPrintable(cpack.out));
        m_deb = QDir(out).filePath(debs.first());
        m_root = m_work.filePath(QStringLiteral("root"));
        // dpkg-deb -x only unpacks the files, so nothing is installed on the test machine and no
        // package scripts run.
        const Run extract = run(QStringLiteral("dpkg-deb"), {QStringLiteral("-x"), m_deb, m_root});
        QVERIFY2(extract.exitCode == 0, qPrintable(extract.err));
    }

    void holdsTheProgramsAndTheirFiles()
    {
        QStringList found;
        // Hidden files are listed too, so a stray dot file also makes the comparison fail.
        QDirIterator it(m_root, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext())
            found << QDir(m_root).relativeFilePath(it.next());
        // The manual's pages are taken out of the comparison, so adding a page does not break it;
        // of them only the index page is required.
        QStringList manual = found.filter(QRegularExpression(QStringLiteral("^usr/share/doc/orvesta/manual/")));
        for (const QString &page : manual)
            found.removeOne(page);
        // Both lists are sorted, so only the set of paths counts, not the order the iterator
        // yields.
        found.sort();
        QStringList expected = expectedFiles();
        expected.sort();
        // Nothing more: no static library, no SQLite header, no texts beside the programs.
        QCOMPARE(found, expected);
        QVERIFY2(manual.contains(docDir + QStringLiteral("manual/index.html")), qPrintable(manual.join(u' ')));
        for (const QString &program : {QStringLiteral("usr/bin/orvesta"), QStringLiteral("usr/bin/orvesta-sql")})
            QVERIFY2(QFileInfo(inRoot(program)).isExecutable(), qPrintable(program));
    }

    // gzip -9n: no file name and no time stamp in the header, so the package is reproducible.
    void compressedFilesCarryNoNameOrTime()
    {
        // Only the gzipped paths of the expected list are checked, such as changelog.Debian.gz and
        // the man pages.
        for (const QString &path : expectedFiles().filter(QRegularExpression(QStringLiteral("\\.gz$")))) {
            const QByteArray bytes = testsupport::fileBytes(inRoot(path));
            // A gzip header is ten bytes starting with 1f 8b; byte 3 holds the flags, and 0x08 set
            // there means a file name follows the header.
            QVERIFY2(bytes.size() > 10 && bytes.startsWith("\x1f\x8b"), qPrintable(path));
            QVERIFY2((bytes.at(3) & 0x08) == 0, qPrintable(path + QStringLiteral(": file name stored")));
            // Bytes 4 to 7 hold the modification time; all zero means none was stored.
            QVERIFY2(bytes.mid(4, 4) == QByteArray(4, '\0'), qPrintable(path + QStringLiteral(": time stamp stored")));
        }
    }

    void controlFieldsAreComputedAndComplete()
    {
        // dpkg-deb -f prints the control fields, one "Name: value" line each.
        const Run fields = run(QStringLiteral("dpkg-deb"), {QStringLiteral("-f"), m_deb});
        QCOMPARE(fields.exitCode, 0);
        // Matches the field at the start of any line; a missing field gives an empty string, so
        // the comparisons below fail showing every field.
        auto field = [&](const QString &name) {
            const QRegularExpressionMatch m =
                QRegularExpression(QStringLiteral("^%1: (.*)$").arg(name), QRegularExpression::MultilineOption)
                    .match(fields.out);
            return m.hasMatch() ? m.captured(1) : QString();
        };
        QCOMPARE(field(QStringLiteral("Package")), QStringLiteral("orvesta"));
        QCOMPARE(field(QStringLiteral("Section")), QStringLiteral("database"));
        // The maintainer must read as a name, a space and an address in angle brackets, with no
        // space and a single @ splitting it.
        QVERIFY2(QRegularExpression(QStringLiteral("^.+ <[^ @]+@[^ @]+>$")).match(field(QStringLiteral("Maintainer"))).hasMatch(),
                 qPrintable(fields.out));
        QVERIFY2(field(QStringLiteral("Description")).contains(QLatin1String("IBM i")), qPrintable(fields.out));
        // Found by dpkg-shlibdeps in the programs, not typed: Qt and the C library with versions.
        const QString depends = field(QStringLiteral("Depends"));
        // Each library must carry a minimum version, so a bare name without "(>= " fails.
        for (const QString &library : {QStringLiteral("libqt6core6 (>= "), QStringLiteral("libqt6widgets6 (>= "),
                                      QStringLiteral("libc6 (>= ")})
            QVERIFY2(depends.contains(library), qPrintable(depends));
    }

    void installedSqlRunsOnAFreshDataDirectory()
    {
        // The data directory does not exist yet; the program has to create it along with its demo
        // system's file.
        const QString data = m_work.filePath(QStringLiteral("data"));
        const Run sql = run(inRoot(QStringLiteral("usr/bin/orvesta-sql")),
                            {QStringLiteral("--data-dir"), data, QStringLiteral("-c"),
                             QStringLiteral("SELECT CMCUST, CMNAME FROM ORVDEMO.CUSTMAST WHERE CMCUST = 100100")});
        QVERIFY2(sql.exitCode == 0, qPrintable(sql.err));
        // The header is on the first line and the first row on the third, with one more line
        // between them.
        const QStringList lines = sql.out.split(u'\n');
        QVERIFY2(lines.size() >= 3, qPrintable(sql.out));
        QVERIFY2(lines[0].startsWith(QLatin1String("CMCUST")) && lines[0].contains(QLatin1String("CMNAME")),
                 qPrintable(sql.out));
        QVERIFY2(lines[2].startsWith(QLatin1String("100100")), qPrintable(sql.out));
        QVERIFY2(sql.out.contains(QLatin1String("1 row selected.")), qPrintable(sql.out));
        // After the run the fresh directory holds the demo system's file.
        QVERIFY(QFileInfo::exists(QDir(data).filePath(QStringLiteral("DEMO400.orvhost"))));
    }

    // Without --data-dir the installed program keeps its systems in the user's configuration
    // directory, though the unpacked root's bin directory is writable.
    void installedProgramKeepsDataInTheUserConfigDirectory()
    {
        const QString home = m_work.filePath(QStringLiteral("home"));
        QVERIFY(QDir().mkpath(home));
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // ORVESTA_HOME is removed so it cannot choose the directory; HOME and XDG_CONFIG_HOME
        // point into the work directory, so the real user's files stay untouched.
        env.remove(QStringLiteral("ORVESTA_HOME"));
        env.insert(QStringLiteral("HOME"), home);
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), home + QStringLiteral("/.config"));
        const Run sql = run(inRoot(QStringLiteral("usr/bin/orvesta-sql")),
                            {QStringLiteral("-c"), QStringLiteral("VALUES 1")}, env);
        QVERIFY2(sql.exitCode == 0, qPrintable(sql.err));
        // The configuration directory is taken from XDG_CONFIG_HOME, so the system file lands
        // under home/.config.
        QVERIFY(QFileInfo::exists(home + QStringLiteral("/.config/Orvesta/DEMO400.orvhost")));
        // The bin directory still holds just the two programs, so nothing was written beside them.
        QCOMPARE(QDir(inRoot(QStringLiteral("usr/bin"))).entryList(QDir::Files),
                 (QStringList{QStringLiteral("orvesta"), QStringLiteral("orvesta-sql")}));
    }

    // The programs' own lookups find the manual and the texts where the package put them.
    void installedProgramsFindTheirDocumentation()
    {
        // The lookups are given the unpacked bin directory and derive the documentation's place
        // from it.
        const QString bin = inRoot(QStringLiteral("usr/bin"));
        QCOMPARE(client::manualIndex(bin), inRoot(docDir + QStringLiteral("manual/index.html")));
        const QDir texts(client::textDirectory(bin));
        QCOMPARE(texts.absolutePath(), QDir(inRoot(docDir)).absolutePath());
        QVERIFY(QString::fromUtf8(testsupport::fileBytes(texts.filePath(QStringLiteral("Readme.txt"))))
                    .contains(QLatin1String("Orvesta")));
        QVERIFY(QString::fromUtf8(testsupport::fileBytes(texts.filePath(QStringLiteral("License.txt"))))
                    .contains(QLatin1String("GNU GENERAL PUBLIC LICENSE")));
    }

    void desktopEntryAndMetainfoAreValid()
    {
        const QString desktop =
            QString::fromUtf8(testsupport::fileBytes(inRoot(QStringLiteral("usr/share/applications/orvesta.desktop"))));
        // Each wanted line includes its newline, so a longer value, such as an Exec line with
        // extra arguments, does not match.
        for (const QString &line : {QStringLiteral("Exec=orvesta\n"), QStringLiteral("Icon=orvesta\n"),
                                   QStringLiteral("Categories=Development;Database;\n")})
            QVERIFY2(desktop.contains(line), qPrintable(desktop));
        const QString metainfo = inRoot(QStringLiteral("usr/share/metainfo/io.github.orvesta.Orvesta.metainfo.xml"));
        QVERIFY(QString::fromUtf8(testsupport::fileBytes(metainfo)).contains(QLatin1String("orvesta.desktop")));
        // The validators are optional: without desktop-file-validate that check is left out;
        // without appstreamcli the test is skipped only after the desktop checks have passed.
        if (!QStandardPaths::findExecutable(QStringLiteral("desktop-file-validate")).isEmpty()) {
            const Run v = run(QStringLiteral("desktop-file-validate"),
                              {inRoot(QStringLiteral("usr/share/applications/orvesta.desktop"))});
            // Any output, warnings included, fails the check, not just a non-zero exit.
            QVERIFY2(v.exitCode == 0 && v.out.isEmpty(), qPrintable(v.out + v.err));
        }
        if (QStandardPaths::findExecutable(QStringLiteral("appstreamcli")).isEmpty())
            QSKIP("appstreamcli is not installed");
        // --no-net keeps the validation offline.
        const Run v = run(QStringLiteral("appstreamcli"), {QStringLiteral("validate"), QStringLiteral("--no-net"), metainfo});
        QVERIFY2(v.exitCode == 0, qPrintable(v.out + v.err));
    }

    void lintianReportsNoError()
    {
        if (QStandardPaths::findExecutable(QStringLiteral("lintian")).isEmpty())
            QSKIP("lintian is not installed");
        // --fail-on error gives a non-zero exit only for errors; the output is also searched for
        // lines starting with "E: ".
        const Run l = run(QStringLiteral("lintian"), {QStringLiteral("--fail-on"), QStringLiteral("error"), m_deb});
        QVERIFY2(l.exitCode == 0, qPrintable(l.out + l.err));
        QVERIFY2(!l.out.contains(QRegularExpression(QStringLiteral("^E: "), QRegularExpression::MultilineOption)),
                 qPrintable(l.out));
    }
};

// No GUI application is created; the tests only run processes and read files.
QTEST_GUILESS_MAIN(TstPackage)
#include "tst_package.moc"
