/*
 * Keeps the tool-button style in the program registry under a text name and pushes each new choice
 * to every tool bar that follows it. The Choices table maps each Qt style to the name that is
 * stored and the caption that is shown. Reading looks the stored name up in that table, and
 * writing looks the style up. A process-wide Hub object emits each change. followToolBarStyle
 * connects a bar to the Hub and gives it a context menu built by toolBarStyleMenu, whose items
 * call setToolBarStyle.
 */
#include "ui/toolbarstyle.h"

#include "ui/icons.h"
#include "ui/settings.h"

#include <QAction>
#include <QActionGroup>
#include <QMenu>
#include <QSettings>
#include <QToolBar>

namespace ui {

namespace {

const QString Key = QStringLiteral("ToolBar/ButtonStyle");

struct Choice {
    Qt::ToolButtonStyle style;
    const char *name; // object name of the menu item, and the value kept
    const char *caption;
};

constexpr Choice Choices[] = {
    {Qt::ToolButtonIconOnly, "IconsOnly", "Icons only"},
    {Qt::ToolButtonTextOnly, "TextOnly", "Text only"},
    {Qt::ToolButtonTextBesideIcon, "TextBesideIcons", "Text beside icons"},
    {Qt::ToolButtonTextUnderIcon, "TextUnderIcons", "Text under icons"},
    {Qt::ToolButtonFollowStyle, "FollowStyle", "Follow style"},
};

// Tells the tool bars that follow the choice of a new one.
class Hub : public QObject {
    Q_OBJECT
public:
    static Hub &instance()
    {
        // Built on first use and shared by every bar, so one emit reaches all of them.
        static Hub hub;
        return hub;
    }
signals:
    void changed(Qt::ToolButtonStyle style);
};

} // namespace

Qt::ToolButtonStyle toolBarStyle()
{
    const QString kept = programRegistry().value(Key).toString();
    for (const Choice &c : Choices) {
        if (kept == QLatin1String(c.name))
            return c.style;
    }
    // A stored name that is unset or not in the table falls back to following the widget style.
    return Qt::ToolButtonFollowStyle;
}

void setToolBarStyle(Qt::ToolButtonStyle style)
{
    // A style that is not in Choices is neither stored nor announced.
    for (const Choice &c : Choices) {
        if (c.style == style) {
            programRegistry().setValue(Key, QString::fromLatin1(c.name));
            emit Hub::instance().changed(style);
            return;
        }
    }
}

void followToolBarStyle(QToolBar *bar)
{
    bar->setToolButtonStyle(toolBarStyle());
    // The bar is the receiver, so the connection ends when the bar is destroyed.
    QObject::connect(&Hub::instance(), &Hub::changed, bar, &QToolBar::setToolButtonStyle);
    bar->setContextMenuPolicy(Qt::CustomContextMenu);
    QObject::connect(bar, &QWidget::customContextMenuRequested, bar, [bar](const QPoint &pos) {
        QMenu *menu = toolBarStyleMenu(bar);
        // A new menu is built on each right click, so it deletes itself once closed rather than
        // piling up as a child of the bar.
        menu->setAttribute(Qt::WA_DeleteOnClose);
        menu->popup(bar->mapToGlobal(pos));
    });
}

QMenu *toolBarStyleMenu(QWidget *parent)
{
    auto *menu = new QMenu(parent);
    menu->setObjectName(QStringLiteral("ToolBarStyleMenu"));
    auto *group = new QActionGroup(menu);
    const Qt::ToolButtonStyle current = toolBarStyle();
    for (const Choice &c : Choices) {
        QAction *a = menu->addAction(QString::fromLatin1(c.caption));
        a->setObjectName(QString::fromLatin1(c.name));
        setActionIcon(a);
        a->setCheckable(true);
        a->setChecked(c.style == current);
        group->addAction(a);
        const Qt::ToolButtonStyle style = c.style;
        // The style is copied into the lambda so that each item sets its own choice.
        QObject::connect(a, &QAction::triggered, menu, [style] { setToolBarStyle(style); });
    }
    return menu;
}

} // namespace ui

#include "toolbarstyle.moc"
