#pragma once

#include <QString>

class QWidget;

// Opens `page` of the manual whose index page is `index` with the desktop, or the index when
// the page is not there. Says so to the user and returns false when nothing can be opened.
bool openManualPage(QWidget *parent, const QString &index, const QString &page);
