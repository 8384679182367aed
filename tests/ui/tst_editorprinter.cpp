// The source printer: the dialog's page range and selection are honoured, the title names
// the job, and the text reaches the PDF as text.
#include "support/pdftext.h"
#include "ui/editorprinter.h"

#include <Qsci/qsciscintilla.h>
#include <QApplication>
#include <QFile>
#include <QPrinter>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

class TstEditorPrinter : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        if (!testsupport::havePdfTools())
            QSKIP("poppler-utils (pdftotext) is not installed");
        QVERIFY(m_dir.isValid());
        QStringList lines;
        for (int i = 1; i <= 300; ++i)
            lines << QStringLiteral("LINE%1 SOURCE").arg(i, 3, 10, QLatin1Char('0'));
        m_editor.setText(lines.join(u'\n'));
        m_editor.setTabWidth(4);
    }

    void ranges_data()
    {
        QTest::addColumn<int>("from");     // page range, 0 for all
        QTest::addColumn<int>("to");
        QTest::addColumn<int>("selFrom");  // selected lines (0-based), -1 for none
        QTest::addColumn<int>("selTo");
        QTest::addColumn<QStringList>("present");
        QTest::addColumn<QStringList>("absent");
        QTest::newRow("all pages") << 0 << 0 << -1 << -1 << QStringList{"LINE001", "LINE150", "LINE300"}
                                   << QStringList{};
        // Both ends of the range are 2, so only one page is asked for; the check below at the
        // Pages entry and the first line number depends on it.
        QTest::newRow("page 2 only") << 2 << 2 << -1 << -1 << QStringList{} << QStringList{"LINE001", "LINE300"};
        // Selected rows are 0-based, so rows 9 to 11 are the lines numbered LINE010 to LINE012,
        // and their neighbours LINE009 and LINE013 must stay out.
        QTest::newRow("selected lines") << 0 << 0 << 9 << 11 << QStringList{"LINE010", "LINE011", "LINE012"}
                                        << QStringList{"LINE009", "LINE013", "LINE300"};
    }

    void ranges()
    {
        QFETCH(int, from);
        QFETCH(int, to);
        QFETCH(int, selFrom);
        QFETCH(int, selTo);
        QFETCH(QStringList, present);
        QFETCH(QStringList, absent);
        // Each row writes its own PDF, named after its data tag, into the shared temporary
        // directory, so one row's output cannot be read by another.
        const QString pdf = m_dir.filePath(QString::fromLatin1(QTest::currentDataTag()) + QStringLiteral(".pdf"));
        QPrinter printer;
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
        // A from value of 0 leaves the printer on its default range, which prints all pages.
        if (from > 0) {
            printer.setPrintRange(QPrinter::PageRange);
            printer.setFromTo(from, to);
        }
        // The editor is shared by every row, so any selection left by an earlier row is cleared
        // first.
        m_editor.selectAll(false);
        if (selFrom >= 0) {
            // The selection ends at column 0 of the line after selTo, so the last selected line is
            // whole: rows 9 to 11 give (9,0) to (12,0).
            m_editor.setSelection(selFrom, 0, selTo + 1, 0);
            printer.setPrintRange(QPrinter::Selection);
        }
        // The job name is passed as the title; the checks below expect it only in the PDF
        // metadata, never in the printed text.
        ui::PrintEditorText(m_editor, QStringLiteral("ORVDEMO/CUSTMAST"), printer);
        const QString text = testsupport::pdfText(pdf);
        for (const QString &p : present)
            QVERIFY2(text.contains(p), qPrintable(p));
        for (const QString &a : absent)
            QVERIFY2(!text.contains(a), qPrintable(a));
        // No header line: the title names the job only.
        QVERIFY(!text.contains(QLatin1String("ORVDEMO/CUSTMAST")));
        QCOMPARE(testsupport::pdfInfo(pdf, QStringLiteral("Title")), QStringLiteral("ORVDEMO/CUSTMAST"));
        // For the page-2 row the output must hold exactly one page, and the first LINE number on
        // it must be above 20, so the page does not restart at line one.
        if (from == 2) {
            QCOMPARE(testsupport::pdfInfo(pdf, QStringLiteral("Pages")), QStringLiteral("1"));
            // The page printed is the second one: it goes on where page 1 stopped.
            const QRegularExpressionMatch m = QRegularExpression(QStringLiteral("LINE(\\d{3})")).match(text);
            QVERIFY(m.hasMatch() && m.captured(1).toInt() > 20);
        }
        QCOMPARE(m_editor.tabWidth(), 4); // the screen's setting comes back
    }

    // Pages 90 to 95 are requested; the printer is expected to throw an exception whose text
    // starts with "Nothing was printed" and to leave no PDF behind.
    void rangePastTheEndPrintsNothing()
    {
        const QString pdf = m_dir.filePath(QStringLiteral("past.pdf"));
        QPrinter printer;
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
        printer.setPrintRange(QPrinter::PageRange);
        printer.setFromTo(90, 95);
        m_editor.selectAll(false);
        QString error;
        // If no exception is thrown, error stays empty and the startsWith check below fails.
        try {
            ui::PrintEditorText(m_editor, QStringLiteral("ORVDEMO/CUSTMAST"), printer);
        } catch (const std::exception &e) {
            error = QString::fromUtf8(e.what());
        }
        QVERIFY2(error.startsWith(QLatin1String("Nothing was printed")), qPrintable(error));
        QVERIFY(!QFile::exists(pdf));
        // Even on failure the editor's tab width must be back at the 4 set in initTestCase.
        QCOMPARE(m_editor.tabWidth(), 4);
    }

private:
    // The temporary directory and the 300-line editor are made once and reused by every test in
    // the class.
    QTemporaryDir m_dir;
    QsciScintilla m_editor;
};

QTEST_MAIN(TstEditorPrinter)
#include "tst_editorprinter.moc"
