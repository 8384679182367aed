/*
 * Builds the connection's error: the HostFailure base gets the message with a "Message id: " line
 * added when an id is given, while message() keeps the bare text.
 */
#include "db/databaseerror.h"

namespace db {

namespace {

QString wholeText(const QString &message, const QString &messageId)
{
    return messageId.isEmpty() ? message : message + QStringLiteral("\nMessage id: ") + messageId;
}

} // namespace

DatabaseError::DatabaseError(const QString &message, const QString &messageId, const QString &sqlState, int sqlCode)
    : HostFailure(wholeText(message, messageId), messageId), m_message(message), m_sqlState(sqlState),
      m_sqlCode(sqlCode)
{
}

} // namespace db
