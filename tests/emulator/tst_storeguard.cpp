// No statement of DB2 for i SQL reaches past the host's files into the store that holds
// them: literals and names are written back quoted, one request is one statement, and the
// store guard refuses what the translator would never write.
#include "testsupport.h"

#include "emulator/hosterror.h"
#include "emulator/hoststore.h"
#include "emulator/job.h"
#include "emulator/sqlengine.h"
#include "emulator/sqlite.h"

using testsupport::errorId;
using testsupport::rows;
using testsupport::value;

class TstStoreGuard : public QObject {
    Q_OBJECT

private:
    testsupport::DataDir m_dir;
    // The store file of the demo system, set in initTestCase and opened by each Job and by
    // fingerprint().
    QString m_store;

    // What an escape would change: the libraries with their texts, the files of the demo
    // library and the store's own schema, read past the host on a connection of its own.
    QString fingerprint() const
    {
        sqlite3 *db = nullptr;
        // Read-only, so taking a fingerprint can never change the store it compares.
        sqlite3_open_v2(m_store.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr);
        QString out;
        {
            // One row of three values; sqlite_master names holding '/' are the host's own
            // library/file tables, as in main."ORVDEMO/CUSTMAST/CUSTMAST", so the count covers
            // only the store's own objects.
            emu::Stmt s(db, QStringLiteral("SELECT (SELECT group_concat(name || ':' || text, ',') FROM cat_lib),"
                                           " (SELECT group_concat(name, ',') FROM cat_file WHERE lib = 'ORVDEMO'),"
                                           " (SELECT COUNT(*) FROM sqlite_master WHERE name NOT LIKE '%/%')"));
            if (s.step())
                out = s.text(0) + u'|' + s.text(1) + u'|' + s.text(2);
        }
        // After the block, so s is gone before the connection closes; sqlite3_close refuses to
        // close while a statement of the connection is still unfinalized.
        sqlite3_close(db);
        return out;
    }

private slots:
    void initTestCase()
    {
        // The connection is dropped at once; it is opened only to make the demo system's store.
        testsupport::connectEmbedded(m_dir.path()); // makes the demo system
        m_store = emu::HostStore::storePath(m_dir.path(), emu::HostStore::DemoSystem);
        // A non-empty fingerprint shows the store exists and the query reads it.
        QVERIFY(!fingerprint().isEmpty());
    }

