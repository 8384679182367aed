// Generate SQL: the clause lists of a model and BuildSelect's text.
#include "qbuilder/sqlgenerator.h"

#include <QtTest>

namespace {

// Boxes L.A (TAB1: ID, NAME, QTY) and L.B (TAB2: ID, NAME); grid columns from a list of
// "box field show sort function group where..." ("-" for an empty cell).
struct Fixture {
    qb::QueryModel model;

    Fixture()
    {
        // The tests' grid strings name these two boxes as 1 and 2, and the expected SQL shows them
        // as TAB1 and TAB2.
        const int a = model.placeBox(QStringLiteral("L.A"), 0, 0).id;
        const int b = model.placeBox(QStringLiteral("L.B"), 0, 0).id;
        // Index 0 of each field list is "*", so field 1 is ID, 2 is NAME and 3 is QTY; the link
        // strings count fields from this position.
        model.setFields(a, {QStringLiteral("*"), QStringLiteral("ID"), QStringLiteral("NAME"), QStringLiteral("QTY")});
        model.setFields(b, {QStringLiteral("*"), QStringLiteral("ID"), QStringLiteral("NAME")});
    }

    void column(const QString &text)
    {
        // Cells are split on single spaces. Every cell up to the sixth is one word, and the rest
        // of the text is the where text, spaces included.
        const QStringList p = text.split(u' ');
        // QStringList::value gives an empty string past the end, so a short spec leaves its
        // trailing cells empty; "-" also reads as empty.
        const auto cell = [&](int i) { return p.value(i) == u"-" ? QString() : p.value(i); };
        qb::Column c;
        c.box = p[0].toInt();
        c.field = p[1];
        c.show = cell(2);
        c.sort = cell(3);
        c.function = cell(4);
        c.group = cell(5);
        // For "1 ID Show - - - BETWEEN 1 AND 9", the where text is "BETWEEN 1 AND 9". With only
        // six cells it is empty.
        c.where = p.mid(6).join(u' ');
        // Inserting at the current size appends, so the columns keep the order in which the specs
        // are given.
        model.insertColumn(int(model.columns().size()), c);
    }

    // "1 1 2 1 op join"
    void link(const QString &text)
    {
        const QStringList p = text.split(u' ');
        // linkFields returns an empty string on success. The options then go to the link just
        // added, which is the last one.
        QCOMPARE(model.linkFields(p[0].toInt(), p[1].toInt(), p[2].toInt(), p[3].toInt()), QString());
        model.setLinkOptions(int(model.links().size()) - 1, p[4].toInt(), p[5].toInt());
    }
};

QString lines(const QStringList &l)
{
    // Every line, the last included, ends with CR LF, so {"A", "B"} becomes "A\r\nB\r\n".
    return l.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n");
}

} // namespace

class TstSqlGenerator : public QObject {
    Q_OBJECT

private slots:
    void example()
    {
        Fixture f;
        // An inner link on ID with operator 0 comes out as "=" in WHERE. It comes before the
        // column's own filter "> 5".
        f.link(QStringLiteral("1 1 2 1 0 0"));
        f.column(QStringLiteral("1 ID Show Desc - Group > 5"));
        // COUNT wraps the field in the select list. ID is not given a function and is grouped, so
        // it alone goes to GROUP BY.
        f.column(QStringLiteral("2 NAME Show - Count -"));
        const qb::Generated g = qb::GenerateSql(f.model);
        QVERIFY(g.ok());
        QCOMPARE(g.sql, lines({"SELECT  TAB1.ID, COUNT(TAB2.NAME)", "FROM  L.A AS TAB1, L.B AS TAB2",
                               "WHERE  TAB1.ID=TAB2.ID AND TAB1.ID > 5", "GROUP BY  TAB1.ID",
                               "ORDER BY  TAB1.ID DESC"}));
    }

