#pragma once

// Shared pieces of the fuzz targets. A failed check is a finding: it prints what failed and
// aborts, which libFuzzer and the corpus replay both report with the input that did it.
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace fuzz {

[[noreturn]] inline void fail(const char *check, const char *file, int line, const QString &detail = {})
{
    std::fprintf(stderr, "%s:%d: fuzz check failed: %s\n", file, line, check);
    if (!detail.isEmpty())
        std::fprintf(stderr, "  %s\n", qUtf8Printable(detail));
    std::fflush(stderr);
    std::abort();
}

#define FUZZ_CHECK(condition)                                                                                          \
    do {                                                                                                               \
        if (!(condition))                                                                                              \
            ::fuzz::fail(#condition, __FILE__, __LINE__);                                                              \
    } while (false)

#define FUZZ_CHECK_DETAIL(condition, detail)                                                                           \
    do {                                                                                                               \
        if (!(condition))                                                                                              \
            ::fuzz::fail(#condition, __FILE__, __LINE__, (detail));                                                    \
    } while (false)

inline QByteArray bytes(const uint8_t *data, size_t size)
{
    return QByteArray(reinterpret_cast<const char *>(data), qsizetype(size));
}

// Text typed or read from a file reaches the program as UTF-8.
inline QString text(const uint8_t *data, size_t size)
{
    return QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
}

// The process's own directory for files; it goes when the process ends normally.
inline const QString &scratchDir()
{
    static QTemporaryDir dir(QDir(QDir::tempPath()).filePath(QStringLiteral("orvesta-fuzz-XXXXXX")));
    static const QString path = dir.path();
    if (!dir.isValid())
        fail("a temporary directory can be made", __FILE__, __LINE__, dir.errorString());
    return path;
}

inline void writeFile(const QString &path, const QByteArray &content)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(content) != content.size())
        fail("the input can be written to a file", __FILE__, __LINE__,
             path + QStringLiteral(": ") + file.errorString());
}

} // namespace fuzz
