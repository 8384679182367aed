#pragma once

class QLineEdit;

namespace ui {

// Turns what is typed into the edit into upper case, as the host keeps names.
void keepUpperCase(QLineEdit *edit);

} // namespace ui
