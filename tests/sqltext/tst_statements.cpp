/*
 * Checks splitStatements and returnsRows. splitStatements cuts a script at semicolons that lie
 * outside literals, delimited names and comments, shaped by the trim, keepEmpty and keepTrailing
 * flags of SplitOptions. returnsRows decides from a statement's first keyword whether it yields
 * rows. Each split row is also fed to the lexer: the tokens of the pieces, joined in order, must
 * equal the tokens of the whole script without its separators. That check is skipped when the
 * lexer fails on the script or when trailing text is dropped.
 */
#include <QtTest>

#include "sqltext/sqlparser.h"
#include "sqltext/statements.h"

using namespace sqltext;

// Lets the SplitOptions aggregate serve as a QTest column type.
Q_DECLARE_METATYPE(sqltext::SplitOptions)

namespace {

// The tokens of a text as written, without separators; empty after a lexer error.
QStringList tokenTexts(const QString &text, bool *failed = nullptr)
{
    // Only the offset is requested from tokenize; a value of 0 or more marks a lexer failure.
    int errorOffset = -1;
    QStringList texts;
    // Semicolon operators are left out because splitting removes them, so a whole script and its
    // pieces can be compared token for token.
    for (const Token &t : tokenize(text, nullptr, &errorOffset))
        if (!(t.type == Token::Type::Operator && t.text == u";"))
            texts << t.text;
    if (failed)
        *failed = errorOffset >= 0;
    return texts;
}

} // namespace

class TestStatements : public QObject {
    Q_OBJECT

private slots:
    void split_data();
    void split();
    void returnsRows_data();
    void returnsRows();
};

