/*
 * Times the export run writing BENCH/BIG to CSV against a raw loop that steps the member's SQLite
 * table and writes the same bytes with stdio. It also times a plain cursor walk against stepping
 * every row, and five other formats against the raw CSV time. exportOnce drives makeWriter,
 * openCursor and runExport, and reports the rows written and the change in resident memory around
 * one export. Failures are recorded when row counts disagree, when the two CSV files differ byte
 * for byte, or when growth passes 16 MiB. All output goes into one QTemporaryDir, which by default
 * removes itself when benchExport returns.
 */
#include "exportbench.h"

#include "db/connection.h"
#include "export/exportrun.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cstdio>
#include <cstring>

namespace bench {

namespace {

// This is the batch size of each fetch in the cursor walk.
constexpr int Fetch = 500;

// The same CSV as the writer's for BENCH/BIG: ID, NAME, CITY, AMOUNT (two decimals), QTY,
// CREATED (dd/MM/yyyy), quoted where a text needs it.
void rawField(std::FILE *out, const unsigned char *text, int bytes, bool trim = false)
{
    // CHAR comes padded from the store; the program's connections read it trimmed.
    while (trim && bytes > 0 && text[bytes - 1] == ' ')
        --bytes;
    // A field is quoted only when it holds a comma, double quote, CR or LF. Otherwise its bytes
    // are written unchanged.
    bool quote = false;
    for (int i = 0; i < bytes && !quote; ++i)
        quote = text[i] == ',' || text[i] == '"' || text[i] == '\r' || text[i] == '\n';
    if (!quote) {
        std::fwrite(text, 1, size_t(bytes), out);
        return;
    }
    std::fputc('"', out);
    for (int i = 0; i < bytes; ++i) {
        // Inside quotes each double quote is doubled, so a"b is written as "a""b".
        if (text[i] == '"')
            std::fputc('"', out);
        std::fputc(text[i], out);
    }
    std::fputc('"', out);
}

// Reads columns by position 0 to 5, in the order of the header line. It returns the number of data
// rows written, not counting the header.
qint64 rawCsv(sqlite3 *db, const QByteArray &select, const QString &path)
{
    std::FILE *out = std::fopen(QFile::encodeName(path).constData(), "wb");
    if (!out)
        throw std::runtime_error("cannot write the raw CSV file");
    sqlite3_stmt *stmt = nullptr;
    if (sqlite3_prepare_v2(db, select.constData(), int(select.size()), &stmt, nullptr) != SQLITE_OK)
        throw std::runtime_error(sqlite3_errmsg(db));
    std::fputs("\xEF\xBB\xBF" "ID,NAME,CITY,AMOUNT,QTY,CREATED\r\n", out);
    qint64 rows = 0;
    char number[64];
    while (sqlite3_step(stmt) == SQLITE_ROW) {
        std::fprintf(out, "%lld,", sqlite3_column_int64(stmt, 0));
        rawField(out, sqlite3_column_text(stmt, 1), sqlite3_column_bytes(stmt, 1), true);
        std::fputc(',', out);
        rawField(out, sqlite3_column_text(stmt, 2), sqlite3_column_bytes(stmt, 2));
        // An AMOUNT stored as an integer gets ".00" appended, and any other value is printed with
        // two decimals: 12 becomes "12.00", 3.5 becomes "3.50". The surrounding commas are part of
        // the same buffer.
        if (sqlite3_column_type(stmt, 3) == SQLITE_INTEGER)
            std::snprintf(number, sizeof number, ",%lld.00,", sqlite3_column_int64(stmt, 3));
        else
            std::snprintf(number, sizeof number, ",%.2f,", sqlite3_column_double(stmt, 3));
        std::fputs(number, out);
        std::fprintf(out, "%lld,", sqlite3_column_int64(stmt, 4));
        const char *date = reinterpret_cast<const char *>(sqlite3_column_text(stmt, 5));
        // A ten-character yyyy-MM-dd text is rearranged into dd/MM/yyyy from characters 8–9, 5–6
        // and 0–3. NULL or any other length leaves CREATED empty.
        if (date && std::strlen(date) == 10)
            std::fprintf(out, "%.2s/%.2s/%.4s\r\n", date + 8, date + 5, date);
        else
            std::fputs("\r\n", out);
        ++rows;
    }
    sqlite3_finalize(stmt);
    if (std::fclose(out) != 0)
        throw std::runtime_error("cannot write the raw CSV file");
    return rows;
}

// 16 << 20 is 16,777,216 bytes, that is 16 MiB.
constexpr qint64 MemoryGrowthLimit = 16 << 20;

struct ExportFigures {
    qint64 rows = 0;
    qint64 growth = 0;
};

ExportFigures exportOnce(db::Connection &c, dataexport::Format format, const QString &path)
{
    // Resident size is sampled before the writer and cursor are created and again after runExport
    // returns, so the growth covers the whole export.
    const qint64 before = residentBytes();
    const std::unique_ptr<dataexport::Writer> writer = dataexport::makeWriter(format);
    auto cursor = c.openCursor(BigSelect);
    dataexport::ExportJob job{writer.get(), path, {}, {}, [](qint64) { return true; }};
    const dataexport::ExportResult result = dataexport::runExport(job, *cursor);
    return {result.rows, residentBytes() - before};
}

QByteArray fileBytes(const QString &path)
{
    QFile f(path);
    // A file that cannot be opened reads as an empty array.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

QList<Outcome> benchExport(db::Connection &c, const BigFile &file)
{
    QTemporaryDir dir;
    const QString ours = dir.filePath(QStringLiteral("ours.csv"));
    const QString raw = dir.filePath(QStringLiteral("raw.csv"));

    Outcome csv;
    csv.name = QStringLiteral("export csv");
    csv.goal = 1.3;
    ExportFigures figures;
    csv.oursMs = bestMs(3, [&] {
        QElapsedTimer t;
        t.start();
        // figures keeps only the last of the three runs, and the row and memory checks below use
        // that run.
        figures = exportOnce(c, dataexport::Format::Csv, ours);
        return t.nsecsElapsed();
    });
    RawStore store(file.storePath);
    qint64 rawRows = 0;
    csv.rawMs = bestMs(3, [&] {
        QElapsedTimer t;
        t.start();
        rawRows = rawCsv(store.db(), file.rawSelect, raw);
        return t.nsecsElapsed();
    });
    if (figures.rows != file.rows || rawRows != file.rows)
        csv.failures << QStringLiteral("both should write %1 rows; ours wrote %2, the raw loop %3")
                            .arg(file.rows)
                            .arg(figures.rows)
                            .arg(rawRows);
    // The raw loop reads rows in storage order, as the cursor does without ORDER BY.
    if (fileBytes(ours) != fileBytes(raw))
        csv.failures << QStringLiteral("the two CSV files differ");
    csv.notes << QStringLiteral("ours: cursor + CSV writer + temporary file and rename; raw: step + stdio");
    csv.notes << QStringLiteral("memory: resident growth during the export %1 KiB").arg(figures.growth / 1024);
    if (figures.growth > MemoryGrowthLimit)
        csv.failures << QStringLiteral("the resident set grew by %1 KiB").arg(figures.growth / 1024);

    Outcome walk;
    walk.name = QStringLiteral("cursor walk");
    walk.goal = 5;
    qint64 walked = 0;
    walk.oursMs = bestMs(3, [&] {
        QElapsedTimer t;
        t.start();
        auto cursor = c.openCursor(BigSelect);
        walked = 0;
        while (!cursor->atEnd())
            walked += cursor->fetch(Fetch).size();
        return t.nsecsElapsed();
    });
    // step() with no count walks to the last row, so the raw side reads every row, as the cursor
    // walk does.
    walk.rawMs = bestMs(3, [&] {
        QElapsedTimer t;
        t.start();
        RawQuery q(store.db(), file.rawSelect);
        q.step();
        return t.nsecsElapsed();
    });
    if (walked != file.rows)
        walk.failures << QStringLiteral("the cursor gave %1 of %2 rows").arg(walked).arg(file.rows);
    walk.notes << QStringLiteral("ours: cursor fetch(%1) to the end, no writer; raw: step every row").arg(Fetch);
    // The ratio of walk time to CSV export time: for example, 40 ms against 100 ms prints 0.40. A
    // zero CSV time prints 0.
    walk.notes << QStringLiteral("the walk is %1 of the CSV export's time")
                      .arg(csv.oursMs > 0 ? walk.oursMs / csv.oursMs : 0, 0, 'f', 2);

    struct Other {
        const char *name;
        dataexport::Format format;
    };
    const Other others[] = {{"html", dataexport::Format::Html},
                            {"text", dataexport::Format::Text},
                            {"sylk", dataexport::Format::Sylk},
                            {"dif", dataexport::Format::Dif},
                            {"xlsx", dataexport::Format::Xlsx}};
    QList<Outcome> outcomes{csv, walk};
    for (const Other &other : others) {
        const QString path = dir.filePath(QLatin1String("ours.") + QLatin1String(other.name));
        Outcome o;
        o.name = QLatin1String("export ") + QLatin1String(other.name);
        o.goal = 2;
        // Every other format is compared with the raw CSV loop's time, because no raw writer
        // exists for them here.
        o.rawMs = csv.rawMs;
        ExportFigures f;
        o.oursMs = bestMs(2, [&] {
            QElapsedTimer t;
            t.start();
            f = exportOnce(c, other.format, path);
            return t.nsecsElapsed();
        });
        // Rows stream: what stays behind after the export is the writer's fixed buffers only.
        if (f.growth > MemoryGrowthLimit)
            o.failures << QStringLiteral("the resident set grew by %1 KiB").arg(f.growth / 1024);
        if (f.rows != file.rows)
            o.failures << QStringLiteral("%1 of %2 rows written").arg(f.rows).arg(file.rows);
        // The size ratio divides by at least 1 byte, so an empty or missing CSV file cannot cause
        // a division by zero.
        o.notes << QStringLiteral("raw: the raw CSV loop above; the file is %1x the CSV's bytes, memory growth %2 KiB")
                       .arg(double(QFileInfo(path).size()) / std::max<qint64>(1, QFileInfo(ours).size()), 0, 'f', 1)
                       .arg(f.growth / 1024);
        outcomes << o;
    }
    return outcomes;
}

} // namespace bench
