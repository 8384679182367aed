#include "emulator/clparser.h"

#include <QHash>

#include <algorithm>

namespace emu {

// Message ids raised here. CPD0043, CPD0071, CPD0072 and CPD0074 are fixed by the header.
// Where the host's exact id is not known we use a nearby id of the same family, so callers
// and tests can still tell the failures apart:
//   CPD0002 command name missing        CPD0003 command name not valid
//   CPD0004 label not valid             CPD0012 closing apostrophe missing
//   CPD0013 parentheses not balanced, or nested past MaxClListNesting
//   CPD0020 no delimiter after a value  CPD0044 keyword given twice
//   CPD0070 positional value after a keyword
// CPD0048 (list of values not valid) and CPD0074 for over-long values carry the host's
// own texts. CPD0074 is also used for "too many elements", with a text naming the limit.

namespace {

const QLatin1String kEscapeId("CPF0006");
const QLatin1String kEscapeText("Errors occurred in command.");

[[noreturn]] void fail(QList<ClError> diagnostics)
{
    throw ClFailure{std::move(diagnostics), ClError{kEscapeId, kEscapeText}};
}

bool isBlank(QChar c)
{
    return c.isSpace();
}

// Ends an unquoted token. ':' is not here: it only means something after the first token.
bool isTokenEnd(QChar c)
{
    return isBlank(c) || c == QLatin1Char('(') || c == QLatin1Char(')') || c == QLatin1Char('\'');
}

bool isNameStart(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= 'A' && u <= 'Z') || u == '$' || u == '#' || u == '@';
}

bool isNameChar(QChar c)
{
    const char16_t u = c.unicode();
    return isNameStart(c) || (u >= '0' && u <= '9') || u == '_' || u == '.';
}

// Parses one command string. Errors that leave the text unreadable (quotes, parentheses)
// stop at once; the others are collected so one run reports all of them, as the host does.
class Parser {
public:
    explicit Parser(const QString &text) : m_s(text) {}

    ClCommand parse()
    {
        ClCommand cmd;
        parseHeader(cmd);

        bool seenKeyword = false;
        int position = 0;
        for (;;) {
            skipBlanks();
            if (atEnd())
                break;
            const qsizetype start = m_pos;
            const QChar c = peek();
            ClParam param;
            if (c == QLatin1Char(')')) {
                unbalanced();
            } else if (c == QLatin1Char('(')) {
                // A positional parameter written as a list: (A B) gives the values A and B,
                // the same as KWD(A B) would.
                param.values = readList(1);
                expectTopDelimiter(start);
            } else if (c == QLatin1Char('\'')) {
                param.values << ClValue{ClValue::Quoted, readQuoted(), {}};
                if (peek() == QLatin1Char('(')) {
                    // 'ABC'(X): reads as a keyword that is no name; skip its list.
                    badKeyword(m_s.mid(start, m_pos - start));
                    readList(1);
                    expectTopDelimiter(start);
                    continue;
                }
                expectTopDelimiter(start);
            } else {
                const QString word = readWord().toUpper();
                if (peek() == QLatin1Char('(')) {
                    if (!isValidObjectName(word))
                        badKeyword(word);
                    param.keyword = word;
                    param.values = readList(1);
                    expectTopDelimiter(start);
                } else {
                    param.values << ClValue{ClValue::Word, word, {}};
                    expectTopDelimiter(start);
                }
            }

            if (!param.keyword.isEmpty()) {
                seenKeyword = true;
                cmd.params << param;
            } else if (seenKeyword) {
                m_diags << ClError{QStringLiteral("CPD0070"),
                                   QStringLiteral("Positional value %1 follows keyword parameters.")
                                       .arg(m_s.mid(start, m_pos - start))};
            } else {
                param.position = position++;
                cmd.params << param;
            }
        }

        if (!m_diags.isEmpty())
            fail(m_diags);
        return cmd;
    }

private:
    bool atEnd() const { return m_pos >= m_s.size(); }
    QChar peek() const { return atEnd() ? QChar() : m_s.at(m_pos); }

