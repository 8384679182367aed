// Layout of the configuration dialog: the page tree, the pages and their controls.
#include "app/configform.h"
#include "ui/helppage.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFontDatabase>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// Creates a check box owned by parent and named from the Latin-1 name, so it can be found by
// object name; an empty hint leaves no tooltip.
QCheckBox *check(QWidget *parent, const char *name, const QString &caption, const QString &hint = {})
{
    auto *c = new QCheckBox(caption, parent);
    c->setObjectName(QString::fromLatin1(name));
    c->setToolTip(hint);
    return c;
}

// Creates an empty, named line edit with no length limit or validator.
QLineEdit *edit(QWidget *parent, const char *name)
{
    auto *e = new QLineEdit(parent);
    e->setObjectName(QString::fromLatin1(name));
    return e;
}

// A page: one group box with the page's controls.
QGroupBox *group(QStackedWidget *pages, const char *name, const QString &title)
{
    // Each page is a plain widget holding one group box, with a stretch below it that keeps the
    // box at the top. The page is appended to the stack, so a page's index follows the order of
    // the calls. The page carries the object name, while the returned box is where the caller adds
    // its own layout.
    auto *page = new QWidget(pages);
    page->setObjectName(QString::fromLatin1(name));
    auto *layout = new QVBoxLayout(page);
    auto *box = new QGroupBox(title, page);
    layout->addWidget(box);
    layout->addStretch();
    pages->addWidget(page);
    return box;
}

// Read-only sample shown on the Code Generation page so the chosen font can be judged. DDS is
// column-based, and the leading spaces keep the columns in place.
const char *sampleDds = "     A          R CUSTOMERR\n"
                        "     A            CUSTNO         6S 0       TEXT('Customer number')\n"
                        "     A            NAME          40          TEXT('Customer name')\n"
                        "     A            BALANCE       11P 2       TEXT('Balance')\n"
                        "     A          K CUSTNO\n";

} // namespace

