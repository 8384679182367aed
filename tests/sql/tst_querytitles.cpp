// Column titles of the query window's result: the grid's header per setting, its tool tips,
// the printed titles and the export header row, all from the demo files' column headings.
#include "../export/readers.h"
#include "db/dataset.h"
#include "export/writer.h"
#include "output/exportform.h"
#include "output/gridreport.h"
#include "queryfixture.h"
#include "support/modal.h"
#include "support/recordingconnection.h"
#include "ui/datasetmodel.h"
#include "ui/sqleditor.h"

#include <QAction>
#include <QButtonGroup>
#include <QDir>
#include <QHeaderView>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTableView>

using testsupport::QueryHost;

namespace {

// Two headed fields of a demo file and an expression, which has no heading.
const QString Select =
    QStringLiteral("SELECT CLASSCODE, CLASSDESC, UPPER(CLASSDESC) AS UPDESC FROM ORVDEMO.PRODCLASS ORDER BY 1");

// Goes through the form as a user would: the statement goes into the editor, the form updates its
// actions for the new text, then the run action fires. Callers check f->result() and Memo1
// afterwards.
void run(sql::TQueryForm *f, const QString &text)
{
    f->editor()->setText(text);
    f->updateActions();
    f->action(QStringLiteral("runqry"))->trigger();
}

// Reads the titles from the grid's model, one per column in order. The default role gives the
// shown titles and Qt::ToolTipRole gives the tool tips.
QStringList headerTitles(const sql::TQueryForm *f, int role = Qt::DisplayRole)
{
    QStringList titles;
    for (int c = 0; c < f->DataSource1->columnCount(); ++c)
        titles << f->DataSource1->headerData(c, Qt::Horizontal, role).toString();
    return titles;
}

// A job whose catalogue cannot be read.
class NoCatalogue : public db::Connection {
public:
    // Holds only a reference to the real connection, which must outlive the wrapper; the test
    // using it resets the form and the wrapper before that connection's owner goes away.
    explicit NoCatalogue(db::Connection &inner) : m_inner(inner) {}
    // Opening and closing do nothing, and the wrapper always reports itself open.
    void open() override {}
    void close() override {}
    bool isOpen() const override { return true; }
    qint64 executeDirect(const QString &s, const db::Params &p) override { return m_inner.executeDirect(s, p); }
    void prepare(const QString &s) override { m_inner.prepare(s); }
    // Only cursors are filtered: a statement containing SYSCOLUMNS fails with SQL0551, while every
    // other cursor and every direct statement reach the real connection unchanged.
    std::unique_ptr<db::Cursor> openCursor(const QString &s, const db::Params &p) override
    {
        if (s.contains(QLatin1String("SYSCOLUMNS")))
            throw db::DatabaseError(QStringLiteral("Not authorized to object SYSCOLUMNS."), QStringLiteral("SQL0551"));
        return m_inner.openCursor(s, p);
    }

private:
    db::Connection &m_inner;
};

} // namespace

class TstQueryTitles : public QObject {
    Q_OBJECT

private slots:
    // Grid headings keep their line breaks, while printed ones join them on one line. With both,
    // name and heading are split by a line break in the grid and by " - " in print. UPDESC, an
    // expression, stays its name in every row.
    void titlesPerSetting_data()
    {
        QTest::addColumn<QString>("stored"); // the GRID ColumnTitles value, empty for none
        QTest::addColumn<QStringList>("grid");
        QTest::addColumn<QStringList>("printed");
        const QStringList names{"CLASSCODE", "CLASSDESC", "UPDESC"};
        const QStringList headings{"Class\nCode", "Class\nDescription", "UPDESC"};
        const QStringList headingLine{"Class Code", "Class Description", "UPDESC"};
        const QStringList both{"CLASSCODE\nClass Code", "CLASSDESC\nClass Description", "UPDESC"};
        const QStringList bothLine{"CLASSCODE - Class Code", "CLASSDESC - Class Description", "UPDESC"};
        QTest::newRow("missing: name") << "" << names << names;
        QTest::newRow("0: name") << "0" << names << names;
        QTest::newRow("1: heading") << "1" << headings << headingLine;
        QTest::newRow("2: name and heading") << "2" << both << bothLine;
        // The setting is also read as words, matched without regard to case; an unknown number
        // such as 7 falls back to names.
        QTest::newRow("the word Heading") << "Heading" << headings << headingLine;
        QTest::newRow("the words, any case") << "name AND heading" << both << bothLine;
        QTest::newRow("out of range: name") << "7" << names << names;
    }

