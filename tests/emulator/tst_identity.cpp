// Generated columns (identity, row change timestamp, ROWID), sequences and the default rules
// of column definitions, through SQL on the embedded host.
#include "emulator/hoststore.h"
#include "emulator/job.h"
#include "testsupport.h"

using testsupport::errorId;
using testsupport::rows;
using testsupport::value;

namespace {

// Runs the query and converts the first column of each row to a 64-bit integer, keeping the order
// the rows come back in. An empty result gives an empty list, so a comparison against expected IDs
// fails rather than passing.
QList<qint64> numbers(db::Connection &c, const QString &sql)
{
    QList<qint64> out;
    for (const db::Row &r : rows(c, sql))
        out << r.value(0).toLongLong();
    return out;
}

} // namespace

class TstIdentity : public QObject {
    Q_OBJECT

private:
    // Data directory shared by every test function in the run. Tables created by one test stay for
    // later ones, which is why most tests use their own table names.
    testsupport::DataDir m_dir;
    // Embedded SQL connection that runs the statements under test. Tests that need per-connection
    // state (PREVIOUS VALUE, SET SCHEMA) open another connection on the same directory.
    std::unique_ptr<emu::EmuConnection> m_c;
    // Job opened directly on the same store. It reads the catalog so tests can check stored column
    // and object definitions independently of SQL.
    std::unique_ptr<emu::Job> m_job;

    // Looks up a column definition among the QGPL catalog fields of the given file. If no column
    // matches, it returns a default-constructed FieldDef, so a missing column shows up as an empty
    // generated text in the comparisons.
    emu::FieldDef field(const QString &file, const QString &name)
    {
        for (const emu::FieldDef &f : m_job->catalog().fields(QStringLiteral("QGPL"), file))
            if (f.name == name)
                return f;
        return {};
    }

private slots:
    void initTestCase()
    {
        // The connection is opened first on the data directory. The job then opens the store path
        // that HostStore derives from the same directory for the demo system and default user.
        m_c = testsupport::connectEmbedded(m_dir.path());
        m_job = std::make_unique<emu::Job>(emu::HostStore::storePath(m_dir.path(), emu::HostStore::DemoSystem),
                                           emu::HostStore::DemoSystem, emu::HostStore::DefaultUser);
    }

    // Trace with START WITH 100 INCREMENT BY 5: 'a' gets 100, 'b' gets 105, and the DEFAULT
    // keyword for 'c' gets 110. IDENTITY_VAL_LOCAL then reports the last value generated on this
    // connection, 110.
    void identityAlwaysGeneratesValues()
    {
        m_c->executeDirect(QStringLiteral("CREATE TABLE QGPL.ORD (ID INTEGER GENERATED ALWAYS AS IDENTITY"
                                          " (START WITH 100 INCREMENT BY 5), NAME VARCHAR(10))"));
        m_c->executeDirect(QStringLiteral("INSERT INTO QGPL.ORD (NAME) VALUES ('a'), ('b')"));
        m_c->executeDirect(QStringLiteral("INSERT INTO QGPL.ORD VALUES (DEFAULT, 'c')"));
        QCOMPARE(numbers(*m_c, QStringLiteral("SELECT ID FROM QGPL.ORD ORDER BY ID")), (QList<qint64>{100, 105, 110}));
        QCOMPARE(value(*m_c, QStringLiteral("VALUES IDENTITY_VAL_LOCAL()")).toLongLong(), 110);
        const emu::FieldDef id = field(QStringLiteral("ORD"), QStringLiteral("ID"));
        // The catalog records the generation kind and its options as text; the options string only
        // has to begin with the clause given.
        QCOMPARE(id.generated, QStringLiteral("IDENTITY ALWAYS"));
        QVERIFY(id.generatedOptions.startsWith(QLatin1String("START WITH 100 INCREMENT BY 5")));
        // The identity column is stored as not nullable even though the CREATE TABLE did not say
        // NOT NULL.
        QVERIFY(!id.nullable);
        // Deleted values are not handed out again.
        m_c->executeDirect(QStringLiteral("DELETE FROM QGPL.ORD"));
        m_c->executeDirect(QStringLiteral("INSERT INTO QGPL.ORD (NAME) VALUES ('d')"));
        // After the delete the counter goes on from 110, so the next row gets 115, not 100.
        QCOMPARE(value(*m_c, QStringLiteral("SELECT ID FROM QGPL.ORD")).toLongLong(), 115);
    }

