/*
 * Runs the export mode: it checks the script, which must end in a statement that returns rows,
 * runs it on the host and hands the resulting cursor to a writer for the chosen format. The
 * writer's options start from the export defaults saved in the data directory's configuration
 * file, which is opened read-only. The title and XLS version given on the command line then
 * override them. A write error becomes an input error (exit 1); other failures pass through the
 * try unchanged.
 */
#include "cli/errors.h"
#include "cli/modes.h"
#include "cli/session.h"
#include "client/datadir.h"
#include "export/exportrun.h"
#include "ui/settings.h"

#include <QDateTime>
#include <QDir>

namespace cli {

namespace {

struct FormatName {
    const char *name;
    dataexport::Format format;
};

// The names the export format option accepts; a name must match exactly, so case counts and "XLSX"
// is refused.
const FormatName Formats[] = {
    {"html", dataexport::Format::Html}, {"xls", dataexport::Format::Excel}, {"xlsx", dataexport::Format::Xlsx},
    {"doc", dataexport::Format::Word},  {"text", dataexport::Format::Text}, {"csv", dataexport::Format::Csv},
    {"tab", dataexport::Format::Tab},   {"rtf", dataexport::Format::Rtf},   {"dif", dataexport::Format::Dif},
    {"sylk", dataexport::Format::Sylk},
};

dataexport::Format formatNamed(const QString &name)
{
    for (const FormatName &f : Formats)
        if (name == QLatin1String(f.name))
            return f.format;
    // An unknown name is a usage error (exit 2 with the usage text), thrown before any connection
    // is opened.
    throw UsageError{QStringLiteral("unknown export format %1").arg(name)};
}

// The export defaults the dialog's "Set as Default" buttons keep in the data directory.
dataexport::ExportOptions configuredOptions(const Options &options)
{
    // The file is Orvesta.cfg in the data directory that client::dataDirectory resolves from the
    // option.
    ui::ConfigFile config(QDir(client::dataDirectory(options.dataDir)).filePath(QStringLiteral("Orvesta.cfg")));
    // Another instance may own the data directory; the export only reads.
    config.setReadOnly(true);
    const ui::Settings settings(config);
    dataexport::ExportOptions o;
    o.title = settings.text(ui::Setting::HtmlExportTitle);
    o.htmlTemplate = settings.number(ui::Setting::HtmlExportTemplate);
    o.htmlGridLines = settings.flag(ui::Setting::HtmlExportShowGridLines);
    o.htmlAutoLink = settings.flag(ui::Setting::HtmlExportAutoLink);
    o.htmlOddRowColoring = settings.flag(ui::Setting::HtmlExportOddRowColoring);
    o.htmlDisplayTitle = settings.flag(ui::Setting::HtmlExportDisplayTitle);
    o.rtfTemplate = settings.number(ui::Setting::RtfExportTemplate);
    o.rtfGridLines = settings.flag(ui::Setting::RtfExportShowGridLines);
    o.rtfOddRowColoring = settings.flag(ui::Setting::RtfExportOddRowColoring);
    o.xlsVersion = settings.number(ui::Setting::XlsExportVersion);
    o.xlsCellsAsText = settings.flag(ui::Setting::XlsExportCellAsText);
    o.xlsUseBorders = settings.flag(ui::Setting::XlsExportUseBorders);
    o.xlsOnlyNumericFieldAsNumber = settings.flag(ui::Setting::XlsExportOnlyNumericFieldAsNumber);
    o.xlsSetColumnWidth = settings.flag(ui::Setting::XlsExportSetColumnWidth);
    // A command-line title replaces the saved one only when it is not empty.
    if (!options.title.isEmpty())
        o.title = options.title;
    // Only a version of 0 or more replaces the saved one; a negative value keeps the saved
    // version.
    if (options.xlsVersion >= 0)
        o.xlsVersion = options.xlsVersion;
    // The creation time is taken when the options are built, before the connection is opened and
    // the rows are read.
    o.created = QDateTime::currentDateTime();
    return o;
}

} // namespace

void exportRows(const Options &options, QTextStream &out)
{
    // Everything is checked before the host is reached: a script in error runs nothing.
    const QStringList statements = statementsEndingInRows(options, QStringLiteral("the export writes"));
    try {
        // formatNamed throws UsageError, which the catch below does not turn into an input error,
        // so an unknown format still exits 2.
        const std::unique_ptr<dataexport::Writer> writer = dataexport::makeWriter(formatNamed(options.exportFormat));
        dataexport::ExportJob job;
        job.writer = writer.get();
        job.fileName = options.outputFile;
        job.options = configuredOptions(options);

        const std::unique_ptr<db::Connection> connection = openConnection(options);
        // The statements were checked above to end in one that returns rows; the cursor returned
        // here is the one whose rows are exported.
        const std::unique_ptr<db::Cursor> cursor = runToLastCursor(*connection, statements);
        const dataexport::ExportResult result = dataexport::runExport(job, *cursor);
        // Closed once every row is written; if runExport throws, the unique_ptr still destroys the
        // cursor.
        cursor->close();
        out << "Rows exported: " << result.rows << '\n';
        // The writer's notice is printed after the row count, only when it has one.
        if (!result.notice.isEmpty())
            out << result.notice << '\n';
    } catch (const dataexport::WriteError &e) {
        throw InputError{e.reason()};
    }
}

} // namespace cli