    void cases_data()
    {
        QTest::addColumn<QStringList>("links");
        QTest::addColumn<QStringList>("columns");
        QTest::addColumn<QStringList>("sql");

        // Both boxes are listed in FROM, comma separated, even though only TAB1 is selected. Lines
        // with nothing in them are left out.
        QTest::newRow("no where, group or order line")
            << QStringList{} << QStringList{"1 ID Show - - -"}
            << QStringList{"SELECT  TAB1.ID", "FROM  L.A AS TAB1, L.B AS TAB2"};
        // The option values 3, 4 and 5 come out as <=, >= and <>, joined with AND in the order the
        // links were made.
        QTest::newRow("<= and >= as the host takes them")
            << QStringList{"1 1 2 1 3 0", "1 2 2 2 4 0", "1 3 2 1 5 0"} << QStringList{"1 ID Show - - -"}
            << QStringList{"SELECT  TAB1.ID", "FROM  L.A AS TAB1, L.B AS TAB2",
                           "WHERE  TAB1.ID<=TAB2.ID AND TAB1.NAME>=TAB2.NAME AND TAB1.QTY<>TAB2.ID"};
        // A link with a nonzero join option becomes a JOIN ... ON in FROM. The one with join 0
        // stays a WHERE condition.
        QTest::newRow("outer joins in FROM, inner ones in WHERE")
            << QStringList{"1 1 2 1 0 1", "1 2 2 2 1 0"} << QStringList{"2 NAME Show - - -"}
            << QStringList{"SELECT  TAB2.NAME", "FROM  L.A AS TAB1 LEFT OUTER JOIN L.B AS TAB2 ON TAB1.ID=TAB2.ID",
                           "WHERE  TAB1.NAME<TAB2.NAME"};
        // Box 2 is the link's first side, so L.B comes first in FROM.
        QTest::newRow("right and full outer") << QStringList{"2 1 1 1 0 2"} << QStringList{"1 ID Show - - -"}
                                              << QStringList{"SELECT  TAB1.ID",
                                                             "FROM  L.B AS TAB2 RIGHT OUTER JOIN L.A AS TAB1 ON "
                                                             "TAB2.ID=TAB1.ID"};
        // NAME has no Show but still adds its filter, its group and its sort. A sort with no Desc
        // gets no direction word.
        QTest::newRow("hidden columns filter, group and sort")
            << QStringList{} << QStringList{"1 ID Show - - Group", "1 NAME - Asc - Group IN ('A','B')"}
            << QStringList{"SELECT  TAB1.ID", "FROM  L.A AS TAB1, L.B AS TAB2", "WHERE  TAB1.NAME IN ('A','B')",
                           "GROUP BY  TAB1.ID, TAB1.NAME", "ORDER BY  TAB1.NAME"};
        // A sorted function names its place among the shown columns, not its grid number.
        QTest::newRow("function sort after a hidden column")
            << QStringList{} << QStringList{"1 NAME - - - -", "1 ID Show - - Group", "1 QTY Show Desc Sum -"}
            << QStringList{"SELECT  TAB1.ID, SUM(TAB1.QTY)", "FROM  L.A AS TAB1, L.B AS TAB2",
                           "GROUP BY  TAB1.ID", "ORDER BY  2 DESC"};
        // The function is not shown, so there is no position to name, and ORDER BY repeats the
        // expression.
        QTest::newRow("hidden function sorts by its expression")
            << QStringList{} << QStringList{"1 ID Show - - Group", "1 QTY - Asc Max -"}
            << QStringList{"SELECT  TAB1.ID", "FROM  L.A AS TAB1, L.B AS TAB2", "GROUP BY  TAB1.ID",
                           "ORDER BY  MAX(TAB1.QTY)"};
        // The "*" field is qualified with its correlation like any other field.
        QTest::newRow("all fields") << QStringList{} << QStringList{"2 * Show - - -"}
                                    << QStringList{"SELECT  TAB2.*", "FROM  L.A AS TAB1, L.B AS TAB2"};
        QTest::newRow("where text as typed") << QStringList{} << QStringList{"1 ID Show - - - BETWEEN 1 AND 9"}
                                             << QStringList{"SELECT  TAB1.ID", "FROM  L.A AS TAB1, L.B AS TAB2",
                                                            "WHERE  TAB1.ID BETWEEN 1 AND 9"};
    }
    void cases()
    {
        QFETCH(QStringList, links);
        QFETCH(QStringList, columns);
        QFETCH(QStringList, sql);
        Fixture f;
        for (const QString &l : links)
            f.link(l);
        for (const QString &c : columns)
            f.column(c);
        const qb::Generated g = qb::GenerateSql(f.model);
        // On failure the generator's message is printed with the test result.
        QVERIFY2(g.ok(), qPrintable(g.message));
        QCOMPARE(g.sql, lines(sql));
    }

