// Table constraints of CREATE TABLE enforced on the embedded host: keys, foreign keys with
// their delete and update rules, check constraints, and the names unnamed ones get.
#include "testsupport.h"

using testsupport::errorId;
using testsupport::value;

// Every test below opens its own testsupport::DataDir and an embedded connection on it. Apart from
// selfReference, each then builds its tables with fixture(), so one data row never sees the
// changes made by another. Outcomes are checked through errorId, which gives the message id of a
// failing statement and an empty string for one that works.
class TstSqlConstraints : public QObject {
    Q_OBJECT

private:
    // A parent DEPT and a dependent EMP whose foreign key has the given delete rule.
    static void fixture(db::Connection &c, const QString &deleteRule)
    {
        // The statements run in this order: the schema, then DEPT, then EMP. EMP comes after DEPT
        // because its foreign key names DEPT. DEPT's rows go in before EMP's because each employee
        // must find its parent. In the data, A00 has employees 1 and 2, B01 has employee 3 and C02
        // has none. Employee 4 has a null department. C02 is also EMP.DEPT's default, so SET
        // DEFAULT finds a parent to point at. C02's budget of 0 passes BUDGET >= 0.
        const QStringList ddl = {
            QStringLiteral("CREATE SCHEMA CSTLIB"),
            QStringLiteral("CREATE TABLE CSTLIB.DEPT (DEPTNO CHAR(3) NOT NULL PRIMARY KEY, NAME VARCHAR(20),"
                           " BUDGET DECIMAL(9, 2) CHECK (BUDGET >= 0), CONSTRAINT DEPT_NAME_U UNIQUE (NAME))"),
            QStringLiteral("CREATE TABLE CSTLIB.EMP (EMPNO INTEGER NOT NULL, DEPT CHAR(3) DEFAULT 'C02',"
                           " SALARY DECIMAL(9, 2), CONSTRAINT EMP_PK PRIMARY KEY (EMPNO),"
                           " CONSTRAINT EMP_DEPT_FK FOREIGN KEY (DEPT) REFERENCES CSTLIB.DEPT (DEPTNO)"
                           " ON DELETE %1 ON UPDATE RESTRICT, CONSTRAINT EMP_SAL_CK CHECK (SALARY > 0))")
                .arg(deleteRule),
            QStringLiteral("INSERT INTO CSTLIB.DEPT VALUES ('A00', 'Sales', 100), ('B01', 'Stock', 50),"
                           " ('C02', 'Spare', 0)"),
            QStringLiteral("INSERT INTO CSTLIB.EMP VALUES (1, 'A00', 10), (2, 'A00', 20), (3, 'B01', 30),"
                           " (4, NULL, 40)"),
        };
        // The statements run one by one, and any failure throws a db::DatabaseError out of the
        // test slot.
        for (const QString &s : ddl)
            c.executeDirect(s);
    }

