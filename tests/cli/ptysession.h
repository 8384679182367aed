#pragma once

// orvesta-sql run on a pseudo terminal, as a person at a terminal runs it. Waits are bounded
// by a deadline on the expected output; nothing sleeps.
#include <QByteArray>
#include <QDeadlineTimer>
#include <QString>
#include <QStringList>
#include <QtTest>
#include <csignal>
#include <cerrno>
#include <poll.h>
#include <pty.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

namespace testsupport {

class PtySession {
public:
    static constexpr int WaitMs = 60000;

    PtySession(const QString &program, const QStringList &args)
    {
        QList<QByteArray> argv8{program.toLocal8Bit()};
        for (const QString &a : args)
            argv8 << a.toLocal8Bit();
        std::vector<char *> argv;
        for (QByteArray &a : argv8)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        winsize size{};
        size.ws_row = 50;
        size.ws_col = 200;
        m_pid = forkpty(&m_master, nullptr, nullptr, &size);
        if (m_pid == 0) {
            ::unsetenv("ORVESTA_HOME");
            ::setenv("TERM", "dumb", 1);
            ::setenv("LC_ALL", "C.UTF-8", 1);
            ::execv(argv[0], argv.data());
            ::_exit(127);
        }
    }

    ~PtySession()
    {
        if (m_pid > 0) {
            ::kill(m_pid, SIGKILL);
            ::waitpid(m_pid, nullptr, 0);
        }
        if (m_master >= 0)
            ::close(m_master);
    }

    bool started() const { return m_pid > 0 && m_master >= 0; }

    void write(const QByteArray &bytes)
    {
        qsizetype done = 0;
        while (done < bytes.size()) {
            const ssize_t n = ::write(m_master, bytes.constData() + done, size_t(bytes.size() - done));
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                return;
            done += n;
        }
    }

    // Everything read since the last mark() (or the start).
    QString sinceMark() const { return QString::fromUtf8(m_output.mid(m_mark)); }
    void mark() { m_mark = m_output.size(); }

    // Reads until the output since the mark holds `text`; false when the deadline passes or
    // the program ends first. The mark then moves past the text found.
    bool waitFor(const QString &text, int timeoutMs = WaitMs)
    {
        const QByteArray wanted = text.toUtf8();
        QDeadlineTimer deadline(timeoutMs);
        for (;;) {
            const qsizetype at = m_output.indexOf(wanted, m_mark);
            if (at >= 0) {
                m_mark = at + wanted.size();
                return true;
            }
            if (!readSome(deadline))
                return false;
        }
    }

    // A prompt is on the screen a moment before the line editor takes the terminal out of
    // line mode; keys typed in between reach it changed (Ctrl+D as a NUL). Waits for the prompt
    // and then for that mode, reading output meanwhile.
    bool waitForPrompt(const QString &prompt, int timeoutMs = WaitMs)
    {
        QDeadlineTimer deadline(timeoutMs);
        if (!waitFor(prompt, timeoutMs))
            return false;
        for (;;) {
            termios mode{};
            if (::tcgetattr(m_master, &mode) != 0)
                return false;
            if ((mode.c_lflag & ICANON) == 0)
                return true;
            if (deadline.hasExpired())
                return false;
            // Nothing else to wait on: look again after a short poll of the output.
            pollfd pfd{m_master, POLLIN, 0};
            if (::poll(&pfd, 1, 5) > 0 && !readSome(deadline))
                return false;
        }
    }

    // Reads to the end of the output and returns the exit status, -1 when the program did not
    // end in time or by a signal.
    int finish(int timeoutMs = WaitMs)
    {
        QDeadlineTimer deadline(timeoutMs);
        while (readSome(deadline)) {
        }
        if (deadline.hasExpired())
            return -1;
        int status = 0;
        const pid_t pid = m_pid;
        m_pid = -1;
        if (::waitpid(pid, &status, 0) != pid || !WIFEXITED(status))
            return -1;
        return WEXITSTATUS(status);
    }

    QString output() const { return QString::fromUtf8(m_output); }

private:
    // False at the end of the output or when the deadline passes.
    bool readSome(const QDeadlineTimer &deadline)
    {
        for (;;) {
            if (deadline.hasExpired())
                return false;
            pollfd pfd{m_master, POLLIN, 0};
            const int ready = ::poll(&pfd, 1, int(std::max<qint64>(1, deadline.remainingTime())));
            if (ready < 0 && errno == EINTR)
                continue;
            if (ready <= 0)
                return false;
            char buffer[65536];
            const ssize_t n = ::read(m_master, buffer, sizeof buffer);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                return false; // EIO: the program closed the terminal
            m_output.append(buffer, n);
            return true;
        }
    }

    pid_t m_pid = -1;
    int m_master = -1;
    QByteArray m_output;
    qsizetype m_mark = 0;
};

} // namespace testsupport
