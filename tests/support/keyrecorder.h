#pragma once

// A widget that records the keys reaching it, to see which keys a widget inside passes on.
#include <QKeyEvent>
#include <QList>
#include <QWidget>

namespace testsupport {

class KeyRecorder : public QWidget {
public:
    QList<int> keys;

protected:
    void keyPressEvent(QKeyEvent *event) override
    {
        keys << event->key();
        event->accept();
    }
};

} // namespace testsupport
