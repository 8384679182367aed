/*
 * Wraps one stream in a compound file with 512-byte sectors: a header, the stream's sectors, one
 * directory sector, then the sector table and, past 109 table sectors, DIFAT sectors. The stream
 * is copied from the remaining bytes of a list of devices. All sizes are worked out before
 * anything is written, because the header must name the table sectors up front. Any short write or
 * short read throws WriteError.
 */
#include "export/olefile.h"

#include "export/writer.h"

#include <QByteArray>
#include <QtEndian>

namespace dataexport {

namespace {

constexpr int sectorSize = 512;
constexpr quint32 freeSector = 0xFFFFFFFF;
constexpr quint32 endOfChain = 0xFFFFFFFE;
constexpr quint32 fatSector = 0xFFFFFFFD;
constexpr quint32 difatSector = 0xFFFFFFFC;
constexpr quint32 noStream = 0xFFFFFFFF;
constexpr int headerFatSlots = 109;
constexpr int entriesPerSector = sectorSize / 4;
// Below this size a stream would belong in the mini stream, which we never write.
constexpr qint64 miniStreamCutoff = 4096;

void putU16(QByteArray &b, int at, quint16 v) { qToLittleEndian(v, b.data() + at); }
void putU32(QByteArray &b, int at, quint32 v) { qToLittleEndian(v, b.data() + at); }

void write(QIODevice &out, const QByteArray &bytes)
{
    if (out.write(bytes) != bytes.size())
        throw WriteError(QStringLiteral("The file could not be written: %1").arg(out.errorString()));
}

QByteArray directoryEntry(const QString &name, quint8 type, quint32 child, quint32 start, quint32 size)
{
    QByteArray e(128, '\0');
    for (int i = 0; i < name.size() && i < 31; ++i)
        putU16(e, i * 2, name.at(i).unicode());
    // Length in bytes including the terminating null: Root Entry, with 10 characters, gives 22.
    putU16(e, 0x40, quint16((std::min<int>(name.size(), 31) + 1) * 2));
    e[0x42] = char(type);
    e[0x43] = 1; // black
    putU32(e, 0x44, noStream);
    putU32(e, 0x48, noStream);
    putU32(e, 0x4C, child);
    putU32(e, 0x74, start);
    putU32(e, 0x78, size);
    return e;
}

QByteArray emptyEntry()
{
    QByteArray e(128, '\0');
    putU32(e, 0x44, noStream);
    putU32(e, 0x48, noStream);
    putU32(e, 0x4C, noStream);
    return e;
}

} // namespace

void writeCompoundFile(QIODevice &out, const QString &streamName, const QList<QIODevice *> &parts)
{
    qint64 size = 0;
    // Only what remains from each device's current position is counted and copied.
    for (QIODevice *part : parts)
        size += part->size() - part->pos();
    // Rounded up to whole sectors and never below the cutoff: 10,000 bytes give 10,240, and 100
    // bytes give 4,096.
    const qint64 padded = std::max(miniStreamCutoff, (size + sectorSize - 1) / sectorSize * sectorSize);
    if (padded > qint64(0xFFFFFFFF))
        throw WriteError(QStringLiteral("The workbook stream is larger than 4 GB, more than an Excel 5.0 file can "
                                        "hold. Export fewer rows or choose XLSX."));
    const quint32 n = quint32(padded / sectorSize);
    quint32 fats = 1, difats = 0;
    // Grows the table until it has an entry for every sector, including its own and the DIFAT's.
    // Each table sector past the 109 in the header needs a share of a DIFAT sector, which holds
    // 127 numbers and a link. With n = 20, 22 entries are needed, so one table sector is enough.
    while (quint64(entriesPerSector) * fats < quint64(n) + 1 + fats + difats) {
        ++fats;
        difats = fats <= headerFatSlots ? 0 : (fats - headerFatSlots + entriesPerSector - 2) / (entriesPerSector - 1);
    }
    // Sector numbers count from the first sector after the header: stream 0 to n-1, then the
    // directory, the table and the DIFAT.
    const quint32 directory = n, firstFat = n + 1, firstDifat = n + 1 + fats;

    QByteArray header(sectorSize, '\0');
    const uchar magic[8] = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};
    std::copy(magic, magic + 8, header.begin());
    putU16(header, 0x18, 0x003E);
    putU16(header, 0x1A, 0x0003);
    putU16(header, 0x1C, 0xFFFE);
    putU16(header, 0x1E, 9);
    putU16(header, 0x20, 6);
    putU32(header, 0x2C, fats);
    putU32(header, 0x30, directory);
    putU32(header, 0x38, quint32(miniStreamCutoff));
    putU32(header, 0x3C, endOfChain);
    putU32(header, 0x44, difats ? firstDifat : endOfChain);
    putU32(header, 0x48, difats);
    for (int i = 0; i < headerFatSlots; ++i)
        putU32(header, 0x4C + i * 4, quint32(i) < fats ? firstFat + i : freeSector);
    write(out, header);

    qint64 copied = 0;
    for (QIODevice *part : parts) {
        QByteArray chunk;
        // Copies in 64 KiB chunks so the stream is never held in memory whole.
        while (!(chunk = part->read(1 << 16)).isEmpty()) {
            write(out, chunk);
            copied += chunk.size();
        }
    }
    if (copied != size)
        throw WriteError(QStringLiteral("The workbook could not be read back from its temporary file."));
    // Zero fill up to the padded length, which is also the size the directory records.
    write(out, QByteArray(padded - size, '\0'));

    QByteArray dir;
    // Entry 0 is the root, with entry 1, the stream, as its child; the two empty entries fill out
    // the 512-byte sector.
    dir += directoryEntry(QStringLiteral("Root Entry"), 5, 1, endOfChain, 0);
    dir += directoryEntry(streamName, 2, noStream, 0, quint32(padded));
    dir += emptyEntry();
    dir += emptyEntry();
    write(out, dir);

    // The sector table, one sector at a time.
    const quint32 used = n + 1 + fats + difats;
    for (quint32 f = 0; f < fats; ++f) {
        QByteArray sector(sectorSize, '\0');
        for (quint32 i = 0; i < quint32(entriesPerSector); ++i) {
            const quint32 s = f * entriesPerSector + i;
            quint32 v = freeSector;
            // Stream sectors chain to the next one, and the last stream sector and the lone
            // directory sector end their chains. Table and DIFAT sectors are marked as such, and
            // entries past used stay free.
            if (s + 1 < n)
                v = s + 1;
            else if (s + 1 == n || s == directory)
                v = endOfChain;
            else if (s >= firstFat && s < firstDifat)
                v = fatSector;
            else if (s >= firstDifat && s < used)
                v = difatSector;
            putU32(sector, int(i * 4), v);
        }
        write(out, sector);
    }
    for (quint32 d = 0; d < difats; ++d) {
        QByteArray sector(sectorSize, '\0');
        for (quint32 i = 0; i < quint32(entriesPerSector - 1); ++i) {
            const quint32 fat = headerFatSlots + d * (entriesPerSector - 1) + i;
            putU32(sector, int(i * 4), fat < fats ? firstFat + fat : freeSector);
        }
        // The last slot links to the next DIFAT sector, or ends the chain.
        putU32(sector, sectorSize - 4, d + 1 < difats ? firstDifat + d + 1 : endOfChain);
        write(out, sector);
    }
}

} // namespace dataexport
