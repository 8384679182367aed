/*
 * Parses the command line of orvesta-sql into Options from two tables. optionTable lists each
 * option with the modes that accept it and how its value is taken; modeTable lists each mode with
 * the option and value that select it and how its positional arguments are taken. parseOptions
 * registers every option with QCommandLineParser and picks the mode first. It then rejects any
 * given option that mode does not take, checks each value against the option's list, applies it,
 * and finally hands the positional arguments to the mode's take function. Every problem comes back
 * as a message in ParsedOptions, not as an exception, and usageText builds its usage lines and
 * option help from the same two tables.
 */
#include "cli/options.h"

#include "cli/scriptinput.h"
#include "emulator/clparser.h"
#include "sql/hostoutput.h"

#include <QCommandLineParser>
#include <QRegularExpression>

namespace cli {

namespace {

using ModeSet = unsigned;

// Each Mode becomes one bit of an unsigned mask, so a ModeSet can hold any combination of modes;
// this holds only while every Mode value stays below the bit count of unsigned.
constexpr ModeSet bit(Mode mode)
{
    return 1u << unsigned(mode);
}

constexpr ModeSet RunMode = bit(Mode::Run);
constexpr ModeSet FillMode = bit(Mode::Fill);
constexpr ModeSet GenerateModes = bit(Mode::GenerateDdl) | bit(Mode::GenerateDds) | bit(Mode::GenerateCobol);
constexpr ModeSet UploadMode = bit(Mode::Upload);
constexpr ModeSet DescribeMode = bit(Mode::Describe);
constexpr ModeSet ReportMode = bit(Mode::Report);
constexpr ModeSet ExportMode = bit(Mode::Export);
constexpr ModeSet HostOutputMode = bit(Mode::HostOutput);
constexpr ModeSet HostModes = HostOutputMode | bit(Mode::HostPrint);
constexpr ModeSet AboutMode = bit(Mode::About);
constexpr ModeSet AddQueryMode = bit(Mode::AddQueryDefinition);
constexpr ModeSet QueryMode = bit(Mode::QueryDefinitions);
constexpr ModeSet ModelMode = bit(Mode::Model);
constexpr ModeSet CloneMode = bit(Mode::Clone);
// The modes that take --naming; AllModes adds the remaining ones and is what an OptionRow accepts
// unless it says otherwise.
constexpr ModeSet SqlModes =
    RunMode | GenerateModes | UploadMode | DescribeMode | ReportMode | ExportMode | HostModes | QueryMode |
    ModelMode | CloneMode;
constexpr ModeSet AllModes = SqlModes | FillMode | AboutMode | AddQueryMode;

// Takes one value of an option into the options; returns a usage error or nothing.
using Apply = QString (*)(Options &, const QString &value);

// One command-line option. flag, text and apply are independent: take sets the flag, stores the
// text and calls apply, each only when present, in that order.
struct OptionRow {
    const char *name;                 // the long name, or the letter of a short option
    char letter = 0;                  // a short alias of a long name
    const char *valueName = nullptr;  // nullptr for a switch
    const char *values = nullptr;     // the accepted values separated by "|"; nullptr: any
    ModeSet modes = AllModes;         // the modes that take the option
    bool selectsMode = false;         // the option (with its value) picks the mode
    bool repeatable = false;
    const char *help = "";
    bool Options::*flag = nullptr;    // a switch sets it
    QString Options::*text = nullptr; // a value goes here
    Apply apply = nullptr;            // any other use of a value
};


// The value has already passed checkValue against "sql|sys", so anything but sys means SQL naming.
QString applyNaming(Options &o, const QString &value)
{
    o.systemNaming = value == u"sys";
    return {};
}

// Checked beforehand against "table|csv|json", so any other value is table. formatGiven records
// that --format was given at all, which takeQueryTarget needs to refuse it with LIB/NAME.
QString applyFormat(Options &o, const QString &value)
{
    o.format = value == u"csv" ? RowFormat::Csv : value == u"json" ? RowFormat::Json : RowFormat::Table;
    o.formatGiven = true;
    return {};
}

// isKnownEncoding decides; a refused name comes back with the list of accepted ones in the
// message.
QString applyEncoding(Options &o, const QString &value)
{
    if (!isKnownEncoding(value))
        return QStringLiteral("--encoding: unknown character set \"%1\"; give one of %2")
            .arg(value, acceptedEncodings());
    o.encoding = value;
    return {};
}

// Each -c appends, so statements keep their command-line order.
QString applyStatement(Options &o, const QString &value)
{
    o.statements << value;
    return {};
}

// parseQualifiedName uppercases the value and needs exactly two valid object names, so "qgpl/tst"
// becomes {QGPL, TST}.
QString applyFillTarget(Options &o, const QString &value)
{
    const std::optional<QualifiedName> name = parseQualifiedName(value);
    if (!name)
        return QStringLiteral("--fill: ") + invalidQualifiedName(value);
    o.target = *name;
    return {};
}

// Split only: the upload checks each name itself and says which one is wrong, before any
// command and without the usage text.
QString applyAddQueryTarget(Options &o, const QString &value)
{
    const std::optional<QualifiedName> name = parseQualifiedName(value);
    if (!name)
        return QStringLiteral("--add-qrydfn: ") + invalidQualifiedName(value);
    o.target = *name;
    return {};
}

// LIB alone lists the library's query definitions; LIB/NAME retrieves one.
QString applyQueryTarget(Options &o, const QString &value)
{
    // A value with neither separator is a library alone: "mylib" becomes {MYLIB, empty file}, and
    // the empty file is what takeQueryTarget reads as the list request.
    if (!value.contains(u'/') && !value.contains(u'.')) {
        const QString library = value.toUpper();
        if (!emu::isValidObjectName(library))
            return QStringLiteral("--qrydfn: %1 is not a valid library name: use 1 to 10 characters (letters, "
                                  "digits, $ # @ _, starting with a letter or $ # @)")
                .arg(value);
        o.target = {library, QString()};
        return {};
    }
    const std::optional<QualifiedName> name = parseQualifiedName(value);
    if (!name)
        return QStringLiteral("--qrydfn: ") + invalidQualifiedName(value);
    o.target = *name;
    return {};
}

QString applyCloneSource(Options &o, const QString &value)
{
    const std::optional<QualifiedName> name = parseQualifiedName(value);
    if (!name)
        return QStringLiteral("--clone: ") + invalidQualifiedName(value);
    o.target = *name;
    return {};
}

// Unlike the other targets, no uppercasing and no name check here: "qgpl/qclsrc" is kept as typed,
// while "a/b/c" or "qgpl" is refused for not having exactly two parts.
QString applyUploadTarget(Options &o, const QString &value)
{
    const QStringList parts = value.split(QRegularExpression(QStringLiteral("[/.]")));
    if (parts.size() != 2)
        return QStringLiteral("--upload needs LIB/FILE, not %1").arg(value);
    o.target = {parts[0], parts[1]};
    return {};
}

// LIB/FILE as CL takes it for an outfile or a printer file: the library may also be *LIBL
// or *CURLIB. Checked here, so a wrong name stops before the host is reached.
QString hostTarget(Options &o, const QString &option, const QString &value, bool print)
{
    // The value is uppercased before splitting, so "*libl/qprint" is checked and stored as
    // *LIBL/QPRINT.
    const QStringList parts = value.toUpper().split(QRegularExpression(QStringLiteral("[/.]")));
    if (parts.size() != 2)
        return QStringLiteral("%1 needs LIB/FILE, not %2").arg(option, value);
    sql::HostOutputTarget target;
    // One HostOutputTarget serves both commands: a printer file fills the printer fields, an
    // outfile the library and file fields, and checkTarget validates whichever is set.
    target.print = print;
    (print ? target.printerLibrary : target.library) = parts[0];
    (print ? target.printerFile : target.file) = parts[1];
    if (const auto problem = sql::HostOutput::checkTarget(target))
        return option + QStringLiteral(": ") + problem->text;
    o.target = {parts[0], parts[1]};
    return {};
}

// *FIRST is set only while no member is stored. --member comes after --host-output in optionTable,
// so parseOptions applies it afterwards and it replaces this default.
QString applyHostOutput(Options &o, const QString &value)
{
    if (o.member.isEmpty())
        o.member = QStringLiteral("*FIRST");
    return hostTarget(o, QStringLiteral("--host-output"), value, false);
}

QString applyHostPrint(Options &o, const QString &value)
{
    return hostTarget(o, QStringLiteral("--host-print"), value, true);
}

// checkTarget validates the uppercased member; its complaint is reported under --member, and only
// a member that passes is stored.
QString applyMember(Options &o, const QString &value)
{
    sql::HostOutputTarget target;
    target.file = QStringLiteral("X");
    target.library = QStringLiteral("X");
    target.member = value.toUpper();
    if (const auto problem = sql::HostOutput::checkTarget(target))
        return QStringLiteral("--member: ") + problem->text;
    o.member = target.member;
    return {};
}

// The tabs --describe accepts; applyDescribe appends each one given in order, repeats included, so
// targets can be paired with them by position.
const QStringList DescribeTabs{QStringLiteral("fields"),     QStringLiteral("keys"),
                                QStringLiteral("members"),    QStringLiteral("dependents"),
                                QStringLiteral("selectomit"), QStringLiteral("basedon"),
                                QStringLiteral("ddm")};

QString applyDescribe(Options &o, const QString &value)
{
    if (!DescribeTabs.contains(value))
        return QStringLiteral("--describe takes %1, not %2").arg(DescribeTabs.join(QLatin1String(", ")), value);
    o.describe << value;
    return {};
}

// A blank or whitespace-only name is refused; any other text is kept as given.
QString applyReportFile(Options &o, const QString &value)
{
    if (value.trimmed().isEmpty())
        return QStringLiteral("--report-pdf needs the name of the PDF file to write");
    o.reportFile = value;
    return {};
}

// The --export row has no values list, so the format is checked here rather than by checkValue.
QString applyExportFormat(Options &o, const QString &value)
{
    static const QStringList formats{QStringLiteral("html"), QStringLiteral("xls"), QStringLiteral("xlsx"),
                                     QStringLiteral("doc"),  QStringLiteral("text"), QStringLiteral("csv"),
                                     QStringLiteral("tab"),  QStringLiteral("rtf"),  QStringLiteral("dif"),
                                     QStringLiteral("sylk")};
    if (!formats.contains(value))
        return QStringLiteral("--export takes %1, not %2").arg(formats.join(QLatin1String(", ")), value);
    o.exportFormat = value;
    return {};
}

QString applyOutputFile(Options &o, const QString &value)
{
    if (value.trimmed().isEmpty())
        return QStringLiteral("--output needs the name of the file to write");
    o.outputFile = value;
    return {};
}

// A file name into `target`; blank is refused with `refusal`.
QString fileName(QString &target, const QString &value, const char *refusal)
{
    if (value.trimmed().isEmpty())
        return QString::fromLatin1(refusal);
    target = value;
    return {};
}

QString applyModelFile(Options &o, const QString &value)
{
    return fileName(o.modelFile, value, "--model needs the name of the model file to read");
}

QString applySaveFile(Options &o, const QString &value)
{
    return fileName(o.saveFile, value, "--save needs the name of the model file to write");
}

// The position in the list becomes the version number: "2.1" gives 0, "4.0" gives 2. checkValue
// has already limited the value to these four, so indexOf finds it, and takeExport treats a value
// of 0 or more as given.
QString applyXlsVersion(Options &o, const QString &value)
{
    o.xlsVersion = int(QStringList{QStringLiteral("2.1"), QStringLiteral("3.0"), QStringLiteral("4.0"),
                                   QStringLiteral("5.0")}
                           .indexOf(value));
    return {};
}

// toInt fails on text such as "ten" or on overflow, and a negative count is refused; the value is
// stored before the check, but a refusal ends parsing anyway.
QString applyMaxRows(Options &o, const QString &value)
{
    bool ok = false;
    o.maxRows = value.toInt(&ok);
    if (!ok || o.maxRows < 0)
        return QStringLiteral("--max-rows needs a whole number of 0 or more (0 prints every row), not %1").arg(value);
    return {};
}

// Only "portrait" sets portrait; checkValue allows no value but the two listed.
QString applyOrientation(Options &o, const QString &value)
{
    o.portrait = value == u"portrait";
    return {};
}

// The generate modes whose output carries field texts, DDS and COBOL, and so take --comments and
// --comments-empty.
constexpr ModeSet CommentModes = bit(Mode::GenerateDds) | bit(Mode::GenerateCobol);

// Built once and returned by reference. Its order counts: parseOptions applies the given options
// in this order (--host-output before --member, for instance), and usageText lists them in it.
const QList<OptionRow> &optionTable()
{
    static const QList<OptionRow> table{
        {.name = "help", .letter = 'h', .help = "Show this text.", .flag = &Options::help},
        {.name = "data-dir",
         .valueName = "DIR",
         .help = "The program's files and systems (else $ORVESTA_HOME or the default).",
         .text = &Options::dataDir},
        {.name = "system",
         .valueName = "NAME",
         .help = "Host system (else DEMO400 or the first one).",
         .text = &Options::system},
        {.name = "naming",
         .valueName = "NAME",
         .values = "sql|sys",
         .modes = SqlModes,
         .help = "Names as LIB.FILE (sql, default) or LIB/FILE (sys).",
         .apply = applyNaming},
        {.name = "format",
         .valueName = "FORMAT",
         .values = "table|csv|json",
         .modes = RunMode | DescribeMode | QueryMode,
         .help = "Rows as an aligned table (default), as CSV, or as JSON (one object per line).",
         .apply = applyFormat},
        {.name = "encoding",
         .valueName = "NAME",
         .modes = RunMode | UploadMode | ReportMode | ExportMode | HostModes,
         .help = "Character set of FILE, TEXTFILE or standard input (default UTF-8).",
         .apply = applyEncoding},
        {.name = "c",
         .valueName = "STATEMENT",
         .modes = RunMode | ReportMode | ExportMode | HostModes,
         .repeatable = true,
         .help = "A statement to run; give -c again for more, run in order.",
         .apply = applyStatement},
        {.name = "fill",
         .valueName = "LIB/FILE",
         .modes = FillMode,
         .selectsMode = true,
         .help = "Add ROWS generated rows to LIB/FILE (created when missing).",
         .apply = applyFillTarget},
        {.name = "generate",
         .valueName = "KIND",
         .values = "ddl|dds|cobol",
         .modes = GenerateModes,
         .selectsMode = true,
         .help = "Print the SQL DDL, DDS source or COBOL copybook of LIB/FILE."},
        {.name = "add-qrydfn",
         .valueName = "LIB/NAME",
         .modes = AddQueryMode,
         .selectsMode = true,
         .help = "Add query definition NAME to LIB with TEXT and SQL (test data).",
         .apply = applyAddQueryTarget},
        {.name = "qrydfn",
         .valueName = "LIB[/NAME]",
         .modes = QueryMode,
         .selectsMode = true,
         .help = "List the query definitions of LIB, or print the SQL of LIB/NAME.",
         .apply = applyQueryTarget},
        {.name = "describe",
         .valueName = "TAB",
         .modes = DescribeMode,
         .selectsMode = true,
         .repeatable = true,
         .help = "Print the rows tab TAB of LIB/FILE shows (see above); repeatable.",
         .apply = applyDescribe},
        {.name = "upload",
         .valueName = "LIB/FILE",
         .modes = UploadMode,
         .selectsMode = true,
         .help = "Write TEXTFILE or standard input into source member MEMBER of LIB/FILE.",
         .apply = applyUploadTarget},
        {.name = "clone",
         .valueName = "LIB/FILE",
         .modes = CloneMode,
         .selectsMode = true,
         .help = "Create NEWLIB/NAME with the fields of LIB/FILE, as the table designer does.",
         .apply = applyCloneSource},
        {.name = "via",
         .valueName = "HOW",
         .values = "sql|dds",
         .modes = CloneMode,
         .help = "How --clone creates the table: an SQL script or compiled DDS.",
         .text = &Options::via},
        {.name = "report-pdf",
         .valueName = "PDF",
         .modes = ReportMode,
         .selectsMode = true,
         .help = "Print the rows of the last statement as a report into the PDF file PDF.",
         .apply = applyReportFile},
        {.name = "export",
         .valueName = "FORMAT",
         .modes = ExportMode,
         .selectsMode = true,
         .help = "Write the rows of the last statement into the --output file in FORMAT: html, xls, xlsx, "
                 "doc, text, csv, tab, rtf, dif or sylk.",
         .apply = applyExportFormat},
        {.name = "host-output",
         .valueName = "LIB/FILE",
         .modes = HostOutputMode,
         .selectsMode = true,
         .help = "Run one SELECT on the host into an outfile member of LIB/FILE; nothing comes back.",
         .apply = applyHostOutput},
        {.name = "member",
         .valueName = "NAME",
         .modes = HostOutputMode,
         .help = "The outfile member of --host-output (default *FIRST).",
         .apply = applyMember},
        {.name = "add",
         .modes = HostOutputMode,
         .help = "Add the rows to the outfile member instead of replacing them.",
         .flag = &Options::add},
        {.name = "host-print",
         .valueName = "LIB/PRTF",
         .modes = bit(Mode::HostPrint),
         .selectsMode = true,
         .help = "Run one SELECT on the host as a report spooled through printer file LIB/PRTF.",
         .apply = applyHostPrint},
        {.name = "about",
         .modes = AboutMode,
         .selectsMode = true,
         .help = "Print the lines of the about box (program, workstation, host) for a support request."},
        {.name = "output",
         .valueName = "FILE",
         .modes = ExportMode,
         .help = "The file --export writes (replaced only when the export is complete).",
         .apply = applyOutputFile},
        {.name = "model",
         .valueName = "FILE",
         .modes = ModelMode,
         .selectsMode = true,
         .help = "Print the SQL the visual query builder generates from the model file FILE.",
         .apply = applyModelFile},
        {.name = "save",
         .valueName = "OUT",
         .modes = ModelMode,
         .help = "Write the model of --model back into OUT as the builder saves it.",
         .apply = applySaveFile},
        {.name = "xls-version",
         .valueName = "VERSION",
         .values = "2.1|3.0|4.0|5.0",
         .modes = ExportMode,
         .help = "Excel version of --export xls (default: the configured one).",
         .apply = applyXlsVersion},
        {.name = "title",
         .valueName = "TEXT",
         .modes = ReportMode | ExportMode,
         .help = "The title line of the report, or of an exported html, doc, rtf or text document.",
         .text = &Options::title},
        {.name = "max-rows",
         .valueName = "N",
         .modes = ReportMode,
         .help = "Most rows the report prints (default 0: all).",
         .apply = applyMaxRows},
        {.name = "orientation",
         .valueName = "ORIENTATION",
         .values = "landscape|portrait",
         .modes = ReportMode,
         .help = "Page orientation of the report (default landscape).",
         .apply = applyOrientation},
        {.name = "srctype",
         .valueName = "TYPE",
         .modes = UploadMode,
         .help = "Source type of a member the upload adds (default none).",
         .text = &Options::sourceType},
        {.name = "comments",
         .modes = CommentModes,
         .help = "Field texts as TEXT keywords (dds) or comment lines (cobol).",
         .flag = &Options::comments},
        {.name = "comments-empty",
         .modes = CommentModes,
         .help = "Fields without text get one too.",
         .flag = &Options::commentsEmpty},
        {.name = "ile",
         .modes = bit(Mode::GenerateCobol),
         .help = "ILE COBOL: variable-length fields as length and data.",
         .flag = &Options::ile},
        {.name = "labels",
         .modes = bit(Mode::GenerateDdl) | CloneMode,
         .help = "Add LABEL ON for the field texts.",
         .flag = &Options::labels},
    };
    return table;
}

// One value of a given option into the options; a usage error or nothing.
QString take(const OptionRow &row, Options &o, const QString &value)
{
    if (row.flag)
        o.*row.flag = true;
    if (row.text)
        o.*row.text = value;
    return row.apply ? row.apply(o, value) : QString();
}

// Takes the arguments that are not options into the options; returns a usage error or nothing.
using TakeOperands = QString (*)(Options &, const QStringList &operands);

// One mode. takeOperands receives the positional arguments after all options are applied, so it
// can check combinations such as -c with FILE.
struct ModeRow {
    Mode mode;
    const char *title;    // how messages name the mode
    const char *selector; // the option that picks the mode, nullptr for the default mode
    const char *value;    // the selector's value for this mode, nullptr when it has none
    const char *operands; // in the usage line
    TakeOperands take;
};

// At most one FILE, not together with -c, and --encoding only when statements come from FILE or
// standard input. Without an operand, value(0) leaves scriptFile empty.
QString takeScript(Options &o, const QStringList &operands)
{
    if (operands.size() > 1)
        return QStringLiteral("only one FILE may be given");
    if (!o.statements.isEmpty() && !operands.isEmpty())
        return QStringLiteral("give statements either with -c or in FILE, not both");
    if (!o.statements.isEmpty() && !o.encoding.isEmpty())
        return QStringLiteral("--encoding is for a statement FILE or standard input, not for -c");
    o.scriptFile = operands.value(0);
    return {};
}

// Exactly one operand of at least 1: "0", "-5", "ten" or two operands are all refused. With the
// wrong count, ok stays false and so does the refusal.
QString takeRows(Options &o, const QStringList &operands)
{
    bool ok = false;
    o.rows = operands.size() == 1 ? operands[0].toLongLong(&ok) : 0;
    if (!ok || o.rows < 1)
        return QStringLiteral("--fill needs LIB/FILE and a positive number of rows");
    return {};
}

// The single operand must be a valid LIB/FILE; the --generate value has already chosen ddl, dds or
// cobol.
QString takeFile(Options &o, const QStringList &operands)
{
    if (operands.size() != 1)
        return QStringLiteral("--generate needs one LIB/FILE");
    const std::optional<QualifiedName> name = parseQualifiedName(operands[0]);
    if (!name)
        return QStringLiteral("--generate: ") + invalidQualifiedName(operands[0]);
    o.target = *name;
    return {};
}

// MEMBER comes first and an optional TEXTFILE second; without it, scriptFile stays empty. The
// member is stored as typed, not checked or uppercased here.
QString takeMember(Options &o, const QStringList &operands)
{
    if (operands.isEmpty() || operands.size() > 2)
        return QStringLiteral("--upload needs LIB/FILE, MEMBER and at most one TEXTFILE");
    o.member = operands[0];
    o.scriptFile = operands.value(1);
    return {};
}

// One LIB/FILE for every --describe, or one for each in order.
QString takeDescribeTargets(Options &o, const QStringList &operands)
{
    if (operands.isEmpty() || (operands.size() != 1 && operands.size() != o.describe.size()))
        return QStringLiteral("--describe needs one LIB/FILE, or one for each --describe");
    for (const QString &operand : operands) {
        const std::optional<QualifiedName> name = parseQualifiedName(operand);
        if (!name)
            return QStringLiteral("--describe: ") + invalidQualifiedName(operand);
        o.targets << *name;
    }
    return {};
}

// The two operands are stored as they are; the LIB/NAME came from the --add-qrydfn value.
QString takeQueryDefinition(Options &o, const QStringList &operands)
{
    if (operands.size() != 2)
        return QStringLiteral("--add-qrydfn needs LIB/NAME, TEXT and SQL");
    o.queryText = operands[0];
    o.querySql = operands[1];
    return {};
}

// An empty target file means LIB alone (the list), the only form --format applies to.
QString takeQueryTarget(Options &o, const QStringList &operands)
{
    if (!operands.isEmpty())
        return QStringLiteral("--qrydfn takes LIB or LIB/NAME and nothing more");
    if (o.formatGiven && !o.target.file.isEmpty())
        return QStringLiteral("--format goes only with --qrydfn LIB (the list); LIB/NAME prints SQL");
    return {};
}

// --via is not required by the parser itself, so its absence is caught here, after all options are
// applied.
QString takeCloneTarget(Options &o, const QStringList &operands)
{
    if (operands.size() != 1)
        return QStringLiteral("--clone needs LIB/FILE and one NEWLIB/NAME");
    if (o.via.isEmpty())
        return QStringLiteral("--clone needs --via sql or --via dds");
    const std::optional<QualifiedName> name = parseQualifiedName(operands[0]);
    if (!name)
        return QStringLiteral("--clone: ") + invalidQualifiedName(operands[0]);
    o.cloneTo = *name;
    return {};
}

// Checks what --export needs on top of statements (an --output file, --xls-version only with xls),
// then takes statements as a plain run does.
QString takeExport(Options &o, const QStringList &operands)
{
    if (o.outputFile.isEmpty())
        return QStringLiteral("--export needs --output FILE, the file to write");
    if (o.xlsVersion >= 0 && o.exportFormat != u"xls")
        return QStringLiteral("--xls-version goes only with --export xls");
    return takeScript(o, operands);
}

// One statement, from -c or FILE (or standard input).
QString takeOneStatement(Options &o, const QStringList &operands)
{
    // Only more than one -c is refused here; a FILE or standard input is taken as for a run, and
    // its statements are not counted here.
    if (o.statements.size() > 1)
        return QStringLiteral("give one statement: one -c or a FILE");
    return takeScript(o, operands);
}

QString takeNothing(Options &, const QStringList &operands)
{
    if (!operands.isEmpty())
        return QStringLiteral("this option takes no further arguments, not %1").arg(operands.first());
    return {};
}

// pickMode matches rows on selector and value, and the Run row, which has no selector, is the mode
// when no selecting option is given. usageText prints one usage line per row, in this order.
const QList<ModeRow> &modeTable()
{
    static const QList<ModeRow> table{
        {Mode::Run, "running statements", nullptr, nullptr, "[FILE]", takeScript},
        {Mode::Fill, "--fill", "fill", nullptr, "ROWS", takeRows},
        {Mode::GenerateDdl, "--generate ddl", "generate", "ddl", "LIB/FILE", takeFile},
        {Mode::GenerateDds, "--generate dds", "generate", "dds", "LIB/FILE", takeFile},
        {Mode::GenerateCobol, "--generate cobol", "generate", "cobol", "LIB/FILE", takeFile},
        {Mode::Upload, "--upload", "upload", nullptr, "MEMBER [TEXTFILE]", takeMember},
        {Mode::Describe, "--describe", "describe", nullptr, "LIB/FILE...", takeDescribeTargets},
        {Mode::Report, "--report-pdf", "report-pdf", nullptr, "[FILE]", takeScript},
        {Mode::Export, "--export", "export", nullptr, "[FILE]", takeExport},
        {Mode::HostOutput, "--host-output", "host-output", nullptr, "[FILE]", takeOneStatement},
        {Mode::HostPrint, "--host-print", "host-print", nullptr, "[FILE]", takeOneStatement},
        {Mode::About, "--about", "about", nullptr, "", takeNothing},
        {Mode::AddQueryDefinition, "--add-qrydfn", "add-qrydfn", nullptr, "TEXT SQL", takeQueryDefinition},
        {Mode::QueryDefinitions, "--qrydfn", "qrydfn", nullptr, "", takeQueryTarget},
        {Mode::Model, "--model", "model", nullptr, "", takeNothing},
        {Mode::Clone, "--clone", "clone", nullptr, "NEWLIB/NAME", takeCloneTarget},
    };
    return table;
}

bool isHelp(const OptionRow &row)
{
    return qstrcmp(row.name, "help") == 0;
}

// "c" becomes "-c" and "fill" becomes "--fill"; a long name of a single letter would get one dash
// too.
QString dashed(const QString &name)
{
    return (name.size() == 1 ? QStringLiteral("-") : QStringLiteral("--")) + name;
}

QStringList accepted(const OptionRow &row)
{
    return row.values ? QString::fromLatin1(row.values).split(u'|') : QStringList();
}

// A usage error for a value outside the option's list, else nothing.
QString checkValue(const OptionRow &row, const QString &value)
{
    const QStringList values = accepted(row);
    if (values.isEmpty() || values.contains(value))
        return {};
    return QStringLiteral("%1 takes %2 or %3")
        .arg(dashed(QLatin1String(row.name)), values.mid(0, values.size() - 1).join(QLatin1String(", ")),
             values.last());
}

// Names the chosen mode by its title and lists the titles of every mode whose bit the option
// carries; --member in a run, for example, gives "--member does not go with running statements
// (only with --host-output)".
QString notTaken(const OptionRow &row, Mode mode)
{
    QStringList takers;
    QString title;
    for (const ModeRow &m : modeTable()) {
        if (row.modes & bit(m.mode))
            takers << QString::fromLatin1(m.title);
        if (m.mode == mode)
            title = QString::fromLatin1(m.title);
    }
    return QStringLiteral("%1 does not go with %2 (only with %3)")
        .arg(dashed(QLatin1String(row.name)), title, takers.join(QLatin1String(", ")));
}

// An explicit value (a mode's selector value) wins over the list of accepted values, and that over
// the value name, so usage can show "--generate ddl" while the option list shows "--generate
// ddl|dds|cobol".
QString synopsis(const OptionRow &row, const char *value = nullptr)
{
    QString text = dashed(QLatin1String(row.name));
    if (value)
        text += u' ' + QLatin1String(value);
    else if (row.values)
        text += u' ' + QLatin1String(row.values);
    else if (row.valueName)
        text += u' ' + QLatin1String(row.valueName);
    return text;
}

// Words joined by blanks into lines of at most width characters; further lines indented.
QString wrap(const QStringList &words, const QString &first, int indent, int width = 100)
{
    QString text = first;
    qsizetype lineStart = 0;
    for (const QString &word : words) {
        if (text.size() - lineStart + 1 + word.size() > width && text.size() - lineStart > indent) {
            text += u'\n';
            lineStart = text.size();
            text += QString(indent - 1, u' ');
        }
        text += u' ' + word;
    }
    return text + u'\n';
}

// Exactly one of the two is set: a mode row, or the message saying why there is none.
struct PickedMode {
    const ModeRow *mode = nullptr;
    QString error; // a usage error when there is no mode
};

// The mode row named by the one selecting option given (and its value), or the default mode.
PickedMode pickMode(const QCommandLineParser &parser)
{
    // Two different selecting options are refused by name; one option repeated, such as
    // --describe, is still one selector.
    const OptionRow *selector = nullptr;
    for (const OptionRow &row : optionTable()) {
        if (!row.selectsMode || !parser.isSet(QLatin1String(row.name)))
            continue;
        if (selector)
            return {nullptr, QStringLiteral("give only one of %1 and %2")
                                 .arg(dashed(QLatin1String(selector->name)), dashed(QLatin1String(row.name)))};
        selector = &row;
    }
    const QString value = selector ? parser.value(QLatin1String(selector->name)) : QString();
    if (selector) {
        if (const QString error = checkValue(*selector, value); !error.isEmpty())
            return {nullptr, error};
    }
    // With a selector, the row with that selector and either no value or the same value wins, so
    // "--generate dds" finds GenerateDds; without one, the row without a selector, Run, is chosen.
    for (const ModeRow &m : modeTable()) {
        const bool sameSelector = selector ? m.selector && qstrcmp(m.selector, selector->name) == 0 : !m.selector;
        if (sameSelector && (!m.value || value == QLatin1String(m.value)))
            return {&m, {}};
    }
    return {nullptr, QStringLiteral("no mode for %1 %2").arg(dashed(QLatin1String(selector->name)), value)};
}

} // namespace

QString invalidQualifiedName(const QString &text)
{
    return QStringLiteral("%1 is not a valid LIB/FILE: give two IBM i names of 1 to 10 characters (letters, digits, "
                          "$ # @ _, starting with a letter or $ # @)")
        .arg(text);
}

// The text is uppercased and split at / or ., so "qgpl.qclsrc" and "QGPL/QCLSRC" both give {QGPL,
// QCLSRC}. Any other number of parts, or a part that is not a valid object name, gives nullopt.
std::optional<QualifiedName> parseQualifiedName(const QString &text)
{
    const QStringList parts = text.toUpper().split(QRegularExpression(QStringLiteral("[/.]")));
    if (parts.size() != 2 || !emu::isValidObjectName(parts[0]) || !emu::isValidObjectName(parts[1]))
        return std::nullopt;
    return QualifiedName{parts[0], parts[1]};
}

ParsedOptions parseOptions(const QStringList &arguments)
{
    ParsedOptions result;
    Options &o = result.options;
    // Each failure returns the result with only the message meant to be used; the options already
    // filled in go back too.
    auto fail = [&result](const QString &message) {
        result.error = message;
        return result;
    };

    QCommandLineParser parser;
    // The short letter, when there is one, becomes an alias of the long name. A row with a value
    // name takes a value; any other row is a switch.
    for (const OptionRow &row : optionTable()) {
        QStringList names{QString::fromLatin1(row.name)};
        if (row.letter)
            names.prepend(QString(QLatin1Char(row.letter)));
        parser.addOption(row.valueName ? QCommandLineOption(names, QString::fromLatin1(row.help),
                                                            QString::fromLatin1(row.valueName))
                                       : QCommandLineOption(names, QString::fromLatin1(row.help)));
    }
    // QCommandLineParser treats the first entry as the program name, so one is put in front of the
    // arguments. Of several unknown options, only the first is reported.
    if (!parser.parse(QStringList{QStringLiteral("orvesta-sql")} + arguments)) {
        const QStringList unknown = parser.unknownOptionNames();
        return fail(unknown.isEmpty() ? parser.errorText()
                                      : QStringLiteral("unknown option ") + dashed(unknown.first()));
    }
    // --help ends parsing at once: no mode is picked and other options, even wrong ones, are
    // ignored.
    if (parser.isSet(QStringLiteral("help"))) {
        o.help = true;
        return result;
    }

    // The mode first: it decides which options are taken.
    const PickedMode picked = pickMode(parser);
    if (!picked.mode)
        return fail(picked.error);
    o.mode = picked.mode->mode;

    for (const OptionRow &row : optionTable()) {
        const QString name = QString::fromLatin1(row.name);
        if (!parser.isSet(name))
            continue;
        if (!(row.modes & bit(o.mode)))
            return fail(notTaken(row, o.mode));
        // A valued option is taken once per occurrence in command-line order, so each -c appends
        // and a plain text option ends with its last value.
        const QStringList values = row.valueName ? parser.values(name) : QStringList{QString()};
        for (const QString &value : values) {
            if (const QString error = checkValue(row, value); !error.isEmpty())
                return fail(error);
            if (const QString error = take(row, o, value); !error.isEmpty())
                return fail(error);
        }
    }
    // Positional arguments come last, once every option is applied, since several take functions
    // look at options (statements, via, outputFile, describe).
    if (const QString error = picked.mode->take(o, parser.positionalArguments()); !error.isEmpty())
        return fail(error);
    return result;
}

// Builds one usage line per mode from the options that mode takes, with help left out: the
// selecting option shows the mode's own value, a repeatable one appears as "[...]...", and the
// others in brackets, followed by the operands. The description text and the option list follow.
QString usageText()
{
    QString text;
    const QString program = QStringLiteral("orvesta-sql");
    for (const ModeRow &m : modeTable()) {
        QStringList words;
        for (const OptionRow &row : optionTable()) {
            if (!(row.modes & bit(m.mode)) || isHelp(row))
                continue;
            if (row.selectsMode)
                words << synopsis(row, m.value);
            else if (row.repeatable)
                words << u'[' + synopsis(row) + QLatin1String("]...");
            else
                words << u'[' + synopsis(row) + u']';
        }
        if (*m.operands)
            words << QString::fromLatin1(m.operands);
        // The first line starts with "Usage: " and the others with seven blanks, so every program
        // name lines up.
        const QString lead = text.isEmpty() ? QStringLiteral("Usage: ") : QStringLiteral("       ");
        // The indent is the lead plus the program name plus one: 7 + 11 + 1 = 19, so continued
        // words start in the column of the first word after "Usage: orvesta-sql".
        text += wrap(words, lead + program, int(lead.size() + program.size()) + 1);
    }
    text += QLatin1String(
        "Runs SQL statements in one job on an embedded host system. Statements come from each -c,\n"
        "else from FILE or standard input, separated by ';'. --fill adds ROWS generated rows to\n"
        "LIB/FILE (created when missing) for performance work. --generate prints the SQL script,\n"
        "DDS source or COBOL copybook of LIB/FILE from its field list. --upload replaces the lines\n"
        "of source member MEMBER of LIB/FILE (added when missing) with the lines of TEXTFILE or\n"
        "standard input. --describe prints the rows a definition tab of the table window shows for\n"
        "LIB/FILE (given once, or once for each --describe); TAB is fields, keys, members,\n"
        "dependents, selectomit, basedon or ddm. --report-pdf runs the statements in one job and prints\n"
        "the rows of the last one (which must return rows) as a ruled report into the PDF file PDF.\n"
        "--export does the same into the file --output names, in FORMAT, with the export settings of\n"
        "the data directory's Orvesta.cfg. --host-output and --host-print run one SELECT on the host\n"
        "as a query management query: its rows go into an outfile member, or into a spooled file\n"
        "through the printer file; nothing comes back. --about prints the lines of the about box.\n"
        "--qrydfn LIB lists the query definitions of LIB; --qrydfn LIB/NAME prints the SQL of one\n"
        "as the query window's retrieval shows it. --add-qrydfn adds a query definition to LIB as\n"
        "test data.\n"
        "--model reads a model file of the visual query builder (the columns of its tables from the\n"
        "system) and prints the SQL the builder generates from it; --save writes the model back.\n"
        "--clone creates NEWLIB/NAME with the fields of LIB/FILE, by an SQL script (with --labels,\n"
        "the field texts as column labels) or by compiled DDS.\n"
        "Without -c or FILE and with a terminal on standard input, a session starts where statements\n"
        "are typed (ended by ';') and commands given; \\h lists them, \\q leaves.\n"
        "\n"
        "Options:\n");
    // The left column is "-h, --help"-style text where a short letter exists, otherwise the
    // synopsis; width is the widest left column.
    QList<std::pair<QString, QString>> lines;
    qsizetype width = 0;
    for (const OptionRow &row : optionTable()) {
        QString left = synopsis(row);
        if (row.letter)
            left = QStringLiteral("-%1, ").arg(QLatin1Char(row.letter)) + left;
        width = qMax(width, left.size());
        lines.append({left, QString::fromLatin1(row.help)});
    }
    // Help too long for its line goes on under itself.
    for (const auto &[left, help] : std::as_const(lines))
        text += wrap(help.split(u' '), QLatin1String("  ") + left.leftJustified(width + 1), int(width) + 4);
    return text;
}

} // namespace cli
