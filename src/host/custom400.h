#pragma once

#include "client/hostclient.h"
#include "db/hostfailure.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <exception>
#include <functional>
#include <type_traits>

namespace host {

// Result codes this layer reports itself; the client's own codes (client::ResultCode)
// pass through unchanged.
enum HostResultCode : quint32 {
    ErrInvalidSelection = 6101, // a catalogue selection code outside the client's values
};

// The error a failed checked call raises when no OnError handler is set. Its text is
// "<class>(<name>).InternalError #<code>" and one "\r\n"-separated line per host message;
// its message id is the first the host named.
class HostError : public db::HostFailure {
public:
    HostError(quint32 code, const QString &text, const QString &messageId = {});
    quint32 code() const { return m_code; }

private:
    quint32 m_code;
};

// Base of the host components: checks the result of every client call in one place and
// broadcasts notifications to registered listeners.
class TCustom400 {
public:
    using Listener = void (*)(void *data, TCustom400 *sender, int code);

    enum NotificationCode { ncLoaded = 0, ncSystemChanged = 1, ncSystemChanging = 2, ncDestroying = 3 };

    TCustom400() = default;
    virtual ~TCustom400();
    TCustom400(const TCustom400 &) = delete;
    TCustom400 &operator=(const TCustom400 &) = delete;

    virtual const char *ClassName() const { return "TCustom400"; }
    const QString &name() const { return m_name; }
    void setName(const QString &name) { m_name = name; }

    // Result code of the most recent checked call; 0 is success.
    quint32 LastError = 0;
    // Called instead of raising when a checked call fails; the caller then goes on with
    // whatever the failed call left.
    std::function<void(TCustom400 *sender)> OnError;

    void AddListener(Listener callback, void *data);
    void RemoveListener(Listener callback);
    // The listener of one object: callback and data both match (several objects may share
    // one callback function).
    void RemoveListener(Listener callback, void *data);
    void NotifyListeners(int code);

    void CheckResult(quint32 code);

    // The texts the last failed call left behind, one per host message ("CPF2105 - text").
    const QStringList &ErrorTexts() const { return m_errorTexts; }

    // Runs one client call as a checked call: a client::HostError becomes the error texts
    // and a CheckResult of its code. With OnError set, a failed call returns a
    // default-constructed value.
    template <typename Call> auto CheckedCall(Call &&call) -> std::invoke_result_t<Call>
    {
        using Result = std::invoke_result_t<Call>;
        m_errorTexts.clear();
        m_errorId.clear();
        try {
            if constexpr (std::is_void_v<Result>) {
                call();
                CheckResult(0);
                return;
            } else {
                Result result = call();
                CheckResult(0);
                return result;
            }
        } catch (const client::HostError &e) {
            Failed(e);
        }
        if constexpr (!std::is_void_v<Result>)
            return Result{};
    }

protected:
    // Builds the error text of the last failure and raises it.
    virtual void RaiseHostError();
    // Records a failure that did not come from the client (LastError and one text).
    void Fail(quint32 code, const QString &text);

private:
    void Failed(const client::HostError &e);

    struct Entry {
        Listener callback;
        void *data;
    };
    QString m_name;
    QList<Entry> m_listeners;
    // Stands in for the client's error handle: the message texts of the last failure and
    // the first message id among them.
    QStringList m_errorTexts;
    QString m_errorId;
};

} // namespace host
