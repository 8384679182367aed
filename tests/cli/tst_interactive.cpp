// orvesta-sql typed at a terminal: driven through a pseudo terminal as a person would.
#include "ptysession.h"
#include "support/clirun.h"
#include "testsupport.h"

#include <QDir>
#include <QFile>
#include <QtTest>

namespace {

// Main prompt: the system name also shown by --about, then the naming mode in parentheses, which
// namingSwitch sees change to "(system)".
const QString Prompt = QStringLiteral("DEMO400 (sql)> ");
// Shown while a statement has not yet been ended by a semicolon.
const QString Continued = QStringLiteral("...> ");

} // namespace

class TestInteractive : public QObject {
    Q_OBJECT

private:
    // Shared by all slots. The history file that statementOverTwoLines reads is written into this
    // directory.
    testsupport::DataDir m_dir;

    // Runs the program on a pseudo terminal against this test's directory. It returns null when
    // the session did not start, so every slot checks QVERIFY(s) before using it.
    std::unique_ptr<testsupport::PtySession> start(const QStringList &args = {})
    {
        auto session = std::make_unique<testsupport::PtySession>(
            QStringLiteral(ORVESTA_SQL), QStringList{QStringLiteral("--data-dir"), m_dir.path()} + args);
        if (!session->started())
            return nullptr;
        return session;
    }

private slots:
    // A first line with no semicolon brings the continuation prompt, and the second line ends the
    // statement. After \q the history file must hold both parts and must not be readable by group
    // or others.
    void statementOverTwoLines()
    {
        auto s = start();
        QVERIFY(s);
        QVERIFY2(s->waitForPrompt(Prompt), qPrintable(s->output()));
        // A carriage return is what a terminal sends for Enter.
        s->write("SELECT CMCUST\r");
        QVERIFY2(s->waitForPrompt(Continued), qPrintable(s->output()));
        s->write("FROM ORVDEMO.CUSTMAST ORDER BY CMCUST FETCH FIRST 2 ROWS ONLY;\r");
        QVERIFY2(s->waitFor(QStringLiteral("2 rows selected.")), qPrintable(s->output()));
        QVERIFY2(s->waitForPrompt(Prompt), qPrintable(s->output()));
        s->write("\\q\r");
        QCOMPARE(s->finish(), 0);
        // The statement is kept in the history of the data directory, whole.
        QFile history(QDir(m_dir.path()).filePath(QStringLiteral("orvesta-sql.hst")));
        QVERIFY(history.open(QIODevice::ReadOnly));
        const QByteArray kept = history.readAll();
        QVERIFY2(kept.contains("CMCUST") && kept.contains("CUSTMAST"), kept.constData());
        // Masking keeps only the group and other read bits, so any one of them set makes the value
        // non-empty and the compare fails.
        QCOMPARE(history.permissions() & (QFile::ReadGroup | QFile::ReadOther), QFile::Permissions());
    }

    // The semicolon inside the literal and the one after "--" must not end the statement, so the
    // continuation prompt appears. Only the lone ";" runs it, and the result is A;B. Ctrl-D (0x04)
    // at the prompt ends the session with exit 0.
    void semicolonInsideTextOrCommentDoesNotEnd()
    {
        auto s = start();
        QVERIFY(s);
        QVERIFY(s->waitForPrompt(Prompt));
        s->write("VALUES 'A;' || 'B' -- not the end;\r");
        QVERIFY2(s->waitForPrompt(Continued), qPrintable(s->output()));
        s->write(";\r");
        QVERIFY2(s->waitFor(QStringLiteral("A;B")), qPrintable(s->output()));
        QVERIFY(s->waitFor(QStringLiteral("1 row selected.")));
        QVERIFY(s->waitForPrompt(Prompt));
        s->write("\x04");
        QCOMPARE(s->finish(), 0);
    }

    // Ctrl-C lands in the middle of the first line, in the middle of a continuation line, or at an
    // empty continuation line.
    void ctrlCWhileTyping_data()
    {
        QTest::addColumn<QByteArray>("typed");
        QTest::newRow("in the first line") << QByteArray("VALUES 'GO' || 'NE'");
        QTest::newRow("on a continuation line") << QByteArray("VALUES 'GO'\r|| 'NE'");
        QTest::newRow("after a whole line") << QByteArray("VALUES 'GO' || 'NE'\r");
    }

