#include "app/wheelhook.h"

#include "ui/datagrid.h"

#include <QApplication>
#include <QKeyEvent>
#include <QWheelEvent>
#include <QWidget>

namespace {
WheelToKeyHook *hook = nullptr;
}

void WheelToKeyHook::install()
{
    // Never removed during a run: switching the option off takes effect at the next start.
    if (hook)
        return;
    hook = new WheelToKeyHook(qApp);
    qApp->installEventFilter(hook);
}

bool WheelToKeyHook::installed()
{
    return hook != nullptr;
}

bool WheelToKeyHook::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::Wheel)
        return QObject::eventFilter(watched, event);
    QWidget *focus = QApplication::focusWidget();
    // The wheel event reaches the grid's viewport first; act once, for the focused grid.
    if (!ui::isDataGrid(focus)
        || (watched != focus && watched != focus->findChild<QWidget *>(QStringLiteral("qt_scrollarea_viewport"))))
        return QObject::eventFilter(watched, event);
    const auto *wheel = static_cast<QWheelEvent *>(event);
    const int key = wheel->angleDelta().y() > 0 ? Qt::Key_Up : Qt::Key_Down;
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QApplication::sendEvent(focus, &press);
    return true;
}
