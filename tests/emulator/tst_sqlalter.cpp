// ALTER TABLE on the embedded host: columns added, changed and dropped with the rows kept,
// dependents handled by CASCADE and RESTRICT, constraints added over existing rows and dropped.
#include "testsupport.h"

using testsupport::errorId;
using testsupport::value;

// Each data row starts from the same fixture in a new data directory: ITEM with three rows and a
// view ITEMV over ID and NAME.
class TstSqlAlter : public QObject {
    Q_OBJECT

private slots:
    void alter_data()
    {
        QTest::addColumn<QStringList>("statements"); // run in order; the last one gives the error
        QTest::addColumn<QString>("error");          // its message id, empty when all must work
        QTest::addColumn<QString>("check");          // afterwards: 1 when table and catalogue are right
        auto row = [](const char *name, const QStringList &statements, const QString &error, const QString &check) {
            QTest::newRow(name) << statements << error << check;
        };
        // The fixture's rows have IDs 1, 2 and 3, so three rows summing to 6 shows that none was
        // lost or duplicated.
        const QString rowsKept = QStringLiteral("(SELECT COUNT(*) = 3 AND SUM(ID) = 6 FROM ALTLIB.ITEM)");
        // Turns a condition into a one-row query that yields 1 when the condition holds and 0
        // otherwise.
        auto checkOf = [](const QString &condition) {
            return QStringLiteral("SELECT CASE WHEN ") + condition
                + QStringLiteral(" THEN 1 ELSE 0 END FROM SYSIBM.SYSDUMMY1");
        };
        // True when the catalogue lists exactly one ITEM column with that name and, if where is
        // given, that extra condition.
        auto column = [](const QString &name, const QString &where) {
            return QStringLiteral("(SELECT COUNT(*) FROM QSYS2.SYSCOLUMNS WHERE TABLE_SCHEMA = 'ALTLIB'"
                                  " AND TABLE_NAME = 'ITEM' AND COLUMN_NAME = '%1'%2) = 1")
                .arg(name, where.isEmpty() ? QString() : QStringLiteral(" AND ") + where);
        };
        // The default fills all three existing rows: 3 × 1.5 = 4.5.
        row("add column with default",
            {QStringLiteral("ALTER TABLE ALTLIB.ITEM ADD COLUMN PRICE DECIMAL(7, 2) NOT NULL DEFAULT 1.5")},
            QString(), checkOf(rowsKept + QStringLiteral(" AND (SELECT SUM(PRICE) FROM ALTLIB.ITEM) = 4.5")));
        row("add nullable column", {QStringLiteral("ALTER TABLE ALTLIB.ITEM ADD NOTE2 CHAR(5)")}, QString(),
            checkOf(rowsKept + QStringLiteral(" AND (SELECT COUNT(*) FROM ALTLIB.ITEM WHERE NOTE2 IS NULL) = 3")));
        // The default 2 reaches each of the three rows, so A2 sums to 6.
        row("add two columns", {QStringLiteral("ALTER TABLE ALTLIB.ITEM ADD A1 INT ADD COLUMN A2 INT DEFAULT 2")},
            QString(), checkOf(QStringLiteral("(SELECT SUM(A2) FROM ALTLIB.ITEM) = 6 AND ")
                + column(QStringLiteral("A1"), {})));
        // ID is first, so CODE placed before NAME takes position 2 and pushes NAME to 3.
        row("add column before another",
            {QStringLiteral("ALTER TABLE ALTLIB.ITEM ADD COLUMN CODE CHAR(2) DEFAULT 'X' BEFORE NAME")}, QString(),
            checkOf(rowsKept + QStringLiteral(" AND ")
                    + column(QStringLiteral("CODE"), QStringLiteral("ORDINAL_POSITION = 2")) + QStringLiteral(" AND ")
                    + column(QStringLiteral("NAME"), QStringLiteral("ORDINAL_POSITION = 3"))
                    + QStringLiteral(" AND (SELECT COUNT(*) FROM ALTLIB.ITEM WHERE CODE = 'X' AND NAME = 'Nut') = 1")));
        // The failed statement must leave the table and its rows as they were.
        row("add column before a missing one",
            {QStringLiteral("ALTER TABLE ALTLIB.ITEM ADD COLUMN CODE CHAR(2) BEFORE NOPE")}, QStringLiteral("SQL0205"),
            checkOf(rowsKept));
        row("add duplicate column", {QStringLiteral("ALTER TABLE ALTLIB.ITEM ADD COLUMN QTY INT")},
            QStringLiteral("SQL0612"), checkOf(rowsKept));
        // The default gives all three rows CODE = 1, so the unique constraint cannot hold, and the
        // column must be gone from the catalogue afterwards.
        row("add column with unique constraint over duplicates",
            {QStringLiteral("ALTER TABLE ALTLIB.ITEM ADD COLUMN CODE INT DEFAULT 1 UNIQUE")}, QStringLiteral("SQL0603"),
            checkOf(rowsKept + QStringLiteral(" AND (SELECT COUNT(*) FROM QSYS2.SYSCOLUMNS WHERE TABLE_SCHEMA ="
                                              " 'ALTLIB' AND COLUMN_NAME = 'CODE') = 0")));
        row("set data type keeps data and text",
            {QStringLiteral("ALTER TABLE ALTLIB.ITEM ALTER COLUMN NAME SET DATA TYPE VARCHAR(40)")}, QString(),
            checkOf(rowsKept + QStringLiteral(" AND ")
                    + column(QStringLiteral("NAME"), QStringLiteral("LENGTH = 40 AND COLUMN_TEXT = 'Item name'"))
                    + QStringLiteral(" AND (SELECT NAME FROM ALTLIB.ITEM WHERE ID = 2) = 'Bolt'")));
        // Bolt and Gear need four characters, so VARCHAR(2) is refused and NAME keeps its length
        // of 20.
        row("set data type too short for the data",
            {QStringLiteral("ALTER TABLE ALTLIB.ITEM ALTER COLUMN NAME SET DATA TYPE VARCHAR(2)")},
            QStringLiteral("SQL0404"), checkOf(rowsKept + QStringLiteral(" AND ") + column(QStringLiteral("NAME"),
                QStringLiteral("LENGTH = 20"))));
        row("set default", {QStringLiteral("ALTER TABLE ALTLIB.ITEM ALTER COLUMN QTY SET DEFAULT 7"),
                            QStringLiteral("INSERT INTO ALTLIB.ITEM (ID, NAME) VALUES (4, 'Pin')")},
            QString(), checkOf(QStringLiteral("(SELECT QTY FROM ALTLIB.ITEM WHERE ID = 4) = 7")));
        // Without a default, a row inserted without QTY gets NULL instead of 5.
        row("drop default", {QStringLiteral("ALTER TABLE ALTLIB.ITEM ALTER QTY DROP DEFAULT"),
                             QStringLiteral("INSERT INTO ALTLIB.ITEM (ID, NAME) VALUES (4, 'Pin')")},
            QString(), checkOf(QStringLiteral("(SELECT COUNT(*) FROM ALTLIB.ITEM WHERE ID = 4 AND QTY IS NULL) = 1")));
        // NOTE is NULL in every fixture row, so NOT NULL cannot be applied and the column stays
        // nullable.
        row("set not null over nulls", {QStringLiteral("ALTER TABLE ALTLIB.ITEM ALTER COLUMN NOTE SET NOT NULL")},
            QStringLiteral("SQL0407"), checkOf(rowsKept + QStringLiteral(" AND ") + column(QStringLiteral("NOTE"),
                QStringLiteral("IS_NULLABLE = 'Y'"))));
        row("set not null", {QStringLiteral("ALTER TABLE ALTLIB.ITEM ALTER COLUMN NAME SET NOT NULL")}, QString(),
            checkOf(rowsKept + QStringLiteral(" AND ") + column(QStringLiteral("NAME"),
                QStringLiteral("IS_NULLABLE = 'N'"))));
        row("drop not null", {QStringLiteral("ALTER TABLE ALTLIB.ITEM ALTER COLUMN NAME SET NOT NULL DROP NOT NULL")},
            QString(), checkOf(column(QStringLiteral("NAME"), QStringLiteral("IS_NULLABLE = 'Y'"))));
        // Dropping NOTE leaves ID, NAME and QTY, three catalogue columns.
        row("drop column", {QStringLiteral("ALTER TABLE ALTLIB.ITEM DROP COLUMN NOTE")}, QString(),
            checkOf(rowsKept + QStringLiteral(" AND (SELECT COUNT(*) FROM QSYS2.SYSCOLUMNS WHERE TABLE_SCHEMA ="
                                              " 'ALTLIB' AND TABLE_NAME = 'ITEM') = 3")));
        // Without RESTRICT the drop goes on and takes the view that reads NAME with it.
        row("drop column a view reads, cascade", {QStringLiteral("ALTER TABLE ALTLIB.ITEM DROP NAME")}, QString(),
            checkOf(rowsKept + QStringLiteral(" AND (SELECT COUNT(*) FROM QSYS2.SYSTABLES WHERE TABLE_SCHEMA ="
                                              " 'ALTLIB' AND TABLE_NAME = 'ITEMV') = 0")));
        // RESTRICT refuses because ITEMV reads NAME; the view and the column both stay.
        row("drop column a view reads, restrict", {QStringLiteral("ALTER TABLE ALTLIB.ITEM DROP COLUMN NAME RESTRICT")},
            QStringLiteral("SQL0196"),
            checkOf(rowsKept + QStringLiteral(" AND (SELECT COUNT(*) FROM ALTLIB.ITEMV) = 3 AND ")
                    + column(QStringLiteral("NAME"), {})));
        row("drop column the view does not read, restrict",
            {QStringLiteral("ALTER TABLE ALTLIB.ITEM DROP COLUMN NOTE RESTRICT")}, QString(),
            checkOf(QStringLiteral("(SELECT COUNT(*) FROM ALTLIB.ITEMV) = 3")));
        row("drop key column, restrict", {QStringLiteral("ALTER TABLE ALTLIB.ITEM DROP COLUMN ID RESTRICT")},
            QStringLiteral("SQL0196"), checkOf(rowsKept));
        // After ID and its primary key are gone, a second Nut can be inserted without any key
        // value.
        row("drop key column, cascade drops the key",
            {QStringLiteral("ALTER TABLE ALTLIB.ITEM DROP COLUMN QTY"),
                QStringLiteral("ALTER TABLE ALTLIB.ITEM DROP ID"),
             QStringLiteral("INSERT INTO ALTLIB.ITEM (NAME) VALUES ('Nut')")},
            QString(), checkOf(QStringLiteral("(SELECT COUNT(*) FROM ALTLIB.ITEM WHERE NAME = 'Nut') = 2")));
        row("unknown column", {QStringLiteral("ALTER TABLE ALTLIB.ITEM ALTER COLUMN NOPE SET DEFAULT 1")},
            QStringLiteral("SQL0205"), checkOf(rowsKept));
        // Every row has QTY 5, so a unique constraint on QTY cannot be added.
        row("add unique over duplicates",
            {QStringLiteral("ALTER TABLE ALTLIB.ITEM ADD CONSTRAINT ITEM_Q UNIQUE (QTY)")},
            QStringLiteral("SQL0603"), checkOf(rowsKept));
        // Bolt already exists, so the insert after the new unique constraint fails with a
        // duplicate key.
        row("add unique", {QStringLiteral("ALTER TABLE ALTLIB.ITEM ADD CONSTRAINT ITEM_N UNIQUE (NAME)"),
                           QStringLiteral("INSERT INTO ALTLIB.ITEM VALUES (9, 'Bolt', 1, NULL)")},
            QStringLiteral("SQL0803"), checkOf(rowsKept));
        // Every row's QTY is 5, which breaks QTY > 5, so the check is refused.
        row("add check over breaking rows", {QStringLiteral("ALTER TABLE ALTLIB.ITEM ADD CHECK (QTY > 5)")},
            QStringLiteral("SQL0544"), checkOf(rowsKept));
        // The update breaking the check is refused, so every QTY stays 5.
        row("add check", {QStringLiteral("ALTER TABLE ALTLIB.ITEM ADD CONSTRAINT ITEM_QC CHECK (QTY >= 0)"),
                          QStringLiteral("UPDATE ALTLIB.ITEM SET QTY = -1 WHERE ID = 1")},
            QStringLiteral("SQL0545"), checkOf(QStringLiteral("(SELECT MIN(QTY) FROM ALTLIB.ITEM) = 5")));
        // KIND has only 8 while every item has QTY 5, so each row would be an orphan.
        row("add foreign key over orphans",
            {QStringLiteral("CREATE TABLE ALTLIB.KIND (QTY DECIMAL(5, 0) NOT NULL PRIMARY KEY)"),
             QStringLiteral("INSERT INTO ALTLIB.KIND VALUES (8)"),
             QStringLiteral("ALTER TABLE ALTLIB.ITEM ADD FOREIGN KEY (QTY) REFERENCES ALTLIB.KIND")},
            QStringLiteral("SQL0667"), checkOf(rowsKept));
        // Row 3 points at 8 and rows 1 and 2 at 5; deleting KIND 5 cascades to rows 1 and 2,
        // leaving one item.
        row("add foreign key", {QStringLiteral("CREATE TABLE ALTLIB.KIND (QTY DECIMAL(5, 0) NOT NULL PRIMARY KEY)"),
                                QStringLiteral("INSERT INTO ALTLIB.KIND VALUES (5), (8)"),
                                QStringLiteral("UPDATE ALTLIB.ITEM SET QTY = 8 WHERE ID = 3"),
                                QStringLiteral("ALTER TABLE ALTLIB.ITEM ADD CONSTRAINT ITEM_FK FOREIGN KEY (QTY)"
                                               " REFERENCES ALTLIB.KIND (QTY) ON DELETE CASCADE"),
                                QStringLiteral("DELETE FROM ALTLIB.KIND WHERE QTY = 5")},
            QString(), checkOf(QStringLiteral("(SELECT COUNT(*) FROM ALTLIB.ITEM) = 1")));
        // The fixture's key has to go first, since a table has one primary key; NOTE is nullable,
        // so the new key is refused.
        row("add primary key over a nullable column", {QStringLiteral("ALTER TABLE ALTLIB.ITEM DROP PRIMARY KEY"),
            QStringLiteral("ALTER TABLE ALTLIB.ITEM ADD PRIMARY KEY (NOTE)")},
            QStringLiteral("SQL0542"), checkOf(rowsKept));
        // Without the key, a second row with ID 1 is accepted.
        row("drop primary key", {QStringLiteral("ALTER TABLE ALTLIB.ITEM DROP PRIMARY KEY"),
                                 QStringLiteral("INSERT INTO ALTLIB.ITEM VALUES (1, 'Again', 1, NULL)")},
            QString(), checkOf(QStringLiteral("(SELECT COUNT(*) FROM ALTLIB.ITEM WHERE ID = 1) = 2")));
        row("drop constraint by name",
            {QStringLiteral("ALTER TABLE ALTLIB.ITEM ADD CONSTRAINT ITEM_QC CHECK (QTY >= 0)"),
                                        QStringLiteral("ALTER TABLE ALTLIB.ITEM DROP CONSTRAINT ITEM_QC"),
                                        QStringLiteral("UPDATE ALTLIB.ITEM SET QTY = -1 WHERE ID = 1")},
            QString(), checkOf(QStringLiteral("(SELECT MIN(QTY) FROM ALTLIB.ITEM) = -1")));
        // ITEM_QC is a check, so naming it as a unique constraint finds nothing.
        row("drop check under another kind",
            {QStringLiteral("ALTER TABLE ALTLIB.ITEM ADD CONSTRAINT ITEM_QC CHECK (QTY >= 0)"),
                                              QStringLiteral("ALTER TABLE ALTLIB.ITEM DROP UNIQUE ITEM_QC")},
            QStringLiteral("SQL0204"), checkOf(rowsKept));
        row("drop unknown constraint", {QStringLiteral("ALTER TABLE ALTLIB.ITEM DROP CONSTRAINT NOPE")},
            QStringLiteral("SQL0204"), checkOf(rowsKept));
        // Only the error counts in this row, so the check is always true.
        row("drop a parent key, restrict",
            {QStringLiteral("CREATE TABLE ALTLIB.USE (ITEM INT REFERENCES ALTLIB.ITEM)"),
             QStringLiteral("ALTER TABLE ALTLIB.ITEM DROP PRIMARY KEY RESTRICT")},
            QStringLiteral("SQL0478"), checkOf(QStringLiteral("1 = 1")));
        // Dropping the parent key also drops USE's foreign key, so 99 with no parent item goes in.
        row("drop a parent key, cascade", {QStringLiteral("CREATE TABLE ALTLIB.USE (ITEM INT REFERENCES ALTLIB.ITEM)"),
                                           QStringLiteral("ALTER TABLE ALTLIB.ITEM DROP PRIMARY KEY"),
                                           QStringLiteral("INSERT INTO ALTLIB.USE VALUES (99)")},
            QString(), checkOf(QStringLiteral("(SELECT COUNT(*) FROM ALTLIB.USE) = 1")));
        // Changing the parent's columns keeps the dependent's foreign key working.
        row("parent rebuilt keeps foreign key",
            {QStringLiteral("CREATE TABLE ALTLIB.USE (ITEM INT REFERENCES ALTLIB.ITEM)"),
                                                 QStringLiteral("INSERT INTO ALTLIB.USE VALUES (2)"),
                                                 QStringLiteral("ALTER TABLE ALTLIB.ITEM ADD COLUMN EXTRA INT"),
                                                 QStringLiteral("DELETE FROM ALTLIB.ITEM WHERE ID = 2")},
            QStringLiteral("SQL0532"), checkOf(rowsKept));
        // ITEMV is a view, which ALTER TABLE refuses.
        row("view", {QStringLiteral("ALTER TABLE ALTLIB.ITEMV ADD COLUMN X INT")}, QStringLiteral("SQL0156"),
            checkOf(rowsKept));
        row("missing table", {QStringLiteral("ALTER TABLE ALTLIB.NOPE ADD COLUMN X INT")}, QStringLiteral("SQL0204"),
            checkOf(rowsKept));
    }

