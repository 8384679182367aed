// orvesta-sql's command line and statement file decoding, in-process.
#include "cli/options.h"
#include "cli/scriptinput.h"

#include <QtTest>

namespace {

// The options that differ from their defaults, in a fixed order, for compact data tables.
QString describe(const cli::Options &o)
{
    // Mode words indexed by the int value of cli::Mode, so the order here must follow the enum's
    // order; describe() puts the word for o.mode first in every description.
    static const char *const modes[] = {"run",         "fill",       "generate-ddl", "generate-dds", "generate-cobol",
                                        "upload",      "describe",   "report",       "export",       "host-output",
                                        "host-print",  "about",      "add-qrydfn",   "qrydfn",       "model",
                                        "clone"};
    // Ties the array length to the last enumerator, so adding a mode without a word here stops the
    // build; a reordering is not caught here and shows only as wrong words in the data tables.
    static_assert(std::size(modes) == int(cli::Mode::Clone) + 1);
    // The mode word is always first, even for the default run mode, which is why every expected
    // string in the tables starts with one.
    QStringList parts{QString::fromLatin1(modes[int(o.mode)])};
    // Appends the text only when its condition holds, so an option left at its default adds
    // nothing and the expected strings stay short.
    auto add = [&parts](bool present, const QString &text) {
        if (present)
            parts << text;
    };
    // The order of these calls, not the order on the command line, fixes the order in the result:
    // "--format csv --naming sys" still reads "run sys csv" because naming is added before format.
    add(o.help, QStringLiteral("help"));
    add(!o.dataDir.isEmpty(), QStringLiteral("dir=") + o.dataDir);
    add(!o.system.isEmpty(), QStringLiteral("system=") + o.system);
    add(o.systemNaming, QStringLiteral("sys"));
    // The default table format adds nothing; csv and json each add their own word.
    add(o.format == cli::RowFormat::Csv, QStringLiteral("csv"));
    add(o.format == cli::RowFormat::Json, QStringLiteral("json"));
    add(!o.encoding.isEmpty(), QStringLiteral("encoding=") + o.encoding);
    // The statements are joined with '|', so a single empty -c gives "statements=" with nothing
    // after it, which is still told apart from no -c at all.
    add(!o.statements.isEmpty(), QStringLiteral("statements=") + o.statements.join(u'|'));
    add(!o.scriptFile.isEmpty(), QStringLiteral("file=") + o.scriptFile);
    // Printed as library, slash, file whenever either part is set, so a library-only target such
    // as --qrydfn orvdemo reads "target=ORVDEMO/".
    add(!o.target.library.isEmpty() || !o.target.file.isEmpty(),
        QStringLiteral("target=") + o.target.library + u'/' + o.target.file);
    // Zero is the default, so rows shows only when a count was given, as with --fill.
    add(o.rows != 0, QStringLiteral("rows=") + QString::number(o.rows));
    add(!o.member.isEmpty(), QStringLiteral("member=") + o.member);
    add(!o.sourceType.isEmpty(), QStringLiteral("srctype=") + o.sourceType);
    add(o.comments, QStringLiteral("comments"));
    add(o.commentsEmpty, QStringLiteral("comments-empty"));
    add(o.ile, QStringLiteral("ile"));
    add(o.labels, QStringLiteral("labels"));
    add(!o.queryText.isEmpty(), QStringLiteral("text=") + o.queryText);
    add(!o.querySql.isEmpty(), QStringLiteral("sql=") + o.querySql);
    return parts.join(u' ');
}

} // namespace

// Qt Test runs each private slot as a test; a slot ending in _data fills the rows for the slot of
// the same name without that suffix, and the test slot reads each row with QFETCH.
class TestOptions : public QObject {
    Q_OBJECT

private slots:
    void validCommandLines_data();
    void validCommandLines();
    void usageErrors_data();
    void usageErrors();
    void usageTextComesFromTheTable();
    void decode_data();
    void decode();
};