    void titlesPerSetting()
    {
        QFETCH(QString, stored);
        QFETCH(QStringList, grid);
        QFETCH(QStringList, printed);
        QueryHost h;
        if (!stored.isEmpty())
            h.config.WriteString(QStringLiteral("GRID"), QStringLiteral("ColumnTitles"), stored);
        std::unique_ptr<sql::TQueryForm> f(h.open());
        run(f.get(), Select);
        // On failure the message area's text is printed, so statement errors show in the log.
        QVERIFY2(f->result(), qPrintable(f->Memo1->toPlainText()));
        QCOMPARE(headerTitles(f.get()), grid);
        QStringList report;
        output::GridReport print(f->DataGrid);
        for (const output::ReportColumn &c : print.columns())
            report << c.titleCaption;
        QCOMPARE(report, printed);
        // A printed heading has room for its one line.
        const QFontMetrics titleFont(f->DataGrid->horizontalHeader()->font());
        // Checked against the one-line caption: for "CLASSDESC - Class Description" the printed
        // column must hold that whole string in the header font.
        for (const output::ReportColumn &c : print.columns())
            QVERIFY2(c.width >= titleFont.horizontalAdvance(c.titleCaption), qPrintable(c.titleCaption));
        // Each column at least as wide as its title.
        const QFontMetrics metrics(f->DataGrid->horizontalHeader()->font());
        // QFontMetrics::size with no flags takes the widest line of text with breaks, so for
        // "Class\nDescription" the column must fit "Description", not the joined text.
        for (int c = 0; c < grid.size(); ++c)
            QVERIFY2(f->DataGrid->columnWidth(c) >= metrics.size(0, grid[c]).width(), qPrintable(grid[c]));
    }

    // Whatever the setting, the tool tip names the field, its heading, text, type and size.
    void toolTips()
    {
        QueryHost h;
        std::unique_ptr<sql::TQueryForm> f(h.open());
        run(f.get(), QStringLiteral("SELECT CMCUST, CMNAME, CMCRLIM * 2 AS TWICE FROM ORVDEMO.CUSTMAST"));
        QVERIFY2(f->result(), qPrintable(f->Memo1->toPlainText()));
        // Name, heading, "Text: " with the field text, and type with size come on separate lines.
        // The expression's type is read from the result's own column, so the expectation follows
        // whatever type the database gives the product.
        QCOMPARE(headerTitles(f.get(), Qt::ToolTipRole),
                 (QStringList{QStringLiteral("CMCUST\nCustomer Number\nText: Customer number\nNUMERIC(6, 0)"),
                              QStringLiteral("CMNAME\nCustomer Name\nText: Customer name\nCHAR(40)"),
                              // An expression: no heading, no text.
                              QStringLiteral("TWICE\n") + db::typeWithSize(f->result()->columns().at(2))}));
    }

    // A changed setting reaches an open result: titles, widths and the header's height.
    void settingReachesOpenWindow()
    {
        QueryHost h;
        std::unique_ptr<sql::TQueryForm> f(h.open());
        run(f.get(), Select);
        QVERIFY2(f->result(), qPrintable(f->Memo1->toPlainText()));
        QHeaderView *header = f->DataGrid->horizontalHeader();
        const int oneLine = header->sizeHint().height();
        const int before = f->DataGrid->columnWidth(1);
        // The host's setting reaches the already open form through ApplyConfiguration.
        h.configured.setNumber(ui::Setting::GridColumnTitles, int(db::ColumnTitles::NameAndHeading));
        f->ApplyConfiguration();
        QCOMPARE(headerTitles(f.get()).at(1), QStringLiteral("CLASSDESC\nClass Description"));
        QVERIFY(header->sizeHint().height() > oneLine);
        // The two-line title must not leave the column narrower than before.
        QVERIFY(f->DataGrid->columnWidth(1) >= before);
        h.configured.setNumber(ui::Setting::GridColumnTitles, int(db::ColumnTitles::Name));
        f->ApplyConfiguration();
        QCOMPARE(headerTitles(f.get()).at(1), QStringLiteral("CLASSDESC"));
        // Back to names, the header returns exactly to its one-line height.
        QCOMPARE(header->sizeHint().height(), oneLine);
    }

    void exportHeaderRow_data()
    {
        // The setting is the stored number (0 names, 1 heading, 2 both), and the format doubles as
        // the id of the export form's format button.
        QTest::addColumn<int>("setting");
        QTest::addColumn<int>("format");
        QTest::addColumn<QStringList>("header");
        const int csv = int(dataexport::Format::Csv);
        const int text = int(dataexport::Format::Text);
        QTest::newRow("csv, name") << 0 << csv << QStringList{"CLASSCODE", "CLASSDESC", "UPDESC"};
        QTest::newRow("csv, heading") << 1 << csv << QStringList{"Class Code", "Class Description", "UPDESC"};
        QTest::newRow("csv, both")
            << 2 << csv << QStringList{"CLASSCODE - Class Code", "CLASSDESC - Class Description", "UPDESC"};
        QTest::newRow("text, heading") << 1 << text << QStringList{"Class Code", "Class Description", "UPDESC"};
    }

