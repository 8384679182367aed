/*
 * Generates test content in a job's catalogue: a table with a fixed six-field layout filled with
 * generated rows, and query definition objects that carry their SQL. Each public entry point takes
 * the job's mutex and checks that the library exists, throwing SQL0204 when it does not. It then
 * does all its catalogue and store writes in one write-intent atomic block and turns SQLite errors
 * into host errors. Rows are appended after the table's highest ID, so repeated fills extend the
 * same file.
 */
#include "emulator/testdata.h"

#include "db/databaseerror.h"
#include "emulator/catalog.h"
#include "emulator/clparser.h"
#include "emulator/hosterror.h"
#include "emulator/job.h"
#include "emulator/sqlite.h"

#include <QDate>

namespace emu {

namespace {

// Every field is non-null and has a default: '' for character fields, CURRENT_DATE for DATE and 0
// for the rest.
FieldDef field(const char *name, const char *type, int length, int scale, const char *text)
{
    FieldDef f;
    f.name = QString::fromLatin1(name);
    f.sqlType = QString::fromLatin1(type);
    f.length = length;
    f.scale = scale;
    f.nullable = false;
    f.hasDefault = true;
    f.defaultSql = f.isCharacter()        ? QStringLiteral("''")
                   : f.sqlType == u"DATE" ? QStringLiteral("CURRENT_DATE")
                                          : QStringLiteral("0");
    f.text = QString::fromLatin1(text);
    return f;
}

const QList<FieldDef> &layout()
{
    static const QList<FieldDef> fields = {
        field("ID", "BIGINT", 0, 0, "Row number"), field("NAME", "CHAR", 30, 0, "Name"),
        field("CITY", "VARCHAR", 25, 0, "City"),   field("AMOUNT", "DECIMAL", 11, 2, "Amount"),
        field("QTY", "INTEGER", 0, 0, "Quantity"), field("CREATED", "DATE", 0, 0, "Created on"),
    };
    return fields;
}

// Creates the file on first use, with ID as its unique key. An existing file is reused only if its
// field names and SQL types match the layout in order and it has at least one member.
void addRows(Job &job, const QString &library, const QString &file, qint64 rows)
{
    Catalog &cat = job.catalog();
    if (!cat.file(library, file)) {
        FileSpec spec;
        spec.library = library;
        spec.name = file;
        spec.kind = FileKind::SqlTable;
        spec.text = QStringLiteral("Generated rows for performance work");
        spec.fields = layout();
        spec.uniqueConstraints << QStringList{QStringLiteral("ID")};
        cat.createFile(spec);
    }
    const QList<FieldDef> fields = cat.fields(library, file);
    bool same = fields.size() == layout().size();
    for (qsizetype i = 0; same && i < fields.size(); ++i)
        same = fields[i].name == layout()[i].name && fields[i].sqlType == layout()[i].sqlType;
    const QList<MemberInfo> members = cat.members(library, file);
    if (!same || members.isEmpty())
        throw db::DatabaseError(
            QStringLiteral("%1/%2 exists with another layout; choose a new file name.").arg(library, file));
    // Rows go into the first member's table.
    const QString table = members.first().table;
    // IDs continue from the current maximum, or from 0 when the table is empty: with IDs up to 100
    // present, a fill of 3 adds IDs 101 to 103.
    const qint64 first =
        scalar(job.db(), QStringLiteral("SELECT COALESCE(MAX(ID), 0) FROM %1").arg(table)).toLongLong();
    static const char *const names[] = {"Granite", "Harbor", "Summit", "Willow",
                                        "Cedar",   "Maple",  "Falcon", "Prairie"};
    static const char *const kinds[] = {"Supply", "Hardware", "Tools", "Builders", "Contracting", "Lumber"};
    static const char *const cities[] = {"Columbus", "Tucson", "Albany", "Savannah", "Peoria", "Richmond", "Boise"};
    Stmt insert(job.db(),
                QStringLiteral("INSERT INTO %1(ID, NAME, CITY, AMOUNT, QTY, CREATED) VALUES (?, ?, ?, ?, ?, ?)")
                    .arg(table));
    const QDate base(2020, 1, 1);
    // Every value is derived from the ID alone, so a given ID always gets the same row. For id 101
    // the name is "Maple Lumber 101" (101 % 8 = 5, 101 % 6 = 5), the city is Savannah (101 % 7 =
    // 3), the amount is 799819 / 100 = 7998.19 and the quantity is 3131 % 500 = 131.
    for (qint64 i = 1; i <= rows; ++i) {
        const qint64 id = first + i;
        // The one prepared statement is reset before each bind and reused for every row.
        insert.reset();
        insert.bindAll(
            id, QStringLiteral("%1 %2 %3").arg(QLatin1String(names[id % 8]), QLatin1String(kinds[id % 6])).arg(id),
            QString::fromLatin1(cities[id % 7]), double((id * 7919) % 1000000) / 100.0, int((id * 31) % 500),
            base.addDays(id % 2000).toString(QStringLiteral("yyyy-MM-dd")));
        insert.step();
    }
}

} // namespace

qint64 fillTestFile(Job &job, const QString &library, const QString &file, qint64 rows)
{
    std::lock_guard lock(job.mutex());
    if (!job.catalog().libraryExists(library))
        throw sqlError(QStringLiteral("SQL0204"), {library, QStringLiteral("QSYS"), QStringLiteral("LIB")});
    try {
        // A long writer: it waits for the write lock before it starts rather than failing halfway.
        job.atomically([&] { addRows(job, library, file, rows); }, Job::Intent::Write);
    } catch (const SqliteError &e) {
        // The low byte is SQLite's primary result code, so extended BUSY and LOCKED codes also
        // become SQL0913, the file in use.
        if ((e.code & 0xff) == SQLITE_BUSY || (e.code & 0xff) == SQLITE_LOCKED)
            throw sqlError(QStringLiteral("SQL0913"), {file, library, QStringLiteral("FILE")});
        throw fromSqlite(e);
    }
    // The requested count is returned; every row has been inserted, because any failure throws.
    return rows;
}

void addQueryDefinitions(Job &job, const QString &library, const QList<TestQueryDefinition> &definitions)
{
    // All definitions are checked before the lock is taken, so one bad entry means none of them is
    // added.
    for (const TestQueryDefinition &d : definitions) {
        if (!isValidObjectName(d.name))
            throw db::DatabaseError(QStringLiteral("%1 is not a valid query definition name: use 1 to 10 characters, "
                                                   "letters, digits and $ # @ _, starting with a letter or $ # @.")
                                        .arg(d.name));
        if (d.text.size() > 50)
            throw db::DatabaseError(
                QStringLiteral("The text of query definition %1 has %2 characters; the host keeps at most 50.")
                    .arg(d.name)
                    .arg(d.text.size()));
        if (d.sql.trimmed().isEmpty())
            throw db::DatabaseError(QStringLiteral("Query definition %1 needs the SQL it stands for.").arg(d.name));
    }
    std::lock_guard lock(job.mutex());
    if (!job.catalog().libraryExists(library))
        throw sqlError(QStringLiteral("SQL0204"), {library, QStringLiteral("QSYS"), QStringLiteral("LIB")});
    const QString type = QStringLiteral("*QRYDFN");
    try {
        job.atomically(
            [&] {
                Catalog &cat = job.catalog();
                for (const TestQueryDefinition &d : definitions) {
                    // Each definition becomes a *QRYDFN object with its text, and its SQL is kept
                    // as the object's info; all of this runs in one atomic block.
                    cat.addObject(library, d.name, type, QString(), d.text);
                    cat.setObjectInfo(library, d.name, type, d.sql);
                }
            },
            Job::Intent::Write);
    } catch (const SqliteError &e) {
        throw fromSqlite(e);
    }
}

} // namespace emu
