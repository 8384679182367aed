#pragma once

// The DDS compiler's inner parts, shared by its source files (ddscompiler.cpp reads the
// entries and keywords, ddsfield.cpp builds the fields). Not for use elsewhere.

#include "emulator/ddscompiler.h"
#include "emulator/ddsdefault.h"

#include <QHash>
#include <QSet>
#include <optional>

namespace emu::ddsc {

constexpr int Error = 30;
constexpr int Warning = 10;
constexpr int MaxRecordLength = 32766;

enum Level : unsigned { AtFile = 1, AtRecord = 2, AtField = 4, AtKey = 8, AtNone = 0 };

struct Param {
    QString text; // quoted strings without their quotes, doubled quotes undone
    bool quoted = false;
};

struct Keyword {
    QString name;
    QList<Param> params;
    bool parens = false;
    int line = 0;
};

// One statement: a positional entry (or the file-level keywords before the first one) and
// the keyword text gathered from it and its continuation lines.
struct Entry {
    unsigned level = AtFile;
    int line = 0;
    QString src;        // the positional line, padded to 80
    QString kw;         // keyword text of all lines, joined
    QList<int> kwLines; // source line of every character of kw
    bool inQuote = false;
    bool broken = false; // keyword text unusable after a string left open
};

bool allDigits(const QString &s);
// The text of an error in the CCSID keyword's values after the CCSID (display length, *MIN,
// *LEN n, *CONVERT, *NOCONVERT, *NORMALIZE), or empty when they are sound.
QString ddsCcsidOptionsError(const QList<Param> &options);
bool isNameStart(QChar c);
bool isValidName(const QString &n); // a DDS name: 1-10 characters, A-Z $ # @ first
bool isKeywordChar(QChar c);

// The file named by REF: where fields with R in position 29 are looked up.
struct RefFile {
    QString library; // empty: the library list
    QString file;
    QString format; // empty: the file's only format
};

class Compiler {
public:
    Compiler(const QStringList &lines, const QString &library, const QString &file, DdsFileLookup lookup)
        : m_lines(lines), m_lookup(std::move(lookup))
    {
        m_spec.library = library;
        m_spec.name = file;
        m_spec.kind = FileKind::Physical;
    }

    DdsResult run();

private:
    void message(const char *id, int severity, int line, const QString &text)
    {
        m_messages.append({QString::fromLatin1(id), severity, line, text});
    }
    void error(const char *id, int line, const QString &text) { message(id, Error, line, text); }

    void readEntries();
    void addKeywordText(Entry &e, const QString &text, int line);
    bool parseKeywords(const Entry &e, QList<Keyword> &out);
    bool readParams(const Entry &e, int &i, Keyword &k);
    QList<Keyword> keywordsOf(const Entry &e, unsigned level);

    QString nameOf(const Entry &e, bool &overflow) const;
    bool checkName(const Entry &e, const QString &name, bool overflow);
    void requireBlank(const Entry &e, int from, int to, const QString &what);
    void requireRecord(const Entry &e, const QString &what);

    void fileEntry(const Entry &e);
    void recordEntry(const Entry &e);
    void fieldEntry(const Entry &e);
    void keyEntry(const Entry &e);
    void finish();

    QString textParam(const Keyword &k, int index, int max);
    void applyDefault(FieldDef &f, const Keyword *dft, int digits, const DdsFieldFormats &formats, int line);

    // References (ddsfield.cpp).
    const DdsFormat *referencedFile(const QString &library, const QString &file);
    std::optional<FieldDef> referencedField(const Entry &e, const QString &name, const Keyword *refFld);
    void shareFormat(const Keyword &k, const QString &recordName);
    void checkAlias(const Entry &e, FieldDef &f, const Keyword *alias);
    void checkEditing(FieldDef &f, const Keyword *code, const Keyword *word);
    bool textCcsid(FieldDef &f, QChar type, int keyword, int referenced, int line);

    const QStringList &m_lines;
    DdsFileLookup m_lookup;
    FileSpec m_spec;
    QList<DdsMessage> m_messages;
    QList<Entry> m_entries;

    bool m_haveRecord = false;
    bool m_reportedNoRecord = false;
    bool m_inKeys = false;
    int m_recordLine = 0;
    int m_uniqueLine = 0;
    int m_fieldEntries = 0;
    int m_fileCcsid = 0;
    int m_recordLength = 0;
    QSet<QString> m_declared; // every name given on a field line, valid or not
    std::optional<RefFile> m_ref;
    QHash<QString, std::optional<DdsFormat>> m_files; // looked-up files by "LIB/FILE"
    bool m_sharedFormat = false;                      // FORMAT gave the fields
    bool m_formatNamed = false;                       // FORMAT given, found or not
};

} // namespace emu::ddsc
