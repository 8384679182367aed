// Names: the SQL name limits, and the store names of member tables and views, which must
// never be shared by two objects whatever characters their names hold.
#include "emulator/catalog.h"
#include "emulator/names.h"
#include "testsupport.h"

#include <QSet>

using namespace emu;
using testsupport::errorId;
using testsupport::qcmdexc;
using testsupport::value;

// Every slot shares one embedded connection, opened once in initTestCase over m_dir's path.
// Schemas, tables and views made by one slot are still there for the slots that follow.
class TstNames : public QObject {
    Q_OBJECT

private:
    // m_dir is declared before m_c, so it is built first and destroyed after the connection that
    // uses its directory.
    testsupport::DataDir m_dir;
    std::unique_ptr<EmuConnection> m_c;

    // Turns the DatabaseError thrown by checkSqlName into its message id, so data rows can compare
    // ids as strings. An accepted name returns an empty QString, which equals the "" written in
    // the error column.
    QString sqlNameError(const QString &name, SqlNameKind kind)
    {
        try {
            checkSqlName(name, kind);
        } catch (const db::DatabaseError &e) {
            return e.messageId();
        }
        return {};
    }

private slots:
    void initTestCase() { m_c = testsupport::connectEmbedded(m_dir.path()); }

    void sqlNames_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("error"); // message id, "" when the name is accepted