// Each row pairs an argument list with the describe() text that parsing it must yield without any
// error.
void TestOptions::validCommandLines_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("options");

    // No arguments at all is run mode with no statements and no file, which is how statements come
    // from standard input.
    QTest::newRow("nothing: statements from standard input") << QStringList{} << "run";
    // The statements keep the order given rather than any sorted order.
    QTest::newRow("-c keeps its order") << QStringList{"-c", "VALUES 2", "-c", "VALUES 1", "-c", "VALUES 3"}
                                        << "run statements=VALUES 2|VALUES 1|VALUES 3";
    QTest::newRow("-c between other options")
        << QStringList{"-c", "A", "--format", "csv", "-c", "B", "--naming", "sys", "-c", "C"}
        << "run sys csv statements=A|B|C";
    // The argument after -c is taken as it stands, even when it begins with dashes, so an SQL
    // comment or "-1" is never read as an option.
    QTest::newRow("-c value that starts with dashes")
        << QStringList{"-c", "-- note\nVALUES 1", "-c", "-1"} << "run statements=-- note\nVALUES 1|-1";
    // The short option may carry its value in the same argument.
    QTest::newRow("-c glued to its value") << QStringList{"-cVALUES 1"} << "run statements=VALUES 1";
    QTest::newRow("empty -c is a statement") << QStringList{"-c", ""} << "run statements=";
    // The long options also accept their value after '='.
    QTest::newRow("value after =") << QStringList{"--format=csv", "--naming=sys", "-c", "X"}
                                   << "run sys csv statements=X";
    QTest::newRow("data directory and system")
        << QStringList{"--data-dir", "/tmp/d", "--system", "TEST400", "-c", "X"}
        << "run dir=/tmp/d system=TEST400 statements=X";
    QTest::newRow("script file with encoding")
        << QStringList{"--encoding", "ISO-8859-1", "work.sql"} << "run encoding=ISO-8859-1 file=work.sql";
    // Options are still parsed after the FILE operand.
    QTest::newRow("options after the file") << QStringList{"work.sql", "--format", "csv"} << "run csv file=work.sql";
    // A lone "-" is kept as the file name and means standard input; --encoding goes with it.
    QTest::newRow("dash is standard input") << QStringList{"--encoding", "latin1", "-"} << "run encoding=latin1 file=-";
    // After "--" every argument is an operand, so "-c" becomes the FILE.
    QTest::newRow("-- ends the options") << QStringList{"--", "-c"} << "run file=-c";
    // Only the last --naming counts; sql is the default, so nothing about naming shows.
    QTest::newRow("last value wins") << QStringList{"--naming", "sys", "--naming", "sql", "-c", "X"}
                                     << "run statements=X";
    // The target is upper-cased: "qgpl/big" becomes QGPL/BIG, and the last operand is the row
    // count.
    QTest::newRow("fill") << QStringList{"--fill", "qgpl/big", "250"} << "fill target=QGPL/BIG rows=250";
    // A dot separates library and file as well as a slash does.
    QTest::newRow("fill with a dot and options")
        << QStringList{"--data-dir", "d", "--system", "S", "--fill", "QGPL.BIG", "1"}
        << "fill dir=d system=S target=QGPL/BIG rows=1";
    // The characters $, # and @ and the underscore are kept as parts of the names.
    QTest::newRow("fill name with special characters")
        << QStringList{"--fill", "$LIB/#F_1@", "7"} << "fill target=$LIB/#F_1@ rows=7";
    // describe() prints the target before labels whatever the command-line order.
    QTest::newRow("generate ddl") << QStringList{"--generate", "ddl", "--labels", "ORVDEMO/CUSTMAST"}
                                  << "generate-ddl target=ORVDEMO/CUSTMAST labels";
    QTest::newRow("generate dds")
        << QStringList{"--comments", "--generate", "dds", "--comments-empty", "orvdemo.custmast", "--naming", "sys"}
        << "generate-dds sys target=ORVDEMO/CUSTMAST comments comments-empty";
    QTest::newRow("generate cobol") << QStringList{"--generate", "cobol", "--ile", "--comments", "A/B"}
                                    << "generate-cobol target=A/B comments ile";
    // Unlike --fill and --generate, --upload keeps the case typed, so qtemp/qsource stays lower
    // case.
    QTest::newRow("upload from standard input") << QStringList{"--upload", "qtemp/qsource", "excsql"}
                                                << "upload target=qtemp/qsource member=excsql";
    QTest::newRow("upload from a file with options")
        << QStringList{"--upload", "ORVDEMO.QSQLSRC", "M1", "--srctype", "sql", "--naming", "sys", "--encoding",
                       "latin1", "m1.txt"}
        << "upload sys encoding=latin1 file=m1.txt target=ORVDEMO/QSQLSRC member=M1 srctype=sql";
    // The upload itself checks the names and names the bad one.
    QTest::newRow("upload keeps names as typed") << QStringList{"--upload", "Q'X/F", "1M"}
                                                 << "upload target=Q'X/F member=1M";
    // With only a library, the target has an empty file part, giving "ORVDEMO/".
    QTest::newRow("qrydfn list") << QStringList{"--qrydfn", "orvdemo", "--format", "csv"}
                                 << "qrydfn csv target=ORVDEMO/";
    QTest::newRow("qrydfn one") << QStringList{"--naming", "sys", "--qrydfn", "orvdemo.custbyst"}
                                << "qrydfn sys target=ORVDEMO/CUSTBYST";
    // The three operands are the name, the text and the SQL; blanks inside one argument stay part
    // of it.
    QTest::newRow("add qrydfn") << QStringList{"--add-qrydfn", "qgpl/q1", "Some text", "SELECT 1 FROM T"}
                                << "add-qrydfn target=QGPL/Q1 text=Some text sql=SELECT 1 FROM T";
    // Help sets its flag but leaves the mode at run.
    QTest::newRow("help") << QStringList{"--help"} << "run help";
    // With -h the other arguments are dropped without error: two FILE operands and a run-mode
    // --ile would each fail otherwise, yet the result is just "run help".
    QTest::newRow("help wins over the rest") << QStringList{"-h", "--ile", "a.sql", "b.sql"} << "run help";
}

