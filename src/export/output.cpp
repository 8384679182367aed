/*
 * Collects written bytes in m_buffer. For a file, write() flushes them once 64 KiB have gathered,
 * and m_written counts the bytes already in the file. That lets position() span both parts and
 * overwrite() reach either of them.
 */
#include "export/output.h"

#include "export/writer.h"

namespace dataexport {

void Output::open(const QString &fileName)
{
    m_buffer.clear();
    m_written = 0;
    m_toFile = !fileName.isEmpty();
    if (!m_toFile)
        return;
    m_file.setFileName(fileName);
    if (!m_file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        fail();
}

void Output::flush()
{
    if (m_buffer.isEmpty())
        return;
    if (m_file.write(m_buffer) != m_buffer.size())
        fail();
    m_written += m_buffer.size();
    m_buffer.clear();
}

void Output::overwrite(qint64 position, const QByteArray &bytes)
{
    // Bytes still in the buffer are patched in place. Earlier ones need a flush first, then a seek
    // back and the write, then a seek to m_written so that later writes append again.
    if (position >= m_written) {
        m_buffer.replace(position - m_written, bytes.size(), bytes);
        return;
    }
    flush();
    if (!m_file.seek(position) || m_file.write(bytes) != bytes.size() || !m_file.seek(m_written))
        fail();
}

void Output::close()
{
    if (!m_toFile)
        return;
    flush();
    if (!m_file.flush())
        fail();
    m_file.close();
}

void Output::fail()
{
    const QString reason = m_file.errorString();
    m_file.close();
    throw WriteError(QStringLiteral("Cannot write %1: %2").arg(m_file.fileName(), reason));
}

} // namespace dataexport
