// Changes and relative record numbers through the demo library's logical files, and the
// refusal of changes through an SQL view, in both namings.
#include "testsupport.h"

using testsupport::errorId;
using testsupport::value;

class TstLogicalFiles : public QObject {
    Q_OBJECT

private:
    // In system naming the qualifier separator is '/', so each "ORVDEMO." becomes "ORVDEMO/". For
    // example, "UPDATE ORVDEMO.CUSTNAME" becomes "UPDATE ORVDEMO/CUSTNAME". Only that exact prefix
    // is rewritten, so SYSIBM.SYSDUMMY1 and QSYS2.SYSTABLES keep their dot.
    static QString named(bool systemNaming, QString sql)
    {
        if (systemNaming)
            sql.replace(QLatin1String("ORVDEMO."), QLatin1String("ORVDEMO/"));
        return sql;
    }

private slots:
    void changes_data()
    {
        QTest::addColumn<bool>("systemNaming");
        QTest::addColumn<QString>("statement");
        QTest::addColumn<QString>("changedSql"); // before the change: how many rows it must change
        QTest::addColumn<QString>("error");      // the message id when it must fail
        QTest::addColumn<QString>("checkSql");   // after the change: 1 when the physical file is right
        // Adds each case twice, with the row names suffixed " sql" and " sys". The two rows differ
        // only in the naming flag.
        auto both = [](const char *name, const QString &statement, const QString &changedSql, const QString &error,
                       const QString &checkSql) {
            for (const bool sys : {false, true})
                QTest::newRow((QByteArray(name) + (sys ? " sys" : " sql")).constData())
                    << sys << statement << changedSql << error << checkSql;
        };
        // This always yields 1, so cases that change exactly one row use it as their expected
        // count.
        const QString one = QStringLiteral("SELECT 1 FROM SYSIBM.SYSDUMMY1"); // a change of one row
        both("update keyed by name",
             QStringLiteral("UPDATE ORVDEMO.CUSTNAME SET CMCITY = 'Zenith' WHERE CMCUST = 100100"), one, QString(),
             QStringLiteral("SELECT COUNT(*) FROM ORVDEMO.CUSTMAST WHERE CMCITY = 'Zenith' AND CMCUST = 100100"));
        both("update with correlation",
             QStringLiteral("UPDATE ORVDEMO.CUSTNAME C SET CMCITY = 'Zenith' WHERE C.CMCUST = 100100"), one,
             QString(),
             QStringLiteral("SELECT COUNT(*) FROM ORVDEMO.CUSTMAST WHERE CMCITY = 'Zenith'"));
        // Only the rows the select/omit rules keep change.
        both("update select/omit", QStringLiteral("UPDATE ORVDEMO.CUSTOPEN SET CMTERMS = 99"),
             QStringLiteral("SELECT COUNT(*) FROM ORVDEMO.CUSTMAST WHERE CMSTAT = 'A' AND CMBAL > 0"), QString(),
             QStringLiteral("SELECT COUNT(*) = 0 FROM ORVDEMO.CUSTMAST "
                            "WHERE (CMTERMS = 99) <> (CMSTAT = 'A' AND CMBAL > 0)"));
        // The WHERE clause matches only rows the select/omit rules leave out. Through CUSTOPEN it
        // therefore finds nothing (SQL0100), and no row in CUSTMAST may have been changed.
        both("update of an omitted row",
             QStringLiteral("UPDATE ORVDEMO.CUSTOPEN SET CMTERMS = 99 WHERE CMSTAT <> 'A' OR CMBAL <= 0"), QString(),
             QStringLiteral("SQL0100"), QStringLiteral("SELECT COUNT(*) = 0 FROM ORVDEMO.CUSTMAST WHERE CMTERMS = 99"));
        both("delete select/omit", QStringLiteral("DELETE FROM ORVDEMO.ORDOPEN"),
             QStringLiteral("SELECT COUNT(*) FROM ORVDEMO.ORDHDR WHERE OHSTAT NOT IN ('I', 'X')"), QString(),
             QStringLiteral("SELECT COUNT(*) = 0 FROM ORVDEMO.ORDHDR WHERE OHSTAT NOT IN ('I', 'X')"));
        both("delete keeps omitted rows", QStringLiteral("DELETE FROM ORVDEMO.ORDOPEN WHERE OHSTAT = 'I'"), QString(),
             QStringLiteral("SQL0100"), QStringLiteral("SELECT COUNT(*) > 0 FROM ORVDEMO.ORDHDR WHERE OHSTAT = 'I'"));
        both("delete qualified by file name",
             QStringLiteral("DELETE FROM ORVDEMO.CUSTNAME WHERE CUSTNAME.CMCUST = 100100"),
             one, QString(),
             QStringLiteral("SELECT COUNT(*) = 0 FROM ORVDEMO.CUSTMAST WHERE CMCUST = 100100"));
        both("insert", QStringLiteral("INSERT INTO ORVDEMO.CUSTNAME (CMCUST, CMNAME) VALUES (999001, 'New name')"),
             one, QString(),
             QStringLiteral("SELECT COUNT(*) FROM ORVDEMO.CUSTMAST WHERE CMCUST = 999001 AND CMNAME = 'New name'"));
        // IBM i inserts a row its select/omit rules leave out; it just is not seen through the file.
        both("insert omitted row",
             QStringLiteral("INSERT INTO ORVDEMO.CUSTOPEN (CMCUST, CMNAME, CMSTAT) VALUES (999002, 'Idle', 'I')"),
             one, QString(),
             QStringLiteral("SELECT (SELECT COUNT(*) FROM ORVDEMO.CUSTMAST WHERE CMCUST = 999002) "
                            "- (SELECT COUNT(*) FROM ORVDEMO.CUSTOPEN WHERE CMCUST = 999002) FROM SYSIBM.SYSDUMMY1"));
        // The duplicate is refused with SQL0803, and customer 100100 must still appear exactly
        // once in the physical file.
        both("insert duplicate key",
             QStringLiteral("INSERT INTO ORVDEMO.CUSTNAME (CMCUST, CMNAME) VALUES (100100, 'Dup')"), QString(),
             QStringLiteral("SQL0803"), QStringLiteral("SELECT COUNT(*) FROM ORVDEMO.CUSTMAST WHERE CMCUST = 100100"));
        // OPENORDERS is an SQL view. All three changes through it fail with SQL0150, and each
        // check confirms ORDHDR is untouched.
        both("view refuses update", QStringLiteral("UPDATE ORVDEMO.OPENORDERS SET OHCUSTPO = 'X'"), QString(),
             QStringLiteral("SQL0150"), QStringLiteral("SELECT COUNT(*) = 0 FROM ORVDEMO.ORDHDR WHERE OHCUSTPO = 'X'"));
        both("view refuses delete", QStringLiteral("DELETE FROM ORVDEMO.OPENORDERS"), QString(),
             QStringLiteral("SQL0150"),
             QStringLiteral("SELECT COUNT(*) > 0 FROM ORVDEMO.ORDHDR WHERE OHSTAT = 'O'"));
        both("view refuses insert", QStringLiteral("INSERT INTO ORVDEMO.OPENORDERS (OHORD) VALUES (1)"), QString(),
             QStringLiteral("SQL0150"), QStringLiteral("SELECT COUNT(*) = 0 FROM ORVDEMO.ORDHDR WHERE OHORD = 1"));
    }

