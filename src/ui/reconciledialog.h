#pragma once

#include "ui/prompt.h"

#include <QDialog>

namespace ui {

// "Update Error": what the host said about one change, a grid of the row's fields (the
// user's, the original and the host's current value), and the four ways to go on. Closing
// the dialog skips the row.
class ReconcileDialog : public QDialog {
    Q_OBJECT

public:
    explicit ReconcileDialog(const ReconcileRequest &request, QWidget *parent = nullptr);
    ReconcileAction choice() const { return m_choice; }

private:
    ReconcileAction m_choice = ReconcileAction::Skip;
};

} // namespace ui
