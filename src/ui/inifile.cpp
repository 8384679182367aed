/*
 * Reads and edits an INI file while keeping every line it does not change byte for byte: comments,
 * blank lines, spacing, line endings and a leading Bom survive a rewrite. Each public call first
 * runs refresh(), which reparses only when the file's bytes differ from the copy in m_content.
 * parse() splits the bytes into Line records that serialize() joins back into the same bytes, so
 * writeString edits the record list and saves it whole through QSaveFile. Sections and keys are
 * found case-insensitively by their blank-trimmed names, and the first match wins.
 */
#include "ui/inifile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace ui {

namespace {

const QByteArray Bom("\xEF\xBB\xBF");
// Used as a new line's ending only when the file has no line ended by a line feed to copy from.
const QByteArray CrLf("\r\n");

bool isBlank(QChar c)
{
    return c == QLatin1Char(' ') || c == QLatin1Char('\t');
}

// Only spaces and tabs: other control characters belong to the value.
QString trimBlanks(const QString &s)
{
    qsizetype begin = 0;
    qsizetype end = s.size();
    while (begin < end && isBlank(s.at(begin)))
        ++begin;
    while (end > begin && isBlank(s.at(end - 1)))
        --end;
    return s.mid(begin, end - begin);
}

// Works on raw bytes, and an empty line counts as blank; writeString uses it to decide whether a
// new section needs a blank line before it.
bool isBlankLine(const QByteArray &text)
{
    for (char c : text)
        if (c != ' ' && c != '\t')
            return false;
    return true;
}

} // namespace

// The message shows the path with native separators, while m_fileName keeps it as given.
IniWriteError::IniWriteError(const QString &fileName)
    : std::runtime_error(
        QStringLiteral("Unable to write to %1").arg(QDir::toNativeSeparators(fileName)).toUtf8().toStdString()),
      m_fileName(fileName)
{
}

// Nothing is read here; the first call reads the file through refresh.
IniFile::IniFile(const QString &fileName) : m_fileName(fileName) {}

// A failed refresh leaves no lines, so an unreadable file gives defaultValue just as a missing key
// does. The value is everything after the first '=', blanks trimmed; e.g. "Font = Courier New "
// gives "Courier New".
QString IniFile::readString(const QString &section, const QString &key, const QString &defaultValue) const
{
    refresh();
    const qsizetype k = findKey(findSection(section), key);
    if (k < 0)
        return defaultValue;
    const QString line = QString::fromUtf8(m_lines.at(k).text);
    return trimBlanks(line.mid(line.indexOf(QLatin1Char('=')) + 1));
}

bool IniFile::valueExists(const QString &section, const QString &key) const
{
    refresh();
    return findKey(findSection(section), key) >= 0;
}

void IniFile::writeString(const QString &section, const QString &key, const QString &value)
{
    // Without the current content a rewrite would lose it.
    if (!refresh())
        throw IniWriteError(m_fileName);

    // Line breaks become spaces because a value ends at its line; e.g. "a\r\nb" is stored as "a
    // b", since the pair is replaced before the single characters.
    QString oneLine = value;
    oneLine.replace(QLatin1String("\r\n"), QLatin1String(" "));
    oneLine.replace(QLatin1Char('\r'), QLatin1Char(' '));
    oneLine.replace(QLatin1Char('\n'), QLatin1Char(' '));
    const QByteArray keyLine = trimBlanks(key).toUtf8() + '=' + oneLine.toUtf8();

    QList<Line> lines = m_lines;
    const qsizetype header = findSection(section);
    const qsizetype k = findKey(header, key);
    // An existing key keeps its own spelling and the blanks up to its value; only the value is
    // replaced, e.g. "Size =  10" becomes "Size =  12".
    if (k >= 0) {
        QByteArray &text = lines[k].text;
        qsizetype valueStart = text.indexOf('=') + 1;
        while (valueStart < text.size() && (text.at(valueStart) == ' ' || text.at(valueStart) == '\t'))
            ++valueStart;
        text = text.left(valueStart) + oneLine.toUtf8();
    } else if (header >= 0) {
        qsizetype after = header;
        for (qsizetype i = header + 1; i < lines.size() && lines.at(i).kind != Line::Section; ++i)
            if (lines.at(i).kind == Line::Key)
                after = i;
        // That line may be the file's last one with no ending; it gets one so that the new line
        // does not run onto it.
        completeBreak(lines[after]);
        lines.insert(after + 1, Line{keyLine, m_eol});
    } else {
        // A new section goes at the end, with one blank line before it unless the file already
        // ends with a blank line.
        if (!lines.isEmpty()) {
            completeBreak(lines.last());
            if (!isBlankLine(lines.last().text))
                lines.append(Line{QByteArray(), m_eol});
        }
        lines.append(Line{'[' + trimBlanks(section).toUtf8() + ']', m_eol});
        lines.append(Line{keyLine, m_eol});
    }

    const QByteArray content = serialize(lines);
    if (m_readOnly) {
        // m_content stays what the file holds, so the next refresh keeps these lines.
        parse(content);
        return;
    }
    // Content that has not changed is not saved again, so setting a key to the value it already
    // has leaves the file untouched.
    if (content == m_content && QFileInfo::exists(m_fileName))
        return;
    // save throws before m_lines and m_content change, so after a failed write the object still
    // shows the file as it is.
    save(content);
    parse(content);
    m_content = content;
}

