/*
 * Prepares a SELECT for the host and drives the host steps that run it. prepare parses the text
 * and, for a SELECT only, rewrites its table qualifiers to system naming and then strips its "--"
 * comments; sourcePieces cuts the resulting text into fixed-length records. checkTarget tests the
 * output target against per-field name rules, and run calls it before issuing any command. run
 * then creates the source file, uploads the pieces, builds the query and runs it to a file member
 * or a printer. Host failures propagate as exceptions; the one tolerated is a creation message
 * naming an existing source file.
 */
#include "sql/hostoutput.h"

#include "db/databaseerror.h"
#include "host/commandrunner.h"
#include "host/namecheck.h"
#include "host/sourceupload.h"
#include "sqltext/lexer.h"

namespace sql {

namespace {

const QString QueryName = QStringLiteral("EXCSQL");
const QString PrinterFile = QStringLiteral("QPQXPRTF");
constexpr int PieceLength = 79;

// A problem CL would have with the target; thrown by run() when the caller did not check.
class TargetError : public db::HostFailure {
public:
    // No second text is given to the failure, only the problem's message.
    explicit TargetError(const QString &text) : HostFailure(text, QString()) {}
};

bool isLineBreak(QChar c)
{
    return c == u'\r' || c == u'\n';
}

// Removes the "--" comments of a stretch that holds only blanks and comments.
QString gapWithoutLineComments(QStringView gap)
{
    QString kept;
    qsizetype i = 0;
    int depth = 0; // bracketed comments nest
    while (i < gap.size()) {
        if (gap.mid(i, 2) == u"/*") {
            ++depth;
            kept += gap.mid(i, 2);
            i += 2;
        } else if (depth > 0 && gap.mid(i, 2) == u"*/") {
            --depth;
            kept += gap.mid(i, 2);
            i += 2;
        } else if (depth == 0 && gap.mid(i, 2) == u"--") {
            while (i < gap.size() && !isLineBreak(gap[i]))
                ++i;
        } else {
            kept += gap[i++];
        }
    }
    return kept;
}

// One rule per target field: value points at that field of HostOutputTarget, what names it in the
// message, and specials bypass the name check.
struct NameRule {
    TargetProblem::Field field;
    QString HostOutputTarget::*value;
    const char *what;
    QStringList specials; // special values CL takes in place of a name
};

const QStringList LibrarySpecials{QStringLiteral("*LIBL"), QStringLiteral("*CURLIB")};

const NameRule FileRules[] = {
    {TargetProblem::File, &HostOutputTarget::file, "file", {}},
    {TargetProblem::Library, &HostOutputTarget::library, "library", LibrarySpecials},
    {TargetProblem::Member, &HostOutputTarget::member, "member", {QStringLiteral("*FIRST")}},
};
const NameRule PrintRules[] = {
    {TargetProblem::PrinterFile, &HostOutputTarget::printerFile, "printer file", {}},
    {TargetProblem::PrinterLibrary, &HostOutputTarget::printerLibrary, "library", LibrarySpecials},
};

// Rules are checked in array order and the first failing field is reported, so a bad file hides a
// bad library behind it.
template <std::size_t N> std::optional<TargetProblem> firstProblem(const HostOutputTarget &t, const NameRule (&rules)[N])
{
    for (const NameRule &rule : rules) {
        const QString &value = t.*rule.value;
        if (rule.specials.contains(value))
            continue;
        if (QString problem = host::systemNameProblem(value, QString::fromLatin1(rule.what)); !problem.isEmpty()) {
            // The hint is added only when the field has specials and a value was typed: library
            // "1LIB" gives the name problem followed by " *LIBL or *CURLIB is also taken.".
            if (!rule.specials.isEmpty() && !value.isEmpty())
                problem += QStringLiteral(" %1 is also taken.").arg(rule.specials.join(QLatin1String(" or ")));
            return TargetProblem{rule.field, problem};
        }
    }
    return std::nullopt;
}

} // namespace

HostOutput::Statement HostOutput::prepare(const QString &text)
{
    sqltext::SqlParser parser;
    Statement statement;
    // A failed parse does not stop preparation; the kind the parser found still decides whether
    // this is a SELECT.
    if (!parser.parse(text))
        statement.parserMessage = parser.errorMessage();
    statement.select = parser.kind() == sqltext::StatementKind::Select;
    if (statement.select)
        statement.hostText = withoutLineComments(systemNamed(parser));
    return statement;
}

QString HostOutput::systemNamed(const sqltext::SqlParser &parser)
{
    QString text = parser.text();
    for (const sqltext::TableReference &table : parser.tables()) {
        // The separator is the last character of the prefix: prefix "MYLIB." at offset 14 puts it
        // at index 19, and only a "." found there becomes "/".
        const qsizetype separator = table.offset + table.schemaPrefix.size() - 1;
        if (!table.schemaPrefix.isEmpty() && table.schemaPrefix.endsWith(u'.') && separator < text.size() &&
            text[separator] == u'.')
            text[separator] = u'/';
    }
    return text;
}

QString HostOutput::withoutLineComments(const QString &text)
{
    // The tokens of the one SQL scanner say where literals and names are; between them lie
    // only blanks and comments.
    QString error;
    int errorOffset = -1;
    const QList<sqltext::Token> tokens = sqltext::tokenize(text, &error, &errorOffset);
    // After a scanning error the rest is left as written: it is not known what it holds.
    const qsizetype scanned = errorOffset >= 0 ? errorOffset : text.size();
    QString result;
    qsizetype at = 0;
    for (const sqltext::Token &token : tokens) {
        // Between the previous token's end and this token's start lie only blanks and comments, so
        // only those stretches lose their line comments.
        result += gapWithoutLineComments(QStringView(text).mid(at, token.offset - at));
        result += token.text;
        at = token.end();
    }
    // The max keeps the length non-negative when the scanning error lies before the last token's
    // end.
    result += gapWithoutLineComments(QStringView(text).mid(at, std::max<qsizetype>(0, scanned - at)));
    if (scanned > at)
        at = scanned;
    // Whatever lies past the scanned part is appended unchanged.
    result += text.mid(at);
    return result;
}

QStringList HostOutput::sourcePieces(const QString &text)
{
    QStringList pieces;
    // Each piece starts at a multiple of 79: 160 characters give pieces of 79, 79 and 2.
    for (qsizetype start = 0; start < text.size(); start += PieceLength) {
        QString piece = text.mid(start, PieceLength);
        for (qsizetype i = 0; i < piece.size(); ++i) {
            if (!isLineBreak(piece[i]))
                continue;
            const qsizetype at = start + i;
            // A CR LF pair that the boundary splits stays in both pieces.
            const bool splitPair = (piece[i] == u'\r' && i == piece.size() - 1 && text.mid(at + 1, 1) == u"\n") ||
                                   (piece[i] == u'\n' && i == 0 && at > 0 && text[at - 1] == u'\r');
            if (!splitPair)
                piece[i] = u' ';
        }
        pieces << piece;
    }
    return pieces;
}

std::optional<TargetProblem> HostOutput::checkTarget(const HostOutputTarget &target)
{
    // A printer target is checked only against the printer rules; file, member and option are not
    // looked at.
    if (target.print)
        return firstProblem(target, PrintRules);
    if (auto problem = firstProblem(target, FileRules))
        return problem;
    if (target.option != u"*REPLACE" && target.option != u"*ADD")
        return TargetProblem{TargetProblem::Option,
                             QStringLiteral("The output option is *REPLACE or *ADD, not %1.").arg(target.option)};
    return std::nullopt;
}

void HostOutput::run(const QString &hostText, const HostOutputTarget &target)
{
    // The target is checked here again, so a caller that skipped checkTarget still sends no
    // command for a bad target.
    if (const auto problem = checkTarget(target))
        throw TargetError(problem->text);
    using host::CommandTemplate;
    const QString &temp = host::TempLibrary;
    const QString &source = host::SqlSourceFile;
    try {
        // Any other host error aborts the run before the upload.
        m_runner.RunHostCommand(host::Format(CommandTemplate::CreateSourceFile, {temp, source}));
    } catch (const db::DatabaseError &e) {
        // The file is there from an earlier run in this job.
        if (host::MessageIdOf(e.text()) != u"CPF7302")
            throw;
    }
    host::SourceUpload upload(m_runner);
    upload.run(temp, source, QueryName, QStringLiteral("SQL"), sourcePieces(hostText));
    // The query is built from the member just uploaded; a failure here leaves the source member in
    // place.
    m_runner.RunHostCommand(host::Format(CommandTemplate::CreateQuery, {temp, QueryName, temp, source, QueryName}));
    if (target.print) {
        m_runner.RunHostCommand(
            host::Format(CommandTemplate::OverridePrinter, {PrinterFile, target.printerLibrary, target.printerFile}));
        m_runner.RunHostCommand(host::Format(CommandTemplate::RunQueryToPrint, {temp, QueryName}));
    } else {
        // File, library, member and option go to the command exactly as checked by FileRules and
        // the option test.
        m_runner.RunHostCommand(host::Format(CommandTemplate::RunQueryToFile, {temp, QueryName, target.library,
                                                                               target.file, target.member,
                                                                               target.option}));
    }
}

} // namespace sql
