// CREATE INDEX on the embedded host: a keyed logical file over its table, in the catalogue and
// DSPDBR as IBM i shows an index, read in key order by CL, unique ones guarding the table.
#include "statementcases.h"
#include "testsupport.h"

using testsupport::catalogValue;
using testsupport::errorId;
using testsupport::qcmdexc;
using testsupport::value;

class TstSqlIndex : public QObject {
    Q_OBJECT

private:
    // Every case starts from this state: one table of three rows, where 'Nut' appears once and
    // only row 3 has a NULL CODE. The unique-index rows depend on exactly that, so changing these
    // values changes which inserts count as duplicates.
    static void fixture(db::Connection &c)
    {
        // The statements run in list order, so the schema must exist before the table and the
        // table before the insert.
        for (const char *s : {"CREATE SCHEMA IDXLIB",
                              "CREATE TABLE IDXLIB.ITEM (ID INTEGER NOT NULL, NAME VARCHAR(20), CODE CHAR(4))",
                              "INSERT INTO IDXLIB.ITEM VALUES (1, 'Nut', 'A'), (2, 'Bolt', 'B'), (3, 'Gear', NULL)"})
            c.executeDirect(QString::fromLatin1(s));
    }

private slots:
    // Each row gives the statements to run after the fixture, the message id the run must end with
    // (empty when every statement should succeed), and a check query. Each check here is written
    // to give 1 when the case holds: a count of one, 1 minus a count of zero, or a true
    // comparison.
    void indexes_data()
    {
        testsupport::statementCaseColumns();
        // Used where only the message id matters and the catalogue needs no check.
        const QString none = QStringLiteral("SELECT 1");
        // Counts the cat_file rows for one IDXLIB name that also meet the extra condition. For
        // example, index("ITEMX", "kind = 'I' AND uniq = 0 AND bfile = 'ITEM'") gives 1 only if
        // ITEMX is recorded as a non-unique index over ITEM. The default "1 = 1" only tests that
        // the name is there.
        auto index = [](const char *name, const char *where = "1 = 1") {
            return QStringLiteral("SELECT COUNT(*) FROM cat_file WHERE lib = 'IDXLIB' AND name = '%1' AND %2")
                .arg(QLatin1String(name), QLatin1String(where));
        };
        // A non-unique index must accept a second 'Nut' without error.
        QTest::newRow("index")
            << QStringList{QStringLiteral("CREATE INDEX IDXLIB.ITEMX ON IDXLIB.ITEM (NAME DESC, ID)"),
                                              QStringLiteral("INSERT INTO IDXLIB.ITEM VALUES (4, 'Nut', 'A')")}
                               << QString() << index("ITEMX", "kind = 'I' AND uniq = 0 AND bfile = 'ITEM'");
        // The second 'Nut' collides with row 1 under the unique key, so the insert fails with
        // SQL0803, and the catalogue records the index as uniq = 1.
        QTest::newRow("unique") << QStringList{QStringLiteral("CREATE UNIQUE INDEX IDXLIB.ITEMU ON IDXLIB.ITEM (NAME)"),
                                               QStringLiteral("INSERT INTO IDXLIB.ITEM VALUES (4, 'Nut', 'C')")}
                                << QStringLiteral("SQL0803") << index("ITEMU", "uniq = 1");
        // The duplicate is inserted first, so building the index fails with SQL0603. No catalogue
        // row may be left behind: 1 - 0 = 1.
        QTest::newRow("unique over duplicates")
            << QStringList{QStringLiteral("INSERT INTO IDXLIB.ITEM VALUES (4, 'Nut', 'C')"),
                           QStringLiteral("CREATE UNIQUE INDEX IDXLIB.ITEMU ON IDXLIB.ITEM (NAME)")}
            << QStringLiteral("SQL0603") << QStringLiteral("SELECT 1 - (") + index("ITEMU") + u')';
        // A plain unique index treats NULLs as equal keys, so a new NULL CODE collides with the
        // fixture's row 3.
        QTest::newRow("unique takes one null")
            << QStringList{QStringLiteral("CREATE UNIQUE INDEX IDXLIB.ITEMC ON IDXLIB.ITEM (CODE)"),
                           QStringLiteral("INSERT INTO IDXLIB.ITEM VALUES (4, 'Pin', NULL)")}
            << QStringLiteral("SQL0803") << none;
        // The WHERE NOT NULL form lets NULLs repeat, and the catalogue marks it with uniq = 2
        // rather than 1.
        QTest::newRow("unique where not null takes many")
            << QStringList{QStringLiteral("CREATE UNIQUE WHERE NOT NULL INDEX IDXLIB.ITEMC ON IDXLIB.ITEM (CODE)"),
                           QStringLiteral("INSERT INTO IDXLIB.ITEM VALUES (4, 'Pin', NULL)")}
            << QString() << index("ITEMC", "uniq = 2");
        // 'A  ' must collide with row 1's 'A', so in this CHAR(4) key trailing blanks do not make
        // the values differ.
        QTest::newRow("unique where not null still unique")
            << QStringList{QStringLiteral("CREATE UNIQUE WHERE NOT NULL INDEX IDXLIB.ITEMC ON IDXLIB.ITEM (CODE)"),
                           QStringLiteral("INSERT INTO IDXLIB.ITEM VALUES (4, 'Pin', 'A  ')")}
            << QStringLiteral("SQL0803") << none;
        // ID 4 lies outside the condition and goes in, and ID 11 is the first 'Nut' inside it. ID
        // 12 is the second, so only that last insert fails. The catalogue keeps the condition text
        // as written.
        QTest::newRow("unique with a condition")
            << QStringList{QStringLiteral("CREATE UNIQUE INDEX IDXLIB.ITEMW ON IDXLIB.ITEM (NAME) WHERE ID > 10"),
                           QStringLiteral("INSERT INTO IDXLIB.ITEM VALUES (4, 'Nut', 'C')"),
                           QStringLiteral("INSERT INTO IDXLIB.ITEM VALUES (11, 'Nut', 'C')"),
                           QStringLiteral("INSERT INTO IDXLIB.ITEM VALUES (12, 'Nut', 'C')")}
            << QStringLiteral("SQL0803") << index("ITEMW", "cond = 'ID > 10'");
        // An index cannot be read as a table, so the SELECT fails with SQL0156.
        QTest::newRow("select from an index")
            << QStringList{QStringLiteral("CREATE INDEX IDXLIB.ITEMX ON IDXLIB.ITEM (NAME)"),
                           QStringLiteral("SELECT * FROM IDXLIB.ITEMX")}
            << QStringLiteral("SQL0156") << none;
        // Once the index is dropped, the duplicate insert succeeds, and the catalogue row is gone.
        QTest::newRow("drop index")
            << QStringList{QStringLiteral("CREATE UNIQUE INDEX IDXLIB.ITEMU ON IDXLIB.ITEM (NAME)"),
                                                   QStringLiteral("DROP INDEX IDXLIB.ITEMU"),
                                                   QStringLiteral("INSERT INTO IDXLIB.ITEM VALUES (4, 'Nut', 'C')")}
                                    << QString() << QStringLiteral("SELECT 1 - (") + index("ITEMU") + u')';
        // DROP INDEX on a table fails with SQL0204, and the check (count 1) shows the table
        // survives.
        QTest::newRow("drop index names a table") << QStringList{QStringLiteral("DROP INDEX IDXLIB.ITEM")}
                                                  << QStringLiteral("SQL0204") << index("ITEM");
        // The mirror of the previous row: DROP TABLE will not remove an index, and the index stays
        // in the catalogue.
        QTest::newRow("drop table names an index")
            << QStringList{QStringLiteral("CREATE INDEX IDXLIB.ITEMX ON IDXLIB.ITEM (NAME)"),
                           QStringLiteral("DROP TABLE IDXLIB.ITEMX")}
            << QStringLiteral("SQL0204") << index("ITEMX");
        // Dropping the table must remove both the index's catalogue rows and its sqlite_master
        // entries. Those entries are named with the orvidx/IDXLIB/ prefix, so the check counts
        // them by that prefix.
        QTest::newRow("drop table drops its indexes")
            << QStringList{QStringLiteral("CREATE UNIQUE INDEX IDXLIB.ITEMU ON IDXLIB.ITEM (NAME)"),
                           QStringLiteral("DROP TABLE IDXLIB.ITEM")}
            << QString()
            << QStringLiteral("SELECT (SELECT COUNT(*) FROM cat_file WHERE lib = 'IDXLIB') = 0 AND (SELECT COUNT(*)"
                              " FROM sqlite_master WHERE type = 'index' AND name LIKE 'orvidx/IDXLIB/%') = 0");
        // An index cannot take the name of an existing table in the same library.
        QTest::newRow("name taken") << QStringList{QStringLiteral("CREATE INDEX IDXLIB.ITEM ON IDXLIB.ITEM (NAME)")}
                                    << QStringLiteral("SQL0601") << none;
        // A failed CREATE INDEX on an unknown column must leave no catalogue row.
        QTest::newRow("unknown column")
            << QStringList{QStringLiteral("CREATE INDEX IDXLIB.ITEMX ON IDXLIB.ITEM (NOPE)")}
                                        << QStringLiteral("SQL0205") << QStringLiteral("SELECT 1 - (")
                                            + index("ITEMX") + u')';
        QTest::newRow("over a view") << QStringList{QStringLiteral("CREATE VIEW IDXLIB.V AS SELECT * FROM IDXLIB.ITEM"),
                                                    QStringLiteral("CREATE INDEX IDXLIB.VX ON IDXLIB.V (NAME)")}
                                     << QStringLiteral("SQL0156") << none;
        // Adding a column must not lose the unique guard, so the four-value insert of 'Nut' still
        // collides.
        QTest::newRow("table altered, still unique")
            << QStringList{QStringLiteral("CREATE UNIQUE INDEX IDXLIB.ITEMU ON IDXLIB.ITEM (NAME)"),
                           QStringLiteral("ALTER TABLE IDXLIB.ITEM ADD COLUMN EXTRA INT"),
                           QStringLiteral("INSERT INTO IDXLIB.ITEM VALUES (4, 'Nut', 'C', 1)")}
            << QStringLiteral("SQL0803") << index("ITEMU");
        // With NAME gone the index goes too, and the two-column insert succeeds with nothing
        // guarding it.
        QTest::newRow("key column dropped drops the index")
            << QStringList{QStringLiteral("CREATE UNIQUE INDEX IDXLIB.ITEMU ON IDXLIB.ITEM (NAME)"),
                           QStringLiteral("ALTER TABLE IDXLIB.ITEM DROP COLUMN NAME"),
                           QStringLiteral("INSERT INTO IDXLIB.ITEM VALUES (4, 'C')")}
            << QString() << QStringLiteral("SELECT 1 - (") + index("ITEMU") + u')';
        // A renamed index keeps guarding its table, and dropping it by its new name frees the table.
        const QString guard = QStringLiteral("SELECT (SELECT COUNT(*) FROM sqlite_master WHERE name = 'orvidx/IDXLIB/"
                                             "ITEMU2') - (SELECT COUNT(*) FROM sqlite_master WHERE name ="
                                             " 'orvidx/IDXLIB/ITEMU')");
        const QString unique = QStringLiteral("CREATE UNIQUE INDEX IDXLIB.ITEMU ON IDXLIB.ITEM (NAME)");
        const QString duplicate = QStringLiteral("INSERT INTO IDXLIB.ITEM VALUES (4, 'Nut', 'C')");
        // Both rename paths, SQL and CL, get the same two rows.
        for (const QString &rename : {QStringLiteral("RENAME INDEX IDXLIB.ITEMU TO ITEMU2"),
                                      testsupport::qcmdexc(QStringLiteral("RNMOBJ OBJ(IDXLIB/ITEMU) OBJTYPE(*FILE)"
                                                                          " NEWOBJ(ITEMU2)"))}) {
            // Rows are labelled by whether the statement text starts with R, which the RENAME
            // INDEX form does.
            const QByteArray how = rename.startsWith(u'R') ? "RENAME INDEX" : "RNMOBJ";
            // The guard check gives 1 only when sqlite_master holds the new name and not the old
            // one.
            QTest::newRow(how + " keeps the guard") << QStringList{unique, rename, duplicate}
                                                   << QStringLiteral("SQL0803") << guard;
            // After the drop by the new name no orvidx entry is left (1 - 0 = 1), and the
            // duplicate insert succeeds.
            QTest::newRow(how + " then drop frees the table")
                << QStringList{unique, rename, QStringLiteral("DROP INDEX IDXLIB.ITEMU2"), duplicate} << QString()
                << QStringLiteral("SELECT 1 - COUNT(*) FROM sqlite_master WHERE name LIKE 'orvidx/%'");
        }
    }

