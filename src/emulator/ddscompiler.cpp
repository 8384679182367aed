#include "emulator/ddscompilerimpl.h"

#include <algorithm>
#include <utility>

// Diagnostics. The ids are this compiler's own (the host's DDS diagnostics live in the CPD7
// range, but their real numbers are not known here); severities use the host's scale.
//
//   id       sev  text (&1... substituted)
//   CPD7901  30   Form type &1 in position 6 not valid; A or blank expected.
//   CPD7902  30   Name type &1 in position 17 not valid for a physical file.
//   CPD7903  30   &1 appears before the record format.
//   CPD7904  30   Only one record format allowed in a physical file; &1 not accepted.
//   CPD7905  30   No record format found.
//   CPD7906  30   Record format &1 has no fields.
//   CPD7907  30   Name missing. / Name &1 is longer than 10 characters. / Name &1 not valid.
//   CPD7908  30   Field &1 already defined in the record format.
//   CPD7909  30   Length missing for field &1.
//   CPD7910  30   Length &1 not valid (non-numeric, out of range for the type, or given for L/T/Z).
//   CPD7911  30   Decimal positions &1 not valid (non-numeric, above the length, or not allowed).
//   CPD7912  30   Data type &1 of field &2 not valid.
//   CPD7913  30   Data type &1 of field &2 not supported (H 5 J E).
//   CPD7914  30   Binary field &1 has decimal positions; scaled binary is not supported.
//   CPD7915  30   Key field &1 is not a field of record format &2.
//   CPD7916  30   Key field &1 given more than once.
//   CPD7917  30   Field &1 follows the key fields.
//   CPD7918  30   Keyword &1 not valid for a physical file.
//   CPD7919  30   Keyword &1 not allowed on this entry (wrong level or data type).
//   CPD7920  30   Keyword &1 given more than once.
//   CPD7921  30   Parameter values of keyword &1 missing, too many or not valid.
//   CPD7922  30   Parentheses not balanced.
//   CPD7923  30   Closing quote missing.
//   CPD7924  30   Keyword syntax not valid (keyword expected / blank expected).
//   CPD7925  30   Continuation line expected after line &1.
//   CPD7926  30   Positions &1-&2 must be blank (or hold a value a physical file allows).
//   CPD7927  30   R in position 29 without REF or REFFLD, or REFFLD without R.
//   CPD7928  30   DFT value &1 not valid for field &2.
//   CPD7929  30   UNIQUE given but the file has no key fields.
//   CPD7930  30   Record length &1 exceeds 32766 bytes.
//   CPD7931  30   Referenced file &1 not found.
//   CPD7932  30   Referenced field &1 not found in &2.
//   CPD7933  30   Record format &1 not found in referenced file &2.
//   CPD7934  30   ALIAS name &1 not valid, or the same as another field's name or alias.
//   CPD7935  30   EDTCDE or EDTWRD not valid for field &1 (value, data type, or both given).
//   CPD7936  30   FORMAT: record name differs from the shared format, or fields given with it.
//   CPD7950  10   Keyword &1 ignored.
//   CPD7951  10   Text of keyword &1 truncated to &2 characters.
//
// FIFO/LIFO/FCFO and the key keywords ABSVAL, SIGNED, UNSIGNED, DIGIT, ZONE and NOALTSEQ
// are accepted with CPD7950: the store orders keys by value only. REF names a file that is
// looked up only when a field refers to it, so a REF nobody uses is not checked.

