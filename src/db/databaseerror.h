#pragma once

#include "db/hostfailure.h"

namespace db {

// The connection's error. Its text carries a line "Message id: XXXnnnn" whenever the
// host named a message, because callers pick the id out of the text.
// text() is the whole text: the message, then "Message id: " + id when there is one.
class DatabaseError : public HostFailure {
public:
    DatabaseError(const QString &message, const QString &messageId = {}, const QString &sqlState = {}, int sqlCode = 0);

    QString message() const { return m_message; }
    QString sqlState() const { return m_sqlState; }
    int sqlCode() const { return m_sqlCode; }

private:
    QString m_message;
    QString m_sqlState;
    int m_sqlCode;
};

} // namespace db