    void nothingToSelect_data()
    {
        QTest::addColumn<QStringList>("columns");
        // An empty grid and a grid of hidden columns fail the same way. Hidden filters and sorts
        // alone do not make a statement.
        QTest::newRow("empty grid") << QStringList{};
        QTest::newRow("only hidden columns") << QStringList{"1 ID - Asc - -", "2 NAME - - - - = 'X'"};
    }
    void nothingToSelect()
    {
        QFETCH(QStringList, columns);
        Fixture f;
        for (const QString &c : columns)
            f.column(c);
        const qb::Generated g = qb::GenerateSql(f.model);
        QVERIFY(!g.ok());
        QCOMPARE(g.message, QStringLiteral("Columns are not selected."));
        // A failed generation carries no partial text.
        QVERIFY(g.sql.isEmpty());
    }

    void breakAfter70()
    {
        qb::Clauses c;
        // Each entry pairs the field text with a function, which is empty here. Fields are
        // numbered to two digits, so every plain item is 14 characters with its ", ".
        for (int i = 1; i <= 12; ++i)
            c.select.append({QStringLiteral("TAB1.FIELD%1").arg(i, 2, 10, QLatin1Char('0')), {}});
        // "SELECT  " (8) plus FIELD01 (14), MAX(...FIELD02) (19), FIELD03 and FIELD04 (14 each)
        // make 69. FIELD05 takes the line to 83, past 70, and the break follows it.
        c.select[1].function = QStringLiteral("MAX");
        c.from << QStringLiteral("L.A AS TAB1");
        const QStringList got = qb::BuildSelect(c).split(QStringLiteral("\r\n"));
        // The line passes 70 with the fifth item; the break comes after it.
        QCOMPARE(got.value(0), QStringLiteral("SELECT  TAB1.FIELD01, MAX(TAB1.FIELD02), TAB1.FIELD03, TAB1.FIELD04, "
                                              "TAB1.FIELD05, "));
        // Continued lines start with two spaces and keep the trailing ", " of their last item.
        QCOMPARE(got.value(1), QStringLiteral("  TAB1.FIELD06, TAB1.FIELD07, TAB1.FIELD08, TAB1.FIELD09, "
                                              "TAB1.FIELD10, "));
        QCOMPARE(got.value(2), QStringLiteral("  TAB1.FIELD11, TAB1.FIELD12"));
        QCOMPARE(got.value(3), QStringLiteral("FROM  L.A AS TAB1"));
        // Splitting on CR LF gives three SELECT lines, FROM and an empty string after the final CR
        // LF.
        QCOMPARE(got.size(), 5); // the last CR LF ends the text
        QVERIFY(got.value(0).size() > 70);
        QVERIFY(got.value(0).size() - QStringLiteral("TAB1.FIELD05, ").size() <= 70);
    }

    void whereJoinsWithAnd()
    {
        qb::Clauses c;
        c.select.append({QStringLiteral("TAB1.A"), {}});
        c.where << QStringLiteral("TAB1.A > 1") << QStringLiteral("TAB1.B < 2");
        // Without FROM items no FROM line is written. WHERE items are joined with " AND " on one
        // line.
        QCOMPARE(qb::BuildSelect(c), lines({"SELECT  TAB1.A", "WHERE  TAB1.A > 1 AND TAB1.B < 2"}));
        // Empty clauses produce no text at all, not even a bare CR LF.
        QCOMPARE(qb::BuildSelect({}), QString());
    }

    void delimitedFieldNames()
    {
        Fixture f;
        // A third box gets TAB3. The delimited library and file name is kept as written, dots and
        // quotes included.
        const int c = f.model.placeBox(QStringLiteral("\"my.lib\".\"t\""), 0, 0).id;
        f.model.setFields(c, {QStringLiteral("*"), QStringLiteral("lower case")});
        // Checking field 1 is enough to put it in the select list. Its lower-case name with a
        // space comes out in double quotes.
        f.model.checkField(c, 1);
        const qb::Generated g = qb::GenerateSql(f.model);
        QCOMPARE(g.sql.section(QStringLiteral("\r\n"), 0, 0), QStringLiteral("SELECT  TAB3.\"lower case\""));
        QVERIFY(g.sql.contains(QStringLiteral("\"my.lib\".\"t\" AS TAB3")));
    }
};

QTEST_GUILESS_MAIN(TstSqlGenerator)
#include "tst_sqlgenerator.moc"
