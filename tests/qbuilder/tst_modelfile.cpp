// Model files: written and read back byte for byte, a hand-written file, damaged files.
#include "qbuilder/modelfile.h"
#include "qbuilder/sqlgenerator.h"

#include <QTemporaryDir>
#include <QtTest>

namespace {

// The tables a model file may name, standing in for the host's catalog.
qb::ColumnRead catalog(const QString &name)
{
    // The map is keyed by the exact text a box line carries, so each naming form and each
    // delimited name has its own entry. A name missing from the map still gets a field list
    // holding only "*".
    static const QMap<QString, QStringList> tables{
        {QStringLiteral("L.A"), {"ID", "NAME", "STATE"}},
        {QStringLiteral("L.B"), {"ID", "NAME"}},
        {QStringLiteral("\"MY.LIB\".\"C\""), {"X"}},
        {QStringLiteral("\"A,B\".\"C;D\""), {"X", "\"Y,1\""}},
        {QStringLiteral("L/A"), {"ID", "NAME", "STATE"}},
        {QStringLiteral("L/B"), {"ID", "NAME"}},
    };
    // L.GONE returns no fields and a host-style message. The reader copies that message into its
    // report for the box line, as the "a table gone from the host" row checks.
    if (name == u"L.GONE")
        return {{}, QStringLiteral("SQL0204 GONE in L type *FILE not found.")};
    qb::ColumnRead r;
    // "*" always comes first, so field index 0 is the all-columns entry and a table's first real
    // column has index 1. The check marks and link field indexes in the files below count from
    // there.
    r.fields << QStringLiteral("*") << tables.value(name);
    return r;
}

QByteArray crlf(const QStringList &lines)
{
    // Every line, the last included, ends in CRLF, so {"a", "b"} becomes "a\r\nb\r\n" in UTF-8.
    // These are the exact bytes that roundTrip compares the writer's output against.
    return (lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toUtf8();
}

const QStringList Head{"# VA400DEzudade", "# Don't change this file !", "[Options]", "10,20,300,400;", "1,0,1,150;",
                       "[Database]",      "L,0;",                       "[Tables]"};

// A file with the usual head and these body lines.
QByteArray file(const QStringList &body)
{
    return crlf(Head + body);
}

// A box line is the name, top, left, then one check mark per field. A link line is first box, its
// field index, second box, its field index, operator and join type. A column line ends with the
// Show, sort, function, group and Where cells.
const QStringList HandWritten{
    "L.A,40,10,0,1,0,1;",
    "L.B,40,300,0,1,1;",
    "[Links]",
    "L.A,1,L.B,1,3,1;",
    "[Columns]",
    "1,ID,L.A,Show,Desc,,Group,;",
    "2,NAME,L.B,Show,,Count,,;",
    "3,STATE,L.A,,,,,IN ('CA','NY');",
    "[End]",
};

// The file name appears only in messages, as in "File test.qb is not QBuilder's query file.". SQL
// naming is the default, so dotted names stay as written.
qb::ModelRead read(const QByteArray &bytes, qb::QueryModel &model, bool sqlNaming = true)
{
    return qb::ReadModelFile(bytes, QStringLiteral("test.qb"), catalog, sqlNaming, model);
}

} // namespace

class TstModelFile : public QObject {
    Q_OBJECT

private slots:
    void handWritten()
    {
        qb::QueryModel m;
        const qb::ModelRead r = read(file(HandWritten), m);
        QVERIFY(r.loaded);
        QVERIFY2(r.error.isEmpty() && r.skipped.isEmpty(), qPrintable(r.error + r.skipped.join(u'\n')));
        QCOMPARE(r.settings.layout.top, 10);
        QCOMPARE(r.settings.layout.left, 20);
        QCOMPARE(r.settings.layout.height, 300);
        QCOMPARE(r.settings.layout.width, 400);
        QVERIFY(!r.settings.layout.maximised);
        QVERIFY(r.settings.layout.showTables);
        QCOMPARE(r.settings.layout.tableListWidth, 0);
        QVERIFY(r.settings.layout.showPages);
        QCOMPARE(r.settings.layout.pagesHeight, 150);
        QCOMPARE(r.settings.databaseName, QStringLiteral("L"));
        QVERIFY(!r.settings.showSystemTables);

        // "L.A,40,10,0,1,0,1;" gives top 40 and left 10. Its marks 0,1,0,1 belong to *, ID, NAME
        // and STATE, which is the pattern checked two lines down.
        QCOMPARE(m.boxes().size(), 2);
        const qb::Box &a = m.boxes()[0];
        QCOMPARE(a.caption(), QStringLiteral("L.A : TAB1"));
        QCOMPARE(a.top, 40);
        QCOMPARE(a.left, 10);
        QCOMPARE(a.fields.size(), 4);
        QVERIFY(!a.fields[0].checked && a.fields[1].checked && !a.fields[2].checked && a.fields[3].checked);
        QCOMPARE(m.boxes()[1].alias(), QStringLiteral("TAB2"));
        QCOMPARE(m.links().size(), 1);
        // Operator 3 and join 1 come out in the SQL below as "<=" and LEFT OUTER JOIN.
        QCOMPARE(m.links()[0].op, 3);
        QCOMPARE(m.links()[0].join, 1);
        QCOMPARE(m.links()[0].fieldName2, QStringLiteral("ID"));
        QCOMPARE(m.columns().size(), 3);
        // The Where text is the rest of the line, its commas included.
        QCOMPARE(m.cell(2, 6), QStringLiteral("IN ('CA','NY')"));
        QCOMPARE(m.cell(1, 4), QStringLiteral("Count"));

        // STATE has no Show, so it only feeds the WHERE clause. ID's Group cell gives GROUP BY and
        // its Desc gives ORDER BY, while Count wraps NAME.
        QCOMPARE(qb::GenerateSql(m).sql,
                 QStringLiteral("SELECT  TAB1.ID, COUNT(TAB2.NAME)\r\n"
                                "FROM  L.A AS TAB1 LEFT OUTER JOIN L.B AS TAB2 ON TAB1.ID<=TAB2.ID\r\n"
                                "WHERE  TAB1.STATE IN ('CA','NY')\r\n"
                                "GROUP BY  TAB1.ID\r\n"
                                "ORDER BY  TAB1.ID DESC\r\n"));
    }

