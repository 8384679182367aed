/*
 * Exercises the sqltext lexer and SqlParser: tokenize must return tokens whose offsets point back
 * into the source, and parse fills kind(), tables(), errorMessage() and errorOffset() for the text
 * it was given. describe flattens each table reference into one string, so whole lists compare at
 * once, in the order they are reported. setSchemaPrefix rewrites text() in place and must leave
 * every reference's offset and length pointing at its own text. A failed parse still exposes the
 * kind and the tables read before the fault, and a new parse replaces all earlier results.
 */
#include <QtTest>

#include "sqltext/sqlparser.h"

using namespace sqltext;

// Registers StatementKind with the meta-type system so it can serve as an addColumn type and be
// read back by QFETCH.
Q_DECLARE_METATYPE(sqltext::StatementKind)

namespace {

// One reference as "prefix|name|correlation|text", for compact data tables.
QString describe(const TableReference &ref)
{
    // Empty fields leave adjacent bars, so |CUST||CUST means no prefix and no correlation; offset
    // and length are not part of the string.
    return QStringList{ref.schemaPrefix, ref.name, ref.correlation, ref.text}.join(u'|');
}

QStringList describeAll(const QList<TableReference> &refs)
{
    // Keeps the order of tables(), so each expected list also checks the order in which references
    // are reported.
    QStringList out;
    for (const TableReference &ref : refs)
        out << describe(ref);
    return out;
}

} // namespace

class TestSqlParser : public QObject {
    Q_OBJECT

private slots:
    void tokens();
    void kind_data();
    void kind();
    void tables_data();
    void tables();
    void offsetsPointAtTextAsWritten();
    void rewritePrefix_data();
    void rewritePrefix();
    void rewriteKeepsOtherReferencesInStep();
    void errors_data();
    void errors();
    void errorKeepsWhatWasRead();
    void reparseResets();
};

void TestSqlParser::tokens()
{
    // One text that mixes doubled quotes in a delimited name and in a literal, a line comment and
    // a block comment, a slash-qualified L/F, :hv, ? and an exponent number.
    const QString sql =
        QStringLiteral("SELECT \"A\"\"B\", 'it''s' -- note\n/* c */ FROM L/F WHERE x<>:hv AND y=? AND z=1.5E3");
    QString error;
    int errorOffset = 0;
    // On success the message stays empty and the offset is -1; tokenTexts in the statements test
    // relies on that same -1.
    const QList<Token> toks = tokenize(sql, &error, &errorOffset);
    QVERIFY(error.isEmpty());
    QCOMPARE(errorOffset, -1);
    QStringList texts;
    for (const Token &t : toks) {
        texts << t.text;
        // Each token's offset and text slice the source exactly, so token text is not normalised:
        // quotes stay doubled and case is kept.
        QCOMPARE(sql.mid(t.offset, t.text.size()), t.text);
    }
    // Neither comment yields a token, L/F is three tokens rather than one name, <> is one operator
    // and 1.5E3 is one number.
    QCOMPARE(texts, QStringList({"SELECT", "\"A\"\"B\"", ",",   "'it''s'", "FROM", "L", "/",   "F", "WHERE", "x",
                                 "<>",     ":hv",        "AND", "y",       "=",    "?", "AND", "z", "=",     "1.5E3"}));
    // Index 11 is :hv and index 15 is ?, so both get the Parameter type.
    QCOMPARE(toks[1].type, Token::Type::QuotedIdentifier);
    QCOMPARE(toks[3].type, Token::Type::String);
    QCOMPARE(toks[11].type, Token::Type::Parameter);
    QCOMPARE(toks[15].type, Token::Type::Parameter);
    QCOMPARE(toks[19].type, Token::Type::Number);
}

