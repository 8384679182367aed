// The builder's gestures as model operations, without a window.
#include "qbuilder/querymodel.h"

#include <QtTest>

namespace {

// Runs one script of gestures ("verb arg arg", separated by "; ") on a model holding boxes
// 1 (L.A: *, ID, NAME, CITY) and 2 (L.B: *, ID, NAME); returns the last message.
QString run(qb::QueryModel &m, const QString &script)
{
    // Only place and link set the message, so the result is the message of the last of those
    // gestures, or empty.
    QString message;
    for (const QString &step : script.split(QStringLiteral("; "), Qt::SkipEmptyParts)) {
        // Words are split on single spaces. n(i) reads word i as a number, giving 0 when the word
        // is missing or not numeric. So "sort 0 " yields an empty third word, and that clears the
        // sort.
        const QStringList a = step.split(u' ');
        const auto n = [&](int i) { return a.value(i).toInt(); };
        const QString verb = a[0];
        if (verb == u"place") {
            const qb::QueryModel::Placed p = m.placeBox(a[1], 0, 0);
            message = p.message;
            // Fields are set only when an id came back. A box placed here gets just "*" and ID,
            // which is why the new-model row shows "3:--".
            if (p.id)
                m.setFields(p.id, {QStringLiteral("*"), QStringLiteral("ID")});
        } else if (verb == u"check") {
            m.checkField(n(1), n(2));
        } else if (verb == u"uncheck") {
            m.uncheckField(n(1), n(2));
        } else if (verb == u"all") {
            m.selectAll(n(1));
        } else if (verb == u"none") {
            m.unselectAll(n(1));
        } else if (verb == u"unlink") {
            m.unlinkBox(n(1));
        } else if (verb == u"close") {
            m.closeBox(n(1));
        } else if (verb == u"link") {
            message = m.linkFields(n(1), n(2), n(3), n(4));
        } else if (verb == u"options") {
            m.setLinkOptions(n(1), n(2), n(3));
        } else if (verb == u"unlinkone") {
            m.removeLink(n(1));
        } else if (verb == u"drop") {
            m.dropFieldOnGrid(n(1), n(2), n(3));
        } else if (verb == u"remove") {
            m.removeColumn(n(1));
        } else if (verb == u"show") {
            m.toggleShow(n(1));
        } else if (verb == u"sort") {
            m.setSort(n(1), a.value(2));
        } else if (verb == u"func") {
            m.setFunction(n(1), a.value(2));
        } else if (verb == u"group") {
            m.toggleGroup(n(1));
        } else if (verb == u"where") {
            // The Where text is every word after the column index joined again, so "where 0 > 5"
            // stores "> 5".
            m.setWhere(n(1), a.mid(2).join(u' '));
        } else if (verb == u"new") {
            m.clear();
        } else {
            // An unknown verb aborts the whole test run, so a mistyped script cannot pass
            // unnoticed.
            qFatal("unknown gesture %s", qPrintable(verb));
        }
    }
    return message;
}

// "1.ID 2.NAME": box id and field of each grid column, in grid order.
QString columns(const qb::QueryModel &m)
{
    QStringList out;
    for (const qb::Column &c : m.columns())
        out << QString::number(c.box) + u'.' + c.field;
    return out.join(u' ');
}

// "1:-x-- 2:-x-": the check marks of every box, "*" first.
QString checks(const qb::QueryModel &m)
{
    QStringList out;
    for (const qb::Box &b : m.boxes()) {
        QString marks;
        for (const qb::Field &f : b.fields)
            marks += f.checked ? u'x' : u'-';
        out << QString::number(b.id) + u':' + marks;
    }
    return out.join(u' ');
}

// "1.1=2.1/0": each link's ends, operator text and join type.
QString links(const qb::QueryModel &m)
{
    QStringList out;
    for (const qb::Link &l : m.links())
        out << QStringLiteral("%1.%2%3%4.%5/%6")
                   .arg(l.box1)
                   .arg(l.field1)
                   .arg(qb::OperatorTexts[l.op])
                   .arg(l.box2)
                   .arg(l.field2)
                   .arg(l.join);
    return out.join(u' ');
}

} // namespace

