#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <optional>
#include <stdexcept>

namespace ui {

// A write that did not reach the file. what() is "Unable to write to <native file name>".
class IniWriteError : public std::runtime_error {
public:
    explicit IniWriteError(const QString &fileName);
    QString fileName() const { return m_fileName; }

private:
    QString m_fileName;
};

// An INI file read and written key by key, the way the program's settings have always
// been kept:
//
// - "[Section]" starts a section; the name is the text between '[' and the last ']',
//   without surrounding blanks. A line starting with '[' but without ']' is no header.
// - "key=value" lines: the key is the text before the first '=', the value the text after
//   it; blanks (spaces and tabs) around key and value are dropped, everything else is kept
//   as written: no quotes removed, no escapes. Leading or trailing blanks of a value
//   therefore do not survive a write and a read; blanks inside it do.
// - Lines starting with ';' or '#' are comments. Comments, blank lines, lines without
//   '=', keys before the first section and unknown sections are never interpreted and are
//   written back byte for byte.
// - Section and key names are compared ignoring case; the first section of a name and
//   the first key of a name within it count, later duplicates are kept but not seen.
// - Lines may end in CR LF or LF, each line keeps its own ending; lines the store adds use
//   the ending of the file's first line, CR LF for a file that has none yet. Text is UTF-8;
//   a leading byte order mark is kept. Lines are held as bytes, so lines in another
//   encoding are preserved too.
// - A missing or unreadable file reads as empty.
//
// Every write goes to the disk at once, through a temporary file in the same directory
// that is flushed and renamed over the old one, so the old file stays whole when a write
// fails. Reads and writes first compare the file on disk with the copy held in memory and
// parse it again when someone else changed it, so several stores on one file, in this or
// another process, keep each other's changes.
class IniFile {
public:
    explicit IniFile(const QString &fileName);

    QString fileName() const { return m_fileName; }

    QString readString(const QString &section, const QString &key, const QString &defaultValue = {}) const;
    bool valueExists(const QString &section, const QString &key) const;

    // Replaces the value of the key in place (the text up to the '=' and the blanks after it
    // stay as they were), or adds "key=value" after the last key of the section (right
    // after its header when it has none), or adds the section at the end of the file, after
    // a blank line. Line breaks inside the value become blanks, since a value is one line.
    // A write that would not change the file leaves it untouched.
    // Throws IniWriteError when the file cannot be written; the file and this store then
    // keep their previous content.
    void writeString(const QString &section, const QString &key, const QString &value);

    // What makes the file on disk damaged rather than merely hand-written: binary data (a NUL
    // or another control character than tab, CR and LF), a section header without its ']',
    // or a line that is neither blank, a comment, a header nor key=value. Bytes of another
    // encoding than UTF-8 are no damage: lines are kept as bytes. line is 1-based.
    struct Damage {
        int line;
        QString reason;
    };
    std::optional<Damage> damage() const;

    // Read-only: writes change what this store holds but never the file.
    void setReadOnly(bool readOnly) { m_readOnly = readOnly; }
    bool readOnly() const { return m_readOnly; }
    // Holds no settings from now on, whatever the file says, until the file changes.
    void forgetContent();

private:
    struct Line {
        enum Kind { Other, Section, Key };
        Line() = default;
        Line(const QByteArray &text, const QByteArray &eol) : text(text), eol(eol) {}
        QByteArray text; // without the line ending
        QByteArray eol;  // "\r\n", "\n"; for a last line "\r" (cut in its break) or empty
        Kind kind = Other;
        QString name; // section or key name, without blanks
    };

    // Reads the file when it differs from what is held; false when it exists but cannot be read.
    bool refresh() const;
    void parse(const QByteArray &content) const;
    // Gives a last line the whole break a following line needs: a cut "\r" becomes "\r\n"
    // (so its text reads the same again), no break the file's own.
    void completeBreak(Line &line) const;
    QByteArray serialize(const QList<Line> &lines) const;
    // Index of the section header, or -1.
    qsizetype findSection(const QString &section) const;
    // Index of the key line in the section starting at `header`, or -1.
    qsizetype findKey(qsizetype header, const QString &key) const;
    void save(const QByteArray &content) const;

    QString m_fileName;
    mutable QByteArray m_content; // the file as last read or written
    mutable bool m_loaded = false;
    mutable bool m_bom = false;
    mutable QByteArray m_eol;
    mutable QList<Line> m_lines;
    bool m_readOnly = false;
};

} // namespace ui
