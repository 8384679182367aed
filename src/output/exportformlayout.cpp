// The export dialog's pages, controls and buttons.
#include "output/exportform.h"
#include "ui/helppage.h"
#include "ui/icons.h"

#include <QAction>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace output {

namespace {

// The type list: the ten formats in their old order, the workbook added last.
const char *const TypeItems[] = {"HTML", "Microsoft Excel", "Microsoft Word", "Text",      "CSV",
                                 "Tab-Separated ", "RTF", "DIF Format", "SYLK Format", "Clipboard",
                                 "Excel Workbook (XLSX)"};
// Three radio columns on the "Export type" page.
constexpr int TypeColumns = 3;

// Item indexes are stored as settings and passed as template or version numbers in the options, so
// the order here matters.
const char *const HtmlTemplates[] = {"Standard", "Black and White", "Classic", "Colorful",
                                     "Dark",     "Gray",            "MSMoney", "Olive"};
const char *const RtfTemplates[] = {"Standard", "Classic", "Colorful", "Gray"};
const char *const XlsVersions[] = {"2.1", "3.0", "4.0", "5.0"};

// Tabs are added in creation order. The constructor and typeClicked find them again by indexOf.
QWidget *newPage(QTabWidget *pages, const char *name, const char *caption)
{
    auto *page = new QWidget(pages);
    page->setObjectName(QString::fromLatin1(name));
    pages->addTab(page, QString::fromLatin1(caption));
    return page;
}

// N is deduced from the array, so every item is added. An empty hint leaves the tooltip blank.
template <std::size_t N>
QComboBox *newCombo(QWidget *parent, const char *name, const char *const (&items)[N], const QString &hint = {})
{
    auto *combo = new QComboBox(parent);
    combo->setObjectName(QString::fromLatin1(name));
    for (const char *item : items)
        combo->addItem(QString::fromLatin1(item));
    combo->setToolTip(hint);
    return combo;
}

// box names the member that the checks lambda fills, so the member stays null until createLayout
// runs.
struct CheckInfo {
    QCheckBox *TExportForm::*box;
    const char *name;
    const char *caption;
    const char *hint;
};

// The array order is the order the boxes appear in the "Params" group.
const CheckInfo HtmlChecks[] = {
    {&TExportForm::CK_HTMLGridLines, "CK_HTMLGridLines", "Show Grid Lines", ""},
    {&TExportForm::CK_HTMLBoldHeaders, "CK_HTMLBoldHeaders", "Bold Headers", ""},
    {&TExportForm::CK_HTMLAutoLink, "CK_HTMLAutoLink", "Auto Link", ""},
    {&TExportForm::CK_HTMLOddRowColoring, "CK_HTMLOddRowColoring", "Odd Row Coloring", ""},
    {&TExportForm::CK_HTMLDisplayTitle, "CK_HTMLDisplayTitle", "Display Title", ""},
};
const CheckInfo XlsChecks[] = {
    {&TExportForm::CK_XLSCellsAsText, "CK_XLSCellsAsText", "Cells As Text", "Every column is handled as a string"},
    {&TExportForm::CK_XLSColumnWidth, "CK_XLSColumnWidth", "Set Column Width", ""},
    {&TExportForm::CK_XLSUseBorder, "CK_XLSUseBorder", "Use Border", ""},
    {&TExportForm::CK_XLSOnlyNumeric, "CK_XLSOnlyNumeric", "Only Numeric fields as Number",
     "When checked only numeric fields of output are handled as a number. When non checked, every value that is a "
     "number is considered numeric"},
};
const CheckInfo RtfChecks[] = {
    {&TExportForm::CK_RTFGridLines, "CK_RTFGridLines", "Show Grid Lines", ""},
    {&TExportForm::CK_RTFOddRowColoring, "CK_RTFOddRowColoring", "Odd Row Coloring", ""},
};

QPushButton *newButton(QWidget *parent, const char *name, const QString &caption, const QString &hint = {})
{
    auto *button = new QPushButton(caption, parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setToolTip(hint);
    return button;
}

} // namespace

void TExportForm::createLayout()
{
    setObjectName(QStringLiteral("ExportForm"));
    setWindowTitle(QStringLiteral("Export As..."));
    ui::setHelpPage(this, QStringLiteral("export.html"));
    auto *layout = new QVBoxLayout(this);

    PageControl = new QTabWidget(this);
    PageControl->setObjectName(QStringLiteral("PageControl"));
    layout->addWidget(PageControl, 1);

    // Page "Export type": the formats in three columns, filled column by column, and the rows.
    TS_Type = newPage(PageControl, "TS_Type", "Export type");
    auto *typeLayout = new QVBoxLayout(TS_Type);
    RG_Type = new QGroupBox(QStringLiteral("Export Format"), TS_Type);
    RG_Type->setObjectName(QStringLiteral("RG_Type"));
    auto *typeGrid = new QGridLayout(RG_Type);
    // The group is exclusive and starts with no button checked, so format() is nullopt until the
    // user picks one.
    RG_TypeItems = new QButtonGroup(this);
    RG_TypeItems->setObjectName(QStringLiteral("RG_TypeItems"));
    const int items = int(std::size(TypeItems));
    // Ceiling division. With 11 items and 3 columns, perColumn is (11+2)/3 = 4. Items 0–3 fill
    // column 0, 4–7 column 1 and 8–10 column 2.
    const int perColumn = (items + TypeColumns - 1) / TypeColumns;
    for (int i = 0; i < items; ++i) {
        auto *button = new QRadioButton(QString::fromLatin1(TypeItems[i]), RG_Type);
        button->setObjectName(QStringLiteral("RG_Type_%1").arg(i));
        typeGrid->addWidget(button, i % perColumn, i / perColumn);
        // format() casts this id to Format, so TypeItems must follow Format's numbering. Inserting
        // an item shifts every later format.
        RG_TypeItems->addButton(button, i);
    }
    typeLayout->addWidget(RG_Type);
    RG_ExportSelect = new QGroupBox(QStringLiteral("Selection"), TS_Type);
    RG_ExportSelect->setObjectName(QStringLiteral("RG_ExportSelect"));
    auto *selectLayout = new QHBoxLayout(RG_ExportSelect);
    RB_AllRows = new QRadioButton(QStringLiteral("All Rows"), RG_ExportSelect);
    RB_AllRows->setObjectName(QStringLiteral("RB_AllRows"));
    RB_AllRows->setChecked(true);
    RB_SelectedRows = new QRadioButton(QStringLiteral("Only selected rows"), RG_ExportSelect);
    RB_SelectedRows->setObjectName(QStringLiteral("RB_SelectedRows"));
    selectLayout->addWidget(RB_AllRows);
    selectLayout->addWidget(RB_SelectedRows);
    typeLayout->addWidget(RG_ExportSelect);
    typeLayout->addStretch(1);

    // The generic list parameter accepts any of the three CheckInfo arrays. Each box is stored
    // into its member through the pointer.
    auto checks = [this](QWidget *parent, const auto &list) {
        auto *group = new QGroupBox(QStringLiteral("Params"), parent);
        auto *groupLayout = new QVBoxLayout(group);
        for (const CheckInfo &c : list) {
            auto *box = new QCheckBox(QString::fromLatin1(c.caption), group);
            box->setObjectName(QString::fromLatin1(c.name));
            box->setToolTip(QString::fromLatin1(c.hint));
            groupLayout->addWidget(box);
            this->*c.box = box;
        }
        return group;
    };

    // A parameter page: its fields, the "Params" group and "Set as Default".
    auto paramsPage = [&checks](QWidget *page, QFormLayout *fields, const auto &list, QPushButton *setDefault) {
        auto *pageLayout = new QVBoxLayout(page);
        pageLayout->addLayout(fields);
        pageLayout->addWidget(checks(page, list));
        pageLayout->addWidget(setDefault, 0, Qt::AlignRight);
        pageLayout->addStretch(1);
    };
    const QString setAsDefault = QStringLiteral("Set as Default");

    TS_HTML = newPage(PageControl, "TS_HTML", "HTML Params");
    auto *htmlFields = new QFormLayout;
    E_HTMLTitle = new QLineEdit(TS_HTML);
    E_HTMLTitle->setObjectName(QStringLiteral("E_HTMLTitle"));
    htmlFields->addRow(QStringLiteral("Title"), E_HTMLTitle);
    CB_HTMLTemplate = newCombo(TS_HTML, "CB_HTMLTemplate", HtmlTemplates, QStringLiteral("Color Template"));
    htmlFields->addRow(QStringLiteral("Template"), CB_HTMLTemplate);
    B_HTMLDefault = newButton(TS_HTML, "B_HTMLDefault", setAsDefault);
    paramsPage(TS_HTML, htmlFields, HtmlChecks, B_HTMLDefault);

    TS_Excel = newPage(PageControl, "TS_Excel", "Excel Params");
    auto *xlsFields = new QFormLayout;
    LB_XLSVersion = newCombo(TS_Excel, "LB_XLSVersion", XlsVersions);
    xlsFields->addRow(QStringLiteral("Target Version"), LB_XLSVersion);
    B_XLSDefault = newButton(TS_Excel, "B_XLSDefault", setAsDefault);
    paramsPage(TS_Excel, xlsFields, XlsChecks, B_XLSDefault);

    TS_RTF = newPage(PageControl, "TS_RTF", "Word/RTF Params");
    auto *rtfFields = new QFormLayout;
    CB_RTFTemplate = newCombo(TS_RTF, "CB_RTFTemplate", RtfTemplates, QStringLiteral("Color Template"));
    rtfFields->addRow(QStringLiteral("Template"), CB_RTFTemplate);
    B_RTFDefault = newButton(TS_RTF, "B_RTFDefault", setAsDefault, QStringLiteral("Save current setting"));
    paramsPage(TS_RTF, rtfFields, RtfChecks, B_RTFDefault);

    // The button panel; each button runs its action.
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    // One row per action: the action, its button, their object names and the caption. "&&" shows a
    // literal ampersand.
    const struct {
        QAction *TExportForm::*action;
        QPushButton *TExportForm::*button;
        const char *name;
        const char *buttonName;
        const char *caption;
    } Buttons[] = {
        {&TExportForm::Export, &TExportForm::B_Export, "Export", "B_Export", "Export"},
        {&TExportForm::ExportOpen, &TExportForm::B_ExportOpen, "ExportOpen", "B_ExportOpen", "Export && Open"},
        {&TExportForm::ExportPrint, &TExportForm::B_ExportPrint, "ExportPrint", "B_ExportPrint", "Export && Print"},
    };
    for (const auto &b : Buttons) {
        auto *action = new QAction(QString::fromLatin1(b.caption), this);
        action->setObjectName(QString::fromLatin1(b.name));
        ui::setActionIcon(action);
        auto *button = newButton(this, b.buttonName, action->text());
        // The icon is copied after setActionIcon has set it on the action.
        button->setIcon(action->icon());
        // A button click triggers its action, so the buttons and the actions run the same handler.
        connect(button, &QPushButton::clicked, action, &QAction::trigger);
        // QAction::changed fires on setEnabled, so enabling or disabling the actions in the form
        // carries over to their buttons.
        connect(action, &QAction::changed, button, [button, action] { button->setEnabled(action->isEnabled()); });
        buttons->addWidget(button);
        this->*b.action = action;
        this->*b.button = button;
    }
    layout->addLayout(buttons);
}

} // namespace output