// m_content still equals the file afterwards, so while the file's bytes stay the same refresh does
// not reparse: reads see no keys, and the next write saves only what it adds. The Bom flag is kept
// so that such a write starts with the Bom if the file did.
void IniFile::forgetContent()
{
    refresh();
    const bool bom = m_bom;
    parse(QByteArray());
    m_bom = bom;
}

// A check apart from parse that leaves the held lines untouched and reports the first bad line,
// counted from 1. A carriage return is allowed only at a line's end; anywhere else it counts as
// binary data, as does any control character except tab.
std::optional<IniFile::Damage> IniFile::damage() const
{
    QFile file(m_fileName);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt; // missing or unreadable: read as empty, as always
    QByteArray content = file.readAll();
    if (content.startsWith(Bom))
        content.remove(0, Bom.size());
    int lineNo = 0;
    for (const QByteArray &raw : content.split('\n')) {
        ++lineNo;
        const QByteArray text = raw.endsWith('\r') ? raw.left(raw.size() - 1) : raw;
        for (const char c : text) {
            if ((uchar(c) < 0x20 && c != '\t') || c == '\x7f')
                return Damage{lineNo, QStringLiteral("the file holds binary data")};
        }
        const QString line = trimBlanks(QString::fromUtf8(text));
        if (line.isEmpty() || line.startsWith(QLatin1Char(';')) || line.startsWith(QLatin1Char('#')))
            continue;
        if (line.startsWith(QLatin1Char('['))) {
            if (line.lastIndexOf(QLatin1Char(']')) <= 0)
                return Damage{lineNo, QStringLiteral("the section header is cut off")};
            continue;
        }
        // The '=' must follow at least one character, so "=value" has no key and is reported.
        if (line.indexOf(QLatin1Char('=')) <= 0)
            return Damage{lineNo, QStringLiteral("the line is neither a [section], key=value nor a ; comment")};
    }
    return std::nullopt;
}

// Returns false only when the file exists but cannot be read; the lines are then emptied and
// m_loaded cleared, so the next call parses afresh. A missing file reads as empty and succeeds,
// which lets writeString create it.
bool IniFile::refresh() const
{
    QFile file(m_fileName);
    QByteArray content;
    if (file.open(QIODevice::ReadOnly)) {
        content = file.readAll();
        if (file.error() != QFileDevice::NoError) {
            parse(QByteArray());
            m_loaded = false;
            return false;
        }
    } else if (file.exists()) {
        parse(QByteArray());
        m_loaded = false;
        return false;
    }
    // Reparses only on first load or when the bytes change, so edits that a read-only write keeps
    // in memory survive while the file stays the same.
    if (!m_loaded || content != m_content) {
        parse(content);
        m_content = content;
        m_loaded = true;
    }
    return true;
}

