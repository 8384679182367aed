#pragma once

#include <QString>
#include <functional>

class QObject;
class QWidget;

namespace ui {

// Every window and dialog names its page of the manual; F1 opens the page of the widget
// that has the keyboard focus, or of the nearest window around it that names one.
void setHelpPage(QWidget *widget, const QString &page);
// The page of the widget or of the first widget around it that names one; empty for none.
QString helpPageOf(const QWidget *widget);

// Watches the whole application for F1 (QKeySequence::HelpContents) and hands the page found
// from the focused widget to `open`. Widgets with no page around them keep their F1. The
// watcher lives as long as `owner`.
void watchHelpKey(QObject *owner, std::function<void(const QString &page)> open);

} // namespace ui
