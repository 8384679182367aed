// "Report Properties" over grids of a data set and of a memory table: the rows reach a PDF in
// the grid's order with their values as text, the grid keeps its current row, and cancel, page
// range, most rows, orientation, preview, a grid without printable column and a failing printer.
#include "db/dataset.h"
#include "db/memtable.h"
#include "output/gridreport.h"
#include "output/printgridform.h"
#include "support/pdftext.h"
#include "support/scriptedprompter.h"
#include "testsupport.h"
#include "ui/datasetmodel.h"
#include "ui/memtablemodel.h"

#include <QFile>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSpinBox>
#include <QTableView>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// More than the 30 rows one fetch reads, so a report has to read rows the grid has not loaded yet.
constexpr int Rows = 100;

// Zero-padded to three digits: name(7) is "NAME007". Because of the padding, a contains() check
// for row 1 cannot match inside row 10 or 100.
QString name(int i)
{
    return QStringLiteral("NAME%1").arg(i, 3, 10, QLatin1Char('0'));
}

// A query result in a grid, its first packet read, standing on row 10.
struct ResultGrid {
    // One fetchMore loads the first 30 rows (cancelledDialogPrintsNothing checks this count). Grid
    // and data set are both put on row 10, column 1, but only when more than 10 rows arrived, so a
    // one-row result keeps its default position.
    explicit ResultGrid(db::Connection &c, const QString &sql)
        : dataSet(std::make_unique<db::DataSet>(c.openCursor(sql), 30))
    {
        dataSet->fetchMore();
        model.setDataSet(dataSet.get());
        grid.setModel(&model);
        grid.resize(600, 400);
        grid.show();
        if (dataSet->rowCount() > 10) {
            grid.setCurrentIndex(model.index(10, 1));
            dataSet->setCurrentRow(10);
        }
    }
    // Declared first, so it outlives model and grid, which are destroyed before it and refer to
    // it.
    std::unique_ptr<db::DataSet> dataSet;
    ui::DataSetModel model;
    QTableView grid;
};

} // namespace

class TstGridReport : public QObject {
    Q_OBJECT

private slots:
    // Every test reads PDFs through pdftotext, so the whole case is skipped without it. AMOUNT is
    // 1234.5 + ID, so row 1 holds 1235.5.
    void initTestCase()
    {
        if (!testsupport::havePdfTools())
            QSKIP("poppler-utils (pdftotext) is not installed");
        m_connection = testsupport::connect(m_dataDir.path());
        m_connection->executeDirect(
            QStringLiteral("CREATE TABLE QTEMP.REPT (ID INTEGER, NAME CHAR(10), CITY VARCHAR(20), AMOUNT DECIMAL(9, 2))"));
        for (int i = 1; i <= Rows; ++i)
            m_connection->executeDirect(QStringLiteral("INSERT INTO QTEMP.REPT VALUES (?, ?, ?, ?)"),
                                        db::Params{i, name(i), QStringLiteral("CITY%1").arg(i), 1234.5 + i});
    }

    // A print to a PDF that fails halfway (a fetch) leaves an earlier file of that name as it
    // was, and the grid where it stood.
    void fetchFailureKeepsTheEarlierFile()
    {
        // Passes at most 90 rows through in total and throws on the fetch after that. atEnd() is
        // always false, so the data set keeps asking. With fetches of 30 it gets 30, 30 and 30,
        // and the fourth fetch throws.
        class FailingCursor : public db::Cursor {
        public:
            explicit FailingCursor(std::unique_ptr<db::Cursor> inner) : m_inner(std::move(inner)) {}
            const QList<db::ColumnInfo> &columns() const override { return m_inner->columns(); }
            QList<db::Row> fetch(int n) override
            {
                if (m_sent >= 90)
                    throw std::runtime_error("SQL0802 - Data conversion or data mapping error.");
                // The min() keeps the 90-row limit exact even when a fetch asks for more than
                // remains.
                QList<db::Row> rows = m_inner->fetch(std::min(n, 90 - m_sent));
                m_sent += int(rows.size());
                return rows;
            }
            bool atEnd() const override { return false; }
            void close() override { m_inner->close(); }

        private:
            std::unique_ptr<db::Cursor> m_inner;
            int m_sent = 0;
        };
        auto dataSet = std::make_unique<db::DataSet>(std::make_unique<FailingCursor>(m_connection->openCursor(
                                                         QStringLiteral("SELECT ID, NAME FROM QTEMP.REPT ORDER BY ID"))),
                                                     30);
        dataSet->fetchMore();
        ui::DataSetModel model;
        model.setDataSet(dataSet.get());
        QTableView grid;
        grid.setModel(&model);
        grid.resize(600, 400);
        grid.show();
        grid.setCurrentIndex(model.index(10, 1));
        dataSet->setCurrentRow(10);

        // The earlier PDF is written before the print. After the failure its bytes must be
        // unchanged and no ".part" file may be left beside it.
        output::TPrintGridForm form(&grid);
        m_prompts.asked.clear();
        m_prompts.printAnswer = pdf(QStringLiteral("failing"));
        {
            QFile earlier(m_prompts.printAnswer);
            QVERIFY(earlier.open(QIODevice::WriteOnly));
            earlier.write("earlier report");
        }
        form.B_Print->click();
        QCOMPARE(m_prompts.asked.size(), 1);
        QCOMPARE(m_prompts.asked.first().caption, QStringLiteral("Error"));
        QCOMPARE(dataSet->currentRow(), 10);
        QCOMPARE(grid.currentIndex().row(), 10);
        QVERIFY(grid.updatesEnabled());
        QCOMPARE(testsupport::fileBytes(m_prompts.printAnswer), QByteArray("earlier report"));
        QVERIFY(!QFile::exists(m_prompts.printAnswer + QStringLiteral(".part")));
    }

