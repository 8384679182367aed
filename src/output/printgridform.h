#pragma once

#include "output/gridreport.h"

#include <QDialog>
#include <QPointer>

class QLineEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QGroupBox;
class QTableView;

namespace output {

// Tells the user when the page range asked for lay past the report, so nothing was printed.
void reportNothingPrinted(QWidget *parent, const GridPrinted &printed);

// "Report Properties": prints a grid as a ruled report with a title, a most number of rows and
// an orientation, through the print dialog or a preview. Print leaves the dialog open; the
// user closes it.
class TPrintGridForm : public QDialog {
    Q_OBJECT

public:
    explicit TPrintGridForm(QTableView *grid, QWidget *parent = nullptr);

    void setTitle(const QString &title);
    QString title() const;

    // Action handlers
    void B_PrintClick();
    void B_PreviewClick();

    // Controls, by their component names.
    QLineEdit *E_ReportTitle = nullptr;
    QSpinBox *SpinEdit1 = nullptr;
    QGroupBox *RG_orientation = nullptr;
    QRadioButton *RB_Landscape = nullptr;
    QRadioButton *RB_Portrait = nullptr;
    QPushButton *B_Print = nullptr;
    QPushButton *B_Preview = nullptr;
    QPushButton *B_Close = nullptr;
    QProgressBar *ProgressBar = nullptr;

private:
    void createLayout();
    GridPrint options() const;
    // Prints on a printer set up already; false when it failed (the error is shown).
    bool print(QPrinter &printer, bool preview);
    void showProgress(qint64 printed, qint64 known);

    QPointer<QTableView> m_grid;
};

} // namespace output