// The kind comes from the first keyword after blanks, comments, empty statements and opening
// parentheses; a parenthesis before SELECT still gives Select, but one before VALUES gives Other.
void TestSqlParser::kind_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<StatementKind>("kind");
    QTest::newRow("select") << "select * from t" << StatementKind::Select;
    QTest::newRow("parenthesized select") << "  ((SELECT 1 FROM t)) UNION (SELECT 2 FROM u)" << StatementKind::Select;
    QTest::newRow("comment first") << "-- header\n/* x */ Insert into t values(1)" << StatementKind::Insert;
    QTest::newRow("update") << "UPDATE t SET a = 1" << StatementKind::Update;
    QTest::newRow("delete") << "DELETE FROM t" << StatementKind::Delete;
    QTest::newRow("create") << "CREATE TABLE L.T (A INT)" << StatementKind::Create;
    QTest::newRow("drop") << "DROP TABLE L.T" << StatementKind::Drop;
    QTest::newRow("alter") << "ALTER TABLE T ADD COLUMN B INT" << StatementKind::Alter;
    QTest::newRow("call") << "CALL L.P(1)" << StatementKind::Call;
    QTest::newRow("values") << "VALUES CURRENT DATE" << StatementKind::Values;
    QTest::newRow("with") << "WITH c AS (SELECT 1 FROM t) SELECT * FROM c" << StatementKind::With;
    QTest::newRow("label") << "LABEL ON TABLE T IS 'x'" << StatementKind::Label;
    QTest::newRow("comment on") << "COMMENT ON TABLE T IS 'x'" << StatementKind::Comment;
    QTest::newRow("grant") << "GRANT SELECT ON T TO PUBLIC" << StatementKind::Grant;
    QTest::newRow("revoke") << "REVOKE SELECT ON T FROM PUBLIC" << StatementKind::Revoke;
    QTest::newRow("set") << "SET SCHEMA L" << StatementKind::Set;
    QTest::newRow("commit") << "COMMIT" << StatementKind::Commit;
    QTest::newRow("rollback") << "ROLLBACK" << StatementKind::Rollback;
    QTest::newRow("unknown keyword") << "MERGE INTO t USING s ON t.a = s.a" << StatementKind::Other;
    QTest::newRow("not a keyword") << "42" << StatementKind::Other;
    QTest::newRow("paren before values") << "(VALUES 1)" << StatementKind::Other;
    QTest::newRow("empty") << "" << StatementKind::Empty;
    // Text holding only comments and a separator counts as Empty rather than as a parse failure.
    QTest::newRow("only comments") << "  -- nothing\n /* here */ ;" << StatementKind::Empty;
    // The leading empty statement is skipped, so the kind is that of DELETE, the first statement
    // with content.
    QTest::newRow("first statement counts") << "; DELETE FROM t; SELECT * FROM u" << StatementKind::Delete;
}

void TestSqlParser::kind()
{
    QFETCH(QString, sql);
    QFETCH(StatementKind, kind);
    SqlParser parser;
    // QVERIFY2 prints the parser's message if a row fails to parse.
    QVERIFY2(parser.parse(sql), qPrintable(parser.errorMessage()));
    QCOMPARE(parser.kind(), kind);
}

