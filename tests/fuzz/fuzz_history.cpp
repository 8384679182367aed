// The statement history Orvesta.hst: its bytes decoded, and opened the way the program opens
// it at start-up, with the input as the history file. The file ends in a checksum that a
// mutated input almost never matches, so the input is also tried with that line made right
// (and given to the program as the backup), which lets the fuzzer reach the records.
// Whatever decodes must come back unchanged from what the writer writes; opening keeps
// every file's bytes (a damaged file is moved aside, never deleted).
#include "fuzzsupport.h"
#include "host/historystore.h"

#include <QCryptographicHash>
#include <QDirIterator>

namespace {

const QByteArray ChecksumTag = "SHA256 ";

// The input with its last line, when that is a checksum line, replaced by the right one.
QByteArray withChecksum(const QByteArray &bytes)
{
    QByteArray body = bytes;
    if (body.endsWith('\n')) {
        const qsizetype start = body.lastIndexOf('\n', body.size() - 2) + 1;
        if (body.mid(start).startsWith(ChecksumTag))
            body.truncate(start);
    }
    return body + ChecksumTag + QCryptographicHash::hash(body, QCryptographicHash::Sha256).toHex() + '\n';
}

std::optional<QList<host::HistoryRecord>> decode(const QByteArray &bytes)
{
    try {
        return host::DecodeHistory(bytes, host::HistoryFileName);
    } catch (const host::HistoryFileError &e) {
        FUZZ_CHECK(!e.reason().isEmpty());
        return std::nullopt;
    }
}

void checkRoundTrip(const QList<host::HistoryRecord> &records)
{
    const QByteArray written = host::EncodeHistory(records);
    const std::optional<QList<host::HistoryRecord>> again = decode(written);
    FUZZ_CHECK_DETAIL(again.has_value(), QStringLiteral("the history written does not read back"));
    FUZZ_CHECK(*again == records);
}

QList<QByteArray> filesIn(const QString &dir)
{
    QList<QByteArray> contents;
    QDirIterator it(dir, QDir::Files | QDir::Hidden);
    while (it.hasNext()) {
        QFile file(it.next());
        FUZZ_CHECK(file.open(QIODevice::ReadOnly));
        contents << file.readAll();
    }
    return contents;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray raw = fuzz::bytes(data, size);
    const QByteArray fixed = withChecksum(raw);
    const std::optional<QList<host::HistoryRecord>> fromRaw = decode(raw);
    const std::optional<QList<host::HistoryRecord>> fromFixed = decode(fixed);
    if (fromRaw)
        checkRoundTrip(*fromRaw);
    if (fromFixed)
        checkRoundTrip(*fromFixed);

    QDir dir(fuzz::scratchDir());
    const QString sub = QStringLiteral("history");
    dir.mkpath(sub);
    dir.cd(sub);
    fuzz::writeFile(dir.filePath(host::HistoryFileName), raw);
    fuzz::writeFile(dir.filePath(host::HistoryBackupFileName), fixed);

    host::StatementHistory history;
    const QStringList messages = history.open(dir.path());
    const QList<host::HistoryRecord> opened = history.records();
    if (fromRaw)
        FUZZ_CHECK(opened == *fromRaw && messages.isEmpty());
    else if (fromFixed)
        FUZZ_CHECK(opened == *fromFixed && !messages.isEmpty());
    else
        FUZZ_CHECK(opened.isEmpty() && !messages.isEmpty());

    const QList<QByteArray> kept = filesIn(dir.path());
    FUZZ_CHECK_DETAIL(kept.contains(raw), QStringLiteral("the history file's bytes are gone"));
    FUZZ_CHECK_DETAIL(kept.contains(fixed), QStringLiteral("the backup's bytes are gone"));
    dir.removeRecursively();
    return 0;
}
