#pragma once

#include "db/hostfailure.h"
#include "db/memtable.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <exception>

namespace host {

inline const QString HistoryFileName = QStringLiteral("Orvesta.hst");
inline const QString HistoryBackupFileName = QStringLiteral("Orvesta.bak");
// Written first, then renamed into place; a name of its own, so that no other owned
// file's write can ever be renamed over the history.
inline const QString HistoryTempFileName = HistoryFileName + QStringLiteral(".$$$");

struct HistoryRecord {
    QDateTime dt; // local time
    QString text;

    bool operator==(const HistoryRecord &other) const = default;
};

// A history file that cannot be read or written; fileName() is the file concerned.
class HistoryFileError : public db::HostFailure {
public:
    HistoryFileError(const QString &fileName, const QString &reason);
    const QString &fileName() const { return m_fileName; }
    const QString &reason() const { return m_reason; }

private:
    QString m_fileName;
    QString m_reason;
};

// The file: a header line with the format version, a line naming the fields, the record
// count, each record as its time and the UTF-8 byte length of its text followed by the text,
// and last a SHA-256 line over every byte before it.
QByteArray EncodeHistory(const QList<HistoryRecord> &records);
// Raises HistoryFileError for a foreign, newer or damaged file; fileName only names it.
QList<HistoryRecord> DecodeHistory(const QByteArray &bytes, const QString &fileName);

// The grid's one-line form: every line break (CR LF, LF or CR) becomes a blank, then runs of
// blanks shrink to one.
QString HistoryDisplayText(const QString &text);
// Equal once every run of two or more blanks is one blank; case-sensitive.
bool HistoryTextsEqual(const QString &a, const QString &b);
// The record filter of a history view; empty (show all) when the text is only blanks.
db::MemTableView::Filter HistoryFilter(const QString &filterText);

// The statement history of the whole run: one memory table with the fields DT and text,
// persisted in the data directory. Query windows attach their own views to table().
class StatementHistory {
public:
    enum Field { DT = 0, Text = 1 };

    StatementHistory();
    StatementHistory(const StatementHistory &) = delete;
    StatementHistory &operator=(const StatementHistory &) = delete;

    // Loads the history of dataDir. A missing file gives an empty history. A damaged or
    // foreign file is moved aside under a ".damaged-<time>" name (left where it is when
    // read-only) and the backup (or the finished temporary file of an interrupted write) is
    // used when sound. Returns what the user should be told; empty when all went well.
    // Never deletes a file.
    QStringList open(const QString &dataDir);
    const QStringList &messages() const { return m_messages; }
    const QString &dataDir() const { return m_dataDir; }
    QString filePath() const;
    QString backupPath() const;
    QString tempPath() const;

    // Writes the whole table to the temporary file, flushed to disk, then deletes the
    // backup, renames the history file to the backup and the temporary file to the history
    // file. Raises HistoryFileError naming the file on failure; the earlier history file is
    // left as it was. A read-only history writes nothing.
    void save();

    // Read-only: the run keeps its statements in memory and never touches the files (the
    // data directory belongs to another running instance).
    void setReadOnly(bool readOnly) { m_readOnly = readOnly; }
    bool readOnly() const { return m_readOnly; }

    db::MemRowId add(const QString &text, const QDateTime &when = QDateTime::currentDateTime());
    QList<HistoryRecord> records() const;

    // Run Query's record step, before the statement runs: drops the view's current record
    // when its text equals `text` (up to runs of blanks), appends the statement, moves the
    // view to it and saves. When the save fails the error is raised (the statement must then
    // not run); the record stays and the files are left as they were.
    db::MemRowId recordRun(db::MemTableView &view, const QString &text,
                           const QDateTime &when = QDateTime::currentDateTime());

    db::MemTable &table() { return m_table; }
    const db::MemTable &table() const { return m_table; }

private:
    void load(const QList<HistoryRecord> &records);

    db::MemTable m_table;
    QString m_dataDir;
    QStringList m_messages;
    bool m_readOnly = false;
};

} // namespace host
