/*
 * Generates DDL, DDS or a copybook for a host file and prints the lines. The field list is written
 * to a QTEMP outfile by a DSPFFD host command, read back as field records, and handed to the
 * generator the mode picks. For DDL it also looks up the table's long SQL name. Any mode other
 * than DDL or DDS produces a copybook.
 */
#include "cli/modes.h"
#include "cli/session.h"
#include "host/commandrunner.h"
#include "host/fieldrecord.h"
#include "host/generators.h"
#include "table/tabledefinition.h"

namespace cli {

void generateSource(const Options &options, QTextStream &out)
{
    const std::unique_ptr<db::Connection> connection = openConnection(options);
    const bool sqlNaming = !options.systemNaming;
    const QString &library = options.target.library;
    const QString &file = options.target.file;
    // DSPFFD writes the field list to an outfile in QTEMP; the generators read it back.
    host::CommandRunner runner(*connection, sqlNaming);
    runner.RunHostCommand(host::Format(host::CommandTemplate::FieldList,
                                       {library, file, host::TempLibrary, QStringLiteral("DSPFFD")}));
    // QTEMP belongs to the job, so the outfile is read on the same connection that ran the
    // command.
    auto cursor = connection->openCursor(host::ApplyNaming(QString::fromLatin1(host::FieldRecordSelect), sqlNaming));
    const QList<host::FieldRecord> fields = host::ReadFieldRecords(*cursor);
    QStringList lines;
    switch (options.mode) {
    case Mode::GenerateDdl: {
        // A table with a long SQL name is created under it, FOR SYSTEM NAME the file's name.
        auto named = connection->openCursor(
            host::ApplyNaming(QString::fromLatin1(table::TableDefinition::SqlNameQuery), sqlNaming),
            db::Params{library, file});
        // At most one row is fetched; when the query finds none, an empty SQL name is passed to
        // the generator.
        const QList<db::Row> rows = named->atEnd() ? QList<db::Row>() : named->fetch(1);
        const QString sqlTable = rows.isEmpty() ? QString() : rows.first().value(0).toString().trimmed();
        host::GenerateDDL(fields, lines, library, file, options.labels, sqlTable);
        break;
    }
    case Mode::GenerateDds:
        host::GenerateDDS(fields, lines, library, file, options.comments, options.commentsEmpty);
        break;
    default:
        // The copybook receives only the file name and not the library, plus the ILE flag that the
        // other generators do not take.
        host::GenerateCopybook(fields, lines, file, options.comments, options.commentsEmpty, options.ile);
        break;
    }
    for (const QString &line : std::as_const(lines))
        out << line << '\n';
}

} // namespace cli
