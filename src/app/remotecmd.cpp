/*
 * Builds the remote command dialog and runs its command. The constructor lays out the command
 * line, an Execution Mode pair with native checked, RUN and Close buttons, and a read-only message
 * box. RUN calls run(), which hands the typed text to one of the two runners passed in. It then
 * writes either "Done" or the caught exception's text into the box, and message() returns that
 * text, so the last outcome can be read back.
 */
#include "app/remotecmd.h"
#include "ui/helppage.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

// The runners are moved in and kept for the dialog's life, and run() chooses between them at each
// click.
TRemoteCmd::TRemoteCmd(Runner native, Runner sqlContext, QWidget *parent)
    : QDialog(parent), m_native(std::move(native)), m_sqlContext(std::move(sqlContext))
{
    setObjectName(QStringLiteral("RemoteCmd"));
    setWindowTitle(QStringLiteral("Remote Command"));
    ui::setHelpPage(this, QStringLiteral("remotecmd.html"));
    auto *layout = new QVBoxLayout(this);
    // SetFixedSize makes the dialog take its layout's size hint, so the user cannot resize it.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    auto *commandLabel = new QLabel(QStringLiteral("Remote command to Run"), this);
    m_command = new QLineEdit(this);
    m_command->setObjectName(QStringLiteral("E_RmtCmd"));
    m_command->setMinimumWidth(420);
    commandLabel->setBuddy(m_command);
    layout->addWidget(commandLabel);
    layout->addWidget(m_command);

    auto *middle = new QHBoxLayout();
    auto *mode = new QGroupBox(QStringLiteral("Execution Mode"), this);
    mode->setObjectName(QStringLiteral("RG_Mode"));
    auto *modeLayout = new QVBoxLayout(mode);
    m_nativeMode = new QRadioButton(QStringLiteral("Native Mode "), mode);
    m_nativeMode->setObjectName(QStringLiteral("RB_Native"));
    // Native starts checked. Both buttons share the group box as parent, so they exclude each
    // other, and run() tests only m_nativeMode.
    m_nativeMode->setChecked(true);
    auto *sqlMode = new QRadioButton(QStringLiteral("SQL Context"), mode);
    sqlMode->setObjectName(QStringLiteral("RB_SQLContext"));
    modeLayout->addWidget(m_nativeMode);
    modeLayout->addWidget(sqlMode);
    middle->addWidget(mode);
    middle->addStretch();
    auto *buttons = new QVBoxLayout();
    auto *runButton = new QPushButton(QStringLiteral("RUN"), this);
    runButton->setObjectName(QStringLiteral("B_Run"));
    // RUN is the default button, so pressing Enter runs the command.
    runButton->setDefault(true);
    auto *closeButton = new QPushButton(QStringLiteral("Close"), this);
    closeButton->setObjectName(QStringLiteral("B_Close"));
    buttons->addWidget(runButton);
    buttons->addWidget(closeButton);
    buttons->addStretch();
    middle->addLayout(buttons);
    layout->addLayout(middle);

    auto *messageLabel = new QLabel(QStringLiteral("Message"), this);
    m_result = new QPlainTextEdit(this);
    m_result->setObjectName(QStringLiteral("ResText"));
    m_result->setReadOnly(true);
    m_result->setFixedHeight(120);
    messageLabel->setBuddy(m_result);
    layout->addWidget(messageLabel);
    layout->addWidget(m_result);

    connect(runButton, &QPushButton::clicked, this, &TRemoteCmd::run);
    connect(closeButton, &QPushButton::clicked, this, &QDialog::reject);
}

void TRemoteCmd::run()
{
    m_result->clear();
    // The old message is cleared and painted at once, before the runner blocks, so no stale result
    // shows while the command runs.
    m_result->repaint();
    // The text is passed on without trimming or case change.
    const QString command = m_command->text();
    // Errors stay in the dialog: the user reads the host's message and tries again.
    try {
        (m_nativeMode->isChecked() ? m_native : m_sqlContext)(command);
        m_result->setPlainText(QStringLiteral("Done"));
    } catch (const std::exception &e) {
        m_result->setPlainText(QString::fromUtf8(e.what()));
    }
}

QString TRemoteCmd::message() const
{
    return m_result->toPlainText();
}
