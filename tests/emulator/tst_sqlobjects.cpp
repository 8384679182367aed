// COMMENT ON, GRANT/REVOKE and the IF EXISTS forms of DROP on the embedded host: accepted as
// IBM i accepts them, kept in the catalogue, refused with IBM's message ids.
#include "statementcases.h"
#include "support/clirun.h"
#include "testsupport.h"

using testsupport::catalogValue;
using testsupport::errorId;

class TstSqlObjects : public QObject {
    Q_OBJECT

private:
    // Gives each COMMENT, GRANT and DROP kind an object to aim at: a table with a named primary
    // key constraint ITEM_PK, a view over it, and an index on NAME.
    static void fixture(db::Connection &c)
    {
        for (const char *s : {"CREATE SCHEMA OBJLIB",
                              "CREATE TABLE OBJLIB.ITEM (ID INTEGER NOT NULL CONSTRAINT ITEM_PK PRIMARY KEY,"
                              " NAME VARCHAR(20), QTY INTEGER)",
                              "CREATE VIEW OBJLIB.ITEMV AS SELECT ID, NAME FROM OBJLIB.ITEM",
                              "CREATE INDEX OBJLIB.ITEMX ON OBJLIB.ITEM (NAME)"})
            c.executeDirect(QString::fromLatin1(s));
    }

    // Hands the fixture to runStatementCase for the current data row.
    static void runCase() { testsupport::runStatementCase(fixture); }
    // Sets up the same row columns that every *_data slot here fills: statements, expected message
    // id, check query.
    static void columns() { testsupport::statementCaseColumns(); }

private slots:
    void comments_data()
    {
        columns();
        // A comment of 2001 characters, which the "too long" row expects to be refused.
        const QString longText = QString(2001, u'x');
        // Table comments land in cat_file.lcomment; each check compares the text exactly.
        QTest::newRow("table") << QStringList{QStringLiteral("COMMENT ON TABLE OBJLIB.ITEM IS 'Items we stock'")}
                               << QString()
            << QStringLiteral("SELECT lcomment = 'Items we stock' FROM cat_file WHERE name = 'ITEM'");
        QTest::newRow("index") << QStringList{QStringLiteral("COMMENT ON INDEX OBJLIB.ITEMX IS 'By name'")} << QString()
                               << QStringLiteral("SELECT lcomment = 'By name' FROM cat_file WHERE name = 'ITEMX'");
        // Column comments are looked up in cat_fld by file and field name.
        QTest::newRow("column") << QStringList{QStringLiteral("COMMENT ON COLUMN OBJLIB.ITEM.QTY IS 'On hand'")}
                                << QString()
                                << QStringLiteral("SELECT lcomment = 'On hand' FROM cat_fld WHERE file = 'ITEM' AND"
                                                  " name = 'QTY'");
        // The list form sets several column comments in one statement. The doubled quote in 'It''s
        // many' is stored as a single quote, which the check matches with the same escape; both
        // fields must match, so the count is 2.
        QTest::newRow("column list")
            << QStringList{QStringLiteral("COMMENT ON OBJLIB.ITEM (NAME IS 'What it is', QTY IS 'It''s many')")}
            << QString()
            << QStringLiteral("SELECT COUNT(*) = 2 FROM cat_fld WHERE file = 'ITEM' AND ((name = 'NAME' AND"
                              " lcomment = 'What it is') OR (name = 'QTY' AND lcomment = 'It''s many'))");
        // Constraint comments go to cat_cst.
        QTest::newRow("constraint") << QStringList{QStringLiteral("COMMENT ON CONSTRAINT OBJLIB.ITEM_PK IS 'One each'")}
                                    << QString()
            << QStringLiteral("SELECT lcomment = 'One each' FROM cat_cst WHERE name = 'ITEM_PK'");
        // Each missing-object row only checks the message id: SQL0204 for a missing object,
        // SQL0205 for a missing column.
        QTest::newRow("missing table") << QStringList{QStringLiteral("COMMENT ON TABLE OBJLIB.NOPE IS 'x'")}
                                       << QStringLiteral("SQL0204") << QStringLiteral("SELECT 1");
        QTest::newRow("missing constraint") << QStringList{QStringLiteral("COMMENT ON CONSTRAINT OBJLIB.NOPE IS 'x'")}
                                            << QStringLiteral("SQL0204") << QStringLiteral("SELECT 1");
        QTest::newRow("missing column") << QStringList{QStringLiteral("COMMENT ON COLUMN OBJLIB.ITEM.NOPE IS 'x'")}
                                        << QStringLiteral("SQL0205") << QStringLiteral("SELECT 1");
        // The refused comment must leave nothing stored, so lcomment stays NULL.
        QTest::newRow("too long") << QStringList{QStringLiteral("COMMENT ON TABLE OBJLIB.ITEM IS '%1'").arg(longText)}
                                  << QStringLiteral("SQL0107")
                                  << QStringLiteral("SELECT lcomment IS NULL FROM cat_file WHERE name = 'ITEM'");
    }