void IniFile::parse(const QByteArray &content) const
{
    m_lines.clear();
    m_eol.clear();
    m_bom = content.startsWith(Bom);
    qsizetype pos = m_bom ? Bom.size() : 0;
    // Each Line holds its text without the ending, and the ending itself: CrLf or a lone line
    // feed, or for a last line with no newline an empty ending or a lone CR.
    while (pos < content.size()) {
        Line line;
        const qsizetype newline = content.indexOf('\n', pos);
        if (newline < 0) {
            line.text = content.mid(pos);
            pos = content.size();
            // A file cut between CR and LF: the CR ends the line and is no part of its value.
            // It stays as written until a line has to follow (see completeBreak).
            if (line.text.endsWith('\r')) {
                line.text.chop(1);
                line.eol = QByteArray("\r");
            }
        } else {
            qsizetype end = newline;
            if (end > pos && content.at(end - 1) == '\r') {
                --end;
                line.eol = CrLf;
            } else {
                line.eol = QByteArray("\n");
            }
            line.text = content.mid(pos, end - pos);
            pos = newline + 1;
        }
        // New lines copy the ending of the first line that has a full one; a file with no such
        // line, an empty one included, gets CrLf.
        if (m_eol.isEmpty() && line.eol.endsWith('\n'))
            m_eol = line.eol;

        const QString s = trimBlanks(QString::fromUtf8(line.text));
        if (s.isEmpty() || s.startsWith(QLatin1Char(';')) || s.startsWith(QLatin1Char('#'))) {
            // comment or blank line
        } else if (const qsizetype close = s.lastIndexOf(QLatin1Char(']'));
                   s.startsWith(QLatin1Char('[')) && close > 0) {
            // The name lies between '[' and the last ']', trimmed; e.g. "[ Grid ] ; x" names Grid.
            line.kind = Line::Section;
            line.name = trimBlanks(s.mid(1, close - 1));
        } else if (const qsizetype eq = s.indexOf(QLatin1Char('=')); eq > 0) {
            // E.g. "  Size = 10" names Size; a line matching none of these keeps its default kind
            // and is carried through unchanged.
            line.kind = Line::Key;
            line.name = trimBlanks(s.left(eq));
        }
        m_lines.append(line);
    }
    if (m_eol.isEmpty())
        m_eol = CrLf;
}

// For lines as parse made them, this gives back exactly the bytes that were parsed, which is what
// lets writeString compare its result with m_content.
QByteArray IniFile::serialize(const QList<Line> &lines) const
{
    QByteArray out;
    if (m_bom)
        out += Bom;
    for (const Line &line : lines)
        out += line.text + line.eol;
    return out;
}

// Called on a line that gains a follower: a lone CR becomes CrLf, and a missing ending takes the
// file's own.
void IniFile::completeBreak(Line &line) const
{
    if (line.eol == "\r")
        line.eol = CrLf;
    else if (line.eol.isEmpty())
        line.eol = m_eol;
}

// Only the first matching header counts, so keys under a repeated section of the same name are
// never found.
qsizetype IniFile::findSection(const QString &section) const
{
    const QString name = trimBlanks(section);
    for (qsizetype i = 0; i < m_lines.size(); ++i)
        if (m_lines.at(i).kind == Line::Section && m_lines.at(i).name.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

// Scans from the line after the header up to the next header; a header of -1 makes a missing
// section read as a missing key.
qsizetype IniFile::findKey(qsizetype header, const QString &key) const
{
    if (header < 0)
        return -1;
    const QString name = trimBlanks(key);
    for (qsizetype i = header + 1; i < m_lines.size() && m_lines.at(i).kind != Line::Section; ++i)
        if (m_lines.at(i).kind == Line::Key && m_lines.at(i).name.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

// QSaveFile writes a temporary file and renames it over the target on commit, so a save that fails
// midway leaves the old file whole.
void IniFile::save(const QByteArray &content) const
{
    // QSaveFile refuses a read-only file itself, although a rename would replace it.
    QSaveFile file(m_fileName);
    // Without the fallback, a directory where no temporary file can be made fails the save instead
    // of having the target written in place.
    file.setDirectWriteFallback(false);
    if (!file.open(QIODevice::WriteOnly))
        throw IniWriteError(m_fileName);
    if (file.write(content) != content.size()) {
        // Discarding the temporary file after a short write leaves the target untouched.
        file.cancelWriting();
        throw IniWriteError(m_fileName);
    }
    if (!file.commit())
        throw IniWriteError(m_fileName);
}

} // namespace ui
