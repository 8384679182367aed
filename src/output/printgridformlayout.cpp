// The controls of "Report Properties".
#include "output/printgridform.h"
#include "ui/helppage.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>
#include <limits>

namespace output {

// Builds the dialog from top to bottom: title, row limit, orientation, buttons and progress bar.
// Object names match the member names. Landscape starts checked, so the options give landscape
// unless Portrait is picked. Print is the default button, so Enter prints. The progress bar starts
// at 0 of 1 with its text hidden until showProgress sets a real range.
void TPrintGridForm::createLayout()
{
    setObjectName(QStringLiteral("PrintGridForm"));
    setWindowTitle(QStringLiteral("Report Properties"));
    ui::setHelpPage(this, QStringLiteral("report.html"));
    auto *layout = new QVBoxLayout(this);

    auto *titleLabel = new QLabel(QStringLiteral("Title"), this);
    E_ReportTitle = new QLineEdit(this);
    E_ReportTitle->setObjectName(QStringLiteral("E_ReportTitle"));
    titleLabel->setBuddy(E_ReportTitle);
    layout->addWidget(titleLabel);
    layout->addWidget(E_ReportTitle);

    auto *rowsLabel = new QLabel(QStringLiteral("Max rows to print ( 0 = All )"), this);
    SpinEdit1 = new QSpinBox(this);
    SpinEdit1->setObjectName(QStringLiteral("SpinEdit1"));
    // Below 0 no row would print.
    SpinEdit1->setRange(0, std::numeric_limits<int>::max());
    SpinEdit1->setValue(0);
    rowsLabel->setBuddy(SpinEdit1);
    layout->addWidget(rowsLabel);
    layout->addWidget(SpinEdit1);

    RG_orientation = new QGroupBox(QStringLiteral("Orientation"), this);
    RG_orientation->setObjectName(QStringLiteral("RG_orientation"));
    auto *orientation = new QVBoxLayout(RG_orientation);
    RB_Landscape = new QRadioButton(QStringLiteral("Landscape"), RG_orientation);
    RB_Landscape->setObjectName(QStringLiteral("RB_Landscape"));
    RB_Landscape->setChecked(true);
    RB_Portrait = new QRadioButton(QStringLiteral("Portrait"), RG_orientation);
    RB_Portrait->setObjectName(QStringLiteral("RB_Portrait"));
    orientation->addWidget(RB_Landscape);
    orientation->addWidget(RB_Portrait);
    layout->addWidget(RG_orientation);

    auto *buttons = new QHBoxLayout();
    B_Preview = new QPushButton(QStringLiteral("Preview"), this);
    B_Preview->setObjectName(QStringLiteral("B_Preview"));
    B_Print = new QPushButton(QStringLiteral("Print"), this);
    B_Print->setObjectName(QStringLiteral("B_Print"));
    B_Print->setDefault(true);
    B_Close = new QPushButton(QStringLiteral("Close"), this);
    B_Close->setObjectName(QStringLiteral("B_Close"));
    buttons->addStretch();
    buttons->addWidget(B_Preview);
    buttons->addWidget(B_Print);
    buttons->addWidget(B_Close);
    layout->addLayout(buttons);

    ProgressBar = new QProgressBar(this);
    ProgressBar->setObjectName(QStringLiteral("ProgressBar"));
    ProgressBar->setRange(0, 1);
    ProgressBar->setValue(0);
    ProgressBar->setTextVisible(false);
    layout->addWidget(ProgressBar);
}

} // namespace output
