#pragma once

#include <QVariant>
#include <QWidget>

namespace ui {

// Grids of rows mark themselves so that application-wide behaviour meant for grids (the
// wheel moving one row) finds them; other scrolling controls keep their own wheel.
inline constexpr char DataGridProperty[] = "dataGrid";

inline void markDataGrid(QWidget *grid)
{
    grid->setProperty(DataGridProperty, true);
}

inline bool isDataGrid(const QWidget *widget)
{
    return widget && widget->property(DataGridProperty).toBool();
}

} // namespace ui
