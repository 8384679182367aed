// Memory tables: typed rows in record order, and several views over them, each with its own
// cursor, filter and sort, all seeing every change and keeping their place.
#include "db/memtable.h"

#include <QDateTime>
#include <QTest>

using db::MemField;
using db::MemRow;
using db::MemRowId;
using db::MemTable;
using db::MemTableChange;
using db::MemTableView;

namespace {

// The history layout: a timestamp, the text and a sequence number to check record order.
QList<MemField> historyFields()
{
    // Field 0 is the timestamp several tests sort on, field 1 the text every filter and text check
    // reads, and field 2 the sequence number that stableSort and caseInsensitiveSort compare to
    // prove that tied rows keep record order.
    return {{QStringLiteral("DT"), QMetaType::QDateTime, 0},
            {QStringLiteral("text"), QMetaType::QString, 0},
            {QStringLiteral("seq"), QMetaType::Int, 0}};
}

// Every row's timestamp is this value plus whole minutes, so ordering by field 0 follows the
// minutes passed to add().
const QDateTime base(QDate(2024, 3, 1), QTime(9, 0));

MemRowId add(MemTable &t, int minutes, const QString &text)
{
    // The sequence number is the row count before the append, so on a table filled only through
    // add() it equals the row's record index: the third add() gets 2. The id is whatever append()
    // returns, which is 0 when the row is refused.
    return t.append({base.addSecs(minutes * 60), text, t.rowCount()});
}

QList<MemRowId> visibleIds(const MemTableView &v)
{
    // Ids come out in the view's own order, with its filter and sort applied, so a whole order can
    // be checked with one QCOMPARE.
    QList<MemRowId> ids;
    for (int i = 0; i < v.count(); ++i)
        ids.append(v.idAt(i));
    return ids;
}

MemTableView::Filter containing(const QString &needle)
{
    // The needle is captured by value, so this filter never changes once made. Matching ignores
    // case, so containing("select") passes "SELECT b FROM u".
    return [needle](const MemRow &r) { return r.at(1).toString().contains(needle, Qt::CaseInsensitive); };
}

class CountingObserver : public db::MemTableObserver {
public:
    QList<MemTableChange> changes;
    // Every notice is kept in arrival order, so observersTold can check the kind, id, field and
    // row of each one.
    void tableChanged(const MemTableChange &c) override { changes.append(c); }
};

} // namespace

class TestMemTable : public QObject {
    Q_OBJECT

private slots:
    void fieldLookup_data();
    void fieldLookup();
    void valuesConvertedOrRefused();
    void recordOrderAndInsertAt();
    void observersTold();
    void emptyTableBofEof();
    void navigationFlags();
    void twoViewsSeeEachOthersChanges();
    void cursorKeptAcrossInsertsAndDeletes();
    void stableSort_data();
    void stableSort();
    void caseInsensitiveSort();
    void bookmarkSurvivesDeleteOfOtherRow();
    void deletingCurrentMoves_data();
    void deletingCurrentMoves();
    void filterReevaluatedAfterUpdate();
    void appendThroughFilteredView();
    void clearEmptiesEveryView();
    void tableDestroyedBeforeView();
    void changesKeepViewsAsARebuildWould();
};

void TestMemTable::fieldLookup_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("expected");
    // Names that differ only in case find the same field; "texts" shows that a name merely
    // starting with a field's name does not match, and the empty name finds nothing.
    QTest::newRow("exact") << "DT" << 0;
    QTest::newRow("lower") << "dt" << 0;
    QTest::newRow("mixed") << "TeXt" << 1;
    QTest::newRow("missing") << "texts" << -1;
    QTest::newRow("empty") << "" << -1;
}

void TestMemTable::fieldLookup()
{
    QFETCH(QString, name);
    QFETCH(int, expected);
    MemTable t(historyFields());
    QCOMPARE(t.fieldIndex(name), expected);

    // The view needs a row to stand on, so value(name) can be compared with the stored cell; for
    // an unknown name it must give an invalid QVariant rather than some cell.
    add(t, 0, QStringLiteral("select 1"));
    MemTableView v(&t);
    if (expected >= 0)
        QCOMPARE(v.value(name), t.row(0).at(expected));
    else
        QVERIFY(!v.value(name).isValid());
}

