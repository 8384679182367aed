// orvesta-sql: runs DB2 for i statements on an embedded system from a terminal.
#include "cli/errors.h"
#include "cli/modes.h"
#include "cli/options.h"
#include "db/hostfailure.h"

#include <QCoreApplication>
#include <QTextStream>
#include <unistd.h>

namespace {

using Handler = void (*)(const cli::Options &, QTextStream &);

// One row of the dispatch table: the mode as parseOptions sets it, and the function that runs it
// with the options and standard output.
struct ModeHandler {
    cli::Mode mode;
    Handler run;
};

// main runs each row whose mode equals the parsed one, and the three generate modes share
// generateSource. The interactive session has no row: it is chosen before the table is consulted.
const ModeHandler handlers[] = {
    {cli::Mode::Run, cli::runStatements},          {cli::Mode::Fill, cli::fillFile},
    {cli::Mode::GenerateDdl, cli::generateSource}, {cli::Mode::GenerateDds, cli::generateSource},
    {cli::Mode::GenerateCobol, cli::generateSource}, {cli::Mode::Upload, cli::uploadMember},
    {cli::Mode::Describe, cli::describeFiles},       {cli::Mode::Report, cli::printReport},
    {cli::Mode::Export, cli::exportRows},           {cli::Mode::HostOutput, cli::sendToOutfile},
    {cli::Mode::HostPrint, cli::sendToPrinter},      {cli::Mode::About, cli::printAbout},
    {cli::Mode::AddQueryDefinition, cli::addQueryDefinition},
    {cli::Mode::QueryDefinitions, cli::queryDefinitions},
    {cli::Mode::Model, cli::printModelSql},
    {cli::Mode::Clone, cli::cloneTable},
};

// Prints the message and then the whole usage text to standard error, with exit status 2; used
// both for parse errors and for a thrown UsageError.
int usageError(const QString &message)
{
    QTextStream(stderr) << "orvesta-sql: " << message << '\n' << cli::usageText();
    return 2;
}

// Exit status 1 covers bad input and host failures, apart from the 2 of a usage mistake.
int failure(QTextStream &out, const QString &text)
{
    // What was printed before the failure comes first.
    out.flush();
    QTextStream(stderr) << text << '\n';
    return 1;
}

} // namespace

int main(int argc, char *argv[])
{
    // The arguments are read before the application exists, as it decodes them: only a
    // report needs Qt GUI, and the other modes start without a platform.
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    const cli::ParsedOptions parsed = cli::parseOptions(arguments);
    // The Qt GUI application of a report is built only when parsing succeeded, help was not asked
    // and the mode is Report; a failed parse or --help gets a plain QCoreApplication.
    const bool report = parsed.error.isEmpty() && !parsed.options.help && parsed.options.mode == cli::Mode::Report;
    const std::unique_ptr<QCoreApplication> app =
        report ? cli::reportApplication(argc, argv) : std::make_unique<QCoreApplication>(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Orvesta"));
    if (!parsed.error.isEmpty())
        return usageError(parsed.error);
    QTextStream out(stdout);
    if (parsed.options.help) {
        out << cli::usageText();
        return 0;
    }
    try {
        // A run of statements with nothing on the command line and a terminal on standard input
        // becomes a typed session; otherwise the dispatch table picks the handler.
        if (cli::wantsInteractiveSession(parsed.options, ::isatty(STDIN_FILENO) != 0))
            cli::runInteractive(parsed.options, out);
        else
            for (const ModeHandler &h : handlers)
                if (h.mode == parsed.options.mode)
                    h.run(parsed.options, out);
    } catch (const cli::UsageError &e) {
        // Flushed first, so whatever the mode already wrote appears before the usage message.
        out.flush();
        return usageError(e.message);
    } catch (const cli::InputError &e) {
        return failure(out, QStringLiteral("orvesta-sql: ") + e.message);
    } catch (const db::HostFailure &e) {
        return failure(out, e.text());
    }
    return 0;
}