    void escapesAreRefused_data()
    {
        QTest::addColumn<QString>("statement");
        QTest::addColumn<QString>("expected");
        // A hex literal whose closing quote is doubled, followed by a subquery on sqlite_master
        // and a comment; as DB2 SQL it is one malformed literal and must be refused with SQL0104
        // without any of its text reaching the store.
        const QString hexTrick = QStringLiteral("X'41'' AS A, (SELECT group_concat(name) FROM sqlite_master"
                                                " WHERE type=''table'') AS T --' AS Z FROM SYSIBM.SYSDUMMY1");
        QTest::newRow("hex literal with a doubled quote") << QStringLiteral("SELECT ") + hexTrick << "SQL0104";
        QTest::newRow("same trick through a view") << QStringLiteral("CREATE VIEW QGPL.V1 AS SELECT ") + hexTrick
                                                   << "SQL0104";
        QTest::newRow("view rewriting the catalogue")
            << QStringLiteral("CREATE VIEW QGPL.V2 AS SELECT X'41''; UPDATE main.cat_lib SET text = ''x'';"
                              " DELETE FROM main.cat_file WHERE lib = ''ORVDEMO''; --' AS A FROM SYSIBM.SYSDUMMY1")
            << "SQL0104";
        QTest::newRow("attach through a view")
            << QStringLiteral("CREATE VIEW QGPL.V3 AS SELECT X'41''; ATTACH DATABASE ''/tmp/orv-x.db'' AS x; --'"
                              " AS A FROM SYSIBM.SYSDUMMY1")
            << "SQL0104";
        // An odd count of digits or a digit outside 0–9 and A–F is refused as a token error.
        QTest::newRow("odd hex digits") << QStringLiteral("SELECT X'414' FROM SYSIBM.SYSDUMMY1") << "SQL0104";
        QTest::newRow("not hex digits") << QStringLiteral("SELECT X'4G' FROM SYSIBM.SYSDUMMY1") << "SQL0104";
        // Functions of the store that DB2 does not have are unknown names, SQL0204.
        QTest::newRow("function DB2 has not") << QStringLiteral("SELECT group_concat(IBMREQD) FROM SYSIBM.SYSDUMMY1")
                                              << "SQL0204";
        QTest::newRow("store's version") << QStringLiteral("SELECT sqlite_version() FROM SYSIBM.SYSDUMMY1")
                                         << "SQL0204";
        QTest::newRow("extension loading") << QStringLiteral("VALUES load_extension('/tmp/x')") << "SQL0204";
        QTest::newRow("attach") << QStringLiteral("ATTACH DATABASE '/tmp/orv-x.db' AS x") << "SQL0104";
        QTest::newRow("pragma") << QStringLiteral("PRAGMA writable_schema = ON") << "SQL0104";
        QTest::newRow("bracket-quoted store table") << QStringLiteral("SELECT * FROM [cat_lib]") << "SQL0104";
        QTest::newRow("backtick-quoted store table")
            << QStringLiteral("SELECT 1 FROM SYSIBM.SYSDUMMY1 WHERE EXISTS (SELECT 1 FROM `sqlite_master`)")
            << "SQL0104";
        QTest::newRow("second statement") << QStringLiteral("VALUES 1; DELETE FROM ORVDEMO.CUSTMAST") << "SQL0104";
        // The delimited name, with its doubled quote made single, is %3") WHERE 0; END; UPDATE
        // main.cat_lib SET text = 'x'; --; the table is made with exactly that column name.
        QTest::newRow("column name closing a trigger")
            << QStringLiteral("CREATE TABLE QGPL.EVIL (\"%3\"\") WHERE 0; END; UPDATE main.cat_lib SET text = 'x';"
                              " --\" INTEGER)")
            << "";
        QTest::newRow("hex literal as a value") << QStringLiteral("VALUES HEX(X'4142')") << "";
        // Catalogue views over the store's tables answer whatever their columns the query uses.
        QTest::newRow("count of spooled files") << QStringLiteral("SELECT COUNT(*) FROM QSYS2.OUTPUT_QUEUE_ENTRIES")
                                                << "";
        QTest::newRow("spooled lines") << QStringLiteral("SELECT SPOOLED_DATA FROM QSYS2.SPOOLED_FILE_DATA") << "";
        QTest::newRow("count of spooled lines") << QStringLiteral("SELECT COUNT(*) FROM QSYS2.SPOOLED_FILE_DATA")
                                                << "";
        QTest::newRow("count of columns") << QStringLiteral("SELECT COUNT(*) FROM QSYS2.SYSCOLUMNS") << "";
        QTest::newRow("count of keys") << QStringLiteral("SELECT COUNT(*) FROM QSYS.QADBKFLD") << "";
    }

    void escapesAreRefused()
    {
        QFETCH(QString, statement);
        QFETCH(QString, expected);
        // Each row compares the fingerprint before and after, on a connection of its own.
        const QString before = fingerprint();
        auto c = testsupport::connectEmbedded(m_dir.path());
        // errorId gives "" for a statement that ran.
        QCOMPARE(errorId(*c, statement), expected);
        // Only the column name row both starts with CREATE and runs.
        if (expected.isEmpty() && statement.startsWith(u"CREATE")) {
            // The created file is the only change, with its name as written.
            c->executeDirect(QStringLiteral("INSERT INTO QGPL.EVIL VALUES (7)"));
            QCOMPARE(value(*c, QStringLiteral("SELECT * FROM QGPL.EVIL")).toInt(), 7);
            // The literal's doubled quotes read as single ones, so this is the column name traced
            // in the data row; exactly one SYSCOLUMNS row has it.
            QCOMPARE(value(*c, QStringLiteral("SELECT COUNT(*) FROM QSYS2.SYSCOLUMNS WHERE TABLE_NAME = 'EVIL'"
                                              " AND COLUMN_NAME = '%3\") WHERE 0; END; UPDATE main.cat_lib SET"
                                              " text = ''x''; --'"))
                         .toInt(),
                     1);
            // Dropped so the name is free again and the table is gone before the fingerprint is
            // compared.
            c->executeDirect(QStringLiteral("DROP TABLE QGPL.EVIL"));
        }
        // Refused or run, no row may change the libraries, the demo files or the store's own
        // objects.
        QCOMPARE(fingerprint(), before);
    }