void TestMemTable::valuesConvertedOrRefused()
{
    MemTable t(historyFields());
    // The sequence field is Int, so the string "42" must be converted and stored as the Int 42,
    // not kept as text.
    const MemRowId id = t.append({base, QStringLiteral("x"), QStringLiteral("42")});
    QVERIFY(id != 0);
    QCOMPARE(t.value(id, 2).typeId(), int(QMetaType::Int));
    QCOMPARE(t.value(id, 2).toInt(), 42);

    // Missing trailing values are typed nulls.
    const MemRowId shortRow = t.append({base});
    QVERIFY(shortRow != 0);
    // The short row's text cell is null, yet it still carries the field's type, QString.
    QVERIFY(t.value(shortRow, 1).isNull());
    QCOMPARE(t.value(shortRow, 1).typeId(), int(QMetaType::QString));

    // Too many values, or one that is no number, leave the table as it was.
    QCOMPARE(t.append({base, QStringLiteral("x"), 1, 2}), MemRowId(0));
    QCOMPARE(t.append({base, QStringLiteral("x"), QStringLiteral("abc")}), MemRowId(0));
    // Still two rows: the two refused appends stored nothing.
    QCOMPARE(t.rowCount(), 2);
    QVERIFY(!t.setValue(id, 2, QStringLiteral("abc")));
    QCOMPARE(t.value(id, 2).toInt(), 42);
    // Field 3 is past the last of the three fields, and 9999 is an id this table never issued.
    QVERIFY(!t.setValue(id, 3, 1));
    QVERIFY(!t.setValue(9999, 0, base));
}

void TestMemTable::recordOrderAndInsertAt()
{
    MemTable t(historyFields());
    const MemRowId a = add(t, 0, QStringLiteral("a"));
    const MemRowId c = add(t, 2, QStringLiteral("c"));
    // insert() takes a record position: 1 puts b between a and c, although b was added last.
    const MemRowId b = t.insert(1, {base, QStringLiteral("b"), 9});
    const MemRowId z = t.insert(100, {base, QStringLiteral("z"), 9}); // clamped to the end
    QCOMPARE(t.rowCount(), 4);
    QCOMPARE(t.rowId(0), a);
    QCOMPARE(t.rowId(1), b);
    QCOMPARE(t.rowId(2), c);
    QCOMPARE(t.rowId(3), z);
    QVERIFY(t.remove(b));
    // A second remove of the same id fails, since the row is already gone.
    QVERIFY(!t.remove(b));
    QCOMPARE(t.indexOf(c), 1);
    // With b gone, c moves up from place 2 to place 1, and b has no place.
    QCOMPARE(t.indexOf(b), -1);
    // Ids are never reused, even after clear().
    t.clear();
    QCOMPARE(t.rowCount(), 0);
    const MemRowId fresh = add(t, 0, QStringLiteral("a"));
    // The new id matches no earlier one, so an old bookmark can never land on a new row.
    QVERIFY(fresh != a && fresh != b && fresh != c && fresh != z);
}

void TestMemTable::observersTold()
{
    MemTable t(historyFields());
    CountingObserver o;
    t.addObserver(&o);
    t.addObserver(&o); // once only
    const MemRowId id = add(t, 0, QStringLiteral("a"));
    t.setValue(id, 1, QStringLiteral("b"));
    t.append({base, QStringLiteral("x"), QStringLiteral("bad")}); // refused: no notice
    t.remove(id);
    t.clear();
    // Four notices: insert, update, remove and reset. Registering the observer twice would have
    // doubled them, and the refused append adds none.
    QCOMPARE(o.changes.size(), 4);
    QCOMPARE(o.changes.at(0).kind, MemTableChange::RowInserted);
    QCOMPARE(o.changes.at(0).id, id);
    QCOMPARE(o.changes.at(1).kind, MemTableChange::RowUpdated);
    QCOMPARE(o.changes.at(1).field, 1);
    QCOMPARE(o.changes.at(2).kind, MemTableChange::RowRemoved);
    QCOMPARE(o.changes.at(3).kind, MemTableChange::Reset);
    // Each names the row's place, so a grid can be told of that row alone.
    QCOMPARE(o.changes.at(0).row, 0);
    QCOMPARE(o.changes.at(1).row, 0);
    QCOMPARE(o.changes.at(2).row, 0);
    // Reset concerns no single row, so it carries -1.
    QCOMPARE(o.changes.at(3).row, -1);
    t.removeObserver(&o);
    add(t, 0, QStringLiteral("a"));
    // After removeObserver the append is not reported, so the count stays at 4.
    QCOMPARE(o.changes.size(), 4);
}