class TstQueryModel : public QObject {
    Q_OBJECT

private:
    // A fresh model gives the boxes ids 1 and 2, as aliasNumbers shows. Field index 0 is "*" in
    // both.
    qb::QueryModel twoBoxes()
    {
        qb::QueryModel m;
        const int a = m.placeBox(QStringLiteral("L.A"), 10, 20).id;
        const int b = m.placeBox(QStringLiteral("L.B"), 200, 20).id;
        m.setFields(a, {QStringLiteral("*"), QStringLiteral("ID"), QStringLiteral("NAME"), QStringLiteral("CITY")});
        m.setFields(b, {QStringLiteral("*"), QStringLiteral("ID"), QStringLiteral("NAME")});
        return m;
    }

private slots:
    void gestures_data()
    {
        QTest::addColumn<QString>("script");
        QTest::addColumn<QString>("columns");
        QTest::addColumn<QString>("checks");
        QTest::addColumn<QString>("links");
        QTest::addColumn<QString>("message");

        // The checks add NAME of box 1, then ID of box 2, then "*" of box 1. Each check appends at
        // the end of the grid, "*" included.
        QTest::newRow("check adds after the last") << "check 1 2; check 2 1; check 1 0" << "1.NAME 2.ID 1.*"
                                                   << "1:x-x- 2:-x-" << "" << "";
        QTest::newRow("checking twice adds once") << "check 1 1; check 1 1" << "1.ID" << "1:-x-- 2:---" << "" << "";
        // A field of the same name in another box keeps its column.
        QTest::newRow("uncheck matches box and field")
            << "check 1 1; check 2 1; uncheck 1 1" << "2.ID" << "1:---- 2:-x-" << "" << "";
        // NAME is already a column, so select all appends only ID and CITY, in field order.
        QTest::newRow("select all skips * and checked")
            << "check 1 2; all 1" << "1.NAME 1.ID 1.CITY" << "1:-xxx 2:---" << "" << "";
        // After "none 1", "*" is the only column box 1 keeps, and box 2's NAME is untouched.
        QTest::newRow("unselect all keeps other boxes and *")
            << "check 1 0; all 1; check 2 2; none 1" << "1.* 2.NAME" << "1:x--- 2:--x" << "" << "";
        QTest::newRow("link") << "link 1 1 2 1" << "" << "1:---- 2:---" << "1.1=2.1/0" << "";
        QTest::newRow("link twice") << "link 1 1 2 1; link 1 1 2 1" << "" << "1:---- 2:---" << "1.1=2.1/0"
                                    << "These tables are already linked.";
        // A link between the same fields in the other direction is a duplicate and is refused.
        QTest::newRow("link back the other way") << "link 1 1 2 1; link 2 1 1 1" << "" << "1:---- 2:---"
                                                 << "1.1=2.1/0" << "These tables are already linked.";
        QTest::newRow("other fields link again") << "link 1 1 2 1; link 1 2 2 2" << "" << "1:---- 2:---"
                                                 << "1.1=2.1/0 1.2=2.2/0" << "";
        // Dragging a field onto itself makes no link and returns no message, while two different
        // fields of one box do link.
        QTest::newRow("field on itself does nothing") << "link 1 1 1 1" << "" << "1:---- 2:---" << "" << "";
        QTest::newRow("two fields of one box link") << "link 1 1 1 2" << "" << "1:---- 2:---" << "1.1=1.2/0" << "";
        // Either end being index 0, the "*" entry, refuses the link.
        QTest::newRow("* takes no link") << "link 1 0 2 1; link 1 1 2 0" << "" << "1:---- 2:---" << "" << "";
        QTest::newRow("link options") << "link 1 1 2 1; options 0 3 1" << "" << "1:---- 2:---" << "1.1<=2.1/1" << "";
        // Operator 6 and join 4 lie outside the accepted ranges, so both calls leave the link as
        // it was made.
        QTest::newRow("options out of range ignored")
            << "link 1 1 2 1; options 0 6 1; options 0 1 4" << "" << "1:---- 2:---" << "1.1=2.1/0" << "";
        QTest::newRow("unlink one") << "link 1 1 2 1; link 1 2 2 2; unlinkone 0" << "" << "1:---- 2:---"
                                    << "1.2=2.2/0" << "";
        // Unlinking box 2 removes only the links touching it. The link inside box 1 stays.
        QTest::newRow("unlink box") << "link 1 1 2 1; link 1 2 1 3; unlink 2" << "" << "1:---- 2:---" << "1.2=1.3/0"
                                    << "";
        // Closing box 1 takes its column, its check marks and its link to box 2 with it.
        QTest::newRow("close box") << "check 1 1; check 2 1; link 1 1 2 1; close 1" << "2.ID" << "2:-x-" << "" << "";
        // The drop puts box 2's field 2 (NAME) at grid position 1, between the two existing
        // columns, and checks it.
        QTest::newRow("drop on grid inserts there") << "check 1 1; check 1 2; drop 2 2 1" << "1.ID 2.NAME 1.NAME"
                                                    << "1:-xx- 2:--x" << "" << "";
        // The drop adds a second ID column at the front. Removing one leaves the other, so ID
        // stays checked.
        QTest::newRow("remove keeps the check while a column is left")
            << "check 1 1; drop 1 1 0; remove 0" << "1.ID" << "1:-x-- 2:---" << "" << "";
        // Another box's column of the same name does not keep this box's check mark.
        QTest::newRow("remove matches box and field")
            << "check 1 1; check 2 1; remove 0" << "2.ID" << "1:---- 2:-x-" << "" << "";
        // L.A is already box 1, so no box is added and the refusal is returned.
        QTest::newRow("place twice") << "place L.A" << "" << "1:---- 2:---" << ""
                                     << "This table is already inserted.";
        // clear removes boxes, columns and links, but the next box still gets id 3.
        QTest::newRow("new model keeps the count")
            << "check 1 1; link 1 1 2 1; new; place L.C" << "" << "3:--" << "" << "";
    }
    void gestures()
    {
        QFETCH(QString, script);
        qb::QueryModel m = twoBoxes();
        const QString message = run(m, script);
        QTEST(columns(m), "columns");
        QTEST(checks(m), "checks");
        QTEST(links(m), "links");
        QTEST(message, "message");
    }

