/*
 * Reads SQLite results the way the host's db interface reports them. describeColumn() turns each
 * result column into host column info: from the catalogue's field list when the column comes
 * straight from a stored file, otherwise from the kind of the first row's value. columnValue()
 * converts one value to a QVariant by that description. EmuCursor::cell() reads the same value in
 * place as a db::Cell and falls back to columnValue() whenever the stored bytes are not the value.
 * The cursor picks a Reading per column once, and walk() drives both fetch() and fetchCells()
 * under the job's lock, switching from a limited first pass to the full statement when a
 * SecondPass is given.
 */
#include "emulator/emucursor.h"

#include "emulator/hosterror.h"
#include "emulator/job.h"
#include "emulator/sqlfunctions.h"

#include <QDate>
#include <QDateTime>
#include <QRegularExpression>
#include <QTime>
#include <QVarLengthArray>
#include <algorithm>
#include <charconv>
#include <cmath>

namespace emu {

namespace {

// Stored dates and times have fixed layouts, read by position: a format string would be
// parsed again for every value of a long result.
int digits(const QString &s, int at, int n)
{
    // Returns -1 on the first non-digit; callers check the length first, so every position read
    // exists. Example: digits("12.34.56", 3, 2) reads "34" and gives 34.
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
    // The length and separator checks guard the positions digits() reads. Fields that are digits
    // but out of range, such as month 13, still give an invalid QDate, so the caller keeps the raw
    // text.
    if (s.size() != 10 || s.at(4) != u'-' || s.at(7) != u'-')
        return {};
    const int y = digits(s, 0, 4), m = digits(s, 5, 2), d = digits(s, 8, 2);
    return y < 0 || m < 0 || d < 0 ? QDate() : QDate(y, m, d);
}

QTime fixedTime(const QString &s) // hh.mm.ss
{
    // As with dates, an hour of 25 passes digits() but yields an invalid QTime, and the text is
    // handed out instead.
    if (s.size() != 8 || s.at(2) != u'.' || s.at(5) != u'.')
        return {};
    const int h = digits(s, 0, 2), m = digits(s, 3, 2), sec = digits(s, 6, 2);
    return h < 0 || m < 0 || sec < 0 ? QTime() : QTime(h, m, sec);
}

// A stored date or time in its fixed form, checked as fixedDate() and fixedTime() check it.
bool isDigits(const char *p, int n)
{
    // Works on the store's raw UTF-8 bytes, so the cell path avoids building a QString per value.
    for (int i = 0; i < n; ++i)
        if (p[i] < '0' || p[i] > '9')
            return false;
    return true;
}

int number(const char *p, int n)
{
    // Does no digit check of its own: in isFixedDate() and isFixedTime() the && chain calls it
    // only after every isDigits() has passed.
    int v = 0;
    for (int i = 0; i < n; ++i)
        v = v * 10 + (p[i] - '0');
    return v;
}

bool isFixedDate(const char *p, int n) // yyyy-mm-dd
{
    // QDate::isValid() rejects impossible days such as day 30 of month 02. The in-place cell is
    // thus taken exactly where fixedDate() would give a valid date; everything else goes through
    // columnValue().
    return n == 10 && p[4] == '-' && p[7] == '-' && isDigits(p, 4) && isDigits(p + 5, 2) && isDigits(p + 8, 2)
        && QDate::isValid(number(p, 4), number(p + 5, 2), number(p + 8, 2));
}

bool isFixedTime(const char *p, int n) // hh.mm.ss
{
    // The same rule for times: minute 61 fails QTime::isValid() and the value goes the general
    // way.
    return n == 8 && p[2] == '.' && p[5] == '.' && isDigits(p, 2) && isDigits(p + 3, 2) && isDigits(p + 6, 2)
        && QTime::isValid(number(p, 2), number(p + 3, 2), number(p + 6, 2));
}

// decimalText() of a plain number ([sign] digits [. digits]) without the detour through
// QString; false for anything else, which then goes that way.
bool plainDecimal(const char *p, int n, int scale, QByteArray &out)
{
    // One optional sign; "+" only sets negative to false.
    int i = 0;
    bool negative = false;
    if (i < n && (p[i] == '-' || p[i] == '+'))
        negative = p[i++] == '-';
    const int intStart = i;
    while (i < n && p[i] >= '0' && p[i] <= '9')
        ++i;
    int intEnd = i;
    int fracStart = i, fracEnd = i;
    // Either '.' or ',' is taken as the decimal separator.
    if (i < n && (p[i] == '.' || p[i] == ',')) {
        fracStart = ++i;
        while (i < n && p[i] >= '0' && p[i] <= '9')
            ++i;
        fracEnd = i;
    }
    // Anything after the digits, or no digits at all (a lone "-" or "."), hands the value back to
    // decimalText().
    if (i != n || (intEnd == intStart && fracEnd == fracStart))
        return false;
    int from = intStart;
    // Drops leading zeros but keeps one integer digit: "007" becomes "7", "000" becomes "0".
    while (intEnd - from > 1 && p[from] == '0')
        ++from;
    // Places beyond the scale are cut off, not rounded; missing ones are padded with zeros below.
    const int fracDigits = std::min(fracEnd - fracStart, scale);
    // A value that is zero in the kept digits loses its sign. Example: "-0.001" at scale 2 keeps
    // "00" and gives "0.00"; "-007.5" at scale 2 gives "-7.50".
    bool zero = intEnd == from ? true : (intEnd - from == 1 && p[from] == '0');
    for (int k = 0; zero && k < fracDigits; ++k)
        zero = p[fracStart + k] == '0';
    out.clear();
    if (negative && !zero)
        out += '-';
    // No integer digits, as in ".5", gets a leading "0", so ".5" at scale 1 gives "0.5".
    if (intEnd == from)
        out += '0';
    else
        out.append(p + from, intEnd - from);
    if (scale > 0) {
        out += '.';
        out.append(p + fracStart, fracDigits);
        out.append(scale - fracDigits, '0');
    }
    return true;
}

// The host's exact digits of a stored DECIMAL value as columnValue() gives them; false where
// only columnValue() knows (a double too large to be exact at the scale, odd text).
bool exactDecimal(sqlite3_stmt *stmt, int col, int type, int scale, QByteArray &out)
{
    // An integer is exact at any scale: 42 at scale 2 gives "42.00".
    if (type == SQLITE_INTEGER) {
        out.setNum(sqlite3_column_int64(stmt, col));
        if (scale > 0) {
            out += '.';
            out.append(scale, '0');
        }
        return true;
    }
    if (type == SQLITE_FLOAT) {
        // The shortest text that reads back as the double is the rounding to `scale` places
        // when it has no more places and the double's step is far below the last place.
        const double d = sqlite3_column_double(stmt, col);
        // The bound keeps the double's spacing well below the last decimal place. At scale 2 only
        // magnitudes under 1e13 pass. The negated comparison also turns NaN and infinities away.
        if (scale > 15 || !(std::fabs(d) < 1e15 / std::pow(10.0, scale)))
            return false;
        char buffer[64];
        // Without a precision, std::to_chars in fixed format writes the shortest text that reads
        // back as the same double.
        const auto r = std::to_chars(buffer, buffer + sizeof buffer, d, std::chars_format::fixed);
        if (r.ec != std::errc())
            return false;
        const char *dot = std::find(buffer, r.ptr, '.');
        // More places than the scale would need rounding, which only columnValue() does. Example:
        // 1.005 at scale 2 returns false.
        if (dot != r.ptr && r.ptr - dot - 1 > scale)
            return false;
        return plainDecimal(buffer, int(r.ptr - buffer), scale, out);
    }
    // Text or blob values go through the same plain-number parser; a null text pointer returns
    // false.
    const auto *p = reinterpret_cast<const char *>(sqlite3_column_text(stmt, col));
    return p && plainDecimal(p, sqlite3_column_bytes(stmt, col), scale, out);
}

} // namespace

void useViewHeadings(sqlite3_stmt *stmt, QList<db::ColumnInfo> &columns, const QHash<QString, QString> &headings)
{
    // Without headings the names from describeColumn() stand.
    if (headings.isEmpty())
        return;
    for (qsizetype c = 0; c < columns.size(); ++c) {
        const char *name = sqlite3_column_name(stmt, int(c));
        // The lookup uses SQLite's column name exactly as given, case included.
        if (const auto h = headings.constFind(QString::fromUtf8(name ? name : "")); h != headings.constEnd())
            columns[c].name = *h;
    }
}

db::ColumnInfo describeColumn(Job &job, sqlite3_stmt *stmt, int col, bool hasRow, bool *derived,
                              QHash<QString, QList<FieldDef>> *fields)
{
    const char *name = sqlite3_column_name(stmt, col);
    const char *table = sqlite3_column_table_name(stmt, col);
    const char *origin = sqlite3_column_origin_name(stmt, col);
    db::ColumnInfo info;
    QString aliasName;
    // SQLite gives a table and origin only for a column read straight from a table; expressions
    // have neither and are described from their value below.
    if (table && origin) {
        // A table that storeNameOwner() does not map to a library and file keeps info empty, so
        // the column is treated as derived.
        if (const auto owner = Catalog::storeNameOwner(QString::fromUtf8(table))) {
            const auto &[library, file] = *owner;
            const QString originName = QString::fromUtf8(origin);
            const QString key = Catalog::viewTableName(library, file);
            QList<FieldDef> own;
            // With a cache, each file's field list is fetched from the catalogue once per result,
            // however many of its columns are selected.
            if (fields && !fields->contains(key))
                fields->insert(key, job.catalog().fields(library, file));
            // Without a cache, `own` holds the fetched list so the reference stays valid through
            // the loop.
            const QList<FieldDef> &list =
                fields ? *fields->constFind(key) : (own = job.catalog().fields(library, file));
            for (const FieldDef &f : list) {
                if (f.name.compare(originName, Qt::CaseInsensitive) == 0) {
                    info = f.columnInfo();
                    // A column read under its system name shows its SQL name, as the host's do.
                    if (!f.alias.isEmpty() && name && f.name.compare(QString::fromUtf8(name), Qt::CaseInsensitive) == 0)
                        aliasName = f.alias;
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
            // Values outside the 32-bit range make BIGINT: 3000000000 gives length 19 and size 8,
            // while 7 gives INTEGER, length 10.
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
        case SQLITE_BLOB: // a binary string (CAST AS BINARY, a BLOB function)
            info.typeName = QStringLiteral("VARBINARY");
            info.length = std::max(1, sqlite3_column_bytes(stmt, col));
            info.nativeSize = info.length + 2;
            info.nullable = true;
            break;
        default: {
            info.typeName = QStringLiteral("VARCHAR");
            info.length = std::max(1, hasRow ? sqlite3_column_bytes(stmt, col) : 1);
            info.nativeSize = info.length + 2;
            info.nullable = true;
        }
        }
    }
    info.name = aliasName.isEmpty() ? QString::fromUtf8(name ? name : "") : aliasName;
    // The host names a derived column without AS by its position ("00001").
    static const QRegularExpression identifier(QStringLiteral("^[A-Za-z_#$@][A-Za-z0-9_#$@]*$"));
    static const QRegularExpression generated(QStringLiteral("^(column\\d+|rowid)$"));
    // Only columns without an origin, or the row number, are renamed, and only when SQLite's name
    // is not a plain identifier or is one SQLite generates. Example: a third column written a+b
    // becomes "00003".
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
    // Derived values follow their stored kind per row, not the first row's description.
    if (derived) {
        // An expression may change kind from row to row (a SUM that starts with 0).
        if (type == SQLITE_INTEGER)
            return QVariant::fromValue<qint64>(sqlite3_column_int64(stmt, col));
        if (type == SQLITE_FLOAT)
            return sqlite3_column_double(stmt, col);
        if (type == SQLITE_BLOB)
            return QByteArray(static_cast<const char *>(sqlite3_column_blob(stmt, col)),
                              sqlite3_column_bytes(stmt, col));
        return rawText(stmt, col);
    }
    const QString &t = info.typeName;
    // BOOLEAN is turned into a bool only when stored as an integer; other storage falls to the
    // stored-kind switch at the end.
    if (t == u"BOOLEAN" && type == SQLITE_INTEGER)
        return sqlite3_column_int64(stmt, col) != 0;
    if (t == u"CHAR" || t == u"GRAPHIC") {
        QString s = rawText(stmt, col);
        // Trimming removes trailing blanks only; without it a shorter value is padded to the
        // column length, counted in UTF-16 characters.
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
        // An empty result from decimalText() means it did not take the text, and the source text
        // is handed out unchanged.
        return d.isEmpty() ? QVariant(src) : QVariant(d);
    }
    if (t == u"SMALLINT" || t == u"INTEGER" || t == u"BIGINT") {
        if (type == SQLITE_INTEGER)
            return QVariant::fromValue<qint64>(sqlite3_column_int64(stmt, col));
        // A double in an integer column is cut toward zero by the cast: 12.9 gives 12.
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
    // Any other type (VARCHAR, BOOLEAN stored as text, and so on) is handed out as the store holds
    // it.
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
    // A second pass always starts with its limited first pass.
    if (m_second.open)
        m_pass = Pass::First;
    // In the first pass the last column is the row identity, which rowIdentity() reads and the
    // caller never sees.
    const int n = sqlite3_column_count(stmt) - (m_pass == Pass::First ? 1 : 0);
    // One field cache serves all columns of this result.
    QHash<QString, QList<FieldDef>> fields;
    for (int c = 0; c < n; ++c) {
        bool derived = false;
        m_columns << describeColumn(*m_job, stmt, c, hasRow, &derived, &fields);
        m_derived << derived;
        m_reading << (derived ? Reading::Derived : readingOf(m_columns.last().typeName));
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
    // Both the end of the rows and an error leave the cursor at its end; only an error is then
    // thrown.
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
    // On failure the full statement is finalized and the cursor keeps its first-pass statement and
    // pass.
    if (rc != SQLITE_ROW && rc != SQLITE_DONE) {
        const SqliteError e{rc, QString::fromUtf8(sqlite3_errmsg(m_job->db()))};
        sqlite3_finalize(full);
        throw fromSqlite(e);
    }
    // The first pass is finalized only after the full statement has stepped, which keeps the
    // store's read open across the switch.
    sqlite3_finalize(m_stmt);
    m_stmt = full;
    m_hasRow = rc == SQLITE_ROW;
    m_pass = Pass::Full;
}

EmuCursor::Reading EmuCursor::readingOf(const QString &type)
{
    struct Named {
        const char16_t *type;
        Reading reading;
    };
    static const Named named[] = {
        {u"CHAR", Reading::Char},        {u"DECIMAL", Reading::Decimal}, {u"NUMERIC", Reading::Decimal},
        {u"SMALLINT", Reading::Integer}, {u"INTEGER", Reading::Integer}, {u"BIGINT", Reading::Integer},
        {u"REAL", Reading::Real},        {u"DOUBLE", Reading::Real},     {u"DATE", Reading::Date},
        {u"TIME", Reading::Time},        {u"TIMESTAMP", Reading::Timestamp},
    };
    for (const Named &n : named)
        if (type == QStringView(n.type))
            return n.reading;
    // Types not named, VARCHAR or BOOLEAN among them, are read by their stored kind in cell().
    return Reading::Stored;
}

template <typename Take>
int EmuCursor::walk(int n, Take &&take)
{
    // A closed cursor or a count of zero or less returns 0 without taking the lock.
    if (!m_stmt || n <= 0)
        return 0;
    // The lock covers every step and every read of the current row by `take`.
    std::lock_guard lock(m_job->mutex());
    m_job->checkNotEnded(); // a cursor of an ended job stays dead
    int taken = 0;
    while (m_hasRow && taken < n) {
        // The switch happens once exactly `window` rows are handed out. The extra row of the first
        // pass is never taken and only shows that more rows exist. Example: with window 100, rows
        // 1 to 100 come from the first pass, and the rest come from the full statement minus those
        // 100 identities.
        if (m_pass == Pass::First && m_handedOut.size() == m_second.window) {
            beginFullPass();
            continue;
        }
        // Removing each identity once it is met shrinks the set, and an empty set stops the
        // identity lookups.
        if (m_pass == Pass::Full && !m_handedOut.isEmpty() && m_handedOut.remove(rowIdentity())) {
            advance();
            continue;
        }
        take();
        ++taken;
        // The identity is recorded before advance() moves the statement off this row.
        if (m_pass == Pass::First)
            m_handedOut.insert(rowIdentity());
        advance();
    }
    return taken;
}

QList<db::Row> EmuCursor::fetch(int n)
{
    QList<db::Row> rows;
    // The reservation is capped at 1024 rows, so a huge n does not allocate up front.
    rows.reserve(std::clamp(n, 0, 1024));
    const int cols = int(m_columns.size());
    walk(n, [&] {
        db::Row row;
        row.reserve(cols);
        for (int c = 0; c < cols; ++c)
            row.append(columnValue(m_stmt, c, m_columns[c], m_trimChar, m_derived[c]));
        rows.append(std::move(row));
    });
    return rows;
}

int EmuCursor::fetchCells(int n, db::RowSink &sink)
{
    const int cols = int(m_columns.size());
    // The arrays are reused for every row. Cells may point into the statement's current row or
    // into `scratch`, so they are valid only until sink.row() returns and the statement advances.
    QVarLengthArray<db::Cell, 32> cells(cols);
    QVarLengthArray<QByteArray, 32> scratch(cols); // bytes a cell points to when not the store's
    QVarLengthArray<QVariant, 32> values(cols);    // what goes the general way
    return walk(n, [&] {
        for (int c = 0; c < cols; ++c)
            cells[c] = cell(c, scratch[c], values[c]);
        sink.row(cells.constData(), cols);
    });
}

db::Cell EmuCursor::cell(int col, QByteArray &scratch, QVariant &value) const
{
    db::Cell cell;
    const int type = sqlite3_column_type(m_stmt, col);
    if (type == SQLITE_NULL)
        return cell;
    const auto text = [&](db::Cell::Kind kind) {
        cell.kind = kind;
        cell.data = reinterpret_cast<const char *>(sqlite3_column_text(m_stmt, col));
        cell.size = sqlite3_column_bytes(m_stmt, col);
        // A null text pointer becomes an empty string, so a cell never carries a null data pointer
        // with a text kind.
        if (!cell.data)
            cell.data = "";
        return cell;
    };
    const auto general = [&] {
        value = columnValue(m_stmt, col, m_columns[col], m_trimChar, m_derived[col]);
        cell.kind = db::Cell::Kind::Variant;
        cell.variant = &value;
        return cell;
    };
    const auto number = [&] {
        if (type == SQLITE_INTEGER) {
            cell.kind = db::Cell::Kind::Integer;
            cell.integer = sqlite3_column_int64(m_stmt, col);
        } else {
            cell.kind = db::Cell::Kind::Double;
            cell.real = sqlite3_column_double(m_stmt, col);
        }
        return cell;
    };
    switch (m_reading[col]) {
    case Reading::Derived:
        // A blob in a derived column leaves the switch and is handed out as bytes.
        if (type == SQLITE_BLOB)
            break; // bytes, as a stored binary string
        return type == SQLITE_INTEGER || type == SQLITE_FLOAT ? number() : text(db::Cell::Kind::Text);
    case Reading::Char:
        if (!m_trimChar)
            return general(); // padded to the length: rare, and counted in characters
        text(db::Cell::Kind::Text);
        // Trimming shortens only the size; the store's bytes are not copied.
        while (cell.size > 0 && cell.data[cell.size - 1] == ' ')
            --cell.size;
        return cell;
    case Reading::Decimal:
        // Decimals that exactDecimal() cannot render exactly go through decimalText() via
        // columnValue().
        if (!exactDecimal(m_stmt, col, type, m_columns[col].scale, scratch))
            return general();
        cell.kind = db::Cell::Kind::Decimal;
        cell.data = scratch.constData();
        cell.size = int(scratch.size());
        return cell;
    case Reading::Integer:
        cell.kind = db::Cell::Kind::Integer;
        // A double in an integer column is truncated here as in columnValue().
        cell.integer = type == SQLITE_INTEGER ? sqlite3_column_int64(m_stmt, col)
                                              : qint64(sqlite3_column_double(m_stmt, col));
        return cell;
    case Reading::Real:
        cell.kind = db::Cell::Kind::Double;
        cell.real = sqlite3_column_double(m_stmt, col);
        return cell;
    case Reading::Date:
        text(db::Cell::Kind::Date);
        // Text that is not a valid fixed date goes through columnValue(), which hands it out as
        // text.
        return isFixedDate(cell.data, cell.size) ? cell : general();
    case Reading::Time:
        text(db::Cell::Kind::Time);
        return isFixedTime(cell.data, cell.size) ? cell : general();
    case Reading::Timestamp:
        return text(db::Cell::Kind::Timestamp);
    case Reading::Stored:
        break;
    }
    // Stored columns, and blobs of derived ones, are read by the value's own kind.
    switch (type) {
    case SQLITE_INTEGER:
    case SQLITE_FLOAT:
        return number();
    case SQLITE_BLOB:
        cell.kind = db::Cell::Kind::Bytes;
        cell.data = static_cast<const char *>(sqlite3_column_blob(m_stmt, col));
        cell.size = sqlite3_column_bytes(m_stmt, col);
        return cell;
    default:
        return text(db::Cell::Kind::Text);
    }
}

void EmuCursor::close()
{
    // Closing twice, or closing after the destructor's call, does nothing.
    if (!m_stmt)
        return;
    // Finalizing takes the job's lock, as every fetch does.
    std::lock_guard lock(m_job->mutex());
    sqlite3_finalize(m_stmt);
    m_stmt = nullptr;
    m_hasRow = false;
}

} // namespace emu