// Parses the row's arguments and compares the short description of the result; the error text is
// printed as the failure message when parsing was refused.
void TestOptions::validCommandLines()
{
    QFETCH(QStringList, args);
    QFETCH(QString, options);
    const cli::ParsedOptions parsed = cli::parseOptions(args);
    QVERIFY2(parsed.error.isEmpty(), qPrintable(parsed.error));
    QCOMPARE(describe(parsed.options), options);
}

// The message column is a part of the error text, not the whole of it, because usageErrors()
// checks with contains().
void TestOptions::usageErrors_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("message");

    QTest::newRow("unknown option") << QStringList{"--bogus", "-c", "X"} << "unknown option --bogus";
    QTest::newRow("unknown short option") << QStringList{"-x"} << "unknown option -x";
    // A single-dash word is read as short options, so "-format" fails on its first letter and the
    // message names "-f".
    QTest::newRow("old single-dash long option") << QStringList{"-format", "csv"} << "unknown option -f";
    QTest::newRow("-c without statement") << QStringList{"-c"} << "Missing value after '-c'";
    QTest::newRow("naming without value") << QStringList{"-c", "X", "--naming"} << "Missing value after '--naming'";
    // A plain switch given "=yes" is refused; the row checks only that the message names the
    // switch.
    QTest::newRow("switch with a value") << QStringList{"--generate", "cobol", "--ile=yes", "A/B"} << "--ile";
    QTest::newRow("bad naming") << QStringList{"--naming", "dotted", "-c", "X"} << "--naming takes sql or sys";
    // Option values are matched case-sensitively, so "SYS" is refused where "sys" is taken.
    QTest::newRow("naming is case-sensitive") << QStringList{"--naming", "SYS", "-c", "X"} << "--naming takes";
    QTest::newRow("bad format") << QStringList{"--format", "xml"} << "--format takes table, csv or json";
    // The message quotes the name given and then lists the known sets, beginning with UTF-8.
    QTest::newRow("unknown encoding") << QStringList{"--encoding", "EBCDIC-XYZ", "a.sql"}
                                      << "unknown character set \"EBCDIC-XYZ\"; give one of UTF-8";
    // --encoding applies only to statement text read from a FILE or standard input, never to -c
    // text.
    QTest::newRow("encoding with -c") << QStringList{"--encoding", "ISO-8859-1", "-c", "X"}
                                      << "--encoding is for a statement FILE or standard input";
    QTest::newRow("-c and FILE") << QStringList{"-c", "X", "a.sql"} << "either with -c or in FILE";
    QTest::newRow("two files") << QStringList{"a.sql", "b.sql"} << "only one FILE";

    // An option outside its mode is refused with a message that names the mode in use and, in
    // parentheses, where the option does belong.
    QTest::newRow("ile without generate") << QStringList{"--ile", "-c", "X"}
                                          << "--ile does not go with running statements (only with --generate cobol)";
    QTest::newRow("ile with ddl") << QStringList{"--generate", "ddl", "--ile", "A/B"}
                                  << "--ile does not go with --generate ddl";
    // The list in parentheses can hold several modes: --labels belongs to --generate ddl and to
    // --clone.
    QTest::newRow("labels with cobol") << QStringList{"--generate", "cobol", "--labels", "A/B"}
                                       << "--labels does not go with --generate cobol (only with --generate ddl, --clone)";
    QTest::newRow("comments with ddl") << QStringList{"--generate", "ddl", "--comments", "A/B"}
                                       << "--comments does not go with --generate ddl";
    QTest::newRow("format with fill") << QStringList{"--fill", "A/B", "5", "--format", "csv"}
                                      << "--format does not go with --fill";
    QTest::newRow("naming with fill") << QStringList{"--naming", "sys", "--fill", "A/B", "5"}
                                      << "--naming does not go with --fill";
    QTest::newRow("-c with generate") << QStringList{"--generate", "dds", "-c", "X", "A/B"}
                                      << "-c does not go with --generate dds";
    QTest::newRow("-c with fill") << QStringList{"-c", "X", "--fill", "A/B", "5"} << "-c does not go with --fill";
    QTest::newRow("encoding with generate") << QStringList{"--generate", "dds", "--encoding", "latin1", "A/B"}
                                            << "--encoding does not go with --generate dds";
    // --fill and --generate are separate modes, and giving both is refused.
    QTest::newRow("fill and generate") << QStringList{"--fill", "A/B", "5", "--generate", "dds"}
                                       << "give only one of --fill and --generate";

    // --fill needs exactly two operands: the LIB/FILE and a positive number of rows.
    QTest::newRow("fill without rows") << QStringList{"--fill", "A/B"} << "--fill needs LIB/FILE and a positive";
    QTest::newRow("fill zero rows") << QStringList{"--fill", "A/B", "0"} << "positive number of rows";
    // "--" is needed to pass "-5" as an operand at all; it then fails as not positive, like zero
    // does.
    QTest::newRow("fill negative rows") << QStringList{"--fill", "A/B", "--", "-5"} << "positive number of rows";
    QTest::newRow("qrydfn without library") << QStringList{"--qrydfn"} << "Missing value after '--qrydfn'";
    // A library name may not start with a digit.
    QTest::newRow("qrydfn invalid library") << QStringList{"--qrydfn", "1LIB"}
                                            << "--qrydfn: 1LIB is not a valid library name";
    // A value with blanks and parentheses is refused as a library name and never reaches any
    // command.
    QTest::newRow("qrydfn CL in the library") << QStringList{"--qrydfn", "X) OBJTYPE(*ALL"}
                                              << "--qrydfn: X) OBJTYPE(*ALL is not a valid library name";
    QTest::newRow("qrydfn invalid name") << QStringList{"--qrydfn", "ORVDEMO/CUST'X"}
                                         << "--qrydfn: ORVDEMO/CUST'X is not a valid LIB/FILE";
    // A name with two separators is not a LIB/FILE.
    QTest::newRow("qrydfn three parts") << QStringList{"--qrydfn", "A/B/C"} << "not a valid LIB/FILE";
    // --qrydfn takes one operand only.
    QTest::newRow("qrydfn with operands") << QStringList{"--qrydfn", "ORVDEMO", "X"}
                                          << "--qrydfn takes LIB or LIB/NAME and nothing more";
    // --format is for the list of a library; with one named definition it is refused, even with
    // the default table value.
    QTest::newRow("qrydfn format with a name") << QStringList{"--qrydfn", "ORVDEMO/CUSTBYST", "--format", "table"}
                                               << "--format goes only with --qrydfn LIB";
    QTest::newRow("qrydfn with -c") << QStringList{"--qrydfn", "ORVDEMO", "-c", "X"} << "-c does not go with --qrydfn";
    QTest::newRow("add qrydfn without sql") << QStringList{"--add-qrydfn", "A/B", "text"}
                                            << "--add-qrydfn needs LIB/NAME, TEXT and SQL";
    QTest::newRow("add qrydfn invalid name") << QStringList{"--add-qrydfn", "A/1B", "t", "SELECT 1"}
                                             << "--add-qrydfn: A/1B is not a valid LIB/FILE";
    QTest::newRow("add qrydfn with naming") << QStringList{"--naming", "sys", "--add-qrydfn", "A/B", "t", "S"}
                                            << "--naming does not go with --add-qrydfn";
    // The whole operand must be a number: "12x" is refused rather than read as 12.
    QTest::newRow("fill rows not a number") << QStringList{"--fill", "A/B", "12x"} << "positive number of rows";
    QTest::newRow("fill two counts") << QStringList{"--fill", "A/B", "1", "2"} << "positive number of rows";
    // The file part here is eleven characters long and is refused, while eight-character names
    // such as CUSTMAST are taken.
    QTest::newRow("fill name too long") << QStringList{"--fill", "QGPL/ABCDEFGHIJK", "5"}
                                        << "QGPL/ABCDEFGHIJK is not a valid LIB/FILE";
    QTest::newRow("fill name without library") << QStringList{"--fill", "BIG", "5"} << "BIG is not a valid LIB/FILE";
    QTest::newRow("fill three parts") << QStringList{"--fill", "A/B/C", "5"} << "not a valid LIB/FILE";
    QTest::newRow("fill name starts with a digit") << QStringList{"--fill", "1LIB/X", "5"} << "not a valid LIB/FILE";
    QTest::newRow("fill name with a quote") << QStringList{"--fill", "QGPL/X'", "5"} << "not a valid LIB/FILE";
    QTest::newRow("fill name with CL syntax")
        << QStringList{"--fill", "QGPL/X) DLTLIB(QGPL", "5"} << "not a valid LIB/FILE";
    QTest::newRow("generate without file") << QStringList{"--generate", "dds"} << "--generate needs one LIB/FILE";
    QTest::newRow("generate two files") << QStringList{"--generate", "dds", "A/B", "C/D"}
                                        << "--generate needs one LIB/FILE";
    // Quoted names, names with blanks and an empty library are all refused by the same LIB/FILE
    // check.
    QTest::newRow("generate quoted name") << QStringList{"--generate", "dds", "ORVDEMO/\"cust\""}
                                          << "not a valid LIB/FILE";
    QTest::newRow("generate name with a blank") << QStringList{"--generate", "dds", "ORVDEMO/CUST MAST"}
                                                << "not a valid LIB/FILE";
    QTest::newRow("generate empty library") << QStringList{"--generate", "dds", "/CUSTMAST"} << "not a valid LIB/FILE";
    QTest::newRow("unknown kind") << QStringList{"--generate", "rpg", "A/B"} << "--generate takes ddl, dds or cobol";
    QTest::newRow("generate without kind") << QStringList{"--generate"} << "Missing value after '--generate'";
    // --upload needs LIB/FILE and MEMBER, and at most one text FILE, so both too few and too many
    // operands give this message.
    QTest::newRow("upload without member") << QStringList{"--upload", "A/B"} << "--upload needs LIB/FILE, MEMBER";
    QTest::newRow("upload with two files") << QStringList{"--upload", "A/B", "M", "a.txt", "b.txt"}
                                           << "--upload needs LIB/FILE, MEMBER";
    // The message echoes the operand that lacks a library.
    QTest::newRow("upload without library") << QStringList{"--upload", "B", "M"} << "--upload needs LIB/FILE, not B";
    QTest::newRow("upload three parts") << QStringList{"--upload", "A/B/C", "M"} << "--upload needs LIB/FILE";
    QTest::newRow("srctype without upload") << QStringList{"--srctype", "SQL", "-c", "X"}
                                            << "--srctype does not go with running statements (only with --upload)";
    QTest::newRow("format with upload") << QStringList{"--upload", "A/B", "M", "--format", "csv"}
                                        << "--format does not go with --upload";
    QTest::newRow("upload and fill") << QStringList{"--upload", "A/B", "M", "--fill", "A/B"} << "give only one of";
    QTest::newRow("export without output") << QStringList{"--export", "csv", "-c", "X"}
                                           << "--export needs --output FILE";
    // A blank-only --output value counts as no file name.
    QTest::newRow("export empty output") << QStringList{"--export", "csv", "--output", " ", "-c", "X"}
                                         << "--output needs the name of the file";
    // The message lists every export format and then echoes the one refused.
    QTest::newRow("unknown export format")
        << QStringList{"--export", "pdf", "--output", "a", "-c", "X"}
        << "--export takes html, xls, xlsx, doc, text, csv, tab, rtf, dif, sylk, not pdf";
    // --xls-version is refused with any --export format other than xls.
    QTest::newRow("xls version with csv") << QStringList{"--export", "csv", "--xls-version", "5.0", "--output", "a"}
                                          << "--xls-version goes only with --export xls";
    QTest::newRow("unknown xls version") << QStringList{"--export", "xls", "--xls-version", "7.0", "--output", "a"}
                                         << "--xls-version takes 2.1, 3.0, 4.0 or 5.0";
    QTest::newRow("output without export") << QStringList{"--output", "a", "-c", "X"}
                                           << "--output does not go with running statements (only with --export)";
    // --export and --report-pdf are separate modes, so giving both is refused as two modes.
    QTest::newRow("export and report") << QStringList{"--export", "csv", "--report-pdf", "a.pdf", "--output", "a"}
                                       << "give only one of";
}