    void skipBlanks()
    {
        while (!atEnd() && isBlank(m_s.at(m_pos)))
            ++m_pos;
    }

    QString readWord()
    {
        const qsizetype start = m_pos;
        while (!atEnd() && !isTokenEnd(m_s.at(m_pos)))
            ++m_pos;
        return m_s.mid(start, m_pos - start);
    }

    // At the opening apostrophe; returns the content with doubled apostrophes undone.
    QString readQuoted()
    {
        QString out;
        ++m_pos;
        for (;;) {
            if (atEnd())
                stop(QStringLiteral("CPD0012"), QStringLiteral("Closing apostrophe missing."));
            const QChar c = m_s.at(m_pos);
            if (c == QLatin1Char('\'')) {
                if (m_pos + 1 < m_s.size() && m_s.at(m_pos + 1) == QLatin1Char('\'')) {
                    out += c;
                    m_pos += 2;
                    continue;
                }
                ++m_pos;
                return out;
            }
            out += c;
            ++m_pos;
        }
    }

    // At '(' opening a list `depth` levels deep; returns the elements up to the matching ')'.
    QList<ClValue> readList(int depth)
    {
        if (depth > MaxClListNesting)
            stop(QStringLiteral("CPD0013"),
                 QStringLiteral("Parentheses nested more than ") + QString::number(MaxClListNesting)
                     + QStringLiteral(" levels deep."));
        QList<ClValue> items;
        ++m_pos;
        for (;;) {
            skipBlanks();
            if (atEnd())
                unbalanced();
            const qsizetype start = m_pos;
            const QChar c = peek();
            if (c == QLatin1Char(')')) {
                ++m_pos;
                return items;
            }
            if (c == QLatin1Char('(')) {
                items << ClValue{ClValue::List, {}, readList(depth + 1)};
                // Nested lists may touch: ((A B)(C D)).
                if (peek() != QLatin1Char('('))
                    expectListDelimiter(start);
            } else if (c == QLatin1Char('\'')) {
                items << ClValue{ClValue::Quoted, readQuoted(), {}};
                expectListDelimiter(start);
            } else {
                items << ClValue{ClValue::Word, readWord().toUpper(), {}};
                expectListDelimiter(start);
            }
        }
    }

    void parseHeader(ClCommand &cmd)
    {
        skipBlanks();
        if (atEnd())
            missingName();
        qsizetype start = m_pos;
        QString word = readWord();
        const qsizetype colon = word.indexOf(QLatin1Char(':'));
        if (colon >= 0) {
            cmd.label = word.left(colon).toUpper();
            if (!isValidObjectName(cmd.label))
                m_diags << ClError{QStringLiteral("CPD0004"), QStringLiteral("Label %1 not valid.").arg(cmd.label)};
            // The command may follow the colon directly ("LBL:CRTLIB").
            m_pos = start + colon + 1;
            skipBlanks();
            if (atEnd())
                missingName();
            start = m_pos;
            word = readWord();
        }

        const QString upper = word.toUpper();
        const auto [library, name] = splitQualified(upper);
        const bool valid = !word.isEmpty() && isValidObjectName(name)
                           && (!upper.contains(QLatin1Char('/')) || isValidObjectName(library))
                           && upper.count(QLatin1Char('/')) <= 1 && (atEnd() || isBlank(peek()));
        if (!valid) {
            // Show what was written up to the next blank, e.g. CRTLIB(X) or 'ABC'.
            qsizetype end = m_pos;
            while (end < m_s.size() && !isBlank(m_s.at(end)))
                ++end;
            m_diags << ClError{QStringLiteral("CPD0003"),
                               QStringLiteral("Command name %1 not valid.").arg(m_s.mid(start, end - start).toUpper())};
            fail(m_diags);
        }
        cmd.library = library;
        cmd.name = name;
    }