    // Returns the full message text instead of only the id, so names() can look for the constraint
    // name inside it.
    static QString message(db::Connection &c, const QString &sql)
    {
        try {
            c.executeDirect(sql);
        } catch (const db::DatabaseError &e) {
            // The text comes from the caught db::DatabaseError. Only that exception type is caught
            // here.
            return e.message();
        }
        // A statement that works yields an empty string, so names() then fails because the
        // expected text is not in it.
        return {};
    }

private slots:
    void enforcement_data()
    {
        QTest::addColumn<QString>("rule");      // the foreign key's delete rule
        QTest::addColumn<QString>("statement"); // the change tried
        QTest::addColumn<QString>("error");     // its message id, empty when it must work
        // The check is a query whose first value reads as 1 only when the tables hold what the row
        // expects.
        QTest::addColumn<QString>("check");     // afterwards: 1 when the tables are right
        const QString restrict = QStringLiteral("RESTRICT");
        // 4 EMP rows times 10 plus 3 DEPT rows gives 43. A gained or lost row in either table
        // moves the total; for example, a cascade that removes two employees gives 23. The
        // comparison yields 1 when it holds.
        const QString unchanged =
            QStringLiteral("SELECT (SELECT COUNT(*) FROM CSTLIB.EMP) * 10 + (SELECT COUNT(*) FROM CSTLIB.DEPT) = 43"
                           " FROM SYSIBM.SYSDUMMY1");
        // Employee 1 is already in EMP, so EMP_PK refuses the row.
        QTest::newRow("duplicate primary key") << restrict
                                               << QStringLiteral("INSERT INTO CSTLIB.EMP VALUES (1, 'B01', 5)")
                                               << QStringLiteral("SQL0803") << unchanged;
        // 'Sales' is already A00's name, so the unique constraint DEPT_NAME_U refuses it even
        // though D01 is a new key.
        QTest::newRow("duplicate unique key") << restrict
                                              << QStringLiteral("INSERT INTO CSTLIB.DEPT VALUES ('D01', 'Sales', 1)")
                                              << QStringLiteral("SQL0803") << unchanged;
        // No DEPT row has DEPTNO Z99.
        QTest::newRow("insert without parent") << restrict
                                               << QStringLiteral("INSERT INTO CSTLIB.EMP VALUES (5, 'Z99', 5)")
                                               << QStringLiteral("SQL0530") << unchanged;
        // A null foreign key needs no parent. The check counts the new row, giving 1.
        QTest::newRow("insert with null foreign key")
            << restrict << QStringLiteral("INSERT INTO CSTLIB.EMP VALUES (5, NULL, 5)") << QString()
            << QStringLiteral("SELECT COUNT(*) FROM CSTLIB.EMP WHERE EMPNO = 5 AND DEPT IS NULL");
        // C02 had no employees before, so a count of 1 shows the row went in.
        QTest::newRow("insert with parent") << restrict << QStringLiteral("INSERT INTO CSTLIB.EMP VALUES (5, 'C02', 5)")
                                            << QString()
                                            << QStringLiteral("SELECT COUNT(*) FROM CSTLIB.EMP WHERE DEPT = 'C02'");
        // Employee 3 must still be in B01 afterwards: one row.
        QTest::newRow("update to no parent") << restrict
                                             << QStringLiteral("UPDATE CSTLIB.EMP SET DEPT = 'Z99' WHERE EMPNO = 3")
                                             << QStringLiteral("SQL0530")
                                             << QStringLiteral("SELECT COUNT(*) FROM CSTLIB.EMP WHERE DEPT = 'B01'");
        // Employee 3 becomes C02's only employee, so the count is 1.
        QTest::newRow("update to a parent") << restrict
                                            << QStringLiteral("UPDATE CSTLIB.EMP SET DEPT = 'C02' WHERE EMPNO = 3")
                                            << QString()
                                            << QStringLiteral("SELECT COUNT(*) FROM CSTLIB.EMP WHERE DEPT = 'C02'");
        // Both rules refuse to delete A00, which still has employees 1 and 2, and both give
        // SQL0532.
        for (const char *rule : {"RESTRICT", "NO ACTION"}) {
            QTest::newRow(qPrintable(QStringLiteral("delete parent, %1").arg(QLatin1String(rule))))
                << QString::fromLatin1(rule) << QStringLiteral("DELETE FROM CSTLIB.DEPT WHERE DEPTNO = 'A00'")
                << QStringLiteral("SQL0532") << unchanged;
        }
        // C02 has no employees, so even RESTRICT lets it go and leaves 2 departments.
        QTest::newRow("delete parent without dependents")
            << restrict << QStringLiteral("DELETE FROM CSTLIB.DEPT WHERE DEPTNO = 'C02'") << QString()
            << QStringLiteral("SELECT COUNT(*) = 2 FROM CSTLIB.DEPT");
        // Employees 1 and 2 go with A00. Employees 3 and 4 remain: a count of 2 and a sum of 7.
        QTest::newRow("delete parent, cascade")
            << QStringLiteral("CASCADE") << QStringLiteral("DELETE FROM CSTLIB.DEPT WHERE DEPTNO = 'A00'") << QString()
            << QStringLiteral("SELECT COUNT(*) = 2 AND SUM(EMPNO) = 7 FROM CSTLIB.EMP");
        // Employees 1 and 2 get a null department, and employee 4 already had one: 3 rows in all.
        QTest::newRow("delete parent, set null")
            << QStringLiteral("SET NULL") << QStringLiteral("DELETE FROM CSTLIB.DEPT WHERE DEPTNO = 'A00'")
            << QString() << QStringLiteral("SELECT COUNT(*) = 3 FROM CSTLIB.EMP WHERE DEPT IS NULL");
        // Employees 1 and 2 take the column default C02. That value names an existing parent.
        QTest::newRow("delete parent, set default")
            << QStringLiteral("SET DEFAULT") << QStringLiteral("DELETE FROM CSTLIB.DEPT WHERE DEPTNO = 'A00'")
            << QString() << QStringLiteral("SELECT COUNT(*) = 2 FROM CSTLIB.EMP WHERE DEPT = 'C02'");
        // ON UPDATE RESTRICT refuses to change a key that employees point to. A00 must still
        // exist.
        QTest::newRow("update parent key with dependents")
            << restrict << QStringLiteral("UPDATE CSTLIB.DEPT SET DEPTNO = 'A09' WHERE DEPTNO = 'A00'")
            << QStringLiteral("SQL0531") << QStringLiteral("SELECT COUNT(*) FROM CSTLIB.DEPT WHERE DEPTNO = 'A00'");
        // C02 has no dependents, so its key may change under RESTRICT.
        QTest::newRow("update parent key without dependents")
            << restrict << QStringLiteral("UPDATE CSTLIB.DEPT SET DEPTNO = 'C09' WHERE DEPTNO = 'C02'") << QString()
            << QStringLiteral("SELECT COUNT(*) FROM CSTLIB.DEPT WHERE DEPTNO = 'C09'");
        // Only the key column falls under the update rule, so changing A00's budget is allowed. No
        // other department has budget 7, so the count is 1.
        QTest::newRow("update parent's other column")
            << restrict << QStringLiteral("UPDATE CSTLIB.DEPT SET BUDGET = 7 WHERE DEPTNO = 'A00'") << QString()
            << QStringLiteral("SELECT COUNT(*) FROM CSTLIB.DEPT WHERE BUDGET = 7");
        // The salary -1 fails EMP_SAL_CK (SALARY > 0).
        QTest::newRow("check on insert") << restrict << QStringLiteral("INSERT INTO CSTLIB.EMP VALUES (5, 'A00', -1)")
                                         << QStringLiteral("SQL0545") << unchanged;
        // The update has no WHERE, so all three budgets would become negative. Finding none below
        // zero afterwards shows that no row kept the new value.
        QTest::newRow("check on update") << restrict << QStringLiteral("UPDATE CSTLIB.DEPT SET BUDGET = -5")
                                         << QStringLiteral("SQL0545")
                                         << QStringLiteral("SELECT COUNT(*) = 0 FROM CSTLIB.DEPT WHERE BUDGET < 0");
        // SALARY > 0 is unknown for a null salary, and a check that is unknown lets the row in.
        QTest::newRow("check unknown passes")
            << restrict << QStringLiteral("INSERT INTO CSTLIB.EMP VALUES (5, 'A00', NULL)") << QString()
            << QStringLiteral("SELECT COUNT(*) FROM CSTLIB.EMP WHERE EMPNO = 5");
        // The dependent goes first; its foreign key goes with it and the parent is free again.
        QTest::newRow("drop dependent frees parent")
            << restrict << QStringLiteral("DROP TABLE CSTLIB.EMP") << QString()
            << QStringLiteral("SELECT 1 - COUNT(*) FROM CSTLIB.DEPT WHERE DEPTNO = 'A00'");
    }