    // For a success case, the expected row count is read from the fresh store before the change.
    // It must be positive so the test cannot pass on zero, and it must equal the count
    // executeDirect returns. For a failure case only the message id is compared. In both cases the
    // check query must then give 1.
    void changes()
    {
        QFETCH(bool, systemNaming);
        QFETCH(QString, statement);
        QFETCH(QString, changedSql);
        QFETCH(QString, error);
        QFETCH(QString, checkSql);
        testsupport::DataDir dir; // each change on a fresh demo library
        auto c = testsupport::connectEmbedded(dir.path(), systemNaming);
        if (error.isEmpty()) {
            const qint64 expected = value(*c, named(systemNaming, changedSql)).toLongLong();
            QVERIFY(expected > 0);
            QCOMPARE(c->executeDirect(named(systemNaming, statement)), expected);
        } else {
            QCOMPARE(errorId(*c, named(systemNaming, statement)), error);
        }
        QCOMPARE(value(*c, named(systemNaming, checkSql)).toLongLong(), 1);
    }

    // RRN through a logical file is the physical file's record number, next to the same fields.
    void relativeRecordNumbers_data()
    {
        QTest::addColumn<bool>("systemNaming");
        QTest::addColumn<QString>("logical");
        QTest::addColumn<QString>("physical");
        QTest::addColumn<QString>("where");
        for (const bool sys : {false, true}) {
            const char *n = sys ? " sys" : " sql";
            QTest::newRow((QByteArray("keyed by name") + n).constData())
                << sys << QStringLiteral("ORVDEMO.CUSTNAME") << QStringLiteral("ORVDEMO.CUSTMAST")
                << QStringLiteral("CMCUST > 0");
            QTest::newRow((QByteArray("select/omit") + n).constData())
                << sys << QStringLiteral("ORVDEMO.CUSTOPEN") << QStringLiteral("ORVDEMO.CUSTMAST")
                << QStringLiteral("CMSTAT = 'A' AND CMBAL > 0");
            QTest::newRow((QByteArray("omit rules") + n).constData())
                << sys << QStringLiteral("ORVDEMO.ORDOPEN") << QStringLiteral("ORVDEMO.ORDHDR")
                << QStringLiteral("OHSTAT NOT IN ('I', 'X')");
        }
    }

