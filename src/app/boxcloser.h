#pragma once

#include <QObject>

// Once the program is stopping nobody is there to answer a box, and a box left open would
// keep the program running: a BoxCloser closes every open modal box, and every one that
// opens while it lives, the way Escape would (a message box answers with its escape button,
// a dialog is rejected).
class BoxCloser : public QObject {
public:
    explicit BoxCloser(QObject *parent);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
};
