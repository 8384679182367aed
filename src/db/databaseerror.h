#pragma once

#include <QByteArray>
#include <QString>
#include <exception>

namespace db {

// The connection's error. Its text carries a line "Message id: XXXnnnn" whenever the
// host named a message, because callers pick the id out of the text.
class DatabaseError : public std::exception {
public:
    DatabaseError(const QString &message, const QString &messageId = {}, const QString &sqlState = {}, int sqlCode = 0);

    // The whole text: the message, then "Message id: " + id when there is one.
    QString text() const { return m_text; }
    QString message() const { return m_message; }
    QString messageId() const { return m_messageId; }
    QString sqlState() const { return m_sqlState; }
    int sqlCode() const { return m_sqlCode; }

    const char *what() const noexcept override { return m_utf8.constData(); }

private:
    QString m_message;
    QString m_messageId;
    QString m_sqlState;
    int m_sqlCode;
    QString m_text;
    QByteArray m_utf8;
};

} // namespace db
