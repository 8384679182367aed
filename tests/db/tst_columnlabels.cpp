// Column headings and texts from the catalogue: their lines, the titles and tool tips made of
// them, the tables a statement reads, and the one catalogue read that labels a result.
#include "db/columnlabels.h"
#include "support/recordingconnection.h"
#include "testsupport.h"

#include <QtTest>

// Both enums become metatypes so they can be data columns.
Q_DECLARE_METATYPE(db::ColumnTitles)
Q_DECLARE_METATYPE(db::TitleShape)

class TestColumnLabels : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();

    void headingLines_data();
    void headingLines();
    void titles_data();
    void titles();
    void typeWithSize_data();
    void typeWithSize();
    void toolTip();
    void tablesOf_data();
    void tablesOf();
    void labelsOfResult_data();
    void labelsOfResult();
    void oneCatalogueRead();
    void unqualifiedUnderSystemNaming();
    void nothingToLookUp();

private:
    // The headings of a result, one per column, each on one line ("-" for none).
    QStringList headings(db::Connection &c, const QString &select, bool sqlNaming = true);

    // Created in initTestCase rather than at construction. Members are destroyed in reverse order,
    // so m_c goes before the directory it uses.
    std::unique_ptr<testsupport::DataDir> m_dir;
    std::unique_ptr<db::Connection> m_c;
};

void TestColumnLabels::initTestCase()
{
    m_dir = std::make_unique<testsupport::DataDir>();
    // Each heading line is padded to 20 characters, so "Part" plus 16 blanks then "Id" gives two
    // lines. TWICE exists in both libraries with different headings, and the results of
    // executeDirect are not checked.
    m_c = testsupport::connect(m_dir->path());
    // Two files sharing a field name, and a file whose name another library also holds.
    for (const char *sql :
         {"CREATE SCHEMA HDGLIB", "CREATE SCHEMA HDGTWO",
          "CREATE TABLE HDGLIB.PARTS (ID INTEGER NOT NULL, PNAME CHAR(20) NOT NULL)",
          "CREATE TABLE HDGLIB.STOCK (ID INTEGER NOT NULL, QTY DECIMAL(7, 0) NOT NULL)",
          "LABEL ON COLUMN HDGLIB.PARTS.ID IS 'Part                Id'",
          "LABEL ON COLUMN HDGLIB.PARTS.PNAME IS 'Part                Name'",
          "LABEL ON COLUMN HDGLIB.PARTS.PNAME TEXT IS 'Name of the part'",
          "LABEL ON COLUMN HDGLIB.STOCK.ID IS 'Stock               Id'",
          "LABEL ON COLUMN HDGLIB.STOCK.QTY IS 'On                  Hand'",
          "CREATE TABLE HDGLIB.TWICE (N INTEGER)", "CREATE TABLE HDGTWO.TWICE (N INTEGER)",
          "LABEL ON COLUMN HDGLIB.TWICE.N IS 'First'", "LABEL ON COLUMN HDGTWO.TWICE.N IS 'Second'",
          "INSERT INTO HDGLIB.PARTS VALUES (1, 'Bolt')", "INSERT INTO HDGLIB.STOCK VALUES (1, 40)"})
        m_c->executeDirect(QString::fromLatin1(sql));
}

QStringList TestColumnLabels::headings(db::Connection &c, const QString &select, bool sqlNaming)
{
    // The cursor supplies the result's columns, and tablesOf() reads the same statement text; the
    // labels are read before the cursor is closed.
    const std::unique_ptr<db::Cursor> cursor = c.openCursor(select);
    const QList<db::ColumnLabel> labels =
        db::readColumnLabels(c, db::tablesOf(select), cursor->columns(), sqlNaming);
    cursor->close();
    QStringList out;
    for (const db::ColumnLabel &l : labels)
        out << (l.heading.isEmpty() ? QStringLiteral("-") : QString(l.heading).replace(u'\n', u' '));
    return out;
}

