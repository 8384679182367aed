/*
 * Fills memory tables with a host file's definition. For each kind of data, a host display command
 * writes an outfile into the temporary library, then one of the fixed queries reads it back.
 * copyRows then moves those rows into the caller's db::MemTable, matching query columns to table
 * fields by name. The static field lists give the shape each table must have before a load, and
 * each load first empties its table. Command failures come back as a LoadResult or false, while
 * errors from a query or a refused row leave as db::HostFailure.
 */
#include "table/tabledefinition.h"

namespace table {

// Its columns are the WH fields of fieldListFields in the same order; the counter field cnt has no
// column here and is numbered by copyRows instead.
const char *const TableDefinition::FieldQuery =
    "select WHFLDI, WHFLDE, WHFOBO, WHIBO, WHFLDB, WHFLDD, WHFLDP, WHFTXT, WHRFIL, WHRLIB, WHRFLD, WHFLDT, WHFIOB, "
    "WHDFT, WHMAP, WHMAPS, WHMAPL, WHSQLT, WHNULL, WHVARL, WHALIS from qtemp.DSPFFD";
// By the system names: TABLE_NAME is the long SQL name of a table that has one.
const char *const TableDefinition::SqlNameQuery =
    "select TABLE_NAME from qsys2.systables where SYSTEM_TABLE_SCHEMA = ? and SYSTEM_TABLE_NAME = ?";
// The file is bound before the library, matching the {file, library} order loadKeys passes.
const char *const TableDefinition::KeyQuery = "select * from qsys.qadbkfld where DBKFIL = ? and DBKLIB = ?";
const char *const TableDefinition::MemberQuery =
    "select MLFTYP, MLNOMB, MLNAME, MLNRCD, MLNDTR, MLSIZE, MLCCEN, MLCDAT, MLCHGC, MLCHGD, MLCHGT, MLMTXT, MLSEU2, "
    "MLUCEN, MLUDAT, MLUCNT, MLTCEN, MLTDAT, MLSIZ2, MLSTFR from qtemp.dspfd A";
// WHNO is read but never copied: loadDependents maps no field to it and numbers the Number field
// itself.
const char *const TableDefinition::DependentQuery = "select WHNO, WHREFI, WHRELI, WHTYPE from qtemp.dspdbr";
const char *const TableDefinition::SelectOmitQuery =
    "select SOFLD, SORULE, SOCOMP, SONVAL, SOVALL, SOVALU, SODYNS, SONRUL from Qtemp.selectomit";
const char *const TableDefinition::BasedOnQuery = "select MBBOF, MBBOL, MBBOM from Qtemp.mbr";
// Only the first row this query returns ends up in the table, since loadDdm sets a limit of 1.
const char *const TableDefinition::DdmQuery =
    "select DDSYSN, DDFLS, DDDEVN, DDMODE, DDACCM, DDRMTF, DDRMTL, DDLCL, DDNET, DDRLN from QTEMP.DSPFD";

namespace {

// Type codes for the memory fields, taken from the QMetaType ids.
constexpr int Text = QMetaType::QString;
constexpr int Int = QMetaType::Int;
constexpr int Long = QMetaType::LongLong;

// One field as written in the lists below: a name, a QMetaType id and a size, which the lists give
// as 0 for every numeric type.
struct FieldEntry {
    const char *name;
    int type;
    int size;
};

// The order of the entries becomes the order of the table's fields, which byName and the counter
// index rely on.
QList<db::MemField> fieldsOf(std::initializer_list<FieldEntry> entries)
{
    QList<db::MemField> out;
    for (const FieldEntry &e : entries)
        out << db::MemField{QString::fromLatin1(e.name), e.type, e.size};
    return out;
}

// A row the memory table refused: a value its field cannot hold.
class CopyFailure : public db::HostFailure {
public:
    // The text names whatever the caller passes; copyRows passes the table's first field name, or
    // an empty string for a table without fields.
    explicit CopyFailure(const QString &table)
        : HostFailure(QStringLiteral("A row of %1 does not fit its memory table.").arg(table), QString())
    {
    }
};

// How the rows of a query go into a memory table.
struct Copy {
    QList<int> source;  // per table field: the query column it takes, -1 for none
    int counter = -1;   // table field numbered 1, 2, 3 ... over the kept rows
    int required = -1;  // query column that must not be blank for a row to be kept
    qsizetype limit = 0; // rows at most, 0 for all
};

// Each table field takes the query column of the same name, or of the name given for it.
Copy byName(const db::Cursor &cursor, const db::MemTable &table, const QStringList &names = {})
{
    Copy copy;
    const QList<db::ColumnInfo> &columns = cursor.columns();
    // For each table field in order, takes the first query column whose name matches
    // case-insensitively. A field with an empty name or with no matching column gets -1. Example:
    // names {"", "WHREFI"} give -1 for field 0 and the index of WHREFI's column for field 1.
    for (int f = 0; f < table.fieldCount(); ++f) {
        const QString name = f < names.size() ? names[f] : table.fields()[f].name;
        int at = -1;
        for (int c = 0; c < columns.size() && at < 0; ++c)
            if (!name.isEmpty() && columns[c].name.compare(name, Qt::CaseInsensitive) == 0)
                at = c;
        copy.source << at;
    }
    return copy;
}

// Returns the rows kept; `read` receives the rows read, kept or not.
qsizetype copyRows(db::Cursor &cursor, db::MemTable &table, const Copy &copy, qsizetype *read = nullptr)
{
    // Fetches 256 rows at a time until the cursor is at its end, an empty batch comes back or
    // limit rows are kept. The cursor is closed before each normal return.
    qsizetype kept = 0;
    if (read)
        *read = 0;
    while (!cursor.atEnd() && (copy.limit == 0 || kept < copy.limit)) {
        const QList<db::Row> rows = cursor.fetch(256);
        if (rows.isEmpty())
            break;
        for (const db::Row &row : rows) {
            if (read)
                ++*read;
            // A skipped row still counts as read but takes no counter number, so the counter stays
            // gapless over the kept rows.
            if (copy.required >= 0 && row.value(copy.required).toString().trimmed().isEmpty())
                continue;
            db::MemRow values(table.fieldCount());
            for (int f = 0; f < table.fieldCount(); ++f)
                values[f] = f == copy.counter ? QVariant(int(kept + 1)) : row.value(copy.source[f]);
            // append returning 0 counts as a refused row and stops the whole load with
            // CopyFailure; rows appended before it stay in the table.
            if (table.append(values) == 0)
                throw CopyFailure(table.fields().isEmpty() ? QString() : table.fields().first().name);
            // With limit 1 the first kept row makes kept equal the limit, which ends this batch,
            // and the outer condition then ends the loop. With limit 0 this never holds, because
            // kept is at least 1 here.
            if (++kept == copy.limit)
                break;
        }
    }
    cursor.close();
    return kept;
}

} // namespace

// Holds the runner by reference, so the runner must outlive this object; the names are stored as
// given, without trimming.
TableDefinition::TableDefinition(host::CommandRunner &runner, const QString &system, const QString &library,
                                 const QString &file)
    : m_runner(runner), m_system(system), m_library(library), m_file(file)
{
}

// The WH names match the columns of FieldQuery so byName finds each of them; cnt matches none and
// is filled by the counter.
QList<db::MemField> TableDefinition::fieldListFields()
{
    return fieldsOf({{"WHFLDI", Text, 10}, {"WHFLDE", Text, 10}, {"WHFOBO", Int, 0},  {"WHIBO", Int, 0},
                     {"WHFLDB", Int, 0},   {"WHFLDD", Int, 0},   {"WHFLDP", Int, 0},  {"WHFTXT", Text, 50},
                     {"WHRFIL", Text, 10}, {"WHRLIB", Text, 10}, {"WHRFLD", Text, 10}, {"WHFLDT", Text, 1},
                     {"WHFIOB", Text, 1},  {"WHDFT", Text, 30},  {"WHMAP", Text, 1},   {"WHMAPS", Int, 0},
                     {"WHMAPL", Int, 0},   {"WHSQLT", Text, 1},  {"WHNULL", Text, 1},  {"WHVARL", Text, 1},
                     {"WHALIS", Text, 30}, {"cnt", Int, 0}});
}

QList<db::MemField> TableDefinition::keyFields()
{
    return fieldsOf({{"DBKLIB", Text, 10},
                     {"DBKFIL", Text, 10},
                     {"DBKFMT", Text, 10},
                     {"DBKFLD", Text, 10},
                     {"DBKPOS", Int, 0},
                     {"DBKORD", Text, 1},
                     {"DBKATR", Text, 1},
                     {"DBKFMP", Int, 0},
                     {"DBKLB2", Text, 128}});
}

// cnt comes first here, so the counter's field index is 0 for members.
QList<db::MemField> TableDefinition::memberFields()
{
    return fieldsOf({{"cnt", Int, 0},     {"MLFTYP", Text, 1},  {"MLNOMB", Int, 0},   {"MLNAME", Text, 10},
                     {"MLNRCD", Long, 0}, {"MLNDTR", Long, 0},  {"MLSIZE", Long, 0},  {"MLCCEN", Text, 1},
                     {"MLCDAT", Text, 6}, {"MLCHGC", Text, 1},  {"MLCHGD", Text, 6},  {"MLCHGT", Text, 6},
                     {"MLMTXT", Text, 50}, {"MLSEU2", Text, 10}, {"MLUCEN", Text, 1}, {"MLUDAT", Text, 6},
                     {"MLUCNT", Int, 0},  {"MLTCEN", Text, 1},  {"MLTDAT", Text, 6},  {"MLSIZ2", Long, 0},
                     {"MLSTFR", Text, 1}});
}

// These names match no outfile column, so loadDependents hands byName the column names to take for
// each field.
QList<db::MemField> TableDefinition::dependentFields()
{
    return fieldsOf({{"Number", Int, 0}, {"File", Text, 10}, {"Library", Text, 10}, {"Type", Text, 1}});
}

QList<db::MemField> TableDefinition::selectOmitFields()
{
    return fieldsOf({{"SOFLD", Text, 10},
                     {"SORULE", Text, 1},
                     {"SOCOMP", Text, 2},
                     {"SONVAL", Int, 0},
                     {"SOVALL", Int, 0},
                     {"SOVALU", Text, 254},
                     {"SODYNS", Text, 1},
                     {"SONRUL", Int, 0}});
}

QList<db::MemField> TableDefinition::basedOnFields()
{
    return fieldsOf({{"MBBOF", Text, 10}, {"MBBOL", Text, 10}, {"MBBOM", Text, 10}});
}

QList<db::MemField> TableDefinition::ddmFields()
{
    return fieldsOf({{"DDSYSN", Text, 8},
                     {"DDFLS", Text, 1},
                     {"DDDEVN", Text, 10},
                     {"DDMODE", Text, 8},
                     {"DDACCM", Text, 2},
                     {"DDRMTF", Text, 255},
                     {"DDRMTL", Text, 8},
                     {"DDLCL", Text, 8},
                     {"DDNET", Text, 8},
                     {"DDRLN", Text, 254}});
}

QString TableDefinition::failureText(const char *words) const
{
    // Example: words "Cannot retrieve Field Data for " with system S, library L and file F give
    // "Cannot retrieve Field Data for \\S\L\F".
    return QString::fromLatin1(words) + QStringLiteral("\\\\") + m_system + u'\\' + m_library + u'\\' + m_file;
}

QString TableDefinition::query(const char *text) const
{
    // Every fixed query is opened through here: the text goes to host::RewriteTempLibrary together
    // with the runner's SqlNaming setting.
    return host::RewriteTempLibrary(QString::fromLatin1(text), m_runner.SqlNaming());
}

qint64 TableDefinition::runDspfd(const QString &library, const QString &file, const char *type, const char *extra,
                                 const char *outfile)
{
    // The outfile name is used twice: as the last argument of the command template and as the
    // outfile the runner is told to expect.
    const QString out = QString::fromLatin1(outfile);
    return m_runner.RunOutfileCommand(
        host::Format(host::CommandTemplate::FileDescription,
                     {library, file, QString::fromLatin1(type), QString::fromLatin1(extra), host::TempLibrary, out}),
        out);
}

LoadResult TableDefinition::loadFields(db::MemTable &fields, db::MemTable &keys)
{
    // Nothing of an earlier load stays on show while this one runs or after it fails.
    fields.clear();
    keys.clear();
    const QString out = QStringLiteral("DSPFFD");
    // A nonzero runner result counts as a failed command; the result then carries only the error
    // text, with no detail.
    if (m_runner.RunOutfileCommand(
            host::Format(host::CommandTemplate::FieldList, {m_library, m_file, host::TempLibrary, out}), out)
        != 0)
        return {false, failureText("Cannot retrieve Field Data for "), QString()};
    // Read before the keys, so a failing key query leaves no half-filled list behind.
    auto fieldQuery = m_runner.OpenQuery(query(FieldQuery));
    loadKeys(m_library, m_file, keys);
    // Cleared before the lookup, so a file the catalogue does not list leaves an empty name rather
    // than the previous one.
    m_sqlName.clear();
    auto nameQuery = m_runner.OpenQuery(query(SqlNameQuery), {m_library, m_file});
    // Only the first catalogue row is read, and its value is trimmed.
    if (!nameQuery->atEnd())
        if (const QList<db::Row> named = nameQuery->fetch(1); !named.isEmpty())
            m_sqlName = named.first().value(0).toString().trimmed();
    nameQuery->close();
    Copy copy = byName(*fieldQuery, fields);
    // cnt numbers the field rows 1, 2, 3 in the order the query returns them.
    copy.counter = fields.fieldIndex(QStringLiteral("cnt"));
    copyRows(*fieldQuery, fields, copy);
    return {true, QString(), QString()};
}

void TableDefinition::loadKeys(const QString &library, const QString &file, db::MemTable &keys)
{
    keys.clear();
    // The parameters follow KeyQuery's order: the file for DBKFIL, then the library for DBKLIB.
    auto keyQuery = m_runner.OpenQuery(query(KeyQuery), {file, library});
    copyRows(*keyQuery, keys, byName(*keyQuery, keys));
}

LoadResult TableDefinition::loadMembers(db::MemTable &members)
{
    members.clear();
    // The same text serves for a nonzero result and for a thrown HostFailure; only the thrown case
    // also fills the detail.
    const QString error = failureText("Cannot retrieve Member Data for ");
    try {
        if (runDspfd(m_library, m_file, "*MBRLIST", "FILEATR(*ALL)", "DSPFD") != 0)
            return {false, error, QString()};
    } catch (const db::HostFailure &e) {
        return {false, error, e.text()};
    }
    auto memberQuery = m_runner.OpenQuery(query(MemberQuery));
    Copy copy = byName(*memberQuery, members);
    copy.counter = members.fieldIndex(QStringLiteral("cnt"));
    copyRows(*memberQuery, members, copy);
    return {true, QString(), QString()};
}

LoadResult TableDefinition::loadDependents(db::MemTable &dependents)
{
    dependents.clear();
    const QString out = QStringLiteral("DSPDBR");
    if (m_runner.RunOutfileCommand(
            host::Format(host::CommandTemplate::DependentFiles, {m_library, m_file, host::TempLibrary, out}), out)
        != 0)
        return {false, failureText("Cannot retrieve File info for "), QString()};
    auto dependentQuery = m_runner.OpenQuery(query(DependentQuery));
    Copy copy = byName(*dependentQuery, dependents, {QString(), QStringLiteral("WHREFI"), QStringLiteral("WHRELI"),
                                                     QStringLiteral("WHTYPE")});
    copy.counter = 0;
    // required becomes the query column that feeds the File field; if WHREFI is missing it is -1,
    // and then no row is skipped.
    copy.required = copy.source[1];
    // A file without dependents has one row with a blank dependent: loaded, and empty.
    qsizetype read = 0;
    copyRows(*dependentQuery, dependents, copy, &read);
    return {read > 0, QString(), QString()};
}

bool TableDefinition::loadSelectOmit(const QString &library, const QString &file, db::MemTable &rules)
{
    rules.clear();
    // A blank library stops before any command runs; the table is already empty by then.
    if (library.trimmed().isEmpty())
        return false;
    // The outfile of an earlier command must not pass for this file's rules.
    try {
        if (runDspfd(library, file, "*SELECT", "", "SELECTOMIT") != 0)
            return false;
    } catch (const db::HostFailure &) {
        return false;
    }
    auto ruleQuery = m_runner.OpenQuery(query(SelectOmitQuery));
    copyRows(*ruleQuery, rules, byName(*ruleQuery, rules));
    const int count = rules.fieldIndex(QStringLiteral("SONRUL"));
    // Only the first row's SONRUL decides: zero there empties the table even when later rows
    // exist.
    if (rules.rowCount() == 0 || rules.row(0).value(count).toInt() == 0) {
        rules.clear();
        return false;
    }
    return true;
}

bool TableDefinition::loadBasedOn(db::MemTable &basedOn)
{
    basedOn.clear();
    try {
        if (runDspfd(m_library, m_file, "*MBR", "", "MBR") != 0)
            return false;
    } catch (const db::HostFailure &) {
        return false;
    }
    auto basedOnQuery = m_runner.OpenQuery(query(BasedOnQuery));
    copyRows(*basedOnQuery, basedOn, byName(*basedOnQuery, basedOn));
    // Also true when the outfile has no rows; only a failed or throwing command gives false.
    return true;
}

LoadResult TableDefinition::loadDdm(db::MemTable &ddm)
{
    ddm.clear();
    try {
        runDspfd(m_library, m_file, "*ATR", "FILEATR(*DDMF)", "DSPFD");
    } catch (const db::HostFailure &e) {
        // The error text carries the host's message after a line break, and the detail repeats
        // that message on its own.
        return {false, failureText("Cannot retrieve Member Data for ") + QStringLiteral("\r\n") + e.text(),
                e.text()};
    }
    auto ddmQuery = m_runner.OpenQuery(query(DdmQuery));
    Copy copy = byName(*ddmQuery, ddm);
    // copyRows stops after the first kept row, so at most one row reaches the table.
    copy.limit = 1;
    copyRows(*ddmQuery, ddm, copy);
    return {true, QString(), QString()};
}

} // namespace table