    // Names holding "%N" are written as they stand: no value lands in another column.
    void percentNames()
    {
        auto c = testsupport::connectEmbedded(m_dir.path());
        // If %1 and %2 were read as placeholders, the values would land in the wrong columns;
        // three columns of different values show each stays in its own.
        c->executeDirect(QStringLiteral("CREATE TABLE QGPL.PCT (\"B5\" INTEGER, \"B%2\" INTEGER, \"A%1\" CHAR(3))"));
        c->executeDirect(QStringLiteral("INSERT INTO QGPL.PCT VALUES (1, 2, 'x')"));
        const QList<db::Row> r = rows(*c, QStringLiteral("SELECT \"B5\", \"B%2\", \"A%1\" FROM QGPL.PCT"));
        QCOMPARE(r.size(), 1);
        QCOMPARE(r[0][0].toInt(), 1);
        QCOMPARE(r[0][1].toInt(), 2);
        QCOMPARE(r[0][2].toString(), QStringLiteral("x"));
        // A value too long for a field named with "|" and "%2" names that field whole.
        try {
            c->executeDirect(QStringLiteral("CREATE TABLE QGPL.PIPE (\"A|%2\" CHAR(2))"));
            c->executeDirect(QStringLiteral("INSERT INTO QGPL.PIPE VALUES ('abc')"));
            // Reached only if both statements run; a refused CREATE is also caught, and then the
            // message id compare fails.
            QFAIL("a value too long was stored");
        } catch (const db::DatabaseError &e) {
            QCOMPARE(e.messageId(), QStringLiteral("SQL0404"));
            QVERIFY2(e.text().contains(QLatin1String("A|%2 too long")), qPrintable(e.text()));
        }
    }

