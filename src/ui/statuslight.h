#pragma once

#include <QColor>
#include <QWidget>

namespace ui {

// The 14x14 round light on the status bar: yellow at start, red while busy, green when idle.
class StatusLight : public QWidget {
    Q_OBJECT

public:
    explicit StatusLight(QWidget *parent = nullptr);
    void setColor(const QColor &color);
    QColor color() const { return m_color; }
    QSize sizeHint() const override { return {14, 14}; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QColor m_color = Qt::yellow;
};

} // namespace ui
