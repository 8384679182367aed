// Column titles of the table window's data grid: its header per setting, its tool tips, the
// printed titles and the export header row, from a demo file's column headings.
#include "../export/readers.h"
#include "app/mainform.h"
#include "app/session.h"
#include "export/writer.h"
#include "output/exportform.h"
#include "output/gridreport.h"
#include "support/modal.h"
#include "support/registry.h"
#include "support/scriptedprompter.h"
#include "table/tableform.h"
#include "tablewindows.h"
#include "testsupport.h"
#include "ui/datagridview.h"
#include "ui/datasetmodel.h"

#include <QAction>
#include <QButtonGroup>
#include <QRadioButton>
#include <QtTest>

// Registers db::ColumnTitles with Qt's meta-type system so the data-driven tests can carry it in a
// QTest column and read it back with QFETCH.
Q_DECLARE_METATYPE(db::ColumnTitles)

class TestTableTitles : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    // QtTest runs each _data slot first and then runs the slot of the same name once per row, with
    // init before each row and cleanup after it.
    void titlesPerSetting_data();
    void titlesPerSetting();
    void toolTips();
    void exportHeaderRow_data();
    void exportHeaderRow();
    void memberShowsTheFilesHeadings();

private:
    // PRODCLASS of the demo library (or its member), its rows on show.
    table::TTableForm *openProductClasses(const QString &member = QString())
    {
        // With a member name, the member is opened and the open child forms are searched for the
        // table window showing that member; nullptr comes back when none matches, so every caller
        // checks the form before using it.
        if (!member.isEmpty()) {
            m_main->OpenMember(QStringLiteral("PRODCLASS"), QStringLiteral("ORVDEMO"), member);
            for (ui::TMyChildForm *c : m_main->children())
                if (auto *t = qobject_cast<table::TTableForm *>(c); t && t->memberName() == member)
                    return t;
            return nullptr;
        }
        // Without a member, the file's table window is opened and ViewData is triggered so the
        // grid holds rows; the titles the tests read are the header data of its DSQuery model.
        m_main->OpenTable(QStringLiteral("PRODCLASS"), QStringLiteral("ORVDEMO"), u'F', u'T', QString());
        table::TTableForm *form = testsupport::tableWindow(*m_main, QStringLiteral("PRODCLASS"));
        if (form)
            form->action(QStringLiteral("ViewData"))->trigger();
        return form;
    }
    // Collects the horizontal header text of every DSQuery column under one role: DisplayRole
    // gives the grid titles and ToolTipRole gives the tips.
    static QStringList titles(const table::TTableForm &form, int role = Qt::DisplayRole)
    {
        QStringList out;
        for (int c = 0; c < form.DSQuery->columnCount(); ++c)
            out << form.DSQuery->headerData(c, Qt::Horizontal, role).toString();
        return out;
    }

    // Members are destroyed in reverse order of declaration, so the data directory outlives the
    // session and main form built on it.
    testsupport::PrivateRegistry m_registry;
    testsupport::DataDir m_dir;
    std::unique_ptr<Session> m_session;
    std::unique_ptr<TMainForm> m_main;
    std::unique_ptr<testsupport::ScriptedPrompter> m_prompter;
};

void TestTableTitles::init()
{
    // The registry is cleared before every row, so no GridColumnTitles value stored by an earlier
    // row carries over.
    m_registry.clear();
    m_prompter = std::make_unique<testsupport::ScriptedPrompter>();
    m_session = std::make_unique<Session>(m_dir.path());
    m_main = std::make_unique<TMainForm>(*m_session);
    m_main->show();
}

void TestTableTitles::cleanup()
{
    // The main form goes first because it was built on the session; the session is released only
    // after it.
    m_main.reset();
    m_session.reset();
    m_prompter.reset();
}

void TestTableTitles::titlesPerSetting_data()
{
    QTest::addColumn<db::ColumnTitles>("setting");
    QTest::addColumn<QStringList>("grid");
    QTest::addColumn<QStringList>("printed");
    using T = db::ColumnTitles;
    // Each row gives the grid titles and the printed titles for one setting: the grid breaks a
    // heading over two lines, while print joins it with blanks, or with " - " after the name.
    QTest::newRow("name") << T::Name << QStringList{"CLASSCODE", "CLASSDESC", "GLACCT"}
                          << QStringList{"CLASSCODE", "CLASSDESC", "GLACCT"};
    QTest::newRow("heading") << T::Heading << QStringList{"Class\nCode", "Class\nDescription", "Sales\nGL Account"}
                             << QStringList{"Class Code", "Class Description", "Sales GL Account"};
    QTest::newRow("name and heading")
        << T::NameAndHeading << QStringList{"CLASSCODE\nClass Code", "CLASSDESC\nClass Description", "GLACCT\nSales GL Account"}
        << QStringList{"CLASSCODE - Class Code", "CLASSDESC - Class Description", "GLACCT - Sales GL Account"};
}

