#pragma once

// Answers a modal dialog once it is up: `act` runs on the first event-loop turn in which a
// visible widget of the given type exists.
#include <QApplication>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <memory>

namespace testsupport {

template <typename Dialog> void whenShown(std::function<void(Dialog *)> act)
{
    auto *timer = new QTimer(qApp);
    QObject::connect(timer, &QTimer::timeout, timer, [timer, act] {
        for (QWidget *w : QApplication::topLevelWidgets()) {
            auto *d = qobject_cast<Dialog *>(w);
            if (d && d->isVisible()) {
                timer->stop();
                timer->deleteLater();
                act(d);
                return;
            }
        }
    });
    timer->start(0);
}

} // namespace testsupport