    // Each row gives a statement and the SQL message ID it must fail with. An empty ID means the
    // statement must succeed. The DEFAULT row comes last, so the refusal rows all see the single
    // seeded row.
    void generatedAlwaysRefusesValues_data()
    {
        QTest::addColumn<QString>("statement");
        QTest::addColumn<QString>("id");
        QTest::newRow("insert with a value") << "INSERT INTO QGPL.GA (ID, NAME) VALUES (1, 'x')" << "SQL0798";
        QTest::newRow("insert without columns") << "INSERT INTO QGPL.GA VALUES (1, 'x')" << "SQL0798";
        QTest::newRow("insert select") << "INSERT INTO QGPL.GA (ID, NAME) SELECT 1, 'x' FROM SYSIBM.SYSDUMMY1"
                                       << "SQL0798";
        QTest::newRow("update") << "UPDATE QGPL.GA SET ID = 7" << "SQL0798";
        QTest::newRow("update qualified") << "UPDATE QGPL.GA G SET G.ID = 7" << "SQL0798";
        QTest::newRow("default is fine") << "INSERT INTO QGPL.GA (ID, NAME) VALUES (DEFAULT, 'x')" << "";
    }

    void generatedAlwaysRefusesValues()
    {
        QFETCH(QString, statement);
        QFETCH(QString, id);
        // GA is created only for the first data row. Later rows reuse it with its one row, whose
        // generated ID is 1.
        if (!m_job->catalog().file(QStringLiteral("QGPL"), QStringLiteral("GA"))) {
            m_c->executeDirect(QStringLiteral(
                "CREATE TABLE QGPL.GA (ID BIGINT GENERATED ALWAYS AS IDENTITY, NAME CHAR(5) NOT NULL DEFAULT 'n')"));
            m_c->executeDirect(QStringLiteral("INSERT INTO QGPL.GA (NAME) VALUES ('first')"));
        }
        // The row count taken before the statement shows that a refused statement neither inserted
        // nor updated anything.
        const int before = value(*m_c, QStringLiteral("SELECT COUNT(*) FROM QGPL.GA")).toInt();
        QCOMPARE(errorId(*m_c, statement), id);
        if (!id.isEmpty()) {
            QCOMPARE(value(*m_c, QStringLiteral("SELECT COUNT(*) FROM QGPL.GA")).toInt(), before);
            // MIN(ID) staying 1 shows the refused UPDATEs did not change the seeded row's identity
            // value.
            QCOMPARE(value(*m_c, QStringLiteral("SELECT MIN(ID) FROM QGPL.GA")).toLongLong(), 1);
        }
    }

    // Trace: the first insert gets 1. OVERRIDING SYSTEM VALUE stores 50 as given and does not
    // advance the counter. The USER VALUE rows replace 999 and 998 with 2 and 3. Ordered by N this
    // gives 1, 50, 2, 3.
    void overriding()
    {
        m_c->executeDirect(QStringLiteral("CREATE TABLE QGPL.OVR (ID SMALLINT GENERATED ALWAYS AS IDENTITY, N INT)"));
        m_c->executeDirect(QStringLiteral("INSERT INTO QGPL.OVR (N) VALUES (1)"));
        // SYSTEM VALUE: the value given is stored; USER VALUE: it is replaced by the next one.
        m_c->executeDirect(QStringLiteral("INSERT INTO QGPL.OVR (ID, N) OVERRIDING SYSTEM VALUE VALUES (50, 2)"));
        m_c->executeDirect(QStringLiteral("INSERT INTO QGPL.OVR OVERRIDING USER VALUE VALUES (999, 3)"));
        m_c->executeDirect(QStringLiteral("INSERT INTO QGPL.OVR (ID, N) OVERRIDING USER VALUE"
                                          " SELECT 998, 4 FROM SYSIBM.SYSDUMMY1"));
        // The insert-select row shows USER VALUE also applies when the values come from a query.
        QCOMPARE(numbers(*m_c, QStringLiteral("SELECT ID FROM QGPL.OVR ORDER BY N")), (QList<qint64>{1, 50, 2, 3}));
        // The override lasts for its statement only.
        QCOMPARE(errorId(*m_c, QStringLiteral("INSERT INTO QGPL.OVR VALUES (5, 5)")), QStringLiteral("SQL0798"));
    }

