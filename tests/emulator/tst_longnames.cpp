// Long SQL names of tables and columns: the system names IBM i gives them (five characters
// and a five-digit number) or FOR SYSTEM NAME / FOR COLUMN gives, and both names at work in
// SQL, in the catalogue and on the CL path.
#include "statementcases.h"

#include "support/clirun.h"

using testsupport::errorId;
using testsupport::rows;
using testsupport::value;

class TstLongNames : public QObject {
    Q_OBJECT

private:
    // One host and job are shared by every test function in declaration order. Tables and
    // generated names left by earlier functions are what later functions expect; for example, the
    // view row below gets CUSTO00003 because CUSTOMER_MASTER and CUSTOMER_ORDERS already hold
    // 00001 and 00002.
    testsupport::HostWithJob m_host; // the catalogue read directly by its job

    // Lists the fields of a QGPL file, looked up by its system name in the job's catalogue. With
    // aliases set it returns each field's alias instead, which the expected lists show as "" where
    // a column has only a short name, such as CITY.
    QStringList fieldNames(const QString &file, bool aliases)
    {
        QStringList out;
        for (const emu::FieldDef &f : m_host.job->catalog().fields(QStringLiteral("QGPL"), file))
            out << (aliases ? f.alias : f.name);
        return out;
    }

private slots:
    // Sets up one table with generated system names, one with FOR COLUMN on a column, and one with
    // FOR SYSTEM NAME on the table.
    void initTestCase()
    {
        m_host.open();
        m_host.c->executeDirect(QStringLiteral(
            "CREATE TABLE QGPL.CUSTOMER_MASTER (CUSTOMER_NUMBER INTEGER NOT NULL PRIMARY KEY,"
            " CUSTOMER_NAME VARCHAR(40), CITY CHAR(20))"));
        m_host.c->executeDirect(QStringLiteral(
            "CREATE TABLE QGPL.CUSTOMER_ORDERS (ORDER_NUMBER FOR COLUMN ORDNO INTEGER, CUSTOMER_NUMBER INTEGER)"));
        m_host.c->executeDirect(QStringLiteral("CREATE TABLE QGPL.ORDER_HISTORY_ARCHIVE FOR SYSTEM NAME ORDHIST"
                                          " (ORDER_NUMBER FOR COLUMN ORDNO INTEGER, NOTE VARCHAR(20))"));
    }

    void systemNames_data()
    {
        QTest::addColumn<QString>("system");
        QTest::addColumn<QString>("sqlName");
        QTest::addColumn<QStringList>("fields");
        QTest::addColumn<QStringList>("aliases");
        // CUSTOMER_MASTER takes CUSTO00001. Its columns are numbered within the table:
        // CUSTOMER_NUMBER becomes CUSTO00001 and CUSTOMER_NAME becomes CUSTO00002. CITY fits as it
        // is and has no alias.
        QTest::newRow("generated") << "CUSTO00001" << "CUSTOMER_MASTER"
                                   << QStringList{"CUSTO00001", "CUSTO00002", "CITY"}
                                   << QStringList{"CUSTOMER_NUMBER", "CUSTOMER_NAME", ""};
        // The next table starting CUSTO takes 00002. Column numbers restart per table, so
        // CUSTOMER_NUMBER is CUSTO00001 again, while ORDER_NUMBER takes ORDNO from FOR COLUMN.
        QTest::newRow("next number") << "CUSTO00002" << "CUSTOMER_ORDERS" << QStringList{"ORDNO", "CUSTO00001"}
                                     << QStringList{"ORDER_NUMBER", "CUSTOMER_NUMBER"};
        QTest::newRow("for system name") << "ORDHIST" << "ORDER_HISTORY_ARCHIVE" << QStringList{"ORDNO", "NOTE"}
                                         << QStringList{"ORDER_NUMBER", ""};
    }

