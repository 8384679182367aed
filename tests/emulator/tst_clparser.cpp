/*
 * Tests a command-line parser and its binder with Qt data-driven tests. parseCl turns a command
 * string into a label, a library, a name and a list of keyword or positional parameters. bindCl
 * then checks that result against a ClCommandDef and produces a ClBound keyed by parameter name.
 * Each slot named X_data builds rows that slot X fetches, so a new case is a new row with the same
 * columns in the same order. The render helpers flatten results into one expected string, and
 * failures arrive as a thrown ClFailure whose diagnostic ids, texts and escape message are
 * compared.
 */
#include "emulator/clparser.h"

#include <QtTest>

using namespace emu;

namespace {

// Writes values back in a compact form so one string states a whole parse result:
// words as is, quoted content in double quotes, lists in brackets.
QString renderValues(const QList<ClValue> &values)
{
    QStringList parts;
    for (const ClValue &v : values) {
        switch (v.kind) {
        case ClValue::Word:
            parts << v.text;
            break;
        case ClValue::Quoted:
            parts << QLatin1Char('"') + v.text + QLatin1Char('"');
            break;
        case ClValue::List:
            // Recurses into the list's items, so nesting in the output follows nesting in the
            // value tree; an empty list renders as [], which is how Q(()) shows as Q([]).
            parts << QLatin1Char('[') + renderValues(v.items) + QLatin1Char(']');
            break;
        }
    }
    return parts.join(QLatin1Char(' '));
}

// Keyword parameters as KWD(values), positional ones as #n(values).
QString renderParams(const QList<ClParam> &params)
{
    QStringList parts;
    for (const ClParam &p : params) {
        // Positional parameters have an empty keyword, so their index becomes the head: a keyword
        // parameter renders as LIB(MYLIB), and the first positional value renders as
        // #0(QTEMP/CUST).
        const QString head = p.keyword.isEmpty() ? QStringLiteral("#%1").arg(p.position) : p.keyword;
        parts << head + QLatin1Char('(') + renderValues(p.values) + QLatin1Char(')');
    }
    return parts.join(QLatin1Char(' '));
}

// Emits bound parameters in the order bound.params holds them, each as NAME(values); the bind rows
// expect that order to follow the definition rather than the input.
QString renderBound(const ClBound &bound)
{
    QStringList parts;
    for (const auto &p : bound.params)
        parts << p.first + QLatin1Char('(') + renderValues(p.second) + QLatin1Char(')');
    return parts.join(QLatin1Char(' '));
}

// Collects only ids, so a row can state the expected diagnostics and their order, including
// repeats such as two CPD0043 entries, without fixing every message text.
QStringList diagIds(const QList<ClError> &errors)
{
    QStringList out;
    for (const ClError &e : errors)
        out << e.id;
    return out;
}

// `depth` parentheses around `inner`: nested(2, "A") is ((A)).
QString nested(int depth, const QString &inner)
{
    // A depth of zero gives back inner unchanged, because QString(0, c) is empty.
    return QString(depth, QLatin1Char('(')) + inner + QString(depth, QLatin1Char(')'));
}

// A copy-file-like command: two required files, optional members, a two-element option
// and a text of at most 50 characters.
ClCommandDef copyDef()
{
    ClCommandDef def;
    def.name = QStringLiteral("CPYF");
    // Each entry is read as name, required flag, maximum element count and, for TEXT, a maximum
    // length of 50; the bind error rows show these limits producing CPD0072 and CPD0074.
    def.params = {
        {QStringLiteral("FROMFILE"), true, 1}, {QStringLiteral("TOFILE"), true, 1},
        {QStringLiteral("FROMMBR"), false, 1}, {QStringLiteral("TOMBR"), false, 1},
        {QStringLiteral("MBROPT"), false, 2},  {QStringLiteral("FILES"), false, 3},
        {QStringLiteral("TEXT"), false, 1, 50},
    };
    // Positional values fill parameters in definition order up to three, so CPYF L/A L/B M1 lands
    // on FROMFILE, TOFILE and FROMMBR, and more than three gives CPD0071.
    def.maxPositional = 3;
    return def;
}

} // namespace

// QtTest runs each private slot in turn and feeds it the rows from its matching _data slot.
class TstClParser : public QObject {
    Q_OBJECT

private slots:
    void parse_data();
    void parse();
    void parseValueKinds();
    void parseErrors_data();
    void parseErrors();
    void bind_data();
    void bind();
    void bindErrors_data();
    void bindErrors();
    void boundAccessors();
    void names_data();
    void names();
    void splitQualified_data();
    void splitQualified();
};

