#include "ui/editorprinter.h"

#include <Qsci/qsciprinter.h>
#include <Qsci/qsciscintilla.h>
#include <QPainter>
#include <QPrinter>

namespace ui {

namespace {

class TitledPrinter : public QsciPrinter {
public:
    explicit TitledPrinter(const QString &title) : m_title(title) {}

    void formatPage(QPainter &painter, bool drawing, QRect &area, int pageNumber) override
    {
        const int line = painter.fontMetrics().height();
        if (drawing) {
            painter.drawText(area.left(), area.top() + painter.fontMetrics().ascent(), m_title);
            const QString page = QStringLiteral("Page %1").arg(pageNumber);
            painter.drawText(area.right() - painter.fontMetrics().horizontalAdvance(page),
                             area.top() + painter.fontMetrics().ascent(), page);
        }
        area.setTop(area.top() + line * 2);
    }

private:
    QString m_title;
};

} // namespace

void PrintEditorText(QsciScintilla &editor, const QString &title, QPrinter &target)
{
    TitledPrinter printer(title);
    printer.setOutputFormat(target.outputFormat());
    printer.setOutputFileName(target.outputFileName());
    printer.setPrinterName(target.printerName());
    printer.setPageLayout(target.pageLayout());
    printer.setCopyCount(target.copyCount());
    printer.setFullPage(target.fullPage());
    printer.setWrapMode(QsciScintilla::WrapWord);
    if (!printer.printRange(&editor))
        throw std::runtime_error("Printing failed.");
}

} // namespace ui