void TestMemTable::emptyTableBofEof()
{
    MemTable t(historyFields());
    MemTableView v(&t);
    // On an empty table both flags hold at once, recNo is 0, and the bookmark is 0, the id that
    // stands for no row.
    QVERIFY(v.bof());
    QVERIFY(v.eof());
    QCOMPARE(v.recNo(), 0);
    QCOMPARE(v.bookmark(), MemRowId(0));
    // None of these moves can go anywhere, so the flags must stay as they were.
    v.first();
    v.next();
    v.last();
    v.prior();
    QVERIFY(v.bof());
    QVERIFY(v.eof());
    // Every access through the cursor fails when there is no current row: moveTo, value, row,
    // setValue and remove.
    QVERIFY(!v.moveTo(0));
    QVERIFY(!v.value(0).isValid());
    QVERIFY(v.row().isEmpty());
    QVERIFY(!v.setValue(0, base));
    QVERIFY(!v.remove());

    // A filter that hides every row gives the same empty view.
    add(t, 0, QStringLiteral("a"));
    // The table is not empty now, yet with every row hidden the view must report exactly what an
    // empty table reports.
    v.setFilter([](const MemRow &) { return false; });
    QVERIFY(v.bof());
    QVERIFY(v.eof());
    QCOMPARE(v.recNo(), 0);
}

void TestMemTable::navigationFlags()
{
    MemTable t(historyFields());
    for (int i = 0; i < 3; ++i)
        add(t, i, QString::number(i));
    MemTableView v(&t);
    QVERIFY(!v.bof());
    QVERIFY(!v.eof());
    // recNo counts from 1, while moveTo and idAt count from 0: moveTo(2) below reaches the row
    // with text "2", which is the third row.
    QCOMPARE(v.recNo(), 1);

    v.first();
    // bof means more than standing on the first row: a fresh view there reports false, first()
    // sets it, and prior() from the second row clears it until a further prior() cannot move.
    QVERIFY(v.bof());
    v.next();
    QVERIFY(!v.bof());
    QCOMPARE(v.recNo(), 2);
    v.last();
    // last() sets eof, and a next() from there keeps the cursor on recNo 3.
    QVERIFY(v.eof());
    QCOMPARE(v.recNo(), 3);
    v.next(); // stays
    QVERIFY(v.eof());
    QCOMPARE(v.recNo(), 3);
    v.prior();
    QVERIFY(!v.eof());
    QCOMPARE(v.recNo(), 2);
    v.prior();
    QVERIFY(!v.bof());
    v.prior(); // stays on the first
    QVERIFY(v.bof());
    QCOMPARE(v.recNo(), 1);
    // With 3 rows, 3 and -1 are out of range; a refused move leaves the cursor on recNo 1.
    QVERIFY(!v.moveTo(3));
    QVERIFY(!v.moveTo(-1));
    QCOMPARE(v.recNo(), 1);
    QVERIFY(v.moveTo(2));
    QCOMPARE(v.value(QStringLiteral("text")).toString(), QStringLiteral("2"));
}

