#include "db/databaseerror.h"

namespace db {

DatabaseError::DatabaseError(const QString &message, const QString &messageId, const QString &sqlState, int sqlCode)
    : m_message(message), m_messageId(messageId), m_sqlState(sqlState), m_sqlCode(sqlCode)
{
    m_text = message;
    if (!messageId.isEmpty())
        m_text += QStringLiteral("\nMessage id: ") + messageId;
    m_utf8 = m_text.toUtf8();
}

} // namespace db