    // Every row, those not read yet included, with the value as text rather than its display
    // format; the grid and its data set stand where they stood.
    void printsEveryRowAndKeepsTheCurrentRow()
    {
        // The display format makes the grid show "1,235.50", but the report must print the plain
        // value "1235.5". The form opens in landscape with a maximum of 0, meaning every row. Rows
        // 31, 99 and 100 lie beyond the first packet, and afterwards the model shows all 100 rows
        // while the grid's current cell is unchanged.
        ResultGrid r(*m_connection, QStringLiteral("SELECT ID, NAME, AMOUNT FROM QTEMP.REPT ORDER BY ID"));
        r.dataSet->setDisplayFormats({QString(), QString(), QStringLiteral("#,###,##0.00")});
        QCOMPARE(r.model.data(r.model.index(0, 2)).toString(), QStringLiteral("1,235.50"));
        output::TPrintGridForm form(&r.grid);
        QCOMPARE(form.windowTitle(), QStringLiteral("Report Properties"));
        QVERIFY(form.RB_Landscape->isChecked());
        QCOMPARE(form.SpinEdit1->value(), 0);
        QCOMPARE(form.SpinEdit1->minimum(), 0);
        form.E_ReportTitle->setText(QStringLiteral("Customer amounts"));
        m_prompts.printAnswer = pdf(QStringLiteral("all"));
        form.B_Print->click();

        QVERIFY2(m_prompts.asked.isEmpty(), qPrintable(m_prompts.asked.value(0).text));
        QCOMPARE(m_prompts.printOffers.size(), 1);
        QVERIFY(m_prompts.printOffers.last().pageRange);
        QVERIFY(!m_prompts.printOffers.last().selection);
        const QString text = testsupport::pdfText(m_prompts.printAnswer);
        QVERIFY(text.contains(QStringLiteral("Customer amounts")));
        QVERIFY(text.contains(QStringLiteral("Page 1")));
        QVERIFY(text.contains(QStringLiteral("AMOUNT")));
        for (int i : {1, 31, 99, 100})
            QVERIFY2(text.contains(name(i)), qPrintable(name(i)));
        QVERIFY(text.contains(QStringLiteral("1235.5")));
        QVERIFY(!text.contains(QStringLiteral("1,235.50")));
        QVERIFY(testsupport::pdfInfo(m_prompts.printAnswer, QStringLiteral("Pages")).toInt() >= 2);

        QCOMPARE(r.dataSet->currentRow(), 10);
        QCOMPARE(r.grid.currentIndex().row(), 10);
        QCOMPARE(r.grid.currentIndex().column(), 1);
        QVERIFY(r.grid.updatesEnabled());
        QCOMPARE(r.model.rowCount(), Rows); // the rows read for the report are shown
        QCOMPARE(form.ProgressBar->maximum(), Rows);
        QCOMPARE(form.ProgressBar->value(), Rows);
    }

