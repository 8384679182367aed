/*
 * Builds the Exec Sql dialog's widgets and stores them in the public control members that
 * rexcsql.cpp reads. Two radio buttons are registered in a QButtonGroup with ids 0 and 1. A
 * stacked widget holds the outfile page and the printer page, and an OK/Cancel box sits below
 * them. Name fields share one helper that limits them to 10 upper-case characters. createLayout
 * must run before the constructor connects RG_OutType, since that group only exists afterwards.
 */
#include "sql/rexcsql.h"
#include "ui/helppage.h"

#include "ui/upperedit.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace sql {

namespace {

// A labelled edit that keeps names in upper case, at most 10 characters.
QLineEdit *nameEdit(QWidget *page, QFormLayout *form, const char *name, const QString &label)
{
    auto *edit = new QLineEdit(page);
    edit->setObjectName(QString::fromLatin1(name));
    // Ten characters is the longest IBM i system name, so longer input cannot be typed at all.
    edit->setMaxLength(10);
    edit->setMinimumWidth(110);
    ui::keepUpperCase(edit);
    form->addRow(label, edit);
    return edit;
}

QRadioButton *radio(QWidget *parent, const char *name, const QString &caption)
{
    auto *button = new QRadioButton(caption, parent);
    button->setObjectName(QString::fromLatin1(name));
    return button;
}

} // namespace

void TRExcSQl::createLayout()
{
    setObjectName(QStringLiteral("RExcSQl"));
    setWindowTitle(QStringLiteral("Exec Sql"));
    ui::setHelpPage(this, QStringLiteral("execsql.html"));
    auto *layout = new QVBoxLayout(this);
    // SetFixedSize makes the dialog take its layout's size hint, and the user cannot resize it.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    auto *group = new QGroupBox(this);
    group->setObjectName(QStringLiteral("RG_OutType"));
    auto *columns = new QHBoxLayout(group);
    RB_OutFile = radio(group, "RB_OutFile", QStringLiteral("Output file"));
    RB_Print = radio(group, "RB_Print", QStringLiteral("Print"));
    RB_OutFile->setChecked(true);
    columns->addWidget(RB_OutFile);
    columns->addWidget(RB_Print);
    // The group box only draws the frame. Exclusivity and the ids that RG_OutTypeClick receives
    // come from this QButtonGroup: 0 for the outfile and 1 for print.
    RG_OutType = new QButtonGroup(this);
    RG_OutType->addButton(RB_OutFile, 0);
    RG_OutType->addButton(RB_Print, 1);
    layout->addWidget(group);

    // Two pages without tabs: the radio group chooses between them.
    Pages = new QStackedWidget(this);
    Pages->setObjectName(QStringLiteral("PageControl1"));
    TS_File = new QWidget(Pages);
    TS_File->setObjectName(QStringLiteral("TS_File"));
    auto *fileForm = new QFormLayout(TS_File);
    E_File = nameEdit(TS_File, fileForm, "E_File", QStringLiteral("File "));
    E_Library = nameEdit(TS_File, fileForm, "E_Library", QStringLiteral("Library"));
    E_Member = nameEdit(TS_File, fileForm, "E_Member", QStringLiteral("Member"));
    // The outfile page opens with member *FIRST and option *REPLACE, the first combo item.
    E_Member->setText(QStringLiteral("*FIRST"));
    CB_Output = new QComboBox(TS_File);
    CB_Output->setObjectName(QStringLiteral("CB_Output"));
    CB_Output->addItems({QStringLiteral("*REPLACE"), QStringLiteral("*ADD")});
    CB_Output->setCurrentIndex(0);
    fileForm->addRow(QStringLiteral("Output Option"), CB_Output);
    TS_Print = new QWidget(Pages);
    TS_Print->setObjectName(QStringLiteral("TS_Print"));
    auto *printForm = new QFormLayout(TS_Print);
    E_PrtFile = nameEdit(TS_Print, printForm, "E_PrtFile", QStringLiteral("Printer file"));
    E_PrtLib = nameEdit(TS_Print, printForm, "E_PrtLib", QStringLiteral("Library"));
    // The order of the pages in the stack does not matter for switching, because RG_OutTypeClick
    // selects pages by widget, not by index.
    Pages->addWidget(TS_File);
    Pages->addWidget(TS_Print);
    Pages->setCurrentWidget(TS_File);
    layout->addWidget(Pages);

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("B_OK"));
    buttons->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("B_Cancel"));
    layout->addWidget(buttons);
    // OK goes through the overridden accept, so the target check always runs before the dialog
    // closes.
    connect(buttons, &QDialogButtonBox::accepted, this, &TRExcSQl::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &TRExcSQl::reject);
}

} // namespace sql
