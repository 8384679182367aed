#pragma once

#include "db/hostfailure.h"

#include <QDateTime>
#include <QFile>
#include <QLocale>
#include <QString>
#include <QStringList>
#include <exception>
#include <functional>
#include <memory>

namespace host {

// A log file that cannot be opened, read or written.
class LogFileError : public db::HostFailure {
public:
    explicit LogFileError(const QString &text) : HostFailure(text, QString()) {}
};

// The system's long time format as a log line writes it: without a time-zone field (and
// the brackets or blanks that only framed it).
QString LogTimeFormat(const QLocale &locale);

// The activity log: one line per command, ending with CR LF, optionally time-stamped.
class TLogger {
public:
    enum TFileOpenMode { fmAppend, fmOverwrite, fmRead };

    TLogger();
    ~TLogger();
    TLogger(const TLogger &) = delete;
    TLogger &operator=(const TLogger &) = delete;

    bool Active() const { return m_active; }
    // true opens the file, false closes it; the same value again does nothing.
    void SetActive(bool active);

    const QString &FileName() const { return m_fileName; }
    // A different name while active closes the file.
    void SetFileName(const QString &fileName);

    TFileOpenMode OpenMode() const { return m_openMode; }
    void SetOpenMode(TFileOpenMode mode) { m_openMode = mode; }

    bool TimeStamp() const { return m_timeStamp; }
    void SetTimeStamp(bool timeStamp) { m_timeStamp = timeStamp; }

    // Source of the time stamp; the current local time unless replaced.
    std::function<QDateTime()> Now;

    // One line; the file must be open for writing.
    void WriteLine(const QString &text);
    // Replaces lines with the whole file and leaves it open for appending.
    void ReadAll(QStringList &lines);

private:
    void OpenFile();
    void CloseFile();

    bool m_active = false;
    QString m_fileName;
    TFileOpenMode m_openMode = fmAppend;
    bool m_timeStamp = true;
    std::unique_ptr<QFile> m_file;
};

} // namespace host
