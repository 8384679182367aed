// The SQL front end of the embedded host: statements in both namings against the demo
// library, with the results or errors the host gives.
#include "testsupport.h"

#include "emulator/sqlengine.h"
#include "sqltext/statements.h"

#include <QDate>

using testsupport::errorId;
using testsupport::rows;
using testsupport::value;

// All test slots share m_dir. Tables they create (WIDE, NAT#, LBL, UNQ1, LISTED) stay there for
// later slots, so their names must not repeat. nullsSortHigh creates QTEMP.NS again on a new
// connection for each data row, which relies on QTEMP not outliving its connection. The ORVDEMO
// demo library supplies the counts and keys the rows expect.
class TstSqlFrontEnd : public QObject {
    Q_OBJECT

private:
    // Created once for the object and reused by every connection opened below.
    testsupport::DataDir m_dir;

    // Turns any outcome into one string that a data row can compare. Cells are joined with ',' and
    // rows with ';', and a null reads NULL, so VALUES 1, 2 gives "1;2". Statements without rows
    // give "rows:" and executeDirect's count. A db::DatabaseError gives "error:" and its message
    // id. Each call opens a new connection with the given naming.
    QString runAndDescribe(bool systemNaming, const QString &statement)
    {
        auto c = testsupport::connectEmbedded(m_dir.path(), systemNaming);
        try {
            // sqltext::returnsRows chooses between fetching rows and executeDirect.
            if (sqltext::returnsRows(statement)) {
                const QList<db::Row> r = rows(*c, statement);
                QStringList cells;
                for (const db::Row &row : r) {
                    QStringList vals;
                    for (const QVariant &v : row)
                        vals << (v.isNull() ? QStringLiteral("NULL") : v.toString());
                    cells << vals.join(u',');
                }
                return cells.join(u';');
            }
            // COMMIT takes this branch and reports rows:0.
            return QStringLiteral("rows:") + QString::number(c->executeDirect(statement));
        } catch (const db::DatabaseError &e) {
            return QStringLiteral("error:") + e.messageId();
        }
    }

private slots:
    void statements_data()
    {
        QTest::addColumn<bool>("systemNaming");
        QTest::addColumn<QString>("statement");
        QTest::addColumn<QString>("expected");
        // Adds each case twice, once in SQL naming and once in system naming. Only the ORVDEMO.
        // and SYSIBM. prefixes become '/', so NOLIB.CUSTMAST keeps its dot in both. The swap is
        // plain text, so neither prefix may appear inside a literal of a statement given here.
        auto both = [](const char *name, const QString &sql, const QString &expected) {
            QString sys = sql;
            sys.replace(QLatin1String("ORVDEMO."), QLatin1String("ORVDEMO/"));
            sys.replace(QLatin1String("SYSIBM."), QLatin1String("SYSIBM/"));
            // The row names end in " sql" or " sys", which tells the two namings apart.
            QTest::newRow((QByteArray(name) + " sql").constData()) << false << sql << expected;
            QTest::newRow((QByteArray(name) + " sys").constData()) << true << sys << expected;
        };
        both("count", QStringLiteral("SELECT COUNT(*) FROM ORVDEMO.CUSTMAST"), QStringLiteral("60"));
        both("unknown file", QStringLiteral("SELECT * FROM ORVDEMO.NOSUCH"), QStringLiteral("error:SQL0204"));
        both("unknown library", QStringLiteral("SELECT * FROM NOLIB.CUSTMAST"), QStringLiteral("error:SQL0204"));
        both("unknown column", QStringLiteral("SELECT NOCOL FROM ORVDEMO.CUSTMAST"), QStringLiteral("error:SQL0206"));
        // No select list, no table and no condition.
        both("syntax", QStringLiteral("SELECT FROM WHERE"), QStringLiteral("error:SQL0104"));
        // One statement per request; a trailing terminator is fine.
        both("two statements", QStringLiteral("SELECT 1 FROM SYSIBM.SYSDUMMY1; SELECT 2 FROM SYSIBM.SYSDUMMY1"),
             QStringLiteral("error:SQL0104"));
        // One ';' at the end is dropped, unlike the second statement in the row before.
        both("trailing terminator", QStringLiteral("SELECT COUNT(*) FROM ORVDEMO.CUSTMAST;"), QStringLiteral("60"));
        both("unterminated literal", QStringLiteral("SELECT 'abc FROM SYSIBM.SYSDUMMY1"),
             QStringLiteral("error:SQL0104"));
        // FETCH FIRST inside a derived table: the outer COUNT sees only 3 rows.
        both("fetch first",
             QStringLiteral("SELECT COUNT(*) FROM (SELECT CMCUST FROM ORVDEMO.CUSTMAST ORDER BY CMCUST "
                            "FETCH FIRST 3 ROWS ONLY) X"),
             QStringLiteral("3"));
        // Skipping 59 of the 60 customers leaves only the last in CMCUST order.
        both("offset", QStringLiteral("SELECT CMCUST FROM ORVDEMO.CUSTMAST ORDER BY CMCUST OFFSET 59 ROWS"),
             QStringLiteral("101438"));
        // The LEFT OUTER JOIN to SALESREP keeps every order, so the count matches the plain comma
        // join below.
        both("join with correlation",
             QStringLiteral("SELECT COUNT(*) FROM ORVDEMO.ORDHDR H JOIN ORVDEMO.CUSTMAST AS C "
                            "ON C.CMCUST = H.OHCUST LEFT OUTER JOIN ORVDEMO.SALESREP R "
                            "ON R.REPID = H.OHSREP"),
             QStringLiteral("120"));
        // A comma after the ON condition starts new FROM items. SYSDUMMY1 has one row, so D and E
        // leave the filtered join count unchanged.
        both("comma after a join condition",
             QStringLiteral("SELECT COUNT(*) FROM ORVDEMO.ORDHDR H JOIN ORVDEMO.CUSTMAST C "
                            "ON C.CMCUST = H.OHCUST AND H.OHSTAT IN ('O', 'C'), SYSIBM.SYSDUMMY1 D, "
                            "SYSIBM.SYSDUMMY1 E WHERE D.IBMREQD = E.IBMREQD"),
             QStringLiteral("10"));
        // The derived table renames CMCUST to OHCUST so that USING can match it. The comma then
        // adds a one-row item.
        both("comma after USING",
             QStringLiteral("SELECT COUNT(*) FROM ORVDEMO.ORDHDR JOIN (SELECT CMCUST AS OHCUST FROM ORVDEMO.CUSTMAST) C "
                            "USING (OHCUST), SYSIBM.SYSDUMMY1 D"),
             QStringLiteral("120"));
        both("comma join",
             QStringLiteral("SELECT COUNT(*) FROM ORVDEMO.ORDHDR, ORVDEMO.CUSTMAST WHERE CMCUST = OHCUST"),
             QStringLiteral("120"));
        both("subquery",
             QStringLiteral("SELECT COUNT(*) FROM ORVDEMO.CUSTMAST WHERE CMCUST IN "
                            "(SELECT OHCUST FROM ORVDEMO.ORDHDR WHERE OHSTAT = 'O')"),
             QStringLiteral("9"));
        // The common table's column list names its single column N.
        both("common table", QStringLiteral("WITH T (N) AS (SELECT COUNT(*) FROM ORVDEMO.ORDDTL) SELECT N FROM T"),
             QStringLiteral("300"));
        both("values rows", QStringLiteral("VALUES 1, 2"), QStringLiteral("1;2"));
        // Relative record numbers start at 1.
        both("rrn", QStringLiteral("SELECT MIN(RRN(C)) FROM ORVDEMO.CUSTMAST C"), QStringLiteral("1"));
        both("alias reads its file", QStringLiteral("SELECT COUNT(*) FROM ORVDEMO.CUSTALIAS"), QStringLiteral("60"));
        both("view", QStringLiteral("SELECT COUNT(*) FROM ORVDEMO.OPENORDERS"), QStringLiteral("10"));
        both("concat keyword", QStringLiteral("SELECT 'A' CONCAT 'B' FROM SYSIBM.SYSDUMMY1"), QStringLiteral("AB"));
        // CMNAME is padded with blanks: STRIP removes them before the '|', while LENGTH still
        // counts 40 for the unstripped value.
        both("strip and functions",
             QStringLiteral("SELECT STRIP(CMNAME) CONCAT '|', YEAR('2024-05-06'), SUBSTR(CMNAME, 1, 7), "
                            "LENGTH(CMNAME) FROM ORVDEMO.CUSTMAST WHERE CMCUST = 100100"),
             QStringLiteral("Granite Falls Hardware|,2024,Granite,40"));
        // Each order's OHTOTAL must equal the sum of its ODAMT lines exactly, so there are 0
        // mismatches.
        both("decimal sum compares exactly",
             QStringLiteral("WITH L AS (SELECT ODORD, SUM(ODAMT) AS T FROM ORVDEMO.ORDDTL GROUP BY ODORD) "
                            "SELECT COUNT(*) FROM ORVDEMO.ORDHDR H JOIN L ON L.ODORD = H.OHORD WHERE H.OHTOTAL <> L.T"),
             QStringLiteral("0"));
        // 12.789 becomes 12.7, not the rounded 12.8.
        both("cast to decimal truncates", QStringLiteral("SELECT CAST(12.789 AS DECIMAL(5,1)) FROM SYSIBM.SYSDUMMY1"),
             QStringLiteral("12.7"));
        // The stored names start with "Granite", so the lower-case pattern finds none.
        both("case-sensitive like",
             QStringLiteral("SELECT COUNT(*) FROM ORVDEMO.CUSTMAST WHERE CMNAME LIKE 'granite%'"), QStringLiteral("0"));
        // The quoted "orvdemo" keeps its lower case and so names a different library from ORVDEMO.
        both("quoted identifier keeps case", QStringLiteral("SELECT * FROM \"orvdemo\".CUSTMAST"),
             QStringLiteral("error:SQL0204"));
        // Rewrites never reach into literals.
        both("literal untouched",
             QStringLiteral("SELECT 'QGPL/X QGPL.X CURRENT DATE FETCH FIRST 1 ROWS ONLY x CONCAT y \"Q\"' "
                            "FROM SYSIBM.SYSDUMMY1"),
             QStringLiteral("QGPL/X QGPL.X CURRENT DATE FETCH FIRST 1 ROWS ONLY x CONCAT y \"Q\""));
        both("quotes in literal",
             QStringLiteral("SELECT 'It''s -- not a comment; /* nor this */' FROM SYSIBM.SYSDUMMY1"),
             QStringLiteral("It's -- not a comment; /* nor this */"));
        both("name in literal",
             QStringLiteral("SELECT COUNT(*) FROM ORVDEMO.CUSTMAST WHERE CMNAME = 'O''Brien & Sons'"),
             QStringLiteral("1"));
        // A searched DELETE or UPDATE that finds no row reports SQL0100 rather than a count of 0.
        both("searched delete without row", QStringLiteral("DELETE FROM ORVDEMO.CUSTMAST WHERE CMCUST = -1"),
             QStringLiteral("error:SQL0100"));
        both("searched update without row",
             QStringLiteral("UPDATE ORVDEMO.CUSTMAST SET CMSTAT = 'X' WHERE CMCUST = -1"),
             QStringLiteral("error:SQL0100"));
        // Two columns are listed but only one value is given.
        both("wrong number of values", QStringLiteral("INSERT INTO ORVDEMO.SALESREP (REPID, REPNAME) VALUES ('Z1')"),
             QStringLiteral("error:SQL0117"));
        // 100100 is an existing customer, the same one the STRIP row reads.
        both("duplicate key", QStringLiteral("INSERT INTO ORVDEMO.CUSTMAST (CMCUST, CMNAME) VALUES (100100, 'Dup')"),
             QStringLiteral("error:SQL0803"));
        both("unknown procedure", QStringLiteral("CALL ORVDEMO.NOPROC('X')"), QStringLiteral("error:SQL0204"));
        both("existing table", QStringLiteral("CREATE TABLE ORVDEMO.CUSTMAST (A INT)"),
             QStringLiteral("error:SQL0601"));
        // NOTHING and ISNULL work as ordinary names, both as aliases and when the outer query
        // refers to them.
        both("names SQLite reserves",
             QStringLiteral("SELECT NOTHING, ISNULL FROM (SELECT 'x' AS NOTHING, 1 AS ISNULL "
                            "FROM SYSIBM.SYSDUMMY1) T"),
             QStringLiteral("x,1"));
        both("commit is accepted", QStringLiteral("COMMIT"), QStringLiteral("rows:0"));
        // In SQL naming, with no SET SCHEMA, an unqualified file is not found.
        QTest::newRow("unqualified without schema")
            << false << QStringLiteral("SELECT COUNT(*) FROM CUSTMAST") << QStringLiteral("error:SQL0204");
        // In system naming, the library list finds SYSTABLES without a qualifier. One row matches.
        QTest::newRow("library list finds system view")
            << true << QStringLiteral("SELECT COUNT(*) FROM SYSTABLES WHERE TABLE_NAME = 'CUSTMAST'")
            << QStringLiteral("1");
        // The connection's default schema, its user and the server name.
        QTest::newRow("special registers")
            << false << QStringLiteral("SELECT CURRENT SCHEMA, USER, CURRENT SERVER FROM SYSIBM.SYSDUMMY1")
            << QStringLiteral("ORVUSER,ORVUSER,DEMO400");
    }