    void systemNames()
    {
        QFETCH(QString, system);
        QFETCH(QString, sqlName);
        QFETCH(QStringList, fields);
        QFETCH(QStringList, aliases);
        const auto file = m_host.job->catalog().file(QStringLiteral("QGPL"), system);
        QVERIFY(file);
        QCOMPARE(file->sqlName, sqlName);
        QCOMPARE(fieldNames(system, false), fields);
        QCOMPARE(fieldNames(system, true), aliases);
        // The catalogue finds files by system name only, so a lookup by the SQL name must fail.
        QVERIFY(!m_host.job->catalog().file(QStringLiteral("QGPL"), sqlName));
    }

    void sqlUsesEitherName()
    {
        // Rows go in by long names and by system names on the same table, giving three rows that
        // both forms then read.
        m_host.c->executeDirect(QStringLiteral("INSERT INTO QGPL.CUSTOMER_MASTER (CUSTOMER_NUMBER, CUSTOMER_NAME, CITY)"
                                          " VALUES (1, 'Ann', 'Oslo'), (2, 'Bob', 'Rome')"));
        m_host.c->executeDirect(
            QStringLiteral("INSERT INTO QGPL.CUSTO00001 (CUSTO00001, CUSTO00002) VALUES (3, 'Cy')"));
        m_host.c->executeDirect(
            QStringLiteral("UPDATE QGPL.CUSTOMER_MASTER SET CUSTOMER_NAME = 'Bo' WHERE CUSTOMER_NUMBER = 2"));
        QCOMPARE(testsupport::rowTexts(rows(*m_host.c, QStringLiteral("SELECT C.CUSTOMER_NUMBER, CUSTOMER_NAME FROM"
                                                                 " QGPL.CUSTOMER_MASTER C ORDER BY CUSTOMER_NUMBER"))),
                 (QStringList{"1|Ann", "2|Bo", "3|Cy"}));
        const QString ann = QStringLiteral("SELECT COUNT(*) FROM QGPL.CUSTO00001 WHERE CUSTO00002 = 'Ann'");
        QCOMPARE(value(*m_host.c, ann).toInt(), 1);
        // A column shows its SQL name, however the statement named it.
        for (const QString &select : {QStringLiteral("SELECT * FROM QGPL.CUSTOMER_MASTER"),
                                      QStringLiteral("SELECT CUSTO00001, CUSTOMER_NAME, CITY FROM QGPL.CUSTO00001")}) {
            auto cursor = m_host.c->openCursor(select);
            QStringList names;
            for (const db::ColumnInfo &c : cursor->columns())
                names << c.name;
            QCOMPARE(names, (QStringList{"CUSTOMER_NUMBER", "CUSTOMER_NAME", "CITY"}));
        }
        // The primary key holds on the system column.
        QCOMPARE(errorId(*m_host.c, QStringLiteral("INSERT INTO QGPL.CUSTOMER_MASTER (CUSTOMER_NUMBER) VALUES (1)")),
                 QStringLiteral("SQL0803"));
        QCOMPARE(errorId(*m_host.c, QStringLiteral("CREATE TABLE QGPL.CUSTOMER_MASTER (X INT)")),
                 QStringLiteral("SQL0601"));
    }

    // A view over long-named columns names its columns by those SQL names, each with a
    // system name of its own, and answers to them.
    void viewKeepsTheSqlNames()
    {
        // The view's columns get system names numbered for the view itself: ORDER00001, not the
        // base table's ORDNO, and CUSTO00001.
        m_host.c->executeDirect(QStringLiteral("CREATE VIEW QGPL.ORDVIEW AS"
                                          " SELECT ORDER_NUMBER, CUSTOMER_NUMBER FROM QGPL.CUSTOMER_ORDERS"));
        QCOMPARE(fieldNames(QStringLiteral("ORDVIEW"), false), (QStringList{"ORDER00001", "CUSTO00001"}));
        QCOMPARE(fieldNames(QStringLiteral("ORDVIEW"), true), (QStringList{"ORDER_NUMBER", "CUSTOMER_NUMBER"}));
        m_host.c->executeDirect(QStringLiteral("INSERT INTO QGPL.CUSTOMER_ORDERS VALUES (7, 42)"));
        QCOMPARE(testsupport::value(*m_host.c, QStringLiteral("SELECT CUSTOMER_NUMBER FROM QGPL.ORDVIEW"
                                                         " WHERE ORDER_NUMBER = 7"))
                     .toInt(),
                 42);
        // Empties the base table again so later test functions on the shared host start without
        // these rows.
        m_host.c->executeDirect(QStringLiteral("DELETE FROM QGPL.CUSTOMER_ORDERS"));
    }

