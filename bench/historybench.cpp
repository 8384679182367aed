/*
 * Builds a reproducible history of SQL statement texts and measures how quickly a filtered view
 * over a StatementHistory answers one keystroke, against a plain upper-case-and-contains loop over
 * the same texts. statement() assembles each text from fixed word tables with a seeded generator,
 * and historyTexts keeps only those inside the length window. benchHistoryFilter fills the history
 * before attaching a view. It then times setFilter, the loop baseline, an in-place
 * case-insensitive loop, a single append, and a bulk load with and without a view attached. The
 * view's count must match the loop's for the outcome to pass.
 */
#include "historybench.h"

#include "db/memtable.h"
#include "host/historystore.h"

#include <QDateTime>
#include <QRandomGenerator>

namespace bench {

namespace {

// The text searched for by the view and by both loops, compared without regard to case.
const QString Filter = QStringLiteral("from cust");

// Chooses one element of a fixed array with equal odds; N is deduced from the array, so the tables
// below can change size without a separate count.
template <typename T, qsizetype N> const T &pick(QRandomGenerator &r, const T (&items)[N])
{
    return items[r.bounded(int(N))];
}

// Every choice is drawn from r, so the sequence of statements depends only on the seed and the
// order of calls.
QString statement(QRandomGenerator &r)
{
    static const QString libs[] = {QStringLiteral("SALESLIB"), QStringLiteral("PRODDTA"), QStringLiteral("QGPL"),
                                   QStringLiteral("ACCTLIB"), QStringLiteral("DEMO")};
    static const QString tables[] = {
        QStringLiteral("CUSTOMER"), QStringLiteral("CUSTMAST"), QStringLiteral("ORDHDR"), QStringLiteral("ORDDTL"),
        QStringLiteral("ITEMMAST"), QStringLiteral("INVOICE"),  QStringLiteral("VENDOR"), QStringLiteral("GLTRANS"),
        QStringLiteral("SHIPMENT"), QStringLiteral("PRICES"),   QStringLiteral("STOCK"),  QStringLiteral("EMPLOYEE")};
    static const QString columns[] = {QStringLiteral("CUSNO"),  QStringLiteral("CUSNAM"), QStringLiteral("ORDNO"),
                                      QStringLiteral("ORDDAT"), QStringLiteral("ITMNO"),  QStringLiteral("QTY"),
                                      QStringLiteral("AMOUNT"), QStringLiteral("STATUS"), QStringLiteral("CITY"),
                                      QStringLiteral("REGION"), QStringLiteral("PRICE"),  QStringLiteral("DESCR")};
    static const QString conditions[] = {
        QStringLiteral("STATUS = 'A'"),           QStringLiteral("AMOUNT > 1000"),
        QStringLiteral("CITY LIKE 'B%'"),         QStringLiteral("ORDDAT >= '2024-01-01'"),
        QStringLiteral("REGION IN ('N', 'E')"),   QStringLiteral("QTY BETWEEN 5 AND 50"),
        QStringLiteral("CUSNAM LIKE '%Supply%'"), QStringLiteral("PRICE <> 0")};
    // Most statements typed in one line; some laid out over several, as the editor keeps them.
    const bool multiLine = r.bounded(4) == 0;
    // One statement in four uses CRLF breaks and two-space indents; the others join their clauses
    // with single spaces and no indent.
    const QString nl = multiLine ? QStringLiteral("\r\n") : QStringLiteral(" ");
    const QString indent = multiLine ? QStringLiteral("  ") : QString();
    // Tables named with and without their library, as people type them.
    auto table = [&] { return r.bounded(5) < 2 ? pick(r, tables) : pick(r, libs) + u'.' + pick(r, tables); };
    // One to six column names are drawn with possible repeats and the duplicates are then dropped,
    // so a list holds between one and six distinct names.
    auto columnList = [&] {
        QStringList cols;
        const int n = 1 + r.bounded(6);
        for (int i = 0; i < n; ++i)
            cols << pick(r, columns);
        cols.removeDuplicates();
        return cols.join(QStringLiteral(", "));
    };
    auto where = [&] {
        QString w = nl + QStringLiteral("WHERE ") + pick(r, conditions);
        // Zero to two further conditions follow the first. Each is joined with AND two times in
        // three (any non-zero bounded(3)) and with OR otherwise.
        const int more = r.bounded(3);
        for (int i = 0; i < more; ++i)
            w += nl + indent + (r.bounded(3) ? QStringLiteral("AND ") : QStringLiteral("OR ")) + pick(r, conditions);
        return w;
    };
    // Eleven outcomes: cases 0 to 5 are one each and the default covers 6 to 10, so plain SELECTs
    // make up five in eleven.
    switch (r.bounded(11)) {
    case 0:
        return QStringLiteral("UPDATE %1 SET STATUS = 'C'").arg(table()) + where();
    case 1:
        return QStringLiteral("DELETE FROM %1").arg(table()) + where();
    case 2:
        return QStringLiteral("INSERT INTO %1 (CUSNO, CUSNAM, CITY) VALUES (%2, 'Harbor Supply %2', 'Boise')")
            .arg(table())
            .arg(r.bounded(100000));
    case 3:
        return QStringLiteral(
                   "CALL QSYS.QCMDEXC('DSPFFD FILE(%1) OUTPUT(*OUTFILE) OUTFILE(QTEMP/FFD)', 0000000050.00000)")
            .arg(pick(r, libs) + u'/' + pick(r, tables));
    case 4:
        return QStringLiteral("SELECT a.%1, b.%2, SUM(b.AMOUNT) AS TOTAL").arg(pick(r, columns), pick(r, columns)) + nl
               + QStringLiteral("FROM %1 a").arg(table()) + nl + indent
               + QStringLiteral("JOIN %1 b ON b.CUSNO = a.CUSNO").arg(table()) + where() + nl
               + QStringLiteral("GROUP BY a.%1, b.%2").arg(pick(r, columns), pick(r, columns));
    case 5: {
        // A report query, the longest kind kept in a history.
        QString s = QStringLiteral("SELECT h.ORDNO, h.ORDDAT, c.CUSNAM, c.CITY,") + nl + indent
                    + QStringLiteral("CASE WHEN h.STATUS = 'A' THEN 'Open' WHEN h.STATUS = 'C' THEN 'Closed'"
                                     " ELSE 'Held' END AS STATE,")
                    + nl + indent + QStringLiteral("SUM(d.QTY * d.PRICE) AS VALUE, COUNT(*) AS LINES") + nl
                    + QStringLiteral("FROM %1 h").arg(table()) + nl + indent
                    + QStringLiteral("JOIN %1 c ON c.CUSNO = h.CUSNO").arg(table()) + nl + indent
                    + QStringLiteral("LEFT JOIN %1 d ON d.ORDNO = h.ORDNO").arg(table()) + where();
        if (r.bounded(2))
            s += nl + QStringLiteral("GROUP BY h.ORDNO, h.ORDDAT, c.CUSNAM, c.CITY, h.STATUS");
        if (r.bounded(2))
            s += nl + QStringLiteral("ORDER BY ") + pick(r, columns) + QStringLiteral(" DESC");
        return s;
    }
    default: {
        QString s = QStringLiteral("SELECT ") + columnList() + nl + QStringLiteral("FROM ") + table();
        if (r.bounded(3))
            s += where();
        if (r.bounded(2))
            s += nl + QStringLiteral("ORDER BY ") + pick(r, columns);
        if (r.bounded(3) == 0)
            s += nl + QStringLiteral("FETCH FIRST %1 ROWS ONLY").arg(10 * (1 + r.bounded(20)));
        return s;
    }
    }
}

} // namespace

QStringList historyTexts(int count, quint32 seed)
{
    QRandomGenerator r(seed);
    QStringList texts;
    texts.reserve(count);
    // A text outside 40 to 400 characters is dropped and another is drawn, never trimmed. The loop
    // runs until count texts pass, and each rejected draw still advances r.
    while (texts.size() < count) {
        const QString s = statement(r);
        if (s.size() >= 40 && s.size() <= 400)
            texts << s;
    }
    return texts;
}

Outcome benchHistoryFilter(int count)
{
    Outcome o;
    o.name = QStringLiteral("history filter");
    // The view may take up to three times as long as the plain loop.
    o.goal = 3;
    const QStringList texts = historyTexts(count);

    host::StatementHistory history;
    // Statement i is stamped i seconds after start, so the timestamps keep insertion order.
    const QDateTime start(QDate(2024, 1, 2), QTime(8, 0));
    // Filled before any view looks at it: every change makes each view rebuild its order.
    for (int i = 0; i < texts.size(); ++i)
        history.add(texts[i], start.addSecs(i));
    db::MemTableView view(&history.table());

    int shown = -1;
    // Clearing the filter first gives every run the same starting state. Only the second setFilter
    // is timed, and count() is read after the clock stops.
    o.oursMs = bestMs(7, [&] {
        view.setFilter({});
        QElapsedTimer t;
        t.start();
        view.setFilter(host::HistoryFilter(Filter)); // what the page does at each keystroke
        const qint64 ns = t.nsecsElapsed();
        shown = view.count();
        return ns;
    });
    // The same timing without reading count(); it is reported only as a note.
    const double setFilterOnlyMs = bestMs(7, [&] {
        view.setFilter({});
        QElapsedTimer t;
        t.start();
        view.setFilter(host::HistoryFilter(Filter));
        return t.nsecsElapsed();
    });

    int matches = 0;
    o.rawMs = bestMs(7, [&] {
        QElapsedTimer t;
        t.start();
        int n = 0;
        for (const QString &text : texts) {
            // Every run makes upper-cased copies of both the statement and the filter for every
            // text.
            if (text.toUpper().contains(Filter.toUpper()))
                ++n;
        }
        const qint64 ns = t.nsecsElapsed();
        matches = n;
        return ns;
    });
    // What the same search costs without an upper-cased copy of every statement.
    int matchesInPlace = 0;
    const double inPlaceMs = bestMs(7, [&] {
        QElapsedTimer t;
        t.start();
        int n = 0;
        for (const QString &text : texts) {
            if (text.contains(Filter, Qt::CaseInsensitive))
                ++n;
        }
        const qint64 ns = t.nsecsElapsed();
        matchesInPlace = n;
        return ns;
    });
    // The view and the loop must find the same number of statements, otherwise the two timings
    // measure different work.
    if (shown != matches)
        o.failures << QStringLiteral("the view shows %1 statements, the plain loop finds %2").arg(shown).arg(matches);
    // Besides the ratio, each keystroke has an absolute ceiling of 100 ms.
    if (o.oursMs >= 100)
        o.failures
            << QStringLiteral("a keystroke takes %1 ms; it should stay well under 100 ms").arg(o.oursMs, 0, 'f', 1);

    // Each statement run appends to the history, and every view attached to it (one per
    // query window) rebuilds its filtered order.
    const double appendMs = bestMs(7, [&] {
        QElapsedTimer t;
        t.start();
        // Each of the seven runs appends one more row, stamped count seconds after start, which is
        // later than every statement already filled.
        history.add(texts.first(), start.addSecs(count));
        return t.nsecsElapsed();
    });

    // Loading a history appends its statements one by one; each append rebuilds every view
    // attached to the table.
    const int bulk = std::min(count, 5000);
    // The bulk load is capped at 5000 statements; with a count of 100, both passes add 100.
    double attachedMs = 0, detachedMs = 0;
    // Each pass starts from a fresh history. The watcher is attached in the first pass and given
    // null in the second, so the gap between the two times is the cost of one attached view.
    for (const bool attach : {true, false}) {
        host::StatementHistory other;
        db::MemTableView watcher(attach ? &other.table() : nullptr);
        QElapsedTimer t;
        t.start();
        for (int i = 0; i < bulk; ++i)
            other.add(texts[i], start.addSecs(i));
        (attach ? attachedMs : detachedMs) = double(t.nsecsElapsed()) / 1e6;
    }

    // shortest starts at 400, the ceiling historyTexts allows, so any kept text can only lower it.
    qsizetype shortest = 400, longest = 0, multiLine = 0;
    for (const QString &text : texts) {
        shortest = std::min(shortest, text.size());
        longest = std::max(longest, text.size());
        // Counts the texts that contain a line feed, which only the CRLF layout puts in.
        multiLine += text.contains(u'\n') ? 1 : 0;
    }
    o.notes << QStringLiteral("%1 ms per keystroke for %2 statements (%3 to %4 characters, %5 on several lines), "
                              "%6 shown")
                   .arg(o.oursMs, 0, 'f', 1)
                   .arg(count)
                   .arg(shortest)
                   .arg(longest)
                   .arg(multiLine)
                   .arg(shown);
    o.notes << QStringLiteral("setFilter once more: %1 ms").arg(setFilterOnlyMs, 0, 'f', 1);
    o.notes << QStringLiteral("one statement added with the filtered view attached: %1 ms").arg(appendMs, 0, 'f', 1);
    o.notes << QStringLiteral("the same search with contains(..., Qt::CaseInsensitive) and no copies: %1 ms, %2 found")
                   .arg(inPlaceMs, 0, 'f', 1)
                   .arg(matchesInPlace);
    o.notes << QStringLiteral("adding %1 statements: %2 ms with one unfiltered view attached, %3 ms without")
                   .arg(bulk)
                   .arg(attachedMs, 0, 'f', 1)
                   .arg(detachedMs, 0, 'f', 1);
    o.notes << QStringLiteral(
        "ours: setFilter(HistoryFilter); raw: toUpper().contains() over a QStringList");
    return o;
}

} // namespace bench