    void options_data()
    {
        QTest::addColumn<int>("maxRows");
        QTest::addColumn<bool>("portrait");
        QTest::addColumn<QList<int>>("present");
        QTest::addColumn<QList<int>>("absent");
        QTest::newRow("five rows, landscape") << 5 << false << QList<int>{1, 5} << QList<int>{6, 100};
        QTest::newRow("all rows, portrait") << 0 << true << QList<int>{1, 50, 100} << QList<int>{};
    }

    // A maximum of 5 prints NAME001 to NAME005 and not NAME006. The progress bar then ends at 5,
    // or at 100 when the maximum is 0.
    void options()
    {
        QFETCH(int, maxRows);
        QFETCH(bool, portrait);
        QFETCH(QList<int>, present);
        QFETCH(QList<int>, absent);
        ResultGrid r(*m_connection, QStringLiteral("SELECT ID, NAME FROM QTEMP.REPT ORDER BY ID"));
        output::TPrintGridForm form(&r.grid);
        form.SpinEdit1->setValue(maxRows);
        (portrait ? form.RB_Portrait : form.RB_Landscape)->setChecked(true);
        m_prompts.printAnswer = pdf(QStringLiteral("options"));
        form.B_Print->click();
        const QString text = testsupport::pdfText(m_prompts.printAnswer);
        for (int i : present)
            QVERIFY2(text.contains(name(i)), qPrintable(name(i)));
        for (int i : absent)
            QVERIFY2(!text.contains(name(i)), qPrintable(name(i)));
        // "595.276 x 841.89 pts (A4)": width before height.
        const QStringList size = testsupport::pdfInfo(m_prompts.printAnswer, QStringLiteral("Page size")).split(u' ');
        QVERIFY(size.size() >= 3);
        // pdfinfo gives "width x height pts", so fields 0 and 2 are compared: width is smaller
        // than height only in portrait.
        QCOMPARE(size.at(0).toDouble() < size.at(2).toDouble(), portrait);
        QCOMPARE(form.ProgressBar->value(), maxRows > 0 ? maxRows : Rows);
    }

    // An empty print answer counts as a cancelled print dialog. No error appears, progress stays 0
    // and the data set still holds just its first 30 rows.
    void cancelledDialogPrintsNothing()
    {
        ResultGrid r(*m_connection, QStringLiteral("SELECT ID, NAME FROM QTEMP.REPT"));
        output::TPrintGridForm form(&r.grid);
        m_prompts.printAnswer.clear();
        form.B_Print->click();
        QCOMPARE(m_prompts.printOffers.size(), 1);
        QVERIFY(m_prompts.asked.isEmpty());
        QCOMPARE(form.ProgressBar->value(), 0);
        QCOMPARE(r.dataSet->rowCount(), 30); // no row was read for a report
    }

    // The pages asked for are those of the whole report, alone.
    void pageRange_data()
    {
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("to");
        QTest::addColumn<int>("pages"); // in the PDF; 0: no file, the user is told
        QTest::newRow("second page") << 2 << 2 << 1;
        QTest::newRow("first page") << 1 << 1 << 1;
        QTest::newRow("past the end") << 70 << 90 << 0;
    }

    // The whole report is printed first, then the same form prints only the asked pages. Their
    // text must equal those pages of the whole PDF. A range past the end (70 to 90) writes no file
    // and shows a message starting "Nothing was printed".
    void pageRange()
    {
        QFETCH(int, from);
        QFETCH(int, to);
        QFETCH(int, pages);
        ResultGrid r(*m_connection, QStringLiteral("SELECT ID, NAME FROM QTEMP.REPT ORDER BY ID"));
        output::TPrintGridForm form(&r.grid);
        m_prompts.printAnswer = pdf(QStringLiteral("whole"));
        form.B_Print->click();
        const QString whole = m_prompts.printAnswer;
        QVERIFY(testsupport::pdfInfo(whole, QStringLiteral("Pages")).toInt() >= 2);
        m_prompts.printAnswer = pdf(QStringLiteral("range"));
        m_prompts.printPages = {from, to};
        form.B_Print->click();
        if (pages == 0) {
            QVERIFY(!QFile::exists(m_prompts.printAnswer));
            QCOMPARE(m_prompts.asked.size(), 1);
            QVERIFY(m_prompts.asked.first().text.startsWith(QStringLiteral("Nothing was printed")));
            return;
        }
        QVERIFY(m_prompts.asked.isEmpty());
        QCOMPARE(testsupport::pdfInfo(m_prompts.printAnswer, QStringLiteral("Pages")).toInt(), pages);
        const QString text = testsupport::pdfText(m_prompts.printAnswer);
        QVERIFY(text.contains(QRegularExpression(QStringLiteral("\\bPage %1\\b").arg(from))));
        QVERIFY(text.contains(QStringLiteral("NAME")));
        QCOMPARE(text, testsupport::pdfText(whole, from, to));
    }

