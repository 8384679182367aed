#pragma once

#include <QObject>

// Application-wide filter: while a data grid has the keyboard focus, one wheel notch
// becomes one Up or Down key press, so the grid moves one row. Grids mark themselves with
// ui::markDataGrid.
class WheelToKeyHook : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;
    // Installs the hook on the application once; later calls do nothing.
    static void install();
    static bool installed();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
};