void TstClParser::parse_data()
{
    // Every newRow below must stream values in this column order; an empty label or library means
    // the parse leaves that field empty.
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("library");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("params");

    QTest::newRow("bare command") << "SIGNOFF"
                                  << ""
                                  << ""
                                  << "SIGNOFF"
                                  << "";
    QTest::newRow("keyword") << "CRTLIB LIB(MYLIB)"
                             << ""
                             << ""
                             << "CRTLIB"
                             << "LIB(MYLIB)";
    // Words outside quotes are upper-cased, and that includes keywords and special values such as
    // *test.
    QTest::newRow("case folded") << "crtLib lib(myLib) type(*test)"
                                 << ""
                                 << ""
                                 << "CRTLIB"
                                 << "LIB(MYLIB) TYPE(*TEST)";
    QTest::newRow("positional") << "DSPFFD QTEMP/CUST *PRINT"
                                << ""
                                << ""
                                << "DSPFFD"
                                << "#0(QTEMP/CUST) #1(*PRINT)";
    QTest::newRow("positional then keyword") << "DSPFFD *LIBL/CUST OUTPUT(*PRINT)"
                                             << ""
                                             << ""
                                             << "DSPFFD"
                                             << "#0(*LIBL/CUST) OUTPUT(*PRINT)";
    QTest::newRow("special and generic values") << "DSPOBJD OBJ(QGPL/AB*) OBJTYPE(*ALL)"
                                                << ""
                                                << ""
                                                << "DSPOBJD"
                                                << "OBJ(QGPL/AB*) OBJTYPE(*ALL)";
    // Signs, decimal points and commas stay inside one word, so -12, 3.5 and 1,25 are three values
    // separated only by blanks.
    QTest::newRow("numbers") << "CHGX SIZE(-12 3.5 1,25)"
                             << ""
                             << ""
                             << "CHGX"
                             << "SIZE(-12 3.5 1,25)";
    QTest::newRow("two elements") << "CPYF OUTMBR(*FIRST *REPLACE)"
                                  << ""
                                  << ""
                                  << "CPYF"
                                  << "OUTMBR(*FIRST *REPLACE)";
    QTest::newRow("nested lists") << "X FILE((A B) (C D))"
                                  << ""
                                  << ""
                                  << "X"
                                  << "FILE([A B] [C D])";
    // No blank is needed between a closing and an opening parenthesis inside a list; the result
    // matches the spaced row above.
    QTest::newRow("nested lists touching") << "X FILE((a b)(c d))"
                                           << ""
                                           << ""
                                           << "X"
                                           << "FILE([A B] [C D])";
    QTest::newRow("deep nesting") << "X P((A (B C)) D)"
                                  << ""
                                  << ""
                                  << "X"
                                  << "P([A [B C]] D)";
    // P() has no values at all, while Q(()) holds one value that is an empty list.
    QTest::newRow("empty lists") << "X P() Q(())"
                                 << ""
                                 << ""
                                 << "X"
                                 << "P() Q([])";
    // A parenthesised list in positional place becomes the parameter's values directly, not a list
    // value, so it renders as #0(A B) and not #0([A B]).
    QTest::newRow("positional list") << "X (a b) C"
                                     << ""
                                     << ""
                                     << "X"
                                     << "#0(A B) #1(C)";
    // Quoted text keeps its case, doubled blanks and parentheses; the renderer wraps it in double
    // quotes to mark the Quoted kind.
    QTest::newRow("quoted keeps case and blanks") << "CRTLIB LIB(X) TEXT('My  Lib (test)')"
                                                  << ""
                                                  << ""
                                                  << "CRTLIB"
                                                  << "LIB(X) TEXT(\"My  Lib (test)\")";
    // Two apostrophes inside quotes stand for one, so '''' is a string whose whole content is one
    // apostrophe.
    QTest::newRow("doubled quotes") << "X TEXT('it''s')"
                                    << ""
                                    << ""
                                    << "X"
                                    << "TEXT(\"it's\")";
    QTest::newRow("only a doubled quote") << "X TEXT('''')"
                                          << ""
                                          << ""
                                          << "X"
                                          << "TEXT(\"'\")";
    QTest::newRow("empty quoted") << "X TEXT('')"
                                  << ""
                                  << ""
                                  << "X"
                                  << "TEXT(\"\")";
    QTest::newRow("quoted positional") << "SNDMSG 'Hi there' QSYSOPR"
                                       << ""
                                       << ""
                                       << "SNDMSG"
                                       << "#0(\"Hi there\") #1(QSYSOPR)";
    QTest::newRow("quoted in list") << "X P(A 'b c' D)"
                                    << ""
                                    << ""
                                    << "X"
                                    << "P(A \"b c\" D)";
    QTest::newRow("blanks inside parens") << "X KWD( a  b )"
                                          << ""
                                          << ""
                                          << "X"
                                          << "KWD(A B)";
    // Tabs, carriage returns and newlines separate tokens as blanks do, but a tab inside quotes
    // stays in the text.
    QTest::newRow("tabs and newlines") << "\t CRTLIB\n LIB(X)\r\n\tTEXT('a\tb')  "
                                       << ""
                                       << ""
                                       << "CRTLIB"
                                       << "LIB(X) TEXT(\"a\tb\")";
    // A word ending in a colon in front of the command is a label and is folded to upper case; the
    // next row shows the blank after the colon is optional.
    QTest::newRow("label") << "start: CRTLIB LIB(X)"
                           << "START"
                           << ""
                           << "CRTLIB"
                           << "LIB(X)";
    QTest::newRow("label without blank") << "L1:CRTLIB X"
                                         << "L1"
                                         << ""
                                         << "CRTLIB"
                                         << "#0(X)";
    // A slash in the command word splits off the library, and both halves are upper-cased.
    QTest::newRow("qualified command") << "qsys/crtlib lib(x)"
                                       << ""
                                       << "QSYS"
                                       << "CRTLIB"
                                       << "LIB(X)";
    QTest::newRow("label and qualified command") << "L: QSYS/DSPLIB"
                                                 << "L"
                                                 << "QSYS"
                                                 << "DSPLIB"
                                                 << "";
    // A colon marks a label only in front of the command; inside a value it stays part of the
    // word.
    QTest::newRow("colon in a value") << "X P(A:B)"
                                      << ""
                                      << ""
                                      << "X"
                                      << "P(A:B)";
    // Lists may nest as deep as the parser allows: the innermost value is still read.
    QTest::newRow("nesting at the limit") << "X P" + nested(MaxClListNesting, QStringLiteral("a"))
                                          << ""
                                          << ""
                                          << "X"
                                          << "P(" + QString(MaxClListNesting - 1, u'[') + u'A'
                                                 + QString(MaxClListNesting - 1, u']') + u')';
}

