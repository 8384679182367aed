#pragma once

#include "host/fieldrecord.h"

#include <QDialog>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;

namespace ui {
class KeyedComboBox;
}

namespace table {

// "Field Property": edits a copy of one field of the designer. Save checks the name and the
// size rules of the chosen type and keeps the dialog open on a problem; the caller takes
// field() once exec() returns Accepted. Cancel drops the copy.
class TNewField : public QDialog {
    Q_OBJECT

public:
    explicit TNewField(const host::FieldRecord &field, QWidget *parent = nullptr);

    host::FieldRecord field() const { return m_field; }
    // The row of host::FieldTypes() chosen, -1 for none.
    int typeRow() const;

    void SaveClick();

    QLineEdit *E_FieldName = nullptr;
    ui::KeyedComboBox *KC_FieldType = nullptr;
    QLabel *L_Size = nullptr;
    QSpinBox *E_Size = nullptr;
    QLabel *L_Decimal = nullptr;
    QSpinBox *E_Decimal = nullptr;
    QLineEdit *E_Description = nullptr;
    QCheckBox *CHB_AlwNull = nullptr;
    QPushButton *B_Save = nullptr;
    QPushButton *B_Cancel = nullptr;

private:
    void createLayout();
    // Decimals with the types that allow them, the size with the types that have one.
    void typeChanged();

    host::FieldRecord m_field;
};

} // namespace table