    // Builds the fixture, runs all statements but the last, then compares the last one's message
    // id, empty on success, and runs the check.
    void alter()
    {
        QFETCH(QStringList, statements);
        QFETCH(QString, error);
        QFETCH(QString, check);
        testsupport::DataDir dir;
        auto c = testsupport::connectEmbedded(dir.path());
        for (const char *s :
             {"CREATE SCHEMA ALTLIB",
              "CREATE TABLE ALTLIB.ITEM (ID INTEGER NOT NULL PRIMARY KEY, NAME VARCHAR(20),"
              " QTY DECIMAL(5, 0) DEFAULT 5,"
              " NOTE CHAR(5))",
              "LABEL ON COLUMN ALTLIB.ITEM.NAME TEXT IS 'Item name'",
              "INSERT INTO ALTLIB.ITEM VALUES (1, 'Nut', 5, NULL), (2, 'Bolt', 5, NULL), (3, 'Gear', 5, NULL)",
              "CREATE VIEW ALTLIB.ITEMV AS SELECT ID, NAME FROM ALTLIB.ITEM"})
            c->executeDirect(QString::fromLatin1(s));
        for (qsizetype k = 0; k + 1 < statements.size(); ++k)
            c->executeDirect(statements[k]);
        // The last statement runs through errorId so its error is captured rather than raised.
        QCOMPARE(errorId(*c, statements.last()), error);
        // Runs on every row, so a refused statement must also have left the table and catalogue
        // unchanged.
        QCOMPARE(value(*c, check).toInt(), 1);
    }