    // A view takes a long name as a table does, and a query on it heads its columns with their
    // SQL names.
    void longNamedViews_data()
    {
        QTest::addColumn<QString>("create");
        QTest::addColumn<QString>("system");
        QTest::addColumn<QStringList>("heading");
        QTest::addColumn<QStringList>("systemColumns");
        QTest::newRow("for system name")
            << QStringLiteral("CREATE VIEW QGPL.CUSTOMER_SUMMARY_VIEW FOR SYSTEM NAME CUSTSUMV AS"
                              " SELECT CUSTOMER_NUMBER, CITY FROM QGPL.CUSTOMER_MASTER")
            << "CUSTSUMV" << QStringList{"CUSTOMER_NUMBER", "CITY"} << QStringList{"CUSTO00001", "CITY"};
        QTest::newRow("generated system name")
            << QStringLiteral("CREATE VIEW QGPL.CUSTOMER_SUMMARY_VIEW AS SELECT CITY FROM QGPL.CUSTOMER_MASTER")
            << "CUSTO00003" << QStringList{"CITY"} << QStringList{"CITY"};
        // A long AS name on an expression gets a generated system name in the same way,
        // DOUBL00001.
        QTest::newRow("expression named by a long name")
            << QStringLiteral("CREATE VIEW QGPL.CUSTOMER_SUMMARY_VIEW FOR SYSTEM NAME CUSTSUMV AS"
                              " SELECT CUSTOMER_NUMBER * 2 AS DOUBLED_NUMBER FROM QGPL.CUSTOMER_MASTER")
            << "CUSTSUMV" << QStringList{"DOUBLED_NUMBER"} << QStringList{"DOUBL00001"};
        // A long name in the column list is numbered (CUSTO00001), while a short one such as TOWN
        // is used as its own system name.
        QTest::newRow("column list of long names")
            << QStringLiteral("CREATE VIEW QGPL.CUSTOMER_SUMMARY_VIEW FOR SYSTEM NAME CUSTSUMV"
                              " (CUSTOMER_IDENTIFIER, TOWN) AS SELECT CUSTOMER_NUMBER, CITY"
                              " FROM QGPL.CUSTOMER_MASTER")
            << "CUSTSUMV" << QStringList{"CUSTOMER_IDENTIFIER", "TOWN"} << QStringList{"CUSTO00001", "TOWN"};
    }

    void longNamedViews()
    {
        QFETCH(QString, create);
        QFETCH(QString, system);
        QFETCH(QStringList, heading);
        QFETCH(QStringList, systemColumns);
        m_host.c->executeDirect(create);
        const auto file = m_host.job->catalog().file(QStringLiteral("QGPL"), system);
        QVERIFY(file);
        QCOMPARE(file->sqlName, QStringLiteral("CUSTOMER_SUMMARY_VIEW"));
        QCOMPARE(fieldNames(system, false), systemColumns);
        // The column headings must be the SQL names whether the view is read by its long name or
        // by its system name.
        for (const QString &name : {QStringLiteral("CUSTOMER_SUMMARY_VIEW"), system}) {
            auto cursor = m_host.c->openCursor(QStringLiteral("SELECT * FROM QGPL.%1").arg(name));
            QStringList names;
            for (const db::ColumnInfo &c : cursor->columns())
                names << c.name;
            QCOMPARE(names, heading);
        }
        QCOMPARE(value(*m_host.c, QStringLiteral("SELECT TABLE_TYPE FROM QSYS2.SYSTABLES WHERE"
                                                 " TABLE_NAME = 'CUSTOMER_SUMMARY_VIEW' AND SYSTEM_TABLE_NAME = '%1'")
                                      .arg(system))
                     .toString(),
                 QStringLiteral("V"));
        // Dropping the view frees both of its names, so the next row can create
        // CUSTOMER_SUMMARY_VIEW again.
        m_host.c->executeDirect(QStringLiteral("DROP VIEW QGPL.CUSTOMER_SUMMARY_VIEW"));
        QVERIFY(!m_host.job->catalog().file(QStringLiteral("QGPL"), system));
    }

