/*
 * Routes every user prompt through a replaceable Prompter: prompter() returns the one installed
 * with setPrompter, or else a built-in one that shows real Qt dialogs. confirm, showError and
 * showInformation build their message boxes through that same prompter. guarded runs a handler and
 * reports a std::exception's message as an error, so an installed prompter sees these messages
 * too.
 */
#include "ui/prompt.h"

#include "ui/reconciledialog.h"
#include "ui/signondialog.h"

#include <QDesktopServices>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDialog>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QProcess>

namespace ui {

namespace {

class DialogPrompter : public Prompter {
public:
    QMessageBox::StandardButton message(QWidget *parent, QMessageBox::Icon icon, const QString &caption,
                                        const QString &text, QMessageBox::StandardButtons buttons,
                                        QMessageBox::StandardButton defaultButton) override
    {
        QMessageBox box(icon, caption, text, buttons, parent);
        box.setDefaultButton(defaultButton);
        // exec reports the pressed button as an int, which maps back onto StandardButton.
        return QMessageBox::StandardButton(box.exec());
    }

    bool chooseFont(QWidget *parent, QFont &font, const QString &caption) override
    {
        bool ok = false;
        const QFont chosen = QFontDialog::getFont(&ok, font, parent, caption);
        // A cancelled dialog leaves the caller's font untouched.
        if (ok)
            font = chosen;
        return ok;
    }

    QString saveFileName(QWidget *parent, const QString &caption, const QString &directory, const QString &filter,
                         const QString &selectedFilter, bool confirmOverwrite) override
    {
        // A copy, since the file dialog writes the user's chosen filter back through the pointer;
        // that choice is not passed on to the caller.
        QString selected = selectedFilter;
        return QFileDialog::getSaveFileName(parent, caption, directory, filter, &selected,
                                            confirmOverwrite ? QFileDialog::Options()
                                                             : QFileDialog::DontConfirmOverwrite);
    }

    QString openFileName(QWidget *parent, const QString &caption, const QString &directory, const QString &filter,
                         const QString &selectedFilter) override
    {
        QString selected = selectedFilter;
        return QFileDialog::getOpenFileName(parent, caption, directory, filter, &selected);
    }

    bool choosePrinter(QWidget *parent, QPrinter &printer, PrintChoices offer) override
    {
        QPrintDialog dialog(&printer, parent);
        dialog.setOption(QAbstractPrintDialog::PrintPageRange, offer.pageRange);
        dialog.setOption(QAbstractPrintDialog::PrintSelection, offer.selection);
        // Printing only the current page is never offered, whatever the caller asks.
        dialog.setOption(QAbstractPrintDialog::PrintCurrentPage, false);
        return dialog.exec() == QDialog::Accepted;
    }

    bool previewPrint(QWidget *parent, QPrinter &printer, const std::function<void(QPrinter *)> &paint) override
    {
        QPrintPreviewDialog dialog(&printer, parent);
        // paint is captured by reference; the dialog lives only within this call, so the callback
        // cannot outlive it.
        QObject::connect(&dialog, &QPrintPreviewDialog::paintRequested, &dialog, [&](QPrinter *target) { paint(target); });
        // The preview paints on the same printer it prints on; printing from it accepts it.
        return dialog.exec() == QDialog::Accepted;
    }

    bool openExternally(const QUrl &url) override { return QDesktopServices::openUrl(url); }

    bool printFile(QWidget *parent, const QString &path, bool plainText) override
    {
        // Files that are not plain text go to the desktop's associated application, which does the
        // printing; true then means only that it opened.
        if (!plainText) {
            if (!openExternally(QUrl::fromLocalFile(path))) {
                showError(parent, QStringLiteral("No application opens %1; open it yourself to print it.").arg(path));
                return false;
            }
            showInformation(parent, QStringLiteral("%1 was opened in the application that shows it; print it "
                                                   "from there.")
                                        .arg(QFileInfo(path).fileName()));
            return true;
        }
        // The default CUPS printer; the name goes as an argument, never through a shell.
        QProcess lp;
        // The -- ends lp's options, so a path starting with a dash is still taken as a file name.
        lp.start(QStringLiteral("lp"), {QStringLiteral("--"), path});
        if (!lp.waitForStarted()) {
            showError(parent, QStringLiteral("Cannot print %1: the print command lp is not available (%2). Install "
                                             "CUPS or print the file from another application.")
                                  .arg(path, lp.errorString()));
            return false;
        }
        // Nothing is sent on standard input, so the write channel is closed at once.
        lp.closeWriteChannel();
        // Waits up to 60 seconds; a timeout, a crash or a non-zero exit each count as failure,
        // reported with lp's own error text when it wrote any.
        if (!lp.waitForFinished(60000) || lp.exitStatus() != QProcess::NormalExit || lp.exitCode() != 0) {
            const QString reason = QString::fromLocal8Bit(lp.readAllStandardError()).trimmed();
            showError(parent, QStringLiteral("Cannot print %1: %2")
                                  .arg(path, reason.isEmpty() ? QStringLiteral("the print command failed.") : reason));
            return false;
        }
        return true;
    }

    ReconcileAction reconcile(QWidget *parent, const ReconcileRequest &request) override
    {
        ReconcileDialog dialog(request, parent);
        dialog.exec();
        // The dialog's choice is returned however it was closed, so ReconcileDialog decides what a
        // dismissal means.
        return dialog.choice();
    }

    bool signOn(QWidget *parent, SignOnRequest &request) override
    {
        SignOnDialog dialog(request, parent);
        if (dialog.exec() != QDialog::Accepted)
            return false;
        // The request is filled only on acceptance; a cancelled sign-on leaves it as it was given.
        dialog.fill(request);
        return true;
    }
};

DialogPrompter &dialogPrompter()
{
    // Built on first use and kept for the program's lifetime.
    static DialogPrompter p;
    return p;
}

// Not owned: setPrompter stores only the pointer, so the caller keeps the prompter alive while it
// is installed; null brings back the dialogs.
Prompter *current = nullptr;

} // namespace

Prompter &prompter()
{
    return current ? *current : dialogPrompter();
}

void setPrompter(Prompter *p)
{
    current = p;
}

bool confirm(QWidget *parent, const QString &text)
{
    // No is the default button, so pressing Enter declines.
    return prompter().message(parent, QMessageBox::Question, QStringLiteral("Confirmation"), text,
                              QMessageBox::Yes | QMessageBox::No, QMessageBox::No)
           == QMessageBox::Yes;
}

void showError(QWidget *parent, const QString &text)
{
    prompter().message(parent, QMessageBox::Critical, QStringLiteral("Error"), text, QMessageBox::Ok, QMessageBox::Ok);
}

void showInformation(QWidget *parent, const QString &text)
{
    prompter().message(parent, QMessageBox::Information, QStringLiteral("Information"), text, QMessageBox::Ok,
                       QMessageBox::Ok);
}

void guarded(QWidget *parent, const std::function<void()> &handler)
{
    // Only std::exception and its subclasses are caught; what() is read as UTF-8.
    try {
        handler();
    } catch (const std::exception &e) {
        showError(parent, QString::fromUtf8(e.what()));
    }
}

} // namespace ui
