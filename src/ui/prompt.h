#pragma once

#include <QFont>
#include <QList>
#include <QMessageBox>
#include <QString>
#include <QUrl>
#include <functional>

class QPrinter;
class QWidget;

namespace ui {

// A change the host did not take, put to the user: per field the user's value, the value it
// had when read, and the host's current one.
struct ReconcileRequest {
    QString table;   // LIB/FILE
    QString change;  // "Insert", "Modify" or "Delete"
    QString message; // why it was not applied
    bool rowDeleted = false; // the host no longer has the row
    struct Field {
        QString name, mine, original, current;
    };
    QList<Field> fields;
};

// Skip: the change stays pending. Overwrite: the user's values go over the host's current
// row. Discard: the change is dropped and the host's row shown. Abort: this and the rest stay
// pending.
enum class ReconcileAction { Skip, Overwrite, Discard, Abort };

// What a print dialog offers beyond the printer and copies: only what the caller then does.
struct PrintChoices {
    bool pageRange = true; // "Pages from ... to"
    bool selection = false; // "Selection"
};

// A sign-on to a host system: the user and password typed, and whether the password is to be
// remembered in the desktop's keychain. `message` says why it is asked again (the host's text
// after a failed sign-on).
struct SignOnRequest {
    QString system;
    QString user;
    QString password;
    bool remember = false;
    bool canRemember = true; // a keychain is there to remember in
    QString message;
};

// The one seam through which the program asks the user something or hands something to the
// desktop: message boxes, font and file dialogs, shell requests. The product shows real
// dialogs; tests install a prompter that answers from a script.
class Prompter {
public:
    virtual ~Prompter() = default;

    virtual QMessageBox::StandardButton message(QWidget *parent, QMessageBox::Icon icon, const QString &caption,
                                                const QString &text, QMessageBox::StandardButtons buttons,
                                                QMessageBox::StandardButton defaultButton) = 0;
    // False when the user cancels; font is changed only on true.
    virtual bool chooseFont(QWidget *parent, QFont &font, const QString &caption) = 0;
    // Empty when the user cancels. `filter` is in Qt's form ("Sql File (*.sql);;Any file (*)");
    // `selectedFilter` is the entry chosen when the dialog opens, empty for the first.
    // Without `confirmOverwrite` an existing file is taken without asking.
    virtual QString saveFileName(QWidget *parent, const QString &caption, const QString &directory,
                                 const QString &filter, const QString &selectedFilter = {},
                                 bool confirmOverwrite = true) = 0;
    virtual QString openFileName(QWidget *parent, const QString &caption, const QString &directory,
                                 const QString &filter, const QString &selectedFilter = {}) = 0;
    // The print dialog: false when the user cancels; the printer is set up on true, with the
    // page range (fromPage/toPage) and the print range the user chose among `offer`.
    virtual bool choosePrinter(QWidget *parent, QPrinter &printer, PrintChoices offer) = 0;
    bool choosePrinter(QWidget *parent, QPrinter &printer) { return choosePrinter(parent, printer, PrintChoices{}); }
    // A print preview of what `paint` draws on the printer it is given; the user may print
    // from it. True when the user printed.
    virtual bool previewPrint(QWidget *parent, QPrinter &printer, const std::function<void(QPrinter *)> &paint) = 0;
    // Opens a document or address with the desktop ("open" verb); false when it could not.
    virtual bool openExternally(const QUrl &url) = 0;
    // Prints a file the program wrote: plain text straight to the default printer, any other
    // kind opened with the desktop for the user to print from there. False when it could not.
    virtual bool printFile(QWidget *parent, const QString &path, bool plainText) = 0;
    // The reconcile dialog for one change the host did not take.
    virtual ReconcileAction reconcile(QWidget *parent, const ReconcileRequest &request) = 0;
    // The sign-on dialog: false when the user cancels; user, password and remember are set
    // on true.
    virtual bool signOn(QWidget *parent, SignOnRequest &request) = 0;
};

// The prompter in use (the dialog one unless a test installed another).
Prompter &prompter();
// Installs a prompter; nullptr restores the dialog one. The caller keeps ownership.
void setPrompter(Prompter *prompter);

// The program's usual boxes.
// "Confirmation", question icon, Yes/No with No as default; true for Yes.
bool confirm(QWidget *parent, const QString &text);
// "Error", error icon, OK.
void showError(QWidget *parent, const QString &text);
// "Information", information icon, OK.
void showInformation(QWidget *parent, const QString &text);

// Runs an action handler the way the application's default error display would: an
// exception ends the handler and its text is shown in an "Error" box; the program goes on.
void guarded(QWidget *parent, const std::function<void()> &handler);

} // namespace ui
