#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

namespace dataexport {

// Where a writer's bytes go: a file, written in large blocks, or memory (the clipboard).
// Every failure is a WriteError naming the file.
class Output {
public:
    // An empty name keeps the bytes in memory.
    void open(const QString &fileName);
    void write(const QByteArray &bytes)
    {
        m_buffer += bytes;
        if (m_toFile && m_buffer.size() >= BlockSize)
            flush();
    }
    void write(const char *text) { write(QByteArray::fromRawData(text, qstrlen(text))); }
    // Puts bytes over earlier ones at a position of the stream (a count known only at the end).
    void overwrite(qint64 position, const QByteArray &bytes);
    qint64 position() const { return m_written + m_buffer.size(); }
    void close();
    // What a memory output holds.
    QByteArray bytes() const { return m_buffer; }

private:
    static constexpr qsizetype BlockSize = 1 << 16;
    void flush();
    [[noreturn]] void fail();

    QFile m_file;
    QByteArray m_buffer;
    qint64 m_written = 0;
    bool m_toFile = false;
};

} // namespace dataexport
