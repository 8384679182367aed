// --describe: the rows the table window's definition tabs receive, through their loaders.
#include "cli/errors.h"
#include "cli/memtablecursor.h"
#include "cli/modes.h"
#include "cli/resultprinter.h"
#include "cli/session.h"
#include "table/tabledefinition.h"

namespace cli {

namespace {

using table::LoadResult;
using table::TableDefinition;

// The error box of a tab as a failure of the run: its text, then the host's message when
// the box does not carry it.
class DescribeFailure : public db::HostFailure {
public:
    explicit DescribeFailure(const LoadResult &r) : HostFailure(textOf(r), QString()) {}

private:
    static QString textOf(const LoadResult &r)
    {
        QString text = r.error;
        text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
        if (!r.detail.isEmpty() && !text.contains(r.detail))
            text += u'\n' + r.detail;
        return text;
    }
};

void check(const LoadResult &r)
{
    if (!r.error.isEmpty())
        throw DescribeFailure(r);
}

// Fills the table with what the tab of `kind` receives; failures the tab shows throw.
void describe(const QString &kind, TableDefinition &definition, const QualifiedName &target, db::MemTable &rows)
{
    if (kind == u"fields" || kind == u"keys") {
        db::MemTable fields(TableDefinition::fieldListFields()), keys(TableDefinition::keyFields());
        check(definition.loadFields(fields, keys));
        rows.setFields(kind == u"fields" ? fields.fields() : keys.fields());
        const db::MemTable &from = kind == u"fields" ? fields : keys;
        for (int r = 0; r < from.rowCount(); ++r)
            rows.append(from.row(r));
    } else if (kind == u"members") {
        rows.setFields(TableDefinition::memberFields());
        check(definition.loadMembers(rows));
    } else if (kind == u"dependents") {
        rows.setFields(TableDefinition::dependentFields());
        check(definition.loadDependents(rows));
    } else if (kind == u"selectomit") {
        rows.setFields(TableDefinition::selectOmitFields());
        definition.loadSelectOmit(target.library, target.file, rows);
    } else if (kind == u"basedon") {
        rows.setFields(TableDefinition::basedOnFields());
        definition.loadBasedOn(rows);
    } else {
        rows.setFields(TableDefinition::ddmFields());
        check(definition.loadDdm(rows));
    }
}

} // namespace

void describeFiles(const Options &options, QTextStream &out)
{
    const std::unique_ptr<db::Connection> connection = openConnection(options);
    host::CommandRunner runner(*connection, !options.systemNaming);
    // The name the error boxes give the system: the host's own.
    const QString system = hostName(runner, options);
    for (qsizetype i = 0; i < options.describe.size(); ++i) {
        const QualifiedName &target = options.targets.value(i, options.targets.last());
        TableDefinition definition(runner, system, target.library, target.file);
        db::MemTable rows;
        describe(options.describe[i], definition, target, rows);
        MemTableCursor cursor(rows);
        printRows(cursor, out, options.format);
    }
}

} // namespace cli