    void exportHeaderRow()
    {
        QFETCH(int, setting);
        QFETCH(int, format);
        QFETCH(QStringList, header);
        QueryHost h;
        testsupport::ScriptedPrompter prompts;
        h.configured.setNumber(ui::Setting::GridColumnTitles, setting);
        std::unique_ptr<sql::TQueryForm> f(h.open());
        run(f.get(), Select);
        QVERIFY2(f->result(), qPrintable(f->Memo1->toPlainText()));
        const QString target = QDir(h.dir.path()).filePath(QStringLiteral("titles.out"));
        // Queued so the prompt for a target file gets this path in the fixture's folder.
        prompts.fileAnswers << target;
        bool shown = false;
        // The export form appears while the action is triggered, so this handler is set first. It
        // picks the format and starts the export, and shown proves it ran.
        testsupport::whenShown<output::TExportForm>([&](output::TExportForm *d) {
            shown = true;
            d->RG_TypeItems->button(format)->click();
            d->Export->trigger();
        });
        f->action(QStringLiteral("Export"))->trigger();
        QVERIFY(shown);
        QString bytes = QString::fromUtf8(testsupport::fileBytes(target));
        // A byte order mark, if written, is dropped so the first title compares equal.
        bytes.remove(QChar(0xFEFF));
        if (format == int(dataexport::Format::Csv)) {
            QCOMPARE(exporttest::readDelimited(bytes, u',').value(0), header);
        } else {
            // The text file's header line, above the rules: the titles in order, each padded to its column.
            const QStringList lines = bytes.split(QStringLiteral("\r\n"));
            // Finds the first line starting with a dash, the rule under the titles; with no rule,
            // rules ends at lines.size() and the check below fails.
            qsizetype rules = 0;
            while (rules < lines.size() && !lines[rules].startsWith(u'-'))
                ++rules;
            QVERIFY(rules > 0 && rules < lines.size());
            const QString line = lines[rules - 1];
            // Each title is searched from where the previous one ended, so order counts and two
            // titles cannot share text. found >= at also fails a missing title, whose indexOf is
            // -1. If "Class Code" is found at 0, at becomes 10 and "Class Description" is searched
            // from 10.
            qsizetype at = 0;
            for (const QString &title : header) {
                const qsizetype found = line.indexOf(title, at);
                QVERIFY2(found >= at, qPrintable(line));
                at = found + title.size();
            }
        }
        // The grid keeps its own titles: the export's are one line.
        QCOMPARE(headerTitles(f.get()).at(0), h.configured.columnTitles() == db::ColumnTitles::Name
                                                  ? QStringLiteral("CLASSCODE")
                                                  : f->DataSource1->columnTitle(0, db::TitleShape::Lines));
    }

    // The headings of every table of a result come in one catalogue read.
    void oneCatalogueRead()
    {
        QueryHost h;
        // The real connection is wrapped so every cursor opened is recorded; the static_cast holds
        // because h.connection was just set to a RecordingConnection.
        std::unique_ptr<db::Connection> inner = std::move(h.connection);
        h.connection = std::make_unique<testsupport::RecordingConnection>(*inner);
        auto &recording = static_cast<testsupport::RecordingConnection &>(*h.connection);
        h.configured.setNumber(ui::Setting::GridColumnTitles, int(db::ColumnTitles::Heading));
        std::unique_ptr<sql::TQueryForm> f(h.open());
        // Drops what opening the form recorded, so only this run counts.
        recording.opened.clear();
        run(f.get(), QStringLiteral("SELECT OHORD, OHCUST, ODLINE, ODITEM FROM ORVDEMO.ORDHDR H"
                                    " JOIN ORVDEMO.ORDDTL D ON D.ODORD = H.OHORD"));
        QVERIFY2(f->result(), qPrintable(f->Memo1->toPlainText()));
        QCOMPARE(headerTitles(f.get()), (QStringList{"Order\nNumber", "Customer\nNumber", "Line", "Item\nNumber"}));
        // Both tables' headings come from a single catalogue read, and the only other cursor is
        // the statement's result.
        QCOMPARE(recording.opened.filter(QStringLiteral("SYSCOLUMNS")).size(), 1);
        QCOMPARE(recording.opened.size(), 2); // the result and the catalogue
        // The form goes first, then the wrapper, while inner still lives. Left to the end of
        // scope, inner would be destroyed before h, whose connection refers to it.
        f.reset();
        h.connection.reset();
    }

    // A catalogue that cannot be read leaves the names and says so; the rows are there.
    void unreadableCatalogue()
    {
        QueryHost h;
        std::unique_ptr<db::Connection> inner = std::move(h.connection);
        h.connection = std::make_unique<NoCatalogue>(*inner);
        h.configured.setNumber(ui::Setting::GridColumnTitles, int(db::ColumnTitles::Heading));
        std::unique_ptr<sql::TQueryForm> f(h.open());
        run(f.get(), Select);
        QVERIFY(f->result());
        // The result's rows still arrive, and the titles fall back to names, headed fields
        // included.
        QCOMPARE(f->result()->rowCount(), 8);
        QCOMPARE(headerTitles(f.get()), (QStringList{"CLASSCODE", "CLASSDESC", "UPDESC"}));
        QVERIFY2(f->Memo1->toPlainText().contains(QLatin1String("Column headings not read: Not authorized")),
                 qPrintable(f->Memo1->toPlainText()));
        f.reset();
        h.connection.reset();
    }
};

QTEST_MAIN(TstQueryTitles)
#include "tst_querytitles.moc"
