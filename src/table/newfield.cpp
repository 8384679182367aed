/*
 * Dialog that edits a copy of one field record. The constructor fills the widgets from the record,
 * and the type combo enables or disables the size and decimal boxes through typeChanged. Save
 * checks the name with host::systemNameProblem, then the size and decimals with sizeProblem; on
 * the first problem it shows an error and moves the focus to the widget at fault. Only when both
 * pass are the name, text, null flag and type written into the copy, with applyType deriving the
 * lengths from the typed size.
 */
#include "table/newfield.h"
#include "ui/helppage.h"

#include "host/generators.h"
#include "host/namecheck.h"
#include "table/fieldtypechoice.h"
#include "ui/keyedcombobox.h"
#include "ui/prompt.h"
#include "ui/upperedit.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace table {

namespace {

// Field names and texts as DSPFFD holds them.
constexpr int NameLength = 10;
// Both limits go to setMaxLength, so the name and description edits cannot hold longer text.
constexpr int TextLength = 50;

} // namespace

TNewField::TNewField(const host::FieldRecord &field, QWidget *parent) : QDialog(parent), m_field(field)
{
    setObjectName(QStringLiteral("NewField"));
    setWindowTitle(QStringLiteral("Field Property"));
    ui::setHelpPage(this, QStringLiteral("field.html"));
    createLayout();
    // Entries follow the order of host::FieldTypes(), so a combo index is the row index that
    // typeRowOf, sizeProblem and applyType use.
    for (const host::FieldType &type : host::FieldTypes())
        KC_FieldType->addEntry(type.name, QString(type.letter));
    // Connected before the values are set, so setCurrentIndex below already triggers typeChanged
    // when it moves the index.
    connect(KC_FieldType, &QComboBox::currentIndexChanged, this, &TNewField::typeChanged);
    connect(B_Save, &QPushButton::clicked, this, &TNewField::SaveClick);
    connect(B_Cancel, &QPushButton::clicked, this, &QDialog::reject);

    E_FieldName->setText(field.WHFLDE.trimmed());
    // A new field has no type yet; a known one shows the row its columns describe.
    const int row = field.WHFLDE.trimmed().isEmpty() && field.WHFLDT.trimmed().isEmpty() ? -1 : typeRowOf(field);
    // -1 leaves the combo with no selection, both for a new field and for a letter typeRowOf does
    // not know; Save then reports that the type must be chosen.
    KC_FieldType->setCurrentIndex(row);
    // The size is filled even for types without one; typeChanged only disables the box.
    E_Size->setValue(shownSize(field));
    E_Decimal->setValue(field.WHFLDP);
    E_Description->setText(field.WHFTXT.trimmed());
    // Any flag other than N, an empty one included, shows as nullable.
    CHB_AlwNull->setChecked(field.WHNULL.trimmed() != u"N");
    // setCurrentIndex signals only when the index changes, so the enabled states are set once more
    // here.
    typeChanged();
}

void TNewField::createLayout()
{
    auto *form = new QFormLayout;
    E_FieldName = new QLineEdit(this);
    E_FieldName->setObjectName(QStringLiteral("E_FieldName"));
    E_FieldName->setMaxLength(NameLength);
    ui::keepUpperCase(E_FieldName);
    form->addRow(QStringLiteral("Field Name"), E_FieldName);
    KC_FieldType = new ui::KeyedComboBox(this);
    KC_FieldType->setObjectName(QStringLiteral("KC_FieldType"));
    form->addRow(QStringLiteral("Field Type"), KC_FieldType);
    E_Size = new QSpinBox(this);
    E_Size->setObjectName(QStringLiteral("E_Size"));
    // This range only bounds the box; the chosen type's own limit is checked by sizeProblem on
    // Save.
    E_Size->setRange(0, 99999);
    L_Size = new QLabel(QStringLiteral("Size"), this);
    L_Size->setObjectName(QStringLiteral("L_Size"));
    form->addRow(L_Size, E_Size);
    E_Decimal = new QSpinBox(this);
    E_Decimal->setObjectName(QStringLiteral("E_Decimal"));
    E_Decimal->setRange(0, 63);
    L_Decimal = new QLabel(QStringLiteral("Decimals"), this);
    L_Decimal->setObjectName(QStringLiteral("L_Decimal"));
    form->addRow(L_Decimal, E_Decimal);
    E_Description = new QLineEdit(this);
    E_Description->setObjectName(QStringLiteral("E_Description"));
    E_Description->setMaxLength(TextLength);
    form->addRow(QStringLiteral("Description"), E_Description);
    CHB_AlwNull = new QCheckBox(QStringLiteral("Allow Null ?"), this);
    CHB_AlwNull->setObjectName(QStringLiteral("CHB_AlwNull"));
    form->addRow(QString(), CHB_AlwNull);

    B_Save = new QPushButton(QStringLiteral("Save"), this);
    B_Save->setObjectName(QStringLiteral("B_Save"));
    B_Save->setDefault(true);
    B_Cancel = new QPushButton(QStringLiteral("Cancel"), this);
    B_Cancel->setObjectName(QStringLiteral("B_Cancel"));
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(B_Save);
    buttons->addWidget(B_Cancel);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttons);
}

int TNewField::typeRow() const
{
    // The combo's index as it stands, so -1 when nothing is chosen.
    return KC_FieldType->currentIndex();
}

void TNewField::typeChanged()
{
    const int row = typeRow();
    // Bounds-checked because the index is -1 with no type chosen.
    const bool known = row >= 0 && row < host::FieldTypes().size();
    const bool decimals = known && host::FieldTypes()[row].decimalsAllowed;
    // A negative largestSize marks a type without a size, the same test sizeProblem passes.
    const bool size = known && host::FieldTypes()[row].largestSize >= 0;
    L_Decimal->setEnabled(decimals);
    E_Decimal->setEnabled(decimals);
    L_Size->setEnabled(size);
    E_Size->setEnabled(size);
}

void TNewField::SaveClick()
{
    // The name is checked and stored trimmed and in upper case.
    const QString name = E_FieldName->text().trimmed().toUpper();
    if (const QString p = host::systemNameProblem(name, QStringLiteral("field")); !p.isEmpty()) {
        ui::showError(this, p);
        E_FieldName->setFocus();
        return;
    }
    const int row = typeRow();
    // The enabled states set by typeChanged decide what counts: a disabled size or disabled
    // decimals go in as 0, which sizeProblem passes for types without them.
    const bool decimals = E_Decimal->isEnabled();
    const int size = E_Size->isEnabled() ? E_Size->value() : 0;
    if (const QString p = sizeProblem(row, size, decimals ? E_Decimal->value() : 0); !p.isEmpty()) {
        ui::showError(this, p);
        (row < 0 ? static_cast<QWidget *>(KC_FieldType) : E_Size)->setFocus();
        return;
    }
    m_field.WHFLDE = name;
    // The name is stored both as WHFLDE and as WHFLDI.
    m_field.WHFLDI = name;
    m_field.WHFTXT = E_Description->text();
    m_field.WHNULL = CHB_AlwNull->isChecked() ? QStringLiteral("Y") : QStringLiteral("N");
    // Runs last, after both checks, so the type's lengths and decimals replace whatever the record
    // held.
    applyType(m_field, row, size, decimals ? E_Decimal->value() : 0);
    accept();
}

} // namespace table
