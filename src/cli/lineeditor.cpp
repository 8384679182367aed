#include "cli/lineeditor.h"

#include <QFile>
#include <QFileInfo>
#include <csignal>
#include <cwchar>
#include <fcntl.h>
#include <histedit.h>
#include <poll.h>
#include <unistd.h>

namespace cli {

namespace {

volatile std::sig_atomic_t interrupted = 0;
// A Ctrl+C may be handled on any of the program's threads, not the one waiting for a key: the
// handler also writes to this pipe, whose reading end the wait watches.
int wakeRead = -1;
int wakeWrite = -1;

extern "C" void onInterrupt(int)
{
    interrupted = 1;
    if (wakeWrite >= 0) {
        const int saved = errno;
        [[maybe_unused]] const ssize_t n = ::write(wakeWrite, "!", 1);
        errno = saved;
    }
}

void drainWakePipe()
{
    char bytes[64];
    while (wakeRead >= 0 && ::read(wakeRead, bytes, sizeof bytes) > 0) {
    }
}

} // namespace

bool interruptRequested()
{
    return interrupted != 0;
}

void clearInterrupt()
{
    interrupted = 0;
    drainWakePipe();
}

struct InterruptCatcher::Saved {
    struct sigaction action {};
};

InterruptCatcher::InterruptCatcher() : m_saved(std::make_unique<Saved>())
{
    int fds[2];
    if (::pipe2(fds, O_NONBLOCK | O_CLOEXEC) == 0) {
        wakeRead = fds[0];
        wakeWrite = fds[1];
    }
    struct sigaction action {};
    action.sa_handler = onInterrupt;
    sigemptyset(&action.sa_mask);
    // Writes to the terminal go on after a Ctrl+C; the wait for a key (ppoll) never restarts.
    action.sa_flags = SA_RESTART;
    sigaction(SIGINT, &action, &m_saved->action);
}

InterruptCatcher::~InterruptCatcher()
{
    sigaction(SIGINT, &m_saved->action, nullptr);
    for (int *fd : {&wakeRead, &wakeWrite}) {
        if (*fd >= 0)
            ::close(*fd);
        *fd = -1;
    }
}

struct LineEditor::Private {
    EditLine *editLine = nullptr;
    History *history = nullptr;
    QString historyFile;
    int historySize = 0;
    QStringList entered; // this session's entries, merged into the file at the end
    QByteArray prompt;
    std::mbstate_t state{};

    static Private *of(EditLine *el)
    {
        void *data = nullptr;
        el_get(el, EL_CLIENTDATA, &data);
        return static_cast<Private *>(data);
    }

    static char *promptOf(EditLine *el) { return of(el)->prompt.data(); }

    // Reads one character. SIGINT is blocked between the look at the flag and the wait, and
    // let in only by ppoll, so a Ctrl+C is never missed while the editor waits.
    static int readChar(EditLine *el, wchar_t *out)
    {
        Private *d = of(el);
        for (;;) {
            sigset_t block, old;
            sigemptyset(&block);
            sigaddset(&block, SIGINT);
            pthread_sigmask(SIG_BLOCK, &block, &old);
            if (interrupted) {
                pthread_sigmask(SIG_SETMASK, &old, nullptr);
                errno = EINTR;
                return -1;
            }
            sigset_t waitMask = old;
            sigdelset(&waitMask, SIGINT);
            pollfd pfd[2] = {{STDIN_FILENO, POLLIN, 0}, {wakeRead, POLLIN, 0}};
            const int ready = ppoll(pfd, wakeRead >= 0 ? 2 : 1, nullptr, &waitMask);
            pthread_sigmask(SIG_SETMASK, &old, nullptr);
            if (ready < 0) {
                if (errno == EINTR)
                    continue;
                return -1;
            }
            if (pfd[1].revents != 0) {
                drainWakePipe();
                continue; // the flag decides
            }
            char byte = 0;
            const ssize_t n = ::read(STDIN_FILENO, &byte, 1);
            if (n == 0)
                return 0;
            if (n < 0) {
                if (errno == EINTR || errno == EAGAIN)
                    continue;
                return -1;
            }
            // A terminal without signal keys passes Ctrl+C on as a character.
            if (byte == '\x03') {
                interrupted = 1;
                continue;
            }
            wchar_t wc = 0;
            const std::size_t used = std::mbrtowc(&wc, &byte, 1, &d->state);
            if (used == static_cast<std::size_t>(-2))
                continue;
            if (used == static_cast<std::size_t>(-1)) {
                // Not text in the terminal's character set: dropped, the next byte starts afresh.
                d->state = {};
                continue;
            }
            *out = wc;
            return 1;
        }
    }

