// The export run: a file takes its name only when complete; cancel and failure leave no trace.
#include "export/delimitedwriter.h"
#include "db/dataset.h"
#include "export/exportrun.h"
#include "export/exportsource.h"
#include "readers.h"
#include "testsupport.h"

#include <QDir>
#include <QtTest>

using namespace dataexport;

namespace {

// How a run ends. Each row of replaceOnlyWhenComplete picks one of these and pairs it with or
// without an earlier file at the target.
enum class Ending { Complete, Cancel, SourceFails, WriterFailsAtEnd };

// CSV whose end() fails after the rows are on disk, as a full disk would.
class FailingAtEnd : public CsvWriter {
public:
    // Lets the base class finish first, so every row has been written before the WriteError is
    // thrown from the last step of the run.
    void end() override
    {
        CsvWriter::end();
        throw WriteError(QStringLiteral("No space left on device"));
    }
};

// One INTEGER column named N, used by the jobs that give their columns explicitly.
const QList<db::ColumnInfo> Columns{{QStringLiteral("N"), QStringLiteral("INTEGER"), 10}};

} // namespace

class TestExportRun : public QObject {
    Q_OBJECT

private slots:
    void replaceOnlyWhenComplete_data();
    void replaceOnlyWhenComplete();
    void unwritableTarget_data();
    void unwritableTarget();
    void cursorRowsInPackets();
    void sources_data();
    void sources();
};

void TestExportRun::replaceOnlyWhenComplete_data()
{
    QTest::addColumn<bool>("earlierFile");
    QTest::addColumn<Ending>("ending");
    QTest::newRow("complete, new file") << false << Ending::Complete;
    QTest::newRow("complete over an earlier file") << true << Ending::Complete;
    QTest::newRow("cancelled, new file") << false << Ending::Cancel;
    QTest::newRow("cancelled over an earlier file") << true << Ending::Cancel;
    QTest::newRow("host fails, new file") << false << Ending::SourceFails;
    QTest::newRow("host fails over an earlier file") << true << Ending::SourceFails;
    QTest::newRow("writer fails, new file") << false << Ending::WriterFailsAtEnd;
    QTest::newRow("writer fails over an earlier file") << true << Ending::WriterFailsAtEnd;
}

void TestExportRun::replaceOnlyWhenComplete()
{
    QFETCH(bool, earlierFile);
    QFETCH(Ending, ending);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString target = dir.filePath(QStringLiteral("rows.csv"));
    if (earlierFile) {
        QFile old(target);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("earlier export\r\n");
    }
    CsvWriter csv;
    FailingAtEnd failing;
    // The failing writer is used only for WriterFailsAtEnd; every other ending writes through the
    // plain CsvWriter. The last field is the progress callback, set just below.
    ExportJob job{ending == Ending::WriterFailsAtEnd ? static_cast<Writer *>(&failing) : &csv, target, Columns, {}, {}};
    qint64 lastCount = 0;
    // Records the last count. Returning false cancels the run, which happens only for Cancel once
    // two rows have been reported.
    job.progress = [&](qint64 rows) {
        lastCount = rows;
        return !(ending == Ending::Cancel && rows == 2);
    };
    qint64 next = 0;
    // Yields rows 1 to 5, then false. For SourceFails, the first two calls produce rows 1 and 2,
    // and the third call (next == 2) throws a DatabaseError.
    const RowSource source = [&](db::Row &row) {
        if (ending == Ending::SourceFails && next == 2)
            throw db::DatabaseError(QStringLiteral("Cursor C1 not open."), QStringLiteral("SQL0501"));
        if (next == 5)
            return false;
        row = {++next};
        return true;
    };

    QString failure;
    ExportResult result;
    // Both error kinds are caught into failure, so the file checks below run for every ending.
    try {
        result = runExport(job, source);
    } catch (const WriteError &e) {
        failure = e.reason();
    } catch (const db::DatabaseError &e) {
        failure = e.message();
    }

    // Hidden files are included, so any temporary file the run left behind shows up here.
    const QStringList left = QDir(dir.path()).entryList(QDir::Files | QDir::Hidden);
    if (ending == Ending::Complete) {
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
        QCOMPARE(result.rows, 5);
        QCOMPARE(lastCount, 5);
        // Only the final name remains, meaning the completed output took the target's name.
        QCOMPARE(left, QStringList{QStringLiteral("rows.csv")});
        QFile f(target);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const exporttest::Table table = exporttest::readDelimited(QString::fromUtf8(f.readAll().mid(3)), u',');
        // One header row plus the five data rows gives 6.
        QCOMPARE(table.size(), 6);
        QCOMPARE(table.last(), QStringList{QStringLiteral("5")});
        // The finished file must be readable by others.
        QVERIFY(QFileInfo(target).permissions() & QFile::ReadOther);
        return;
    }
    if (ending == Ending::Cancel) {
        QVERIFY(result.cancelled);
        // Cancelling at the count of 2 reports those two rows as written.
        QCOMPARE(result.rows, 2);
    } else {
        QVERIFY(!failure.isEmpty());
    }
    // No half file, no temporary one; the earlier export as it was.
    QCOMPARE(left, earlierFile ? QStringList{QStringLiteral("rows.csv")} : QStringList{});
    if (earlierFile) {
        QFile f(target);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), QByteArray("earlier export\r\n"));
    }
}