void TestTableTitles::titlesPerSetting()
{
    QFETCH(db::ColumnTitles, setting);
    QFETCH(QStringList, grid);
    QFETCH(QStringList, printed);
    // The setting is stored before the table opens, so the header is built under it from the
    // start.
    m_session->settings().setNumber(ui::Setting::GridColumnTitles, int(setting));
    table::TTableForm *form = openProductClasses();
    QVERIFY(form && form->data());
    // The record number stays hidden: six fields, six titles.
    QCOMPARE(form->DSQuery->columnCount(), 6);
    // Only the first three of the six titles are compared, which is enough to tell the three
    // settings apart.
    QCOMPARE(titles(*form).mid(0, 3), grid);
    QStringList report;
    // The report is built from the grid view, and each of its columns' titleCaption is a printed
    // title.
    output::GridReport print(form->DataGrid);
    for (const output::ReportColumn &c : print.columns())
        report << c.titleCaption;
    QCOMPARE(report.mid(0, 3), printed);
    // A sort reads the rows again; the titles stay.
    form->DataGrid->setCurrentIndex(form->DSQuery->index(0, 1));
    form->action(QStringLiteral("SortByColumn"))->trigger();
    QCOMPARE(titles(*form).mid(0, 3), grid);
}

void TestTableTitles::toolTips()
{
    table::TTableForm *form = openProductClasses();
    QVERIFY(form && form->data());
    // No setting is stored here, so the default applies. Each tip holds, one per line, the name,
    // the heading, "Text: " with the field's text, and the type with its length or precision.
    QCOMPARE(titles(*form, Qt::ToolTipRole).mid(0, 4),
             (QStringList{"CLASSCODE\nClass Code\nText: Product class code\nCHAR(4)",
                          "CLASSDESC\nClass Description\nText: Product class description\nVARCHAR(40)",
                          "GLACCT\nSales GL Account\nText: Sales general ledger account\nINTEGER",
                          "TARGETMRG\nTarget Margin %\nText: Target gross margin percent\nDECIMAL(5, 2)"}));
}

void TestTableTitles::exportHeaderRow_data()
{
    QTest::addColumn<db::ColumnTitles>("setting");
    QTest::addColumn<QStringList>("header");
    QTest::newRow("name") << db::ColumnTitles::Name << QStringList{"CLASSCODE", "CLASSDESC"};
    QTest::newRow("heading") << db::ColumnTitles::Heading << QStringList{"Class Code", "Class Description"};
    QTest::newRow("name and heading") << db::ColumnTitles::NameAndHeading
                                      << QStringList{"CLASSCODE - Class Code", "CLASSDESC - Class Description"};
}

void TestTableTitles::exportHeaderRow()
{
    QFETCH(db::ColumnTitles, setting);
    QFETCH(QStringList, header);
    m_session->settings().setNumber(ui::Setting::GridColumnTitles, int(setting));
    table::TTableForm *form = openProductClasses();
    QVERIFY(form && form->data());
    // Any earlier file is removed first, so the reads below can only see what this export wrote.
    const QString target = m_dir.path() + QStringLiteral("/titles.csv");
    QFile::remove(target);
    // The scripted prompter gives this path as the answer when the export asks for a file name.
    m_prompter->fileAnswers << target;
    bool shown = false;
    // The handler runs when the export dialog opens: it picks CSV and triggers Export. The shown
    // flag proves that the dialog appeared.
    testsupport::whenShown<output::TExportForm>([&](output::TExportForm *d) {
        shown = true;
        d->RG_TypeItems->button(int(dataexport::Format::Csv))->click();
        d->Export->trigger();
    });
    form->action(QStringLiteral("Export"))->trigger();
    QVERIFY(shown);
    QString text = QString::fromUtf8(testsupport::fileBytes(target));
    // Any byte order mark is dropped, so the first header cell compares without a U+FEFF in front
    // of it.
    text.remove(QChar(0xFEFF));
    const exporttest::Table t = exporttest::readDelimited(text, u',');
    QCOMPARE(t.size(), 9); // the header and the eight classes
    QCOMPARE(t.at(0).size(), 6); // no record number
    // The export header follows the same setting as the printed titles, with name and heading
    // joined by " - ".
    QCOMPARE(t.at(0).mid(0, 2), header);
}

// A member's rows come through an alias in QTEMP; the headings are still the file's.
void TestTableTitles::memberShowsTheFilesHeadings()
{
    m_session->settings().setNumber(ui::Setting::GridColumnTitles, int(db::ColumnTitles::Heading));
    // Here the member has the same name as the file, and the grid titles must still be the file's
    // headings.
    table::TTableForm *form = openProductClasses(QStringLiteral("PRODCLASS"));
    QVERIFY(form && form->data());
    QCOMPARE(titles(*form).at(0), QStringLiteral("Class\nCode"));
}

QTEST_MAIN(TestTableTitles)
#include "tst_tabletitles.moc"
