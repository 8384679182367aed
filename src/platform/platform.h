#pragma once

// The few pieces that differ between operating systems: flushing a file to the disk, the
// stop signals and the memory figures. Everything else goes through Qt.
#include <QObject>

class QFileDevice;
class QSocketNotifier;

namespace platform {

// Flushes what was written to the file down to the disk; false when the system refuses.
bool syncToDisk(QFileDevice &file);

// Asks one line on the controlling terminal (not standard input, which may carry a script);
// `hidden` turns the echo off, for a password. False when there is no terminal, or no one
// watches the error output.
bool askTerminal(const QString &prompt, bool hidden, QString &answer);

// Physical memory as the operating system reports it: MemTotal and MemAvailable on Linux,
// GlobalMemoryStatusEx on Windows. All zero when it cannot be read.
struct MemoryStatus {
    int loadPercent = 0; // of the physical memory in use
    quint64 totalBytes = 0;
    quint64 availableBytes = 0;
};
MemoryStatus memoryStatus();

// The name the user logged in with: USERNAME on Windows; USER, LOGNAME or the password
// entry of the process's user elsewhere. Empty when none is known.
QString loginName();

// SIGTERM and SIGINT, delivered on the event loop as stopRequested(): the handler only
// writes a byte into a socket pair that a notifier watches, since almost nothing else may
// run inside a signal handler. Nested event loops (modal boxes) deliver it too. One at a
// time per process; the handlers stay with the default action once it is gone.
class StopSignals : public QObject {
    Q_OBJECT

public:
    explicit StopSignals(QObject *parent = nullptr);
    ~StopSignals() override;
    bool active() const { return m_notifier != nullptr; }

signals:
    void stopRequested();

private:
    void drain();

    QSocketNotifier *m_notifier = nullptr;
};

} // namespace platform
