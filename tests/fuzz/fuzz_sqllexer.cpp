// SQL text through the program's one SQL scanner (sqltext::tokenize) and what stands on it:
// the host's tokens (emu::tokenizeSql, in front of the translator), the statement splitter,
// the editor's parser, and the quoting every value and name takes on its way into SQL.
#include "emulator/sqllexer.h"
#include "fuzzsupport.h"
#include "sqltext/lexer.h"
#include "sqltext/quoting.h"
#include "sqltext/sqlparser.h"
#include "sqltext/statements.h"

namespace {

void checkHostTokens(const QString &text)
{
    QList<emu::SqlToken> tokens;
    try {
        tokens = emu::tokenizeSql(text);
    } catch (const emu::SqlLexError &e) {
        FUZZ_CHECK(e.pos >= 0 && e.pos < text.size());
        return;
    }
    FUZZ_CHECK(!tokens.isEmpty() && tokens.last().kind == emu::SqlToken::End);
    int end = 0;
    for (const emu::SqlToken &t : std::as_const(tokens)) {
        FUZZ_CHECK(t.pos >= end && t.length >= 0 && t.pos + t.length <= text.size());
        end = t.pos + t.length;
        if (t.kind == emu::SqlToken::End || t.kind == emu::SqlToken::Ident)
            continue;
        // The translator writes these tokens into the SQL it runs with tokenSql; what it
        // writes must read back as one token that is written the same way again, or the
        // statement run is not the one the user wrote. (Unquoted names are left out:
        // upper-casing may turn a letter into a letter and a mark.)
        const QString written = emu::tokenSql(t);
        QList<emu::SqlToken> again;
        try {
            again = emu::tokenizeSql(written);
        } catch (const emu::SqlLexError &) {
            fuzz::fail("a token written back can be read", __FILE__, __LINE__, written);
        }
        FUZZ_CHECK_DETAIL(again.size() == 2 && again[0].kind == t.kind && emu::tokenSql(again[0]) == written,
                          t.text + QStringLiteral(" written as ") + written);
    }
}

// The one token a quoted text reads as, or an invalid one.
sqltext::Token onlyToken(const QString &sql)
{
    int errorOffset = -1;
    const QList<sqltext::Token> tokens = sqltext::tokenize(sql, nullptr, &errorOffset);
    return errorOffset == -1 && tokens.size() == 1 ? tokens.first() : sqltext::Token{};
}

// Any text, quoted as a literal or a name, reads back as exactly that one literal or name:
// nothing of it can end the literal early and become SQL.
void checkQuoting(const QString &text)
{
    const sqltext::Token literal = onlyToken(sqltext::quoteLiteral(text));
    FUZZ_CHECK(literal.type == sqltext::Token::Type::String && literal.literalPrefix().isEmpty());
    FUZZ_CHECK(literal.value() == text);
    if (text.isEmpty())
        return; // "" is no name
    const sqltext::Token name = onlyToken(sqltext::quoteIdentifier(text));
    FUZZ_CHECK(name.type == sqltext::Token::Type::QuotedIdentifier && name.value() == text);
    const sqltext::Token written = onlyToken(sqltext::identifierText(text));
    FUZZ_CHECK(!written.text.isEmpty() && written.value() == text);
}

void checkStatements(const QString &text)
{
    // Kept whole, the pieces are the text cut at its separators.
    sqltext::SplitOptions whole;
    whole.trim = false;
    whole.keepEmpty = true;
    const QStringList pieces = sqltext::splitStatements(text, whole);
    FUZZ_CHECK_DETAIL(pieces.join(u';') == text, pieces.join(QStringLiteral(" | ")));
    // The usual split drops only blanks and empty pieces.
    for (const QString &piece : sqltext::splitStatements(text))
        FUZZ_CHECK(!piece.isEmpty() && piece == piece.trimmed() && text.contains(piece));
    // Comments and blanks before a statement do not change whether it returns rows.
    FUZZ_CHECK(sqltext::returnsRows(text) == sqltext::returnsRows(QStringLiteral(" /* c */\n-- c\n") + text));
}

void checkEditorTokens(const QString &text)
{
    QString error;
    int errorOffset = 0;
    const QList<sqltext::Token> tokens = sqltext::tokenize(text, &error, &errorOffset);
    FUZZ_CHECK(error.isEmpty() == (errorOffset == -1));
    FUZZ_CHECK(errorOffset >= -1 && errorOffset <= text.size());
    int end = 0;
    for (const sqltext::Token &t : tokens) {
        // Tokens hold their text as written, at their offset; highlighting relies on it.
        FUZZ_CHECK(!t.text.isEmpty() && t.offset >= end && t.end() <= text.size());
        FUZZ_CHECK(QStringView(text).mid(t.offset, t.text.size()) == t.text);
        end = t.end();
    }
    if (errorOffset >= 0)
        sqltext::positionText(text, errorOffset);
}

void checkTables(const sqltext::SqlParser &parser)
{
    const QString text = parser.text();
    for (const sqltext::TableReference &ref : parser.tables()) {
        FUZZ_CHECK(ref.text == ref.schemaPrefix + ref.name);
        FUZZ_CHECK(ref.offset >= 0 && ref.length >= 0 && ref.offset + ref.length <= text.size());
        FUZZ_CHECK_DETAIL(QStringView(text).mid(ref.offset, ref.length) == ref.text, ref.text);
    }
}

void checkParser(const QString &text)
{
    sqltext::SqlParser parser;
    const bool ok = parser.parse(text);
    FUZZ_CHECK(ok == (parser.errorOffset() == -1));
    FUZZ_CHECK(ok == parser.errorMessage().isEmpty());
    FUZZ_CHECK(parser.text() == text);
    checkTables(parser);

    // Qualifying and unqualifying names, as the editor does: the text changes only where
    // the prefix was, and the table list follows it.
    const QString prefixes[] = {QStringLiteral("QGPL."), QString(), QStringLiteral("\"lib\"/")};
    const qsizetype count = parser.tables().size();
    for (qsizetype i = 0; i < count && i < 4; ++i) {
        for (const QString &prefix : prefixes) {
            const QString before = parser.text();
            const sqltext::TableReference ref = parser.tables().at(i);
            parser.setSchemaPrefix(int(i), prefix);
            const QString expected =
                before.left(ref.offset) + prefix + before.mid(ref.offset + ref.schemaPrefix.size());
            FUZZ_CHECK_DETAIL(parser.text() == expected, parser.text());
            FUZZ_CHECK(parser.tables().at(i).schemaPrefix == prefix && parser.tables().at(i).name == ref.name);
            checkTables(parser);
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = fuzz::text(data, size);
    checkHostTokens(text);
    checkEditorTokens(text);
    checkQuoting(text);
    checkStatements(text);
    checkParser(text);
    return 0;
}
