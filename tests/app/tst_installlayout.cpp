// Where the programs look for their data directory and documentation, from the build tree
// and installed (<prefix>/bin beside <prefix>/share/doc/orvesta).
#include "client/datadir.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Creates the parent directories and then a one-byte file. It returns true only when the file
// opened and exactly one byte was written. The result of mkpath is not checked, because a missing
// directory already shows up as a failed open.
bool touch(const QString &path)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write("x") == 1;
}

} // namespace

// Builds small directory trees in temporary directories and checks where
// client::userDataDirectory, defaultDataDirectory, installedDocDirectory, textDirectory and
// manualIndex point for each layout.
class TstInstallLayout : public QObject {
    Q_OBJECT

    QTemporaryDir m_config;

private slots:
    // Pointing XDG_CONFIG_HOME at a private temporary directory makes every expected user
    // directory <m_config>/Orvesta, whatever the real home holds. QtTest runs this before any test
    // function reads the variable.
    void initTestCase()
    {
        QVERIFY(m_config.isValid());
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_config.path()));
    }

    // The two rows differ only in the organization name. Both expect the same path, so the
    // organization must never become part of the user directory.
    void userDirectoryIsTheSameForBothPrograms_data()
    {
        QTest::addColumn<QString>("organization");
        QTest::newRow("orvesta-sql, no organisation") << QString();
        QTest::newRow("orvesta, with its organisation") << QStringLiteral("Delvane");
    }
    void userDirectoryIsTheSameForBothPrograms()
    {
        QFETCH(QString, organization);
        QCoreApplication::setOrganizationName(organization);
        QCOMPARE(client::userDataDirectory(), QDir(m_config.path()).filePath(QStringLiteral("Orvesta")));
        // The organization is cleared again so that later tests start from an empty name.
        QCoreApplication::setOrganizationName(QString());
    }

    void defaultDataDirectory_data()
    {
        QTest::addColumn<bool>("installed");
        QTest::addColumn<bool>("inProgramDir");
        QTest::newRow("build tree: next to the program") << false << true;
        // The unpacked root is writable, as /usr/bin is for root: still the user's directory.
        QTest::newRow("installed: the user's directory") << true << false;
    }
    // With no usr/share/doc/orvesta beside usr/bin, the program directory itself is the data
    // directory. With it, the result is the user directory, even though the temporary root is
    // writable.
    void defaultDataDirectory()
    {
        QFETCH(bool, installed);
        QFETCH(bool, inProgramDir);
        // Each row gets a fresh root, removed when it goes out of scope, so the doc directory from
        // the installed row never leaks into the build-tree row.
        QTemporaryDir root;
        const QString bin = root.filePath(QStringLiteral("usr/bin"));
        QVERIFY(QDir().mkpath(bin));
        if (installed)
            QVERIFY(QDir().mkpath(root.filePath(QStringLiteral("usr/share/doc/orvesta"))));
        QCoreApplication::setOrganizationName(QStringLiteral("Delvane"));
        const QString dir = client::defaultDataDirectory(bin);
        // The name is reset before QCOMPARE, because a failing QCOMPARE returns from the function
        // and would otherwise leave "Delvane" set for the tests that follow.
        QCoreApplication::setOrganizationName(QString());
        QCOMPARE(dir, inProgramDir ? bin : QDir(m_config.path()).filePath(QStringLiteral("Orvesta")));
    }

    // An empty program directory has nothing to probe: data falls back to the user directory and
    // there is no installed doc directory.
    void noProgramDirectoryMeansTheUserDirectory()
    {
        QCOMPARE(client::defaultDataDirectory(QString()), client::userDataDirectory());
        QCOMPARE(client::installedDocDirectory(QString()), QString());
    }

    // Which of the places holding documentation the programs read, by the files present.
    void documentationIsFound_data()
    {
        // files are created relative to the temporary root. texts and manual are expected paths
        // relative to it, and an empty manual means no index at all.
        QTest::addColumn<QStringList>("files");
        QTest::addColumn<QString>("texts");
        QTest::addColumn<QString>("manual");
        const QString installedManual = QStringLiteral("usr/share/doc/orvesta/manual/index.html");
        QTest::newRow("installed") << QStringList{installedManual, QStringLiteral("usr/share/doc/orvesta/Readme.txt")}
                                   << QStringLiteral("usr/share/doc/orvesta") << installedManual;
        // An installed manual wins over a docs directory that happens to lie above.
        QTest::newRow("installed beside docs") << QStringList{installedManual, QStringLiteral("usr/docs/manual/index.html")}
                                               << QStringLiteral("usr/share/doc/orvesta") << installedManual;
        QTest::newRow("build tree, manual above") << QStringList{QStringLiteral("usr/docs/manual/index.html")}
                                                  << QStringLiteral("usr/bin") << QStringLiteral("usr/docs/manual/index.html");
        QTest::newRow("build tree, manual in source")
            << QStringList{QStringLiteral("src/docs/manual/index.html")} << QStringLiteral("usr/bin")
            << QStringLiteral("src/docs/manual/index.html");
        QTest::newRow("no manual anywhere") << QStringList{} << QStringLiteral("usr/bin") << QString();
    }
    void documentationIsFound()
    {
        QFETCH(QStringList, files);
        QFETCH(QString, texts);
        QFETCH(QString, manual);
        QTemporaryDir root;
        const QString bin = root.filePath(QStringLiteral("usr/bin"));
        QVERIFY(QDir().mkpath(bin));
        for (const QString &file : files)
            QVERIFY(touch(root.filePath(file)));
        QCOMPARE(client::textDirectory(bin), root.filePath(texts));
        // An empty manual is compared with QString() rather than root.filePath(""), which would be
        // the root itself. The second argument gives manualIndex <root>/src as the source tree to
        // search.
        QCOMPARE(client::manualIndex(bin, root.filePath(QStringLiteral("src"))),
                 manual.isEmpty() ? QString() : root.filePath(manual));
    }
};

// GUI-less main: the test needs only a QCoreApplication.
QTEST_GUILESS_MAIN(TstInstallLayout)
#include "tst_installlayout.moc"
