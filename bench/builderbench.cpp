/*
 * Creates schema QBBENCH with one table of 2000 columns and fifty tables of 500 columns each, then
 * times three query-builder operations against plain equivalents and returns one Outcome for each.
 * Every measurement hands bestMs a run count and a lambda that returns its own elapsed
 * nanoseconds, so set-up inside the lambda before t.start() is not counted. The field lists that
 * LoadColumns returns hold one entry more than the table has columns, so the loops start at index
 * 1 and the counts add or subtract one. Table creation must finish before the three measurements,
 * because each of them reads those tables' columns.
 */
#include "builderbench.h"

#include "db/connection.h"
#include "qbuilder/columnloader.h"
#include "qbuilder/modelfile.h"
#include "qbuilder/sqlgenerator.h"

namespace bench {

namespace {

constexpr int WideColumns = 2000; // the most a table of the embedded host holds
constexpr int ModelBoxes = 50;
constexpr int BoxColumns = 500;

// Column names are zero-padded to four digits, so i = 7 gives "C0007 INT" and 2000 columns run
// from C0001 to C2000.
void createTable(db::Connection &c, const QString &name, int columns)
{
    QStringList defs;
    for (int i = 1; i <= columns; ++i)
        defs << QStringLiteral("C%1 INT").arg(i, 4, 10, QLatin1Char('0'));
    // All column definitions are joined with ", " into one CREATE TABLE statement.
    c.executeDirect(QStringLiteral("CREATE TABLE QBBENCH.%1 (%2)").arg(name, defs.join(QStringLiteral(", "))));
}

// The column query alone, as LoadColumns sends it.
qsizetype columnQuery(db::Connection &c, const QString &file)
{
    const std::unique_ptr<db::Cursor> cursor =
        c.openCursor(QStringLiteral("SELECT COLUMN_NAME FROM QSYS2.SYSCOLUMNS WHERE TABLE_SCHEMA = :library AND "
                                    "TABLE_NAME = :file ORDER BY ORDINAL_POSITION"),
                     db::Params().set(QStringLiteral("library"), QStringLiteral("QBBENCH"))
                         .set(QStringLiteral("file"), file));
    qsizetype n = 0;
    // Only the number of rows is kept, read in batches of 500 until the cursor reports its end, so
    // WIDE gives 2000.
    while (!cursor->atEnd())
        n += cursor->fetch(500).size();
    return n;
}

Outcome selectAllAndGenerate(db::Connection &c)
{
    Outcome o;
    o.name = QStringLiteral("qb select+generate");
    o.goal = 10;
    // The columns are loaded once, outside the timed lambda, so the time covers Select All and
    // generation but no catalog query.
    const QStringList fields = qb::LoadColumns(c, true, QStringLiteral("QBBENCH.WIDE")).fields;
    QString ours;
    o.oursMs = bestMs(5, [&] {
        qb::QueryModel model;
        const int box = model.placeBox(QStringLiteral("QBBENCH.WIDE"), 0, 0).id;
        model.setFields(box, fields);
        QElapsedTimer t;
        t.start();
        model.selectAll(box);
        ours = qb::GenerateSql(model).sql;
        return t.nsecsElapsed();
    });
    QString raw;
    o.rawMs = bestMs(5, [&] {
        QElapsedTimer t;
        t.start();
        // Rebuilds the expected layout: the text starts with "SELECT  ", and each field from index
        // 1 on gets the TAB1. prefix and ", " unless it is the last. When the pending line grows
        // past 70 characters, or the last field is added, the line is flushed with CRLF and the
        // next one starts with two spaces.
        QString text = QStringLiteral("SELECT  ");
        QString lines;
        for (int i = 1; i < fields.size(); ++i) {
            text += QStringLiteral("TAB1.") + fields[i];
            if (i + 1 < fields.size())
                text += QStringLiteral(", ");
            if (text.size() > 70 || i + 1 == fields.size()) {
                lines += text + QStringLiteral("\r\n");
                text = QStringLiteral("  ");
            }
        }
        raw = lines + QStringLiteral("FROM  QBBENCH.WIDE AS TAB1\r\n");
        return t.nsecsElapsed();
    });
    // The comparison is exact, so any change to the generator's line width, separators or alias
    // shows up as a failure.
    if (ours != raw)
        o.failures << QStringLiteral("the texts differ");
    o.notes << QStringLiteral("%1 columns; raw: the same text built in a plain loop").arg(fields.size() - 1);
    return o;
}

Outcome placeWideBox(db::Connection &c)
{
    Outcome o;
    o.name = QStringLiteral("qb place box");
    o.goal = 1.5;
    qsizetype ours = 0, raw = 0;
    // Here the timed part covers placing the box, the catalog query inside LoadColumns and
    // setFields. The raw side times only the query.
    o.oursMs = bestMs(5, [&] {
        qb::QueryModel model;
        QElapsedTimer t;
        t.start();
        const int box = model.placeBox(QStringLiteral("QBBENCH.WIDE"), 0, 0).id;
        model.setFields(box, qb::LoadColumns(c, true, QStringLiteral("QBBENCH.WIDE")).fields);
        ours = model.box(box)->fields.size();
        return t.nsecsElapsed();
    });
    o.rawMs = bestMs(5, [&] {
        QElapsedTimer t;
        t.start();
        // The +1 matches the box's extra field entry. The failure message subtracts it again so
        // that it reports catalog rows.
        raw = columnQuery(c, QStringLiteral("WIDE")) + 1;
        return t.nsecsElapsed();
    });
    if (ours != raw)
        o.failures << QStringLiteral("the box has %1 fields, the query %2 rows").arg(ours).arg(raw - 1);
    o.notes << QStringLiteral("%1 columns; raw: the column query alone").arg(WideColumns);
    return o;
}

Outcome readWideModel(db::Connection &c)
{
    Outcome o;
    o.name = QStringLiteral("qb read model");
    o.goal = 1.5;
    QStringList lines{qb::ModelFileMark, QStringLiteral("# Don't change this file !"), QStringLiteral("[Options]"),
                      QStringLiteral("+"), QStringLiteral("1,0,1,100;"), QStringLiteral("[Database]"),
                      QStringLiteral("QBBENCH,0;"), QStringLiteral("[Tables]")};
    // There are BoxColumns + 1 marks, 501 of ",1", one more than the columns, as with the field
    // lists.
    const QString marks = QStringLiteral(",1").repeated(BoxColumns + 1);
    for (int b = 1; b <= ModelBoxes; ++b)
        lines << QStringLiteral("QBBENCH.T%1,%2,%2%3;").arg(b, 2, 10, QLatin1Char('0')).arg(b * 10).arg(marks);
    lines << QStringLiteral("[Links]") << QStringLiteral("[Columns]") << QStringLiteral("[End]");
    // Lines are joined with CRLF, a final CRLF is added, and the text is encoded as UTF-8.
    const QByteArray bytes = (lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toUtf8();
    // ReadModelFile calls this source once per table name, so the timed read includes one catalog
    // query per box.
    const qb::ColumnSource source = [&c](const QString &name) { return qb::LoadColumns(c, true, name); };
    qsizetype ours = 0, raw = 0;
    o.oursMs = bestMs(3, [&] {
        qb::QueryModel model;
        QElapsedTimer t;
        t.start();
        const qb::ModelRead read = qb::ReadModelFile(bytes, QStringLiteral("bench.qb"), source, true, model);
        ours = 0;
        // Subtracting one per box makes the sum comparable with the raw catalog rows: 50 × 500 =
        // 25000.
        for (const qb::Box &b : model.boxes())
            ours += b.fields.size() - 1;
        // Records the first skipped entry, or the error text when nothing was skipped. It can add
        // one failure in each of the three runs.
        if (!read.skipped.isEmpty() || !read.error.isEmpty())
            o.failures << read.skipped.value(0, read.error);
        return t.nsecsElapsed();
    });
    o.rawMs = bestMs(3, [&] {
        QElapsedTimer t;
        t.start();
        raw = 0;
        for (int b = 1; b <= ModelBoxes; ++b)
            raw += columnQuery(c, QStringLiteral("T%1").arg(b, 2, 10, QLatin1Char('0')));
        return t.nsecsElapsed();
    });
    if (ours != raw)
        o.failures << QStringLiteral("the model has %1 fields, the queries %2").arg(ours).arg(raw);
    o.notes << QStringLiteral("%1 boxes of %2 columns, all checked; raw: their column queries alone")
                   .arg(ModelBoxes)
                   .arg(BoxColumns);
    return o;
}

} // namespace

QList<Outcome> benchQueryBuilder(db::Connection &connection)
{
    connection.executeDirect(QStringLiteral("CREATE SCHEMA QBBENCH"));
    createTable(connection, QStringLiteral("WIDE"), WideColumns);
    // The loop creates tables T01 to T50, named with the same two-digit padding that the model
    // file and the raw queries use.
    for (int b = 1; b <= ModelBoxes; ++b)
        createTable(connection, QStringLiteral("T%1").arg(b, 2, 10, QLatin1Char('0')), BoxColumns);
    return {selectAllAndGenerate(connection), placeWideBox(connection), readWideModel(connection)};
}

} // namespace bench