    // The rows keep their relative record numbers through a rebuild.
    void relativeRecordNumbersKept()
    {
        testsupport::DataDir dir;
        auto c = testsupport::connectEmbedded(dir.path());
        c->executeDirect(QStringLiteral("CREATE SCHEMA ALTLIB"));
        c->executeDirect(QStringLiteral("CREATE TABLE ALTLIB.T (A INT)"));
        c->executeDirect(QStringLiteral("INSERT INTO ALTLIB.T VALUES (10), (20), (30)"));
        // The remaining rows keep record numbers 1 and 3, leaving a gap at 2.
        c->executeDirect(QStringLiteral("DELETE FROM ALTLIB.T WHERE A = 20"));
        const QString rrns = QStringLiteral("SELECT SUM(RRN(T) * A) FROM ALTLIB.T");
        // 1×10 + 3×30 = 100; rows renumbered to 1 and 2 would give 10 + 60 = 70.
        QCOMPARE(value(*c, rrns).toInt(), 100);
        c->executeDirect(QStringLiteral("ALTER TABLE ALTLIB.T ADD COLUMN B INT"));
        // Adding a column rebuilds the table, and the sum must still be 100.
        QCOMPARE(value(*c, rrns).toInt(), 100);
    }
};

QTEST_GUILESS_MAIN(TstSqlAlter)
#include "tst_sqlalter.moc"
