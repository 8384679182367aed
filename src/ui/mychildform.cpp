/*
 * Child windows register with the host for a Window menu entry and bar button, and count running
 * actions so that a close or delete asked meanwhile waits. When the last Running guard ends, it
 * carries out the pending destroy or close on the MDI frame, or on the form when it has none.
 */
#include "ui/mychildform.h"

#include "ui/prompt.h"

#include <QMdiSubWindow>

namespace ui {

TMyChildForm::TMyChildForm(WindowHost &host, QWidget *parent) : QWidget(parent), m_host(host)
{
    setAttribute(Qt::WA_DeleteOnClose);
}

TMyChildForm::~TMyChildForm()
{
    // Only a window with a menu entry or a button is unregistered from the host.
    if (WindowMenuItem || WindowButton)
        m_host.unregisterChild(this);
}

void TMyChildForm::RegisterWindow(const QString &caption)
{
    setWindowTitle(caption);
    m_host.registerChild(this, caption);
}

void TMyChildForm::runAction(const std::function<void()> &act)
{
    // An action that arrives while another runs is dropped, not queued.
    if (isRunning())
        return;
    Running running(*this);
    guarded(this, act);
}

TMyChildForm::Running::~Running()
{
    if (--m_form.m_running != 0)
        return;
    QWidget *frame = m_form.subWindow() ? static_cast<QWidget *>(m_form.subWindow()) : &m_form;
    if (m_form.m_destroyPending) {
        frame->deleteLater();
    } else if (m_form.m_closePending) {
        m_form.m_closePending = false;
        // Clearing the flag first means a refused close stays refused; the queued close runs after
        // the current event is done.
        QMetaObject::invokeMethod(frame, &QWidget::close, Qt::QueuedConnection);
    }
}

void TMyChildForm::closeWhenIdle()
{
    if (m_running == 0) {
        (subWindow() ? static_cast<QWidget *>(subWindow()) : this)->close();
        return;
    }
    m_closePending = true;
}

void TMyChildForm::destroyWhenIdle()
{
    QWidget *frame = subWindow() ? static_cast<QWidget *>(subWindow()) : this;
    if (m_running == 0) {
        delete frame;
        return;
    }
    m_destroyPending = true;
    frame->hide();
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
