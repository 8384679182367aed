/*
 * Keeps an activity log in a file that TLogger owns, opening and closing it through SetActive,
 * with optional time stamps built from the system locale. OpenFile and CloseFile are the only
 * places where the file handle changes. ReadAll reopens the file for reading, then reopens it in
 * its earlier mode (append instead of overwrite). Every failure is raised as LogFileError.
 */
#include "host/logger.h"

#include <QLocale>

namespace host {

// Copies the format, keeping quoted text, and drops each run of 't' outside quotes, along with a
// "(" just before it when a ")" follows. Example: "HH:mm:ss (t)" becomes "HH:mm:ss " and is then
// trimmed to "HH:mm:ss"; leftover double blanks are merged.
QString LogTimeFormat(const QLocale &locale)
{
    const QString format = locale.timeFormat(QLocale::LongFormat);
    QString out;
    bool quoted = false;
    for (qsizetype i = 0; i < format.size(); ++i) {
        const QChar c = format.at(i);
        // The quote character is copied too, and an escaped '' toggles twice, so quoting stays
        // balanced.
        if (c == u'\'')
            quoted = !quoted;
        if (quoted || c != u't') {
            out += c;
            continue;
        }
        while (i + 1 < format.size() && format.at(i + 1) == u't')
            ++i;
        // "(t)": the brackets go with the zone.
        if (out.endsWith(u'(') && i + 1 < format.size() && format.at(i + 1) == u')') {
            out.chop(1);
            ++i;
        }
    }
    out = out.trimmed();
    while (out.contains(QLatin1String("  ")))
        out.replace(QLatin1String("  "), QLatin1String(" "));
    return out;
}

TLogger::TLogger() : Now([] { return QDateTime::currentDateTime(); }) {}

// CloseFile throws when its flush fails, and that cannot be allowed to leave a destructor.
TLogger::~TLogger()
{
    try {
        CloseFile();
    } catch (...) {
        // Nothing sensible to report while being destroyed.
    }
}

// Opening comes before m_active is set, so a failed open leaves the log inactive; closing clears
// m_active first, so a failed close leaves it inactive too.
void TLogger::SetActive(bool active)
{
    if (active == m_active)
        return;
    if (active) {
        OpenFile();
        m_active = true;
    } else {
        m_active = false;
        CloseFile();
    }
}

// The renamed log is not reopened; SetActive(true) must be called again.
void TLogger::SetFileName(const QString &fileName)
{
    if (fileName == m_fileName)
        return;
    if (m_active)
        SetActive(false);
    m_fileName = fileName;
}

void TLogger::OpenFile()
{
    // Closes any open handle first, which can throw if its last flush fails.
    CloseFile();
    // A log that does not exist yet is created, and later lines are appended by the same handle.
    if (m_openMode == fmAppend && !QFile::exists(m_fileName))
        m_openMode = fmOverwrite;
    QIODevice::OpenMode mode;
    switch (m_openMode) {
    case fmAppend:
        mode = QIODevice::WriteOnly | QIODevice::Append;
        break;
    case fmOverwrite:
        mode = QIODevice::WriteOnly | QIODevice::Truncate;
        break;
    case fmRead:
        mode = QIODevice::ReadOnly;
        break;
    }
    // m_file is set only after a successful open, so a failure leaves no handle; an empty name
    // fails whatever open would do.
    auto file = std::make_unique<QFile>(m_fileName);
    if (m_fileName.isEmpty() || !file->open(mode))
        throw LogFileError(QStringLiteral("Cannot open the log file \"%1\": %2").arg(m_fileName, file->errorString()));
    m_file = std::move(file);
}

void TLogger::CloseFile()
{
    if (!m_file)
        return;
    // The handle is moved out first, so m_file is null even when this throws.
    const std::unique_ptr<QFile> file = std::move(m_file);
    // A file opened for reading is not flushed; the error text is taken before close.
    const bool flushed = !file->isWritable() || file->flush();
    const QString error = file->errorString();
    file->close();
    if (!flushed)
        throw LogFileError(QStringLiteral("Cannot write the log file \"%1\": %2").arg(m_fileName, error));
}

void TLogger::WriteLine(const QString &text)
{
    // A log opened in fmRead mode rejects writes as well.
    if (!m_file || !m_file->isWritable())
        throw LogFileError(QStringLiteral("The log file \"%1\" is not open for writing").arg(m_fileName));
    QString line;
    if (m_timeStamp) {
        const QDateTime now = Now();
        const QLocale locale = QLocale::system();
        // Gives "<short date>-<time> - text" followed by CR LF.
        line = locale.toString(now.date(), QLocale::ShortFormat) + QLatin1Char('-')
               + locale.toString(now.time(), LogTimeFormat(locale)) + QLatin1String(" - ");
    }
    line += text;
    line += QLatin1String("\r\n");
    if (m_file->write(line.toUtf8()) < 0)
        throw LogFileError(
            QStringLiteral("Cannot write the log file \"%1\": %2").arg(m_fileName, m_file->errorString()));
}

// The log is active only while a file is open; when the read-mode open fails, the earlier mode is
// restored and the log stays inactive.
void TLogger::ReadAll(QStringList &lines)
{
    TFileOpenMode mode = m_openMode;
    CloseFile();
    m_active = false;
    m_openMode = fmRead;
    try {
        OpenFile();
    } catch (...) {
        m_openMode = mode; // a later activation must not open the log for reading
        throw;
    }
    m_active = true;

    lines.clear();
    // readLine keeps the '\n', and a CR before it is stripped as well, so LF and CR LF lines both
    // come out bare.
    while (!m_file->atEnd()) {
        QByteArray raw = m_file->readLine();
        if (raw.endsWith('\n'))
            raw.chop(1);
        if (raw.endsWith('\r'))
            raw.chop(1);
        lines << QString::fromUtf8(raw);
    }

    CloseFile();
    m_active = false;
    // Reopened for appending, so later lines follow what was just read.
    if (mode == fmOverwrite)
        mode = fmAppend;
    m_openMode = mode;
    OpenFile();
    m_active = true;
}

} // namespace host
