#pragma once

#include <QByteArray>
#include <QString>
#include <exception>

namespace db {

// What every error the host side raises has in common: the text to show the user and the
// host's message id when there is one. Callers catch this one type instead of testing each
// error in turn.
class HostFailure : public std::exception {
public:
    // The whole text as the user sees it.
    QString text() const { return m_text; }
    // The host's message id (e.g. SQL0204, CPF2105); empty when the error has none.
    QString messageId() const { return m_messageId; }
    const char *what() const noexcept override { return m_utf8.constData(); }

protected:
    HostFailure(const QString &text, const QString &messageId)
        : m_text(text), m_messageId(messageId), m_utf8(text.toUtf8())
    {
    }

private:
    QString m_text;
    QString m_messageId;
    QByteArray m_utf8;
};

// The text of any error: a host failure's own text, else what() read as UTF-8.
inline QString failureText(const std::exception &e)
{
    if (const auto *failure = dynamic_cast<const HostFailure *>(&e))
        return failure->text();
    return QString::fromUtf8(e.what());
}

} // namespace db