    void ctrlCWhileTyping()
    {
        QFETCH(QByteArray, typed);
        auto s = start();
        QVERIFY(s);
        QVERIFY(s->waitForPrompt(Prompt));
        // Each finished line waits for its continuation prompt, as a person sees it before typing on.
        const QList<QByteArray> lines = typed.split('\r');
        // Every part but the last is written as a finished line. For the third row the split gives
        // the statement and an empty part, so the whole line is sent, the continuation prompt is
        // awaited, and nothing more is typed before Ctrl-C.
        for (qsizetype n = 0; n + 1 < lines.size(); ++n) {
            s->write(lines[n] + '\r');
            QVERIFY2(s->waitForPrompt(Continued), qPrintable(s->output()));
        }
        s->write(lines.last());
        // 0x03 is Ctrl-C. The typed text must be discarded and the main prompt must come back.
        s->write("\x03");
        QVERIFY2(s->waitForPrompt(Prompt), qPrintable(s->output()));
        // What was typed is dropped: the next statement runs alone.
        s->write("VALUES 'K' || 'EPT';\r");
        QVERIFY2(s->waitFor(QStringLiteral("1 row selected.")), qPrintable(s->output()));
        QVERIFY2(s->output().contains(QStringLiteral("KEPT")), qPrintable(s->output()));
        // GONE is what the discarded statement would have printed had it run.
        QVERIFY2(!s->output().contains(QStringLiteral("GONE")), qPrintable(s->output()));
        s->write("\\q\r");
        QCOMPARE(s->finish(), 0);
    }

    // A recursive query of three million rows keeps printing long enough for Ctrl-C to arrive
    // mid-output. After "Cancelled" the prompt returns with no row-count line, and the next
    // statement still runs.
    void ctrlCStopsPrinting()
    {
        auto s = start();
        QVERIFY(s);
        QVERIFY(s->waitForPrompt(Prompt));
        s->write("WITH R(N) AS (SELECT 1 FROM SYSIBM.SYSDUMMY1 UNION ALL SELECT N + 1 FROM R WHERE N < 3000000) "
                 "SELECT N FROM R;\r");
        // The first rows are out: stop the rest.
        QVERIFY2(s->waitFor(QStringLiteral("----\r\n   1\r\n")), qPrintable(s->output().left(2000)));
        s->write("\x03");
        QVERIFY2(s->waitFor(QStringLiteral("Cancelled")), qPrintable(s->output().right(2000)));
        QVERIFY2(s->waitForPrompt(Prompt), qPrintable(s->output().right(2000)));
        // The summary line is missing only when printing stopped before the last row.
        QVERIFY(!s->output().contains(QStringLiteral("rows selected.")));
        s->write("VALUES 42;\r");
        QVERIFY2(s->waitFor(QStringLiteral("1 row selected.")), qPrintable(s->output().right(2000)));
        s->write("\\q\r");
        QCOMPARE(s->finish(), 0);
    }

    // Describe accepts both LIB/FILE and lib.file in lower case. Missing objects and invalid names
    // each print their own message, and an unknown backslash command is named back.
    void commands_data()
    {
        QTest::addColumn<QByteArray>("command");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("describe LIB/FILE") << QByteArray("\\d ORVDEMO/CUSTMAST")
                                           << QStringList{"FIELD", "TYPE", "LENGTH", "TEXT", "CMCUST", "CMNAME"};
        QTest::newRow("describe lib.file in lower case")
            << QByteArray("\\d orvdemo.custmast") << QStringList{"FIELD", "CMCUST", "CMNAME"};
        QTest::newRow("files of a library") << QByteArray("\\d ORVDEMO") << QStringList{"FILE", "CUSTMAST", "ORDHDR"};
        QTest::newRow("libraries") << QByteArray("\\l") << QStringList{"LIBRARY", "ORVDEMO"};
        QTest::newRow("help") << QByteArray("\\h") << QStringList{"\\q", "\\d", "\\schema", "\\naming"};
        QTest::newRow("missing file") << QByteArray("\\d ORVDEMO/NOSUCH")
                                      << QStringList{"File NOSUCH in library ORVDEMO not found", "CPF3012"};
        QTest::newRow("missing library") << QByteArray("\\d NOLIB") << QStringList{"Library NOLIB not found"};
        QTest::newRow("invalid library name")
            << QByteArray("\\d NO'LIB") << QStringList{"NO'LIB is not a valid library name"};
        QTest::newRow("invalid file name")
            << QByteArray("\\d ORVDEMO/BAD'NAME") << QStringList{"is not a valid LIB/FILE"};
        QTest::newRow("unknown command") << QByteArray("\\x") << QStringList{"Unknown command \\x"};
    }

    void commands()
    {
        QFETCH(QByteArray, command);
        QFETCH(QStringList, expected);
        auto s = start();
        QVERIFY(s);
        QVERIFY(s->waitForPrompt(Prompt));
        // Session output builds up over the whole run, so this offset isolates what the command
        // printed.
        const qsizetype from = s->output().size();
        s->write(command + '\r');
        QVERIFY2(s->waitForPrompt(Prompt), qPrintable(s->output()));
        const QString out = s->output().mid(from);
        for (const QString &text : expected)
            QVERIFY2(out.contains(text), qPrintable(text + QStringLiteral(" missing in:\n") + out));
        s->write("\\q\r");
        QCOMPARE(s->finish(), 0);
    }