void TstClParser::parse()
{
    QFETCH(QString, input);
    QFETCH(QString, label);
    QFETCH(QString, library);
    QFETCH(QString, name);
    QFETCH(QString, params);

    // parseCl reports problems by throwing ClFailure; catching it here turns the diagnostic ids
    // into a readable test failure instead of an exception escaping the slot.
    try {
        const ClCommand cmd = parseCl(input);
        QCOMPARE(cmd.label, label);
        QCOMPARE(cmd.library, library);
        QCOMPARE(cmd.name, name);
        // Comparing the rendered string checks parameter order, keyword or position, value kinds
        // and nesting in one step.
        QCOMPARE(renderParams(cmd.params), params);
    } catch (const ClFailure &f) {
        QFAIL(qPrintable(QStringLiteral("unexpected failure: ") + diagIds(f.diagnostics).join(u',')));
    }
}

// The rendering hides the field layout; check it once directly.
void TstClParser::parseValueKinds()
{
    // Yields three parameters: a positional word, a positional quoted string, and keyword FILE
    // holding a nested list and a word.
    const ClCommand cmd = parseCl(QStringLiteral("X a 'b' FILE((c 'd') e)"));
    QCOMPARE(cmd.params.size(), 3);

    QCOMPARE(cmd.params.at(0).position, 0);
    QVERIFY(cmd.params.at(0).keyword.isEmpty());
    QCOMPARE(cmd.params.at(0).values.size(), 1);
    QCOMPARE(cmd.params.at(0).values.at(0).kind, ClValue::Word);
    QCOMPARE(cmd.params.at(0).values.at(0).text, QStringLiteral("A"));

    QCOMPARE(cmd.params.at(1).position, 1);
    QCOMPARE(cmd.params.at(1).values.at(0).kind, ClValue::Quoted);
    QCOMPARE(cmd.params.at(1).values.at(0).text, QStringLiteral("b"));

    const ClParam &file = cmd.params.at(2);
    QCOMPARE(file.keyword, QStringLiteral("FILE"));
    // Keyword parameters carry position -1, so position means something only when keyword is
    // empty.
    QCOMPARE(file.position, -1);
    QCOMPARE(file.values.size(), 2);
    const ClValue &pair = file.values.at(0);
    QCOMPARE(pair.kind, ClValue::List);
    // A list value keeps its content in items and leaves text empty.
    QVERIFY(pair.text.isEmpty());
    QCOMPARE(pair.items.size(), 2);
    QCOMPARE(pair.items.at(0).kind, ClValue::Word);
    QCOMPARE(pair.items.at(0).text, QStringLiteral("C"));
    // Quoted content keeps its lower case even inside a nested list, while the words next to it
    // are folded.
    QCOMPARE(pair.items.at(1).kind, ClValue::Quoted);
    QCOMPARE(pair.items.at(1).text, QStringLiteral("d"));
    QCOMPARE(file.values.at(1).kind, ClValue::Word);
    QCOMPARE(file.values.at(1).text, QStringLiteral("E"));
}