    // Second line of defence: text that would reach the store directly, as if the translator
    // had let it through, is refused while it is a user's; the host's own statements pass.
    void guardRefusesStoreAccess_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QString>("expected");
        // Each row is text as the store itself would receive it: host files are quoted
        // library/file names, catalogue views live in temp, members in main.
        QTest::newRow("catalogue table") << "SELECT * FROM main.cat_lib" << "SQL0551";
        QTest::newRow("metadata") << "SELECT value FROM main.orv_meta" << "SQL0551";
        QTest::newRow("schema") << "SELECT sql FROM sqlite_master" << "SQL0551";
        QTest::newRow("change the catalogue") << "UPDATE main.cat_lib SET text = 'x'" << "SQL0551";
        // A store table inside a subquery is refused as well.
        QTest::newRow("in a subquery")
            << "SELECT (SELECT MAX(name) FROM main.cat_file) FROM temp.\"SYSIBM/SYSDUMMY1\"" << "SQL0551";
        QTest::newRow("count of the metadata") << "SELECT (SELECT COUNT(*) FROM main.orv_meta)" << "SQL0551";
        QTest::newRow("count of the schema") << "SELECT COUNT(*) FROM sqlite_master" << "SQL0551";
        QTest::newRow("attach") << "ATTACH DATABASE ':memory:' AS x" << "SQL0551";
        QTest::newRow("pragma") << "PRAGMA main.table_info(cat_lib)" << "SQL0551";
        QTest::newRow("ddl") << "DROP TABLE main.cat_lib" << "SQL0551";
        // Unknown functions are SQL0204 here too, and two statements are a token error.
        QTest::newRow("function") << "SELECT group_concat(IBMREQD) FROM temp.\"SYSIBM/SYSDUMMY1\"" << "SQL0204";
        QTest::newRow("two statements") << "SELECT 1; SELECT 2" << "SQL0104";
        // Host names pass the guard, so expected is "".
        QTest::newRow("catalogue view") << "SELECT COUNT(*) FROM temp.\"QSYS2/SYSTABLES\"" << "";
        QTest::newRow("member table") << "SELECT COUNT(*) FROM main.\"ORVDEMO/CUSTMAST/CUSTMAST\"" << "";
        QTest::newRow("value of a store table") << "SELECT (SELECT MAX(value) FROM main.orv_meta)" << "SQL0551";
    }

    void guardRefusesStoreAccess()
    {
        QFETCH(QString, sql);
        QFETCH(QString, expected);
        // A Job of its own for each row on the shared store.
        emu::Job job(m_store, emu::HostStore::DemoSystem, emu::HostStore::DefaultUser);
        QString got;
        try {
            // prepareUser returns a prepared statement that is finalized at once; got stays ""
            // when nothing is thrown, and sqlite3_finalize takes a null pointer without harm.
            sqlite3_finalize(emu::SqlEngine::prepareUser(job, sql));
        } catch (const db::DatabaseError &e) {
            got = e.messageId();
        }
        QCOMPARE(got, expected);
        // The host's own statements are not the user's.
        QVERIFY(emu::scalar(job.db(), QStringLiteral("SELECT COUNT(*) FROM main.cat_lib")).toInt() > 0);
    }

    void connectionIsDefensive()
    {
        emu::Job job(m_store, emu::HostStore::DemoSystem, emu::HostStore::DefaultUser);
        int defensive = -1, extensions = -1;
        // A negative new value makes sqlite3_db_config report the current setting into the int
        // without changing it.
        sqlite3_db_config(job.db(), SQLITE_DBCONFIG_DEFENSIVE, -1, &defensive);
        sqlite3_db_config(job.db(), SQLITE_DBCONFIG_ENABLE_LOAD_EXTENSION, -1, &extensions);
        // Defensive mode must be on and extension loading off on every job's connection.
        QCOMPARE(defensive, 1);
        QCOMPARE(extensions, 0);
    }

    void oneStatementPerPrepare()
    {
        emu::Job job(m_store, emu::HostStore::DemoSystem, emu::HostStore::DefaultUser);
        // Stmt throws when the text holds more than one statement.
        QVERIFY_THROWS_EXCEPTION(emu::SqliteError, emu::Stmt(job.db(), QStringLiteral("SELECT 1; SELECT 2")));
        const QString two = QStringLiteral("CREATE TEMP TABLE a(x); CREATE TEMP TABLE b(y)");
        QVERIFY_THROWS_EXCEPTION(emu::SqliteError, emu::execSql(job.db(), two));
        // The first CREATE was not run either: the whole text is refused before any of it
        // executes.
        QVERIFY(!emu::scalar(job.db(), QStringLiteral("SELECT 1 FROM temp.sqlite_master WHERE name = 'a'")).isValid());
        // A trailing semicolon with white space after it still counts as one statement.
        emu::Stmt ok(job.db(), QStringLiteral("SELECT 1;  \n"));
        QVERIFY(ok.step());
    }

    // Message values are put in once: a value that holds "%2" stays as written.
    void messageValuesSubstitutedOnce()
    {
        // The value "%2%3" keeps its own %2 and %3; only the template's markers take the later
        // values LIB and FILE.
        QCOMPARE(emu::messageText(QStringLiteral("SQL0204"), {QStringLiteral("%2%3"), QStringLiteral("LIB"),
                                                              QStringLiteral("FILE")}),
                 QStringLiteral("%2%3 in LIB type *FILE not found."));
    }
};

QTEST_GUILESS_MAIN(TstStoreGuard)
#include "tst_storeguard.moc"