    void statements()
    {
        QFETCH(bool, systemNaming);
        QFETCH(QString, statement);
        QFETCH(QString, expected);
        QCOMPARE(runAndDescribe(systemNaming, statement), expected);
    }

    void errorCarriesHostFields()
    {
        // Uses the default naming of testsupport::connectEmbedded.
        auto c = testsupport::connectEmbedded(m_dir.path());
        try {
            c->executeDirect(QStringLiteral("DELETE FROM ORVDEMO.CUSTMAST WHERE CMCUST = -5"));
            QFAIL("no error");
        } catch (const db::DatabaseError &e) {
            // SQL0100 comes with SQLCODE 100 and SQLSTATE 02000.
            QCOMPARE(e.sqlCode(), 100);
            QCOMPARE(e.sqlState(), QStringLiteral("02000"));
            // text() carries the message id on a line of its own, after a newline.
            QVERIFY(e.text().contains(QLatin1String("\nMessage id: SQL0100")));
        }
        try {
            rows(*c, QStringLiteral("SELECT * FROM ORVDEMO.CUSTMAST WHERE FROM"));
            QFAIL("no error");
        } catch (const db::DatabaseError &e) {
            QCOMPARE(e.messageId(), QStringLiteral("SQL0104"));
            QCOMPARE(e.sqlCode(), -104);
            // The message names the token that was not expected.
            QVERIFY2(e.message().contains(QLatin1String("Token FROM")), qPrintable(e.message()));
        }
    }

