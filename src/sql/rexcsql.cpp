/*
 * Holds the Exec Sql dialog's behaviour. The radio group switches the stacked page, and target()
 * reads the fields of both pages into one HostOutputTarget. accept() checks that target before the
 * dialog may close, and ask() runs the dialog modally and returns the target only on OK.
 */
#include "sql/rexcsql.h"

#include "ui/prompt.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QStackedWidget>

namespace sql {

TRExcSQl::TRExcSQl(QWidget *parent) : QDialog(parent)
{
    createLayout();
    connect(RG_OutType, &QButtonGroup::idClicked, this, &TRExcSQl::RG_OutTypeClick);
}

void TRExcSQl::RG_OutTypeClick(int item)
{
    // Id 1 is RB_Print as registered in createLayout; any other id, here only 0, shows the outfile
    // page.
    Pages->setCurrentWidget(item == 1 ? TS_Print : TS_File);
}

HostOutputTarget TRExcSQl::target() const
{
    HostOutputTarget t;
    // Fields of both pages are read whatever RB_Print says, since the hidden page keeps its
    // values.
    t.print = RB_Print->isChecked();
    t.file = E_File->text().trimmed();
    t.library = E_Library->text().trimmed();
    t.member = E_Member->text().trimmed();
    t.option = CB_Output->currentText();
    t.printerFile = E_PrtFile->text().trimmed();
    t.printerLibrary = E_PrtLib->text().trimmed();
    return t;
}

QWidget *TRExcSQl::fieldControl(TargetProblem::Field field) const
{
    // Maps each field HostOutput::checkTarget can name to its control; a field not listed gives
    // null and the focus stays where it is.
    const std::pair<TargetProblem::Field, QWidget *> controls[] = {
        {TargetProblem::File, E_File},           {TargetProblem::Library, E_Library},
        {TargetProblem::Member, E_Member},       {TargetProblem::Option, CB_Output},
        {TargetProblem::PrinterFile, E_PrtFile}, {TargetProblem::PrinterLibrary, E_PrtLib}};
    for (const auto &[f, control] : controls)
        if (f == field)
            return control;
    return nullptr;
}

void TRExcSQl::accept()
{
    // On a problem the dialog warns, focuses the named field and returns without closing.
    if (const auto problem = HostOutput::checkTarget(target())) {
        ui::prompter().message(this, QMessageBox::Warning, QStringLiteral("Error"), problem->text, QMessageBox::Ok,
                               QMessageBox::Ok);
        if (QWidget *control = fieldControl(problem->field))
            control->setFocus();
        return;
    }
    QDialog::accept();
}

std::optional<HostOutputTarget> TRExcSQl::ask(QWidget *parent)
{
    TRExcSQl dialog(parent);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.target();
}

} // namespace sql