void TstClParser::parseErrors_data()
{
    QTest::addColumn<QString>("input");
    QTest::addColumn<QStringList>("ids");
    QTest::addColumn<QString>("firstText"); // empty: not checked

    // Ids are listed in the order the parser reports them; firstText is compared only against the
    // first diagnostic.
    QTest::newRow("empty") << "" << QStringList{"CPD0002"} << "Command name missing.";
    QTest::newRow("blanks only") << " \t\n " << QStringList{"CPD0002"} << "";
    // A label with nothing after it counts as a missing command name, just like empty input.
    QTest::newRow("label only") << "LBL:" << QStringList{"CPD0002"} << "";
    QTest::newRow("missing close paren") << "CRTLIB LIB(X" << QStringList{"CPD0013"} << "Parentheses not balanced.";
    QTest::newRow("missing close nested") << "X P((A B)" << QStringList{"CPD0013"} << "";
    QTest::newRow("extra close paren") << "CRTLIB LIB(X))" << QStringList{"CPD0013"} << "";
    QTest::newRow("stray close paren") << "CRTLIB ) X" << QStringList{"CPD0013"} << "";
    QTest::newRow("unclosed quote") << "X TEXT('abc)" << QStringList{"CPD0012"} << "Closing apostrophe missing.";
    // The doubled apostrophe is read as an escaped one, so the string stays open to the end and
    // only CPD0012 is expected, with no parenthesis error.
    QTest::newRow("unclosed after doubled quote") << "X TEXT('it'')" << QStringList{"CPD0012"} << "";
    QTest::newRow("bad keyword name") << "CRTLIB 1LIB(X)" << QStringList{"CPD0043"}
                                      << "Keyword 1LIB not valid for this command.";
    QTest::newRow("special value as keyword") << "X *ALL(Y)" << QStringList{"CPD0043"} << "";
    QTest::newRow("qualified keyword") << "X A/B(Y)" << QStringList{"CPD0043"} << "";
    // Eleven characters is rejected as a keyword, just as names_data rejects ABCDEFGHIJK as an
    // object name.
    QTest::newRow("too long keyword") << "X ABCDEFGHIJK(Y)" << QStringList{"CPD0043"} << "";
    QTest::newRow("quoted keyword") << "X 'abc'(Y)" << QStringList{"CPD0043"} << "";
    // Parsing goes on after a bad keyword, so each bad keyword adds its own diagnostic in input
    // order.
    QTest::newRow("every bad keyword reported") << "X 1A(Y) 2B(Z)" << QStringList{"CPD0043", "CPD0043"} << "";
    QTest::newRow("positional after keyword")
        << "CRTLIB LIB(X) *TEST" << QStringList{"CPD0070"} << "Positional value *TEST follows keyword parameters.";
    // The list (C D) and the quoted 'e' both follow a keyword parameter, so each gives one
    // CPD0070.
    QTest::newRow("positional list after keyword") << "X A(B) (C D) 'e'" << QStringList{"CPD0070", "CPD0070"} << "";
    // The message quotes the offending character and shows the preceding string with its
    // apostrophes.
    QTest::newRow("no blank after quote")
        << "X TEXT('ab'c)" << QStringList{"CPD0020"} << "Character 'c' not valid following string ''ab''.";
    QTest::newRow("quote after word") << "X P(AB'c')" << QStringList{"CPD0020"} << "";
    // A blank is required between parameters, so A(B)C(D) fails even though each half is valid on
    // its own.
    QTest::newRow("no blank after keyword value") << "X A(B)C(D)" << QStringList{"CPD0020"} << "";
    QTest::newRow("word after nested list") << "X P((A)B)" << QStringList{"CPD0020"} << "";
    QTest::newRow("bad command name") << "1CMD X" << QStringList{"CPD0003"} << "Command name 1CMD not valid.";
    QTest::newRow("command with parens") << "CRTLIB(X)" << QStringList{"CPD0003"} << "";
    QTest::newRow("quoted command") << "'CRTLIB'" << QStringList{"CPD0003"} << "";
    // A special value such as *LIBL may not qualify a command name, although splitQualified
    // accepts it as a library.
    QTest::newRow("bad command library") << "*LIBL/CRTLIB" << QStringList{"CPD0003"} << "";
    QTest::newRow("doubly qualified command") << "A/B/C" << QStringList{"CPD0003"} << "";
    // The label is checked as a name too; 1L fails because it starts with a digit.
    QTest::newRow("bad label") << "1L: CRTLIB X" << QStringList{"CPD0004"} << "Label 1L not valid.";
    // Deep nesting fails as a syntax error instead of exhausting the stack.
    const QString tooDeep = QStringLiteral("Parentheses nested more than %1 levels deep.").arg(MaxClListNesting);
    // The expected text embeds MaxClListNesting, so these rows follow any change to that constant.
    QTest::newRow("50,000 nested parentheses")
        << "CRTLIB LIB" + nested(50000, QStringLiteral("X")) << QStringList{"CPD0013"} << tooDeep;
    // One level past the depth the parse rows accept must fail, which pins the limit exactly.
    QTest::newRow("one level past the limit")
        << "X P" + nested(MaxClListNesting + 1, QStringLiteral("A")) << QStringList{"CPD0013"} << tooDeep;
    // Unclosed parentheses reach the depth limit before the missing close is seen, so the text is
    // the nesting message, not the plain imbalance one.
    QTest::newRow("50,000 unclosed parentheses")
        << "X P" + QString(50000, u'(') + u'A' << QStringList{"CPD0013"} << tooDeep;
    // The depth limit applies to positional lists as well as to keyword values.
    QTest::newRow("deep positional list") << "X " + nested(50000, QStringLiteral("A")) << QStringList{"CPD0013"}
                                          << tooDeep;
    // A bad keyword does not stop parsing: the deep list after it is still read and adds its own
    // CPD0013 after the CPD0043.
    QTest::newRow("deep list after a bad keyword")
        << "X 'k'" + nested(50000, QStringLiteral("A")) << QStringList{"CPD0043", "CPD0013"} << "";
}

