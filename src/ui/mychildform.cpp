#include "ui/mychildform.h"

#include <QMdiSubWindow>

namespace ui {

TMyChildForm::TMyChildForm(WindowHost &host, QWidget *parent) : QWidget(parent), m_host(host)
{
    setAttribute(Qt::WA_DeleteOnClose);
}

TMyChildForm::~TMyChildForm()
{
    if (WindowMenuItem || WindowButton)
        m_host.unregisterChild(this);
}

void TMyChildForm::RegisterWindow(const QString &caption)
{
    setWindowTitle(caption);
    m_host.registerChild(this, caption);
}

QMdiSubWindow *TMyChildForm::subWindow() const
{
    for (QWidget *w = parentWidget(); w; w = w->parentWidget()) {
        if (auto *sub = qobject_cast<QMdiSubWindow *>(w))
            return sub;
    }
    return nullptr;
}

bool TMyChildForm::event(QEvent *event)
{
    if (event->type() == WM_APPLYCONFIG) {
        ApplyConfiguration();
        return true;
    }
    return QWidget::event(event);
}

} // namespace ui