namespace emu {

namespace ddsc {

namespace {

struct KeywordDef {
    const char *name;
    int minParams;
    int maxParams; // -1: no upper limit
    unsigned levels;
    bool quoted;  // every parameter must be a quoted string
    bool ignored; // accepted without effect; warned so that nobody relies on it
};

// Keywords a physical file accepts here. Those that only matter to display programs or to
// other file types are accepted as long as their syntax is sound.
const KeywordDef keywordDefs[] = {
    {"UNIQUE", 0, 0, AtFile, false, false},
    {"REF", 1, 2, AtFile, false, false},
    {"FIFO", 0, 0, AtFile, false, true},
    {"LIFO", 0, 0, AtFile, false, true},
    {"FCFO", 0, 0, AtFile, false, true},
    {"CCSID", 1, 5, AtFile | AtField, false, false},
    {"TEXT", 1, 1, AtRecord | AtField, true, false},
    {"FORMAT", 1, 1, AtRecord, false, false},
    {"COLHDG", 1, 3, AtField, true, false},
    {"ALWNULL", 0, 0, AtField, false, false},
    {"VARLEN", 0, 1, AtField, false, false},
    {"DFT", 1, 1, AtField, false, false},
    {"EDTCDE", 1, 2, AtField, false, false},
    {"EDTWRD", 1, 1, AtField, true, false},
    {"DATFMT", 1, 1, AtField, false, false},
    {"DATSEP", 1, 1, AtField, false, false},
    {"TIMFMT", 1, 1, AtField, false, false},
    {"TIMSEP", 1, 1, AtField, false, false},
    {"FLTPCN", 1, 1, AtField, false, false},
    {"REFSHIFT", 1, 1, AtField, false, false},
    {"CHECK", 1, -1, AtField, false, false},
    {"RANGE", 2, 2, AtField, false, false},
    {"VALUES", 1, -1, AtField, false, false},
    {"COMP", 2, 2, AtField, false, false},
    {"CMP", 2, 2, AtField, false, false},
    {"ALIAS", 1, 1, AtField, false, false},
    {"REFFLD", 1, 2, AtField, false, false},
    {"DESCEND", 0, 0, AtKey, false, false},
    {"ABSVAL", 0, 0, AtKey, false, true},
    {"SIGNED", 0, 0, AtKey, false, true},
    {"UNSIGNED", 0, 0, AtKey, false, true},
    {"DIGIT", 0, 0, AtKey, false, true},
    {"ZONE", 0, 0, AtKey, false, true},
    {"NOALTSEQ", 0, 0, AtKey, false, true},
};

const KeywordDef *findKeyword(const QString &name)
{
    for (const KeywordDef &d : keywordDefs)
        if (name == QLatin1String(d.name))
            return &d;
    return nullptr;
}

QString rightTrimmed(const QString &s)
{
    int n = s.size();
    while (n > 0 && s[n - 1].isSpace())
        --n;
    return s.left(n);
}

} // namespace

bool isNameStart(QChar c)
{
    return (c >= u'A' && c <= u'Z') || c == u'$' || c == u'#' || c == u'@';
}

bool isValidName(const QString &n)
{
    if (n.isEmpty() || n.size() > 10 || !isNameStart(n[0]))
        return false;
    return std::all_of(n.begin() + 1, n.end(),
                       [](QChar c) { return isNameStart(c) || (c >= u'0' && c <= u'9') || c == u'_'; });
}

bool isKeywordChar(QChar c)
{
    return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9');
}

bool allDigits(const QString &s)
{
    return !s.isEmpty() && std::all_of(s.begin(), s.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

QString ddsCcsidOptionsError(const QList<Param> &options)
{
    bool length = false, conversion = false, normalize = false;
    for (int i = 0; i < options.size(); ++i) {
        const QString v = options[i].text.toUpper();
        bool *seen = v == u"*CONVERT" || v == u"*NOCONVERT" ? &conversion
                     : v == u"*NORMALIZE"                   ? &normalize
                                                            : &length;
        if (options[i].quoted || *seen)
            return QStringLiteral("value %1 not expected").arg(options[i].text);
        *seen = true;
        if (seen != &length || allDigits(v) || v == u"*MIN")
            continue;
        if (v != u"*LEN" || i + 1 >= options.size() || !allDigits(options[i + 1].text))
            return QStringLiteral("value %1 not expected").arg(options[i].text);
        ++i; // *LEN and its display positions
    }
    return QString();
}

void Compiler::addKeywordText(Entry &e, const QString &text, int line)
{
    for (QChar c : text) {
        e.kw += c;
        e.kwLines.append(line);
        if (c == u'\'')
            e.inQuote = !e.inQuote; // a doubled quote toggles twice
    }
}

// Splits the source into statements. Keyword lines (positions 7-44 blank) belong to the
// entry above them; a trailing + or - joins the next line's keyword area to the text.
void Compiler::readEntries()
{
    int current = -1;
    QChar pending;
    int pendingLine = 0;
    for (int i = 0; i < m_lines.size(); ++i) {
        const int ln = i + 1;
        QString s = m_lines[i];
        if (s.endsWith(u'\r'))
            s.chop(1);
        if (s.size() < 80)
            s = s.leftJustified(80);
        if (s[6] == u'*' || s.mid(6).trimmed().isEmpty())
            continue;
        if (s[5] != u'A' && s[5] != u' ')
            error("CPD7901", ln,
                  QStringLiteral("Form type %1 in position 6 not valid; A or blank expected.").arg(s[5]));

        const bool keywordLine = s.mid(6, 38).trimmed().isEmpty();
        if (!keywordLine) {
            if (!pending.isNull()) {
                error("CPD7925", pendingLine,
                      QStringLiteral("Continuation line expected after line %1.").arg(pendingLine));
                pending = QChar();
            }
            Entry e;
            e.line = ln;
            e.src = s;
            const QChar type = s[16];
            if (type == u'R')
                e.level = AtRecord;
            else if (type == u'K')
                e.level = AtKey;
            else if (type == u' ')
                e.level = AtField;
            else {
                e.level = AtNone;
                error("CPD7902", ln,
                      QStringLiteral("Name type %1 in position 17 not valid for a physical file.").arg(type));
            }
            m_entries.append(e);
            current = int(m_entries.size()) - 1;
        } else if (current < 0) {
            Entry e;
            e.level = AtFile;
            e.line = ln;
            m_entries.append(e);
            current = int(m_entries.size()) - 1;
        }

        Entry &e = m_entries[current];
        QString part = rightTrimmed(s.mid(44));
        if (pending == u'+') {
            int lead = 0;
            while (lead < part.size() && part[lead] == u' ')
                ++lead;
            part = part.mid(lead);
        } else if (pending.isNull() && !e.kw.isEmpty() && !part.isEmpty()) {
            part.prepend(u' ');
        }
        pending = QChar();
        if (part.endsWith(u'+') || part.endsWith(u'-')) {
            pending = part.back();
            pendingLine = ln;
            part.chop(1);
        }
        addKeywordText(e, part, ln);
        if (pending.isNull() && e.inQuote) {
            error("CPD7923", ln, QStringLiteral("Closing quote missing."));
            e.broken = true;
            e.inQuote = false;
        }
    }
    if (!pending.isNull())
        error("CPD7925", pendingLine, QStringLiteral("Continuation line expected after line %1.").arg(pendingLine));
}

bool Compiler::readParams(const Entry &e, int &i, Keyword &k)
{
    const QString &s = e.kw;
    const int n = int(s.size());
    auto lineAt = [&](int at) { return e.kwLines.value(std::min(at, n - 1), k.line); };
    for (;;) {
        while (i < n && s[i] == u' ')
            ++i;
        if (i >= n) {
            error("CPD7922", k.line, QStringLiteral("Parentheses of keyword %1 not balanced.").arg(k.name));
            return false;
        }
        if (s[i] == u')') {
            ++i;
            return true;
        }
        Param p;
        if (s[i] == u'\'') {
            const int line = lineAt(i);
            bool closed = false;
            for (++i; i < n; ++i) {
                if (s[i] != u'\'') {
                    p.text += s[i];
                } else if (i + 1 < n && s[i + 1] == u'\'') {
                    p.text += u'\'';
                    ++i;
                } else {
                    ++i;
                    closed = true;
                    break;
                }
            }
            if (!closed) {
                error("CPD7923", line, QStringLiteral("Closing quote missing."));
                return false;
            }
            p.quoted = true;
            if (i < n && s[i] != u' ' && s[i] != u')') {
                error("CPD7924", lineAt(i),
                      QStringLiteral("Blank expected after a quoted value of keyword %1.").arg(k.name));
                return false;
            }
        } else {
            // A word, or a nested parameter expression kept as written.
            const int start = i;
            int depth = 0;
            bool quote = false;
            for (; i < n; ++i) {
                const QChar c = s[i];
                if (c == u'\'')
                    quote = !quote;
                else if (quote)
                    continue;
                else if (c == u'(')
                    ++depth;
                else if (c == u')' && depth == 0)
                    break;
                else if (c == u')')
                    --depth;
                else if (c == u' ' && depth == 0)
                    break;
            }
            if (quote) {
                error("CPD7923", lineAt(start), QStringLiteral("Closing quote missing."));
                return false;
            }
            if (depth > 0) {
                error("CPD7922", k.line, QStringLiteral("Parentheses of keyword %1 not balanced.").arg(k.name));
                return false;
            }
            p.text = s.mid(start, i - start);
        }
        k.params.append(p);
    }
}

bool Compiler::parseKeywords(const Entry &e, QList<Keyword> &out)
{
    const QString &s = e.kw;
    const int n = int(s.size());
    int i = 0;
    for (;;) {
        while (i < n && s[i] == u' ')
            ++i;
        if (i >= n)
            return true;
        Keyword k;
        k.line = e.kwLines[i];
        const int start = i;
        while (i < n && isKeywordChar(s[i]))
            ++i;
        k.name = s.mid(start, i - start);
        if (k.name.isEmpty()) {
            if (s[i] == u'(' || s[i] == u')')
                error("CPD7922", k.line, QStringLiteral("Parentheses not balanced."));
            else
                error("CPD7924", k.line, QStringLiteral("Keyword expected at '%1'.").arg(s.mid(i, 10).trimmed()));
            return false;
        }
        if (i < n && s[i] == u'(') {
            k.parens = true;
            ++i;
            if (!readParams(e, i, k))
                return false;
        }
        if (i < n && s[i] != u' ') {
            if (s[i] == u')')
                error("CPD7922", k.line, QStringLiteral("Parentheses of keyword %1 not balanced.").arg(k.name));
            else
                error("CPD7924", e.kwLines[i], QStringLiteral("Blank expected after keyword %1.").arg(k.name));
            return false;
        }
        out.append(k);
    }
}

// The entry's keywords that are known, allowed at its level, unique and well-formed; the
// others are reported and dropped.
QList<Keyword> Compiler::keywordsOf(const Entry &e, unsigned level)
{
    QList<Keyword> parsed, out;
    if (e.broken)
        return out;
    parseKeywords(e, parsed); // keywords before a syntax error still count
    static const QHash<unsigned, QString> where = {{AtFile, QStringLiteral("the file level")},
                                                   {AtRecord, QStringLiteral("a record format")},
                                                   {AtField, QStringLiteral("a field")},
                                                   {AtKey, QStringLiteral("a key field")}};
    QSet<QString> seen;
    for (const Keyword &k : std::as_const(parsed)) {
        const KeywordDef *def = findKeyword(k.name);
        if (!def) {
            error("CPD7918", k.line, QStringLiteral("Keyword %1 not valid for a physical file.").arg(k.name));
            continue;
        }
        if (!(def->levels & level)) {
            error("CPD7919", k.line, QStringLiteral("Keyword %1 not allowed on %2.").arg(k.name, where.value(level)));
            continue;
        }
        if (seen.contains(k.name)) {
            error("CPD7920", k.line, QStringLiteral("Keyword %1 given more than once.").arg(k.name));
            continue;
        }
        seen.insert(k.name);
        const int count = int(k.params.size());
        if (def->maxParams == 0 && k.parens) {
            error("CPD7921", k.line, QStringLiteral("Keyword %1 takes no parameter values.").arg(k.name));
            continue;
        }
        if (count < def->minParams || (def->maxParams >= 0 && count > def->maxParams) || (k.parens && count == 0)) {
            error("CPD7921", k.line,
                  count == 0 ? QStringLiteral("Parameter value missing for keyword %1.").arg(k.name)
                             : QStringLiteral("Wrong number of parameter values for keyword %1.").arg(k.name));
            continue;
        }
        if (def->quoted && !std::all_of(k.params.begin(), k.params.end(), [](const Param &p) { return p.quoted; })) {
            error("CPD7921", k.line, QStringLiteral("Parameter values of keyword %1 must be quoted.").arg(k.name));
            continue;
        }
        if (def->ignored)
            message("CPD7950", Warning, k.line, QStringLiteral("Keyword %1 ignored.").arg(k.name));
        out.append(k);
    }
    return out;
}

// The name in positions 19-28. A name running on into position 29 is returned whole.
QString Compiler::nameOf(const Entry &e, bool &overflow) const
{
    const QString &s = e.src;
    QString name = s.mid(18, 10).trimmed();
    overflow = s[27] != u' ' && s[28] != u' ';
    if (overflow)
        for (int i = 28; i < s.size() && s[i] != u' '; ++i)
            name += s[i];
    return name;
}

bool Compiler::checkName(const Entry &e, const QString &name, bool overflow)
{
    if (name.isEmpty())
        error("CPD7907", e.line, QStringLiteral("Name missing."));
    else if (overflow || name.size() > 10)
        error("CPD7907", e.line, QStringLiteral("Name %1 is longer than 10 characters.").arg(name));
    else if (!isValidName(name))
        error("CPD7907", e.line, QStringLiteral("Name %1 not valid.").arg(name));
    else
        return true;
    return false;
}

void Compiler::requireBlank(const Entry &e, int from, int to, const QString &what)
{
    if (!e.src.mid(from - 1, to - from + 1).trimmed().isEmpty())
        error("CPD7926", e.line,
              QStringLiteral("Positions %1-%2 must be blank on %3.")
                  .arg(QString::number(from), QString::number(to), what));
}

void Compiler::requireRecord(const Entry &e, const QString &what)
{
    if (m_haveRecord || m_reportedNoRecord)
        return;
    error("CPD7903", e.line, QStringLiteral("%1 appears before the record format.").arg(what));
    m_reportedNoRecord = true;
}

QString Compiler::textParam(const Keyword &k, int index, int max)
{
    QString text = k.params[index].text;
    if (text.size() > max) {
        message("CPD7951", Warning, k.line,
                QStringLiteral("Text of keyword %1 truncated to %2 characters.").arg(k.name, QString::number(max)));
        text.truncate(max);
    }
    return text;
}

void Compiler::fileEntry(const Entry &e)
{
    for (const Keyword &k : keywordsOf(e, AtFile)) {
        if (k.name == u"UNIQUE") {
            m_spec.uniqueKeys = true;
            m_uniqueLine = k.line;
        } else if (k.name == u"CCSID") {
            const QString v = k.params[0].text.toUpper();
            const int ccsid = v == u"*HEX" ? 65535 : allDigits(v) ? v.toInt() : 0;
            if (ccsid < 1 || ccsid > 65535)
                error("CPD7921", k.line, QStringLiteral("CCSID %1 not valid.").arg(k.params[0].text));
            else
                m_fileCcsid = ccsid;
        } else if (k.name == u"REF") {
            const DdsQualified file = splitDdsQualified(k.params[0].text);
            const QString format = k.params.size() > 1 ? k.params[1].text : QString();
            if (!file.ok || (!format.isEmpty() && !isValidName(format)))
                error("CPD7921", k.line, QStringLiteral("REF value %1 not valid.").arg(k.params[0].text));
            else
                m_ref = RefFile{file.library, file.name, format};
        }
    }
}

void Compiler::recordEntry(const Entry &e)
{
    bool overflow = false;
    const QString name = nameOf(e, overflow);
    // A name running on into position 29 is refused below, as IBM's compiler refuses it.
    if (!overflow)
        requireBlank(e, 29, 44, QStringLiteral("a record format"));
    requireBlank(e, 8, 16, QStringLiteral("a physical file (conditioning)"));
    requireBlank(e, 18, 18, QStringLiteral("a physical file"));
    const bool valid = checkName(e, name, overflow);
    if (m_haveRecord) {
        error("CPD7904", e.line,
              QStringLiteral("Only one record format allowed in a physical file; %1 not accepted.").arg(name));
        return;
    }
    m_haveRecord = true;
    m_recordLine = e.line;
    if (valid)
        m_spec.format = name;
    for (const Keyword &k : keywordsOf(e, AtRecord)) {
        if (k.name == u"TEXT")
            m_spec.text = textParam(k, 0, 50);
        else if (k.name == u"FORMAT" && valid)
            shareFormat(k, name);
    }
}

void Compiler::keyEntry(const Entry &e)
{
    bool overflow = false;
    const QString name = nameOf(e, overflow);
    requireRecord(e, QStringLiteral("Key field %1").arg(name));
    m_inKeys = true;
    if (!checkName(e, name, overflow))
        return;
    requireBlank(e, 8, 16, QStringLiteral("a physical file (conditioning)"));
    requireBlank(e, 18, 18, QStringLiteral("a physical file"));
    requireBlank(e, 29, 44, QStringLiteral("a key field"));
    KeyField key;
    key.name = name;
    for (const Keyword &k : keywordsOf(e, AtKey))
        if (k.name == u"DESCEND")
            key.descending = true;
    if (!m_declared.contains(name)) {
        error("CPD7915", e.line,
              QStringLiteral("Key field %1 is not a field of record format %2.").arg(name, m_spec.format));
        return;
    }
    for (const KeyField &other : std::as_const(m_spec.keys)) {
        if (other.name == name) {
            error("CPD7916", e.line, QStringLiteral("Key field %1 given more than once.").arg(name));
            return;
        }
    }
    m_spec.keys.append(key);
}

void Compiler::finish()
{
    if (!m_haveRecord && !m_reportedNoRecord)
        error("CPD7905", std::max<int>(1, int(m_lines.size())), QStringLiteral("No record format found."));
    if (m_haveRecord && m_fieldEntries == 0 && !m_formatNamed)
        error("CPD7906", m_recordLine, QStringLiteral("Record format %1 has no fields.").arg(m_spec.format));
    if (m_spec.uniqueKeys && m_spec.keys.isEmpty() && m_uniqueLine > 0)
        error("CPD7929", m_uniqueLine, QStringLiteral("UNIQUE given but the file has no key fields."));
    if (m_recordLength > MaxRecordLength)
        error("CPD7930", m_recordLine,
              QStringLiteral("Record length %1 exceeds %2 bytes.")
                  .arg(QString::number(m_recordLength), QString::number(MaxRecordLength)));
}

DdsResult Compiler::run()
{
    readEntries();
    for (const Entry &e : std::as_const(m_entries)) {
        switch (e.level) {
        case AtFile:
            fileEntry(e);
            break;
        case AtRecord:
            recordEntry(e);
            break;
        case AtField:
            fieldEntry(e);
            break;
        case AtKey:
            keyEntry(e);
            break;
        default:
            break; // a name type we do not know: already reported
        }
    }
    finish();
    std::stable_sort(m_messages.begin(), m_messages.end(),
                     [](const DdsMessage &a, const DdsMessage &b) { return a.line < b.line; });
    DdsResult result;
    result.ok =
        std::none_of(m_messages.begin(), m_messages.end(), [](const DdsMessage &m) { return m.severity >= 20; });
    result.spec = m_spec;
    result.messages = m_messages;
    return result;
}

} // namespace ddsc

DdsResult compileDds(const QStringList &lines, const QString &library, const QString &file,
                     const DdsFileLookup &lookup)
{
    return ddsc::Compiler(lines, library, file, lookup).run();
}

} // namespace emu
