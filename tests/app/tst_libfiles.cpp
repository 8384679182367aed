// The library file lister follows its host component: listings on property changes, on a
// change of system, and none once either side is gone.
#include "app/libfiles.h"
#include "emulator/emuclient.h"
#include "emulator/hoststore.h"
#include "testsupport.h"

// Each test attaches TLibFiles lists to host::TmAS400 components, all served by one host client
// over a test data directory. The tests then check when listings run and when the lists follow a
// change of system.
class TstLibFiles : public QObject {
    Q_OBJECT

private:
    testsupport::DataDir m_dir;
    std::unique_ptr<client::HostClient> m_client;

private slots:
    // TEST400 is added to the store before the client is made, so that the client sees it. The
    // tests count on DEMO400 already holding ORVDEMO with its demo files.
    void initTestCase()
    {
        emu::HostStore::systems(m_dir.path());
        emu::HostStore::create(m_dir.path(), QStringLiteral("TEST400"), false);
        m_client = testsupport::hostClient(m_dir.path());
        // The same library on both systems, with other files.
        m_client->runCommand(QStringLiteral("TEST400"), QStringLiteral("CRTLIB LIB(ORVDEMO)"));
        // ONLYTEST exists only in TEST400's ORVDEMO, so a listing that holds it proves that the
        // list followed a switch to TEST400.
        m_client->runCommand(QStringLiteral("TEST400"), QStringLiteral("CRTSRCPF FILE(ORVDEMO/ONLYTEST)"));
    }

    void listsOnPropertyChanges_data()
    {
        QTest::addColumn<int>("select");
        QTest::addColumn<int>("attributes");
        QTest::addColumn<QString>("present");
        QTest::addColumn<QString>("absent");
        // The enum values travel as int through the data table and are cast back before use. An
        // empty "absent" skips the negative check.
        QTest::newRow("all") << int(TLibFiles::sfAll) << int(TLibFiles::faAll) << "CUSTALIAS"
                             << "";
        QTest::newRow("source only") << int(TLibFiles::sfSource) << int(TLibFiles::faAll) << "QDDSSRC"
                                     << "CUSTMAST";
        QTest::newRow("logical") << int(TLibFiles::sfAll) << int(TLibFiles::faLogical) << "CUSTOPEN"
                                 << "CUSTMAST";
    }

    void listsOnPropertyChanges()
    {
        QFETCH(int, select);
        QFETCH(int, attributes);
        QFETCH(QString, present);
        QFETCH(QString, absent);
        host::TmAS400 as400(*m_client, QStringLiteral("AS400"));
        TLibFiles files;
        files.SetAS400(&as400);
        // Set up inactive (as when created with the window), then list on the library.
        files.SetActive(false);
        files.SetSelectFiles(TLibFiles::TSelectFiles(select));
        files.SetFileAttributes(TLibFiles::TFileAttributes(attributes));
        files.SetActive(true);
        files.SetLibName(QStringLiteral("ORVDEMO"));
        QVERIFY(files.names().contains(present));
        if (!absent.isEmpty())
            QVERIFY(!files.names().contains(absent));
    }

    void inactiveListsNothingButFollowsTheSystem()
    {
        host::TmAS400 as400(*m_client, QStringLiteral("AS400"));
        TLibFiles files;
        files.SetActive(false);
        files.SetAS400(&as400);
        // If the second call registered a second listener, the system change below would list
        // twice; the exact one-entry comparison would then catch a duplicate.
        files.SetAS400(&as400); // twice: still one listener
        files.SetLibName(QStringLiteral("ORVDEMO"));
        // An inactive list ignores SetLibName, yet a system change still lists it.
        QCOMPARE(files.count(), 0);
        as400.SetSysName(QStringLiteral("TEST400"));
        QCOMPARE(files.names(), QStringList{QStringLiteral("ONLYTEST")});
        // Back on the demo system: the same library there.
        as400.SetSysName(QStringLiteral("DEMO400"));
        QVERIFY(files.names().contains(QStringLiteral("CUSTMAST")));
        QVERIFY(!files.names().contains(QStringLiteral("ONLYTEST")));
    }

    void twoListsOnOneComponentKeepTheirOwnListeners()
    {
        host::TmAS400 as400(*m_client, QStringLiteral("AS400"));
        TLibFiles first, second;
        first.SetAS400(&as400);
        second.SetAS400(&as400);
        first.SetLibName(QStringLiteral("ORVDEMO"));
        second.SetLibName(QStringLiteral("ORVDEMO"));
        // Detaching the first must leave the second attached.
        first.SetAS400(nullptr);
        as400.SetSysName(QStringLiteral("TEST400"));
        QCOMPARE(second.names(), QStringList{QStringLiteral("ONLYTEST")});
        QVERIFY(first.names().contains(QStringLiteral("CUSTMAST")));
    }

    void noLibraryListsNothing()
    {
        // A change of system before any library was chosen must not reach the host.
        host::TmAS400 as400(*m_client, QStringLiteral("AS400"));
        TLibFiles files;
        files.SetAS400(&as400);
        as400.SetSysName(QStringLiteral("TEST400"));
        // With no library chosen, the list stays empty after the system changes.
        QCOMPARE(files.count(), 0);
    }

    void destroyedComponentIsForgotten()
    {
        TLibFiles files;
        {
            // The component dies at the end of this block while the list outlives it.
            host::TmAS400 as400(*m_client, QStringLiteral("AS400"));
            files.SetAS400(&as400);
            files.SetLibName(QStringLiteral("ORVDEMO"));
        }
        // The list has cleared its pointer to the component but kept the entries listed before.
        QVERIFY(files.AS400() == nullptr);
        QVERIFY(files.count() > 0);
    }

    void failedListingReachesTheCaller()
    {
        host::TmAS400 as400(*m_client, QStringLiteral("AS400"));
        TLibFiles files;
        files.SetAS400(&as400);
        // The host error escapes SetLibName as an exception and leaves the list empty.
        QVERIFY_THROWS_EXCEPTION(std::exception, files.SetLibName(QStringLiteral("NOSUCHLIB")));
        QCOMPARE(files.count(), 0);
    }
};

// Full application object, because the forms under test are widgets.
QTEST_MAIN(TstLibFiles)
#include "tst_libfiles.moc"
