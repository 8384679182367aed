#include "emulator/emucursor.h"

#include "emulator/hosterror.h"
#include "emulator/job.h"
#include "emulator/sqlfunctions.h"

#include <QDate>
#include <QDateTime>
#include <QRegularExpression>
#include <QTime>

namespace emu {

namespace {

// Stored dates and times have fixed layouts, read by position: a format string would be
// parsed again for every value of a long result.
int digits(const QString &s, int at, int n)
{
    int v = 0;
    for (int i = at; i < at + n; ++i) {
        const char16_t c = s.at(i).unicode();
        if (c < u'0' || c > u'9')
            return -1;
        v = v * 10 + (c - u'0');
    }
    return v;
}

QDate fixedDate(const QString &s) // yyyy-mm-dd
{
    if (s.size() != 10 || s.at(4) != u'-' || s.at(7) != u'-')
        return {};
    const int y = digits(s, 0, 4), m = digits(s, 5, 2), d = digits(s, 8, 2);
    return y < 0 || m < 0 || d < 0 ? QDate() : QDate(y, m, d);
}

QTime fixedTime(const QString &s) // hh.mm.ss
{
    if (s.size() != 8 || s.at(2) != u'.' || s.at(5) != u'.')
        return {};
    const int h = digits(s, 0, 2), m = digits(s, 3, 2), sec = digits(s, 6, 2);
    return h < 0 || m < 0 || sec < 0 ? QTime() : QTime(h, m, sec);
}

} // namespace

db::ColumnInfo describeColumn(Job &job, sqlite3_stmt *stmt, int col, bool hasRow, bool *derived,
                              QHash<QString, QList<FieldDef>> *fields)
{
    const char *name = sqlite3_column_name(stmt, col);
    const char *table = sqlite3_column_table_name(stmt, col);
    const char *origin = sqlite3_column_origin_name(stmt, col);
    db::ColumnInfo info;
    if (table && origin) {
        if (const auto owner = Catalog::storeNameOwner(QString::fromUtf8(table))) {
            const auto &[library, file] = *owner;
            const QString originName = QString::fromUtf8(origin);
            const QString key = Catalog::viewTableName(library, file);
            QList<FieldDef> own;
            if (fields && !fields->contains(key))
                fields->insert(key, job.catalog().fields(library, file));
            const QList<FieldDef> &list =
                fields ? *fields->constFind(key) : (own = job.catalog().fields(library, file));
            for (const FieldDef &f : list) {
                if (f.name.compare(originName, Qt::CaseInsensitive) == 0) {
                    info = f.columnInfo();
                    break;
                }
            }
        }
    }
    // RRN reads the row number: SQLite reports it from the table, but it is no field.
    const bool rowNumber = origin && info.typeName.isEmpty() && qstricmp(origin, "rowid") == 0;
    if (derived)
        *derived = info.typeName.isEmpty();
    if (info.typeName.isEmpty()) {
        // An expression: its kind shows in the value of the first row.
        switch (hasRow ? sqlite3_column_type(stmt, col) : SQLITE_NULL) {
        case SQLITE_INTEGER: {
            const qint64 v = sqlite3_column_int64(stmt, col);
            const bool big = v > 2147483647LL || v < -2147483648LL;
            info.typeName = big ? QStringLiteral("BIGINT") : QStringLiteral("INTEGER");
            info.length = big ? 19 : 10;
            info.nativeSize = big ? 8 : 4;
            info.nullable = false;
            break;
        }
        case SQLITE_FLOAT:
            info.typeName = QStringLiteral("DOUBLE");
            info.length = 15;
            info.nativeSize = 8;
            info.nullable = false;
            break;
        default: {
            info.typeName = QStringLiteral("VARCHAR");
            info.length = std::max(1, hasRow ? sqlite3_column_bytes(stmt, col) : 1);
            info.nativeSize = info.length + 2;
            info.nullable = true;
        }
        }
    }
    info.name = QString::fromUtf8(name ? name : "");
    // The host names a derived column without AS by its position ("00001").
    static const QRegularExpression identifier(QStringLiteral("^[A-Za-z_#$@][A-Za-z0-9_#$@]*$"));
    static const QRegularExpression generated(QStringLiteral("^(column\\d+|rowid)$"));
    if ((!origin || rowNumber)
        && (!identifier.match(info.name).hasMatch() || generated.match(info.name).hasMatch()))
        info.name = QStringLiteral("%1").arg(col + 1, 5, 10, QLatin1Char('0'));
    return info;
}

static QString rawText(sqlite3_stmt *stmt, int col)
{
    const auto *p = reinterpret_cast<const char *>(sqlite3_column_text(stmt, col));
    return p ? QString::fromUtf8(p, sqlite3_column_bytes(stmt, col)) : QString();
}

QVariant columnValue(sqlite3_stmt *stmt, int col, const db::ColumnInfo &info, bool trimChar, bool derived)
{
    const int type = sqlite3_column_type(stmt, col);
    if (type == SQLITE_NULL)
        return {};
    if (derived) {
        // An expression may change kind from row to row (a SUM that starts with 0).
        if (type == SQLITE_INTEGER)
            return QVariant::fromValue<qint64>(sqlite3_column_int64(stmt, col));
        if (type == SQLITE_FLOAT)
            return sqlite3_column_double(stmt, col);
        return rawText(stmt, col);
    }
    const QString &t = info.typeName;
    if (t == u"CHAR") {
        QString s = rawText(stmt, col);
        if (trimChar) {
            qsizetype n = s.size();
            while (n > 0 && s.at(n - 1) == u' ')
                --n;
            s.truncate(n);
        } else if (s.size() < info.length) {
            s = s.leftJustified(info.length, u' ');
        }
        return s;
    }
    if (t == u"DECIMAL" || t == u"NUMERIC") {
        QString src;
        if (type == SQLITE_INTEGER)
            src = QString::number(sqlite3_column_int64(stmt, col));
        else if (type == SQLITE_FLOAT)
            src = QString::number(sqlite3_column_double(stmt, col), 'f', std::clamp(info.scale, 0, 15));
        else
            src = rawText(stmt, col);
        const QString d = decimalText(src, info.scale);
        return d.isEmpty() ? QVariant(src) : QVariant(d);
    }
    if (t == u"SMALLINT" || t == u"INTEGER" || t == u"BIGINT") {
        if (type == SQLITE_INTEGER)
            return QVariant::fromValue<qint64>(sqlite3_column_int64(stmt, col));
        return QVariant::fromValue<qint64>(qint64(sqlite3_column_double(stmt, col)));
    }
    if (t == u"REAL" || t == u"DOUBLE")
        return sqlite3_column_double(stmt, col);
    if (t == u"DATE") {
        const QString s = rawText(stmt, col);
        const QDate d = fixedDate(s);
        return d.isValid() ? QVariant(d) : QVariant(s);
    }
    if (t == u"TIME") {
        const QString s = rawText(stmt, col);
        const QTime tm = fixedTime(s);
        return tm.isValid() ? QVariant(tm) : QVariant(s);
    }
    if (t == u"TIMESTAMP")
        return rawText(stmt, col); // kept as text: QDateTime would drop the microseconds
    switch (type) {
    case SQLITE_INTEGER:
        return QVariant::fromValue<qint64>(sqlite3_column_int64(stmt, col));
    case SQLITE_FLOAT:
        return sqlite3_column_double(stmt, col);
    case SQLITE_BLOB:
        return QByteArray(static_cast<const char *>(sqlite3_column_blob(stmt, col)), sqlite3_column_bytes(stmt, col));
    default:
        return rawText(stmt, col);
    }
}

EmuCursor::EmuCursor(std::shared_ptr<Job> job, sqlite3_stmt *stmt, bool hasRow, bool trimChar, SecondPass second)
    : m_job(std::move(job)), m_stmt(stmt), m_hasRow(hasRow), m_trimChar(trimChar), m_second(std::move(second))
{
    if (m_second.open)
        m_pass = Pass::First;
    const int n = sqlite3_column_count(stmt) - (m_pass == Pass::First ? 1 : 0);
    QHash<QString, QList<FieldDef>> fields;
    for (int c = 0; c < n; ++c) {
        bool derived = false;
        m_columns << describeColumn(*m_job, stmt, c, hasRow, &derived, &fields);
        m_derived << derived;
    }
}

EmuCursor::~EmuCursor()
{
    close();
}

void EmuCursor::advance()
{
    const int rc = sqlite3_step(m_stmt);
    if (rc == SQLITE_ROW)
        return;
    m_hasRow = false;
    if (rc != SQLITE_DONE)
        throw fromSqlite(SqliteError{rc, QString::fromUtf8(sqlite3_errmsg(m_job->db()))});
}

void EmuCursor::beginFullPass()
{
    // The first pass still stands on its last row, so the job's read of the store is still
    // open: the full statement, started now, reads the very data the first pass read.
    sqlite3_stmt *full = m_second.open(*m_job);
    const int rc = sqlite3_step(full);
    if (rc != SQLITE_ROW && rc != SQLITE_DONE) {
        const SqliteError e{rc, QString::fromUtf8(sqlite3_errmsg(m_job->db()))};
        sqlite3_finalize(full);
        throw fromSqlite(e);
    }
    sqlite3_finalize(m_stmt);
    m_stmt = full;
    m_hasRow = rc == SQLITE_ROW;
    m_pass = Pass::Full;
}

QList<db::Row> EmuCursor::fetch(int n)
{
    QList<db::Row> rows;
    if (!m_stmt || n <= 0)
        return rows;
    std::lock_guard lock(m_job->mutex());
    m_job->checkNotEnded(); // a cursor of an ended job stays dead
    rows.reserve(std::min(n, 1024));
    const int cols = int(m_columns.size());
    while (m_hasRow && rows.size() < n) {
        if (m_pass == Pass::First && m_handedOut.size() == m_second.window) {
            beginFullPass();
            continue;
        }
        if (m_pass == Pass::Full && !m_handedOut.isEmpty() && m_handedOut.remove(rowIdentity())) {
            advance();
            continue;
        }
        db::Row row;
        row.reserve(cols);
        for (int c = 0; c < cols; ++c)
            row.append(columnValue(m_stmt, c, m_columns[c], m_trimChar, m_derived[c]));
        rows.append(std::move(row));
        if (m_pass == Pass::First)
            m_handedOut.insert(rowIdentity());
        advance();
    }
    return rows;
}

void EmuCursor::close()
{
    if (!m_stmt)
        return;
    std::lock_guard lock(m_job->mutex());
    sqlite3_finalize(m_stmt);
    m_stmt = nullptr;
    m_hasRow = false;
}

} // namespace emu