    // For each data row, this builds the fixture with the row's delete rule, tries the statement
    // and compares its message id. It then runs the check query.
    void enforcement()
    {
        QFETCH(QString, rule);
        QFETCH(QString, statement);
        QFETCH(QString, error);
        QFETCH(QString, check);
        testsupport::DataDir dir;
        auto c = testsupport::connectEmbedded(dir.path());
        fixture(*c, rule);
        QCOMPARE(errorId(*c, statement), error);
        // After EMP is dropped, deleting A00 must work. executeDirect would throw if a foreign key
        // still pointed at DEPT. The row's check then finds A00 gone: 1 - 0 = 1.
        if (statement.startsWith(QLatin1String("DROP")))
            c->executeDirect(QStringLiteral("DELETE FROM CSTLIB.DEPT WHERE DEPTNO = 'A00'"));
        QCOMPARE(value(*c, check).toInt(), 1);
    }

    // Unnamed constraints get DB2 for i's generated names; the messages name the constraint.
    void names_data()
    {
        QTest::addColumn<QString>("statement");
        // The expected value is a piece of the message text, not a message id.
        QTest::addColumn<QString>("expected"); // in the message text
        // The check has a name, and the message gives that name and its schema.
        QTest::newRow("named check") << QStringLiteral("INSERT INTO CSTLIB.EMP VALUES (9, 'A00', -1)")
                                     << QStringLiteral("EMP_SAL_CK in CSTLIB");
        // DEPT's BUDGET check has no name. The expected name joins the schema, the table and the
        // column after Q_, followed by the counter 00001.
        QTest::newRow("unnamed check") << QStringLiteral("UPDATE CSTLIB.DEPT SET BUDGET = -1")
                                       << QStringLiteral("Q_CSTLIB_DEPT_BUDGET_00001 in CSTLIB");
        // 'X' has no parent, so the message names EMP_DEPT_FK.
        QTest::newRow("named foreign key") << QStringLiteral("INSERT INTO CSTLIB.EMP VALUES (9, 'X', 1)")
                                           << QStringLiteral("EMP_DEPT_FK in CSTLIB");
    }

