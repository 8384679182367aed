// The "Upload To" dialog: run without being shown, and shown, where a failure keeps it open.
#include "host/commandrunner.h"
#include "output/busycounter.h"
#include "output/uploadform.h"
#include "support/scriptedprompter.h"
#include "testsupport.h"

#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QtTest>

namespace {

// Three distinct lines, so a test that compares a member's text after an upload also checks their
// order.
const QStringList ExampleLines{QStringLiteral("first line"), QStringLiteral("second line"),
                               QStringLiteral("third line")};

// Each test builds its own fixture on a fresh connection; the constructor creates the source file
// QSOURCE in QTEMP that the uploads target, so it must exist before any form runs.
struct Fixture {
    // The connection is declared before the runner and so is set first; the runner is then built
    // on the open connection.
    explicit Fixture(const QString &dataDir) : connection(testsupport::connect(dataDir)), runner(*connection)
    {
        connection->executeDirect(testsupport::qcmdexc(QStringLiteral("CRTSRCPF FILE(QTEMP/QSOURCE)")));
    }

    // Reads a member's lines through an alias, because the SELECT names a table and not a member;
    // the alias is dropped afterwards so the next call can create the same name again.
    QStringList texts(const QString &member)
    {
        connection->executeDirect(QStringLiteral("CREATE ALIAS QTEMP.PEEK FOR QTEMP.QSOURCE(%1)").arg(member));
        QStringList all;
        for (const db::Row &row : testsupport::rows(*connection, QStringLiteral("SELECT SRCDTA FROM QTEMP.PEEK")))
            all << row.value(0).toString();
        connection->executeDirect(QStringLiteral("DROP ALIAS QTEMP.PEEK"));
        return all;
    }

    std::unique_ptr<db::Connection> connection;
    host::CommandRunner runner;
    // Counts busy spans: begun tells how many were started, busy() whether one is still open.
    testsupport::BusyCounter services;
    // Records each prompt a form raises instead of showing it; asked stays empty when a run ends
    // without a message.
    testsupport::ScriptedPrompter prompts;
};

// Looks up a control by object name; when nothing is found it only warns and returns null, so each
// caller checks the pointer with QVERIFY.
template <typename T> T *child(QWidget &w, const char *name)
{
    T *found = w.findChild<T *>(QLatin1String(name));
    if (!found)
        qWarning("no control %s", name);
    return found;
}

} // namespace

class TestUploadForm : public QObject {
    Q_OBJECT

private slots:
    void runWithoutShowing_data();
    void runWithoutShowing();
    void failureKeepsTheDialogOpen();
    void cancelCloses();
    void editsForceCapitals();

private:
    testsupport::DataDir m_dir;
};

void TestUploadForm::runWithoutShowing_data()
{
    QTest::addColumn<QStringList>("lines");
    QTest::newRow("three lines") << ExampleLines;
    // The progress bar's range is then 0 to 0.
    QTest::newRow("no line: the member is emptied") << QStringList();
}

void TestUploadForm::runWithoutShowing()
{
    QFETCH(QStringList, lines);
    Fixture f(m_dir.path());
    // The member name carries the line count, M3 or M0, so the two data rows write to different
    // members.
    const QString member = QStringLiteral("M%1").arg(lines.size());
    // A first upload of one older line makes the member exist with other text, so the second run
    // shows that it replaces the member's lines rather than adding to them.
    TUploadForm first(f.runner, f.services);
    first.setLibrary(QStringLiteral("QTEMP"));
    first.setFile(QStringLiteral("QSOURCE"));
    first.setMember(member);
    first.setSourceLines({QStringLiteral("older line")});
    QVERIFY(first.run());

    TUploadForm form(f.runner, f.services);
    // Library, file and member are given in lower case, so the form has to bring them to capitals
    // before they reach the host.
    form.setLibrary(QStringLiteral("qtemp"));
    form.setFile(QStringLiteral("qsource"));
    form.setMember(member.toLower());
    form.setSourceType(QStringLiteral("SQL"));
    form.setSourceLines(lines);

    QVERIFY(form.run());

    QCOMPARE(f.texts(member), lines);
    QVERIFY(f.prompts.asked.isEmpty());
    // One busy span per run, the first form's and this one's, and both have ended.
    QCOMPARE(f.services.begun, 2);
    QVERIFY(!f.services.busy());
    auto *bar = child<QProgressBar>(form, "ProgressBar");
    QVERIFY(bar);
    QCOMPARE(bar->minimum(), 0);
    // The bar counts lines: for three lines it ends at 3 in a range of 0 to 3, for none at 0 in a
    // range of 0 to 0.
    QCOMPARE(bar->maximum(), lines.size());
    QCOMPARE(bar->value(), lines.size());
}

