/*
 * Builds the path of the named page in the index file's folder and falls back to the index when
 * that page is missing. Hands the result to the desktop, showing an error when that fails.
 */
#include "app/manualpage.h"

#include "ui/prompt.h"

#include <QDir>
#include <QFileInfo>
#include <QUrl>

bool openManualPage(QWidget *parent, const QString &index, const QString &page)
{
    QString file = index;
    if (!index.isEmpty() && !page.isEmpty()) {
        const QString named = QFileInfo(index).dir().filePath(page);
        if (QFileInfo::exists(named))
            file = named;
    }
    if (file.isEmpty() || !ui::prompter().openExternally(QUrl::fromLocalFile(file))) {
        ui::showError(parent, QStringLiteral("The user manual cannot be opened."));
        return false;
    }
    return true;
}