void TestExportRun::unwritableTarget_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("reason");
    QTest::newRow("missing folder") << "no such folder/rows.csv" << "Cannot write";
    // The second target names a directory that exists.
    QTest::newRow("a folder") << "folder" << "it is a folder";
}

void TestExportRun::unwritableTarget()
{
    QFETCH(QString, name);
    QFETCH(QString, reason);
    QTemporaryDir dir;
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("folder")));
    CsvWriter csv;
    bool asked = false;
    try {
        // The source only records that it was asked. Because the target fails, runExport must
        // throw before calling it.
        runExport(ExportJob{&csv, dir.filePath(name), Columns, {}, {}}, [&asked](db::Row &) {
            asked = true;
            return false;
        });
        QFAIL("the export reported success");
    } catch (const WriteError &e) {
        QVERIFY2(e.reason().contains(reason), qPrintable(e.reason()));
    }
    // Nothing was read from the host for a file that cannot be written.
    QVERIFY(!asked);
    // The "folder" directory is not counted, since only files are listed.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{});
}

void TestExportRun::cursorRowsInPackets()
{
    testsupport::DataDir data;
    auto c = testsupport::connectEmbedded(data.path());
    c->executeDirect(QStringLiteral("CREATE TABLE QTEMP.SEQ (N INTEGER NOT NULL, T VARCHAR(10))"));
    QStringList tuples;
    // 1201 rows go in with one INSERT, which is enough for the cursor to deliver them over several
    // packets.
    for (int n = 1; n <= 1201; ++n)
        tuples << QStringLiteral("(%1, 'row%1')").arg(n);
    c->executeDirect(QStringLiteral("INSERT INTO QTEMP.SEQ VALUES ") + tuples.join(u','));
    auto cursor = c->openCursor(QStringLiteral("SELECT * FROM QTEMP.SEQ ORDER BY N"));
    QTemporaryDir dir;
    CsvWriter csv;
    // A cursor's rows are counted by packet: the count only grows and ends at the last row.
    QList<qint64> counts;
    // No columns are given here; the header row read back below (N, T) comes from the cursor's
    // statement.
    ExportJob job{&csv, dir.filePath(QStringLiteral("seq.csv")), {}, {}, [&counts](qint64 rows) {
                      counts << rows;
                      return true;
                  }};
    const ExportResult result = runExport(job, *cursor);
    QCOMPARE(result.rows, 1201);
    // At least three progress reports. adjacent_find with greater_equal finds no pair where a
    // count fails to rise, so the counts strictly increase.
    QVERIFY(counts.size() >= 3);
    QVERIFY(std::adjacent_find(counts.cbegin(), counts.cend(), std::greater_equal<qint64>()) == counts.cend());
    QCOMPARE(counts.last(), 1201);
    QFile f(job.fileName);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const exporttest::Table table = exporttest::readDelimited(QString::fromUtf8(f.readAll().mid(3)), u',');
    // One header row plus 1201 data rows. Index 500 is the 500th data row, because index 0 holds
    // the header.
    QCOMPARE(table.size(), 1202);
    QCOMPARE(table.first(), (QStringList{QStringLiteral("N"), QStringLiteral("T")}));
    QCOMPARE(table[500], (QStringList{QStringLiteral("500"), QStringLiteral("row500")}));
    QCOMPARE(table.last(), (QStringList{QStringLiteral("1201"), QStringLiteral("row1201")}));

    // Cancelled at the first count: no file, and the rows written so far reported.
    auto again = c->openCursor(QStringLiteral("SELECT * FROM QTEMP.SEQ ORDER BY N"));
    CsvWriter second;
    const QString cancelled = dir.filePath(QStringLiteral("cancelled.csv"));
    qint64 reported = 0;
    // The callback cancels at its very first report, and reported keeps the count it was given.
    const ExportResult stopped = runExport(ExportJob{&second, cancelled, {}, {}, [&reported](qint64 rows) {
                                               reported = rows;
                                               return false;
                                           }},
                                           *again);
    QVERIFY(stopped.cancelled);
    QCOMPARE(stopped.rows, reported);
    // The first report comes after some rows and before the last, so the cancelled count lies
    // strictly between 0 and 1201.
    QVERIFY(stopped.rows > 0 && stopped.rows < 1201);
    QVERIFY(!QFile::exists(cancelled));
}