// Each row lists references in the order their names appear in the text, so tables of a subquery
// come before or between outer tables exactly as written.
void TestSqlParser::tables_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QStringList>("expected"); // prefix|name|correlation|text

    QTest::newRow("plain") << "SELECT * FROM CUST" << QStringList{"|CUST||CUST"};
    QTest::newRow("sql naming with correlation")
        << "select * from mylib.cust c where c.id = 1" << QStringList{"mylib.|cust|c|mylib.cust"};
    QTest::newRow("system naming with AS")
        << "SELECT * FROM MYLIB/CUST AS C" << QStringList{"MYLIB/|CUST|C|MYLIB/CUST"};
    // The prefix is everything before the last name part, separator included: RDB.LIB. for
    // RDB.LIB.T.
    QTest::newRow("three part name") << "SELECT * FROM RDB.LIB.T" << QStringList{"RDB.LIB.|T||RDB.LIB.T"};
    QTest::newRow("comma list") << "SELECT * FROM A x, L/B, L.C AS z WHERE x.k = z.k"
                                << QStringList{"|A|x|A", "L/|B||L/B", "L.|C|z|L.C"};
    QTest::newRow("joins") << "SELECT * FROM L.A a INNER JOIN L/B b ON a.k = b.k LEFT OUTER JOIN C ON C.k = b.k "
                              "CROSS JOIN D EXCEPTION JOIN E e ON e.k = a.k"
                           << QStringList{"L.|A|a|L.A", "L/|B|b|L/B", "|C||C", "|D||D", "|E|e|E"};
    QTest::newRow("join then comma") << "SELECT * FROM A JOIN B ON A.K = B.K, C"
                                     << QStringList{"|A||A", "|B||B", "|C||C"};
    QTest::newRow("parenthesized join") << "SELECT * FROM (A JOIN B ON A.K = B.K) JOIN C ON 1=1"
                                        << QStringList{"|A||A", "|B||B", "|C||C"};
    // The inner tables precede OUTER1 because they are met first, and the subquery's alias s is
    // not a table.
    QTest::newRow("subquery in from")
        << "SELECT s.* FROM (SELECT * FROM L.INNER1 i WHERE i.a IN (SELECT a FROM L/INNER2)) AS s, OUTER1"
        << QStringList{"L.|INNER1|i|L.INNER1", "L/|INNER2||L/INNER2", "|OUTER1||OUTER1"};
    QTest::newRow("subquery in where")
        << "SELECT * FROM T1 WHERE EXISTS (SELECT 1 FROM T2 WHERE T2.K = T1.K) AND K IN (SELECT K FROM L.T3 x)"
        << QStringList{"|T1||T1", "|T2||T2", "L.|T3|x|L.T3"};
    QTest::newRow("subquery in select list")
        << "SELECT (SELECT MAX(A) FROM T2), B FROM T1" << QStringList{"|T2||T2", "|T1||T1"};
    QTest::newRow("union") << "SELECT A FROM T1 UNION ALL SELECT A FROM L/T2 ORDER BY 1"
                           << QStringList{"|T1||T1", "L/|T2||L/T2"};
    // Names defined by WITH are not tables when used bare, even in another case as in C1 k, but
    // the qualified L.C1 is.
    QTest::newRow("cte bodies, not cte names")
        << "WITH c1 AS (SELECT * FROM L.BASE1), c2 (x, y) AS (SELECT a, b FROM BASE2 JOIN c1 ON 1=1) "
           "SELECT * FROM c2, C1 k, L.C1"
        << QStringList{"L.|BASE1||L.BASE1", "|BASE2||BASE2", "L.|C1||L.C1"};
    QTest::newRow("insert select") << "INSERT INTO L/TARGET (A, B) SELECT A, B FROM L.SOURCE S WHERE S.A > 0"
                                   << QStringList{"L/|TARGET||L/TARGET", "L.|SOURCE|S|L.SOURCE"};
    // FROM inside a string literal in VALUES does not start a table list.
    QTest::newRow("insert values") << "INSERT INTO T VALUES (1, 'FROM X')" << QStringList{"|T||T"};
    QTest::newRow("update") << "UPDATE L.T AS u SET A = (SELECT B FROM L/S WHERE S.K = u.K)"
                            << QStringList{"L.|T|u|L.T", "L/|S||L/S"};
    QTest::newRow("delete") << "DELETE FROM L/T d WHERE d.A = 1" << QStringList{"L/|T|d|L/T"};
    // Quoted parts keep their quotes and doubled quotes in prefix, name and correlation alike.
    QTest::newRow("quoted identifiers") << "SELECT * FROM \"my lib\".\"Odd\"\"Name\" \"x y\", \"L\"/T"
                                        << QStringList{"\"my lib\".|\"Odd\"\"Name\"|\"x y\"|\"my lib\".\"Odd\"\"Name\"",
                                                       "\"L\"/|T||\"L\"/T"};
    QTest::newRow("literals and comments are no tables")
        << "SELECT 'FROM X', \"FROM Y\" FROM T -- FROM Z\n/* JOIN W */ WHERE A = 'x JOIN v'" << QStringList{"|T||T"};
    // FROM used as an argument word inside a function call is not a table list.
    QTest::newRow("from inside functions")
        << "SELECT SUBSTRING(A FROM 1 FOR 2), EXTRACT(YEAR FROM D), TRIM(BOTH ' ' FROM C) FROM T"
        << QStringList{"|T||T"};
    QTest::newRow("distinct from") << "SELECT * FROM T WHERE A IS NOT DISTINCT FROM B" << QStringList{"|T||T"};
    // A TABLE(...) function in FROM is skipped, while the plain table after its comma is still
    // found.
    QTest::newRow("table function") << "SELECT * FROM TABLE(L.F(1)) AS f, T" << QStringList{"|T||T"};
    // Clauses after the table, such as WITH UR or FOR UPDATE OF, name no tables.
    QTest::newRow("isolation clause") << "SELECT * FROM T WITH UR" << QStringList{"|T||T"};
    QTest::newRow("for update of") << "SELECT * FROM T FOR UPDATE OF A" << QStringList{"|T||T"};
    // Only the first statement's tables are reported.
    QTest::newRow("only first statement") << "SELECT * FROM A; SELECT * FROM B" << QStringList{"|A||A"};
    QTest::newRow("no tables") << "VALUES 1" << QStringList{};
}

void TestSqlParser::tables()
{
    QFETCH(QString, sql);
    QFETCH(QStringList, expected);
    SqlParser parser;
    QVERIFY2(parser.parse(sql), qPrintable(parser.errorMessage()));
    QCOMPARE(describeAll(parser.tables()), expected);
}

