// The alias file Orvesta.as4 as the program reads it at start-up, from its bytes on disk.
// Whatever it reads must come back unchanged from what it writes when the table is saved.
#include "fuzzsupport.h"
#include "host/aliasfile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes = fuzz::bytes(data, size);
    const QString path = host::AliasFilePath(fuzz::scratchDir());
    fuzz::writeFile(path, bytes);

    QList<host::AliasRecord> records;
    try {
        records = host::ReadAliasFile(path);
    } catch (const host::AliasFileError &e) {
        // The message names the line at fault (or the file as a whole) and why.
        FUZZ_CHECK_DETAIL(e.line() >= 0 && e.line() <= bytes.count('\n') + 1, e.text());
        FUZZ_CHECK(!e.reason().isEmpty());
        return 0;
    }
    if (bytes.isEmpty())
        FUZZ_CHECK(records.isEmpty());

    const QByteArray written = host::EncodeAliasTable(records);
    QList<host::AliasRecord> again;
    try {
        again = host::DecodeAliasTable(written, path);
    } catch (const host::AliasFileError &e) {
        fuzz::fail("the table written reads back", __FILE__, __LINE__, e.text());
    }
    FUZZ_CHECK(again == records);
    FUZZ_CHECK(host::EncodeAliasTable(again) == written);
    return 0;
}