    // BY DEFAULT stores the explicit 500 without moving the counter, so the next generated value
    // is still the start, 10. The UPDATE to 7 is accepted, unlike an ALWAYS column. Ordered by N:
    // 7, 10.
    void byDefaultTakesGivenValues()
    {
        m_c->executeDirect(QStringLiteral("CREATE TABLE QGPL.BYD (ID INT GENERATED BY DEFAULT AS IDENTITY"
                                          " (START WITH 10), N INT)"));
        m_c->executeDirect(QStringLiteral("INSERT INTO QGPL.BYD VALUES (500, 1)"));
        m_c->executeDirect(QStringLiteral("INSERT INTO QGPL.BYD (N) VALUES (2)"));
        m_c->executeDirect(QStringLiteral("UPDATE QGPL.BYD SET ID = 7 WHERE N = 1"));
        QCOMPARE(numbers(*m_c, QStringLiteral("SELECT ID FROM QGPL.BYD ORDER BY N")), (QList<qint64>{7, 10}));
    }

    // Each row gives the identity options, the IDs the inserts must get in order, and whether the
    // counter cycles. When it does not cycle, one more insert must then fail with SQL0359.
    void identityRunsOut_data()
    {
        QTest::addColumn<QString>("options");
        QTest::addColumn<QList<qint64>>("values"); // then SQL0359 unless it cycles
        QTest::addColumn<bool>("cycles");
        QTest::newRow("up to maxvalue") << "START WITH 1 MAXVALUE 2" << QList<qint64>{1, 2} << false;
        QTest::newRow("cycle") << "START WITH 1 MAXVALUE 2 CYCLE" << QList<qint64>{1, 2, 1} << true;
        QTest::newRow("down to minvalue") << "START WITH 3 INCREMENT BY -1 MINVALUE 2" << QList<qint64>{3, 2} << false;
        // With no MAXVALUE the limit is the SMALLINT maximum, 32767, so the third insert after
        // 32766 and 32767 runs out.
        QTest::newRow("smallint range") << "START WITH 32766" << QList<qint64>{32766, 32767} << false;
    }

    void identityRunsOut()
    {
        QFETCH(QString, options);
        QFETCH(QList<qint64>, values);
        QFETCH(bool, cycles);
        // The table lives in QTEMP and is dropped at the end, so each data row starts a new
        // counter with its own options.
        m_c->executeDirect(QStringLiteral("CREATE TABLE QTEMP.RUN (ID SMALLINT GENERATED ALWAYS AS IDENTITY (%1),"
                                          " N INT)")
                               .arg(options));
        // One insert per value, with N set to its index, so ORDER BY N lists the IDs in the order
        // they were generated.
        for (int n = 0; n < values.size(); ++n)
            m_c->executeDirect(QStringLiteral("INSERT INTO QTEMP.RUN (N) VALUES (%1)").arg(n));
        QCOMPARE(numbers(*m_c, QStringLiteral("SELECT ID FROM QTEMP.RUN ORDER BY N")), values);
        // The cycling row skips this check because a further insert would succeed.
        if (!cycles)
            QCOMPARE(errorId(*m_c, QStringLiteral("INSERT INTO QTEMP.RUN (N) VALUES (99)")), QStringLiteral("SQL0359"));
        m_c->executeDirect(QStringLiteral("DROP TABLE QTEMP.RUN"));
    }

    // IDs 1 and 2 are used, then deleted, then the file is renamed by a CL command. The next
    // insert getting 3 shows the counter moves with the renamed file instead of restarting at 1.
    void identityFollowsARename()
    {
        m_c->executeDirect(QStringLiteral("CREATE TABLE QGPL.REN (ID INT GENERATED ALWAYS AS IDENTITY, N INT)"));
        m_c->executeDirect(QStringLiteral("INSERT INTO QGPL.REN (N) VALUES (1), (2)"));
        m_c->executeDirect(QStringLiteral("DELETE FROM QGPL.REN"));
        m_c->executeDirect(testsupport::qcmdexc(QStringLiteral("RNMOBJ OBJ(QGPL/REN) OBJTYPE(*FILE) NEWOBJ(REN2)")));
        m_c->executeDirect(QStringLiteral("INSERT INTO QGPL.REN2 (N) VALUES (3)"));
        QCOMPARE(value(*m_c, QStringLiteral("SELECT ID FROM QGPL.REN2")).toLongLong(), 3);
    }