    // Null sorts above every value, as on DB2: last ascending, first descending, unless the
    // key says otherwise; in every place an ORDER BY may stand.
    void nullsSortHigh_data()
    {
        QTest::addColumn<QString>("query");
        QTest::addColumn<QString>("expected");
        // NS holds 2, NULL and 1, in that order, and '-' marks the null.
        QTest::newRow("ascending") << QStringLiteral("SELECT N FROM QTEMP.NS ORDER BY N") << QStringLiteral("1,2,-");
        QTest::newRow("ascending named") << QStringLiteral("SELECT N FROM QTEMP.NS ORDER BY N ASC")
                                         << QStringLiteral("1,2,-");
        QTest::newRow("descending") << QStringLiteral("SELECT N FROM QTEMP.NS ORDER BY N DESC")
                                    << QStringLiteral("-,2,1");
        // NULLS FIRST overrides the high place of null.
        QTest::newRow("nulls first given") << QStringLiteral("SELECT N FROM QTEMP.NS ORDER BY N NULLS FIRST")
                                           << QStringLiteral("-,1,2");
        // K is 0 in every row, so N DESC decides the order and the null comes first.
        QTest::newRow("second key") << QStringLiteral("SELECT N FROM QTEMP.NS ORDER BY K, N DESC")
                                    << QStringLiteral("-,2,1");
        // An expression key sorts null high just as a column does.
        QTest::newRow("expression key") << QStringLiteral("SELECT N FROM QTEMP.NS ORDER BY COALESCE(N, N), K")
                                        << QStringLiteral("1,2,-");
        // The null sorts last, so the first two rows exclude it.
        QTest::newRow("fetch first") << QStringLiteral("SELECT N FROM QTEMP.NS ORDER BY N FETCH FIRST 2 ROWS ONLY")
                                     << QStringLiteral("1,2");
        // DESC puts the null first, so the subquery's one row is that null.
        QTest::newRow("subquery") << QStringLiteral("SELECT N FROM (SELECT N FROM QTEMP.NS ORDER BY N DESC"
                                                    " FETCH FIRST 1 ROW ONLY) X")
                                  << QStringLiteral("-");
        // ROW_NUMBER numbers 1, 2 and then the null as 3. The outer DESC lists the null first,
        // giving 3,2,1.
        QTest::newRow("window") << QStringLiteral("SELECT ROW_NUMBER() OVER (ORDER BY N) FROM QTEMP.NS ORDER BY N DESC")
                                << QStringLiteral("3,2,1");
    }
    void nullsSortHigh()
    {
        QFETCH(QString, query);
        QFETCH(QString, expected);
        auto c = testsupport::connectEmbedded(m_dir.path());
        // Created again for every data row; it lives in QTEMP.
        c->executeDirect(QStringLiteral("CREATE TABLE QTEMP.NS (N INTEGER, K INTEGER)"));
        c->executeDirect(QStringLiteral("INSERT INTO QTEMP.NS VALUES (2, 0), (NULL, 0), (1, 0)"));
        QStringList got;
        // Only the first cell of each row is read.
        for (const db::Row &r : rows(*c, query))
            got << (r.first().isNull() ? QStringLiteral("-") : r.first().toString());
        QCOMPARE(got.join(u','), expected);
    }

