/*
 * Builds the "Sign On" dialog from a SignOnRequest: a system label, the host's message when there
 * is one, user and password fields, and a remember box, with OK and Cancel wired to accept and
 * reject. fill() copies the typed values back into a request. The destructor clears the password
 * field before the widgets go.
 */
#include "ui/signondialog.h"
#include "ui/helppage.h"

#include "ui/upperedit.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace ui {

SignOnDialog::SignOnDialog(const SignOnRequest &request, QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("SignOnDialog"));
    setWindowTitle(QStringLiteral("Sign On"));
    ui::setHelpPage(this, QStringLiteral("signon.html"));
    auto *layout = new QVBoxLayout(this);
    auto *system = new QLabel(QStringLiteral("System: %1").arg(request.system), this);
    system->setObjectName(QStringLiteral("L_System"));
    layout->addWidget(system);
    // The message label is added only for a non-empty message, so a first sign-on shows no empty
    // line.
    if (!request.message.isEmpty()) {
        auto *message = new QLabel(request.message, this);
        message->setObjectName(QStringLiteral("L_Message"));
        message->setWordWrap(true);
        message->setTextInteractionFlags(Qt::TextSelectableByMouse);
        layout->addWidget(message);
    }
    auto *form = new QFormLayout;
    // The user field starts with the request's user, is capped at 10 characters and is passed to
    // keepUpperCase. The password field always starts empty, whatever request.password holds.
    m_user = new QLineEdit(request.user, this);
    m_user->setObjectName(QStringLiteral("E_User"));
    m_user->setMaxLength(10);
    keepUpperCase(m_user);
    form->addRow(QStringLiteral("&User ID"), m_user);
    m_password = new QLineEdit(this);
    m_password->setObjectName(QStringLiteral("E_Password"));
    m_password->setEchoMode(QLineEdit::Password);
    m_password->setMaxLength(128);
    form->addRow(QStringLiteral("&Password"), m_password);
    layout->addLayout(form);
    m_remember = new QCheckBox(QStringLiteral("&Remember password"), this);
    m_remember->setObjectName(QStringLiteral("CB_Remember"));
    // The box is ticked only when remembering was asked for and a keychain is there; without a
    // keychain it is also disabled and carries the tool tip below.
    m_remember->setChecked(request.remember && request.canRemember);
    m_remember->setEnabled(request.canRemember);
    if (!request.canRemember)
        m_remember->setToolTip(QStringLiteral("No keychain service is running on this desktop."));
    layout->addWidget(m_remember);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("B_Ok"));
    buttons->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("B_Cancel"));
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    (request.user.isEmpty() ? m_user : m_password)->setFocus();
}

SignOnDialog::~SignOnDialog()
{
    // Empties the password field's text as the dialog is destroyed.
    m_password->clear();
}

void SignOnDialog::fill(SignOnRequest &request) const
{
    // The user name is trimmed; the password is taken exactly as typed, spaces included.
    request.user = m_user->text().trimmed();
    request.password = m_password->text();
    request.remember = m_remember->isChecked();
}

} // namespace ui