    void identityGoesOnInADuplicateWithData()
    {
        m_c->executeDirect(QStringLiteral("CREATE TABLE QGPL.DUPSRC (ID INT GENERATED ALWAYS AS IDENTITY, N INT)"));
        m_c->executeDirect(QStringLiteral("INSERT INTO QGPL.DUPSRC (N) VALUES (1), (2)"));
        // CRTDUPOBJ with DATA(*YES) copies rows 1 and 2. The copy's next generated value is 3, so
        // its counter goes on past the copied data.
        m_c->executeDirect(testsupport::qcmdexc(
            QStringLiteral("CRTDUPOBJ OBJ(DUPSRC) FROMLIB(QGPL) OBJTYPE(*FILE) NEWOBJ(DUPCPY) DATA(*YES)")));
        m_c->executeDirect(QStringLiteral("INSERT INTO QGPL.DUPCPY (N) VALUES (3)"));
        QCOMPARE(numbers(*m_c, QStringLiteral("SELECT ID FROM QGPL.DUPCPY ORDER BY N")), (QList<qint64>{1, 2, 3}));
    }

    // Each row is a column definition that CREATE TABLE must refuse with SQL0574. START WITH 40000
    // is above the SMALLINT maximum of 32767, and MINVALUE 9 is above MAXVALUE 3.
    void identityAttributesRefused_data()
    {
        QTest::addColumn<QString>("column");
        QTest::newRow("identity on char") << "ID CHAR(5) GENERATED ALWAYS AS IDENTITY";
        QTest::newRow("identity on decimal with scale") << "ID DECIMAL(7, 2) GENERATED ALWAYS AS IDENTITY";
        QTest::newRow("start beyond smallint") << "ID SMALLINT GENERATED ALWAYS AS IDENTITY (START WITH 40000)";
        QTest::newRow("minvalue over maxvalue") << "ID INT GENERATED ALWAYS AS IDENTITY (MINVALUE 9 MAXVALUE 3)";
        QTest::newRow("row change timestamp on date")
            << "D DATE GENERATED ALWAYS FOR EACH ROW ON UPDATE AS ROW CHANGE TIMESTAMP";
        QTest::newRow("default user too short") << "U CHAR(10) DEFAULT USER";
        QTest::newRow("default user on a number") << "U INTEGER DEFAULT USER";
    }

    void identityAttributesRefused()
    {
        QFETCH(QString, column);
        QCOMPARE(errorId(*m_c, QStringLiteral("CREATE TABLE QGPL.BADID (%1)").arg(column)), QStringLiteral("SQL0574"));
        // A refused CREATE TABLE must leave no BADID file in the catalog, so the next data row can
        // try the same name.
        QVERIFY(!m_job->catalog().file(QStringLiteral("QGPL"), QStringLiteral("BADID")));
    }

    void defaultUser()
    {
        m_c->executeDirect(QStringLiteral("CREATE TABLE QGPL.DUSR (U VARCHAR(18) DEFAULT USER, N INT)"));
        m_c->executeDirect(QStringLiteral("INSERT INTO QGPL.DUSR (N) VALUES (1)"));
        // The omitted column must hold the same text that VALUES USER returns on this connection.
        QCOMPARE(value(*m_c, QStringLiteral("SELECT U FROM QGPL.DUSR")).toString(),
                 value(*m_c, QStringLiteral("VALUES USER")).toString());
    }

    // Each row gives a column definition and the HAS_DEFAULT flag the catalog view must show. A
    // nullable column without a default counts as having one; a NOT NULL column without a default
    // does not.
    void hasDefault_data()
    {
        QTest::addColumn<QString>("column");
        QTest::addColumn<QString>("hasDefault");
        QTest::newRow("nullable without default") << "C CHAR(3)" << "Y";
        QTest::newRow("not null without default") << "C CHAR(3) NOT NULL" << "N";
        QTest::newRow("not null with default") << "C CHAR(3) NOT NULL WITH DEFAULT" << "Y";
        QTest::newRow("default null") << "C INT DEFAULT NULL" << "Y";
    }

