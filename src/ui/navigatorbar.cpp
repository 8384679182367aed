/*
 * Builds a row of auto-raised tool buttons from a chosen list of kinds. Each button takes its
 * name, tip and icon from a table indexed by the Button value, and is kept in a hash so the owner
 * can enable it by kind. Clicks are forwarded as clicked(kind).
 */
#include "ui/navigatorbar.h"

#include <QHBoxLayout>
#include <QStyle>
#include <QToolButton>

namespace ui {

namespace {

struct ButtonInfo {
    const char *name;
    const char *hint;
    QStyle::StandardPixmap icon;
};

// In the order of the Button enumeration.
constexpr ButtonInfo Infos[] = {
    {"First", "First record", QStyle::SP_MediaSkipBackward},
    {"Prior", "Prior record", QStyle::SP_MediaSeekBackward},
    {"Next", "Next record", QStyle::SP_MediaSeekForward},
    {"Last", "Last record", QStyle::SP_MediaSkipForward},
    {"Insert", "Insert record", QStyle::SP_FileDialogNewFolder},
    {"Delete", "Delete record", QStyle::SP_DialogDiscardButton},
    {"Edit", "Edit record", QStyle::SP_FileDialogDetailedView},
    {"Post", "Post edit", QStyle::SP_DialogApplyButton},
    {"Cancel", "Cancel edit", QStyle::SP_DialogCancelButton},
    {"Refresh", "Refresh data", QStyle::SP_BrowserReload},
};

ButtonInfo infoOf(NavigatorBar::Button b)
{
    // The Button value indexes Infos directly, so the table must keep the enumeration's order and
    // length.
    return Infos[int(b)];
}

} // namespace

NavigatorBar::NavigatorBar(const QList<Button> &buttons, QWidget *parent) : QWidget(parent)
{
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(1);
    for (Button b : buttons) {
        const ButtonInfo info = infoOf(b);
        auto *button = new QToolButton(this);
        button->setObjectName(QString::fromLatin1(info.name));
        button->setToolTip(QString::fromLatin1(info.hint));
        button->setIcon(style()->standardIcon(info.icon));
        button->setAutoRaise(true);
        connect(button, &QToolButton::clicked, this, [this, b] { emit clicked(b); });
        layout->addWidget(button);
        // A kind listed twice gets two buttons, but the hash keeps only the last one, so button()
        // and setButtonEnabled reach only that one.
        m_buttons.insert(b, button);
    }
    // The stretch keeps the buttons packed at the left.
    layout->addStretch(1);
}

void NavigatorBar::setButtonEnabled(Button b, bool enabled)
{
    if (QToolButton *button = m_buttons.value(b))
        button->setEnabled(enabled);
}

} // namespace ui
