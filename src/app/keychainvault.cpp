/*
 * Keeps, reads and deletes passwords in the desktop keychain through QtKeychain jobs, each run to
 * its end by a local event loop so callers get a plain result. An error that marks a missing or
 * refusing service clears m_available, after which every call returns at once with no password,
 * false or nothing done.
 */
#include "app/keychainvault.h"

#include <QEventLoop>
#include <qt6keychain/keychain.h>

namespace {

const QString service = QStringLiteral("Orvesta");

// Runs a keychain job to its end. A job may finish inside start() (no service at all), so
// the loop only runs while it is still going.
QKeychain::Error runJob(QKeychain::Job &job)
{
    // The job lives on the caller's stack, so it must not delete itself when finished; the
    // fallback stays off so nothing goes to a plain file.
    job.setAutoDelete(false);
    job.setInsecureFallback(false);
    bool done = false;
    QEventLoop loop;
    QObject::connect(&job, &QKeychain::Job::finished, &loop, [&] {
        done = true;
        loop.quit();
    });
    job.start();
    if (!done)
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    return job.error();
}

bool serviceMissing(QKeychain::Error error)
{
    // OtherError counts as a missing service too, so one such failure turns the vault off for the
    // rest of this object's life.
    return error == QKeychain::NoBackendAvailable || error == QKeychain::NotImplemented ||
           error == QKeychain::AccessDeniedByUser || error == QKeychain::AccessDenied ||
           error == QKeychain::OtherError;
}

} // namespace

std::optional<QString> KeychainVault::read(const QString &key)
{
    if (!m_available)
        return std::nullopt;
    QKeychain::ReadPasswordJob job(service);
    job.setKey(key);
    const QKeychain::Error error = runJob(job);
    if (error == QKeychain::NoError)
        return job.textData();
    if (serviceMissing(error))
        m_available = false;
    return std::nullopt;
}

bool KeychainVault::write(const QString &key, const QString &password)
{
    if (!m_available)
        return false;
    QKeychain::WritePasswordJob job(service);
    job.setKey(key);
    job.setTextData(password);
    const QKeychain::Error error = runJob(job);
    if (serviceMissing(error))
        m_available = false;
    return error == QKeychain::NoError;
}

void KeychainVault::remove(const QString &key)
{
    if (!m_available)
        return;
    QKeychain::DeletePasswordJob job(service);
    job.setKey(key);
    if (serviceMissing(runJob(job)))
        m_available = false;
}
