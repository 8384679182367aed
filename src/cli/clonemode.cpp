// --clone: a new table with the fields of a file, made as the table designer makes it.
#include "cli/modes.h"
#include "cli/session.h"
#include "host/commandrunner.h"
#include "table/fieldrows.h"
#include "table/tablecreation.h"
#include "table/tabledefinition.h"

namespace cli {

namespace {

// A field list that did not load, with the text the table window shows for it.
class CloneFailure : public db::HostFailure {
public:
    explicit CloneFailure(const QString &text) : HostFailure(text, QString()) {}
};

} // namespace

void cloneTable(const Options &options, QTextStream &out)
{
    const std::unique_ptr<db::Connection> connection = openConnection(options);
    host::CommandRunner runner(*connection, !options.systemNaming);
    db::MemTable fields(table::TableDefinition::fieldListFields());
    db::MemTable keys(table::TableDefinition::keyFields());
    const table::LoadResult loaded =
        table::TableDefinition(runner, options.system, options.target.library, options.target.file)
            .loadFields(fields, keys);
    if (!loaded.loaded)
        throw CloneFailure(loaded.error);
    const db::MemTableView order(&fields);
    const table::TableCreation::Request request{.library = options.cloneTo.library,
                                                .table = options.cloneTo.file,
                                                .fields = table::fieldRecords(fields, order),
                                                .labels = options.labels};
    table::TableCreation(runner).create(request, options.via == u"dds" ? table::TableCreation::Via::Dds
                                                                        : table::TableCreation::Via::Sql);
    out << "Table created: " << request.library << '/' << request.table << " (" << request.fields.size()
        << " fields)\n";
}

} // namespace cli