    void hasDefault()
    {
        QFETCH(QString, column);
        QFETCH(QString, hasDefault);
        // HD has a single column, so the catalog query returns one row. The table is dropped at
        // the end so the next data row can create it again.
        m_c->executeDirect(QStringLiteral("CREATE TABLE QTEMP.HD (%1)").arg(column));
        QCOMPARE(value(*m_c, QStringLiteral("SELECT HAS_DEFAULT FROM QSYS2.SYSCOLUMNS"
                                            " WHERE TABLE_SCHEMA = 'QTEMP' AND TABLE_NAME = 'HD'"))
                     .toString(),
                 hasDefault);
        m_c->executeDirect(QStringLiteral("DROP TABLE QTEMP.HD"));
    }

    void rowChangeTimestamp()
    {
        // CHG is BY DEFAULT, so it takes a given value. ALW is ALWAYS, so it is always generated.
        m_c->executeDirect(QStringLiteral(
            "CREATE TABLE QGPL.RCT (N INT, CHG TIMESTAMP NOT NULL GENERATED BY DEFAULT FOR EACH ROW ON UPDATE AS ROW"
            " CHANGE TIMESTAMP, ALW TIMESTAMP GENERATED ALWAYS FOR EACH ROW ON UPDATE AS ROW CHANGE TIMESTAMP)"));
        m_c->executeDirect(QStringLiteral("INSERT INTO QGPL.RCT (N, CHG) VALUES (1, '2000-01-01-00.00.00.000000')"));
        QCOMPARE(value(*m_c, QStringLiteral("SELECT CHG FROM QGPL.RCT")).toString(),
                 QStringLiteral("2000-01-01-00.00.00.000000"));
        // ALW was not given in the insert, yet it has a value.
        QVERIFY(!value(*m_c, QStringLiteral("SELECT ALW FROM QGPL.RCT")).isNull());
        // An update of another column sets the row's change timestamp.
        m_c->executeDirect(QStringLiteral("UPDATE QGPL.RCT SET N = 2"));
        // The update to N replaces the given CHG value with a generated timestamp. The check
        // requires a text starting with "20" that differs from the one inserted.
        QVERIFY(value(*m_c, QStringLiteral("SELECT CHG FROM QGPL.RCT")).toString().startsWith(QLatin1String("20")));
        QVERIFY(value(*m_c, QStringLiteral("SELECT CHG FROM QGPL.RCT")).toString()
                != QLatin1String("2000-01-01-00.00.00.000000"));
        // Assigning an ALWAYS row change timestamp is refused with the same SQL0798 as for an
        // identity column.
        QCOMPARE(errorId(*m_c, QStringLiteral("UPDATE QGPL.RCT SET ALW = CURRENT TIMESTAMP")),
                 QStringLiteral("SQL0798"));
        QCOMPARE(field(QStringLiteral("RCT"), QStringLiteral("ALW")).generated,
                 QStringLiteral("ROW CHANGE TIMESTAMP ALWAYS"));
    }

    void rowidValues()
    {
        m_c->executeDirect(QStringLiteral("CREATE TABLE QGPL.RID (R ROWID, N INT)"));
        m_c->executeDirect(QStringLiteral("INSERT INTO QGPL.RID (N) VALUES (1), (2)"));
        // Each of the two rows gets its own ROWID value, and MIN(LENGTH) shows the shortest is 16
        // long.
        QCOMPARE(value(*m_c, QStringLiteral("SELECT COUNT(DISTINCT R) FROM QGPL.RID")).toInt(), 2);
        QCOMPARE(value(*m_c, QStringLiteral("SELECT MIN(LENGTH(R)) FROM QGPL.RID")).toInt(), 16);
        // An explicit value for the ROWID column is refused, so ROWID behaves as generated always.
        QCOMPARE(errorId(*m_c, QStringLiteral("INSERT INTO QGPL.RID VALUES (X'01', 3)")), QStringLiteral("SQL0798"));
        QCOMPARE(field(QStringLiteral("RID"), QStringLiteral("R")).generated, QStringLiteral("ROWID ALWAYS"));
    }

