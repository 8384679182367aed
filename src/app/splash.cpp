/*
 * Builds the frameless start-up window: a fixed 494×290 box in which the drawn logo takes all the
 * stretch, the version label sits on the logo's top-left corner, and a bold 24-pixel status line
 * runs below. The window is centred on the primary screen's available area. setStatus adds each
 * text to the history and paints it at once.
 */
#include "app/splash.h"

#include "app/splashlogo.h"
#include "ui/icons.h"

#include <QApplication>
#include <QLabel>
#include <QScreen>
#include <QVBoxLayout>

TSplash::TSplash(QWidget *parent) : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("Splash"));
    setWindowIcon(ui::programIcon());
    setFixedSize(494, 290);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto *logo = new SplashLogo(this);
    layout->addWidget(logo, 1);
    auto *version = new QLabel(QStringLiteral("Version :%1").arg(QApplication::applicationVersion()), logo);
    version->setObjectName(QStringLiteral("L_Version"));
    version->setStyleSheet(QStringLiteral("color: white"));
    version->move(12, 12);
    m_status = new QLabel(this);
    m_status->setObjectName(QStringLiteral("L_Status"));
    m_status->setAlignment(Qt::AlignCenter);
    QFont bold = m_status->font();
    bold.setBold(true);
    m_status->setFont(bold);
    m_status->setFixedHeight(24);
    layout->addWidget(m_status);
    // With no primary screen the window keeps its default position.
    if (QScreen *screen = QApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

void TSplash::setStatus(const QString &text)
{
    m_history << text;
    m_status->setText(text);
    // Repainting and processing events now lets the text show before the caller's next blocking
    // start-up step.
    m_status->repaint();
    QApplication::processEvents();
}

QString TSplash::status() const
{
    return m_status->text();
}
