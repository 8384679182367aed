#pragma once

// orvesta-sql run as a real process on a data directory of the suite's; the suite defines
// ORVESTA_SQL as the program's path.
#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QtGlobal>

namespace testsupport {

struct CliRun {
    int exitCode = -1; // -1 when the program did not start or end normally
    QString out;
    QString err;
};

inline CliRun runOrvestaSql(const QString &dataDir, const QStringList &args, const QByteArray &input = {})
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("ORVESTA_HOME"));
    p.setProcessEnvironment(env);
    p.start(QStringLiteral(ORVESTA_SQL), QStringList{QStringLiteral("--data-dir"), dataDir} + args);
    CliRun r;
    if (!p.waitForStarted()) {
        qWarning("cannot start %s: %s", ORVESTA_SQL, qPrintable(p.errorString()));
        return r;
    }
    if (!input.isEmpty())
        p.write(input);
    p.closeWriteChannel();
    if (!p.waitForFinished(-1) || p.exitStatus() != QProcess::NormalExit) {
        qWarning("orvesta-sql did not end normally: %s", qPrintable(p.errorString()));
        return r;
    }
    r.exitCode = p.exitCode();
    r.out = QString::fromUtf8(p.readAllStandardOutput());
    r.err = QString::fromUtf8(p.readAllStandardError());
    return r;
}

} // namespace testsupport