    void enter(History *h, const QString &entry)
    {
        HistEvent event;
        ::history(h, &event, H_ENTER, entry.toLocal8Bit().constData());
    }
};

LineEditor::LineEditor(const QString &historyFile, int historySize) : d(std::make_unique<Private>())
{
    d->historyFile = historyFile;
    d->historySize = historySize;
    d->history = history_init();
    HistEvent event;
    ::history(d->history, &event, H_SETSIZE, historySize);
    ::history(d->history, &event, H_SETUNIQUE, 1);
    if (!historyFile.isEmpty() && QFileInfo::exists(historyFile))
        ::history(d->history, &event, H_LOAD, QFile::encodeName(historyFile).constData());
    d->editLine = el_init("orvesta-sql", stdin, stdout, stderr);
    el_set(d->editLine, EL_CLIENTDATA, d.get());
    el_set(d->editLine, EL_EDITOR, "emacs");
    el_set(d->editLine, EL_HIST, ::history, d->history);
    el_set(d->editLine, EL_PROMPT, &Private::promptOf);
    el_set(d->editLine, EL_GETCFN, &Private::readChar);
    // The user's ~/.editrc binds keys as in other programs that use the library.
    el_source(d->editLine, nullptr);
}

LineEditor::~LineEditor()
{
    el_end(d->editLine);
    history_end(d->history);
    if (d->historyFile.isEmpty() || d->entered.isEmpty())
        return;
    // Another session may have saved meanwhile: its lines come first, then this session's.
    History *merged = history_init();
    HistEvent event;
    ::history(merged, &event, H_SETSIZE, d->historySize);
    ::history(merged, &event, H_SETUNIQUE, 1);
    const QByteArray file = QFile::encodeName(d->historyFile);
    if (QFileInfo::exists(d->historyFile))
        ::history(merged, &event, H_LOAD, file.constData());
    for (const QString &entry : d->entered)
        d->enter(merged, entry);
    const QByteArray temporary = file + ".$$$" + QByteArray::number(qint64(::getpid()));
    // Statements may hold passwords (CHGUSRPRF, CONNECT): the file is the user's alone.
    if (::history(merged, &event, H_SAVE, temporary.constData()) >= 0 &&
        QFile::setPermissions(QFile::decodeName(temporary), QFile::ReadOwner | QFile::WriteOwner))
        std::rename(temporary.constData(), file.constData());
    else
        QFile::remove(QFile::decodeName(temporary));
    history_end(merged);
}

LineEditor::Input LineEditor::read(const QString &prompt)
{
    d->prompt = prompt.toLocal8Bit();
    d->state = {};
    int count = 0;
    const char *line = el_gets(d->editLine, &count);
    if (interrupted) {
        clearInterrupt();
        return {Status::Interrupted, {}};
    }
    if (!line || count <= 0)
        return {Status::End, {}};
    QString text = QString::fromLocal8Bit(line, count);
    while (text.endsWith(u'\n') || text.endsWith(u'\r'))
        text.chop(1);
    return {Status::Line, text};
}

void LineEditor::remember(const QString &entry)
{
    if (entry.trimmed().isEmpty())
        return;
    d->enter(d->history, entry);
    d->entered << entry;
}

} // namespace cli
