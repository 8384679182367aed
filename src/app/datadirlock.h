#pragma once

#include <QLockFile>
#include <QString>

class QWidget;

// One running instance of the program owns a data directory: only it writes the files the
// program keeps there (registrations, history, settings). The host systems are shared by
// every instance and by orvesta-sql; their stores lock themselves.
class DataDirLock {
public:
    enum class Access {
        Write,    // this instance owns the directory
        ReadOnly, // another instance owns it; the user chose to go on without writing
        Declined, // another instance owns it; the user chose to quit
        Unusable  // the directory cannot be locked (read-only); the user was told
    };

    static inline const QString FileName = QStringLiteral("Orvesta.lck");

    explicit DataDirLock(const QString &dataDir);
    // Takes the directory for this instance. A lock left by an instance that no longer
    // runs is taken over; one held by a running instance makes the user choose between
    // quitting and opening the directory read-only. Questions and errors go through the
    // prompt seam.
    Access acquire(QWidget *parent);

private:
    QString m_dataDir;
    QLockFile m_lock;
};