    void gridMenus_data()
    {
        QTest::addColumn<QString>("script");
        QTest::addColumn<QStringList>("cells"); // rows 0 to 6 of column 0

        QTest::newRow("new column") << "check 1 1" << QStringList{"ID", "L.A", "Show", "", "", "", ""};
        // show clears Show, group sets Group, and where keeps the words after the column index.
        QTest::newRow("menus") << "check 1 1; show 0; sort 0 Desc; func 0 Max; group 0; where 0 > 5"
                               << QStringList{"ID", "L.A", "", "Desc", "Max", "Group", "> 5"};
        // Each toggle applied twice returns to its start, and "sort 0 " with its trailing space
        // clears Asc.
        QTest::newRow("toggles back") << "check 1 1; show 0; show 0; group 0; group 0; sort 0 Asc; sort 0 "
                                      << QStringList{"ID", "L.A", "Show", "", "", "", ""};
        // Values outside the menus leave the cells as they were.
        QTest::newRow("unknown values ignored") << "check 1 1; sort 0 Up; func 0 LENGTH"
                                                << QStringList{"ID", "L.A", "Show", "", "", "", ""};
    }
    void gridMenus()
    {
        QFETCH(QString, script);
        QFETCH(QStringList, cells);
        qb::QueryModel m = twoBoxes();
        run(m, script);
        QStringList got;
        // Reads one cell per grid row title, rows 0 to 6 in the expected lists.
        for (int row = 0; row < qb::GridRowTitles.size(); ++row)
            got << m.cell(0, row);
        QCOMPARE(got, cells);
    }

    void aliasNumbers()
    {
        qb::QueryModel m;
        QCOMPARE(m.placeBox(QStringLiteral("L.A"), 0, 0).id, 1);
        const qb::QueryModel::Placed second = m.placeBox(QStringLiteral("L.B"), 0, 0);
        // The alias is TAB followed by the id, and the caption is the name, " : ", then the alias.
        QCOMPARE(m.box(second.id)->alias(), QStringLiteral("TAB2"));
        QCOMPARE(m.box(second.id)->caption(), QStringLiteral("L.B : TAB2"));
        m.closeBox(second.id);
        // A closed box's number is not given again, nor after New Model.
        QCOMPARE(m.placeBox(QStringLiteral("L.B"), 0, 0).id, 3);
        m.clear();
        QVERIFY(m.boxes().isEmpty());
        // Ids keep counting from the counter: 1, 2, then 3 after box 2 was closed, then 4 after
        // clear.
        QCOMPARE(m.placeBox(QStringLiteral("L.A"), 0, 0).id, 4);
    }
};

QTEST_GUILESS_MAIN(TstQueryModel)
#include "tst_querymodel.moc"