    // First deletes the physical file's lowest-numbered record that the logical file would show,
    // leaving a gap. The logical file's RRN and fields must then equal the physical rows under the
    // same condition, ordered by number. For example, if 3 was the lowest such number, the logical
    // file's rows start at the next kept number, not at 3 or 1.
    void relativeRecordNumbers()
    {
        QFETCH(bool, systemNaming);
        QFETCH(QString, logical);
        QFETCH(QString, physical);
        QFETCH(QString, where);
        testsupport::DataDir dir;
        auto c = testsupport::connectEmbedded(dir.path(), systemNaming);
        // A deleted record leaves a gap, so numbers differ from positions.
        const QString first = QStringLiteral("(SELECT MIN(RRN(P)) FROM %1 P WHERE %2)").arg(physical, where);
        QCOMPARE(c->executeDirect(named(systemNaming, QStringLiteral("DELETE FROM %1 D WHERE RRN(D) = %2")
                                                          .arg(physical, first))),
                 1);
        const QList<db::Row> expected =
            testsupport::rows(*c, named(systemNaming, QStringLiteral("SELECT RRN(P), P.* FROM %1 P WHERE %2 "
                                                                     "ORDER BY 1")
                                                          .arg(physical, where)));
        QVERIFY(expected.size() > 1);
        // Two select forms must both give the expected rows: RRN with a qualified L.*, and an
        // aliased RRN with an unqualified *.
        for (const QString &select : {QStringLiteral("SELECT RRN(L), L.* FROM %1 L ORDER BY 1"),
                                      QStringLiteral("SELECT RRN(L) AS R, * FROM %1 AS L ORDER BY R")}) {
            const QList<db::Row> got = testsupport::rows(*c, named(systemNaming, select.arg(logical)));
            QCOMPARE(got, expected);
        }
        // A change by record number through the logical file hits that record.
        const QString last = QStringLiteral("SELECT MAX(RRN(L)) FROM %1 L").arg(logical);
        const qint64 lastNumber = value(*c, named(systemNaming, last)).toLongLong();
        QCOMPARE(c->executeDirect(named(systemNaming, QStringLiteral("DELETE FROM %1 D WHERE RRN(D) = %2")
                                                          .arg(logical, QString::number(lastNumber)))),
                 1);
        QCOMPARE(value(*c, named(systemNaming, QStringLiteral("SELECT COUNT(*) FROM %1 P WHERE RRN(P) = %2")
                                                   .arg(physical, QString::number(lastNumber))))
                     .toLongLong(),
                 0);
    }