    // Trace with START WITH 10 INCREMENT BY 10: 10, then 20. PREVIOUS VALUE returns 20 without
    // advancing. The two-row insert draws 30 and 40, one per row.
    void sequences()
    {
        m_c->executeDirect(QStringLiteral("CREATE SEQUENCE QGPL.SEQ1 START WITH 10 INCREMENT BY 10"));
        QCOMPARE(value(*m_c, QStringLiteral("VALUES NEXT VALUE FOR QGPL.SEQ1")).toLongLong(), 10);
        QCOMPARE(value(*m_c, QStringLiteral("SELECT NEXT VALUE FOR QGPL.SEQ1 FROM SYSIBM.SYSDUMMY1")).toLongLong(),
                 20);
        QCOMPARE(value(*m_c, QStringLiteral("VALUES PREVIOUS VALUE FOR QGPL.SEQ1")).toLongLong(), 20);
        // One value a row, in an INSERT too.
        m_c->executeDirect(QStringLiteral("CREATE TABLE QGPL.SEQT (N BIGINT, C CHAR(1))"));
        m_c->executeDirect(QStringLiteral("INSERT INTO QGPL.SEQT VALUES (NEXT VALUE FOR QGPL.SEQ1, 'a'),"
                                          " (NEXT VALUE FOR QGPL.SEQ1, 'b')"));
        QCOMPARE(numbers(*m_c, QStringLiteral("SELECT N FROM QGPL.SEQT ORDER BY C")), (QList<qint64>{30, 40}));
        // The sequence is an object of its library and persists for other jobs.
        QVERIFY(m_job->catalog().objectExists(QStringLiteral("QGPL"), QStringLiteral("SEQ1"), QStringLiteral("*DTAARA")));
        auto other = testsupport::connectEmbedded(m_dir.path());
        // A new connection has not drawn a value yet, so PREVIOUS VALUE fails with SQL0845. Its
        // NEXT VALUE is 50, which shows the counter is shared through the store, not per
        // connection.
        QCOMPARE(errorId(*other, QStringLiteral("VALUES PREVIOUS VALUE FOR QGPL.SEQ1")), QStringLiteral("SQL0845"));
        QCOMPARE(value(*other, QStringLiteral("VALUES NEXT VALUE FOR QGPL.SEQ1")).toLongLong(), 50);
        // INCREMENT is quoted in the select list because it is an SQL keyword.
        const QList<db::Row> cat = rows(*m_c, QStringLiteral(
            "SELECT START, \"INCREMENT\", MINIMUM_VALUE, MAXIMUM_VALUE, CYCLE_OPTION, DATA_TYPE"
            " FROM QSYS2.SYSSEQUENCES WHERE SEQUENCE_SCHEMA = 'QGPL' AND SEQUENCE_NAME = 'SEQ1'"));
        // Expected catalog row: start 10, increment 10, minimum equal to the start, maximum
        // 2147483647 (the INTEGER maximum), no cycle, and INTEGER as the type when no AS clause is
        // given.
        QCOMPARE(testsupport::rowTexts(cat), QStringList{QStringLiteral("10|10|10|2147483647|NO|INTEGER")});
    }

    // ALTER TABLE keeps an identity column an identity column going on from its next value,
    // whichever column the statement changes.
    void alterKeepsIdentity_data()
    {
        QTest::addColumn<QString>("alter");
        QTest::newRow("add a column") << "ALTER TABLE QGPL.IDA ADD COLUMN X INTEGER";
        QTest::newRow("alter another column") << "ALTER TABLE QGPL.IDA ALTER COLUMN N SET DATA TYPE BIGINT";
        QTest::newRow("alter the identity column") << "ALTER TABLE QGPL.IDA ALTER COLUMN ID SET DATA TYPE BIGINT";
        QTest::newRow("drop another column") << "ALTER TABLE QGPL.IDA DROP COLUMN M";
    }

    // The table is created for each data row and dropped at the end. The first insert gets 100,
    // and after the ALTER the next must get 101, must still refuse explicit values, and must keep
    // an IDENTITY entry in the catalog.
    void alterKeepsIdentity()
    {
        QFETCH(QString, alter);
        m_c->executeDirect(QStringLiteral("CREATE TABLE QGPL.IDA (ID INTEGER GENERATED ALWAYS AS IDENTITY"
                                          " (START WITH 100), N INTEGER, M INTEGER)"));
        m_c->executeDirect(QStringLiteral("INSERT INTO QGPL.IDA (N) VALUES (1)"));
        m_c->executeDirect(alter);
        m_c->executeDirect(QStringLiteral("INSERT INTO QGPL.IDA (N) VALUES (2)"));
        QCOMPARE(value(*m_c, QStringLiteral("SELECT ID FROM QGPL.IDA WHERE N = 2")).toInt(), 101);
        QCOMPARE(errorId(*m_c, QStringLiteral("INSERT INTO QGPL.IDA (ID, N) VALUES (7, 3)")),
                 QStringLiteral("SQL0798"));
        QVERIFY(field(QStringLiteral("IDA"), QStringLiteral("ID")).generated.startsWith(QLatin1String("IDENTITY")));
        m_c->executeDirect(QStringLiteral("DROP TABLE QGPL.IDA"));
    }