    void systemNamingFindsTheSqlName()
    {
        // A second connection in system naming on the same data directory writes by the long SQL
        // name with '/' and reads back by the system name ORDHIST.
        auto sys = testsupport::connectEmbedded(m_host.dir.path(), true);
        sys->executeDirect(QStringLiteral("INSERT INTO QGPL/ORDER_HISTORY_ARCHIVE (ORDER_NUMBER, NOTE) VALUES (7, 'x')"));
        QCOMPARE(value(*sys, QStringLiteral("SELECT ORDER_NUMBER FROM QGPL/ORDHIST")).toInt(), 7);
    }

    void clUsesTheSystemName()
    {
        // The DSPFFD outfile lists ORDHIST's fields under their system names, ORDNO and NOTE.
        // CLRPFM, given the system name, must empty the table read by its SQL name, including the
        // row the system-naming function inserted.
        m_host.c->executeDirect(
            testsupport::qcmdexc(QStringLiteral("DSPFFD FILE(QGPL/ORDHIST) OUTPUT(*OUTFILE) OUTFILE(QTEMP/FFD)")));
        QCOMPARE(testsupport::rowTexts(rows(*m_host.c, QStringLiteral("SELECT WHFILE, WHFLDE FROM QTEMP.FFD"))),
                 (QStringList{"ORDHIST|ORDNO", "ORDHIST|NOTE"}));
        m_host.c->executeDirect(testsupport::qcmdexc(QStringLiteral("CLRPFM FILE(QGPL/ORDHIST)")));
        QCOMPARE(value(*m_host.c, QStringLiteral("SELECT COUNT(*) FROM QGPL.ORDER_HISTORY_ARCHIVE")).toInt(), 0);
    }

    void labelAndDropByLongName()
    {
        // The label is given by the SQL column name and must land on the first field of
        // CUSTO00002, which is ORDNO.
        m_host.c->executeDirect(QStringLiteral("LABEL ON COLUMN QGPL.CUSTOMER_ORDERS (ORDER_NUMBER TEXT IS 'Order')"));
        QCOMPARE(m_host.job->catalog().fields(QStringLiteral("QGPL"), QStringLiteral("CUSTO00002")).value(0).text,
                 QStringLiteral("Order"));
        m_host.c->executeDirect(QStringLiteral("DROP TABLE QGPL.CUSTOMER_ORDERS"));
        QVERIFY(!m_host.job->catalog().file(QStringLiteral("QGPL"), QStringLiteral("CUSTO00002")));
        // The freed number is the next table's.
        m_host.c->executeDirect(QStringLiteral("CREATE TABLE QGPL.CUSTOMER_NOTES (N INT)"));
        QCOMPARE(m_host.job->catalog().file(QStringLiteral("QGPL"), QStringLiteral("CUSTO00002"))->sqlName,
                 QStringLiteral("CUSTOMER_NOTES"));
    }

