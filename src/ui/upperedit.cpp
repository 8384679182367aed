/*
 * Upper-cases a line edit's text after each user edit and puts the cursor back where the typing
 * left it.
 */
#include "ui/upperedit.h"

#include <QLineEdit>

namespace ui {

void keepUpperCase(QLineEdit *edit)
{
    QObject::connect(edit, &QLineEdit::textEdited, edit, [edit](const QString &text) {
        const int pos = edit->cursorPosition();
        edit->setText(text.toUpper());
        edit->setCursorPosition(pos);
    });
}

} // namespace ui
