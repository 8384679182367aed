#pragma once

// The main window's services stood in for: counts the busy indication, nothing else.
#include "ui/mainservices.h"

namespace testsupport {

class BusyCounter : public ui::MainServices {
public:
    int begun = 0;
    int ended = 0;
    bool busy() const { return begun > ended; }

    void BeginBusy(BusyCursor) override { ++begun; }
    void EndBusy() override { ++ended; }
    QString ReadRegistryString(const QString &) const override { return {}; }
    void WriteRegistryString(const QString &, const QString &) override {}
    QString hostSystemName() const override { return QStringLiteral("DEMO400"); }
};

} // namespace testsupport
