/*
 * Builds HostError's what() text, one line per message, and formats catalogue rows.
 */
#include "client/hostclient.h"

namespace client {

HostError::HostError(unsigned code, QList<HostMessage> messages) : m_code(code), m_messages(std::move(messages))
{
    QStringList lines;
    for (const auto &m : m_messages)
        lines << m.line();
    m_what = lines.join(QLatin1Char('\n')).toUtf8();
}

QString CatalogRow::fixedText() const
{
    // Name is cut or padded to 10 and text to 50, giving 62 characters.
    return name.leftJustified(10, QLatin1Char(' '), true) + attribute + text.leftJustified(50, QLatin1Char(' '), true)
           + fileType;
}

} // namespace client