void TestMemTable::twoViewsSeeEachOthersChanges()
{
    MemTable t(historyFields());
    add(t, 0, QStringLiteral("select a from t"));
    add(t, 1, QStringLiteral("update t set a = 1"));
    add(t, 2, QStringLiteral("SELECT b FROM u"));
    add(t, 3, QStringLiteral("delete from t"));

    // A: only selects, newest first. B: everything, by text.
    MemTableView a(&t);
    a.setFilter(containing(QStringLiteral("select")));
    // Field names given to setSort ignore case, as fieldIndex does: "dt" and "TEXT" find fields 0
    // and 1. A then shows minutes 2 and 0, and B orders the texts delete, select a, SELECT b,
    // update.
    QVERIFY(a.setSort(QStringLiteral("dt"), Qt::DescendingOrder));
    MemTableView b(&t);
    QVERIFY(b.setSort(QStringLiteral("TEXT"), Qt::AscendingOrder, Qt::CaseInsensitive));

    QCOMPARE(a.count(), 2);
    QCOMPARE(b.count(), 4);
    a.first();
    // Newest first, so A's first row is the one stamped at minute 2.
    QCOMPARE(a.value(QStringLiteral("text")).toString(), QStringLiteral("SELECT b FROM u"));

    // Through A: B sees the new text in its sorted place, and stays on its own row.
    b.last();
    // B stands on "update t set a = 1", the last row in its text order.
    const MemRowId bOn = b.bookmark();
    const QString bText = b.value(1).toString();
    // The new text still passes A's filter, but in B it sorts before "delete from t" and so moves
    // to B's first place; B's cursor must follow its own row, not its old position.
    QVERIFY(a.setValue(QStringLiteral("text"), QStringLiteral("alter select")));
    QCOMPARE(b.bookmark(), bOn);
    QCOMPARE(b.value(1).toString(), bText);
    b.first();
    QCOMPARE(b.value(1).toString(), QStringLiteral("alter select"));
    QCOMPARE(b.bookmark(), a.bookmark());

    // Through B: an append passing A's filter shows up first in A (newest).
    const MemRowId added = b.append({base.addSecs(3600), QStringLiteral("select now"), 4});
    QVERIFY(added != 0);
    QCOMPARE(b.bookmark(), added);
    QCOMPARE(a.count(), 3);
    QCOMPARE(a.idAt(0), added);
    // A still stands where it stood, one place further down now.
    QCOMPARE(a.value(1).toString(), QStringLiteral("alter select"));
    // recNo is now 2, because the new row took A's first place.
    QCOMPARE(a.recNo(), 2);
}

void TestMemTable::cursorKeptAcrossInsertsAndDeletes()
{
    MemTable t(historyFields());
    QList<MemRowId> ids;
    for (int i = 0; i < 5; ++i)
        ids.append(add(t, i, QString::number(i)));
    MemTableView v(&t);
    MemTableView other(&t);
    QVERIFY(v.gotoBookmark(ids.at(2)));
    // ids.at(2) is the third row in record order, so recNo is 3.
    QCOMPARE(v.recNo(), 3);

    t.insert(0, {base, QStringLiteral("front"), 9});
    QCOMPARE(v.bookmark(), ids.at(2));
    // The insert at record place 0 lands before it: same row, but recNo is now 4.
    QCOMPARE(v.recNo(), 4);

    QVERIFY(other.gotoBookmark(ids.at(0)));
    QVERIFY(other.remove());
    QVERIFY(other.gotoBookmark(ids.at(4)));
    QVERIFY(other.remove());
    // The rows front, 1, 2 and 3 remain after the removals through the other view, so v keeps row
    // "2", now at recNo 3 of 4.
    QCOMPARE(v.bookmark(), ids.at(2));
    QCOMPARE(v.recNo(), 3);
    QCOMPARE(v.value(1).toString(), QStringLiteral("2"));
    QCOMPARE(v.count(), 4);
}

void TestMemTable::stableSort_data()
{
    QTest::addColumn<int>("order");
    QTest::newRow("ascending") << int(Qt::AscendingOrder);
    QTest::newRow("descending") << int(Qt::DescendingOrder);
}

void TestMemTable::stableSort()
{
    QFETCH(int, order);
    const auto sortOrder = Qt::SortOrder(order);
    MemTable t(historyFields());
    // Few distinct keys so that most rows tie, and a null key; enough rows that an
    // unstable sort would not get away with insertion sort.
    for (int i = 0; i < 40; ++i)
        add(t, (i * 7) % 3, QStringLiteral("x"));
    // (i * 7) % 3 cycles through 0, 1 and 2, so the 40 rows above share three keys. This row has a
    // null timestamp, and the minute-1 row after it joins a tie group from later in record order.
    t.append({QVariant(), QStringLiteral("null"), t.rowCount()});
    add(t, 1, QStringLiteral("x"));

    MemTableView v(&t);
    QVERIFY(v.setSort(0, sortOrder));
    QCOMPARE(v.count(), t.rowCount());
    for (int i = 1; i < v.count(); ++i) {
        const QVariant prevKey = t.value(v.idAt(i - 1), 0);
        const QVariant key = t.value(v.idAt(i), 0);
        const int prevSeq = t.value(v.idAt(i - 1), 2).toInt();
        const int seq = t.value(v.idAt(i), 2).toInt();
        // Equal keys must keep record order, read from the sequence number, in both directions of
        // the sort.
        if (prevKey == key) {
            QVERIFY2(prevSeq < seq, "equal keys out of record order");
        } else if (prevKey.isNull() || key.isNull()) {
            // Where exactly one key is null, the null one comes first when ascending and last when
            // descending.
            QCOMPARE(prevKey.isNull(), sortOrder == Qt::AscendingOrder);
        } else {
            QCOMPARE(prevKey.toDateTime() < key.toDateTime(), sortOrder == Qt::AscendingOrder);
        }
    }

    // Removing the sort gives record order back.
    v.clearSort();
    // With the sort cleared, the view must list rows exactly as the table holds them.
    for (int i = 0; i < v.count(); ++i)
        QCOMPARE(v.idAt(i), t.rowId(i));
}

