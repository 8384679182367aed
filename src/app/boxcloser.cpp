#include "app/boxcloser.h"

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QPointer>

namespace {

void closeBox(QWidget *box)
{
    // A message box closes with the answer of its escape button, if it has one.
    box->close();
    if (!box->isVisible())
        return;
    if (auto *dialog = qobject_cast<QDialog *>(box))
        dialog->reject();
}

bool isOpenBox(const QObject *object)
{
    const auto *widget = qobject_cast<const QWidget *>(object);
    return widget && widget->isWindow() && widget->isModal() && widget->isVisible();
}

} // namespace

BoxCloser::BoxCloser(QObject *parent) : QObject(parent)
{
    qApp->installEventFilter(this);
    for (QWidget *widget : QApplication::topLevelWidgets())
        if (isOpenBox(widget))
            closeBox(widget);
}

bool BoxCloser::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Show && isOpenBox(watched)) {
        // Once the show is over, from inside the box's own event loop.
        QMetaObject::invokeMethod(
            this,
            [box = QPointer<QWidget>(static_cast<QWidget *>(watched))] {
                if (box && box->isVisible())
                    closeBox(box);
            },
            Qt::QueuedConnection);
    }
    return false;
}