    // After a top-level value: a blank or the end must follow.
    void expectTopDelimiter(qsizetype start)
    {
        if (atEnd() || isBlank(peek()))
            return;
        if (peek() == QLatin1Char(')'))
            unbalanced();
        notDelimited(start);
    }

    // After a list element: a blank, the list's ')' or the end (reported by the list) follow.
    void expectListDelimiter(qsizetype start)
    {
        if (atEnd() || isBlank(peek()) || peek() == QLatin1Char(')'))
            return;
        notDelimited(start);
    }

    [[noreturn]] void notDelimited(qsizetype start)
    {
        stop(QStringLiteral("CPD0020"), QStringLiteral("Character '%1' not valid following string '%2'.")
                                            .arg(QString(peek()), m_s.mid(start, m_pos - start)));
    }

    void badKeyword(const QString &keyword)
    {
        m_diags << ClError{QStringLiteral("CPD0043"),
                           QStringLiteral("Keyword %1 not valid for this command.").arg(keyword)};
    }

    [[noreturn]] void missingName() { stop(QStringLiteral("CPD0002"), QStringLiteral("Command name missing.")); }

    [[noreturn]] void unbalanced() { stop(QStringLiteral("CPD0013"), QStringLiteral("Parentheses not balanced.")); }

    [[noreturn]] void stop(const QString &id, const QString &text)
    {
        m_diags << ClError{id, text};
        fail(m_diags);
    }

    QString m_s;
    qsizetype m_pos = 0;
    QList<ClError> m_diags;
};

// Lists where the parameter takes none and elements longer than it allows; one message
// of each kind per parameter. A single-value parameter takes no list at all; one of
// several elements may itself be a list of simple values, but no deeper.
QList<ClError> shapeErrors(const QList<ClValue> &values, const ClParamDef &def)
{
    const QString keyword = def.keyword.toUpper();
    bool badList = false;
    QString tooLong;
    struct Level {
        const QList<ClValue> *items;
        int depth;
    };
    QList<Level> pending{{&values, 0}};
    while (!pending.isEmpty()) {
        const Level level = pending.takeLast();
        for (const ClValue &v : *level.items) {
            if (v.kind == ClValue::List) {
                if (def.maxElements <= 1 || level.depth > 0)
                    badList = true;
                pending.append({&v.items, level.depth + 1});
            } else if (def.maxLength > 0 && v.text.size() > def.maxLength && tooLong.isNull()) {
                tooLong = v.text;
            }
        }
    }
    QList<ClError> out;
    if (badList)
        out << ClError{QStringLiteral("CPD0048"), QStringLiteral("List of values not valid for parameter ") + keyword
                                                      + u'.'};
    if (!tooLong.isNull())
        out << valueTooLong(tooLong, keyword, def.maxLength);
    return out;
}

const QList<ClValue> *findValues(const ClBound &bound, const QString &keyword)
{
    for (const auto &p : bound.params) {
        if (p.first.compare(keyword, Qt::CaseInsensitive) == 0)
            return &p.second;
    }
    return nullptr;
}

} // namespace

ClCommand parseCl(const QString &text)
{
    return Parser(text).parse();
}

