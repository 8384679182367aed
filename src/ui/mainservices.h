#pragma once

#include <QString>

namespace ui {

// What child windows may ask of the main window. Feature windows know only this
// interface, never the main window itself.
class MainServices {
public:
    enum class BusyCursor { SqlWait, Hourglass };

    virtual ~MainServices() = default;
    // Busy indication around long work; the pair does not nest.
    virtual void BeginBusy(BusyCursor cursor = BusyCursor::SqlWait) = 0;
    virtual void EndBusy() = 0;
    virtual QString ReadRegistryString(const QString &name) const = 0;
    virtual void WriteRegistryString(const QString &name, const QString &value) = 0;
    virtual QString hostSystemName() const = 0;
};

// BeginBusy now, EndBusy on every way out of the scope.
class BusyScope {
public:
    BusyScope(MainServices &main, MainServices::BusyCursor cursor = MainServices::BusyCursor::SqlWait) : m_main(main)
    {
        m_main.BeginBusy(cursor);
    }
    ~BusyScope() { m_main.EndBusy(); }
    BusyScope(const BusyScope &) = delete;
    BusyScope &operator=(const BusyScope &) = delete;

private:
    MainServices &m_main;
};

} // namespace ui
