#include "ui/helppage.h"

#include <QApplication>
#include <QKeyEvent>
#include <QVariant>
#include <QWidget>

namespace ui {

namespace {

constexpr const char *HelpPageProperty = "helpPage";

class HelpKeyWatcher : public QObject {
public:
    HelpKeyWatcher(QObject *owner, std::function<void(const QString &)> open)
        : QObject(owner), m_open(std::move(open))
    {
        qApp->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // The shortcut override comes first: taking it here keeps F1 from window actions, and
        // the key press that follows is then eaten as well.
        const QEvent::Type type = event->type();
        if ((type != QEvent::ShortcutOverride && type != QEvent::KeyPress) || !watched->isWidgetType())
            return false;
        auto *key = static_cast<QKeyEvent *>(event);
        if (!key->matches(QKeySequence::HelpContents))
            return false;
        const QString page = helpPageOf(static_cast<QWidget *>(watched));
        if (page.isEmpty())
            return false;
        key->accept();
        // Opened once per key: on the override, or on the press when no override came before it.
        if (type == QEvent::KeyPress && m_overridden)
            m_overridden = false;
        else
            m_open(page);
        if (type == QEvent::ShortcutOverride)
            m_overridden = true;
        return true;
    }

private:
    std::function<void(const QString &)> m_open;
    bool m_overridden = false;
};

} // namespace

void setHelpPage(QWidget *widget, const QString &page)
{
    widget->setProperty(HelpPageProperty, page);
}

QString helpPageOf(const QWidget *widget)
{
    for (const QWidget *w = widget; w; w = w->parentWidget()) {
        const QString page = w->property(HelpPageProperty).toString();
        if (!page.isEmpty())
            return page;
    }
    return {};
}

void watchHelpKey(QObject *owner, std::function<void(const QString &)> open)
{
    new HelpKeyWatcher(owner, std::move(open));
}

} // namespace ui