void TstClParser::parseErrors()
{
    QFETCH(QString, input);
    QFETCH(QStringList, ids);
    QFETCH(QString, firstText);

    try {
        // The return value is ignored; reaching the next line means no exception was thrown.
        parseCl(input);
        QFAIL("no failure");
    } catch (const ClFailure &f) {
        QCOMPARE(diagIds(f.diagnostics), ids);
        // If the id list has matched it is not empty, so first() has a diagnostic to read.
        if (!firstText.isEmpty())
            QCOMPARE(f.diagnostics.first().text, firstText);
        // Whatever the diagnostics are, the thrown failure carries the same CPF0006 escape message
        // as its summary.
        QCOMPARE(f.escape.id, QStringLiteral("CPF0006"));
        QCOMPARE(f.escape.text, QStringLiteral("Errors occurred in command."));
    }
}

void TstClParser::bind_data()
{
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("bound");

    QTest::newRow("keywords") << "CPYF FROMFILE(A) TOFILE(B)"
                              << "FROMFILE(A) TOFILE(B)";
    // Input order does not matter: the bound result lists parameters in the order copyDef declares
    // them.
    QTest::newRow("definition order kept") << "CPYF MBROPT(*REPLACE) TOFILE(B) FROMFILE(A)"
                                           << "FROMFILE(A) TOFILE(B) MBROPT(*REPLACE)";
    // A qualified name stays one word, so L/A binds whole to FROMFILE.
    QTest::newRow("positional") << "CPYF L/A L/B M1"
                                << "FROMFILE(L/A) TOFILE(L/B) FROMMBR(M1)";
    QTest::newRow("positional and keyword") << "CPYF A B TOMBR(*FIRST)"
                                            << "FROMFILE(A) TOFILE(B) TOMBR(*FIRST)";
    QTest::newRow("max elements") << "CPYF A B MBROPT(*ADD *NOCHK)"
                                  << "FROMFILE(A) TOFILE(B) MBROPT(*ADD *NOCHK)";
    // Each top-level value counts as one element, so two lists and a word make three, which is
    // within the FILES limit of three.
    QTest::newRow("list elements count as one each") << "CPYF A B FILES((X Y) (Z W) V)"
                                                     << "FROMFILE(A) TOFILE(B) FILES([X Y] [Z W] V)";
    // Exactly 50 characters is accepted; the row below with 51 is rejected, so the apostrophes are
    // not counted.
    QTest::newRow("text at its limit") << "CPYF A B TEXT('" + QString(50, u'x') + "')"
                                       << "FROMFILE(A) TOFILE(B) TEXT(\"" + QString(50, u'x') + "\")";
}

