/*
 * Data-driven QtTest cases pin down the text ReformatSql produces. The first keyword stays on the
 * first line, upper-cased like the other words. Each later clause keyword is lowered and moved to
 * its own line after one blank, then padded so the next word starts at column 14. A comma, and or
 * or ends its line, and the next item follows 13 blanks. Literals, delimited names and
 * parenthesized text are copied as written; each _data slot feeds named rows to its same-named
 * slot, which compares the whole output.
 */
#include <QtTest>

#include "sqltext/reformatter.h"

using namespace sqltext;

namespace {

// A keyword line is one blank plus the keyword, so ' from' (5 characters) needs sp(8) and ' inner
// join' (11) needs sp(2) to bring the next word to index 13; a continuation line is sp(13).
QString sp(int n)
{
    return QString(n, u' ');
}

// Expected output written one line per entry, to keep the column arithmetic visible.
QString lines(const QStringList &rows)
{
    // CRLF is the line break ReformatSql emits, and nextWordStartsInColumn14 splits its output on
    // the same sequence.
    return rows.join(QStringLiteral("\r\n"));
}

} // namespace

// Each pair of slots follows the QtTest convention: the _data slot builds named rows and the plain
// slot runs once per row, reading them with QFETCH.
class TestReformatter : public QObject {
    Q_OBJECT

private slots:
    void reformat_data();
    void reformat();
    void literalsUntouched_data();
    void literalsUntouched();
    void nextWordStartsInColumn14_data();
    void nextWordStartsInColumn14();
};

