#pragma once

// orvesta-sql run as a real process on a data directory of the suite's.
#include <QProcess>
#include <QString>
#include <QStringList>

namespace testsupport {

struct CliRun {
    int exitCode = -1; // -1: it did not end normally
    QString out;
    QString err;
};

// ORVESTA_HOME is left out, so only --data-dir names the directory.
inline CliRun runCli(const QString &program, const QString &dataDir, const QStringList &args)
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("ORVESTA_HOME"));
    p.setProcessEnvironment(env);
    p.start(program, QStringList{QStringLiteral("--data-dir"), dataDir} + args);
    CliRun r;
    if (!p.waitForFinished(-1) || p.exitStatus() != QProcess::NormalExit)
        return r;
    r.exitCode = p.exitCode();
    r.out = QString::fromUtf8(p.readAllStandardOutput());
    r.err = QString::fromUtf8(p.readAllStandardError());
    return r;
}

} // namespace testsupport