// Parsing must fail with the row's message somewhere in its error text; the actual error is
// printed when it does not match.
void TestOptions::usageErrors()
{
    QFETCH(QStringList, args);
    QFETCH(QString, message);
    const cli::ParsedOptions parsed = cli::parseOptions(args);
    QVERIFY2(parsed.error.contains(message), qPrintable(parsed.error));
}

// Checks the synopsis lines of the usage text against the option table, then the prose and the
// option list below them.
void TestOptions::usageTextComesFromTheTable()
{
    const QString usage = cli::usageText();
    // One usage line per mode, each naming only the options that mode takes.
    const QStringList lines = usage.split(u'\n');
    // Splitting on '\n' makes the first line the synopsis heading, which must start with the
    // program name.
    QVERIFY(lines.first().startsWith(QLatin1String("Usage: orvesta-sql ")));
    // The synopsis is every line before the first line starting "Runs "; each line is simplified
    // so indentation of wrapped lines does not matter.
    QString synopsis;
    for (const QString &line : lines) {
        if (line.startsWith(QLatin1String("Runs ")))
            break;
        synopsis += line.simplified() + u'\n';
    }
    // One program name per mode: sixteen, matching the sixteen words in describe()'s table.
    QCOMPARE(synopsis.count(QLatin1String("orvesta-sql ")), 16);
    // Splitting on the program name and dropping the first piece, "Usage: ", leaves the modes in
    // the order of cli::Mode, so modes[9] is host-output and modes[15] is clone.
    const QStringList modes = synopsis.split(QLatin1String("orvesta-sql "), Qt::SkipEmptyParts).mid(1);
    QCOMPARE(modes.size(), 16);
    // The host-output line offers --add, while the host-print line after it must not.
    QVERIFY2(modes[9].simplified().endsWith(
                 QLatin1String("[-c STATEMENT]... --host-output LIB/FILE [--member NAME] [--add] [FILE]")),
             qPrintable(modes[9]));
    QVERIFY2(modes[10].simplified().endsWith(QLatin1String("[-c STATEMENT]... --host-print LIB/PRTF [FILE]")) &&
                 !modes[10].contains(QLatin1String("--add")),
             qPrintable(modes[10]));
    // The lines of the modes with fewest options are compared whole.
    QCOMPARE(modes[11].simplified(), QStringLiteral("[--data-dir DIR] [--system NAME] --about"));
    QCOMPARE(modes[12].simplified(), QStringLiteral("[--data-dir DIR] [--system NAME] --add-qrydfn LIB/NAME TEXT SQL"));
    QCOMPARE(modes[13].simplified(),
             QStringLiteral("[--data-dir DIR] [--system NAME] [--naming sql|sys] [--format table|csv|json] --qrydfn "
                            "LIB[/NAME]"));
    // simplified() joins a mode's wrapped continuation lines into one line before the suffix
    // checks.
    const QString modelLine = modes[14].simplified();
    QVERIFY2(modelLine.endsWith(QLatin1String("[--naming sql|sys] --model FILE [--save OUT]")), qPrintable(modelLine));
    const QString clone = modes[15].simplified();
    QVERIFY2(clone.contains(QLatin1String("--clone LIB/FILE [--via sql|dds] [--labels] NEWLIB/NAME")) &&
                 !clone.contains(QLatin1String("--comments")),
             qPrintable(clone));
    // --max-rows belongs to report only, so the export line must not offer it.
    const QString exportLine = modes[8].simplified();
    QVERIFY2(exportLine.contains(QLatin1String("--export FORMAT [--output FILE] [--xls-version 2.1|3.0|4.0|5.0] "
                                               "[--title TEXT] [FILE]")) &&
                 !exportLine.contains(QLatin1String("--max-rows")),
             qPrintable(exportLine));
    const QString report = modes[7].simplified();
    QVERIFY2(report.contains(QLatin1String("--report-pdf PDF [--title TEXT] [--max-rows N] "
                                           "[--orientation landscape|portrait] [FILE]")) &&
                 report.contains(QLatin1String("[-c STATEMENT]...")) && !report.contains(QLatin1String("--format")),
             qPrintable(report));
    // This local name hides the describe() helper for the rest of the function.
    const QString describe = modes[6].simplified();
    QVERIFY2(describe.contains(QLatin1String("[--format table|csv|json]")) && !describe.contains(QLatin1String("--ile")),
             qPrintable(describe));
    // The prose after the usage lines: every sentence starts with a capital or an option, so a
    // fragment pasted in after a full stop shows.
    const qsizetype proseStart = usage.indexOf(QLatin1String("\nRuns "));
    const QString prose = usage.mid(proseStart, usage.indexOf(QLatin1String("\nOptions:")) - proseStart);
    // A full stop, blanks and then a lower-case letter mark a sentence that begins in lower case.
    const QRegularExpression fragment(QStringLiteral(R"(\.\s+[a-z])"));
    // On failure the matched text is printed first and the whole prose after it.
    QVERIFY2(!prose.contains(fragment), qPrintable(fragment.match(prose).captured() + u'\n' + prose));
    // The C++ escape makes this a single backslash followed by "q leaves".
    QVERIFY2(prose.contains(QLatin1String("\\q leaves")), qPrintable(prose));
    // The describe mode accepts one or more files, shown by the trailing "...".
    QVERIFY2(describe.endsWith(QLatin1String("LIB/FILE...")), qPrintable(describe));
    const QString run = modes[0].simplified(), fill = modes[1].simplified(), ddl = modes[2].simplified(),
                  cobol = modes[4].simplified(), upload = modes[5].simplified();
    QVERIFY2(run.contains(QLatin1String("[-c STATEMENT]... [FILE]")), qPrintable(run));
    QVERIFY2(run.contains(QLatin1String("[--encoding NAME]")), qPrintable(run));
    QVERIFY2(!run.contains(QLatin1String("--ile")), qPrintable(run));
    QVERIFY2(fill.endsWith(QLatin1String("--fill LIB/FILE ROWS")), qPrintable(fill));
    QVERIFY2(!fill.contains(QLatin1String("--naming")), qPrintable(fill));
    QVERIFY2(ddl.contains(QLatin1String("--generate ddl [--labels] LIB/FILE")), qPrintable(ddl));
    QVERIFY2(cobol.contains(QLatin1String("[--ile]")) && !cobol.contains(QLatin1String("--labels")),
             qPrintable(cobol));
    QVERIFY2(upload.endsWith(QLatin1String("--upload LIB/FILE [--srctype TYPE] MEMBER [TEXTFILE]")), qPrintable(upload));
    QVERIFY2(upload.contains(QLatin1String("[--naming sql|sys]")) && upload.contains(QLatin1String("[--encoding NAME]")),
             qPrintable(upload));
    QVERIFY2(!upload.contains(QLatin1String("--format")), qPrintable(upload));
    // Every line of the usage text, synopsis and prose alike, is held to at most 100 characters.
    for (const QString &line : lines)
        QVERIFY2(line.size() <= 100, qPrintable(line));
    // Every option is listed with its help.
    for (const char *option : {"-h, --help", "--data-dir DIR", "--system NAME", "--naming sql|sys",
                               "--format table|csv", "--encoding NAME", "-c STATEMENT", "--fill LIB/FILE",
                               "--generate ddl|dds|cobol", "--upload LIB/FILE", "--srctype TYPE", "--comments ", "--comments-empty", "--ile", "--labels"})
        QVERIFY2(usage.contains(QLatin1String("\n  ") + QLatin1String(option)), option);
}