    void names()
    {
        QFETCH(QString, statement);
        QFETCH(QString, expected);
        testsupport::DataDir dir;
        auto c = testsupport::connectEmbedded(dir.path());
        fixture(*c, QStringLiteral("RESTRICT"));
        // message() is empty when the statement works, and contains() then fails.
        const QString text = message(*c, statement);
        // On failure, the text that was actually received is printed.
        QVERIFY2(text.contains(expected), qPrintable(text));
    }

    void definitionErrors_data()
    {
        QTest::addColumn<QString>("statement");
        QTest::addColumn<QString>("error");
        // CSTLIB.NOPE does not exist.
        QTest::newRow("parent missing")
            << QStringLiteral("CREATE TABLE CSTLIB.T1 (A INT, FOREIGN KEY (A) REFERENCES CSTLIB.NOPE)")
            << QStringLiteral("SQL0204");
        // LOOSE is created in definitionErrors() with no primary key. A reference that names no
        // columns needs one.
        QTest::newRow("parent without primary key")
            << QStringLiteral("CREATE TABLE CSTLIB.T1 (A INT, FOREIGN KEY (A) REFERENCES CSTLIB.LOOSE)")
            << QStringLiteral("SQL0539");
        // BUDGET is neither a primary key nor a unique key of DEPT.
        QTest::newRow("parent columns not a key")
            << QStringLiteral("CREATE TABLE CSTLIB.T1 (A VARCHAR(20) REFERENCES CSTLIB.DEPT (BUDGET))")
            << QStringLiteral("SQL0573");
        // The foreign key lists column B, and T1 has no such column.
        QTest::newRow("key column missing")
            << QStringLiteral("CREATE TABLE CSTLIB.T1 (A INT, CONSTRAINT T1_FK FOREIGN KEY (B) REFERENCES CSTLIB.DEPT)")
            << QStringLiteral("SQL0205");
        // A column-level and a table-level primary key on the same table.
        QTest::newRow("two primary keys") << QStringLiteral("CREATE TABLE CSTLIB.T1 (A INT PRIMARY KEY, B INT,"
                                                            " PRIMARY KEY (B))")
                                          << QStringLiteral("SQL0624");
        // EMP_PK is already taken by the fixture's EMP. Constraint names must be unique within the
        // schema, not only within the table.
        QTest::newRow("constraint name taken")
            << QStringLiteral("CREATE TABLE CSTLIB.T1 (A INT, CONSTRAINT EMP_PK UNIQUE (A))")
                << QStringLiteral("SQL0601");
        // The update rule CASCADE is refused as a syntax error, while the fixture's ON UPDATE
        // RESTRICT is accepted.
        QTest::newRow("update rule cascade")
            << QStringLiteral("CREATE TABLE CSTLIB.T1 (A CHAR(3) REFERENCES CSTLIB.DEPT"
                                                               " ON UPDATE CASCADE)")
                                             << QStringLiteral("SQL0104");
    }

