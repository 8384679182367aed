#pragma once

// A prompter for tests: answers questions from a script and records what was asked.
#include "ui/prompt.h"

#include <QList>
#include <QPrinter>
#include <QStringList>
#include <QTest>
#include <optional>

namespace testsupport {

class ScriptedPrompter : public ui::Prompter {
public:
    struct Asked {
        QMessageBox::Icon icon;
        QString caption;
        QString text;
        QMessageBox::StandardButtons buttons;
        QMessageBox::StandardButton defaultButton;
    };

    ScriptedPrompter() { ui::setPrompter(this); }
    ~ScriptedPrompter() override { ui::setPrompter(nullptr); }

    // Answers for the next message boxes, in order; when none is left the default button is taken.
    QList<QMessageBox::StandardButton> answers;
    QList<Asked> asked;
    // Font dialog: the font to choose, or none to cancel.
    std::optional<QFont> fontAnswer;
    QStringList fileAnswers; // save/open dialogs; empty string cancels
    struct FileDialog {
        QString caption, filter, selectedFilter;
        bool confirmOverwrite = true;
        QString directory;
    };
    QList<FileDialog> fileDialogs;
    QList<QUrl> opened;

    QMessageBox::StandardButton message(QWidget *, QMessageBox::Icon icon, const QString &caption, const QString &text,
                                        QMessageBox::StandardButtons buttons,
                                        QMessageBox::StandardButton defaultButton) override
    {
        asked.append({icon, caption, text, buttons, defaultButton});
        return answers.isEmpty() ? defaultButton : answers.takeFirst();
    }

    bool chooseFont(QWidget *, QFont &font, const QString &) override
    {
        if (!fontAnswer)
            return false;
        font = *fontAnswer;
        return true;
    }

    QString saveFileName(QWidget *, const QString &caption, const QString &directory, const QString &filter,
                         const QString &selectedFilter, bool confirmOverwrite) override
    {
        fileDialogs.append({caption, filter, selectedFilter, confirmOverwrite, directory});
        return fileAnswers.isEmpty() ? QString() : fileAnswers.takeFirst();
    }

    QString openFileName(QWidget *, const QString &caption, const QString &directory, const QString &filter,
                         const QString &selectedFilter) override
    {
        fileDialogs.append({caption, filter, selectedFilter, true, directory});
        return fileAnswers.isEmpty() ? QString() : fileAnswers.takeFirst();
    }

    // Print dialog: a PDF file to print into, or empty to cancel; a page range (0, 0 for
    // all pages) and the Selection choice as the user set them. The offers are kept.
    QString printAnswer;
    std::pair<int, int> printPages{0, 0};
    bool printSelection = false;
    QList<ui::PrintChoices> printOffers;
    bool choosePrinter(QWidget *, QPrinter &printer, ui::PrintChoices offer) override
    {
        printOffers << offer;
        if (printAnswer.isEmpty())
            return false;
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(printAnswer);
        if (offer.pageRange && printPages.first > 0) {
            printer.setPrintRange(QPrinter::PageRange);
            printer.setFromTo(printPages.first, printPages.second);
        }
        if (offer.selection && printSelection)
            printer.setPrintRange(QPrinter::Selection);
        return true;
    }

    // Print preview: the pages are painted into this PDF file (as the preview would show
    // them); `previewPrints` says whether the user then prints from the preview.
    QString previewAnswer;
    bool previewPrints = false;
    int previews = 0;
    bool previewPrint(QWidget *, QPrinter &printer, const std::function<void(QPrinter *)> &paint) override
    {
        ++previews;
        if (!previewAnswer.isEmpty()) {
            QPrinter shown(QPrinter::HighResolution);
            shown.setOutputFormat(QPrinter::PdfFormat);
            shown.setOutputFileName(previewAnswer);
            shown.setPageLayout(printer.pageLayout());
            paint(&shown);
        }
        if (previewPrints)
            paint(&printer);
        return previewPrints;
    }

    bool openExternally(const QUrl &url) override
    {
        opened << url;
        return true;
    }

    // Print requests for files: the path and whether it went as plain text.
    struct PrintedFile {
        QString path;
        bool plainText = false;
    };
    QList<PrintedFile> printedFiles;
    bool printFile(QWidget *, const QString &path, bool plainText) override
    {
        printedFiles.append({path, plainText});
        return true;
    }

    // Reconcile dialog: answers in order, Skip when none is left; the requests are kept.
    QList<ui::ReconcileAction> reconcileAnswers;
    QList<ui::ReconcileRequest> reconciled;
    ui::ReconcileAction reconcile(QWidget *, const ui::ReconcileRequest &request) override
    {
        reconciled << request;
        return reconcileAnswers.isEmpty() ? ui::ReconcileAction::Skip : reconcileAnswers.takeFirst();
    }

    // Sign-on answers in turn: user and password, or cancel when the list is used up.
    struct SignOnAnswer {
        QString user, password;
        bool remember = false;
    };
    QList<SignOnAnswer> signOnAnswers;
    QList<ui::SignOnRequest> signOnsAsked;
    bool signOn(QWidget *, ui::SignOnRequest &request) override
    {
        signOnsAsked << request;
        if (signOnAnswers.isEmpty())
            return false;
        const SignOnAnswer a = signOnAnswers.takeFirst();
        request.user = a.user;
        request.password = a.password;
        request.remember = a.remember;
        return true;
    }

    QStringList texts() const
    {
        QStringList t;
        for (const Asked &a : asked)
            t << a.text;
        return t;
    }
};

} // namespace testsupport