void TestSqlParser::offsetsPointAtTextAsWritten()
{
    // Newlines, a double blank and a tab around the names check that offsets count every character
    // of the source.
    const QString sql = QStringLiteral("select *\n  from  lib.a x ,\tLIB/b\nwhere 1=1");
    SqlParser parser;
    QVERIFY(parser.parse(sql));
    const QList<TableReference> refs = parser.tables();
    QCOMPARE(refs.size(), 2);
    for (const TableReference &ref : refs) {
        QCOMPARE(sql.mid(ref.offset, ref.length), ref.text);
        // The reference text covers prefix and name only, so the correlation x lies outside offset
        // and length.
        QCOMPARE(ref.text, ref.schemaPrefix + ref.name);
    }
    QCOMPARE(refs[0].offset, int(sql.indexOf(QStringLiteral("lib.a"))));
    QCOMPARE(refs[1].offset, int(sql.indexOf(QStringLiteral("LIB/b"))));
}

// Each row converts every non-empty prefix by replacing the from separator with to; the rows go
// from dots to slashes and back, through CRLF text, subqueries and a three-part name whose two
// separators both change.
void TestSqlParser::rewritePrefix_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QString>("from"); // separator to convert
    QTest::addColumn<QString>("to");
    QTest::addColumn<QString>("expected");

    // Only the table positions change: column qualifiers, literals and comments mentioning the
    // same text stay as written.
    QTest::newRow("to system naming")
        << "Select MYLIB.MYFILE.A -- MYLIB.MYFILE\n  From   MYLIB.MYFILE  Where B = 'MYLIB.MYFILE'"
        << "."
        << "/"
        << "Select MYLIB.MYFILE.A -- MYLIB.MYFILE\n  From   MYLIB/MYFILE  Where B = 'MYLIB.MYFILE'";
    QTest::newRow("to sql naming") << "SELECT * FROM LIB/FILE f JOIN T ON /* LIB/FILE */ f.a = T.a, LIB2/X"
                                   << "/"
                                   << "."
                                   << "SELECT * FROM LIB.FILE f JOIN T ON /* LIB/FILE */ f.a = T.a, LIB2.X";
    // The CRLF and blanks between clauses survive because only the prefix spans are replaced.
    QTest::newRow("subquery and insert") << "insert into a/t\r\n  select * from b/s where k in (select k from c/u)"
                                         << "/"
                                         << "."
                                         << "insert into a.t\r\n  select * from b.s where k in (select k from c.u)";
    QTest::newRow("three part name") << "SELECT * FROM R.L.T"
                                     << "."
                                     << "/"
                                     << "SELECT * FROM R/L/T";
}

void TestSqlParser::rewritePrefix()
{
    QFETCH(QString, sql);
    QFETCH(QString, from);
    QFETCH(QString, to);
    QFETCH(QString, expected);
    SqlParser parser;
    QVERIFY2(parser.parse(sql), qPrintable(parser.errorMessage()));
    QVERIFY(!parser.tables().isEmpty());
    // tables() is read again on each pass so that later offsets already reflect earlier rewrites,
    // while the number of references stays the same.
    for (int i = 0; i < parser.tables().size(); ++i) {
        const QString prefix = parser.tables().at(i).schemaPrefix;
        // Empty prefixes are skipped, and QString(prefix) makes a copy because replace changes the
        // string it is called on.
        if (!prefix.isEmpty())
            parser.setSchemaPrefix(i, QString(prefix).replace(from, to));
    }
    QCOMPARE(parser.text(), expected);
    // Every reference must still slice its own text out of the rewritten statement.
    for (const TableReference &ref : parser.tables())
        QCOMPARE(parser.text().mid(ref.offset, ref.length), ref.text);
}

// Worked shift: A. (2 characters) becomes LONGER_LIB/ (11), so B.T2 moves from offset 20 to 29,
// and clearing C. leaves T3 with an empty prefix and shorter text.
void TestSqlParser::rewriteKeepsOtherReferencesInStep()
{
    const QString sql = QStringLiteral("SELECT * FROM A.T1, B.T2, C.T3");
    SqlParser parser;
    QVERIFY(parser.parse(sql));
    parser.setSchemaPrefix(0, QStringLiteral("LONGER_LIB/"));
    // An empty prefix deletes the qualifier from the text rather than being ignored.
    parser.setSchemaPrefix(2, QString());
    parser.setSchemaPrefix(7, QStringLiteral("X.")); // out of range: ignored
    QCOMPARE(parser.text(), QStringLiteral("SELECT * FROM LONGER_LIB/T1, B.T2, T3"));
    const QList<TableReference> refs = parser.tables();
    QCOMPARE(describeAll(refs), QStringList({"LONGER_LIB/|T1||LONGER_LIB/T1", "B.|T2||B.T2", "|T3||T3"}));
    for (const TableReference &ref : refs)
        QCOMPARE(parser.text().mid(ref.offset, ref.length), ref.text);
}