void TstClParser::bind()
{
    QFETCH(QString, input);
    QFETCH(QString, bound);

    try {
        // parseCl also runs inside the try, so a failure in either stage is reported with its ids.
        const ClBound b = bindCl(parseCl(input), copyDef());
        QCOMPARE(b.commandName, QStringLiteral("CPYF"));
        QCOMPARE(renderBound(b), bound);
    } catch (const ClFailure &f) {
        QFAIL(qPrintable(QStringLiteral("unexpected failure: ") + diagIds(f.diagnostics).join(u',')));
    }
}

void TstClParser::bindErrors_data()
{
    QTest::addColumn<QString>("input");
    QTest::addColumn<QStringList>("ids");
    QTest::addColumn<QStringList>("texts"); // empty: not checked

    QTest::newRow("unknown keyword") << "CPYF A B FOO(1)" << QStringList{"CPD0043"}
                                     << QStringList{"Keyword FOO not valid for this command."};
    // Five positional values against a limit of three; the message states the limit, not the
    // number given.
    QTest::newRow("positional overflow") << "CPYF A B C D E" << QStringList{"CPD0071"}
                                         << QStringList{"More than 3 positional parameters specified."};
    QTest::newRow("missing required") << "CPYF FROMFILE(A)" << QStringList{"CPD0072"}
                                      << QStringList{"Parameter TOFILE required."};
    // Missing required parameters are reported in definition order, one diagnostic each.
    QTest::newRow("both required missing") << "CPYF FROMMBR(X)" << QStringList{"CPD0072", "CPD0072"}
                                           << QStringList{"Parameter FROMFILE required.", "Parameter TOFILE required."};
    // An empty value list counts as absent for the required check, so FROMFILE() still gives
    // CPD0072.
    QTest::newRow("empty value does not satisfy required")
        << "CPYF FROMFILE() TOFILE(B)" << QStringList{"CPD0072"} << QStringList();
    QTest::newRow("too many elements") << "CPYF A B FROMMBR(X Y)" << QStringList{"CPD0074"}
                                       << QStringList{"More than 1 elements specified for parameter FROMMBR."};
    // The positional list (A B) gives FROMFILE two values, one over its limit.
    QTest::newRow("too many positional elements") << "CPYF (A B) B" << QStringList{"CPD0074"} << QStringList();
    QTest::newRow("keyword twice") << "CPYF A B TOMBR(X) TOMBR(Y)" << QStringList{"CPD0044"}
                                   << QStringList{"Keyword TOMBR specified more than once."};
    // A positional value already binds FROMFILE, so naming it again by keyword counts as a
    // duplicate.
    QTest::newRow("positional and keyword for one parameter")
        << "CPYF A B FROMFILE(C)" << QStringList{"CPD0044"} << QStringList();
    // Binding reports every problem instead of stopping at the first: the unknown keyword, three
    // MBROPT values against two, then the missing TOFILE.
    QTest::newRow("all problems reported")
        << "CPYF A FOO(1) MBROPT(A B C)" << QStringList{"CPD0043", "CPD0074", "CPD0072"} << QStringList();
    // FROMFILE gets one value here, but that value is itself a list, so the error is CPD0048
    // rather than an element count error.
    QTest::newRow("list for a single value")
        << "CPYF FROMFILE" + nested(4, QStringLiteral("X")) + " TOFILE(B)" << QStringList{"CPD0048"}
        << QStringList{"List of values not valid for parameter FROMFILE."};
    QTest::newRow("positional list for a single value")
        << "CPYF ((A)) B" << QStringList{"CPD0048"} << QStringList();
    // Inside a list parameter, lists may go only one level deep; (Y) inside (X (Y)) is a second
    // level and is rejected.
    QTest::newRow("one level of lists in a list only")
        << "CPYF A B FILES((X (Y)) Z)" << QStringList{"CPD0048"}
        << QStringList{"List of values not valid for parameter FILES."};
    // The message shows only the first ten characters of the oversized value.
    QTest::newRow("text too long") << "CPYF A B TEXT('" + QString(51, u'x') + "')" << QStringList{"CPD0074"}
                                   << QStringList{"Value 'xxxxxxxxxx' for TEXT exceeds 50 characters."};
    // A million-character value gives the same short message, so the message length does not grow
    // with the input.
    QTest::newRow("text of a million characters")
        << "CPYF A B TEXT('" + QString(1000000, u'y') + "')" << QStringList{"CPD0074"}
        << QStringList{"Value 'yyyyyyyyyy' for TEXT exceeds 50 characters."};
    // The 50-character limit applies to unquoted words as well.
    QTest::newRow("unquoted text too long")
        << "CPYF A B TEXT(" + QString(51, u'W') + ')' << QStringList{"CPD0074"} << QStringList();
}