    void comments() { runCase(); }

    void privileges_data()
    {
        columns();
        // Counts cat_auth rows matching a condition; in the rows below that use it, a single
        // matching row gives 1.
        auto count = [](const char *where) {
            return QStringLiteral("SELECT COUNT(*) FROM cat_auth WHERE %1").arg(QLatin1String(where));
        };
        // Each privilege becomes its own cat_auth row, so two privileges with grant option give
        // two rows flagged grantable = 1.
        QTest::newRow("grant to public")
            << QStringList{QStringLiteral("GRANT SELECT, INSERT ON OBJLIB.ITEM TO PUBLIC WITH GRANT OPTION")}
            << QString() << QStringLiteral("SELECT COUNT(*) = 2 FROM cat_auth WHERE name = 'ITEM' AND"
                                           " grantee = 'PUBLIC' AND grantable = 1 AND objtype = 'TABLE'");
        // ALL PRIVILEGES on a table to two grantees must give 14 rows, seven per grantee.
        QTest::newRow("grant all on table")
            << QStringList{QStringLiteral("GRANT ALL PRIVILEGES ON TABLE OBJLIB.ITEM TO JOE, ANN")} << QString()
            << QStringLiteral("SELECT COUNT(*) = 14 FROM cat_auth WHERE name = 'ITEM'");
        // A column-limited UPDATE on a view is recorded with objtype VIEW.
        QTest::newRow("grant on a view") << QStringList{QStringLiteral("GRANT UPDATE (NAME) ON OBJLIB.ITEMV TO JOE")}
                                         << QString() << count("objtype = 'VIEW' AND privilege = 'UPDATE'");
        QTest::newRow("grant on a schema")
            << QStringList{QStringLiteral("GRANT CREATEIN ON SCHEMA OBJLIB TO JOE")} << QString()
            << count("objtype = 'SCHEMA' AND name = 'OBJLIB' AND privilege = 'CREATEIN'");
        // Of the seven privileges that ALL gives JOE, revoking two leaves 5.
        QTest::newRow("revoke") << QStringList{QStringLiteral("GRANT ALL ON OBJLIB.ITEM TO JOE"),
                                               QStringLiteral("REVOKE DELETE, UPDATE ON OBJLIB.ITEM FROM JOE")}
                                << QString()
                                    << QStringLiteral("SELECT COUNT(*) = 5 FROM cat_auth WHERE grantee = 'JOE'");
        // After REVOKE ALL the whole cat_auth table is empty, which also shows the fixture grants
        // nothing.
        QTest::newRow("revoke all") << QStringList{QStringLiteral("GRANT ALL ON OBJLIB.ITEM TO JOE"),
                                                   QStringLiteral("REVOKE ALL ON OBJLIB.ITEM FROM JOE")}
                                    << QString() << QStringLiteral("SELECT COUNT(*) = 0 FROM cat_auth");
        QTest::newRow("missing table") << QStringList{QStringLiteral("GRANT SELECT ON OBJLIB.NOPE TO PUBLIC")}
                                       << QStringLiteral("SQL0204")
                                           << QStringLiteral("SELECT COUNT(*) = 0 FROM cat_auth");
        // An index cannot be granted on; the failure is reported as SQL0204, like a missing
        // object.
        QTest::newRow("index takes none") << QStringList{QStringLiteral("GRANT SELECT ON OBJLIB.ITEMX TO PUBLIC")}
                                          << QStringLiteral("SQL0204")
                                              << QStringLiteral("SELECT COUNT(*) = 0 FROM cat_auth");
        QTest::newRow("missing sequence")
            << QStringList{QStringLiteral("GRANT USAGE ON SEQUENCE OBJLIB.NOPE TO PUBLIC")}
                                          << QStringLiteral("SQL0204")
                                              << QStringLiteral("SELECT COUNT(*) = 0 FROM cat_auth");
        QTest::newRow("missing schema") << QStringList{QStringLiteral("GRANT CREATEIN ON SCHEMA NOPE TO PUBLIC")}
                                        << QStringLiteral("SQL0204")
                                            << QStringLiteral("SELECT COUNT(*) = 0 FROM cat_auth");
        QTest::newRow("missing procedure")
            << QStringList{QStringLiteral("GRANT EXECUTE ON PROCEDURE OBJLIB.P TO PUBLIC")}
                                           << QStringLiteral("SQL0204")
                                               << QStringLiteral("SELECT COUNT(*) = 0 FROM cat_auth");
        // USAGE does not apply to a table, so this is a syntax error (SQL0104) rather than a
        // missing object, and nothing is recorded.
        QTest::newRow("privilege of another kind")
            << QStringList{QStringLiteral("GRANT USAGE ON OBJLIB.ITEM TO PUBLIC")}
                                                   << QStringLiteral("SQL0104")
                                                   << QStringLiteral("SELECT COUNT(*) = 0 FROM cat_auth");
    }