enum class SourceKind { Cursor, DataSet };

void TestExportRun::sources_data()
{
    QTest::addColumn<SourceKind>("kind");
    QTest::addColumn<bool>("recordNumber"); // the statement reads RRN(T) as a hidden last column
    QTest::addColumn<QList<qint64>>("selection"); // record numbers, positions or data set rows
    // Expected values are in statement order, which is N descending.
    QTest::addColumn<QList<int>>("expected");     // N of the rows exported, in order; all when empty
    QTest::newRow("cursor, all rows") << SourceKind::Cursor << true << QList<qint64>() << QList<int>();
    // Record numbers match N here because the rows were inserted in N order. The output follows
    // the statement's order, not the order of the selection list.
    QTest::newRow("cursor, by record number") << SourceKind::Cursor << true << QList<qint64>{650, 1}
                                              << QList<int>{650, 1};
    // Positions count from 0 in N DESC order: position 0 is N 700 and position 600 is N 100.
    QTest::newRow("cursor, by position") << SourceKind::Cursor << false << QList<qint64>{600, 0}
                                         << QList<int>{700, 100};
    QTest::newRow("data set, all rows") << SourceKind::DataSet << true << QList<qint64>() << QList<int>();
    // The duplicate 599 is exported only once. Row 3 is N 697 and row 599 is N 101, taken in
    // data-set order.
    QTest::newRow("data set, selected rows") << SourceKind::DataSet << true << QList<qint64>{599, 3, 599}
                                             << QList<int>{697, 101};
}

// The sources the windows hand the export dialog: rows in the statement's order, the hidden
// record number left out, the selection kept to.
void TestExportRun::sources()
{
    QFETCH(SourceKind, kind);
    QFETCH(bool, recordNumber);
    QFETCH(QList<qint64>, selection);
    QFETCH(QList<int>, expected);
    testsupport::DataDir data;
    auto c = testsupport::connectEmbedded(data.path());
    c->executeDirect(QStringLiteral("CREATE TABLE QTEMP.SRC (N INTEGER NOT NULL, T VARCHAR(10))"));
    QStringList tuples;
    for (int n = 1; n <= 700; ++n)
        tuples << QStringLiteral("(%1, 'row%1')").arg(n);
    c->executeDirect(QStringLiteral("INSERT INTO QTEMP.SRC VALUES ") + tuples.join(u','));
    const QString statement = recordNumber ? QStringLiteral("SELECT T.*, RRN(T) FROM QTEMP.SRC T ORDER BY N DESC")
                                           : QStringLiteral("SELECT * FROM QTEMP.SRC T ORDER BY N DESC");
    std::unique_ptr<ExportSource> source;
    std::unique_ptr<db::DataSet> dataSet;
    if (kind == SourceKind::Cursor) {
        // Column 2, counted from zero, is the hidden RRN. -1 tells the source that the statement
        // has no such column.
        auto cursorSource = std::make_unique<CursorSource>(*c, statement, recordNumber ? 2 : -1);
        cursorSource->setSelection(QSet<qint64>(selection.begin(), selection.end()));
        source = std::move(cursorSource);
    } else {
        dataSet = std::make_unique<db::DataSet>(c->openCursor(statement), 30);
        dataSet->setRrnColumn(2);
        // Fetches the first batch before the source walks the data set, which then fetches the
        // rest as its walk needs them.
        dataSet->fetchMore();
        auto dataSetSource = std::make_unique<DataSetSource>(*dataSet);
        QList<int> rows;
        for (qint64 row : selection)
            rows << int(row);
        dataSetSource->setSelection(rows);
        source = std::move(dataSetSource);
    }
    // A selection counts only when it is not empty.
    QCOMPARE(source->hasSelection(), !selection.isEmpty());
    const QList<db::ColumnInfo> columns = source->open(!selection.isEmpty());
    // The hidden RRN is dropped, leaving N and T.
    QCOMPARE(columns.size(), 2);
    QCOMPARE(columns.at(1).name, QStringLiteral("T"));
    QList<int> got;
    db::Row row;
    while (source->next(row)) {
        QCOMPARE(row.size(), 2);
        // T repeats N, so a mismatch here means a row's columns were split or shifted.
        QCOMPARE(row.at(1).toString(), QStringLiteral("row%1").arg(row.at(0).toInt()));
        got << row.at(0).toInt();
    }
    source->close();
    // An empty expectation stands for every row, 700 down to 1.
    if (expected.isEmpty())
        for (int n = 700; n >= 1; --n)
            expected << n;
    QCOMPARE(got, expected);
    // The data set holds each row once, read as the walk needed them.
    if (dataSet)
        QCOMPARE(dataSet->fetchedCount(), selection.isEmpty() ? 700 : 600);
}

QTEST_GUILESS_MAIN(TestExportRun)
#include "tst_exportrun.moc"