void TestSqlParser::errors_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QString>("message");
    QTest::addColumn<int>("offset");

    QTest::newRow("unterminated literal") << "SELECT *\nFROM T\nWHERE A = 'abc"
                                          << "Unterminated string literal at line 3, column 11" << 26;
    QTest::newRow("unterminated quoted identifier") << "SELECT \"A FROM T"
                                                    << "Unterminated quoted identifier at line 1, column 8" << 7;
    QTest::newRow("unterminated comment") << "SELECT 1 /* never\n closed"
                                          << "Unterminated comment at line 1, column 10" << 9;
    // An unclosed parenthesis is reported at the end of the text, offset 24, just past the A.
    QTest::newRow("unclosed parenthesis") << "SELECT *\nFROM T\nWHERE (A"
                                          << "Unexpected end of statement at line 3, column 9" << 24;
    QTest::newRow("extra closing parenthesis") << "SELECT * FROM T WHERE A = 1)"
                                               << "Unexpected token ) at line 1, column 28" << 27;
    // The end of the statement is placed right after FROM at offset 13, not after the trailing
    // blanks, which end at 15.
    QTest::newRow("from without table at end") << "SELECT * FROM  "
                                               << "Unexpected end of statement at line 1, column 14" << 13;
    QTest::newRow("from followed by where") << "SELECT * FROM WHERE A = 1"
                                            << "Unexpected token WHERE at line 1, column 15" << 14;
    QTest::newRow("subquery from without table") << "SELECT * FROM T WHERE A IN (SELECT A FROM)"
                                                 << "Unexpected token ) at line 1, column 42" << 41;
    QTest::newRow("empty comma item") << "SELECT * FROM A, , B"
                                      << "Unexpected token , at line 1, column 18" << 17;
    QTest::newRow("dangling qualifier") << "SELECT * FROM LIB. WHERE 1=1"
                                        << "Unexpected token WHERE at line 1, column 20" << 19;
    QTest::newRow("join without table") << "SELECT * FROM A JOIN ON 1=1"
                                        << "Unexpected token ON at line 1, column 22" << 21;
    // A semicolon cannot end a statement while a parenthesis is open.
    QTest::newRow("semicolon inside parentheses") << "SELECT (1; SELECT 2"
                                                  << "Unexpected token ; at line 1, column 10" << 9;
    // Later statements are still checked for errors: offset 30 is the 17 characters of the first
    // line plus the 13 of SELECT * FROM.
    QTest::newRow("error in later statement") << "SELECT * FROM A;\nSELECT * FROM"
                                              << "Unexpected end of statement at line 2, column 14" << 30;
}

void TestSqlParser::errors()
{
    QFETCH(QString, sql);
    QFETCH(QString, message);
    QFETCH(int, offset);
    SqlParser parser;
    QVERIFY(!parser.parse(sql));
    QCOMPARE(parser.errorMessage(), message);
    QCOMPARE(parser.errorOffset(), offset);
    // A failed parse still keeps text() exactly as it was given.
    QCOMPARE(parser.text(), sql);
}

void TestSqlParser::errorKeepsWhatWasRead()
{
    // The query window still runs a statement the parser could not fully read, so kind and the
    // tables before the fault stay available.
    SqlParser parser;
    QVERIFY(!parser.parse(QStringLiteral("SELECT * FROM L.A, L/B WHERE X = 'open")));
    // The lexer stops in the open literal after WHERE, yet the kind and both tables read before it
    // remain.
    QCOMPARE(parser.kind(), StatementKind::Select);
    QCOMPARE(describeAll(parser.tables()), QStringList({"L.|A||L.A", "L/|B||L/B"}));
}

// A second parse clears the earlier error, sets the offset back to -1, and replaces kind and
// tables instead of adding to them.
void TestSqlParser::reparseResets()
{
    SqlParser parser;
    QVERIFY(!parser.parse(QStringLiteral("SELECT * FROM")));
    QVERIFY(parser.parse(QStringLiteral("DELETE FROM X")));
    QVERIFY(parser.errorMessage().isEmpty());
    QCOMPARE(parser.errorOffset(), -1);
    QCOMPARE(parser.kind(), StatementKind::Delete);
    QCOMPARE(describeAll(parser.tables()), QStringList({"|X||X"}));
}

QTEST_GUILESS_MAIN(TestSqlParser)
#include "tst_sqlparser.moc"