// Columns: the raw bytes, the encoding name (empty for the default UTF-8), the expected text, and
// the byte offset of the first invalid byte, or -1 when the bytes decode.
void TestOptions::decode_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("encoding");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("errorOffset");

    QTest::newRow("ascii") << QByteArray("VALUES 1;") << "" << "VALUES 1;" << -1;
    QTest::newRow("multibyte") << QByteArray("VALUES 'caf\xc3\xa9 \xe2\x82\xac \xf0\x9d\x84\x9e'") << ""
                               << QString::fromUtf8("VALUES 'café € \xf0\x9d\x84\x9e'") << -1;
    // The UTF-8 byte order mark is removed, not turned into a character of the text.
    QTest::newRow("byte order mark dropped") << QByteArray("\xef\xbb\xbfVALUES 1") << "" << "VALUES 1" << -1;
    QTest::newRow("UTF-8 by name") << QByteArray("caf\xc3\xa9") << "UTF-8" << QString::fromUtf8("café") << -1;
    // When decoding fails the expected text is empty; a stray continuation byte at the very start
    // gives offset 0.
    QTest::newRow("continuation byte first") << QByteArray("\x80VALUES 1") << "" << "" << 0;
    // "VALUES 1;" and the line break take bytes 0 to 9 and "VALUES '" takes 10 to 17, so the bad
    // byte is at 18.
    QTest::newRow("bad byte after text") << QByteArray("VALUES 1;\nVALUES '\xff'") << "" << "" << 18;
    // "VALUES '" is 8 bytes and "caf" 3 more, so the lone Latin-1 byte sits at 11.
    QTest::newRow("Latin-1 byte read as UTF-8") << QByteArray("VALUES 'caf\xe9'") << "" << "" << 11;
    // A three-byte lead with only one continuation byte before 'Z' is reported at the lead byte,
    // 2, not at the 'Z'.
    QTest::newRow("sequence cut by ASCII") << QByteArray("ab\xe2\x82Z") << "" << "" << 2;
    // "VALUES 1" is 8 bytes, so a lead byte cut off by the end of the data is reported at 8.
    QTest::newRow("sequence cut at the end") << QByteArray("VALUES 1\xc3") << "" << "" << 8;
    // An overlong encoding of a one-byte character is refused at its first byte.
    QTest::newRow("overlong form") << QByteArray("ab\xc0\xaf") << "" << "" << 2;
    // A UTF-8-encoded surrogate is refused; after "x" it starts at 1.
    QTest::newRow("encoded surrogate") << QByteArray("x\xed\xa0\x80") << "" << "" << 1;
    // Offsets count bytes, not characters: the four-byte character takes 0 to 3, so the bad byte
    // is at 4.
    QTest::newRow("after a four-byte character") << QByteArray("\xf0\x9d\x84\x9e\xfe") << "" << "" << 4;
    // A genuine replacement character in the input decodes; only the byte after it, at 3, is an
    // error, so a U+FFFD in the output cannot serve as the failure sign.
    QTest::newRow("after a real replacement character") << QByteArray("\xef\xbf\xbd\xff") << "" << "" << 3;
    QTest::newRow("Latin-1") << QByteArray("VALUES 'caf\xe9 \xa3'") << "ISO-8859-1"
                             << QString::fromUtf8("VALUES 'café £'") << -1;
    QTest::newRow("Latin-1 alias") << QByteArray("\xe9") << "latin1" << QString::fromUtf8("é") << -1;
    // These rows are added only when cli::isKnownEncoding accepts Windows-1252, so without that
    // set only the other rows run.
    if (cli::isKnownEncoding(QStringLiteral("Windows-1252"))) {
        QTest::newRow("Windows-1252") << QByteArray("\x80 \x93x\x94") << "Windows-1252"
                                      << QString::fromUtf8("€ “x”") << -1;
        QTest::newRow("EBCDIC") << QByteArray("\xe5\xc1\xd3\xe4\xc5\xe2") << "IBM037" << "VALUES" << -1;
    }
}

// Decodes the row's bytes with the named encoding and checks both the reported offset and the
// resulting text.
void TestOptions::decode()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, encoding);
    QFETCH(QString, text);
    QFETCH(int, errorOffset);
    const cli::DecodedText decoded = cli::decodeText(bytes, encoding);
    QCOMPARE(decoded.errorOffset, qsizetype(errorOffset));
    QCOMPARE(decoded.text, text);
}

// Supplies main() with a QCoreApplication, no GUI, and runs the slots of TestOptions.
QTEST_GUILESS_MAIN(TestOptions)
#include "tst_options.moc"