    // A long-named sequence's *DTAARA object goes by its system name.
    void longNamedSequenceIsAnObject()
    {
        // The *DTAARA object must exist under the system name SHIPSEQ, and DROP SEQUENCE must
        // remove it again.
        m_c->executeDirect(QStringLiteral("CREATE SEQUENCE QGPL.SHIPMENT_SEQUENCE FOR SYSTEM NAME SHIPSEQ"));
        const QString lib = QStringLiteral("QGPL"), dtaara = QStringLiteral("*DTAARA");
        QVERIFY(m_job->catalog().objectExists(lib, QStringLiteral("SHIPSEQ"), dtaara));
        m_c->executeDirect(QStringLiteral("DROP SEQUENCE QGPL.SHIPMENT_SEQUENCE"));
        QVERIFY(!m_job->catalog().objectExists(lib, QStringLiteral("SHIPSEQ"), dtaara));
    }

    // Each row lists statements that run in order on a fresh connection. The last one is checked
    // either against its single value or, with an "error:" prefix, against the message ID it fails
    // with.
    void sequenceStatements_data()
    {
        QTest::addColumn<QStringList>("statements");
        QTest::addColumn<QString>("last"); // the value of the last statement, or error:ID
        // A SMALLINT sequence with MAXVALUE 2 gives 1 and 2; the third draw has no value left.
        QTest::newRow("exhausted") << QStringList{"CREATE SEQUENCE QGPL.S2 AS SMALLINT START WITH 1 MAXVALUE 2",
                                                  "VALUES NEXT VALUE FOR QGPL.S2", "VALUES NEXT VALUE FOR QGPL.S2",
                                                  "VALUES NEXT VALUE FOR QGPL.S2"}
                                   << "error:SQL0359";
        QTest::newRow("cycle") << QStringList{"CREATE SEQUENCE QGPL.S2 START WITH 1 MAXVALUE 2 CYCLE",
                                              "VALUES NEXT VALUE FOR QGPL.S2", "VALUES NEXT VALUE FOR QGPL.S2",
                                              "VALUES NEXT VALUE FOR QGPL.S2"}
                               << "1";
        // With only INCREMENT BY -1 the draws are -1 and then -2.
        QTest::newRow("descending") << QStringList{"CREATE SEQUENCE QGPL.S2 INCREMENT BY -1",
                                                   "VALUES NEXT VALUE FOR QGPL.S2", "VALUES NEXT VALUE FOR QGPL.S2"}
                                    << "-2";
        QTest::newRow("restart with") << QStringList{"CREATE SEQUENCE QGPL.S2", "VALUES NEXT VALUE FOR QGPL.S2",
                                                     "ALTER SEQUENCE QGPL.S2 RESTART WITH 40",
                                                     "VALUES NEXT VALUE FOR QGPL.S2"}
                                      << "40";
        // The two NEXTVAL draws give 7 and 8. RESTART with no value goes back to the START WITH
        // value, so the next draw is 7 again.
        QTest::newRow("restart") << QStringList{"CREATE SEQUENCE QGPL.S2 START WITH 7", "VALUES NEXTVAL FOR QGPL.S2",
                                                "VALUES NEXTVAL FOR QGPL.S2", "ALTER SEQUENCE QGPL.S2 RESTART",
                                                "VALUES NEXT VALUE FOR QGPL.S2"}
                                 << "7";
        QTest::newRow("exists") << QStringList{"CREATE SEQUENCE QGPL.S2", "CREATE SEQUENCE QGPL.S2"} << "error:SQL0601";
        // OR REPLACE discards the old counter, so the draw after it gives the start value 5 again,
        // not 6.
        QTest::newRow("or replace starts again")
            << QStringList{"CREATE SEQUENCE QGPL.S2 START WITH 5", "VALUES NEXT VALUE FOR QGPL.S2",
                           "CREATE OR REPLACE SEQUENCE QGPL.S2 START WITH 5", "VALUES NEXT VALUE FOR QGPL.S2"}
            << "5";
        QTest::newRow("dropped") << QStringList{"CREATE SEQUENCE QGPL.S2", "DROP SEQUENCE QGPL.S2",
                                                "VALUES NEXT VALUE FOR QGPL.S2"}
                                 << "error:SQL0204";
        // The unqualified name is resolved through the schema set earlier on the same connection.
        QTest::newRow("unqualified in the current schema")
            << QStringList{"CREATE SEQUENCE QGPL.S2 START WITH 3", "SET SCHEMA QGPL", "VALUES NEXT VALUE FOR S2"}
            << "3";
        QTest::newRow("long name") << QStringList{"CREATE SEQUENCE QGPL.ORDER_NUMBER_SEQUENCE START WITH 4",
                                                  "VALUES NEXT VALUE FOR QGPL.ORDER_NUMBER_SEQUENCE"}
                                   << "4";
        // Query template used by the last statement of the system-name rows; it returns the system
        // name recorded for a long sequence name.
        const QString systemName =
            QStringLiteral("SELECT SYSTEM_SEQUENCE_NAME FROM QSYS2.SYSSEQUENCES WHERE SEQUENCE_NAME = '%1'");
        QTest::newRow("for system name")
            << QStringList{"CREATE SEQUENCE QGPL.INVOICE_NUMBER_SEQUENCE FOR SYSTEM NAME INVSEQ START WITH 9",
                           systemName.arg("INVOICE_NUMBER_SEQUENCE")}
            << "INVSEQ";
        // Without FOR SYSTEM NAME the expected name is the first five characters of the long name
        // followed by 00001.
        QTest::newRow("generated system name")
            << QStringList{"CREATE SEQUENCE QGPL.PAYMENT_NUMBER_SEQUENCE", systemName.arg("PAYMENT_NUMBER_SEQUENCE")}
            << "PAYME00001";
        // S2 is already taken as an object name, so using it as another sequence's system name
        // fails like a duplicate.
        QTest::newRow("system name taken")
            << QStringList{"CREATE SEQUENCE QGPL.S2", "CREATE SEQUENCE QGPL.SECOND_SEQUENCE FOR SYSTEM NAME S2"}
            << "error:SQL0601";
        QTest::newRow("drop frees the system name")
            << QStringList{"CREATE SEQUENCE QGPL.RECEIPT_SEQUENCE FOR SYSTEM NAME S2",
                           "DROP SEQUENCE QGPL.RECEIPT_SEQUENCE",
                           "CREATE SEQUENCE QGPL.OTHER_SEQUENCE FOR SYSTEM NAME S2 START WITH 6",
                           "VALUES NEXT VALUE FOR QGPL.OTHER_SEQUENCE"}
            << "6";
        QTest::newRow("start out of range") << QStringList{"CREATE SEQUENCE QGPL.S2 AS SMALLINT START WITH 99999"}
                                            << "error:SQL0574";
    }