    void privileges() { runCase(); }

    void dropIfExists_data()
    {
        columns();
        // Template with %1 for a name; it gives true when that name is gone from OBJLIB.
        const QString gone = QStringLiteral("SELECT COUNT(*) = 0 FROM cat_file WHERE lib = 'OBJLIB' AND name = '%1'");
        // Used by rows that must leave the table ITEM in place.
        const QString kept = QStringLiteral("SELECT COUNT(*) = 1 FROM cat_file WHERE lib = 'OBJLIB' AND name = 'ITEM'");
        // Each object kind, aimed at a name that does not exist, yields two rows. IF EXISTS
        // succeeds silently, while the plain DROP fails with SQL0204; in both, ITEM survives.
        const struct {
            const char *kind, *name;
        } missing[] = {{"TABLE", "OBJLIB.NOPE"},     {"VIEW", "OBJLIB.NOPE"},      {"INDEX", "OBJLIB.NOPE"},
                       {"ALIAS", "OBJLIB.NOPE"},     {"SEQUENCE", "OBJLIB.NOPE"},  {"SCHEMA", "NOPE"},
                       {"FUNCTION", "OBJLIB.NOPE"},  {"PROCEDURE", "OBJLIB.NOPE"}, {"TRIGGER", "OBJLIB.NOPE"},
                       {"VARIABLE", "OBJLIB.NOPE"},  {"TYPE", "OBJLIB.NOPE"},      {"MASK", "OBJLIB.NOPE"}};
        for (const auto &m : missing) {
            const QString kind = QLatin1String(m.kind);
            // qPrintable turns the QString into the char pointer that newRow takes.
            QTest::newRow(qPrintable(kind + QStringLiteral(" if exists, missing")))
                << QStringList{QStringLiteral("DROP %1 IF EXISTS %2").arg(kind, QLatin1String(m.name))} << QString()
                << kept;
            QTest::newRow(qPrintable(kind + QStringLiteral(" missing")))
                << QStringList{QStringLiteral("DROP %1 %2").arg(kind, QLatin1String(m.name))}
                    << QStringLiteral("SQL0204")
                << kept;
        }
        // Dropping ITEM must also empty every cat_file row in OBJLIB, so its view and its index go
        // with it.
        QTest::newRow("table if exists") << QStringList{QStringLiteral("DROP TABLE IF EXISTS OBJLIB.ITEM")} << QString()
                                         << QStringLiteral("SELECT COUNT(*) = 0 FROM cat_file WHERE lib = 'OBJLIB'");
        QTest::newRow("view if exists") << QStringList{QStringLiteral("DROP VIEW IF EXISTS OBJLIB.ITEMV")} << QString()
                                        << gone.arg(QStringLiteral("ITEMV"));
        QTest::newRow("index if exists") << QStringList{QStringLiteral("DROP INDEX IF EXISTS OBJLIB.ITEMX")}
            << QString()
                                         << gone.arg(QStringLiteral("ITEMX"));
        // The schema drop is checked in cat_lib, where libraries are recorded.
        QTest::newRow("schema if exists") << QStringList{QStringLiteral("DROP SCHEMA IF EXISTS OBJLIB")} << QString()
                                          << QStringLiteral("SELECT COUNT(*) = 0 FROM cat_lib WHERE name = 'OBJLIB'");
        // IF EXISTS does not loosen RESTRICT.
        QTest::newRow("if exists, restrict") << QStringList{QStringLiteral("DROP TABLE IF EXISTS OBJLIB.ITEM RESTRICT")}
                                             << QStringLiteral("SQL0478") << kept;
    }