    // RRN may name the target of a DELETE or UPDATE by its file, qualified or not, as well as
    // by a correlation; through a logical file the number is the physical file's.
    void changesByRecordNumber_data()
    {
        QTest::addColumn<bool>("systemNaming");
        QTest::addColumn<QString>("statement"); // %1 the file, %2 the record number
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("checkSql"); // %1 the record number: 1 when that record was changed
        const QString gone = QStringLiteral("SELECT COUNT(*) = 0 FROM ORVDEMO.CUSTMAST P WHERE RRN(P) = %1");
        const QString moved =
            QStringLiteral("SELECT COUNT(*) FROM ORVDEMO.CUSTMAST P WHERE RRN(P) = %1 AND CMCITY = 'Zenith'");
        // The del and upd forms pass the file name itself to RRN. Because %1 appears twice,
        // "ORVDEMO.CUSTOPEN" gives RRN(ORVDEMO.CUSTOPEN), and named() rewrites both occurrences in
        // system naming.
        const QString del = QStringLiteral("DELETE FROM %1 WHERE RRN(%1) = %2");
        const QString delCorr = QStringLiteral("DELETE FROM %1 D WHERE RRN(D) = %2");
        const QString delAs = QStringLiteral("DELETE FROM %1 AS D WHERE RRN(D) = %2 AND D.CMCUST > 0");
        const QString upd = QStringLiteral("UPDATE %1 SET CMCITY = 'Zenith' WHERE RRN(%1) = %2");
        const QString updCorr = QStringLiteral("UPDATE %1 U SET CMCITY = 'Zenith' WHERE RRN(U) = %2");
        // Each case pairs a statement template with the check that proves the targeted record
        // changed: gone for deletes, moved for updates.
        struct Case {
            const char *name;
            QString statement;
            QString check;
        };
        const QList<Case> cases = {{"delete", del, gone},       {"delete correlation", delCorr, gone},
                                   {"delete as", delAs, gone},  {"update", upd, moved},
                                   {"update correlation", updCorr, moved}};
        // 2 namings × 3 files × 5 cases give 30 rows, named like "update correlation
        // ORVDEMO.CUSTNAME sys".
        for (const bool sys : {false, true}) {
            for (const char *file : {"ORVDEMO.CUSTMAST", "ORVDEMO.CUSTNAME", "ORVDEMO.CUSTOPEN"}) {
                for (const Case &c : cases)
                    QTest::newRow(QStringLiteral("%1 %2 %3").arg(QLatin1String(c.name), QLatin1String(file),
                                                                 QLatin1String(sys ? "sys" : "sql"))
                                      .toUtf8()
                                      .constData())
                        << sys << c.statement << QString::fromLatin1(file) << c.check;
            }
        }
    }

    // Targets the highest record number visible through the file; it must be above 1 so a change
    // to the first record would be caught. The checks read CUSTMAST by that number, so for
    // CUSTNAME and CUSTOPEN they also show that the logical file's number is the physical file's.
    void changesByRecordNumber()
    {
        QFETCH(bool, systemNaming);
        QFETCH(QString, statement);
        QFETCH(QString, file);
        QFETCH(QString, checkSql);
        testsupport::DataDir dir;
        auto c = testsupport::connectEmbedded(dir.path(), systemNaming);
        // The file's last record: past the first, so a change of the wrong row shows.
        const qint64 number =
            value(*c, named(systemNaming, QStringLiteral("SELECT MAX(RRN(X)) FROM %1 X").arg(file))).toLongLong();
        QVERIFY(number > 1);
        const QString n = QString::number(number);
        // statement.arg(file, n) fills %1 with the file, every time it appears, and %2 with the
        // record number.
        QCOMPARE(c->executeDirect(named(systemNaming, statement.arg(file, n))), 1);
        QCOMPARE(value(*c, named(systemNaming, checkSql.arg(n))).toLongLong(), 1);
    }

    // Saves customer 100100 through CUSTNAME into QTEMP, deletes it through CUSTNAME, and inserts
    // the saved row back with no column list. The full CUSTMAST row must then equal the one read
    // at the start.
    void insertWithoutColumnListFollowsTheFileFields()
    {
        testsupport::DataDir dir;
        auto c = testsupport::connectEmbedded(dir.path());
        const QString all = QStringLiteral("SELECT * FROM ORVDEMO.CUSTMAST WHERE CMCUST = 100100");
        const QList<db::Row> before = testsupport::rows(*c, all);
        QCOMPARE(before.size(), 1);
        c->executeDirect(QStringLiteral("CREATE TABLE QTEMP.SAVED AS (SELECT * FROM ORVDEMO.CUSTNAME "
                                        "WHERE CMCUST = 100100) WITH DATA"));
        c->executeDirect(QStringLiteral("DELETE FROM ORVDEMO.CUSTNAME WHERE CMCUST = 100100"));
        QCOMPARE(c->executeDirect(QStringLiteral("INSERT INTO ORVDEMO.CUSTNAME SELECT * FROM QTEMP.SAVED")), 1);
        QCOMPARE(testsupport::rows(*c, all), before);
    }