    // Statements that name a table and its columns by their SQL names act on the system names.
    void statementsTakeTheSqlNames_data()
    {
        QTest::addColumn<QString>("statement");
        QTest::addColumn<QString>("check"); // 1 when right
        // STOCK_DESCRIPTION is the table's second long column, so its system name is STOCK00002,
        // and the index key must be recorded under that name.
        QTest::newRow("create index")
            << QStringLiteral("CREATE INDEX QGPL.STOCKX ON QGPL.STOCK_ON_HAND (STOCK_DESCRIPTION)")
            << QStringLiteral("SELECT COUNT(*) FROM QSYS2.SYSKEYS WHERE INDEX_NAME = 'STOCKX'"
                              " AND SYSTEM_COLUMN_NAME = 'STOCK00002'");
        QTest::newRow("add column") << QStringLiteral("ALTER TABLE QGPL.STOCK_ON_HAND ADD COLUMN REGION CHAR(2)")
                                    << QStringLiteral("SELECT COUNT(*) FROM QSYS2.SYSCOLUMNS WHERE"
                                                      " TABLE_NAME = 'STOCK_ON_HAND' AND COLUMN_NAME = 'REGION'");
        QTest::newRow("alter column")
            << QStringLiteral("ALTER TABLE QGPL.STOCK_ON_HAND ALTER COLUMN STOCK_DESCRIPTION SET DATA TYPE VARCHAR(60)")
            << QStringLiteral("SELECT COUNT(*) FROM QSYS2.SYSCOLUMNS WHERE TABLE_NAME = 'STOCK_ON_HAND'"
                              " AND COLUMN_NAME = 'STOCK_DESCRIPTION' AND LENGTH = 60");
        QTest::newRow("drop column") << QStringLiteral("ALTER TABLE QGPL.STOCK_ON_HAND DROP COLUMN STOCK_DESCRIPTION")
                                     << QStringLiteral("SELECT COUNT(*) = 0 FROM QSYS2.SYSCOLUMNS WHERE"
                                                       " TABLE_NAME = 'STOCK_ON_HAND' AND COLUMN_NAME LIKE 'STOCK_D%'");
        QTest::newRow("foreign key to the long name")
            << QStringLiteral("CREATE TABLE QGPL.STOCKMOVE (N INT REFERENCES QGPL.STOCK_ON_HAND (STOCK_NUMBER))")
            << QStringLiteral("SELECT COUNT(*) FROM QSYS2.SYSCST WHERE TABLE_NAME = 'STOCKMOVE'"
                              " AND CONSTRAINT_TYPE = 'FOREIGN KEY'");
    }

    void statementsTakeTheSqlNames()
    {
        QFETCH(QString, statement);
        QFETCH(QString, check);
        // Each row starts from a fresh STOCK_ON_HAND. STOCKMOVE is dropped first, and IF EXISTS
        // lets the first row run when neither table is there yet.
        for (const char *drop : {"DROP TABLE IF EXISTS QGPL.STOCKMOVE", "DROP TABLE IF EXISTS QGPL.STOCK_ON_HAND CASCADE"})
            m_host.c->executeDirect(QString::fromLatin1(drop));
        m_host.c->executeDirect(QStringLiteral("CREATE TABLE QGPL.STOCK_ON_HAND (STOCK_NUMBER INTEGER NOT NULL"
                                               " PRIMARY KEY, STOCK_DESCRIPTION VARCHAR(20))"));
        m_host.c->executeDirect(statement);
        QCOMPARE(value(*m_host.c, check).toInt(), 1);
    }

    void renameTable_data()
    {
        QTest::addColumn<QString>("statement");
        QTest::addColumn<QString>("system");
        QTest::addColumn<QString>("sqlName");
        // RN_LONG_TABLE_ONE is created with system name RN_LO00001. Renaming to another long name
        // keeps that system name, while renaming to a short name makes it the system name and
        // leaves no separate SQL name.
        QTest::newRow("to another long name") << "RENAME TABLE QGPL.RN_LONG_TABLE_ONE TO RN_LONG_TABLE_TWO"
                                              << "RN_LO00001" << "RN_LONG_TABLE_TWO";
        QTest::newRow("to a short name") << "RENAME TABLE QGPL.RN_LONG_TABLE_ONE TO RNSHORT" << "RNSHORT" << "";
        // RENAME ... TO SYSTEM NAME changes only the system name; FOR SYSTEM NAME sets both names
        // at once, and here the table is found by its system name.
        QTest::newRow("system name only") << "RENAME QGPL.RN_LONG_TABLE_ONE TO SYSTEM NAME RNSYS" << "RNSYS"
                                          << "RN_LONG_TABLE_ONE";
        QTest::newRow("by system name, for system name")
            << "RENAME TABLE QGPL.RN_LO00001 TO RN_OTHER_NAME FOR SYSTEM NAME RNOTHER" << "RNOTHER" << "RN_OTHER_NAME";
    }