void TestReformatter::reformat_data()
{
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("expected");

    // QString comparison does not tell a null string from an empty one, so this row only requires
    // that no text comes out.
    QTest::newRow("empty") << QString() << QString();
    // Worked layout: SELECT keeps column 1, the comma after A pushes B to index 13, and the where
    // line ends with 'and' so Y = 2 starts a new line at index 13.
    QTest::newRow("select list and where")
        << "select a, b from t where x = 1 and y = 2"
        << lines({"SELECT A,", sp(13) + "B", " from" + sp(8) + "T", " where" + sp(7) + "X = 1 and", sp(13) + "Y = 2"});
    // The leading blank becomes the start of the select line, so the output opens with an empty
    // line and select is lowered like any later keyword.
    QTest::newRow("leading blank moves the first keyword too")
        << " select a from t" << lines({"", " select" + sp(6) + "A", " from" + sp(8) + "T"});
    // CRLF, LF, CR and runs of blanks in the input all reduce to single blanks before the layout
    // is applied.
    QTest::newRow("line breaks and blank runs collapse")
        << "select   a\r\nfrom t\n\nwhere\rx = 1"
        << lines({"SELECT A", " from" + sp(8) + "T", " where" + sp(7) + "X = 1"});
    QTest::newRow("keyword case in the input does not matter")
        << "SELECT a FrOm t" << lines({"SELECT A", " from" + sp(8) + "T"});
    QTest::newRow("or, group by, having, order by")
        << "select a from t where x = 1 or y = 2 group by a having count(*) > 1 order by a"
        << lines({"SELECT A", " from" + sp(8) + "T", " where" + sp(7) + "X = 1 or", sp(13) + "Y = 2",
                  " group by" + sp(4) + "A", " having" + sp(6) + "COUNT(*) > 1", " order by" + sp(4) + "A"});
    QTest::newRow("inner, left and right join")
        << "select * from a inner join b on p left join c on q right join d on r"
        << lines({"SELECT *", " from" + sp(8) + "A", " inner join" + sp(2) + "B ON P", " left join" + sp(3) + "C ON Q",
                  " right join" + sp(2) + "D ON R"});
    // Only join is a break keyword here, so LEFT OUTER stays upper-cased at the end of the from
    // line.
    QTest::newRow("left outer join: only join is seen")
        << "select * from a left outer join b on a.k = b.k"
        << lines({"SELECT *", " from" + sp(8) + "A LEFT OUTER", " join" + sp(8) + "B ON A.K = B.K"});
    // Outside a literal the exclamation mark comes out as a vertical bar, while the one inside
    // 'x!' stays.
    QTest::newRow("update set, exclamation mark")
        << "update t set c = 1 where d != 'x!'"
        << lines({"UPDATE T", " set" + sp(9) + "C = 1", " where" + sp(7) + "D |= 'x!'"});
    QTest::newRow("alter and drop") << "alter table t drop column c"
                                    << lines({"ALTER TABLE T", " drop" + sp(8) + "COLUMN C"});
    // The blank after DELETE is the one FROM starts with, so DELETE keeps only its own padding.
    QTest::newRow("adjacent keywords share a blank")
        << "x; delete from t" << lines({"X;", " delete" + sp(5), " from" + sp(8) + "T"});
    // Words that merely begin with a keyword, such as orders, andy and fromage, are not broken
    // out, because the keyword must be followed by a blank.
    QTest::newRow("keyword needs a blank after it")
        << "select orders, andy, fromage from t"
        << lines({"SELECT ORDERS,", sp(13) + "ANDY,", sp(13) + "FROMAGE", " from" + sp(8) + "T"});
    // For the same reason a FROM with nothing after it is treated as an ordinary word and
    // upper-cased.
    QTest::newRow("keyword at the very end") << "select a from"
                                             << "SELECT A FROM";
    // Upper-casing is limited to a-z, so é and ß pass through unchanged.
    QTest::newRow("only a-z are upper-cased")
        << "select é, ß from t" << lines({"SELECT é,", sp(13) + "ß", " from" + sp(8) + "T"});
    // A comma or keyword inside single or double quotes causes no break, and the quoted text keeps
    // its case.
    QTest::newRow("quotes keep case, commas and keywords")
        << "select \"My, Col\", 'it''s from' from t"
        << lines({"SELECT \"My, Col\",", sp(13) + "'it''s from'", " from" + sp(8) + "T"});
    // Without a closing quote the text is laid out as if unquoted: ABC is upper-cased and from
    // still breaks.
    QTest::newRow("unclosed quote goes on") << "select 'abc from t" << lines({"SELECT 'ABC", " from" + sp(8) + "T"});
    // Only the word before an opening parenthesis is upper-cased; everything up to the matching
    // close, commas and from included, is copied unchanged.
    QTest::newRow("parentheses kept as written")
        << "select count(x), coalesce(a, b from c) from t"
        << lines({"SELECT COUNT(x),", sp(13) + "COALESCE(a, b from c)", " from" + sp(8) + "T"});
    QTest::newRow("nested parentheses") << "select f(g(a), h(b)) x from t"
                                        << lines({"SELECT F(g(a), h(b)) X", " from" + sp(8) + "T"});
    // A parenthesis inside quotes is part of the literal, not of the nesting.
    QTest::newRow("parenthesis inside quotes does not count")
        << "select f('(', a) from t" << lines({"SELECT F('(', a)", " from" + sp(8) + "T"});
    // Inside square brackets a parenthesis opens no nesting level, so the FROM after ] still
    // breaks.
    QTest::newRow("bracket ignores parentheses inside")
        << "select [a (b] from t" << lines({"SELECT [a (b]", " from" + sp(8) + "T"});
    // When a parenthesis never closes, everything after it is copied as written, with no breaks
    // and no case change.
    QTest::newRow("unclosed parenthesis copies the rest") << "select f(a, b from t where 'x"
                                                          << "SELECT F(a, b from t where 'x";
}