void TstClParser::bindErrors()
{
    QFETCH(QString, input);
    QFETCH(QStringList, ids);
    QFETCH(QStringList, texts);

    // Parsing happens outside the try, so every row here must parse cleanly, and only the bind
    // stage is expected to throw.
    const ClCommand cmd = parseCl(input);
    try {
        bindCl(cmd, copyDef());
        QFAIL("no failure");
    } catch (const ClFailure &f) {
        QCOMPARE(diagIds(f.diagnostics), ids);
        // Texts are checked by position for as many as the row gives, which may be fewer than the
        // ids.
        for (qsizetype i = 0; i < texts.size(); ++i)
            QCOMPARE(f.diagnostics.at(i).text, texts.at(i));
        QCOMPARE(f.escape.id, QStringLiteral("CPF0006"));
    }
}

void TstClParser::boundAccessors()
{
    ClCommandDef def;
    def.name = QStringLiteral("X");
    // The parameter is defined as Lib in mixed case; the lookups below find it as both LIB and
    // lib.
    def.params = {
        {QStringLiteral("Lib"), false, 1},  {QStringLiteral("TEXT"), false, 1}, {QStringLiteral("FILE"), false, 2},
        {QStringLiteral("TYPE"), false, 1}, {QStringLiteral("OPT"), false, 1},
    };
    // There is only one positional slot, so mylib binds to the first parameter and every other
    // value must be given by keyword.
    def.maxPositional = 1;

    const ClBound b = bindCl(parseCl(QStringLiteral("X mylib TEXT('It''s') FILE((q/f m) g) OPT()")), def);
    QCOMPARE(b.commandName, QStringLiteral("X"));

    // Lookups ignore case in both the definition and the query.
    QVERIFY(b.has(QStringLiteral("LIB")));
    QVERIFY(b.has(QStringLiteral("lib")));
    QVERIFY(!b.has(QStringLiteral("TYPE")));
    // OPT() was given with no values, and has still reports it as present.
    QVERIFY(b.has(QStringLiteral("OPT")));

    QCOMPARE(b.text(QStringLiteral("lib")), QStringLiteral("MYLIB"));
    QCOMPARE(b.text(QStringLiteral("TEXT")), QStringLiteral("It's"));
    // For FILE((q/f m) g), text goes into the leading list and returns its first item, Q/F.
    QCOMPARE(b.text(QStringLiteral("FILE")), QStringLiteral("Q/F"));
    // An absent parameter gives an empty string when no default is passed.
    QCOMPARE(b.text(QStringLiteral("TYPE")), QString());
    QCOMPARE(b.text(QStringLiteral("TYPE"), QStringLiteral("*PROD")), QStringLiteral("*PROD"));
    // The default also applies to a parameter that was given with no values, as OPT() shows.
    QCOMPARE(b.text(QStringLiteral("OPT"), QStringLiteral("*DFT")), QStringLiteral("*DFT"));

    // values returns the full value tree with lists intact, unlike text.
    const QList<ClValue> files = b.values(QStringLiteral("file"));
    QCOMPARE(files.size(), 2);
    QCOMPARE(files.at(0).kind, ClValue::List);
    QCOMPARE(renderValues(files), QStringLiteral("[Q/F M] G"));
    // An absent parameter gives an empty list rather than throwing.
    QVERIFY(b.values(QStringLiteral("TYPE")).isEmpty());
}

