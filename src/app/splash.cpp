#include "app/splash.h"

#include <QApplication>
#include <QLabel>
#include <QPainter>
#include <QScreen>
#include <QVBoxLayout>

namespace {

// The logo is drawn rather than shipped as a bitmap: a gradient with the program's name.
class Logo : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        QLinearGradient g(0, 0, width(), height());
        g.setColorAt(0, QColor(0x1f, 0x3a, 0x5f));
        g.setColorAt(1, QColor(0x3d, 0x7a, 0x9e));
        p.fillRect(rect(), g);
        p.setPen(Qt::white);
        QFont f = font();
        f.setPointSize(36);
        f.setBold(true);
        p.setFont(f);
        p.drawText(rect().adjusted(0, 0, 0, -60), Qt::AlignCenter, QStringLiteral("Orvesta"));
        f.setPointSize(11);
        f.setBold(false);
        p.setFont(f);
        p.drawText(rect().adjusted(0, 70, 0, -40), Qt::AlignCenter, QStringLiteral("Workbench for IBM i databases"));
    }
};

} // namespace

TSplash::TSplash(QWidget *parent) : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("Splash"));
    setFixedSize(494, 290);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto *logo = new Logo(this);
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
    if (QScreen *screen = QApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

void TSplash::setStatus(const QString &text)
{
    m_history << text;
    m_status->setText(text);
    m_status->repaint();
    QApplication::processEvents();
}

QString TSplash::status() const
{
    return m_status->text();
}
