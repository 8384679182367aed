#pragma once

// Shared fixtures of the test suites: a private data directory and connections to the
// host in it (see support/testhost.h for which implementation).
#include "db/connection.h"
#include "emulator/emuconnection.h"
#include "support/testhost.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

namespace testsupport {

// A fresh data directory for one suite; removed when the suite ends.
class DataDir {
public:
    DataDir() { QVERIFY2(m_dir.isValid(), "cannot create a temporary data directory"); }
    QString path() const { return m_dir.path(); }

private:
    QTemporaryDir m_dir;
};

// An open connection (one job) to the embedded host itself, for what is about it alone.
inline std::unique_ptr<emu::EmuConnection> connectEmbedded(const QString &dataDir, bool systemNaming = false,
                                                   bool trimChar = true, const QString &system = QString())
{
    auto c = std::make_unique<emu::EmuConnection>(dataDir);
    c->setParam(QStringLiteral("Database"), system);
    c->setParam(QStringLiteral("Trim Char"), trimChar ? QStringLiteral("True") : QStringLiteral("False"));
    c->setParam(QStringLiteral("Naming"), systemNaming ? QStringLiteral("system") : QStringLiteral("sql"));
    c->open();
    return c;
}

// An open connection (one job) on the demo system of `dataDir`, by the host of this run.
inline std::unique_ptr<db::Connection> connect(const QString &dataDir, bool systemNaming = false,
                                               bool trimChar = true, const QString &system = QString())
{
    return hostConnection(dataDir, systemNaming, trimChar, system);
}

// All rows of a query.
inline QList<db::Row> rows(db::Connection &c, const QString &sql, const db::Params &params = {})
{
    auto cursor = c.openCursor(sql, params);
    QList<db::Row> all;
    while (!cursor->atEnd())
        all += cursor->fetch(100);
    return all;
}

// Each row as its values trimmed and joined by "|", for comparing results of two queries.
inline QStringList rowTexts(const QList<db::Row> &rows)
{
    QStringList texts;
    for (const db::Row &r : rows) {
        QStringList cells;
        for (const QVariant &v : r)
            cells << v.toString().trimmed();
        texts << cells.join(u'|');
    }
    return texts;
}

// First value of a query.
inline QVariant value(db::Connection &c, const QString &sql, const db::Params &params = {})
{
    const QList<db::Row> r = rows(c, sql, params);
    return r.isEmpty() || r.first().isEmpty() ? QVariant() : r.first().first();
}

// The message id of the error a statement raises, or "" when it succeeds.
inline QString errorId(db::Connection &c, const QString &sql)
{
    try {
        if (sql.trimmed().startsWith(QLatin1String("SELECT"), Qt::CaseInsensitive))
            rows(c, sql);
        else
            c.executeDirect(sql);
    } catch (const db::DatabaseError &e) {
        return e.messageId();
    }
    return {};
}

// The bytes of a file, empty when it cannot be read.
inline QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Writes a file whole; false when it cannot be written.
inline bool writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

// The CALL of a CL command as the program sends it: the command quoted with inner quotes
// doubled, its unquoted length as 10.5 digits, QSYS.QCMDEXC or QSYS/QCMDEXC by naming.
inline QString qcmdexc(const QString &command, bool systemNaming = false)
{
    QString quoted = command;
    quoted.replace(u'\'', QLatin1String("''"));
    return QStringLiteral("CALL QSYS%1QCMDEXC('%2', %3.00000)")
        .arg(systemNaming ? QStringLiteral("/") : QStringLiteral("."), quoted)
        .arg(command.size(), 10, 10, QLatin1Char('0'));
}

} // namespace testsupport