void TestColumnLabels::headingLines_data()
{
    QTest::addColumn<QString>("columnHeading");
    QTest::addColumn<QString>("lines");
    // The heading is cut into 20-character lines, each trimmed, with blank lines dropped: "Ship"
    // padded to 40 then "Date" leaves an empty middle line that disappears, and 60 blanks give "".
    QTest::newRow("two lines") << "Class               Code" << "Class\nCode";
    QTest::newRow("one line") << "Whse" << "Whse";
    QTest::newRow("three lines, padded") << QStringLiteral("Qty").leftJustified(20) + QStringLiteral("On").leftJustified(20) +
                                                 QStringLiteral("Hand").leftJustified(20)
                                          << "Qty\nOn\nHand";
    QTest::newRow("blank middle line") << QStringLiteral("Ship").leftJustified(40) + QStringLiteral("Date")
                                       << "Ship\nDate";
    // A line filled to exactly 20 characters stays whole rather than running into the next one.
    QTest::newRow("a full line of 20") << "Floor Space Sq Ft ab" "Total" << "Floor Space Sq Ft ab\nTotal";
    QTest::newRow("none") << "" << "";
    QTest::newRow("blanks") << QString(60, u' ') << "";
}

void TestColumnLabels::headingLines()
{
    QFETCH(QString, columnHeading);
    QFETCH(QString, lines);
    QCOMPARE(db::headingLines(columnHeading), lines);
}

void TestColumnLabels::titles_data()
{
    QTest::addColumn<db::ColumnTitles>("titles");
    QTest::addColumn<db::TitleShape>("shape");
    QTest::addColumn<QString>("heading");
    QTest::addColumn<QString>("title");
    using T = db::ColumnTitles;
    using S = db::TitleShape;
    // Name ignores the heading. Lines keeps the line breaks, while OneLine joins them with a
    // blank, or with " - " after the name. With no heading, both Heading and NameAndHeading fall
    // back to the name.
    QTest::newRow("name") << T::Name << S::Lines << "Class\nCode" << "CLASSCODE";
    QTest::newRow("heading, lines") << T::Heading << S::Lines << "Class\nCode" << "Class\nCode";
    QTest::newRow("heading, one line") << T::Heading << S::OneLine << "Class\nCode" << "Class Code";
    QTest::newRow("both, lines") << T::NameAndHeading << S::Lines << "Class\nCode" << "CLASSCODE\nClass Code";
    QTest::newRow("both, one line") << T::NameAndHeading << S::OneLine << "Class\nCode" << "CLASSCODE - Class Code";
    QTest::newRow("heading without one") << T::Heading << S::Lines << "" << "CLASSCODE";
    QTest::newRow("both without one") << T::NameAndHeading << S::OneLine << "" << "CLASSCODE";
}

void TestColumnLabels::titles()
{
    QFETCH(db::ColumnTitles, titles);
    QFETCH(db::TitleShape, shape);
    QFETCH(QString, heading);
    QFETCH(QString, title);
    QCOMPARE(db::columnTitle(QStringLiteral("CLASSCODE"), db::ColumnLabel{heading, QStringLiteral("Text")}, titles, shape),
             title);
}

void TestColumnLabels::typeWithSize_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<int>("length");
    QTest::addColumn<int>("scale");
    QTest::addColumn<QString>("text");
    // Only DECIMAL and NUMERIC show length and scale, and only CHAR and VARCHAR show a length;
    // INTEGER and DATE show none even though a length is given.
    QTest::newRow("decimal") << "DECIMAL" << 7 << 0 << "DECIMAL(7, 0)";
    QTest::newRow("numeric") << "NUMERIC" << 11 << 2 << "NUMERIC(11, 2)";
    QTest::newRow("char") << "CHAR" << 30 << 0 << "CHAR(30)";
    QTest::newRow("varchar") << "VARCHAR" << 40 << 0 << "VARCHAR(40)";
    QTest::newRow("integer") << "INTEGER" << 10 << 0 << "INTEGER";
    QTest::newRow("date") << "DATE" << 10 << 0 << "DATE";
}