    void roundTrip_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("hand-written") << file(HandWritten);
        // Index 3 is the layout line. "+" replaces all four numbers, and the writer must give back
        // that single character.
        QStringList maximised = Head;
        maximised[3] = QStringLiteral("+");
        // The box carries marks 1,1 for "*" and X, with one "*" column. The library name with a
        // dot inside must keep its quotes when written.
        QTest::newRow("maximised, delimited names, empty model")
            << crlf(maximised + QStringList{"\"MY.LIB\".\"C\",0,0,1,1;", "[Links]", "[Columns]",
                                            "1,*,\"MY.LIB\".\"C\",Show,,,,;", "[End]"});
        QTest::newRow("nothing placed") << file({"[Links]", "[Columns]", "[End]"});
        // The comma and semicolon inside quotes must not end a token, whether reading the box and
        // column lines or writing them back.
        QTest::newRow("delimiters inside delimited names")
            << file({"\"A,B\".\"C;D\",5,6,1,0,1;", "[Links]", "[Columns]", "1,\"Y,1\",\"A,B\".\"C;D\",Show,Asc,,,;",
                     "[End]"});
    }
    void roundTrip()
    {
        QFETCH(QByteArray, bytes);
        qb::QueryModel m;
        const qb::ModelRead r = read(bytes, m);
        QVERIFY2(r.loaded && r.error.isEmpty() && r.skipped.isEmpty(), qPrintable(r.error + r.skipped.join(u'\n')));
        // Writing uses the settings just read, so the head comes back unchanged and the whole
        // output must equal the input bytes.
        const QByteArray written = qb::WriteModelFile(m, r.settings);
        QCOMPARE(written, bytes);
        // And once more from the written bytes, into a model that has counted on.
        const qb::ModelRead again = read(written, m);
        QVERIFY(again.loaded);
        QCOMPARE(qb::WriteModelFile(m, again.settings), bytes);
    }