    // A refused definition leaves no table behind.
    void definitionErrors()
    {
        QFETCH(QString, statement);
        QFETCH(QString, error);
        testsupport::DataDir dir;
        auto c = testsupport::connectEmbedded(dir.path());
        fixture(*c, QStringLiteral("RESTRICT"));
        // Made for the "parent without primary key" row, but it is created before every row.
        c->executeDirect(QStringLiteral("CREATE TABLE CSTLIB.LOOSE (A INT)"));
        // errorId gives the message id of the failed statement.
        QCOMPARE(errorId(*c, statement), error);
        // SQL0204 on T1 shows that no table was left behind.
        QCOMPARE(errorId(*c, QStringLiteral("SELECT * FROM CSTLIB.T1")), QStringLiteral("SQL0204"));
    }

    // A self-referencing key and a parent named without columns (its primary key).
    void selfReference()
    {
        testsupport::DataDir dir;
        auto c = testsupport::connectEmbedded(dir.path());
        // This test makes its own schema instead of using fixture().
        c->executeDirect(QStringLiteral("CREATE SCHEMA CSTLIB"));
        // The reference names no columns, so UP refers to NODE's primary key ID.
        c->executeDirect(QStringLiteral("CREATE TABLE CSTLIB.NODE (ID INT NOT NULL, UP INT REFERENCES CSTLIB.NODE"
                                        " ON DELETE CASCADE, PRIMARY KEY (ID))"));
        // The root row needs a null UP, because no parent exists yet.
        c->executeDirect(QStringLiteral("INSERT INTO CSTLIB.NODE VALUES (1, NULL)"));
        c->executeDirect(QStringLiteral("INSERT INTO CSTLIB.NODE VALUES (2, 1)"));
        // No row has ID 7.
        QCOMPARE(errorId(*c, QStringLiteral("INSERT INTO CSTLIB.NODE VALUES (3, 7)")), QStringLiteral("SQL0530"));
        // Node 2 hangs under node 1, so the cascade removes it too and leaves the table empty.
        c->executeDirect(QStringLiteral("DELETE FROM CSTLIB.NODE WHERE ID = 1"));
        QCOMPARE(value(*c, QStringLiteral("SELECT COUNT(*) FROM CSTLIB.NODE")).toInt(), 0);
        // ON DELETE CASCADE reaches every level under the row, and no row beside it.
        c->executeDirect(QStringLiteral("INSERT INTO CSTLIB.NODE VALUES (1, NULL), (2, 1), (3, 2), (4, 3), (5, 1),"
                                        " (6, NULL), (7, 6)"));
        // The tree is 1 > 2 > 3 > 4 and 1 > 5, with a separate 6 > 7. Deleting 2 also removes 3
        // and 4, and only those.
        c->executeDirect(QStringLiteral("DELETE FROM CSTLIB.NODE WHERE ID = 2"));
        QCOMPARE(testsupport::rowTexts(testsupport::rows(*c, QStringLiteral("SELECT ID FROM CSTLIB.NODE ORDER BY ID"))),
                 (QStringList{"1", "5", "6", "7"}));
        // Node 5 goes with 1 and node 7 with 6, which leaves nothing.
        c->executeDirect(QStringLiteral("DELETE FROM CSTLIB.NODE WHERE ID IN (1, 6)"));
        QCOMPARE(value(*c, QStringLiteral("SELECT COUNT(*) FROM CSTLIB.NODE")).toInt(), 0);
    }