void TestMemTable::caseInsensitiveSort()
{
    MemTable t(historyFields());
    const QStringList texts = {QStringLiteral("b"), QStringLiteral("A"), QStringLiteral("a"),
                               QStringLiteral("B"), QStringLiteral("c"), QStringLiteral("C")};
    for (const QString &s : texts)
        add(t, 0, s);

    MemTableView v(&t);
    // Case-insensitive ties such as "b" and "B" must keep record order: "b" was added first with
    // seq 0, before "B" with seq 3.
    QVERIFY(v.setSort(1, Qt::AscendingOrder, Qt::CaseInsensitive));
    for (int i = 1; i < v.count(); ++i) {
        const QString prev = t.value(v.idAt(i - 1), 1).toString();
        const QString cur = t.value(v.idAt(i), 1).toString();
        const int c = QString::compare(prev, cur, Qt::CaseInsensitive);
        QVERIFY(c <= 0);
        if (c == 0)
            QVERIFY(t.value(v.idAt(i - 1), 2).toInt() < t.value(v.idAt(i), 2).toInt());
    }

    // Case-sensitive: every upper-case letter before every lower-case one.
    QVERIFY(v.setSort(1, Qt::AscendingOrder, Qt::CaseSensitive));
    bool seenLower = false;
    for (int i = 0; i < v.count(); ++i) {
        const QString s = t.value(v.idAt(i), 1).toString();
        // Once a lower-case text has been seen, no upper-case text may follow.
        if (s.at(0).isLower())
            seenLower = true;
        else
            QVERIFY2(!seenLower, qPrintable(s));
    }
    // Makes sure the loop met lower-case texts at all, so the order check had something to test.
    QVERIFY(seenLower);
}

void TestMemTable::bookmarkSurvivesDeleteOfOtherRow()
{
    MemTable t(historyFields());
    for (int i = 0; i < 4; ++i)
        add(t, i, QString::number(i));
    MemTableView v(&t);
    v.last();
    const MemRowId mark = v.bookmark();
    // The second row in record order, which comes before the bookmarked one.
    const MemRowId doomed = t.rowId(1);

    v.first();
    QVERIFY(t.remove(doomed));
    QVERIFY(v.gotoBookmark(mark));
    QCOMPARE(v.value(1).toString(), QStringLiteral("3"));
    // Removing a row before the bookmarked one moves it from recNo 4 to 3.
    QCOMPARE(v.recNo(), 3);

    // A bookmark of a deleted or filtered-out row fails and leaves the cursor alone.
    QVERIFY(!v.gotoBookmark(doomed));
    QCOMPARE(v.bookmark(), mark);
    v.setFilter(containing(QStringLiteral("0")));
    // With only "0" passing, the view has moved onto that row, and the now hidden bookmark fails
    // without moving the cursor.
    QVERIFY(!v.gotoBookmark(mark));
    QCOMPARE(v.value(1).toString(), QStringLiteral("0"));
}

void TestMemTable::deletingCurrentMoves_data()
{
    QTest::addColumn<int>("at");
    QTest::addColumn<bool>("sorted");
    QTest::newRow("first") << 0 << false;
    QTest::newRow("middle") << 2 << false;
    QTest::newRow("last") << 4 << false;
    // Sorted descending, place 0 holds the newest row, minute 4, so removal is tested in both
    // directions.
    QTest::newRow("first, sorted descending") << 0 << true;
    QTest::newRow("last, sorted descending") << 4 << true;
}