    void sequenceStatements()
    {
        QFETCH(QStringList, statements);
        QFETCH(QString, last);
        // A fresh connection per row keeps SET SCHEMA and previous-value state from carrying into
        // the next row.
        auto c = testsupport::connectEmbedded(m_dir.path());
        for (int n = 0; n + 1 < statements.size(); ++n)
            c->executeDirect(statements[n]);
        if (last.startsWith(QLatin1String("error:")))
            QCOMPARE(errorId(*c, statements.last()), last.mid(6));
        else
            QCOMPARE(value(*c, statements.last()).toString(), last);
        // The rows reuse the names S2 and OTHER_SEQUENCE. IF EXISTS lets the cleanup run whichever
        // of them the row created or already dropped.
        for (const char *drop : {"DROP SEQUENCE IF EXISTS QGPL.S2", "DROP SEQUENCE IF EXISTS QGPL.OTHER_SEQUENCE"})
            c->executeDirect(QString::fromLatin1(drop));
        // After cleanup no S2 data area may remain in QGPL, so the next row can create it again.
        QVERIFY(!m_job->catalog().objectExists(QStringLiteral("QGPL"), QStringLiteral("S2"), QStringLiteral("*DTAARA")));
    }
};

// Runs the test class with a non-GUI Qt application object.
QTEST_GUILESS_MAIN(TstIdentity)
#include "tst_identity.moc"
