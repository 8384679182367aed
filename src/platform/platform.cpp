/*
 * OS-dependent helpers: syncing a file to disk, asking the user on the terminal, turning SIGTERM
 * and SIGINT into a Qt signal, reading memory load and finding the login name. On Windows the
 * terminal prompt always declines and stop signals do nothing. On other systems a signal handler
 * writes a byte into a socket pair that a QSocketNotifier watches.
 */
#include "platform/platform.h"

#include <QFile>
#include <QFileDevice>
#include <QSocketNotifier>

#ifdef Q_OS_WIN
#include <io.h>
#include <windows.h>
#else
#include <csignal>
#include <pwd.h>
#include <cstdio>
#include <sys/socket.h>
#include <termios.h>
#include <unistd.h>
#endif

namespace platform {

bool syncToDisk(QFileDevice &file)
{
    // Qt's buffer must reach the OS first; only then does fsync or _commit push the data to the
    // device.
    if (!file.flush())
        return false;
#ifdef Q_OS_WIN
    return _commit(file.handle()) == 0;
#else
    return ::fsync(file.handle()) == 0;
#endif
}

#ifdef Q_OS_WIN

bool askTerminal(const QString &, bool, QString &)
{
    return false;
}

#else

bool askTerminal(const QString &prompt, bool hidden, QString &answer)
{
    // Only where the user watches the program's messages: a run under a test or a job
    // scheduler has no one to answer.
    if (!::isatty(STDERR_FILENO))
        return false;
    // Opening /dev/tty reaches the user even when stdin and stdout are redirected.
    FILE *tty = std::fopen("/dev/tty", "r+");
    if (!tty)
        return false;
    std::fputs(prompt.toLocal8Bit().constData(), tty);
    std::fflush(tty);
    termios saved{};
    // Echo is restored only when it was turned off and the old settings could be read.
    const bool restore = hidden && ::tcgetattr(fileno(tty), &saved) == 0;
    if (restore) {
        termios quiet = saved;
        quiet.c_lflag &= ~tcflag_t(ECHO);
        ::tcsetattr(fileno(tty), TCSAFLUSH, &quiet);
    }
    QByteArray line;
    // Reads up to a newline or EOF; the newline is not kept.
    for (int c = std::fgetc(tty); c != EOF && c != '\n'; c = std::fgetc(tty))
        line.append(char(c));
    if (restore) {
        ::tcsetattr(fileno(tty), TCSAFLUSH, &saved);
        // The user's Enter was not echoed, so the newline is printed here.
        std::fputc('\n', tty);
    }
    std::fclose(tty);
    answer = QString::fromLocal8Bit(line);
    // Overwrites the read bytes so a hidden answer does not stay in this buffer.
    line.fill('\0');
    return true;
}

#endif

#ifdef Q_OS_WIN

// Windows stops GUI programs with window messages; there is nothing to catch here.
StopSignals::StopSignals(QObject *parent) : QObject(parent) {}
StopSignals::~StopSignals() = default;
void StopSignals::drain() {}

#else

namespace {

// Global because the handler cannot reach an object; -1 means no pair exists.
int signalPair[2] = {-1, -1};

// Only write() is called here, since it is async-signal-safe; the Qt work happens in drain().
void onSignal(int)
{
    const char byte = 1;
    [[maybe_unused]] const auto written = ::write(signalPair[0], &byte, 1);
}

void setHandler(void (*handler)(int))
{
    struct sigaction action = {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGINT, &action, nullptr);
}

} // namespace

StopSignals::StopSignals(QObject *parent) : QObject(parent)
{
    // When a pair already exists, this instance sets up nothing.
    if (signalPair[0] >= 0 || ::socketpair(AF_UNIX, SOCK_STREAM, 0, signalPair) != 0)
        return;
    m_notifier = new QSocketNotifier(signalPair[1], QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &StopSignals::drain);
    setHandler(onSignal);
}

StopSignals::~StopSignals()
{
    if (!m_notifier)
        return;
    // The default handler goes back first, so a late signal does not write to a closed socket.
    setHandler(SIG_DFL);
    delete m_notifier;
    ::close(signalPair[0]);
    ::close(signalPair[1]);
    // Lets a later instance create a new pair.
    signalPair[0] = signalPair[1] = -1;
}

void StopSignals::drain()
{
    char byte;
    [[maybe_unused]] const auto n = ::read(signalPair[1], &byte, 1);
    emit stopRequested();
}

#endif

#ifdef Q_OS_WIN

MemoryStatus memoryStatus()
{
    MEMORYSTATUSEX status;
    // GlobalMemoryStatusEx requires the size to be set before the call.
    status.dwLength = sizeof(status);
    if (!GlobalMemoryStatusEx(&status))
        return {};
    return {int(status.dwMemoryLoad), status.ullTotalPhys, status.ullAvailPhys};
}

QString loginName()
{
    return qEnvironmentVariable("USERNAME");
}

#else

MemoryStatus memoryStatus()
{
    QFile file(QStringLiteral("/proc/meminfo"));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    MemoryStatus status;
    // Lines such as "MemTotal:       16265024 kB".
    for (const QByteArray &line : file.readAll().split('\n')) {
        const QList<QByteArray> parts = line.simplified().split(' ');
        if (parts.size() < 2)
            continue;
        const quint64 bytes = parts[1].toULongLong() * 1024;
        if (parts[0] == "MemTotal:")
            status.totalBytes = bytes;
        else if (parts[0] == "MemAvailable:")
            status.availableBytes = bytes;
    }
    // For example, 16000000 kB total and 4000000 kB available give a load of 75; the check keeps
    // the unsigned subtraction from wrapping.
    if (status.totalBytes > 0 && status.availableBytes <= status.totalBytes)
        status.loadPercent = int((status.totalBytes - status.availableBytes) * 100 / status.totalBytes);
    return status;
}

QString loginName()
{
    // Uses USER, then LOGNAME, then the password entry of the effective user; the result is empty
    // when none gives a name.
    for (const char *name : {"USER", "LOGNAME"})
        if (const QString value = qEnvironmentVariable(name); !value.isEmpty())
            return value;
    const struct passwd *entry = getpwuid(geteuid());
    return entry ? QString::fromLocal8Bit(entry->pw_name) : QString();
}

#endif

} // namespace platform
