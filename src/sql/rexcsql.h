#pragma once

#include "sql/hostoutput.h"

#include <QDialog>

class QButtonGroup;
class QComboBox;
class QLineEdit;
class QRadioButton;
class QStackedWidget;
class QWidget;

namespace sql {

// "Exec Sql": where "Create AS/400 Output" sends the result, an outfile member or a printer
// file. The two pages keep their values when the other is chosen. OK is taken only when
// every name of the chosen page is one CL takes; else the wrong field is named and gets
// the focus, and the dialog stays open.
class TRExcSQl : public QDialog {
    Q_OBJECT

public:
    explicit TRExcSQl(QWidget *parent = nullptr);

    // The chosen output as typed, names trimmed.
    HostOutputTarget target() const;
    // Shows the dialog modally; the target when the user pressed OK.
    static std::optional<HostOutputTarget> ask(QWidget *parent);

    void accept() override;

    // Controls, by their component names.
    QRadioButton *RB_OutFile = nullptr; // item 0 of RG_OutType
    QRadioButton *RB_Print = nullptr;   // item 1 of RG_OutType
    QButtonGroup *RG_OutType = nullptr;
    QStackedWidget *Pages = nullptr;
    QWidget *TS_File = nullptr;
    QWidget *TS_Print = nullptr;
    QLineEdit *E_File = nullptr;
    QLineEdit *E_Library = nullptr;
    QLineEdit *E_Member = nullptr;
    QComboBox *CB_Output = nullptr;
    QLineEdit *E_PrtFile = nullptr;
    QLineEdit *E_PrtLib = nullptr;

private:
    void createLayout();
    void RG_OutTypeClick(int item);
    QWidget *fieldControl(TargetProblem::Field field) const;
};

} // namespace sql
