/*
 * Lets only one running instance write to a data directory by holding a lock file inside it for as
 * long as the DataDirLock object lives. acquire tries the lock once without waiting. If the file
 * cannot be created, it reports why and gives up. If another instance holds the lock, it names
 * that holder and asks whether to go on read-only or quit.
 */
#include "app/datadirlock.h"

#include "emulator/hoststore.h"
#include "ui/prompt.h"

#include <QDir>

// The lock file path is the data directory joined with FileName, so each directory has its own
// lock.
DataDirLock::DataDirLock(const QString &dataDir) : m_dataDir(dataDir), m_lock(QDir(dataDir).filePath(FileName))
{
    // Held for the whole run: only a holder that no longer runs makes it stale, never its age.
    m_lock.setStaleLockTime(0);
}

DataDirLock::Access DataDirLock::acquire(QWidget *parent)
{
    // One attempt with no waiting. QLockFile removes and takes over a lock whose holding process
    // no longer runs, so that case also ends in Write.
    if (m_lock.tryLock(0))
        return Access::Write;
    const QString dir = QDir::toNativeSeparators(m_dataDir);
    // Any error other than a lock held by someone else means the file could not be created at all.
    // Asking the user would not help, so the run is reported as unusable.
    if (m_lock.error() != QLockFile::LockFailedError) {
        const QString text =
            m_lock.error() == QLockFile::PermissionError
                ? emu::HostStore::readOnlyDirectoryText(m_dataDir)
                : QStringLiteral("The data directory %1 cannot be locked for this instance of the program (%2 "
                                 "cannot be created). Start the program with --data-dir DIR naming another "
                                 "directory.")
                      .arg(dir, QDir::toNativeSeparators(QDir(m_dataDir).filePath(FileName)));
        // Also for whoever started the program from a terminal: it ends here.
        qCritical("%s", qPrintable(text));
        ui::showError(parent, text);
        return Access::Unusable;
    }
    // getLockInfo can fail, for example when the file cannot be read; the holder text then stays
    // generic. An empty host name is shown as this computer.
    qint64 pid = 0;
    QString host, application;
    QString holder = QStringLiteral("a process that could not be identified");
    if (m_lock.getLockInfo(&pid, &host, &application))
        holder = QStringLiteral("process %1 on %2")
                     .arg(QString::number(pid), host.isEmpty() ? QStringLiteral("this computer") : host);
    const auto answer = ui::prompter().message(
        parent, QMessageBox::Warning, QStringLiteral("Data directory in use"),
        QStringLiteral("Another instance of the program (%1) is using the data directory %2.\n\n"
                       "Open opens it read-only: library registrations, statement history and settings can be "
                       "changed for this run but are not saved. Close quits.")
            .arg(holder, dir),
        QMessageBox::Open | QMessageBox::Close, QMessageBox::Close);
    // Only the Open answer continues read-only; any other answer counts as Declined.
    return answer == QMessageBox::Open ? Access::ReadOnly : Access::Declined;
}
