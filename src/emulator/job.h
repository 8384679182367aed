#pragma once

#include "emulator/catalog.h"
#include "emulator/storeguard.h"

#include <QDateTime>
#include <QHash>
#include <QString>
#include <QStringList>
#include <mutex>
#include <sqlite3.h>

namespace emu {

// One host job: one SQLite connection to the system's store. Its temporary schema holds
// the job's QTEMP, so no other job ever sees it and it ends with the job.
class Job {
public:
    Job(const QString &storePath, const QString &systemName, const QString &userId);
    ~Job();
    Job(const Job &) = delete;
    Job &operator=(const Job &) = delete;

    sqlite3 *db() const { return m_db; }
    Catalog &catalog() { return m_catalog; }
    // Statements of the user are prepared inside a StoreGuard::UserStatement of this guard.
    StoreGuard &storeGuard() { return m_guard; }
    const QString &systemName() const { return m_system; }
    const QString &userId() const { return m_user; }

    bool systemNaming() const { return m_systemNaming; }
    void setSystemNaming(bool on) { m_systemNaming = on; }
    // The schema unqualified names resolve to under SQL naming (the user's by default).
    QString currentSchema() const { return m_schema.isEmpty() ? m_user : m_schema; }
    void setCurrentSchema(const QString &schema) { m_schema = schema; }
    // The library list that unqualified names search under system naming.
    QStringList libraryList() const;

    // The host clock: local time shifted by the offset that CHGSYSVAL QTIME set.
    QDateTime now() const;
    void setClock(const QTime &time);

    // Qualified job name as the host shows it: number/user/name.
    const QString &jobName() const { return m_jobName; }

    // Printer file overrides (OVRPRTF) of this job: file name -> "LIB/FILE".
    QHash<QString, QString> &printerOverrides() { return m_printerOverrides; }

    // How many commands are running inside one another on this job now (CommandNestingScope).
    int commandDepth() const { return m_commandDepth; }
    void setCommandDepth(int depth) { m_commandDepth = depth; }

    // Every use of the job holds this lock: statements and cursor fetches from different
    // threads never interleave.
    std::recursive_mutex &mutex() { return m_mutex; }

private:
    sqlite3 *m_db = nullptr;
    Catalog m_catalog;
    QString m_system;
    QString m_user;
    QString m_schema;
    bool m_systemNaming = false;
    qint64 m_clockOffset = 0; // seconds
    QString m_jobName;
    QHash<QString, QString> m_printerOverrides;
    int m_commandDepth = 0;
    std::recursive_mutex m_mutex;
    StoreGuard m_guard;
};

} // namespace emu
