#pragma once

#include <QHash>
#include <QString>
#include <functional>

class PasswordVault;
class QWidget;

// Signs the program on to host systems that need a user and password: asks through the
// prompt seam, tries the sign-on, asks again with the host's message when it fails, and keeps
// what worked for the rest of the run, in memory only. A password is remembered between runs
// only in the desktop's keychain, and only when the user asks for it; the user name (not a
// secret) is kept in the registry so the dialog offers it next time.
class SignOn {
public:
    // Tries a sign-on; throws (std::exception, the host's text) when the host refuses it.
    using Attempt = std::function<void(const QString &system, const QString &user, const QString &password)>;

    SignOn(PasswordVault &vault, Attempt attempt);

    // True when `system` may be used: signed on already, by a remembered password, or by the
    // user now. False when the user cancelled.
    bool signOn(QWidget *parent, const QString &system);

    struct Credentials {
        QString user, password;
    };
    // What a system signed on with in this run; empty user when it has not.
    Credentials credentials(const QString &system) const;
    // Forgets the run's sign-on of a system (its password was refused later).
    void forget(const QString &system);

    // The keychain entry of a system's user.
    static QString vaultKey(const QString &system, const QString &user);

private:
    bool tryAttempt(const QString &system, const QString &user, const QString &password, QString &failure);

    PasswordVault &m_vault;
    Attempt m_attempt;
    QHash<QString, Credentials> m_known; // by upper-case system name
};