void TstClParser::names_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("valid");
    // Each row states both checks; in these rows no generic name is also a valid plain object
    // name.
    QTest::addColumn<bool>("generic");

    QTest::newRow("simple") << "CUSTOMER" << true << false;
    QTest::newRow("one char") << "A" << true << false;
    QTest::newRow("ten chars") << "ABCDEFGHIJ" << true << false;
    QTest::newRow("eleven chars") << "ABCDEFGHIJK" << false << false;
    QTest::newRow("empty") << "" << false << false;
    // $, # and @ are accepted as the first character.
    QTest::newRow("special first chars") << "$#@" << true << false;
    // Digits, underscore and dot are accepted after the first character, while the rows below
    // reject them in first place.
    QTest::newRow("digits and marks later") << "A1_B.C9" << true << false;
    QTest::newRow("digit first") << "1ABC" << false << false;
    QTest::newRow("underscore first") << "_ABC" << false << false;
    QTest::newRow("dot first") << ".ABC" << false << false;
    // These checks do no case folding, so lower case is invalid here even though the parser
    // upper-cases words.
    QTest::newRow("lower case") << "abc" << false << false;
    QTest::newRow("blank inside") << "A B" << false << false;
    QTest::newRow("slash") << "LIB/OBJ" << false << false;
    QTest::newRow("dash") << "A-B" << false << false;
    QTest::newRow("special value") << "*LIBL" << false << false;
    // *ALL counts as generic while *LIBL does not.
    QTest::newRow("all") << "*ALL" << false << true;
    QTest::newRow("generic") << "CUST*" << false << true;
    QTest::newRow("generic one char") << "C*" << false << true;
    // A generic name may have up to nine characters before the asterisk, ten in all; ABCDEFGHIJ*
    // has eleven and fails.
    QTest::newRow("generic ten chars") << "ABCDEFGHI*" << false << true;
    QTest::newRow("generic too long") << "ABCDEFGHIJ*" << false << false;
    // The asterisk needs at least one valid character before it, must come last, and may appear
    // only once.
    QTest::newRow("asterisk alone") << "*" << false << false;
    QTest::newRow("two asterisks") << "AB**" << false << false;
    QTest::newRow("asterisk inside") << "A*B" << false << false;
    QTest::newRow("generic bad prefix") << "1A*" << false << false;
    QTest::newRow("generic lower case") << "cust*" << false << false;
}

void TstClParser::names()
{
    QFETCH(QString, name);
    QFETCH(bool, valid);
    QFETCH(bool, generic);

    QCOMPARE(isValidObjectName(name), valid);
    QCOMPARE(isGenericName(name), generic);
}

void TstClParser::splitQualified_data()
{
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("library");
    QTest::addColumn<QString>("object");

    QTest::newRow("qualified") << "LIB/OBJ"
                               << "LIB"
                               << "OBJ";
    // Special and generic parts pass through the split unchanged.
    QTest::newRow("special library") << "*LIBL/FILE"
                                     << "*LIBL"
                                     << "FILE";
    // Without a slash, the whole text is the object and the library is empty.
    QTest::newRow("unqualified") << "OBJ"
                                 << ""
                                 << "OBJ";
    QTest::newRow("generic object") << "QGPL/AB*"
                                    << "QGPL"
                                    << "AB*";
    // Empty input splits into two empty strings rather than failing.
    QTest::newRow("empty") << ""
                           << ""
                           << "";
}

void TstClParser::splitQualified()
{
    QFETCH(QString, input);
    QFETCH(QString, library);
    QFETCH(QString, object);

    // The emu:: prefix picks the free function, because inside this member the bare name would
    // find the slot of the same name; the result is unpacked with structured bindings.
    const auto [lib, obj] = emu::splitQualified(input);
    QCOMPARE(lib, library);
    QCOMPARE(obj, object);
}

// QTEST_GUILESS_MAIN runs the slots under a QCoreApplication with no GUI; the moc include supplies
// the meta-object code that Q_OBJECT needs for a class defined in a .cpp file.
QTEST_GUILESS_MAIN(TstClParser)
#include "tst_clparser.moc"
