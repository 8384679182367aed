#pragma once

#include <QAction>
#include <QString>

namespace ui {

// A hint "short|long": the short part is the tool tip, the long part the status-bar text;
// without "|" both are the whole hint.
inline void setHint(QAction *action, const QString &hint)
{
    const qsizetype bar = hint.indexOf(u'|');
    action->setToolTip(bar < 0 ? hint : hint.left(bar));
    action->setStatusTip(bar < 0 ? hint : hint.mid(bar + 1));
}

} // namespace ui
