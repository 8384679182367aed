// The source viewer's local copy.
#include "output/busycounter.h"
#include "output/sourceviewer.h"
#include "support/scriptedprompter.h"
#include "testsupport.h"

#include <QAction>
#include <QDir>
#include <QtTest>

class TestSourceViewer : public QObject {
    Q_OBJECT

private slots:
    void saveLocal_data();
    void saveLocal();
    void cancelWritesNothing();
    void unwritableFileIsReported();

private:
    // Each test writes and reads files under this directory's path.
    testsupport::DataDir m_dir;
};

void TestSourceViewer::saveLocal_data()
{
    QTest::addColumn<QString>("answer");
    QTest::addColumn<QString>("written");
    // The target already exists with longer content, so the saved file must replace it and not
    // only overwrite its start.
    QTest::newRow("existing file is overwritten") << "copy.txt" << "copy.txt";
    QTest::newRow("name without suffix gets .txt") << "bare" << "bare.txt";
    QTest::newRow("other suffix kept") << "member.sql" << "member.sql";
}

void TestSourceViewer::saveLocal()
{
    QFETCH(QString, answer);
    QFETCH(QString, written);
    const QDir dir(m_dir.path());
    // The 31 bytes are longer than what the save writes, so any leftover tail would show in the
    // comparison.
    QVERIFY(testsupport::writeBytes(dir.filePath(written), QByteArray("older and much longer content\r\n", 31)));
    testsupport::ScriptedPrompter prompts;
    // The scripted prompter answers the save-file dialog with this path.
    prompts.fileAnswers << dir.filePath(answer);
    testsupport::BusyCounter services;
    // Each source line, the empty one and the last included, is written followed by CRLF.
    TViewSource viewer(QStringLiteral("Member"), {QStringLiteral("A  R CUSTREC"), QString(), QStringLiteral("last")},
                       nullptr, &services);
    auto *save = viewer.findChild<QAction *>(QStringLiteral("B_SaveLocal"));
    QVERIFY(save);
    QCOMPARE(save->text(), QStringLiteral("Save Local"));
    QCOMPARE(save->toolTip(), QStringLiteral("Save Local Copy"));

    save->trigger();

    QCOMPARE(testsupport::fileBytes(dir.filePath(written)), QByteArray("A  R CUSTREC\r\n\r\nlast\r\n"));
    QCOMPARE(prompts.fileDialogs.size(), 1);
    QCOMPARE(prompts.fileDialogs.first().filter, QStringLiteral("Text file (*.txt);;Any file (*)"));
    QVERIFY(prompts.asked.isEmpty());
    // The save marks the services busy exactly once and ends that before returning.
    QCOMPARE(services.begun, 1);
    QVERIFY(!services.busy());
}

void TestSourceViewer::cancelWritesNothing()
{
    testsupport::ScriptedPrompter prompts;
    testsupport::BusyCounter services;
    const QStringList before = QDir(m_dir.path()).entryList(QDir::Files);
    // With no file answer queued, the dialog counts as cancelled, and the services are never
    // marked busy.
    TViewSource viewer(QStringLiteral("Log File"), {QStringLiteral("x")}, nullptr, &services);
    viewer.findChild<QAction *>(QStringLiteral("B_SaveLocal"))->trigger();
    QCOMPARE(prompts.fileDialogs.size(), 1);
    QCOMPARE(services.begun, 0);
    QCOMPARE(QDir(m_dir.path()).entryList(QDir::Files), before);
}

void TestSourceViewer::unwritableFileIsReported()
{
    // Without services (as the log viewer is made) the save works the same.
    testsupport::ScriptedPrompter prompts;
    // The folders in this path do not exist, so opening the file for writing fails.
    const QString path = QDir(m_dir.path()).filePath(QStringLiteral("no/such/folder/copy.txt"));
    prompts.fileAnswers << path;
    // No services are passed here, yet the save proceeds and reports its failure through the
    // prompter.
    TViewSource viewer(QStringLiteral("Log File"), {QStringLiteral("x")});
    viewer.findChild<QAction *>(QStringLiteral("B_SaveLocal"))->trigger();
    QCOMPARE(prompts.asked.size(), 1);
    QCOMPARE(prompts.asked.first().caption, QStringLiteral("Error"));
    QVERIFY2(prompts.asked.first().text.startsWith(QStringLiteral("Cannot write \"%1\"").arg(path)),
             qPrintable(prompts.asked.first().text));
    QVERIFY(!QFile::exists(path));
}

QTEST_MAIN(TestSourceViewer)
#include "tst_sourceviewer.moc"
