/*
 * Stores the statement history as a line-based text file ending in a SHA-256 line, and loads it
 * back into a two-field memory table. EncodeHistory and DecodeHistory convert between records and
 * bytes, and readHistoryFile sorts a file into missing, sound or bad. open tries the history file
 * first, then the finished temporary file of an interrupted save, then the backup, and collects
 * what the user must be told. save writes and syncs the temporary file, then turns the history
 * into the backup and the temporary file into the history. recordRun links a query window's view
 * to the table and saves each run.
 */
#include "host/historystore.h"

#include "platform/ownedfile.h"
#include "platform/platform.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

namespace host {

namespace {

// With FormatVersion this makes the first line, "ORVESTA-HISTORY 1", which DecodeHistory checks
// before anything else.
const QByteArray Magic = "ORVESTA-HISTORY";
const int FormatVersion = 1;
const QByteArray FieldsLine = "FIELDS DT text";
const QByteArray ChecksumTag = "SHA256 ";
// Written in place of the time of a record whose QDateTime is invalid; DecodeHistory maps it back
// to a default QDateTime.
const QByteArray NullTime = "-";

QString native(const QString &path)
{
    return QDir::toNativeSeparators(path);
}

// Reads one '\n'-terminated line from `pos`; false when there is none.
bool takeLine(const QByteArray &bytes, qsizetype &pos, qsizetype end, QByteArray &line)
{
    // end limits the search, so a line whose '\n' lies at or past end (the checksum line, for
    // instance) counts as missing; the returned line excludes the '\n'.
    const qsizetype nl = bytes.indexOf('\n', pos);
    if (nl < 0 || nl >= end)
        return false;
    line = bytes.mid(pos, nl - pos);
    pos = nl + 1;
    return true;
}

// Only 1 to 18 ASCII digits pass, so toLongLong cannot overflow (eighteen nines is below the
// qint64 maximum); signs, blanks and empty text fail, and "007" gives 7.
bool parseCount(const QByteArray &digits, qint64 &out)
{
    if (digits.isEmpty() || digits.size() > 18)
        return false;
    for (const char c : digits)
        if (c < '0' || c > '9')
            return false;
    bool ok = false;
    out = digits.toLongLong(&ok);
    return ok;
}

// Moves a bad file out of the way so the next save cannot turn it into the backup, and so
// it is still there for whoever wants to look at it.
QString keepAside(const QString &path, bool readOnly)
{
    // A read-only run leaves the files of the other instance alone; the returned text completes
    // the sentence of the caller's message.
    if (readOnly)
        return QStringLiteral("it was left as it is");
    // An empty name from platform::keepAside means the move did not happen.
    const QString target = platform::keepAside(path);
    return target.isEmpty() ? QStringLiteral("it could not be kept aside")
                            : QStringLiteral("kept as %1").arg(native(target));
}

// Missing means nothing exists at the path; Bad always comes with a reason; Sound means the
// records were decoded.
enum class Outcome { Missing, Sound, Bad };

// records is assigned only on Sound, because a throwing DecodeHistory never reaches the
// assignment.
Outcome readHistoryFile(const QString &path, QList<HistoryRecord> &records, QString &reason)
{
    if (!QFileInfo::exists(path))
        return Outcome::Missing;
    // A directory at the path is Bad, not Missing.
    if (!QFileInfo(path).isFile()) {
        reason = QStringLiteral("not a file");
        return Outcome::Bad;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        reason = file.errorString();
        return Outcome::Bad;
    }
    const QByteArray bytes = file.readAll();
    // readAll can return partial data, so a read error after it still makes the file Bad.
    if (file.error() != QFileDevice::NoError) {
        reason = file.errorString();
        return Outcome::Bad;
    }
    try {
        records = DecodeHistory(bytes, path);
        return Outcome::Sound;
    } catch (const HistoryFileError &e) {
        reason = e.reason();
        return Outcome::Bad;
    }
}

} // namespace

HistoryFileError::HistoryFileError(const QString &fileName, const QString &reason)
    : HostFailure(QStringLiteral("%1: %2").arg(native(fileName), reason), QString()), m_fileName(fileName),
      m_reason(reason)
{
}

// Example: one record with text "SELECT 1" gives the lines "ORVESTA-HISTORY 1", "FIELDS DT text",
// "COUNT 1", "<ISO time> 8", "SELECT 1" and "SHA256 <64 hex>". Because the length is in UTF-8
// bytes, the text may hold line breaks; the decoder reads it by length, not by line.
QByteArray EncodeHistory(const QList<HistoryRecord> &records)
{
    QByteArray out;
    out += Magic + ' ' + QByteArray::number(FormatVersion) + '\n';
    out += FieldsLine + '\n';
    out += "COUNT " + QByteArray::number(records.size()) + '\n';
    for (const HistoryRecord &record : records) {
        const QByteArray text = record.text.toUtf8();
        out += record.dt.isValid() ? record.dt.toString(Qt::ISODateWithMs).toLatin1() : NullTime;
        out += ' ' + QByteArray::number(text.size()) + '\n';
        out += text + '\n';
    }
    // The hash covers every byte before this line, including the '\n' after the last record.
    out += ChecksumTag + QCryptographicHash::hash(out, QCryptographicHash::Sha256).toHex() + '\n';
    return out;
}

// The checks run in order (header, then checksum, then layout), so a foreign or newer file is
// reported as such, and a damaged one is reported by its checksum before its layout is looked at.
QList<HistoryRecord> DecodeHistory(const QByteArray &bytes, const QString &fileName)
{
    // fail always throws, so each check that follows a fail call runs only when the earlier checks
    // passed.
    const auto fail = [&](const QString &reason) { throw HistoryFileError(fileName, reason); };

    qsizetype pos = 0;
    QByteArray line;
    if (!takeLine(bytes, pos, bytes.size(), line) || !line.startsWith(Magic + ' '))
        fail(QStringLiteral("not a statement history file"));
    qint64 version = 0;
    // The version is the text after "ORVESTA-HISTORY "; anything but digits there marks a foreign
    // file.
    if (!parseCount(line.mid(Magic.size() + 1), version))
        fail(QStringLiteral("not a statement history file"));
    if (version != FormatVersion)
        fail(QStringLiteral("unsupported history format version %1").arg(version));

    // The checksum line is the last line; everything before it is covered.
    if (!bytes.endsWith('\n'))
        fail(QStringLiteral("the file is incomplete"));
    // Searching back from size-2 skips the final '\n' and finds the one before the checksum line;
    // with none, -1+1 gives 0. For the bare header "ORVESTA-HISTORY 1\n" (18 bytes) sumStart is 0
    // and pos is 18, so the check below reports the file as incomplete.
    const qsizetype sumStart = bytes.lastIndexOf('\n', bytes.size() - 2) + 1;
    const QByteArray sumLine = bytes.mid(sumStart, bytes.size() - 1 - sumStart);
    if (sumStart < pos || !sumLine.startsWith(ChecksumTag))
        fail(QStringLiteral("the file is incomplete"));
    // toHex gives lowercase digits, so a checksum line written in uppercase does not match.
    const QByteArray expected = QCryptographicHash::hash(bytes.left(sumStart), QCryptographicHash::Sha256).toHex();
    if (sumLine.mid(ChecksumTag.size()) != expected)
        fail(QStringLiteral("the file is damaged (checksum mismatch)"));

    // The checksum holds, so what follows is our own writing; still check it strictly.
    const auto malformed = [&] { fail(QStringLiteral("the file is damaged (bad layout)")); };
    // Limiting every takeLine to sumStart keeps the layout lines from reaching into the checksum
    // line.
    if (!takeLine(bytes, pos, sumStart, line) || line != FieldsLine)
        malformed();
    qint64 count = 0;
    if (!takeLine(bytes, pos, sumStart, line) || !line.startsWith("COUNT ") || !parseCount(line.mid(6), count))
        malformed();

    QList<HistoryRecord> records;
    for (qint64 i = 0; i < count; ++i) {
        if (!takeLine(bytes, pos, sumStart, line))
            malformed();
        // The length is the text after the last blank; everything before it is the time (or "-").
        const qsizetype blank = line.lastIndexOf(' ');
        qint64 length = 0;
        // The text and its '\n' must fit before the checksum line, which keeps bytes.at(pos) below
        // in range; with sumStart-pos at 9, the largest length allowed is 8.
        if (blank < 0 || !parseCount(line.mid(blank + 1), length) || length > sumStart - pos - 1)
            malformed();
        const QByteArray when = line.left(blank);
        HistoryRecord record;
        // A time that does not parse makes the layout bad instead of yielding a record without a
        // time.
        if (when != NullTime) {
            record.dt = QDateTime::fromString(QString::fromLatin1(when), Qt::ISODateWithMs);
            if (!record.dt.isValid())
                malformed();
        }
        record.text = QString::fromUtf8(bytes.mid(pos, length));
        pos += length;
        if (bytes.at(pos) != '\n')
            malformed();
        ++pos;
        records.append(record);
    }
    // A count smaller than the number of records written leaves bytes before the checksum line,
    // which is also bad layout.
    if (pos != sumStart)
        malformed();
    return records;
}

// CR LF comes first in the pattern, so it becomes one blank; "a\r\n  b" becomes "a   b" and then
// "a b".
QString HistoryDisplayText(const QString &text)
{
    // The editor writes LF; files and pasted text may bring CR LF or a lone CR.
    static const QRegularExpression lineBreaks(QStringLiteral("\\r\\n|[\\r\\n]"));
    static const QRegularExpression blanks(QStringLiteral(" {2,}"));
    QString out = text;
    out.replace(lineBreaks, QStringLiteral(" "));
    return out.replace(blanks, QStringLiteral(" "));
}

// Only runs of spaces are merged; tabs and line breaks must match exactly, so "a  b" equals "a b"
// but "a\nb" does not.
bool HistoryTextsEqual(const QString &a, const QString &b)
{
    static const QRegularExpression blanks(QStringLiteral(" {2,}"));
    return QString(a).replace(blanks, QStringLiteral(" ")) == QString(b).replace(blanks, QStringLiteral(" "));
}

// The lambda holds its own copy of the needle; a default-constructed Filter is what the view takes
// as no filter.
db::MemTableView::Filter HistoryFilter(const QString &filterText)
{
    if (filterText.trimmed().isEmpty())
        return {};
    // Untrimmed: a leading blank is part of it. Comparing without case spares an upper-cased
    // copy of every statement at every keystroke.
    const QString needle = filterText;
    return [needle](const db::MemRow &row) {
        return row.value(StatementHistory::Text).toString().contains(needle, Qt::CaseInsensitive);
    };
}

// The field order DT, text matches the Field values DT = 0 and Text = 1 that records() and
// HistoryFilter use.
StatementHistory::StatementHistory()
    : m_table({db::MemField{QStringLiteral("DT"), QMetaType::QDateTime, 0},
               db::MemField{QStringLiteral("text"), QMetaType::QString, 0}})
{
}

QString StatementHistory::filePath() const
{
    return QDir(m_dataDir).filePath(HistoryFileName);
}
QString StatementHistory::backupPath() const
{
    return QDir(m_dataDir).filePath(HistoryBackupFileName);
}
QString StatementHistory::tempPath() const
{
    return QDir(m_dataDir).filePath(HistoryTempFileName);
}

// Replaces the whole table, keeping the order of the file.
void StatementHistory::load(const QList<HistoryRecord> &records)
{
    m_table.clear();
    for (const HistoryRecord &record : records)
        m_table.append({record.dt, record.text});
}

// Messages and table are cleared first, so reopening never mixes two histories or repeats old
// messages.
QStringList StatementHistory::open(const QString &dataDir)
{
    m_dataDir = dataDir;
    m_messages.clear();
    m_table.clear();

    QList<HistoryRecord> records;
    QString reason;
    const QString hst = filePath();
    const Outcome main = readHistoryFile(hst, records, reason);
    if (main == Outcome::Sound) {
        load(records);
        return m_messages;
    }
    // The bad history file is moved aside before the backup is read, so the next save cannot
    // rename it into the backup.
    if (main == Outcome::Bad)
        m_messages << QStringLiteral("The statement history %1 cannot be read (%2); %3.")
                          .arg(native(hst), reason, keepAside(hst, m_readOnly));

    // Between the two renames of a save the finished temporary file is the newest history.
    // A temporary file of anything else (or a broken one) is simply left for the next save.
    if (main == Outcome::Missing && QFileInfo::exists(backupPath())) {
        QList<HistoryRecord> pending;
        QString ignored;
        // The temporary file counts only when the history is missing and the backup exists, which
        // is the state save leaves between its two renames; its read errors are ignored.
        if (readHistoryFile(tempPath(), pending, ignored) == Outcome::Sound) {
            load(pending);
            m_messages << QStringLiteral("The statement history was taken from %1, left by an interrupted save.")
                              .arg(native(tempPath()));
            return m_messages;
        }
    }

    // The backup is read when the history file is missing or bad and no temporary file was taken;
    // records is still empty here because no earlier read was sound.
    const QString bak = backupPath();
    const Outcome backup = readHistoryFile(bak, records, reason);
    if (backup == Outcome::Sound) {
        load(records);
        m_messages << QStringLiteral("The statement history was taken from the backup %1.").arg(native(bak));
    } else if (backup == Outcome::Bad) {
        m_messages << QStringLiteral("The backup %1 cannot be read either (%2); %3. The history starts empty.")
                          .arg(native(bak), reason, keepAside(bak, m_readOnly));
    } else if (main == Outcome::Bad) {
        // When neither file exists, nothing is reported, so a first run starts empty without a
        // message.
        m_messages << QStringLiteral("There is no backup %1; the history starts empty.").arg(native(bak));
    }
    return m_messages;
}

void StatementHistory::save()
{
    // An unopened history has no directory; the error names only the bare file name.
    if (m_dataDir.isEmpty())
        throw HistoryFileError(HistoryFileName, QStringLiteral("the history has not been opened"));
    if (m_readOnly)
        return;

    const QString temp = tempPath();
    const QString hst = filePath();
    const QString bak = backupPath();
    const QByteArray bytes = EncodeHistory(records());

    QFile file(temp);
    // Each failure closes and deletes the partly written temporary file before throwing, so
    // neither the history nor the backup changes on a write failure.
    const auto fail = [&](const QString &name, const QString &reason) {
        if (file.isOpen())
            file.close();
        if (QFileInfo(temp).isFile())
            QFile::remove(temp);
        throw HistoryFileError(name, reason);
    };
    // Truncate: a temporary file left by an interrupted write is replaced, never extended.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        fail(temp, QStringLiteral("cannot create the file: %1").arg(file.errorString()));
    // A short write counts as a failure as well.
    if (file.write(bytes) != bytes.size() || !file.flush())
        fail(temp, QStringLiteral("cannot write the file: %1").arg(file.errorString()));
    // The data must be synced to disk before any rename makes it the history.
    if (!platform::syncToDisk(file))
        fail(temp, QStringLiteral("cannot flush the file to disk"));
    file.close();
    // close flushes the remaining buffers, so its error is checked too.
    if (file.error() != QFileDevice::NoError)
        fail(temp, QStringLiteral("cannot write the file: %1").arg(file.errorString()));

    // On the first save there is no history yet, so the temporary file is just renamed.
    if (QFileInfo::exists(hst)) {
        // QFile::rename does not overwrite an existing target, so the old backup has to be deleted
        // first.
        if (QFileInfo::exists(bak) && !QFile::remove(bak))
            fail(bak, QStringLiteral("cannot delete the old backup"));
        if (!QFile::rename(hst, bak))
            fail(hst, QStringLiteral("cannot rename it to %1").arg(native(bak)));
    }
    if (!QFile::rename(temp, hst)) {
        // Put the earlier history back where it was.
        if (!QFileInfo::exists(hst) && QFileInfo::exists(bak))
            QFile::rename(bak, hst);
        fail(hst, QStringLiteral("cannot rename %1 to it").arg(native(temp)));
    }
}

// Appends only; nothing is written to disk until the next save.
db::MemRowId StatementHistory::add(const QString &text, const QDateTime &when)
{
    return m_table.append({when, text});
}

QList<HistoryRecord> StatementHistory::records() const
{
    QList<HistoryRecord> out;
    out.reserve(m_table.rowCount());
    for (int i = 0; i < m_table.rowCount(); ++i) {
        const db::MemRow &row = m_table.row(i);
        out.append({row.value(DT).toDateTime(), row.value(Text).toString()});
    }
    return out;
}

// A bookmark of 0 means the view has no current record, so nothing is removed.
db::MemRowId StatementHistory::recordRun(db::MemTableView &view, const QString &text, const QDateTime &when)
{
    const db::MemRowId current = view.bookmark();
    if (current != 0 && HistoryTextsEqual(text, view.value(Text).toString()))
        m_table.remove(current);
    const db::MemRowId added = m_table.append({when, text});
    // The window's view follows its statement, so running it again moves it instead of
    // copying it. When the write fails the record stays in memory, like that of a failed
    // statement, and goes to disk with the next write.
    if (view.gotoBookmark(added) && view.position() == view.count() - 1)
        view.last(); // at the end, so Next has nowhere to go
    // When save throws, the removal and the appended row stay in the table and are written by the
    // next successful save.
    save();
    return added;
}

} // namespace host