void TestMemTable::deletingCurrentMoves()
{
    QFETCH(int, at);
    QFETCH(bool, sorted);
    MemTable t(historyFields());
    for (int i = 0; i < 5; ++i)
        add(t, i, QString::number(i));
    MemTableView v(&t);
    MemTableView watcher(&t);
    if (sorted) {
        // Both views sort alike, so moveTo(at) puts them on the same row.
        v.setSort(0, Qt::DescendingOrder);
        watcher.setSort(0, Qt::DescendingOrder);
    }
    QVERIFY(v.moveTo(at));
    QVERIFY(watcher.moveTo(at));
    const QList<MemRowId> before = visibleIds(v);
    const int n = int(before.size());
    // The row after it in this view's order, or the one before when it was the last.
    const MemRowId expected = at + 1 < n ? before.at(at + 1) : before.at(at - 1);

    // Example: at 4 with 5 rows has no next row, so the cursor must land on before.at(3).
    QVERIFY(v.remove());
    QCOMPARE(v.count(), n - 1);
    QVERIFY(!t.contains(before.at(at)));
    QCOMPARE(v.bookmark(), expected);
    // A view standing on the same row moves the same way.
    QCOMPARE(watcher.bookmark(), expected);
}

void TestMemTable::filterReevaluatedAfterUpdate()
{
    MemTable t(historyFields());
    const MemRowId a = add(t, 0, QStringLiteral("select 1"));
    const MemRowId b = add(t, 1, QStringLiteral("drop x"));
    const MemRowId c = add(t, 2, QStringLiteral("select 2"));
    const MemRowId d = add(t, 3, QStringLiteral("select 3"));
    MemTableView v(&t);
    v.setFilter(containing(QStringLiteral("select")));
    // Row b fails the filter and is left out; the others keep record order.
    QCOMPARE(visibleIds(v), (QList<MemRowId>{a, c, d}));

    // A hidden row that now passes appears in its place.
    QVERIFY(t.setValue(b, 1, QStringLiteral("select x")));
    // b now shows between a and c, its record place, with no refresh() needed after setValue.
    QCOMPARE(visibleIds(v), (QList<MemRowId>{a, b, c, d}));

    // The current row no longer passing: the view moves on to the next visible row.
    QVERIFY(v.gotoBookmark(b));
    QVERIFY(v.setValue(1, QStringLiteral("drop again")));
    QCOMPARE(visibleIds(v), (QList<MemRowId>{a, c, d}));
    // c is the next visible row after b in record order.
    QCOMPARE(v.bookmark(), c);

    // The filter's own state changed: refresh() applies it.
    QString needle = QStringLiteral("3");
    // This lambda captures needle by reference, so assigning needle later does not change the
    // visible rows until refresh() runs the filter again.
    v.setFilter([&needle](const MemRow &r) { return r.at(1).toString().contains(needle); });
    QCOMPARE(visibleIds(v), (QList<MemRowId>{d}));
    needle = QStringLiteral("select");
    v.refresh();
    QCOMPARE(visibleIds(v), (QList<MemRowId>{a, c, d}));
    // d stays visible, so refresh() leaves the cursor on it.
    QCOMPARE(v.bookmark(), d);
    // An empty filter removes filtering: all 4 rows show and isFiltered() is false.
    v.setFilter({});
    QCOMPARE(v.count(), 4);
    QVERIFY(!v.isFiltered());
}

void TestMemTable::appendThroughFilteredView()
{
    MemTable t(historyFields());
    add(t, 0, QStringLiteral("select 1"));
    MemTableView v(&t);
    v.setFilter(containing(QStringLiteral("select")));
    const MemRowId on = v.bookmark();

    // The row is stored but hidden here; the cursor stays.
    const MemRowId hidden = v.append({base, QStringLiteral("drop x"), 1});
    QVERIFY(hidden != 0);
    QCOMPARE(t.rowCount(), 2);
    QCOMPARE(v.count(), 1);
    QCOMPARE(v.bookmark(), on);

    // A refused append changes nothing.
    QCOMPARE(v.append({base, QStringLiteral("select"), QStringLiteral("bad")}), MemRowId(0));
    QCOMPARE(t.rowCount(), 2);
}