void TestColumnLabels::typeWithSize()
{
    QFETCH(QString, type);
    QFETCH(int, length);
    QFETCH(int, scale);
    QFETCH(QString, text);
    QCOMPARE(db::typeWithSize(db::ColumnInfo{QStringLiteral("F"), type, length, scale}), text);
}

void TestColumnLabels::toolTip()
{
    const db::ColumnInfo column{QStringLiteral("CUSNUM"), QStringLiteral("DECIMAL"), 7, 0};
    // Name, the heading on one line, the text and the sized type, each on its own line.
    QCOMPARE(db::columnToolTip(column, {QStringLiteral("Customer\nnumber"), QStringLiteral("Customer number")}),
             QStringLiteral("CUSNUM\nCustomer number\nText: Customer number\nDECIMAL(7, 0)"));
    // What the catalogue does not give is left out.
    QCOMPARE(db::columnToolTip(column, {}), QStringLiteral("CUSNUM\nDECIMAL(7, 0)"));
}

void TestColumnLabels::tablesOf_data()
{
    QTest::addColumn<QString>("statement");
    QTest::addColumn<QStringList>("tables");
    // Period and slash both split library from file, and names are upper-cased; an unqualified
    // name gets an empty schema, and correlation names are dropped. Delimited names keep their
    // case with doubled quotes made single, each table is listed once in order of first use,
    // subquery tables count, and VALUES reads none.
    QTest::newRow("qualified") << "SELECT * FROM ORVDEMO.PRODCLASS" << QStringList{"ORVDEMO.PRODCLASS"};
    QTest::newRow("system naming") << "select * from orvdemo/prodclass" << QStringList{"ORVDEMO.PRODCLASS"};
    QTest::newRow("unqualified") << "SELECT * FROM prodclass p" << QStringList{".PRODCLASS"};
    QTest::newRow("delimited") << R"(SELECT * FROM "MyLib"."Odd ""Name""")" << QStringList{"MyLib.Odd \"Name\""};
    QTest::newRow("join, once each")
        << "SELECT * FROM HDGLIB.PARTS P JOIN HDGLIB.STOCK S ON P.ID = S.ID JOIN HDGLIB.PARTS Q ON Q.ID = P.ID"
        << QStringList{"HDGLIB.PARTS", "HDGLIB.STOCK"};
    QTest::newRow("subquery") << "SELECT * FROM A.X WHERE N IN (SELECT N FROM B.Y)" << QStringList{"A.X", "B.Y"};
    QTest::newRow("no table") << "VALUES 1" << QStringList{};
}

void TestColumnLabels::tablesOf()
{
    QFETCH(QString, statement);
    QFETCH(QStringList, tables);
    QStringList found;
    for (const db::BaseTable &t : db::tablesOf(statement))
        found << t.schema + u'.' + t.table;
    QCOMPARE(found, tables);
}

void TestColumnLabels::labelsOfResult_data()
{
    QTest::addColumn<QString>("select");
    QTest::addColumn<QStringList>("headings");
    QTest::newRow("demo file") << "SELECT CLASSCODE, CLASSDESC, GLACCT FROM ORVDEMO.PRODCLASS"
                               << QStringList{"Class Code", "Class Description", "Sales GL Account"};
    // Expressions and AS names get no heading even when built from a labelled column.
    QTest::newRow("expressions keep their names")
        << "SELECT CLASSCODE, UPPER(CLASSDESC), GLACCT + 1 AS NEXTACCT FROM ORVDEMO.PRODCLASS"
        << QStringList{"Class Code", "-", "-"};
    // Under SELECT * each ID column takes the heading of its own table.
    QTest::newRow("join: one name, each table's own")
        << "SELECT * FROM HDGLIB.PARTS P JOIN HDGLIB.STOCK S ON P.ID = S.ID"
        << QStringList{"Part Id", "Part Name", "Stock Id", "On Hand"};
    // The qualified S.ID is expected with PARTS' heading, while QTY and PNAME get their own
    // tables' headings.
    QTest::newRow("join: named from the second table")
        << "SELECT S.ID, QTY, PNAME FROM HDGLIB.PARTS P JOIN HDGLIB.STOCK S ON P.ID = S.ID"
        << QStringList{"Part Id", "On Hand", "Part Name"};
    QTest::newRow("system naming written") << "SELECT WHID FROM ORVDEMO.WAREHOUSE" << QStringList{"Whse"};
}

void TestColumnLabels::labelsOfResult()
{
    QFETCH(QString, select);
    QFETCH(QStringList, headings);
    QCOMPARE(this->headings(*m_c, select), headings);
}

void TestColumnLabels::oneCatalogueRead()
{
    // The recorder wraps m_c and keeps the cursors opened and the statements executed through it.
    testsupport::RecordingConnection recording(*m_c);
    const QString select =
        QStringLiteral("SELECT * FROM HDGLIB.PARTS P JOIN HDGLIB.STOCK S ON P.ID = S.ID CROSS JOIN ORVDEMO.PRODCLASS");
    // The cursor is opened on m_c directly, so the recorder sees only the label read: one cursor
    // for all three tables and no statements.
    const std::unique_ptr<db::Cursor> cursor = m_c->openCursor(select);
    const QList<db::ColumnLabel> labels =
        db::readColumnLabels(recording, db::tablesOf(select), cursor->columns(), true);
    QCOMPARE(recording.opened.size(), 1);
    QVERIFY(recording.executed.isEmpty());
    QCOMPARE(labels.size(), cursor->columns().size());
    QCOMPARE(labels.at(1).text, QStringLiteral("Name of the part"));
    // CROSS JOIN puts PRODCLASS's columns last, so the last label is PRODCLASS's last column.
    QCOMPARE(labels.last().heading, QStringLiteral("Last\nChanged"));
    QCOMPARE(labels.last().text, QStringLiteral("Last changed"));
}

void TestColumnLabels::unqualifiedUnderSystemNaming()
{
    // The library list finds the file; the catalogue cannot say which library that was, so
    // only a name that one library holds is labelled.
    const std::unique_ptr<db::Connection> system = testsupport::connect(m_dir->path(), true);
    system->executeDirect(QStringLiteral("SET SCHEMA HDGLIB")); // on the library list
    // Under system naming PARTS is found through the library list; TWICE is held by two libraries,
    // so it stays unlabelled.
    QCOMPARE(headings(*system, QStringLiteral("SELECT ID, PNAME FROM PARTS"), false),
             (QStringList{"Part Id", "Part Name"}));
    QCOMPARE(headings(*system, QStringLiteral("SELECT N FROM TWICE"), false), QStringList{"-"});
    // Under SQL naming an unqualified name is the current schema's.
    m_c->executeDirect(QStringLiteral("SET SCHEMA HDGTWO"));
    QCOMPARE(headings(*m_c, QStringLiteral("SELECT N FROM TWICE")), QStringList{"Second"});
    m_c->executeDirect(QStringLiteral("SET SCHEMA HDGLIB"));
    QCOMPARE(headings(*m_c, QStringLiteral("SELECT N FROM TWICE")), QStringList{"First"});
}

void TestColumnLabels::nothingToLookUp()
{
    testsupport::RecordingConnection recording(*m_c);
    // With no tables there is nothing to read: one empty label per column, and no cursor opened.
    const QList<db::ColumnLabel> labels = db::readColumnLabels(
        recording, {}, {db::ColumnInfo{QStringLiteral("X"), QStringLiteral("INTEGER"), 10}}, true);
    QCOMPARE(labels.size(), 1);
    QVERIFY(labels.first().heading.isEmpty());
    QVERIFY(recording.opened.isEmpty());
}

QTEST_GUILESS_MAIN(TestColumnLabels)
#include "tst_columnlabels.moc"