    // A renamed or moved parent keeps its dependents' foreign keys, and they keep it.
    void renamedParentKeepsRelationship_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("parent"); // the parent afterwards
        // The file keeps its library CSTLIB but takes a new name.
        QTest::newRow("rename") << QStringLiteral("RNMOBJ OBJ(CSTLIB/DEPT) OBJTYPE(*FILE) NEWOBJ(DEPT2)")
                                << QStringLiteral("CSTLIB.DEPT2");
        // CSTLIB2 is created in the test slot before the command runs.
        QTest::newRow("move") << QStringLiteral("MOVOBJ OBJ(CSTLIB/DEPT) OBJTYPE(*FILE) TOLIB(CSTLIB2)")
                              << QStringLiteral("CSTLIB2.DEPT");
    }

    void renamedParentKeepsRelationship()
    {
        QFETCH(QString, command);
        QFETCH(QString, parent);
        testsupport::DataDir dir;
        auto c = testsupport::connectEmbedded(dir.path());
        fixture(*c, QStringLiteral("RESTRICT"));
        c->executeDirect(QStringLiteral("CREATE SCHEMA CSTLIB2"));
        // The CL command is run through testsupport::qcmdexc.
        c->executeDirect(testsupport::qcmdexc(command));
        // A00 still has employees, so the delete is refused under the parent's new name.
        QCOMPARE(errorId(*c, QStringLiteral("DELETE FROM %1 WHERE DEPTNO = 'A00'").arg(parent)),
            QStringLiteral("SQL0532"));
        // EMP's foreign key still checks against the moved or renamed parent.
        QCOMPARE(errorId(*c, QStringLiteral("INSERT INTO CSTLIB.EMP VALUES (9, 'Z99', 1)")), QStringLiteral("SQL0530"));
        // DROP ... RESTRICT is refused while a dependent's foreign key points at the table.
        QCOMPARE(errorId(*c, QStringLiteral("DROP TABLE %1 RESTRICT").arg(parent)), QStringLiteral("SQL0478"));
        // A plain DROP goes ahead even with the dependents.
        c->executeDirect(QStringLiteral("DROP TABLE %1").arg(parent));
        // The foreign key went with its parent.
        c->executeDirect(QStringLiteral("INSERT INTO CSTLIB.EMP VALUES (9, 'Z99', 1)"));
    }

    // CRTDUPOBJ copies a file's constraints unless CST(*NO); CREATE TABLE LIKE copies none, and
    // an identity column only with INCLUDING IDENTITY.
    void copiesOfAFile_data()
    {
        QTest::addColumn<QString>("copy");      // makes the copy
        QTest::addColumn<QString>("statement"); // tried on the copy
        QTest::addColumn<QString>("error");
        QTest::addColumn<QString>("check"); // 1 when right
        // %1 is the target library, %2 the new file name and %3 extra parameters. DATA(*YES)
        // copies EMP's rows too.
        const QString dup = QStringLiteral("CALL QSYS2.QCMDEXC('CRTDUPOBJ OBJ(EMP) FROMLIB(CSTLIB) OBJTYPE(*FILE)"
                                           " TOLIB(%1) NEWOBJ(%2) DATA(*YES)%3')");
        // %1 is the expected number of constraints, %2 the schema and %3 the table.
        const QString constraintsOf =
            QStringLiteral("SELECT COUNT(*) = %1 FROM QSYS2.SYSCST WHERE TABLE_SCHEMA = '%2' AND TABLE_NAME = '%3'");
        // EMP has three constraints: EMP_PK, EMP_DEPT_FK and EMP_SAL_CK. The copy must have all
        // three, and its foreign key must still refuse Z99.
        QTest::newRow("foreign key copied") << dup.arg("CSTLIB2", "EMP", "")
                                            << QStringLiteral("INSERT INTO CSTLIB2.EMP VALUES (9, 'Z99', 1)")
                                            << QStringLiteral("SQL0530") << constraintsOf.arg("3", "CSTLIB2", "EMP");
        // DATA(*YES) brought employee 1 along, so the copied key refuses a second 1.
        QTest::newRow("primary key copied") << dup.arg("CSTLIB2", "EMP", "")
                                            << QStringLiteral("INSERT INTO CSTLIB2.EMP VALUES (1, 'A00', 5)")
                                            << QStringLiteral("SQL0803") << constraintsOf.arg("3", "CSTLIB2", "EMP");
        // A00 satisfies the copied foreign key even though CSTLIB2 has no DEPT. So the key still
        // points at CSTLIB.DEPT, and the error comes from the check.
        QTest::newRow("check copied") << dup.arg("CSTLIB2", "EMP", "")
                                      << QStringLiteral("INSERT INTO CSTLIB2.EMP VALUES (9, 'A00', -1)")
                                      << QStringLiteral("SQL0545") << constraintsOf.arg("3", "CSTLIB2", "EMP");
        // Constraint names must be unique within a library, so a copy next to EMP cannot keep
        // names that start with EMP.
        QTest::newRow("copy in the same library gets names of its own")
            << dup.arg("CSTLIB", "EMP2", "") << QStringLiteral("INSERT INTO CSTLIB.EMP2 VALUES (9, 'Z99', 1)")
            << QStringLiteral("SQL0530")
            << QStringLiteral("SELECT COUNT(*) = 3 FROM QSYS2.SYSCST WHERE TABLE_NAME = 'EMP2'"
                              " AND CONSTRAINT_NAME NOT LIKE 'EMP%'");
        // With CST(*NO), one row may break all three constraints at once: a duplicate key, no
        // parent and a negative salary.
        QTest::newRow("CST(*NO)") << dup.arg("CSTLIB2", "EMP", " CST(*NO)")
                                  << QStringLiteral("INSERT INTO CSTLIB2.EMP VALUES (1, 'Z99', -1)") << QString()
                                  << constraintsOf.arg("0", "CSTLIB2", "EMP");
        // The two identical rows would break the key, the foreign key and the check if any of them
        // had been copied.
        QTest::newRow("LIKE copies no constraint")
            << QStringLiteral("CREATE TABLE CSTLIB.EMPL LIKE CSTLIB.EMP")
            << QStringLiteral("INSERT INTO CSTLIB.EMPL VALUES (1, 'Z99', -1), (1, 'Z99', -1)") << QString()
            << constraintsOf.arg("0", "CSTLIB", "EMPL");
        // ID is GENERATED ALWAYS, so this table refuses explicit ID values.
        const QString identity =
            QStringLiteral("CREATE TABLE CSTLIB.IDT (ID INTEGER GENERATED ALWAYS AS IDENTITY, N INTEGER)");
        // Two statements joined by ';', which copiesOfAFile() splits. Without identity, IDL's ID
        // is a plain column that stores 5.
        QTest::newRow("LIKE leaves identity out")
            << identity + QStringLiteral(";CREATE TABLE CSTLIB.IDL LIKE CSTLIB.IDT")
            << QStringLiteral("INSERT INTO CSTLIB.IDL VALUES (5, 1)") << QString()
            << QStringLiteral("SELECT ID = 5 FROM CSTLIB.IDL");
        // The copied GENERATED ALWAYS refuses the explicit 5, and no row is stored.
        QTest::newRow("LIKE INCLUDING IDENTITY")
            << identity + QStringLiteral(";CREATE TABLE CSTLIB.IDL LIKE CSTLIB.IDT INCLUDING IDENTITY")
            << QStringLiteral("INSERT INTO CSTLIB.IDL VALUES (5, 1)") << QStringLiteral("SQL0798")
            << QStringLiteral("SELECT COUNT(*) = 0 FROM CSTLIB.IDL");
    }

    void copiesOfAFile()
    {
        QFETCH(QString, copy);
        QFETCH(QString, statement);
        QFETCH(QString, error);
        QFETCH(QString, check);
        testsupport::DataDir dir;
        auto c = testsupport::connectEmbedded(dir.path());
        fixture(*c, QStringLiteral("RESTRICT"));
        // Most rows copy into CSTLIB2.
        c->executeDirect(QStringLiteral("CREATE SCHEMA CSTLIB2"));
        // The copy runs as separate statements in order. The split is plain text, so no statement
        // in copy may hold ';' inside a literal.
        for (const QString &s : copy.split(u';'))
            c->executeDirect(s);
        // An empty error means the statement must work on the copy.
        QCOMPARE(errorId(*c, statement), error);
        QCOMPARE(value(*c, check).toInt(), 1);
    }

    // Rows copied by a CL command meet the same constraints as SQL's.
    void clCopyMeetsConstraints()
    {
        testsupport::DataDir dir;
        auto c = testsupport::connectEmbedded(dir.path());
        fixture(*c, QStringLiteral("RESTRICT"));
        // LIKE copies no constraint, so EMPIN accepts a row whose department Z99 has no parent.
        c->executeDirect(QStringLiteral("CREATE TABLE CSTLIB.EMPIN LIKE CSTLIB.EMP"));
        c->executeDirect(QStringLiteral("INSERT INTO CSTLIB.EMPIN VALUES (7, 'Z99', 5)"));
        // Only some error is required: adding the row to EMP must fail on EMP_DEPT_FK.
        QVERIFY(!errorId(*c, testsupport::qcmdexc(QStringLiteral("CPYF FROMFILE(CSTLIB/EMPIN) TOFILE(CSTLIB/EMP)"
                                                                 " MBROPT(*ADD)")))
                     .isEmpty());
        // The refused copy leaves no employee 7 in EMP.
        QCOMPARE(value(*c, QStringLiteral("SELECT COUNT(*) FROM CSTLIB.EMP WHERE EMPNO = 7")).toInt(), 0);
    }
};

QTEST_GUILESS_MAIN(TstSqlConstraints)
#include "tst_sqlconstraints.moc"
