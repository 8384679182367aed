/*
 * Reads a statement's kind and the table references of the first non-empty statement from the
 * lexer's tokens in one pass. A stack of frames, one per open parenthesis, records whether FROM
 * there lists tables and whether commas and JOINs add more. Each frame's state expects a table
 * after FROM, JOIN, INSERT or MERGE INTO, a leading UPDATE or MERGE's USING, and walks WITH name
 * (columns) AS (body) lists. Only the first error is kept, and setSchemaPrefix edits the parsed
 * text afterwards while keeping the stored offsets in step.
 */
#include "sqlparser.h"

#include <QSet>

namespace sqltext {

namespace {

bool isOp(const Token &t, QStringView op)
{
    return t.type == Token::Type::Operator && t.text == op;
}

bool isName(const Token &t)
{
    return t.type == Token::Type::Identifier || t.type == Token::Type::QuotedIdentifier;
}

// Words that end a table reference: never read as a table name nor as a correlation name.
bool isStopWord(const QString &keyword)
{
    // Includes LEFT, RIGHT, SET and the like so that "FROM T LEFT JOIN U" does not read LEFT as
    // T's correlation name.
    static const QSet<QString> words{
        "FROM",  "WHERE",    "GROUP", "HAVING",    "ORDER",      "UNION",  "EXCEPT", "INTERSECT", "FETCH",
        "FOR",   "OPTIMIZE", "LIMIT", "OFFSET",    "ON",         "JOIN",   "INNER",  "LEFT",      "RIGHT",
        "FULL",  "CROSS",    "OUTER", "EXCEPTION", "NATURAL",    "SET",    "VALUES", "SELECT",    "WITH",
        "USING", "WHEN",     "INTO",  "AS",        "OVERRIDING", "WINDOW", "SKIP",   "WAIT",      "USE"};
    return words.contains(keyword);
}

// Words after which a FROM list, if any, is over.
bool endsFromList(const QString &keyword)
{
    static const QSet<QString> words{"WHERE",     "GROUP",  "HAVING", "ORDER",    "UNION",  "EXCEPT",
                                     "INTERSECT", "FETCH",  "FOR",    "OPTIMIZE", "LIMIT",  "OFFSET",
                                     "SET",       "VALUES", "SELECT", "WITH",     "WINDOW", "INTO"};
    return words.contains(keyword);
}

StatementKind kindOf(const QString &keyword)
{
    // Any first keyword not listed here, MERGE for one, gives Other.
    static const QHash<QString, StatementKind> kinds{
        {"SELECT", StatementKind::Select}, {"INSERT", StatementKind::Insert},    {"UPDATE", StatementKind::Update},
        {"DELETE", StatementKind::Delete}, {"CREATE", StatementKind::Create},    {"DROP", StatementKind::Drop},
        {"ALTER", StatementKind::Alter},   {"CALL", StatementKind::Call},        {"VALUES", StatementKind::Values},
        {"WITH", StatementKind::With},     {"LABEL", StatementKind::Label},      {"COMMENT", StatementKind::Comment},
        {"GRANT", StatementKind::Grant},   {"REVOKE", StatementKind::Revoke},    {"SET", StatementKind::Set},
        {"COMMIT", StatementKind::Commit}, {"ROLLBACK", StatementKind::Rollback}};
    return kinds.value(keyword, StatementKind::Other);
}

// Unquoted names fold to upper case, quoted ones keep their case; used to match CTE names.
QString normalName(const Token &t)
{
    // Strips the outer quotes and undoes doubled ones. Unquoted x and X both give X, while quoted
    // "x" stays x and matches neither.
    if (t.type == Token::Type::QuotedIdentifier)
        return t.text.mid(1, t.text.size() - 2).replace(QStringLiteral("\"\""), QStringLiteral("\""));
    return t.text.toUpper();
}

// ExpectTable waits for a table name; the Cte states follow WITH name, its column list, AS and the
// parenthesized body in that order.
enum class State { Normal, ExpectTable, CteName, CteAfterName, CteAs, CteAfterBody };

struct Frame {
    bool fromAllowed = false; // FROM here lists tables (a query), not e.g. SUBSTRING(x FROM 1)
    bool inFromList = false;  // commas and JOINs introduce further tables
    State state = State::Normal;
};

} // namespace

void SqlParser::fail(const QString &message, int offset)
{
    // Only the first failure is kept, so a later call cannot hide the error that stopped reading.
    if (m_errorOffset >= 0)
        return;
    m_error = message;
    m_errorOffset = offset;
}

void SqlParser::failAt(const QList<Token> &tokens, int index)
{
    if (index < tokens.size()) {
        const Token &t = tokens[index];
        fail(QStringLiteral("Unexpected token %1 at %2").arg(t.text, positionText(m_text, t.offset)), t.offset);
    } else {
        // Past the last token the error points just after it, or at offset 0 when the text has no
        // tokens.
        const int end = tokens.isEmpty() ? 0 : tokens.last().end();
        fail(QStringLiteral("Unexpected end of statement at %1").arg(positionText(m_text, end)), end);
    }
}

bool SqlParser::parse(const QString &text)
{
    m_text = text;
    m_error.clear();
    m_errorOffset = -1;
    m_kind = StatementKind::Empty;
    m_tables.clear();

    QString tokenError;
    int tokenErrorOffset = -1;
    // Tokens before a lexer error are still parsed; the lexer's own error is reported only if the
    // loop itself runs without failing.
    const QList<Token> toks = tokenize(text, &tokenError, &tokenErrorOffset);
    const int n = int(toks.size());
    auto keywordAt = [&](int i) { return i >= 0 && i < n ? toks[i].keyword() : QString(); };
    auto opAt = [&](int i, QStringView op) { return i >= 0 && i < n && isOp(toks[i], op); };

    int first = 0;
    while (first < n && isOp(toks[first], u";"))
        ++first;
    if (first < n) {
        int k = first;
        while (k < n && isOp(toks[k], u"("))
            ++k;
        // Behind opening parentheses only SELECT is recognized: "((SELECT 1))" is Select, "(VALUES
        // 1)" is Other.
        if (k == first)
            m_kind = kindOf(toks[k].keyword());
        else
            m_kind = keywordAt(k) == QLatin1String("SELECT") ? StatementKind::Select : StatementKind::Other;
    }

    QList<Frame> stack{Frame{true}};
    QSet<QString> cteNames;
    int statementStart = 0;
    int statementsDone = 0; // non-empty statements before the current one; tables come from the first

    for (int i = 0; i < n; ++i) {
        const Token &t = toks[i];
        const QString kw = t.keyword();
        Frame &f = stack.last();

        if (isOp(t, u";")) {
            // A ";" inside parentheses, or while a table or CTE part is still expected, fails.
            if (stack.size() > 1 || f.state != State::Normal) {
                failAt(toks, i);
                return false;
            }
            // Only a statement with at least one token counts, so ";;" before the first statement
            // does not stop table collection.
            if (i > statementStart)
                ++statementsDone;
            statementStart = i + 1;
            // Each statement starts with a fresh stack and forgets the previous statement's CTE
            // names.
            stack = {Frame{true}};
            cteNames.clear();
            continue;
        }

        switch (f.state) {
        case State::ExpectTable: {
            if (isOp(t, u"(")) {
                // A subquery or a parenthesized join stands where the table would.
                f.state = State::Normal;
                // The parent frame returns to Normal and the new frame expects a table again, so
                // "FROM (A JOIN B)" records A and B; the closing ")" pops it.
                stack.append(Frame{true, true, State::ExpectTable});
                continue;
            }
            if (kw == QLatin1String("LATERAL") || kw == QLatin1String("FINAL") || kw == QLatin1String("NEW")
                || kw == QLatin1String("OLD"))
                continue;
            // Only right after "(", so "FROM (SELECT ...)" is read as a query in the frame pushed
            // for that parenthesis.
            if (opAt(i - 1, u"(")
                && (kw == QLatin1String("SELECT") || kw == QLatin1String("WITH") || kw == QLatin1String("VALUES"))) {
                f.state = State::Normal;
                break; // read on as a query
            }
            if (!isName(t) || isStopWord(kw)) {
                failAt(toks, i);
                return false;
            }
            // Back in Normal, the "(" is handled next round and pushes its own frame.
            if (opAt(i + 1, u"(")) { // TABLE(...) and other table functions are no tables
                f.state = State::Normal;
                continue;
            }
            int last = i;
            // Parts joined by "." or "/" make one reference: for "MYLIB/ORDERS O", i is at MYLIB,
            // last ends at ORDERS and O becomes the correlation.
            while (opAt(last + 1, u".") || opAt(last + 1, u"/")) {
                if (last + 2 >= n || !isName(toks[last + 2]) || isStopWord(keywordAt(last + 2))) {
                    failAt(toks, last + 2);
                    return false;
                }
                last += 2;
            }
            int after = last + 1;
            QString correlation;
            if (keywordAt(after) == QLatin1String("AS")) {
                if (after + 1 >= n || !isName(toks[after + 1]) || isStopWord(keywordAt(after + 1))) {
                    failAt(toks, after + 1);
                    return false;
                }
                correlation = toks[after + 1].text;
                after += 2;
            } else if (after < n && isName(toks[after]) && !isStopWord(keywordAt(after))) {
                correlation = toks[after].text;
                after += 1;
            }
            // Only an unqualified name can match a CTE of this statement, and CTE references are
            // not recorded as tables.
            const bool isCte = last == i && cteNames.contains(normalName(t));
            if (statementsDone == 0 && !isCte) {
                TableReference ref;
                ref.offset = t.offset;
                ref.length = toks[last].end() - t.offset;
                ref.name = toks[last].text;
                // The prefix is the text from the first part up to the last, blanks included:
                // "MYLIB/ORDERS" gives "MYLIB/" with name "ORDERS".
                ref.schemaPrefix = text.mid(t.offset, toks[last].offset - t.offset);
                ref.text = text.mid(ref.offset, ref.length);
                ref.correlation = correlation;
                m_tables.append(ref);
            }
            f.state = State::Normal;
            // The loop's ++i then lands on the first token after the name and its correlation.
            i = after - 1;
            continue;
        }
        case State::CteName:
            if (!isName(t) || isStopWord(kw)) {
                failAt(toks, i);
                return false;
            }
            cteNames.insert(normalName(t));
            f.state = State::CteAfterName;
            continue;
        case State::CteAfterName:
            // The column list gets a plain frame, so FROM inside it lists no tables; the state
            // stays CteAfterName until AS follows its ")".
            if (isOp(t, u"(")) { // column list
                stack.append(Frame{});
            } else if (kw == QLatin1String("AS")) {
                f.state = State::CteAs;
            } else {
                failAt(toks, i);
                return false;
            }
            continue;
        case State::CteAs:
            if (!isOp(t, u"(")) {
                failAt(toks, i);
                return false;
            }
            f.state = State::CteAfterBody;
            // The body is pushed as a query frame; when its ")" pops it, the next token meets
            // CteAfterBody here.
            stack.append(Frame{true});
            continue;
        case State::CteAfterBody:
            f.state = State::Normal;
            // A comma starts the next CTE name; any other token, usually the main SELECT, falls
            // through and is read as Normal.
            if (isOp(t, u",")) {
                f.state = State::CteName;
                continue;
            }
            break;
        case State::Normal:
            break;
        }

        Frame &cur = stack.last();
        if (isOp(t, u"(")) {
            const QString next = keywordAt(i + 1);
            // A parenthesis may list tables only when SELECT or WITH follows it, so SUBSTRING(x
            // FROM 1) opens a frame where FROM is ignored.
            stack.append(Frame{next == QLatin1String("SELECT") || next == QLatin1String("WITH")});
        } else if (isOp(t, u")")) {
            if (stack.size() == 1) {
                failAt(toks, i);
                return false;
            }
            stack.removeLast();
        } else if (kw == QLatin1String("FROM")) {
            // "IS DISTINCT FROM" is a predicate, not a FROM clause.
            if (cur.fromAllowed && keywordAt(i - 1) != QLatin1String("DISTINCT")) {
                cur.state = State::ExpectTable;
                cur.inFromList = true;
            }
        } else if (kw == QLatin1String("JOIN") || isOp(t, u",")) {
            if (cur.inFromList)
                cur.state = State::ExpectTable;
        } else if (kw == QLatin1String("INTO")
                   && (keywordAt(i - 1) == QLatin1String("INSERT") || keywordAt(i - 1) == QLatin1String("MERGE"))) {
            cur.state = State::ExpectTable;
            // INSERT INTO or MERGE INTO names one target, so later commas add no tables.
            cur.inFromList = false;
        } else if (kw == QLatin1String("UPDATE") && i == statementStart) {
            cur.state = State::ExpectTable;
        } else if (kw == QLatin1String("USING") && stack.size() == 1
                   && keywordAt(statementStart) == QLatin1String("MERGE") && !opAt(i + 1, u"(")) {
            cur.state = State::ExpectTable;
        } else if (kw == QLatin1String("WITH")) {
            cur.inFromList = false;
            // WITH name AS (...) or WITH name (columns) AS (...) opens common table expressions; otherwise
            // it is an isolation or option clause.
            int k = i + 1;
            if (keywordAt(k) == QLatin1String("RECURSIVE"))
                ++k;
            // WITH opens CTEs only when a name follows with AS or "(" after it, so "WITH UR" is
            // left alone; i = k - 1 makes the next round read the name in CteName.
            if (k < n && isName(toks[k]) && (keywordAt(k + 1) == QLatin1String("AS") || opAt(k + 1, u"("))) {
                cur.state = State::CteName;
                i = k - 1;
            }
        } else if (endsFromList(kw)) {
            cur.inFromList = false;
        }
    }

    if (!tokenError.isEmpty()) {
        fail(tokenError, tokenErrorOffset);
        return false;
    }
    // Open parentheses or a pending table or CTE part at the end, as in "SELECT * FROM", fail at
    // the end of the last token.
    if (stack.size() > 1 || stack.last().state != State::Normal) {
        failAt(toks, n);
        return false;
    }
    return true;
}

void SqlParser::setSchemaPrefix(int index, const QString &prefix)
{
    if (index < 0 || index >= m_tables.size())
        return;
    TableReference &ref = m_tables[index];
    // Replacing an empty prefix with "LIB." gives delta 4: the reference grows by 4 and every
    // later one moves 4 right. References are appended in token order, so only later ones lie
    // after the edit.
    const int delta = int(prefix.size() - ref.schemaPrefix.size());
    // Only the old prefix span is replaced, so the name and correlation after it stay as written.
    m_text.replace(ref.offset, ref.schemaPrefix.size(), prefix);
    ref.schemaPrefix = prefix;
    ref.text = prefix + ref.name;
    ref.length += delta;
    for (int i = index + 1; i < m_tables.size(); ++i)
        m_tables[i].offset += delta;
}

} // namespace sqltext
