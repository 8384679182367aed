// The demo system a new data directory starts with: the ORVDEMO library with a file of
// every kind, keys, texts and believable rows.
#include "emulator/hoststore.h"
#include "emulator/job.h"
#include "testsupport.h"

using testsupport::rows;
using testsupport::value;

// Checks what a fresh data directory holds before any test changes it: the DEMO400 system with its
// ORVDEMO library. Queries go through SQL, except for the catalogue details that only an emu::Job
// shows.
class TstDemoSeed : public QObject {
    Q_OBJECT

private:
    testsupport::DataDir m_dir;
    std::unique_ptr<emu::EmuConnection> m_c;

private slots:
    void initTestCase()
    {
        // A new data directory already lists exactly one system, DEMO400, before anyone connects.
        QCOMPARE(emu::HostStore::systems(m_dir.path()), QStringList{QStringLiteral("DEMO400")});
        m_c = testsupport::connectEmbedded(m_dir.path());
    }

    // Types P, T, V and A come from SYSTABLES. The source file is also type P, and its FILE_TYPE S
    // sets it apart.
    void filesOfEveryKind_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("type");     // SYSTABLES TABLE_TYPE
        QTest::addColumn<QString>("fileType"); // D data, S source
        QTest::newRow("physical") << "CUSTMAST"
                                  << "P"
                                  << "D";
        QTest::newRow("physical two keys") << "ORDDTL"
                                           << "P"
                                           << "D";
        QTest::newRow("sql table") << "INVOICES"
                                   << "T"
                                   << "D";
        QTest::newRow("view") << "OPENORDERS"
                              << "V"
                              << "D";
        QTest::newRow("alias") << "CUSTALIAS"
                               << "A"
                               << "D";
        QTest::newRow("source") << "QDDSSRC"
                                << "P"
                                << "S";
    }

    void filesOfEveryKind()
    {
        QFETCH(QString, file);
        QFETCH(QString, type);
        QFETCH(QString, fileType);
        const QList<db::Row> r = rows(*m_c,
                                      QStringLiteral("SELECT TABLE_TYPE, FILE_TYPE, TABLE_TEXT FROM QSYS2.SYSTABLES "
                                                     "WHERE TABLE_SCHEMA = 'ORVDEMO' AND TABLE_NAME = ?"),
                                      db::Params{file});
        // Exactly one catalogue row per file name in ORVDEMO.
        QCOMPARE(r.size(), 1);
        QCOMPARE(r[0][0].toString(), type);
        QCOMPARE(r[0][1].toString(), fileType);
        // Aliases are exempt from the text check.
        if (type != u"A")
            QVERIFY2(!r[0][2].toString().isEmpty(), "every demo file has a text");
        // Only data files are counted for rows, so the source file is skipped.
        if (fileType == u"D")
            QVERIFY(value(*m_c, QStringLiteral("SELECT COUNT(*) FROM ORVDEMO.%1").arg(file)).toLongLong() > 0);
    }

    void physicalFilesAreKeyedAndDescribed()
    {
        const QList<db::Row> keys =
            rows(*m_c, QStringLiteral("SELECT DBKFLD FROM QSYS.QADBKFLD WHERE DBKLIB = 'ORVDEMO' "
                                      "AND DBKFIL = 'ORDDTL' ORDER BY DBKPOS"));
        // ORDDTL's key is ODORD then ODLINE, in DBKPOS order.
        QCOMPARE(keys.size(), 2);
        QCOMPARE(keys[0][0].toString(), QStringLiteral("ODORD"));
        QCOMPARE(keys[1][0].toString(), QStringLiteral("ODLINE"));
        // Every CUSTMAST column must have both a text and a heading, so the count of columns
        // missing either is 0.
        QCOMPARE(value(*m_c, QStringLiteral(
                                 "SELECT COUNT(*) FROM QSYS2.SYSCOLUMNS WHERE TABLE_SCHEMA = 'ORVDEMO' "
                                 "AND TABLE_NAME = 'CUSTMAST' AND (COLUMN_TEXT IS NULL OR COLUMN_HEADING IS NULL)"))
                     .toLongLong(),
                 0);
        // A unique key refuses a duplicate.
        QCOMPARE(testsupport::errorId(
                     *m_c, QStringLiteral("INSERT INTO ORVDEMO.ORDDTL (ODORD, ODLINE) "
                                          "SELECT ODORD, ODLINE FROM ORVDEMO.ORDDTL FETCH FIRST 1 ROW ONLY")),
                 QStringLiteral("SQL0803"));
    }

    // The key query of the definition tabs: every column of the catalogue file, by parameters.
    void keyCatalogueColumns()
    {
        // The SQL is lower case, like the query it stands for. The parameters follow its order:
        // file first, then library.
        auto cursor = m_c->openCursor(QStringLiteral("select * from qsys.qadbkfld where DBKFIL = ? and DBKLIB = ?"),
                                      db::Params{QStringLiteral("CUSTNAME"), QStringLiteral("ORVDEMO")});
        QStringList names;
        // The column names come from the cursor before any fetch, and they fix the indexes used
        // below.
        for (const db::ColumnInfo &c : cursor->columns())
            names << c.name;
        for (const char *name :
             {"DBKLIB", "DBKFIL", "DBKFMT", "DBKFLD", "DBKPOS", "DBKORD", "DBKATR", "DBKFMP", "DBKLB2"})
            QVERIFY2(names.contains(QLatin1String(name)), name);
        QList<db::Row> all;
        // Fetches in batches of 10 until the cursor reports the end.
        while (!cursor->atEnd())
            all += cursor->fetch(10);
        // CUSTNAME has a single key field.
        QCOMPARE(all.size(), 1);
        const db::Row &key = all.first();
        // The columns are looked up by name. If a name were missing, indexOf gives -1, value()
        // returns an empty QVariant and the comparison fails instead of reading a wrong column.
        QCOMPARE(key.value(names.indexOf(QStringLiteral("DBKFLD"))).toString(), QStringLiteral("CMNAME"));
        QCOMPARE(key.value(names.indexOf(QStringLiteral("DBKPOS"))).toInt(), 1);
        // DBKATR and DBKLB2 are blank and DBKFMP is 0 for this key.
        QCOMPARE(key.value(names.indexOf(QStringLiteral("DBKATR"))).toString().trimmed(), QString());
        QCOMPARE(key.value(names.indexOf(QStringLiteral("DBKFMP"))).toInt(), 0);
        QCOMPARE(key.value(names.indexOf(QStringLiteral("DBKLB2"))).toString().trimmed(), QString());
    }

    void dataIsConsistent()
    {
        // Every order line belongs to an order, every order to a customer.
        QCOMPARE(value(*m_c, QStringLiteral("SELECT COUNT(*) FROM ORVDEMO.ORDDTL D WHERE NOT EXISTS "
                                            "(SELECT 1 FROM ORVDEMO.ORDHDR H WHERE H.OHORD = D.ODORD)"))
                     .toLongLong(),
                 0);
        QCOMPARE(value(*m_c, QStringLiteral("SELECT COUNT(*) FROM ORVDEMO.ORDHDR H WHERE NOT EXISTS "
                                            "(SELECT 1 FROM ORVDEMO.CUSTMAST C WHERE C.CMCUST = H.OHCUST)"))
                     .toLongLong(),
                 0);
        // At least one invoice must be unpaid.
        QVERIFY(value(*m_c, QStringLiteral("SELECT COUNT(*) FROM ORVDEMO.INVOICES WHERE PAIDDATE IS NULL")).toLongLong()
                > 0);
    }

    void logicalFilesSelectAndOrder()
    {
        // The select/omit file holds exactly the active customers with a balance.
        QCOMPARE(value(*m_c, QStringLiteral("SELECT COUNT(*) FROM ORVDEMO.CUSTOPEN")).toLongLong(),
                 value(*m_c, QStringLiteral("SELECT COUNT(*) FROM ORVDEMO.CUSTMAST WHERE CMSTAT = 'A' AND CMBAL > 0"))
                     .toLongLong());
        QCOMPARE(value(*m_c, QStringLiteral("SELECT COUNT(*) FROM ORVDEMO.ORDOPEN")).toLongLong(),
                 value(*m_c, QStringLiteral("SELECT COUNT(*) FROM ORVDEMO.ORDHDR WHERE OHSTAT NOT IN ('I', 'X')"))
                     .toLongLong());
        // The keyed file reads in key order.
        const QList<db::Row> names = rows(*m_c, QStringLiteral("SELECT CMNAME FROM ORVDEMO.CUSTNAME"));
        // The demo has 60 customers. The check below compares neighbours by QString ordering,
        // which must never decrease.
        QCOMPARE(names.size(), 60);
        for (qsizetype i = 1; i < names.size(); ++i)
            QVERIFY(names[i - 1][0].toString() <= names[i][0].toString());
    }

    void membersAliasAndDdm()
    {
        // SALESHIST reads its first member (2024); the alias reads member Y2025.
        QCOMPARE(
            value(*m_c, QStringLiteral("SELECT MIN(SHYEAR) || '-' || MAX(SHYEAR) FROM ORVDEMO.SALESHIST")).toString(),
            QStringLiteral("2024-2024"));
        QCOMPARE(value(*m_c, QStringLiteral("SELECT MIN(SHYEAR) FROM ORVDEMO.HIST2025")).toLongLong(), 2025);
        // Opens a job directly on DEMO400's store as ORVUSER, reaching catalogue entries that SQL
        // does not show.
        emu::Job job(emu::HostStore::storePath(m_dir.path(), QStringLiteral("DEMO400")), QStringLiteral("DEMO400"),
                     QStringLiteral("ORVUSER"));
        // ddm() returns an optional, which has to be checked before use.
        const auto ddm = job.catalog().ddm(QStringLiteral("ORVDEMO"), QStringLiteral("REMCUST"));
        QVERIFY(ddm.has_value());
        QCOMPARE(ddm->remoteFile, QStringLiteral("CUSTMAST"));
        // SALESHIST has two members, 2024 and the Y2025 that HIST2025 reads.
        QCOMPARE(job.catalog().members(QStringLiteral("ORVDEMO"), QStringLiteral("SALESHIST")).size(), 2);
        int queries = 0;
        // Counts query definitions whose stored info is a SELECT statement.
        for (const emu::ObjectInfo &o : job.catalog().objects(QStringLiteral("ORVDEMO")))
            queries += o.type == u"*QRYDFN" && o.info.startsWith(QLatin1String("SELECT")) ? 1 : 0;
        QVERIFY(queries >= 2);
    }

    void sourceMembersHoldSource()
    {
        // An alias is the only way for SQL to read a single source member.
        m_c->executeDirect(QStringLiteral("CREATE ALIAS QTEMP.SRC FOR ORVDEMO.QDDSSRC(ORDDTL)"));
        const QList<db::Row> lines = rows(*m_c, QStringLiteral("SELECT SRCSEQ, SRCDTA FROM QTEMP.SRC ORDER BY SRCSEQ"));
        QVERIFY(lines.size() > 5);
        // SRCSEQ has two decimals, so the first line shows as 1.00.
        QCOMPARE(lines.first()[0].toString(), QStringLiteral("1.00"));
        bool hasKeyLine = false;
        for (const db::Row &l : lines)
            hasKeyLine = hasKeyLine || l[1].toString().mid(16, 1) == u"K";
        QVERIFY2(hasKeyLine, "the DDS member names its key fields");
    }
};

// Runs the test without a GUI application object.
QTEST_GUILESS_MAIN(TstDemoSeed)
#include "tst_demoseed.moc"