void TestUploadForm::failureKeepsTheDialogOpen()
{
    Fixture f(m_dir.path());
    TUploadForm form(f.runner, f.services);
    form.setLibrary(QStringLiteral("QTEMP"));
    // NOSUCHSRC names no file in QTEMP, so the first run fails on the host.
    form.setFile(QStringLiteral("NOSUCHSRC"));
    form.setMember(QStringLiteral("M1"));
    form.setSourceLines(ExampleLines);
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    auto *run = child<QPushButton>(form, "B_upload");
    QVERIFY(run);
    // The Run button is the default, so Enter in the dialog starts the upload.
    QVERIFY(run->isDefault());
    QCOMPARE(run->text(), QStringLiteral("Run"));

    run->click();

    // A failed run leaves the dialog shown, raises one error prompt carrying the host's message
    // id, and ends the busy span it opened.
    QVERIFY(form.isVisible());
    QCOMPARE(f.prompts.asked.size(), 1);
    QCOMPARE(f.prompts.asked.first().caption, QStringLiteral("Error"));
    QVERIFY2(f.prompts.asked.first().text.contains(QLatin1String("Message id: CPF7306")),
             qPrintable(f.prompts.asked.first().text));
    QVERIFY(!f.services.busy());

    // The name corrected, Run closes the dialog with OK.
    auto *file = child<QLineEdit>(form, "E_File");
    QVERIFY(file);
    file->clear();
    QTest::keyClicks(file, QStringLiteral("qsource"));
    run->click();

    // The second run succeeds and accepts the dialog without a further prompt: the prompt count is
    // still one.
    QVERIFY(!form.isVisible());
    QCOMPARE(form.result(), int(QDialog::Accepted));
    QCOMPARE(f.prompts.asked.size(), 1);
    QCOMPARE(f.texts(QStringLiteral("M1")), ExampleLines);
}

void TestUploadForm::cancelCloses()
{
    Fixture f(m_dir.path());
    TUploadForm form(f.runner, f.services);
    form.show();
    auto *cancel = child<QPushButton>(form, "BitBtn1");
    QVERIFY(cancel);
    QCOMPARE(cancel->text(), QStringLiteral("Cancel"));
    cancel->click();
    QVERIFY(!form.isVisible());
    QCOMPARE(form.result(), int(QDialog::Rejected));
    // Cancel closes with Rejected and begins no busy span.
    QCOMPARE(f.services.begun, 0);
}

void TestUploadForm::editsForceCapitals()
{
    Fixture f(m_dir.path());
    TUploadForm form(f.runner, f.services);
    for (const char *name : {"E_Member", "E_File", "E_Library"}) {
        auto *edit = child<QLineEdit>(form, name);
        QVERIFY(edit);
        // Thirteen characters are typed into each edit; the text keeps only the first ten, in
        // capitals, with $ and _ unchanged.
        QTest::keyClicks(edit, QStringLiteral("abc$def_ghijk"));
        QCOMPARE(edit->text(), QStringLiteral("ABC$DEF_GH"));
    }
}

QTEST_MAIN(TestUploadForm)
#include "tst_uploadform.moc"