void TestStatements::split_data()
{
    QTest::addColumn<QString>("script");
    QTest::addColumn<SplitOptions>("options");
    QTest::addColumn<QStringList>("statements");

    // Default options, which the rows show trimming each piece, dropping empty and comment-only
    // pieces and keeping text after the last separator.
    const SplitOptions standard;
    // Keeps every piece character for character, empty ones included, but only pieces ended by a
    // semicolon: text after the last one is dropped.
    const SplitOptions asWritten{.trim = false, .keepEmpty = true, .keepTrailing = false};

    QTest::newRow("two statements") << "SELECT 1 FROM T; SELECT 2 FROM T" << standard
                                    << QStringList{"SELECT 1 FROM T", "SELECT 2 FROM T"};
    QTest::newRow("trimmed") << "  \n\tSELECT 1  ;\r\n  SELECT 2 \n" << standard << QStringList{"SELECT 1", "SELECT 2"};
    QTest::newRow("semicolon in string") << "SELECT 'a;b' FROM T; VALUES 2" << standard
                                         << QStringList{"SELECT 'a;b' FROM T", "VALUES 2"};
    QTest::newRow("doubled quote") << "SELECT 'it''s;' FROM T;VALUES 'x'''" << standard
                                   << QStringList{"SELECT 'it''s;' FROM T", "VALUES 'x'''"};
    // In ''';' the doubled quote is an escaped quote, so the semicolon after it is inside the
    // literal and only the next one splits.
    QTest::newRow("doubled quote before semicolon")
        << "VALUES ''';';VALUES 3" << standard << QStringList{"VALUES ''';'", "VALUES 3"};
    QTest::newRow("quoted identifier") << "SELECT \"A;B\" FROM T; VALUES 2" << standard
                                       << QStringList{"SELECT \"A;B\" FROM T", "VALUES 2"};
    QTest::newRow("doubled quote in quoted identifier")
        << "SELECT \"A\"\";\" FROM T;VALUES 2" << standard << QStringList{"SELECT \"A\"\";\" FROM T", "VALUES 2"};
    // Prefixed literals such as X'...', G'...', UX'...', BX'...' and N'...' hide semicolons like
    // plain literals.
    QTest::newRow("hex literal of a semicolon")
        << "VALUES X'3B';VALUES x'3b'" << standard << QStringList{"VALUES X'3B'", "VALUES x'3b'"};
    QTest::newRow("graphic and binary literals")
        << "VALUES G';', UX'003B', BX'3B';VALUES N';'" << standard
        << QStringList{"VALUES G';', UX'003B', BX'3B'", "VALUES N';'"};
    // An X literal whose content is not hex digits leaves the rest of the script, from that
    // statement on, as one piece.
    QTest::newRow("hex literal that is not hex keeps the rest")
        << "VALUES 1;VALUES X';';VALUES 2" << standard << QStringList{"VALUES 1", "VALUES X';';VALUES 2"};
    QTest::newRow("line comment with semicolon") << "SELECT 1 -- first; not a break\nFROM T; VALUES 2" << standard
                                                 << QStringList{"SELECT 1 -- first; not a break\nFROM T", "VALUES 2"};
    // An apostrophe inside a line comment does not open a literal.
    QTest::newRow("apostrophe in line comment")
        << "SELECT 1 -- it's\nFROM T; VALUES 2" << standard << QStringList{"SELECT 1 -- it's\nFROM T", "VALUES 2"};
    QTest::newRow("block comment with semicolon")
        << "SELECT /* ; */ 1 FROM T; VALUES 2" << standard << QStringList{"SELECT /* ; */ 1 FROM T", "VALUES 2"};
    QTest::newRow("block comment over lines") << "SELECT 1 /* a;\n b; 'c */ FROM T; VALUES 2" << standard
                                              << QStringList{"SELECT 1 /* a;\n b; 'c */ FROM T", "VALUES 2"};
    QTest::newRow("comment markers in string") << "SELECT '--;', '/*;' FROM T; VALUES '*/'" << standard
                                               << QStringList{"SELECT '--;', '/*;' FROM T", "VALUES '*/'"};
    // A lone minus or slash is an operator, not the start of a comment.
    QTest::newRow("minus and divide") << "VALUES 5-1; VALUES 4/2" << standard
                                      << QStringList{"VALUES 5-1", "VALUES 4/2"};
    // Empty pieces between consecutive semicolons, even ones holding blanks and newlines, are
    // dropped.
    QTest::newRow("empty statements dropped")
        << ";;SELECT 1;; \n ;\n;SELECT 2;" << standard << QStringList{"SELECT 1", "SELECT 2"};
    QTest::newRow("only separators") << " ; ;\n; " << standard << QStringList{};
    QTest::newRow("empty script") << "" << standard << QStringList{};
    // A piece holding only a comment counts as empty, so a comment after the last statement
    // disappears.
    QTest::newRow("trailing line comment dropped") << "SELECT 1;\n-- the end; really\n" << standard
                                                   << QStringList{"SELECT 1"};
    QTest::newRow("trailing block comment dropped") << "SELECT 1;\n/* the end */\n" << standard
                                                    << QStringList{"SELECT 1"};
    QTest::newRow("comments only") << "-- a\n/* b; */\n-- c" << standard << QStringList{};
    // A line comment running to the end keeps its semicolon, and the whole text stays one
    // statement.
    QTest::newRow("line comment at end without newline") << "SELECT 1 -- x; y" << standard
                                                         << QStringList{"SELECT 1 -- x; y"};
    // After an unterminated literal no later semicolon splits, and the rest stays in one piece.
    QTest::newRow("unterminated string keeps the rest")
        << "SELECT 'a;b FROM T; VALUES 2" << standard << QStringList{"SELECT 'a;b FROM T; VALUES 2"};
    QTest::newRow("unterminated string after a statement")
        << "VALUES 1; VALUES 'a;b" << standard << QStringList{"VALUES 1", "VALUES 'a;b"};
    QTest::newRow("unterminated hex literal") << "VALUES X'3B;VALUES 2" << standard
                                              << QStringList{"VALUES X'3B;VALUES 2"};
    QTest::newRow("unterminated quoted identifier")
        << "SELECT \"A;B FROM T; VALUES 2" << standard << QStringList{"SELECT \"A;B FROM T; VALUES 2"};
    // An unterminated comment may have swallowed statements: the host gets to say so.
    QTest::newRow("unterminated comment kept") << "VALUES 1; /* VALUES 2; VALUES 3" << standard
                                               << QStringList{"VALUES 1", "/* VALUES 2; VALUES 3"};
    QTest::newRow("trailing text kept") << "VALUES 1;VALUES 2" << standard << QStringList{"VALUES 1", "VALUES 2"};

    QTest::newRow("as written: trailing text dropped")
        << "DROP TABLE A;DROP TABLE B" << asWritten << QStringList{"DROP TABLE A"};
    QTest::newRow("as written: nothing before a separator") << "SELECT 1" << asWritten << QStringList{};
    // Three separators give three pieces, the last one a single blank.
    QTest::newRow("as written: empty statements kept") << ";; ;" << asWritten << QStringList{"", "", " "};
    // With trimming off, the comment-only piece is kept along with its blanks and newline.
    QTest::newRow("as written: blanks and comments kept")
        << " VALUES 1 ; -- c\n;" << asWritten << QStringList{" VALUES 1 ", " -- c\n"};
    // The open literal swallows the last semicolon, so nothing ends that piece and it is dropped
    // as trailing text.
    QTest::newRow("as written: unterminated literal at the end dropped")
        << "VALUES 1;VALUES 'a;" << asWritten << QStringList{"VALUES 1"};
    QTest::newRow("as written: literal with a semicolon")
        << "LABEL ON T (A TEXT IS 'Qty; per box');VALUES 1;" << asWritten
        << QStringList{"LABEL ON T (A TEXT IS 'Qty; per box')", "VALUES 1"};

    // With keepEmpty, the blank piece stays as an empty string and the trailing comment is kept
    // after trimming.
    QTest::newRow("empty kept, trimmed") << "VALUES 1 ;  ; -- c\n" << SplitOptions{.keepEmpty = true}
                                         << QStringList{"VALUES 1", "", "-- c"};
    // Even untrimmed, a piece of blanks only counts as empty and is dropped.
    QTest::newRow("untrimmed, empty dropped")
        << " VALUES 1 ;  ;\nVALUES 2\n" << SplitOptions{.trim = false} << QStringList{" VALUES 1 ", "\nVALUES 2\n"};
}