    void writtenFromGestures()
    {
        qb::QueryModel m;
        // The expected line below puts 7 before 5, so a box line's top comes from placeBox's last
        // argument and its left from the second.
        const int a = m.placeBox(QStringLiteral("L.A"), 5, 7).id;
        // The catalog gives *, ID, NAME and STATE, so check mark index 2 is NAME.
        m.setFields(a, catalog(QStringLiteral("L.A")).fields);
        m.checkField(a, 2);
        // Column 0 is the NAME column that checkField just added. Its Where text holds both a ";"
        // and a ",", yet the written line must still end only at its final ";".
        m.setWhere(0, QStringLiteral("LIKE 'A;B,%'"));
        qb::ModelSettings s;
        s.layout.maximised = true;
        s.layout.pagesHeight = 99;
        s.databaseName = QStringLiteral("L");
        s.showSystemTables = true;
        const QByteArray bytes = qb::WriteModelFile(m, s);
        // A maximised layout writes "+" alone. pagesHeight 99 ends the second options line, and
        // showSystemTables becomes the 1 after the database name. The box's marks 0,0,1,0 are for
        // the NAME just checked.
        QCOMPARE(bytes, crlf({"# VA400DEzudade", "# Don't change this file !", "[Options]", "+", "1,0,1,99;",
                              "[Database]", "L,1;", "[Tables]", "L.A,7,5,0,0,1,0;", "[Links]", "[Columns]",
                              "1,NAME,L.A,Show,,,,LIKE 'A;B,%';", "[End]"}));
        qb::QueryModel back;
        const qb::ModelRead r = read(bytes, back);
        QVERIFY(r.settings.layout.maximised);
        QVERIFY(r.settings.showSystemTables);
        QCOMPARE(back.cell(0, 6), QStringLiteral("LIKE 'A;B,%'"));
        // Reading back must give the same SQL, not only the same cells.
        QCOMPARE(qb::GenerateSql(back).sql, qb::GenerateSql(m).sql);
    }