    void dropIfExists() { runCase(); }

    // A script of the kind IBM's own generator writes runs through orvesta-sql.
    void generatedScriptRuns()
    {
        // Gives the command-line run its own data directory, which catalogValue then reads.
        testsupport::DataDir dir;
        // The script exercises DROP TABLE IF EXISTS before its table exists, constraint names
        // qualified with the schema, a foreign key with RESTRICT rules, and grants. The final
        // DELETE hits a customer that still has an order.
        const QByteArray script =
            "CREATE SCHEMA GENLIB;\n"
            "DROP TABLE IF EXISTS GENLIB.ORDERS;\n"
            "CREATE TABLE GENLIB.CUSTOMER (CUSTNO DECIMAL(7, 0) NOT NULL, NAME VARCHAR(40));\n"
            "ALTER TABLE GENLIB.CUSTOMER ADD CONSTRAINT GENLIB.CUSTOMER_PK PRIMARY KEY (CUSTNO);\n"
            "CREATE TABLE GENLIB.ORDERS (ORDNO INTEGER NOT NULL, CUSTNO DECIMAL(7, 0) NOT NULL,\n"
            "  CONSTRAINT GENLIB.ORDERS_PK PRIMARY KEY (ORDNO));\n"
            "ALTER TABLE GENLIB.ORDERS ADD CONSTRAINT GENLIB.ORDERS_CUST FOREIGN KEY (CUSTNO)\n"
            "  REFERENCES GENLIB.CUSTOMER (CUSTNO) ON DELETE RESTRICT ON UPDATE RESTRICT;\n"
            "CREATE INDEX GENLIB.ORDERS_BY_CUST ON GENLIB.ORDERS (CUSTNO ASC);\n"
            "COMMENT ON TABLE GENLIB.ORDERS IS 'Orders';\n"
            "GRANT ALTER, DELETE, INDEX, INSERT, REFERENCES, SELECT, UPDATE ON GENLIB.ORDERS TO PUBLIC;\n"
            "GRANT ALL ON GENLIB.CUSTOMER TO QPGMR WITH GRANT OPTION;\n"
            "INSERT INTO GENLIB.CUSTOMER VALUES (1, 'First');\n"
            "INSERT INTO GENLIB.ORDERS VALUES (10, 1);\n"
            "DELETE FROM GENLIB.CUSTOMER WHERE CUSTNO = 1;\n";
        // Runs the script through runOrvestaSql with no extra arguments, passing the script as its
        // third argument.
        const testsupport::CliRun r = testsupport::runOrvestaSql(dir.path(), {}, script);
        // Only the last statement fails: the parent still has its order.
        QVERIFY2(r.err.contains(QLatin1String("Message id: SQL0532")), qPrintable(r.err));
        // Exactly one message id in the error output shows that every statement before the DELETE
        // ran cleanly.
        QCOMPARE(r.err.count(QLatin1String("Message id:")), 1);
        // Three constraints remain in GENLIB: the two primary keys and the foreign key.
        QCOMPARE(catalogValue(dir.path(), QStringLiteral("SELECT COUNT(*) FROM cat_cst WHERE lib = 'GENLIB'")).toInt(),
            3);
    }
};

QTEST_GUILESS_MAIN(TstSqlObjects)
#include "tst_sqlobjects.moc"