    // Each row creates the table with one row, renames it, and reads that row by the new system
    // name and, when there is one, by the SQL name. The old SQL name must then fail unless it was
    // kept. Dropping by system name at the end lets the next row get RN_LO00001 again.
    void renameTable()
    {
        QFETCH(QString, statement);
        QFETCH(QString, system);
        QFETCH(QString, sqlName);
        m_host.c->executeDirect(QStringLiteral("CREATE TABLE QGPL.RN_LONG_TABLE_ONE (N INT)"));
        m_host.c->executeDirect(QStringLiteral("INSERT INTO QGPL.RN_LONG_TABLE_ONE VALUES (1)"));
        m_host.c->executeDirect(statement);
        const auto file = m_host.job->catalog().file(QStringLiteral("QGPL"), system);
        QVERIFY(file);
        QCOMPARE(file->sqlName, sqlName);
        QCOMPARE(value(*m_host.c, QStringLiteral("SELECT COUNT(*) FROM QGPL.%1").arg(system)).toInt(), 1);
        if (!sqlName.isEmpty())
            QCOMPARE(value(*m_host.c, QStringLiteral("SELECT COUNT(*) FROM QGPL.%1").arg(sqlName)).toInt(), 1);
        if (sqlName != u"RN_LONG_TABLE_ONE")
            QCOMPARE(errorId(*m_host.c, QStringLiteral("SELECT * FROM QGPL.RN_LONG_TABLE_ONE")),
                     QStringLiteral("SQL0204"));
        m_host.c->executeDirect(QStringLiteral("DROP TABLE QGPL.%1").arg(system));
    }

    // Renaming onto a name already used gives SQL0601, and renaming a table that does not exist
    // gives SQL0204.
    void renameRefusesATakenName()
    {
        m_host.c->executeDirect(QStringLiteral("CREATE TABLE QGPL.RN_FIRST_TABLE (N INT)"));
        m_host.c->executeDirect(QStringLiteral("CREATE TABLE QGPL.RN_SECOND_TABLE (N INT)"));
        QCOMPARE(errorId(*m_host.c, QStringLiteral("RENAME TABLE QGPL.RN_FIRST_TABLE TO RN_SECOND_TABLE")),
                 QStringLiteral("SQL0601"));
        QCOMPARE(errorId(*m_host.c, QStringLiteral("RENAME TABLE QGPL.RN_NO_SUCH_TABLE TO RN_THIRD")),
                 QStringLiteral("SQL0204"));
    }

    // Runs the SQL command-line tool on the same data directory with three -c statements and CSV
    // output. The select names the table by its generated system name SUPPL00001, yet the heading
    // must show CONTACT_IDENTIFIER, and the row must read "1,Di".
    void throughOrvestaSql()
    {
        const testsupport::CliRun r = testsupport::runOrvestaSql(
            m_host.dir.path(), {QStringLiteral("--format"), QStringLiteral("csv"), QStringLiteral("-c"),
                           QStringLiteral("CREATE TABLE QGPL.SUPPLIER_CONTACTS (CONTACT_IDENTIFIER INT GENERATED"
                                          " ALWAYS AS IDENTITY, CONTACT_NAME FOR COLUMN CNAME VARCHAR(20))"),
                           QStringLiteral("-c"),
                           QStringLiteral("INSERT INTO QGPL.SUPPLIER_CONTACTS (CONTACT_NAME) VALUES ('Di')"),
                           QStringLiteral("-c"),
                           QStringLiteral("SELECT CONTACT_IDENTIFIER, CONTACT_NAME FROM QGPL.SUPPL00001")});
        QCOMPARE(r.exitCode, 0);
        QVERIFY2(r.out.contains(QLatin1String("CONTACT_IDENTIFIER")), qPrintable(r.out));
        QVERIFY2(r.out.contains(QLatin1String("1,Di")), qPrintable(r.out));
    }
};

QTEST_GUILESS_MAIN(TstLongNames)
#include "tst_longnames.moc"
