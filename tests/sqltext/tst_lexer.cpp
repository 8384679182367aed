// The one SQL scanner: literal kinds and their values, operators as DB2 for i writes them,
// and the errors that stop a statement before anything runs.
#include <QtTest>

#include "sqltext/lexer.h"
#include "sqltext/quoting.h"

using namespace sqltext;

// Registers the token type so data columns and QFETCH can carry it.
Q_DECLARE_METATYPE(sqltext::Token::Type)

class TestLexer : public QObject {
    Q_OBJECT

private slots:
    void literals_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<Token::Type>("type");
        QTest::addColumn<QString>("prefix");
        QTest::addColumn<QString>("value");
        // A doubled quote reads as one quote in the value, while the token's text keeps the
        // literal as written.
        QTest::newRow("string") << "'it''s'" << Token::Type::String << "" << "it's";
        QTest::newRow("graphic") << "G'ab'" << Token::Type::String << "G" << "ab";
        // A lower-case prefix is reported in upper case.
        QTest::newRow("national") << "n'ab'" << Token::Type::String << "N" << "ab";
        // A hex value keeps its digits' case; only the prefix is upper-cased.
        QTest::newRow("hex") << "x'4aF0'" << Token::Type::HexString << "X" << "4aF0";
        QTest::newRow("binary hex") << "BX'00FF'" << Token::Type::HexString << "BX" << "00FF";
        QTest::newRow("ucs-2 hex") << "UX'0041'" << Token::Type::HexString << "UX" << "0041";
        QTest::newRow("empty hex") << "X''" << Token::Type::HexString << "X" << "";
        QTest::newRow("quoted name") << "\"a\"\"b\"" << Token::Type::QuotedIdentifier << "" << "a\"b";
        // An ordinary name's value is upper-cased.
        QTest::newRow("name") << "cust_No" << Token::Type::Identifier << "" << "CUST_NO";
        // A prefix letter with no quote after it is a plain name.
        QTest::newRow("prefix letter as a name") << "X" << Token::Type::Identifier << "" << "X";
    }

    void literals()
    {
        QFETCH(QString, sql);
        QFETCH(Token::Type, type);
        QFETCH(QString, prefix);
        QFETCH(QString, value);
        QString error;
        const QList<Token> toks = tokenize(sql, &error);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        // Each literal is exactly one token spanning the whole input.
        QCOMPARE(toks.size(), 1);
        QCOMPARE(toks[0].type, type);
        // The token's text is the input exactly, prefix and quotes included.
        QCOMPARE(toks[0].text, sql);
        QCOMPARE(toks[0].literalPrefix(), prefix);
        QCOMPARE(toks[0].value(), value);
    }

    void operators()
    {
        // Each operator touches one-letter names on both sides, so the scanner must split them
        // with no blanks; only Operator tokens are collected.
        const QString sql = QStringLiteral("a<>b!=c^=d\u00AC=e!<f\u00AC>g||h<=i>=j**k");
        QStringList ops;
        for (const Token &t : tokenize(sql))
            if (t.type == Token::Type::Operator)
                ops << t.text;
        QCOMPARE(ops, QStringList({"<>", "!=", "^=", QStringLiteral("\u00AC="), "!<", QStringLiteral("\u00AC>"), "||",
                                   "<=", ">=", "**"}));
    }

    void errors_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<int>("offset");
        QTest::addColumn<QString>("message");
        // A quote inside a hex literal would end it somewhere the reader does not expect.
        QTest::newRow("hex with a doubled quote") << "SELECT X'41'' AS A --'" << 7 << "Hexadecimal literal not valid";
        QTest::newRow("odd hex digits") << "SELECT X'414'" << 7 << "Hexadecimal literal not valid";
        QTest::newRow("not hex digits") << "SELECT x'4G'" << 7 << "Hexadecimal literal not valid";
        QTest::newRow("ucs-2 not whole") << "SELECT UX'00'" << 7 << "Hexadecimal literal not valid";
        QTest::newRow("unterminated string") << "SELECT 'abc" << 7 << "Unterminated string literal";
        QTest::newRow("unterminated name") << "SELECT \"abc" << 7 << "Unterminated quoted identifier";
        QTest::newRow("empty name") << "SELECT \"\" FROM T" << 7 << "Empty quoted identifier";
        QTest::newRow("unterminated comment") << "SELECT /* x" << 7 << "Unterminated comment";
    }

    void errors()
    {
        QFETCH(QString, sql);
        QFETCH(int, offset);
        QFETCH(QString, message);
        QString error;
        int errorOffset = -1;
        const QList<Token> toks = tokenize(sql, &error, &errorOffset);
        QCOMPARE(errorOffset, offset);
        QVERIFY2(error.startsWith(message), qPrintable(error));
        QVERIFY(error.endsWith(QLatin1String("line 1, column 8")));
        // Only SELECT, read before the error, comes back.
        QCOMPARE(toks.size(), 1); // what was read before the error
    }

    void quoting_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("literal");
        QTest::addColumn<QString>("identifier");
        QTest::addColumn<QString>("asWritten");
        // The written form stays bare only for an ordinary name: upper case, with a letter or $, #
        // or @ first. Lower case, a digit or underscore first, or any other character gets quotes.
        QTest::newRow("plain") << "CUSTNO" << "'CUSTNO'" << "\"CUSTNO\"" << "CUSTNO";
        QTest::newRow("quotes") << "it's \"x\"" << "'it''s \"x\"'" << "\"it's \"\"x\"\"\"" << "\"it's \"\"x\"\"\"";
        QTest::newRow("lower case") << "CustNo" << "'CustNo'" << "\"CustNo\"" << "\"CustNo\"";
        QTest::newRow("special first") << "#A$@_1" << "'#A$@_1'" << "\"#A$@_1\"" << "#A$@_1";
        QTest::newRow("digit first") << "1A" << "'1A'" << "\"1A\"" << "\"1A\"";
        QTest::newRow("underscore first") << "_A" << "'_A'" << "\"_A\"" << "\"_A\"";
        // Its quote is doubled, so the whole name stays one quoted token.
        QTest::newRow("statement in a name") << "X\" INT); D INTEGER" << "'X\" INT); D INTEGER'"
                                             << "\"X\"\" INT); D INTEGER\"" << "\"X\"\" INT); D INTEGER\"";
        QTest::newRow("percent") << "B%2" << "'B%2'" << "\"B%2\"" << "\"B%2\"";
    }

    // Quoted text read back by the scanner is the value written.
    void quoting()
    {
        QFETCH(QString, name);
        QFETCH(QString, literal);
        QFETCH(QString, identifier);
        QFETCH(QString, asWritten);
        QCOMPARE(quoteLiteral(name), literal);
        QCOMPARE(quoteIdentifier(name), identifier);
        QCOMPARE(identifierText(name), asWritten);
        for (const QString &text : {literal, identifier, asWritten}) {
            const QList<Token> toks = tokenize(text);
            QCOMPARE(toks.size(), 1);
            // Each of the three forms reads back as one token. The bare form of an ordinary name
            // comes back upper-cased, and every quoted form gives the name unchanged.
            QCOMPARE(toks[0].value(), text == asWritten && isOrdinaryIdentifier(name) ? name.toUpper() : name);
        }
    }
};

QTEST_GUILESS_MAIN(TestLexer)
#include "tst_lexer.moc"
