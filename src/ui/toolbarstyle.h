#pragma once

// How the program's tool bars show their buttons (icon, text, both), chosen from any tool
// bar's context menu, kept in the registry and applied to every tool bar at once.
#include <Qt>

class QMenu;
class QToolBar;
class QWidget;

namespace ui {

Qt::ToolButtonStyle toolBarStyle();
// Keeps the choice and applies it to every tool bar that follows it.
void setToolBarStyle(Qt::ToolButtonStyle style);
// The bar takes the kept style, follows later choices and offers them on its context menu.
void followToolBarStyle(QToolBar *bar);
// The context menu's choices, the current one checked; the caller owns the menu.
QMenu *toolBarStyleMenu(QWidget *parent);

} // namespace ui