// Creates every control and keeps pointers in the members. All widgets are children of the dialog,
// so Qt deletes them with it. No signals are connected here.
void TConfigForm::buildLayout()
{
    setObjectName(QStringLiteral("ConfigForm"));
    setWindowTitle(QStringLiteral("Config"));
    ui::setHelpPage(this, QStringLiteral("configuring.html"));
    // Only a Windows hint; on other platforms the dialog can still be resized.
    setWindowFlag(Qt::MSWindowsFixedSizeDialogHint);
    auto *layout = new QVBoxLayout(this);
    auto *body = new QHBoxLayout();
    // Stretch 1 gives the tree-and-pages row all extra height, while the button row keeps its
    // natural height.
    layout->addLayout(body, 1);

    m_tree = new QTreeWidget(this);
    m_tree->setObjectName(QStringLiteral("TV_Pages"));
    m_tree->setHeaderHidden(true);
    // The user cannot collapse items, and no branch marks are drawn. Together with expandAll
    // below, this keeps the whole tree always open.
    m_tree->setItemsExpandable(false);
    m_tree->setRootIsDecorated(false);
    m_tree->setFixedWidth(160);
    // One Root item holds Connection, Grid (with Format below it) and Code Generation (with Cobol,
    // SQL and DDS below it).
    auto *root = new QTreeWidgetItem(m_tree, {QStringLiteral("Root")});
    new QTreeWidgetItem(root, {QStringLiteral("Connection")});
    auto *grid = new QTreeWidgetItem(root, {QStringLiteral("Grid")});
    new QTreeWidgetItem(grid, {QStringLiteral("Format")});
    auto *code = new QTreeWidgetItem(root, {QStringLiteral("Code Generation")});
    for (const char *c : {"Cobol", "SQL", "DDS"})
        new QTreeWidgetItem(code, {QString::fromLatin1(c)});
    // Must run after all items exist, because the user has no way to expand them.
    m_tree->expandAll();
    body->addWidget(m_tree);

    m_pages = new QStackedWidget(this);
    m_pages->setObjectName(QStringLiteral("PC_Pages"));
    body->addWidget(m_pages, 1);

    // Connection
    QGroupBox *general = group(m_pages, "TS_Connection", QStringLiteral("General"));
    // The Connection page is the first added to the stack, at index 0.
    auto *conn = new QFormLayout(general);
    m_system = new QComboBox(general);
    m_system->setObjectName(QStringLiteral("CB_System"));
    m_system->setToolTip(QStringLiteral("Select the remote to connect to"));
    conn->addRow(QStringLiteral("Select As400 System"), m_system);
    m_systemKind = new QLabel(general);
    m_systemKind->setObjectName(QStringLiteral("L_SystemKind"));
    // An empty caption puts the label in the field column, directly under the system combo box.
    conn->addRow(QString(), m_systemKind);
    m_naming = new QComboBox(general);
    m_naming->setObjectName(QStringLiteral("CB_Naming"));
    // Index 0 is SQL naming and index 1 is system naming; anything reading the current index
    // depends on this order.
    m_naming->addItems({QStringLiteral("SQL=SQL Convention"), QStringLiteral("SYS=SYSTEM Convention")});
    m_naming->setToolTip(QStringLiteral("Select the naming convention (SQL = library.table, SYS= library/table)"));
    conn->addRow(QStringLiteral("Naming Convention"), m_naming);
    m_logging = check(general, "CB_Logging", QStringLiteral("Enable command logging"),
                      QStringLiteral("Log every command sent to the AS/400 in the selected File"));
    // A row holding only a widget spans both form columns.
    conn->addRow(m_logging);
    auto *logRow = new QHBoxLayout();
    m_logFile = edit(general, "E_LogFile");
    m_logBrowse = new QPushButton(QStringLiteral("..."), general);
    m_logBrowse->setObjectName(QStringLiteral("B_LogFile"));
    m_logBrowse->setFixedWidth(30);
    logRow->addWidget(m_logFile);
    logRow->addWidget(m_logBrowse);
    // The file edit takes all the width the fixed 30-pixel browse button leaves.
    conn->addRow(logRow);

    // Format
    auto *formatPage = new QWidget(m_pages);
    // The Format page is built without group(): its controls sit directly on the page with no box,
    // and it is second in the stack.
    formatPage->setObjectName(QStringLiteral("TS_Format"));
    auto *format = new QFormLayout(formatPage);
    m_useFormat = check(formatPage, "CB_UseFormat", QStringLiteral("Activate format for Grid Fields "));
    format->addRow(m_useFormat);
    m_intFormat = edit(formatPage, "E_IntegerFormat");
    m_floatFormat = edit(formatPage, "E_FloatFormat");
    m_dateFormat = edit(formatPage, "E_DateFormat");
    m_timeFormat = edit(formatPage, "E_TimeFormat");
    m_dateTimeFormat = edit(formatPage, "E_DateTimeFormat");
    format->addRow(QStringLiteral("Integer Fields"), m_intFormat);
    format->addRow(QStringLiteral("Float Fields"), m_floatFormat);
    format->addRow(QStringLiteral("Date Fields"), m_dateFormat);
    format->addRow(QStringLiteral("Time Fields"), m_timeFormat);
    format->addRow(QStringLiteral("DateTime Fields"), m_dateTimeFormat);
    m_fieldScale = check(formatPage, "CB_FieldScale", QStringLiteral("Use Field scale"));
    format->addRow(m_fieldScale);
    m_columnTitles = new QComboBox(formatPage);
    m_columnTitles->setObjectName(QStringLiteral("CB_ColumnTitles"));
    // Entries and their order come from ui::columnTitleWords, so index-based reads depend on that
    // list.
    m_columnTitles->addItems(ui::columnTitleWords());
    m_columnTitles->setToolTip(QStringLiteral("What the titles of result grids, grid prints and export header rows "
                                              "show: the field name, its column heading, or both"));
    format->addRow(QStringLiteral("Column titles:"), m_columnTitles);
    m_selectFont = new QPushButton(QStringLiteral("Select Font"), formatPage);
    m_selectFont->setObjectName(QStringLiteral("B_SelectFont"));
    format->addRow(m_selectFont);
    m_wheel = check(formatPage, "CB_WheelScroll", QStringLiteral("Mouse Wheel scroll row by row"));
    format->addRow(m_wheel);
    m_pages->addWidget(formatPage);

    // Code Generation
    auto *codePage = new QWidget(m_pages);
    // Third page. Unlike the pages built by group(), there is no stretch under the box, so the box
    // and its sample text take all the page height.
    codePage->setObjectName(QStringLiteral("TS_CodeGeneration"));
    auto *codeLayout = new QVBoxLayout(codePage);
    auto *codeBox = new QGroupBox(QStringLiteral("Code Generation"), codePage);
    codeLayout->addWidget(codeBox);
    auto *codeForm = new QFormLayout(codeBox);
    m_fontName = new QComboBox(codeBox);
    m_fontName->setObjectName(QStringLiteral("CB_FontName"));
    // The list holds the font families installed when the dialog is built; fonts added later do
    // not appear.
    m_fontName->addItems(QFontDatabase::families());
    codeForm->addRow(QStringLiteral("Font Name"), m_fontName);
    m_fontSize = new QSpinBox(codeBox);
    m_fontSize->setObjectName(QStringLiteral("E_FontSize"));
    // QSpinBox clamps any value set outside 4 to 72; a stored size of 100, for example, shows as
    // 72.
    m_fontSize->setRange(4, 72);
    codeForm->addRow(QStringLiteral("Font Size"), m_fontSize);
    // No wrapping, so the fixed columns of the sample stay on their lines and long lines scroll
    // instead.
    m_sample = new QPlainTextEdit(QString::fromLatin1(sampleDds), codeBox);
    m_sample->setObjectName(QStringLiteral("M_Sample"));
    m_sample->setReadOnly(true);
    m_sample->setToolTip(QStringLiteral("Sample Text"));
    m_sample->setLineWrapMode(QPlainTextEdit::NoWrap);
    codeForm->addRow(m_sample);
    m_updatePreview = new QPushButton(QStringLiteral("Update Preview"), codeBox);
    m_updatePreview->setObjectName(QStringLiteral("B_UpdatePreview"));
    codeForm->addRow(m_updatePreview);
    m_pages->addWidget(codePage);

    // Cobol
    QGroupBox *cobol = group(m_pages, "TS_Cobol", QStringLiteral("COBOL"));
    // COBOL, SQL and DDS pages follow, at stack indexes 3, 4 and 5.
    auto *cobolLayout = new QFormLayout(cobol);
    m_cobolComments = check(cobol, "CB_CobolComments", QStringLiteral("Field description as comment"),
                            QStringLiteral("Use As/400 field description as a comment in source generation"));
    m_cobolEmpty = check(cobol, "CB_CobolEmpty", QStringLiteral("Generate if Empty"),
                         QStringLiteral("Generate comment sintax even if field description is empty"));
    m_packedSel = edit(cobol, "E_PackedSel");
    m_ile =
        check(cobol, "CB_ILE", QStringLiteral("ILE-COBOL Support"),
              QStringLiteral("Activate ILE-Cobol Extension in source generation (Varchar field, Datetime and so on)"));
    // Rows are added in this order rather than creation order, which puts the packed selector
    // between the two comment options and ILE support.
    cobolLayout->addRow(m_cobolComments);
    cobolLayout->addRow(m_cobolEmpty);
    cobolLayout->addRow(QStringLiteral("Packed selector"), m_packedSel);
    cobolLayout->addRow(m_ile);

    // SQL
    QGroupBox *sql = group(m_pages, "TS_SQL", QStringLiteral("SQL"));
    auto *sqlLayout = new QFormLayout(sql);
    m_ddlComments = check(sql, "CB_DDLComments", QStringLiteral("Generate code for fields description"),
                          QStringLiteral("Use As/400 field description as a comment in source generation"));
    sqlLayout->addRow(m_ddlComments);

    // DDS
    QGroupBox *dds = group(m_pages, "TS_DDS", QStringLiteral("DDS"));
    auto *ddsLayout = new QFormLayout(dds);
    m_ddsComments = check(dds, "CB_DDSComments", QStringLiteral("Field description as comment"),
                          QStringLiteral("Use As/400 field description as a comment in source generation"));
    m_ddsEmpty = check(dds, "CB_DDSEmpty", QStringLiteral("Generate if Empty"),
                       QStringLiteral("Generate comment sintax even if field description is empty"));
    ddsLayout->addRow(m_ddsComments);
    ddsLayout->addRow(m_ddsEmpty);

    auto *buttons = new QHBoxLayout();
    buttons->addStretch();
    m_ok = new QPushButton(QStringLiteral("OK"), this);
    m_ok->setObjectName(QStringLiteral("B_OK"));
    // Enter pressed anywhere in the dialog activates OK.
    m_ok->setDefault(true);
    m_cancel = new QPushButton(QStringLiteral("Cancel"), this);
    m_cancel->setObjectName(QStringLiteral("B_Cancel"));
    buttons->addWidget(m_ok);
    buttons->addWidget(m_cancel);
    // The OK and Cancel row sits right-aligned under the tree and pages.
    layout->addLayout(buttons);
}