ClBound bindCl(const ClCommand &command, const ClCommandDef &def)
{
    QList<ClError> diags;
    QHash<int, QList<ClValue>> given; // definition index -> values
    const int positionalLimit = std::min<int>(def.maxPositional, def.params.size());
    bool overflowReported = false;

    auto indexOf = [&def](const QString &keyword) {
        for (int i = 0; i < def.params.size(); ++i) {
            if (def.params.at(i).keyword.compare(keyword, Qt::CaseInsensitive) == 0)
                return i;
        }
        return -1;
    };

    for (const ClParam &p : command.params) {
        int index = -1;
        if (p.keyword.isEmpty()) {
            if (p.position >= positionalLimit) {
                // One message for the whole overflow, like the host.
                if (!overflowReported)
                    diags << ClError{
                        QStringLiteral("CPD0071"),
                        QStringLiteral("More than %1 positional parameters specified.").arg(positionalLimit)};
                overflowReported = true;
                continue;
            }
            index = p.position;
        } else {
            index = indexOf(p.keyword);
            if (index < 0) {
                diags << ClError{QStringLiteral("CPD0043"),
                                 QStringLiteral("Keyword %1 not valid for this command.").arg(p.keyword.toUpper())};
                continue;
            }
        }

        const ClParamDef &pd = def.params.at(index);
        const QString keyword = pd.keyword.toUpper();
        // Also catches a value given positionally and again by keyword.
        if (given.contains(index)) {
            diags << ClError{QStringLiteral("CPD0044"),
                             QStringLiteral("Keyword %1 specified more than once.").arg(keyword)};
            continue;
        }
        if (p.values.size() > pd.maxElements) {
            diags << ClError{QStringLiteral("CPD0074"), QStringLiteral("More than ") + QString::number(pd.maxElements)
                                                            + QStringLiteral(" elements specified for parameter ")
                                                            + keyword + u'.'};
        }
        diags += shapeErrors(p.values, pd);
        given.insert(index, p.values);
    }

    for (int i = 0; i < def.params.size(); ++i) {
        const ClParamDef &pd = def.params.at(i);
        // KWD() names the parameter but gives it nothing, which does not satisfy it.
        if (pd.required && given.value(i).isEmpty())
            diags << ClError{QStringLiteral("CPD0072"),
                             QStringLiteral("Parameter %1 required.").arg(pd.keyword.toUpper())};
    }

    if (!diags.isEmpty())
        fail(diags);

    ClBound bound;
    bound.commandName = command.name;
    for (int i = 0; i < def.params.size(); ++i) {
        if (given.contains(i))
            bound.params.append({def.params.at(i).keyword.toUpper(), given.value(i)});
    }
    return bound;
}

ClError valueTooLong(const QString &value, const QString &keyword, int maxLength)
{
    return ClError{QStringLiteral("CPD0074"), QStringLiteral("Value '") + value.left(10) + QStringLiteral("' for ")
                                                  + keyword + QStringLiteral(" exceeds ")
                                                  + QString::number(maxLength) + QStringLiteral(" characters.")};
}

bool ClBound::has(const QString &keyword) const
{
    return findValues(*this, keyword) != nullptr;
}

QList<ClValue> ClBound::values(const QString &keyword) const
{
    const QList<ClValue> *v = findValues(*this, keyword);
    return v ? *v : QList<ClValue>();
}

QString ClBound::text(const QString &keyword, const QString &fallback) const
{
    const QList<ClValue> *v = findValues(*this, keyword);
    if (!v || v->isEmpty())
        return fallback;
    // A list gives its first element, so PARM((A B)) reads as A.
    const ClValue *first = &v->first();
    while (first->kind == ClValue::List) {
        if (first->items.isEmpty())
            return fallback;
        first = &first->items.first();
    }
    return first->text;
}

std::pair<QString, QString> splitQualified(const QString &name)
{
    const qsizetype slash = name.indexOf(QLatin1Char('/'));
    if (slash < 0)
        return {QString(), name};
    return {name.left(slash), name.mid(slash + 1)};
}

bool isValidObjectName(const QString &name)
{
    if (name.isEmpty() || name.size() > 10 || !isNameStart(name.at(0)))
        return false;
    for (qsizetype i = 1; i < name.size(); ++i) {
        if (!isNameChar(name.at(i)))
            return false;
    }
    return true;
}

bool isGenericName(const QString &name)
{
    if (name == QLatin1String("*ALL"))
        return true;
    // The asterisk counts toward the 10 characters.
    return name.size() >= 2 && name.size() <= 10 && name.endsWith(QLatin1Char('*'))
           && isValidObjectName(name.chopped(1));
}

} // namespace emu