    // DROP VIEW takes a logical file; DROP TABLE and DROP VIEW take the views and logical
    // files built over the object with them (CASCADE is the default), RESTRICT refuses
    // while there are any. Aliases stay.
    void drops_data()
    {
        // gone lists files that must vanish from SYSTABLES and give SQL0204 when read. kept lists
        // files that must stay listed. error is the expected message id, empty when the drop must
        // succeed.
        QTest::addColumn<QString>("statement");
        QTest::addColumn<QString>("error");
        QTest::addColumn<QStringList>("gone");
        QTest::addColumn<QStringList>("kept");
        const QStringList custDependents{"CUSTNAME", "CUSTOPEN", "OPENORDERS"};
        QTest::newRow("view drops a logical file")
            << "DROP VIEW ORVDEMO.CUSTNAME" << QString() << QStringList{"CUSTNAME"}
            << QStringList{"CUSTMAST", "CUSTOPEN", "OPENORDERS", "CUSTALIAS"};
        QTest::newRow("view drops a logical file with select/omit")
            << "DROP VIEW ORVDEMO.CUSTOPEN RESTRICT" << QString() << QStringList{"CUSTOPEN"}
            << QStringList{"CUSTMAST", "CUSTNAME"};
        QTest::newRow("table cascades by default")
            << "DROP TABLE ORVDEMO.CUSTMAST" << QString() << (QStringList{"CUSTMAST"} + custDependents)
            << QStringList{"CUSTALIAS", "ORDHDR", "ORDOPEN"};
        QTest::newRow("table cascade") << "DROP TABLE ORVDEMO.CUSTMAST CASCADE" << QString()
                                       << (QStringList{"CUSTMAST"} + custDependents) << QStringList{"ORDHDR"};
        // RESTRICT refuses while dependents exist (SQL0478), so nothing is gone and CUSTMAST with
        // all its dependents is kept.
        QTest::newRow("table restrict") << "DROP TABLE ORVDEMO.CUSTMAST RESTRICT" << "SQL0478" << QStringList()
                                        << (QStringList{"CUSTMAST"} + custDependents);
        QTest::newRow("table without dependents restrict")
            << "DROP TABLE ORVDEMO.WAREHOUSE RESTRICT" << QString() << QStringList{"WAREHOUSE"}
            << QStringList{"CUSTMAST"};
        // DROP TABLE does not find a view and DROP VIEW does not find a table; both give SQL0204
        // and drop nothing.
        QTest::newRow("view is not a table") << "DROP TABLE ORVDEMO.OPENORDERS" << "SQL0204" << QStringList()
                                             << QStringList{"OPENORDERS"};
        QTest::newRow("table is not a view") << "DROP VIEW ORVDEMO.CUSTMAST" << "SQL0204" << QStringList()
                                             << (QStringList{"CUSTMAST"} + custDependents);
    }

    // Each row runs in both namings, each on its own fresh data directory, because the drop
    // changes the store.
    void drops()
    {
        QFETCH(QString, statement);
        QFETCH(QString, error);
        QFETCH(QStringList, gone);
        QFETCH(QStringList, kept);
        for (const bool sys : {false, true}) {
            testsupport::DataDir dir;
            auto c = testsupport::connectEmbedded(dir.path(), sys);
            QCOMPARE(errorId(*c, named(sys, statement)), error);
            // The catalogue query qualifies QSYS2 itself, because named() only rewrites
            // "ORVDEMO.". The table name is passed as the ? parameter.
            const QString listed = QStringLiteral("SELECT COUNT(*) FROM QSYS2%1SYSTABLES WHERE TABLE_SCHEMA = 'ORVDEMO'"
                                                  " AND TABLE_NAME = ?")
                                       .arg(sys ? QStringLiteral("/") : QStringLiteral("."));
            for (const QString &name : gone) {
                QCOMPARE(value(*c, listed, {name}).toLongLong(), 0);
                QCOMPARE(errorId(*c, named(sys, QStringLiteral("SELECT * FROM ORVDEMO.") + name)),
                         QStringLiteral("SQL0204"));
            }
            // What is still listed can still be read.
            for (const QString &name : kept) {
                QCOMPARE(value(*c, listed, {name}).toLongLong(), 1);
                // CUSTALIAS is always checked as listed, but it is read only when CUSTMAST is not
                // among the dropped files.
                if (name != u"CUSTALIAS" || !gone.contains(QStringLiteral("CUSTMAST")))
                    QCOMPARE(errorId(*c, named(sys, QStringLiteral("SELECT COUNT(*) FROM ORVDEMO.") + name)),
                             QString());
            }
        }
    }
};

QTEST_GUILESS_MAIN(TstLogicalFiles)
#include "tst_logicalfiles.moc"
