// "Create AS/400 Output": the statement cut into source records and rewritten for the host,
// the output dialog's name checks, and both outputs run on the embedded host from a query
// window.
#include "queryfixture.h"
#include "sql/historypage.h"
#include "sql/hostoutput.h"
#include "sql/rexcsql.h"
#include "support/modal.h"
#include "ui/sqleditor.h"

#include <QAction>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>

using sql::HostOutput;
using sql::TRExcSQl;
using testsupport::QueryHost;

namespace {

// What the dialog gets typed into it before OK.
struct Typed {
    // The defaults match the dialog's initial member and output option, so a test sets only the
    // fields it cares about.
    bool print = false;
    QString file{};
    QString library{};
    QString member = QStringLiteral("*FIRST");
    QString option = QStringLiteral("*REPLACE");
    QString printerFile{};
    QString printerLibrary{};
};

// Clearing and then typing key by key goes through the edit's own input handling, such as
// upper-casing and the maximum length, which setText would bypass.
void type(QLineEdit *edit, const QString &text)
{
    edit->clear();
    QTest::keyClicks(edit, text);
}

void fill(TRExcSQl *d, const Typed &t)
{
    // The radio button is clicked first so the page for that output is shown; the fields of both
    // pages are still typed, which the name-check rows rely on.
    if (t.print)
        d->RB_Print->click();
    else
        d->RB_OutFile->click();
    type(d->E_File, t.file);
    type(d->E_Library, t.library);
    type(d->E_Member, t.member);
    // The output option is a combo box, so it is set by its text instead of typed.
    d->CB_Output->setCurrentText(t.option);
    type(d->E_PrtFile, t.printerFile);
    type(d->E_PrtLib, t.printerLibrary);
}

// Answers the next output dialog with the values, then OK (or Cancel).
void answerDialog(const Typed &t, bool ok = true)
{
    // The values are captured by copy because answerDialog returns before the dialog appears; the
    // callback then fills the dialog and clicks the button found by its object name.
    testsupport::whenShown<TRExcSQl>([t, ok](TRExcSQl *d) {
        fill(d, t);
        d->findChild<QPushButton *>(ok ? QStringLiteral("B_OK") : QStringLiteral("B_Cancel"))->click();
    });
}

} // namespace

class TstHostOutput : public QObject {
    Q_OBJECT

private:
    // A window on a host whose runner records every command it sends.
    struct Window {
        // form is declared last, so it is built after host, prompter and commands exist and
        // destroyed before them.
        QueryHost host;
        testsupport::ScriptedPrompter prompter;
        QStringList commands;
        std::unique_ptr<sql::TQueryForm> form;