    // Hands the fixture to runStatementCase, which carries out the rows of indexes_data.
    void indexes() { testsupport::runStatementCase(fixture); }

    // DSPDBR lists the index over its table; CL reads it in key order.
    void clSeesAKeyedLogicalFile()
    {
        // Holds the data directory that both the connection and catalogValue read.
        testsupport::DataDir dir;
        auto c = testsupport::connectEmbedded(dir.path());
        fixture(*c);
        // RCDFMT gives the index its own record format name, which the last check reads back as
        // ITEMXR.
        c->executeDirect(QStringLiteral("CREATE INDEX IDXLIB.ITEMX ON IDXLIB.ITEM (NAME DESC) RCDFMT ITEMXR"));
        // DSPDBR writes the files that depend on ITEM to QTEMP/DSPDBR; WHREFI holds the dependent
        // file's name.
        c->executeDirect(qcmdexc(QStringLiteral("DSPDBR FILE(IDXLIB/ITEM) OUTPUT(*OUTFILE) OUTFILE(QTEMP/DSPDBR)")));
        QCOMPARE(value(*c, QStringLiteral("SELECT WHREFI FROM QTEMP.DSPDBR")).toString(), QStringLiteral("ITEMX"));
        // CPYF reads through the index, so records land in the copy in key order, NAME DESC: Nut,
        // Gear, Bolt.
        c->executeDirect(qcmdexc(QStringLiteral("CPYF FROMFILE(IDXLIB/ITEMX) TOFILE(IDXLIB/COPY) CRTFILE(*YES)")));
        // Relative record number 1 is the highest key, 'Nut', and number 3 is the lowest, 'Bolt'.
        QCOMPARE(value(*c, QStringLiteral("SELECT NAME FROM IDXLIB.COPY WHERE RRN(COPY) = 1")).toString(),
                 QStringLiteral("Nut"));
        QCOMPARE(value(*c, QStringLiteral("SELECT NAME FROM IDXLIB.COPY WHERE RRN(COPY) = 3")).toString(),
                 QStringLiteral("Bolt"));
        // Joins the object and file catalogues to show ITEMX recorded as attribute LF with format
        // ITEMXR.
        QCOMPARE(catalogValue(dir.path(), QStringLiteral("SELECT attr || '/' || fmt FROM cat_obj o JOIN cat_file f ON"
                                                         " f.lib = o.lib AND f.name = o.name WHERE o.name = 'ITEMX'"))
                     .toString(),
                 QStringLiteral("LF/ITEMXR"));
    }
};

QTEST_GUILESS_MAIN(TstSqlIndex)
#include "tst_sqlindex.moc"
