#pragma once

#include <QWidget>

// The program's logo, drawn rather than shipped as a bitmap: a gradient with the icon and name. The
// splash and the about box show it.
class SplashLogo : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *event) override;
};
