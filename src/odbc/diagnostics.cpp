/*
 * Turns the diagnostic records of an ODBC handle into one db::DatabaseError. Driver texts lose
 * their bracket prefixes, a secret is masked, duplicate lines are dropped, the first host message
 * id found is kept, and the SQLSTATE and native code come from the first record that is not a
 * warning.
 */
#include "odbc/diagnostics.h"

#include <QRegularExpression>
#include <QStringList>
#include <sqlext.h>

namespace odbc {

QString withoutPrefixes(const QString &text)
{
    // Only a leading run of bracket groups, with blanks between them, is removed: "[A] [B]SQL0204
    // - x" becomes "SQL0204 - x".
    static const QRegularExpression prefixes(QStringLiteral("^\\s*(\\[[^\\]]*\\]\\s*)+"));
    return QString(text).remove(prefixes);
}

QString messageIdOf(const QString &text)
{
    // Host ids are three letters and four hex digits (SQL0204, CPF2105, CPD0030); the
    // client's own are CWB plus two letters and four digits (CWBNL0107).
    static const QRegularExpression id(
        QStringLiteral("^(?:Column \\d+:\\s*)?([A-Z]{3}[0-9A-F]{4}|CWB[A-Z]{2}[0-9]{4})(?=\\s|:|$)"));
    const QRegularExpressionMatch m = id.match(withoutPrefixes(text));
    return m.hasMatch() ? m.captured(1) : QString();
}

namespace {

struct Record {
    QString state;
    int native = 0;
    QString text;
};

QList<Record> records(SQLSMALLINT handleType, SQLHANDLE handle)
{
    QList<Record> all;
    // At most 20 records are read; a null handle yields none.
    for (SQLSMALLINT i = 1; handle && i <= 20; ++i) {
        SQLWCHAR state[6] = {};
        SQLINTEGER native = 0;
        SQLWCHAR text[1024] = {};
        SQLSMALLINT length = 0;
        const SQLRETURN rc = SQLGetDiagRecW(handleType, handle, i, state, &native, text, 1024, &length);
        if (rc != SQL_SUCCESS && rc != SQL_SUCCESS_WITH_INFO)
            break;
        const auto *chars = reinterpret_cast<const char16_t *>(text);
        // SQLSTATE has five characters. The length is clamped because the driver reports the full
        // text length even when the buffer truncated it.
        all.append({QString::fromUtf16(reinterpret_cast<const char16_t *>(state), 5), int(native),
                    QString::fromUtf16(chars, std::min<qsizetype>(length, 1023))});
    }
    return all;
}

} // namespace

db::DatabaseError diagnosticError(SQLSMALLINT handleType, SQLHANDLE handle, const QString &what, const QString &secret)
{
    const QList<Record> all = records(handleType, handle);
    QStringList lines;
    QString id;
    for (const Record &r : all) {
        QString line = withoutPrefixes(r.text).trimmed();
        // The secret is masked before the duplicate test, so masked lines compare equal.
        if (!secret.isEmpty())
            line.replace(secret, QStringLiteral("****"));
        // Empty lines are skipped, and repeated lines are kept once, in first-seen order.
        if (!line.isEmpty() && !lines.contains(line))
            lines << line;
        if (id.isEmpty())
            id = messageIdOf(r.text);
    }
    if (lines.isEmpty())
        lines << what;
    // A warning (class 01) may come before the error itself.
    Record first = all.value(0);
    for (const Record &r : all) {
        if (!r.state.startsWith(u"01")) {
            first = r;
            break;
        }
    }
    return db::DatabaseError(lines.join(u'\n'), id, first.state, first.native);
}

} // namespace odbc
