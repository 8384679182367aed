#pragma once

// Finding the table windows a main window holds.
#include "app/mainform.h"
#include "table/tableform.h"

namespace testsupport {

// The window open on a file (not on one of its members), or nullptr.
inline table::TTableForm *tableWindow(const TMainForm &main, const QString &file)
{
    for (ui::TMyChildForm *c : main.children())
        if (auto *t = qobject_cast<table::TTableForm *>(c); t && t->fileName() == file && t->memberName().isEmpty())
            return t;
    return nullptr;
}

} // namespace testsupport
