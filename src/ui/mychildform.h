#pragma once

#include <QEvent>
#include <QWidget>
#include <functional>

class QAction;
class QMenu;
class QMdiSubWindow;

namespace ui {

class TMyChildForm;

// The part of the main window that child windows register with: an entry in the Window
// menu and a button on the window bar.
class WindowHost {
public:
    virtual ~WindowHost() = default;
    virtual void registerChild(TMyChildForm *child, const QString &caption) = 0;
    virtual void unregisterChild(TMyChildForm *child) = 0;
    virtual void showChild(TMyChildForm *child) = 0;
};

// Base of every MDI child window. Posting an event of type WM_APPLYCONFIG makes it re-apply
// the configured fonts and formats.
class TMyChildForm : public QWidget {
    Q_OBJECT

public:
    static constexpr QEvent::Type WM_APPLYCONFIG = QEvent::Type(1124);

    explicit TMyChildForm(WindowHost &host, QWidget *parent = nullptr);
    ~TMyChildForm() override;

    virtual void ApplyConfiguration() = 0;
    // Creates the Window menu entry and the window-bar button with this caption.
    virtual void RegisterWindow(const QString &caption);
    // Menus shown in the main window's menu bar while this window is active.
    virtual QList<QMenu *> mergedMenus() const { return {}; }
    // Asked before the window is closed with others (Close All, a change of system, Exit):
    // false keeps it open and stops the whole close.
    virtual bool queryClose() { return true; }
    // The help topic of the window, 0 for the general one.
    virtual int helpContext() const { return 0; }

    // Marks an action of the window as running. Busy indications let pending events run,
    // so the window may be asked to close meanwhile: it then goes once the action is done.
    class Running {
    public:
        explicit Running(TMyChildForm &form) : m_form(form) { ++m_form.m_running; }
        ~Running();
        Running(const Running &) = delete;
        Running &operator=(const Running &) = delete;

    private:
        TMyChildForm &m_form;
    };
    bool isRunning() const { return m_running > 0; }
    // Runs a command, menu or drop as the window's one running action: one that arrives while
    // a busy indication or a dialog lets events run is dropped, a close waits for it to end,
    // and an error is shown to the user.
    void runAction(const std::function<void()> &act);
    // Deletes the window (its MDI frame when it has one) now, or when its running action ends.
    void destroyWhenIdle();
    // Closes the window (its MDI frame when it has one) once its running action ends, with
    // whatever question closing asks.
    void closeWhenIdle();

    QAction *WindowMenuItem = nullptr;
    QAction *WindowButton = nullptr;
    int WindowImageIndex = 0;

    // The MDI frame the child lives in, once added to the MDI area.
    QMdiSubWindow *subWindow() const;

protected:
    bool event(QEvent *event) override;

private:
    WindowHost &m_host;
    int m_running = 0;
    bool m_destroyPending = false;
    bool m_closePending = false;
};

} // namespace ui
