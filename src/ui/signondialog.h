#pragma once

#include "ui/prompt.h"

#include <QDialog>

class QCheckBox;
class QLineEdit;

namespace ui {

// "Sign On": user and password for a host system. The password field never shows its text,
// and the dialog forgets it when it closes.
class SignOnDialog : public QDialog {
public:
    explicit SignOnDialog(const SignOnRequest &request, QWidget *parent = nullptr);
    ~SignOnDialog() override;
    void fill(SignOnRequest &request) const;

private:
    QLineEdit *m_user;
    QLineEdit *m_password;
    QCheckBox *m_remember;
};

} // namespace ui
