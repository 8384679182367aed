#include "host/custom400.h"

namespace host {

HostError::HostError(quint32 code, const QString &text, const QString &messageId)
    : HostFailure(text, messageId), m_code(code)
{
}

TCustom400::~TCustom400()
{
    // Non-virtual on purpose: the derived parts are already gone here.
    NotifyListeners(ncDestroying);
}

void TCustom400::AddListener(Listener callback, void *data)
{
    m_listeners.append({callback, data});
}

void TCustom400::RemoveListener(Listener callback)
{
    for (qsizetype i = 0; i < m_listeners.size(); ++i) {
        if (m_listeners.at(i).callback == callback) {
            m_listeners.removeAt(i);
            return;
        }
    }
}

void TCustom400::RemoveListener(Listener callback, void *data)
{
    for (qsizetype i = 0; i < m_listeners.size(); ++i) {
        if (m_listeners.at(i).callback == callback && m_listeners.at(i).data == data) {
            m_listeners.removeAt(i);
            return;
        }
    }
}

void TCustom400::NotifyListeners(int code)
{
    // A snapshot: a listener may remove itself (or register another) while being called.
    const QList<Entry> listeners = m_listeners;
    for (const Entry &e : listeners)
        e.callback(e.data, this, code);
}

void TCustom400::CheckResult(quint32 code)
{
    LastError = code;
    if (code == 0)
        return;
    if (OnError)
        OnError(this);
    else
        RaiseHostError();
}

void TCustom400::RaiseHostError()
{
    // Host messages carry their id ("CPF2105 - text"): callers look for it in the text.
    // The texts are held whole, so there is no "text does not fit" line to report.
    QString text =
        QLatin1String(ClassName()) + u'(' + m_name + QLatin1String(").InternalError #") + QString::number(LastError);
    for (const QString &line : std::as_const(m_errorTexts))
        text += QStringLiteral("\r\n") + line;
    throw HostError(LastError, text, m_errorId);
}

void TCustom400::Fail(quint32 code, const QString &text)
{
    m_errorTexts = QStringList{text};
    m_errorId.clear();
    CheckResult(code);
}

void TCustom400::Failed(const client::HostError &e)
{
    QStringList texts;
    m_errorId.clear();
    for (const client::HostMessage &m : e.messages()) {
        texts << m.line();
        if (m_errorId.isEmpty())
            m_errorId = m.id;
    }
    m_errorTexts = texts;
    // A failure must never read as success, whatever code the client put in it.
    CheckResult(e.code() != 0 ? e.code() : quint32(client::ErrHostUnavailable));
}

} // namespace host