    // Two result columns of one name print their own values.
    void sameNamedColumns()
    {
        // Both columns are named X, so each value must be found by its position, not by its name.
        // A one-row result also leaves the grid's current row unchanged.
        ResultGrid r(*m_connection, QStringLiteral("SELECT NAME AS X, CITY AS X FROM QTEMP.REPT WHERE ID = 7"));
        output::TPrintGridForm form(&r.grid);
        m_prompts.printAnswer = pdf(QStringLiteral("same"));
        form.B_Print->click();
        const QString text = testsupport::pdfText(m_prompts.printAnswer);
        QVERIFY(text.contains(name(7)));
        QVERIFY(text.contains(QStringLiteral("CITY7")));
    }

    // A preview counts in previews and makes no print offer. previewAnswer is cleared at the end
    // because cleanup() does not reset it.
    void preview()
    {
        ResultGrid r(*m_connection, QStringLiteral("SELECT ID, NAME FROM QTEMP.REPT ORDER BY ID"));
        output::TPrintGridForm form(&r.grid);
        form.E_ReportTitle->setText(QStringLiteral("Preview title"));
        m_prompts.previewAnswer = pdf(QStringLiteral("preview"));
        form.B_Preview->click();
        QCOMPARE(m_prompts.previews, 1);
        QVERIFY(m_prompts.printOffers.isEmpty());
        const QString text = testsupport::pdfText(m_prompts.previewAnswer);
        QVERIFY(text.contains(QStringLiteral("Preview title")));
        QVERIFY(text.contains(name(1)));
        QVERIFY(text.contains(name(100)));
        QCOMPARE(r.grid.currentIndex().row(), 10);
        m_prompts.previewAnswer.clear();
    }

    // Rows of a memory table in its view's order, a column without field empty, "cnt" the
    // row number; the view keeps its current row.
    void memoryTableInViewOrder()
    {
        // Appended as ALPHA, CHARLIE, BRAVO and sorted descending, so the report must read
        // CHARLIE, BRAVO, ALPHA. The "cnt" column prints the position in the view, which puts "3"
        // before ALPHA. The "Blank" column has no field, so only its header prints. The view stays
        // at position 1.
        db::MemTable table({{QStringLiteral("NAME"), QMetaType::QString, 10}, {QStringLiteral("N"), QMetaType::Int, 0}});
        for (const char *n : {"ALPHA", "CHARLIE", "BRAVO"})
            table.append({QString::fromLatin1(n), 42});
        ui::MemTableModel model({{"No.", "cnt", 30}, {"Name", "NAME", 100}, {"Blank", "", 40}, {"N", "N", 40}});
        model.setTable(&table);
        model.view().setSort(QStringLiteral("NAME"), Qt::DescendingOrder);
        model.view().moveTo(1);
        QTableView grid;
        grid.setModel(&model);
        output::TPrintGridForm form(&grid);
        m_prompts.printAnswer = pdf(QStringLiteral("mem"));
        form.B_Print->click();
        const QString text = testsupport::pdfText(m_prompts.printAnswer);
        const qsizetype charlie = text.indexOf(QStringLiteral("CHARLIE"));
        const qsizetype bravo = text.indexOf(QStringLiteral("BRAVO"));
        const qsizetype alpha = text.indexOf(QStringLiteral("ALPHA"));
        QVERIFY(charlie >= 0 && charlie < bravo && bravo < alpha);
        QVERIFY(text.contains(QRegularExpression(QStringLiteral("\\b3\\s+ALPHA"))));
        QVERIFY(text.contains(QStringLiteral("Blank")));
        QCOMPARE(model.view().position(), 1);
    }

    // A grid with no printable column prints the page number and the title line only.
    void noPrintableColumn_data()
    {
        QTest::addColumn<bool>("allHidden"); // else a result grid with no result
        QTest::newRow("empty result grid") << false;
        QTest::newRow("every column hidden") << true;
    }

