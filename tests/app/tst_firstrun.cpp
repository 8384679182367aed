// The first start on a new data directory registers the demo library, so the tree is not
// empty; an alias file that exists, however empty, and a directory with systems stay as
// they are.
#include "app/firstrun.h"
#include "emulator/hoststore.h"
#include "host/aliasfile.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

class TstFirstRun : public QObject {
    Q_OBJECT

private slots:
    void newDirectoryGetsTheDemoRegistration()
    {
        QTemporaryDir dir;
        QVERIFY(registerDemoOnFirstRun(dir.path()));
        const QList<host::AliasRecord> records = host::ReadAliasFile(host::AliasFilePath(dir.path()));
        QCOMPARE(records.size(), 1);
        QCOMPARE(records.first().alias, QStringLiteral("Demo"));
        QCOMPARE(records.first().system, emu::HostStore::DemoSystem);
        QCOMPARE(records.first().library, QStringLiteral("ORVDEMO"));
        // The demo system the registration names comes with the first look at the systems.
        QVERIFY(emu::HostStore::systems(dir.path()).contains(emu::HostStore::DemoSystem));
        // A second start changes nothing.
        QVERIFY(!registerDemoOnFirstRun(dir.path()));
        QCOMPARE(host::ReadAliasFile(host::AliasFilePath(dir.path())).size(), 1);
    }

    void existingFilesStayAsTheyAre_data()
    {
        QTest::addColumn<bool>("emptyAliasFile");
        QTest::addColumn<bool>("systemPresent");
        QTest::newRow("empty alias file") << true << false;
        QTest::newRow("system without alias file") << false << true;
    }
    void existingFilesStayAsTheyAre()
    {
        QFETCH(bool, emptyAliasFile);
        QFETCH(bool, systemPresent);
        QTemporaryDir dir;
        const QString aliasPath = host::AliasFilePath(dir.path());
        if (emptyAliasFile) {
            QFile f(aliasPath);
            QVERIFY(f.open(QIODevice::WriteOnly));
        }
        if (systemPresent)
            QVERIFY(!emu::HostStore::systems(dir.path()).isEmpty());
        QVERIFY(!registerDemoOnFirstRun(dir.path()));
        if (emptyAliasFile)
            QCOMPARE(QFileInfo(aliasPath).size(), 0);
        else
            QVERIFY(!QFile::exists(aliasPath));
    }
};

QTEST_GUILESS_MAIN(TstFirstRun)
#include "tst_firstrun.moc"
