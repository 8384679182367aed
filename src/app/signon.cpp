/*
 * Signs the program on to a host system in three stages: a sign-on already made this run, then a
 * keychain password for the user name kept in the registry, then the user through a prompt that
 * repeats until an attempt works or is cancelled. tryAttempt is the only place the Attempt
 * callback runs. It turns a thrown exception into the prompt's message, and on success stores the
 * user and password in m_known. m_known is keyed by the trimmed upper-case system name, as
 * credentials and forget read it.
 */
#include "app/signon.h"

#include "app/keychainvault.h"
#include "app/session.h"
#include "ui/prompt.h"

namespace {

QString userSetting(const QString &system)
{
    // The name is normalised the same way as m_known's keys, so " prod" and "PROD" share one
    // registry entry.
    return QStringLiteral("SignOn/") + system.trimmed().toUpper();
}

} // namespace

SignOn::SignOn(PasswordVault &vault, Attempt attempt) : m_vault(vault), m_attempt(std::move(attempt)) {}

QString SignOn::vaultKey(const QString &system, const QString &user)
{
    // Both parts are trimmed and upper-cased: system " prod" with user "joe" gives "PROD/JOE".
    return system.trimmed().toUpper() + u'/' + user.trimmed().toUpper();
}

SignOn::Credentials SignOn::credentials(const QString &system) const
{
    return m_known.value(system.trimmed().toUpper());
}

void SignOn::forget(const QString &system)
{
    m_known.remove(system.trimmed().toUpper());
}

bool SignOn::tryAttempt(const QString &system, const QString &user, const QString &password, QString &failure)
{
    try {
        m_attempt(system, user, password);
    } catch (const std::exception &e) {
        // A refusal with blank text still gets a reason, so the dialog never shows an empty
        // message.
        failure = QString::fromUtf8(e.what()).trimmed();
        if (failure.isEmpty())
            failure = QStringLiteral("The host refused the sign-on.");
        return false;
    }
    m_known.insert(system.trimmed().toUpper(), {user, password});
    return true;
}

bool SignOn::signOn(QWidget *parent, const QString &system)
{
    // A system signed on earlier in this run goes straight through, with no prompt and no new host
    // attempt.
    if (!credentials(system).user.isEmpty())
        return true;
    ui::SignOnRequest request;
    request.system = system;
    request.user = Session::registry().value(userSetting(system)).toString();
    if (!request.user.isEmpty()) {
        if (const std::optional<QString> kept = m_vault.read(vaultKey(system, request.user))) {
            if (tryAttempt(system, request.user, *kept, request.message))
                return true;
            // Remembered but refused (changed on the host): never tried again, as every try
            // counts towards the host's limit of failed sign-ons; ask, offering to remember anew.
            m_vault.remove(vaultKey(system, request.user));
            request.remember = true;
        }
    }
    for (;;) {
        request.canRemember = m_vault.available();
        // Cleared before each prompt so a refused password is never offered again.
        request.password.clear();
        if (!ui::prompter().signOn(parent, request))
            return false;
        // A blank user is not sent to the host; the loop asks again with a hint.
        if (request.user.isEmpty()) {
            request.message = QStringLiteral("Enter a user ID.");
            continue;
        }
        if (!tryAttempt(system, request.user, request.password, request.message))
            continue;
        // The user name is saved only after a successful attempt. The password goes to the
        // keychain only when remember is chosen; otherwise any old entry for that key is removed.
        Session::registry().setValue(userSetting(system), request.user);
        const QString key = vaultKey(system, request.user);
        if (request.remember)
            m_vault.write(key, request.password);
        else
            m_vault.remove(key);
        request.password.clear();
        return true;
    }
}
