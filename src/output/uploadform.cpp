/*
 * A dialog that uploads the caller's source lines into a member named by three boxes. The caller
 * sets the names, type, lines and date through setters before run() or before the user clicks Run.
 * run() builds a host::SourceUpload on the shared command runner, feeds its progress into the
 * status-bar bar and passes the boxes' texts. It catches every std::exception, shows the message
 * and returns false. runClicked() closes the dialog only when run() succeeded.
 */
#include "output/uploadform.h"
#include "ui/helppage.h"

#include "db/hostfailure.h"
#include "host/sourceupload.h"
#include "ui/mainservices.h"
#include "ui/prompt.h"
#include "ui/upperedit.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QStatusBar>
#include <QVBoxLayout>

namespace {

// Builds one name box: at most ten characters, kept in upper case, and added to the form under its
// label.
QLineEdit *nameEdit(QWidget *parent, QFormLayout *form, const QString &name, const QString &label)
{
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(name);
    edit->setMaxLength(10);
    ui::keepUpperCase(edit); // the names are checked by the upload
    form->addRow(label, edit);
    return edit;
}

} // namespace

TUploadForm::TUploadForm(host::CommandRunner &runner, ui::MainServices &services, QWidget *parent)
    : QDialog(parent), m_runner(runner), m_services(services)
{
    setObjectName(QStringLiteral("UploadForm"));
    setWindowTitle(QStringLiteral("Upload To"));
    ui::setHelpPage(this, QStringLiteral("upload.html"));
    auto *layout = new QVBoxLayout(this);
    auto *form = new QFormLayout();
    E_Member = nameEdit(this, form, QStringLiteral("E_Member"), QStringLiteral("Member"));
    E_File = nameEdit(this, form, QStringLiteral("E_File"), QStringLiteral("File"));
    E_Library = nameEdit(this, form, QStringLiteral("E_Library"), QStringLiteral("Library"));
    layout->addLayout(form);

    auto *buttons = new QHBoxLayout();
    B_upload = new QPushButton(QStringLiteral("Run"), this);
    B_upload->setObjectName(QStringLiteral("B_upload"));
    B_upload->setDefault(true);
    BitBtn1 = new QPushButton(QStringLiteral("Cancel"), this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    buttons->addStretch();
    buttons->addWidget(B_upload);
    buttons->addWidget(BitBtn1);
    layout->addLayout(buttons);

    auto *status = new QStatusBar(this);
    status->setObjectName(QStringLiteral("StatusBar1"));
    status->setSizeGripEnabled(false);
    ProgressBar = new QProgressBar(status);
    ProgressBar->setObjectName(QStringLiteral("ProgressBar"));
    // A 0..0 range makes the bar show a busy animation until the first progress callback sets a
    // real range.
    ProgressBar->setRange(0, 0);
    ProgressBar->setValue(0);
    ProgressBar->setTextVisible(false);
    status->addWidget(ProgressBar, 1);
    layout->addWidget(status);

    connect(B_upload, &QPushButton::clicked, this, &TUploadForm::runClicked);
    connect(BitBtn1, &QPushButton::clicked, this, &QDialog::reject);
}

void TUploadForm::setLibrary(const QString &library)
{
    // Upper-cases here as well, so a preset name matches what the box keeps when typed.
    E_Library->setText(library.toUpper());
}

void TUploadForm::setFile(const QString &file)
{
    E_File->setText(file.toUpper());
}

void TUploadForm::setMember(const QString &member)
{
    E_Member->setText(member.toUpper());
}

QString TUploadForm::library() const
{
    return E_Library->text();
}

QString TUploadForm::file() const
{
    return E_File->text();
}

bool TUploadForm::run()
{
    try {
        // The busy scope is destroyed when the try block is left, so the error is shown after the
        // busy indication ends.
        const ui::BusyScope busy(m_services);
        host::SourceUpload upload(m_runner);
        // A default, invalid date leaves the upload's own date in place.
        if (m_date.isValid())
            upload.setSourceDate(m_date);
        // Scales the bar to the upload's total. For example, done 40 of 200 fills it to a fifth.
        upload.setProgress([this](qsizetype done, qsizetype total) {
            ProgressBar->setRange(0, int(total));
            ProgressBar->setValue(int(done));
        });
        // The names go in as they stand in the boxes, so library() and file() later return exactly
        // what was used.
        upload.run(E_Library->text(), E_File->text(), E_Member->text(), m_sourceType, m_lines);
        return true;
    } catch (const std::exception &e) {
        // db::failureText turns the exception into the message shown to the user.
        ui::showError(this, db::failureText(e));
        return false;
    }
}

void TUploadForm::runClicked()
{
    // On failure the dialog stays open, so the user can correct the names and run again.
    if (run())
        accept();
}