        // Kinds are stored as int because the data column is declared int; sqlNames casts each one
        // back with SqlNameKind(kind).
        const int schema = int(SqlNameKind::Schema), table = int(SqlNameKind::Table);
        const int column = int(SqlNameKind::Column), system = int(SqlNameKind::SystemName);
        QTest::newRow("ordinary") << "CUSTOMER" << table << "";
        // The boundary is 128 accepted and 129 rejected with SQL0107. The 100,000-character row
        // shows that a far longer name gets that same id.
        QTest::newRow("schema at 128") << QString(128, u'S') << schema << "";
        QTest::newRow("schema of 129") << QString(129, u'S') << schema << "SQL0107";
        QTest::newRow("schema of 100,000") << QString(100000, u'S') << schema << "SQL0107";
        QTest::newRow("column at 128") << QString(128, u'c') << column << "";
        QTest::newRow("column of 100,000") << QString(100000, u'C') << column << "SQL0107";
        QTest::newRow("table of 129") << QString(129, u'T') << table << "SQL0107";
        // System names stop at 10 characters: ten letters pass and eleven give SQL0107.
        QTest::newRow("system name at 10") << "ABCDEFGHIJ" << system << "";
        QTest::newRow("system name of 11") << "ABCDEFGHIJK" << system << "SQL0107";
        // An empty or all-blank name gives SQL0113 for every kind tried. This holds even for 300
        // blanks, which is past the 128 limit, so blankness is reported ahead of length.
        QTest::newRow("empty") << "" << column << "SQL0113";
        QTest::newRow("one blank") << " " << schema << "SQL0113";
        QTest::newRow("blanks only") << QString(300, u' ') << table << "SQL0113";
        // Trailing blanks of a delimited name do not count; leading ones do.
        QTest::newRow("trailing blanks beyond the limit") << QString(128, u'X') + QString(10, u' ') << table << "";
        // The count here is 10 + 120 = 130, which is over 128. The row above passes because its 10
        // trailing blanks are dropped, leaving exactly 128.
        QTest::newRow("leading blanks count") << QString(10, u' ') + QString(120, u'X') << table << "SQL0107";
        // Slash, percent and double quotes inside a delimited name do not by themselves make
        // checkSqlName throw.
        QTest::newRow("delimited characters") << "a/b %1 \"q\"" << column << "";
    }

    void sqlNames()
    {
        QFETCH(QString, name);
        QFETCH(int, kind);
        QFETCH(QString, error);
        QCOMPARE(sqlNameError(name, SqlNameKind(kind)), error);
    }

    void sqlNameMessages()
    {
        try {
            // A 100,000-character name makes the message shorten the name. The size check below
            // proves the whole name is not pasted in.
            checkSqlName(QString(100000, u'N'), SqlNameKind::Column);
            QFAIL("no error");
        } catch (const db::DatabaseError &e) {
            // The message names the limit and shows only the start of the name.
            QVERIFY2(e.message().contains(QLatin1String("Maximum 128 characters")), qPrintable(e.message()));
            QVERIFY2(e.message().size() < 200, qPrintable(e.message()));
            // The SQL code is the negative of the number in SQL0107.
            QCOMPARE(e.sqlCode(), -107);
        }
    }

    void storeNamesAreDistinct_data()
    {
        QTest::addColumn<QStringList>("first"); // library, file, member ("" for a view)
        QTest::addColumn<QStringList>("second");

        // Joining the parts with plain slashes would give X/Z/Z/Z/Z for both rows, so a slash
        // inside a part must not look like a separator in the store name.
        QTest::newRow("slash moved between library and file")
            << QStringList{"X/Z/Z", "Z", "Z"} << QStringList{"X", "Z/Z", "Z/Z"};
        QTest::newRow("slash moved between file and member")
            << QStringList{"L", "A/B", "C"} << QStringList{"L", "A", "B/C"};
        // A name that spells out an escape sequence must not meet the store name that escaping a
        // real slash produces.
        QTest::newRow("escape written out") << QStringList{"L", "A%2FB", "M"} << QStringList{"L", "A/B", "M"};
        // The escape character itself has to stay apart from its written-out escape, or these two
        // files would share one store name.
        QTest::newRow("escape of the escape") << QStringList{"L", "%25", "M"} << QStringList{"L", "%", "M"};
        // These differ only in letter case. Because the store ignores ASCII case, the names built
        // for them must differ in more than case.
        QTest::newRow("small and capital letters") << QStringList{"abc", "T", "T"} << QStringList{"ABC", "T", "T"};
        // A view (empty member) and a member table: plain joining would give X/Z/Z for both, so
        // viewTableName and memberTableName must not meet.
        QTest::newRow("view and member table") << QStringList{"X", "Z/Z", ""} << QStringList{"X", "Z", "Z"};
        QTest::newRow("two views") << QStringList{"X/Z", "Z", ""} << QStringList{"X", "Z/Z", ""};
        // A library beginning with the prefix the store reserves, set against a library whose name
        // writes out an escaped form of that prefix.
        QTest::newRow("reserved prefix written out")
            << QStringList{"SQLITE_A", "T", "T"} << QStringList{"%53QLITE_A", "T", "T"};
    }

    void storeNamesAreDistinct()
    {
        QFETCH(QStringList, first);
        QFETCH(QStringList, second);
        // An empty member picks the view form, so view rows go through viewTableName and all other
        // rows go through memberTableName.
        auto storeName = [](const QStringList &n) {
            return n[2].isEmpty() ? Catalog::viewTableName(n[0], n[1]) : Catalog::memberTableName(n[0], n[1], n[2]);
        };
        // The store compares names without regard to the case of ASCII letters.
        QVERIFY2(storeName(first).toUpper() != storeName(second).toUpper(), qPrintable(storeName(first)));
        // Each store name must map back through storeNameOwner to the exact library and file it
        // was built from. This proves the escaping can be undone and that the parts come back
        // whole.
        for (const QStringList &n : {first, second}) {
            const auto owner = Catalog::storeNameOwner(storeName(n));
            QVERIFY(owner.has_value());
            QCOMPARE(owner->first, n[0]);
            QCOMPARE(owner->second, n[1]);
        }
    }

    void ordinaryStoreNamesKeepTheirForm()
    {
        // Stores written before the escaping hold these names: they must not change.
        QCOMPARE(Catalog::memberTableName(QStringLiteral("ORVDEMO"), QStringLiteral("CUSTMAST"),
                                          QStringLiteral("CUSTMAST")),
                 QStringLiteral("ORVDEMO/CUSTMAST/CUSTMAST"));
        QCOMPARE(Catalog::viewTableName(QStringLiteral("QSYS2"), QStringLiteral("SYSTABLES")),
                 QStringLiteral("QSYS2/SYSTABLES"));
        // cat_file is not taken as belonging to any library and file, so storeNameOwner returns no
        // owner for it.
        QVERIFY(!Catalog::storeNameOwner(QStringLiteral("cat_file")).has_value());
    }

    void collidingNamesThroughSqlAndCl_data()
    {
        QTest::addColumn<QString>("firstSchema");
        QTest::addColumn<QString>("firstTable");
        QTest::addColumn<QString>("secondSchema");
        QTest::addColumn<QString>("secondTable");

        // Each row pairs two SQL names whose store names would meet without escaping or case
        // handling. Quoting keeps slashes, percent signs and small letters in a schema name.
        QTest::newRow("slash") << "\"X/Z/Z\""
                               << "Z"
                               << "X"
                               << "\"Z/Z\"";
        QTest::newRow("percent") << "\"P%2FQ\""
                                 << "R"
                                 << "\"P/Q\""
                                 << "R";
        // Delimited "low" keeps its small letters while undelimited LOW is folded to capitals. SQL
        // treats them as two schemas, but a store that ignores case would see one.
        QTest::newRow("small letters") << "\"low\""
                                       << "T"
                                       << "LOW"
                                       << "T";
        QTest::newRow("prefix the store reserves") << "SQLITE_A"
                                                   << "T"
                                                   << "\"sqlite_a\""
                                                   << "T";
    }

    void collidingNamesThroughSqlAndCl()
    {
        QFETCH(QString, firstSchema);
        QFETCH(QString, firstTable);
        QFETCH(QString, secondSchema);
        QFETCH(QString, secondTable);
        const QString first = firstSchema + u'.' + firstTable;
        const QString second = secondSchema + u'.' + secondTable;

        // Both schemas are created. SQL0601, raised when the schema already exists, is the only
        // error tolerated here.
        for (const QString &schema : {firstSchema, secondSchema}) {
            const QString created = errorId(*m_c, QStringLiteral("CREATE SCHEMA ") + schema);
            QVERIFY2(created.isEmpty() || created == u"SQL0601", qPrintable(created));
        }
        // The two tables get different column layouts, so reading one through the other's store
        // name would show in the counts, sums and column types below.
        QCOMPARE(errorId(*m_c, QStringLiteral("CREATE TABLE ") + first + QStringLiteral(" (A CHAR(5))")), QString());
        QCOMPARE(errorId(*m_c, QStringLiteral("CREATE TABLE ") + second + QStringLiteral(" (B INTEGER, C INTEGER)")),
                 QString());
        m_c->executeDirect(QStringLiteral("INSERT INTO ") + first + QStringLiteral(" VALUES ('one')"));
        m_c->executeDirect(QStringLiteral("INSERT INTO ") + second + QStringLiteral(" VALUES (2, 3)"));
        // One row goes into first and two into second. A count of 1 and a sum of 3 + 5 = 8 prove
        // the rows landed in separate tables.
        m_c->executeDirect(QStringLiteral("INSERT INTO ") + second + QStringLiteral(" VALUES (4, 5)"));
        QCOMPARE(value(*m_c, QStringLiteral("SELECT COUNT(*) FROM ") + first).toInt(), 1);
        QCOMPARE(value(*m_c, QStringLiteral("SELECT A FROM ") + first).toString(), QStringLiteral("one"));
        QCOMPARE(value(*m_c, QStringLiteral("SELECT SUM(C) FROM ") + second).toInt(), 8);

        // Column descriptions come from each table's own fields.
        const auto columns = m_c->openCursor(QStringLiteral("SELECT * FROM ") + second)->columns();
        // Two columns with INTEGER first are second's own B and C, not first's single CHAR column
        // A.
        QCOMPARE(columns.size(), 2);
        QCOMPARE(columns[0].typeName, QStringLiteral("INTEGER"));

        // Clearing the second library through CL leaves the first table and its row alone.
        QString library = secondSchema;
        library.remove(u'"');
        // CLRLIB is used only when the unquoted name is all capitals with no slash or percent.
        // Every other row removes the second table with DROP TABLE instead.
        if (library == library.toUpper() && !library.contains(u'/') && !library.contains(u'%')) {
            QCOMPARE(errorId(*m_c, qcmdexc(QStringLiteral("CLRLIB ") + library)), QString());
            // After the clear, the second table no longer exists and a query on it gives SQL0204.
            QCOMPARE(errorId(*m_c, QStringLiteral("SELECT * FROM ") + second), QStringLiteral("SQL0204"));
        } else {
            m_c->executeDirect(QStringLiteral("DROP TABLE ") + second);
        }
        // Whichever path ran, the first table, which the second could have shared a store name
        // with, still holds its row.
        QCOMPARE(value(*m_c, QStringLiteral("SELECT A FROM ") + first).toString(), QStringLiteral("one"));
        m_c->executeDirect(QStringLiteral("DROP TABLE ") + first);
    }

    // CREATE statements hold every name to the host's limits before anything is made.
    void createStatementsCheckNames_data()
    {
        QTest::addColumn<QString>("statement");
        QTest::addColumn<QString>("error");
        // huge is 100,000 characters, far past the 128-character limit.
        const QString huge = QString(100000, u'S');
        const QString col129 = QString(129, u'C');
        QTest::newRow("schema of 100,000") << "CREATE SCHEMA " + huge << "SQL0107";
        QTest::newRow("blank schema") << "CREATE SCHEMA \"  \"" << "SQL0113";
        QTest::newRow("table of 129") << "CREATE TABLE QGPL." + QString(129, u'T') + " (A INTEGER)" << "SQL0107";
        QTest::newRow("column of 129") << "CREATE TABLE QGPL.LIM1 (" + col129 + " INTEGER)" << "SQL0107";
        QTest::newRow("blank column") << "CREATE TABLE QGPL.LIM2 (\" \" INTEGER)" << "SQL0113";
        // FOR COLUMN gives a system column name, which is held to 10 characters; ABCDEFGHIJK has
        // 11.
        QTest::newRow("system column of 11") << "CREATE TABLE QGPL.LIM3 (LONGNAME FOR COLUMN ABCDEFGHIJK INTEGER)"
                                             << "SQL0107";
        // Names in a view's column list are checked even though the SELECT itself is valid.
        QTest::newRow("view column of 129")
            << "CREATE VIEW QGPL.LIM4 (" + col129 + ") AS SELECT IBMREQD FROM SYSIBM.SYSDUMMY1" << "SQL0107";
        // An alias name is held to 128 characters, like a table name.
        QTest::newRow("alias of 129") << "CREATE ALIAS QGPL." + QString(129, u'A') + " FOR ORVDEMO.CUSTMAST"
                                      << "SQL0107";
        // The 128 and 10 rows sit on the limits and must succeed, so they really create QGPL.LIM5
        // and QGPL.LIM6.
        QTest::newRow("column of 128") << "CREATE TABLE QGPL.LIM5 (" + QString(128, u'C') + " INTEGER)" << "";
        QTest::newRow("system column of 10") << "CREATE TABLE QGPL.LIM6 (LONGNAME FOR COLUMN ABCDEFGHIJ INTEGER)"
                                             << "";
    }

    void createStatementsCheckNames()
    {
        QFETCH(QString, statement);
        QFETCH(QString, error);
        QCOMPARE(errorId(*m_c, statement), error);
    }

    // A view's store name is escaped like a member table's: view X."Z/Z" and file X/Z are two.
    void viewBesideFileOfLikeName()
    {
        // If the table's member takes the file name Z, plain joining would store VWX.Z as VWX/Z/Z.
        // That is the same name view VWX."Z/Z" would get.
        m_c->executeDirect(QStringLiteral("CREATE SCHEMA VWX"));
        m_c->executeDirect(QStringLiteral("CREATE TABLE VWX.Z (A INTEGER)"));
        m_c->executeDirect(QStringLiteral("INSERT INTO VWX.Z VALUES (1)"));
        QCOMPARE(errorId(*m_c, QStringLiteral("CREATE VIEW VWX.\"Z/Z\" AS SELECT A + 1 AS B FROM VWX.Z")), QString());
        // B = A + 1 = 2 shows the view reads the table, and A still being 1 shows that creating
        // the view did not replace the table.
        QCOMPARE(value(*m_c, QStringLiteral("SELECT B FROM VWX.\"Z/Z\"")).toInt(), 2);
        QCOMPARE(value(*m_c, QStringLiteral("SELECT A FROM VWX.Z")).toInt(), 1);
    }
};

// Builds a main that runs the test object with a core application and no GUI.
QTEST_GUILESS_MAIN(TstNames)
#include "tst_names.moc"