void TestStatements::split()
{
    QFETCH(QString, script);
    QFETCH(SplitOptions, options);
    QFETCH(QStringList, statements);
    const QStringList pieces = splitStatements(script, options);
    QCOMPARE(pieces, statements);

    // Splitter and lexer agree: the pieces hold exactly the script's tokens, none added or lost.
    bool failed = false;
    const QStringList whole = tokenTexts(script, &failed);
    // Skipped when the lexer fails on the script or trailing text was dropped, since then the two
    // token lists need not match.
    if (failed || !options.keepTrailing)
        return;
    QStringList joined;
    // Joining in order means a token lost, added or moved between pieces fails the comparison.
    for (const QString &piece : pieces)
        joined += tokenTexts(piece);
    QCOMPARE(joined, whole);
}

// returnsRows is true only when SELECT, WITH or VALUES is the first whole word after blanks,
// comments and any number of opening parentheses; unlike SqlParser::kind, a parenthesis before
// VALUES is accepted here.
void TestStatements::returnsRows_data()
{
    QTest::addColumn<QString>("statement");
    QTest::addColumn<bool>("rows");

    QTest::newRow("select") << "SELECT * FROM T" << true;
    QTest::newRow("lower case") << "select 1 from sysibm.sysdummy1" << true;
    QTest::newRow("with") << "WITH A AS (SELECT 1 X FROM T) SELECT X FROM A" << true;
    QTest::newRow("values") << "VALUES 1, 2" << true;
    QTest::newRow("parenthesised select") << "(SELECT 1 FROM T) UNION (SELECT 2 FROM T)" << true;
    QTest::newRow("nested parentheses") << "((VALUES 1))" << true;
    QTest::newRow("parenthesised with") << "( WITH A AS (VALUES 1) SELECT * FROM A)" << true;
    QTest::newRow("line comment first") << "-- report; all rows\nSELECT * FROM T" << true;
    QTest::newRow("block comment first") << "/* DELETE */ VALUES 1" << true;
    QTest::newRow("leading blanks") << "\n\t  SELECT 1 FROM T" << true;
    // An unterminated literal later in the text does not change the answer, which the first
    // keyword already decides.
    QTest::newRow("unterminated literal in a query") << "SELECT 'abc FROM T" << true;
    QTest::newRow("insert from select") << "INSERT INTO T SELECT * FROM U" << false;
    QTest::newRow("update") << "UPDATE T SET A = (SELECT 1 FROM U)" << false;
    QTest::newRow("delete") << "DELETE FROM T" << false;
    QTest::newRow("call") << "CALL QSYS2.QCMDEXC('DSPLIB')" << false;
    QTest::newRow("create") << "CREATE TABLE SELECTS (A INTEGER)" << false;
    // Words inside comments are skipped, so the first keyword outside them decides.
    QTest::newRow("comment hides a select") << "/* SELECT */ DELETE FROM T" << false;
    QTest::newRow("line comment hides a select") << "-- SELECT\nDROP TABLE T" << false;
    QTest::newRow("longer word") << "SELECTED" << false;
    // Quoted text spelling SELECT is a name or a string, not a keyword.
    QTest::newRow("quoted identifier") << "\"SELECT\"" << false;
    QTest::newRow("string") << "'SELECT'" << false;
    QTest::newRow("parentheses only") << "(( ))" << false;
    QTest::newRow("empty") << "" << false;
    QTest::newRow("comment only") << "-- SELECT" << false;
    // An unterminated comment hides everything after it, leaving no keyword.
    QTest::newRow("unterminated comment") << "/* SELECT" << false;
}

void TestStatements::returnsRows()
{
    QFETCH(QString, statement);
    QFETCH(bool, rows);
    // The sqltext:: qualification is needed because the slot's own name, returnsRows, would
    // otherwise hide the free function.
    QCOMPARE(sqltext::returnsRows(statement), rows);
}

QTEST_GUILESS_MAIN(TestStatements)
#include "tst_statements.moc"