void TestMemTable::clearEmptiesEveryView()
{
    MemTable t(historyFields());
    for (int i = 0; i < 3; ++i)
        add(t, i, QString::number(i));
    MemTableView a(&t);
    MemTableView b(&t);
    b.last();
    // b stood on the last row; after the reset both views hold no row and bookmark 0.
    t.clear();
    for (const MemTableView *v : {&a, &b}) {
        QCOMPARE(v->count(), 0);
        QVERIFY(v->bof() && v->eof());
        QCOMPARE(v->bookmark(), MemRowId(0));
    }
    // The first row added after clear() becomes the current row of both views, b as well as a.
    const MemRowId id = add(t, 0, QStringLiteral("again"));
    QCOMPARE(a.bookmark(), id);
    QCOMPARE(b.bookmark(), id);
}

void TestMemTable::tableDestroyedBeforeView()
{
    auto t = std::make_unique<MemTable>(historyFields());
    add(*t, 0, QStringLiteral("a"));
    MemTableView v(t.get());
    QCOMPARE(v.count(), 1);
    // Destroys the table while the view still points at it; the view must learn of this and drop
    // the pointer.
    t.reset();
    QCOMPARE(v.table(), nullptr);
    QCOMPARE(v.count(), 0);
    QVERIFY(!v.value(0).isValid());
    // Without a table every read is empty, and append is refused with 0.
    QCOMPARE(v.append({base}), MemRowId(0));
}

// Views follow appends and removals in place; whatever the mix of changes, each must show
// what a view built afresh shows, stand on a row it shows, and find every row by id.
void TestMemTable::changesKeepViewsAsARebuildWould()
{
    MemTable t(historyFields());
    MemTableView all(&t);
    MemTableView filtered(&t);
    filtered.setFilter(containing(QStringLiteral("x")));
    // A fixed seed makes the 600 steps the same on every run; rnd(n) takes bits 16 and up of a
    // linear congruential state, giving a value from 0 to n - 1.
    quint32 seed = 12345;
    auto rnd = [&seed](int n) {
        seed = seed * 1103515245u + 12345u;
        return int((seed >> 16) % quint32(n));
    };
    for (int step = 0; step < 600; ++step) {
        // op 0 to 4 appends, and so does any op on an empty table; 5 inserts at a random place; 6
        // and 7 remove through one of the views; 8 and 9 change a row's text.
        const int op = rnd(10);
        // About half the texts start with x, so updates move rows into and out of the filtered
        // view.
        const QString text = rnd(2) ? QStringLiteral("x%1").arg(step) : QStringLiteral("y%1").arg(step);
        if (op < 5 || t.rowCount() == 0) {
            add(t, step, text);
        } else if (op == 5) {
            // Every view stays on its row.
            const MemRowId before = all.bookmark();
            // rnd(rowCount()) is always below rowCount(), so this insert lands before an existing
            // row and never at the end.
            t.insert(rnd(t.rowCount()), {base, text, step});
            QCOMPARE(all.bookmark(), before);
        } else if (op < 8) {
            MemTableView &v = rnd(2) ? all : filtered;
            if (!v.isEmpty()) {
                v.moveTo(rnd(v.count()));
                QVERIFY(v.remove());
            }
        } else {
            QVERIFY(t.setValue(t.rowId(rnd(t.rowCount())), 1, text));
        }
        for (MemTableView *v : {&all, &filtered}) {
            // A view built now from the same table and filter is the reference that each followed
            // view must match.
            MemTableView fresh(&t);
            if (v == &filtered)
                fresh.setFilter(containing(QStringLiteral("x")));
            QCOMPARE(visibleIds(*v), visibleIds(fresh));
            // A view with rows always stands on one of them, and an empty view holds bookmark 0.
            QCOMPARE(v->isEmpty(), v->bookmark() == 0);
            if (!v->isEmpty())
                QVERIFY(v->position() >= 0 && v->position() < v->count());
        }
        // Each id must map back to the place it was read from, after inserts and removals anywhere
        // in the table.
        for (int i = 0; i < t.rowCount(); ++i)
            QCOMPARE(t.indexOf(t.rowId(i)), i);
    }
}

QTEST_GUILESS_MAIN(TestMemTable)
#include "tst_memtable.moc"
