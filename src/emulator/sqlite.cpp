/*
 * Wraps the SQLite C API so that every failure becomes a SqliteError carrying SQLite's code and
 * message. prepareOne refuses text holding more than one statement, and execSql runs on top of it,
 * so execScript is the only way to run several statements. Stmt owns one prepared statement, binds
 * QVariants through bindVariant, and reads columns back as Qt values. Dates, times and timestamps
 * are bound as text in the host's formats.
 */
#include "emulator/sqlite.h"

#include <QDate>
#include <QDateTime>
#include <QTime>

namespace emu {

// ROW and DONE count as success, as well as OK.
static void check(sqlite3 *db, int rc)
{
    if (rc != SQLITE_OK && rc != SQLITE_ROW && rc != SQLITE_DONE)
        throw SqliteError{rc, QString::fromUtf8(sqlite3_errmsg(db))};
}

sqlite3_stmt *prepareOne(sqlite3 *db, const QString &sql)
{
    const QByteArray utf8 = sql.toUtf8();
    const char *tail = nullptr;
    sqlite3_stmt *stmt = nullptr;
    // tail points just past the first statement, so "SELECT 1; DROP X" leaves " DROP X", which the
    // loop below refuses; only whitespace may follow, and even a trailing comment is refused.
    check(db, sqlite3_prepare_v2(db, utf8.constData(), int(utf8.size()), &stmt, &tail));
    // SQLite stops after the first statement; whatever follows must not be lost silently,
    // nor ever run.
    for (const char *p = tail; p && p < utf8.constData() + utf8.size(); ++p) {
        if (*p != ' ' && *p != '\t' && *p != '\n' && *p != '\r') {
            sqlite3_finalize(stmt);
            throw SqliteError{SQLITE_ERROR, QStringLiteral("near \";\": syntax error")};
        }
    }
    // Text of nothing but whitespace prepares to a null statement with SQLITE_OK.
    if (!stmt) // blank text
        throw SqliteError{SQLITE_ERROR, QStringLiteral("incomplete input")};
    return stmt;
}

Stmt::Stmt(sqlite3 *db, const QString &sql) : m_db(db), m_stmt(prepareOne(db, sql)) {}

Stmt::~Stmt()
{
    sqlite3_finalize(m_stmt);
}

int bindVariant(sqlite3_stmt *stmt, int index, const QVariant &value)
{
    // Both an invalid and a null QVariant bind as SQL NULL.
    if (!value.isValid() || value.isNull())
        return sqlite3_bind_null(stmt, index);
    switch (value.typeId()) {
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Long:
    case QMetaType::Short:
        return sqlite3_bind_int64(stmt, index, value.toLongLong());
    case QMetaType::Double:
    case QMetaType::Float:
        return sqlite3_bind_double(stmt, index, value.toDouble());
    case QMetaType::QDate:
        // Times use dots as separators, and a timestamp's milliseconds are padded with three zeros
        // to six fractional digits.
        return bindVariant(stmt, index, value.toDate().toString(QStringLiteral("yyyy-MM-dd")));
    case QMetaType::QTime:
        return bindVariant(stmt, index, value.toTime().toString(QStringLiteral("HH.mm.ss")));
    case QMetaType::QDateTime:
        return bindVariant(stmt, index, value.toDateTime().toString(QStringLiteral("yyyy-MM-dd-HH.mm.ss.zzz000")));
    case QMetaType::QByteArray: {
        const QByteArray b = value.toByteArray();
        // SQLITE_TRANSIENT makes SQLite copy the bytes, since b is destroyed on return.
        return sqlite3_bind_blob(stmt, index, b.constData(), int(b.size()), SQLITE_TRANSIENT);
    }
    // Any other type is bound as its string form in UTF-8.
    default: {
        const QByteArray b = value.toString().toUtf8();
        return sqlite3_bind_text(stmt, index, b.constData(), int(b.size()), SQLITE_TRANSIENT);
    }
    }
}

Stmt &Stmt::bind(int index, const QVariant &value)
{
    check(m_db, bindVariant(m_stmt, index, value));
    return *this;
}

bool Stmt::step()
{
    const int rc = sqlite3_step(m_stmt);
    if (rc == SQLITE_ROW)
        return true;
    if (rc == SQLITE_DONE)
        return false;
    // Any other result code throws, with the connection's message.
    throw SqliteError{rc, QString::fromUtf8(sqlite3_errmsg(m_db))};
}

void Stmt::reset()
{
    // The statement stays prepared for reuse, and clearing the bindings sets every parameter back
    // to NULL.
    sqlite3_reset(m_stmt);
    sqlite3_clear_bindings(m_stmt);
}

QString Stmt::text(int col) const
{
    const auto *p = reinterpret_cast<const char *>(sqlite3_column_text(m_stmt, col));
    // A NULL column gives a null QString; the byte count is passed so that text with embedded NUL
    // characters is kept whole.
    return p ? QString::fromUtf8(p, sqlite3_column_bytes(m_stmt, col)) : QString();
}

qint64 Stmt::integer(int col) const
{
    return sqlite3_column_int64(m_stmt, col);
}

bool Stmt::isNull(int col) const
{
    return sqlite3_column_type(m_stmt, col) == SQLITE_NULL;
}

QVariant Stmt::value(int col) const
{
    switch (sqlite3_column_type(m_stmt, col)) {
    case SQLITE_NULL:
        return {};
    case SQLITE_INTEGER:
        // Integers come back as qint64 and any other non-numeric value as text.
        return QVariant::fromValue<qint64>(sqlite3_column_int64(m_stmt, col));
    case SQLITE_FLOAT:
        return sqlite3_column_double(m_stmt, col);
    default:
        return text(col);
    }
}

void execSql(sqlite3 *db, const QString &sql)
{
    Stmt s(db, sql);
    // Steps until DONE and discards any rows.
    while (s.step()) {
    }
}

void execScript(sqlite3 *db, const QString &sql)
{
    char *err = nullptr;
    // sqlite3_exec runs every statement in turn; its message is copied before it is freed.
    const int rc = sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, &err);
    if (rc != SQLITE_OK) {
        const QString msg = err ? QString::fromUtf8(err) : QString::fromUtf8(sqlite3_errstr(rc));
        sqlite3_free(err);
        throw SqliteError{rc, msg};
    }
}

} // namespace emu