        explicit Window(bool sqlNaming = true)
        {
            // The naming mode and the log hook are set before the form is opened.
            host.naming = sqlNaming;
            // Every command the runner sends is appended to commands, in order.
            host.commandRunner().SetLogHook([this](const QString &c) { commands << c; });
            form.reset(host.open());
        }
        void runOutput(const QString &text)
        {
            // updateActions is called because ExcSQL is enabled according to the editor's text.
            form->editor()->setText(text);
            form->updateActions();
            // A failing QVERIFY returns from runOutput only; the test then goes on and fails on
            // its own checks.
            QVERIFY(form->action(QStringLiteral("ExcSQL"))->isEnabled());
            form->action(QStringLiteral("ExcSQL"))->trigger();
            // After the run the busy indication must have ended.
            QCOMPARE(host.busy, 0);
        }
        // Runs a statement directly on the host connection, outside the form.
        QList<db::Row> rows(const QString &sql) { return testsupport::rows(*host.connection, sql); }
    };

private slots:
    void sourcePieces_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("pieces");
        // Pieces hold at most 79 characters.
        const QString a79(79, u'A'), b79(79, u'B');
        // 200 characters split as 79 + 79 + 42.
        QTest::newRow("200 characters: 79, 79 and 42") << a79 + b79 + QString(42, u'C')
                                                        << QStringList{a79, b79, QString(42, u'C')};
        QTest::newRow("exactly 79") << a79 << QStringList{a79};
        // Empty text yields no pieces, not one empty piece.
        QTest::newRow("nothing") << QString() << QStringList();
        // A break lying inside one piece is replaced by as many blanks as it has characters, so
        // the length stays the same.
        QTest::newRow("CR LF inside a piece becomes two blanks")
            << QStringLiteral("SELECT *\r\nFROM T") << QStringList{QStringLiteral("SELECT *  FROM T")};
        QTest::newRow("LF inside a piece becomes one blank")
            << QStringLiteral("SELECT *\nFROM T") << QStringList{QStringLiteral("SELECT * FROM T")};
        // 78 X's and the CR fill the first piece at 79; the LF starts the next one, and a break
        // split this way is kept as it is in both pieces.
        QTest::newRow("CR LF across a boundary stays in both")
            << QString(78, u'X') + QStringLiteral("\r\nFROM T")
            << QStringList{QString(78, u'X') + u'\r', QStringLiteral("\nFROM T")};
        // 77 X's plus CR LF is exactly 79, so the break lies inside the piece and becomes two
        // blanks, and "FROM T" starts the next piece.
        QTest::newRow("CR LF just before a boundary")
            << QString(77, u'X') + QStringLiteral("\r\nFROM T")
            << QStringList{QString(77, u'X') + QStringLiteral("  "), QStringLiteral("FROM T")};
    }
    void sourcePieces()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, pieces);
        QCOMPARE(HostOutput::sourcePieces(text), pieces);
    }

    void referencesRewrittenWhereTheParserFoundThem_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        // Under SQL naming only the dot between library and table in a table reference becomes a
        // slash; a literal and a column qualifier naming the same table stay as written.
        QTest::newRow("sql naming: literal and qualifier before the reference stay")
            << QStringLiteral("SELECT 'ORVDEMO.CUSTMAST', ORVDEMO.CUSTMAST.CMNAME FROM ORVDEMO.CUSTMAST")
            << QStringLiteral("SELECT 'ORVDEMO.CUSTMAST', ORVDEMO.CUSTMAST.CMNAME FROM ORVDEMO/CUSTMAST");
        // Every table reference is rewritten, while the same name in a later literal is left.
        QTest::newRow("sql naming: each reference, a second mention left")
            << QStringLiteral("SELECT A.CMCUST FROM ORVDEMO.CUSTMAST A JOIN ORVDEMO.ORDHDR O ON O.OHCUST = A.CMCUST "
                              "WHERE A.CMNAME <> 'ORVDEMO.ORDHDR'")
            << QStringLiteral("SELECT A.CMCUST FROM ORVDEMO/CUSTMAST A JOIN ORVDEMO/ORDHDR O ON O.OHCUST = A.CMCUST "
                              "WHERE A.CMNAME <> 'ORVDEMO.ORDHDR'");
        // Only the separating dot becomes a slash; dots inside quoted names stay.
        QTest::newRow("sql naming: quoted names keep their dots")
            << QStringLiteral("SELECT * FROM \"MY.LIB\".\"A.B\"") << QStringLiteral("SELECT * FROM \"MY.LIB\"/\"A.B\"");
        // Text already in system naming passes unchanged, literals included.
        QTest::newRow("system naming: as written")
            << QStringLiteral("SELECT 'A.B' FROM ORVDEMO/CUSTMAST WHERE CMNAME <> 'ORVDEMO.CUSTMAST'")
            << QStringLiteral("SELECT 'A.B' FROM ORVDEMO/CUSTMAST WHERE CMNAME <> 'ORVDEMO.CUSTMAST'");
        QTest::newRow("unqualified") << QStringLiteral("SELECT * FROM CUSTMAST")
                                     << QStringLiteral("SELECT * FROM CUSTMAST");
    }
    void referencesRewrittenWhereTheParserFoundThem()
    {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        // prepare both recognises the statement as a SELECT and produces the text sent to the
        // host.
        const HostOutput::Statement s = HostOutput::prepare(text);
        QVERIFY(s.select);
        QCOMPARE(s.hostText, expected);
    }

    void lineCommentsRemoved_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        // A line comment is removed up to the line end; the break itself and the blank before "--"
        // stay.
        QTest::newRow("to the line end") << QStringLiteral("SELECT * FROM T -- all\nWHERE X = 1")
                                         << QStringLiteral("SELECT * FROM T \nWHERE X = 1");
        QTest::newRow("CR LF kept") << QStringLiteral("SELECT * FROM T --all\r\nWHERE X = 1")
                                    << QStringLiteral("SELECT * FROM T \r\nWHERE X = 1");
        // At the end of the text nothing follows the removed comment, so no blank is left either.
        QTest::newRow("at the end") << QStringLiteral("SELECT 1 FROM T--x") << QStringLiteral("SELECT 1 FROM T");
        // "--" inside a literal, a quoted name or a bracketed comment is not a line comment.
        QTest::newRow("in a literal") << QStringLiteral("SELECT '--x' FROM T") << QStringLiteral("SELECT '--x' FROM T");
        QTest::newRow("in a quoted name") << QStringLiteral("SELECT \"A--B\" FROM T")
                                          << QStringLiteral("SELECT \"A--B\" FROM T");
        QTest::newRow("in a bracketed comment")
            << QStringLiteral("SELECT /* -- */ 1 FROM T") << QStringLiteral("SELECT /* -- */ 1 FROM T");
        // A doubled quote inside a literal does not end it, so the "--" there is kept while the
        // comment after the literal is removed.
        QTest::newRow("after a literal with quotes")
            << QStringLiteral("SELECT 'O''--' FROM T -- c\nWHERE 1 = 1")
            << QStringLiteral("SELECT 'O''--' FROM T \nWHERE 1 = 1");
    }
    void lineCommentsRemoved()
    {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        QCOMPARE(HostOutput::withoutLineComments(text), expected);
    }

    void dialogNameChecks_data()
    {
        QTest::addColumn<bool>("print");
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("library");
        QTest::addColumn<QString>("member");
        QTest::addColumn<QString>("printerFile");
        QTest::addColumn<QString>("printerLibrary");
        // Object name of the field that must get the focus and a warning; an empty name means the
        // dialog accepts.
        QTest::addColumn<QString>("wrongField"); // empty: accepted
        QTest::newRow("outfile") << false << "OUT1" << "QGPL" << "*FIRST" << "" << "" << "";
        // Lower-case names are accepted and upper-cased.
        QTest::newRow("lower case typed") << false << "out1" << "qgpl" << "m1" << "" << "" << "";
        // *LIBL and *CURLIB are accepted as libraries, and a plain name as member.
        QTest::newRow("*LIBL and a member") << false << "OUT1" << "*LIBL" << "M1" << "" << "" << "";
        QTest::newRow("*CURLIB") << false << "OUT1" << "*CURLIB" << "*FIRST" << "" << "" << "";
        QTest::newRow("empty file") << false << "" << "QGPL" << "*FIRST" << "" << "" << "E_File";
        QTest::newRow("empty library") << false << "OUT1" << "" << "*FIRST" << "" << "" << "E_Library";
        QTest::newRow("empty member") << false << "OUT1" << "QGPL" << "" << "" << "" << "E_Member";
        // A name containing parentheses is refused.
        QTest::newRow("file with a parenthesis") << false << "A) X(B" << "QGPL" << "*FIRST" << "" << "" << "E_File";
        // A special value is refused where a file name is needed, and *ALL is refused as member.
        QTest::newRow("special value as file") << false << "*LIBL" << "QGPL" << "*FIRST" << "" << "" << "E_File";
        QTest::newRow("*ALL as member") << false << "OUT1" << "QGPL" << "*ALL" << "" << "" << "E_Member";
        // With the outfile chosen, the print page's fields are not checked, even with a value that
        // is refused when printing.
        QTest::newRow("print page fields not checked") << false << "OUT1" << "QGPL" << "*FIRST" << "P)" << ""
                                                       << "";
        QTest::newRow("printer file") << true << "" << "" << "" << "ORVPRTF" << "ORVDEMO" << "";
        QTest::newRow("printer file in *LIBL") << true << "" << "" << "" << "QSYSPRT" << "*LIBL" << "";
        // The same kind of value with parentheses is refused as printer file.
        QTest::newRow("printer file adding OUTQ") << true << "" << "" << "" << "P) OUTQ(Q" << "QGPL" << "E_PrtFile";
        QTest::newRow("empty printer file") << true << "" << "" << "" << "" << "QGPL" << "E_PrtFile";
        // A quoted library and *FIRST are refused as printer library.
        QTest::newRow("printer library quoted") << true << "" << "" << "" << "ORVPRTF" << "'QGPL'" << "E_PrtLib";
        QTest::newRow("*FIRST is no library") << true << "" << "" << "" << "ORVPRTF" << "*FIRST" << "E_PrtLib";
    }
    void dialogNameChecks()
    {
        QFETCH(bool, print);
        QFETCH(QString, file);
        QFETCH(QString, library);
        QFETCH(QString, member);
        QFETCH(QString, printerFile);
        QFETCH(QString, printerLibrary);
        QFETCH(QString, wrongField);
        // The prompter catches the message boxes the dialog raises.
        testsupport::ScriptedPrompter prompter;
        TRExcSQl dialog;
        dialog.show();
        // The braced values follow the order of Typed's fields, with *REPLACE as output option.
        fill(&dialog, {print, file, library, member, QStringLiteral("*REPLACE"), printerFile, printerLibrary});
        dialog.findChild<QPushButton *>(QStringLiteral("B_OK"))->click();
        // Accepted: no message, the dialog closes with Accepted, and its target carries the chosen
        // kind and the upper-cased name.
        if (wrongField.isEmpty()) {
            QVERIFY2(prompter.asked.isEmpty(), qPrintable(prompter.texts().join(u'\n')));
            QCOMPARE(dialog.result(), int(QDialog::Accepted));
            QVERIFY(!dialog.isVisible());
            const sql::HostOutputTarget t = dialog.target();
            QCOMPARE(t.print, print);
            QCOMPARE(print ? t.printerFile : t.file, (print ? printerFile : file).toUpper());
            return;
        }
        // Refused: exactly one warning, the dialog stays open and the focus is on the wrong field.
        QCOMPARE(prompter.asked.size(), 1);
        QCOMPARE(prompter.asked[0].icon, QMessageBox::Warning);
        QVERIFY(dialog.isVisible());
        QCOMPARE(dialog.focusWidget()->objectName(), wrongField);
        // The message names the field's kind and, where it is typed, the value.
        const QString value = dialog.findChild<QLineEdit *>(wrongField)->text();
        // An empty field gives a message starting "Specify the"; a typed value starts the message
        // itself.
        QVERIFY2(value.isEmpty() ? prompter.asked[0].text.startsWith(QLatin1String("Specify the"))
                                 : prompter.asked[0].text.startsWith(value),
                 qPrintable(prompter.asked[0].text));
    }

    void dialogStartsOnTheFilePageAndKeepsValues()
    {
        TRExcSQl dialog;
        dialog.show();
        // Defaults: outfile on the file page, empty file and library, *FIRST member, *REPLACE out
        // of two options, and a file name of at most 10 characters.
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Exec Sql"));
        QVERIFY(dialog.RB_OutFile->isChecked());
        QCOMPARE(dialog.Pages->currentWidget(), dialog.TS_File);
        QVERIFY(dialog.E_File->text().isEmpty());
        QVERIFY(dialog.E_Library->text().isEmpty());
        QCOMPARE(dialog.E_Member->text(), QStringLiteral("*FIRST"));
        QCOMPARE(dialog.CB_Output->currentText(), QStringLiteral("*REPLACE"));
        QCOMPARE(dialog.CB_Output->count(), 2);
        QCOMPARE(dialog.E_File->maxLength(), 10);
        // Typed in lower case; the checks below show the edits hold it upper-cased.
        QTest::keyClicks(dialog.E_File, QStringLiteral("out1"));
        QTest::keyClicks(dialog.E_Library, QStringLiteral("qgpl"));
        // Switching to print changes the page without closing the dialog.
        dialog.RB_Print->click();
        QCOMPARE(dialog.Pages->currentWidget(), dialog.TS_Print);
        QVERIFY(dialog.isVisible());
        QTest::keyClicks(dialog.E_PrtFile, QStringLiteral("orvprtf"));
        // Switching back keeps what was typed on both pages.
        dialog.RB_OutFile->click();
        QCOMPARE(dialog.Pages->currentWidget(), dialog.TS_File);
        QCOMPARE(dialog.E_File->text(), QStringLiteral("OUT1"));
        QCOMPARE(dialog.E_Library->text(), QStringLiteral("QGPL"));
        QCOMPARE(dialog.E_PrtFile->text(), QStringLiteral("ORVPRTF"));
    }

    void outfileFromTheQueryWindow()
    {
        Window w;
        // A literal naming the table, a comment that would swallow the WHERE once the records
        // are joined, and a reference in SQL naming.
        const QString select = QStringLiteral("SELECT CMCUST, CMNAME, 'ORVDEMO.CUSTMAST' AS SRC\r\n"
                                              "FROM ORVDEMO.CUSTMAST -- the customers\r\n"
                                              "WHERE CMSTATE = 'OH'\r\nORDER BY CMCUST");
        // The same SELECT run directly gives the rows the outfile must hold.
        const QStringList direct = testsupport::rowTexts(w.rows(select));
        QVERIFY(!direct.isEmpty());
        // The WHERE must really filter, so a comment swallowing it would show up as extra rows in
        // the outfile.
        QVERIFY(direct.size() < w.rows(QStringLiteral("SELECT * FROM ORVDEMO.CUSTMAST")).size());
        // Lower-case names are typed; the outfile command carries them upper-cased.
        answerDialog({.file = QStringLiteral("ohcust"), .library = QStringLiteral("qgpl")});
        w.runOutput(select);
        QVERIFY2(w.prompter.asked.isEmpty(), qPrintable(w.prompter.texts().join(u'\n')));
        QCOMPARE(testsupport::rowTexts(w.rows(QStringLiteral("SELECT * FROM QGPL.OHCUST ORDER BY CMCUST"))), direct);
        // The statement goes through a source member in QTEMP: source file, member, query created
        // from the member, then the query run to the outfile with member and option.
        QCOMPARE(w.commands,
                 (QStringList{QStringLiteral("CRTSRCPF FILE(QTEMP/QSOURCE)"),
                              QStringLiteral("ADDPFM FILE(QTEMP/QSOURCE) MBR(EXCSQL) SRCTYPE(SQL)"),
                              QStringLiteral("CRTQMQRY QMQRY(QTEMP/EXCSQL) SRCFILE(QTEMP/QSOURCE) SRCMBR(EXCSQL)"),
                              QStringLiteral("STRQMQRY QMQRY(QTEMP/EXCSQL) OUTPUT(*OUTFILE) OUTFILE(QGPL/OHCUST) "
                                             "OUTMBR(*FIRST *REPLACE)")}));
        // The member holds the statement in records of 79 characters, without the comment.
        w.host.connection->executeDirect(QStringLiteral("CREATE ALIAS QTEMP.EXCSQLA FOR QTEMP.QSOURCE(EXCSQL)"));
        // The alias created just above lets SQL read the source member's records in sequence
        // order.
        QStringList records;
        for (const db::Row &r : w.rows(QStringLiteral("SELECT SRCDTA FROM QTEMP.EXCSQLA ORDER BY SRCSEQ")))
            records << r[0].toString();
        // The joined text is longer than 79 characters, so the statement took more than one
        // record.
        QCOMPARE(records.join(QString()).trimmed().size() > 79, true);
        // Trace: "ORVDEMO.CUSTMAST -- the customers\r\nWHERE" loses the comment but keeps the
        // blank before it, the reference gets its slash, and CR LF inside a record becomes two
        // blanks, leaving three blanks before WHERE.
        QVERIFY2(records.join(QString()).contains(QLatin1String("FROM ORVDEMO/CUSTMAST   WHERE")), qPrintable(records.join(u'|')));
        // The literal keeps its dot.
        QVERIFY(records.join(QString()).contains(QLatin1String("'ORVDEMO.CUSTMAST'")));

        // A second run in the same job, adding to the outfile member.
        w.commands.clear();
        // The log was cleared just above, so only the second run's commands are compared.
        answerDialog({.file = QStringLiteral("OHCUST"), .library = QStringLiteral("QGPL"),
                      .option = QStringLiteral("*ADD")});
        // QTEMP and its source file are still there from the first run in this job.
        w.runOutput(select);
        QVERIFY2(w.prompter.asked.isEmpty(), qPrintable(w.prompter.texts().join(u'\n')));
        // *ADD appends, so the outfile holds each row twice.
        QCOMPARE(testsupport::rowTexts(w.rows(QStringLiteral("SELECT * FROM QGPL.OHCUST ORDER BY CMCUST"))).size(),
                 2 * direct.size());
        // The file and the member are there: CPF7302 and the member's CPF5812 pass.
        QCOMPARE(w.commands,
                 (QStringList{QStringLiteral("CRTSRCPF FILE(QTEMP/QSOURCE)"),
                              QStringLiteral("ADDPFM FILE(QTEMP/QSOURCE) MBR(EXCSQL) SRCTYPE(SQL)"),
                              QStringLiteral("CRTQMQRY QMQRY(QTEMP/EXCSQL) SRCFILE(QTEMP/QSOURCE) SRCMBR(EXCSQL)"),
                              QStringLiteral("STRQMQRY QMQRY(QTEMP/EXCSQL) OUTPUT(*OUTFILE) OUTFILE(QGPL/OHCUST) "
                                             "OUTMBR(*FIRST *ADD)")}));
        // Not recorded in the statement history.
        QVERIFY(w.form->historyPage()->view().isEmpty());
    }

    void printFromTheQueryWindowUnderSystemNaming()
    {
        Window w(false);
        // Under system naming the statement is already written with a slash.
        const QString select = QStringLiteral("SELECT REPID, REPNAME FROM ORVDEMO/SALESREP ORDER BY REPID");
        const QList<db::Row> direct = w.rows(QStringLiteral("SELECT REPID, REPNAME FROM ORVDEMO.SALESREP ORDER BY REPID"));
        QVERIFY(!direct.isEmpty());
        // The printer names are typed in lower case.
        answerDialog({.print = true, .printerFile = QStringLiteral("orvprtf"), .printerLibrary = QStringLiteral("orvdemo")});
        w.runOutput(select);
        QVERIFY2(w.prompter.asked.isEmpty(), qPrintable(w.prompter.texts().join(u'\n')));
        // The chosen printer file is put in place of QPQXPRTF with OVRPRTF before the query is run
        // with OUTPUT(*PRINT).
        QCOMPARE(w.commands,
                 (QStringList{QStringLiteral("CRTSRCPF FILE(QTEMP/QSOURCE)"),
                              QStringLiteral("ADDPFM FILE(QTEMP/QSOURCE) MBR(EXCSQL) SRCTYPE(SQL)"),
                              QStringLiteral("CRTQMQRY QMQRY(QTEMP/EXCSQL) SRCFILE(QTEMP/QSOURCE) SRCMBR(EXCSQL)"),
                              QStringLiteral("OVRPRTF FILE(QPQXPRTF) TOFILE(ORVDEMO/ORVPRTF)"),
                              QStringLiteral("STRQMQRY QMQRY(QTEMP/EXCSQL) OUTPUT(*PRINT) PAGESIZE(*N 198) "
                                             "ALWQRYDFN(*YES)")}));
        // The spooled file the run produced is read back from the output queue entries.
        const QList<db::Row> files = w.rows(QStringLiteral(
            "SELECT SPOOLED_FILE_NAME, PRINTER_FILE_LIBRARY_NAME, FILE_NUMBER FROM QSYS2.OUTPUT_QUEUE_ENTRIES "
            "ORDER BY FILE_NUMBER"));
        // Exactly one spooled file, created through the named printer file and library.
        QCOMPARE(files.size(), 1);
        QCOMPARE(files[0][0].toString(), QStringLiteral("ORVPRTF"));
        QCOMPARE(files[0][1].toString(), QStringLiteral("ORVDEMO"));
        QStringList lines;
        for (const db::Row &r : w.rows(QStringLiteral("SELECT SPOOLED_DATA FROM QSYS2.SPOOLED_FILE_DATA WHERE "
                                                      "SPOOLED_FILE_NUMBER = %1 ORDER BY ORDINAL_POSITION")
                                           .arg(files[0][2].toInt())))
            lines << r[0].toString();
        // Every row of the same SELECT run directly is on a line of its own, in order.
        qsizetype at = 0;
        // at moves past each matched line, so the rows must appear in the same order; values are
        // trimmed since they are padded to the column width.
        for (const db::Row &r : direct) {
            const auto line = std::find_if(lines.begin() + at, lines.end(), [&r](const QString &l) {
                return l.contains(r[0].toString().trimmed()) && l.contains(r[1].toString().trimmed());
            });
            // A missing row prints its name and the whole spooled text.
            QVERIFY2(line != lines.end(), qPrintable(r[1].toString() + u'\n' + lines.join(u'\n')));
            at = line - lines.begin() + 1;
        }
    }

    void onlySelectStatements()
    {
        Window w;
        bool dialogShown = false;
        // The callback marks that a dialog was shown and rejects it.
        testsupport::whenShown<TRExcSQl>([&dialogShown](TRExcSQl *d) {
            dialogShown = true;
            d->reject();
        });
        w.runOutput(QStringLiteral("DELETE FROM QGPL.NOTHERE"));
        // A DELETE gets one information message and nothing else: no command and no busy
        // indication.
        QCOMPARE(w.prompter.asked.size(), 1);
        QCOMPARE(w.prompter.asked[0].icon, QMessageBox::Information);
        QCOMPARE(w.prompter.asked[0].text, QStringLiteral("This function is avalaible only for \"SELECT\" statements"));
        QVERIFY(w.commands.isEmpty());
        QCOMPARE(w.host.busyCalls, 0);
        // Processing events gives a dialog that was posted the chance to show.
        QCoreApplication::processEvents();
        QVERIFY(!dialogShown);
        // The watcher was live all along: a dialog shown now is caught at once.
        TRExcSQl shownLater;
        shownLater.show();
        QCoreApplication::processEvents();
        QVERIFY(dialogShown);
    }

    void cancelSendsNothing()
    {
        Window w;
        answerDialog({.file = QStringLiteral("OUT1"), .library = QStringLiteral("QGPL")}, false);
        w.runOutput(QStringLiteral("SELECT * FROM ORVDEMO.CUSTMAST"));
        // Cancelled: the busy indication was entered once, but no command and no message followed.
        QVERIFY(w.commands.isEmpty());
        QVERIFY(w.prompter.asked.isEmpty());
        QCOMPARE(w.host.busyCalls, 1);
    }

    void parserMessageGoesToTheMessagePane()
    {
        Window w;
        answerDialog({.file = QStringLiteral("OUT1"), .library = QStringLiteral("QGPL")}, false);
        // The unbalanced parenthesis makes the parser fail; its message goes to the message pane,
        // not to a box.
        w.runOutput(QStringLiteral("SELECT * FROM ORVDEMO.CUSTMAST WHERE ("));
        QVERIFY2(w.form->Memo1->toPlainText().startsWith(
                     QLatin1String("Internal parser cannot validate SQL, although it could ready to run\nMessage: ")),
                 qPrintable(w.form->Memo1->toPlainText()));
        // Still a SELECT: the dialog was asked (and cancelled), nothing was sent.
        QCOMPARE(w.host.busyCalls, 1);
        QVERIFY(w.commands.isEmpty());
    }

    void failedUploadEndsBeforeTheQueryIsCreated()
    {
        Window w;
        // A source file of this job whose records are too short for the pieces.
        w.host.commandRunner().RunHostCommand(QStringLiteral("CRTSRCPF FILE(QTEMP/QSOURCE) RCDLEN(40)"));
        // The source file created just above already exists in this job with records of 40
        // characters, so the member's records are too short; clearing the log keeps only the run's
        // own commands.
        w.commands.clear();
        answerDialog({.file = QStringLiteral("OUT1"), .library = QStringLiteral("QGPL")});
        // 81 characters once rewritten, so the first piece has the full 79, which does not fit a
        // 40-character record.
        w.runOutput(QStringLiteral("SELECT CMCUST, CMNAME, CMCITY, CMSTATE FROM ORVDEMO.CUSTMAST WHERE CMSTATE = 'OH'"));
        // The failure is reported in one error box naming the line and its length.
        QCOMPARE(w.prompter.asked.size(), 1);
        QCOMPARE(w.prompter.asked[0].caption, QStringLiteral("Error"));
        QVERIFY2(w.prompter.asked[0].text.startsWith(QLatin1String("Line 1 has 79 characters")),
                 qPrintable(w.prompter.asked[0].text));
        // Nothing past the upload is sent: no query is created or started.
        for (const QString &c : std::as_const(w.commands))
            QVERIFY2(!c.startsWith(QLatin1String("CRTQMQRY")) && !c.startsWith(QLatin1String("STRQMQRY")), qPrintable(c));
        // The outfile was not created.
        QVERIFY(w.rows(QStringLiteral("SELECT * FROM QSYS2.SYSTABLES WHERE TABLE_SCHEMA = 'QGPL' AND TABLE_NAME = "
                                      "'OUT1'"))
                    .isEmpty());
    }

    void targetCheckedBeforeAnyCommand()
    {
        QueryHost host;
        QStringList commands;
        host.commandRunner().SetLogHook([&commands](const QString &c) { commands << c; });
        // HostOutput is driven directly with the host's command runner, without a window or
        // dialog.
        HostOutput output(host.commandRunner());
        sql::HostOutputTarget target;
        target.print = true;
        target.printerFile = QStringLiteral("P) OUTQ(Q");
        target.printerLibrary = QStringLiteral("QGPL");
        // The refused printer file makes run throw before the runner logs anything.
        QVERIFY_THROWS_EXCEPTION(db::HostFailure, output.run(QStringLiteral("SELECT 1 FROM SYSIBM/SYSDUMMY1"), target));
        QVERIFY(commands.isEmpty());
    }
};

QTEST_MAIN(TstHostOutput)
#include "tst_hostoutput.moc"