    // Either an empty DataSetModel or a one-column table with that column hidden. Only "Page 1"
    // and the title print, on one page, and no header or row text appears.
    void noPrintableColumn()
    {
        QFETCH(bool, allHidden);
        db::MemTable table({{QStringLiteral("NAME"), QMetaType::QString, 10}});
        table.append({QStringLiteral("ROWTEXT")});
        ui::MemTableModel memModel({{"Name", "NAME", 100}});
        memModel.setTable(&table);
        ui::DataSetModel emptyModel;
        QTableView grid;
        if (allHidden) {
            grid.setModel(&memModel);
            grid.setColumnHidden(0, true);
        } else {
            grid.setModel(&emptyModel);
        }
        output::TPrintGridForm form(&grid);
        form.E_ReportTitle->setText(QStringLiteral("Lonely title"));
        m_prompts.printAnswer = pdf(QStringLiteral("nocolumn"));
        form.B_Print->click();
        QVERIFY2(m_prompts.asked.isEmpty(), qPrintable(m_prompts.asked.value(0).text));
        const QString text = testsupport::pdfText(m_prompts.printAnswer);
        QVERIFY(text.contains(QStringLiteral("Page 1")));
        QVERIFY(text.contains(QStringLiteral("Lonely title")));
        QVERIFY(!text.contains(QStringLiteral("ROWTEXT")));
        QVERIFY(!text.contains(QStringLiteral("Name")));
        QCOMPARE(testsupport::pdfInfo(m_prompts.printAnswer, QStringLiteral("Pages")), QStringLiteral("1"));
    }

    // A printer that cannot start fails the print with its error; the grid is as it was.
    void printerFailureRestoresTheGrid()
    {
        // A PDF path under folders that do not exist makes the printer fail to start. The error
        // names this, and the grid keeps row 10 with updates on. The model's row count still
        // matches the data set's.
        ResultGrid r(*m_connection, QStringLiteral("SELECT ID, NAME FROM QTEMP.REPT ORDER BY ID"));
        output::TPrintGridForm form(&r.grid);
        m_prompts.printAnswer = m_dir.filePath(QStringLiteral("no/such/dir/out.pdf"));
        form.B_Print->click();
        QCOMPARE(m_prompts.asked.size(), 1);
        QCOMPARE(m_prompts.asked.first().caption, QStringLiteral("Error"));
        QVERIFY2(m_prompts.asked.first().text.contains(QStringLiteral("could not start")),
                 qPrintable(m_prompts.asked.first().text));
        QCOMPARE(r.dataSet->currentRow(), 10);
        QCOMPARE(r.grid.currentIndex().row(), 10);
        QVERIFY(r.grid.updatesEnabled());
        QCOMPARE(r.model.rowCount(), r.dataSet->rowCount());
    }

    // Rows a worker owns (a row count runs) are not printed behind its back: the user is told.
    void rowsBeingCountedAreNotPrinted()
    {
        // After detach() the print is refused with a "being counted" error. No file is written and
        // the data set keeps its 30 rows.
        ResultGrid r(*m_connection, QStringLiteral("SELECT ID, NAME FROM QTEMP.REPT ORDER BY ID"));
        r.model.detach();
        output::TPrintGridForm form(&r.grid);
        m_prompts.printAnswer = pdf(QStringLiteral("counting"));
        form.B_Print->click();
        QCOMPARE(m_prompts.asked.size(), 1);
        QCOMPARE(m_prompts.asked.first().caption, QStringLiteral("Error"));
        QVERIFY(m_prompts.asked.first().text.contains(QStringLiteral("being counted")));
        QVERIFY(!QFile::exists(m_prompts.printAnswer));
        QCOMPARE(r.dataSet->rowCount(), 30);
        QVERIFY(r.grid.updatesEnabled());
    }

    // m_prompts is one object shared by every test, so queued answers, page ranges and recorded
    // prompts are reset after each test.
    void cleanup()
    {
        m_prompts.asked.clear();
        m_prompts.printOffers.clear();
        m_prompts.printPages = {0, 0};
        m_prompts.printAnswer.clear();
        m_prompts.previews = 0;
    }

private:
    // The counter gives every call its own file: the first call pdf("failing") gives
    // "failing1.pdf". Files from different tests in the one temporary folder therefore never
    // clash.
    QString pdf(const QString &stem) { return m_dir.filePath(stem + QString::number(++m_files) + QStringLiteral(".pdf")); }

    testsupport::DataDir m_dataDir;
    QTemporaryDir m_dir;
    int m_files = 0;
    std::unique_ptr<db::Connection> m_connection;
    testsupport::ScriptedPrompter m_prompts;
};

QTEST_MAIN(TstGridReport)
#include "tst_gridreport.moc"
