#include "export/exportrun.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryFile>
#include <cerrno>
#include <cstdio>
#include <cstring>

namespace dataexport {

namespace {

constexpr int FetchSize = 500;

// A file beside the target that takes the target's place on commit and is removed otherwise.
class TemporaryTarget {
public:
    explicit TemporaryTarget(const QString &target) : m_target(target)
    {
        const QFileInfo info(target);
        if (info.isDir())
            throw WriteError(QStringLiteral("Cannot write %1: it is a folder; choose a file name.").arg(target));
        m_file.setFileTemplate(info.absoluteDir().filePath(QLatin1Char('.') + info.fileName() +
                                                           QLatin1String(".XXXXXX")));
        if (!m_file.open())
            throw WriteError(QStringLiteral("Cannot write %1: %2").arg(target, m_file.errorString()));
        m_file.close();
    }

    QString fileName() const { return m_file.fileName(); }

    void commit()
    {
        // Files a user writes are readable by others, as any file of theirs is.
        QFile::setPermissions(m_file.fileName(), QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup |
                                                     QFile::ReadOther);
        // rename() replaces an existing target in one step: readers see the old or the new file.
        if (std::rename(QFile::encodeName(m_file.fileName()).constData(), QFile::encodeName(m_target).constData()) != 0)
            throw WriteError(
                QStringLiteral("Cannot write %1: %2").arg(m_target, QString::fromLocal8Bit(std::strerror(errno))));
        m_file.setAutoRemove(false);
    }

private:
    QString m_target;
    QTemporaryFile m_file;
};

} // namespace

namespace {

// Rows of a cursor into the writer as they are read.
class WriterSink : public db::RowSink {
public:
    explicit WriterSink(Writer &writer) : m_writer(writer) {}
    void row(const db::Cell *cells, int count) override { m_writer.rowCells(cells, count); }

private:
    Writer &m_writer;
};

// The export around `step`, which writes some rows, adds their count, and returns false once
// there are no more.
template <typename Step>
ExportResult exportWith(const ExportJob &job, Step &&step)
{
    std::optional<TemporaryTarget> target;
    if (!job.fileName.isEmpty())
        target.emplace(job.fileName);
    ExportResult result;
    job.writer->begin(target ? target->fileName() : QString(), job.columns, job.options);
    while (step(result.rows)) {
        if (job.progress && !job.progress(result.rows)) {
            result.cancelled = true;
            return result;
        }
    }
    job.writer->end();
    if (target)
        target->commit();
    result.notice = job.writer->notice();
    return result;
}

} // namespace

ExportResult runExport(const ExportJob &job, const RowSource &rows)
{
    db::Row row;
    return exportWith(job, [&](qint64 &written) {
        if (!rows(row))
            return false;
        job.writer->row(row);
        ++written;
        return true;
    });
}

ExportResult runExport(ExportJob job, db::Cursor &cursor)
{
    if (job.columns.isEmpty())
        job.columns = cursor.columns();
    // Cells, not values: the bulk of a long export is the conversion of every value.
    WriterSink sink(*job.writer);
    return exportWith(job, [&](qint64 &written) {
        if (cursor.atEnd())
            return false;
        const int n = cursor.fetchCells(FetchSize, sink);
        written += n;
        return n > 0;
    });
}

} // namespace dataexport