    // DB2 for i allows 8,000 columns a table; the store holds them all, in a row and a result.
    void tableOfEightThousandColumns()
    {
        auto c = testsupport::connectEmbedded(m_dir.path());
        QStringList columns;
        // The columns are named C1 to C8000, each CHAR(1).
        for (int i = 1; i <= 8000; ++i)
            columns << QStringLiteral("C%1 CHAR(1)").arg(i);
        c->executeDirect(QStringLiteral("CREATE TABLE ORVDEMO.WIDE (%1)").arg(columns.join(u',')));
        // Only the first and last columns get values, and the other 7,998 stay null.
        c->executeDirect(QStringLiteral("INSERT INTO ORVDEMO.WIDE (C1, C8000) VALUES ('A', 'Z')"));
        const QList<db::Row> r = rows(*c, QStringLiteral("SELECT * FROM ORVDEMO.WIDE"));
        QCOMPARE(r.size(), 1);
        QCOMPARE(r.first().size(), 8000);
        QCOMPARE(r.first().first().toString(), QStringLiteral("A"));
        QCOMPARE(r.first().last().toString(), QStringLiteral("Z"));
        // The catalog also lists all 8000 columns.
        QCOMPARE(value(*c, QStringLiteral("SELECT COUNT(*) FROM QSYS2.SYSCOLUMNS WHERE TABLE_SCHEMA = 'ORVDEMO'"
                                          " AND TABLE_NAME = 'WIDE'"))
                     .toInt(),
                 8000);
    }