    // Names that carry a quote, append a second statement, run to 14 characters or start with a
    // digit.
    void schema_data()
    {
        QTest::addColumn<QByteArray>("name");
        QTest::newRow("quote") << QByteArray("ORV'DEMO");
        QTest::newRow("double quote") << QByteArray("ORV\"DEMO");
        QTest::newRow("statement after") << QByteArray("ORVDEMO; DROP TABLE ORVDEMO.CUSTMAST");
        QTest::newRow("too long") << QByteArray("ORVDEMOLIBRARY");
        QTest::newRow("starts with a digit") << QByteArray("1ORVDEMO");
    }

    // A name that is not an IBM i name never reaches SQL; a valid one becomes the schema.
    void schema()
    {
        QFETCH(QByteArray, name);
        auto s = start();
        QVERIFY(s);
        QVERIFY(s->waitForPrompt(Prompt));
        s->write("\\schema " + name + '\r');
        QVERIFY2(s->waitForPrompt(Prompt), qPrintable(s->output()));
        // No "Schema " confirmation means the name was refused. The unqualified query must then
        // fail, which shows the schema was left unset.
        QVERIFY2(!s->output().contains(QStringLiteral("Schema ")), qPrintable(s->output()));
        s->write("SELECT COUNT(*) AS N FROM CUSTMAST;\r");
        QVERIFY2(s->waitForPrompt(Prompt), qPrintable(s->output()));
        QVERIFY2(!s->output().contains(QStringLiteral("1 row selected.")), qPrintable(s->output()));
        // The lower-case name is accepted and confirmed in upper case, after which the same
        // unqualified query succeeds.
        s->write("\\schema orvdemo\r");
        QVERIFY2(s->waitFor(QStringLiteral("Schema ORVDEMO.")), qPrintable(s->output()));
        s->write("SELECT COUNT(*) AS N FROM CUSTMAST;\r");
        QVERIFY2(s->waitFor(QStringLiteral("1 row selected.")), qPrintable(s->output()));
        s->write("\\q\r");
        QCOMPARE(s->finish(), 0);
    }

    // \naming system changes the label in the prompt and lets slash-qualified names run. \naming
    // sql brings back the original prompt.
    void namingSwitch()
    {
        auto s = start();
        QVERIFY(s);
        QVERIFY(s->waitForPrompt(Prompt));
        s->write("\\naming system\r");
        QVERIFY2(s->waitFor(QStringLiteral("DEMO400 (system)> ")), qPrintable(s->output()));
        s->write("SELECT COUNT(*) AS N FROM ORVDEMO/CUSTMAST;\r");
        QVERIFY2(s->waitFor(QStringLiteral("1 row selected.")), qPrintable(s->output()));
        s->write("\\naming sql\r");
        QVERIFY2(s->waitForPrompt(Prompt), qPrintable(s->output()));
        s->write("\\q\r");
        QCOMPARE(s->finish(), 0);
    }

    // A failing statement prints its host message id and returns to the prompt, and the session
    // still runs the next statement.
    void failingStatementKeepsSession()
    {
        auto s = start();
        QVERIFY(s);
        QVERIFY(s->waitForPrompt(Prompt));
        s->write("SELECT * FROM ORVDEMO.NOSUCHFILE;\r");
        QVERIFY2(s->waitFor(QStringLiteral("Message id:")), qPrintable(s->output()));
        QVERIFY(s->waitForPrompt(Prompt));
        s->write("VALUES 7;\r");
        QVERIFY2(s->waitFor(QStringLiteral("1 row selected.")), qPrintable(s->output()));
        QVERIFY(s->waitForPrompt(Prompt));
        s->write("\x04");
        QCOMPARE(s->finish(), 0);
    }

    // Standard input that is not a terminal is still a script.
    void scriptFromPipe()
    {
        // The bytes go to standard input with no terminal, so no prompt may be printed. CSV output
        // ends with the value line, with CRLF line ends.
        const testsupport::CliRun r =
            testsupport::runOrvestaSql(m_dir.path(), {QStringLiteral("--format"), QStringLiteral("csv")}, "VALUES 5;");
        QCOMPARE(r.exitCode, 0);
        QVERIFY2(r.out.endsWith(QStringLiteral("\r\n5\r\n")), qPrintable(r.out));
        QVERIFY2(!r.out.contains(QStringLiteral("(sql)>")), qPrintable(r.out));
    }
};

QTEST_GUILESS_MAIN(TestInteractive)
#include "tst_interactive.moc"