// Literals and delimited names come out character for character, whatever step could touch them.
void TestReformatter::literalsUntouched_data()
{
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("expected");

    QTest::newRow("blank run in a literal")
        << "select 'a  b' from t" << lines({"SELECT 'a  b'", " from" + sp(8) + "T"});
    QTest::newRow("blank run in a delimited name")
        << "select \"My  Col\" from t" << lines({"SELECT \"My  Col\"", " from" + sp(8) + "T"});
    // Blanks at either edge of a literal are neither trimmed nor collapsed.
    QTest::newRow("leading and trailing blanks") << "select a from t where b = '  x  '"
                                                 << lines({"SELECT A", " from" + sp(8) + "T",
                                                           " where" + sp(7) + "B = '  x  '"});
    // Line breaks inside a literal keep their exact form instead of becoming blanks.
    QTest::newRow("line breaks in a literal")
        << "select a from t where b = 'x\r\n  y\nz'"
        << lines({"SELECT A", " from" + sp(8) + "T", " where" + sp(7) + "B = 'x\r\n  y\nz'"});
    QTest::newRow("keywords, commas and ! in a literal")
        << "select a from t where b = ' and  x, from !'"
        << lines({"SELECT A", " from" + sp(8) + "T", " where" + sp(7) + "B = ' and  x, from !'"});
    QTest::newRow("doubled quote") << "select a from t where b = 'it''s   x'"
                                   << lines({"SELECT A", " from" + sp(8) + "T", " where" + sp(7) + "B = 'it''s   x'"});
    // The closing parenthesis in the first literal does not end the list, so the second keeps its case.
    QTest::newRow("closing parenthesis in a literal in a list")
        << "select a from t where b in (')', 'x  y') and c = 1"
        << lines({"SELECT A", " from" + sp(8) + "T", " where" + sp(7) + "B IN (')', 'x  y') and",
                  sp(13) + "C = 1"});
    QTest::newRow("literal in parentheses") << "select count(x) from t where f('a  b') = 1"
                                            << lines({"SELECT COUNT(x)", " from" + sp(8) + "T",
                                                      " where" + sp(7) + "F('a  b') = 1"});
    // The double-quoted name inside the brackets hides its ], so the bracketed name runs to the
    // second ] and its double blank survives.
    QTest::newRow("closing bracket in a delimited name")
        << "select [a \"]  x\" b] from t" << lines({"SELECT [a \"]  x\" b]", " from" + sp(8) + "T"});
    // An unclosed quote opens nothing: the text after it is laid out as any other.
    QTest::newRow("unclosed quote") << "select 'a  b from t" << lines({"SELECT 'A B", " from" + sp(8) + "T"});
}

// Same check as reformat; the separate slot only groups the literal rows under their own name.
void TestReformatter::literalsUntouched()
{
    QFETCH(QString, input);
    QFETCH(QString, expected);
    QCOMPARE(ReformatSql(input), expected);
}

void TestReformatter::reformat()
{
    QFETCH(QString, input);
    QFETCH(QString, expected);
    QCOMPARE(ReformatSql(input), expected);
}

void TestReformatter::nextWordStartsInColumn14_data()
{
    QTest::addColumn<QString>("keyword");
    // The break keywords, multi-word ones written whole, plus the comma.
    const QStringList keywords{"inner join", "left join", "right join", "where",  "group by", "order by",
                               "having",     "from",      "select",     "update", "set",      "delete",
                               "alter",      "join",      "drop",       "and",    "or",       ","};
    for (const QString &k : keywords)
        QTest::newRow(qPrintable(k)) << k;
}

// Whatever the keyword, the word after it lines up under the others.
void TestReformatter::nextWordStartsInColumn14()
{
    QFETCH(QString, keyword);
    // The leading x keeps the keyword from being the first one, since the first keyword is not
    // moved to a line of its own.
    const QString out = ReformatSql("x " + keyword + " next");
    const QStringList outLines = out.split(QStringLiteral("\r\n"));
    // The first line holds X, plus the keyword for and, or and the comma; the second is the padded
    // line holding NEXT.
    QCOMPARE(outLines.size(), 2);
    const QString &withNext = outLines.last();
    // Index 13 is column 14, and endsWith checks that no blanks follow the last word.
    QCOMPARE(withNext.indexOf(QLatin1String("NEXT")), 13);
    QVERIFY(withNext.endsWith(QLatin1String("NEXT")));
}

// QTEST_GUILESS_MAIN supplies a main that runs the slots under QCoreApplication; the moc include
// is needed because the Q_OBJECT class is defined in this .cpp.
QTEST_GUILESS_MAIN(TestReformatter)
#include "tst_reformatter.moc"
