#pragma once

#include "export/writer.h"

#include <QDialog>
#include <optional>

class QAbstractItemView;
class QAction;
class QButtonGroup;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QProgressDialog;
class QPushButton;
class QRadioButton;
class QTabWidget;

namespace dataexport {
class ExportSource;
}
namespace ui {
class Settings;
}

namespace output {

// The rows of a grid with a selected cell, ascending: what "Only selected rows" exports.
QList<int> selectedGridRows(const QAbstractItemView *grid);

// "Export As...": writes the rows of a window to a file in one of the export formats, or
// copies them to the clipboard, then may have the desktop open or print the file. The options
// of each format start from the defaults kept in the configuration ("Set as Default"); the
// folder of the last export is remembered. A successful export closes the dialog (accepted);
// a cancelled or failed one leaves it open with nothing written.
class TExportForm : public QDialog {
    Q_OBJECT

public:
    TExportForm(ui::Settings &settings, dataexport::ExportSource &source, QWidget *parent = nullptr);

    // The format chosen in RG_Type; nullopt while none is.
    std::optional<dataexport::Format> format() const;
    // The options the writer gets for the chosen format, as the pages set them.
    dataexport::ExportOptions options() const;

    // Action handlers
    void ExportExecute();
    void ExportOpenExecute();
    void ExportPrintExecute();
    void typeClicked();
    void cellsAsTextClicked();
    // The parameter pages; each "Set as Default" keeps the settings of its page.
    enum class ParamPage { None, Html, Excel, Rtf };
    void storeDefaults(ParamPage page);

    // Controls, by their component names.
    QTabWidget *PageControl = nullptr;
    QWidget *TS_Type = nullptr;
    QWidget *TS_HTML = nullptr;
    QWidget *TS_Excel = nullptr;
    QWidget *TS_RTF = nullptr;
    QGroupBox *RG_Type = nullptr;
    QButtonGroup *RG_TypeItems = nullptr; // ids are the formats' numbers
    QGroupBox *RG_ExportSelect = nullptr;
    QRadioButton *RB_AllRows = nullptr;
    QRadioButton *RB_SelectedRows = nullptr;
    QLineEdit *E_HTMLTitle = nullptr;
    QComboBox *CB_HTMLTemplate = nullptr;
    QCheckBox *CK_HTMLGridLines = nullptr;
    QCheckBox *CK_HTMLBoldHeaders = nullptr;
    QCheckBox *CK_HTMLAutoLink = nullptr;
    QCheckBox *CK_HTMLOddRowColoring = nullptr;
    QCheckBox *CK_HTMLDisplayTitle = nullptr;
    QPushButton *B_HTMLDefault = nullptr;
    QComboBox *LB_XLSVersion = nullptr;
    QCheckBox *CK_XLSCellsAsText = nullptr;
    QCheckBox *CK_XLSColumnWidth = nullptr;
    QCheckBox *CK_XLSUseBorder = nullptr;
    QCheckBox *CK_XLSOnlyNumeric = nullptr;
    QPushButton *B_XLSDefault = nullptr;
    QComboBox *CB_RTFTemplate = nullptr;
    QCheckBox *CK_RTFGridLines = nullptr;
    QCheckBox *CK_RTFOddRowColoring = nullptr;
    QPushButton *B_RTFDefault = nullptr;
    QPushButton *B_Export = nullptr;
    QPushButton *B_ExportOpen = nullptr;
    QPushButton *B_ExportPrint = nullptr;
    QAction *Export = nullptr;
    QAction *ExportOpen = nullptr;
    QAction *ExportPrint = nullptr;

public slots:
    void reject() override;

private:
    void createLayout();
    void loadSettings();
    // Runs the export; the file written ("" for the clipboard), nullopt when nothing was.
    std::optional<QString> exportRows();
    // The file to write through the save dialog; empty when the user cancelled.
    QString chooseFile(dataexport::Format format);
    // Writes the rows; false when cancelled or failed (the error shown).
    bool write(dataexport::Format format, const QString &fileName);

    ui::Settings &m_settings;
    dataexport::ExportSource &m_source;
    QProgressDialog *m_progress = nullptr; // while rows are written
};

} // namespace output