    void saveWritesWhole()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("m.qb"));
        // An empty string means the file was saved, and it must then hold exactly the bytes handed
        // over.
        QCOMPARE(qb::SaveModelFile(path, file(HandWritten)), QString());
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), file(HandWritten));
        // A folder that does not exist makes saving fail with a non-empty message.
        QVERIFY(!qb::SaveModelFile(dir.filePath(QStringLiteral("no/such/dir/m.qb")), "x").isEmpty());
    }

    // A file saved under system naming finds its tables under SQL naming, and back.
    void otherNaming()
    {
        // Every L.A and L.B, in box, link and column lines alike, becomes the slash form.
        QStringList body = HandWritten;
        for (QString &line : body)
            line.replace(QStringLiteral("L.A"), QStringLiteral("L/A")).replace(QStringLiteral("L.B"),
                                                                                QStringLiteral("L/B"));
        qb::QueryModel m;
        // Read under SQL naming, the slash names become dotted ones, and the link and the columns
        // still find their boxes through them.
        const qb::ModelRead r = read(file(body), m, true);
        QVERIFY2(r.skipped.isEmpty(), qPrintable(r.skipped.join(u'\n')));
        QCOMPARE(m.boxes().value(0).name, QStringLiteral("L.A"));
        QCOMPARE(m.links().size(), 1);
        QCOMPARE(m.columns().size(), 3);
        qb::QueryModel sys;
        // The reverse case: a dotted file read under system naming gives slash names. Writing
        // keeps them, even with default settings.
        QVERIFY(read(file(HandWritten), sys, false).skipped.isEmpty());
        QCOMPARE(sys.boxes().value(1).name, QStringLiteral("L/B"));
        QCOMPARE(qb::WriteModelFile(sys, {}).contains("L/A,1,L/B,1,3,1;"), true);
    }

    void singleByteFile()
    {
        QByteArray bytes = file({"[Links]", "[Columns]", "[End]"});
        // 0xC4 on its own is not valid UTF-8. The reader still loads the file and turns that byte
        // into the code point of the same value, so the name reads B, U+00C4, R.
        bytes.replace("L,0;", "B\xC4R,0;");
        qb::QueryModel m;
        const qb::ModelRead r = read(bytes, m);
        QVERIFY(r.loaded);
        QCOMPARE(r.settings.databaseName, QStringLiteral("B\u00C4R"));
    }

    void damaged_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("loaded");
        QTest::addColumn<QString>("error");   // contained in the error, or empty for none
        QTest::addColumn<QStringList>("skipped"); // each contained in its report line, in order
        QTest::addColumn<int>("boxes");
        QTest::addColumn<int>("links");
        QTest::addColumn<int>("columns");

        const QStringList tables{"L.A,0,0,0,1,1,0;", "L.B,0,0,0,1,0;", "[Links]"};
        // damaged() places one box first, so a row that does not load expects 1 box: the old one,
        // left untouched.
        QTest::newRow("not a model file") << QByteArray("# other\r\n") << false
                                          << "File test.qb is not QBuilder's query file." << QStringList{} << 1 << 0
                                          << 0;
        QTest::newRow("empty file") << QByteArray() << false << "is not QBuilder's query file" << QStringList{} << 1
                                    << 0 << 0;
        // With only five head lines the reader runs out before the head is complete and reports
        // where the data ended.
        QTest::newRow("cut in the head") << crlf(Head.mid(0, 5)) << false << "ends at line 5" << QStringList{} << 1
                                         << 0 << 0;
        QStringList badLayout = Head;
        badLayout[3] = QStringLiteral("10,x,300,400;");
        // A bad layout number is an error, yet the row still counts as loaded. Reading stops right
        // there, so the model, already emptied, ends with no boxes and the settings count as not
        // read.
        QTest::newRow("no number in the layout") << crlf(badLayout + tables) << true << "Line 4: \"x\" is not a number"
                                                 << QStringList{} << 0 << 0 << 0;
        QTest::newRow("no number in a box line") << file({"L.A,0,0,1;", "L.B,top,0,1;", "[Links]"}) << true
                                                 << "Line 10: \"top\"" << QStringList{} << 1 << 0 << 0;
        QTest::newRow("no number in a check mark")
            << file({"L.A,0,0,0,1,x;", "L.B,0,0,1;", "[Links]", "[Columns]", "1,ID,L.A,Show,,,,;", "[End]"}) << true
            << "" << QStringList{"Line 9 skipped: \"x\" is not a check mark", "Line 13 skipped: no table L.A"} << 1
            << 0 << 0;
        // A non-numeric field index in a link is an error that ends reading. An index out of
        // range, by contrast, only skips the line. Both boxes stay.
        QTest::newRow("no number in a link") << file(tables + QStringList{"L.A,1,L.B,one,0,0;", "[Columns]"}) << true
                                             << "Line 12: \"one\"" << QStringList{} << 2 << 0 << 0;
        QTest::newRow("unknown boxes")
            << file(tables + QStringList{"L.A,1,L.X,1,0,0;", "L.A,1,L.B,1,0,0;", "[Columns]", "1,ID,L.Z,Show,,,,;",
                                         "1,ID,L.A,Show,,,,;", "[End]"})
            << true << "" << QStringList{"Line 12 skipped: no table L.X", "Line 15 skipped: no table L.Z"} << 2 << 1
            << 1;
        // L.A has four fields with "*" at index 0, so 4 and -1 fall outside and 0 names "*", which
        // takes no link. Operators 0 to 5 and join types 0 to 3 pass, so 6 and 4 are skipped. The
        // last line, with 5 and 3, is kept.
        QTest::newRow("indexes out of range")
            << file(tables + QStringList{"L.A,4,L.B,1,0,0;", "L.A,1,L.B,-1,0,0;", "L.A,0,L.B,1,0,0;",
                                         "L.A,1,L.B,1,6,0;", "L.A,1,L.B,1,0,4;", "L.A,1,L.B,1,5,3;", "[End]"})
            << true << ""
            << QStringList{"Line 12 skipped: a field index", "Line 13 skipped: a field index",
                           "Line 14 skipped: a field index", "Line 15 skipped: operator 6",
                           "Line 16 skipped: join type 4"}
            << 2 << 1 << 0;
        // Box lines with no check marks are accepted. The same two fields linked in reverse order
        // count as the same link and get the same message as the gesture does.
        QTest::newRow("repeated link and box")
            << file({"L.A,0,0;", "L.A,5,5;", "L.B,0,0;", "[Links]", "L.A,1,L.B,1,0,0;", "L.B,1,L.A,1,1,0;", "[End]"})
            << true << ""
            << QStringList{"Line 10 skipped: This table is already inserted.",
                           "Line 14 skipped: These tables are already linked."}
            << 2 << 1 << 0;
        // Each cell value outside the grid's menus skips its line, and a "*" column cannot take a
        // sort. The "x" in the number position is an error that ends reading after the skips
        // already reported.
        QTest::newRow("columns the grid cannot hold")
            << file(tables + QStringList{"[Columns]", "1,NOPE,L.A,Show,,,,;", "1,ID,L.A,Shown,,,,;",
                                         "1,ID,L.A,Show,Up,,,;", "1,ID,L.A,Show,,LENGTH,,;", "1,ID,L.A,Show,,,Grp,;",
                                         "1,*,L.A,Show,Asc,,,;", "x,ID,L.A,Show,,,,;"})
            << true << "Line 19: \"x\""
            << QStringList{"Line 13 skipped: no field NOPE", "Line 14 skipped: \"Shown\"",
                           "Line 15 skipped: \"Up\"",          "Line 16 skipped: \"LENGTH\"",
                           "Line 17 skipped: \"Grp\"",         "Line 18 skipped: a column of all"}
            << 2 << 0 << 0;
        QTest::newRow("names that are no table names")
            << file({"L.A;DROP TABLE X,0,0;", "\"L\"\".A,0,0;", "LONELY,0,0;", "L.A,0,0,1;", "[End]"}) << true << ""
            << QStringList{"Line 9 skipped: \"L.A;DROP TABLE X\" is not", "Line 10 skipped", "Line 11 skipped"} << 1
            << 0 << 0;
        QTest::newRow("a table gone from the host") << file({"L.GONE,0,0,1;", "[End]"}) << true << ""
                                                    << QStringList{"Line 9: SQL0204"} << 1 << 0 << 0;
        // A missing [End] is reported as a skip line, and the box read before it is kept.
        QTest::newRow("no section lines after the tables")
            << file({"L.A,0,0,0,1;"}) << true << "" << QStringList{"has no [End] line"} << 1 << 0 << 0;
        // Without a [Links] line the reader still takes the columns section.
        QTest::newRow("no [Links] line") << file({"L.A,0,0,0,1;", "[Columns]", "1,ID,L.A,Show,,,,;", "[End]"}) << true
                                         << "" << QStringList{} << 1 << 0 << 1;
        // A column line cut before its ";" is skipped, and the end of the data then counts as a
        // missing [End].
        QTest::newRow("cut in a column line") << file(tables + QStringList{"[Columns]", "1,ID,L.A"}) << true << ""
                                              << QStringList{"Line 13 skipped", "has no [End]"} << 2 << 0
                                              << 0;
        // Reading stops at [End], so the box line and garbage after it are neither read nor
        // reported.
        QTest::newRow("lines after [End] not read")
            << file({"L.A,0,0;", "[End]", "L.B,0,0;", "garbage"}) << true << "" << QStringList{} << 1 << 0 << 0;
    }
    void damaged()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, loaded);
        QFETCH(QString, error);
        QFETCH(QStringList, skipped);
        qb::QueryModel m;
        // A model in place: a file that is no model file leaves it as it was.
        const int before = m.placeBox(QStringLiteral("OLD.BOX"), 0, 0).id;
        const qb::ModelRead r = read(bytes, m);
        QCOMPARE(r.loaded, loaded);
        if (error.isEmpty())
            QVERIFY2(r.error.isEmpty(), qPrintable(r.error));
        else
            QVERIFY2(r.error.contains(error), qPrintable(r.error));
        QCOMPARE(r.skipped.size(), skipped.size());
        for (int i = 0; i < skipped.size(); ++i)
            QVERIFY2(r.skipped[i].contains(skipped[i]), qPrintable(r.skipped[i]));
        QFETCH(int, boxes);
        QFETCH(int, links);
        QFETCH(int, columns);
        QCOMPARE(m.boxes().size(), boxes);
        QCOMPARE(m.links().size(), links);
        QCOMPARE(m.columns().size(), columns);
        // Loading replaces the model and so removes the old box, while a failed load keeps it.
        QCOMPARE(bool(m.box(before)), !loaded);
        // The settings count as read whenever loading got past the layout line, which only the
        // bad-layout row fails to do.
        QCOMPARE(r.settingsRead, loaded && !error.contains(QStringLiteral("Line 4")));
        // Whatever was kept generates without touching a missing box.
        qb::GenerateSql(m);
        for (const qb::Column &c : m.columns())
            QVERIFY(m.box(c.box));
    }

    void tokens()
    {
        QString line = QStringLiteral("A,B;C");
        QCOMPARE(qb::TakeToken(line), QStringLiteral("A"));
        QCOMPARE(qb::TakeToken(line), QStringLiteral("B")); // no "," left: up to the ";"
        QCOMPARE(line, QStringLiteral("C"));
        // With neither delimiter left, the token is empty and the line stays as it was.
        QCOMPARE(qb::TakeToken(line), QString());
        QCOMPARE(line, QStringLiteral("C"));
        // Delimiters inside a quoted name belong to the name.
        line = QStringLiteral("\"A,B\".\"F;1\",10;\"X;\"");
        // What is left is 10;"X;" with no comma outside quotes, so the next token runs to the
        // first ";".
        QCOMPARE(qb::TakeToken(line), QStringLiteral("\"A,B\".\"F;1\""));
        QCOMPARE(qb::TakeToken(line), QStringLiteral("10"));
        QCOMPARE(qb::TakeToken(line), QString()); // the ";" left is inside quotes
    }
};

QTEST_GUILESS_MAIN(TstModelFile)
#include "tst_modelfile.moc"
