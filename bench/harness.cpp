/*
 * Supplies the measuring and reporting pieces every benchmark shares. bestMs keeps the fastest of
 * several timed runs, printReport turns the gathered Outcomes into a table and an overall verdict,
 * and residentBytes reads this process's memory. RawStore and RawQuery give the baseline a direct
 * SQLite read path: open a RawStore, prepare a RawQuery on its db(), step it, then read checksum()
 * to compare with the values our own path produced.
 */
#include "harness.h"

#include <QFile>
#include <stdexcept>
#include <unistd.h>

namespace bench {

double bestMs(int runs, const std::function<qint64()> &run)
{
    // -1 marks that no run has finished yet, so the first run's time always becomes the best one.
    qint64 best = -1;
    for (int i = 0; i < runs; ++i) {
        const qint64 ns = run();
        if (best < 0 || ns < best)
            best = ns;
    }
    // Nanoseconds to milliseconds: a best of 2,500,000 ns gives 2.5.
    return double(best) / 1e6;
}

static QString ms(double v)
{
    // Three decimals below 10 ms and one from 10 up: 2.5 prints as 2.500, 123.46 as 123.5.
    return QString::number(v, 'f', v < 10 ? 3 : 1);
}

bool printReport(QTextStream &out, const QList<Outcome> &outcomes)
{
    bool allPassed = true;
    // Negative field widths left-align the name and positive ones right-align the figures, so the
    // header lines up over the rows.
    out << QStringLiteral("%1 %2 %3 %4 %5  %6\n")
               .arg(QStringLiteral("benchmark"), -16)
               .arg(QStringLiteral("ours ms"), 12)
               .arg(QStringLiteral("raw ms"), 12)
               .arg(QStringLiteral("ratio"), 8)
               .arg(QStringLiteral("goal"), 8)
               .arg(QStringLiteral("result"));
    for (const Outcome &o : outcomes) {
        const bool ok = o.passed();
        // One failing outcome makes the whole report false, but every row is still printed.
        allPassed = allPassed && ok;
        out << QStringLiteral("%1 %2 %3 %4 %5  %6\n")
                   .arg(o.name, -16)
                   .arg(ms(o.oursMs), 12)
                   .arg(ms(o.rawMs), 12)
                   .arg(QString::number(o.ratio(), 'f', 1), 8)
                   .arg(QStringLiteral("<=") + QString::number(o.goal), 8)
                   .arg(ok ? QStringLiteral("ok") : QStringLiteral("FAIL"));
        for (const QString &f : o.failures)
            out << "    FAIL " << f << '\n';
        for (const QString &n : o.notes)
            out << "    " << n << '\n';
    }
    out.flush();
    return allPassed;
}

qint64 residentBytes()
{
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return -1;
    // statm holds page counts separated by spaces; the second field is the resident set.
    const QList<QByteArray> fields = statm.readAll().split(' ');
    bool ok = false;
    const qint64 pages = fields.value(1).toLongLong(&ok);
    // Pages times the page size: 2,000 pages of 4096 bytes give 8,192,000 bytes. A missing or
    // non-numeric field gives -1.
    return ok ? pages * sysconf(_SC_PAGESIZE) : -1;
}

RawQuery::RawQuery(sqlite3 *db, const QByteArray &sql)
{
    // A failed prepare throws with SQLite's message, so any RawQuery that exists holds a prepared
    // statement.
    if (sqlite3_prepare_v2(db, sql.constData(), int(sql.size()), &m_stmt, nullptr) != SQLITE_OK)
        throw std::runtime_error(sqlite3_errmsg(db));
}

RawQuery::~RawQuery()
{
    sqlite3_finalize(m_stmt);
}

qint64 RawQuery::step(qint64 limit)
{
    const int cols = sqlite3_column_count(m_stmt);
    qint64 n = 0;
    // A negative limit leaves only SQLITE_ROW to stop the loop. A step that reports done or an
    // error also ends it, so the count returned can be below limit.
    while ((limit < 0 || n < limit) && sqlite3_step(m_stmt) == SQLITE_ROW) {
        for (int c = 0; c < cols; ++c) {
            switch (sqlite3_column_type(m_stmt, c)) {
            case SQLITE_INTEGER:
                m_sum += quint64(sqlite3_column_int64(m_stmt, c));
                break;
            case SQLITE_FLOAT:
                // Doubles are truncated before folding: 3.7 adds 3.
                m_sum += quint64(sqlite3_column_double(m_stmt, c));
                break;
            case SQLITE_NULL:
                break;
            default: {
                const unsigned char *text = sqlite3_column_text(m_stmt, c);
                const int bytes = sqlite3_column_bytes(m_stmt, c);
                // Text and blob values fold their byte length plus their first byte, so "AB" adds
                // 2 + 65 and an empty value adds 0.
                m_sum += quint64(bytes) + (bytes > 0 ? text[0] : 0);
            }
            }
        }
        ++n;
    }
    return n;
}

RawStore::RawStore(const QString &path)
{
    if (sqlite3_open_v2(path.toUtf8().constData(), &m_db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        // The message is copied before sqlite3_close, which frees the handle the message belongs
        // to. The handle has to be closed even though opening failed.
        const QString msg = QString::fromUtf8(sqlite3_errmsg(m_db));
        sqlite3_close(m_db);
        throw std::runtime_error(msg.toStdString());
    }
}

RawStore::~RawStore()
{
    sqlite3_close(m_db);
}

} // namespace bench
