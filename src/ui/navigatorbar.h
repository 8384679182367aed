#pragma once

#include <QHash>
#include <QWidget>

class QToolButton;

namespace ui {

// A small bar of data-set navigation buttons. Each button carries the objectName of its
// kind ("First", "Prior", ...) and emits clicked(kind); the owner decides what it does and
// which buttons are enabled.
class NavigatorBar : public QWidget {
    Q_OBJECT

public:
    enum Button { First, Prior, Next, Last, Insert, Delete, Edit, Post, Cancel, Refresh };
    // All ten, in the usual order.
    static QList<Button> allButtons() { return {First, Prior, Next, Last, Insert, Delete, Edit, Post, Cancel, Refresh}; }

    NavigatorBar(const QList<Button> &buttons, QWidget *parent = nullptr);

    QToolButton *button(Button b) const { return m_buttons.value(b); }
    void setButtonEnabled(Button b, bool enabled);

signals:
    void clicked(ui::NavigatorBar::Button button);

private:
    QHash<int, QToolButton *> m_buttons;
};

} // namespace ui