    // Both spellings of the register must give the local date in ISO form.
    void currentDateIsToday()
    {
        auto c = testsupport::connectEmbedded(m_dir.path());
        QCOMPARE(value(*c, QStringLiteral("VALUES CURRENT DATE")).toString(),
                 QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")));
        QCOMPARE(value(*c, QStringLiteral("SELECT CURRENT_DATE FROM SYSIBM.SYSDUMMY1")).toString(),
                 QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")));
    }

    // A plain column keeps its name, and an AS name is kept. An unnamed expression is named by its
    // position from 1, in five digits: the second column becomes 00002.
    void derivedColumnsAreNamedByPosition()
    {
        auto c = testsupport::connectEmbedded(m_dir.path());
        auto cursor = c->openCursor(
            QStringLiteral("SELECT CMCUST, COUNT(*), MAX(CMNAME) AS LAST FROM ORVDEMO.CUSTMAST GROUP BY CMCUST"));
        QCOMPARE(cursor->columns().at(0).name, QStringLiteral("CMCUST"));
        QCOMPARE(cursor->columns().at(1).name, QStringLiteral("00002"));
        QCOMPARE(cursor->columns().at(2).name, QStringLiteral("LAST"));
    }

    // RRN without AS is a derived column like any other expression: named by its position.
    void recordNumberColumnsAreNamedByPosition_data()
    {
        QTest::addColumn<bool>("systemNaming");
        QTest::addColumn<QString>("statement");
        QTest::addColumn<QStringList>("names");
        QTest::newRow("correlation") << false << QStringLiteral("SELECT RRN(D) FROM ORVDEMO.CUSTMAST D")
                                     << QStringList{QStringLiteral("00001")};
        QTest::newRow("after a field") << false << QStringLiteral("SELECT CMCUST, RRN(D) FROM ORVDEMO.CUSTMAST D")
                                       << QStringList{QStringLiteral("CMCUST"), QStringLiteral("00002")};
        QTest::newRow("next to an expression")
            << false << QStringLiteral("SELECT RRN(D), D.CMCUST + 1, RRN(D) AS R FROM ORVDEMO.CUSTMAST D")
            << QStringList{QStringLiteral("00001"), QStringLiteral("00002"), QStringLiteral("R")};
        // In system naming, RRN takes the qualified file name instead of a correlation name.
        QTest::newRow("file name") << true << QStringLiteral("SELECT RRN(ORVDEMO/CUSTMAST) FROM ORVDEMO/CUSTMAST")
                                   << QStringList{QStringLiteral("00001")};
        // RRN also works over the logical file CUSTNAME.
        QTest::newRow("logical file") << false << QStringLiteral("SELECT RRN(L), L.CMCUST FROM ORVDEMO.CUSTNAME L")
                                      << QStringList{QStringLiteral("00001"), QStringLiteral("CMCUST")};
    }

    void recordNumberColumnsAreNamedByPosition()
    {
        QFETCH(bool, systemNaming);
        QFETCH(QString, statement);
        QFETCH(QStringList, names);
        auto c = testsupport::connectEmbedded(m_dir.path(), systemNaming);
        auto cursor = c->openCursor(statement);
        QStringList got;
        for (const db::ColumnInfo &col : cursor->columns())
            got << col.name;
        QCOMPARE(got, names);
        // The first value of the first row must be a record number above 0. An empty result reads
        // as 0 and fails.
        QVERIFY(cursor->fetch(1).value(0).value(0).toLongLong() > 0);
    }

    // IBM i names with #, @ and $ work unquoted in every clause, as on the host.
    void nationalCharactersInNames()
    {
        auto c = testsupport::connectEmbedded(m_dir.path());
        // #, @ and $ appear unquoted in the file name and the column names, with $ both first in a
        // name and inside one.
        c->executeDirect(
            QStringLiteral("CREATE TABLE QGPL.NAT# (CUST# INTEGER, @RATE INTEGER, $AMT INTEGER, A$B INTEGER)"));
        c->executeDirect(QStringLiteral("INSERT INTO QGPL.NAT# (CUST#, @RATE, $AMT, A$B) VALUES (1, 2, 3, 4)"));
        // The correlation-qualified N.@RATE is read in SET, so @RATE goes from 2 to 3.
        c->executeDirect(QStringLiteral("UPDATE QGPL.NAT# N SET @RATE = N.@RATE + 1 WHERE CUST# = 1"));
        const QList<db::Row> r = rows(*c, QStringLiteral("SELECT N.CUST#, @RATE, $AMT, A$B FROM QGPL.NAT# N"
                                                         " WHERE $AMT = 3 ORDER BY CUST#"));
        QCOMPARE(r.size(), 1);
        // The expected row holds CUST# 1, the updated @RATE 3, $AMT 3 and A$B 4.
        QCOMPARE(r[0], (db::Row{1, 3, 3, 4}));
    }

    void schemaAndUnqualifiedNames()
    {
        auto c = testsupport::connectEmbedded(m_dir.path());
        // From here on, unqualified names in SQL naming resolve to ORVDEMO.
        c->executeDirect(QStringLiteral("SET SCHEMA ORVDEMO"));
        QCOMPARE(value(*c, QStringLiteral("SELECT COUNT(*) FROM ITEMMAST")).toLongLong(), 43);
        // The unqualified CREATE also goes into ORVDEMO, and the catalog query checks this.
        c->executeDirect(QStringLiteral("CREATE TABLE UNQ1 (A INTEGER)"));
        QCOMPARE(
            value(*c, QStringLiteral("SELECT TABLE_SCHEMA FROM QSYS2.SYSTABLES WHERE TABLE_NAME = 'UNQ1'")).toString(),
            QStringLiteral("ORVDEMO"));

        // System naming: unqualified objects are created in the current library, found on the library list.
        auto sys = testsupport::connectEmbedded(m_dir.path(), true);
        // Qualified with '/', as system naming requires.
        sys->executeDirect(QStringLiteral("CREATE TABLE QGPL/LISTED (A INTEGER)"));
        // The unqualified insert and select find LISTED in QGPL through the library list.
        sys->executeDirect(QStringLiteral("INSERT INTO LISTED VALUES (7)"));
        QCOMPARE(value(*sys, QStringLiteral("SELECT A FROM LISTED")).toLongLong(), 7);
    }

    void createViewLabelAndDrop()
    {
        auto c = testsupport::connectEmbedded(m_dir.path());
        c->executeDirect(QStringLiteral("CREATE TABLE QGPL.LBL (ID INTEGER NOT NULL, NAME CHAR(10))"));
        c->executeDirect(QStringLiteral("LABEL ON TABLE QGPL.LBL IS 'Labelled file'"));
        // With TEXT, the label sets COLUMN_TEXT. Without it (next line), it sets COLUMN_HEADING,
        // and the blanks are kept as given.
        c->executeDirect(QStringLiteral("LABEL ON COLUMN QGPL.LBL.NAME TEXT IS 'Name of it'"));
        c->executeDirect(QStringLiteral("LABEL ON COLUMN QGPL.LBL.NAME IS 'Name                Heading'"));
        // The list form without COLUMN. It sets ID's text and heading in one statement.
        c->executeDirect(QStringLiteral("LABEL ON QGPL.LBL (ID TEXT IS 'Identifier', ID IS 'Id')"));
        QCOMPARE(
            value(*c, QStringLiteral(
                          "SELECT TABLE_TEXT FROM QSYS2.SYSTABLES WHERE TABLE_SCHEMA = 'QGPL' AND TABLE_NAME = 'LBL'"))
                .toString(),
            QStringLiteral("Labelled file"));
        const QList<db::Row> cols =
            rows(*c, QStringLiteral("SELECT COLUMN_NAME, COLUMN_TEXT, COLUMN_HEADING FROM QSYS2.SYSCOLUMNS "
                                    "WHERE TABLE_SCHEMA = 'QGPL' AND TABLE_NAME = 'LBL' ORDER BY ORDINAL_POSITION"));
        // Ordered by ORDINAL_POSITION, so ID is row 0 and NAME is row 1.
        QCOMPARE(cols.size(), 2);
        QCOMPARE(cols[0][1].toString(), QStringLiteral("Identifier"));
        QCOMPARE(cols[0][2].toString(), QStringLiteral("Id"));
        QCOMPARE(cols[1][1].toString(), QStringLiteral("Name of it"));
        QCOMPARE(cols[1][2].toString(), QStringLiteral("Name                Heading"));
        // NOPE is not a column of LBL.
        QCOMPARE(errorId(*c, QStringLiteral("LABEL ON COLUMN QGPL.LBL.NOPE TEXT IS 'x'")), QStringLiteral("SQL0205"));
        // The list form with COLUMN, as IBM's generated scripts write it.
        c->executeDirect(QStringLiteral("LABEL ON COLUMN QGPL.LBL (ID TEXT IS 'Key', NAME IS 'Who')"));
        const QList<db::Row> relabelled =
            rows(*c, QStringLiteral("SELECT COLUMN_TEXT, COLUMN_HEADING FROM QSYS2.SYSCOLUMNS "
                                    "WHERE TABLE_SCHEMA = 'QGPL' AND TABLE_NAME = 'LBL' ORDER BY ORDINAL_POSITION"));
        // The list form with COLUMN sets ID's text to Key and NAME's heading to Who.
        QCOMPARE(relabelled[0][0].toString(), QStringLiteral("Key"));
        QCOMPARE(relabelled[1][1].toString(), QStringLiteral("Who"));
        QCOMPARE(errorId(*c, QStringLiteral("LABEL ON COLUMN QGPL.LBL (NOPE IS 'x')")), QStringLiteral("SQL0205"));
        // QGPL alone, with no file after it, names no table.
        QCOMPARE(errorId(*c, QStringLiteral("LABEL ON COLUMN QGPL (ID IS 'x')")), QStringLiteral("SQL0204"));

        c->executeDirect(QStringLiteral("INSERT INTO QGPL.LBL VALUES (1, 'one'), (2, 'two')"));
        // Only ID 2 passes ID > 1, so the view shows just 'two'.
        c->executeDirect(QStringLiteral("CREATE VIEW QGPL.LBLV AS SELECT ID, NAME FROM QGPL.LBL WHERE ID > 1"));
        QCOMPARE(value(*c, QStringLiteral("SELECT NAME FROM QGPL.LBLV")).toString(), QStringLiteral("two"));
        auto cursor = c->openCursor(QStringLiteral("SELECT NAME FROM QGPL.LBLV"));
        // The view column keeps the CHAR type of its base column.
        QCOMPARE(cursor->columns().first().typeName, QStringLiteral("CHAR"));
        // The cursor over LBLV is released before the view is dropped.
        cursor.reset();
        // DROP TABLE does not drop a view.
        QCOMPARE(errorId(*c, QStringLiteral("DROP TABLE QGPL.LBLV")), QStringLiteral("SQL0204"));
        // errorId gives an empty string for a statement that works.
        QCOMPARE(errorId(*c, QStringLiteral("DROP VIEW QGPL.LBLV")), QString());
        QCOMPARE(errorId(*c, QStringLiteral("SELECT * FROM QGPL.LBLV")), QStringLiteral("SQL0204"));
        QCOMPARE(errorId(*c, QStringLiteral("DROP TABLE QGPL.LBL")), QString());
        // A second drop finds no table.
        QCOMPARE(errorId(*c, QStringLiteral("DROP TABLE QGPL.LBL")), QStringLiteral("SQL0204"));
    }

    void aliasOverMemberReadsAndWritesThatMember()
    {
        auto c = testsupport::connectEmbedded(m_dir.path());
        // The trailing number is the command's length: the quoted command has 35 characters.
        c->executeDirect(QStringLiteral("CALL QSYS.QCMDEXC('CRTSRCPF FILE(QGPL/MBRS) MBR(FIRST)', 0000000035.00000)"));
        // The QSYS2 form takes no length argument.
        c->executeDirect(QStringLiteral("CALL QSYS2.QCMDEXC('ADDPFM FILE(QGPL/MBRS) MBR(SECOND) SRCTYPE(TXT)')"));
        // The alias points at member SECOND, not at the file's first member FIRST.
        c->executeDirect(QStringLiteral("CREATE ALIAS QTEMP.M2 FOR QGPL.MBRS(SECOND)"));
        // SRCSEQ, SRCDAT and SRCDTA are the source file's fields.
        c->executeDirect(QStringLiteral("INSERT INTO QTEMP.M2 (SRCSEQ, SRCDAT, SRCDTA) VALUES (1, 0, 'line one')"));
        QCOMPARE(value(*c, QStringLiteral("SELECT SRCDTA FROM QTEMP.M2")).toString(), QStringLiteral("line one"));
        // The file's first member is untouched.
        QCOMPARE(value(*c, QStringLiteral("SELECT COUNT(*) FROM QGPL.MBRS")).toLongLong(), 0);
        // The catalog records which member the alias points at.
        QCOMPARE(value(*c, QStringLiteral("SELECT BASE_TABLE_MEMBER FROM QSYS2.SYSTABLES WHERE TABLE_NAME = 'M2'"))
                     .toString(),
                 QStringLiteral("SECOND"));
        // The file has no member named NOSUCH.
        QCOMPARE(errorId(*c, QStringLiteral("CREATE ALIAS QTEMP.M3 FOR QGPL.MBRS(NOSUCH)")), QStringLiteral("SQL0204"));
        QCOMPARE(errorId(*c, QStringLiteral("DROP ALIAS QTEMP.M2")), QString());
    }

    void parametersAreData()
    {
        auto c = testsupport::connectEmbedded(m_dir.path());
        db::Params p;
        // The quote and the '&' in the bound value are data, and they match the same customer the
        // "name in literal" row finds.
        p.set(QStringLiteral("name"), QStringLiteral("O'Brien & Sons"));
        QCOMPARE(value(*c, QStringLiteral("SELECT CMCUST FROM ORVDEMO.CUSTMAST WHERE CMNAME = :name"), p).toLongLong(),
                 100382);
        // The '?' markers take the values in order: OH first, then 0.
        QCOMPARE(value(*c, QStringLiteral("SELECT COUNT(*) FROM ORVDEMO.CUSTMAST WHERE CMSTATE = ? AND CMCUST > ?"),
                       db::Params{QStringLiteral("OH"), 0})
                     .toLongLong(),
                 4);
        // A marker with no value bound gives SQL0313.
        QCOMPARE(errorId(*c, QStringLiteral("SELECT * FROM ORVDEMO.CUSTMAST WHERE CMCUST = ?")),
                 QStringLiteral("SQL0313"));
    }
};

QTEST_GUILESS_MAIN(TstSqlFrontEnd)
#include "tst_sqlfrontend.moc"
